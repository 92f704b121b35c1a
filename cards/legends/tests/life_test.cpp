// The Life legend cards in a real game: cast through the kernel's cast
// path, turns run by the turn runner, the edge handed out by its commence
// phase.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "cards/legends/life.h"
#include "cards/legends/life_layers.h"
#include "model/board_screen.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/model_rules.h"
#include "model/recruit_factory.h"
#include "model/rules_groups.h"
#include "model/rules_terrain.h"
#include "model/square.h"
#include "platform/message_box.h"
#include "spells/event_codes.h"
#include "spells/mother_layers.h"
#include "spells/spell.h"
#include "spells/spell_registry.h"
#include "testsupport/card_game.h"

namespace {

using qvtest::CardGame;

std::vector<QVCreature*> Creatures(CGroup* group) {
    return group ? group->Walk() : std::vector<QVCreature*>{};
}

class SoundScreen : public IBoardScreen {
public:
    void PlaySoundById(int id) override { sounds.push_back(id); }
    std::vector<int> sounds;
};

// Switches the edge away from its holder when it executes.
class SEdgeThief : public TSwitchInitiative<128, ESpell<CSpell, 3, 128>> {
public:
    using TSwitchInitiative::TSwitchInitiative;
    int GetNumber() const override { return 9440; }
};

// Makes its recruit an archer to the rules.
class SMakesArcher : public ESpell<QVCreatureSpell, 3, 1> {
public:
    using ESpell::ESpell;
    int GetNumber() const override { return 9441; }
    void AlterType(int* value) override { *value = QVCreature::kArcher; }
};

struct LifeLegendTest : ::testing::Test {
    LifeLegendTest() {
        qvplatform::SetHeadlessMode(1);
        SetBoardScreen(&screen);
    }
    ~LifeLegendTest() override {
        SetBoardScreen(nullptr);
        qvplatform::ClearShownBoxes();
        qvplatform::SetHeadlessMode(-1);
    }
    CPlayer* EdgeHolder() { return game.kernel.GetPlayerByEdge(true); }
    void Keep(int x, int y, CPlayer* owner) {
        CSquare* square = game.At(x, y);
        square->TakeStructure(std::make_unique<CKeep>(square, owner, 0, 0));
    }
    void Forest(int x, int y) { AddTerrainToSquare(game.At(x, y), 1, nullptr, false, true); }
    unsigned Effects() { return static_cast<unsigned>(game.ui.Count("ShowSpellZoom")); }
    SoundScreen screen;
    CardGame game;
};

TEST_F(LifeLegendTest, EveryCardAndHelperAnswersItsNumber) {
    struct Case {
        int number;
        const char* name;
        int type;
        int targets;
    } cards[] = {{440, "Lienna", 5, 4},
                 {411, "Bard", 2, 4},
                 {442, "Incarnate", 3, 1},
                 {409, "Terrain Bind", 4, 12},
                 {437, "Undine", 1, 16}};
    for (const Case& c : cards) {
        SpellRef spell(CreateSpell(c.number, game.Red()));
        ASSERT_TRUE(spell) << c.number;
        EXPECT_EQ(spell->GetName(), c.name);
        EXPECT_EQ(spell->GetSpellType(), c.type) << c.number;
        EXPECT_EQ(spell->GetTargetType(), c.targets) << c.number;
    }
    for (int helper : {4174, 4188}) {
        SpellRef spell(CreateSpell(helper, game.Red()));
        ASSERT_TRUE(spell) << helper;
        EXPECT_EQ(spell->GetNumber(), helper);
        EXPECT_FALSE(spell->GetEnchantFlag());
    }
    // The Bard's helpers are made by their makers alone.
    for (int helper : {4158, 4159}) {
        EXPECT_EQ(CreateSpell(helper, game.Red()), nullptr);
        SpellRef restored(MakeRestoreOnlySpell(helper, game.Red()));
        EXPECT_TRUE(restored) << helper;
    }
}

TEST_F(LifeLegendTest, LiennaNeedsAForestAndHerHeroKeepsTheEdge) {
    CGroup* plains = game.Group(game.Blue(), 2, 2, 1);
    EXPECT_FALSE(game.CastOn(440, game.Blue(), plains));
    Forest(6, 6);
    CGroup* blues = game.Group(game.Blue(), 6, 6, 1);
    ASSERT_EQ(EdgeHolder(), game.Red());
    ASSERT_TRUE(game.CastOn(440, game.Blue(), blues));
    std::vector<QVCreature*> c = Creatures(blues);
    ASSERT_EQ(c.size(), 2u);
    QVCreature* hero = c[1];
    EXPECT_EQ(hero->GetKind(), QVCreature::kArcher);
    EXPECT_EQ(hero->GetHouseBit(), 8);
    ASSERT_TRUE(hero->FindSpell(4174));
    // The hero took the edge at once.
    EXPECT_EQ(EdgeHolder(), game.Blue());

    // Red gains the larger initiative: the commence phase's award still
    // ends with blue.
    game.Red()->AddInitiativeDelta(2);
    game.RunTurn();
    EXPECT_EQ(EdgeHolder(), game.Blue());
    // A switch away from the holder is turned into a grant, too.
    SpellRef thief(new SEdgeThief(game.Red()));
    thief->Execute();
    EXPECT_EQ(EdgeHolder(), game.Blue());

    // Once the hero is gone the award works again.
    hero->Kick(nullptr, nullptr, 3);
    EXPECT_FALSE(hero->IsAlive());
    game.RunTurn();

    game.Red()->AddInitiativeDelta(2);
    game.RunTurn();
    EXPECT_EQ(EdgeHolder(), game.Red());
    thief->Execute();
    EXPECT_EQ(EdgeHolder(), game.Blue());
}

TEST_F(LifeLegendTest, TheBardStrikesNothingAndCheersHisGroup) {
    CGroup* reds = game.Group(game.Red(), 4, 4, 2);
    std::vector<QVCreature*> mates = Creatures(reds);
    const int melee = mates[0]->GetMelee();
    ASSERT_TRUE(game.CastOn(411, game.Red(), reds));
    std::vector<QVCreature*> c = Creatures(reds);
    ASSERT_EQ(c.size(), 3u);
    QVCreature* bard = c[2];
    EXPECT_EQ(bard->GetHouseBit(), 8);
    CSpell* helper = bard->FindSpell(4158);
    ASSERT_TRUE(helper);
    const int armour = bard->GetStats().armor;
    EXPECT_EQ(bard->GetMelee(), 0);
    EXPECT_EQ(bard->GetMissile(), 0);
    EXPECT_EQ(bard->GetArmor(), armour + 2);
    for (QVCreature* mate : mates) {
        EXPECT_EQ(mate->GetMelee(), melee + 1);
        EXPECT_TRUE(mate->FindSpell(4159));
    }
    // It sings out when hurt, by how hurt it was; not for a blow of 0.
    QVCreature* foe = game.Group(game.Blue(), 9, 9, 1)->GetFirstCreature();
    helper->OnPostTookDamage(foe, 0);
    helper->OnPostTookDamage(nullptr, 2);
    EXPECT_TRUE(screen.sounds.empty());
    helper->OnPostTookDamage(foe, 1);
    bard->SetHitPoints(1);
    helper->OnPostTookDamage(foe, 1);
    ASSERT_EQ(screen.sounds.size(), 2u);
    EXPECT_EQ(screen.sounds[0], 23);
    EXPECT_EQ(screen.sounds[1], 25);

    // Its song dispelled from outside: the bard's helper ends too.
    SpellRef held(helper);
    SpellRef song(mates[0]->FindSpell(4159));
    song->Expire();
    EXPECT_TRUE(helper->HasEnded());
    EXPECT_EQ(bard->FindSpell(4158), nullptr);
    EXPECT_GT(bard->GetMelee(), 0);
    EXPECT_EQ(bard->GetArmor(), armour);
    for (QVCreature* mate : mates) EXPECT_EQ(mate->GetMelee(), melee);
    // A full group takes no bard.
    CGroup* full = game.Group(game.Red(), 8, 8, 8);
    EXPECT_FALSE(game.CastOn(411, game.Red(), full));
}

TEST_F(LifeLegendTest, TheBardsDeathTakesItsSongFromTheGroup) {
    CGroup* reds = game.Group(game.Red(), 4, 4, 2);
    const int melee = Creatures(reds)[0]->GetMelee();
    ASSERT_TRUE(game.CastOn(411, game.Red(), reds));
    std::vector<QVCreature*> c = Creatures(reds);
    ASSERT_EQ(c.size(), 3u);
    c[2]->Kick(nullptr, nullptr, 3);
    for (QVCreature* mate : Creatures(reds)) {
        EXPECT_EQ(mate->FindSpell(4159), nullptr);
        EXPECT_EQ(mate->GetMelee(), melee);
    }
}

TEST_F(LifeLegendTest, HealthBandsByShareOfHitPoints) {
    QVCreature* c = game.Group(game.Red(), 4, 4, 1)->GetFirstCreature();
    // A maximum of 64 after the creature's own alterations.
    c->SetMaxHitPoints(64);
    const int extra = c->GetMaxHitPoints() - 64;
    c->SetMaxHitPoints(64 - extra);
    ASSERT_EQ(c->GetMaxHitPoints(), 64);
    struct Case {
        int hp;
        int band;
    } cases[] = {{64, 0}, {40, 0}, {39, 1}, {25, 1}, {24, 2}, {0, 2}};
    for (const Case& k : cases) {
        c->SetHitPoints(k.hp);
        EXPECT_EQ(LifeLegendLayers::HealthBand(c), k.band) << k.hp;
    }
    c->SetMaxHitPoints(-extra);
    ASSERT_EQ(c->GetMaxHitPoints(), 0);
    EXPECT_EQ(LifeLegendLayers::HealthBand(c), 2);
}

TEST_F(LifeLegendTest, IncarnateBringsTheRecruitBackAtItsQuorvel) {
    Keep(2, 5, game.Red());
    CGroup* reds = game.Group(game.Red(), 6, 3, 2, 0, 2);
    std::vector<QVCreature*> c = Creatures(reds);
    ASSERT_TRUE(game.CastOn(442, game.Red(), c[0]));
    ASSERT_TRUE(game.CastOn(442, game.Red(), c[1]));
    ASSERT_TRUE(CastSpellOnCreatureObject(new SMakesArcher(game.Red()), c[1], nullptr, 0));
    const unsigned effects = Effects();
    // Both die in one turn: two recruits, and each spell shows its effect
    // on the Quorvel as well.
    c[0]->Kick(nullptr, nullptr, 3);
    c[1]->Kick(nullptr, nullptr, 3);
    CGroup* home = game.At(2, 5)->GetGroup();
    ASSERT_TRUE(home);
    std::vector<QVCreature*> back = Creatures(home);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0]->GetKind(), QVCreature::kSwordsman);
    EXPECT_EQ(back[1]->GetKind(), QVCreature::kArcher);
    for (QVCreature* r : back) {
        EXPECT_EQ(r->GetHouseBit(), 2);
        EXPECT_EQ(r->GetController(), game.Red());
        EXPECT_EQ(r->FindSpell(442), nullptr);
    }
    EXPECT_EQ(Effects(), effects + 4);
}

