// The War legend cards in a real game: cast through the kernel's cast
// path, turns run for real.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "cards/ambervale_i/tests/virtue_support.h"
#include "model/creation.h"
#include "model/recruit_factory.h"
#include "model/rules_groups.h"
#include "model/rules_terrain.h"
#include "model/town.h"
#include "spells/event_codes.h"
#include "spells/spell_registry.h"
#include "testsupport/card_game.h"

namespace {

using namespace virtue;
using qvtest::CardGame;

// GoogleTest builds a fresh fixture for each test, so towns, terrain and groups placed by one are
// not on the board of the next.
struct WarLegendTest : ::testing::Test {
    HeadlessBoxes boxes;
    // Declared after the boxes, so it is built after them and destroyed before them.
    CardGame game;

    void PlaceTown(int x, int y, CPlayer* owner) {
        CSquare* square = game.At(x, y);
        square->TakeStructure(std::make_unique<CTown>(square, owner, 0, 0));
    }
    void SetTerrain(int x, int y, int kind) {
        AddTerrainToSquare(game.At(x, y), kind, nullptr, false, true);
    }
    int TerrainAt(int x, int y) { return game.At(x, y)->GetTerrainKind(); }
};

// --- Ngozi.

TEST_F(WarLegendTest, NgozisHeroLaysTheSquaresBesideItWasteBeforeMovingAndAsItMoves) {
    // One creature is placed and the cast adds the hero behind it, which makes two and puts the
    // hero at index 1.
    CGroup* group = game.Group(game.Red(), 5, 5, 1);
    ASSERT_TRUE(game.CastOn(421, game.Red(), group));
    std::vector<QVCreature*> cs = Creatures(group);
    ASSERT_EQ(cs.size(), 2u);
    QVCreature* hero = cs[1];
    EXPECT_TRUE(hero->FindSpell(4166));
    EXPECT_EQ(GetCreatureHouseBit(hero), 32);
    EXPECT_EQ(hero->GetKillState(), 3);
    // A structure and a square already of kind 12 both touch the start square (5, 5), so the first
    // pass meets two neighbours it has to leave alone.
    PlaceTown(5, 4, game.Blue());
    SetTerrain(6, 5, 12);
    ASSERT_EQ(CountSpellNumberOnTarget(game.At(6, 5), 4156, nullptr), 1);
    // Nothing happens until the move phase.
    EXPECT_EQ(TerrainAt(4, 5), 0);
    // The move is ordered before the turn runs, since RunTurn plays both the phase before moving
    // and the move itself.
    CompleteGroupMoveTo(group, game.At(5, 6));
    game.RunTurn();
    ASSERT_EQ(game.At(5, 6)->GetGroup(), group);
    // Before the move, around (5, 5): the town's square stays.
    EXPECT_EQ(TerrainAt(4, 5), 12);
    EXPECT_NE(TerrainAt(5, 4), 12);
    // An already Barren square is not cast again.
    EXPECT_EQ(CountSpellNumberOnTarget(game.At(6, 5), 4156, nullptr), 1);
    // On the move, around (5, 6), the square it left included.
    for (CPoint p : {CPoint(4, 6), CPoint(6, 6), CPoint(5, 7), CPoint(5, 5)})
        EXPECT_EQ(TerrainAt(p.x, p.y), 12) << p.x << "," << p.y;
    // (4, 7) touches (5, 6) only at a corner, so it shows that diagonal squares are left out.
    EXPECT_EQ(TerrainAt(4, 7), 0);
    // The hero stands here now, but the square was laid while it was still a neighbour of (5, 5).
    EXPECT_EQ(TerrainAt(5, 6), 12);
}

TEST_F(WarLegendTest, NgozisHeroLeavesTheGroundsOfAQuorvelAsTheyAre) {
    PlaceQuorvel(game.At(8, 9), 1);
    // A square of the Quorvel's grounds beside a free square outside them.
    CPoint part{-1, -1}, beside{-1, -1};
    const CPoint steps[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    // The break below leaves only the loop over the steps; a beside.x of 0 or more is what ends
    // these two outer loops.
    for (int y = 0; y < 12 && beside.x < 0; ++y)
        for (int x = 0; x < 12 && beside.x < 0; ++x) {
            CSquare* s = game.At(x, y);
            if (!s || !s->IsQuorvelPart() || s->HasStructure()) continue;
            for (CPoint d : steps) {
                CSquare* n = game.At(x + d.x, y + d.y);
                if (n && !n->IsQuorvelPart() && !n->HasStructure() && !n->GetGroup()) {
                    part = {x, y};
                    beside = {x + d.x, y + d.y};
                    break;
                }
            }
        }
    // Still -1 when the search found no such pair, and the test then stops before it places a
    // group there.
    ASSERT_GE(beside.x, 0);
    CGroup* group = game.Group(game.Red(), beside.x, beside.y, 1);
    ASSERT_TRUE(game.CastOn(421, game.Red(), group));
    game.RunTurn();
    EXPECT_NE(TerrainAt(part.x, part.y), 12);
    int paved = 0;
    for (CPoint d : steps)
        if (CSquare* n = game.At(beside.x + d.x, beside.y + d.y))
            paved += n->GetTerrainKind() == 12;
    // Shows that the hero did act, so the unchanged Quorvel square means something. The number is
    // left open because other neighbours may be grounds too, or lie off the board.
    EXPECT_GE(paved, 1);
}

// --- Renegades.

TEST_F(WarLegendTest, RenegadesTakesSmallGroupsOutsideStructuresOnly) {
    // The two refusals are kept apart: two creatures inside a town fail for the structure, four on
    // open ground for their number.
    PlaceTown(3, 3, game.Red());
    CGroup* housed = game.Group(game.Red(), 3, 3, 2);
    EXPECT_FALSE(game.CastOn(433, game.Red(), housed));
    CGroup* four = game.Group(game.Red(), 8, 8, 4);
    EXPECT_FALSE(game.CastOn(433, game.Red(), four));
    // Accepted on three, and the refused groups leave the board so that the
    // renegades hunt no one.
    for (CGroup* g : {housed, four}) KillAll(g, nullptr);
    game.RunTurn();
    CGroup* three = game.Group(game.Red(), 6, 6, 2, 1);
    ASSERT_TRUE(game.CastOn(433, game.Red(), three));
    EXPECT_EQ(CountWithSpell(three, 433), 3);
    EXPECT_EQ(three->GetController(), game.Neutral());
    EXPECT_TRUE(game.Neutral()->OwnsGroup(three));
    EXPECT_FALSE(game.Red()->OwnsGroup(three));
    EXPECT_TRUE(three->IsBot());
    PlaceTown(6, 7, game.Blue());
    // Both squares are one step from (6, 6), so the town makes the difference between answer 4 and
    // answer 5.
    EXPECT_EQ(three->NotifyGroupSquareEvent(ON_PLAN_MOVE, three, game.At(6, 7)), 4);
    EXPECT_EQ(three->NotifyGroupSquareEvent(ON_PLAN_MOVE, three, game.At(7, 6)), 5);
    for (int turn = 0; turn < 3; ++turn) {
        game.RunTurn();
        ASSERT_EQ(Living(three), 3);
        ASSERT_TRUE(three->GetSquare());
        EXPECT_FALSE(three->GetSquare()->HasStructure()) << turn;
        EXPECT_EQ(three->GetController(), game.Neutral());
    }
    // Dispelled, the group is red's again and no longer computer-driven.
    for (QVCreature* c : Creatures(three))
        if (CSpell* s = c->FindSpell(433)) s->Expire();
    EXPECT_EQ(three->GetController(), game.Red());
    EXPECT_TRUE(game.Red()->OwnsGroup(three));
    EXPECT_FALSE(game.Neutral()->OwnsGroup(three));
    EXPECT_FALSE(three->IsBot());
}

} // namespace
