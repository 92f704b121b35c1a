#pragma once
// The new group of a relation card: a maker helper cast on one square that
// a board choice picks, by one shared draw, around the card's target or
// over the whole board.
#include "model/target_selection.h"
#include "spells/spell_fwd.h"

class CSpellTarget;

// The squares selection `kind` picks with the flag word around the target
// for the filter, appended to `into` in the selection's order; answers how
// many were appended (0 without a target square).
int SelectTargetsInto(int kind, CSpellTarget* target, int parameter, const ChoiceFilter* filter,
                      std::vector<CSquare*>& into);

// Picks one square with selection `kind` (1 the board, 4 around the
// target) and the flag word `squareMask` for the spell's owner, by one
// shared draw; shows the spell's effect there unless the kind is 4; makes
// helper `makerNumber` for the owner with the seed and casts it there on
// the spell's behalf. Answers the group the helper made; null without a
// target, a square, the helper or a successful cast.
CGroup* CreateRelatedGroup(int makerNumber, int squareMask, int kind, CSpell* spell, int seed);
