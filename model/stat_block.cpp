/*
 * Adds and subtracts stat blocks field by field and looks up fixed blocks by class code or card
 * number. Both lookups return references to static data and fall back on one shared zero block, so
 * callers can add the result without testing it.
 */
#include "model/stat_block.h"

#include <array>
#include <bit>
#include <map>

StatBlock& StatBlock::operator+=(const StatBlock& o) {
    melee += o.melee;
    missile += o.missile;
    maxHitPoints += o.maxHitPoints;
    armor += o.armor;
    attacks += o.attacks;
    level += o.level;
    houseBit |= o.houseBit;
    return *this;
}

StatBlock& StatBlock::operator-=(const StatBlock& o) {
    melee -= o.melee;
    missile -= o.missile;
    maxHitPoints -= o.maxHitPoints;
    armor -= o.armor;
    attacks -= o.attacks;
    level -= o.level;
    // Not an exact undo of the addition: 4 combined with 4 stays 4, and taking 4 away leaves 0.
    houseBit &= ~o.houseBit;
    return *this;
}

StatBlock operator+(StatBlock a, const StatBlock& b) {
    return a += b;
}
StatBlock operator-(StatBlock a, const StatBlock& b) {
    return a -= b;
}

namespace {
// Spelled out because a default StatBlock has 1 attack and would change a sum.
const StatBlock kZero = StatBlock::Zero();
}

const StatBlock& RecruitClassStats(int classCode) {
    //                                                melee missile hp armor attacks level house
    static const std::array<StatBlock, 5> table = {{{0, 0, 0, 0, 0, 0, 0},
                                                    {2, 0, 0, 1, 0, 0, 0},
                                                    {0, 2, 0, 0, 0, 0, 0},
                                                    {0, 0, 0, 0, 0, 0, 0},
                                                    {0, 0, 7, 0, 1, 1, 0}}};
    unsigned code = static_cast<unsigned>(classCode);
    // Code 8 has its lowest set bit at 3 and takes entry 4; code 6 takes entry 2, its higher bit
    // ignored. Code 16 gives 5, past the table.
    unsigned entry = code == 0 ? 0 : static_cast<unsigned>(std::countr_zero(code)) + 1;
    return entry < table.size() ? table[entry] : kZero;
}

const StatBlock& CardStatDeltas(int cardNumber) {
    static const std::map<int, StatBlock> deltas = {
        {448, {1, 0, 0, -1, 1, -1, 0}},
        {814, {0, 1, 0, 0, 0, 0, 0}},
        {815, {2, 0, 0, -1, 0, 0, 0}},
        {816, {0, 0, 0, 0, 0, 1, 0}},
    };
    auto it = deltas.find(cardNumber);
    return it == deltas.end() ? kZero : it->second;
}
