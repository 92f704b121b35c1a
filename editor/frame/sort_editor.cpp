/*
 * Lets the user build sort keys as trees of leaves and SEQ, AND or OR lists, and hands them by
 * name to an owner that loads, stores and applies them. The tree items themselves are the working
 * copy: each carries a picture index that also says what it is, and a top-level item's picture
 * says whether it has unstored changes. Key contents are fetched when a key is first expanded and
 * go back through StoreKeyItem on collapse, save or apply. Leaves are edited in a small floating
 * dialog, key names in place through a delegate. RegisterSortEditorResources must run before
 * Create, which fails without the tool bar and the tree pictures.
 */
#include "editor/frame/sort_editor.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>

#include <functional>
#include <utility>
#include <vector>

#include "editor/frame/frame_resources.h"
#include "editor/sort/sort_model.h"
#include "editor/sort/sort_vocabulary.h"
#include "foundation/logstream.h"
#include "foundation/ui/qt_text.h"
#include "foundation/ui/ui_resources.h"
#include "foundation/ui/window_utils.h"
#include "platform/message_box.h"

namespace {

// The picture index is kept under this role as plain data, so an item's type can be read back
// without looking at its icon.
constexpr int kImageRole = Qt::UserRole + 1;
constexpr int kTreeImageList = 145;
constexpr int kToolBarResource = kSortEditorToolBar;

std::string TextOf(const QTreeWidgetItem* item) {
    return item ? item->text(0).toStdString() : std::string();
}

bool IsBlankLeaf(const QTreeWidgetItem* item) {
    return SortItemImage(item) == kSortImageLeaf && TextOf(item) == kBlankLeafText;
}

bool IsList(const QTreeWidgetItem* item) {
    const int image = SortItemImage(item);
    // Pictures 1, 2 and 3 are SEQ, AND and OR, the same numbers as the list kinds, so a picture
    // index can be passed straight on as a kind.
    return image >= 1 && image <= 3;
}

// A list or blank leaf all of whose descendants are blank leaves or lists
// of the same kind.
bool IsEmptyNode(const QTreeWidgetItem* item) {
    if (IsBlankLeaf(item)) return true;
    if (!IsList(item)) return false;
    // One filled leaf at any depth makes the whole node count as filled. A list without children
    // counts as empty.
    for (int i = 0; i < item->childCount(); ++i)
        if (!IsEmptyNode(item->child(i))) return false;
    return true;
}

// Adds the items of an editable tree under the item on top of the stack.
class SCopyTreeCtrl_ : public ISortCopy {
public:
    // The key stays at the bottom of the stack, so the root of the copied tree lands directly
    // under it. BeginChildren and EndList must come in pairs around a list's children, or later
    // items would be added under the wrong parent.
    explicit SCopyTreeCtrl_(QTreeWidgetItem* key) { m_parents.push_back(key); }
    void* Leaf(const CSortNeutLeaf& leaf) override {
        return Add(leaf.DisplayText(), kSortImageLeaf);
    }
    void* List(const CSortNeutList& list) override {
        return Add(ListKindHelp(list.kind), list.kind);
    }
    // Nothing is left to do here, since Add has already attached the item to its parent.
    void Append(void*, void*) override {}
    void BeginChildren(void* list) override {
        m_parents.push_back(static_cast<QTreeWidgetItem*>(list));
    }
    void EndList() override { m_parents.pop_back(); }

private:
    QTreeWidgetItem* Add(const std::string& text, int image) {
        // Constructing the item with a parent appends it there, so children keep the order in
        // which they are visited. It also means the parent is known when SetSortItemImage picks
        // the flags.
        auto* item = new QTreeWidgetItem(m_parents.back());
        item->setText(0, KZUI::ToQString(text));
        SetSortItemImage(item, image);
        return item;
    }
    std::vector<QTreeWidgetItem*> m_parents;
};

std::unique_ptr<ISortNeut> ReadNode(const QTreeWidgetItem* item) {
    if (IsList(item)) {
        auto list = std::make_unique<CSortNeutList>(SortItemImage(item));
        // A child that yields null is left out of the list. The list itself is returned even if no
        // child remains.
        for (int i = 0; i < item->childCount(); ++i)
            if (auto child = ReadNode(item->child(i))) list->Append(std::move(child));
        return list;
    }
    CSortNeutLeaf leaf;
    // Text that does not parse as a leaf gives null, which the caller must expect.
    if (!CSortNeutLeaf::ParseDisplayText(TextOf(item), leaf)) return nullptr;
    return std::make_unique<CSortNeutLeaf>(std::move(leaf));
}

// Sixteen-pixel pictures drawn here: a letter or sign on a small plate.
QImage DrawStrip(const std::vector<std::pair<QString, QColor>>& glyphs, int width, int height) {
    // Picture i starts at x = i * width. Six pictures of 16 pixels make a strip 96 wide, and the
    // last one begins at 80.
    QImage strip(width * static_cast<int>(glyphs.size()), height, QImage::Format_ARGB32);
    strip.fill(Qt::transparent);
    QPainter p(&strip);
    QFont font = p.font();
    font.setPixelSize(height - 5);
    font.setBold(true);
    p.setFont(font);
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        const QRect r(static_cast<int>(i) * width, 0, width, height);
        p.setPen(glyphs[i].second.darker(150));
        p.setBrush(glyphs[i].second);
        p.drawRoundedRect(r.adjusted(1, 1, -2, -2), 2, 2);
        p.setPen(Qt::black);
        p.drawText(r, Qt::AlignCenter, glyphs[i].first);
    }
    return strip;
}

