// A game saved with a Master Vampire, its Novice Vampire and their child
// copies loads into a fresh game and plays on as the unsaved game does,
// with no child doubled.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "cards/ambervale_i/tests/saved_state.h"
#include "cards/duskmere/tests/relation_support.h"
#include "foundation/randomizer.h"
#include "kernel/orders/game_summary.h"
#include "spells/mother_layers.h"
#include "testsupport/card_game.h"

namespace {

using namespace duskmere;
using qvtest::CardGame;

// What the save must bring back: every summary category, and every creature
// with its values and its spells in the order they were attached. The draw
// count is left out: it is each randomizer's own tally, not saved and read by
// no rule, so it starts again at 0 after a load (the turns compare the draws
// each turn makes instead).
std::string State(CardGame& g) {
    SGameSentry scope(g.context);
    SGameSum_ sum(g.kernel.IsViewTurned());
    sum.Compute(g.kernel.GetBoard());
    sum.AddPlayers(g.kernel);
    std::string out = sum.TerseText();
    for (int category = 1; category < SGameSum_::kCategories; ++category)
        out += "\n" + sum.DetailText(category);
    std::string text =
        qvtest::SavedStateText(g, [](std::ostream& out, QVCreature* c, CGamePlayer*) {
            out << c->IsAlive() << " " << c->GetName() << " " << c->GetHitPoints() << "/"
                << c->GetMaxHitPoints() << " " << c->GetHouseBit() << " " << c->GetMelee() << " "
                << c->GetArmor();
            for (const SpellRef& s : AttachedSpells(c)) out << " " << s->GetNumber();
        });
    out += "\n" + text.substr(0, text.find('\n'));
    for (std::size_t at = text.find(" group ["); at != std::string::npos;
         at = text.find(" group [", at + 1))
        out += text.substr(at, text.find('\n', at) - at);
    return out;
}

int Draws(CardGame& g) {
    return g.context.SharedRandomizer()->GetDrawCount();
}

CGroup* Vampires(CardGame& g) {
    std::vector<CGroup*> groups = GroupsWith(g, 4203);
    return groups.empty() ? nullptr : groups[0];
}

std::size_t Children(CGroup* vampires) {
    BChildList* list = ChildListOf(vampires->GetFirstCreature()->FindSpell(4203));
    return list ? list->Children().size() : 0;
}

// The mother's children by their creatures' places in the group, in the
// order they joined.
std::vector<int> ChildOrder(CardGame& g) {
    SGameSentry scope(g.context);
    std::vector<int> order;
    CGroup* vampires = Vampires(g);
    BChildList* list =
        vampires ? ChildListOf(vampires->GetFirstCreature()->FindSpell(4203)) : nullptr;
    if (!list) return order;
    for (CSpell* child : list->Children())
        order.push_back(vampires->IndexOfCreature(child->GetCreature()));
    return order;
}

struct SavedDeathTest : ::testing::Test {
    SavedDeathTest() {
        SGameSentry scope(a.context);
        EXPECT_TRUE(a.CastOn(515, a.Red(), a.At(5, 5)));
        a.Group(a.Blue(), 5, 6, 2);
        // A cursed minion and a Nihil's Minion, with their saved amounts.
        CGroup* cursed = a.Group(a.Blue(), 9, 9, 2);
        EXPECT_TRUE(a.CastOn(517, a.Red(), cursed->GetFirstCreature()));
        EXPECT_TRUE(a.CastOn(525, a.Red(), cursed->CreatureAt(1)));
        // The vampire feeds until a novice has joined.
        for (int turn = 0; turn < 4 && Vampires(a) && Vampires(a)->CountLiving() < 2; ++turn)
            a.RunTurn();
    }
    Headless headless;
    CardGame a{777};
};

TEST_F(SavedDeathTest, TheVampireFamilyLoadsOnceAndPlaysOnAsTheSavedGame) {
    {
        SGameSentry scope(a.context);
        ASSERT_TRUE(Vampires(a));
        ASSERT_GE(Vampires(a)->CountLiving(), 2);
    }
    const std::vector<std::uint8_t> saved = qvtest::SaveCardGame(a);
    CardGame b{1};
    ASSERT_TRUE(qvtest::LoadCardGame(b, saved));
    EXPECT_EQ(State(b), State(a));
    EXPECT_EQ(ChildOrder(b), ChildOrder(a));
    {
        SGameSentry scope(b.context);
        CGroup* vampires = Vampires(b);
        ASSERT_TRUE(vampires);
        EXPECT_EQ(Children(vampires), static_cast<std::size_t>(vampires->CountLiving()));
        CSpell* mother = vampires->GetFirstCreature()->FindSpell(4203);
        for (QVCreature* c : vampires->Walk()) {
            int copies = 0;
            for (const SpellRef& s : AttachedSpells(c)) copies += s->GetNumber() == 4285;
            EXPECT_EQ(copies, 1) << c->GetName();
            EXPECT_EQ(c->FindSpell(4285)->GetMother(), mother);
        }
    }
    for (int turn = 0; turn < 3; ++turn) {
        const int drawsA = Draws(a), drawsB = Draws(b);
        {
            SGameSentry scope(a.context);
            a.RunTurn();
        }
        {
            SGameSentry scope(b.context);
            b.RunTurn();
        }
        ASSERT_EQ(State(b), State(a)) << "turn " << turn;
        EXPECT_EQ(Draws(b) - drawsB, Draws(a) - drawsA) << "turn " << turn;
        EXPECT_EQ(ChildOrder(b), ChildOrder(a)) << "turn " << turn;
    }
}

} // namespace
