#pragma once
// The spell comparator that asks whether a spell's cost needs mana of the
// second sphere of its owner's house.
#include "spells/spell_fwd.h"

// True when the effective cost of `spell` has a count above 0 in the second
// sphere of its owner's house. Each time the spell asked about is another
// than the one asked about last in this game, a level-5 log line gives the
// house, the spell's name and the count.
bool SpellNeedsSecondary(CSpell* spell);

struct SHasSecondary {
    bool operator()(CSpell*, CSpell* other) const { return SpellNeedsSecondary(other); }
};