// Starts label edits of keys only; other items go to the editor, which
// opens the leaf dialog for leaves.
class CNameDelegate : public QStyledItemDelegate {
public:
    CNameDelegate(CQMSortTreeDlg* dlg, QTreeWidget* tree, std::shared_ptr<bool> alive)
        : QStyledItemDelegate(tree), m_dlg(dlg), m_tree(tree), m_alive(std::move(alive)) {}
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (editor) editor->setObjectName("KeyNameEdit");
        // Each edit starts unconfirmed, so an Enter left over from an edit that was never
        // committed cannot count for this one.
        m_confirmed = false;
        return editor;
    }
    bool eventFilter(QObject* object, QEvent* event) override {
        // Enter confirms the name; the edit also ends when the focus leaves.
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) m_confirmed = true;
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }
    void setModelData(QWidget* editor, QAbstractItemModel*,
                      const QModelIndex& index) const override {
        // The flag is read and cleared in one step, so it serves a single commit. It is mutable
        // because the delegate's virtual methods are const.
        const bool confirmed = std::exchange(m_confirmed, false);
        // The flag is shared with the dialog and outlives it. A commit that arrives while the
        // dialog's child widgets are being destroyed stops here and does not call into the dead
        // dialog.
        if (!*m_alive) return;
        auto* edit = qobject_cast<QLineEdit*>(editor);
        QTreeWidgetItem* item = m_tree->topLevelItem(index.row());
        // The typed text is not written to the model. EndNameEdit decides whether the name is
        // accepted and sets the item's text itself, so a refused name leaves the old one showing.
        if (edit && item && !index.parent().isValid())
            m_dlg->EndNameEdit(item, edit->text().toStdString(), confirmed);
    }

private:
    CQMSortTreeDlg* m_dlg;
    QTreeWidget* m_tree;
    std::shared_ptr<bool> m_alive;
    mutable bool m_confirmed = false;
};

} // namespace

// The tree control: label edits and right clicks go through the editor.
class CQMSortTree : public QTreeWidget {
public:
    CQMSortTree(CQMSortTreeDlg* dlg, QWidget* parent) : QTreeWidget(parent), m_dlg(dlg) {}

    // Ends a running name edit as the window goes, before it is hidden.
    void EndNameEdits() {
        for (int i = 0; i < topLevelItemCount(); ++i) {
            // Only an item being edited has a line edit as its widget. The commit goes through the
            // delegate without Enter, so an unchanged name is dropped quietly.
            auto* edit = qobject_cast<QLineEdit*>(indexWidget(indexFromItem(topLevelItem(i))));
            if (!edit) continue;
            commitData(edit);
            closeEditor(edit, QAbstractItemDelegate::NoHint);
        }
    }

protected:
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override {
        // Qt also calls this with NoEditTriggers just to pass an event to the delegate. Asking
        // BeginEdit then would open the leaf dialog when no edit was requested.
        if (trigger == QAbstractItemView::NoEditTriggers || !index.isValid())
            return QTreeWidget::edit(index, trigger, event);
        // False stops the in-place edit. For a leaf, BeginEdit has by then opened the leaf dialog
        // in its place.
        if (!m_dlg->BeginEdit(itemFromIndex(index))) return false;
        return QTreeWidget::edit(index, trigger, event);
    }
    void mousePressEvent(QMouseEvent* event) override {
        // Right clicks do not reach the base class, so the item is made current by hand first. A
        // right click on empty space is swallowed without effect.
        if (event->button() == Qt::RightButton) {
            if (QTreeWidgetItem* item = itemAt(event->pos())) {
                setCurrentItem(item);
                m_dlg->RightClicked(item);
            }
            event->accept();
            return;
        }
        QTreeWidget::mousePressEvent(event);
    }
    void keyPressEvent(QKeyEvent* event) override {
        // The editor's keys; Enter and Escape stay with the tree.
        const bool pad = event->modifiers() & Qt::KeypadModifier;
        int command = 0;
        switch (event->key()) {
        case Qt::Key_Insert:
            command = kCmdSortInsertLeaf;
            break;
        // Digits and signs act as commands only from the keypad. From the main keys they go on to
        // the base class, which uses typed characters to search the items.
        case Qt::Key_0:
            if (pad) command = kCmdSortInsertLeaf;
            break;
        case Qt::Key_Delete:
            command = kCmdSortDelete;
            break;
        case Qt::Key_Period:
            if (pad) command = kCmdSortDelete;
            break;
        case Qt::Key_Minus:
            if (pad) command = kCmdSortSeq;
            break;
        case Qt::Key_Asterisk:
            if (pad) command = kCmdSortAnd;
            break;
        case Qt::Key_Plus:
            if (pad) command = kCmdSortOr;
            break;
        default:
            break;
        }
        if (command) {
            // The state is asked for first, so a key obeys the same conditions as the button. A
            // disabled command still uses up the key press.
            KZUI::SCmdUI state;
            state.id = command;
            m_dlg->UpdateCommandUI(state);
            if (state.enabled) m_dlg->OnCommand(command);
            event->accept();
            return;
        }
        QTreeWidget::keyPressEvent(event);
    }

private:
    CQMSortTreeDlg* m_dlg;
};