TEST_F(LifeLegendTest, IncarnateFindsNoQuorvelOrAnEnemyOnIt) {
    // No Quorvel: the recruit just dies.
    QVCreature* lone = game.Group(game.Red(), 6, 3, 1)->GetFirstCreature();
    ASSERT_TRUE(game.CastOn(442, game.Red(), lone));
    lone->Kick(nullptr, nullptr, 3);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x)
            if (CSquare* s = game.At(x, y); s && s->GetGroup())
                ADD_FAILURE() << "a group at " << x << "," << y;
    // An enemy on the Quorvel: nothing either.
    Keep(2, 5, game.Red());
    CGroup* enemy = game.Group(game.Blue(), 2, 5, 1);
    QVCreature* second = game.Group(game.Red(), 8, 3, 1)->GetFirstCreature();
    ASSERT_TRUE(game.CastOn(442, game.Red(), second));
    second->Kick(nullptr, nullptr, 3);
    EXPECT_EQ(game.At(2, 5)->GetGroup(), enemy);
    EXPECT_EQ(Creatures(enemy).size(), 1u);
    // A monster is no target.
    SpellRef probe(CreateSpell(442, game.Red()));
    EXPECT_EQ(probe->GetTargetType(), 1);
}

// The move query on a square without a terrain spell: kind 0 only.
TEST_F(LifeLegendTest, CantMoveIfOnASquareWithoutTerrain) {
    Forest(6, 7);
    CGroup* reds = game.Group(game.Red(), 6, 6, 1);
    ASSERT_EQ(game.At(6, 6)->GetTerrainKind(), 0);
    EXPECT_FALSE(SSGQNeqTerrain{}(reds, game.At(7, 6)));
    EXPECT_TRUE(SSGQNeqTerrain{}(reds, game.At(6, 7)));
    EXPECT_TRUE(SSGQNeqTerrain{}(nullptr, game.At(6, 7)));
    EXPECT_FALSE(SSGQNeqTerrain{}(nullptr, nullptr));
}

