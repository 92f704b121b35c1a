/*
 * Builds tool bars and status bars on Qt classes while keeping button and pane tables of its own.
 * CToolBar pairs each TBBUTTON in m_buttons with a QAction: MakeButtonAction creates the action,
 * the entry goes into m_buttons, and Apply copies the descriptor onto the action, so list and bar
 * must keep the same order. On an adjustable bar a Shift drag moves a button or takes it off, with
 * an IToolBarNotify ancestor asked for consent. CreateToolBar and the Create methods set a bar up
 * inside its parent, and the pane functions lay windows over status panes.
 */
#include "foundation/ui/bars.h"

#include <QDockWidget>
#include <QLabel>
#include <QLayout>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPixmap>
#include <QStyle>
#include <QToolButton>
#include <utility>

#include "foundation/logstream.h"
#include "foundation/qt_geometry.h"
#include "foundation/ui/command_target.h"
#include "foundation/ui/qt_text.h"
#include "foundation/ui/ui_resources.h"
#include "foundation/ui/window_utils.h"

namespace KZUI {

const unsigned kDefaultIndicators[4] = {ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM,
                                        ID_INDICATOR_SCRL};

// A stringIndex of 0 stands for the image's own index: image 3 with 0 gives iString 3, while -1
// stays -1 and means no tip.
TBBUTTON MakeButton(int image, int command, int stringIndex, std::uint8_t state, std::uint8_t style,
                    std::uint32_t data) {
    TBBUTTON b;
    b.iBitmap = image;
    b.idCommand = command;
    b.fsState = state;
    b.fsStyle = style;
    b.dwData = data;
    b.iString = stringIndex == 0 ? image : stringIndex;
    return b;
}

TBBUTTON MakeSeparatorButton(std::uint8_t style) {
    TBBUTTON b;
    b.iBitmap = -1;
    b.idCommand = 0;
    b.fsState = TBSTATE_ENABLED;
    b.fsStyle = style;
    b.dwData = 0;
    b.iString = -1;
    return b;
}

bool IsImageListEmpty(const CImageList* list) {
    return !list || list->images.empty();
}

CSize ImageSize(const CImageList* list, int index) {
    if (IsImageListEmpty(list) || index < 0 || index >= static_cast<int>(list->images.size()))
        return {};
    const QImage& i = list->images[static_cast<std::size_t>(index)];
    return {i.width(), i.height()};
}

// --- tool bar --------------------------------------------------------------

CToolBar::CToolBar(QWidget* parent) : QToolBar(parent) {}

// Cuts `count` images side by side from the strip: with a width of 16, image 2 starts at x = 32.
// They go behind the images already there, whose indices stay valid.
void CToolBar::AddImages(const QImage& strip, CSize imageSize, int count) {
    for (int i = 0; i < count; ++i)
        m_images.images.push_back(strip.copy(i * imageSize.cx, 0, imageSize.cx, imageSize.cy));
}

QIcon CToolBar::ButtonIcon(const TBBUTTON& d) const {
    if (d.iBitmap < 0 || d.iBitmap >= static_cast<int>(m_images.images.size())) return {};
    return QIcon(QPixmap::fromImage(m_images.images[static_cast<std::size_t>(d.iBitmap)]));
}

std::string CToolBar::ButtonText(const TBBUTTON& d) const {
    // "status text\ntip": the tip names the button.
    const std::string* text = d.idCommand ? FindStringResource(d.idCommand) : nullptr;
    if (!text) return {};
    const std::size_t brk = text->find('\n');
    return brk == std::string::npos ? *text : text->substr(brk + 1);
}

// Copies the descriptor onto the action. The action must already be in the bar, because the pop-up
// mode belongs to the button widget that the bar makes for it, not to the action. Separators have
// nothing to set.
void CToolBar::Apply(SButton& b) {
    const TBBUTTON& d = b.desc;
    if (d.fsStyle & TBSTYLE_SEP) return;
    b.action->setData(d.idCommand);
    b.action->setProperty(kButtonImageProperty, d.iBitmap);
    b.action->setEnabled(d.fsState & TBSTATE_ENABLED);
    // Set before the checked state, since only a checkable action can be checked.
    b.action->setCheckable(d.fsStyle & TBSTYLE_CHECK);
    b.action->setChecked(d.fsState & TBSTATE_CHECKED);
    if (const QIcon icon = ButtonIcon(d); !icon.isNull()) b.action->setIcon(icon);
    if (auto* button = qobject_cast<QToolButton*>(widgetForAction(b.action)))
        button->setPopupMode((d.fsStyle & TBSTYLE_DROPDOWN) ? QToolButton::MenuButtonPopup
                                                            : QToolButton::DelayedPopup);
}

// Makes the action and places it before `before`, or at the end for null. The caller has to put
// the result into m_buttons and then call Apply.
CToolBar::SButton CToolBar::MakeButtonAction(const TBBUTTON& d, QAction* before) {
    SButton b{d, nullptr};
    if (d.fsStyle & TBSTYLE_SEP) {
        b.action = insertSeparator(before);
    } else {
        b.action = new QAction(this);
        // The status text is the fly-by help's.
        if (d.iString != -1)
            if (const std::string tip = ButtonText(d); !tip.empty())
                b.action->setToolTip(ToQString(tip));
        insertAction(before, b.action);
    }
    // The widget exists only once the action is in the bar, so the filter can be installed no
    // earlier.
    if (m_adjustable)
        if (QWidget* w = widgetForAction(b.action)) w->installEventFilter(this);
    return b;
}

void CToolBar::AddButtonsFrom(const std::vector<TBBUTTON>& buttons) {
    for (const TBBUTTON& d : buttons) {
        m_buttons.push_back(MakeButtonAction(d, nullptr));
        Apply(m_buttons.back());
        ButtonShown(GetCount() - 1);
    }
}

// Checks the resource and its bitmap before changing anything. Command 0 is a separator and uses
// up no image: the commands 10, 0, 20 get image 0, none and image 1, and two images are cut from
// the strip.
bool CToolBar::LoadToolBar(int resourceId) {
    const SToolBarResource* r = FindToolBarResource(resourceId);
    if (!r) return false;
    const QImage* strip = r->bitmapId ? FindBitmapResource(r->bitmapId) : nullptr;
    if (r->bitmapId && !strip) return false;
    std::vector<TBBUTTON> buttons;
    int image = 0;
    for (int command : r->commands) {
        if (command == 0)
            buttons.push_back(MakeSeparatorButton());
        else
            buttons.push_back(MakeButton(image++, command));
    }
    if (strip) AddImages(*strip, r->imageSize, image);
    m_resourceButtons = buttons;
    AddButtonsFrom(buttons);
    return true;
}

bool CToolBar::InsertButton(int index, const TBBUTTON& button) {
    if (index < 0 || index > GetCount()) return false;
    // Looked up before m_buttons grows, as the indices from here on shift by one. An index equal
    // to the count appends.
    QAction* before = index < GetCount() ? ActionOf(index) : nullptr;
    SButton b = MakeButtonAction(button, before);
    m_buttons.insert(m_buttons.begin() + index, b);
    Apply(m_buttons[static_cast<std::size_t>(index)]);
    ButtonShown(index);
    return true;
}

bool CToolBar::DeleteButton(int index) {
    if (index < 0 || index >= GetCount()) return false;
    const SButton b = m_buttons[static_cast<std::size_t>(index)];
    m_buttons.erase(m_buttons.begin() + index);
    removeAction(b.action);
    delete b.action;
    return true;
}

// `to` counts in the finished order: moving 0 to 2 in A B C gives B C A. After the erase and
// insert, the neighbour at to + 1 is the action to stand before, or none at the end.
bool CToolBar::MoveButton(int from, int to) {
    if (from < 0 || from >= GetCount() || to < 0 || to >= GetCount()) return false;
    if (from == to) return true;
    const SButton b = m_buttons[static_cast<std::size_t>(from)];
    m_buttons.erase(m_buttons.begin() + from);
    m_buttons.insert(m_buttons.begin() + to, b);
    // The action keeps its state; the bar makes a new widget for it.
    removeAction(b.action);
    insertAction(to + 1 < GetCount() ? ActionOf(to + 1) : nullptr, b.action);
    // The new widget starts with neither the pop-up mode nor the event filter, so both are set
    // again.
    Apply(m_buttons[static_cast<std::size_t>(to)]);
    if (m_adjustable)
        if (QWidget* w = widgetForAction(b.action)) w->installEventFilter(this);
    ButtonShown(to);
    return true;
}

// Handles the buttons present now; those added or moved later get their filter through
// m_adjustable in MakeButtonAction and MoveButton.
void CToolBar::SetAdjustable(bool on) {
    m_adjustable = on;
    for (const SButton& b : m_buttons)
        if (QWidget* w = widgetForAction(b.action)) {
            if (on)
                w->installEventFilter(this);
            else
                w->removeEventFilter(this);
        }
}

// Finds the nearest ancestor that implements the interface. Without one, double clicks do not open
// Customize and Shift drags change nothing.
IToolBarNotify* CToolBar::NotifyOwner() const {
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* owner = dynamic_cast<IToolBarNotify*>(w)) return owner;
    return nullptr;
}

