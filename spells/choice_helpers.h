#pragma once
// A helper cast on a square that a board choice picks around a spell's
// target, as the cards that summon or place something nearby do.
#include "spells/spell_fwd.h"

// Chooses squares with selection `kind` and flag word `parameter` around
// the spell's target for the spell's owner, shows the spell's effect on
// the chosen square (not for kind 4), and casts helper `helperNumber`,
// given the seed, there on the spell's behalf. Answers the helper's group;
// null without a target, a choice or a successful cast.
CGroup* CastHelperOnChoice(int helperNumber, int parameter, int kind, CSpell* spell, int seed);
