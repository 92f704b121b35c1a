/*
 * Implements the agent, hand and screen interfaces on plain public fields, so that code written
 * against them runs without a window or a real clock. A test fills the fields, runs the code, then
 * reads call names from CallLog and arguments from the typed vectors or last-value fields. Plain
 * getters and some setters leave no name in the log, so a Count of 0 does not show that they were
 * not called. Objects are held as raw pointers that the fakes never delete, so whoever sets them
 * keeps them alive.
 */
#pragma once
// Agent and screen facets for tests: each records its calls and answers
// fields that tests set.
#include <map>

#include "interfaces/agent_facets.h"
#include "interfaces/hand_facets.h"
#include "interfaces/screen_facets.h"
#include "testsupport/call_log.h"
#include "testsupport/fake_ui.h"

namespace qvtest {

// Window timers by id, as the facets with SetTimer keep them.
struct FakeTimers {
    std::map<int, std::pair<int, FWTimerProc>> timers; // id -> (period, procedure)
    // One timer per id: setting an id again replaces both its period and its procedure, so Fire
    // then runs the newer one.
    void Set(int id, int period, FWTimerProc proc) { timers[id] = {period, std::move(proc)}; }
    // True only if the id was set, so killing the same timer twice answers true and then false.
    bool Kill(int id) { return timers.erase(id) > 0; }
    // Runs the timer's procedure once; false when no such timer is set.
    bool Fire(int id);
};

// Keeps three records: names in calls, summaries in comparisons and clock reports in clockEvents.
// The clock reports are not noted, so their order relative to the named calls is not known.
class FakeOrderAgent : public IOrderAgent, public CallLog {
public:
    int localColour = 0;
    bool localHasEdge = false;
    bool executing = false;
    // Board lookups are left to the test; while squareAt or groupAt is empty, the matching lookup
    // answers null instead of calling an empty function, which would throw.
    std::function<CSquare*(int, int, int)> squareAt;
    std::function<CGroup*(int, int, int)> groupAt;
    // PlayerFor picks between these two: side -1 is localPlayer, side 0 is otherPlayer, and
    // another side, such as 1, answers null.
    CPlayer* localPlayer = nullptr;
    CPlayer* otherPlayer = nullptr;
    std::vector<std::tuple<int, std::string, std::string>> comparisons;
    std::vector<std::tuple<std::string, int, int, int>> clockEvents; // kind, clock, time, extra
    FakeTimers timers;                                               // periods in seconds

    int LocalColour() override { return localColour; }
    bool LocalHasEdge() override { return localHasEdge; }
    bool IsExecuting() override { return executing; }
    CSquare* SquareAt(int x, int y, int side) override;
    CGroup* GroupAt(int x, int y, int side) override;
    CPlayer* PlayerFor(int side) override;
    // The lists are neither moved from nor stored, here and in SetSpellsBoth, so a test can tell
    // that the call came but not what it carried.
    void SetMovesBoth(GroupNodeList&&, GroupNodeList&&) override { Note("SetMovesBoth"); }
    void SetSpellsBoth(SpellNodeList&&, SpellNodeList&&) override { Note("SetSpellsBoth"); }
    void OrdersExecuted() override { Note("OrdersExecuted"); }
    void CompareSummaries(int category, const std::string& local,
                          const std::string& remote) override;
    void SetTimer(int id, int seconds, FWTimerProc proc) override;
    // Killing is not noted, though SetTimer is; a test sees it by the id's absence from timers.
    bool KillTimer(int id) override { return timers.Kill(id); }
    void ClockAtL(int clock, int time) override;
    void ClockAtM(int clock, int time, bool waiting) override;
    void ClockState(int clock, int time, int state) override;
    int turn = 0;
    int GetTurn() override { return turn; }
    void SetTurn(int t) override { turn = t; }
    void OrdersRefused(const std::string& cause) override {
        Note("OrdersRefused");
        refusals.push_back(cause);
    }
    std::vector<std::string> refusals;
};

class FakeChatAgent : public IChatAgent, public CallLog {
public:
    std::vector<ChatLine> lines; // sender, text, flags
    bool localRed = true;
    bool deckEmpty = false;
    int localHouse = 0;
    std::string loginName = "tester";
    std::string opponentName = "opponent";
    std::string playDataText = "(null)";
    int rights = 0;
    // The answer of AddCardsToDeck, refusing by default. The text and count go into addedCards
    // either way, so an entry there does not mean the cards were accepted.
    bool addCardsResult = false;
    std::vector<std::pair<std::string, int>> addedCards;
    // Stays 0 until StartGame, so a start with seed 0 shows only in the call log.
    std::uint32_t startedSeed = 0;
    // The card sets given at the commence (recorded, not noted); -2 before.
    int gameCardSets = -2;
    FakeTimers timers;

