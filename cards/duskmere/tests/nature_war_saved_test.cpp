// A saved game with the Duskmere Nature, Unmaking and War cards in effect (a
// bellwether's herd, revelers, a petrified victim, an encampment holding its
// group, a switched hellion and a weapon master) comes back as it was and
// plays on as the unsaved game.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "cards/ambervale_i/tests/saved_state.h"
#include "cards/duskmere/tests/relation_support.h"
#include "model/rules_players.h"
#include "spells/event_codes.h"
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
            out << c->IsAlive() << " " << c->GetHitPoints() << " m" << c->GetMelee() << " s"
                << c->GetMissile() << " a" << c->GetArmor() << " x" << c->GetAttacksPerTurn()
                << " hp" << c->GetMaxHitPoints() << " k" << c->GetKindWord() << " c"
                << GetPlayerIndex(c->GetController());
            for (int number : {512, 567, 571, 581, 4097, 4135, 4218, 4228, 4230, 4231})
                if (c->FindSpell(number)) out << " " << number;
            if (int q = Quantity(c, 4198)) out << " 4198x" << q;
        });
    // A group held off the board counts in its player's list after a load
    // (the hop's own record), not before, and its spells rejoin the owner's
    // list in another place: the list sizes are left out, the spells sorted.
    std::istringstream lines(text);
    std::string kept;
    for (std::string line; std::getline(lines, line);) {
        if (std::size_t g = line.find(" groups "); g != line.npos && line.rfind("player", 0) == 0) {
            std::size_t sp = line.find(" spells ");
            std::istringstream words(line.substr(sp + 8));
            std::vector<std::string> spells{std::istream_iterator<std::string>(words), {}};
            std::sort(spells.begin(), spells.end());
            line = line.substr(0, g) + " spells";
            for (const std::string& w : spells) line += " " + w;
        }
        kept += line + "\n";
    }
    std::size_t at = kept.rfind(" draws ");
    int draws = std::stoi(kept.substr(at + 7));
    return kept.substr(0, at) + " draws " + std::to_string(draws - drawsAtSave);
}

int CountOn(CSpellTarget* target, int number) {
    int n = 0;
    for (CSpellNode* node = target->GetSpellList(); node; node = node->Next())
        if (!node->IsDead() && node->Spell() && node->Spell()->GetNumber() == number &&
            !node->Spell()->HasEnded())
            ++n;
    return n;
}

struct SavedHerdTest : ::testing::Test {
    SavedHerdTest() {
        SGameSentry scope(a.context);
        CGroup* herd = a.Group(a.Red(), 4, 4, 2);
        EXPECT_TRUE(a.CastOn(512, a.Red(), herd));
        CGroup* revellers = a.Group(a.Blue(), 8, 8, 2);
        EXPECT_TRUE(a.CastOn(567, a.Red(), revellers));
        EXPECT_TRUE(a.CastOn(565, a.Blue(), a.At(8, 3)));
        a.RunTurn();
    }
    Headless headless;
    CardGame a{777};
};

