// Both clients of one game, each with its own real kernel and its own view,
// play the same turns with Abomination cards in effect; after every turn
// their summaries, shared draws and trace lines are equal. Orders reach
// each client as the game agent hands them over: a player's recruits are
// trained on the player's own client while the orders are entered, and on
// the other client only when the turn's orders arrive.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "cards/ambervale_i/tests/town_support.h"
#include "foundation/randomizer.h"
#include "foundation/tests/test_log.h"
#include "kernel/orders/game_summary.h"
#include "model/recruit_factory.h"
#include "platform/message_box.h"
#include "spells/spell_node.h"
#include "testsupport/card_clients.h"
#include "testsupport/card_game.h"

namespace {

using qvtest::CardGame;
using qvtest::LogCapture;

struct CardLockstepTest : qvtest::CardClients {
    // The trace lines of a turn without their time stamps, and without the
    // line that shows the local player's own mana (red's on one client,
    // blue's on the other).
    static std::string TraceLines(const std::string& log) {
        std::istringstream in(log);
        std::string line, out;
        while (std::getline(in, line)) {
            std::size_t text = line.find("  ");
            if (text != std::string::npos) line.erase(0, text + 2);
            if (line.rfind("Mana: ", 0) == 0) continue;
            out += line + "\n";
        }
        return out;
    }

    // One turn on each client; summaries, draws and trace lines compared.
    void RunTurnAndCompare(int turn) {
        std::string trace[2];
        for (int side : {0, 1}) {
            LogCapture log(7);
            SGameSentry scope(Client(side).context);
            Client(side).RunTurn();
            trace[side] = TraceLines(log.Text());
        }
        EXPECT_EQ(Summary(red), Summary(blue)) << "turn " << turn;
        EXPECT_EQ(red.context.SharedRandomizer()->GetDrawCount(),
                  blue.context.SharedRandomizer()->GetDrawCount())
            << "turn " << turn;
        EXPECT_FALSE(trace[0].empty());
        EXPECT_EQ(trace[0], trace[1]) << "turn " << turn;
    }
};

TEST_F(CardLockstepTest, AltarsWithTraineesOfBothPlayersSacrificeAlikeOnBothClients) {
    const CPoint redTown{3, 3}, blueTown{8, 8};
    std::vector<CSpell*> altars;
    Each([&](CardGame& g) {
        PlaceTestTown(g.At(redTown.x, redTown.y), g.Red());
        PlaceTestTown(g.At(blueTown.x, blueTown.y), g.Blue());
        for (CPoint at : {redTown, blueTown})
            g.At(at.x, at.y)->GetFactory()->AddNovices(4, 1, false);
        ASSERT_TRUE(g.CastOn(12, g.Red(), g.At(redTown.x, redTown.y)));
        ASSERT_TRUE(g.CastOn(12, g.Blue(), g.At(blueTown.x, blueTown.y)));
    });
    Train(0, redTown, 3);
    Train(1, blueTown, 2);
    RunTurnAndCompare(1);
    for (int side : {0, 1}) {
        CardGame& g = Client(side);
        SGameSentry scope(g.context);
        // Both clients removed every trainee and paid each player's helper.
        EXPECT_FALSE(g.At(redTown.x, redTown.y)->HasGroup()) << side;
        EXPECT_FALSE(g.At(blueTown.x, blueTown.y)->HasGroup()) << side;
        std::vector<int> charges;
        for (CSpellNode* n = g.world.GetSpellList(); n; n = n->Next())
            if (CSpell* s = n->Spell(); s && !n->IsDead() && s->GetNumber() == 4274)
                charges.push_back(s->GetCharge() * (s->GetOwner() == g.Red() ? 1 : -1));
        EXPECT_EQ(charges, (std::vector<int>{6, -4})) << side;
    }
    RunTurnAndCompare(2);
}

TEST_F(CardLockstepTest, PossessionAndPestilencePlayAlikeOnBothClients) {
    const CPoint town{6, 2};
    Each([&](CardGame& g) {
        PlaceTestTown(g.At(town.x, town.y), g.Red());
        g.At(town.x, town.y)->GetFactory()->AddNovices(3, 1, false);
        CGroup* taken = g.Group(g.Red(), 5, 5, 2);
        g.Group(g.Blue(), 5, 7, 1);
        ASSERT_TRUE(g.CastOn(155, g.Blue(), taken));
        ASSERT_TRUE(g.CastOn(352, g.Red(), &g.world));
        EXPECT_EQ(g.At(town.x, town.y)->GetFactory()->NoviceCount(), 0);
    });
    for (int turn = 1; turn <= 6; ++turn) RunTurnAndCompare(turn);
    Each([&](CardGame& g) { EXPECT_EQ(g.At(5, 5)->GetGroup()->GetController(), g.Red()); });
}

} // namespace
