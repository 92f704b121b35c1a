/*
 * Runs the behaviour shared by terrains, along with targeting and rule helpers for spells. A
 * terrain shows its art when cast, decides by its enter mask whether a group may move in or out,
 * and in CheckStay hands each creature that fails the stay mask to OnCreatureCannotStay, which
 * TTerrain overrides with its effect. Goal targeting finds one goal group, keeps it between square
 * tests and accepts squares close to where it is or is heading. The remaining helpers change a
 * creature's house, dispel spells in bulk and remove pact groups without living creatures.
 */
#include "spells/terrain_spell.h"

#include <sstream>

#include "interfaces/fw_kernel.h"
#include "interfaces/game_context.h"
#include "interfaces/player.h"
#include "model/board_screen.h"
#include "model/board_shape.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/group_move.h"
#include "model/model_rules.h"
#include "model/square.h"
#include "model/vocabulary.h"
#include "spells/pact_relation.h"

// --- BTerrainSpell

BTerrainSpell::BTerrainSpell(CPlayer* owner) : CSpell(kAlteration, owner, kTerrain) {}
BTerrainSpell::~BTerrainSpell() = default;

void BTerrainSpell::Execute() {
    auto* square = dynamic_cast<CSquare*>(GetTarget());
    if (!square) return;
    square->StartTerrainArt(m_artIndex, m_artPeriod, false, true, 0);
    square->Redraw(0);
    // Art index 0 stays silent, and the wait for the art is also skipped when terrain animations
    // are off.
    if (m_artIndex != 0 && BoardScreen().TerrainAnimationsOn()) {
        PlaySound();
        if (m_wait) square->WaitForArt();
    }
}

// One creature without the ability holds back the whole group: a single non-swimmer fails Water's
// mask 2. A null group passes.
bool BTerrainSpell::CanEnter(CGroup* group) {
    if (m_enterWalkMask == 0) return true;
    if (!group) return true;
    for (QVCreature* creature : group->Walk())
        if (!creature->HasWalkAbility(m_enterWalkMask)) return false;
    return true;
}

// Leaving uses the same enter mask as entering: 5 when the group passes, 1 when it does not.
int BTerrainSpell::OnPlanExit(CGroup* group, CSquare*) {
    return CanEnter(group) ? 5 : 1;
}

int BTerrainSpell::OnPlanEnter(CGroup* group, CSquare*) {
    return CanEnter(group) ? 5 : 1;
}

void BTerrainSpell::OnCreatureCannotStay(QVCreature*) {}

bool BTerrainSpell::CanStay(QVCreature* creature) {
    return creature && creature->HasWalkAbility(m_stayWalkMask);
}

// A null group stands for whichever group is on the terrain's own square; OnEnter passes the
// entering group instead.
void BTerrainSpell::CheckStay(CGroup* group) {
    if (!group) {
        auto* square = dynamic_cast<CSquare*>(GetTarget());
        group = square ? square->GetGroup() : nullptr;
    }
    if (!group) return;
    // The effect may kill creatures: the walk finds the next one first.
    for (QVCreature* creature = group->GetFirstCreature(); creature;) {
        QVCreature* next = creature->GetNext();
        while (next && !next->IsAlive()) next = next->GetNext();
        if (!CanStay(creature)) OnCreatureCannotStay(creature);
        creature = next;
    }
}

bool CheckTerrainStay(CSquare* square, int terrainNumber, CGroup* group) {
    auto* terrain =
        square ? dynamic_cast<BTerrainSpell*>(square->FindSpell(terrainNumber)) : nullptr;
    if (!terrain) return false;
    // The answer tells only that the terrain was found, not that a creature was affected.
    terrain->CheckStay(group);
    return true;
}

// --- BNotifiesGroup

bool BNotifiesGroup::Notify(CGroup* from, CGroup* to) {
    // Notify and NotifyWith share this flag, so a call made from inside either one answers false
    // without reaching the subclass again.
    if (m_busy) return false;
    m_busy = true;
    bool answer = NotifyGroup(from, to);
    m_busy = false;
    return answer;
}

bool BNotifiesGroup::NotifyWith(CGroup* from, CGroup* to, bool offBoard) {
    if (m_busy) return false;
    m_busy = true;
    bool answer = NotifyGroupWith(from, to, offBoard);
    m_busy = false;
    return answer;
}

// --- Goal targeting

void BCustomTargetAlgorithm::Prepare(CGroup*) {}

// A square without a node counts as usable; a penalty of 99 still passes and 100 does not.
bool BCustomTargetAlgorithm::IsUsable(CGroup*, const SReachNode* node) {
    return !node || node->penalty < 100;
}