int SortItemImage(const QTreeWidgetItem* item) {
    // Null gives -1, which matches no picture, so callers may test an item without checking it
    // first.
    return item ? item->data(0, kImageRole).toInt() : -1;
}

void SetSortItemImage(QTreeWidgetItem* item, int image) {
    item->setData(0, kImageRole, image);
    // The icon is set only if the strip reaches far enough: picture 5 needs (5 + 1) * 16 = 96
    // pixels. The index is recorded either way, and so the item's type does not depend on the
    // icon.
    if (const QImage* strip = KZUI::FindBitmapResource(kTreeImageList);
        strip && image >= 0 && (image + 1) * 16 <= strip->width())
        item->setIcon(0, QPixmap::fromImage(strip->copy(image * 16, 0, 16, strip->height())));
    Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    // Only top-level items, the keys, can be edited in place. The item must therefore be in the
    // tree or under its parent before this is called: a detached leaf would be taken for a key.
    if (!item->parent()) flags |= Qt::ItemIsEditable;
    item->setFlags(flags);
}

void FillKeyItem(QTreeWidgetItem* key, const ISortNeut* tree) {
    if (!tree) return;
    // A key has a single root node, so taking the first child away empties it for the new tree.
    // With a null tree the key is left as it was.
    if (key->childCount() > 0) delete key->takeChild(0);
    SCopyTreeCtrl_ copy(key);
    tree->Accept(copy);
}

std::unique_ptr<ISortNeut> ReadKeyItem(const QTreeWidgetItem* key) {
    // Null means that the key has no root or that its root leaf does not parse.
    return key && key->childCount() > 0 ? ReadNode(key->child(0)) : nullptr;
}

// --- Leaf dialog -------------------------------------------------------------------

CQMSortLeafDlg::CQMSortLeafDlg(IQMSortLeafDlg* owner, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::FramelessWindowHint), m_owner(owner) {
    setObjectName("116");
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(2);
    m_not = new QCheckBox("NOT", this);
    m_not->setObjectName("171");
    m_fields = new QComboBox(this);
    m_fields->setObjectName("172");
    m_ops = new QComboBox(this);
    m_ops->setObjectName("173");
    m_values = new QComboBox(this);
    m_values->setObjectName("174");
    m_values->setMinimumWidth(140);
    m_ok = new QPushButton("OK", this);
    m_ok->setObjectName("1");
    m_ok->setDefault(true);
    for (QWidget* w : std::initializer_list<QWidget*>{m_not, m_fields, m_ops, m_values, m_ok})
        row->addWidget(w);
    for (const std::string& name : FieldNames()) m_fields->addItem(KZUI::ToQString(name));
    for (const std::string& name : OperatorNames()) m_ops->addItem(KZUI::ToQString(name));
    // With nothing chosen, Text returns an empty string, which LeafEdited ignores. Pressing OK at
    // once therefore changes nothing.
    m_fields->setCurrentIndex(-1);
    m_ops->setCurrentIndex(-1);
    // This signal comes only from a choice by the user, not from setCurrentIndex. That is why
    // SetUp calls FillValues itself.
    connect(m_fields, QOverload<int>::of(&QComboBox::activated), this,
            [this](int field) { FillValues(field); });
    connect(m_ok, &QPushButton::clicked, this, [this] { OnOK(); });
}

void CQMSortLeafDlg::FillValues(int field) {
    // Names and owned counts have no list of values: they are typed.
    m_values->setEditable(field >= 0 && field < kSortFieldCount &&
                          FieldFirstValue(field) == FieldEndValue(field));
    m_values->clear();
    for (const std::string& v : SortValueNames(field)) m_values->addItem(KZUI::ToQString(v));
    // A combo box selects its first entry when filled from empty. Clearing the selection keeps
    // that value from looking like the user's choice.
    m_values->setCurrentIndex(-1);
}

void CQMSortLeafDlg::SetUp(QTreeWidgetItem* item, const std::string& text) {
    m_item = item;
    CSortNeutLeaf leaf;
    // The item is already remembered at this point. If the text does not parse, the controls keep
    // what they last showed, and OK would write that to the new item.
    if (!CSortNeutLeaf::ParseDisplayText(text, leaf)) return;
    m_not->setChecked(leaf.negate);
    m_fields->setCurrentIndex(leaf.field < kSortFieldCount ? leaf.field : -1);
    m_ops->setCurrentIndex(leaf.op < kSortOpCount ? leaf.op : -1);
    // This has to come before the value is selected, since it clears the list, refills it and
    // decides whether the box can be typed in.
    FillValues(leaf.field);
    const int position = leaf.Position();
    m_values->setCurrentIndex(position >= 0 && position < m_values->count() ? position : -1);
    if (m_values->isEditable()) m_values->setEditText(KZUI::ToQString(leaf.ValueText()));
}

