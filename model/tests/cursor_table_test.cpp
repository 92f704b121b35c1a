#include "model/rules_casting.h"

#include <gtest/gtest.h>

namespace {

TEST(CursorTable, StatesByKind) {
    struct Case {
        int kind, state, cursor;
    };
    const Case cases[] = {
        {0, 0, 0},
        {1, 0, 0},
        {1, 1, 400},
        {1, 2, 422},
        {2, 0, 439},
        {6, 1, 401},
        {7, 2, 408},
        {8, 0, 406},
        {9, 1, 411},
        {10, 2, 425},
        {11, 0, 416},
        {12, 1, 0},
        {3, 4, 421},
        {0, 5, 417},
        {12, 6, 419},
        {5, 7, 418},
        {4, 8, 423},
        {2, 9, 436},
        {-1, 8, 423},
        {13, 1, 0},
        {-1, 0, 0},
        {5, 10, 0},
        {5, -1, 0},
        // State 3 has no column of its own: the default cursor, never the
        // next kind's entry, and nothing past the table for kind 12.
        {1, 3, 0},
        {11, 3, 0},
        {12, 3, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CursorForState(c.kind, c.state), c.cursor) << c.kind << "/" << c.state;
}

// States 0, 1 and 2 of every icon kind, row by row.
TEST(CursorTable, EveryKindForTheFirstThreeStates) {
    const int rows[13][3] = {
        {0, 0, 0},       {0, 400, 422},   {439, 437, 438}, {429, 427, 428}, {432, 430, 431},
        {435, 433, 434}, {403, 401, 402}, {409, 407, 408}, {406, 404, 405}, {413, 411, 412},
        {426, 424, 425}, {416, 414, 415}, {0, 0, 0},
    };
    for (int kind = 0; kind < 13; ++kind)
        for (int state = 0; state < 3; ++state)
            EXPECT_EQ(CursorForState(kind, state), rows[kind][state]) << kind << "/" << state;
}

} // namespace
