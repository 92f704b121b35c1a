/*
 * Drives a turn through its phases and the commence that follows, leaving the work to the host and
 * sending event codes to the players around it. The phases return nothing, so a stop shows only
 * through the halt predicate, which is asked again between them. The player order is rebuilt for
 * nearly every walk, so an edge that changes in the commence governs the walks after it. Spells
 * and moves are read from the players' lists, which are emptied once used, and the commence
 * settles mana, edge and outcome before orders reopen.
 */
#include "kernel/orders/turn_runner.h"

#include <vector>

#include "foundation/logstream.h"
#include "foundation/ref_ptr.h"
#include "interfaces/fw_kernel.h"
#include "interfaces/game_context.h"
#include "interfaces/turn_phase.h"
#include "kernel/game/game_player.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/kernel_records.h"
#include "model/recruit_factory.h"
#include "model/square.h"
#include "model/square_array.h"
#include "model/vocabulary.h"
#include "spells/event_codes.h"
#include "spells/spell.h"
#include "spells/spell_node.h"

namespace {
// The rules read the kernel's phase; the screen shows it.
void EnterPhase(ITurnHost& host, int phase) {
    SetKernelTurnPhase(phase);
    host.SetPhase(phase);
}
} // namespace

ITurnSteps::~ITurnSteps() = default;

namespace {

// Null for a null player or one of another type; callers take that as "missing" and skip.
CGamePlayer* AsGamePlayer(CPlayer* player) {
    return dynamic_cast<CGamePlayer*>(player);
}

} // namespace

// Missing players leave no gap: without an edge player, the other player stands at index 0, so an
// index is a place in the walk, not a fixed role.
SPlayerOrder CTurnRunner::PlayerOrder() {
    IFWKernel& kernel = m_host.Kernel();
    SPlayerOrder order;
    for (CPlayer* p :
         {kernel.GetPlayerByEdge(true), kernel.GetPlayerByEdge(false), kernel.GetNeutralPlayer()})
        if (CGamePlayer* gp = AsGamePlayer(p)) order.players[order.count++] = gp;
    return order;
}

// The order is taken once, before the first event, so a handler that changes the edge does not
// disturb this walk. The answers are dropped; PreCombatAnswer is the walk that merges them.
void CTurnRunner::SendEach(int code) {
    for (CGamePlayer* p : PlayerOrder()) p->SendEvent(code);
}

// --- The turn

void CTurnRunner::RunPhases() {
    m_host.RereadDebugSwitches();
    m_host.FactoriesExecute();
    SpellPhase();
    if (Halted()) return;
    m_host.ResetSelectedDisplay();
    MovementPhase();
    if (Halted()) return;
    // Combat called off by the pre-combat answer is not a halt: the collection and the commence
    // still follow.
    CombatPhase();
    if (Halted()) return;
    CollectionPhase();
    if (Halted()) return;
    m_host.ReselectCurrent();
    Commence();
    ForgetMovePlans();
    OpenOrdersPhase();
}

// No plan outlives the turn: the moves that the arrivals, the post-move
// question and the battles' end made for groups that stood still would be
// read as those groups' moves in the next turn's hunts, and a saved game,
// taken here, keeps none. The orders make the next turn's plans.
void CTurnRunner::ForgetMovePlans() {
    for (CGamePlayer* p : PlayerOrder())
        for (CGroup* g : std::vector<CGroup*>(p->GetGroups())) g->CancelMove();
}

void CTurnRunner::SpellPhase() {
    // Sent before the phase is entered, so handlers still see the previous phase; the movement
    // phase enters first and sends afterwards.
    SendEach(ON_PRE_SPELL_PHASE);
    if (Halted()) return;
    EnterPhase(m_host, kPhaseSpells);
    m_host.DiscardPending();
    IFWKernel& kernel = m_host.Kernel();
    for (CGamePlayer* p : PlayerOrder()) {
        // A cast may change the list it came from: cast from a copy that
        // holds each spell, then empty the list.
        std::vector<XQ::TRefPtr<CSpell>> potents;
        for (CSpellNode* n = p->GetPotents(); n; n = n->Next())
            if (n->Spell()) potents.emplace_back(n->Spell());
        for (const auto& spell : potents) kernel.CastSpell(spell.get(), 0, nullptr);
        p->SetPotents(nullptr);
    }
    // A walk of its own, after the last cast, so that controllers follow the groups each player
    // holds once all spells have worked.
    for (CGamePlayer* p : PlayerOrder()) m_host.SetControllerOfGroups(*p);
}

