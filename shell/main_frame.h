#pragma once
// The client's main window: the splash, log-on, contents and lobby views
// are its children (the game window is a top-level window of its own). It
// has no menu, toolbar or status bar. It owns the chat-server reconnect
// dialog, which it runs when message 7024 (connection lost) arrives, and
// asks the document before it closes.
#include <chrono>
#include <memory>

#include "foundation/ui/wnd.h"

class CFenwardenDoc;
class CSheetLogViewer;
namespace KZ {
class CIrcReconnDlg;
}

class CFWMainFrame : public CWnd {
public:
    explicit CFWMainFrame(CFenwardenDoc* document);
    ~CFWMainFrame() override;

    // Frameless pop-up at (0, 0) on a screen not larger than 800 x 600,
    // else a centred captioned window with a minimise box (the screen
    // size is the platform's, which QV_SCREEN_SIZE replaces).
    void PreCreateWindow();
    bool IsPopup() const { return m_popup; }
    void SetEndsProgram(bool ends) { m_endsProgram = ends; }
    // Runs the reconnect dialog centred over the current view's window.
    int OnIrcReconnect();
    // Shows the log viewer when it is hidden, hides it when shown.
    void ToggleLogViewer();
    CSheetLogViewer* LogViewer() const { return m_logViewer.get(); }
    KZ::CIrcReconnDlg* ReconnectDialog() const { return m_reconnectDlg.get(); }

protected:
    bool event(QEvent* event) override;
    // A close asked for while a modal loop runs (a zoom, a box, a view's
    // dialog) would tear the views down under the code that runs the loop:
    // the open modal dialog is ended and the close is asked again once the
    // loops have unwound; after 20 seconds of that the application quits.
    // An accepted close takes the game window with it and, in the running
    // program (SetEndsProgram), ends the application.
    void closeEvent(QCloseEvent* event) override;

private:
    void DeferClose();

    CFenwardenDoc* m_document;
    std::unique_ptr<KZ::CIrcReconnDlg> m_reconnectDlg;
    std::unique_ptr<CSheetLogViewer> m_logViewer;
    bool m_popup = false;
    // While a close waits for the modal loops to end.
    bool m_endsProgram = false;
    bool m_closeDeferred = false;
    std::chrono::steady_clock::time_point m_closeAskedAt;
};
