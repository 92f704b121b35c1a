// Both clients of one game, each with its own kernel, view and deck, play
// the Mind cards alike: equal summaries, shared draws and trace lines every
// turn, while Force of Mind changes only each client's own deck.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cards/frostvale/tests/traced_clients.h"
#include "cards/gildmoor/tests/life_test_support.h"
#include "foundation/tests/test_log.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/rules_groups.h"
#include "model/square.h"
#include "spells/spell.h"
#include "testsupport/card_game.h"

namespace {

using qvtest::CardGame;

struct GildmoorMindLockstep : frostvale::TracedClients {
    static inline const std::vector<int> kDeck[2] = {{154, 47, 15}, {1065, 1016, 69}};
    gildmoor::ScopedLocalDeck local[2] = {{red, kDeck[0]}, {blue, kDeck[1]}};
};

TEST_F(GildmoorMindLockstep, ForceOfMindCastByBothChangesOnlyEachOpponentsOwnDeck) {
    Both("groups", [](CardGame& g) {
        g.Group(g.Red(), 4, 4, 1);
        g.Group(g.Blue(), 8, 8, 1);
    });
    {
        qvtest::LogCapture log(7);
        Both("force", [](CardGame& g) {
            ASSERT_TRUE(g.CastOn(1065, g.Red(), &g.world));
            ASSERT_TRUE(g.CastOn(1065, g.Blue(), &g.world));
        });
        EXPECT_EQ(log.Text().find("QVRandomizer"), std::string::npos) << "no shared draw";
    }
    // Each client's deck took the other player's copies: two for red's,
    // one for blue's, whose top card already was Force of Mind.
    EXPECT_EQ(local[0].Cards(), (std::vector<int>{1065, 1065, 154, 47, 15}));
    EXPECT_EQ(local[1].Cards(), (std::vector<int>{1065, 1065, 1016, 69}));
    TracedTurns(2);
}

TEST_F(GildmoorMindLockstep, AlchemyMeditationAndAnOctagonEntryPlayAlike) {
    Both("mind", [](CardGame& g) {
        CGroup* walkers = g.Group(g.Red(), 5, 6, 1, 1);
        CGroup* sitters = g.Group(g.Blue(), 8, 8, 2);
        ASSERT_TRUE(g.CastOn(1064, g.Red(), &g.world));
        ASSERT_TRUE(g.CastOn(1064, g.Blue(), &g.world));
        ASSERT_TRUE(g.CastOn(1067, g.Blue(), static_cast<CSpellTarget*>(g.At(5, 5))));
        ASSERT_TRUE(g.CastOn(1066, g.Blue(), sitters));
        CompleteGroupMoveTo(walkers, g.At(5, 5));
    });
    TracedTurns(1);
    Both("bound", [](CardGame& g) {
        CGroup* entered = g.At(5, 5)->GetGroup();
        ASSERT_TRUE(entered);
        EXPECT_TRUE(entered->GetFirstCreature()->FindSpell(33)) << "the cube took hold";
    });
    TracedTurns(2);
}

} // namespace