void CTurnRunner::MovementPhase() {
    EnterPhase(m_host, kPhaseMovement);
    LogLine(6, "Before movement phase");
    SendEach(ON_PRE_MOVE_PHASE);
    if (Halted()) return;
    // One order serves both passes, even if the edge changes between them.
    const SPlayerOrder order = PlayerOrder();
    static const char* const kMoves[] = {"Edge Player Moves", "Non-Edge Player Moves",
                                         "Neutral Player Moves"};
    static const char* const kPostMoves[] = {"Edge Player PostMoves", "Non-Edge Player PostMoves",
                                             "Neutral Player PostMoves"};
    // Each player's moves are made and their arrivals resolved before the next player moves, so
    // the later player meets the settled squares. The post-moves wait until this pass is through
    // for everyone.
    for (std::size_t i = 0; i < order.size() && i < 3; ++i) {
        LogLine(6, kMoves[i]);
        if (m_host.MoveBotGroups(*order[i])) return;
        if (m_host.ResolveMoveOrders(*order[i])) return;
    }
    for (std::size_t i = 0; i < order.size() && i < 3; ++i) {
        LogLine(6, kPostMoves[i]);
        if (m_host.MovePostMoveGroups(*order[i])) return;
        if (m_host.ResolveMoveOrders(*order[i])) return;
    }
    LogLine(6, "Sync after movement");
    for (CGamePlayer* p : PlayerOrder()) m_host.SpreadInfections(*p);
    // Emptied only here, because the post-move pass files into and performs from the same lists as
    // the first pass.
    for (CGamePlayer* p : PlayerOrder()) p->SetMoves(nullptr);
    LogLine(6, "Movement ends");
}

int CTurnRunner::PreCombatAnswer() {
    // Starting at 5 lets combat go ahead unless the merged answers bring it to 4 or less. Everyone
    // is asked, even after a low answer.
    int answer = 5;
    for (CGamePlayer* p : PlayerOrder())
        answer = CombineAnswers(answer, p->SendEvent(ON_PRE_COMBAT_PHASE));
    return answer;
}

void CTurnRunner::CombatPhase() {
    EnterPhase(m_host, kPhaseCombat);
    LogLine(6, "Before combat phase");
    if (PreCombatAnswer() <= 4) return;
    if (Halted()) return;
    LogLine(6, "Combat phase");
    for (CGamePlayer* p : PlayerOrder())
        if (m_host.FightBattles(*p)) return;
    LogLine(6, "Combat ends");
}

void CTurnRunner::CollectionPhase() {
    EnterPhase(m_host, kPhaseCollection);
    LogLine(6, "All combat over phase");
    // Goes out before the purges, so handlers run while defunct spells and dead groups have yet to
    // be collected.
    SendEach(ON_ALL_COMBAT_OVER);
    if (Halted()) return;
    LogLine(6, "Collecting defunct spells");
    for (CGamePlayer* p : PlayerOrder()) p->PurgeDeadSpells();
    LogLine(6, "Collecting dead groups");
    for (CGamePlayer* p : PlayerOrder()) p->PurgeGraveyard();
    LogLine(6, "Collect ends");
}

// --- The commence

void CTurnRunner::StartCommence() {
    int turn = m_host.NextTurn();
    LogKernelRecord(SKioTurnCommence(turn));
    m_host.ShowTurn(turn);
    EnterPhase(m_host, kPhaseCommence);
    m_host.ClearDrawOffered();
    if (CGameContext* game = CurrentGame()) game->AnimatingGroups().clear();
    for (CGamePlayer* p : PlayerOrder()) p->StartTurnForGroups();
    SendEach(ON_COMMENCE_PHASE);
    // A second walk: no player gets this event before all have had the commence event. The dead
    // are removed after both, which takes in creatures killed by either.
    SendEach(ON_POST_COMMENCE_PHASE);
    for (CGamePlayer* p : PlayerOrder()) p->RemoveDeadFromGroups();
    for (CGamePlayer* p : PlayerOrder()) m_host.SpreadInfections(*p);
    m_host.RefreshPanes();
    if (!m_host.Kernel().AreOrdersLive()) m_host.ContinueReplay();
    LogKernelRecord(SKioTurnSpellAnchor(turn));
}

// The shared flag must be off again before anything else collects, so no early return belongs
// between the two calls.
void CTurnRunner::CollectAll() {
    SetSharedManaCollection(true);
    for (CGamePlayer* p : PlayerOrder()) m_host.CollectMana(*p);
    SetSharedManaCollection(false);
    m_host.RedrawMana();
}

void CTurnRunner::Commence() {
    StartCommence();
    std::string scenario = NextScenario();
    if (!scenario.empty()) {
        if (m_host.LoadNextScenario(scenario)) {
            // The loaded game has new players, so the edge is set afresh from its play data before
            // any step walks them in order.
            SetEdge(nullptr);
            CommenceAfterScenario();
            return;
        }
        m_host.Exit();
    }
    m_host.RefillHand();
    CollectAll();
    m_host.FactoriesCommence(1);
    EdgeFromInitiative();
    // Collects again after the structures' commence and the edge change, walking the players in
    // the new order if the edge moved.
    CollectAll();
    TestForEnd();
    if (Halted()) return;
    SettleHitPoints();
    m_host.SendSummary();
}

// Groups start their turn here because StartCommence did that for the game before the load. The
// commence events are not sent again.
void CTurnRunner::CommenceAfterScenario() {
    for (CGamePlayer* p : PlayerOrder()) p->StartTurnForGroups();
    m_host.RefillHand();
    CollectAll();
    m_host.FactoriesCommence(0);
    EdgeFromInitiative();
    CollectAll();
    TestForEnd();
    if (Halted()) return;
    m_host.WaitForBoardView();
    m_host.CastScenarioSpell();
    // Comes after the scenario spell, so that the summary reads hit points already settled with
    // its effects.
    SettleHitPoints();
    m_host.SendSummary();
}