int CToolBar::ButtonIndexAt(const QPoint& barPos) const {
    for (int i = 0; i < GetCount(); ++i)
        if (actionGeometry(ActionOf(i)).contains(barPos)) return i;
    return -1;
}

void CToolBar::mouseDoubleClickEvent(QMouseEvent* event) {
    // A double click on a button reaches the button; this is the bar's
    // free part.
    if (event->button() == Qt::LeftButton && m_adjustable && NotifyOwner()) {
        event->accept();
        Customize();
        return;
    }
    QToolBar::mouseDoubleClickEvent(event);
}

// Tracks one Shift drag through press, move and release. m_shiftPress marks that the press was
// taken, m_dragIndex the button being dragged, or -1 when there is none or its removal was
// refused.
bool CToolBar::eventFilter(QObject* watched, QEvent* event) {
    auto* button = qobject_cast<QWidget*>(watched);
    if (!m_adjustable || !button || button->parentWidget() != this)
        return QToolBar::eventFilter(watched, event);
    auto* mouse = dynamic_cast<QMouseEvent*>(event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (mouse->button() != Qt::LeftButton || !(mouse->modifiers() & Qt::ShiftModifier)) break;
        // Set even when the owner refuses, so that the move and release belonging to this press
        // are swallowed too. Shift is not looked at again, so letting it go during the drag
        // changes nothing.
        m_shiftPress = true;
        m_dragIndex = ButtonIndexAt(button->mapTo(this, mouse->position().toPoint()));
        if (m_dragIndex >= 0) {
            IToolBarNotify* owner = NotifyOwner();
            if (!owner || !owner->QueryDelete(ControlId(this), m_dragIndex)) m_dragIndex = -1;
        }
        // A Shift press never clicks the button.
        return true;
    case QEvent::MouseMove:
        if (!m_shiftPress) break;
        if (m_dragIndex >= 0) button->setCursor(Qt::DragMoveCursor);
        return true;
    case QEvent::MouseButtonRelease:
        if (mouse->button() != Qt::LeftButton || !m_shiftPress) break;
        m_shiftPress = false;
        button->unsetCursor();
        EndShiftDrag(button->mapTo(this, mouse->position().toPoint()));
        return true;
    default:
        break;
    }
    return QToolBar::eventFilter(watched, event);
}

