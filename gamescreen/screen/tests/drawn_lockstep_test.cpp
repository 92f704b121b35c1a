// Lock step with one drawn game: two games of one network game in one
// process, the red one in a window with the drawn screen (its sprites,
// square pictures, timers and animation steps), the blue one headless.
// Drawing and animation are display only: with "Animation" on the drawn
// side walks its groups' moves, and the summaries and the shared
// randomizer's draw counts stay equal every turn.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "foundation/folders.h"
#include "foundation/randomizer.h"
#include "foundation/settings.h"
#include "foundation/tests/test_log.h"
#include "gamescreen/assets/interface_assets.h"
#include "gamescreen/board/screen_state.h"
#include "gamescreen/board/tests/built_media.h"
#include "gamescreen/screen/mage_board_screen.h"
#include "gamewindow/tests/network_fixture.h"
#include "graphics/media_caches.h"
#include "platform/time_scale.h"

namespace qvtest {
namespace {

class DrawnLockstep : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(UseBuiltBitmaps());
        WriteOption("Animation", kFlagOn);
    }
    void TearDown() override {
        ClearImageSlots();
        KZ::ClearMediaCaches();
    }
    void Settle() { SettleLinks(link, chat); }

    // The walks and the window's timers at a tenth of their intervals.
    qvplatform::CTimeScaleScope timeScale{0.1};
    // The option is written to a settings file of the test's own.
    FreshSettings settings;
    CGameLoopback link{"Ann", "Bob"};
    CChatLoopback chat{link};
    CMageBoardScreen* drawn = new CMageBoardScreen;
    GameClient red{true, link, chat, std::unique_ptr<IMageScreen>(drawn)};
    GameClient blue{false, link, chat};
};

TEST_F(DrawnLockstep, TheDrawnAndTheHeadlessGameStayInStep) {
    LaunchAndShakeHands(link, chat, red, blue, 777);
    ASSERT_NE(drawn->BoardView(), nullptr);
    ASSERT_FALSE(red.dlg.IsHeadless());
    ASSERT_TRUE(blue.dlg.IsHeadless());
    int sprites = 0;
    for (int turn = 1; turn <= 6; ++turn) {
        for (GameClient* c : {&red, &blue}) {
            c->Order(turn);
            c->dlg.OnCommand(CMageDlg::MAGE_ENDTURN);
            Settle();
        }
        // The drawn side also paints and steps its animations between turns.
        {
            SGameSentry scope(red.dlg.Context());
            drawn->RepaintBoard();
            for (int i = 0; i < 8; ++i) drawn->StepAnimation();
        }
        ASSERT_EQ(red.Agent().GetTurn(), turn + 1);
        ASSERT_EQ(blue.Agent().GetTurn(), turn + 1);
        EXPECT_EQ(red.Agent().LocalSummary(), blue.Agent().LocalSummary()) << turn;
        EXPECT_EQ(red.dlg.Context().SharedRandomizer()->GetDrawCount(),
                  blue.dlg.Context().SharedRandomizer()->GetDrawCount())
            << turn;
        EXPECT_EQ(red.Check().Reported(), 0) << turn;
        EXPECT_EQ(blue.Check().Reported(), 0) << turn;
        SGameSentry scope(red.dlg.Context());
        sprites = 0;
        for (CGroup* g : red.Me().GetGroups())
            if (drawn->Groups().SpriteOf(g)) ++sprites;
    }
    // The drawn side really drew its groups and walked their moves, a
    // frame a step.
    EXPECT_GT(sprites, 0);
    ASSERT_TRUE(IsAnimationOn());
    ASSERT_FALSE(drawn->Groups().Slides().empty());
    for (const auto& slide : drawn->Groups().Slides())
        if (!slide.steps.empty()) {
            EXPECT_EQ(slide.steps.back(), slide.end);
        }
    EXPECT_GT(drawn->Groups().StepsRun(), 0);
}

} // namespace
} // namespace qvtest
