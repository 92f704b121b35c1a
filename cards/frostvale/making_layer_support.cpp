/*
 * Answers the layer templates' group and recruit questions through the model, keeping no state
 * between calls.
 */
#include "cards/frostvale/making_layer_support.h"

#include "model/group.h"
#include "model/rules_creatures.h"
#include "model/square.h"

namespace MakingLayers {

CGroup* GroupOn(CSquare* square) {
    // A null square becomes a null group, which TGatherMinions still passes to its group policy.
    return square ? square->GetGroup() : nullptr;
}

std::vector<QVCreature*> LivingCreatures(CGroup* group) {
    return CopyLivingCreatures(group);
}

bool AllowsJoin(CGroup* group) {
    return GroupAllowsJoin(group);
}

bool CanJoinSpellGroup(CSpell* spell, QVCreature* creature) {
    CGroup* group = GroupOfSpellTarget(spell);
    return !group || group->JoinAllowed(creature);
}

bool SpellGroupCanTakeRecruit(CSpell* spell) {
    // Finds the group through the spell's creature, whereas CanJoinSpellGroup goes through its
    // target.
    return GroupCanTakeRecruit(GroupOfCreatureSpell(spell));
}

} // namespace MakingLayers
