// The Death legend file in a real game: cards cast through the kernel's
// cast path and turns run by the turn runner; and the file's layers over
// small compositions where no card shows them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cards/ambervale_i/area_layers.h"
#include "cards/legends/death.h"
#include "cards/legends/death_layers.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/model_rules.h"
#include "model/rules_groups.h"
#include "model/rules_recruits.h"
#include "model/square.h"
#include "platform/message_box.h"
#include "spells/spell.h"
#include "spells/spell_layers.h"
#include "spells/spell_registry.h"
#include "testsupport/card_game.h"

namespace {

using qvtest::CardGame;

std::vector<QVCreature*> Creatures(CGroup* group) {
    return group ? group->Walk() : std::vector<QVCreature*>{};
}

struct DeathLegendTest : ::testing::Test {
    DeathLegendTest() { qvplatform::SetHeadlessMode(1); }
    ~DeathLegendTest() override {
        qvplatform::ClearShownBoxes();
        qvplatform::SetHeadlessMode(-1);
    }
    QVCreature* AddRecruit(CGroup* group, int kind) {
        QVCreature* c = MakeRecruitForGroup(group, group->GetSquare(), 1, kind, 9);
        if (c && !c->GetGroup()) group->AddCreature(c, -1);
        return c;
    }
    // A monster group of the player: a Sand Sphinx summoned on the square.
    CGroup* Monster(CPlayer* player, int x, int y) {
        EXPECT_TRUE(game.CastOn(444, player, game.At(x, y)));
        return game.At(x, y)->GetGroup();
    }
    void Kill(QVCreature* c) { c->Ding(nullptr, nullptr, 100, 12); }
    void Wound(QVCreature* c, int n) { c->Ding(nullptr, nullptr, n, 12); }
    // The bearer strikes the victim once, as in a battle round.
    void Strike(QVCreature* bearer, QVCreature* victim) {
        bearer->SetVictim(victim);
        bearer->DealDamage_(2);
        bearer->SetVictim(nullptr);
    }
    CardGame game;
};

TEST_F(DeathLegendTest, EveryCardAndHelperAnswersItsNumberAndName) {
    struct Case {
        int number;
        const char* name;
    } cases[] = {{416, "Khobai"},
                 {406, "Dark Minion"},
                 {444, "Sand Sphinx"},
                 {445, "Touch of Death"},
                 {404, "Wild Plague"}};
    for (const Case& c : cases) {
        SpellRef spell(CreateSpell(c.number, game.Red()));
        ASSERT_TRUE(spell) << c.number;
        EXPECT_EQ(spell->GetNumber(), c.number);
        EXPECT_EQ(spell->GetName(), c.name);
    }
    for (int helper : {4164, 4181}) {
        SpellRef spell(CreateSpell(helper, game.Red()));
        ASSERT_TRUE(spell) << helper;
        EXPECT_EQ(spell->GetNumber(), helper);
    }
    EXPECT_EQ(SpellRef(CreateSpell(444, game.Red()))->GetHelperId(), 4118);
    // The rule is made by its hero helper alone; a saved game makes it back.
    EXPECT_EQ(CreateSpell(4165, game.Red()), nullptr);
    SpellRef rule(MakeRestoreOnlySpell(4165, game.Red()));
    ASSERT_TRUE(rule);
    EXPECT_EQ(rule->GetNumber(), 4165);
}

// The hero helper 4164 on the group's Khobai hero, cast by red on the group.
struct KhobaiTest : DeathLegendTest {
    KhobaiTest() {
        red = game.Group(game.Red(), 3, 3, 2);
        legend = game.CastOn(416, game.Red(), red);
        hero = Creatures(red).size() == 3 ? Creatures(red)[2] : nullptr;
        helper = hero ? hero->FindSpell(4164) : nullptr;
    }
    CGroup* red = nullptr;
    CSpell* legend = nullptr;
    QVCreature* hero = nullptr;
    CSpell* helper = nullptr;
};

TEST_F(KhobaiTest, TheHeroStartsFrailWithItsRuleOnTheWorld) {
    ASSERT_TRUE(legend);
    ASSERT_TRUE(hero);
    ASSERT_TRUE(helper);
    EXPECT_EQ(hero->GetHouseBit(), 128);
    EXPECT_EQ(hero->GetKind(), QVCreature::kSwordsman);
    EXPECT_EQ(hero->GetKillState(), 3);
    EXPECT_TRUE(hero->FindSpell(4106));
    EXPECT_EQ(hero->GetStats().maxHitPoints, 1);
    EXPECT_EQ(hero->GetHitPoints(), hero->GetMaxHitPoints());
    EXPECT_EQ(helper->GetIdentityNumber(), 416);
    EXPECT_EQ(KhobaiGrowth(helper), 0);
    CSpell* rule = KhobaiRuleOf(helper);
    ASSERT_TRUE(rule);
    EXPECT_EQ(rule->GetNumber(), 4165);
    EXPECT_EQ(rule->GetMother(), helper);
    EXPECT_EQ(rule->GetOwner(), game.Red());
    EXPECT_EQ(game.world.FindSpell(4165), rule);
    EXPECT_TRUE(rule->IsInEffect());
}

TEST_F(KhobaiTest, EveryDeathHealsOrGrowsTheHeroButANovicesDoesNot) {
    ASSERT_TRUE(helper);
    const int start = hero->GetMaxHitPoints();
    std::vector<QVCreature*> blue = Creatures(game.Group(game.Blue(), 7, 7, 2, 1, 8));
    std::vector<QVCreature*> friends = Creatures(red);
    CGroup* monster = Monster(game.Blue(), 8, 4);
    ASSERT_TRUE(monster);

    // Unhurt: a blue swordsman's death adds one maximum hit point, filled.
    Kill(blue[0]);
    EXPECT_EQ(KhobaiGrowth(helper), 1);
    EXPECT_EQ(hero->GetMaxHitPoints(), start + 1);
    EXPECT_EQ(hero->GetHitPoints(), start + 1);
    // Wounded: an archer's death heals 1 and grows nothing.
    Kill(blue[1]);
    ASSERT_EQ(KhobaiGrowth(helper), 2);
    Wound(hero, 2);
    ASSERT_TRUE(hero->IsAlive());
    Kill(blue[2]);
    EXPECT_EQ(KhobaiGrowth(helper), 2);
    EXPECT_EQ(hero->GetWounds(), 1);
    // A monster of any player feeds it too, and so does a friend's death.
    Kill(monster->GetFirstCreature());
    EXPECT_EQ(hero->GetWounds(), 0);
    Kill(friends[0]);
    EXPECT_EQ(KhobaiGrowth(helper), 3);

    // A novice's death feeds nothing.
    QVCreature* novice = AddRecruit(game.Group(game.Blue(), 9, 9, 0), 0x8000);
    ASSERT_TRUE(novice);
    novice->SetKind(8);
    Kill(novice);
    EXPECT_EQ(KhobaiGrowth(helper), 3);
    // Nor does the hero's own death grow a dead hero.
    Kill(hero);
    EXPECT_FALSE(hero->IsAlive());
    EXPECT_EQ(KhobaiGrowth(helper), 3);
}

TEST_F(KhobaiTest, EndingTheHeroHelperEndsItsRule) {
    ASSERT_TRUE(helper);
    SpellRef rule(KhobaiRuleOf(helper));
    ASSERT_TRUE(rule);
    SpellRef held(helper);
    helper->Expire();
    EXPECT_TRUE(rule->HasEnded());
    EXPECT_EQ(KhobaiRuleOf(helper), nullptr);
    EXPECT_EQ(game.world.FindSpell(4165), nullptr);
    const int max = hero->GetMaxHitPoints();
    Kill(Creatures(game.Group(game.Blue(), 7, 7, 1))[0]);
    EXPECT_EQ(hero->GetMaxHitPoints(), max);
    EXPECT_EQ(KhobaiGrowth(helper), 0);
}

TEST_F(KhobaiTest, TheRuleThatEndsFirstLeavesTheHeroWithoutIt) {
    ASSERT_TRUE(helper);
    SpellRef rule(KhobaiRuleOf(helper));
    ASSERT_TRUE(rule);
    rule->Expire();
    EXPECT_EQ(KhobaiRuleOf(helper), nullptr);
    // The hero's end then ends nothing twice.
    helper->Expire();
    EXPECT_TRUE(helper->HasEnded());
}

// ------------------------------------------------------------ Touch of Death

TEST_F(DeathLegendTest, TouchOfDeathGoesOnAFriendlySwordsmanOnly) {
    CGroup* red = game.Group(game.Red(), 3, 3, 1, 1);
    CGroup* blue = game.Group(game.Blue(), 7, 7, 1);
    EXPECT_FALSE(game.CastOn(445, game.Red(), Creatures(red)[1]));
    EXPECT_FALSE(game.CastOn(445, game.Red(), Creatures(blue)[0]));
    EXPECT_TRUE(game.CastOn(445, game.Red(), Creatures(red)[0]));
}

TEST_F(DeathLegendTest, TouchOfDeathKillsWhatItsBearerWoundsThenItsBearer) {
    std::vector<QVCreature*> red = Creatures(game.Group(game.Red(), 3, 3, 2));
    QVCreature* bearer = red[0];
    ASSERT_TRUE(game.CastOn(445, game.Red(), bearer));
    // Far off, so no battle of the turns below reaches them.
    std::vector<QVCreature*> victims = Creatures(game.Group(game.Blue(), 8, 8, 3));

    Strike(bearer, victims[0]);
    EXPECT_FALSE(victims[0]->IsAlive());
    // An ON_DYING hook on the victim refuses the kill.
    ASSERT_TRUE(game.CastOn(167, game.Blue(), victims[1]));
    Strike(bearer, victims[1]);
    EXPECT_TRUE(victims[1]->IsAlive());
    // A wound from another creature kills nobody.
    Strike(red[1], victims[2]);
    EXPECT_GT(victims[2]->GetWounds(), 0);
    EXPECT_TRUE(victims[2]->IsAlive());

    // Three turn starts later the bearer dies with the spell.
    game.RunTurn();
    game.RunTurn();
    ASSERT_TRUE(bearer->IsAlive());
    CSpell* touch = bearer->FindSpell(445);
    ASSERT_TRUE(touch);
    EXPECT_EQ(touch->GetRemainingTurns(), 1);
    game.RunTurn();
    EXPECT_FALSE(bearer->IsAlive());
    EXPECT_TRUE(red[1]->IsAlive());
}

TEST_F(DeathLegendTest, TouchOfDeathSparesABearerThatAnOnDyingHookSaves) {
    QVCreature* bearer = Creatures(game.Group(game.Red(), 3, 3, 1))[0];
    SpellRef touch(game.CastOn(445, game.Red(), bearer));
    ASSERT_TRUE(touch);
    // A Larval Imp on the bearer: it lives on, of Abomination.
    ASSERT_TRUE(game.CastOn(422, game.Red(), bearer));
    for (int turn = 0; turn < 3; ++turn) game.RunTurn();
    EXPECT_TRUE(touch->HasEnded());
    EXPECT_TRUE(bearer->IsAlive());
    EXPECT_EQ(bearer->GetHouseBit(), 64);
    EXPECT_EQ(bearer->FindSpell(445), nullptr);
}

// ------------------------------------------------------------ Sand Sphinx

TEST_F(DeathLegendTest, SandSphinxPavesEverySquareItMovesOnto) {
    CGroup* group = Monster(game.Red(), 4, 4);
    ASSERT_TRUE(group);
    CSquare* start = game.At(4, 4);
    EXPECT_EQ(start->GetTerrainKind(), 4);
    std::vector<CSquare*> path = {game.At(5, 4), game.At(6, 4), game.At(7, 4)};
    for (CSquare* next : path) {
        ASSERT_NE(next->GetTerrainKind(), 4);
        CompleteGroupMoveTo(group, next);
        game.RunTurn();
        ASSERT_EQ(group->GetSquare(), next);
        EXPECT_EQ(next->GetTerrainKind(), 4);
    }
    EXPECT_EQ(start->GetTerrainKind(), 4);
}

// ------------------------------------------------------------ layers

// A child that no target accepts.
class HRefusedChild;
class SOneRefusedChild : public TOneChild<HRefusedChild, ESpell<CSpell, 4, 128>> {
public:
    using TOneChild::TOneChild;
    int GetNumber() const override { return 9961; }
};
class HRefusedChild
    : public THelper<4991, 0, TTellsMother<SOneRefusedChild, ESpell<CSpell, 4, 128>>> {
public:
    using THelper::THelper;
    int CheckRequirements() override { return 4; }
    int CheckRequirementsOn(CSpellTarget*) override { return 4; }
};

TEST_F(DeathLegendTest, AOneChildMotherWhoseChildIsRefusedKeepsNone) {
    auto* spell = new SOneRefusedChild(game.Red());
    spell->SetTarget(&game.world);
    SpellRef mother(game.Cast(spell));
    ASSERT_TRUE(mother);
    EXPECT_EQ(spell->GetChild(), nullptr);
    EXPECT_EQ(game.world.FindSpell(4991), nullptr);
    mother->Expire();
    EXPECT_TRUE(mother->HasEnded());
}

// Counts in its charge the funerals it hears.
template <int Relation>
class SCountFunerals : public TFuneral<Relation, 4095, 28672, SIsTrue, ESpell<CSpell, 4, 128>> {
public:
    using TFuneral<Relation, 4095, 28672, SIsTrue, ESpell<CSpell, 4, 128>>::TFuneral;
    int GetNumber() const override { return 9962; }
    int OnFuneral(QVCreature*, QVCreature*) override {
        this->SetCharge(this->GetCharge() + 1);
        return 0;
    }
};

TEST_F(DeathLegendTest, AFuneralWithARelationHearsOnlyThosePlayers) {
    auto* enemies = new SCountFunerals<2>(game.Red());
    enemies->SetTarget(&game.world);
    SpellRef held(game.Cast(enemies));
    ASSERT_TRUE(held);
    Kill(Creatures(game.Group(game.Red(), 3, 3, 1))[0]);
    EXPECT_EQ(enemies->GetCharge(), 0);
    Kill(Creatures(game.Group(game.Blue(), 7, 7, 1, 1))[1]);
    EXPECT_EQ(enemies->GetCharge(), 1);
    CGroup* neutral = Monster(game.Neutral(), 5, 9);
    ASSERT_TRUE(neutral);
    Kill(neutral->GetFirstCreature());
    EXPECT_EQ(enemies->GetCharge(), 1);
}

// Paves the square its group leaves with Forest and leaves the one it enters.
using HLeaveForest = THelper<4992, 0, TPaveOnMove<1, -1, ESpell<QVCreatureSpell, 3, 3>>>;

TEST_F(DeathLegendTest, PaveOnMoveWithALeaveTerrain) {
    CGroup* group = game.Group(game.Red(), 4, 4, 1);
    auto* helper = new HLeaveForest(game.Red());
    ASSERT_TRUE(CastSpellOnCreature(helper, group->GetFirstCreature(), nullptr, 0));
    CSquare* from = game.At(4, 4);
    CSquare* to = game.At(4, 5);
    const int before = to->GetTerrainKind();
    ASSERT_NE(from->GetTerrainKind(), 1);
    CompleteGroupMoveTo(group, to);
    game.RunTurn();
    ASSERT_EQ(group->GetSquare(), to);
    EXPECT_EQ(from->GetTerrainKind(), 1);
    EXPECT_EQ(to->GetTerrainKind(), before);
}

// At each turn start every creature of a group its owner's enemy controls
// loses 1 hit point.
class SPlagueOnEnemies
    : public TApplyCommenceSquares<16, 1, 0x200010,
                                   TApplyEachMinion<SIsTrue, TCreatureTouchCurHp<-1>>,
                                   ESpell<CSpell, 3, 128>> {
public:
    using TApplyCommenceSquares::TApplyCommenceSquares;
    int GetNumber() const override { return 9963; }
};

TEST_F(DeathLegendTest, CommenceSquaresWithAPlayerRelation) {
    CGroup* red = game.Group(game.Red(), 3, 3, 2);
    CGroup* blue = game.Group(game.Blue(), 7, 7, 1, 1);
    auto* plague = new SPlagueOnEnemies(game.Red());
    plague->SetTarget(&game.world);
    SpellRef held(game.Cast(plague));
    ASSERT_TRUE(held);
    game.RunTurn();
    for (QVCreature* c : Creatures(red)) EXPECT_EQ(c->GetWounds(), 0);
    for (QVCreature* c : Creatures(blue)) EXPECT_EQ(c->GetWounds(), 1);
}

} // namespace
