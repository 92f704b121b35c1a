// The Gildmoor Death cards built so far, cast in the fixture game.
#include <gtest/gtest.h>

#include <algorithm>

#include "cards/gildmoor/body_death_layers.h"
#include "cards/gildmoor/tests/gildmoor_test_support.h"
#include "kernel/hand.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/rules_terrain.h"
#include "model/square.h"
#include "spells/spell.h"
#include "spells/spell_registry.h"
#include "testsupport/card_game.h"
#include "testsupport/card_test_support.h"

namespace {

using qvtest::CardGame;

TEST(GildmoorDeath, DehydrationKillsARecruitOnDesertOnly) {
    qvtest::Headless headless;
    CardGame game;
    AddHelperToTarget(game.At(4, 4), 4, nullptr, true, true);
    AddHelperToTarget(game.At(6, 6), 0, nullptr, true, true);
    QVCreature* dry = game.Group(game.Blue(), 4, 4, 2)->GetFirstCreature();
    QVCreature* wet = game.Group(game.Blue(), 6, 6, 1)->GetFirstCreature();
    EXPECT_FALSE(game.CastOn(1016, game.Red(), wet));
    EXPECT_FALSE(wet->IsRemoved());
    ASSERT_TRUE(game.CastOn(1016, game.Red(), dry));
    EXPECT_TRUE(dry->IsRemoved() || dry->GetHitPoints() <= 0);
    EXPECT_EQ(game.At(4, 4)->GetGroup()->CountLiving(), 1);
}

TEST(GildmoorDeath, HarmMonsterLeavesEachMonsterOfTheGroupAtOneHitPoint) {
    qvtest::Headless headless;
    CardGame game;
    // Two plant groups: one whole, one already at 1 hit point.
    ASSERT_TRUE(game.CastOn(1008, game.Blue(), static_cast<CSpellTarget*>(game.At(4, 4))));
    ASSERT_TRUE(game.CastOn(1008, game.Blue(), static_cast<CSpellTarget*>(game.At(6, 6))));
    QVCreature* whole = game.At(4, 4)->GetGroup()->GetFirstCreature();
    QVCreature* weak = game.At(6, 6)->GetGroup()->GetFirstCreature();
    ASSERT_GT(whole->GetHitPoints(), 1);
    weak->SetHitPoints(1);
    for (CGroup* group : {whole->GetGroup(), weak->GetGroup()}) {
        ASSERT_TRUE(game.CastOn(1019, game.Red(), group));
        for (QVCreature* c : group->Walk()) {
            EXPECT_EQ(c->GetHitPoints(), 1);
            EXPECT_FALSE(c->IsRemoved());
        }
    }
    // Not on recruits.
    EXPECT_FALSE(game.CastOn(1019, game.Red(), game.Group(game.Blue(), 8, 8, 2)));
}

TEST(GildmoorDeath, TerrifyingMysteryLowersBothAttacksAndComesBackOnTheMysterySphere) {
    qvtest::Headless headless;
    gildmoor::ScopedCatalogueCost cost{1022, gildmoor::kDeath, 2, 0};
    CardGame game;
    QVCreature* archer = game.Group(game.Blue(), 4, 4, 0, 1)->GetFirstCreature();
    const int melee = archer->GetMelee(), missile = archer->GetMissile();
    CSpell* card = CreateSpell(1022, game.Red());
    card->SetCostFromCatalogue(0);
    static_cast<QVCreatureSpell*>(card)->SetCreature(archer);
    ASSERT_TRUE(game.Cast(card));
    EXPECT_EQ(archer->GetMelee(), std::max(melee - 1, 0));
    EXPECT_EQ(archer->GetMissile(), std::max(missile - 1, 0));
    CSpell* copy = game.kernel.Hand().SpellAt(0);
    ASSERT_TRUE(copy && copy->GetNumber() == 1022);
    EXPECT_EQ(dynamic_cast<IHasTokens*>(copy)->GetTokens(), 2);
    EXPECT_EQ(copy->GetOwnCost().GetCountOf(gildmoor::kMystery), 3);
    EXPECT_EQ(copy->GetOwnCost().GetHouse(), gildmoor::kDeath);
}

} // namespace