void CToolBar::EndShiftDrag(const QPoint& barPos) {
    const int from = std::exchange(m_dragIndex, -1);
    if (from < 0 || from >= GetCount() || !NotifyOwner()) return;
    // Onto the button under the point, or the end past the last one; -1
    // takes the button off.
    int to = -1;
    if (rect().contains(barPos)) {
        to = ButtonIndexAt(barPos);
        // A gap or the free part of the bar counts as the last place.
        if (to < 0) to = GetCount() - 1;
        if (to == from) return;
    }
    // The button's widget goes with the change: not while it handles the
    // release.
    QMetaObject::invokeMethod(
        this,
        [this, from, to] {
            // The call runs later, when owner and buttons may have changed, so both are looked at
            // again. With `this` as its context, Qt drops the call if the bar is gone by then.
            IToolBarNotify* owner = NotifyOwner();
            const int id = ControlId(this);
            if (!owner || from >= GetCount()) return;
            // Removal was already agreed to by QueryDelete at the press; a new place is asked for
            // here. ToolBarChange is reached only after a real change.
            if (to < 0)
                DeleteButton(from);
            else if (!owner->QueryInsert(id, to) || !MoveButton(from, to))
                return;
            owner->ToolBarChange(id);
        },
        Qt::QueuedConnection);
}

