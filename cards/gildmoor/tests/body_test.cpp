// The Gildmoor Body cards cast in the fixture game, with turns run.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "cards/gildmoor/tests/gildmoor_test_support.h"
#include "foundation/tests/test_log.h"
#include "kernel/game/game_player.h"
#include "model/creation.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/group_move.h"
#include "model/rules_terrain.h"
#include "model/square.h"
#include "model/town.h"
#include "spells/layer_support.h"
#include "spells/spell.h"
#include "spells/spell_registry.h"
#include "spells/stat_layers.h"
#include "testsupport/card_game.h"
#include "testsupport/card_test_support.h"

namespace {

using qvtest::CardGame;

constexpr int kPlains = 0;
constexpr int kForest = 1;

void Terrain(CardGame& g, int x, int y, int kind) {
    AddHelperToTarget(g.At(x, y), kind, nullptr, true, true);
    ASSERT_EQ(g.At(x, y)->GetTerrainKind(), kind);
}

// One step of the group onto the square, with the arrival's events.
void Step(CGroup* group, CSquare* square) {
    group->GetMove()->SetDestination(square);
    group->ExecuteMove();
    group->MoveWithEvents();
}

using gildmoor::CountOn;

struct GildmoorBody : ::testing::Test {
    qvtest::Headless headless;
    CardGame game;
};

// The pure compositions: each card's effect on its target, and its refusal.
TEST_F(GildmoorBody, TheStatCardsChangeTheirTargetAndRefuseTheWrongOne) {
    struct Case {
        int number;
        int archers; // 1: cast on an archer
        int melee, armour, level;
        bool cast;
    } cases[] = {
        {1010, 0, 0, 1, 1, true}, // Korgian Loincloth
        {1010, 1, 0, 1, 1, true},
        {1011, 0, 1, 0, 0, true}, // Mountaindancer: swordsmen only
        {1011, 1, 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.number) + (c.archers ? " archer" : " swordsman"));
        CardGame g;
        CGroup* group = g.Group(g.Red(), 4, 4, 1 - c.archers, c.archers);
        QVCreature* r = group->GetFirstCreature();
        const int melee = r->GetMelee(), armour = r->GetArmor(), level = r->GetLevel();
        CSpell* spell = g.CastOn(c.number, g.Red(), r);
        EXPECT_EQ(spell != nullptr, c.cast);
        EXPECT_EQ(r->GetMelee() - melee, c.melee);
        EXPECT_EQ(r->GetArmor() - armour, c.armour);
        EXPECT_EQ(r->GetLevel() - level, c.level);
    }
}

TEST_F(GildmoorBody, AMountaindancersGroupClimbsWhileItLastsAndItsChildEndsWithIt) {
    CGroup* group = game.Group(game.Red(), 4, 4, 2);
    QVCreature* dancer = group->GetFirstCreature();
    QVCreature* mate = group->Walk()[1];
    EXPECT_FALSE(Layers::HasWalkAbility(mate, 4));
    CSpell* spell = game.CastOn(1011, game.Red(), dancer);
    ASSERT_TRUE(spell);
    EXPECT_TRUE(Layers::HasWalkAbility(mate, 4));
    EXPECT_TRUE(Layers::HasWalkAbility(dancer, 4));
    game.RunTurn();
    EXPECT_TRUE(Layers::HasWalkAbility(mate, 4));
    spell->Expire();
    EXPECT_FALSE(Layers::HasWalkAbility(mate, 4));
    EXPECT_EQ(CountOn(mate, 4346), 0);
}

// A recruit joining the group takes the copies on as pending, and a cast on
// the dancer empties the dancer's pending list, which holds the mate's copy.
// The mate's death must still take its copy out of the mother's list: else
// ending the mother later ends a copy whose creature has been freed.
TEST_F(GildmoorBody, AMountaindancerEndsCleanlyAfterAMateWhoseCopyWasSharedDied) {
    CGroup* group = game.Group(game.Red(), 4, 4, 2);
    QVCreature* dancer = group->GetFirstCreature();
    QVCreature* mate = group->Walk()[1];
    CSpell* spell = game.CastOn(1011, game.Red(), dancer);
    ASSERT_TRUE(spell);
    ASSERT_TRUE(MakeCreatureOnSquare(game.Red(), game.At(4, 4), 1, 1, group, -1));
    ASSERT_TRUE(dancer->FindPendingSpell(4346));
    ASSERT_TRUE(game.CastOn(1010, game.Red(), dancer));
    mate->Kick(nullptr, nullptr, 3);
    // The collection phase's order: dead spells first, then the graveyard.
    for (int i = 0; i < 2; ++i) game.kernel.Player(i)->PurgeDeadSpells();
    for (int i = 0; i < 2; ++i) game.kernel.Player(i)->PurgeGraveyard();
    spell->Expire();
    for (QVCreature* c : group->Walk()) EXPECT_EQ(CountOn(c, 4346), 0);
    EXPECT_FALSE(Layers::HasWalkAbility(dancer, 4));
}

