#include "model/rules_casting.h"

#include <array>

#include "spells/spell.h"

int IconKindOfTargetType(const CSpell* spell) {
    if (!spell) return 3;
    switch (spell->GetTargetType()) {
    case 1:
        return 10;
    case 2:
        return 11;
    case 3:
        return 9;
    case 4:
        return 7;
    case 8:
        return 8;
    case 12:
        return 6;
    case 32:
        return 4;
    case 64:
        return 5;
    case 128:
        return 2;
    default:
        return 3;
    }
}

int CursorForState(int iconKind, int state) {
    // States 0, 1, 2 by icon kind 0..12.
    static constexpr std::array<std::array<int, 3>, 13> kByKind{{{0, 0, 0},
                                                                 {0, 400, 422},
                                                                 {439, 437, 438},
                                                                 {429, 427, 428},
                                                                 {432, 430, 431},
                                                                 {435, 433, 434},
                                                                 {403, 401, 402},
                                                                 {409, 407, 408},
                                                                 {406, 404, 405},
                                                                 {413, 411, 412},
                                                                 {426, 424, 425},
                                                                 {416, 414, 415},
                                                                 {0, 0, 0}}};
    // States 4..9 whatever the kind.
    static constexpr std::array<int, 6> kByState{421, 417, 419, 418, 423, 436};
    if (state >= 4 && state <= 9) return kByState[static_cast<std::size_t>(state - 4)];
    // State 3 has no column: the default cursor, as for unknown kinds.
    if (state < 0 || state > 2 || iconKind < 0 || iconKind > 12) return 0;
    return kByKind[static_cast<std::size_t>(iconKind)][static_cast<std::size_t>(state)];
}