// `at` throws on an index out of range. A style with TBSTYLE_SEP makes Apply return early, so an
// existing button does not turn into a separator.
void CToolBar::SetButtonStyle(int index, std::uint8_t style) {
    SButton& b = m_buttons.at(index);
    b.desc.fsStyle = style;
    Apply(b);
}

// The first match wins. Buttons from MakeSeparatorButton carry command 0, so looking for 0 can
// find a separator.
int CToolBar::CommandToIndex(int command) const {
    for (std::size_t i = 0; i < m_buttons.size(); ++i)
        if (m_buttons[i].desc.idCommand == command) return static_cast<int>(i);
    return -1;
}

CRect CToolBar::GetItemRect(int index) const {
    if (index < 0 || index >= GetCount()) return {};
    return FromQRect(actionGeometry(m_buttons[static_cast<std::size_t>(index)].action));
}

// Has the form in which CreateToolBar calls setUp, where false would abort the creation; a null
// bar still gives true. Only plain buttons change: separators and buttons with another style keep
// theirs.
bool MakeCheckButtons(CToolBar* bar, int) {
    if (!bar) return true;
    for (int i = 0; i < bar->GetCount(); ++i)
        if (bar->GetButtonStyle(i) == TBSTYLE_BUTTON) bar->SetButtonStyle(i, TBSTYLE_CHECK);
    return true;
}

// Returns the style from before, so a caller can restore it with SetButtonStyle; 0 also stands for
// a missing bar or a bad index.
std::uint8_t AddButtonStyle(CToolBar* bar, int index, std::uint8_t style) {
    if (!bar || index < 0 || index >= bar->GetCount()) return 0;
    const std::uint8_t old = bar->GetButtonStyle(index);
    bar->SetButtonStyle(index, old | style);
    return old;
}

bool AddButtons(CToolBar* bar, int bitmapId, int count, const TBBUTTON* buttons) {
    if (!bar) return false;
    const QImage* strip = FindBitmapResource(bitmapId);
    if (!strip) return false;
    // The strip is shared out evenly: 64 pixels for 4 buttons make images 16 wide.
    const int width = count > 0 ? strip->width() / count : 0;
    bar->AddImages(*strip, CSize(width, strip->height()), count);
    bar->AddButtonsFrom(std::vector<TBBUTTON>(buttons, buttons + (buttons ? count : 0)));
    return true;
}

int RelayToToolTips(CToolBar* bar, const QEvent*) {
    return bar ? 1 : 0;
}

// The steps build on each other: the buttons are loaded before setUp, which can then change them,
// and docking comes last. A failure in loading or setUp returns at once and leaves the bar with
// its new parent and id.
bool CreateToolBar(QWidget* parent, CToolBar* bar, const std::string& title, int resourceId,
                   int windowId, const ToolBarSetUp& setUp, unsigned) {
    auto* frame = qobject_cast<QMainWindow*>(parent);
    if (!bar || !parent) {
        Log(1) << "TBC(): CreateEx() failed!" << std::endl;
        return false;
    }
    bar->setParent(parent);
    SetControlId(bar, windowId);
    // A bar in a frame has a gripper and can move between docks.
    bar->setMovable(frame != nullptr);
    bar->setFloatable(frame != nullptr);
    if (!bar->LoadToolBar(resourceId)) {
        Log(1) << "TBC(): LoadToolBar(" << resourceId << ") failed!" << std::endl;
        return false;
    }
    if (setUp && !setUp(bar, resourceId)) {
        Log(1) << "TBC(): functor failed!" << std::endl;
        return false;
    }
    if (frame) {
        bar->setAllowedAreas(Qt::LeftToolBarArea | Qt::TopToolBarArea | Qt::RightToolBarArea);
        bar->SetDockingEnabled(true);
        frame->addToolBar(Qt::TopToolBarArea, bar);
    } else {
        bar->setAllowedAreas(Qt::NoToolBarArea);
        bar->SetDockingEnabled(false);
    }
    bar->setWindowTitle(ToQString(title));
    return true;
}

