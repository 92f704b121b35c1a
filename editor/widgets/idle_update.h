#pragma once
// Windows that keep the enabled state and check marks of their controls
// current: once each time the event queue runs empty, every control with a
// command id asks the frames around the window for its state, and a
// control whose command nobody handles is disabled.
#include <QDialog>
#include <QEvent>
#include <QTimer>
#include <functional>
#include <string>

#include "foundation/ui/bars.h"

class QTabWidget;

// Runs `pass` each time the event queue has run empty, while `context`
// lives.
void RunAtIdle(QObject* context, std::function<void()> pass);

// One pass over the controls below `root` (buttons with a control id)
// against `owner` and the frames around it.
void UpdateControlStates(QWidget* root, QWidget* owner, bool disableWithoutHandler);

class CIdleDlg : public QDialog {
public:
    explicit CIdleDlg(QWidget* parent = nullptr);
    // The pass against the dialog's parent (or the dialog itself).
    void UpdateControls();
};

class CIdleSheet : public QDialog {
public:
    CIdleSheet(const std::string& caption, QWidget* parent, int firstPage = 0);
    int AddPage(QWidget* page, const std::string& title);
    QTabWidget* Tabs() const { return m_tabs; }
    void UpdateControls();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QTabWidget* m_tabs;
    int m_firstPage;
};

// Fly-by status text: a button's status text shown in, and the idle
// message put back into, the status line of a top-level window.
inline constexpr int WM_SETMESSAGESTRING = 0x0362;
inline constexpr int WM_POPMESSAGESTRING = 0x0375;
inline constexpr int AFX_IDS_IDLEMESSAGE = 57345;
inline constexpr int kFlyByWaitTimer = 57344;
inline constexpr int kFlyByCheckTimer = 57345;

class CMessageStringEvent : public QEvent {
public:
    static QEvent::Type EventType();
    CMessageStringEvent(int message, int id) : QEvent(EventType()), message(message), id(id) {}
    int message;
    int id;
};

// The status part of a string resource: the text before its line break.
std::string StatusTextOf(int id);
// Sends the message to the window; a window that does not take it shows
// the text (or clears the line for the idle message) in its status bar.
void SendMessageString(QWidget* top, int message, int id);

class CIdleToolBar : public KZUI::CToolBar {
public:
    explicit CIdleToolBar(QWidget* parent = nullptr);
    // The buttons against the parent window.
    void UpdateButtons(bool disableWithoutHandler);
    // The command whose status text is shown, 0 for none.
    int FlyById() const { return m_flyById; }

protected:
    void actionEvent(QActionEvent* event) override;

private:
    void OnHover(QAction* action);
    void OnWait();
    void OnCheck();
    // The command of the button under the cursor, 0 when there is none
    // or the text must go.
    int ButtonUnderCursor() const;

    // The pause over a button before its text shows, and how often a shown
    // text looks whether the cursor is still over the bar.
    static constexpr int kFlyByWaitMs = 300;
    static constexpr int kFlyByCheckMs = 200;
    QTimer m_wait;
    QTimer m_check;
    int m_pendingId = 0;
    int m_flyById = 0;
};
