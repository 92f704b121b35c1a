// A game saved with legends already cast: an Ostralek hero that has eaten,
// a Bear Spirit in the were form and a Khobai hero with its rule. Loaded
// into a fresh game it plays on as the unsaved game does, and the recorded
// legends are still refused.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "cards/ambervale_i/tests/saved_state.h"
#include "cards/legends/death.h"
#include "cards/legends/tests/legend_game.h"
#include "spells/event_codes.h"
#include "spells/spell_node.h"
#include "testsupport/card_test_support.h"

namespace {

using namespace legendtest;
using qvtest::CardGame;

// The saved game keeps the randomizer's state, not its count of draws.
std::string Summary(CardGame& g) {
    std::string text =
        qvtest::SavedStateText(g, [](std::ostream& out, QVCreature* c, CGamePlayer*) {
            std::string tile = "nations\\any\\";
            c->AlterString(ALTER_RECRUIT_TILE, &tile);
            out << c->IsAlive() << " " << c->GetHitPoints() << "/" << c->GetMaxHitPoints() << " "
                << c->GetMelee() << " " << c->GetAttacksPerTurn() << " " << c->GetArmor() << " "
                << c->GetKillState() << " " << tile << " " << KhobaiGrowth(c->FindSpell(4164))
                << " " << (KhobaiRuleOf(c->FindSpell(4164)) != nullptr);
        });
    SGameSentry scope(g.context);
    for (int n : Recorded(g.world)) text += " record " + std::to_string(n);
    return text.substr(0, text.rfind(" draws ")) + " state " +
           std::to_string(g.context.SharedRandomizer()->GetState());
}

QVCreature* HeroAt(CardGame& g, int x, int y, int helper) {
    SGameSentry scope(g.context);
    return Carrier(g.At(x, y)->GetGroup(), helper);
}

struct LegendSavedTest : LegendTest {
    LegendSavedTest() {
        SGameSentry scope(game.context);
        CGroup* diners = game.Group(game.Red(), 3, 3, 2);
        Creatures(diners)[1]->SetHitPoints(1);
        EXPECT_TRUE(game.CastOn(400, game.Red(), diners));
        EXPECT_TRUE(game.CastOn(416, game.Blue(), game.Group(game.Blue(), 8, 8, 2)));
        EXPECT_TRUE(
            game.CastOn(448, game.Red(), game.Group(game.Red(), 5, 8, 1)->GetFirstCreature()));
        // The hero eats at the turn's start, and the meal feeds Khobai.
        game.RunTurn();
    }
};

TEST_F(LegendSavedTest, LegendsAndHeroesLoadAndPlayOnAsTheUnsavedGame) {
    QVCreature* ostralek = HeroAt(game, 3, 3, 4171);
    ASSERT_TRUE(ostralek);
    EXPECT_EQ(Creatures(game.At(3, 3)->GetGroup()).size(), 2u); // one meal
    ASSERT_TRUE(HeroAt(game, 8, 8, 4164));
    EXPECT_GT(KhobaiGrowth(HeroAt(game, 8, 8, 4164)->FindSpell(4164)), 0);
    std::string tile;
    game.At(5, 8)->GetGroup()->GetFirstCreature()->AlterString(ALTER_RECRUIT_TILE, &tile);
    const bool were = tile == "nations\\werebear\\";
    EXPECT_TRUE(were);

    const std::unique_ptr<CardGame> copy = qvtest::Reloaded(game);
    ASSERT_TRUE(copy);
    CardGame& loaded = *copy;
    EXPECT_EQ(Summary(loaded), Summary(game));
    {
        SGameSentry scope(loaded.context);
        EXPECT_EQ(Recorded(loaded.world), (std::vector<int>{400, 416}));
        std::string loadedTile;
        loaded.At(5, 8)->GetGroup()->GetFirstCreature()->AlterString(ALTER_RECRUIT_TILE,
                                                                     &loadedTile);
        EXPECT_EQ(loadedTile == "nations\\werebear\\", were);
        // The recorded legends are refused to both players after the load.
        EXPECT_EQ(loaded.CastOn(400, loaded.Blue(), loaded.Group(loaded.Blue(), 6, 3, 1)), nullptr);
        EXPECT_EQ(loaded.CastOn(416, loaded.Red(), loaded.Group(loaded.Red(), 6, 9, 1)), nullptr);
    }
    {
        SGameSentry scope(game.context);
        game.Group(game.Blue(), 6, 3, 1);
        game.Group(game.Red(), 6, 9, 1);
    }
    for (int turn = 1; turn <= 4; ++turn) {
        for (CardGame* g : {&game, &loaded}) {
            SGameSentry scope(g->context);
            g->RunTurn();
        }
        ASSERT_EQ(Summary(loaded), Summary(game)) << "turn " << turn;
    }
    // The hero has eaten its last mate on both.
    EXPECT_EQ(Creatures(loaded.At(3, 3)->GetGroup()).size(), 1u);
}

} // namespace
