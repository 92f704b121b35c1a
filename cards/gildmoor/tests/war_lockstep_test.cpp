// Both clients of one game, each with its own real kernel and view, play
// the War cards alike: the paired legends from either side, Book of War's
// level helpers, both players' cannons, the edge of Challenge, decoys in
// battle, Defensive Pact's town drawn among several and General's moving
// zones, with equal summaries, shared draws and trace lines every turn.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "cards/frostvale/tests/traced_clients.h"
#include "cards/gildmoor/tests/gildmoor_test_support.h"
#include "cards/gildmoor/tests/war_state.h"
#include "foundation/tests/test_log.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/recruit_factory.h"
#include "model/rules_groups.h"
#include "model/rules_players.h"
#include "model/square.h"
#include "spells/layer_state.h"
#include "spells/spell.h"
#include "spells/spell_registry.h"
#include "testsupport/card_game.h"
#include "testsupport/card_test_support.h"

namespace {

using gildmoor::CountOn;
using gildmoor::Town;
using qvtest::CardGame;

constexpr int kWar = 32;

struct GildmoorWarLockstep : frostvale::TracedClients {
    // The summary, who has the edge, the world's spells, and per square its
    // structure and owner, its live spells and its groups' creatures.
    std::string State(CardGame& g) override { return Summary(g) + gildmoor::WarBoardText(g); }
    // A step on both clients whose trace lines (the casts' draws among
    // them) and states must be alike; answers the shared draws traced.
    template <class F> int TracedBoth(const std::string& what, F step) {
        std::vector<std::string> lines[2];
        for (int side : {0, 1}) {
            std::string text;
            {
                qvtest::LogCapture log(7);
                In(Client(side), step);
                text = log.Text();
            }
            static const std::regex stamp(R"(\d{4}/\d\d/\d\d \d\d:\d\d:\d\d  )");
            std::istringstream in(std::regex_replace(text, stamp, "\n"));
            for (std::string line; std::getline(in, line);)
                if (!line.empty()) lines[side].push_back(line);
        }
        EXPECT_EQ(lines[0], lines[1]) << what;
        EXPECT_EQ(State(red), State(blue)) << what;
        int draws = 0;
        for (const std::string& line : lines[0])
            draws += line.find("(SRandom)") != std::string::npos;
        return draws;
    }
    // One turn as TracedTurns runs it; answers its trace lines, alike on
    // both clients.
    std::vector<std::string> TracedTurnLines() {
        ExchangeManaChoices();
        std::vector<std::string> r = TracedTurn(red), b = TracedTurn(blue);
        EXPECT_EQ(r, b);
        EXPECT_EQ(State(red), State(blue));
        return r;
    }
    static int CountLines(const std::vector<std::string>& lines, const std::string& piece) {
        int count = 0;
        for (const std::string& line : lines) count += line.find(piece) != std::string::npos;
        return count;
    }
    // The red client's state, for the checks after the turns.
    std::string RedState() { return State(red); }

