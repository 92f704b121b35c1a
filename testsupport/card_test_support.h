#pragma once
// Pieces the card sets' saved-game tests share: a headless scope for
// message boxes, the creatures on a square, a step run inside a game's
// sentry, a seed that makes the next shared draw known, and the
// save-and-load copy of one game into another.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/randomizer.h"
#include "interfaces/game_context.h"
#include "kernel/records/saved_game.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/square.h"
#include "platform/message_box.h"
#include "testsupport/card_game.h"

namespace qvtest {

// Message boxes are recorded, not shown, while a test runs; cleared after.
struct Headless {
    Headless() { qvplatform::SetHeadlessMode(1); }
    ~Headless() {
        qvplatform::ClearShownBoxes();
        qvplatform::SetHeadlessMode(-1);
    }
};

inline std::vector<QVCreature*> Creatures(CardGame& g, int x, int y) {
    CGroup* group = g.At(x, y)->GetGroup();
    return group ? group->Walk() : std::vector<QVCreature*>{};
}

template <class F> void Step(CardGame& g, F f) {
    SGameSentry scope(g.context);
    f(g);
}

// Runs the same turns on a game and its reloaded copy; their summaries
// agree after each.
template <class F> void ExpectTurnsAlike(CardGame& a, CardGame& b, int turns, F summary) {
    for (int turn = 1; turn <= turns; ++turn) {
        for (CardGame* g : {&a, &b}) {
            SGameSentry scope(g->context);
            g->RunTurn();
        }
        EXPECT_EQ(summary(b), summary(a)) << "turn " << turn;
    }
}

// Calls f(x, y, group) for each square's group, row by row.
template <class F> void ForEachGroup(CardGame& g, F f) {
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x)
            if (CSquare* s = g.At(x, y); s && s->GetGroup()) f(x, y, s->GetGroup());
}

// Reseeds the shared randomizer so its next draw of n answers value.
inline void NextDrawIs(unsigned n, unsigned value) {
    for (std::uint32_t seed = 1; seed < 100000; ++seed) {
        QVRandomizer copy(seed);
        if (copy.Draw(n - 1, "probe") == value) {
            GetSharedRandomizer()->Reseed(seed);
            return;
        }
    }
}

// A fresh game (seed 1) loaded from the bytes `from` saves now; null when
// the load refuses them. The save comes first, as the game is built after.
inline std::unique_ptr<CardGame> Reloaded(CardGame& from) {
    std::vector<std::uint8_t> bytes;
    {
        SGameSentry scope(from.context);
        bytes = CSavedGame(from.kernel, nullptr).SaveBytes();
    }
    auto to = std::make_unique<CardGame>(1);
    SGameSentry scope(to->context);
    if (!CSavedGame(to->kernel, nullptr).LoadBytes(bytes, "test game")) return nullptr;
    return to;
}

} // namespace qvtest
