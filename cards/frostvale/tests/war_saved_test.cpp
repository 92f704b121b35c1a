// A game saved with a Firewyrm waiting off the board, a forest set burning
// by Flaming Arrows, a Shattering Blow already struck and a Swashbuckler's
// trade loads into a fresh game and plays on with the unsaved game's
// summaries: the wyrm still rises on its lava, the forest still turns
// barren, and the amounts of the blow and the trade come back.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "cards/ambervale_i/tests/saved_state.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/rules_terrain.h"
#include "model/square.h"
#include "spells/layer_state.h"
#include "spells/spell.h"
#include "testsupport/card_game.h"
#include "testsupport/card_test_support.h"

namespace {

using qvtest::CardGame;

constexpr int kForest = 1, kLava = 11, kBarren = 12;

bool IsWarSpell(int number) {
    return number == 607 || (number >= 918 && number <= 927) || number == 4337 || number == 4338 ||
           number == 4256;
}

std::string Record(const CSpell* spell) {
    CLayerState state;
    spell->SaveLayerState(state);
    return std::to_string(spell->GetNumber()) + ":" + std::to_string(spell->GetRemainingTurns()) +
           "[" + state.Text() + "]";
}

// Every creature's stats with the war spells on it and their records; the
// terrain and burning of the squares the test uses; the Firewyrm's record;
// the shared randomizer.
std::string Summary(CardGame& g) {
    std::string text =
        qvtest::SavedStateText(g, [](std::ostream& out, QVCreature* c, CGamePlayer*) {
            out << c->GetKind() << " " << c->GetHitPoints() << " " << c->GetMelee() << " "
                << c->GetArmor() << " " << c->GetLevel() << " " << c->GetMaxHitPoints();
            for (const SpellRef& s : AttachedSpells(c))
                if (IsWarSpell(s->GetNumber())) out << " " << Record(s.get()) << s->GetName();
        });
    text = text.substr(0, text.rfind(" draws "));
    SGameSentry scope(g.context);
    for (CPoint at : {CPoint{6, 6}, CPoint{8, 8}, CPoint{4, 8}}) {
        CSquare* s = g.At(at.x, at.y);
        text += " square " + std::to_string(s->GetTerrainKind());
        if (CSpell* fire = s->FindSpell(4337)) text += " " + Record(fire);
        if (CSpell* lava = s->FindSpell(4155))
            text += " lava " + std::to_string(lava->GetOwner() != nullptr);
    }
    if (CSpell* wyrm = g.world.FindSpell(919)) text += " wyrm " + Record(wyrm);
    return text + " state " + std::to_string(g.context.SharedRandomizer()->GetState());
}

struct FrostvaleWarSaved : ::testing::Test {
    FrostvaleWarSaved() {
        SGameSentry scope(a.context);
        // The wyrm rises on its barren square in the first turn and waits
        // off the board when the game is saved.
        AddHelperToTarget(a.At(6, 6), kBarren, nullptr, false, true);
        EXPECT_TRUE(a.CastOn(919, a.Red(), &a.world));
        // It lands beside a group: red's own, so that no battle ends it.
        a.Group(a.Red(), 6, 7, 1);
        a.RunTurn();
        EXPECT_EQ(a.At(6, 6)->GetTerrainKind(), kLava);
        EXPECT_FALSE(a.At(6, 6)->GetGroup());

        // A forest burning from an arrow struck this turn.
        AddHelperToTarget(a.At(8, 8), kForest, nullptr, false, true);
        QVCreature* archer = a.Group(a.Red(), 2, 2, 0, 1)->GetFirstCreature();
        CSpell* arrows = a.CastOn(920, a.Red(), archer);
        EXPECT_TRUE(arrows);
        CGroup* burning = a.Group(a.Blue(), 8, 8, 2);
        arrows->OnStrikeEnemy(burning->GetFirstCreature());
        EXPECT_TRUE(a.At(8, 8)->FindSpell(4337));

        // A blow already struck.
        QVCreature* sword = a.Group(a.Red(), 4, 4, 1)->GetFirstCreature();
        CSpell* blow = a.CastOn(926, a.Red(), sword);
        EXPECT_TRUE(blow);
        blow->OnStrikeEnemy(a.Group(a.Blue(), 9, 4, 2)->GetFirstCreature());
        EXPECT_EQ(blow->GetName(), "Shattered Sword");

        // An armoured swordsman's armour traded for levels.
        QVCreature* buckler = a.Group(a.Red(), 4, 8, 1)->GetFirstCreature();
        EXPECT_TRUE(a.CastOn(293, a.Red(), buckler));
        armour = buckler->GetArmor();
        EXPECT_GT(armour, 0);
        EXPECT_TRUE(a.CastOn(927, a.Red(), buckler));
    }
    qvtest::Headless headless;
    CardGame a{4711};
    int armour = 0;
};

TEST_F(FrostvaleWarSaved, TheWaitingWyrmTheBurningForestTheBlowAndTheTradePlayOnAsSaved) {
    std::unique_ptr<CardGame> b = qvtest::Reloaded(a);
    ASSERT_TRUE(b);
    const std::string before = Summary(a);
    EXPECT_EQ(Summary(*b), before);
    EXPECT_NE(before.find("Shattered Sword"), std::string::npos) << before;
    EXPECT_NE(before.find(" 4337:1["), std::string::npos) << before;
    EXPECT_NE(before.find(" 4338:"), std::string::npos) << before;
    {
        SGameSentry scope(b->context);
        QVCreature* buckler = b->At(4, 8)->GetGroup()->GetFirstCreature();
        CSpell* trade = buckler->FindSpell(4338);
        ASSERT_TRUE(trade);
        EXPECT_EQ(buckler->GetArmor(), 0);
        CLayerState state;
        trade->SaveLayerState(state);
        EXPECT_NE(state.Text().find(std::to_string(armour)), std::string::npos)
            << "the trade's amount came back: " << state.Text();
        EXPECT_TRUE(b->At(8, 8)->FindSpell(4337));
        EXPECT_EQ(b->At(8, 8)->GetTerrainKind(), kForest);
        EXPECT_FALSE(b->At(6, 6)->GetGroup()) << "the wyrm waits off the board";
    }
    qvtest::ExpectTurnsAlike(a, *b, 3, Summary);
    for (CardGame* g : {&a, b.get()}) {
        SGameSentry scope(g->context);
        EXPECT_EQ(g->At(8, 8)->GetTerrainKind(), kBarren) << "the forest burnt down";
        EXPECT_FALSE(g->At(8, 8)->FindSpell(4337));
        EXPECT_EQ(g->At(6, 6)->GetTerrainKind(), kLava);
        CSpell* wyrm = g->world.FindSpell(919);
        ASSERT_TRUE(wyrm);
        EXPECT_FALSE(wyrm->HasEnded());
    }
    // Within a turn the reloaded wyrm still rises on its lava and walks it.
    SGameSentry scope(b->context);
    CSpell* wyrm = b->world.FindSpell(919);
    wyrm->OnPreCombatPhase();
    CGroup* risen = b->At(6, 6)->GetGroup();
    ASSERT_TRUE(risen);
    EXPECT_TRUE(risen->GetFirstCreature()->FindSpell(607));
    EXPECT_TRUE(risen->GetFirstCreature()->HasWalkAbility(16));
    wyrm->OnAllCombatOver();
    EXPECT_FALSE(b->At(6, 6)->GetGroup());
}

} // namespace
