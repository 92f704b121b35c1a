#pragma once
// The game client's application object: the start-up sequence, the main
// frame with its document and splash view, the swap manager, the
// application-wide message filter and the shut-down.
//
// Filter (every event of the process, modal loops included, once the
// swap manager exists): releasing F12 minimises the main window unless a
// traced modal dialog is open; a posted system command (message 274)
// restores the main window after 250 ms unless the game window is current;
// Enter, Escape and message 8024 go to the swap manager.
#include <QObject>

#include <functional>
#include <memory>
#include <string>

#include "shell/core/swap_manager.h"

class CFenwardenDoc;
class CFWMainFrame;
class CFWSplashView;
class CShellGameHost;

inline constexpr int WM_SYSCOMMAND_MESSAGE = 0x0112;

struct SClientSetup {
    // Views 1 to 4 made on first use; empty slots get the shell's own
    // (log-on, contents, the game window), except the lobby, which its
    // view's code registers.
    std::array<ViewFactory, 5> factories;
    CHasWndThread::Factory progressFactory;
    std::string editorPath;
    // The start-up sequence; the foundation's by default.
    std::function<bool()> startup;
    std::function<void()> shutdown;
};

class CFenwardenApp : public QObject {
public:
    explicit CFenwardenApp(SClientSetup setup = {});
    ~CFenwardenApp() override;

    // False when the start-up failed (no window is left then).
    bool InitInstance();
    // Deletes the manager and runs the shut-down sequence once.
    int ExitInstance();
    // InitInstance, the event loop, ExitInstance: the exit code.
    int Run();

    CFWSwapVwManager* SwapManager() const { return m_manager.get(); }
    CFWMainFrame* MainFrame() const { return m_frame.get(); }
    CFenwardenDoc* Document() const { return m_document.get(); }
    CShellGameHost* GameHost() const { return m_gameHost.get(); }
    CFWSplashView* SplashView() const { return m_splash; }
    int ShutdownCount() const { return m_shutdowns; }

    // Every box of the program: OK and Yes/No in the application's message
    // dialog, the others in the system box with the help id and the title
    // the caller gave.
    static int DoMessageBox(const std::string& prompt, unsigned type, unsigned helpId,
                            const std::string& title = std::string());

    // The application-wide filter (installed by InitInstance).
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    SClientSetup m_setup;
    std::unique_ptr<CFenwardenDoc> m_document;
    std::unique_ptr<CShellGameHost> m_gameHost;
    std::unique_ptr<CFWMainFrame> m_frame;
    CFWSplashView* m_splash = nullptr;
    std::unique_ptr<CFWSwapVwManager> m_manager;
    bool m_started = false;
    bool m_restorePending = false;
    int m_shutdowns = 0;
};

// The running application, null before and after.
CFenwardenApp* GetFenwardenApp();
// GetKernel and GetGameUI are the current game's (interfaces/game_context.h).
// The string resources of the shell (2, 11 and 790).
void RegisterShellStrings();
