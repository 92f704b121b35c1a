/*
 * Lets the user rearrange a tool bar while it is in use. The bar itself holds the state: each
 * change is made on it directly, then Changed tells the owner and Fill rebuilds both lists from
 * the bar. Rows of the current list therefore equal button indices, and rows of the available list
 * lead through m_offBar to the resource's buttons. The bar and the owner are held as plain
 * pointers and must outlive the dialog.
 */
#include "foundation/ui/toolbar_customize.h"

#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

#include "foundation/logstream.h"
#include "foundation/ui/qt_text.h"
#include "foundation/ui/window_utils.h"

namespace KZUI {

namespace {

bool IsSeparator(const TBBUTTON& b) {
    return (b.fsStyle & TBSTYLE_SEP) != 0;
}

// The item has no parent yet; the list it is added to takes ownership. A button without a text is
// shown by its command id, so its row is not blank.
QListWidgetItem* MakeItem(const CToolBar* bar, const TBBUTTON& b) {
    auto* item = new QListWidgetItem;
    if (IsSeparator(b)) {
        item->setText("Separator");
    } else {
        item->setIcon(bar->ButtonIcon(b));
        std::string text = bar->ButtonText(b);
        item->setText(ToQString(text.empty() ? std::to_string(b.idCommand) : text));
    }
    return item;
}

QPushButton* AddButton(QVBoxLayout* column, const char* text, const char* name) {
    auto* button = new QPushButton(text);
    button->setObjectName(name);
    // Buttons in a QDialog are auto-default unless told otherwise, and a focused one would then
    // take Enter from Close.
    button->setAutoDefault(false);
    column->addWidget(button);
    return button;
}

// Over the frame the bar belongs to, also while the bar floats.
QWidget* OwnerWindow(CToolBar* bar) {
    if (QMainWindow* frame = DockingFrame(bar)) return frame;
    return bar->window();
}
} // namespace

CToolBarCustomizeDlg::CToolBarCustomizeDlg(CToolBar* bar, IToolBarNotify* owner, QWidget* parent)
    : QDialog(parent ? parent : OwnerWindow(bar),
              Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_bar(bar), m_owner(owner), m_id(ControlId(bar)) {
    setObjectName("CustomizeToolbar");
    setWindowTitle("Customize Toolbar");
    // Copies of the buttons, taken before any change, for OnReset to rebuild the bar from.
    for (int i = 0; i < bar->GetCount(); ++i) m_start.push_back(bar->GetButton(i));

    m_available = new QListWidget;
    m_available->setObjectName("AvailableButtons");
    m_current = new QListWidget;
    m_current->setObjectName("CurrentButtons");
    for (QListWidget* list : {m_available, m_current}) {
        list->setIconSize(QSize(16, 16));
        list->setMinimumSize(150, 180);
    }
    auto* availableLabel = new QLabel("A&vailable toolbar buttons:");
    availableLabel->setBuddy(m_available);
    auto* currentLabel = new QLabel("Current tool&bar buttons:");
    currentLabel->setBuddy(m_current);

    // Two lists with Add and Remove between them, the other buttons in a
    // column on the right, each column from the top.
    auto* middle = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    m_add = AddButton(middle, "&Add ->", "Add");
    m_remove = AddButton(middle, "<- &Remove", "Remove");
    m_close = AddButton(right, "&Close", "Close");
    m_reset = AddButton(right, "R&eset", "Reset");
    right->addSpacing(12);
    m_up = AddButton(right, "Move &Up", "MoveUp");
    m_down = AddButton(right, "Move &Down", "MoveDown");
    middle->addStretch(1);
    right->addStretch(1);
    m_close->setDefault(true);
    // The buttons, lists and labels were made without a parent; this layout, set on the dialog,
    // hands them to it.
    auto* grid = new QGridLayout(this);
    grid->addWidget(availableLabel, 0, 0);
    grid->addWidget(currentLabel, 0, 2);
    grid->addWidget(m_available, 1, 0);
    grid->addLayout(middle, 1, 1);
    grid->addWidget(m_current, 1, 2);
    grid->addLayout(right, 1, 3);

    connect(m_add, &QPushButton::clicked, this, [this] { OnAdd(); });
    connect(m_remove, &QPushButton::clicked, this, [this] { OnRemove(); });
    connect(m_up, &QPushButton::clicked, this, [this] { OnMove(-1); });
    connect(m_down, &QPushButton::clicked, this, [this] { OnMove(+1); });
    connect(m_reset, &QPushButton::clicked, this, [this] { OnReset(); });
    connect(m_close, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_available, &QListWidget::itemDoubleClicked, this, [this] { OnAdd(); });
    connect(m_current, &QListWidget::itemDoubleClicked, this, [this] { OnRemove(); });
    // Connected before the first Fill, so UpdateButtons also runs while the lists are being filled
    // and has to cope with a current row of -1.
    for (QListWidget* list : {m_available, m_current})
        connect(list, &QListWidget::currentRowChanged, this, [this] { UpdateButtons(); });
    Fill(0, 0);
}

// Row 0 is the separator, so row r belongs to m_offBar[r - 1]: with m_offBar {2, 5}, row 2 gives
// resource button 5. Rows outside the list give a separator as well.
TBBUTTON CToolBarCustomizeDlg::AvailableButton(int row) const {
    if (row <= 0 || row > static_cast<int>(m_offBar.size())) return MakeSeparatorButton();
    return m_bar->ResourceButtons()[static_cast<std::size_t>(m_offBar[row - 1])];
}

void CToolBarCustomizeDlg::Fill(int availableRow, int currentRow) {
    // The resource's buttons the bar does not show, in the resource's order.
    m_offBar.clear();
    // Separators of the resource are skipped, because the list has one fixed separator row that
    // can be used again and again.
    const std::vector<TBBUTTON>& all = m_bar->ResourceButtons();
    for (std::size_t i = 0; i < all.size(); ++i)
        if (!IsSeparator(all[i]) && m_bar->CommandToIndex(all[i].idCommand) < 0)
            m_offBar.push_back(static_cast<int>(i));
    m_available->clear();
    m_available->addItem(MakeItem(m_bar, MakeSeparatorButton()));
    for (int index : m_offBar)
        m_available->addItem(MakeItem(m_bar, all[static_cast<std::size_t>(index)]));
    m_current->clear();
    for (int i = 0; i < m_bar->GetCount(); ++i)
        m_current->addItem(MakeItem(m_bar, m_bar->GetButton(i)));
    // The extra row gives Add a place to insert after the last button.
    m_current->addItem(new QListWidgetItem);
    // The wanted row may be gone after a change, so it is clamped to the last one. Both lists have
    // at least one row here, which keeps the upper bound from falling below 0.
    m_available->setCurrentRow(std::clamp(availableRow, 0, m_available->count() - 1));
    m_current->setCurrentRow(std::clamp(currentRow, 0, m_current->count() - 1));
    UpdateButtons();
}

void CToolBarCustomizeDlg::UpdateButtons() {
    const int count = m_bar->GetCount();
    const int row = m_current->currentRow();
    const bool onButton = row >= 0 && row < count;
    // The end row is a valid place to insert but holds no button: with three buttons, row 3 can
    // enable Add but not Remove or the moves.
    m_add->setEnabled(m_available->currentRow() >= 0 && row >= 0 &&
                      m_owner->QueryInsert(m_id, row));
    m_remove->setEnabled(onButton && m_owner->QueryDelete(m_id, row));
    m_up->setEnabled(onButton && row > 0);
    m_down->setEnabled(onButton && row + 1 < count);
}

// The owner is told first, so the lists are read from the bar after the owner has reacted.
void CToolBarCustomizeDlg::Changed(int availableRow, int currentRow) {
    m_owner->ToolBarChange(m_id);
    Fill(availableRow, currentRow);
}

void CToolBarCustomizeDlg::OnAdd() {
    const int from = m_available->currentRow();
    const int to = m_current->currentRow();
    // Checked again here because a double click gets in even while the Add button is disabled.
    if (from < 0 || to < 0 || to > m_bar->GetCount() || !m_owner->QueryInsert(m_id, to)) return;
    // Fetched before the bar changes, since m_offBar describes the bar as it was at the last Fill.
    const TBBUTTON button = AvailableButton(from);
    if (!m_bar->InsertButton(to, button)) return;
    Log(4) << "TBC(): button " << button.idCommand << " in at " << to << std::endl;
    // The separator stays available; another button's row now holds the next.
    Changed(from, to + 1);
}

void CToolBarCustomizeDlg::OnRemove() {
    const int row = m_current->currentRow();
    if (row < 0 || row >= m_bar->GetCount() || !m_owner->QueryDelete(m_id, row)) return;
    // Read before the deletion, after which the row holds another button or none.
    const int command = m_bar->GetButton(row).idCommand;
    if (!m_bar->DeleteButton(row)) return;
    Log(4) << "TBC(): button " << command << " out at " << row << std::endl;
    // The same row now holds the next button, or the end row if the last one went.
    Changed(m_available->currentRow(), row);
}

void CToolBarCustomizeDlg::OnMove(int step) {
    const int row = m_current->currentRow();
    const int to = row + step;
    if (row < 0 || row >= m_bar->GetCount() || to < 0 || to >= m_bar->GetCount()) return;
    // A move counts as taking the button out and putting it in elsewhere, so the owner must allow
    // both.
    if (!m_owner->QueryDelete(m_id, row) || !m_owner->QueryInsert(m_id, to)) return;
    if (!m_bar->MoveButton(row, to)) return;
    // The selection follows the moved button, so the same move can be repeated at once.
    Changed(m_available->currentRow(), to);
}

void CToolBarCustomizeDlg::OnReset() {
    while (m_bar->GetCount() > 0) m_bar->DeleteButton(m_bar->GetCount() - 1);
    // Inserting at the current count appends, which restores the saved order. The owner is told
    // once, after the whole bar is rebuilt.
    for (const TBBUTTON& b : m_start) m_bar->InsertButton(m_bar->GetCount(), b);
    Log(4) << "TBC(): buttons reset" << std::endl;
    Changed(0, 0);
}

// False when the bar is not adjustable or has no owner to ask. Otherwise it returns once the modal
// dialog closes; the dialog's result is not needed, as the changes are already on the bar.
bool CToolBar::Customize() {
    IToolBarNotify* owner = m_adjustable ? NotifyOwner() : nullptr;
    if (!owner) return false;
    Log(4) << "TBC(): customizing \"" << FromQString(windowTitle()) << "\"" << std::endl;
    CToolBarCustomizeDlg dialog(this, owner);
    dialog.exec();
    return true;
}

} // namespace KZUI
