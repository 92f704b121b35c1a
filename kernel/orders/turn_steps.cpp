#include "kernel/orders/turn_steps.h"

#include <algorithm>
#include <vector>

#include "foundation/logstream.h"
#include "kernel/game/game_kernel.h"
#include "kernel/game/game_player.h"
#include "model/battle.h"
#include "model/board_shape.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/group_move.h"
#include "model/hunt_rules.h"
#include "model/qv_node.h"
#include "model/recruit_factory.h"
#include "model/square.h"
#include "model/square_array.h"
#include "model/trainee_scope.h"
#include "model/vocabulary.h"
#include "spells/framework_functors.h"
#include "spells/spell_target.h"

namespace {

std::vector<CGroup*> MoveOrders(const CGamePlayer& player) {
    QVNode<CGroup>* moves = player.GetMoves();
    return moves ? moves->Values() : std::vector<CGroup*>{};
}

const std::string& StateWord(int state) {
    return GroupStateName(std::clamp(state, 0, 8));
}

// A group on the square whose move its player has still to make (a group
// split off by a spell before the moves): the square is settled once that
// move is made, in its own player's turn, not earlier by another player's.
bool AwaitsAMove(const CSquare* square) {
    for (CGroup* g : square->GetGroups())
        if (CGroupMove* move = g->PeekMove(); move && !move->Stays() && move->GetSource() == square)
            return true;
    return false;
}

} // namespace

CKernelTurnSteps::CKernelTurnSteps(CGameKernel& kernel, FHalted halted, FRunBattle run)
    : m_kernel(kernel), m_halted(std::move(halted)), m_runBattle(std::move(run)) {}

// --- Structures

void CKernelTurnSteps::FactoriesExecute() {
    CSquareArray* board = m_kernel.GetBoard();
    if (!board) return;
    // The trainees of both players exist on both clients now: they take
    // their shared numbers in board order, the same on both.
    for (CSquare* square : BoardSquares(board))
        for (CGroup* g : square->GetGroups())
            for (QVCreature* c = g->GetFirstCreature(); c; c = c->GetNext()) SettleTrainee(c);
    SFactoryLegit_ legit;
    SRFExecute_ execute;
    for (CSquare* square : BoardSquares(board))
        if (legit(square)) execute(square);
}

void CKernelTurnSteps::FactoriesCommence(int flag) {
    CSquareArray* board = m_kernel.GetBoard();
    if (!board) return;
    SFactoryLegit_ legit;
    SRFCommence_ commence(flag);
    for (CSquare* square : BoardSquares(board))
        if (legit(square)) commence(square);
}

QVCreature* CKernelTurnSteps::TrainRemoteRecruit(CRecruitFactory& factory, int houseBit, int kind) {
    return factory.TrainBySlot(-1, houseBit, 1, kind);
}

// --- Groups and movement

void CKernelTurnSteps::SetControllerOfGroups(CGamePlayer& player) {
    for (CGroup* g : player.GetGroups()) {
        g->SetOwnController(&player);
        for (QVCreature* c = g->GetFirstCreature(); c; c = c->GetNext()) c->SetController(&player);
    }
}

bool CKernelTurnSteps::PerformMoves(CGamePlayer& player) {
    for (CGroup* g : MoveOrders(player)) {
        // A group that left the player's list on the way (merged, buried)
        // has no move left to make.
        if (player.OwnsGroup(g) && g->GetSquare() && g->PeekMove()) g->ExecuteMove();
        if (Halted()) return true;
    }
    return false;
}

bool CKernelTurnSteps::MoveBotGroups(CGamePlayer& player) {
    LogLine(6, "CPl::EM_O1()");
    std::vector<CGroup*> groups = player.GetGroups();
    for (CGroup* g : groups)
        if (g->IsBot() && g->PlanHuntMove()) player.SetMove(g);
    return PerformMoves(player);
}

bool CKernelTurnSteps::MovePostMoveGroups(CGamePlayer& player) {
    LogLine(6, "CPl::EM_O2()");
    std::vector<CGroup*> groups = player.GetGroups();
    for (CGroup* g : groups) {
        if (!g->GetSquare()) continue;
        g->GetMove()->SetDestination(g->GetSquare());
        if (g->SendPostMove()) player.SetMove(g);
    }
    return PerformMoves(player);
}

