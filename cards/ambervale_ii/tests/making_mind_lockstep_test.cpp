// Both clients of one game, each with its own real kernel and view, play
// the same turns with Making and Mind cards in effect: Mirrored Armor in a
// battle, the Yfreet's taunt, the mirage's lure, and Master Smith with
// trainees of both players. After every step their summaries and shared
// draws are equal.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cards/ambervale_ii/tests/making_mind_support.h"
#include "foundation/randomizer.h"
#include "kernel/orders/game_summary.h"
#include "model/recruit_factory.h"
#include "model/rules_groups.h"
#include "spells/mother_layers.h"
#include "testsupport/card_clients.h"
#include "testsupport/card_game.h"

namespace {

using namespace makingmind;
using qvtest::CardGame;

struct MakingMindLockstep : qvtest::CardClients {
    // Each creature of the square's group: whether it carries the number,
    // and that spell's instance number.
    static std::vector<int> Carriers(CardGame& g, CPoint at, int number) {
        SGameSentry scope(g.context);
        std::vector<int> out;
        for (QVCreature* c : Creatures(g.At(at.x, at.y)->GetGroup())) {
            CSpell* s = c->FindSpell(number);
            out.push_back(s ? static_cast<int>(s->GetInstanceIndex()) : -1);
        }
        return out;
    }
};

TEST_F(MakingMindLockstep, MirroredArmorInABattle) {
    Both("groups", [](CardGame& g) {
        CGroup* bearers = g.Group(g.Red(), 4, 4, 3);
        for (QVCreature* c : Creatures(bearers)) ASSERT_TRUE(g.CastOn(123, g.Red(), c));
        g.Group(g.Blue(), 4, 5, 4, 2);
        CompleteGroupMoveTo(g.At(4, 5)->GetGroup(), g.At(4, 4));
    });
    const unsigned before = red.context.SharedRandomizer()->GetDrawCount();
    Turns(3);
    EXPECT_GT(red.context.SharedRandomizer()->GetDrawCount(), before);
}

TEST_F(MakingMindLockstep, TheYfreetsTaunt) {
    std::vector<std::string> taunts;
    Both("yfreet", [&](CardGame& g) {
        g.ui.chat.clear();
        ASSERT_TRUE(g.CastOn(317, g.Red(), g.At(5, 5)));
        ASSERT_EQ(g.ui.chat.size(), 1u);
        taunts.push_back(g.ui.chat[0].text);
        g.Group(g.Blue(), 5, 6, 2);
        CompleteGroupMoveTo(g.At(5, 6)->GetGroup(), g.At(5, 5));
    });
    ASSERT_EQ(taunts.size(), 2u);
    EXPECT_EQ(taunts[0], taunts[1]);
    Turns(2);
}

TEST_F(MakingMindLockstep, TheMirageLure) {
    std::vector<std::vector<CPoint>> children;
    Both("mirage", [&](CardGame& g) {
        CSpell* mirage = g.CastOn(170, g.Blue(), g.At(6, 6));
        ASSERT_TRUE(mirage);
        std::vector<CPoint> at;
        for (CSpell* child : ChildListOf(mirage)->Children())
            at.push_back(dynamic_cast<CSquare*>(child->GetTarget())->GetPosition());
        children.push_back(at);
        g.Group(g.Red(), 6, 7, 2, 1);
        g.Group(g.Red(), 2, 2, 1);
    });
    ASSERT_EQ(children.size(), 2u);
    EXPECT_EQ(children[0], children[1]);
    Turns(3);
    for (CardGame* g : {&red, &blue}) {
        SGameSentry scope(g->context);
        ASSERT_TRUE(g->At(6, 6)->GetGroup());
        EXPECT_EQ(g->At(6, 6)->FindSpell(170), nullptr);
    }
}

TEST_F(MakingMindLockstep, MasterSmithWithTraineesOfBothPlayers) {
    const CPoint redTown{3, 3}, blueTown{8, 8};
    Both("towns", [&](CardGame& g) {
        PlaceTown(g.At(redTown.x, redTown.y), g.Red());
        PlaceTown(g.At(blueTown.x, blueTown.y), g.Blue());
        for (CPoint at : {redTown, blueTown})
            g.At(at.x, at.y)->GetFactory()->AddNovices(4, 1, false);
        ASSERT_TRUE(g.CastOn(133, g.Red(), g.At(redTown.x, redTown.y)));
        ASSERT_TRUE(g.CastOn(133, g.Blue(), g.At(blueTown.x, blueTown.y)));
    });
    Train(0, redTown, 2, 1);
    Train(0, redTown, 1, 2);
    Train(1, blueTown, 2, 1);
    Turns(3);
    for (CPoint at : {redTown, blueTown}) {
        std::vector<int> r = Carriers(red, at, 4109), b = Carriers(blue, at, 4109);
        EXPECT_FALSE(r.empty());
        EXPECT_EQ(r, b);
    }
    // The archer got no sword.
    std::vector<int> redSwords = Carriers(red, redTown, 4109);
    ASSERT_EQ(redSwords.size(), 3u);
    EXPECT_EQ(std::count(redSwords.begin(), redSwords.end(), -1), 1);
}

} // namespace
