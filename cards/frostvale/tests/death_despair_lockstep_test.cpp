// Both clients of one game, each with its own kernel and view, play the
// same turns with the Death and Despair cards in effect; after every step
// their summaries, shared draws, the cards' own state and their trace
// lines are equal.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "kernel/orders/order_packets.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/rules_groups.h"
#include "model/rules_players.h"
#include "model/rules_terrain.h"
#include "model/square.h"
#include "model/tests/log_capture.h"
#include "spells/spell_links.h"
#include "spells/spell_registry.h"
#include "testsupport/card_clients.h"

namespace {

using qvtest::CardGame;

// Runs one step on the red client, then the same step on the blue one, and expects equal trace
// lines and equal State texts. TracedTurns repeats this once per turn, with ExchangeManaChoices
// before each step, and collects the lines that BothTraced returns. The tests set both games up
// through Both, play turns, and then check the collected lines or look into each client with Each.
// Equality alone would also hold if a card did nothing on either side, so the tests also pin down
// what the card did.
struct FrostvaleDeathDespairLockstep : qvtest::CardClients {
    // The summary, the terrain of the middle block, every group with its
    // owner and living count, and the card spells on the world.
    std::string State(CardGame& g) override {
        std::ostringstream out;
        out << Summary(g);
        SGameSentry scope(g.context);
        out << "\nterrain";
        for (int y = 4; y <= 6; ++y)
            for (int x = 4; x <= 6; ++x) out << ' ' << g.At(x, y)->GetTerrainKind();
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 12; ++x) {
                // This scan covers the full 12 by 12 range and allows for coordinates without a
                // square, while the middle block above is read without a null check.
                CSquare* square = g.At(x, y);
                CGroup* group = square ? square->GetGroup() : nullptr;
                if (!group) continue;
                out << "\n@" << x << "," << y << " p" << GetPlayerIndex(group->GetOwner()) << " x"
                    << group->CountLiving();
            }
        for (CPlayer* p : {g.Red(), g.Blue()}) {
            // The card is built just to be priced and is not cast. A Dissolution changes what such
            // a card costs, so printing the price for both players makes a waiting or acting one
            // show up in the text.
            SpellRef card(MakeCardSpell(834, p));
            card->SetCostFromCatalogue(0);
            out << "\npays " << OrderedSpellCost(card.get()).GetCode();
        }
        // The instance index is printed too, so two clients that hold the same spell under
        // different indices count as unequal.
        for (int number : {822, 835, 4302})
            if (CSpell* s = g.kernel.GetWorld()->FindSpell(number))
                out << "\nworld " << number << " &" << s->GetInstanceIndex();
        return out.str();
    }
    // The cards' trace lines of one step on one client, without their times.
    template <class F> std::vector<std::string> Traced(CardGame& g, F& step) {
        // The capture has to exist before the step runs, or the step's lines would be missed.
        qvtest::LogCapture log(6);
        In(g, step);
        std::vector<std::string> out;
        for (const std::string& line : log.Lines())
            if (line.find("Day[") != std::string::npos || line.find("Dispelling: ") == 0 ||
                line.find(" lives!") != std::string::npos)
                out.push_back(line);
        return out;
    }
    template <class F> std::vector<std::string> BothTraced(const std::string& what, F step) {
        // Red's step is finished before blue's begins. Red's lines stand for both in the result,
        // even after a mismatch, because EXPECT_EQ does not stop the test.
        std::vector<std::string> r = Traced(red, step), b = Traced(blue, step);
        EXPECT_EQ(r, b) << what;
        EXPECT_EQ(State(red), State(blue)) << what;
        return r;
    }
    std::vector<std::string> TracedTurns(int count) {
        std::vector<std::string> all;
        for (int turn = 1; turn <= count; ++turn) {
            ExchangeManaChoices();
            std::vector<std::string> lines =
                BothTraced("turn " + std::to_string(turn), [](CardGame& g) { g.RunTurn(); });
            all.insert(all.end(), lines.begin(), lines.end());
        }
        return all;
    }
    static void Weaken(CGroup* g) {
        // Damage is one less than the current hit points, so a creature with 9 takes 8 and is left
        // with 1.
        for (QVCreature* c : g->Walk()) c->Ding(nullptr, nullptr, c->GetHitPoints() - 1, 12);
    }
};

