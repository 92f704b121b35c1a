// The game window on a fake kernel: its posted messages, the exit and
// return path through the state flags, the end-turn request, the exclusive
// level, chat lines and the game dialogs.
#include <QPointer>
#include <QPushButton>
#include <gtest/gtest.h>

#include "foundation/tests/test_log.h"
#include "gamewindow/fw_messages.h"
#include "gamewindow/tests/window_fixture.h"
#include "model/qv_node.h"
#include "platform/message_box.h"
#include "spells/spell_node.h"
#include "testsupport/recording_screen.h"

namespace qvtest {
namespace {

// Each test gets a fresh window on a test host, a fake kernel and a recording screen. Host and
// kernel are declared before the window, so they are built first and destroyed after it, and the
// references the window holds stay valid throughout.
class MageWindow : public ::testing::Test {
protected:
    MageWindow() {
        // Mode 1 is what makes the lobby the view expected after an exit.
        host.playData.gameMode = 1;
        kernel.view = 0;
        dlg.AttachKernel(&kernel);
        // Scripted box answers and the record of shown boxes are shared by the whole process;
        // without this reset an earlier test's leftovers would be answered or counted here.
        qvplatform::ClearScript();
        qvplatform::ClearShownBoxes();
    }
    CRecordingScreen& Screen() { return *RecorderOf(dlg); }