std::string CQMSortLeafDlg::Text() const {
    const int field = m_fields->currentIndex();
    const int op = m_ops->currentIndex();
    // Both a field and an operator are needed for a leaf. The empty result means "no change" to
    // LeafEdited.
    if (field < 0 || op < 0) return {};
    if (m_values->isEditable())
        return CSortNeutLeaf::FromText(m_not->isChecked(), field, op,
                                       m_values->currentText().toStdString())
            .DisplayText();
    CSortNeutLeaf leaf =
        CSortNeutLeaf::FromPosition(m_not->isChecked(), field, op, m_values->currentIndex());
    // A leaf made here of an Artist compares the artist's name.
    if (!IsIntegerSortField(field) && m_values->currentIndex() >= 0)
        leaf.text = SortValueText(field, leaf.value);
    return leaf.DisplayText();
}

void CQMSortLeafDlg::OnOK() {
    // The item and the text are taken, and m_item is cleared, before hiding. Hiding changes the
    // active window, and changeEvent would otherwise call OnOK a second time for the same edit.
    QTreeWidgetItem* item = m_item;
    const std::string text = Text();
    m_item = nullptr;
    hide();
    if (item) m_owner->LeafEdited(item, text);
}

void CQMSortLeafDlg::OnCancel() {
    // Cleared before hiding so that the loss of activation is not taken as an OK, which would
    // store the edit being cancelled.
    m_item = nullptr;
    hide();
}

void CQMSortLeafDlg::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    // Clicking elsewhere ends the edit as OK does.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow() && m_item && isVisible())
        OnOK();
}

void CQMSortLeafDlg::keyPressEvent(QKeyEvent* event) {
    // Handled here rather than by QDialog, whose own Escape handling would hide the window without
    // clearing m_item first.
    if (event->key() == Qt::Key_Escape) {
        OnCancel();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        OnOK();
        return;
    }
    QDialog::keyPressEvent(event);
}

// --- Sort editor ---------------------------------------------------------------------

CQMSortTreeDlg::CQMSortTreeDlg(IQMSortTreeDlg* owner, QWidget* parent)
    : CIdleDlg(parent), m_owner(owner) {
    setObjectName("SortEditor");
    setWindowTitle("Sort Editor");
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    resize(420, 260);
}

CQMSortTreeDlg::~CQMSortTreeDlg() {
    // A name still being edited is committed while the widgets go; by then
    // the dialog is no more.
    *m_alive = false;
}

QTreeWidget* CQMSortTreeDlg::Tree() const {
    return m_tree;
}

// Must return true before the dialog is shown, because the resize, show and close handlers use the
// tool bar or the tree without testing them. On failure the dialog is left partly built.
bool CQMSortTreeDlg::Create() {
    m_toolBar = new CIdleToolBar(this);
    m_toolBar->setObjectName("Sort Editor Toolbar");
    m_toolBar->setWindowTitle("Sort Editor Toolbar");
    if (!m_toolBar->LoadToolBar(kToolBarResource)) {
        LogLine(1, "  Sort Editor: failed to create toolbar!");
        return false;
    }
    connect(m_toolBar, &QToolBar::actionTriggered, this, [this](QAction* a) {
        // An action without a command number gives 0 and is ignored.
        if (const int id = a->data().toInt()) OnCommand(id);
    });
    // Buttons are named by their commands, as the main toolbar's are.
    for (int i = 0; i < m_toolBar->GetCount(); ++i)
        if (const int id = m_toolBar->GetButton(i).idCommand)
            if (QWidget* b = m_toolBar->widgetForAction(m_toolBar->ActionOf(i)))
                b->setObjectName(QString::number(id));
    if (!KZUI::FindBitmapResource(kTreeImageList)) {
        LogLine(1, "  Sort Editor: failed to create tree image list!");
        return false;
    }
    m_leafDlg = std::make_unique<CQMSortLeafDlg>(this, this);
    m_tree = new CQMSortTree(this, this);
    m_tree->setObjectName("170");
    m_tree->setHeaderHidden(true);
    m_tree->setRootIsDecorated(true);
    // The delegate receives a share of the alive flag, which it checks before it calls back into
    // this dialog.
    m_tree->setItemDelegate(new CNameDelegate(this, m_tree, m_alive));
    // An edit starts with the platform's edit key or a click on an item already selected. Both
    // arrive at CQMSortTree::edit, which sorts keys from leaves.
    m_tree->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    m_tree->setSelectionMode(QAbstractItemView::SingleSelection);
    connect(m_tree, &QTreeWidget::itemExpanded, this,
            [this](QTreeWidgetItem* item) { OnExpanded(item); });
    connect(m_tree, &QTreeWidget::itemCollapsed, this,
            [this](QTreeWidgetItem* item) { OnCollapsed(item); });
    return true;
}

