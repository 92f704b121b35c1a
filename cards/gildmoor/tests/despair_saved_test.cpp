// A game saved with Passing in the Night and its child, Pantogar's Failure
// active, Abstention in effect and Odar's helpers in place loads and plays on with the summaries
// of the unsaved game.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "cards/gildmoor/tests/gildmoor_test_support.h"
#include "kernel/orders/order_packets.h"
#include "kernel/records/saved_game.h"
#include "model/creation.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/recruit_factory.h"
#include "model/square.h"
#include "spells/spell.h"
#include "spells/spell_registry.h"
#include "testsupport/card_clients.h"
#include "testsupport/card_game.h"
#include "testsupport/card_test_support.h"

namespace {

using qvtest::CardGame;

constexpr int kClarity = 4;
constexpr int kLife = 2;

QVCreature* Odar(CardGame& g) {
    CGroup* group = g.At(6, 6)->GetGroup();
    for (QVCreature* c : group ? group->Walk() : std::vector<QVCreature*>{})
        if (c->FindSpell(4349)) return c;
    return nullptr;
}

// Blue's card as drawn into the hand, costed on this client.
int BluesClarityCost(CardGame& g) {
    SpellRef card(MakeCardSpell(1025, g.Blue()));
    card->SetTarget(&g.world);
    card->SetCostFromCatalogue(0);
    return OrderedSpellCost(card.get()).GetCountOf(kClarity);
}

TEST(GildmoorDespairSaved, TheNightsTruceRaisedCostsAndOdarLoadAndPlayOn) {
    qvtest::Headless headless;
    gildmoor::ScopedCatalogueCost cost{1025, kLife, 2, 0};
    CardGame a;
    {
        SGameSentry scope(a.context);
        a.Group(a.Red(), 3, 3, 2);
        a.Group(a.Blue(), 6, 6, 3);
        a.Group(a.Blue(), 8, 8, 2);
        ASSERT_TRUE(a.CastOn(1028, a.Red(), a.At(6, 6)->GetGroup()->GetFirstCreature()));
        ASSERT_TRUE(a.CastOn(1030, a.Red(), a.At(3, 3)->GetGroup()->GetFirstCreature()));
        ASSERT_TRUE(a.CastOn(1031, a.Red(), &a.world));
        ASSERT_TRUE(a.CastOn(1032, a.Red(), &a.world));
        a.RunTurn();
        ASSERT_EQ(a.ui.corners.Shown(2), "board_UR_abstention");
        ASSERT_TRUE(a.world.FindSpell(4352)) << "the child stands on the world";
        ASSERT_EQ(BluesClarityCost(a), 3);
    }
    std::unique_ptr<CardGame> b = qvtest::Reloaded(a);
    ASSERT_TRUE(b);
    EXPECT_EQ(qvtest::SummaryWithoutDraws(*b), qvtest::SummaryWithoutDraws(a));
    {
        SGameSentry scope(b->context);
        CSpell* night = b->world.FindSpell(4352);
        ASSERT_TRUE(night);
        ASSERT_TRUE(night->GetMother());
        EXPECT_EQ(night->GetMother()->GetNumber(), 1031);
        EXPECT_EQ(b->world.FindSpell(1031), night->GetMother());
        EXPECT_EQ(BluesClarityCost(*b), 3) << "the cost change is still on";
        QVCreature* odar = Odar(*b);
        ASSERT_TRUE(odar);
        EXPECT_TRUE(odar->FindSpell(4350));
        EXPECT_EQ(GetCreatureHouseBit(b->At(3, 3)->GetGroup()->GetFirstCreature()), 1024);
        // Abstention's corners show again on its owner's client.
        ASSERT_TRUE(b->world.FindSpell(1032));
        EXPECT_EQ(b->ui.corners.Shown(2), "board_UR_abstention");
        EXPECT_EQ(b->ui.corners.Shown(3), "board_LR_stillwater");
    }
    // Odar is left alone; the night's turn passes; then his group is red's
    // and the truce is over, alike in both games.
    for (CardGame* g : {&a, b.get()}) {
        SGameSentry scope(g->context);
        QVCreature* odar = Odar(*g);
        ASSERT_TRUE(odar);
        for (QVCreature* c : g->At(6, 6)->GetGroup()->Walk())
            if (c != odar) c->Kick(nullptr, nullptr, 4);
    }
    for (int turn = 0; turn < 2; ++turn) {
        const int drawsA = a.context.SharedRandomizer()->GetDrawCount();
        const int drawsB = b->context.SharedRandomizer()->GetDrawCount();
        for (CardGame* g : {&a, b.get()}) {
            SGameSentry scope(g->context);
            g->RunTurn();
        }
        EXPECT_EQ(qvtest::SummaryWithoutDraws(*b), qvtest::SummaryWithoutDraws(a))
            << "turn " << turn;
        EXPECT_EQ(b->context.SharedRandomizer()->GetDrawCount() - drawsB,
                  a.context.SharedRandomizer()->GetDrawCount() - drawsA)
            << "turn " << turn;
    }
    for (CardGame* g : {&a, b.get()}) {
        SGameSentry scope(g->context);
        EXPECT_FALSE(g->world.FindSpell(4352));
        EXPECT_FALSE(g->world.FindSpell(1031));
        ASSERT_TRUE(Odar(*g));
        EXPECT_EQ(Odar(*g)->GetController(), g->Red());
        EXPECT_EQ(BluesClarityCost(*g), 3);
        // Abstention ran out at the third commence and left its Clarity helper.
        EXPECT_FALSE(g->world.FindSpell(1032));
        EXPECT_TRUE(g->world.FindSpell(4354));
        EXPECT_EQ(g->ui.corners.Shown(2), "");
    }
    EXPECT_EQ(qvtest::SummaryWithoutDraws(*b), qvtest::SummaryWithoutDraws(a));
}

// A creature off the board by Zana's Escape comes back, after the load, to
// the town its hop's chooser draws, as in the unsaved game.
TEST(GildmoorHopeSaved, AZanasEscapeRescueOffTheBoardComesBackAsItWouldHave) {
    qvtest::Headless headless;
    CardGame a;
    {
        SGameSentry scope(a.context);
        PlaceTown(a.At(3, 3), 0);
        PlaceTown(a.At(8, 8), 0);
        a.Group(a.Red(), 5, 5, 2);
        ASSERT_TRUE(a.CastOn(1039, a.Red(), &a.world));
        a.At(5, 5)->GetGroup()->GetFirstCreature()->Kick(nullptr, nullptr, 3);
        ASSERT_EQ(a.At(5, 5)->GetGroup()->CountLiving(), 1);
    }
    std::unique_ptr<CardGame> b = qvtest::Reloaded(a);
    ASSERT_TRUE(b);
    EXPECT_EQ(qvtest::SummaryWithoutDraws(*b), qvtest::SummaryWithoutDraws(a));
    for (CardGame* g : {&a, b.get()}) {
        SGameSentry scope(g->context);
        g->RunTurn();
        int back = 0;
        for (CPoint at : {CPoint(3, 3), CPoint(8, 8)})
            back += g->At(at.x, at.y)->GetGroup() != nullptr;
        EXPECT_EQ(back, 1);
    }
    EXPECT_EQ(qvtest::SummaryWithoutDraws(*b), qvtest::SummaryWithoutDraws(a));
}

} // namespace