    TestHost host;
    FakeKernel kernel;
    CMageDlg dlg{host, std::make_unique<CRecordingScreen>()};
};

// OnExit returns 1 when it posts the return and 0 when it does not. The leaving itself happens
// when the posted message is delivered, so the host sees nothing before DrainEvents.
TEST_F(MageWindow, ExitPostsTheReturnOnceAndTheModeNamesTheView) {
    EXPECT_EQ(dlg.OnExit(), 1);
    EXPECT_EQ(dlg.OnExit(), 0); // already posted: nothing more
    EXPECT_TRUE(dlg.Flags().IsExiting());
    EXPECT_TRUE(dlg.Flags().IsReturnPosted());
    EXPECT_EQ(host.leaveCount, 0); // queued, not run inside the request
    DrainEvents();
    EXPECT_EQ(host.leaveCount, 1);
    EXPECT_EQ(host.nextView, kViewLobby);
    EXPECT_EQ(host.replayForgotten, 1);
}

// Leaving the view tears the game down once; destroying the window logs
// around the base's handling, after the teardown.
TEST_F(MageWindow, DestroyTearsDownOnceAndLogsAroundTheBaseHandling) {
    // Made on the heap because Destroy ends in the window's own deletion, which the fixture's
    // member could not survive.
    auto* window = new CMageDlg{host, std::make_unique<CRecordingScreen>()};
    window->AttachKernel(&kernel);
    LogCapture log(7);
    EXPECT_TRUE(window->MayLeave());
    EXPECT_TRUE(window->MayLeave());
    QPointer<CMageDlg> alive(window);
    window->Destroy();
    // Delivers the deferred deletion by hand, so that the window is gone and its last lines are
    // logged before the text is read.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());
    const std::string text = log.Text();
    const std::size_t agents = text.find("CMD::Destroy(): Deleting agents.\n");
    const std::size_t bubbling = text.find("CMD::OD() { // bubbling\n");
    const std::size_t bubbled = text.find("CMD::OD() } // bubbled\n");
    ASSERT_NE(agents, std::string::npos) << text;
    // The words searched for begin 16 characters into the line found above, so starting 20 in
    // skips that match and finds only a second teardown.
    EXPECT_EQ(text.find("Deleting agents.", agents + 20), std::string::npos) << "torn down once";
    ASSERT_NE(bubbling, std::string::npos) << text;
    ASSERT_NE(bubbled, std::string::npos) << text;
    EXPECT_LT(agents, bubbling);
    EXPECT_LT(bubbling, bubbled);
}

// The request is remembered in the exiting flag, but no return is posted while the orders are
// being executed.
TEST_F(MageWindow, ExitWhileExecutingWaitsForTheTurn) {
    dlg.Flags().Set(CMageFlags::kExecuting);
    EXPECT_EQ(dlg.OnExit(), 0);
    EXPECT_TRUE(dlg.Flags().IsExiting());
    EXPECT_FALSE(dlg.Flags().IsReturnPosted());
    DrainEvents();
    EXPECT_EQ(host.leaveCount, 0);
}

TEST_F(MageWindow, ReturnIsDeferredWhileAQuestionIsOpen) {
    dlg.VictoryFacet().SetPondering(true);
    EXPECT_EQ(dlg.OnExit(), 1); // pondering alone does not hold the request
    DrainEvents();
    EXPECT_EQ(host.leaveCount, 0);
    // The delivered return gives up its posted flag when it is deferred; otherwise the later Exit
    // would count as already posted and the game would never be left.
    EXPECT_FALSE(dlg.Flags().IsReturnPosted());
    // The answer clears the question and exits again.
    dlg.VictoryFacet().SetPondering(false);
    dlg.VictoryFacet().Exit();
    DrainEvents();
    EXPECT_EQ(host.leaveCount, 1);
}

TEST_F(MageWindow, EndTurnTakesTheButtonOnce) {
    dlg.EnableEndTurn(true);
    // Set beforehand so that the check below can show that ending the turn clears it.
    dlg.Flags().Set(CMageFlags::kSummaryCompared);
    dlg.EndTurn();
    EXPECT_FALSE(dlg.IsEndTurnEnabled());
    EXPECT_FALSE(dlg.Flags().IsSummaryCompared());
    ASSERT_EQ(Screen().clockStates[0].size(), 1u);
    dlg.EndTurn(); // the button is taken: nothing more is sent
    EXPECT_EQ(Screen().clockStates[0].size(), 1u);
}

// Each flag is tried without the other, so either one alone must refuse. A refused request leaves
// the button enabled, and the player can end the turn later.
TEST_F(MageWindow, EndTurnIsRefusedWhileExecutingOrExiting) {
    dlg.EnableEndTurn(true);
    dlg.Flags().Set(CMageFlags::kExecuting);
    dlg.EndTurn();
    EXPECT_TRUE(dlg.IsEndTurnEnabled());
    dlg.Flags().Clear(CMageFlags::kExecuting);
    dlg.Flags().Set(CMageFlags::kExiting);
    dlg.EndTurn();
    EXPECT_TRUE(dlg.IsEndTurnEnabled());
}

TEST_F(MageWindow, ExclusiveLevelTwoWhileOrderingEndsTheTurn) {
    dlg.EnableEndTurn(true);
    // During ordering, level 2 acts as an end-turn request, which is why the button is taken and
    // the stored level stays 0.
    dlg.SetExclusive(2);
    EXPECT_FALSE(dlg.IsEndTurnEnabled());
    EXPECT_EQ(dlg.Flags().ExclusiveLevel(), 0); // not stored while ordering
    dlg.SetExclusive(1);
    EXPECT_EQ(dlg.Flags().ExclusiveLevel(), 1);
    EXPECT_TRUE(dlg.BattlesWithoutPause());
    EXPECT_FALSE(dlg.StartBattleTimer());
    dlg.SetExclusive(0);
    EXPECT_FALSE(dlg.Flags().IsExclusive());
}

TEST_F(MageWindow, ExclusiveLevelsCloseTheirDialogs) {
    dlg.OnCommand(CMageDlg::MAGE_MENU);
    ASSERT_TRUE(Screen().IsMenuOpen());
    dlg.SetExclusive(1);
    EXPECT_FALSE(Screen().IsMenuOpen());
}

TEST_F(MageWindow, MenuButtonTogglesAndIsIgnoredWhilePondering) {
    dlg.OnCommand(CMageDlg::MAGE_MENU);
    EXPECT_TRUE(Screen().IsMenuOpen());
    dlg.OnCommand(CMageDlg::MAGE_MENU);
    EXPECT_FALSE(Screen().IsMenuOpen());
    // Uses the combined mask, since kPondering without a posted return does not make IsPondering
    // true.
    dlg.Flags().Set(CMageFlags::kPonderingTest);
    dlg.OnCommand(CMageDlg::MAGE_MENU);
    EXPECT_FALSE(Screen().IsMenuOpen());
}

TEST_F(MageWindow, ChatLinesGetOneSeparatorPerTurn) {
    dlg.UI().AddChatLine("Ann", "hello", -1, 0);
    dlg.UI().AddChatLine("Ann", "again", -1, 0);
    // Two lines give three entries: the turn's separator at 0, then the lines at 1 and 2.
    ASSERT_EQ(Screen().chat.size(), 3u);
    EXPECT_EQ(Screen().chat[0].sender, "---- Turn 0: ----");
    EXPECT_EQ(Screen().chat[1].colour, 0); // the local colour, red
    EXPECT_TRUE(Screen().sounds.empty());  // own lines make no sound
}

TEST_F(MageWindow, ChatColourSpecsAndTheOtherSidesSound) {
    dlg.UI().AddChatLine("Bob", "hi", 4, 0);
    dlg.UI().AddChatLine("QRVLDbot", "beep", 4, 0);
    dlg.UI().AddChatLine("Game", "quiet", 2, 4);
    ASSERT_EQ(Screen().chat.size(), 4u);
    EXPECT_EQ(Screen().chat[1].colour, 1);
    EXPECT_EQ(Screen().chat[3].colour, 2);
    // Three lines from others, but only two sounds.
    EXPECT_EQ(Screen().sounds, (std::vector<int>{3, 4}));
}

TEST_F(MageWindow, SentChatLinesPassTheCommandFilter) {
    std::vector<std::string> sent;
    dlg.SetChatSender(
        [&](const std::string&, const std::string& text, int) { sent.push_back(text); });
    // A filter that returns true has consumed the line as a command, so "#?" never reaches the
    // sender.
    dlg.SetCommandFilter([](const std::string& text) { return text.rfind("#", 0) == 0; });
    dlg.ChatEditFacet().OnChatLine("hello");
    dlg.ChatEditFacet().OnChatLine("#?");
    EXPECT_EQ(sent, (std::vector<std::string>{"hello"}));
}

// The scale is the largest absolute amount rounded up to a multiple of ten, and at least 10: 17
// gives 20, -21 gives 30, while 10 stays 10 and all zeros still give 10.
TEST_F(MageWindow, ManaPanelScale) {
    const int mixed[6] = {0, 3, -2, 0, 17, 0};
    const int zeros[6] = {0, 0, 0, 0, 0, 0};
    const int ten[6] = {10, 0, 0, 0, 0, 0};
    const int negative[6] = {0, -21, 0, 0, 0, 0};
    EXPECT_EQ(CMageDlg::ManaPanelScale(mixed), 20);
    EXPECT_EQ(CMageDlg::ManaPanelScale(zeros), 10);
    EXPECT_EQ(CMageDlg::ManaPanelScale(ten), 10);
    EXPECT_EQ(CMageDlg::ManaPanelScale(negative), 30);
}

TEST_F(MageWindow, ConcedeOutsideANetworkGameExits) {
    dlg.SetKinds(1, 1);
    // The answer is queued before the question is asked, because the box takes it at once instead
    // of waiting for a user.
    qvplatform::PushBoxAnswer(IDYES);
    dlg.MenuFacet().AskConcede();
    EXPECT_TRUE(dlg.Flags().IsExiting());
}

TEST_F(MageWindow, OfferingADrawTwiceShowsTheOfferedBox) {
    qvplatform::PushBoxAnswer(IDYES);
    dlg.AskOfferDraw();
    EXPECT_TRUE(dlg.Flags().IsDrawOffered());
    dlg.AskOfferDraw();
    ASSERT_EQ(qvplatform::ShownBoxes().size(), 2u);
    // The mask strips icon and other style bits, leaving the button set: the second box only
    // informs and asks nothing.
    EXPECT_EQ(qvplatform::ShownBoxes()[1].flags & MB_TYPEMASK, MB_OK);
}

TEST_F(MageWindow, OpponentMessagesReachTheReconnectDialog) {
    Screen().MakeReconnectDialog(&dlg.ChatFacet());
    PostFWMessage(&dlg, WM_FW_OPPONENT_LOST);
    PostFWMessage(&dlg, WM_FW_OPPONENT_BACK);
    DrainEvents();
    EXPECT_EQ(Screen().reconnectRuns, 1);
    EXPECT_EQ(Screen().opponentBackCount, 1);
}

// Moves and spells each supply half of the executing state. OrdersExecuted only posts the run, and
// the run clears that state afterwards, so a stray second message finds no orders and does
// nothing.
TEST_F(MageWindow, RunTurnIsQueuedAndNeedsBothOrders) {
    int runs = 0;
    dlg.SetTurnPhases([&] { ++runs; });
    dlg.OrderFacet().SetMovesBoth(nullptr, nullptr);
    dlg.OrderFacet().OrdersExecuted();
    DrainEvents();
    EXPECT_EQ(runs, 0); // the potents are not in yet
    dlg.OrderFacet().SetSpellsBoth(nullptr, nullptr);
    EXPECT_TRUE(dlg.OrderFacet().IsExecuting());
    dlg.OrderFacet().OrdersExecuted();
    EXPECT_EQ(runs, 0); // posted, not run inside the agent's call
    DrainEvents();
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(dlg.Flags().IsExecuting());
    PostFWMessage(&dlg, WM_FW_RUN_TURN); // a second run of the same turn
    DrainEvents();
    EXPECT_EQ(runs, 1);
}

TEST_F(MageWindow, RunTurnNeverNestsInARunningTurn) {
    int depth = 0, maxDepth = 0, runs = 0;
    dlg.SetTurnPhases([&] {
        ++runs;
        maxDepth = std::max(maxDepth, ++depth);
        // Only the first run posts another message; draining events inside the phase is what would
        // start a nested turn.
        if (runs == 1) {
            // A battle pumps events while the next turn's orders come in.
            PostFWMessage(&dlg, WM_FW_RUN_TURN);
            DrainEvents();
        }
        --depth;
    });
    dlg.Flags().Set(CMageFlags::kExecuting);
    PostFWMessage(&dlg, WM_FW_RUN_TURN);
    DrainEvents();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(maxDepth, 1);
    // The waiting message runs once the next turn is executing.
    dlg.Flags().Set(CMageFlags::kExecuting);
    DrainEvents();
    EXPECT_EQ(runs, 1); // it was re-posted at once and found no orders
    PostFWMessage(&dlg, WM_FW_RUN_TURN);
    DrainEvents();
    EXPECT_EQ(runs, 2);
}

// An exit requested inside the turn is only flagged; the return is posted once the phases have
// finished, and the same drain then delivers it.
TEST_F(MageWindow, ExitDuringTheRunReturnsAfterIt) {
    dlg.SetTurnPhases([&] {
        dlg.OnCommand(CMageDlg::MAGE_EXIT);
        EXPECT_FALSE(dlg.Flags().IsReturnPosted());
    });
    dlg.Flags().Set(CMageFlags::kExecuting);
    PostFWMessage(&dlg, WM_FW_RUN_TURN);
    DrainEvents();
    EXPECT_TRUE(dlg.Flags().IsReturnPosted());
    EXPECT_EQ(host.leaveCount, 1);
}

TEST_F(MageWindow, ButtonsOfTheTemplate) {
    // End turn starts disabled, which is why the tests above enable it before using it.
    EXPECT_FALSE(dlg.Button(CMageDlg::MAGE_ENDTURN)->isEnabled());
    EXPECT_TRUE(dlg.Button(CMageDlg::MAGE_EXIT)->isHidden());
    EXPECT_TRUE(dlg.Button(CMageDlg::MAGE_CLOSETOWN)->isHidden());
    // An id that belongs to no button gives null, so callers must check before using the result.
    EXPECT_EQ(dlg.Button(1), nullptr);
}

} // namespace
} // namespace qvtest
