#pragma once
// The game window's host in the client: the document's play data, the
// swap manager's progress display and return from the game, and the
// launch steps through the request layer and the dispatcher. The game
// window of slot 4 (CClientGameWindow) owns its kernel; a tutorial's orders
// go round a loopback link in the process.
#include <QDialog>
#include <QPointer>
#include <QTimer>

#include <memory>
#include <string>
#include <vector>

#include "gamewindow/mage_dlg.h"
#include "gamewindow/mage_host.h"
#include "gamewindow/mage_screen.h"
#include "kernel/game/game_kernel.h"

class CCardCollection;
class CFenwardenDoc;
class CFWSwapVwManager;
class CGameLoopback;
class CClientGameWindow;

// The play data the game window reads, from the document's records only
// (never from a local setting or the screen), so both clients of a game
// build the same from the same challenge and PLAY.
SFWPlayData BuildPlayData(const CFenwardenDoc& document);

// A game against the computer: the house of the deck the player chooses,
// among its own, for the opponent (0 when cancelled), and the local start
// that feeds the window's chat agent what the opponent and the game server
// would send.
int ChooseAiHouse(QWidget* window, const std::string& player, CCardCollection* owned);
// The set-up of a game against the computer: the terms (compose dialog
// owned by `owner`) and who begins; true when the document now holds the
// play data of such a game.
bool AiSetUp(CFenwardenDoc& document, QWidget* owner);
// The initiative choice's captions, in their order: 0 a coin, 1 the
// player, 2 the computer.
const std::vector<std::string>& AiInitiativeCaptions();
bool StartAiGame(CClientGameWindow& window, CCardCollection* owned, const std::string& opponent,
                 const std::string& channel);

class CShellGameHost : public IMageHost {
public:
    explicit CShellGameHost(CFenwardenDoc& document);
    ~CShellGameHost() override;

    void SetManager(CFWSwapVwManager* manager) { m_manager = manager; }
    void SetWindow(CClientGameWindow* window) { m_window = window; }
    // The collection of the game being launched; null before a fetch or
    // after a failed one.
    const CCardCollection* Collection() const { return m_collection.get(); }

    bool HasDocument() override { return true; }
    const SFWPlayData* PlayData() override;
    std::string ServerPlayDataText() override;
    std::string LoginName() override;
    std::string Password() override;
    std::string Realm() override;
    std::string DefaultText() override;
    int Rights() override;
    void ReturnToLobbyStep() override;

    void ProgressReset() override;
    void ProgressStep(int stage) override;
    void ProgressShow(bool show) override;
    std::string ProgressEnd(const std::string& caption) override;
    void LeaveGameView() override;

    void MakeGame() override;
    bool FetchCosts() override;
    bool LoadScenario(const std::string& path) override;
    bool FetchCollection(int kind) override;
    bool OpenChatLink() override;
    int ChooseDeck(const std::string& title, CDeck& deck, std::string& deckText) override;
    void ChatAgentStart() override;
    bool StartComputerGame(const std::string& opponent, const std::string& channel) override;
    XQ::IDispatcher* GameDispatcher() override;

    bool StartReplay(IFWKernel* kernel, ISheetLogViewer* viewer) override;
    void ContinueReplay() override;
    void ForgetReplay() override;
    int RunPonder(QWidget* owner) override;
    void EndPonder() override;
    bool IsPonderOpen() const override { return !m_ponder.isNull(); }

private:
    CFenwardenDoc& m_document;
    CFWSwapVwManager* m_manager = nullptr;
    CClientGameWindow* m_window = nullptr;
    SFWPlayData m_playData;
    std::unique_ptr<CCardCollection> m_collection;
    // The open ponder dialog: one for the process.
    QPointer<QDialog> m_ponder;
};

class CClientGameWindow : public CMageDlg {
public:
    CClientGameWindow(CShellGameHost& host, std::unique_ptr<IMageScreen> screen);
    ~CClientGameWindow() override;
    CGameKernel& GameKernelObject() { return m_kernel; }
    // The in-process link of a tutorial; null for other games.
    CGameLoopback* Link();

private:
    CShellGameHost& m_shellHost;
    CGameKernel m_kernel;
    std::unique_ptr<CGameLoopback> m_link;
    QTimer m_pump;
};