    static CPlayer* Side(CardGame& g, int side) { return side == 0 ? g.Red() : g.Blue(); }
    static void Move(CardGame& g, int x, int y, int toX, int toY) {
        CGroup* group = g.At(x, y)->GetGroup();
        ASSERT_TRUE(group) << x << "," << y;
        CompleteGroupMoveTo(group, g.At(toX, toY));
    }
    static CSpell* CastOnSquare(CardGame& g, int number, CPlayer* owner, int x, int y) {
        return g.CastOn(number, owner, static_cast<CSpellTarget*>(g.At(x, y)));
    }
    // The paired legends, cast from the hand by one side: both heroes stand on
    // its structure on both clients, and neither legend can be cast again by
    // either player; the heroes then fight alike.
    void PairedLegends(int number, int side) {
        TracedBoth("legend", [&](CardGame& g) {
            Town(g, 4, 4, Side(g, side));
            Town(g, 8, 8, Side(g, 1 - side));
            ASSERT_TRUE(CastOnSquare(g, number, Side(g, side), 4, 4));
            CGroup* heroes = g.At(4, 4)->GetGroup();
            ASSERT_TRUE(heroes);
            ASSERT_EQ(heroes->CountLiving(), 2);
            int vlad = 0, oro = 0;
            for (QVCreature* c : heroes->Walk()) {
                if (CountOn(c, 4373) == 1 && CountOn(c, 8) == 1) vlad += c->GetHouseBit() == kWar;
                if (CountOn(c, 4343) == 1 && CountOn(c, 6) == 1) ++oro;
            }
            EXPECT_EQ(vlad, 1);
            EXPECT_EQ(oro, 1);
            for (int again : {1096, 1012})
                for (int player : {0, 1})
                    EXPECT_FALSE(CastOnSquare(g, again, Side(g, player), 8, 8))
                        << again << " by " << player;
            EXPECT_FALSE(g.At(8, 8)->GetGroup());
            Prey(g, Side(g, 1 - side), 4, 5, 2);
            Move(g, 4, 5, 4, 4);
        });
        EXPECT_GT(TracedTurns(2), 0) << "the heroes' battle draws";
    }
    // Weak groups for a killer to beat.
    static void Prey(CardGame& g, CPlayer* owner, int x, int y, int count) {
        CGroup* group = g.Group(owner, x, y, count);
        for (QVCreature* c : group->Walk()) c->SetHitPoints(1);
    }
};

TEST_F(GildmoorWarLockstep, VladAndOroFromRedsHandBringsOroAlike) {
    PairedLegends(1096, 0);
}

TEST_F(GildmoorWarLockstep, OroAndVladFromBluesHandBringsVladAlike) {
    PairedLegends(1012, 1);
}

TEST_F(GildmoorWarLockstep, BookOfWarRaisesPromotedKillersOfBothPlayersAlike) {
    TracedBoth("book", [](CardGame& g) {
        // Red's book serves both players' killers; it is not stackable,
        // so blue's is refused while it lies on the World.
        ASSERT_TRUE(g.CastOn(1089, g.Red(), &g.world));
        EXPECT_FALSE(g.CastOn(1089, g.Blue(), &g.world));
        // A promoted group of each player, and prey beside it.
        for (auto [side, x, y] : {std::tuple{0, 4, 4}, {1, 8, 8}}) {
            CGroup* killers = g.Group(Side(g, side), x, y, 4);
            for (QVCreature* c : killers->Walk()) {
                c->SetMaxHitPoints(12);
                c->SetHitPoints(12);
                c->MarkKillAndPromote();
            }
        }
        Prey(g, g.Blue(), 4, 5, 3);
        Move(g, 4, 4, 4, 5);
        Prey(g, g.Red(), 8, 7, 3);
        Move(g, 8, 8, 8, 7);
    });
    TracedTurns(1);
    // More prey in the next turns (the killers hold their squares): the
    // helpers grow by one a turn at most.
    for (int round = 1; round <= 3; ++round) {
        Both("prey " + std::to_string(round), [](CardGame& g) {
            for (auto [side, x, y, toY] : {std::tuple{0, 4, 4, 5}, {1, 8, 8, 7}}) {
                if (!g.At(x, y)->GetGroup()) continue;
                if (!g.At(x, toY)->GetGroup()) Prey(g, Side(g, 1 - side), x, toY, 2);
                Move(g, x, y, x, toY);
            }
        });
        TracedTurns(1);
    }
    const std::string state = RedState();
    EXPECT_NE(state.find(" 4374=2"), std::string::npos) << state;
    // Both players' killers carry the helper.
    Each([](CardGame& g) {
        int helpers[2] = {0, 0};
        qvtest::ForEachGroup(g, [&](int, int, CGroup* group) {
            for (QVCreature* c : group->Walk())
                helpers[GetPlayerIndex(c->GetController())] += CountOn(c, 4374);
        });
        EXPECT_GT(helpers[0], 0);
        EXPECT_GT(helpers[1], 0);
    });
}

TEST_F(GildmoorWarLockstep, BothPlayersCannonsFireAtTheirBattlesAlike) {
    TracedBoth("cannons", [](CardGame& g) {
        ASSERT_TRUE(g.CastOn(1090, g.Red(), &g.world));
        ASSERT_TRUE(g.CastOn(1090, g.Blue(), &g.world));
        // One per player.
        EXPECT_FALSE(g.CastOn(1090, g.Red(), &g.world));
        // Each player's group with a War archer attacks a group whose last
        // creature a cannon's point kills; a red group without one fights
        // such a group without the cannon.
        g.Group(g.Red(), 4, 4, 1, 1, kWar);
        g.Group(g.Blue(), 4, 5, 3)->Walk().back()->SetHitPoints(1);
        Move(g, 4, 4, 4, 5);
        g.Group(g.Blue(), 8, 8, 1, 1, kWar);
        g.Group(g.Red(), 8, 7, 3)->Walk().back()->SetHitPoints(1);
        Move(g, 8, 8, 8, 7);
        g.Group(g.Red(), 2, 2, 2);
        g.Group(g.Blue(), 2, 3, 2)->Walk().back()->SetHitPoints(1);
        Move(g, 2, 2, 2, 3);
    });
    EXPECT_EQ(CountLines(TracedTurnLines(), " :spell Cannon"), 2);
    TracedTurns(1);
}

TEST_F(GildmoorWarLockstep, ChallengeGivesTheSameEdgeOnBothClients) {
    Both("minions", [](CardGame& g) {
        g.Group(g.Red(), 3, 3, 1);
        g.Group(g.Blue(), 8, 8, 1);
    });
    // Red's level, blue's level, a neutral minion's level (-1: none), and
    // who then has the edge (0 red, 1 blue); a tie, or a neutral minion
    // best alone, leaves it where it was.
    struct Round {
        int redLevel, blueLevel, neutralLevel, edge;
    } rounds[] = {{1, 3, -1, 1}, {3, 3, -1, 1}, {4, 2, -1, 0}, {2, 2, -1, 0},
                  {0, 7, -1, 1}, {5, 1, -1, 0}, {1, 2, 5, 0}};
    int n = 0;
    for (const Round& r : rounds) {
        ++n;
        TracedBoth("challenge " + std::to_string(n), [&](CardGame& g) {
            g.At(3, 3)->GetGroup()->GetFirstCreature()->SetLevel(r.redLevel);
            g.At(8, 8)->GetGroup()->GetFirstCreature()->SetLevel(r.blueLevel);
            if (r.neutralLevel >= 0)
                g.Group(g.Neutral(), 6, 2, 1)->GetFirstCreature()->SetLevel(r.neutralLevel);
            ASSERT_TRUE(g.CastOn(1091, n % 2 ? g.Red() : g.Blue(), &g.world));
            EXPECT_EQ(GetPlayerIndex(g.kernel.GetPlayerByEdge(true)), r.edge) << n;
        });
        TracedTurns(1);
    }
}

TEST_F(GildmoorWarLockstep, DecoysOfBothPlayersDrawTheBlowsAlike) {
    TracedBoth("decoys", [](CardGame& g) {
        for (auto [side, x, y] : {std::tuple{0, 4, 4}, {1, 8, 8}}) {
            CGroup* group = g.Group(Side(g, side), x, y, 2);
            ASSERT_TRUE(g.CastOn(1092, Side(g, side), group));
            ASSERT_EQ(group->CountLiving(), 3);
        }
        g.Group(g.Blue(), 4, 5, 3);
        Move(g, 4, 5, 4, 4);
        g.Group(g.Red(), 8, 7, 3);
        Move(g, 8, 7, 8, 8);
    });
    // Each decoy's mother puts the victim helper on the group it fights.
    const std::vector<std::string> lines = TracedTurnLines();
    EXPECT_GE(CountLines(lines, "SPELLACTIVE :[<4376>]"), 2);
    EXPECT_EQ(CountLines(lines, "Battle: "), 2);
    EXPECT_GT(TracedTurns(1), 0);
    // Another battle for whatever stands: the mothers place their helper again.
    Both("again", [](CardGame& g) {
        if (!g.At(3, 4)->GetGroup()) g.Group(g.Blue(), 3, 4, 2);
        if (g.At(4, 4)->GetGroup()) Move(g, 3, 4, 4, 4);
        if (!g.At(9, 8)->GetGroup()) g.Group(g.Red(), 9, 8, 2);
        if (g.At(8, 8)->GetGroup()) Move(g, 9, 8, 8, 8);
    });
    TracedTurns(2);
}

TEST_F(GildmoorWarLockstep, DefensivePactDrawsTheSameTownOnBothClients) {
    Both("towns", [](CardGame& g) {
        for (auto [x, y] : {std::pair{2, 2}, {2, 7}, {8, 2}, {5, 1}}) Town(g, x, y, g.Red());
        for (auto [x, y] : {std::pair{10, 5}, {6, 10}, {9, 9}}) Town(g, x, y, g.Blue());
    });
    // Each round each player moves one of its towns to a group of its own.
    for (int round = 0; round < 3; ++round) {
        const int draws = TracedBoth("pact " + std::to_string(round), [round](CardGame& g) {
            CGroup* reds = g.Group(g.Red(), 3 + round, 5, 1);
            ASSERT_TRUE(g.CastOn(1093, g.Red(), reds));
            EXPECT_TRUE(g.At(3 + round, 5)->GetFactory());
            CGroup* blues = g.Group(g.Blue(), 3 + round, 8, 1);
            ASSERT_TRUE(g.CastOn(1093, g.Blue(), blues));
            EXPECT_TRUE(g.At(3 + round, 8)->GetFactory());
        });
        // One draw among each player's towns.
        EXPECT_EQ(draws, 2) << round;
        TracedTurns(1);
    }
    // Every town kept its owner and count.
    Each([](CardGame& g) {
        int towns[2] = {0, 0};
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 12; ++x)
                if (CSquare* s = g.At(x, y); s && s->GetFactory())
                    if (int p = GetPlayerIndex(s->GetFactory()->GetOwner()); p == 0 || p == 1)
                        ++towns[p];
        EXPECT_EQ(towns[0], 4);
        EXPECT_EQ(towns[1], 3);
    });
}

