// A game saved with Deluge's helpers running, a Faerie Circle counting down
// and a Will o' the Wisp's hop on an empty square loads into a fresh game
// and plays on as the unsaved game does: the same terrain, turns and draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "cards/ambervale_i/tests/saved_state.h"
#include "cards/ambervale_ii/tests/life_nature_support.h"
#include "foundation/tests/test_log.h"
#include "model/rules_groups.h"
#include "spells/spell_node.h"

namespace {

using namespace lifenature;
using qvtest::CardGame;

// The saved state, with the shared draws counted from the save: a saved
// game keeps the randomizer's state but not its count of draws.
std::string Summary(CardGame& g, int drawsAtSave) {
    std::string text =
        qvtest::SavedStateText(g, [](std::ostream& out, QVCreature* c, CGamePlayer*) {
            out << c->IsAlive() << " " << c->GetHitPoints() << "/" << c->GetMaxHitPoints() << " "
                << (c->FindSpell(4124) != nullptr);
        });
    SGameSentry scope(g.context);
    text = text.substr(0, text.rfind(" draws ")) + " draws " +
           std::to_string(Draws(g) - drawsAtSave) + "\n";
    for (int x = 0; x < 12; ++x)
        for (int y = 0; y < 12; ++y)
            if (CSquare* s = g.At(x, y)) text += std::to_string(s->GetTerrainKind());
    return text;
}

template <class F> void Step(CardGame& g, F f) {
    SGameSentry scope(g.context);
    f(g);
}

struct SavedLifeNatureTest : ::testing::Test {
    SavedLifeNatureTest() {
        SGameSentry scope(a.context);
        AddTerrainToSquare(a.At(5, 5), 2, a.Red(), false, true);
        EXPECT_TRUE(CastOnWorld(a, 9, a.Red()));
        AddTerrainToSquare(a.At(8, 8), 1, a.Red(), false, true);
        EXPECT_TRUE(CastOnSquare(a, 220, a.Red(), a.At(8, 8)));
        EXPECT_TRUE(a.CastOn(4128, a.Blue(), a.At(2, 2)));
        a.RunTurn();
    }
    HeadlessBoxes boxes;
    CardGame a{777};
};

// Saved while Faerie Circle and Will o' the Wisp hold groups off the board:
// the groups come back held with their creatures' spells, which do not land
// on the group that stands on the square, and return when they would have.
TEST_F(SavedLifeNatureTest, HeldGroupsComeBackWhenTheyWouldHave) {
    Step(a, [](CardGame& g) {
        AddTerrainToSquare(g.At(3, 5), 1, g.Red(), false, true);
        g.Group(g.Blue(), 3, 5, 2);
        EXPECT_TRUE(CastOnSquare(g, 220, g.Red(), g.At(3, 5)));
        CGroup* held = g.Group(g.Red(), 7, 7, 2);
        EXPECT_TRUE(g.CastOn(78, g.Red(), held->GetFirstCreature()));
        EXPECT_TRUE(g.CastOn(342, g.Red(), held));
        ASSERT_EQ(g.At(7, 7)->GetGroup(), nullptr);
        g.Group(g.Blue(), 7, 7, 1);
        g.RunTurn();
        ASSERT_EQ(g.At(3, 5)->GetGroup(), nullptr);
    });
    qvtest::LogCapture log(9);
    const std::vector<std::uint8_t> saved = qvtest::SaveCardGame(a);
    CardGame b{1};
    ASSERT_TRUE(qvtest::LoadCardGame(b, saved));
    EXPECT_FALSE(log.Has("Synchronization Error"));
    const int fromA = Draws(a), fromB = Draws(b);
    auto same = [&](const std::string& what) {
        EXPECT_EQ(Summary(b, fromB), Summary(a, fromA)) << what;
    };
    same("loaded");
    Step(b, [](CardGame& g) {
        CGroup* standing = g.At(7, 7)->GetGroup();
        ASSERT_TRUE(standing);
        EXPECT_EQ(standing->GetOwner(), g.Blue());
        EXPECT_EQ(CountWithSpell(standing, 78), 0);
    });
    auto clear = [](CardGame& g) { CompleteGroupMoveTo(g.At(7, 7)->GetGroup(), g.At(8, 7)); };
    Step(a, clear);
    Step(b, clear);
    for (int turn = 0; turn < 8; ++turn) {
        Step(a, [](CardGame& g) { g.RunTurn(); });
        Step(b, [](CardGame& g) { g.RunTurn(); });
        same("turn " + std::to_string(turn));
    }
    for (CardGame* g : {&a, &b})
        Step(*g, [](CardGame& c) {
            CGroup* wisped = c.At(7, 7)->GetGroup();
            ASSERT_TRUE(wisped);
            EXPECT_EQ(wisped->GetOwner(), c.Red());
            EXPECT_EQ(Living(wisped), 2);
            CGroup* circled = c.At(3, 5)->GetGroup();
            ASSERT_TRUE(circled);
            EXPECT_EQ(circled->GetOwner(), c.Blue());
            EXPECT_EQ(CountWithSpell(circled, 4124), 2);
        });
}

TEST_F(SavedLifeNatureTest, LoadsAndPlaysOnAsTheSavedGame) {
    const std::vector<std::uint8_t> saved = qvtest::SaveCardGame(a);
    CardGame b{1};
    ASSERT_TRUE(qvtest::LoadCardGame(b, saved));
    const int fromA = Draws(a), fromB = Draws(b);
    auto Summary = [&](CardGame& g) { return ::Summary(g, &g == &a ? fromA : fromB); };
    EXPECT_EQ(Summary(b), Summary(a));
    // The flood is still on the shore, with the count it had.
    Step(b, [](CardGame& g) {
        CSpell* flood = FindSpellOnTarget(g.At(5, 6), 4278);
        ASSERT_TRUE(flood);
        EXPECT_EQ(flood->GetRemainingTurns(), 1);
        EXPECT_EQ(g.At(5, 6)->GetTerrainKind(), 2);
    });
    // A group walks into the circle on both; the circle's countdown and
    // its draws agree, and the flood dries the same.
    auto arrive = [](CardGame& g) { g.Group(g.Red(), 8, 8, 2); };
    Step(a, arrive);
    Step(b, arrive);
    for (int turn = 0; turn < 8; ++turn) {
        Step(a, [](CardGame& g) { g.RunTurn(); });
        Step(b, [](CardGame& g) { g.RunTurn(); });
        ASSERT_EQ(Summary(b), Summary(a)) << "turn " << turn;
    }
    Step(b, [](CardGame& g) {
        EXPECT_EQ(g.At(5, 6)->GetTerrainKind(), 0);
        ASSERT_TRUE(g.At(8, 8)->GetGroup());
        EXPECT_EQ(CountWithSpell(g.At(8, 8)->GetGroup(), 4124), 2);
        EXPECT_EQ(FindSpellOnTarget(g.At(2, 2), 4128), nullptr);
    });
}

} // namespace
