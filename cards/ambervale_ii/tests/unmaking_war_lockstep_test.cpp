// Both clients of one game, each with its own real kernel and view, play
// the same turns with Unmaking and War cards in effect: Bolt of Somersaults
// (with a debug histogram on one client only), Chaos Feature, Forbidden
// Ichor, Dragon's Teeth and Amok. After every step their summaries and
// shared draws are equal.
#include <gtest/gtest.h>

#include <string>

#include "carddata/card_data.h"
#include "cards/ambervale_ii/tests/making_mind_support.h"
#include "foundation/randomizer.h"
#include "foundation/settings.h"
#include "kernel/orders/game_summary.h"
#include "model/rules_groups.h"
#include "testsupport/card_clients.h"
#include "testsupport/card_game.h"

namespace {

using namespace makingmind;
using qvtest::CardGame;

struct UnmakingWarLockstep : qvtest::CardClients {
    UnmakingWarLockstep() { GetCardDataManager().FillFromRegistries(); }
    ~UnmakingWarLockstep() override { SRegistry(nullptr, "Debug").WriteDword("TestBoltCount", 0); }
    static int Histograms(CardGame& g) {
        int n = 0;
        for (const qvtest::ChatLine& line : g.ui.chat)
            n += line.text.rfind("board histogram (N = ", 0) == 0;
        return n;
    }
};

TEST_F(UnmakingWarLockstep, BoltOfSomersaultsWithAHistogramOnOneClientOnly) {
    Both("bolt", [](CardGame& g) {
        // Only red's settings ask for the histogram.
        SRegistry(nullptr, "Debug")
            .WriteDword("TestBoltCount", g.kernel.GetLocalPlayer() == g.Red() ? 1000 : 0);
        g.ui.chat.clear();
        CGroup* group = g.Group(g.Red(), 5, 5, 2);
        g.Group(g.Blue(), 6, 6, 2);
        ASSERT_TRUE(g.CastOn(54, g.Red(), group));
    });
    EXPECT_EQ(Histograms(red), 1);
    EXPECT_EQ(Histograms(blue), 0);
    Turns(3);
}

TEST_F(UnmakingWarLockstep, ChaosFeatureAndForbiddenIchor) {
    Both("chaos", [](CardGame& g) {
        QVCreature* a = g.Group(g.Red(), 4, 4, 2)->GetFirstCreature();
        QVCreature* b = g.Group(g.Blue(), 7, 7, 2)->GetFirstCreature();
        // A random card cast earlier may bar later ones: both clients alike.
        for (int i = 0; i < 3; ++i) g.CastOn(710, g.Red(), a);
        g.CastOn(710, g.Blue(), b);
        g.CastOn(706, g.Blue(), b);
    });
    Turns(3);
}

TEST_F(UnmakingWarLockstep, DragonsTeethAndAmok) {
    Both("teeth", [](CardGame& g) {
        PlaceTown(g.At(3, 3), g.Red());
        ASSERT_TRUE(g.CastOn(116, g.Red(), g.At(3, 3)));
        ASSERT_TRUE(g.CastOn(116, g.Red(), g.At(3, 3)));
        CGroup* group = g.Group(g.Blue(), 8, 8, 3);
        ASSERT_TRUE(g.CastOn(56, g.Blue(), group));
    });
    Turns(3);
}

} // namespace
