// The Nature cards in a real game: cast through the kernel's cast path,
// turns run by the turn runner.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "cards/ambervale_ii/nature_layers.h"
#include "cards/ambervale_ii/tests/life_nature_support.h"
#include "model/battle.h"
#include "model/rules_groups.h"
#include "spells/spell_links.h"
#include "spells/spell_registry.h"

namespace {

using namespace lifenature;
using qvtest::CardGame;

struct NatureTest : ::testing::Test {
    HeadlessBoxes boxes;
    CardGame game;
    int WaterSquares() {
        int n = 0;
        for (int x = 0; x < 12; ++x)
            for (int y = 0; y < 12; ++y)
                if (CSquare* s = game.At(x, y)) n += s->GetTerrainKind() == 2;
        return n;
    }
    int HelpersOn(CSquare* square, int number) {
        return CountSpellNumberOnTarget(square, number, nullptr);
    }
};

// --- Deluge.

TEST_F(NatureTest, DelugeFloodsTheOpenShoreForTwoTurnsThenLeavesPlains) {
    ASSERT_EQ(WaterSquares(), 0);
    SetTerrain(game.At(5, 5), 2);
    SetTerrain(game.At(5, 7), 2);
    SetTerrain(game.At(4, 5), 1);
    SetTerrain(game.At(6, 5), 3);
    PlaceTown(game.At(5, 4), game.Blue());
    CSpell* deluge = CastOnWorld(game, 9, game.Red());
    ASSERT_TRUE(deluge);
    SpellRef held(deluge);
    // The shore: (4, 5), (6, 5) and (5, 6) next to (5, 5), the town left
    // dry; (4, 7), (6, 7) and (5, 8) next to (5, 7). (5, 6) borders both
    // and gets one helper.
    const std::vector<CPoint> shore = {{4, 5}, {6, 5}, {5, 6}, {4, 7}, {6, 7}, {5, 8}};
    for (CPoint p : shore) {
        EXPECT_EQ(game.At(p.x, p.y)->GetTerrainKind(), 2) << p.x << "," << p.y;
        EXPECT_EQ(HelpersOn(game.At(p.x, p.y), 4278), 1) << p.x << "," << p.y;
    }
    EXPECT_NE(game.At(5, 4)->GetTerrainKind(), 2);
    EXPECT_EQ(HelpersOn(game.At(5, 4), 4278), 0);
    EXPECT_EQ(WaterSquares(), 2 + static_cast<int>(shore.size()));
    game.RunTurn();
    EXPECT_EQ(game.At(4, 5)->GetTerrainKind(), 2);
    EXPECT_FALSE(deluge->HasEnded());
    game.RunTurn();
    EXPECT_TRUE(deluge->HasEnded());
    // Forest and Mountain alike dry to Plains.
    for (CPoint p : shore) {
        EXPECT_EQ(game.At(p.x, p.y)->GetTerrainKind(), 0) << p.x << "," << p.y;
        EXPECT_EQ(HelpersOn(game.At(p.x, p.y), 4278), 0);
    }
    EXPECT_EQ(game.At(5, 5)->GetTerrainKind(), 2);
}

TEST_F(NatureTest, DelugeOnABoardWithoutWaterCastsNothingAndStillLastsTwoTurns) {
    ASSERT_EQ(WaterSquares(), 0);
    CSpell* deluge = CastOnWorld(game, 9, game.Red());
    ASSERT_TRUE(deluge);
    SpellRef held(deluge);
    EXPECT_EQ(WaterSquares(), 0);
    game.RunTurn();
    EXPECT_FALSE(deluge->HasEnded());
    game.RunTurn();
    EXPECT_TRUE(deluge->HasEnded());
}

// --- The temporary terrain of the flood helper.

TEST_F(NatureTest, AFloodWhoseTerrainIsRefusedEndsAtItsOwnPostEnchant) {
    // The flood goes on a town's square, which takes no terrain.
    PlaceTown(game.At(6, 6), game.Red());
    int before = game.At(6, 6)->GetTerrainKind();
    CSpell* flood = CastOnSquare(game, 4278, game.Red(), game.At(6, 6));
    ASSERT_TRUE(flood);
    SpellRef held(flood);
    EXPECT_TRUE(flood->HasEnded());
    EXPECT_EQ(HelpersOn(game.At(6, 6), 4100), 0);
    game.RunTurn();
    game.RunTurn();
    EXPECT_EQ(game.At(6, 6)->GetTerrainKind(), before);
    EXPECT_EQ(HelpersOn(game.At(6, 6), 4101), 0);
}

TEST_F(NatureTest, AFloodKeepsNoEndTerrainWhenTheSquareChangesMeanwhile) {
    CSpell* flood = game.CastOn(4278, game.Red(), game.At(3, 3));
    ASSERT_TRUE(flood);
    SpellRef held(flood);
    EXPECT_EQ(game.At(3, 3)->GetTerrainKind(), 2);
    SetTerrain(game.At(3, 3), 1);
    EXPECT_TRUE(flood->HasEnded());
    game.RunTurn();
    game.RunTurn();
    EXPECT_EQ(game.At(3, 3)->GetTerrainKind(), 1);
}

// Water for one turn, and Water again at the end.
using HStillWater = THelper<4999, 0, TTempTerrain<2, 2, TFinite2<1, ESpell<CSpell, 4, 16>>>>;

TEST_F(NatureTest, AFloodOnWaterAddsNoTerrainAndAnEndOnItsOwnTerrainAddsNone) {
    SetTerrain(game.At(3, 3), 2);
    int water = HelpersOn(game.At(3, 3), 4100);
    CSpell* flood = game.CastOn(4278, game.Red(), game.At(3, 3));
    ASSERT_TRUE(flood);
    SpellRef held(flood);
    EXPECT_EQ(HelpersOn(game.At(3, 3), 4100), water);
    EXPECT_FALSE(flood->HasEnded());
    game.RunTurn();
    game.RunTurn();
    EXPECT_TRUE(flood->HasEnded());
    EXPECT_EQ(game.At(3, 3)->GetTerrainKind(), 0);

    auto* still = new HStillWater(game.Red());
    still->SetTarget(game.At(4, 4));
    ASSERT_TRUE(game.Cast(still));
    SpellRef stillHeld(still);
    EXPECT_EQ(HelpersOn(game.At(4, 4), 4100), 1);
    game.RunTurn();
    EXPECT_TRUE(still->HasEnded());
    EXPECT_EQ(game.At(4, 4)->GetTerrainKind(), 2);
    EXPECT_EQ(HelpersOn(game.At(4, 4), 4100), 1);
}

// --- Dryad's Favors.

TEST_F(NatureTest, DryadsFavorsReturnsAFreshRecruitOfTheSameKindFourTurnsLater) {
    CGroup* red = game.Group(game.Red(), 4, 4, 0, 2, 8);
    std::vector<QVCreature*> c = Creatures(red);
    QVCreature* chosen = c[0];
    int kind = chosen->GetKindWord(), house = chosen->GetHouseBit();
    ASSERT_TRUE(game.CastOn(78, game.Red(), chosen));
    ASSERT_TRUE(game.CastOn(25, game.Red(), chosen));
    EXPECT_EQ(Living(red), 1);
    auto* player = static_cast<CGamePlayer*>(game.Red());
    std::size_t groups = player->GetGroups().size();
    // Another group holds the square when the recruit would come back.
    CompleteGroupMoveTo(red, game.At(4, 5));
    CGroup* other = nullptr;
    QVCreature* fresh = nullptr;
    for (int turn = 1; turn <= 6 && !fresh; ++turn) {
        game.RunTurn();
        if (turn == 3) other = game.Group(game.Red(), 4, 4, 1);
        if (turn == 5) CompleteGroupMoveTo(other, game.At(3, 4));
        CGroup* back = game.At(4, 4)->GetGroup();
        if (back && back != other) fresh = back->GetFirstCreature();
        if (turn == 4) {
            EXPECT_EQ(fresh, nullptr);
        }
    }
    ASSERT_TRUE(fresh);
    EXPECT_NE(fresh, chosen);
    EXPECT_EQ(fresh->GetKindWord(), kind);
    EXPECT_EQ(fresh->GetHouseBit(), house);
    EXPECT_EQ(fresh->GetController(), game.Red());
    EXPECT_EQ(fresh->GetHitPoints(), fresh->GetMaxHitPoints());
    EXPECT_EQ(fresh->FindSpell(78), nullptr);
    EXPECT_EQ(fresh->GetGroup()->Walk().size(), 1u);
    // Besides the group that stood in the way, the returned recruit's group
    // is the only new one: nothing is left over.
    EXPECT_EQ(player->GetGroups().size(), groups + 2);
}

// --- Will o' the Wisp.

TEST_F(NatureTest, WillOTheWispEndsAtOnceAndItsHelperHoldsTheGroupForThreeTurns) {
    CGroup* red = game.Group(game.Red(), 6, 6, 2);
    CSpell* wisp = game.CastOn(342, game.Red(), red);
    ASSERT_TRUE(wisp);
    SpellRef held(wisp);
    EXPECT_TRUE(wisp->HasEnded());
    EXPECT_EQ(game.At(6, 6)->GetGroup(), nullptr);
    CSpell* helper = FindSpellOnTarget(game.At(6, 6), 4128);
    ASSERT_TRUE(helper);
    SpellRef hop(helper);
    // One hop for the group, not one per creature.
    EXPECT_EQ(HelpersOn(game.At(6, 6), 4128), 1);
    EXPECT_EQ(helper->GetRemainingTurns(), 3);
    // Another group stands on the square when the turns run out.
    CGroup* blue = game.Group(game.Blue(), 6, 6, 1);
    for (int turn = 1; turn <= 4; ++turn) {
        game.RunTurn();
        EXPECT_EQ(game.At(6, 6)->GetGroup(), blue) << turn;
    }
    EXPECT_FALSE(helper->HasEnded());
    CompleteGroupMoveTo(blue, game.At(7, 6));
    game.RunTurn();
    EXPECT_EQ(game.At(6, 6)->GetGroup(), red);
    EXPECT_EQ(Living(red), 2);
    EXPECT_TRUE(helper->HasEnded());
}

// A minion spell that notes, as it goes, whether its owner is still one
// of the game's players.
struct SOwnerWatch : ESpell<QVCreatureSpell, 3, 1> {
    explicit SOwnerWatch(CPlayer* owner, int* ownerGoneAtEnd)
        : ESpell(owner), gone(ownerGoneAtEnd) {}
    ~SOwnerWatch() override { *gone = SpellGame::PlayerIndex(GetOwner()) < 0; }
    int GetNumber() const override { return 9001; }
    int* gone;
};

// The game ends while the Wisp's hop holds blue's group, whose minion
// carries a spell of red's: the hop hands the group back to blue as the
// board goes, and the minion's spell still leaves red's list while red
// stands; and so with the colours swapped.
TEST(NatureTeardown, AGameEndingWhileTheWispHoldsAGroupReachesNoDeletedPlayer) {
    HeadlessBoxes boxes;
    for (int controller : {1, 0}) {
        int ownerGone = -1;
        {
            CardGame game;
            CPlayer* owner = controller == 1 ? game.Red() : game.Blue();
            CPlayer* holder = controller == 1 ? game.Blue() : game.Red();
            CGroup* held = game.Group(holder, 6, 6, 2);
            auto* watch = new SOwnerWatch(owner, &ownerGone);
            watch->SetCreature(held->GetFirstCreature());
            ASSERT_TRUE(game.Cast(watch));
            ASSERT_TRUE(game.CastOn(342, holder, held));
            ASSERT_EQ(game.At(6, 6)->GetGroup(), nullptr);
            // Only their targets hold the hop and the minion's spell, as a
            // helper held by another spell is held, and a held group's
            // spells: they go with the board and the group, after the
            // players' lists.
            CSpell* hop = FindSpellOnTarget(game.At(6, 6), 4128);
            ASSERT_TRUE(hop);
            ASSERT_TRUE(SpellGame::DropSpell(hop->GetOwner(), hop));
            ASSERT_TRUE(SpellGame::DropSpell(owner, watch));
        }
        EXPECT_EQ(ownerGone, 0) << "group of player " << controller;
    }
}

TEST_F(NatureTest, WillOTheWispIsRefusedInAStructureAndItsHelperMayHoldNothing) {
    PlaceTown(game.At(6, 6), game.Red());
    CGroup* inside = game.Group(game.Red(), 6, 6, 1);
    EXPECT_FALSE(game.CastOn(342, game.Red(), inside));
    EXPECT_EQ(game.At(6, 6)->GetGroup(), inside);
    CSpell* helper = game.CastOn(4128, game.Red(), game.At(2, 2));
    ASSERT_TRUE(helper);
    SpellRef hop(helper);
    for (int turn = 0; turn < 3; ++turn) game.RunTurn();
    EXPECT_TRUE(helper->HasEnded());
}

// --- Ill Winds.

struct IllWindsTest : NatureTest {
    IllWindsTest() {
        PlaceTown(game.At(5, 5), game.Red());
        winds = CastOnSquare(game, 209, game.Red(), game.At(5, 5));
        // The battle against the winds' square.
        red = game.Group(game.Red(), 5, 5, 1, 1);
        blue = game.Group(game.Blue(), 5, 6, 1, 1);
        far = game.Group(game.Blue(), 9, 9, 0, 1);
        farRed = game.Group(game.Red(), 9, 8, 0, 1);
    }
    CSpell* HelperOn(int x, int y) { return FindSpellOnTarget(game.At(x, y), 4122); }
    CSpell* winds = nullptr;
    CGroup *red, *blue, *far, *farRed;
};

TEST_F(IllWindsTest, OnlyCreaturesInABattleOnOrAgainstItsSquaresAreTouched) {
    ASSERT_TRUE(winds);
    int children = 0;
    for (CPoint p : {CPoint{5, 5}, CPoint{4, 5}, CPoint{6, 5}, CPoint{5, 4}, CPoint{5, 6}})
        children += HelperOn(p.x, p.y) != nullptr;
    EXPECT_EQ(children, 5);
    CSpell* helper = HelperOn(5, 6);
    ASSERT_TRUE(helper);
    QVCreature* ownArcher = Creatures(red)[1];
    QVCreature* enemyArcher = Creatures(blue)[1];
    QVCreature* ownSwordsman = Creatures(red)[0];
    // Outside a battle nothing changes.
    int v = 3;
    helper->AlterMissileWeaponDamageOf(enemyArcher, &v);
    EXPECT_EQ(v, 3);
    int flavour = 2;
    helper->AlterWeaponFlavorOf(ownArcher, &flavour);
    EXPECT_EQ(flavour, 2);
    // In the battle against the winds' square: the enemy loses a missile
    // point, the owner's missiles ignore armour, hand strikes are unchanged.
    ownArcher->SetVictim(enemyArcher);
    enemyArcher->SetVictim(ownArcher);
    ownSwordsman->SetVictim(enemyArcher);
    helper->AlterMissileWeaponDamageOf(enemyArcher, &v);
    EXPECT_EQ(v, 2);
    int own = 3;
    helper->AlterMissileWeaponDamageOf(ownArcher, &own);
    EXPECT_EQ(own, 3);
    helper->AlterWeaponFlavorOf(ownArcher, &flavour);
    EXPECT_EQ(flavour, 2 | 8);
    int hand = 1;
    helper->AlterWeaponFlavorOf(ownSwordsman, &hand);
    EXPECT_EQ(hand, 1);
    int already = 2 | 8;
    helper->AlterWeaponFlavorOf(ownArcher, &already);
    EXPECT_EQ(already, 2 | 8);
    // A battle elsewhere is not the winds'.
    QVCreature* farArcher = far->GetFirstCreature();
    farArcher->SetVictim(farRed->GetFirstCreature());
    int away = 3;
    helper->AlterMissileWeaponDamageOf(farArcher, &away);
    EXPECT_EQ(away, 3);
    // A child without a mother has no square to judge by: it refuses.
    SpellRef orphan(MakeRestoreOnlySpell(4122, game.Red()));
    ASSERT_TRUE(orphan);
    orphan->SetTarget(game.At(5, 6));
    int alone = 2;
    orphan->AlterWeaponFlavorOf(ownArcher, &alone);
    EXPECT_EQ(alone, 2);
    int theirs = 3;
    orphan->AlterMissileWeaponDamageOf(enemyArcher, &theirs);
    EXPECT_EQ(theirs, 3);
    // Ending the card ends its children.
    winds->Expire();
    EXPECT_EQ(HelperOn(5, 6), nullptr);
}

// --- Pixie Dust.

TEST_F(NatureTest, PixieDustLowersTheMatesOnlyAndChangesNothingForALoneMinion) {
    CGroup* lone = game.Group(game.Blue(), 3, 3, 1);
    QVCreature* alone = lone->GetFirstCreature();
    int melee = alone->GetMelee();
    ASSERT_TRUE(game.CastOn(36, game.Red(), alone));
    EXPECT_EQ(alone->GetMelee(), melee);

    CGroup* group = game.Group(game.Blue(), 7, 7, 3);
    std::vector<QVCreature*> c = Creatures(group);
    int mate = c[1]->GetMelee();
    ASSERT_TRUE(game.CastOn(36, game.Red(), c[0]));
    EXPECT_EQ(c[0]->GetMelee(), melee);
    EXPECT_EQ(c[1]->GetMelee(), std::max(mate - 2, 0));
    EXPECT_EQ(c[2]->GetMelee(), std::max(mate - 2, 0));
}

// --- Primeval Forest.

TEST_F(NatureTest, PrimevalForestStaysWhenItsSquareChangesButItsHelpersThereEnd) {
    EXPECT_FALSE(game.CastOn(208, game.Red(), game.At(5, 5)));
    for (CPoint p : {CPoint{5, 5}, CPoint{6, 5}, CPoint{7, 5}}) SetTerrain(game.At(p.x, p.y), 1);
    CSpell* forest = game.CastOn(208, game.Red(), game.At(5, 5));
    ASSERT_TRUE(forest);
    SpellRef held(forest);
    EXPECT_FALSE(forest->GetEnchantFlag());
    EXPECT_EQ(HelpersOn(game.At(6, 5), 4115), 1);
    EXPECT_EQ(HelpersOn(game.At(7, 5), 4115), 1);
    SetTerrain(game.At(5, 5), 0);
    EXPECT_FALSE(forest->HasEnded());
    EXPECT_EQ(HelpersOn(game.At(5, 5), 4115), 0);
    EXPECT_EQ(HelpersOn(game.At(7, 5), 4115), 1);
}

TEST_F(NatureTest, PrimevalForestGivesASummonedMonsterGroupItsMightOncePerCreatureWithTheZoom) {
    for (CPoint p : {CPoint{5, 5}, CPoint{6, 5}}) SetTerrain(game.At(p.x, p.y), 1);
    SpellRef forest(game.CastOn(208, game.Red(), game.At(5, 5)));
    ASSERT_TRUE(forest);
    // Summoned outside the forest: the summoning's own effects only.
    SetTerrain(game.At(8, 8), 1);
    game.ui.Clear();
    ASSERT_TRUE(game.CastOn(676, game.Blue(), game.At(8, 8)));
    const int plain = game.ui.Count("ShowSpellZoom");
    EXPECT_EQ(CountWithSpell(game.At(8, 8)->GetGroup(), 4136), 0);
    game.ui.Clear();
    ASSERT_TRUE(game.CastOn(676, game.Blue(), game.At(6, 5)));
    CGroup* wolves = game.At(6, 5)->GetGroup();
    ASSERT_TRUE(wolves);
    EXPECT_EQ(Living(wolves), 3);
    for (QVCreature* c : Creatures(wolves)) EXPECT_EQ(SpellsOn(c, 4136), 1);
    EXPECT_EQ(Creatures(wolves)[0]->FindSpell(4136)->GetOwner(), game.Red());
    EXPECT_EQ(game.ui.Count("ShowSpellZoom"), plain + 1);
    // A recruit group is no monster group: nothing for it.
    CGroup* recruits = game.Group(game.Red(), 5, 5, 1);
    EXPECT_EQ(CountWithSpell(recruits, 4136), 0);
}

// --- The other cards, each cast and its effect seen.

TEST_F(NatureTest, TheOtherNatureCardsTakeEffect) {
    // Barkskin stacks: +1 armour each.
    CGroup* red = game.Group(game.Red(), 2, 2, 2);
    std::vector<QVCreature*> c = Creatures(red);
    int armour = c[0]->GetArmor();
    ASSERT_TRUE(game.CastOn(10, game.Red(), c[0]));
    ASSERT_TRUE(game.CastOn(10, game.Red(), c[0]));
    EXPECT_EQ(c[0]->GetArmor(), armour + 2);

    // Jaguar's Blood: +4 maximum and current hit points.
    int max = c[1]->GetMaxHitPoints(), hp = c[1]->GetHitPoints();
    ASSERT_TRUE(game.CastOn(294, game.Red(), c[1]));
    EXPECT_EQ(c[1]->GetMaxHitPoints(), max + 4);
    EXPECT_EQ(c[1]->GetHitPoints(), hp + 4);

    // Lightning Bolt: 5 damage.
    CGroup* blue = game.Group(game.Blue(), 8, 8, 1);
    QVCreature* target = blue->GetFirstCreature();
    target->SetHitPoints(9);
    ASSERT_TRUE(game.CastOn(75, game.Red(), target));
    EXPECT_EQ(target->GetHitPoints(), 4);

    // Forestation and Inundate: Forest and Water; Abatement ends the square's
    // Alterations and Conjurations.
    ASSERT_TRUE(game.CastOn(89, game.Red(), game.At(3, 8)));
    EXPECT_EQ(game.At(3, 8)->GetTerrainKind(), 1);
    ASSERT_TRUE(game.CastOn(87, game.Red(), game.At(4, 8)));
    EXPECT_EQ(game.At(4, 8)->GetTerrainKind(), 2);
    CSpell* spring = game.CastOn(77, game.Red(), game.At(9, 3));
    ASSERT_TRUE(spring);
    SpellRef springHeld(spring);
    ASSERT_TRUE(game.CastOn(684, game.Blue(), game.At(9, 3)));
    EXPECT_TRUE(spring->HasEnded());

    // Water Breathing: the group swims.
    CGroup* swimmers = game.Group(game.Red(), 2, 6, 2);
    ASSERT_TRUE(game.CastOn(83, game.Red(), swimmers));
    for (QVCreature* s : Creatures(swimmers)) EXPECT_TRUE(s->HasWalkAbility(2));

    // Tree Man and Wolf Pack want Forest.
    EXPECT_FALSE(game.CastOn(69, game.Red(), game.At(6, 2)));
    EXPECT_FALSE(game.CastOn(676, game.Red(), game.At(6, 2)));
    SetTerrain(game.At(6, 2), 1);
    ASSERT_TRUE(game.CastOn(69, game.Red(), game.At(6, 2)));
    EXPECT_EQ(Living(game.At(6, 2)->GetGroup()), 1);
    SetTerrain(game.At(7, 2), 1);
    ASSERT_TRUE(game.CastOn(676, game.Red(), game.At(7, 2)));
    EXPECT_EQ(Living(game.At(7, 2)->GetGroup()), 3);
}

TEST_F(NatureTest, HealingSpringHealsEveryEnteringGroup) {
    SpellRef spring(game.CastOn(77, game.Red(), game.At(5, 5)));
    ASSERT_TRUE(spring);
    CGroup* blue = game.Group(game.Blue(), 5, 4, 2);
    for (QVCreature* c : Creatures(blue)) c->SetHitPoints(1);
    CompleteGroupMoveTo(blue, game.At(5, 5));
    game.RunTurn();
    ASSERT_EQ(blue->GetSquare(), game.At(5, 5));
    for (QVCreature* c : Creatures(blue)) EXPECT_EQ(c->GetHitPoints(), c->GetMaxHitPoints());
}

TEST_F(NatureTest, HuntsmansHelperAddsMeleeAgainstAMonsterOnly) {
    ASSERT_TRUE(game.CastOn(130, game.Red(), game.At(4, 4)));
    CGroup* hunter = game.At(4, 4)->GetGroup();
    ASSERT_TRUE(hunter);
    QVCreature* h = hunter->GetFirstCreature();
    ASSERT_TRUE(h->FindSpell(4151));
    int melee = h->GetMelee();
    CGroup* recruits = game.Group(game.Blue(), 4, 5, 1);
    h->SetVictim(recruits->GetFirstCreature());
    EXPECT_EQ(h->GetMelee(), melee);
    ASSERT_TRUE(game.CastOn(64, game.Blue(), game.At(3, 4)));
    h->SetVictim(game.At(3, 4)->GetGroup()->GetFirstCreature());
    EXPECT_EQ(h->GetMelee(), melee + 2);
}

} // namespace
