// Both clients of one game, each with its own real kernel and view: both
// players order Ostralek in the same turn, the same copy is squandered on
// both, and the hero then eats alike on both.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cards/legends/tests/legend_game.h"
#include "kernel/game/game_player.h"
#include "testsupport/card_clients.h"

namespace {

using namespace legendtest;
using qvtest::CardGame;

struct LegendLockstep : qvtest::CardClients {
    // Beside the summaries: who carries a hero, its stats, and the record.
    std::string State(CardGame& g) override {
        std::string text = Summary(g);
        SGameSentry scope(g.context);
        for (CPoint at : {CPoint{3, 3}, CPoint{8, 8}}) {
            CGroup* group = g.At(at.x, at.y)->GetGroup();
            text += "\ngroup";
            for (QVCreature* c : Creatures(group))
                text += " " + std::to_string(c->GetHitPoints()) + "/" +
                        std::to_string(c->GetMaxHitPoints()) + "/" + std::to_string(c->GetMelee()) +
                        (c->FindSpell(4171) ? "H" : "");
        }
        for (int n : Recorded(g.world)) text += " record " + std::to_string(n);
        return text;
    }
};

TEST_F(LegendLockstep, BothPlayersOrderOstralekInOneTurnAndTheSameCopyIsSquanderedOnBoth) {
    std::vector<SpellRef> ordered;
    Each([&](CardGame& g) {
        CGroup* red = g.Group(g.Red(), 3, 3, 3);
        CGroup* blue = g.Group(g.Blue(), 8, 8, 3);
        // The mates' wounds decide whom the hero eats.
        std::vector<QVCreature*> mates = Creatures(red);
        mates[1]->SetHitPoints(mates[1]->GetMaxHitPoints() - 1);
        mates[2]->SetHitPoints(mates[2]->GetMaxHitPoints() - 2);
        for (int side : {0, 1}) {
            SpellRef legend(CreateSpell(400, side == 0 ? g.Red() : g.Blue()));
            legend->SetGroup(side == 0 ? red : blue);
            ASSERT_TRUE(g.kernel.Player(side)->AddPotent(legend.get()));
            ordered.push_back(legend);
        }
    });
    Turns(1);
    for (int client : {0, 1}) {
        CardGame& g = Client(client);
        SGameSentry scope(g.context);
        EXPECT_TRUE(Carrier(g.At(3, 3)->GetGroup(), 4171)) << client;
        EXPECT_EQ(Carrier(g.At(8, 8)->GetGroup(), 4171), nullptr) << client;
        EXPECT_EQ(Creatures(g.At(8, 8)->GetGroup()).size(), 3u) << client;
        EXPECT_FALSE(ordered[static_cast<std::size_t>(2 * client + 1)]->IsInEffect()) << client;
        EXPECT_EQ(Recorded(g.world), std::vector<int>{400}) << client;
    }
    // The hero eats the most wounded mate at each turn's start, alike on both.
    Turns(3);
    for (int client : {0, 1}) {
        CardGame& g = Client(client);
        SGameSentry scope(g.context);
        EXPECT_EQ(Creatures(g.At(3, 3)->GetGroup()).size(), 1u) << client;
    }
}

} // namespace
