// Both clients of one game, each with its own real kernel and view, play
// the same turns with Death and Despair cards in effect: trainees of both
// players under Changelings, Disorient's and the Banshee's shared draws, and
// Haunted Forest with its children. After every step their summaries and
// shared draws are equal.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cards/ambervale_i/tests/town_support.h"
#include "foundation/randomizer.h"
#include "kernel/orders/game_summary.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/group_move.h"
#include "model/model_rules.h"
#include "model/recruit_factory.h"
#include "model/rules_groups.h"
#include "model/square.h"
#include "platform/message_box.h"
#include "spells/mother_layers.h"
#include "testsupport/card_clients.h"
#include "testsupport/card_game.h"

namespace {

using qvtest::CardGame;

struct DeathDespairLockstep : qvtest::CardClients {
    // The helper of the number on each creature of the square's group: its
    // instance number and owner's index, in group order.
    static std::vector<int> HelperNumbers(CardGame& g, CPoint at, int number) {
        SGameSentry scope(g.context);
        std::vector<int> out;
        CGroup* group = g.At(at.x, at.y)->GetGroup();
        for (QVCreature* c : group ? group->Walk() : std::vector<QVCreature*>{})
            if (CSpell* s = c->FindSpell(number)) {
                out.push_back(s->GetInstanceIndex());
                out.push_back(s->GetOwner() == g.Red() ? 0 : 1);
            }
        return out;
    }
};

TEST_F(DeathDespairLockstep, ChangelingsWithTraineesOfBothPlayers) {
    const CPoint redTown{3, 3}, blueTown{8, 8};
    Both("towns", [&](CardGame& g) {
        PlaceTestTown(g.At(redTown.x, redTown.y), g.Red());
        PlaceTestTown(g.At(blueTown.x, blueTown.y), g.Blue());
        for (CPoint at : {redTown, blueTown})
            g.At(at.x, at.y)->GetFactory()->AddNovices(4, 1, false);
        ASSERT_TRUE(g.CastOn(72, g.Blue(), g.At(redTown.x, redTown.y)));
        ASSERT_TRUE(g.CastOn(72, g.Red(), g.At(blueTown.x, blueTown.y)));
    });
    Train(0, redTown, 2);
    Train(1, blueTown, 3);
    for (int turn = 1; turn <= 3; ++turn)
        Both("turn " + std::to_string(turn), [](CardGame& g) { g.RunTurn(); });
    for (CPoint at : {redTown, blueTown}) {
        std::vector<int> r = HelperNumbers(red, at, 4126), b = HelperNumbers(blue, at, 4126);
        EXPECT_FALSE(r.empty());
        EXPECT_EQ(r, b);
    }
    // Each trainee's helper is its structure owner's.
    EXPECT_EQ(HelperNumbers(red, redTown, 4126)[1], 0);
    EXPECT_EQ(HelperNumbers(red, blueTown, 4126)[1], 1);
}

TEST_F(DeathDespairLockstep, DisorientAndTheBansheeDrawAlike) {
    Both("setup", [](CardGame& g) {
        g.Group(g.Blue(), 8, 3, 3);
        CompleteGroupMoveTo(g.At(8, 3)->GetGroup(), g.At(8, 4));
        ASSERT_TRUE(g.CastOn(71, g.Red(), g.At(4, 4)));
        g.Group(g.Blue(), 4, 5, 3, 2);
    });
    Both("disorient",
         [](CardGame& g) { ASSERT_TRUE(g.CastOn(55, g.Red(), g.At(8, 3)->GetGroup())); });
    for (int round = 0; round < 3; ++round)
        Both("wail " + std::to_string(round), [](CardGame& g) {
            CGroup* banshee = g.At(4, 4)->GetGroup();
            CGroup* enemy = g.At(4, 5)->GetGroup();
            banshee->SetOpponent(enemy);
            enemy->SetOpponent(banshee);
            banshee->GetFirstCreature()->FindSpell(4143)->OnBeginCombat();
        });
    for (int turn = 1; turn <= 2; ++turn)
        Both("turn " + std::to_string(turn), [](CardGame& g) { g.RunTurn(); });
    SGameSentry scope(red.context);
    EXPECT_GE(red.context.SharedRandomizer()->GetDrawCount(), 4u);
}

TEST_F(DeathDespairLockstep, HauntedForestAndItsChildren) {
    std::vector<int> children[2];
    int side = 0;
    Both("forest", [&](CardGame& g) {
        for (CPoint at : {CPoint{5, 6}, CPoint{5, 7}, CPoint{6, 7}})
            AddTerrainToSquare(g.At(at.x, at.y), 1, nullptr, false, true);
        g.Group(g.Blue(), 5, 7, 2, 1);
        CSpell* card = g.CastOn(207, g.Red(), g.At(5, 5));
        ASSERT_TRUE(card);
        for (CSpell* child : ChildListOf(card)->Children())
            children[side].push_back(child->GetInstanceIndex());
        ++side;
    });
    EXPECT_EQ(children[0].size(), 4u);
    EXPECT_EQ(children[0], children[1]);
    for (int turn = 1; turn <= 3; ++turn)
        Both("turn " + std::to_string(turn), [](CardGame& g) { g.RunTurn(); });
}

} // namespace
