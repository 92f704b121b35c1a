#pragma once
// Which squares around a reference, or on the whole board, qualify for an
// area effect, a random choice or a hunt: numbered selection algorithms
// that list candidate squares in a fixed order, and the square filter that
// every algorithm applies. Cards pass the numbers and bits as constants.
//
// Every list is canonical, so both clients list the same squares in the
// same order.
#include <memory>

#include "model/choice_filter.h"
#include "model/qv_node.h"

class CSquare;

// A selection's squares; null when empty. Deleting the list deletes its nodes.
using SquareList = std::unique_ptr<QVNode<CSquare>>;

// Bits of the filter flag word.
namespace SquareFilter {
enum : unsigned {
    kNoGroup = 0x1,          // reject a square holding a group
    kNoStructure = 0x2,      // reject a square holding a structure
    kNotTerrain = 0x4,       // reject a square whose terrain bit is in the word
    kNoStructureOwner = 0x8, // reject a part of a Quorvel
    kGroup = 0x10,           // require a group (qualified by 0x100000..0x800000)
    kTown = 0x20,            // require a structure other than a Quorvel
    kTerrain = 0x40,         // require the square's terrain bit to be in the word
    kStructureOwner = 0x80,  // require a part of a Quorvel
    kApart = 0x100,          // with a reference: reject it and its near squares
    kTerrainBits = 0xFFE00,  // one bit per terrain kind
    kOwn = 0x100000,         // with the filter's player: controlled or owned by it
    kEnemy = 0x200000,       // with the filter's player: by someone else
    kNoMonsterGroup = 0x400000,
    kNoRecruitGroup = 0x800000,
    kRingShift = 24, // 0x1000000 << ring (0..5)
    kRingBits = 0x3F000000,
    kSameColumn = 0x40000000, // with a reference: the same x
    kSameRow = 0x80000000,    // with a reference: the same y (both: x or y)
};
}

// Whether the square passes the flag word (and the filter record, when given).
bool SquareMatchesFilter(const CSquare* square, int flags, const ChoiceFilter* filter);
// The flags plus the qualifiers that select squares of this square's kind:
// the group kind and side (with bit 0x10), the structure's side (with bit
// 0x20 and a player), the terrain bit (with bit 0x40). Unchanged for no
// square; 0 for a square off the board.
int DescribeTargetFlags(const CSquare* square, int flags, const ChoiceFilter* filter);
// The list without the squares that fail the filter; null when none is left.
SquareList FilterList(SquareList list, int flags, const ChoiceFilter* filter);
// (flags AND mask) equals mask.
bool AllBitsSet(int flags, int mask);

// A selection algorithm: the squares for a reference, filtered; the count
// written to `count` when given (algorithm 0 and unknown ones leave it).
using SelectionFunction = SquareList (*)(CSquare* reference, int flags, const ChoiceFilter* filter,
                                         int* count);
// By the low byte of the number: 1 the board; 4 the four orthogonal
// neighbours; 6 those with the reference after the first two; 8 the eight
// neighbours; 10 those with the reference after the first four; 11 one
// square of the board drawn with SharedRandom; 18 the 5 x 5 block; 32 the
// connected growth; others none.
SelectionFunction SelectionAlgorithm(int number);
// Codes with a high byte run the combined selection (the growth for a low
// byte of 32, with the code's bit 256 rejecting squares that carry the
// filter's spell number); others run SelectionAlgorithm of the code.
SquareList SelectTargets(int code, CSquare* reference, int flags, const ChoiceFilter* filter,
                         int* count);
// The number of squares the algorithm selects.
int SelectTargetsBy(int number, CSquare* reference, int flags, const ChoiceFilter* filter);
// The squares of the whole board that pass.
int CountOnBoard(int flags, const ChoiceFilter* filter);
// Algorithm 1: every board square in canonical order that passes.
SquareList SelectTargetsCounted(CSquare* reference, int flags, const ChoiceFilter* filter,
                                int* count);
