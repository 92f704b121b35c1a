// A saved game with the Duskmere Nature, Unmaking and War cards in effect
// comes back as it was and plays on as the unsaved game.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "cards/ambervale_i/tests/saved_state.h"
#include "cards/duskmere/tests/relation_support.h"
#include "spells/quantity_layers.h"
#include "spells/spell_node.h"

namespace {

using namespace duskmere;
using qvtest::CardGame;

int Draws(CardGame& g) {
    return static_cast<int>(g.context.SharedRandomizer()->GetDrawCount());
}

// The quantity of the counting helper of the number on the creature.
int Quantity(QVCreature* c, int number) {
    auto* count = dynamic_cast<THasQuantity<ESpell<QVCreatureSpell, 3, 3>>*>(
        c ? c->FindSpell(number) : nullptr);
    return count ? count->GetQuantity() : 0;
}

// The saved state with each creature's life, stats and the spells of the
// set's files it carries; the draws counted from `drawsAtSave`.
std::string State(CardGame& g, int drawsAtSave) {
    std::string text =
        qvtest::SavedStateText(g, [](std::ostream& out, QVCreature* c, CGamePlayer*) {
            out << c->IsAlive() << " " << c->GetHitPoints() << " m" << c->GetMelee() << " a"
                << c->GetArmor() << " hp" << c->GetMaxHitPoints();
            for (int number : {512, 567, 571, 4135, 4228, 4230, 4231})
                if (c->FindSpell(number)) out << " " << number;
            if (int q = Quantity(c, 4198)) out << " 4198x" << q;
        });
    std::size_t at = text.rfind(" draws ");
    int draws = std::stoi(text.substr(at + 7));
    return text.substr(0, at) + " draws " + std::to_string(draws - drawsAtSave);
}

int CountOn(CSpellTarget* target, int number) {
    int n = 0;
    for (CSpellNode* node = target->GetSpellList(); node; node = node->Next())
        if (!node->IsDead() && node->Spell() && node->Spell()->GetNumber() == number &&
            !node->Spell()->HasEnded())
            ++n;
    return n;
}

struct SavedNatureWarTest : ::testing::Test {
    SavedNatureWarTest() {
        SGameSentry scope(a.context);
        CGroup* herd = a.Group(a.Red(), 4, 4, 2);
        EXPECT_TRUE(a.CastOn(512, a.Red(), herd));
        CGroup* revellers = a.Group(a.Blue(), 8, 8, 2);
        EXPECT_TRUE(a.CastOn(567, a.Red(), revellers));
        EXPECT_TRUE(a.CastOn(565, a.Blue(), a.At(8, 3)));
        // A victim the cockatrice struck twice.
        EXPECT_TRUE(a.CastOn(572, a.Blue(), a.At(5, 7)));
        CGroup* cockatrice = a.At(5, 7)->GetGroup();
        CGroup* struck = a.Group(a.Red(), 5, 8, 1);
        if (cockatrice && struck) {
            cockatrice->SetOpponent(struck);
            struck->SetOpponent(cockatrice);
            for (int strike = 0; strike < 2; ++strike) {
                QVCreature* victim = struck->GetFirstCreature();
                victim->SetCurrentArmor(100);
                QVCreature* gazer = cockatrice->GetFirstCreature();
                gazer->SetVictim(victim);
                gazer->DealDamage_(2);
                gazer->SetVictim(nullptr);
            }
            cockatrice->SetOpponent(nullptr);
            struck->SetOpponent(nullptr);
        }
        EXPECT_EQ(Quantity(a.At(5, 8)->GetGroup()->GetFirstCreature(), 4198), 2);
        a.RunTurn();
    }
    Headless headless;
    CardGame a{777};
};

TEST_F(SavedNatureWarTest, LoadsWithItsHerdRevelersAndPetrifiedVictimAndPlaysOn) {
    const std::vector<std::uint8_t> saved = qvtest::SaveCardGame(a);
    CardGame b{1};
    ASSERT_TRUE(qvtest::LoadCardGame(b, saved));
    const int atSave = Draws(a);
    EXPECT_EQ(State(b, 0), State(a, atSave));

    Step(b, [](CardGame& g) {
        // One herd copy on each creature, still reporting to its mother.
        CGroup* herd = g.At(4, 4)->GetGroup();
        ASSERT_TRUE(herd);
        QVCreature* cow = nullptr;
        for (QVCreature* c : herd->Walk()) {
            EXPECT_EQ(CountOn(c, 4231), 1);
            if (c->FindSpell(4230)) cow = c;
        }
        ASSERT_TRUE(cow);
        EXPECT_EQ(cow->FindSpell(4231)->GetMother(), cow->FindSpell(4230));
        EXPECT_FALSE(g.CastOn(567, g.Blue(), herd));
        for (QVCreature* c : g.At(8, 8)->GetGroup()->Walk()) EXPECT_EQ(c->FindSpell(4135), nullptr);
        EXPECT_EQ(Quantity(g.At(5, 8)->GetGroup()->GetFirstCreature(), 4198), 2);
    });

    for (int turn = 0; turn < 3; ++turn) {
        Step(a, [](CardGame& g) { g.RunTurn(); });
        Step(b, [](CardGame& g) { g.RunTurn(); });
        EXPECT_EQ(State(b, 0), State(a, atSave)) << "turn " << turn;
    }

    // In the loaded game the mother still ends with her children.
    Step(b, [](CardGame& g) {
        CGroup* herd = g.At(4, 4)->GetGroup();
        QVCreature* cow = nullptr;
        for (QVCreature* c : herd->Walk())
            if (c->FindSpell(4230)) cow = c;
        ASSERT_TRUE(cow);
        SpellRef mother(cow->FindSpell(4230));
        cow->FindSpell(4231)->Expire();
        EXPECT_TRUE(mother->HasEnded());
        // The revellers' end gives the abilities back.
        g.At(8, 8)->GetGroup()->GetFirstCreature()->FindSpell(567)->Expire();
        for (QVCreature* c : g.At(8, 8)->GetGroup()->Walk()) EXPECT_TRUE(c->FindSpell(4135));
    });
}

} // namespace
