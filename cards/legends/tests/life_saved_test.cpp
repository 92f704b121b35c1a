// A game saved with a bard and its song on the group, an Incarnate recruit
// and Lienna's hero loads into a fresh game and plays on as the unsaved
// game does: the song is not doubled and still ends its bard, the recruit
// still comes back at its Quorvel, and the edge stays with the hero.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "cards/ambervale_i/tests/saved_state.h"
#include "cards/legends/tests/card_saved_state.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/recruit_factory.h"
#include "model/rules_terrain.h"
#include "model/square.h"
#include "platform/message_box.h"
#include "spells/mother_layers.h"
#include "spells/spell.h"
#include "testsupport/card_game.h"
#include "testsupport/card_test_support.h"

namespace {

using qvtest::CardGame;
using qvtest::Headless;
using qvtest::Step;

std::string State(CardGame& g) {
    SGameSentry scope(g.context);
    return qvtest::CardSavedState(g) + "edge " +
           std::to_string(g.kernel.GetPlayerIndex(g.kernel.GetPlayerByEdge(true)));
}

TEST(SavedLifeLegendTest, BardIncarnateAndLiennaLoadAndPlayOn) {
    Headless headless;
    CardGame a{606};
    Step(a, [](CardGame& g) {
        CGroup* band = g.Group(g.Red(), 4, 4, 2);
        ASSERT_TRUE(g.CastOn(411, g.Red(), band));
        CSquare* keep = g.At(2, 5);
        keep->TakeStructure(std::make_unique<CKeep>(keep, g.Red(), 0, 0));
        ASSERT_TRUE(g.CastOn(442, g.Red(), g.Group(g.Red(), 8, 3, 1)->GetFirstCreature()));
        AddTerrainToSquare(g.At(7, 7), 1, g.Blue(), false, true);
        ASSERT_TRUE(g.CastOn(440, g.Blue(), g.Group(g.Blue(), 7, 7, 1)));
        g.RunTurn();
    });
    const std::unique_ptr<CardGame> loaded = qvtest::Reloaded(a);
    ASSERT_TRUE(loaded);
    CardGame& b = *loaded;
    EXPECT_EQ(State(b), State(a));
    auto play = [](CardGame& g) {
        std::vector<QVCreature*> band = g.At(4, 4)->GetGroup()->Walk();
        ASSERT_EQ(band.size(), 3u);
        CSpell* bard = band[2]->FindSpell(4158);
        ASSERT_TRUE(bard);
        // One song on each mate and the bard, all of this bard.
        ASSERT_EQ(ChildListOf(bard)->Children().size(), 3u);
        for (QVCreature* c : band) EXPECT_EQ(c->FindSpell(4159)->GetMother(), bard);
        SpellRef held(bard);
        SpellRef song(band[0]->FindSpell(4159));
        song->Expire();
        EXPECT_TRUE(bard->HasEnded());
        g.At(8, 3)->GetGroup()->GetFirstCreature()->Kick(nullptr, nullptr, 3);
        ASSERT_TRUE(g.At(2, 5)->GetGroup());
        EXPECT_EQ(g.At(2, 5)->GetGroup()->Walk().size(), 1u);
        g.Red()->AddInitiativeDelta(3);
    };
    Step(a, play);
    Step(b, play);
    EXPECT_EQ(State(b), State(a));
    for (int turn = 0; turn < 2; ++turn) {
        Step(a, [](CardGame& g) { g.RunTurn(); });
        Step(b, [](CardGame& g) { g.RunTurn(); });
        ASSERT_EQ(State(b), State(a)) << "turn " << turn;
    }
    Step(b, [](CardGame& g) { EXPECT_EQ(g.kernel.GetPlayerByEdge(true), g.Blue()); });
}

} // namespace