void CQMSortTreeDlg::resizeEvent(QResizeEvent* event) {
    CIdleDlg::resizeEvent(event);
    // The tool bar on top, the tree below it in the rest.
    m_toolBar->setGeometry(0, 0, width(), 28);
    m_tree->setGeometry(0, 30, width(), std::max(0, height() - 30));
}

void CQMSortTreeDlg::keyPressEvent(QKeyEvent* event) {
    // Enter and Escape end label edits; they never close the editor.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
        event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    CIdleDlg::keyPressEvent(event);
}

void CQMSortTreeDlg::closeEvent(QCloseEvent* event) {
    m_tree->EndNameEdits();
    CIdleDlg::closeEvent(event);
}

void CQMSortTreeDlg::showEvent(QShowEvent* event) {
    CIdleDlg::showEvent(event);
    // Loading waits for the first showing. Later showings find keys in the tree and leave them
    // alone, so unstored changes survive closing and reopening.
    if (m_tree->topLevelItemCount() == 0) Fill();
}

QTreeWidgetItem* CQMSortTreeDlg::KeyOf(QTreeWidgetItem* item) const {
    while (item && item->parent()) item = item->parent();
    return item;
}

int CQMSortTreeDlg::Depth(const QTreeWidgetItem* item) {
    int depth = 0;
    // Counts the item itself: a key is 1, its root node 2, an entry of a root list 3. Null is 0.
    for (; item; item = item->parent()) ++depth;
    return depth;
}

bool CQMSortTreeDlg::IsEmptyKey(const QTreeWidgetItem* key) {
    // A key whose contents have not been fetched holds just its blank leaf and so counts as empty
    // too. OnExpanded and EndNameEdit use this to decide when to call ShowKey.
    return !key || key->childCount() == 0 || IsEmptyNode(key->child(0));
}

QTreeWidgetItem* CQMSortTreeDlg::AddBlankLeaf(QTreeWidgetItem* parent, int index) {
    auto* leaf = new QTreeWidgetItem;
    leaf->setText(0, kBlankLeafText);
    // An index outside 0 to childCount appends. With three children, 3 is still a valid insert
    // position and puts the leaf last.
    if (index < 0 || index > parent->childCount())
        parent->addChild(leaf);
    else
        parent->insertChild(index, leaf);
    // Comes after the insertion, because the flags depend on whether the item has a parent.
    SetSortItemImage(leaf, kSortImageLeaf);
    return leaf;
}

QTreeWidgetItem* CQMSortTreeDlg::AddKeyItem(const std::string& name) {
    auto* key = new QTreeWidgetItem(m_tree);
    key->setText(0, KZUI::ToQString(name));
    SetSortItemImage(key, kSortImageKeyStored);
    // The blank leaf gives the key something to expand, and expanding is what fetches its real
    // contents.
    AddBlankLeaf(key);
    return key;
}

void CQMSortTreeDlg::MarkChanged(QTreeWidgetItem* item) {
    if (QTreeWidgetItem* key = KeyOf(item)) SetSortItemImage(key, kSortImageKeyChanged);
}

void CQMSortTreeDlg::Fill() {
    m_owner->Load();
    const std::vector<std::string> names = m_owner->GetNames();
    // The guard keeps expand and collapse signals raised during the clearing from storing or
    // fetching keys that are on their way out.
    m_guard = true;
    m_tree->clear();
    m_guard = false;
    if (names.empty()) {
        NewKey();
        return;
    }
    for (const std::string& name : names) AddKeyItem(name);
}

void CQMSortTreeDlg::OnExpanded(QTreeWidgetItem* item) {
    // Only an empty key is fetched, so expanding never overwrites contents already in the tree. A
    // key that stays empty is asked for again at each expansion.
    if (m_guard || item->parent() || !IsEmptyKey(item)) return;
    m_guard = true;
    m_owner->ShowKey(m_tree, item);
    m_guard = false;
}

void CQMSortTreeDlg::OnCollapsed(QTreeWidgetItem* item) {
    if (m_guard || item->parent() || SortItemImage(item) != kSortImageKeyChanged) return;
    // A changed key is stored instead of closing.
    StoreKeyItem(item);
    // The first collapse of a changed key stores it and opens it again, and the second, with the
    // key now marked stored, really closes it. The guard keeps the reopening from running
    // OnExpanded.
    m_guard = true;
    item->setExpanded(true);
    m_guard = false;
}

void CQMSortTreeDlg::Prune(QTreeWidgetItem* key) {
    std::function<bool(QTreeWidgetItem*)> prune = [&](QTreeWidgetItem* item) {
        // True when the item goes.
        if (IsBlankLeaf(item)) return true;
        if (!IsList(item)) return false;
        // Running from the last child to the first keeps the remaining indexes valid as children
        // are removed. Children go before their list is judged: AND(blank, OR(blank), X) becomes
        // AND(X), and AND(blank) goes entirely.
        for (int i = item->childCount() - 1; i >= 0; --i)
            if (prune(item->child(i))) delete item->takeChild(i);
        return item->childCount() == 0;
    };
    if (key->childCount() > 0 && prune(key->child(0))) delete key->takeChild(0);
    // A key never stays childless after pruning, so it can still be expanded and its root can
    // still be selected.
    if (key->childCount() == 0) AddBlankLeaf(key);
}