TEST_F(GildmoorWarLockstep, GeneralsZonesOfBothPlayersMoveAndFightAlike) {
    TracedBoth("generals", [](CardGame& g) {
        for (auto [side, x, y] : {std::tuple{0, 4, 4}, {1, 8, 8}}) {
            CGroup* group = g.Group(Side(g, side), x, y, 1);
            ASSERT_TRUE(g.CastOn(1094, Side(g, side), group->GetFirstCreature()));
        }
        // A fight on a square of each zone, and each general walks.
        g.Group(g.Red(), 4, 5, 2);
        g.Group(g.Blue(), 4, 6, 2);
        Move(g, 4, 6, 4, 5);
        g.Group(g.Blue(), 8, 7, 2);
        g.Group(g.Red(), 8, 6, 2);
        Move(g, 8, 6, 8, 7);
        Move(g, 4, 4, 3, 4);
        Move(g, 8, 8, 9, 8);
    });
    EXPECT_GT(TracedTurns(3), 0);
    Each([](CardGame& g) {
        for (auto [x, y] : {std::pair{2, 4}, {4, 4}, {3, 3}, {3, 5}, {10, 8}, {8, 8}, {9, 9}})
            EXPECT_EQ(CountOn(g.At(x, y), 4379), 1) << x << "," << y;
        EXPECT_EQ(CountOn(g.At(4, 5), 4379), 0);
    });
}

} // namespace
