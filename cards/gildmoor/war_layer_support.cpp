/*
 * Stateless lookups behind the War layer templates and cards: each call reads the kernel's battle
 * or its arguments afresh. A null argument gives a neutral answer (0, false, null or no action),
 * so callers can pass on unchecked pointers.
 */
#include "cards/gildmoor/war_layer_support.h"

#include "interfaces/fw_kernel.h"
#include "interfaces/game_context.h"
#include "model/battle.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/rules_players.h"
#include "model/square.h"
#include "spells/spell.h"

namespace WarLayers {

int KillState(const QVCreature* creature) {
    return creature ? creature->GetKillState() : 0;
}

bool OrderedCombatants(const CSpell* spell, int relation, CGroup*& first, CGroup*& second) {
    // Cleared before the early returns, so a false answer leaves no stale groups.
    first = second = nullptr;
    IFWKernel* kernel = GetKernel();
    CBattle* battle = kernel ? kernel->GetBattle() : nullptr;
    if (!spell || !battle) return false;
    CGroup* a = battle->GetGroup(0);
    CGroup* b = battle->GetGroup(1);
    // If both sides relate, side 0 comes first. True promises only a non-null first; second may be
    // null.
    if (a && PlayersRelate(relation, a->GetController(), spell->GetOwner())) {
        first = a;
        second = b;
        return true;
    }
    if (b && PlayersRelate(relation, b->GetController(), spell->GetOwner())) {
        first = b;
        second = a;
        return true;
    }
    return false;
}

CGroup* GroupOfTarget(CSpellTarget* target) {
    if (auto* group = dynamic_cast<CGroup*>(target)) return group;
    if (auto* square = dynamic_cast<CSquare*>(target)) return square->GetGroup();
    if (auto* creature = dynamic_cast<QVCreature*>(target)) return creature->GetGroup();
    return nullptr;
}

void TakeMothersCreatureAsVictim(const CSpell* spell, QVCreature* creature) {
    CSpell* mother = spell ? spell->GetMother() : nullptr;
    QVCreature* decoy = mother ? mother->GetCreature() : nullptr;
    // On a return here the creature keeps the victim it had.
    if (!creature || !decoy || !decoy->IsAlive()) return;
    creature->SetVictim(decoy);
}

bool IsMadeBySpell(const CSpell* spell) {
    // Cast mode 5 has bit 0 set, 4 does not. XVladHrothgar stops on true, which ends the twin
    // casts.
    return spell && spell->GetRevealFlag() && (spell->GetCastMode() & 1) != 0;
}

} // namespace WarLayers
