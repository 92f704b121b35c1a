#pragma once
// Full-window views and the manager that swaps them.
//
// The client shows one view at a time in five slots: 0 splash, 1 log-on,
// 2 contents page, 3 lobby (children of the main frame) and 4 the game
// window (a top-level window of its own). Every view implements ISwapVw
// (the client's views IFWSwapVw, which adds the document). The manager owns
// the views through their windows: a slot is created on first use
// (CreateView, no window yet), initialised (Init makes the window, hidden),
// shown by Swap, and either kept hidden or released when it is left.
//
// Releasing runs ReleaseResources at once and posts message 8024 to the
// main window; the view is destroyed only when that message comes out of
// the queue (DestroyReleasedView), so a view never goes while one of its
// own handlers runs. A view that is current again by then is kept. View 0
// is never destroyed.
//
// Deriving a view: construct it without a window; in Init call the base
// ISwapVw::Init first, then create the window as a hidden child of the
// main window (see view_bases.h, which does this for form and HTML views).
// Destroy must free the window and, with it, the view object (the manager
// forgets the pointer right after).
#include <QEvent>
#include <QPoint>

#include <memory>
#include <vector>

#include "foundation/geometry.h"

class BSwapVwManager;
class CFenwardenDoc;
class QObject;
class QWidget;

// Window messages of the views: the release of a view (first parameter
// its index) and the lost chat connection, both to the main window.
enum : int { WM_KZ_RELEASE_VIEW = 8024, WM_FW_IRC_RECONNECT = 7024 };

// A queued window message: its own event type QEvent::User + number, the
// same numbering the game window's messages use.
class CViewMessageEvent : public QEvent {
public:
    CViewMessageEvent(int message, long long wParam, long long lParam = 0);
    int Message() const { return m_message; }
    long long WParam() const { return m_wParam; }
    long long LParam() const { return m_lParam; }
    static QEvent::Type TypeOf(int message);
    // The number of a window-message event (the base QEvent form, which the
    // platform's PostMainWindowMessage posts, included); -1 for others.
    static int MessageOf(const QEvent* event);
    // The first parameter, 0 for an event without one.
    static long long WParamOf(const QEvent* event);

private:
    int m_message;
    long long m_wParam;
    long long m_lParam;
};

void PostViewMessage(QObject* target, int message, long long wParam = 0, long long lParam = 0);

class ISwapVw {
public:
    virtual ~ISwapVw();
    // Creates the view's window for the slot; the base stores the manager
    // and marks the view initialised.
    virtual bool Init(int index, BSwapVwManager* manager);
    // Drops what a hidden view need not keep.
    virtual void ReleaseResources() {}
    virtual QWidget* Window() = 0;
    // Destroys the window and the view object with it.
    virtual void Destroy() = 0;
    virtual bool MayEnter() { return true; }
    virtual bool MayLeave() { return true; }
    virtual void OnEnterKey() {}
    virtual void OnEscapeKey() {}

    BSwapVwManager* Manager() const { return m_manager; }
    bool IsInitialised() const { return m_initialised; }

private:
    BSwapVwManager* m_manager = nullptr;
    bool m_initialised = false;
};

class IFWSwapVw : public ISwapVw {
public:
    // The manager's document (view 0's).
    virtual CFenwardenDoc* Document();
};

class BSwapVwManager {
public:
    BSwapVwManager();
    virtual ~BSwapVwManager();
    BSwapVwManager(const BSwapVwManager&) = delete;
    BSwapVwManager& operator=(const BSwapVwManager&) = delete;

    virtual ISwapVw* CreateView(int index) = 0;
    virtual QWidget* WindowFor(int index) = 0;
    virtual CSize ViewSize() = 0;
    virtual void ShowFor(int index) = 0;
    virtual ISwapVw* CurrentView();
    // The document the views share; null without one.
    virtual CFenwardenDoc* Document() { return nullptr; }

    // Creates the slot's view when empty and, with initialise, runs its
    // Init once; false (slot emptied) on failure.
    bool EnsureView(int index, bool initialise);
    // Leaves the current view for `index`, releasing it when release is 1.
    bool Swap(int index, int release);
    void ReleaseView(int index);
    // Destroys the slot's view now; the former content (no longer usable).
    ISwapVw* FreeView(int index);
    // Message 8024: destroys the released view; true when it was 8024.
    bool DestroyReleasedView(const QEvent* event);
    // The application's filter hook: Enter and Escape go to the current
    // view, 8024 destroys. True when consumed.
    bool FilterMessage(QObject* receiver, QEvent* event);
    int CurrentIndex() const { return m_current; }
    ISwapVw* ViewAt(int index) const;
    int SlotCount() const { return static_cast<int>(m_slots.size()); }

protected:
    void SetSlotCount(int count) { m_slots.assign(static_cast<std::size_t>(count), nullptr); }
    // Registers a view made elsewhere (view 0, the splash view).
    void SetSlot(int index, ISwapVw* view) { m_slots[static_cast<std::size_t>(index)] = view; }
    // The main window that 8024 is posted to.
    virtual QObject* MessageTarget();
    // Gives a top-level window of the views the fixed view size, its client
    // area's top-left corner at `clientAt`.
    void PlaceTopWindow(QWidget* top, QPoint clientAt);

private:
    std::vector<ISwapVw*> m_slots;
    int m_current = 0;
    // The Ctrl+Enter last left to a multi-line edit (compared only).
    const QEvent* m_passedKey = nullptr;
};