    void ShowChatLine(const std::string& sender, const std::string& text, int flags) override;
    void ClearChatInput() override { Note("ClearChatInput"); }
    bool IsLocalRed() override { return localRed; }
    bool IsDeckEmpty() override { return deckEmpty; }
    int LocalHouse() override { return localHouse; }
    std::string LoginName() override { return loginName; }
    std::string OpponentName() override { return opponentName; }
    // The name and house each colour was last given.
    std::map<int, std::pair<std::string, int>> players;
    void SetPlayer(int colour, const std::string& name, int house) override {
        Note("SetPlayer");
        players[colour] = {name, house};
    }
    void SetTimer(int id, int seconds, FWTimerProc proc) override;
    bool KillTimer(int id) override { return timers.Kill(id); }
    std::string PlayDataText() override { return playDataText; }
    void StartGame(std::uint32_t seed) override;
    void Exit() override { Note("Exit"); }
    int Rights() override { return rights; }
    bool AddCardsToDeck(const std::string& text, int count) override;
    void OnOpponentLeft() override { Note("OnOpponentLeft"); }
    void SetGameCardSets(int mask) override { gameCardSets = mask; }
};

// SetPondering writes the field that IsPondering reads, so the code under test sees its own change
// without help from the test. The game counts as begun unless begun is cleared.
class FakeVictoryAgent : public IVictoryAgent, public CallLog {
public:
    std::string opponentName = "opponent";
    bool pondering = false;
    bool begun = true;
    std::string OpponentName() override { return opponentName; }
    bool IsPondering() override { return pondering; }
    bool HasGameBegun() override { return begun; }
    void SetPondering(bool p) override { pondering = p; }
    void Exit() override { Note("Exit"); }
};

// Keeps no call log: it only maps the local flag to one of two names.
class FakeAuthErrAgent : public IAuthErrAgent {
public:
    std::string localName = "tester";
    std::string otherName = "opponent";
    std::string PlayerName(bool local) override { return local ? localName : otherName; }
};

class FakeClockText : public IClockText, public CallLog {
public:
    // Raised by OnGraceExpired and never lowered here; a test that reuses the fake must reset it
    // itself.
    int excitement = 0;
    void OnClockStarted() override { Note("OnClockStarted"); }
    void OnGraceExpired(int level) override;
    void OnChessExpired() override { Note("OnChessExpired"); }
    void OnTimeUp() override { Note("OnTimeUp"); }
    void OnLimitExpired() override { Note("OnLimitExpired"); }
};

class FakeHand : public IHand, public CallLog {
public:
    // NextCard removes the entry it answers, and an empty deck gives a default-made SDeckEntry
    // instead of failing. NextCard is not noted, so draws show as the deck's shrinking size.
    std::vector<SDeckEntry> deck; // drawn from the front
    std::vector<std::pair<CSpell*, int>> drawn;
    SDeckEntry NextCard() override;
    void CardDrawn(CSpell* spell, int slot) override;
    void PutButtonBack(CSpell*) override { Note("PutButtonBack"); }
};

class FakeWhirlpool : public IWhirlpool, public CallLog {
public:
    bool allowed = true;
    std::string refusal;
    // Holds the last spell given, null included. SetPendingDiscard does not consult allowed, so a
    // discard can be recorded even while CanDiscard refuses.
    CSpell* pending = nullptr;
    bool CanDiscard(CSpell* spell, std::string& reason) override;
    void SetPendingDiscard(CSpell* spell) override;
};

// The targets for kinds 8 and 9 are whirlpool and world; other kinds answer null. Its
// pendingDiscard is not linked to FakeWhirlpool's pending, so a test using both fakes must set
// each.
class FakeMD : public IMD, public CallLog {
public:
    CPlayer* localPlayer = nullptr;
    bool canGiveOrders = true;
    bool battleRunning = false;
    CSpell* pendingDiscard = nullptr;
    CSpellTarget* whirlpool = nullptr;
    CSpellTarget* world = nullptr;
    bool worldShowsAs548 = false;
    std::string tip;

    CPlayer* GetLocalPlayer() override { return localPlayer; }
    bool CanGiveOrders() override { return canGiveOrders; }
    bool IsBattleRunning() override { return battleRunning; }
    // Only code 9 can change: with worldShowsAs548 set it becomes 6, while 8 stays 8; with the
    // flag clear, 9 stays 9.
    int AdjustDropCode(int code) override { return code == 9 && worldShowsAs548 ? 6 : code; }
    CSpell* PendingSpellOf(CSpellTarget* t) override;
    // Screen and client coordinates are the same here, so {30, 40} comes back as {30, 40}.
    CPoint ScreenToClient(CPoint p) override { return p; }
    void ClosePopups() override { Note("ClosePopups"); }
    void ShowMinionHelp(QVCreature*) override { Note("ShowMinionHelp"); }
    void ShowSpellHelp(CSpell*) override { Note("ShowSpellHelp"); }
    CSpellTarget* TargetOfKind(int kind) override;
    CSpellTarget* SelectTargetOfKind(int kind) override;
    // Only the latest text is kept; the point is dropped and the call is not noted, so showing the
    // same tip twice looks like once.
    void ShowTip(const std::string& text, CPoint) override { tip = text; }
};

class FakeBattle : public IBattle, public CallLog {
public:
    void Redraw() override { Note("Redraw"); }
    void Ended() override { Note("Ended"); }
    // Notes the call even for a null creature, then answers whether there was one; the number is
    // ignored.
    bool FlashCreature(QVCreature* c, int) override;
};

} // namespace qvtest
