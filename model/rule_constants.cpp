/*
 * Small conversions that share no state: each answer depends on the arguments alone, and the
 * table-like ones give a fixed default outside their range. In these functions the kill state
 * moves only forward, 1 to 2 to 3, so a promotion needs a kill first.
 */
#include "model/rule_constants.h"

#include <bit>

void MarkHasKilled(int& state) {
    if (state == KillStateNone) state = KillStateHasKilled;
}

bool MarkPromoted(int& state) {
    if (state != KillStateHasKilled) return false;
    state = KillStatePromoted;
    return true;
}

int StoredMoveCode(int stored) {
    switch (stored) {
    case 1:
        return 2;
    case 2:
        return 1;
    case 3:
        return 0;
    case 4:
        return 3;
    default:
        return -1;
    }
}

int StoredSquareFlag(int stored) {
    switch (stored) {
    case 1:
        return 4;
    case 2:
        return 2;
    default:
        return 0;
    }
}

int HighFieldBitPosition(int flags) {
    // The cast makes the shift fill with zeros for a negative value. Example: 0x00600000 gives 6,
    // whose lowest set bit is bit 1, so the answer is 2.
    unsigned high = static_cast<unsigned>(flags) >> 20;
    return high == 0 ? 0 : std::countr_zero(high) + 1;
}

int EdgeBits(int direction) {
    static const int bits[8] = {6, 4, 2, 20, 10, 16, 8, 24};
    return direction >= 0 && direction < 8 ? bits[direction] : 0;
}

int ShiftToLayer(int value, int layer) {
    if (layer == 1) return static_cast<int>(static_cast<unsigned>(value) << 4);
    if (layer == 2) return static_cast<int>(static_cast<unsigned>(value) << 8);
    return value;
}

int ComparePositions(CPoint a, CPoint b) {
    const CPoint origin{0, 0};
    if (a == b) return 2;
    if (b == origin) return 0;
    return a != origin ? 1 : 0;
}
