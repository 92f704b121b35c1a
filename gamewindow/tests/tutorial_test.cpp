// A tutorial in a headless game window: launched by message 1529 from the
// first lesson's map, its scenario spell shows the lesson, the player's
// orders run through the first turn, and at the commence the lesson checks
// its objective and names the next map (or, when missed, offers a retry).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/folders.h"
#include "gamewindow/fw_messages.h"
#include "gamewindow/tests/window_fixture.h"
#include "kernel/agents/game_agent.h"
#include "kernel/agents/game_loopback.h"
#include "kernel/game/game_kernel.h"
#include "kernel/game/game_player.h"
#include "kernel/orders/game_summary.h"
#include "kernel/records/saved_game.h"
#include "model/group.h"
#include "model/group_move.h"
#include "model/square.h"
#include "model/square_array.h"
#include "platform/message_box.h"
#include "spells/scenarios.h"
#include "testsupport/test_dirs.h"
#include "testsupport/recording_screen.h"

namespace qvtest {
namespace {

namespace fs = std::filesystem;

// The lesson's dialogs, answered by the test.
class ScriptedLessons : public IScenarioDialogs {
public:
    int ShowHints(const std::vector<std::string>&) override {
        ++hints;
        return IDOK;
    }
    int AskQuestion(const std::string& text) override {
        questions.push_back(text);
        return answer;
    }
    void TellSuccess(const std::string& text) override { successes.push_back(text); }
    int hints = 0;
    std::vector<std::string> questions;
    std::vector<std::string> successes;
    int answer = IDYES;
};

class Tutorial : public ::testing::Test {
protected:
    Tutorial() {
        SetScenarioDialogs(&lessons);
        // The maps folder holds the lessons' maps, built from their sources.
        fs::path maps = FreshDir("maps");
        EXPECT_EQ(BuildLessonMaps(maps, 7), "");
        SetDirRoot(kDirMaps, maps.string());
        host.playData.gameMode = 2;
        host.playData.scenarioPath = (maps / "scenario1.map").string();
        host.playData.opponentName = "Trainer";
        host.onMakeGame = [this] { kernel.MakeGame(); };
        host.onLoadScenario = [this](const std::string& path) { return LoadMap(path); };
        dlg.AttachGameKernel(&kernel);
        dlg.AttachAgents(&agent, &check);
        link.SetContext(0, &dlg.Context());
    }
    ~Tutorial() override {
        SetScenarioDialogs(nullptr);
        SGameSentry scope(dlg.Context());
        dlg.AttachAgents(nullptr, nullptr);
        kernel.ClearGame();
        dlg.AttachGameKernel(nullptr);
    }

    // A lesson's map, a saved game, onto the game's fresh board.
    bool LoadMap(const std::string& path) { return LoadScenarioMap(path, kernel, nullptr); }
    CSquare* At(int x, int y) { return kernel.GetBoard()->SquareAtIfOwned({x, y}); }
    void Move(CPoint from, CPoint to) {
        SGameSentry scope(dlg.Context());
        CGroup* g = At(from.x, from.y)->GetGroup();
        ASSERT_TRUE(g) << from.x << "," << from.y;
        g->GetMove()->SetDestination(At(to.x, to.y));
        kernel.LocalPlayer()->SetMove(g);
    }
    void Settle() {
        for (int i = 0; i < 10; ++i) {
            link.Pump();
            DrainEvents();
        }
    }
    bool Loaded(const std::string& map) const {
        for (const std::string& step : host.steps)
            if (step.rfind("LoadScenario ", 0) == 0 && step.size() >= map.size() &&
                step.compare(step.size() - map.size(), map.size(), map) == 0)
                return true;
        return false;
    }

    ScriptedLessons lessons;
    CGameLoopback link{"Ann", "Trainer"};
    TestHost host;
    CMageDlg dlg{host, std::make_unique<CRecordingScreen>()};
    CGameKernel kernel{&dlg.KernelHost()};
    CGameAgent agent{dlg.OrderFacet(), &link.Endpoint(0)};
    CSummaryCheck check{kernel, agent};
};

TEST_F(Tutorial, TheFirstLessonStartsRunsItsTurnAndChecksItsObjective) {
    PostFWMessage(&dlg, WM_FW_LAUNCH_GAME);
    DrainEvents();
    ASSERT_FALSE(dlg.Flags().IsExiting());
    EXPECT_TRUE(Loaded("scenario1.map"));
    // The lesson is on: its spell on the world showed the hints, and the
    // first orders phase opened with the turn still 0.
    EXPECT_EQ(kernel.GetBoard()->GetScenarioNumber(), 1);
    EXPECT_EQ(At(8, 6)->GetTerrainKind(), 4); // the desert
    EXPECT_EQ(At(6, 9)->GetTerrainKind(), 1); // the forest
    EXPECT_EQ(lessons.hints, 1);
    EXPECT_TRUE(dlg.IsEndTurnEnabled());
    EXPECT_EQ(agent.GetTurn(), 0);
    EXPECT_EQ(RecorderOf(dlg)->Phase(), 2);

    // The lesson's moves: out of the desert, into the forest, out of town.
    Move({8, 6}, {8, 7});
    Move({6, 10}, {6, 9});
    Move({9, 6}, {9, 7});
    dlg.OnCommand(CMageDlg::MAGE_ENDTURN);
    Settle();
    EXPECT_FALSE(dlg.Flags().IsExiting());
    EXPECT_EQ(agent.GetTurn(), 1);
    // The objective was met: a word of success, no question, and the next
    // lesson is on.
    EXPECT_TRUE(lessons.questions.empty());
    EXPECT_EQ(lessons.successes, std::vector<std::string>{ScenarioSuccessText(1)});
    EXPECT_TRUE(Loaded("scenario2.map"));
    EXPECT_EQ(kernel.GetBoard()->GetScenarioNumber(), 2);
    EXPECT_EQ(lessons.hints, 2);
    EXPECT_TRUE(dlg.IsEndTurnEnabled());
}

TEST_F(Tutorial, AMissedObjectiveOffersTheLessonAgain) {
    PostFWMessage(&dlg, WM_FW_LAUNCH_GAME);
    DrainEvents();
    ASSERT_EQ(lessons.hints, 1);
    // Only one of the three groups moves.
    Move({6, 10}, {6, 9});
    dlg.OnCommand(CMageDlg::MAGE_ENDTURN);
    Settle();
    ASSERT_EQ(lessons.questions.size(), 1u);
    EXPECT_EQ(lessons.questions[0],
              "You didn't move your groups as instructed.  Would you like to try again?");
    // Yes: the same lesson again, from its map.
    EXPECT_FALSE(Loaded("scenario2.map"));
    EXPECT_EQ(kernel.GetBoard()->GetScenarioNumber(), 1);
    EXPECT_EQ(lessons.hints, 2);
    ASSERT_TRUE(At(8, 6)->GetGroup());
    EXPECT_EQ(At(8, 6)->GetGroup()->CountLiving(), 5);
}

} // namespace
} // namespace qvtest
