/*
 * Does the work behind the Life layers that needs no template arguments: rolls, heals, group walks
 * and helper casts. The group functions accept null and treat it as an empty group.
 */
#include "cards/ambervale_ii/life_layer_support.h"

#include "model/creature.h"
#include "model/group.h"
#include "model/model_rules.h"
#include "model/rules_groups.h"
#include "model/rules_players.h"
#include "model/rules_terrain.h"
#include "model/shared_random.h"
#include "model/vocabulary.h"
#include "spells/spell.h"
#include "spells/spell_links.h"
#include "spells/spell_registry.h"

namespace LifeLayers {

int RollBetween(int min, int max) {
    // A range of 2 to 6 draws from 5 values, 0 to 4, and adds 2. Min must not be above max, or the
    // unsigned size is wrong.
    return min + SharedRandom(static_cast<unsigned>(max - min + 1));
}

void ShowEffect(CSpell* spell) {
    ShowTargetEffect(spell, nullptr);
}

bool GroupCarries(const CGroup* group, int number) {
    return group && GroupMateHasSpell(group, number, nullptr);
}

void HealFully(QVCreature* creature) {
    if (creature) HealCreature(creature, -1);
}

std::vector<QVCreature*> AllCreatures(const CGroup* group) {
    std::vector<QVCreature*> out;
    for (QVCreature* c = group ? group->GetFirstCreature() : nullptr; c; c = c->GetNext())
        out.push_back(c);
    return out;
}

int SpellHouseBit(const CSpell* spell) {
    if (!spell) return 0;
    int house = spell->GetBaseCost().GetHouse();
    if (house == 0) house = SpellCatalogue::Cost(spell->GetIdentityNumber()).GetHouse();
    return HouseBitFromIndex(house);
}

int HealGroupBy(CGroup* group, int n) {
    return group ? HealGroup(group, n) : 0;
}

void CastHelperOnEach(CSpell* parent, CGroup* group, int number) {
    if (!parent || !group) return;
    SSpellHold hold(parent);
    for (QVCreature* creature : AllCreatures(group)) {
        // Asked afresh at each step, as an earlier cast may have killed a creature already in the
        // snapshot.
        if (!creature->IsAlive()) continue;
        CSpell* helper = MakeHelperSpell(number, parent->GetOwner());
        if (helper) CastSpellOnCreatureObject(helper, creature, parent, 0);
    }
}

} // namespace LifeLayers
