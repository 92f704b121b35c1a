#pragma once
// What the game window needs of the shell around it: the document with the
// play data of the game, the swap manager (its progress display and the
// step that leaves the game view) and the log viewer that drives replays.
// The shell implements it; tests script it.
#include <string>

class CDeck;
class QWidget;
class IFWKernel;
class ISheetLogViewer;
namespace XQ {
class IDispatcher;
} // namespace XQ

// The document's play data of the next game.
struct SFWPlayData {
    int gameMode = 0;         // 1 network, 2 tutorial, 3 replay, 4 computer
    std::string scenarioPath; // the tutorial's saved game
    bool red = false;         // the local player is red
    std::string opponentName;
    std::string channelText; // the game channel
    std::string clockRecord; // the challenge clock; empty without one
    int realm = -1;          // the board's realm; -1 plains everywhere
    int boardOptions = 0;    // bit 0 the mirrored layout
    bool ranked = false;     // the challenge was for a ranked game
};

// The full-window views of the swap manager.
enum : int { kViewSplash = 0, kViewLogOn = 1, kViewContents = 2, kViewLobby = 3, kViewGame = 4 };

// The view the swap manager shows after a game of a mode: network games go
// to the lobby (to the log-on view when the lobby cannot be entered),
// tutorials to the splash view, replays and computer games to the contents.
int NextViewAfterGame(int gameMode, bool lobbyAvailable);

class IMageHost {
public:
    virtual ~IMageHost();

    // --- The document; without one a launch fails.
    virtual bool HasDocument() = 0;
    // The play data of the game; null without.
    virtual const SFWPlayData* PlayData() = 0;
    // The server's description of the game as text; empty without one.
    virtual std::string ServerPlayDataText() = 0;
    virtual std::string LoginName() = 0;
    // The login record's password (never logged).
    virtual std::string Password() = 0;
    virtual std::string Realm() = 0;
    virtual std::string DefaultText() = 0;
    virtual int Rights() = 0;
    // The document's return-to-lobby step.
    virtual void ReturnToLobbyStep() = 0;

    // --- The swap manager's progress display (stage bits 2..128).
    virtual void ProgressReset() = 0;
    virtual void ProgressStep(int stage) = 0;
    virtual void ProgressShow(bool show) = 0;
    // Ends the progress; a text to show as a chat line, or empty.
    virtual std::string ProgressEnd(const std::string& caption) = 0;
    // Leaves the game view; the swap manager picks the next view.
    virtual void LeaveGameView() = 0;

    // --- Making the game: the kernel's board and players, the requests,
    // the deck choice and the chat agent's steps. False on failure.
    virtual void MakeGame() = 0;
    virtual bool FetchCosts() = 0;
    // The tutorial's saved game.
    virtual bool LoadScenario(const std::string& path) = 0;
    virtual bool FetchCollection(int kind) = 0;
    virtual bool OpenChatLink() = 0;
    // Lets the player choose or build the deck for play into `deck` (the
    // window's); the chosen deck is also written as text. -1 when none was
    // chosen; the window then checks that the deck holds cards.
    virtual int ChooseDeck(const std::string& title, CDeck& deck, std::string& deckText) = 0;
    // Told once the window's chat agent is made and the set-up has run.
    virtual void ChatAgentStart() = 0;
    virtual bool StartComputerGame(const std::string& opponent, const std::string& channel) = 0;

    // --- The dispatcher the window's agents talk through (game messages
    // and chat-server lines). Null: the process's own.
    virtual XQ::IDispatcher* GameDispatcher() { return nullptr; }

    // --- The challenge's ponder dialog over the game window: its terms
    // and clock, modal; the button it ended with (1 OK). It lives in the
    // lobby, above the game window.
    virtual int RunPonder(QWidget* owner) = 0;
    // Ends an open ponder dialog with OK.
    virtual void EndPonder() = 0;
    virtual bool IsPonderOpen() const = 0;

    // --- The log viewer.
    // Starts a replay into the game window; false when it cannot.
    virtual bool StartReplay(IFWKernel* kernel, ISheetLogViewer* viewer) = 0;
    virtual void ContinueReplay() = 0;
    virtual void ForgetReplay() = 0;
};
