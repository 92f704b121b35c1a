// The turn loop inside the game window: a run from the posted message on
// three kernel players, the halt when the player leaves in the middle of a
// battle, and what is left once the window has returned.
#include <gtest/gtest.h>

#include "gamewindow/fw_messages.h"
#include "gamewindow/tests/window_fixture.h"
#include "kernel/game/game_player.h"
#include "kernel/orders/turn_runner.h"
#include "testsupport/recording_screen.h"

namespace qvtest {
namespace {

// The model's steps of a turn as a test scripts them; a battle pumps the
// window's events while its step timer runs, as the battle display does.
class ScriptedSteps : public ITurnSteps, public CallLog {
public:
    explicit ScriptedSteps(CMageDlg& dlg) : m_dlg(dlg) {}
    void FactoriesExecute() override { Note("FactoriesExecute"); }
    void FactoriesCommence(int) override { Note("FactoriesCommence"); }
    void SetControllerOfGroups(CGamePlayer&) override {}
    bool MoveBotGroups(CGamePlayer&) override { return m_dlg.Flags().IsExiting(); }
    bool MovePostMoveGroups(CGamePlayer&) override { return m_dlg.Flags().IsExiting(); }
    bool ResolveMoveOrders(CGamePlayer&) override { return m_dlg.Flags().IsExiting(); }
    void SpreadInfections(CGamePlayer&) override {}
    bool FightBattles(CGamePlayer& p) override {
        Note("Fight" + std::to_string(p.GetColourIndex()));
        if (exitInBattle) {
            // The player presses the exit button while the battle steps.
            m_dlg.Timers().Set(CMageDlg::kBattleTimer, 1, [](int) {});
            m_dlg.OnCommand(CMageDlg::MAGE_EXIT);
            DrainEvents();
        }
        return m_dlg.Flags().IsExiting();
    }
    void CollectMana(CGamePlayer&) override { Note("CollectMana"); }
    void DiscardPending() override { Note("DiscardPending"); }
    void RefillHand() override { Note("RefillHand"); }
    bool LoadNextScenario(const std::string&) override { return false; }
    bool exitInBattle = false;

private:
    CMageDlg& m_dlg;
};

class TurnWindow : public ::testing::Test {
protected:
    TurnWindow() {
        host.playData.gameMode = 1;
        host.playData.red = true;
        kernel.players = {&red, &blue, &neutral};
        kernel.view = 0;
        kernel.localHasEdge = true; // red fights first
        dlg.AttachKernel(&kernel);
        dlg.SetEdgeSink([this](bool hasEdge) { kernel.localHasEdge = hasEdge; });
        dlg.TurnHost().SetSteps(&steps);
    }
    void RunTurn() {
        dlg.Flags().Set(CMageFlags::kExecuting);
        PostFWMessage(&dlg, WM_FW_RUN_TURN);
        DrainEvents();
    }

    TestHost host;
    FakeKernel kernel;
    CGroupStore store;
    CGamePlayer red{0, &store}, blue{1, &store}, neutral{2, &store};
    CMageDlg dlg{host, std::make_unique<CRecordingScreen>()};
    ScriptedSteps steps{dlg};
};

TEST_F(TurnWindow, APostedRunPlaysTheTurnAndOpensTheNextOrders) {
    RunTurn();
    EXPECT_EQ(steps.Count("FactoriesExecute"), 1);
    EXPECT_EQ(steps.Count("CollectMana"), 6); // twice per player
    EXPECT_EQ(dlg.TurnHost().CurrentTurn(), 1);
    EXPECT_EQ(RecorderOf(dlg)->turnShown, 1);
    EXPECT_EQ(RecorderOf(dlg)->Phase(), 2);
    EXPECT_TRUE(dlg.IsEndTurnEnabled());
    EXPECT_FALSE(dlg.Flags().IsExecuting());
    EXPECT_EQ(RecorderOf(dlg)->clockStates[0].back(), "L");
}

TEST_F(TurnWindow, LeavingInTheMiddleOfABattleLeavesNothingBehind) {
    steps.exitInBattle = true;
    RunTurn();
    // The combat ends after that battle; collection and commence do not run.
    EXPECT_EQ(steps.Count("Fight0"), 1);
    EXPECT_EQ(steps.Count("Fight1"), 0);
    EXPECT_EQ(steps.Count("CollectMana"), 0);
    EXPECT_EQ(dlg.TurnHost().CurrentTurn(), 0);
    EXPECT_FALSE(dlg.IsEndTurnEnabled());
    // The return follows the run, once; nothing of the turn is left.
    EXPECT_FALSE(dlg.Flags().IsExecuting());
    EXPECT_FALSE(dlg.IsRunningTurn());
    EXPECT_FALSE(dlg.Timers().IsRunning(CMageDlg::kBattleTimer));
    EXPECT_EQ(host.leaveCount, 1);
    // The view is left: the game is torn down and a late run does nothing.
    dlg.DestroyView();
    EXPECT_EQ(dlg.Timers().Count(), 0);
    EXPECT_EQ(host.returnSteps, 1);
    RunTurn();
    EXPECT_EQ(steps.Count("FactoriesExecute"), 1);
    EXPECT_EQ(host.leaveCount, 1);
}

} // namespace
} // namespace qvtest