void BGoalGroupTargeting::Prepare(CGroup*) {
    // Forgets the goal of the previous search, since IsTarget looks one up only while this is
    // null.
    m_goal = nullptr;
}

bool BGoalGroupTargeting::IsTarget(CGroup* group, CSquare* square, const SReachNode* node) {
    if (!IsUsable(group, node)) return false;
    if (!m_goal) m_goal = FindGoal(group);
    if (!m_goal) return false;
    CSquare* goalSquare = m_goal->GetSquare();
    // A goal in play that has a planned move is judged by its destination, so the group heads for
    // where the goal will be.
    if (!IsOutOfPlay(m_goal))
        if (CGroupMove* move = m_goal->PeekMove(); move && move->GetDestination())
            goalSquare = move->GetDestination();
    return GoalSquareTest(goalSquare, square, m_relationKind);
}

CGroup* CGoalSpellTargeting::FindGoal(CGroup*) {
    QVCreature* creature = m_spell ? m_spell->GetCreature() : nullptr;
    return creature ? creature->GetGroup() : nullptr;
}

// Kind 4 takes the goal's square and its four straight neighbours. Kind 8 adds the diagonals,
// where 1 + 1 = 2; two squares straight away gives 4 and fails. Other kinds match nothing.
bool GoalSquareTest(const CSquare* goal, const CSquare* square, int kind) {
    if (!goal || !square || !square->IsPlaced() || !IsOnBoard(square->GetPosition())) return false;
    int d2 = goal->DistanceSquaredTo(square);
    if (kind == 4) return d2 <= 1;
    if (kind == 8) return d2 <= 2;
    return false;
}

// --- Rule helpers

namespace {
void TellOwner(CSpell* spell, const std::string& text) {
    IFWKernel* kernel = GetKernel();
    if (spell && kernel && kernel->IsLocalPlayer(spell->GetOwner()))
        BoardScreen().ShowPlayerMessage(text, 2, 20);
}
} // namespace

// The house changes before the dispel, and a creature removed by the first stage never reaches the
// second. With both arguments 0 the creature is only healed and its tile refreshed.
bool ChangeNationAndDispel(QVCreature* creature, int kindMask, int newHouse, CSpell* spell) {
    if (!creature) return false;
    std::string description = creature->Description();
    if (newHouse) {
        HealCreature(creature, -1);
        // The former bit must be read before SetHouseBit replaces it, because CheckNewLeader needs
        // it.
        int formerBit = creature->GetHouseBit();
        creature->SetHouseBit(HouseBitFromIndex(newHouse));
        BoardScreen().RefreshCreatureTile(creature);
        CheckNewLeader(creature, formerBit);
        if (creature->IsRemoved()) {
            TellOwner(spell, description + " died during nation-change!");
            return false;
        }
    }
    if (kindMask) {
        HealCreature(creature, -1);
        DispelSpells(creature, kindMask, nullptr, 1);
        if (creature->IsRemoved()) {
            TellOwner(spell, description + " died during dispel!");
            return false;
        }
    }
    HealCreature(creature, -1);
    BoardScreen().RefreshCreatureTile(creature);
    return true;
}

// Returns weight times the number of spells expired: three spells at weight 1 give 3. A kindMask
// of 0 takes every target type, and spare is left alone.
int DispelSpells(CSpellTarget* target, int kindMask, CSpell* spare, int weight) {
    if (!target) return 0;
    int sum = 0;
    for (const SpellRef& ref : AttachedSpells(target)) {
        CSpell* spell = ref.get();
        // Expiring one spell may end or detach others in the list, so each is checked again when
        // its turn comes.
        if (spell == spare || spell->HasEnded() || !target->FindAttachedSpell(spell)) continue;
        if (kindMask != 0 && !(spell->GetTargetType() & kindMask)) continue;
        spell->ExpireNow();
        sum += weight;
    }
    return sum;
}

IPactRelation* FindPactRelation(CSpellTarget* target, int number) {
    CSpell* spell = target ? target->FindSpell(number) : nullptr;
    return dynamic_cast<IPactRelation*>(spell);
}

// True means the group still has a living creature. False covers both a group that was not found
// and one just removed.
bool RemoveEmptyPactGroup(CSpell* relationSpell) {
    QVCreature* creature = relationSpell ? relationSpell->GetCreature() : nullptr;
    CGroup* group = creature ? creature->GetGroup() : nullptr;
    if (!group) return false;
    if (group->HasLivingCreature()) return true;
    relationSpell->OnRemoveGroupFromGame(group, nullptr);
    return false;
}
