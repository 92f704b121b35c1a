// Both clients of one game, each with its own real kernel and view, play
// the same turns with Faerie Circle (its countdown drawn from the shared
// randomizer), Deluge, Pact of Mystery and Prophet in effect. After every
// step their summaries and shared draws are equal.
#include <gtest/gtest.h>

#include <string>

#include "cards/ambervale_ii/tests/life_nature_support.h"
#include "kernel/orders/game_summary.h"
#include "model/rules_groups.h"
#include "testsupport/card_clients.h"

namespace {

using namespace lifenature;
using qvtest::CardGame;

struct LifeNatureLockstep : qvtest::CardClients {
    // The summary with each player's income.
    std::string State(CardGame& g) override {
        std::string text = Summary(g);
        SGameSentry scope(g.context);
        for (CPlayer* p : {g.Red(), g.Blue()}) {
            text += "\nincome";
            for (int sphere : CSpellCost::kSpheres) text += " " + std::to_string(Income(p, sphere));
        }
        return text;
    }
};

TEST_F(LifeNatureLockstep, FaerieCircleDrawsTheSameCountdownOnBothClients) {
    Both("setup", [](CardGame& g) {
        SetTerrain(g.At(5, 5), 1);
        g.Group(g.Red(), 5, 5, 2);
        g.Group(g.Blue(), 8, 8, 1);
        ASSERT_TRUE(CastOnSquare(g, 220, g.Red(), g.At(5, 5)));
    });
    int draws = 0;
    for (int turn = 1; turn <= 8; ++turn)
        Both("turn " + std::to_string(turn), [&](CardGame& g) {
            g.RunTurn();
            draws = Draws(g);
        });
    // The group went and came back, blessed, on both.
    for (int side : {0, 1}) {
        CardGame& g = Client(side);
        SGameSentry scope(g.context);
        CGroup* back = g.At(5, 5)->GetGroup();
        ASSERT_TRUE(back) << side;
        EXPECT_EQ(CountWithSpell(back, 4124), 2) << side;
    }
    EXPECT_GT(draws, 0);
}

TEST_F(LifeNatureLockstep, DelugeAgrees) {
    Both("setup", [](CardGame& g) {
        SetTerrain(g.At(5, 5), 2);
        SetTerrain(g.At(2, 8), 2);
        PlaceTown(g.At(5, 4), g.Blue());
        g.Group(g.Red(), 5, 6, 1);
        ASSERT_TRUE(CastOnWorld(g, 9, g.Red()));
    });
    for (int turn = 1; turn <= 3; ++turn)
        Both("turn " + std::to_string(turn), [](CardGame& g) { g.RunTurn(); });
}

TEST_F(LifeNatureLockstep, PactOfMysteryAndProphetAgree) {
    Both("setup", [](CardGame& g) {
        g.Group(g.Red(), 4, 4, 2, 0, 16);
        g.Group(g.Blue(), 4, 5, 3);
        ASSERT_TRUE(g.CastOn(190, g.Red(), g.At(4, 4)->GetGroup()->GetFirstCreature()));
        ASSERT_TRUE(CastOnWorld(g, 224, g.Blue()));
    });
    Both("battle", [](CardGame& g) { CompleteGroupMoveTo(g.At(4, 5)->GetGroup(), g.At(4, 4)); });
    for (int turn = 1; turn <= 3; ++turn)
        Both("turn " + std::to_string(turn), [](CardGame& g) { g.RunTurn(); });
}

} // namespace
