// A game saved with Hope and Justice cards in play (Leadership with its
// group helper, Bella's Sigil with its children, Codex of Order) loads into a fresh game and plays on as
// the unsaved game does.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "cards/ambervale_i/tests/saved_state.h"
#include "cards/ambervale_i/tests/virtue_support.h"
#include "model/model_rules.h"
#include "model/rules_groups.h"
#include "model/vocabulary.h"
#include "spells/mother_layers.h"
#include "spells/spell_cost.h"
#include "testsupport/card_game.h"

namespace {

using namespace virtue;
using qvtest::CardGame;

std::string Summary(CardGame& g) {
    return qvtest::SavedStateText(g, [](std::ostream& out, QVCreature* c, CGamePlayer*) {
        out << c->IsAlive() << " " << c->GetLevel() << " " << c->GetMelee();
        for (int number : {214, 4114, 129}) out << " " << (c->FindSpell(number) != nullptr);
    });
}

// The red card in hand's effective cost, as text.
std::string RedCost(CardGame& g) {
    SGameSentry scope(g.context);
    SpellRef spell(CreateSpell(78, g.Red()));
    CSpellCost cost;
    cost.Set(HouseIndexFromBit(16), 2, 1);
    spell->SetCost(cost);
    spell->SetState(CSpell::kInHand);
    return spell->GetEffectiveCost().GetCode();
}

TEST(SavedVirtueTest, LeadershipBellasSigilAndCodexOfOrderLoadAndPlayOn) {
    HeadlessBoxes boxes;
    CardGame a{777};
    {
        SGameSentry scope(a.context);
        CGroup* led = a.Group(a.Red(), 4, 4, 3);
        ASSERT_TRUE(a.CastOn(214, a.Red(), Creatures(led)[1]));
        CGroup* scribe = a.Group(a.Red(), 7, 2, 1);
        ASSERT_TRUE(a.CastOn(129, a.Red(), scribe->GetFirstCreature()));
        a.Group(a.Blue(), 8, 8, 2);
        ASSERT_TRUE(a.CastOn(118, a.Red(), a.At(5, 5)));
        a.RunTurn();
    }
    const std::string lowered = RedCost(a);
    const std::vector<std::uint8_t> saved = qvtest::SaveCardGame(a);
    CardGame b{1};
    ASSERT_TRUE(qvtest::LoadCardGame(b, saved));
    EXPECT_EQ(Summary(b), Summary(a));
    EXPECT_EQ(RedCost(b), lowered);
    {
        SGameSentry scope(b.context);
        // The mother has its three children once, in group order.
        std::vector<QVCreature*> c = Creatures(b.At(4, 4)->GetGroup());
        CSpell* leadership = c[1]->FindSpell(214);
        ASSERT_TRUE(leadership);
        BChildList* children = ChildListOf(leadership);
        ASSERT_TRUE(children);
        ASSERT_EQ(children->Children().size(), 3u);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(children->Children()[i]->GetCreature(), c[i]);
    }
    for (int turn = 0; turn < 2; ++turn) {
        for (CardGame* g : {&a, &b}) {
            SGameSentry scope(g->context);
            g->RunTurn();
        }
        ASSERT_EQ(Summary(b), Summary(a)) << "turn " << turn;
    }
    // Ending the cards ends the children and the cost change on both.
    for (CardGame* g : {&a, &b}) {
        SGameSentry scope(g->context);
        SpellRef leadership(Creatures(g->At(4, 4)->GetGroup())[1]->FindSpell(214));
        leadership->ExpireNow();
        SpellRef codex(g->At(7, 2)->GetGroup()->GetFirstCreature()->FindSpell(129));
        codex->ExpireNow();
    }
    EXPECT_EQ(Summary(b), Summary(a));
    EXPECT_EQ(RedCost(b), RedCost(a));
    EXPECT_NE(RedCost(b), lowered);
}

// Bella's Sigil with its four children, saved and loaded: the children
// come back once, in cast order, and the Sigil still freezes and ends.
TEST(SavedVirtueTest, BellasSigilWithItsChildrenLoadsAndPlaysOn) {
    HeadlessBoxes boxes;
    CardGame a{778};
    {
        SGameSentry scope(a.context);
        ASSERT_TRUE(a.CastOn(118, a.Red(), a.At(5, 5)));
        ASSERT_TRUE(a.CastOn(64, a.Blue(), a.At(5, 8)));
        CompleteGroupMoveTo(a.At(5, 8)->GetGroup(), a.At(5, 7));
        a.RunTurn();
    }
    auto children = [](CardGame& g) {
        SGameSentry scope(g.context);
        std::vector<CPoint> at;
        CSpell* sigil = g.At(5, 5)->FindSpell(118);
        BChildList* list = sigil ? ChildListOf(sigil) : nullptr;
        if (!list) return at;
        for (CSpell* child : list->Children()) {
            EXPECT_EQ(child->GetMother(), sigil);
            CSquare* square = dynamic_cast<CSquare*>(child->GetTarget());
            at.push_back(square ? square->GetPosition() : CPoint{-1, -1});
        }
        return at;
    };
    const std::vector<CPoint> before = children(a);
    ASSERT_EQ(before.size(), 4u);
    const std::vector<std::uint8_t> saved = qvtest::SaveCardGame(a);
    CardGame b{1};
    ASSERT_TRUE(qvtest::LoadCardGame(b, saved));
    EXPECT_EQ(Summary(b), Summary(a));
    EXPECT_EQ(children(b), before);
    for (CardGame* g : {&a, &b}) {
        SGameSentry scope(g->context);
        CompleteGroupMoveTo(g->At(5, 7)->GetGroup(), g->At(5, 6));
        g->RunTurn();
    }
    EXPECT_EQ(Summary(b), Summary(a));
    for (CardGame* g : {&a, &b}) {
        SGameSentry scope(g->context);
        EXPECT_EQ(g->At(5, 5)->FindSpell(118), nullptr);
        EXPECT_EQ(CountWithSpell(g->At(5, 6)->GetGroup(), 4276), 1);
    }
}

} // namespace
