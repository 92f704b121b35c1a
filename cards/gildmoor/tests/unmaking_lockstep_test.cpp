// Both clients of one game, each with its own real kernel and view, play
// the Unmaking cards with random steps alike: equal summaries, shared draws
// and trace lines every turn.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "cards/frostvale/tests/traced_clients.h"
#include "cards/gildmoor/tests/gildmoor_test_support.h"
#include "model/group.h"
#include "model/model_rules.h"
#include "model/rules_terrain.h"
#include "model/square.h"
#include "spells/spell.h"
#include "testsupport/card_game.h"
#include "testsupport/card_test_support.h"

namespace {

using qvtest::CardGame;

// Tests change both games by handing one lambda to Both, so the clients get the same steps in the
// same order, and then run turns with TracedTurns. State is the text of one game: a change by a
// card that shows nowhere in it goes unnoticed here.
struct GildmoorUnmakingLockstep : frostvale::TracedClients {
    // The summary, the world's lasting spells and every group's square.
    std::string State(CardGame& g) override {
        std::string text = Summary(g);
        SGameSentry scope(g.context);
        text += "\nworld";
        text += gildmoor::LiveSpells(&g.world);
        text += "\nswamps";
        // Walking y and then x gives an order that doesn't depend on which square turned first:
        // swamps at 5,5 and 4,5 read " 4,5 5,5".
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 12; ++x)
                if (CSquare* s = g.At(x, y); s && s->GetTerrainKind() == 7)
                    text += " " + std::to_string(x) + "," + std::to_string(y);
        text += "\ngroups";
        qvtest::ForEachGroup(g, [&](int x, int y, CGroup* group) {
            text += " " + std::to_string(x) + "," + std::to_string(y) + ":" +
                    std::to_string(group->CountLiving());
        });
        return text;
    }
};

TEST_F(GildmoorUnmakingLockstep, FizzleDispelsTheSameWorldSpellOnBothClients) {
    Both("world spells", [](CardGame& g) {
        g.Group(g.Red(), 4, 4, 1);
        g.Group(g.Blue(), 8, 8, 1);
        // Three world spells, so Fizzle has a choice to draw for: three at the first cast and, if
        // none ends by itself, two at the second. A failed ASSERT leaves this lambda, not the
        // test.
        ASSERT_TRUE(g.CastOn(1023, g.Red(), &g.world));
        ASSERT_TRUE(g.CastOn(1017, g.Blue(), &g.world));
        ASSERT_TRUE(g.CastOn(1020, g.Red(), &g.world));
    });
    TracedTurns(1);
    for (int round = 1; round <= 2; ++round) {
        Both("fizzle " + std::to_string(round),
             [](CardGame& g) { ASSERT_TRUE(g.CastOn(1081, g.Blue(), &g.world)); });
        TracedTurns(1);
    }
}

TEST_F(GildmoorUnmakingLockstep, HorsingAroundPushesBothPlayersGroupsAlike) {
    Both("groups", [](CardGame& g) {
        g.Group(g.Red(), 4, 4, 2);
        g.Group(g.Blue(), 8, 8, 1);
        g.Group(g.Blue(), 8, 7, 1);
    });
    for (int round = 1; round <= 2; ++round) {
        Both("horsing around " + std::to_string(round), [](CardGame& g) {
            for (auto [owner, x, y] : {std::tuple{g.Red(), 4, 4}, {g.Blue(), 8, 8}}) {
                // The search stops at the first hit, so in round 1 blue's group is the one at 8,7
                // (row 7 comes before row 8), not the one at 8,8. x and y serve the failure
                // message alone.
                CGroup* group = nullptr;
                // The groups may have moved: the first of the owner's.
                for (int yy = 0; yy < 12 && !group; ++yy)
                    for (int xx = 0; xx < 12 && !group; ++xx)
                        if (CSquare* s = g.At(xx, yy);
                            s && s->GetGroup() && s->GetGroup()->GetController() == owner)
                            group = s->GetGroup();
                ASSERT_TRUE(group) << x << "," << y;
                ASSERT_TRUE(g.CastOn(1082, owner, group));
            }
        });
        EXPECT_GE(TracedTurns(2), 0);
    }
}

TEST_F(GildmoorUnmakingLockstep, MudslingingTurnsTheSameSquareSwampOnBothClients) {
    Both("forest", [](CardGame& g) {
        // A chain whose squares touch by a side, aimed at from its end 6,6. If 5,5 turns swamp,
        // 6,5 and 6,6 are left as a region of two and the next cast is refused.
        for (auto [x, y] : {std::pair{4, 4}, {4, 5}, {5, 5}, {6, 5}, {6, 6}})
            AddHelperToTarget(g.At(x, y), 1, nullptr, true, true);
    });
    for (int round = 1; round <= 3; ++round) {
        // Once the region is too small it is refused on both.
        Both("mudslinging " + std::to_string(round),
             [](CardGame& g) { g.CastOn(1085, g.Red(), static_cast<CSpellTarget*>(g.At(6, 6))); });
        TracedTurns(1);
    }
    int swamps = 0;
    In(red, [&](CardGame& g) {
        for (auto [x, y] : {std::pair{4, 4}, {4, 5}, {5, 5}, {6, 5}, {6, 6}})
            swamps += g.At(x, y)->GetTerrainKind() == 7;
    });
    // The first cast has five squares to work on; later ones may be refused, depending on the
    // draws, so no exact number is expected.
    EXPECT_GE(swamps, 1);
}

TEST_F(GildmoorUnmakingLockstep, UnstableMagickPicksTheSamePendingSpellOfEitherPlayer) {
    Both("magick", [](CardGame& g) { ASSERT_TRUE(g.CastOn(1088, g.Blue(), &g.world)); });
    for (int round = 1; round <= 3; ++round) {
        // Each player's orders, entered alike on both clients.
        Both("orders " + std::to_string(round), [round](CardGame& g) {
            // Four orders are pending each round, a world spell and a group spell from each
            // player, so the pick can fall on either kind and either owner.
            for (int side : {0, 1}) {
                CPlayer* owner = side == 0 ? g.Red() : g.Blue();
                CSpell* famine = CreateSpell(1017, owner);
                famine->SetTarget(&g.world);
                EXPECT_TRUE(g.kernel.Player(side)->AddPotent(famine));
                CSpell* legion = CreateSpell(105, owner);
                // The row follows the round, so new groups start on squares no earlier round used:
                // 2,1 and 9,1, then 2,2 and 9,2.
                legion->SetGroup(g.Group(owner, side == 0 ? 2 : 9, round, 2));
                EXPECT_TRUE(g.kernel.Player(side)->AddPotent(legion));
            }
        });
        EXPECT_GE(TracedTurns(1), 1);
    }
    // The same messages on both clients, one per turn.
    std::vector<std::string> said[2];
    for (int side : {0, 1})
        for (const auto& line : Client(side).ui.chat)
            if (line.text.find(" is unstable!") != std::string::npos)
                said[side].push_back(line.text);
    // The texts stand in the order they were said, so this compares the picks turn by turn. Three
    // lines in three turns leave no room for a refused group spell to speak once per creature.
    EXPECT_EQ(said[0], said[1]);
    EXPECT_EQ(said[0].size(), 3u);
}

} // namespace
