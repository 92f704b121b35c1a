#pragma once
// Tool bars and status bars of the frame windows: creators that a frame runs
// from a list and whose results are logged, button set-up, status-bar pane
// geometry, docking and refitting, and the image-list queries.
#include <QImage>
#include <QStatusBar>
#include <QToolBar>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "foundation/geometry.h"

class QMainWindow;

namespace KZUI {

struct SCmdUI;

// Button styles and states.
constexpr std::uint8_t TBSTYLE_BUTTON = 0x00;
constexpr std::uint8_t TBSTYLE_SEP = 0x01;
constexpr std::uint8_t TBSTYLE_CHECK = 0x02;
constexpr std::uint8_t TBSTYLE_GROUP = 0x04;
constexpr std::uint8_t TBSTYLE_DROPDOWN = 0x08;
constexpr std::uint8_t TBSTATE_CHECKED = 0x01;
constexpr std::uint8_t TBSTATE_ENABLED = 0x04;

// Ids of the status bar and its default indicators, and of the top dock.
constexpr int AFX_IDW_STATUS_BAR = 0xE801;
constexpr int AFX_IDW_DOCKBAR_TOP = 0xE81B;
constexpr unsigned ID_SEPARATOR = 0;
constexpr unsigned ID_INDICATOR_CAPS = 0xE701;
constexpr unsigned ID_INDICATOR_NUM = 0xE702;
constexpr unsigned ID_INDICATOR_SCRL = 0xE703;
extern const unsigned kDefaultIndicators[4];

struct TBBUTTON {
    int iBitmap = 0;
    int idCommand = 0;
    std::uint8_t fsState = 0;
    std::uint8_t fsStyle = 0;
    std::uint8_t bReserved[2] = {0, 0};
    std::uint32_t dwData = 0;
    int iString = 0;
};
// The string index defaults to the image index when 0 is given.
TBBUTTON MakeButton(int image, int command, int stringIndex = 0,
                    std::uint8_t state = TBSTATE_ENABLED, std::uint8_t style = TBSTYLE_BUTTON,
                    std::uint32_t data = 0);
TBBUTTON MakeSeparatorButton(std::uint8_t style = TBSTYLE_SEP);

// An ordered list of images of one size.
struct CImageList {
    std::vector<QImage> images;
};
bool IsImageListEmpty(const CImageList* list);
// 0 x 0 when the list is empty or the index is not valid.
CSize ImageSize(const CImageList* list, int index);

class CToolBar;

// What a tool bar asks the window that owns it while a person customises
// it, and what it tells that window afterwards. A bar without such an
// owner cannot be customised.
class IToolBarNotify {
public:
    virtual ~IToolBarNotify() = default;
    // Whether a button may go in before the index (the count appends), and
    // whether the button at the index may go; false for bars it does not serve.
    virtual bool QueryInsert(int controlId, int index) = 0;
    virtual bool QueryDelete(int controlId, int index) = 0;
    // The bar's buttons changed.
    virtual void ToolBarChange(int controlId) = 0;
};

// A tool bar whose buttons keep their Win32-style description.
class CToolBar : public QToolBar {
public:
    explicit CToolBar(QWidget* parent = nullptr);

    // Builds the buttons of a registered tool-bar resource; false when the
    // resource (or its bitmap) is missing.
    bool LoadToolBar(int resourceId);
    int GetCount() const { return static_cast<int>(m_buttons.size()); }
    const TBBUTTON& GetButton(int index) const { return m_buttons.at(index).desc; }
    std::uint8_t GetButtonStyle(int index) const { return m_buttons.at(index).desc.fsStyle; }
    void SetButtonStyle(int index, std::uint8_t style);
    int CommandToIndex(int command) const;
    QAction* ActionOf(int index) const { return m_buttons.at(index).action; }
    // The button's rectangle in the bar's coordinates.
    CRect GetItemRect(int index) const;

    // The buttons of the resource the bar was loaded from: all it can hold.
    const std::vector<TBBUTTON>& ResourceButtons() const { return m_resourceButtons; }
    // A button in before the index (the count appends), one taken out, one
    // moved so that it stands at `to`; false for an index out of range.
    bool InsertButton(int index, const TBBUTTON& button);
    bool DeleteButton(int index);
    bool MoveButton(int from, int to);
    // An adjustable bar can be customised by a person: a double click on
    // its free part opens the customise dialog, and a button dragged with
    // Shift held moves along the bar or, dropped off it, goes.
    void SetAdjustable(bool on);
    bool IsAdjustable() const { return m_adjustable; }
    // The window that answers the customising questions, none when no
    // window around the bar does.
    IToolBarNotify* NotifyOwner() const;
    // Runs the customise dialog (toolbar_customize.cpp); false (nothing
    // shown) when the bar is not adjustable or nobody answers its questions.
    bool Customize();
    // The picture and the name a button shows in the customise dialog.
    virtual QIcon ButtonIcon(const TBBUTTON& button) const;
    std::string ButtonText(const TBBUTTON& button) const;

