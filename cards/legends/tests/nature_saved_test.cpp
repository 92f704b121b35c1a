// A game saved with Diomesia's hero and its children, an armed Jumping
// Land and a Leechwood, on a board of a realm other than the first, loads
// into a fresh game and plays on as the unsaved game does; a Geomancy cast
// after the load rolls the terrain it rolls without the save.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "cards/ambervale_i/tests/saved_state.h"
#include "cards/ambervale_i/tests/virtue_support.h"
#include "foundation/randomizer.h"
#include "foundation/tests/test_log.h"
#include "model/rules_terrain.h"
#include "model/square_array.h"
#include "spells/mother_layers.h"
#include "spells/spell_registry.h"
#include "testsupport/card_test_support.h"

namespace {

using namespace virtue;
using qvtest::CardGame;
using qvtest::NextDrawIs;
using qvtest::Step;

std::string Terrain(CardGame& g) {
    std::string text;
    for (CSquare* s : BoardSquares(g.kernel.GetBoard()))
        text += std::to_string(s->GetTerrainKind());
    return text;
}

// The saved state with each creature's melee and Diomesia spells, the
// draws counted from the given count, and the terrain with the Leechwood
// and Jumping Land spells on it.
std::string Summary(CardGame& g, unsigned drawsFrom) {
    std::string text =
        qvtest::SavedStateText(g, [](std::ostream& out, QVCreature* c, CGamePlayer*) {
            out << c->IsAlive() << " " << c->GetHitPoints() << " " << c->GetMelee() << " "
                << (c->FindSpell(4175) != nullptr) << (c->FindSpell(4176) != nullptr)
                << (c->FindSpell(4279) != nullptr);
        });
    SGameSentry scope(g.context);
    text = text.substr(0, text.rfind(" draws ")) + " draws " +
           std::to_string(g.context.SharedRandomizer()->GetDrawCount() - drawsFrom) + "\n";
    for (CSquare* s : BoardSquares(g.kernel.GetBoard())) {
        text += std::to_string(s->GetTerrainKind());
        for (int number : {429, 430, 4180})
            if (s->FindSpell(number)) text += "/" + std::to_string(number);
        text += s->GetGroup() ? "g " : ". ";
    }
    return text;
}

// Reseeds the shared randomizer so that its next draw below n is the value.
int HeroChildren(CardGame& g) {
    SGameSentry scope(g.context);
    CGroup* group = g.At(4, 4)->GetGroup();
    for (QVCreature* c : Creatures(group))
        if (CSpell* helper = c->FindSpell(4175)) {
            BChildList* list = ChildListOf(helper);
            return list ? static_cast<int>(list->Children().size()) : -1;
        }
    return -1;
}

TEST(SavedNatureLegendTest, DiomesiasHeroJumpingLandLeechwoodAndTheRealmComeBack) {
    HeadlessBoxes boxes;
    CardGame a{777};
    SpellRef land;
    Step(a, [&land](CardGame& g) {
        g.kernel.GetBoard()->AssignTerrainZones(3);
        CGroup* red = g.Group(g.Red(), 4, 4, 2, 1);
        ASSERT_TRUE(g.CastOn(450, g.Red(), red));
        for (CPoint p : {CPoint(2, 6), CPoint(3, 6), CPoint(3, 7)})
            AddHelperToTarget(g.At(p.x, p.y), 1, g.Neutral(), false, true);
        for (CPoint p : {CPoint(8, 8), CPoint(7, 8), CPoint(9, 8), CPoint(8, 7)})
            AddHelperToTarget(g.At(p.x, p.y), 3, g.Neutral(), false, true);
        ASSERT_TRUE(g.CastOn(429, g.Red(), g.At(3, 6)));
        land = g.CastOn(430, g.Blue(), g.At(8, 8));
        ASSERT_TRUE(land);
        g.Group(g.Blue(), 8, 8, 2);
        // The turn start arms the Jumping Land; the saved game keeps it armed.
        NextDrawIs(100, 10);
        g.RunTurn();
        EXPECT_FALSE(land->HasEnded());
    });
    ASSERT_EQ(HeroChildren(a), 3);
    qvtest::LogCapture log(9);
    const std::unique_ptr<CardGame> loaded = qvtest::Reloaded(a);
    ASSERT_TRUE(loaded);
    CardGame& b = *loaded;
    EXPECT_FALSE(log.Has("Synchronization Error"));
    EXPECT_EQ(b.kernel.GetBoard()->GetRealm(), 3);
    EXPECT_EQ(HeroChildren(b), 3);
    const unsigned fromA = a.context.SharedRandomizer()->GetDrawCount();
    const unsigned fromB = b.context.SharedRandomizer()->GetDrawCount();
    EXPECT_EQ(Summary(b, fromB), Summary(a, fromA));

    for (int turn = 0; turn < 3; ++turn) {
        Step(a, [](CardGame& g) { g.RunTurn(); });
        Step(b, [](CardGame& g) { g.RunTurn(); });
        EXPECT_EQ(Summary(b, fromB), Summary(a, fromA)) << "turn " << turn;
        EXPECT_EQ(HeroChildren(b), 3) << "turn " << turn;
        if (turn > 0) continue;
        // The armed land jumped in the first turn after the load.
        SGameSentry scope(b.context);
        EXPECT_NE(b.At(8, 8)->GetTerrainKind(), 3);
        EXPECT_FALSE(b.At(8, 8)->FindSpell(430));
        EXPECT_TRUE(b.At(3, 6)->FindSpell(4180));
    }
    // Geomancy after the load: the same rolls as in the unsaved game.
    auto geomancy = [](CardGame& g) { ASSERT_TRUE(g.Cast(CreateSpell(460, g.Blue()))); };
    Step(a, geomancy);
    Step(b, geomancy);
    EXPECT_EQ(Terrain(b), Terrain(a));
    EXPECT_EQ(Summary(b, fromB), Summary(a, fromA));
}

// The realm stands before the hand's records; one out of range refuses the file.
TEST(SavedNatureLegendTest, AnUnknownRealmRefusesTheFile) {
    HeadlessBoxes boxes;
    CardGame a{5};
    Step(a, [](CardGame& g) { g.kernel.GetBoard()->AssignTerrainZones(2); });
    std::vector<std::uint8_t> saved = qvtest::SaveCardGame(a);
    // The realm comes before the five hand cards' costs (seven ints each),
    // their five charges, each player's structure order (a count and
    // two ints a square) and the spell orders and sphere choices.
    std::size_t structures = qvtest::SpellOrderAndChoiceBytes(a);
    for (CPlayer* p : {a.Neutral(), a.Red(), a.Blue()})
        structures += 4 + 8 * p->GetFactorySquares().size();
    const std::size_t realmAt = 4 + 5 * 7 * 4 + 5 * 4 + structures;
    ASSERT_GE(saved.size(), realmAt);
    const std::vector<std::uint8_t> realm2 = {2, 0, 0, 0};
    ASSERT_TRUE(std::equal(realm2.begin(), realm2.end(), saved.end() - realmAt));
    saved[saved.size() - realmAt] = 99;
    CardGame b{1};
    EXPECT_FALSE(qvtest::LoadCardGame(b, saved));
}

} // namespace
