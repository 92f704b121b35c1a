// Unmaking legend cards on both clients of one game, each a real kernel
// with its own view: Fingle's hero moving the groups around it at random,
// Changing Lands and Jumping Land draw from the shared randomizer alike, so
// both clients keep one board.
#include <gtest/gtest.h>

#include <string>

#include "model/group.h"
#include "model/rules_terrain.h"
#include "model/square.h"
#include "spells/spell.h"
#include "testsupport/card_clients.h"
#include "testsupport/card_game.h"

namespace {

using qvtest::CardGame;

struct UnmakingLegendLockstep : qvtest::CardClients {
    // Beyond the summary: where each group stands and each square's terrain.
    std::string State(CardGame& g) override {
        std::string text = Summary(g);
        SGameSentry scope(g.context);
        for (int x = 0; x < 12; ++x)
            for (int y = 0; y < 12; ++y)
                if (CSquare* s = g.At(x, y))
                    text += std::to_string(s->GetTerrainKind()) + (s->GetGroup() ? "g" : ".");
        return text;
    }
};

TEST_F(UnmakingLegendLockstep, FinglesHeroMovesTheGroupsAroundItAlike) {
    Both("groups", [](CardGame& g) {
        CGroup* own = g.Group(g.Red(), 5, 5, 2);
        g.Group(g.Red(), 4, 4, 1);
        g.Group(g.Blue(), 6, 6, 2);
        g.Group(g.Blue(), 6, 4, 1);
        ASSERT_TRUE(g.CastOn(427, g.Red(), own));
    });
    Turns(4);
    // The random moves took the groups around the hero elsewhere.
    In(red, [](CardGame& g) { EXPECT_FALSE(g.At(4, 4)->GetGroup() && g.At(6, 6)->GetGroup()); });
}

TEST_F(UnmakingLegendLockstep, ChangingLandsAndJumpingLandDrawAlike) {
    Both("lands", [](CardGame& g) {
        ASSERT_TRUE(g.CastOn(419, g.Red(), g.At(3, 7)));
        ASSERT_TRUE(g.CastOn(419, g.Blue(), g.At(8, 3)));
        AddHelperToTarget(g.At(5, 5), 3, nullptr, false, true);
        AddHelperToTarget(g.At(7, 7), 3, nullptr, false, true);
        ASSERT_TRUE(g.CastOn(430, g.Blue(), g.At(5, 5)));
        ASSERT_TRUE(g.CastOn(430, g.Red(), g.At(7, 7)));
        g.Group(g.Red(), 5, 5, 2);
        g.Group(g.Blue(), 7, 7, 1);
    });
    Turns(8);
    // The mountains have jumped.
    In(red, [](CardGame& g) {
        EXPECT_FALSE(g.At(5, 5)->GetTerrainKind() == 3 && g.At(7, 7)->GetTerrainKind() == 3);
    });
}

} // namespace