bool CKernelTurnSteps::ResolveMoveOrders(CGamePlayer& player) {
    LogLine(6, "{ // CPl::EM_U()");
    std::vector<CGroup*> work = MoveOrders(player);
    for (int pass = 0; !work.empty(); ++pass) {
        if (pass == kMaxResolvePasses) {
            // Kept alike on both clients: the squares stay as they are.
            Log(2) << "CPl::EM_U(): " << work.size() << " arrivals still pending after " << pass
                   << " passes" << std::endl;
            break;
        }
        Log(6) << work.size() << ":" << std::endl;
        std::vector<CGroup*> kept;
        for (CGroup* g : work) {
            CSquare* square = player.OwnsGroup(g) ? g->GetSquare() : nullptr;
            // Described before the rule runs: the group may be gone after.
            const std::string where = DescribeTarget(square), who = DescribeTarget(g);
            int state = square ? square->ResolveArrivals() : 0;
            Log(6) << "  " << where << ": " << who << ": " << StateWord(state) << "." << std::endl;
            if (state >= 5) kept.push_back(g);
            if (Halted()) return true;
        }
        work = std::move(kept);
    }
    bool halted = SettleCrowdedSquares();
    LogLine(6, "} // CPl::EM_U()");
    return halted;
}

bool CKernelTurnSteps::SettleCrowdedSquares() {
    CSquareArray* board = m_kernel.GetBoard();
    if (!board) return false;
    // A group sent back to where it came from, or carried on by a spell,
    // may meet a group that took that square meanwhile: such squares are
    // settled by the same rule, in board order on both clients.
    for (int pass = 0; pass < kMaxResolvePasses; ++pass) {
        bool crowded = false;
        for (CSquare* square : BoardSquares(board)) {
            if (square->CountGroups() < 2 || AwaitsAMove(square)) continue;
            crowded = true;
            const std::string where = DescribeTarget(square);
            const std::string who = DescribeTarget(square->GetGroups()[1]);
            int state = square->ResolveArrivals();
            Log(6) << "  " << where << ": " << who << ": " << StateWord(state) << "." << std::endl;
            if (Halted()) return true;
        }
        if (!crowded) return false;
    }
    Log(2) << "CPl::EM_U(): squares still crowded after " << kMaxResolvePasses << " passes"
           << std::endl;
    return false;
}

void CKernelTurnSteps::SpreadInfections(CGamePlayer& player) {
    std::vector<CGroup*> groups = player.GetGroups();
    for (CGroup* g : groups)
        if (player.OwnsGroup(g)) g->SpreadInfections();
}

// --- Battles

bool CKernelTurnSteps::FightBattles(CGamePlayer& player) {
    std::vector<CGroup*> groups = player.GetGroups();
    for (CGroup* g : groups) {
        // A group of the copy may have been buried by an earlier battle.
        if (!player.OwnsGroup(g) || !g->HasLivingCreature()) continue;
        if (BattleNeighbours(g)) return true;
    }
    return false;
}

bool CKernelTurnSteps::BattleNeighbours(CGroup* group) {
    CSquare* home = group ? group->GetSquare() : nullptr;
    if (!home) return false;
    CSquareArray* board = m_kernel.GetBoard();
    for (CSquare* neighbour : NeighbourSquares(home, SliceOrthogonal(), board)) {
        if (!group || !group->HasLivingCreature()) break;
        CGroup* other = neighbour->GetGroup();
        if (!other || !other->HasLivingCreature() || !hunt_rules::ShouldFight(group, other))
            continue;
        Log(5) << "Battle: " << DescribeTarget(group) << " vs. " << DescribeTarget(other)
               << std::endl;
        for (CGroup* g : {group, other})
            if (auto* p = dynamic_cast<CGamePlayer*>(g->GetController()))
                p->SetBattleAnimationFlag(1);
        ++m_battles;
        if (m_runBattle) {
            m_runBattle(group, other);
        } else {
            // As the window's fight display does before it runs a battle:
            // the two groups hold each other as opponents (the battle's end
            // clears them), which the cards of a battle read.
            group->SetOpponent(other);
            other->SetOpponent(group);
            CBattle battle(nullptr, group, other);
            m_kernel.SetBattle(&battle);
            battle.RunToEnd();
            m_kernel.SetBattle(nullptr);
        }
        if (Halted()) return true;
        // The walk goes on with whatever group now holds the first square.
        group = home->GetGroup();
        if (!group) break;
    }
    return false;
}

// --- Mana and the hand

void CKernelTurnSteps::CollectMana(CGamePlayer& player) {
    player.CollectMana(&m_kernel);
}

void CKernelTurnSteps::DiscardPending() {
    m_kernel.PerformDiscard();
}

void CKernelTurnSteps::RefillHand() {
    m_kernel.RefillHand(m_kernel.LocalPlayer());
}

bool CKernelTurnSteps::LoadNextScenario(const std::string& file) {
    return m_loadScenario && m_loadScenario(file);
}