// GetHitPoints is called for what it stores, not for its answer. Dropping the call as unused would
// leave the storing to later looks, which the two clients need not make alike.
void CTurnRunner::SettleHitPoints() {
    CSquareArray* board = m_host.Kernel().GetBoard();
    if (!board) return;
    // The creatures the summary walks: each group's first, then its living.
    for (CSquare* square : BoardSquares(board)) {
        CGroup* group = square->GetGroup();
        for (QVCreature* c = group ? group->GetFirstCreature() : nullptr; c; c = c->GetNext())
            if (c == group->GetFirstCreature() || c->IsAlive()) c->GetHitPoints();
    }
}

// An empty answer covers no neutral player, no name given by the spells and a file not found;
// Commence then takes its normal form.
std::string CTurnRunner::NextScenario() {
    CGamePlayer* neutral = AsGamePlayer(m_host.Kernel().GetNeutralPlayer());
    if (!neutral) return {};
    std::string name;
    neutral->AlterString(ALTER_SCENARIO_STRING, &name);
    if (name.empty()) return {};
    return m_host.FindScenarioFile(name);
}

void CTurnRunner::OpenOrdersPhase() {
    EnterPhase(m_host, kPhaseOrders);
    m_host.HandOverClocks();
    LogKernelRecord(SKioTurnPlayer(m_host.CurrentTurn()));
    // A replay keeps the end-turn button off.
    m_host.EnableEndTurn(m_host.Kernel().AreOrdersLive());
}

// --- Edge and the end of the game

void CTurnRunner::SetEdge(CPlayer* player) {
    IFWKernel& kernel = m_host.Kernel();
    if (!player) player = m_host.PlayDataRed() ? kernel.GetLocalPlayer() : kernel.GetRemotePlayer();
    int index = kernel.GetPlayerIndex(player);
    // An unknown player (-1) is treated as the neutral one and refused.
    if (index == -1) index = 2;
    if (index == 2) {
        LogLine(4, "CMD::SE: Ignoring neutral player.");
        return;
    }
    // One index passes through all players' spells in turn, each seeing what the last left. The
    // player is then looked up anew, as the result may differ from the one asked for.
    for (CGamePlayer* p : PlayerOrder()) p->AlterInt(ALTER_EDGE_PLAYER, &index);
    CPlayer* edge = kernel.GetPlayer(index);
    m_host.SetLocalHasEdge(edge && edge == kernel.GetLocalPlayer());
}

void CTurnRunner::EdgeFromInitiative() {
    IFWKernel& kernel = m_host.Kernel();
    CGamePlayer* local = AsGamePlayer(kernel.GetLocalPlayer());
    CGamePlayer* other = AsGamePlayer(kernel.GetRemotePlayer());
    if (!local || !other) return;
    // Both deltas are taken before comparing, so they are used up even when the edge stays. With 3
    // against 1 the local player gains the edge unless already holding it; with 1 against 3 the
    // other does; a tie changes nothing.
    int b = local->TakeInitiativeDelta();
    int c = other->TakeInitiativeDelta();
    if (b == c) return;
    if (b - c >= 1 && !kernel.LocalHasEdge())
        SetEdge(local);
    else if (b - c < 0 && kernel.LocalHasEdge())
        SetEdge(other);
}

bool CTurnRunner::IsQuorvelTaken(const CGamePlayer& player, bool& exists) {
    CRecruitFactory* quorvel = player.FindQuorvel();
    exists = quorvel != nullptr;
    // One without a square exists but is not taken, which TestForEnd must tell apart from having
    // none.
    if (!quorvel || !quorvel->GetSquare()) return false;
    for (CGroup* g : quorvel->GetSquare()->GetGroups())
        if (g && g->GetOwner() != quorvel->GetOwner()) return true;
    return false;
}

void CTurnRunner::TestForEnd() {
    IFWKernel& kernel = m_host.Kernel();
    CGamePlayer* local = AsGamePlayer(kernel.GetLocalPlayer());
    CGamePlayer* other = AsGamePlayer(kernel.GetRemotePlayer());
    if (!local || !other) return;
    bool localExists = true, otherExists = true;
    bool localTaken = IsQuorvelTaken(*local, localExists);
    bool otherTaken = IsQuorvelTaken(*other, otherExists);
    // If either player has no Quorvel, the game is not decided here, whatever happened to the
    // other's.
    if (!localExists || !otherExists) return;
    // The outcome is told from the local player's side, so each client reports its own: one's -1
    // is the other's 1. Both taken in the same turn is a draw, which is why that case is tested
    // first.
    if (localTaken && otherTaken)
        m_host.GameDecided(0);
    else if (localTaken)
        m_host.GameDecided(-1);
    else if (otherTaken)
        m_host.GameDecided(1);
}