void CQMSortTreeDlg::StoreKeyItem(QTreeWidgetItem* key) {
    // Pruning first means the owner is not handed blank leaves or lists left without entries. The
    // mark is reset last, once the owner has the contents.
    Prune(key);
    m_owner->StoreKey(m_tree, key);
    SetSortItemImage(key, kSortImageKeyStored);
}

void CQMSortTreeDlg::LeafEdited(QTreeWidgetItem* item, const std::string& text) {
    // An empty or unchanged text must not mark the key as changed, or merely looking at a leaf
    // would cause a store.
    if (text.empty() || text == TextOf(item)) return;
    item->setText(0, KZUI::ToQString(text));
    MarkChanged(item);
}

// --- Names and leaves ----------------------------------------------------------------

bool CQMSortTreeDlg::BeginEdit(QTreeWidgetItem* item) {
    if (!item) return false;
    // True lets the tree open its line edit, which is for keys only. A leaf gets the dialog, a
    // list gets nothing, and both answer false.
    if (!item->parent()) return true;
    if (SortItemImage(item) == kSortImageLeaf) OpenLeafDialog(item);
    return false;
}

void CQMSortTreeDlg::EndNameEdit(QTreeWidgetItem* key, const std::string& text, bool confirmed) {
    const std::string old = TextOf(key);
    // An edit left with the name unchanged is no rename; Enter on it asks,
    // and is refused like any taken name.
    if (!confirmed && text == old) return;
    if (!m_owner->Add(text)) {
        qvplatform::MessageBox("That name is already in use.", "Sort Editor", MB_OK);
        return;
    }
    // The old entry's contents follow the name: shown first, so the store
    // under the new name carries them.
    if (IsEmptyKey(key)) m_owner->ShowKey(m_tree, key);
    // The old name goes only after the new one is accepted and the contents have been fetched.
    // Removing it earlier could leave ShowKey nothing to show.
    m_owner->Remove(old);
    key->setText(0, KZUI::ToQString(text));
    // Marking the key makes the next collapse, save or apply store its contents under the new
    // name.
    if (!IsEmptyKey(key)) MarkChanged(key);
}

void CQMSortTreeDlg::RightClicked(QTreeWidgetItem* item) {
    // A key's edit passes through BeginEdit like any other. Lists have nothing to edit, so a right
    // click only selects them.
    if (!item->parent())
        m_tree->editItem(item, 0);
    else if (SortItemImage(item) == kSortImageLeaf)
        OpenLeafDialog(item);
}

void CQMSortTreeDlg::OpenLeafDialog(QTreeWidgetItem* leaf) {
    const QRect r = m_tree->visualItemRect(leaf);
    // The leaf dialog is a window of its own and needs screen coordinates. The 20 pixels move it
    // past the item's 16-pixel picture.
    const QPoint at = m_tree->viewport()->mapToGlobal(r.topLeft() + QPoint(20, 0));
    m_leafDlg->adjustSize();
    m_leafDlg->move(at);
    m_leafDlg->show();
    m_leafDlg->raise();
    m_leafDlg->activateWindow();
    const std::string text = TextOf(leaf);
    m_leafDlg->SetUp(leaf, text == kBlankLeafText ? std::string() : text);
}

// --- Commands ------------------------------------------------------------------------

bool CQMSortTreeDlg::HasCommandHandler(int id) const {
    // Relies on the command numbers from New Key to Help being consecutive. Help is claimed here,
    // but OnCommand does nothing for it.
    return id >= kCmdSortNewKey && id <= kCmdSortHelp;
}

bool CQMSortTreeDlg::UpdateCommandUI(KZUI::SCmdUI& state) {
    if (!HasCommandHandler(state.id)) return false;
    // Create builds the tool bar before the tree, so a state may be asked for while there is no
    // tree yet.
    QTreeWidgetItem* sel = m_tree ? m_tree->currentItem() : nullptr;
    switch (state.id) {
    case kCmdSortInsertLeaf:
        // A key has one root only, so a sibling can be inserted from depth 3 on, inside a list. At
        // depth 2 it would become a second root.
        state.Enable(sel && Depth(sel) >= 3);
        break;
    case kCmdSortSeq:
    case kCmdSortAnd:
    case kCmdSortOr:
        state.Enable(sel && sel->parent());
        break;
    default:
        state.Enable(true);
        break;
    }
    return true;
}