TEST_F(GildmoorBody, SeedbearersTurnTheSquaresTheyEnterIntoForestAndLeaveForestAsItIs) {
    CGroup* group = game.Group(game.Red(), 4, 4, 2);
    Terrain(game, 5, 4, kPlains);
    ASSERT_TRUE(game.CastOn(1014, game.Red(), group));
    // Every creature of the group carries its own copy.
    for (QVCreature* c : group->Walk()) EXPECT_EQ(CountOn(c, 1014), 1);
    const int before = game.At(4, 4)->GetTerrainKind();
    Step(group, game.At(5, 4));
    ASSERT_EQ(group->GetSquare(), game.At(5, 4));
    EXPECT_EQ(game.At(5, 4)->GetTerrainKind(), kForest);
    EXPECT_EQ(game.At(4, 4)->GetTerrainKind(), before);
    // Into a Forest: the square keeps the forest it has.
    Terrain(game, 6, 4, kForest);
    CSpell* forest = nullptr;
    for (const SpellRef& s : AttachedSpells(game.At(6, 4)))
        if (s->GetTerrainKind() == kForest) forest = s.get();
    Step(group, game.At(6, 4));
    ASSERT_EQ(group->GetSquare(), game.At(6, 4));
    int forests = 0;
    for (const SpellRef& s : AttachedSpells(game.At(6, 4)))
        forests += s->GetTerrainKind() == kForest && !s->HasEnded();
    EXPECT_EQ(forests, 1);
    EXPECT_TRUE(forest && !forest->HasEnded());
}

// The plant on the square it was summoned on.
QVCreature* Plant(CardGame& g, int x, int y) {
    CGroup* group = g.At(x, y)->GetGroup();
    return group ? group->GetFirstCreature() : nullptr;
}

TEST_F(GildmoorBody, TheCarnivorousPlantCannotMoveAndHitsWithItsHitPointsLessWithTheEdge) {
    ASSERT_TRUE(game.CastOn(1008, game.Red(), static_cast<CSpellTarget*>(game.At(4, 4))));
    QVCreature* plant = Plant(game, 4, 4);
    ASSERT_TRUE(plant);
    EXPECT_TRUE(plant->IsMonster());
    EXPECT_EQ(CountOn(plant, 4344), 1);
    EXPECT_EQ(CountOn(plant, 4253), 1);
    // It can plan no move.
    CGroup* group = plant->GetGroup();
    EXPECT_FALSE(group->CanEnter(game.At(4, 4), game.At(5, 4)));
    game.RunTurn();
    EXPECT_EQ(plant->GetGroup()->GetSquare(), game.At(4, 4));
    // Melee follows the current hit points; 5 less while red has the edge.
    ASSERT_TRUE(game.kernel.LocalHasEdge());
    plant->SetHitPoints(12);
    EXPECT_EQ(plant->GetMelee(), 7);
    game.kernel.SetLocalHasEdge(false);
    EXPECT_EQ(plant->GetMelee(), 12);
    plant->SetHitPoints(3);
    EXPECT_EQ(plant->GetMelee(), 3);
    game.kernel.SetLocalHasEdge(true);
}

// Armour no blow gets through, and the last battle round its creature saw.
class SStoneSkin : public TAlterFixed<8, 100, TAlterRoot<ESpell<QVCreatureSpell, 3, 3>>> {
public:
    using TAlterFixed::TAlterFixed;
    int GetNumber() const override { return 9953; }
    int OnNewCombatRound(int round) override {
        lastRound = round;
        return TAlterFixed::OnNewCombatRound(round);
    }
    int lastRound = 0;
};

