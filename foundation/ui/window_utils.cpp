/*
 * Small operations on Qt widgets that dialogs share: finding, measuring, stacking, repainting and
 * sending commands. A control's number lives in a dynamic property on the widget, and the id
 * searches read it back from direct children, level by level towards the top. Commands travel as a
 * custom Qt event that is either queued or delivered on the spot. Geometry comes from Qt and is
 * turned into the program's own rectangles before it is returned.
 */
#include "foundation/ui/window_utils.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTextEdit>
#include <QVariant>
#include <QWidget>

#include "foundation/qt_geometry.h"
#include "foundation/ui/qt_text.h"
#include "platform/version_block.h"

namespace KZUI {

namespace {
// SetControlId writes the id under this name and ControlId reads it back, so both must use the
// same key.
const char kIdProperty[] = "qvControlId";

// A widget's children can include layouts and other plain objects, so only those that are widgets
// are kept. Grandchildren are left out, and no window gives an empty list.
std::vector<QWidget*> DirectChildren(const QWidget* w) {
    std::vector<QWidget*> out;
    if (!w) return out;
    for (QObject* o : w->children())
        if (auto* c = qobject_cast<QWidget*>(o)) out.push_back(c);
    return out;
}
} // namespace

QEvent::Type CCommandEvent::EventType() {
    // The number is registered with Qt on the first call and kept, so every command event in the
    // process has the same type.
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

// The control is held as a plain pointer: the event does not own it or keep it alive.
CCommandEvent::CCommandEvent(int id, int code, QWidget* control)
    : QEvent(EventType()), m_id(id), m_code(code), m_control(control) {}

void SetControlId(QWidget* window, int id) {
    if (window) window->setProperty(kIdProperty, id);
}

int ControlId(const QWidget* window) {
    if (!window) return 0;
    // A widget without the property yields an invalid QVariant, which converts to 0, the value for
    // no id.
    return window->property(kIdProperty).toInt();
}

bool IsMultiLineEdit(const QWidget* window) {
    return qobject_cast<const QPlainTextEdit*>(window) || qobject_cast<const QTextEdit*>(window);
}

QWidget* MultiLineEditOf(QWidget* window) {
    return IsMultiLineEdit(window) ? window : nullptr;
}

std::pair<int, QWidget*> EnterEscapeTarget(QWidget* window, const QEvent* event) {
    // The cast to QKeyEvent below is valid only after this type check.
    if (!event || event->type() != QEvent::KeyPress) return {0, nullptr};
    const int key = static_cast<const QKeyEvent*>(event)->key();
    int code = 0;
    // Qt tells the main Return key from the keypad's Enter key; both give the same code here.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) code = VK_RETURN;
    if (key == Qt::Key_Escape) code = VK_ESCAPE;
    if (!code) return {0, nullptr};
    // The edit field itself, or the viewport a key press is delivered to.
    QWidget* edit = MultiLineEditOf(window);
    // The viewport is a direct child of its edit, so one step up is enough. For any other widget
    // the edit stays null while the key code is still returned.
    if (!edit && window) edit = MultiLineEditOf(window->parentWidget());
    return {code, edit};
}

CSize ClientSize(const QWidget* window) {
    if (!window) return {};
    return {window->width(), window->height()};
}

CRect RectInParent(const QWidget* window, const QWidget* parent) {
    if (!window) return {};
    // Going through global coordinates lets the two windows be unrelated in the widget tree.
    // Without a parent the result stays in screen coordinates.
    QPoint origin = window->mapToGlobal(QPoint(0, 0));
    if (parent) origin = parent->mapFromGlobal(origin);
    return CRect(FromQPoint(origin), ClientSize(window));
}

// The unnamed flag has no effect. Qt's update queues a repaint rather than painting at once.
void InvalidateIn(QWidget* window, const CRect& rect, bool) {
    if (window) window->update(ToQRect(rect));
}

void InvalidateInParent(QWidget* window, bool erase) {
    if (!window) return;
    // A child's geometry is already in its parent's coordinates, so it can be passed on without
    // mapping.
    if (QWidget* p = window->parentWidget())
        InvalidateIn(p, FromQRect(window->geometry()), erase);
    else
        window->update();
}

void ToggleVisible(QWidget* window) {
    // The window's own state: a child of a hidden parent still toggles.
    if (window) window->setHidden(!window->isHidden());
}

void RestoreIfIconic(QWidget* window) {
    // showNormal would also undo a maximised state, so it is called just for a minimised window.
    if (window && window->isMinimized()) window->showNormal();
}

void GiveProgramTitle(QWidget* window) {
    if (window) window->setWindowTitle(ToQString(qvplatform::ProgramTitle()));
}

void ResizeWindow(QWidget* window, CSize size, bool repaint) {
    if (!window) return;
    if (window->isWindow()) {
        // The outer size includes the frame the window system adds.
        const QSize frame = window->frameGeometry().size() - window->size();
        // Qt's resize takes the size without the frame. With an 800 x 600 window whose outer size
        // is 816 x 639, a request for 1000 x 700 resizes the inside to 984 x 661.
        window->resize(size.cx - frame.width(), size.cy - frame.height());
    } else {
        window->resize(size.cx, size.cy);
    }
    if (repaint) window->update();
}

void ResizeClientArea(QWidget* window, CSize size, bool repaint) {
    if (!window) return;
    // No frame correction here, since Qt's resize already sets the inner size.
    window->resize(size.cx, size.cy);
    if (repaint) window->update();
}

int SetRightEdge(QWidget* dialog, int edge, int delta) {
    if (!dialog) return 0;
    // The old area is marked for repaint before the geometry changes, while it can still be read
    // from the dialog.
    InvalidateInParent(dialog);
    CRect r = FromQRect(dialog->geometry());
    const int old = r.right;
    // With a right edge of 300, edge 0 and delta 20 give 320; edge 250 and delta 20 give 270. Both
    // return 300, and the left edge stays put.
    if (edge != 0) r.right = edge;
    r.right += delta;
    dialog->setGeometry(ToQRect(r));
    return old;
}

void SetZOrder(QWidget* window, QWidget* after) {
    if (!window) return;
    // Qt can stack a widget only beneath a sibling, so an `after` with another parent also puts
    // the window on top.
    if (after && after->parentWidget() == window->parentWidget())
        window->stackUnder(after);
    else
        window->raise();
}

void SetPosAndSize(QWidget* window, QWidget* after, CPoint position, CSize size) {
    if (!window) return;
    SetZOrder(window, after);
    window->setGeometry(position.x, position.y, size.cx, size.cy);
}

QWidget* FocusInside(QWidget* window) {
    if (!window) return nullptr;
    QWidget* f = QApplication::focusWidget();
    // No focus widget at all is covered too, because IsWithin answers false for null.
    return IsWithin(window, f) ? f : nullptr;
}

bool IsWithin(const QWidget* ancestor, const QWidget* window) {
    if (!ancestor || !window) return false;
    // isAncestorOf is false for the widget itself, hence the separate comparison.
    return window == ancestor || ancestor->isAncestorOf(window);
}

std::string WindowTextOf(const QWidget* window) {
    if (!window) return {};
    if (auto* l = qobject_cast<const QLabel*>(window)) return FromQString(l->text());
    if (auto* b = qobject_cast<const QAbstractButton*>(window)) return FromQString(b->text());
    if (auto* e = qobject_cast<const QLineEdit*>(window)) return FromQString(e->text());
    if (auto* p = qobject_cast<const QPlainTextEdit*>(window)) return FromQString(p->toPlainText());
    if (auto* t = qobject_cast<const QTextEdit*>(window)) return FromQString(t->toPlainText());
    // Reached by widgets that are none of the text-bearing kinds above.
    return FromQString(window->windowTitle());
}

int WindowedChildCount(const QWidget* dialog) {
    return static_cast<int>(DirectChildren(dialog).size());
}

QWidget* GetDlgItem(QWidget* dialog, int id) {
    // Children without an id report 0, so a search for 0 would return the first unnumbered one.
    if (id == 0) return nullptr;
    for (QWidget* c : DirectChildren(dialog))
        if (ControlId(c) == id) return c;
    return nullptr;
}

std::pair<QWidget*, QWidget*> FindDlgItemUpwards(QWidget* window, int id) {
    // The nearest level wins: an id used in both the window and its parent resolves to the
    // window's own child.
    for (QWidget* w = window; w; w = w->parentWidget())
        if (QWidget* c = GetDlgItem(w, id)) return {c, w};
    return {nullptr, nullptr};
}

std::vector<int> ChildControlIds(const QWidget* dialog) {
    std::vector<int> ids;
    for (QWidget* c : DirectChildren(dialog))
        if (int id = ControlId(c)) ids.push_back(id);
    return ids;
}

// The window's own ids come first, then each ancestor's; an id present on several levels is
// repeated.
std::vector<int> ChildControlIdsUpwards(const QWidget* dialog) {
    std::vector<int> ids;
    for (const QWidget* w = dialog; w; w = w->parentWidget()) {
        std::vector<int> own = ChildControlIds(w);
        ids.insert(ids.end(), own.begin(), own.end());
    }
    return ids;
}

void PostCommand(QWidget* window, int id, int code) {
    if (!window) return;
    // The control is looked up now, not at delivery. Qt takes ownership of a posted event and
    // deletes it, so it must come from new.
    QCoreApplication::postEvent(window,
                                new CCommandEvent(id, code, FindDlgItemUpwards(window, id).first));
}

bool SendCommand(QWidget* window, int id, int code, QWidget* control) {
    if (!window) return false;
    // A sent event is handled before sendEvent returns, so it can live on the stack. The result is
    // what the receiver's event handling reported.
    CCommandEvent e(id, code, control);
    return QCoreApplication::sendEvent(window, &e);
}

CRect VirtualScreenRect() {
    QScreen* s = QGuiApplication::primaryScreen();
    return s ? FromQRect(s->virtualGeometry()) : CRect();
}

CRect MonitorRect(const QWidget* window) {
    // With no window given, the active window decides the screen, then the primary screen; with no
    // screen at all the rectangle is empty.
    if (!window) window = QApplication::activeWindow();
    QScreen* s = window ? window->screen() : QGuiApplication::primaryScreen();
    if (!s) s = QGuiApplication::primaryScreen();
    return s ? FromQRect(s->geometry()) : CRect();
}

} // namespace KZUI