void CQMSortTreeDlg::OnCommand(int command) {
    switch (command) {
    case kCmdSortNewKey:
        NewKey();
        break;
    case kCmdSortInsertLeaf:
        InsertLeaf();
        break;
    case kCmdSortDelete:
        DeleteSelection();
        break;
    case kCmdSortClearKey:
        ClearKey();
        break;
    case kCmdSortReloadAll:
        ReloadAll();
        break;
    case kCmdSortSaveAll:
        SaveAll();
        break;
    case kCmdSortSeq:
    case kCmdSortAnd:
    case kCmdSortOr:
        // Relies on SEQ, AND and OR having consecutive numbers in this order: AND is SEQ + 1, so
        // it gives 1 + 1 = 2, its list kind.
        MakeList(command - kCmdSortSeq + 1);
        break;
    case kCmdSortCollection:
    case kCmdFilterCollection:
    case kCmdSortDeck:
    case kCmdFilterDeck:
        ApplyKey(command);
        break;
    default:
        break;
    }
}

void CQMSortTreeDlg::NewKey() {
    static const char* const kBase = "Unnamed";
    // The number only goes up while the dialog lives, so a deleted key's default name is not
    // handed out again.
    const std::string name = std::string(kBase) + " " + std::to_string(m_newKeys++);
    QTreeWidgetItem* key = AddKeyItem(name);
    key->setExpanded(true);
    m_tree->setCurrentItem(key);
    m_tree->editItem(key, 0);
}

void CQMSortTreeDlg::InsertLeaf() {
    QTreeWidgetItem* sel = m_tree->currentItem();
    // Tested again because tool bar clicks come here without asking for the command state.
    if (!sel || Depth(sel) < 3) return;
    QTreeWidgetItem* parent = sel->parent();
    // The key is not marked as changed: Prune would drop the blank leaf before storing, so there
    // is nothing new to store yet.
    m_tree->setCurrentItem(AddBlankLeaf(parent, parent->indexOfChild(sel) + 1));
}

void CQMSortTreeDlg::DeleteSelection() {
    QTreeWidgetItem* sel = m_tree->currentItem();
    if (!sel) return;
    const bool isKey = !sel->parent();
    // A list that still holds filled leaves is refused without a message. Its contents have to be
    // deleted first.
    if (IsList(sel) && !IsEmptyNode(sel)) return;
    // The new selection: next sibling, else previous, else the parent.
    QTreeWidgetItem* parent = sel->parent();
    const int index = parent ? parent->indexOfChild(sel) : m_tree->indexOfTopLevelItem(sel);
    const int count = parent ? parent->childCount() : m_tree->topLevelItemCount();
    auto sibling = [&](int i) { return parent ? parent->child(i) : m_tree->topLevelItem(i); };
    // With three siblings, deleting index 0 selects 1, while deleting index 2 falls back to 1. An
    // only child selects its parent.
    QTreeWidgetItem* next = index + 1 < count ? sibling(index + 1)
                            : index > 0       ? sibling(index - 1)
                                              : parent;
    // Null is left only for the last remaining key, which therefore cannot be deleted.
    if (!next) return;
    if (isKey && !IsEmptyKey(sel)) {
        if (qvplatform::MessageBox("Delete this sort key?", "Sort Editor", MB_YESNO) != IDYES)
            return;
    }
    // The name is copied now because the owner needs it after the item is gone.
    const std::string name = TextOf(sel);
    m_tree->setCurrentItem(next);
    // Must come before the delete, since the key is found by climbing from the item.
    if (!isKey) MarkChanged(sel);
    delete sel;
    if (isKey) m_owner->Remove(name);
    // When the root node was deleted, the new selection is the key itself, now childless, and it
    // gets a blank leaf again.
    if (!next->parent() && next->childCount() == 0) AddBlankLeaf(next);
}

void CQMSortTreeDlg::ClearKey() {
    QTreeWidgetItem* key = KeyOf(m_tree->currentItem());
    if (!key) return;
    // A key that is already empty just gets a fresh blank leaf, without a question and without
    // being marked.
    if (!IsEmptyKey(key)) {
        if (qvplatform::MessageBox("Clear the current Sort key?", "Sort Editor", MB_YESNO) != IDYES)
            return;
        SetSortItemImage(key, kSortImageKeyChanged);
    }
    if (key->childCount() > 0) delete key->takeChild(0);
    AddBlankLeaf(key);
}

void CQMSortTreeDlg::ReloadAll() {
    bool changed = false;
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i)
        changed = changed || SortItemImage(m_tree->topLevelItem(i)) == kSortImageKeyChanged;
    // The question appears only if some key is marked as changed. Otherwise the reload goes ahead
    // at once.
    if (changed && qvplatform::MessageBox("Sort Editor: Discard all unsaved changes?",
                                          "Sort Editor", MB_YESNO) != IDYES)
        return;
    Fill();
}

void CQMSortTreeDlg::SaveAll() {
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* key = m_tree->topLevelItem(i);
        // Changed keys go to the owner first, so that the Save below includes them. Unchanged keys
        // are skipped.
        if (SortItemImage(key) == kSortImageKeyChanged) StoreKeyItem(key);
    }
    m_owner->Save();
}

