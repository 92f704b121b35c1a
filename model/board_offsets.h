#pragma once
// The canonical offset lists that the board's neighbourhood walks use; the
// order decides which neighbour is met first.
#include <span>

#include "model/vocabulary.h"

// (0, 1), (0, -1), (-1, 0), (1, 0), then the diagonals, then two steps out:
// the first four are the orthogonal neighbours, all twelve the squares
// within two steps.
std::span<const BoardOffset> RingOffsets();
// The eight neighbours, in hunting and home-area order.
std::span<const BoardOffset> EightNeighbourOffsets();
// The thirteen offsets of the diagonal band, read by index ranges.
std::span<const BoardOffset> DiagonalBandOffsets();
// The five-square plus used to place structures.
std::span<const BoardOffset> PlusPatternOffsets();
