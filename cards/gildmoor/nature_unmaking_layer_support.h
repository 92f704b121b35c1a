#pragma once
// The non-template steps of the Nature and Unmaking layers
// (nature_unmaking_layers.h).
#include <utility>
#include <vector>

#include "spells/spell_fwd.h"

namespace NatureUnmakingLayers {

// House: House when not 0, else one of the twelve house bits drawn.
int RecruitHouseBit(int house);
// Kind bits: Kind when not 0, else a draw over 100, a swordsman (4096)
// below Percent and an archer (8192) otherwise.
int RecruitKindBits(int kind, int percent);

// The group the spell acts on: its creature's group, its group or the
// group on its square.
CGroup* SpellGroup(const CSpell* spell);
int LivingCount(CGroup* group);
// (house bit, unit-class kind bits) of a soldier.
std::pair<int, int> RecruitPairOf(QVCreature* creature);
// The square of the spell's target.
CSquare* SpellSquare(const CSpell* spell);

// Player 1's pending spells first, then player 0's, one drawn over both;
// none, without a draw, when both are empty.
CSpell* PickPendingSpell();

// Hurts the creature (flags 12, the spell as source) down to n hit points;
// nothing when it has n or fewer.
void LowerHitPointsTo(QVCreature* creature, CSpell* spell, int n);

// The region grown by the algorithm from the target's square, with the
// flags described for that square, holds at least n squares (the start
// square counts). Without a square it passes.
bool RegionAtLeast(CSpellTarget* target, int algorithm, int flags, int n);

} // namespace NatureUnmakingLayers
