// A game saved with a Necromancer that has revived a mate, a Haunted Forest
// with its children and a Whipping Boy loads into a fresh game and plays on
// as the unsaved game does: no second revival, no doubled children, and
// strikes still land on the Whipping Boy.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "cards/ambervale_i/death.h"
#include "cards/ambervale_i/tests/saved_state.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/model_rules.h"
#include "model/square.h"
#include "platform/message_box.h"
#include "spells/mother_layers.h"
#include "testsupport/card_game.h"
#include "testsupport/card_test_support.h"

namespace {

using qvtest::CardGame;
using qvtest::Creatures;
using qvtest::Headless;
using qvtest::Step;

std::string Summary(CardGame& g) {
    return qvtest::SavedStateText(g, [](std::ostream& out, QVCreature* c, CGamePlayer*) {
        out << c->IsAlive() << " " << c->GetHitPoints() << "/" << c->GetMaxHitPoints();
        for (int number : {4127, 4256, 4107, 137, 121})
            out << " " << (c->FindSpell(number) != nullptr);
        out << " " << NecromancerHasRevived(c->FindSpell(4127));
    });
}

struct SavedDeathDespairTest : ::testing::Test {
    SavedDeathDespairTest() {
        SGameSentry scope(a.context);
        a.Group(a.Red(), 2, 2, 3);
        EXPECT_TRUE(a.CastOn(137, a.Red(), Creatures(a, 2, 2)[0]));
        Creatures(a, 2, 2)[1]->Ding(nullptr, nullptr, 100, 12);
        EXPECT_TRUE(Creatures(a, 2, 2)[1]->IsAlive());
        AddTerrainToSquare(a.At(5, 6), 1, a.Red(), false, true);
        a.Group(a.Blue(), 5, 6, 2);
        EXPECT_TRUE(a.CastOn(207, a.Red(), a.At(5, 5)));
        a.Group(a.Red(), 8, 8, 3);
        a.Group(a.Blue(), 8, 9, 1);
        EXPECT_TRUE(a.CastOn(121, a.Red(), Creatures(a, 8, 8)[0]));
    }
    Headless headless;
    CardGame a{777};
};

// The Haunted Forest card on its square, with its children.
std::vector<CSpell*> ForestChildren(CardGame& g) {
    CSpell* card = g.At(5, 5)->FindSpell(207);
    BChildList* list = card ? ChildListOf(card) : nullptr;
    return list ? list->Children() : std::vector<CSpell*>{};
}

TEST_F(SavedDeathDespairTest, LoadsAndPlaysOnAsTheSavedGame) {
    const std::unique_ptr<CardGame> loaded = qvtest::Reloaded(a);
    ASSERT_TRUE(loaded);
    CardGame& b = *loaded;
    EXPECT_EQ(Summary(b), Summary(a));
    Step(b, [](CardGame& g) {
        std::vector<CSpell*> children = ForestChildren(g);
        ASSERT_EQ(children.size(), 2u);
        EXPECT_EQ(children[0]->GetTarget(), g.At(5, 5));
        EXPECT_EQ(children[1]->GetTarget(), g.At(5, 6));
        for (CSpell* child : children) EXPECT_EQ(child->GetMother(), g.At(5, 5)->FindSpell(207));
        EXPECT_TRUE(NecromancerHasRevived(Creatures(g, 2, 2)[1]->FindSpell(4127)));
    });
    Step(a, [](CardGame& g) { EXPECT_EQ(ForestChildren(g).size(), 2u); });

    // The revived mate dies for good; a strike on the Whipping Boy's mate
    // lands on him.
    auto play = [](CardGame& g) {
        QVCreature* mate = Creatures(g, 2, 2)[1];
        mate->Ding(nullptr, nullptr, 100, 12);
        EXPECT_FALSE(mate->IsAlive());
        std::vector<QVCreature*> boys = Creatures(g, 8, 8);
        QVCreature* striker = Creatures(g, 8, 9)[0];
        boys[2]->TakeDamage_(striker, 2 + boys[2]->GetArmor(), 1);
        EXPECT_EQ(boys[2]->GetWounds(), 0);
        EXPECT_GT(boys[0]->GetWounds(), 0);
    };
    Step(a, play);
    Step(b, play);
    EXPECT_EQ(Summary(b), Summary(a));
    for (int turn = 0; turn < 3; ++turn) {
        Step(a, [](CardGame& g) { g.RunTurn(); });
        Step(b, [](CardGame& g) { g.RunTurn(); });
        ASSERT_EQ(Summary(b), Summary(a)) << "turn " << turn;
    }
    // The forest ends with its last child, on both.
    auto clearForest = [](CardGame& g) {
        CSpell* card = g.At(5, 5)->FindSpell(207);
        ASSERT_TRUE(card);
        SpellRef held(card);
        std::vector<CSpell*> list = ForestChildren(g);
        EXPECT_EQ(list.size(), 2u);
        std::vector<SpellRef> children(list.begin(), list.end());
        for (SpellRef& child : children) child->Expire();
        EXPECT_TRUE(card->HasEnded());
    };
    Step(a, clearForest);
    Step(b, clearForest);
    EXPECT_EQ(Summary(b), Summary(a));
}

} // namespace