TEST_F(LifeLegendTest, TheUndineLivesOnlyOnWater) {
    EXPECT_FALSE(game.CastOn(437, game.Red(), game.At(5, 5)));
    AddTerrainToSquare(game.At(5, 5), 2, nullptr, false, true);
    ASSERT_TRUE(game.CastOn(437, game.Red(), game.At(5, 5)));
    CGroup* group = game.At(5, 5)->GetGroup();
    ASSERT_TRUE(group);
    QVCreature* undine = group->GetFirstCreature();
    for (int number : {4188, 443, 4253}) EXPECT_TRUE(undine->FindSpell(number)) << number;
    EXPECT_TRUE(undine->HasWalkAbility(2));
    EXPECT_EQ(ChildListOf(undine->FindSpell(443))->Children().size(), 4u);
    // Turns on Water: it lives, and it does not move.
    game.RunTurn();
    EXPECT_TRUE(undine->IsAlive());
    EXPECT_EQ(group->GetSquare(), game.At(5, 5));
    // Its square paved over: dead at the next phase of the three.
    AddTerrainToSquare(game.At(5, 5), 0, nullptr, false, true);
    ASSERT_NE(game.At(5, 5)->GetTerrainKind(), 2);
    SpellRef held(undine->FindSpell(4188));
    held->OnPreCombatPhase();
    EXPECT_FALSE(undine->IsAlive());
}

} // namespace
