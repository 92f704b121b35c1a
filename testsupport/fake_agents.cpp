/*
 * Answers lookups from fields a test has set and stores call arguments for it to inspect. A noted
 * call appends its name to the fake's own CallLog, and most then keep their arguments in a
 * separate vector or field, so the order across kinds of call is read from the log. Timers of the
 * order and chat agents both go through FakeTimers, where a procedure runs only when Fire is
 * called.
 */
#include "testsupport/fake_agents.h"

namespace qvtest {

bool FakeTimers::Fire(int id) {
    auto it = timers.find(id);
    if (it == timers.end()) return false;
    FWTimerProc proc = it->second.second; // the procedure may kill its timer
    if (proc) proc(id);
    // The entry stays set and its period is not looked at, so the same id can be fired again until
    // it is killed; an empty procedure still answers true.
    return true;
}

CSquare* FakeOrderAgent::SquareAt(int x, int y, int side) {
    return squareAt ? squareAt(x, y, side) : nullptr;
}

CGroup* FakeOrderAgent::GroupAt(int x, int y, int side) {
    return groupAt ? groupAt(x, y, side) : nullptr;
}

CPlayer* FakeOrderAgent::PlayerFor(int side) {
    if (side == -1) return localPlayer;
    if (side == 0) return otherPlayer;
    return nullptr;
}

void FakeOrderAgent::CompareSummaries(int category, const std::string& local,
                                      const std::string& remote) {
    Note("CompareSummaries");
    comparisons.emplace_back(category, local, remote);
}

void FakeOrderAgent::SetTimer(int id, int seconds, FWTimerProc proc) {
    Note("SetTimer");
    timers.Set(id, seconds, std::move(proc));
}

void FakeOrderAgent::ClockAtL(int clock, int time) {
    // Clock events go to clockEvents without a Note, so Count does not see them.
    clockEvents.emplace_back("L", clock, time, 0);
}

void FakeOrderAgent::ClockAtM(int clock, int time, bool waiting) {
    clockEvents.emplace_back("M", clock, time, waiting ? 1 : 0);
}

void FakeOrderAgent::ClockState(int clock, int time, int state) {
    clockEvents.emplace_back("state", clock, time, state);
}

void FakeChatAgent::ShowChatLine(const std::string& sender, const std::string& text, int flags) {
    Note("ShowChatLine");
    lines.push_back({sender, text, 0, flags});
}

void FakeChatAgent::SetTimer(int id, int seconds, FWTimerProc proc) {
    Note("SetTimer");
    timers.Set(id, seconds, std::move(proc));
}

void FakeChatAgent::StartGame(std::uint32_t seed) {
    Note("StartGame");
    startedSeed = seed;
}

bool FakeChatAgent::AddCardsToDeck(const std::string& text, int count) {
    Note("AddCardsToDeck");
    addedCards.emplace_back(text, count);
    return addCardsResult;
}

void FakeClockText::OnGraceExpired(int level) {
    Note("OnGraceExpired");
    // Keeps the highest level: 2 and then 1 leaves 2.
    if (level > excitement) excitement = level;
}

SDeckEntry FakeHand::NextCard() {
    if (deck.empty()) return {};
    SDeckEntry e = deck.front();
    deck.erase(deck.begin());
    return e;
}

void FakeHand::CardDrawn(CSpell* spell, int slot) {
    Note("CardDrawn");
    drawn.emplace_back(spell, slot);
}

bool FakeWhirlpool::CanDiscard(CSpell*, std::string& reason) {
    Note("CanDiscard");
    // The reason is written only on refusal; otherwise the caller's string keeps what it held.
    if (!allowed) reason = refusal;
    return allowed;
}

void FakeWhirlpool::SetPendingDiscard(CSpell* spell) {
    Note("SetPendingDiscard");
    pending = spell;
}

CSpell* FakeMD::PendingSpellOf(CSpellTarget* t) {
    // Without the null check, a null target would match an unset whirlpool and be answered with
    // pendingDiscard.
    return t && t == whirlpool ? pendingDiscard : nullptr;
}

CSpellTarget* FakeMD::TargetOfKind(int kind) {
    if (kind == 8) return whirlpool;
    if (kind == 9) return world;
    return nullptr;
}

CSpellTarget* FakeMD::SelectTargetOfKind(int kind) {
    Note("SelectTargetOfKind");
    return TargetOfKind(kind);
}

bool FakeBattle::FlashCreature(QVCreature* c, int) {
    Note("FlashCreature");
    return c != nullptr;
}

} // namespace qvtest
