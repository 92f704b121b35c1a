// Both clients of one game play the same turns with the Making and Mind
// cards whose effects draw, move groups, pave squares, re-choose a town's
// mana or touch a deck. After every step their summaries, shared draws and
// traced card lines are equal.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "carddata/deck.h"
#include "cards/duskmere/tests/relation_support.h"
#include "foundation/tests/test_log.h"
#include "model/recruit_factory.h"
#include "model/rules_groups.h"
#include "model/rules_terrain.h"
#include "model/town.h"
#include "testsupport/card_clients.h"

namespace {

using namespace duskmere;
using qvtest::CardGame;

// Plays each step of a scenario on the red and the blue client and compares the outcome. A test
// hands its step to BothTraced, which collects the card lines while the step runs, first on red
// and then on blue, and afterwards compares the lines and the two State texts. TracedTurns sends
// whole turns down the same path. A step has to act on the client it is given, because it runs
// once for each.
struct MakingMindLockstep : qvtest::CardClients {
    // The summary, each square's terrain, and where each group stands.
    std::string State(CardGame& g) override {
        std::ostringstream out;
        out << Summary(g);
        SGameSentry scope(g.context);
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 12; ++x)
                if (CSquare* s = g.At(x, y)) {
                    // Squares the board lacks are skipped. The rest each give a terrain kind, and
                    // a group adds an entry such as "[5,5 2]" for two living creatures on (5,5),
                    // so a lost creature or a group one square off changes the text.
                    out << s->GetTerrainKind();
                    if (CGroup* group = s->GetGroup())
                        out << "[" << x << "," << y << " " << group->CountLiving() << "]";
                }
        return out.str();
    }
    // The card lines of one step on one client, without their times and
    // instance numbers (which name the client).
    template <class F> std::vector<std::string> Traced(CardGame& g, F& step) {
        return TracedLines([&] { In(g, step); }, &CardLineOf);
    }
    template <class F> void BothTraced(const std::string& what, F step) {
        std::vector<std::string> r = Traced(red, step), b = Traced(blue, step);
        EXPECT_EQ(r, b) << what;
        EXPECT_EQ(State(red), State(blue)) << what;
    }
    void TracedTurns(int count) {
        for (int turn = 1; turn <= count; ++turn)
            BothTraced("turn " + std::to_string(turn), [](CardGame& g) { g.RunTurn(); });
    }
    static void Town(CardGame& g, int x, int y, CPlayer* owner, int sphere) {
        CSquare* square = g.At(x, y);
        square->TakeStructure(std::make_unique<CTown>(square, owner, 0, 0));
        square->GetFactory()->SetManaSphere(sphere);
    }
};

TEST_F(MakingMindLockstep, LostMineTakesAndReturnsItsGroupAlike) {
    BothTraced("setup", [](CardGame& g) {
        ASSERT_TRUE(g.CastOn(552, g.Red(), g.At(5, 5)));
        g.Group(g.Red(), 5, 5, 2);
    });
    // Six turns cover the longest stay: the group goes in on the first turn and comes out 2 to 4
    // turns later, so by the fifth at the latest if its exit is free.
    TracedTurns(6);
    Each([](CardGame& g) { EXPECT_FALSE(g.At(5, 5)->FindSpell(552)->HasEnded()); });
}

TEST_F(MakingMindLockstep, ItrokosGateCastsTheSameCardOnBoth) {
    BothTraced("gate", [](CardGame& g) { ASSERT_TRUE(g.CastOn(557, g.Red(), g.At(5, 5))); });
    BothTraced("second gate",
               [](CardGame& g) { ASSERT_TRUE(g.CastOn(557, g.Blue(), g.At(8, 3))); });
    TracedTurns(2);
}

