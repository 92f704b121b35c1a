#pragma once
// The non-template steps of the strike and side layers
// (strike_side_layers.h).
#include <vector>

#include "spells/spell_fwd.h"

namespace StrikeSideLayers {

// Min + one shared draw over the range's size (no draw for a range of one).
int DrawInRange(int min, int max);

// The group a group walk of the spell covers: its own group, its
// creature's, or the one on its target square; none without one.
CGroup* WalkedGroup(const CSpell* spell);
// The living creatures of the group, in order, taken now.
std::vector<QVCreature*> HeldLiving(const CGroup* group);
// The creature is still a living member of the group (the pointer is only
// compared, never followed, until it is found in the group).
bool StillLivingIn(const CGroup* group, const QVCreature* creature);
// The group's creatures in order (living ones only when asked).
std::vector<QVCreature*> Creatures(const CGroup* group, bool livingOnly);

// The player index that is the opponent of the controller of the spell's
// creature (0 and 1 swap, 2 stays); -1 without a creature.
int OpponentOfController(const CSpell* spell);

// The number of house bits (of the twelve) set among the stat-block houses
// of the group's living creatures.
int HousesInGroup(const CGroup* group);

} // namespace StrikeSideLayers