void CQMSortTreeDlg::MakeList(int kind) {
    QTreeWidgetItem* sel = m_tree->currentItem();
    // Keys cannot become lists, and a node that already has this kind is left alone, so its key is
    // not marked for nothing.
    if (!sel || !sel->parent() || SortItemImage(sel) == kind) return;
    if (SortItemImage(sel) == kSortImageLeaf) {
        if (!IsBlankLeaf(sel)) {
            // The selected item itself turns into the list and keeps its place, while its old text
            // moves to a new first child. Making an AND of leaf X gives AND(X, blank), and of a
            // blank leaf AND(blank).
            auto* copy = new QTreeWidgetItem(sel);
            copy->setText(0, sel->text(0));
            SetSortItemImage(copy, kSortImageLeaf);
            sel->setText(0, kBlankLeafText);
        }
        AddBlankLeaf(sel);
        sel->setExpanded(true);
    }
    // A node that was already a list keeps its children and changes only its kind and label.
    SetSortItemImage(sel, kind);
    sel->setText(0, KZUI::ToQString(ListKindHelp(kind)));
    MarkChanged(sel);
}

void CQMSortTreeDlg::ApplyKey(int command) {
    QTreeWidgetItem* key = KeyOf(m_tree->currentItem());
    if (!key) return;
    // The owner is given only a name, so pending changes must be stored first or it would apply
    // the older contents.
    if (SortItemImage(key) == kSortImageKeyChanged) StoreKeyItem(key);
    const std::string name = TextOf(key);
    switch (command) {
    case kCmdSortCollection:
        m_owner->SortCollection(name);
        break;
    case kCmdFilterCollection:
        m_owner->FilterCollection(name);
        break;
    case kCmdSortDeck:
        m_owner->SortActiveDeck(name);
        break;
    // Only Filter Deck is left for this branch, since OnCommand passes on just these four
    // commands.
    default:
        m_owner->FilterActiveDeck(name);
        break;
    }
}

// --- Resources -----------------------------------------------------------------------

void RegisterSortEditorResources() {
    // Each text holds a full sentence and, after the line break, a short name. The last entry is
    // for a command that is not on this tool bar.
    static const std::pair<int, const char*> kTips[] = {
        {31000, "Adds a new sort key.\nNew Key"},
        {31001, "Inserts a new blank leaf below the current leaf.\nInsert Leaf"},
        {31002, "Deletes the selected leaf, list, or key.\nDelete"},
        {31003, "Clears the current key.\nClear Key"},
        {31004, "Reloads all of the current player's sort keys from file.\nReload All"},
        {31005, "Saves all sort keys to the current player's file.  Checks in any changed keys "
                "first.\nSave All"},
        {31006, "Changes the selected leaf or list to a SEQ list.\nSEQ List"},
        {31007, "Changes the selected leaf or list to an AND list.\nAND List"},
        {31008, "Changes the selected leaf or list to an OR list.\nOR List"},
        {31009, "Sorts the collection with the selected key.\nSort Collection"},
        {31010, "Filters the collection with the current key.\nFilter Collection"},
        {31011, "Sorts the active Deck with the selected key.\nSort Deck"},
        {31012, "Filters the active Deck with the current key.\nFilter Deck"},
        {31013, "Shows context-sensitive help. (Not yet implemented)\nHelp"},
        {kCmdToggleSortEditor, "Show or hide the Sort Editor\nToggle Sort Editor"},
    };
    for (const auto& [id, text] : kTips) KZUI::RegisterStringResource(id, text);

    const QColor key(240, 210, 120), list(150, 190, 240), act(170, 220, 160);
    // The pictures follow the order of the nonzero commands listed below: fourteen of each. A new
    // button needs a picture at the same position, or the later ones no longer match.
    KZUI::RegisterBitmapResource(kToolBarResource, DrawStrip({{"K", key},
                                                              {"+", QColor(230, 230, 230)},
                                                              {"x", QColor(240, 160, 150)},
                                                              {"c", key},
                                                              {"R", QColor(220, 220, 220)},
                                                              {"S", QColor(220, 220, 220)},
                                                              {"Q", list},
                                                              {"&", list},
                                                              {"|", list},
                                                              {"s", act},
                                                              {"f", act},
                                                              {"s", QColor(200, 180, 230)},
                                                              {"f", QColor(200, 180, 230)},
                                                              {"?", QColor(230, 230, 230)}},
                                                             16, 15));
    KZUI::SToolBarResource tools;
    tools.imageSize = {16, 15};
    tools.bitmapId = kToolBarResource;
    // The zeros stand between groups of buttons and have no picture. Create skips them when it
    // names the buttons.
    tools.commands = {31000, 31001, 31002, 31003, 0, 31004, 31005, 0, 31006, 31007,
                      31008, 0,     31009, 31010, 0, 31011, 31012, 0, 31013};
    KZUI::RegisterToolBarResource(kToolBarResource, tools);

    // Leaf, SEQ, AND, OR, stored key, changed key; on the window colour.
    KZUI::RegisterBitmapResource(kTreeImageList, DrawStrip({{"", QColor(230, 230, 230)},
                                                            {"Q", list},
                                                            {"&", list},
                                                            {"|", list},
                                                            {"K", key},
                                                            {"*", QColor(240, 150, 110)}},
                                                           16, 16));
}