TEST_F(MakingMindLockstep, TheGnomePavesAndWithdrawsAlike) {
    BothTraced("setup", [](CardGame& g) {
        AddHelperToTarget(g.At(3, 3), 3, g.Red(), true, false);
        ASSERT_TRUE(g.CastOn(550, g.Red(), g.At(3, 3)));
    });
    TracedTurns(3);
    BothTraced("battle", [](CardGame& g) {
        std::vector<CGroup*> gnomes = GroupsWith(g, 4224);
        ASSERT_EQ(gnomes.size(), 1u);
        CSquare* at = gnomes[0]->GetSquare();
        CPoint p = at->GetPosition();
        // The enemy stands one column to the left, or to the right when the gnomes are in column
        // 0, so that its square is on the board: x 3 gives 2, x 0 gives 1.
        CGroup* enemy = g.Group(g.Blue(), p.x == 0 ? 1 : p.x - 1, p.y, 1, 0, 256);
        gnomes[0]->SetOpponent(enemy);
        enemy->SetOpponent(gnomes[0]);
        CSpell* helper = gnomes[0]->GetFirstCreature()->FindSpell(4224);
        // The combat hooks are called by hand, in battle order. Against this group, made with 256,
        // the start raises the enemy's square to terrain 3, rounds 1 and 2 answer 5, and round 3
        // answers 4.
        helper->OnBeginCombat();
        EXPECT_EQ(enemy->GetSquare()->GetTerrainKind(), 3);
        for (int round = 1; round <= 2; ++round) EXPECT_EQ(helper->OnNewCombatRound(round), 5);
        EXPECT_EQ(helper->OnNewCombatRound(3), 4);
        helper->OnEndCombat();
        gnomes[0]->SetOpponent(nullptr);
        enemy->SetOpponent(nullptr);
    });
    TracedTurns(2);
}

TEST_F(MakingMindLockstep, DjinniDebateWithTraineesOfBothPlayers) {
    // The re-chosen sphere travels in the owner's orders.
    ExchangeOrders();
    Both("setup", [](CardGame& g) {
        g.ui.chosenSphere = 8;
        Town(g, 4, 4, g.Red(), 4);
        Town(g, 8, 8, g.Blue(), 2);
        g.At(4, 4)->GetFactory()->AddNovices(4, 1, false);
        g.At(8, 8)->GetFactory()->AddNovices(4, 1, false);
        ASSERT_TRUE(g.CastOn(559, g.Red(), g.At(4, 4)));
        ASSERT_TRUE(g.CastOn(559, g.Blue(), g.At(8, 8)));
    });
    // The town given 1 still has its Debate after the turn, while the one given 2 has lost it.
    // Giving the first town 2 as well ends its Debate within the next two turns.
    Train(0, {4, 4}, 1);
    Train(1, {8, 8}, 2);
    TracedTurns(1);
    Each([](CardGame& g) {
        EXPECT_TRUE(g.At(4, 4)->FindSpell(559));
        EXPECT_FALSE(g.At(8, 8)->FindSpell(559));
    });
    Train(0, {4, 4}, 2);
    TracedTurns(2);
    Each([](CardGame& g) { EXPECT_FALSE(g.At(4, 4)->FindSpell(559)); });
}

TEST_F(MakingMindLockstep, MemorizeShowsOnBothAndFillsOnlyItsOwnersDeck) {
    CDeck decks[2];
    // Each client gets a deck of its own, so the counts at the end tell on which side the card was
    // stored. The decks are locals while the clients belong to the fixture, which outlives the
    // test body, so the pointers are taken back at the end.
    for (int side : {0, 1}) In(Client(side), [&](CardGame& g) { g.kernel.SetDeck(&decks[side]); });
    BothTraced("memorize", [](CardGame& g) {
        ASSERT_TRUE(g.CastOn(563, g.Red(), &g.world));
        g.Group(g.Blue(), 8, 8, 1);
    });
    BothTraced("blue casts", [](CardGame& g) {
        const std::size_t lines = g.ui.chat.size();
        ASSERT_TRUE(g.CastOn(538, g.Blue(), g.At(8, 8)->GetGroup()));
        EXPECT_EQ(g.world.FindSpell(563), nullptr);
        ASSERT_EQ(g.ui.chat.size(), lines + 1);
        EXPECT_EQ(g.ui.chat.back().text, "Justicars has been added to the top of Red's deck.");
    });
    EXPECT_EQ(decks[0].Count(), 1);
    EXPECT_EQ(decks[1].Count(), 0);
    TracedTurns(1);
    // This is reached even when an ASSERT in a step fails, since that returns from the step's
    // lambda and not from the test.
    for (int side : {0, 1}) In(Client(side), [](CardGame& g) { g.kernel.SetDeck(nullptr); });
}

} // namespace
