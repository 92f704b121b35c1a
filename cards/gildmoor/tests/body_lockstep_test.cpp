// Both clients of one game, each with its own real kernel and view, play
// the Body cards that fight, split groups and pave alike: a Carnivorous
// Plant's battle broken off in its fourth round, an outcast that leaves its
// group as it moves (and one of each player whose move is refused), Seedbearers paving the
// squares they enter, and a Mountaindancer's group climbing; with equal
// summaries, shared draws and trace lines every turn.
#include <gtest/gtest.h>

#include <string>

#include "cards/frostvale/tests/traced_clients.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/rules_groups.h"
#include "model/rules_players.h"
#include "model/rules_terrain.h"
#include "model/square.h"
#include "spells/spell.h"
#include "testsupport/card_game.h"

namespace {

using qvtest::CardGame;

constexpr int kPlains = 0, kWater = 2, kMountain = 3;

struct GildmoorBodyLockstep : frostvale::TracedClients {
    // The summary, every group a square holds (its controller, living count
    // and hit points) and the terrain of the rows the groups walk.
    std::string State(CardGame& g) override {
        std::string text = Summary(g);
        SGameSentry scope(g.context);
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 12; ++x) {
                CSquare* square = g.At(x, y);
                if (!square) continue;
                if (y >= 3 && y <= 8) text += " t" + std::to_string(square->GetTerrainKind());
                for (CGroup* group : square->GetGroups()) {
                    text += "\n@" + std::to_string(x) + "," + std::to_string(y) + " p" +
                            std::to_string(GetPlayerIndex(group->GetController())) + " x" +
                            std::to_string(group->CountLiving());
                    for (QVCreature* c : group->Walk())
                        text += " " + std::to_string(c->GetHitPoints());
                }
            }
        return text;
    }
    static void Terrain(CardGame& g, int x, int y, int kind) {
        AddHelperToTarget(g.At(x, y), kind, nullptr, true, true);
    }
};

TEST_F(GildmoorBodyLockstep, PlantOutcastsSeedbearersAndDancerPlayAlike) {
    Both("setup", [](CardGame& g) {
        // The plant and a blue group beside it that it beats.
        ASSERT_TRUE(g.CastOn(1008, g.Red(), static_cast<CSpellTarget*>(g.At(4, 4))));
        g.Group(g.Blue(), 4, 5, 2);
        // An outcast leaves its group as the group moves; two others' moves
        // into water are refused.
        CGroup* leaving = g.Group(g.Red(), 8, 3, 3);
        ASSERT_TRUE(g.CastOn(1013, g.Red(), leaving->GetFirstCreature()));
        CompleteGroupMoveTo(leaving, g.At(8, 4));
        Terrain(g, 2, 8, kWater);
        CGroup* refused = g.Group(g.Red(), 2, 7, 3);
        ASSERT_TRUE(g.CastOn(1013, g.Red(), refused->GetFirstCreature()));
        CompleteGroupMoveTo(refused, g.At(2, 8));
        Terrain(g, 6, 2, kWater);
        CGroup* blueRefused = g.Group(g.Blue(), 6, 3, 3);
        ASSERT_TRUE(g.CastOn(1013, g.Blue(), blueRefused->GetFirstCreature()));
        CompleteGroupMoveTo(blueRefused, g.At(6, 2));
        // Seedbearers walk onto plains.
        Terrain(g, 6, 7, kPlains);
        CGroup* seeds = g.Group(g.Blue(), 6, 8, 2);
        ASSERT_TRUE(g.CastOn(1014, g.Blue(), seeds));
        CompleteGroupMoveTo(seeds, g.At(6, 7));
        // A dancer's group climbs a mountain.
        Terrain(g, 9, 6, kMountain);
        CGroup* dancers = g.Group(g.Red(), 9, 7, 2);
        ASSERT_TRUE(g.CastOn(1011, g.Red(), dancers->GetFirstCreature()));
        CompleteGroupMoveTo(dancers, g.At(9, 6));
    });
    EXPECT_GT(TracedTurns(3), 0) << "the plant's battle draws";
    Each([](CardGame& g) {
        ASSERT_TRUE(g.At(4, 4)->GetGroup());
        EXPECT_TRUE(g.At(4, 4)->GetGroup()->GetFirstCreature()->IsMonster());
        ASSERT_EQ(g.At(8, 3)->CountGroups(), 1);
        EXPECT_EQ(g.At(8, 3)->GetGroup()->CountLiving(), 2) << "the outcast went alone";
        EXPECT_EQ(g.At(2, 7)->CountGroups(), 1) << "the refused outcast rejoined";
        EXPECT_EQ(g.At(2, 7)->GetGroup()->CountLiving(), 3);
        ASSERT_EQ(g.At(6, 3)->CountGroups(), 1);
        EXPECT_EQ(g.At(6, 3)->GetGroup()->CountLiving(), 3) << "so did the other player's";
        EXPECT_EQ(g.At(6, 7)->GetTerrainKind(), 1);
        EXPECT_TRUE(g.At(9, 6)->GetGroup());
    });
}

} // namespace
