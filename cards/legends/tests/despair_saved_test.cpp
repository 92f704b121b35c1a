// A game saved with Nihil's curses on an attacker, gorgon gazes on a minion
// and a Siren Song with its Siren helpers and their mirages loads into a
// fresh game and plays on as the unsaved game does: no child doubled, the
// curses fading and the song luring as before.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "cards/ambervale_i/tests/saved_state.h"
#include "cards/legends/tests/card_saved_state.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/model_rules.h"
#include "model/square.h"
#include "model/town.h"
#include "platform/message_box.h"
#include "spells/mother_layers.h"
#include "spells/spell_registry.h"
#include "testsupport/card_game.h"
#include "testsupport/card_test_support.h"

namespace {

using qvtest::CardGame;
using qvtest::Headless;
using qvtest::Step;

std::string Summary(CardGame& g) {
    return qvtest::CardSavedState(g);
}

// The children of a mother, as their numbers and squares.
std::vector<std::string> Children(CSpell* mother) {
    std::vector<std::string> out;
    BChildList* list = mother ? ChildListOf(mother) : nullptr;
    for (CSpell* child : list ? list->Children() : std::vector<CSpell*>{}) {
        auto* square = dynamic_cast<CSquare*>(child->GetTarget());
        CPoint at = square ? square->GetPosition() : CPoint{-1, -1};
        out.push_back(std::to_string(child->GetNumber()) + "@" + std::to_string(at.x) + "," +
                      std::to_string(at.y) + (child->GetMother() == mother ? "" : " orphan"));
    }
    return out;
}

CSpell* SongOf(CardGame& g) {
    CGroup* trolls = g.At(5, 5)->GetGroup();
    return trolls ? trolls->GetFirstCreature()->FindSpell(443) : nullptr;
}

struct SavedDespairLegendTest : ::testing::Test {
    SavedDespairLegendTest() {
        SGameSentry scope(a.context);
        CSquare* town = a.At(3, 3);
        town->TakeStructure(std::make_unique<CTown>(town, a.Red(), 0, 0));
        EXPECT_TRUE(a.CastOn(438, a.Red(), town));
        QVCreature* hero = town->GetGroup()->GetFirstCreature();
        QVCreature* attacker = a.Group(a.Blue(), 8, 3, 1)->GetFirstCreature();
        attacker->SetMelee(9);
        hero->TakeDamage_(attacker, 1, 1);
        hero->TakeDamage_(attacker, 1, 1);

        EXPECT_TRUE(a.CastOn(439, a.Red(), a.At(2, 8)));
        CSpell* gaze = a.At(2, 8)->GetGroup()->GetFirstCreature()->FindSpell(4280);
        QVCreature* gazed = a.Group(a.Blue(), 9, 8, 1)->GetFirstCreature();
        gazed->SetMelee(6);
        gaze->OnStrikeEnemy(gazed);
        gaze->OnStrikeEnemy(gazed);

        EXPECT_TRUE(a.CastOn(60, a.Red(), a.At(5, 5)));
        for (QVCreature* c : a.At(5, 5)->GetGroup()->Walk())
            CastSpellOnCreatureObject(MakeHelperSpell(4253, a.Red()), c, nullptr, 0);
        EXPECT_TRUE(a.CastOn(443, a.Red(), a.At(5, 5)->GetGroup()->GetFirstCreature()));
        for (QVCreature* c : a.Group(a.Blue(), 5, 7, 2)->Walk()) {
            c->SetMaxHitPoints(500);
            c->SetHitPoints(500);
        }
    }
    Headless headless;
    CardGame a{919};
};

TEST_F(SavedDespairLegendTest, LoadsAndPlaysOnAsTheSavedGame) {
    const std::unique_ptr<CardGame> loaded = qvtest::Reloaded(a);
    ASSERT_TRUE(loaded);
    CardGame& b = *loaded;
    EXPECT_EQ(Summary(b), Summary(a));
    // The zone comes back once: four Siren helpers, each with its mirages.
    std::vector<std::string> zone[2];
    std::vector<std::vector<std::string>> mirages[2];
    int side = 0;
    for (CardGame* g : {&a, &b}) {
        Step(*g, [&](CardGame& game) {
            CSpell* song = SongOf(game);
            ASSERT_TRUE(song);
            zone[side] = Children(song);
            for (CSpell* siren : ChildListOf(song)->Children())
                mirages[side].push_back(Children(siren));
        });
        ++side;
    }
    EXPECT_EQ(zone[0].size(), 4u);
    EXPECT_EQ(zone[1], zone[0]);
    EXPECT_EQ(mirages[1], mirages[0]);
    for (const std::vector<std::string>& m : mirages[1]) EXPECT_EQ(m.size(), 4u);

    for (int turn = 0; turn < 4; ++turn) {
        Step(a, [](CardGame& g) { g.RunTurn(); });
        Step(b, [](CardGame& g) { g.RunTurn(); });
        ASSERT_EQ(Summary(b), Summary(a)) << "turn " << turn;
    }
    // The curses have faded on both; the blue group was drawn beside the song.
    Step(b, [](CardGame& g) {
        QVCreature* attacker = g.At(8, 3)->GetGroup()->GetFirstCreature();
        EXPECT_EQ(attacker->FindSpell(4177), nullptr);
        EXPECT_EQ(attacker->GetMelee(), 9);
        ASSERT_TRUE(g.At(5, 6)->GetGroup());
        EXPECT_EQ(g.At(5, 6)->GetGroup()->GetController(), g.Blue());
    });
}

} // namespace