TEST_F(GildmoorBody, InARealBattleTheCarnivorousPlantWithdrawsFromTheFourthRoundOn) {
    // The plant and a red swordsman, each beside a blue group; no blow hurts.
    ASSERT_TRUE(game.CastOn(1008, game.Red(), static_cast<CSpellTarget*>(game.At(4, 4))));
    QVCreature* plant = Plant(game, 4, 4);
    ASSERT_TRUE(plant);
    QVCreature* swordsman = game.Group(game.Red(), 8, 4, 1)->GetFirstCreature();
    QVCreature* plantFoe = game.Group(game.Blue(), 4, 5, 1)->GetFirstCreature();
    QVCreature* swordsmanFoe = game.Group(game.Blue(), 8, 5, 1)->GetFirstCreature();
    std::vector<SStoneSkin*> skins;
    for (QVCreature* c : {plant, plantFoe, swordsman, swordsmanFoe}) {
        auto* skin = new SStoneSkin(game.Red());
        skin->SetCreature(c);
        ASSERT_TRUE(game.Cast(skin));
        skins.push_back(skin);
    }
    game.RunTurn();
    // Rounds 1 to 3 are fought; at the start of the fourth the plant breaks
    // the battle off. The swordsman's battle runs its ten rounds.
    EXPECT_EQ(skins[0]->lastRound, 4);
    EXPECT_EQ(skins[1]->lastRound, 4);
    EXPECT_EQ(skins[2]->lastRound, 10);
    EXPECT_EQ(skins[3]->lastRound, 10);
    EXPECT_TRUE(plant->IsAlive());
    EXPECT_EQ(plant->GetGroup()->GetSquare(), game.At(4, 4));
}

TEST_F(GildmoorBody, JunglePavesForestStrengthensEachMonsterSummonedThereAndEndsOffForest) {
    Terrain(game, 4, 4, kPlains);
    CSpell* jungle = game.CastOn(1009, game.Red(), static_cast<CSpellTarget*>(game.At(4, 4)));
    ASSERT_TRUE(jungle);
    EXPECT_EQ(game.At(4, 4)->GetTerrainKind(), kForest);
    ASSERT_TRUE(game.CastOn(1008, game.Blue(), static_cast<CSpellTarget*>(game.At(4, 4))));
    QVCreature* plant = Plant(game, 4, 4);
    ASSERT_TRUE(plant);
    EXPECT_EQ(CountOn(plant, 4345), 1);
    CSpell* bonus = plant->FindSpell(4345);
    ASSERT_TRUE(bonus);
    EXPECT_EQ(bonus->GetDisplayNumber() == 1009 || bonus->GetIdentityNumber() == 1009, true);
    EXPECT_EQ(plant->GetHitPoints(), plant->GetMaxHitPoints());
    // A square that stops being Forest drops the jungle.
    Terrain(game, 4, 4, kPlains);
    EXPECT_TRUE(jungle->HasEnded());
}

TEST_F(GildmoorBody, AnOutcastWaitsWhileItsGroupStaysPut) {
    CGroup* group = game.Group(game.Red(), 4, 4, 3);
    QVCreature* recruit = group->GetFirstCreature();
    CSpell* outcast = game.CastOn(1013, game.Red(), recruit);
    ASSERT_TRUE(outcast);
    game.RunTurn();
    EXPECT_FALSE(outcast->HasEnded());
    EXPECT_EQ(recruit->GetGroup(), group);
    EXPECT_EQ(group->CountLiving(), 3);
    // Refused on a lone recruit and on the opponent's.
    EXPECT_FALSE(
        game.CastOn(1013, game.Red(), game.Group(game.Red(), 6, 6, 1)->GetFirstCreature()));
    EXPECT_FALSE(
        game.CastOn(1013, game.Red(), game.Group(game.Blue(), 8, 8, 2)->GetFirstCreature()));
}

TEST_F(GildmoorBody, AnOutcastGoesAloneWithFleetnessAndTheRestStaysForATurn) {
    CGroup* group = game.Group(game.Red(), 4, 4, 3);
    QVCreature* recruit = group->GetFirstCreature();
    ASSERT_TRUE(game.CastOn(1014, game.Red(), group)); // a group spell on each
    CSpell* outcast = game.CastOn(1013, game.Red(), recruit);
    ASSERT_TRUE(outcast);
    group->GetMove()->SetDestination(game.At(5, 4));
    outcast->OnPreMovePhase();
    EXPECT_TRUE(outcast->HasEnded());
    CGroup* alone = recruit->GetGroup();
    ASSERT_NE(alone, group);
    EXPECT_EQ(alone->CountLiving(), 1);
    EXPECT_EQ(alone->GetSquare(), game.At(4, 4));
    EXPECT_EQ(alone->GetMove()->GetDestination(), game.At(5, 4));
    EXPECT_EQ(CountOn(recruit, 687), 1);
    EXPECT_EQ(CountOn(recruit, 1014), 0);
    // The rest: its group spells kept, its move dropped and barred, and
    // still the square's group; the square holds both.
    EXPECT_EQ(group->CountLiving(), 2);
    for (QVCreature* c : group->Walk()) {
        EXPECT_EQ(CountOn(c, 1014), 1);
        EXPECT_EQ(CountOn(c, 4347), 1);
    }
    EXPECT_NE(group->GetMove()->GetDestination(), game.At(5, 4));
    EXPECT_FALSE(group->CanEnter(game.At(4, 4), game.At(5, 4)));
    EXPECT_EQ(game.At(4, 4)->GetGroup(), group);
    EXPECT_TRUE(game.At(4, 4)->HasGroup(alone));
}

