// The Abomination legend file in a real game: cast through the kernel's
// cast path, turns run by the turn runner.
#include <gtest/gtest.h>

#include <vector>

#include "cards/legends/tests/legend_game.h"
#include "model/board_shape.h"
#include "model/rules_terrain.h"
#include "model/square.h"
#include "model/square_array.h"

namespace {

using namespace legendtest;

// Each test builds its group first and then casts card 400 on it, so the hero joins creatures that
// already stand there.
struct OstralekTest : LegendTest {
    // Ostralek cast by red on a group of red swordsmen; the hero.
    QVCreature* Hero(CGroup* group) {
        EXPECT_TRUE(game.CastOn(400, game.Red(), group));
        return Carrier(group, 4171);
    }
};

// Four turns run: the first three each cost one mate, in the order c[1], c[2], c[0], and the
// fourth finds the hero alone.
TEST_F(OstralekTest, TheHeroEatsTheMostWoundedMateFirstInGroupOrderAndGrows) {
    CGroup* group = game.Group(game.Red(), 5, 5, 3);
    QVCreature* hero = Hero(group);
    ASSERT_TRUE(hero);
    std::vector<QVCreature*> c = Creatures(group);
    // Three swordsmen and the hero. The hero is the last of the four, so c[0] to c[2] are its
    // mates.
    ASSERT_EQ(c.size(), 4u);
    const int melee = hero->GetMelee(), most = hero->GetMaxHitPoints();
    // The hero starts three points short of its maximum, so that a meal which healed it fully
    // would show up below.
    hero->SetHitPoints(most - 3);
    // Two equally wounded mates: the earlier in group order is eaten.
    c[1]->SetHitPoints(c[1]->GetMaxHitPoints() - 2);
    c[2]->SetHitPoints(c[2]->GetMaxHitPoints() - 2);
    game.RunTurn();
    EXPECT_TRUE(c[0]->IsAlive());
    EXPECT_FALSE(c[1]->IsAlive());
    EXPECT_TRUE(c[2]->IsAlive());
    EXPECT_EQ(hero->GetMelee(), melee + 1);
    EXPECT_EQ(hero->GetMaxHitPoints(), most + 2);
    // Current and maximum hit points both rise by 2, so the hero is still three short after the
    // meal.
    EXPECT_EQ(hero->GetHitPoints(), most - 3 + 2);
    // Next the wounded one before the unhurt one; the amounts add up.
    game.RunTurn();
    EXPECT_FALSE(c[2]->IsAlive());
    EXPECT_TRUE(c[0]->IsAlive());
    EXPECT_EQ(hero->GetMelee(), melee + 2);
    EXPECT_EQ(hero->GetMaxHitPoints(), most + 4);
    // An unwounded mate will do too.
    game.RunTurn();
    EXPECT_FALSE(c[0]->IsAlive());
    EXPECT_EQ(hero->GetMelee(), melee + 3);
    // Alone in its group it does nothing.
    game.RunTurn();
    EXPECT_TRUE(hero->IsAlive());
    EXPECT_EQ(hero->GetMelee(), melee + 3);
    // Three meals of 2 make 6; the fourth turn, with no mate left, adds nothing.
    EXPECT_EQ(hero->GetMaxHitPoints(), most + 6);
}

// Card 422 on the mate turns its death into a rescue: it stays alive with house bit 64 and full
// hit points, and the hero still gains its usual 1 melee and 2 hit points.
TEST_F(OstralekTest, AMateSavedWhileDyingIsStillAMealAndTurnsAbomination) {
    CGroup* group = game.Group(game.Red(), 5, 5, 1);
    QVCreature* mate = group->GetFirstCreature();
    ASSERT_TRUE(game.CastOn(422, game.Red(), mate));
    QVCreature* hero = Hero(group);
    ASSERT_TRUE(hero);
    const int melee = hero->GetMelee(), most = hero->GetMaxHitPoints();
    mate->SetHitPoints(1);
    game.RunTurn();
    ASSERT_TRUE(mate->IsAlive());
    EXPECT_EQ(mate->GetHouseBit(), 64);
    EXPECT_EQ(mate->GetHitPoints(), mate->GetMaxHitPoints());
    EXPECT_EQ(hero->GetMelee(), melee + 1);
    EXPECT_EQ(hero->GetMaxHitPoints(), most + 2);
}

TEST_F(OstralekTest, CannibalismOnTheHeroIsRefusedWithTheHerosName) {
    CGroup* group = game.Group(game.Red(), 5, 5, 1);
    QVCreature* hero = Hero(group);
    ASSERT_TRUE(hero);
    SpellRef feast(CreateSpell(117, game.Red()));
    // The spell is aimed by hand so that IsCastable can be asked directly and its verdict read;
    // the CastOn below then checks that the whole cast path refuses too.
    static_cast<QVCreatureSpell*>(feast.get())->SetCreature(hero);
    SpellVerdict verdict;
    EXPECT_FALSE(hero->IsCastable(feast.get(), 0, &verdict));
    EXPECT_EQ(verdict.verdict, 4);
    EXPECT_EQ(verdict.text, "Ostralek");
    EXPECT_EQ(game.CastOn(117, game.Red(), hero), nullptr);
    // Its mate still takes it.
    EXPECT_TRUE(game.CastOn(117, game.Red(), group->GetFirstCreature()));
}

// --- Ring of Fire.

struct RingOfFireTest : LegendTest {
    // Walks the board row by row and skips coordinates without a square. The order is the same at
    // every call, so an index such as Ring(5)[0] names the same square each time.
    std::vector<CSquare*> Ring(int ring) {
        std::vector<CSquare*> out;
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 12; ++x)
                if (GetRing(x, y) == ring)
                    if (CSquare* s = game.At(x, y)) out.push_back(s);
        return out;
    }
    static bool IsLava(CSquare* s) { return s->GetTerrainKind() == 11; }
    // Lays lava directly through helper 11, without card 418, to prepare a board before the cast
    // under test.
    void Pave(const std::vector<CSquare*>& squares) {
        for (CSquare* s : squares) AddHelperToTarget(s, 11, nullptr, false, true);
    }
    int LavaIn(int ring) {
        int n = 0;
        for (CSquare* s : Ring(ring)) n += IsLava(s);
        return n;
    }
};

