#include "cards/gildmoor/justice_life_layer_support.h"

#include "interfaces/fw_kernel.h"
#include "interfaces/game_context.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/square.h"
#include "spells/framework_predicates.h"
#include "spells/spell.h"
#include "spells/spell_target.h"

namespace JusticeLifeLayers {

bool IsTrumpable(const CSpell* spell) {
    if (!spell || !IsAlterationOrConjuration(spell)) return false;
    // Every spell starts with the secondary flag set, so the flag alone
    // cannot tell a player's cast; a spell made by another spell also has
    // cast-mode bit 0. TRealshift clears the flag of such a helper.
    const bool madeBySpell = spell->GetRevealFlag() && (spell->GetCastMode() & 1) != 0;
    return !madeBySpell;
}

bool IsLocalPlayer(const CPlayer* player) {
    IFWKernel* kernel = GetKernel();
    return kernel && player && (kernel->GetPlayerRole(player) & 1) != 0;
}

SDeckWords TakeTopDeckCard() {
    IFWKernel* kernel = GetKernel();
    if (!kernel) return {};
    const SDeckEntry entry = kernel->DrawDeckCard();
    return {entry.card, entry.house};
}

const CBattle* CurrentBattle() {
    IFWKernel* kernel = GetKernel();
    return kernel ? kernel->GetBattle() : nullptr;
}

std::vector<QVCreature*> LivingCreatures(CGroup* group) {
    std::vector<QVCreature*> creatures;
    if (!group) return creatures;
    // The walk may start on a dead first creature; it skips the others.
    CreatureIter it;
    for (it.Begin(group); it.Current(); it.Next())
        if (it.Current()->IsAlive()) creatures.push_back(it.Current());
    return creatures;
}

CGroup* GroupOn(CSquare* square) {
    return square ? square->GetGroup() : nullptr;
}

void CancelMove(CGroup* group) {
    if (group) group->CancelMove();
}

} // namespace JusticeLifeLayers