TEST_F(GildmoorBody, AnOutcastWhoseMoveIsRefusedIsBackInTheOldGroupAfterTheMovementPhase) {
    // The edge player's outcast and the other player's, whose square must
    // wait for its own player's moves.
    struct Refused {
        CPlayer* player;
        int y;
        CGroup* group = nullptr;
        QVCreature* recruit = nullptr;
        CSpell* outcast = nullptr;
    } cases[] = {{game.Red(), 4}, {game.Blue(), 7}};
    for (Refused& c : cases) {
        c.group = game.Group(c.player, 4, c.y, 3);
        c.recruit = c.group->GetFirstCreature();
        c.outcast = game.CastOn(1013, c.player, c.recruit);
        ASSERT_TRUE(c.outcast);
        // Water its recruits cannot enter: the outcast's move is refused.
        Terrain(game, 5, c.y, 2);
        ASSERT_FALSE(c.group->CanEnter(game.At(4, c.y), game.At(5, c.y)));
        c.group->GetMove()->SetDestination(game.At(5, c.y));
    }
    game.RunTurn();
    for (Refused& c : cases) {
        EXPECT_TRUE(c.outcast->HasEnded()) << c.y; // it went off
        EXPECT_EQ(c.recruit->GetGroup(), c.group) << c.y;
        EXPECT_TRUE(c.recruit->IsAlive()) << c.y;
        EXPECT_EQ(c.group->CountLiving(), 3) << c.y;
        EXPECT_EQ(game.At(4, c.y)->GetGroups().size(), 1u) << c.y;
        EXPECT_EQ(CountOn(c.recruit, 687), 0) << c.y;
    }
    // The hold ends at the next commence.
    game.RunTurn();
    for (Refused& c : cases)
        for (QVCreature* r : c.group->Walk()) EXPECT_EQ(CountOn(r, 4347), 0) << c.y;
}

using gildmoor::Town;

TEST_F(GildmoorBody, OroAndVladIsRefusedOnAnotherPlayersStructureAndOnAnOccupiedSquare) {
    Town(game, 3, 3, game.Blue());
    Town(game, 6, 6, game.Red());
    Town(game, 7, 7, nullptr);
    game.Group(game.Red(), 6, 6, 1);
    struct Case {
        int x, y, castMode;
        bool cast;
    } cases[] = {
        {3, 3, 0, false}, // another player's
        {6, 6, 0, false}, // occupied
        {6, 6, 1, true},  // occupied, but made by another spell
    };
    for (const Case& c : cases) {
        SpellRef card(CreateSpell(1012, game.Red()));
        card->SetTarget(game.At(c.x, c.y));
        card->SetCastMode(c.castMode);
        EXPECT_EQ(card->CheckRequirementsOn(game.At(c.x, c.y)) > 4, c.cast) << c.x;
    }
}

TEST_F(GildmoorBody, OroAndVladMakesTheHeroOroWithRiteOfGrowthOncePerGame) {
    Town(game, 7, 7, game.Red());
    {
        SpellRef probe(CreateSpell(1012, game.Red()));
        probe->SetTarget(game.At(7, 7));
        EXPECT_EQ(probe->CheckRequirementsOn(game.At(7, 7)), 5);
        EXPECT_EQ(probe->CheckRequirements(), 5);
    }
    CSpell* card = game.CastOn(1012, game.Red(), static_cast<CSpellTarget*>(game.At(7, 7)));
    ASSERT_TRUE(card);
    CGroup* group = game.At(7, 7)->GetGroup();
    ASSERT_TRUE(group);
    // Oro first, then the twin legend's hero Vlad Hrothgar (the War file's
    // tests check him).
    ASSERT_EQ(group->CountLiving(), 2);
    QVCreature* oro = group->GetFirstCreature();
    EXPECT_TRUE(group->Walk()[1]->FindSpell(4373));
    EXPECT_EQ(oro->GetHouseBit(), 1);
    EXPECT_EQ(oro->GetKind(), 1); // a swordsman
    CSpell* hero = oro->FindSpell(4343);
    ASSERT_TRUE(hero);
    EXPECT_STREQ(hero->GetProperName(), "Oro");
    EXPECT_TRUE(oro->FindSpell(6));
    // Once per game, for either player.
    Town(game, 8, 8, nullptr);
    EXPECT_FALSE(game.CastOn(1012, game.Blue(), static_cast<CSpellTarget*>(game.At(8, 8))));
    EXPECT_FALSE(game.At(8, 8)->GetGroup());
}

} // namespace
