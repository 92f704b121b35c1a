// The casts the lessons' hints tell the player to make, on the lessons' own
// maps with the real cards and their catalogue costs: the lesson's towns
// (and the Quorvel's mana where the lesson asks for it) pay for each, the
// kernel takes it, and where the cast is the lesson's task its objective
// is then met. A map that hands the player a target the card refuses, or
// too little mana, fails here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "carddata/card_data.h"
#include "kernel/game/scenario_map.h"
#include "kernel/orders/order_packets.h"
#include "model/creature.h"
#include "model/group.h"
#include "spells/spell.h"
#include "spells/scenarios.h"
#include "testsupport/card_game.h"
#include "testsupport/catalogue_fixture.h"

namespace {

struct SLessonCast {
    int lesson;
    int card;
    CPoint at;
    // The mana a Quorvel novice is made into first, as the hints say (0: none).
    int quorvelMana;
    // The cast alone meets the lesson's objective (the others' objectives
    // ask for more than one cast).
    bool meetsObjective;
};

const SLessonCast kCasts[] = {
    // The town spell on the injured recruits in the desert, after a
    // Clarity mana in the Quorvel.
    {3, 582, {6, 11}, 4, true},
    // Cleansing Light on the enemy group that carries the curse.
    {5, 148, {4, 5}, 0, false},
};

// The catalogue with the installed costs.
void LoadCatalogue(CardDataManager& catalogue) {
    catalogue.FillFromRegistries();
    for (const qvtest::CatalogueLine& l : qvtest::InstalledCostLines())
        ASSERT_TRUE(catalogue.ApplyCostLine(l.text)) << l.text;
}

// The lesson's map on the game's board, with the houses the map tool gives
// the lessons' players: the player blue, the opponent red.
void BuildLessonBoard(int lesson, qvtest::CardGame& game, ScenarioMap& map) {
    const char* root = std::getenv("QV_SOURCE_DIR");
    game.kernel.SetPlayer(1, "Blue", 2);
    game.kernel.SetPlayer(0, "Red", 5);
    std::string error;
    const std::string path = std::string(root ? root : ".") + "/data/maps/scenario" +
                             std::to_string(lesson) + ".txt";
    ASSERT_TRUE(ReadScenarioMapFile(path, map, error)) << error;
    ASSERT_TRUE(BuildScenarioBoard(map, *game.kernel.GetBoard(), error)) << error;
}

TEST(LessonCasts, EachInstructedCastIsPaidForAndTakenOnItsLessonsMap) {
    CardDataManager catalogue;
    ASSERT_NO_FATAL_FAILURE(LoadCatalogue(catalogue));
    for (const SLessonCast& c : kCasts) {
        SCOPED_TRACE("lesson " + std::to_string(c.lesson));
        qvtest::CardGame game(12345, false);
        ScenarioMap map;
        ASSERT_NO_FATAL_FAILURE(BuildLessonBoard(c.lesson, game, map));
        EXPECT_NE(std::find(map.hand.begin(), map.hand.end(), c.card), map.hand.end())
            << "the card is not in the lesson's hand";
        CGroup* group = game.At(c.at.x, c.at.y)->GetGroup();
        ASSERT_NE(group, nullptr);
        SpellRef scenario = MakeHelperSpell(8192 + c.lesson, game.Blue());
        auto* lesson = dynamic_cast<BScenario*>(scenario.get());
        ASSERT_NE(lesson, nullptr);
        if (c.meetsObjective) EXPECT_FALSE(lesson->ObjectiveMet());
        auto* player = dynamic_cast<CGamePlayer*>(game.Blue());
        ASSERT_NE(player, nullptr);
        player->CollectMana(&game.kernel);
        if (c.quorvelMana) player->AddMana(c.quorvelMana, 1);
        CSpell* spell = CreateSpell(c.card, player);
        ASSERT_NE(spell, nullptr);
        spell->SetCost(catalogue.GetCost(c.card));
        EXPECT_TRUE(player->CanAffordSpell(spell))
            << "mana " << player->GetMana().GetText() << " for card " << c.card;
        spell->SetGroup(group);
        EXPECT_NE(game.Cast(spell), nullptr) << "card " << c.card;
        if (c.meetsObjective) EXPECT_TRUE(lesson->ObjectiveMet());
    }
}

// Lesson 5's map puts on an enemy recruit the Accursed Minion its hints
// speak of, which Cleansing Light on the enemy group takes away; and the
// opponent's towns pay for the Gifts of the Fallen the lesson orders for
// it, which the exchange of orders holds against the opponent's mana.
TEST(LessonCasts, LessonFivesEnemyCarriesTheCurseAndTheOpponentPaysItsSpell) {
    CardDataManager catalogue;
    ASSERT_NO_FATAL_FAILURE(LoadCatalogue(catalogue));
    qvtest::CardGame game(12345, false);
    ScenarioMap map;
    ASSERT_NO_FATAL_FAILURE(BuildLessonBoard(5, game, map));
    CGroup* enemy = game.At(4, 5)->GetGroup();
    ASSERT_NE(enemy, nullptr);
    ASSERT_EQ(enemy->GetOwner(), game.Red());
    QVCreature* cursed = enemy->CreatureAt(0);
    ASSERT_NE(cursed, nullptr);
    EXPECT_NE(cursed->FindSpell(114), nullptr);

    auto* opponent = dynamic_cast<CGamePlayer*>(game.Red());
    ASSERT_NE(opponent, nullptr);
    opponent->CollectMana(&game.kernel);
    SpellRef gifts(CreateSpell(136, opponent));
    ASSERT_NE(gifts, nullptr);
    gifts->SetCost(catalogue.GetCost(136));
    EXPECT_TRUE(OrderedSpellCost(gifts.get()).IsCoveredBy(opponent->OrderBudget()))
        << "mana " << opponent->OrderBudget().GetText();

    auto* player = dynamic_cast<CGamePlayer*>(game.Blue());
    ASSERT_NE(player, nullptr);
    CSpell* light = CreateSpell(148, player);
    ASSERT_NE(light, nullptr);
    light->SetCost(catalogue.GetCost(148));
    light->SetGroup(enemy);
    ASSERT_NE(game.Cast(light), nullptr);
    EXPECT_EQ(cursed->FindSpell(114), nullptr);
}

// Lesson 4: the card needing Mind mana goes to the whirlpool; the others,
// drawn into the hand, are paid for together by the towns and one World
// mana made in the Quorvel, one Clarity left over; the hand is then empty.
TEST(LessonCasts, LessonFoursHandIsDiscardedAndCastOnItsMap) {
    CardDataManager catalogue;
    ASSERT_NO_FATAL_FAILURE(LoadCatalogue(catalogue));
    qvtest::CardGame game(12345, false);
    ScenarioMap map;
    ASSERT_NO_FATAL_FAILURE(BuildLessonBoard(4, game, map));
    ASSERT_EQ(map.hand, (std::vector<int>{212, 148, 175, 25, 694}));
    CGroup* group = game.At(7, 7)->GetGroup();
    ASSERT_NE(group, nullptr);
    SpellRef scenario = MakeHelperSpell(8196, game.Blue());
    auto* lesson = dynamic_cast<BScenario*>(scenario.get());
    ASSERT_NE(lesson, nullptr);
    auto* player = dynamic_cast<CGamePlayer*>(game.Blue());
    ASSERT_NE(player, nullptr);
    std::vector<CSpell*> hand;
    for (int card : map.hand) {
        CSpell* spell = game.kernel.DrawIntoHand(player, card, 0);
        ASSERT_NE(spell, nullptr) << card;
        spell->SetCost(catalogue.GetCost(card));
        hand.push_back(spell);
    }
    EXPECT_FALSE(lesson->ObjectiveMet());
    player->CollectMana(&game.kernel);
    player->AddMana(32, 1); // the Quorvel novice made into World
    std::string reason;
    ASSERT_TRUE(game.kernel.WhirlpoolFacet().CanDiscard(hand[4], reason)) << reason;
    game.kernel.WhirlpoolFacet().SetPendingDiscard(hand[4]);
    game.kernel.PerformDiscard();
    // Fortitude and Cleansing Light on the group, Fountain of Youth on its
    // square, Dryad's Favors on a recruit.
    hand[0]->SetGroup(group);
    hand[1]->SetGroup(group);
    hand[2]->SetTarget(game.At(6, 7));
    if (auto* s = dynamic_cast<QVCreatureSpell*>(hand[3])) s->SetCreature(group->CreatureAt(0));
    // Ordered one after another, each paid from what the ones before left.
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE("card " + std::to_string(map.hand[i]));
        EXPECT_TRUE(player->CanAffordSpell(hand[i])) << "mana " << player->GetMana().GetText();
        EXPECT_TRUE(game.kernel.AddPotent(hand[i]));
    }
    for (int sphere : CSpellCost::kSpheres)
        EXPECT_EQ(player->GetMana().GetCount(sphere), sphere == 4 ? 1 : 0)
            << "left over: " << player->GetMana().GetText();
    // Confirmed, the ordered cards leave the hand and are cast.
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE("card " + std::to_string(map.hand[i]));
        EXPECT_TRUE(game.kernel.Hand().Remove(hand[i]));
        EXPECT_TRUE(game.kernel.CastSpell(hand[i], 0, nullptr));
    }
    EXPECT_TRUE(lesson->ObjectiveMet());
}

} // namespace
