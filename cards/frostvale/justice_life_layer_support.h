#pragma once
// The non-template steps of the Justice and Life layers
// (justice_life_layers.h).
#include <vector>

#include "spells/spell_fwd.h"

class CLayerState;

namespace JusticeLifeLayers {

// The player of the spell's target is none or not its owner.
bool TargetIsUnfriendly(const CSpell* spell);

bool Holds(const std::vector<int>& numbers, int number);
// The count, then the numbers. A damaged count (negative, or more than the
// record holds) leaves the list as it was.
void PutNumbers(CLayerState& state, const std::vector<int>& numbers);
void TakeNumbers(CLayerState& state, std::vector<int>& numbers);

CGroup* GroupOf(const QVCreature* creature);
// No group, or the group's spells let a recruit join; the size is not asked.
bool GroupAllows(CGroup* group);
// The creature's place in its group; -1 without one.
int PlaceOf(const QVCreature* creature);
// When the creature is its group's one living member: a Justice swordsman
// for the group's controller, placed second in the group, that keeps the
// group alive while the creature is replaced. Otherwise none.
QVCreature* PlaceholderFor(QVCreature* creature);
// Out of the game without the dying events (kick mode 4); nothing for none.
void TakeOut(QVCreature* creature);

} // namespace JusticeLifeLayers
