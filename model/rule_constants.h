#pragma once
// The game's rule constants, the creature kill state and small conversions
// of stored values. Each constant has one definition that every rule reads.
#include "foundation/geometry.h"

constexpr int HandSize() {
    return 5;
}
constexpr int MaxCreaturesPerGroup() {
    return 8;
}
constexpr int MaxBattleRounds() {
    return 10;
}
constexpr int SureHitMissCount() {
    return 5;
}
constexpr int MaxNovicesPerStructure() {
    return 8;
}
constexpr int StartingNovices() {
    return 6;
}
// Format version of a new collection and schema of the collection archive.
constexpr int CollectionSchema() {
    return 30;
}
constexpr bool IsSchemaTen(int schema) {
    return schema == 10;
}

// Kill state of a creature.
enum : int { KillStateNone = 1, KillStateHasKilled = 2, KillStatePromoted = 3 };
// 1 becomes 2; other states stay.
void MarkHasKilled(int& state);
// 2 becomes 3 and answers true; other states stay and answer false.
bool MarkPromoted(int& state);
constexpr int KillStateFromPromotedFlag(bool promoted) {
    return promoted ? KillStatePromoted : KillStateNone;
}

// A move-direction code of a stored group: 1 -> 2, 2 -> 1, 3 -> 0, 4 -> 3, else -1.
int StoredMoveCode(int stored);
// A flag of a stored square: 1 -> 4, 2 -> 2, else 0.
int StoredSquareFlag(int stored);
// 1-based position of the lowest set bit of the word shifted right by 20.
int HighFieldBitPosition(int flags);
// Edge bits of a direction index 0..7; 0 outside.
int EdgeBits(int direction);
// Layer 1 shifts left by 4, layer 2 by 8, other layers leave the value.
int ShiftToLayer(int value, int layer);
// 2 when equal; otherwise 0 when b is (0, 0); otherwise 1 when a is not
// (0, 0) and 0 when it is.
int ComparePositions(CPoint a, CPoint b);