TEST_F(FrostvaleDeathDespairLockstep, DayOfTheDeadRaisesTwoSquaresInOneOrder) {
    Both("setup", [](CardGame& g) {
        // Two equal battles, at x 3 and x 8: blue's weakened pair leaves row 5 and meets six reds
        // on row 4. The dead rise on row 5, where blue started, which gives two raises whose order
        // can be compared.
        for (int x : {3, 8}) {
            CGroup* red = g.Group(g.Red(), x, 3, 6);
            CGroup* blue = g.Group(g.Blue(), x, 5, 2);
            Weaken(blue);
            CompleteGroupMoveTo(blue, g.At(x, 4));
            CompleteGroupMoveTo(red, g.At(x, 4));
        }
        ASSERT_TRUE(g.CastOn(822, g.Blue(), &g.world));
    });
    std::vector<std::string> lines = TracedTurns(2);
    // Two raises and one dispel make three lines over both turns. The assertion must stop the test
    // here, since the lines below are indexed directly.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[0].find("Day[<03, 05>]: 2"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("Day[<08, 05>]: 2"), std::string::npos) << lines[1];
    EXPECT_NE(lines[2].find("Dispelling: Day of the Dead"), std::string::npos) << lines[2];
}

TEST_F(FrostvaleDeathDespairLockstep, DroughtWalksItsBlockAlike) {
    Both("setup", [](CardGame& g) {
        // Filled row by row, so the sixth entry, kind 1, lands on x 6, y 5. That is the square
        // expected to keep its terrain while the other eight end as kind 4, whatever they started
        // as.
        const int kinds[] = {2, 7, 0, 12, 4, 1, 2, 2, 0};
        int i = 0;
        for (int y = 4; y <= 6; ++y)
            for (int x = 4; x <= 6; ++x)
                AddHelperToTarget(g.At(x, y), kinds[i++], nullptr, false, true);
        ASSERT_TRUE(g.CastOn(823, g.Blue(), SpellBoard::AsTarget(g.At(5, 5))));
    });
    TracedTurns(5);
    Each([](CardGame& g) {
        for (int y = 4; y <= 6; ++y)
            for (int x = 4; x <= 6; ++x)
                EXPECT_EQ(g.At(x, y)->GetTerrainKind(), x == 6 && y == 5 ? 1 : 4) << x << "," << y;
    });
}

TEST_F(FrostvaleDeathDespairLockstep, SacrificeAndASoulJarInBattle) {
    Both("setup", [](CardGame& g) {
        CGroup* jarred = g.Group(g.Red(), 4, 4, 3);
        ASSERT_TRUE(g.CastOn(828, g.Red(), jarred));
        CGroup* attackers = g.Group(g.Blue(), 4, 5, 6);
        CompleteGroupMoveTo(attackers, g.At(4, 4));
        CGroup* offered = g.Group(g.Blue(), 8, 8, 2, 1);
        ASSERT_TRUE(g.CastOn(826, g.Blue(), offered));
    });
    std::vector<std::string> lines = TracedTurns(3);
    // The jar's rescue is traced alike on both clients.
    int rescued = 0;
    // The lines are red's alone, so one rescue counts once and not once per client.
    for (const std::string& line : lines)
        if (line.find(" lives!") != std::string::npos) ++rescued;
    EXPECT_EQ(rescued, 1);
    Each([](CardGame& g) { EXPECT_FALSE(g.At(8, 8)->GetGroup()); });
}

TEST_F(FrostvaleDeathDespairLockstep, DissolutionRaisesTheSameCostsOnBothClients) {
    Both("setup", [](CardGame& g) { ASSERT_TRUE(g.CastOn(835, g.Red(), &g.world)); });
    // Taken while the Dissolution is cast but has not had a turn. After one turn the text must
    // differ, and after the second the spell must be gone from the world.
    const std::string cast = State(red);
    TracedTurns(1);
    const std::string active = State(red);
    EXPECT_NE(active, cast);
    TracedTurns(1);
    Each([](CardGame& g) { EXPECT_FALSE(g.kernel.GetWorld()->FindSpell(835)); });
}

} // namespace
