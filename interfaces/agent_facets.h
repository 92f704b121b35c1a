#pragma once
// The game window's facets for its agents: the game agent that carries the
// orders, the chat agent, the victory and authorisation-error agents, and
// the two turn clocks. Operations are in slot order. Sides: -1 this client,
// 0 the other party.
#include "interfaces/kernel_types.h"

class IOrderAgent {
public:
    virtual ~IOrderAgent() = default;
    virtual int LocalColour() = 0;
    virtual bool LocalHasEdge() = 0;
    virtual bool IsExecuting() = 0;
    // The square of a position given by a side (side -1 is turned for the view).
    virtual CSquare* SquareAt(int x, int y, int side) = 0;
    virtual CGroup* GroupAt(int x, int y, int side) = 0;
    // -1 the local player, 0 the other player, null otherwise.
    virtual CPlayer* PlayerFor(int side) = 0;
    virtual void SetMovesBoth(GroupNodeList&& local, GroupNodeList&& remote) = 0;
    virtual void SetSpellsBoth(SpellNodeList&& local, SpellNodeList&& remote) = 0;
    // Both players' orders are in: run the turn.
    virtual void OrdersExecuted() = 0;
    // Category -1 is the terse summary, 1..6 a category.
    virtual void CompareSummaries(int category, const std::string& local,
                                  const std::string& remote) = 0;
    virtual void SetTimer(int timerId, int seconds, FWTimerProc proc) = 0;
    virtual bool KillTimer(int timerId) = 0;
    virtual void ClockAtL(int clock, int time) = 0;
    virtual void ClockAtM(int clock, int time, bool waiting) = 0;
    virtual void ClockState(int clock, int time, int state) = 0;
    // The turn number the agent keeps.
    virtual int GetTurn() = 0;
    // A loaded game goes on from the turn it was saved in.
    virtual void SetTurn(int turn) = 0;
    // The exchanged orders of a turn held an order that no legal game gives
    // (refused alike on both clients): the game ends as out of sync, and
    // the turn is not run.
    virtual void OrdersRefused(const std::string& cause) = 0;
};

// The game's chat display.
class IChatDisplay {
public:
    virtual ~IChatDisplay() = default;
    // Flags: bits 0..1 the colour index plus 1, bit 4 (16) a sound.
    virtual void ShowChatLine(const std::string& sender, const std::string& text, int flags) = 0;
};

class IChatAgent : public IChatDisplay {
public:
    virtual void ClearChatInput() = 0;
    virtual bool IsLocalRed() = 0;
    virtual bool IsDeckEmpty() = 0;
    virtual int LocalHouse() = 0;
    virtual std::string LoginName() = 0;
    virtual std::string OpponentName() = 0;
    virtual void SetPlayer(int colour, const std::string& name, int house) = 0;
    virtual void SetTimer(int timerId, int seconds, FWTimerProc proc) = 0;
    virtual bool KillTimer(int timerId) = 0;
    // The play data as text, "(null)" without play data.
    virtual std::string PlayDataText() = 0;
    virtual void StartGame(std::uint32_t boardSeed) = 0;
    virtual void Exit() = 0;
    virtual int Rights() = 0;
    virtual bool AddCardsToDeck(const std::string& text, int count) = 0;
    virtual void OnOpponentLeft() = 0;
    // At the commence, before StartGame: the card sets of the game's start
    // data (bit s for set s; -1: the default sets), which every rule of the
    // game reads in place of the local setting.
    virtual void SetGameCardSets(int mask) = 0;
};

class IAuthErrAgent {
public:
    virtual ~IAuthErrAgent() = default;
    // The local player's name (true) or the other player's (false).
    virtual std::string PlayerName(bool local) = 0;
};

class IVictoryAgent {
public:
    virtual ~IVictoryAgent() = default;
    virtual std::string OpponentName() = 0;
    virtual bool IsPondering() = 0;
    virtual void SetPondering(bool pondering) = 0;
    virtual void Exit() = 0;
    // The start handshake went through and the game began.
    virtual bool HasGameBegun() = 0;
};

// Callbacks of the two turn clocks.
class IClockText {
public:
    virtual ~IClockText() = default;
    virtual void OnClockStarted() = 0;
    virtual void OnGraceExpired(int level) = 0;
    virtual void OnChessExpired() = 0;
    virtual void OnTimeUp() = 0;
    virtual void OnLimitExpired() = 0;
};
