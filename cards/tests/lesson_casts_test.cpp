// The casts the lessons' hints tell the player to make, on the lessons' own
// maps with the real cards: each one is taken by the kernel, and where the
// cast is the lesson's task its objective is then met. A map that hands the
// player a target the card refuses fails here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "kernel/game/scenario_map.h"
#include "model/group.h"
#include "spells/scenarios.h"
#include "testsupport/card_game.h"

namespace {

struct SLessonCast {
    int lesson;
    int card;
    CPoint at;
    // The cast alone meets the lesson's objective (the others' objectives
    // ask for more than one cast).
    bool meetsObjective;
};

const SLessonCast kCasts[] = {
    // The town spell on the injured recruits in the desert.
    {3, 582, {6, 11}, true},
    // Fortitude on the group that stays.
    {4, 212, {7, 7}, false},
    // Cleansing Light on the enemy group that carries the curse.
    {5, 148, {4, 5}, false},
};

TEST(LessonCasts, EachInstructedCastIsTakenOnItsLessonsMap) {
    const char* root = std::getenv("QV_SOURCE_DIR");
    for (const SLessonCast& c : kCasts) {
        SCOPED_TRACE("lesson " + std::to_string(c.lesson));
        qvtest::CardGame game;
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
        EXPECT_NE(game.CastOn(c.card, game.Red(), group), nullptr) << "card " << c.card;
        if (c.meetsObjective) EXPECT_TRUE(lesson->ObjectiveMet());
    }
}

} // namespace
