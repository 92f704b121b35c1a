/*
 * Keeps the number lists of the banning layer in saved state and gives the recruit-replacing layer
 * its steps. Nothing is stored here: the caller holds the list and the placeholder, and asks for
 * the placeholder before taking the old recruit out.
 */
#include "cards/frostvale/justice_life_layer_support.h"

#include <algorithm>

#include "model/creature.h"
#include "model/group.h"
#include "model/rules_creatures.h"
#include "model/rules_recruits.h"
#include "spells/layer_state.h"
#include "spells/spell.h"

namespace JusticeLifeLayers {

bool TargetIsUnfriendly(const CSpell* spell) {
    CPlayer* player = PlayerOfSpellTarget(spell);
    return !player || player != spell->GetOwner();
}

bool Holds(const std::vector<int>& numbers, int number) {
    return std::find(numbers.begin(), numbers.end(), number) != numbers.end();
}

void PutNumbers(CLayerState& state, const std::vector<int>& numbers) {
    state.Put(static_cast<int>(numbers.size()));
    for (int number : numbers) state.Put(number);
}

// Reads into a separate list first, so a record that runs short leaves the caller's list whole.
// Repeats are dropped: count 3 with 7, 7, 9 gives 7, 9.
void TakeNumbers(CLayerState& state, std::vector<int>& numbers) {
    int count = 0;
    if (!state.Take(count) || count < 0 || count > CLayerState::kMaxValues) return;
    std::vector<int> taken;
    for (int i = 0; i < count; ++i) {
        int number = 0;
        if (!state.Take(number)) return;
        if (!Holds(taken, number)) taken.push_back(number);
    }
    numbers = std::move(taken);
}

CGroup* GroupOf(const QVCreature* creature) {
    return creature ? creature->GetGroup() : nullptr;
}

bool GroupAllows(CGroup* group) {
    return GroupAllowsJoin(group);
}

int PlaceOf(const QVCreature* creature) {
    return creature && creature->GetGroup() ? creature->IndexInGroup() : -1;
}

QVCreature* PlaceholderFor(QVCreature* creature) {
    CGroup* group = GroupOf(creature);
    // With two living members the group outlasts the loss of one, so no placeholder is made.
    if (!group || group->CountLiving() != 1) return nullptr;
    return MakeRecruitForGroup(group, nullptr, 16, 0x1000, 1);
}

void TakeOut(QVCreature* creature) {
    if (creature) creature->Kick(nullptr, nullptr, 4);
}

} // namespace JusticeLifeLayers