    // The control side: images, tool-tip strings, buttons.
    CImageList& ImageList() { return m_images; }
    void AddImages(const QImage& strip, CSize imageSize, int count);
    void AddButtonsFrom(const std::vector<TBBUTTON>& buttons);
    void SetDropDownArrows(bool on) { m_dropDownArrows = on; }
    bool HasDropDownArrows() const { return m_dropDownArrows; }
    bool IsDockingEnabled() const { return m_docking; }
    void SetDockingEnabled(bool on) { m_docking = on; }

protected:
    // After a button's widget was made: the button loaded, inserted or
    // moved (a moved button's action stays, its widget is new).
    virtual void ButtonShown(int index) {}
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct SButton {
        TBBUTTON desc;
        QAction* action;
    };
    void Apply(SButton& b);

    SButton MakeButtonAction(const TBBUTTON& desc, QAction* before);
    // The button a Shift drag takes: moved or taken off where it ends,
    // once the mouse event that ends the drag is over.
    void EndShiftDrag(const QPoint& barPos);
    int ButtonIndexAt(const QPoint& barPos) const;

    std::vector<SButton> m_buttons;
    std::vector<TBBUTTON> m_resourceButtons;
    CImageList m_images;
    bool m_dropDownArrows = false;
    bool m_docking = false;
    bool m_adjustable = false;
    // The button a Shift press took (-1 for none), and whether a Shift
    // press is under way, so that its release clicks nothing.
    int m_dragIndex = -1;
    bool m_shiftPress = false;
};

// Gives the bar the size its buttons need where it is, docked or
// floating, and has its frame lay out again.
void RefitToolBar(QToolBar* bar);

// A status bar of panes, each a label that carries a command id.
class CStatusBar : public QStatusBar {
public:
    explicit CStatusBar(QWidget* parent = nullptr);
    // False when ids is none while count is not 0.
    bool SetIndicators(const unsigned* ids, int count);
    int PaneCount() const { return static_cast<int>(m_panes.size()); }
    QWidget* Pane(int index) const;
    int CommandToIndex(unsigned id) const;
    void SetPaneText(int index, const std::string& text);

private:
    struct SPane {
        unsigned id;
        QWidget* label;
    };
    std::vector<SPane> m_panes;
};

// Creators of child windows.
class ICreate {
public:
    virtual ~ICreate() = default;
    virtual QWidget* Window() = 0;
    virtual bool Create(QWidget* parent, const std::string& name) = 0;
};

class SCreateStatusBar : public ICreate {
public:
    SCreateStatusBar(CStatusBar* bar, const unsigned* ids, int count)
        : bar(bar), ids(ids), count(count) {}
    QWidget* Window() override { return bar; }
    bool Create(QWidget* parent, const std::string& name = {}) override;

    CStatusBar* bar;
    const unsigned* ids;
    int count;
};
bool CreateStatusBarWithDefaults(QWidget* parent, CStatusBar* bar);

using ToolBarSetUp = std::function<bool(CToolBar*, int resourceId)>;
// Gives every plain button the check style; always true.
bool MakeCheckButtons(CToolBar* bar, int resourceId = 0);

class SCreateToolBar : public ICreate {
public:
    SCreateToolBar(CToolBar* bar, int resourceId, int windowId, ToolBarSetUp setUp = {})
        : bar(bar), resourceId(resourceId), windowId(windowId),
          setUp(setUp ? std::move(setUp) : ToolBarSetUp(MakeCheckButtons)) {}
    QWidget* Window() override { return bar; }
    bool Create(QWidget* parent, const std::string& title) override;

    CToolBar* bar;
    int resourceId;
    int windowId;
    ToolBarSetUp setUp;
};

// Logs the attempt and its result.
bool CreateFromTemplate(QWidget* parent, const std::string& name, ICreate& creator);
// Creates the bar in the parent; in a frame window it docks at the top and
// may be docked left or right, never at the bottom.
bool CreateToolBar(QWidget* parent, CToolBar* bar, const std::string& title, int resourceId,
                   int windowId, const ToolBarSetUp& setUp, unsigned extraStyle = 0);
std::uint8_t AddButtonStyle(CToolBar* bar, int index, std::uint8_t style);
bool AddButtons(CToolBar* bar, int bitmapId, int count, const TBBUTTON* buttons);
// Tool tips are the toolkit's own; this answers 1, or 0 for no bar.
int RelayToToolTips(CToolBar* bar, const QEvent* event);

// Pane geometry in the bar's coordinates. For an empty pane: false, and the
// bar's rectangle with its left edge moved to its right edge.
bool PaneRect(const CStatusBar* bar, int index, CRect& rect);
bool PaneRectById(const CStatusBar* bar, unsigned id, CRect& rect);
// Index -1: the pane whose id is the window's control id.
bool PlaceOverPane(CStatusBar* bar, QWidget* window, int index);
bool PlaceDialogOverPane(QWidget* dialog, int index);
// When the window's parent is a status bar: onto the pane whose id is the
// window's control id, on top of its siblings; repainted when asked.
bool FollowStatusPane(QWidget* window, bool repaint);
// Lock-key toggle states are not readable through the toolkit; the
// indicator shows the state the query gives (off by default).
void UpdateKeyIndicator(SCmdUI& state, int virtualKey);
void SetKeyToggleQuery(std::function<bool(int virtualKey)> query);

QMainWindow* DockingFrame(const QWidget* bar);
CSize BarLayoutSize(const QToolBar* bar);
void RefitBar(QToolBar* bar, int dx, int dy);
QWidget* TopLevelFrame(QWidget* window);

} // namespace KZUI
