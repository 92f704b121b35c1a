/*
 * Reads owners, costs, groups and turns for the Despair and Hope policies, whose header only
 * forward-declares groups and creatures.
 */
#include "cards/gildmoor/despair_hope_layers.h"

#include "interfaces/player.h"
#include "model/group.h"
#include "model/rules_creatures.h"
#include "model/rules_players.h"
#include "model/vocabulary.h"

namespace DespairHopeLayers {

int OwnerHouse(const CSpell* spell) {
    CPlayer* owner = spell ? spell->GetOwner() : nullptr;
    return owner ? owner->GetHouse() : 0;
}

bool OwnCostHasPrimary(const CSpell* spell) {
    if (!spell) return false;
    const int first = HouseManaPair(OwnerHouse(spell)).first;
    return first != 0 && spell->GetOwnCost().GetCount(first) > 0;
}

int LivingIn(CGroup* group) {
    // A missing group counts 0, so TGrSize_eq<1> fails on it.
    return group ? group->CountLiving() : 0;
}

bool CanTakeRecruit(CGroup* group) {
    return GroupCanTakeRecruit(group);
}

int TurnNumber() {
    // At -1, TCheckTurnAtLeast<1> asks whether -1 > 0 and refuses the cast.
    return GetCurrentTurn();
}

CGroup* OwnGroup(const CSpell* spell) {
    return GroupOfCreatureSpell(spell);
}

} // namespace DespairHopeLayers