bool SCreateToolBar::Create(QWidget* parent, const std::string& title) {
    const bool ok = CreateToolBar(parent, bar, title, resourceId, windowId, setUp);
    if (bar) bar->SetDropDownArrows(true);
    return ok;
}

// --- status bar ------------------------------------------------------------

CStatusBar::CStatusBar(QWidget* parent) : QStatusBar(parent) {
    setSizeGripEnabled(false);
}

// Replaces all panes; a count of 0 just removes them. The built-in texts are only defaults: a
// string resource with the pane's id wins, and an id with neither gives an empty label.
bool CStatusBar::SetIndicators(const unsigned* ids, int count) {
    if (count > 0 && !ids) return false;
    for (SPane& p : m_panes) delete p.label;
    m_panes.clear();
    for (int i = 0; i < count; ++i) {
        const unsigned id = ids[i];
        QString text;
        if (id == ID_INDICATOR_CAPS) text = QStringLiteral("CAP");
        if (id == ID_INDICATOR_NUM) text = QStringLiteral("NUM");
        if (id == ID_INDICATOR_SCRL) text = QStringLiteral("SCRL");
        if (const std::string* s = FindStringResource(static_cast<int>(id)); s && id)
            text = ToQString(*s);
        auto* label = new QLabel(text, this);
        SetControlId(label, static_cast<int>(id));
        // The separator pane takes the room the indicators leave.
        if (id == ID_SEPARATOR)
            addWidget(label, 1);
        else
            addPermanentWidget(label);
        m_panes.push_back({id, label});
    }
    return true;
}

QWidget* CStatusBar::Pane(int index) const {
    if (index < 0 || index >= PaneCount()) return nullptr;
    return m_panes[static_cast<std::size_t>(index)].label;
}

int CStatusBar::CommandToIndex(unsigned id) const {
    for (std::size_t i = 0; i < m_panes.size(); ++i)
        if (m_panes[i].id == id) return static_cast<int>(i);
    return -1;
}

void CStatusBar::SetPaneText(int index, const std::string& text) {
    if (auto* l = qobject_cast<QLabel*>(Pane(index))) l->setText(ToQString(text));
}

bool SCreateStatusBar::Create(QWidget* parent, const std::string&) {
    if (!bar || !parent) {
        Log(1) << "SBC(): Create() failed!" << std::endl;
        return false;
    }
    SetControlId(bar, AFX_IDW_STATUS_BAR);
    if (auto* frame = qobject_cast<QMainWindow*>(parent))
        frame->setStatusBar(bar);
    else
        bar->setParent(parent);
    if (count != 0 && !bar->SetIndicators(ids, count)) {
        Log(1) << "SBC(): SetIndicators() failed!" << std::endl;
        return false;
    }
    return true;
}

bool CreateStatusBarWithDefaults(QWidget* parent, CStatusBar* bar) {
    SCreateStatusBar creator(bar, kDefaultIndicators, 4);
    return creator.Create(parent);
}

bool CreateFromTemplate(QWidget* parent, const std::string& name, ICreate& creator) {
    Log(4) << "  " << name << std::endl;
    if (!creator.Create(parent, name)) {
        Log(1) << "Failed to create " << name << " from template!" << std::endl;
        return false;
    }
    QWidget* w = creator.Window();
    // Only reported in the log: a window outside the parent does not make the creation fail.
    const bool child = w && w->parentWidget() && IsWithin(parent, w->parentWidget());
    Log(5) << (w ? w->metaObject()->className() : "none") << "[" << static_cast<void*>(w)
           << ", owner=" << static_cast<void*>(w ? w->window() : nullptr)
           << ", parent=" << static_cast<void*>(w ? w->parentWidget() : nullptr) << ", "
           << (child ? "is" : "isn't") << " child" << std::endl;
    return true;
}

// --- panes -----------------------------------------------------------------

