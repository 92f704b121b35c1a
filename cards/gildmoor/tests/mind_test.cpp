// The Gildmoor Mind cards cast in the fixture game, with the turns run.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "cards/gildmoor/body_death_layers.h"
#include "cards/gildmoor/tests/gildmoor_test_support.h"
#include "cards/gildmoor/tests/life_test_support.h"
#include "kernel/hand.h"
#include "model/creature.h"
#include "model/group.h"
#include "spells/spell.h"
#include "spells/spell_cost.h"
#include "spells/spell_links.h"
#include "spells/spell_registry.h"
#include "testsupport/card_game.h"
#include "testsupport/card_identities.h"
#include "testsupport/card_test_support.h"

namespace {

using qvtest::CardGame;

constexpr int kMind = 12;
constexpr int kWill = 16;

std::vector<CSpell*> OnWorld(CardGame& game, int number) {
    std::vector<CSpell*> found;
    for (const SpellRef& s : AttachedSpells(&game.world))
        if (s->GetNumber() == number && !s->HasEnded()) found.push_back(s.get());
    return found;
}

// What one mana of each sphere becomes for the player, by the world's spells.
std::map<int, int> ManaOf(CardGame& game, CPlayer* player) {
    std::map<int, int> made;
    for (int sphere : CSpellCost::kSpheres) {
        int value = 1;
        for (const SpellRef& s : AttachedSpells(&game.world))
            if (!s->HasEnded()) s->AlterMana(player, &value, sphere);
        made[sphere] = value;
    }
    return made;
}

TEST(GildmoorMind, EveryCardAnswersItsNumberNameTypeAndTarget) {
    qvtest::Headless headless;
    CardGame game;
    qvtest::ExpectCardIdentities(game.Red(), {{1065, "Force of Mind", 2, 128},
                                              {1068, "Pantogar's Dream", 3, 128},
                                              {1069, "Dint of Will", 2, 3},
                                              {1070, "Sar'uli Muzzle", 3, 3},
                                              {1071, "Xenological Study", 4, 128}});
    for (int n : {1068, 1069, 1071})
        EXPECT_TRUE(SpellRef(CreateSpell(n, game.Red()))->IsStackable()) << n;
    for (int n : {1065, 1070})
        EXPECT_FALSE(SpellRef(CreateSpell(n, game.Red()))->IsStackable()) << n;
    EXPECT_EQ(dynamic_cast<IHasTokens*>(SpellRef(CreateSpell(1069, game.Red())).get())->GetTokens(),
              1);
    SpellRef will(MakeHelperSpell(4367, game.Red()));
    ASSERT_TRUE(will);
    EXPECT_EQ(will->GetIdentityNumber(), 1071);
    EXPECT_TRUE(will->GetEnchantFlag());
    EXPECT_TRUE(will->IsStackable());
    EXPECT_EQ(SpellRef(CreateSpell(1071, game.Red()))->GetHelperId(), 4367);
}

// --- Mana cards on the world: what each sphere's mana becomes for the
// owner and for the other player.

struct ManaCase {
    const char* name;
    int card;
    int copies;
    std::map<int, int> owner; // sphere -> one mana made becomes
};

struct GildmoorMindMana : ::testing::TestWithParam<ManaCase> {};

TEST_P(GildmoorMindMana, ChangesOnlyItsOwnersMana) {
    qvtest::Headless headless;
    const ManaCase& c = GetParam();
    CardGame game;
    for (int i = 0; i < c.copies; ++i) ASSERT_TRUE(game.CastOn(c.card, game.Red(), &game.world));
    std::map<int, int> expected;
    for (int sphere : CSpellCost::kSpheres)
        expected[sphere] = c.owner.count(sphere) ? c.owner.at(sphere) : 1;
    EXPECT_EQ(ManaOf(game, game.Red()), expected);
    std::map<int, int> untouched;
    for (int sphere : CSpellCost::kSpheres) untouched[sphere] = 1;
    EXPECT_EQ(ManaOf(game, game.Blue()), untouched);
}

INSTANTIATE_TEST_SUITE_P(
    Cards, GildmoorMindMana,
    ::testing::Values(ManaCase{"PantogarsDream", 1068, 1, {{1, 3}, {2, 3}, {8, 3}}},
                      ManaCase{"TwoDreams", 1068, 2, {{1, 5}, {2, 5}, {8, 5}}}),
    [](const ::testing::TestParamInfo<ManaCase>& info) { return info.param.name; });

// --- Force of Mind

struct ForceCase {
    const char* name;
    bool localCasts; // the caster is this client's player
    std::vector<int> deck;
    std::vector<int> after;
};

struct GildmoorForceOfMind : ::testing::TestWithParam<ForceCase> {};

TEST_P(GildmoorForceOfMind, QueuesCopiesOnlyIntoTheOpponentsDeckOnTheOpponentsClient) {
    qvtest::Headless headless;
    const ForceCase& c = GetParam();
    CardGame game;
    gildmoor::ScopedLocalDeck local(game, c.deck);
    ASSERT_TRUE(game.CastOn(1065, c.localCasts ? game.Red() : game.Blue(), &game.world));
    EXPECT_EQ(local.Cards(), c.after);
    EXPECT_TRUE(game.ui.chat.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GildmoorForceOfMind,
    ::testing::Values(ForceCase{"CastersClientChangesNothing", true, {47, 15}, {47, 15}},
                      ForceCase{"TwoCopiesOnTop", false, {47, 15}, {1065, 1065, 47, 15}},
                      ForceCase{"OneWhenTheTopIsForceOfMind", false, {1065, 15}, {1065, 1065, 15}},
                      ForceCase{"TwoIntoAnEmptyDeck", false, {}, {1065, 1065}}),
    [](const ::testing::TestParamInfo<ForceCase>& info) { return info.param.name; });

TEST(GildmoorForceOfMind, QueuedCopiesComeAfterCardsQueuedBefore) {
    qvtest::Headless headless;
    CardGame game;
    gildmoor::ScopedLocalDeck local(game, {47, 15});
    game.kernel.QueueDeckCard(207, 3);
    ASSERT_TRUE(game.CastOn(1065, game.Blue(), &game.world));
    EXPECT_EQ(local.Cards(), (std::vector<int>{207, 1065, 1065, 47, 15}));
}

// --- Minion cards

TEST(GildmoorDintOfWill, DealsTwoAndComesBackWithOneMoreTokenOnWill) {
    qvtest::Headless headless;
    gildmoor::ScopedCatalogueCost cost{1069, kMind, 2, 0};
    CardGame game;
    QVCreature* target = game.Group(game.Blue(), 4, 4, 1)->GetFirstCreature();
    const int hp = target->GetHitPoints();
    CSpell* card = CreateSpell(1069, game.Red());
    card->SetCostFromCatalogue(0);
    static_cast<QVCreatureSpell*>(card)->SetCreature(target);
    ASSERT_TRUE(game.Cast(card));
    EXPECT_EQ(target->GetHitPoints(), hp - 2);
    CSpell* copy = game.kernel.Hand().SpellAt(0);
    ASSERT_TRUE(copy && copy->GetNumber() == 1069);
    EXPECT_EQ(dynamic_cast<IHasTokens*>(copy)->GetTokens(), 2);
    EXPECT_EQ(copy->GetOwnCost().GetHouse(), kMind);
    EXPECT_EQ(copy->GetOwnCost().GetCountOf(kWill), 3);
}

TEST(GildmoorDintOfWill, ComesBackEvenWhenTheDamageKills) {
    qvtest::Headless headless;
    gildmoor::ScopedCatalogueCost cost{1069, kMind, 2, 0};
    CardGame game;
    QVCreature* target = game.Group(game.Blue(), 4, 4, 1)->GetFirstCreature();
    target->SetHitPoints(2);
    CSpell* card = CreateSpell(1069, game.Red());
    card->SetCostFromCatalogue(0);
    static_cast<QVCreatureSpell*>(card)->SetCreature(target);
    ASSERT_TRUE(game.Cast(card));
    EXPECT_TRUE(target->IsRemoved() || target->GetHitPoints() <= 0);
    ASSERT_EQ(game.kernel.Hand().Count(), 1);
    EXPECT_EQ(game.kernel.Hand().SpellAt(0)->GetNumber(), 1069);
}

TEST(GildmoorSaruliMuzzle, TakesFiveMeleeOnlyFromAMinionWithAHandAttack) {
    qvtest::Headless headless;
    CardGame game;
    QVCreature* swordsman = game.Group(game.Blue(), 4, 4, 1)->GetFirstCreature();
    swordsman->SetMelee(7);
    const int missile = swordsman->GetMissile();
    ASSERT_TRUE(game.CastOn(1070, game.Red(), swordsman));
    EXPECT_EQ(swordsman->GetMelee(), 2);
    EXPECT_EQ(swordsman->GetMissile(), missile);
    QVCreature* archer = game.Group(game.Blue(), 6, 6, 0, 1)->GetFirstCreature();
    SpellRef probe(CreateSpell(1070, game.Red()));
    static_cast<QVCreatureSpell*>(probe.get())->SetCreature(archer);
    EXPECT_EQ(probe->CheckRequirements(), 4);
    EXPECT_FALSE(game.CastOn(1070, game.Red(), archer));
}

// --- Xenological Study

TEST(GildmoorXenologicalStudy, RefusesItsOwnersSummoningsForThreeTurnsThenGivesWill) {
    qvtest::Headless headless;
    for (int mode : {0, kRecastMark}) {
        SCOPED_TRACE(mode);
        CardGame game;
        CSpell* study = CreateSpell(1071, game.Red());
        study->SetTarget(&game.world);
        ASSERT_TRUE(game.Cast(study, mode));
        SpellRef held(study);
        // Probes: a summoning of each player, and another of the owner's spells.
        auto probe = [&](int number, CPlayer* caster) {
            SpellRef spell(CreateSpell(number, caster));
            spell->SetTarget(static_cast<CSpellTarget*>(game.At(6, 6)));
            ReasonList reasons;
            const int answer = study->OnAllowEnchant(spell.get(), &reasons);
            return std::make_pair(answer, reasons);
        };
        EXPECT_EQ(probe(1008, game.Red()), std::make_pair(4, ReasonList{"Xenological Study"}));
        EXPECT_EQ(probe(1008, game.Blue()), std::make_pair(5, ReasonList{}));
        EXPECT_EQ(probe(1009, game.Red()), std::make_pair(5, ReasonList{}));
        int zooms = 0;
        for (int turn = 0; turn < 3; ++turn) {
            SCOPED_TRACE(turn);
            EXPECT_FALSE(
                game.CastOn(1008, game.Red(), static_cast<CSpellTarget*>(game.At(5 + turn, 5))));
            EXPECT_TRUE(OnWorld(game, 4367).empty());
            zooms = game.ui.Count("ShowSpellZoom");
            game.RunTurn();
        }
        EXPECT_TRUE(study->HasEnded());
        std::vector<CSpell*> bonus = OnWorld(game, 4367);
        EXPECT_EQ(game.ui.Count("ShowSpellZoom"), zooms + (mode == 0 ? 1 : 0));
        EXPECT_TRUE(game.CastOn(1008, game.Red(), static_cast<CSpellTarget*>(game.At(9, 9))));
        if (mode != 0) {
            EXPECT_TRUE(bonus.empty()) << "a cast that is not fresh leaves no bonus";
            continue;
        }
        ASSERT_EQ(bonus.size(), 1u);
        EXPECT_EQ(bonus[0]->GetOwner(), game.Red());
        EXPECT_FALSE(bonus[0]->GetRevealFlag());
        std::map<int, int> red = ManaOf(game, game.Red()), blue = ManaOf(game, game.Blue());
        for (int sphere : CSpellCost::kSpheres) {
            EXPECT_EQ(red[sphere], sphere == kWill ? 3 : 1) << sphere;
            EXPECT_EQ(blue[sphere], 1) << sphere;
        }
        game.RunTurn();
        EXPECT_EQ(OnWorld(game, 4367).size(), 1u) << "it lasts";
    }
}

} // namespace
