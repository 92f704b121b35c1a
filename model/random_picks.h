#pragma once
// Random choices of squares, potents, structures and houses, each drawn
// with SharedRandom (shared_random.h).
#include "model/target_selection.h"

class CPlayer;
class CRecruitFactory;
class CSpell;
class QVCreature;

// k squares of the selection drawn one by one (in draw order); the whole
// selection, with no draw, when it holds k or fewer.
SquareList PickRandomSelection(int k, int algorithm, CSquare* reference, int flags,
                               const ChoiceFilter* filter);
// One square of the selection; the selection itself is always deleted
// (`freeList` is kept for the callers' signature).
CSquare* SelectAndPickOne(int algorithm, CSquare* reference, int flags, const ChoiceFilter* filter,
                          bool freeList);
CSquare* PickOneOnBoard(int flags, const ChoiceFilter* filter, bool freeList);
// One of the potents pending in the orders of the edge player and then of
// the other player; none (no draw) when there are none.
CSpell* RandomPendingPotent();
// One of the player's structures of the kinds that still stand on their square.
CRecruitFactory* RandomStructureOfKind(CPlayer* player, int kindMask);
// Another house than `houseBit` (0: the creature's own).
bool ChangeCreatureHouseRandomly(QVCreature* creature, int houseBit);
