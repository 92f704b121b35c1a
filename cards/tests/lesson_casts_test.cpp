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

#include "carddata/card_data.h"
#include "kernel/game/scenario_map.h"
#include "model/group.h"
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

TEST(LessonCasts, EachInstructedCastIsPaidForAndTakenOnItsLessonsMap) {
    const char* root = std::getenv("QV_SOURCE_DIR");
    CardDataManager catalogue;
    catalogue.FillFromRegistries();
    for (const qvtest::CatalogueLine& l : qvtest::InstalledCostLines())
        ASSERT_TRUE(catalogue.ApplyCostLine(l.text)) << l.text;
    for (const SLessonCast& c : kCasts) {
        SCOPED_TRACE("lesson " + std::to_string(c.lesson));
        qvtest::CardGame game;
        // The houses the map tool gives the lessons' players.
        game.kernel.SetPlayer(0, "Red", 2);
        game.kernel.SetPlayer(1, "Blue", 5);
        ScenarioMap map;
        std::string error;
        const std::string path = std::string(root ? root : ".") + "/data/maps/scenario" +
                                 std::to_string(c.lesson) + ".txt";
        ASSERT_TRUE(ReadScenarioMapFile(path, map, error)) << error;
        ASSERT_TRUE(BuildScenarioBoard(map, *game.kernel.GetBoard(), error)) << error;
        EXPECT_NE(std::find(map.hand.begin(), map.hand.end(), c.card), map.hand.end())
            << "the card is not in the lesson's hand";
        CGroup* group = game.At(c.at.x, c.at.y)->GetGroup();
        ASSERT_NE(group, nullptr);
        SpellRef scenario = MakeHelperSpell(8192 + c.lesson, game.Red());
        auto* lesson = dynamic_cast<BScenario*>(scenario.get());
        ASSERT_NE(lesson, nullptr);
        if (c.meetsObjective) EXPECT_FALSE(lesson->ObjectiveMet());
        auto* red = dynamic_cast<CGamePlayer*>(game.Red());
        ASSERT_NE(red, nullptr);
        red->CollectMana(&game.kernel);
        if (c.quorvelMana) red->AddMana(c.quorvelMana, 1);
        CSpell* spell = CreateSpell(c.card, red);
        ASSERT_NE(spell, nullptr);
        spell->SetCost(catalogue.GetCost(c.card));
        EXPECT_TRUE(red->CanAffordSpell(spell))
            << "mana " << red->GetMana().GetText() << " for card " << c.card;
        spell->SetGroup(group);
        EXPECT_NE(game.Cast(spell), nullptr) << "card " << c.card;
        if (c.meetsObjective) EXPECT_TRUE(lesson->ObjectiveMet());
    }
}

} // namespace
