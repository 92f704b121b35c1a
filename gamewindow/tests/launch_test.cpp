// The launch of a game from message 1529: the game mode's row, each set-up
// failure with its squawk and the exit that follows, and the set-up steps
// of each mode in order.
#include <gtest/gtest.h>

#include "carddata/deck.h"
#include "foundation/message_dictionary.h"
#include "gamewindow/fw_messages.h"
#include "gamewindow/tests/window_fixture.h"
#include "kernel/agents/chat_agent.h"
#include "kernel/agents/chat_loopback.h"
#include "kernel/agents/game_loopback.h"
#include "kernel/game/game_player.h"
#include "platform/message_box.h"
#include "testsupport/recording_screen.h"

namespace qvtest {
namespace {

// Drives a window through its launch message against a scripted host, a fake kernel and loopback
// chat, then reads back what was recorded. The fixture builds this world and the cases change the
// host's answers before posting the message, since the launch reads them while it runs. Failures
// are judged by the message boxes shown, in order, and successes by the host's steps, the agents
// and the kernel's view. The dictionary and the box record outlive a test, so the fixture fills or
// clears them around each one.
const char* const kIds[] = {"GameNoDocument",        "GameUnknownMode",   "GameCantInitRed",
                            "GameCantInitWorld",     "GameCantCommence",  "WorldCantLoadCosts",
                            "WorldCantLoadScenario", "WorldCantGetColl",  "WorldCantGetCosts",
                            "WorldCantOpenIrc",      "WorldCantOpenDeck", "WorldDeckEmpty",
                            "ChatDispDisco"};

class Launch : public ::testing::Test {
protected:
    // An id that a test expects as a squawk has to stand in kIds, or its box would not show the id
    // as its text. The list of boxes is emptied here because it is shared by the whole process.
    Launch() {
        // Each squawk shows its own id, so a test can tell them apart.
        for (const char* id : kIds) TheMessageDictionary().Entries()[id] = id;
        kernel.players = {&red, &blue, &neutral};
        host.gameDispatcher = &games.Endpoint(1);
        dlg.AttachKernel(&kernel);
        qvplatform::ClearScript();
        qvplatform::ClearShownBoxes();
    }
    ~Launch() override {
        for (const char* id : kIds) TheMessageDictionary().Entries().erase(id);
    }
    // Keeps each box's text up to its first blank, which leaves the id when more text follows it.
    // Without a blank, find gives npos and substr returns the whole text.
    std::vector<std::string> Squawks() const {
        std::vector<std::string> out;
        for (const auto& box : qvplatform::ShownBoxes())
            out.push_back(box.text.substr(0, box.text.find(' ')));
        return out;
    }
    // Posting only queues the message; the drain runs it, so the launch has been handled when this
    // returns.
    void LaunchNow() {
        PostFWMessage(&dlg, WM_FW_LAUNCH_GAME);
        DrainEvents();
    }

