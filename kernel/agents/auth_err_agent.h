#pragma once
// The game window's agent for the game server's report that a player has
// played a card the account does not own: it tells the player who played
// which card, then closes the program.
#include <functional>
#include <string>

#include "chat/game_dispatch.h"
#include "foundation/logstream.h"

class IAuthErrAgent;

class CAuthErrAgent : public XQ::CLogNoun, public XQ::JDispAgent {
public:
    // Null: the dispatcher in use.
    explicit CAuthErrAgent(IAuthErrAgent& owner, XQ::IDispatcher* dispatcher = nullptr);
    ~CAuthErrAgent() override;

    void OnAuthError(const QVStringList& message, int from);

    // "Cheating Violation: " player " has played " a/an " unowned " card
    // "! This game will now exit."
    static std::string ViolationText(const std::string& player, const std::string& card);

    // What closes the program once the box is closed (CloseMainWindow).
    void SetCloseProgram(std::function<void()> close) { m_close = std::move(close); }

private:
    IAuthErrAgent& m_owner;
    std::function<void()> m_close;
};