TEST_F(RingOfFireTest, LavaOnTheTwoOuterRingsButNotOnStructuresOrQuorvelGrounds) {
    std::vector<CSquare*> edge = Ring(0), next = Ring(1);
    ASSERT_GE(edge.size(), 2u);
    ASSERT_GE(next.size(), 1u);
    PlaceTestTown(edge[0], game.Blue());
    // A keep part marks this square as Quorvel ground, the second kind of square the card must
    // pass over.
    next[0]->SetKeepPart(0);
    CSpell* ring = game.CastOn(418, game.Red(), &game.world);
    ASSERT_TRUE(ring);
    EXPECT_FALSE(IsLava(edge[0]));
    EXPECT_FALSE(IsLava(next[0]));
    int paved = 0;
    for (int r : {0, 1})
        for (CSquare* s : Ring(r))
            if (s != edge[0] && s != next[0]) {
                EXPECT_TRUE(IsLava(s)) << s->GetPosition().x << "," << s->GetPosition().y;
                ++paved;
            }
    // Guards against a loop that checked next to nothing: the two rings must have given more than
    // 20 squares.
    EXPECT_GT(paved, 20);
    EXPECT_EQ(LavaIn(2), 0);
    EXPECT_TRUE(ring->HasEnded());
}

// Each cast fills just one further ring: with rings 0 and 1 full, red's takes ring 2 and leaves 3
// alone, then blue's takes ring 3 and leaves 4 alone.
TEST_F(RingOfFireTest, WithTheOuterRingsFullItMovesInwardOneRingAtATime) {
    Pave(Ring(0));
    Pave(Ring(1));
    ASSERT_TRUE(game.CastOn(418, game.Red(), &game.world));
    EXPECT_EQ(LavaIn(2), static_cast<int>(Ring(2).size()));
    EXPECT_EQ(LavaIn(3), 0);
    ASSERT_TRUE(game.CastOn(418, game.Blue(), &game.world));
    EXPECT_EQ(LavaIn(3), static_cast<int>(Ring(3).size()));
    EXPECT_EQ(LavaIn(4), 0);
}

TEST_F(RingOfFireTest, ABoardWithoutAnEligibleSquareStaysAsItIs) {
    // Every ring lava, but for one structure and one Quorvel ground in each.
    std::vector<int> terrain;
    for (int r = 0; r <= 5; ++r) {
        std::vector<CSquare*> ring = Ring(r);
        // Two squares are set apart in each ring, so a shorter ring would break the indexing and
        // the begin() + 2 below.
        ASSERT_GE(ring.size(), 2u) << r;
        PlaceTestTown(ring[0], game.Red());
        ring[1]->SetKeepPart(0);
        Pave({ring.begin() + 2, ring.end()});
        // Recorded after paving, so the list holds the board exactly as the card finds it.
        for (CSquare* s : ring) terrain.push_back(s->GetTerrainKind());
    }
    CSpell* ring = game.CastOn(418, game.Red(), &game.world);
    ASSERT_TRUE(ring);
    std::vector<int> after;
    for (int r = 0; r <= 5; ++r)
        for (CSquare* s : Ring(r)) after.push_back(s->GetTerrainKind());
    // Both lists were filled ring by ring in the same order, so equal lists mean that no square
    // changed its terrain.
    EXPECT_EQ(after, terrain);
    EXPECT_FALSE(IsLava(Ring(5)[0]));
    // The card is spent all the same.
    EXPECT_TRUE(ring->HasEnded());
}

} // namespace