TEST_F(SavedHerdTest, LoadsWithItsHerdAndRevelersAndPlaysOn) {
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
    });

    for (int turn = 0; turn < 3; ++turn) {
        Step(a, [](CardGame& g) { g.RunTurn(); });
        Step(b, [](CardGame& g) { g.RunTurn(); });
        EXPECT_EQ(State(b, 0), State(a, atSave)) << "turn " << turn;
    }

    // In the loaded game the mother still ends with her children.
    Step(b, [](CardGame& g) {
        CGroup* herd = g.At(4, 4)->GetGroup();
        ASSERT_TRUE(herd);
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

struct SavedCampTest : ::testing::Test {
    SavedCampTest() {
        SGameSentry scope(a.context);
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
            // Its hunt would end the victim before the save.
            cockatrice->GetFirstCreature()->Kick(nullptr, nullptr, 3);
        }
        EXPECT_EQ(Quantity(a.At(5, 8)->GetGroup()->GetFirstCreature(), 4198), 2);
        // An encampment holding its group.
        CGroup* camp = a.Group(a.Red(), 6, 4, 2, 1);
        EXPECT_TRUE(a.CastOn(582, a.Red(), camp));
        EXPECT_EQ(a.At(6, 4)->GetGroup(), nullptr);
        // A hellion that switched to blue after a battle against Nature.
        EXPECT_TRUE(a.CastOn(579, a.Red(), a.At(10, 6)));
        CGroup* hellion = a.At(10, 6)->GetGroup();
        CGroup* nature = a.Group(a.Blue(), 11, 6, 2, 0, 512);
        if (hellion) {
            hellion->SetOpponent(nature);
            nature->SetOpponent(hellion);
            hellion->SendEvent(ON_BEGIN_COMBAT);
            hellion->SetOpponent(nullptr);
            nature->SetOpponent(nullptr);
            hellion->GetFirstCreature()->SendEvent(ON_ALL_COMBAT_OVER);
            EXPECT_EQ(hellion->GetController(), a.Blue());
        }
        // A weapon master in effect on a swordsman.
        CGroup* master = a.Group(a.Red(), 2, 5, 1);
        EXPECT_TRUE(a.CastOn(581, a.Red(), master->GetFirstCreature()));
        a.RunTurn();
    }
    Headless headless;
    CardGame a{777};
};

TEST_F(SavedCampTest, LoadsWithItsEncampmentHellionWeaponMasterAndPetrifiedVictimAndPlaysOn) {
    const std::vector<std::uint8_t> saved = qvtest::SaveCardGame(a);
    CardGame b{1};
    ASSERT_TRUE(qvtest::LoadCardGame(b, saved));
    const int atSave = Draws(a);
    EXPECT_EQ(State(b, 0), State(a, atSave));

    Step(b, [](CardGame& g) {
        EXPECT_EQ(Quantity(g.At(5, 8)->GetGroup()->GetFirstCreature(), 4198), 2);
        EXPECT_EQ(g.At(6, 4)->GetGroup(), nullptr);
        EXPECT_TRUE(g.At(6, 4)->FindSpell(4219));
        std::vector<CGroup*> hellions = GroupsWith(g, 4218);
        ASSERT_EQ(hellions.size(), 1u);
        EXPECT_EQ(hellions[0]->GetController(), g.Blue());
    });
    // The weapon master's bonus as saved, not read again from the class it
    // now has.
    int statsA[3] = {}, statsB[3] = {};
    auto stats = [](int* out) {
        return [out](CardGame& g) {
            CGroup* group = g.At(2, 5)->GetGroup();
            ASSERT_TRUE(group);
            QVCreature* master = group->GetFirstCreature();
            out[0] = master->GetMissile();
            out[1] = master->GetAttacksPerTurn();
            out[2] = master->GetKindWord();
        };
    };
    Step(a, stats(statsA));
    Step(b, stats(statsB));
    EXPECT_EQ(std::vector<int>(statsB, statsB + 3), std::vector<int>(statsA, statsA + 3));
    EXPECT_EQ(statsB[1], 2);
    EXPECT_EQ(statsB[2], 3);

    bool returned = false;
    for (int turn = 0; turn < 5; ++turn) {
        Step(a, [](CardGame& g) { g.RunTurn(); });
        Step(b, [](CardGame& g) { g.RunTurn(); });
        EXPECT_EQ(State(b, 0), State(a, atSave)) << "turn " << turn;
        bool backA = false, backB = false;
        Step(a, [&](CardGame& g) { backA = g.At(6, 4)->GetGroup() != nullptr; });
        Step(b, [&](CardGame& g) { backB = g.At(6, 4)->GetGroup() != nullptr; });
        EXPECT_EQ(backB, backA) << "turn " << turn;
        returned = returned || backB;
    }
    EXPECT_TRUE(returned);
}

} // namespace
