#pragma once
// Geometry, visibility, focus and search helpers for windows, dialogs and
// their controls. A window is a QWidget; every operation accepts none and
// answers with a neutral value (none, the empty text, false, 0 or -1).
// Rectangles are ours (right and bottom exclusive), in the coordinates named.
#include <QEvent>
#include <string>
#include <utility>
#include <vector>

#include "foundation/geometry.h"

class QWidget;

namespace KZUI {

// Key codes of the keys dialogs care about.
constexpr int VK_RETURN = 0x0D;
constexpr int VK_ESCAPE = 0x1B;

// A command from a control: the control id, the notification code and the
// control. Posted commands are queued; sent ones are delivered at once.
class CCommandEvent : public QEvent {
public:
    static QEvent::Type EventType();
    CCommandEvent(int id, int code, QWidget* control);
    int Id() const { return m_id; }
    int Code() const { return m_code; }
    QWidget* Control() const { return m_control; }

private:
    int m_id;
    int m_code;
    QWidget* m_control;
};

// The property by which a tool-bar button's action names its picture in
// the image lists the bar shows.
inline constexpr char kButtonImageProperty[] = "qvImage";

// Control ids: a number a dialog finds its controls by (0 for none).
void SetControlId(QWidget* window, int id);
int ControlId(const QWidget* window);

bool IsMultiLineEdit(const QWidget* window);
QWidget* MultiLineEditOf(QWidget* window);
// For a key press of Enter or Escape: the key and the multi-line edit that
// receives it (or none); for anything else 0 and none.
std::pair<int, QWidget*> EnterEscapeTarget(QWidget* window, const QEvent* event);

CSize ClientSize(const QWidget* window);
// The window's rectangle in the client coordinates of `parent`.
CRect RectInParent(const QWidget* window, const QWidget* parent);
void InvalidateIn(QWidget* window, const CRect& rect, bool erase = true);
void InvalidateInParent(QWidget* window, bool erase = true);
void ToggleVisible(QWidget* window);
void RestoreIfIconic(QWidget* window);
// Titles a top-level window with the program's title: a window the system
// would otherwise title with the program's file name.
void GiveProgramTitle(QWidget* window);
// Keeps the top-left corner; sets the outer size, or the client size.
void ResizeWindow(QWidget* window, CSize size, bool repaint = true);
void ResizeClientArea(QWidget* window, CSize size, bool repaint = true);
// In the parent's coordinates: sets the right edge to `edge` when it is not
// 0, adds `delta`; answers the old right edge.
int SetRightEdge(QWidget* dialog, int edge, int delta);
// Stacks the window right under `after`, or on top when `after` is none.
void SetZOrder(QWidget* window, QWidget* after);
void SetPosAndSize(QWidget* window, QWidget* after, CPoint position, CSize size);
// The focus widget when it is the window or lies inside it, else none.
QWidget* FocusInside(QWidget* window);
bool IsWithin(const QWidget* ancestor, const QWidget* window);
// A control's text (label, button, edit), else the window title.
std::string WindowTextOf(const QWidget* window);
int WindowedChildCount(const QWidget* dialog);
// Looks for the id among the window's children, then its parent's, and so
// on; the control and the window that holds it, or none and none.
std::pair<QWidget*, QWidget*> FindDlgItemUpwards(QWidget* window, int id);
// The dialog's own child controls, by id.
QWidget* GetDlgItem(QWidget* dialog, int id);
// Non-zero control ids of the children, in stacking (creation) order.
std::vector<int> ChildControlIds(const QWidget* dialog);
std::vector<int> ChildControlIdsUpwards(const QWidget* dialog);
void PostCommand(QWidget* window, int id, int code);
bool SendCommand(QWidget* window, int id, int code, QWidget* control = nullptr);
CRect VirtualScreenRect();
// The screen nearest the window; the main window's (or the primary
// screen) when none is given.
CRect MonitorRect(const QWidget* window = nullptr);

} // namespace KZUI
