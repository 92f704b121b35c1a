/*
 * Translates between house indexes, letters and bits, mana masks and names, and ranks plan
 * answers, with a neutral fallback for unknown input instead of a failure.
 */
#pragma once
// TEMPORARY: the few vocabulary lookups the spell framework needs, until the
// model's vocabulary tables are on main. Internal linkage only.
#include <string>
#include <utility>

namespace {
// Gives two mana masks: house 2 yields 4 and 32, Clarity and World.
inline std::pair<int, int> HouseManaPair(int house) {
    static const std::pair<int, int> t[13] = {{0, 0},  {1, 16}, {4, 32}, {4, 1},  {32, 1},
                                              {1, 8},  {32, 8}, {2, 32}, {8, 16}, {8, 2},
                                              {16, 2}, {2, 4},  {16, 4}};
    return house >= 0 && house <= 12 ? t[house] : std::pair<int, int>{0, 0};
}
inline char HouseLetter(int house) {
    return house >= 0 && house <= 12 ? "-mlhnjbudpawi"[house] : '-';
}
inline int HouseIndexFromLetter(char c) {
    // Starts at 1, so '-' counts as unknown and gives 13, one past the last house.
    for (int h = 1; h <= 12; ++h)
        if ("-mlhnjbudpawi"[h] == c) return h;
    return 13;
}
inline int ManaIndexFromMask(int mask) {
    switch (mask) {
    case 1:
        return 1;
    case 2:
        return 2;
    case 4:
        return 3;
    case 8:
        return 4;
    case 16:
        return 5;
    case 32:
        return 6;
    // All six bits together; other combinations, such as 5, give 0.
    case 63:
        return 7;
    default:
        return 0;
    }
}
inline const std::string& ManaName(int mask) {
    static const std::string t[8] = {"No_mana", "Order", "Strife", "Clarity",
                                     "Mystery", "Will",  "World",  "Any_mana"};
    return t[ManaIndexFromMask(mask)];
}
inline int CombineAnswers(int a, int b) {
    // Ordered by precedence: 4 with 1 gives 4, 1 with 5 gives 1.
    for (int c : {2, 3, 4, 6, 1})
        if (a == c || b == c) return c;
    return 5;
}
} // namespace
namespace {
inline int HouseBitFromIndex(int house) {
    // The bits do not follow index order, so they cannot be computed by shifting.
    static const int t[13] = {0, 4, 8, 2048, 512, 16, 1, 256, 128, 1024, 64, 32, 2};
    return house >= 0 && house <= 12 ? t[house] : 0;
}
} // namespace