bool PaneRect(const CStatusBar* bar, int index, CRect& rect) {
    if (!bar || index == -1) return false;
    QWidget* pane = bar->Pane(index);
    if (pane) {
        rect = FromQRect(pane->geometry());
        if (!rect.IsRectEmpty() && pane->isVisible()) return true;
    }
    // A missing, empty or hidden pane gives a strip of no width at the right edge: a bar of 400 by
    // 20 gives (400, 0, 400, 20).
    rect = CRect(bar->width(), 0, bar->width(), bar->height());
    return false;
}

bool PaneRectById(const CStatusBar* bar, unsigned id, CRect& rect) {
    if (!bar) return false;
    return PaneRect(bar, bar->CommandToIndex(id), rect);
}

bool PlaceOverPane(CStatusBar* bar, QWidget* window, int index) {
    if (!bar || !window) return false;
    // -1 means the pane whose id equals the window's own control id.
    if (index == -1) index = bar->CommandToIndex(static_cast<unsigned>(ControlId(window)));
    if (index < 0) return false;
    CRect r;
    // A false result is passed over: the window then gets the rectangle of no width at the right
    // edge.
    PaneRect(bar, index, r);
    if (QWidget* parent = window->parentWidget(); parent && parent != bar) {
        // The rectangle is in the bar's coordinates but setGeometry takes the parent's, so the
        // bar's origin is carried over by way of the screen.
        const QPoint origin = parent->mapFromGlobal(bar->mapToGlobal(QPoint(0, 0)));
        r.OffsetRect(origin.x(), origin.y());
    }
    window->setGeometry(ToQRect(r));
    window->raise();
    return true;
}

// Works only for a direct child of a CStatusBar whose control id is that of a pane.
bool FollowStatusPane(QWidget* window, bool repaint) {
    auto* bar = window ? dynamic_cast<CStatusBar*>(window->parentWidget()) : nullptr;
    if (!bar || !PlaceOverPane(bar, window, -1)) return false;
    if (repaint) window->update();
    return true;
}

bool PlaceDialogOverPane(QWidget* dialog, int index) {
    if (!dialog) return false;
    auto* bar = dynamic_cast<CStatusBar*>(dialog->parentWidget());
    return bar && PlaceOverPane(bar, dialog, index);
}

namespace {
std::function<bool(int)>& KeyToggleQuery() {
    static std::function<bool(int)> query;
    return query;
}
} // namespace

void SetKeyToggleQuery(std::function<bool(int)> query) {
    KeyToggleQuery() = std::move(query);
}

void UpdateKeyIndicator(SCmdUI& state, int virtualKey) {
    // Without a query the indicator is disabled, as for a key that is off.
    const auto& query = KeyToggleQuery();
    state.Enable(query && query(virtualKey));
}

// --- docking ---------------------------------------------------------------

QMainWindow* DockingFrame(const QWidget* bar) {
    for (QWidget* w = bar ? bar->parentWidget() : nullptr; w; w = w->parentWidget())
        if (auto* frame = qobject_cast<QMainWindow*>(w)) return frame;
    return nullptr;
}

CSize BarLayoutSize(const QToolBar* bar) {
    if (!bar) return {};
    return FromQSize(bar->sizeHint());
}

void RefitToolBar(QToolBar* bar) {
    RefitBar(bar, 0, 0);
}

// The extra is added to the size hint, not to the current size, so repeated calls do not add up. A
// floating bar also keeps its position.
void RefitBar(QToolBar* bar, int dx, int dy) {
    if (!bar) return;
    CSize size = BarLayoutSize(bar);
    size.cx += dx;
    size.cy += dy;
    if (bar->isFloating()) {
        const QPoint at = bar->pos();
        bar->resize(size.cx, size.cy);
        bar->move(at);
    } else {
        bar->resize(size.cx, size.cy);
    }
    // Makes the frame work out its layout afresh instead of using sizes it has cached.
    if (QMainWindow* frame = DockingFrame(bar))
        if (frame->layout()) frame->layout()->invalidate();
}

QWidget* TopLevelFrame(QWidget* window) {
    return window ? window->window() : nullptr;
}

} // namespace KZUI
