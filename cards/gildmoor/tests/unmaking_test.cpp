// The Gildmoor Unmaking cards, cast in the fixture game.
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <string>
#include <vector>

#include "cards/gildmoor/tests/gildmoor_test_support.h"
#include "foundation/tests/test_log.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/group_move.h"
#include "model/model_rules.h"
#include "model/recruit_factory.h"
#include "model/shared_random.h"
#include "model/square.h"
#include "spells/spell.h"
#include "spells/spell_cost.h"
#include "spells/spell_registry.h"
#include "testsupport/card_game.h"
#include "testsupport/card_identities.h"
#include "testsupport/card_test_support.h"

namespace {

using qvtest::CardGame;

constexpr int kForcedMarch = 5;
constexpr int kKumatruArcher = 135;
constexpr int kIronShillelagh = 586;
constexpr int kChaosCount = 4199; // the Chaos Features a creature got

// The world's unended spells of a number.
std::vector<CSpell*> OnWorld(CardGame& game, int number) {
    std::vector<CSpell*> found;
    for (const SpellRef& s : AttachedSpells(&game.world))
        if (s->GetNumber() == number && !s->HasEnded()) found.push_back(s.get());
    return found;
}

int CountOn(QVCreature* creature, int number) {
    int count = 0;
    for (const SpellRef& s : AttachedSpells(creature))
        count += s->GetNumber() == number && !s->HasEnded();
    return count;
}

struct GildmoorUnmaking : ::testing::Test {
    qvtest::Headless headless;
    CardGame game;
};

TEST_F(GildmoorUnmaking, EveryCardAnswersItsNumberNameTypeAndTarget) {
    qvtest::ExpectCardIdentities(game.Red(), {{1086, "ThudThud", 5, 4},
                                              {1080, "Destroy Creation", 2, 3},
                                              {1081, "Fizzle", 2, 128},
                                              {1082, "Horsing Around", 2, 4}});
    qvtest::ExpectCardIdentities(game.Red(), {{1087, "ThudThud's Journey", 2, 1}});
    for (int n : {1086, 1082}) {
        SpellRef card(CreateSpell(n, game.Red()));
        EXPECT_TRUE(card->IsInfectious()) << n;
    }
    SpellRef destroy(CreateSpell(1080, game.Red()));
    EXPECT_EQ(destroy->GetHelperId(), 4372);
    SpellRef loss(MakeHelperSpell(4372, game.Red()));
    ASSERT_TRUE(loss);
    EXPECT_EQ(loss->GetIdentityNumber(), 1080);
    EXPECT_TRUE(loss->GetEnchantFlag());
    EXPECT_TRUE(loss->IsStackable());
    SpellRef hero(MakeHelperSpell(4371, game.Red()));
    ASSERT_TRUE(hero);
    EXPECT_FALSE(hero->GetEnchantFlag());
    EXPECT_FALSE(hero->IsStackable());
}

// --- ThudThud

TEST_F(GildmoorUnmaking, ThudThudIsAnUnmakingArcherHeroWithShillelaghAndBowOncePerGame) {
    CGroup* theirs = game.Group(game.Blue(), 6, 6, 1);
    EXPECT_FALSE(game.CastOn(1086, game.Red(), theirs));
    EXPECT_EQ(theirs->CountLiving(), 1);
    CGroup* mine = game.Group(game.Red(), 4, 4, 1);
    ASSERT_TRUE(game.CastOn(1086, game.Red(), mine));
    std::vector<QVCreature*> creatures = mine->Walk();
    ASSERT_EQ(creatures.size(), 2u);
    QVCreature* thud = creatures[1];
    EXPECT_EQ(thud->GetHouseBit(), 256);
    EXPECT_EQ(thud->GetKind(), QVCreature::kArcher);
    EXPECT_EQ(thud->GetController(), game.Red());
    EXPECT_EQ(thud->GetKillState(), 3) << "promoted to rank 2";
    CSpell* hero = thud->FindSpell(4371);
    ASSERT_TRUE(hero);
    EXPECT_EQ(hero->GetOwner(), game.Red());
    EXPECT_EQ(CountOn(thud, kIronShillelagh), 1);
    EXPECT_EQ(CountOn(thud, kKumatruArcher), 1);
    // Once per game, for either player.
    EXPECT_FALSE(game.CastOn(1086, game.Red(), game.Group(game.Red(), 8, 8, 1)));
    EXPECT_FALSE(game.CastOn(1086, game.Blue(), theirs));
    EXPECT_EQ(theirs->CountLiving(), 1);
}

TEST_F(GildmoorUnmaking, ThudThudIsRefusedOnAFullGroupAndStaysUnused) {
    CGroup* full = game.Group(game.Red(), 4, 4, 8);
    EXPECT_FALSE(game.CastOn(1086, game.Red(), full));
    EXPECT_EQ(full->CountLiving(), 8);
    CGroup* open = game.Group(game.Red(), 6, 6, 1);
    ASSERT_TRUE(game.CastOn(1086, game.Red(), open));
    EXPECT_EQ(open->CountLiving(), 2);
}

// --- Destroy Creation

TEST_F(GildmoorUnmaking, DestroyCreationRemovesTheMinionWithoutDeathEvents) {
    // Keeper Code gives its owner a recruit for each enemy death outside
    // battle: a removal without death events gives none.
    CSquare* keep = game.At(2, 5);
    keep->TakeStructure(std::make_unique<CKeep>(keep, game.Red(), 0, 0));
    ASSERT_TRUE(game.CastOn(1020, game.Red(), &game.world));
    QVCreature* victim = game.Group(game.Blue(), 6, 6, 2)->GetFirstCreature();
    qvtest::LogCapture log(5);
    ASSERT_TRUE(game.CastOn(1080, game.Red(), victim));
    EXPECT_TRUE(victim->IsRemoved());
    EXPECT_EQ(game.At(6, 6)->GetGroup()->CountLiving(), 1);
    EXPECT_TRUE(qvtest::Creatures(game, 2, 5).empty());
    EXPECT_TRUE(log.Has(" dies")) << log.Text();
    // A monster is a minion as well.
    ASSERT_TRUE(game.CastOn(1008, game.Blue(), static_cast<CSpellTarget*>(game.At(8, 8))));
    QVCreature* plant = game.At(8, 8)->GetGroup()->GetFirstCreature();
    ASSERT_TRUE(game.CastOn(1080, game.Red(), plant));
    EXPECT_TRUE(plant->IsRemoved());
}

TEST_F(GildmoorUnmaking, DestroyCreationLowersItsCastersWorldManaByOneMorePerCast) {
    auto worldFor = [&](CPlayer* player, int sphere) {
        int value = 4;
        for (CSpell* loss : OnWorld(game, 4372)) loss->AlterMana(player, &value, sphere);
        return value;
    };
    const int zooms = game.ui.Count("ShowSpellZoom");
    ASSERT_TRUE(game.CastOn(1080, game.Red(), game.Group(game.Blue(), 6, 6, 1)->GetFirstCreature()));
    std::vector<CSpell*> losses = OnWorld(game, 4372);
    ASSERT_EQ(losses.size(), 1u);
    EXPECT_EQ(losses[0]->GetOwner(), game.Red());
    EXPECT_EQ(losses[0]->GetIdentityNumber(), 1080);
    EXPECT_GT(game.ui.Count("ShowSpellZoom"), zooms) << "the helper's effect is shown";
    EXPECT_EQ(worldFor(game.Red(), gildmoor::kWorld), 3);
    EXPECT_EQ(worldFor(game.Red(), gildmoor::kDeath), 4);
    EXPECT_EQ(worldFor(game.Blue(), gildmoor::kWorld), 4);
    ASSERT_TRUE(game.CastOn(1080, game.Red(), game.Group(game.Blue(), 7, 7, 1)->GetFirstCreature()));
    EXPECT_EQ(OnWorld(game, 4372).size(), 2u);
    EXPECT_EQ(worldFor(game.Red(), gildmoor::kWorld), 2);
    // It lasts.
    game.RunTurn();
    game.RunTurn();
    EXPECT_EQ(worldFor(game.Red(), gildmoor::kWorld), 2);
}

TEST_F(GildmoorUnmaking, DestroyCreationRecastMakesNoSecondHelperAndKillsNothing) {
    QVCreature* victim = game.Group(game.Blue(), 6, 6, 1)->GetFirstCreature();
    CSpell* card = CreateSpell(1080, game.Red());
    static_cast<QVCreatureSpell*>(card)->SetCreature(victim);
    game.Cast(card, kRecastMark);
    EXPECT_TRUE(OnWorld(game, 4372).empty());
    EXPECT_FALSE(victim->IsRemoved());
}

// --- Fizzle

TEST_F(GildmoorUnmaking, FizzleDispelsOneSharedRandomLastingWorldSpellNeverItself) {
    // None besides the world's own records: nothing.
    ASSERT_TRUE(game.CastOn(1081, game.Red(), &game.world));
    CSpell* waste = game.CastOn(1023, game.Red(), &game.world); // an Alteration
    CSpell* famine = game.CastOn(1017, game.Blue(), &game.world); // a Conjuration
    ASSERT_TRUE(waste && famine);
    SpellRef keepWaste(waste), keepFamine(famine);
    qvtest::NextDrawIs(2, 1);
    {
        qvtest::LogCapture log(5);
        ASSERT_TRUE(game.CastOn(1081, game.Red(), &game.world));
        EXPECT_TRUE(log.Has("Dispelling: Famine &")) << log.Text();
    }
    EXPECT_TRUE(famine->HasEnded());
    EXPECT_FALSE(waste->HasEnded());
    // One left: no draw.
    const int draws = GetSharedRandomizer()->GetDrawCount();
    ASSERT_TRUE(game.CastOn(1081, game.Blue(), &game.world));
    EXPECT_EQ(GetSharedRandomizer()->GetDrawCount(), draws);
    EXPECT_TRUE(waste->HasEnded());
    // None left: nothing, and no draw.
    ASSERT_TRUE(game.CastOn(1081, game.Blue(), &game.world));
    EXPECT_EQ(GetSharedRandomizer()->GetDrawCount(), draws);
}

// --- Horsing Around

TEST_F(GildmoorUnmaking, HorsingAroundPushesToASharedRandomFreeNeighbourThenForcedMarch) {
    CGroup* mine = game.Group(game.Red(), 4, 4, 2);
    game.Group(game.Blue(), 4, 3, 1);  // occupied
    game.Group(game.Red(), 3, 4, 1);   // occupied
    // Free: (5,4) and (4,5), in the selection's order.
    EXPECT_FALSE(game.CastOn(1082, game.Red(), game.Group(game.Blue(), 8, 8, 1)));
    ASSERT_TRUE(game.CastOn(1082, game.Red(), mine));
    ASSERT_TRUE(mine->GetMove());
    CSquare* to = mine->GetMove()->GetDestination();
    ASSERT_TRUE(to);
    EXPECT_TRUE(to == game.At(5, 4) || to == game.At(4, 5));
    for (QVCreature* c : mine->Walk()) EXPECT_EQ(CountOn(c, kForcedMarch), 1);
}

TEST_F(GildmoorUnmaking, HorsingAroundWithNoFreeNeighbourPlansNoMoveButStillForcedMarch) {
    CGroup* mine = game.Group(game.Red(), 4, 4, 1);
    for (auto [x, y] : {std::pair{4, 3}, {4, 5}, {3, 4}, {5, 4}}) game.Group(game.Blue(), x, y, 1);
    const int draws = GetSharedRandomizer()->GetDrawCount();
    ASSERT_TRUE(game.CastOn(1082, game.Red(), mine));
    EXPECT_EQ(GetSharedRandomizer()->GetDrawCount(), draws);
    CSquare* to = mine->GetMove() ? mine->GetMove()->GetDestination() : nullptr;
    EXPECT_TRUE(!to || to == game.At(4, 4));
    EXPECT_EQ(CountOn(mine->GetFirstCreature(), kForcedMarch), 1);
}

// --- Pure compositions

TEST_F(GildmoorUnmaking, ThudThudsJourneyGivesThreeChaosFeaturesOnAFreshCastOnly) {
    QVCreature* one = game.Group(game.Red(), 4, 4, 1)->GetFirstCreature();
    ASSERT_TRUE(game.CastOn(1087, game.Red(), one));
    CSpell* count = one->FindSpell(kChaosCount);
    ASSERT_TRUE(count);
    int features = 0;
    std::string label;
    count->GetCounter(features, label);
    EXPECT_EQ(features, 3);
    EXPECT_EQ(one->GetHouseBit(), 256) << "the third feature makes it Unmaking";
    QVCreature* two = game.Group(game.Red(), 6, 6, 1)->GetFirstCreature();
    CSpell* again = CreateSpell(1087, game.Red());
    static_cast<QVCreatureSpell*>(again)->SetCreature(two);
    game.Cast(again, kRecastMark);
    EXPECT_FALSE(two->FindSpell(kChaosCount));
}

} // namespace
