/*
 * Checks the state-flag word and the game mode table directly, with no window involved. The flag
 * tests set and clear bits and ask the queries; the mode tests look rows up by number and ask
 * which view follows a game.
 */
#include <gtest/gtest.h>

#include "gamewindow/mage_host.h"
#include "kernel/game/game_modes.h"
#include "kernel/game/mage_flags.h"
#include "platform/message_box.h"

// Executing means that moves and spells are both in, so one of the two bits is not enough.
// Clearing kExecuting drops both and brings the word back to 0.
TEST(MageFlags, MultiBitFlagsNeedEveryBit) {
    CMageFlags flags;
    flags.Set(CMageFlags::kMovesIn);
    EXPECT_FALSE(flags.IsExecuting());
    flags.Set(CMageFlags::kSpellsIn);
    EXPECT_TRUE(flags.IsExecuting());
    flags.Clear(CMageFlags::kExecuting);
    EXPECT_EQ(flags.Word(), 0);
}

TEST(MageFlags, PonderingTestNeedsAPostedReturn) {
    CMageFlags flags;
    flags.Set(CMageFlags::kPondering);
    EXPECT_FALSE(flags.IsPondering());
    flags.Set(CMageFlags::kReturnPosted);
    EXPECT_TRUE(flags.IsPondering());
    EXPECT_EQ(flags.Describe(), "ponder|rtl");
}

TEST(GameModes, RowsAndRefusedModes) {
    struct Case {
        int mode;
        SGameModeRow row;
    } cases[] = {{0, {0, 0, 0, 0, 0}},
                 {1, {2, 3, 3, 1, 3}},
                 {2, {1, 1, 1, 1, 1}},
                 {3, {0, 2, 3, 2, 2}},
                 {4, {1, 4, 3, 1, 4}}};
    for (const Case& c : cases) {
        const SGameModeRow* row = FindGameMode(c.mode);
        ASSERT_NE(row, nullptr) << c.mode;
        EXPECT_EQ(row->storedKind, c.row.storedKind) << c.mode;
        EXPECT_EQ(row->worldInit, c.row.worldInit) << c.mode;
        EXPECT_EQ(row->redInit, c.row.redInit) << c.mode;
        EXPECT_EQ(row->ordersKind, c.row.ordersKind) << c.mode;
        EXPECT_EQ(row->commence, c.row.commence) << c.mode;
    }
    // The list of shown boxes outlives a test, so it is emptied before the refusals below are
    // counted: two refused modes, two boxes.
    qvplatform::ClearShownBoxes();
    EXPECT_EQ(FindGameMode(5), nullptr);
    EXPECT_EQ(FindGameMode(-1), nullptr);
    ASSERT_EQ(qvplatform::ShownBoxes().size(), 2u);
    EXPECT_NE(qvplatform::ShownBoxes()[0].text.find(" 5"), std::string::npos);
}

// Only mode 1 is tried with both values of the second argument, which there decides between the
// lobby and the log-on view.
TEST(GameModes, NextViewByMode) {
    EXPECT_EQ(NextViewAfterGame(1, true), kViewLobby);
    EXPECT_EQ(NextViewAfterGame(1, false), kViewLogOn);
    EXPECT_EQ(NextViewAfterGame(2, true), kViewSplash);
    EXPECT_EQ(NextViewAfterGame(3, true), kViewContents);
    EXPECT_EQ(NextViewAfterGame(4, true), kViewContents);
}