    // The game channel the window's own chat agent joins (as Ann, blue).
    CGameLoopback games{"Bob", "Ann", "#gc7"};
    // The order of these members matters: chat is built on games, the players point at store and
    // dlg refers to host. Destruction runs backwards, so dlg goes while all of them still exist.
    CChatLoopback chat{games};
    TestHost host;
    FakeKernel kernel;
    CGroupStore store;
    CGamePlayer red{0, &store}, blue{1, &store}, neutral{2, &store};
    CMageDlg dlg{host, std::make_unique<CRecordingScreen>()};
};

TEST_F(Launch, FailuresSquawkAndReturnToTheModesView) {
    // Each case starts from a host that would launch in mode 1 and spoils one thing. Where two
    // squawks are listed, the particular cause comes first and the general failure second.
    struct Case {
        const char* what;
        std::function<void(TestHost&)> setUp;
        std::vector<std::string> squawks;
    } cases[] = {
        {"mode 0", [](TestHost& h) { h.playData.gameMode = 0; }, {"GameCantInitRed"}},
        {"mode 7", [](TestHost& h) { h.playData.gameMode = 7; }, {"GameUnknownMode"}},
        {"no document", [](TestHost& h) { h.hasDocument = false; }, {"GameNoDocument"}},
        {"no server play data", [](TestHost& h) { h.serverText.clear(); }, {"GameCantInitWorld"}},
        {"tutorial without its file",
         [](TestHost& h) {
             h.playData.gameMode = 2;
             h.scenarioOk = false;
         },
         {"WorldCantLoadScenario", "GameCantInitWorld"}},
        {"no chat link",
         [](TestHost& h) {
             h.playData.gameMode = 1;
             h.chatLinkOk = false;
         },
         {"WorldCantOpenIrc", "GameCantInitWorld"}},
        {"no deck chosen",
         [](TestHost& h) {
             h.playData.gameMode = 4;
             // The answer -1 means that no deck was picked, while 0 in the next case picks one
             // without cards; the two end in different squawks.
             h.deckAnswer = -1;
         },
         {"WorldCantOpenDeck", "GameCantInitWorld"}},
        {"an empty deck",
         [](TestHost& h) {
             h.playData.gameMode = 1;
             h.deckAnswer = 0;
         },
         {"WorldDeckEmpty", "GameCantInitWorld"}},
        {"the chat server is off line",
         [this](TestHost& h) {
             h.playData.gameMode = 1;
             // The chat loopback belongs to the fixture, not to the host, hence the captured this.
             // Here the world is set up and the launch fails later, so the second squawk is
             // GameCantCommence and not GameCantInitWorld.
             chat.Endpoint(1).SetOnline(false);
         },
         {"ChatDispDisco", "GameCantCommence"}},
    };
    for (const Case& c : cases) {
        TestHost h;
        h.playData.gameMode = 1;
        h.gameDispatcher = &games.Endpoint(1);
        // Undoes an earlier case's switch to off line, and must come before setUp, which may
        // switch it off for this case.
        chat.Endpoint(1).SetOnline(true);
        c.setUp(h);
        // A window of its own for each case, since a failed launch leaves it exiting. It is
        // declared after h and so is destroyed before the host it refers to.
        CMageDlg window(h, std::make_unique<CRecordingScreen>());
        window.AttachKernel(&kernel);
        qvplatform::ClearShownBoxes();
        PostFWMessage(&window, WM_FW_LAUNCH_GAME);
        DrainEvents();
        std::vector<std::string> shown;
        for (const auto& box : qvplatform::ShownBoxes())
            shown.push_back(box.text.substr(0, box.text.find(' ')));
        // Comparing whole lists also catches an extra squawk or a wrong order.
        EXPECT_EQ(shown, c.squawks) << c.what;
        EXPECT_TRUE(window.Flags().IsExiting()) << c.what;
        EXPECT_FALSE(window.Flags().Test(CMageFlags::kPondering)) << c.what;
        EXPECT_EQ(h.leaveCount, 1) << c.what;
    }
}

TEST_F(Launch, ANetworkGameSetsUpInOrderAndWaitsForTheHandshake) {
    host.playData.gameMode = 1;
    host.playData.red = false;
    host.playData.channelText = "#gc7";
    LaunchNow();
    EXPECT_TRUE(Squawks().empty());
    EXPECT_EQ(host.steps, (std::vector<std::string>{"MakeGame", "FetchCollection 3", "FetchCosts",
                                                    "OpenChatLink", "ChooseDeck Choose Your Deck!",
                                                    "ChatAgentStart"}));
    // The window's own chat agent joined the game channel for the handshake
    // and holds the deck chosen into the window's deck.
    ASSERT_NE(dlg.ChatAgent(), nullptr);
    EXPECT_EQ(dlg.ChatAgent()->StateText(), "---J");
    EXPECT_TRUE(chat.IsMember("Ann", "#gc7"));
    EXPECT_EQ(dlg.Deck().Count(), 3);
    EXPECT_EQ(dlg.ChatFacet().LocalHouse(), 6);
    EXPECT_FALSE(dlg.ChatFacet().IsDeckEmpty());
    EXPECT_NE(dlg.GameAgent(), nullptr);
    EXPECT_NE(dlg.VictoryAgent(), nullptr);
    EXPECT_NE(dlg.AuthErrAgent(), nullptr);
    // The list is compared exactly: the value doubles from 2 to 32, falls back to 0 and then goes
    // to 64.
    EXPECT_EQ(host.progress, (std::vector<int>{0, 2, 4, 8, 16, 32, 0, 64}));
    EXPECT_EQ(kernel.view, 1); // the play data's red flag: blue
    EXPECT_EQ(red.GetName(), "");
    EXPECT_EQ(blue.GetName(), "Ann"); // the local player takes the login name
    EXPECT_EQ(dlg.StoredKind(), 2);
    EXPECT_EQ(dlg.OrdersKind(), 1);
    // No phase is open yet; the tutorial below, which waits for no opponent, reaches phase 2 in
    // the same launch.
    EXPECT_EQ(RecorderOf(dlg)->Phase(), -1);
    EXPECT_FALSE(dlg.Flags().IsExiting());
    EXPECT_FALSE(dlg.IsEndTurnEnabled()); // until the handshake starts the game
}

TEST_F(Launch, ATutorialCommencesAndOpensItsFirstOrdersPhase) {
    host.playData.gameMode = 2;
    host.playData.scenarioPath = "scenario1.map";
    LaunchNow();
    EXPECT_TRUE(Squawks().empty());
    // Unlike the network game, no collection is fetched, no chat link opened and no deck chosen,
    // yet the chat agent is still started.
    EXPECT_EQ(host.steps,
              (std::vector<std::string>{"MakeGame", "FetchCosts", "LoadScenario scenario1.map",
                                        "ChatAgentStart"}));
    EXPECT_EQ(kernel.view, 1); // the tutorial's player is blue
    EXPECT_EQ(dlg.StoredKind(), 1);
    EXPECT_EQ(RecorderOf(dlg)->Phase(), 2); // the orders phase is open
    EXPECT_EQ(dlg.TurnHost().CurrentTurn(), 0);  // the first turn is still 0
    EXPECT_TRUE(dlg.IsEndTurnEnabled());
    EXPECT_EQ(host.progressEnds, (std::vector<std::string>{"Launching"}));
}

TEST_F(Launch, AReplayIsHandedToTheLogViewer) {
    host.playData.gameMode = 3;
    kernel.ordersLive = false;
    LaunchNow();
    EXPECT_TRUE(Squawks().empty());
    EXPECT_EQ(host.replayStarted, 1);
    EXPECT_EQ(dlg.OrdersKind(), 2);
    // The end turn button stays off after a replay's launch, whereas the tutorial's launch turns
    // it on.
    EXPECT_FALSE(dlg.IsEndTurnEnabled());
}

} // namespace
} // namespace qvtest
