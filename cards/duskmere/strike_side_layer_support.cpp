/*
 * Answers questions about a spell's group and its creatures for the strike and side templates.
 * Creatures is the shared walk: HeldLiving and HousesInGroup both build on it. It copies the
 * pointers into a vector, so a caller can run effects that change the group and then ask
 * StillLivingIn about each pointer.
 */
#include "cards/duskmere/strike_side_layer_support.h"

#include <bit>

#include "model/creature.h"
#include "model/group.h"
#include "model/rules_creatures.h"
#include "model/rules_players.h"
#include "model/shared_random.h"
#include "spells/spell.h"

namespace StrikeSideLayers {

int DrawInRange(int min, int max) {
    // The + 1 makes max reachable: 2 to 4 is a span of 3.
    return min + SharedRandom(static_cast<unsigned>(max - min + 1));
}

CGroup* WalkedGroup(const CSpell* spell) {
    return spell ? GroupOfCreatureSpell(spell) : nullptr;
}

std::vector<QVCreature*> HeldLiving(const CGroup* group) {
    return Creatures(group, true);
}

bool StillLivingIn(const CGroup* group, const QVCreature* creature) {
    for (QVCreature* c = group ? group->GetFirstCreature() : nullptr; c; c = c->GetNext())
        if (c == creature) return c->IsAlive();
    return false;
}

std::vector<QVCreature*> Creatures(const CGroup* group, bool livingOnly) {
    std::vector<QVCreature*> out;
    for (QVCreature* c = group ? group->GetFirstCreature() : nullptr; c; c = c->GetNext())
        if (!livingOnly || c->IsAlive()) out.push_back(c);
    return out;
}

int OpponentOfController(const CSpell* spell) {
    QVCreature* creature = spell ? spell->GetCreature() : nullptr;
    if (!creature) return -1;
    return GetOpponentIndex(GetPlayerIndex(creature->GetController()));
}

int HousesInGroup(const CGroup* group) {
    unsigned bits = 0;
    for (QVCreature* c : Creatures(group, true)) bits |= static_cast<unsigned>(c->GetHouseBit());
    // Houses were ORed together, so a shared one counts once: bits 64, 64 and 512 give 0x240,
    // hence 2. No living creature gives 0.
    return std::popcount(bits & 0xFFFu);
}

} // namespace StrikeSideLayers
