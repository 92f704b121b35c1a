// Both clients of one game, each with its own real kernel and view, hand
// out the edge alike while Lienna's hero keeps it for its player against
// the commence phase's award, and after the hero's death.
#include <gtest/gtest.h>

#include <string>

#include "model/creature.h"
#include "model/group.h"
#include "model/rules_players.h"
#include "model/rules_terrain.h"
#include "model/square.h"
#include "testsupport/card_clients.h"
#include "testsupport/card_game.h"

namespace {

using qvtest::CardGame;

struct LifeLockstep : qvtest::CardClients {
    // The summary and the player who has the edge, by index.
    std::string State(CardGame& g) override {
        std::string text = Summary(g);
        SGameSentry scope(g.context);
        return text + "\nedge " + std::to_string(GetPlayerIndex(g.kernel.GetPlayerByEdge(true)));
    }
    static int EdgeIndex(CardGame& g) {
        SGameSentry scope(g.context);
        return GetPlayerIndex(g.kernel.GetPlayerByEdge(true));
    }
};

TEST_F(LifeLockstep, LiennasEdgeAgainstTheAward) {
    Both("lienna", [](CardGame& g) {
        AddTerrainToSquare(g.At(6, 6), 1, nullptr, false, true);
        CGroup* blues = g.Group(g.Blue(), 6, 6, 1);
        ASSERT_TRUE(g.CastOn(440, g.Blue(), blues));
    });
    EXPECT_EQ(EdgeIndex(red), 1);
    // Red gains the larger initiative twice; blue keeps the edge.
    for (int turn = 0; turn < 2; ++turn) {
        Both("award " + std::to_string(turn), [](CardGame& g) {
            g.Red()->AddInitiativeDelta(2);
            g.RunTurn();
        });
        EXPECT_EQ(EdgeIndex(red), 1);
        EXPECT_EQ(EdgeIndex(blue), 1);
    }
    Both("hero dies", [](CardGame& g) {
        CGroup* blues = g.At(6, 6)->GetGroup();
        ASSERT_TRUE(blues);
        for (QVCreature* c : blues->Walk())
            if (c->FindSpell(4174)) c->Kick(nullptr, nullptr, 3);
    });
    Both("award after", [](CardGame& g) {
        g.Red()->AddInitiativeDelta(2);
        g.RunTurn();
    });
    EXPECT_EQ(EdgeIndex(red), 0);
    EXPECT_EQ(EdgeIndex(blue), 0);
}

} // namespace
