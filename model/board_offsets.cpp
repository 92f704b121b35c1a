/*
 * Holds four fixed lists of square offsets and hands each out as a read-only view of the whole
 * table. Callers add an entry to a position, or cut a run of entries out by index as
 * model/board_shape.cpp does, so both the order and the index of an entry matter. Nothing here
 * checks that a resulting position is on the board.
 */
#include "model/board_offsets.h"

#include <array>

namespace {
// Entries 0 to 3 are cut out by index as the orthogonal slice, so a diagonal moved up among them
// would change that slice too.
const std::array<BoardOffset, 12> kRing = {{{0, 1},
                                            {0, -1},
                                            {-1, 0},
                                            {1, 0},
                                            {-1, -1},
                                            {-1, 1},
                                            {1, -1},
                                            {1, 1},
                                            {0, 2},
                                            {0, -2},
                                            {-2, 0},
                                            {2, 0}}};
const std::array<BoardOffset, 8> kEight = {
    {{-1, -1}, {-1, 0}, {0, -1}, {-1, 1}, {1, -1}, {0, 1}, {1, 0}, {1, 1}}};
// The square itself sits at index 6, and entries i and 12 - i are opposites: index 1 is (-2, -1),
// index 11 is (2, 1).
const std::array<BoardOffset, 13> kBand = {{{-2, -2},
                                            {-2, -1},
                                            {-1, -2},
                                            {-1, -1},
                                            {-1, 0},
                                            {0, -1},
                                            {0, 0},
                                            {0, 1},
                                            {1, 0},
                                            {1, 1},
                                            {1, 2},
                                            {2, 1},
                                            {2, 2}}};
const std::array<BoardOffset, 5> kPlus = {{{0, -1}, {-1, 0}, {0, 0}, {1, 0}, {0, 1}}};
} // namespace

std::span<const BoardOffset> RingOffsets() {
    return kRing;
}
std::span<const BoardOffset> EightNeighbourOffsets() {
    return kEight;
}
std::span<const BoardOffset> DiagonalBandOffsets() {
    return kBand;
}
std::span<const BoardOffset> PlusPatternOffsets() {
    return kPlus;
}
