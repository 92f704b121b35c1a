#pragma once
// The client's swap manager: makes the five views (from factories the
// program's main hands over), launches the kinds of game and the deck
// editor, picks the view to return to after a game, and forwards progress
// commands to the optional progress window.
//
// The splash view (slot 0) is made with the main frame and registered at
// construction; the others are made on first use. A slot without a factory
// cannot be made: the swap shows "Couldn't create view!" and fails.
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "lobby/view/lobby_host.h"
#include "shell/core/wnd_thread.h"
#include "windowing/swap_vw.h"

class CFenwardenDoc;

// The interface of a multi-step progress display.
class IMultiProgress {
public:
    virtual ~IMultiProgress() = default;
    virtual void Post(unsigned message, std::uintptr_t first, std::intptr_t second) = 0;
    virtual void SendBefore(unsigned message, std::uintptr_t first, std::intptr_t second) = 0;
    virtual void SendAfter(unsigned message, std::uintptr_t first, std::intptr_t second) = 0;
    virtual void Begin(int firstStep) = 0;
    virtual std::string End(int showCommand, const std::string& label) = 0;
};

// "<label> took N minute(s), N second(s)." for an elapsed time.
std::string ElapsedText(const std::string& label, long long milliseconds);

// Makes the view of a slot (no window yet); null when it cannot.
using ViewFactory = std::function<ISwapVw*()>;

struct SSwapManagerSetup {
    std::array<ViewFactory, 5> factories; // slot 0 unused: the splash is given
    // The progress window's factory, used when ShowProgressUI is on.
    CHasWndThread::Factory progressFactory;
    // The deck editor program; empty: the bin folder's quillmark.
    std::string editorPath;
    // The set-up of a game against the computer (terms and initiative into
    // the document); none: such games cannot be launched.
    std::function<bool(CFenwardenDoc&)> aiSetUp;
};

class CFWSwapVwManager : public BSwapVwManager, public IMultiProgress, public ILobbyHost {
public:
    // `splash` is the main frame's first view; `main` the main frame.
    CFWSwapVwManager(ISwapVw* splash, QWidget* main, CFenwardenDoc* document,
                     SSwapManagerSetup setup);
    ~CFWSwapVwManager() override;

    ISwapVw* CreateView(int index) override;
    QWidget* WindowFor(int index) override;
    CSize ViewSize() override { return CSize(800, 600); }
    void ShowFor(int index) override;
    CFenwardenDoc* Document() override { return m_document; }

    bool Launch(int release, int mode);
    bool LaunchTrainer(int release);
    // Runs the set-up of a game against the computer, then launches it.
    bool LaunchAI(int release);
    bool LaunchNetworkGame();
    bool LaunchReplay();
    bool EnterLobby();
    bool LaunchDeckEditor();
    bool ReturnFromGame();
    QWidget* GameWindow();
    // Replaces a view factory (the lobby's, or a test's stand-in).
    void SetViewFactory(int index, ViewFactory factory);
    void SetEditorPath(std::string path) { m_setup.editorPath = std::move(path); }

    void Post(unsigned message, std::uintptr_t first, std::intptr_t second) override;
    void SendBefore(unsigned message, std::uintptr_t first, std::intptr_t second) override;
    void SendAfter(unsigned message, std::uintptr_t first, std::intptr_t second) override;
    void Begin(int firstStep) override;
    std::string End(int showCommand, const std::string& label) override;
    bool HasProgressThread() const { return m_progress != nullptr; }

    // The lobby's questions, answered from the document.
    SLogonFields LobbyLogonFields() override;
    std::string StoreLobbyTag(const std::string& tag) override;
    std::string LobbyRealm() override;
    void SetLobbyRealm(const std::string& realm) override;
    bool StartNetworkGame(std::unique_ptr<KZ::SChallengeData> challenge,
                          const std::string& playBody, const SPersonRecordPair& records) override;

protected:
    QObject* MessageTarget() override { return m_main; }

private:
    void Redraw();

    QWidget* m_main;
    CFenwardenDoc* m_document;
    ISwapVw* m_splash;
    SSwapManagerSetup m_setup;
    std::unique_ptr<CHasWndThread> m_progress;
};

// The running manager, or null before it is made and after it goes.
CFWSwapVwManager* GetSwapManager();
CFenwardenDoc* GetFenwardenDoc();
QWidget* GetGameWindow();
// The game window while it is current, the main frame otherwise: the
// default owner of dialogs. (GetCurrentViewWindow names the game screen's
// timer window.)
QWidget* GetCurrentViewTopWindow();
IMultiProgress* GetMultiProgress();
