#pragma once
#include <optional>
// Board choices the card library makes: the squares a selection picks
// around a spell's target, a two-stage selection (a second algorithm run
// around every square of a first), casting a helper on the chosen
// squares, and rolling the board's terrain again.
#include "model/target_selection.h"

class CSpell;
class CSquareArray;
class CSpellTarget;

// The square a target stands for: a square itself, a group's square, the
// square of a creature's group; none otherwise.
CSquare* SquareOfTarget(CSpellTarget* target);
// The squares selection `kind` picks from the target's square with the
// flag word `parameter` and the filter; null when none (or no square).
SquareList SelectTargetsInto(int kind, CSpellTarget* target, int parameter,
                             const ChoiceFilter* filter);
// Algorithm A from the start with flags A, then algorithm B with flags B
// around every square A yielded, in A's order; every square of the second
// stage once, in the order first found. The count goes to `count`.
SquareList SelectTargetsTwoStage(int algorithmA, int flagsA, int algorithmB, int flagsB,
                                 CSquare* start, const ChoiceFilter* filter, int* count);
// Rolls every board square's terrain again, each on its own, by the
// board's terrain rule (structures and Quorvel parts take Plains, blocked
// squares their realm's fixed kind, the rest a roll of their realm and
// zone), in the board walk's canonical order; the kernel's board for none.
// Answers how many squares took a terrain.
int RollTerrainIndependent(const CSquareArray* board = nullptr);
// Casts the helper on the chosen squares on behalf of the parent, in list
// order: the helper itself on the first, a new helper of its number and
// owner (given the seed, when there is one) on each further square. Answers
// the first helper cast, or null (a helper with no square, or refused, goes).
CSpell* CastHelperOnTargets(CSpell* helper, const QVNode<CSquare>* targets, CSpell* parent,
                            std::optional<int> seed = std::nullopt);
