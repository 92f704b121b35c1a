/*
 * Does the work of the Death layers on spells, creatures and squares, mostly by checking the
 * arguments and handing over to the model's rules.
 */
#include "cards/legends/death_layer_support.h"

#include "model/creature.h"
#include "model/group.h"
#include "model/group_move.h"
#include "model/model_rules.h"
#include "model/rules_casting.h"
#include "model/rules_groups.h"
#include "model/rules_players.h"
#include "model/rules_terrain.h"
#include "spells/spell.h"

namespace DeathLayers {

CSpell* CastChild(CSpell* child, CSpell* mother) {
    return child ? CastSpellWithFlags(child, mother, 0) : nullptr;
}

// The child must not be null; the hold keeps it until the expiry has returned.
void EndChild(CSpell* child) {
    SSpellHold hold(child);
    child->ExpireNow();
}

// Compares the spell's owner with the creature's controller; no creature counts as unrelated.
bool OwnerRelatesToController(int relation, const CSpell* spell, QVCreature* creature) {
    return creature && PlayersRelate(relation, spell->GetOwner(), creature->GetController());
}

// Without the leading :: the lookup would also find this function itself.
bool IsOfHouseAndClass(QVCreature* creature, int houseMask, int classMask) {
    return ::IsOfHouseAndClass(creature, houseMask, classMask);
}

void KillForSpell(CSpell* spell, QVCreature* creature) {
    if (!creature || !creature->IsAlive()) return;
    KillCreatureBySpell(spell, creature, spell->GetCreature(), nullptr, nullptr);
}

void TouchHitPoints(QVCreature* creature, CSpell* spell, int n) {
    if (creature && creature->IsAlive()) HealOrHurtCreature(creature, spell, n);
}

// Null when the group is null or has no move.
CSquare* MoveSource(CGroup* group) {
    CGroupMove* move = group ? group->PeekMove() : nullptr;
    return move ? move->GetSource() : nullptr;
}

// The terrain doubles as the helper number laid on the square; -1 paves nothing.
void PaveSquare(CSpell* spell, CSquare* square, int terrain) {
    if (square && terrain != -1) AddHelperToTarget(square, terrain, spell->GetOwner(), true, true);
}

} // namespace DeathLayers
