// The blue client of the network game over the chat server, as a program
// of its own (the dispatcher is process-wide). The test that starts it
// names the server, the game channel and a report file; the program logs
// on as Bob, is launched by 1529, plays the scripted turns, takes the red
// player's concession and the server's game over, and writes what it saw.
// Run without those settings it does nothing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "foundation/tests/test_log.h"
#include "gamewindow/tests/server_game.h"
#include "testsupport/widget_app.h"

namespace {

char g_name[] = "kernel_window_peer";
[[maybe_unused]] auto* const g_env = qvtest::AddWidgetAppEnvironment(g_name);

TEST(GamePeer, PlaysTheBlueSideOverTheChatServer) {
    const char* server = std::getenv(qvtest::kPeerServerVar);
    const char* channel = std::getenv(qvtest::kPeerChannelVar);
    const char* report = std::getenv(qvtest::kPeerReportVar);
    if (!server || !channel || !report) GTEST_SKIP() << "started without a game to play";
    qvtest::LogCapture log(6);
    std::ofstream out(report);
    auto say = [&](const std::string& line) { out << line << std::endl; };

    const char* scenario = std::getenv(qvtest::kPeerScenarioVar);
    qvtest::ServerGameClient blue(false, server, channel);
    if (scenario && std::string(scenario) == "nodeck") {
        // No deck is chosen: the start fails, and the game server is told.
        blue.client.host.deckAnswer = -1;
        ASSERT_FALSE(blue.Launch());
        ASSERT_TRUE(qvtest::WaitPumping(
            [&] { return log.Has("IrcSend :PRIVMSG #LaunchErr :"); }, 10000));
        say("NOT STARTED");
        for (const std::string& step : blue.client.host.steps) say("STEP " + step);
        say("END");
        return;
    }
    ASSERT_TRUE(blue.Launch()) << blue.dispatcher.LastError();
    say("LAUNCHED");
    ASSERT_TRUE(qvtest::WaitPumping([&] { return blue.Started(); }));
    say("STARTED " + blue.client.dlg.ChatAgent()->StateText() + " SEED " +
        std::to_string(blue.client.dlg.ChatAgent()->Seed()));
    const bool cut = scenario && std::string(scenario) == "cut";
    for (int turn = 1; turn <= qvtest::kServerGameTurns; ++turn) {
        ASSERT_TRUE(blue.PlayTurn(turn)) << "turn " << turn;
        say(blue.turns.back().Line());
        if (cut && turn == 1) {
            // The server cuts this client; it connects and logs on again,
            // and its chat agent rejoins the game channel with 992.
            ASSERT_TRUE(qvtest::WaitPumping([&] { return !blue.dispatcher.IsOnline(); }, 60000));
            say("CUT");
            ASSERT_TRUE(qvtest::WaitPumping(
                [&] {
                    XQ::CIrcSource* source = blue.dispatcher.Source();
                    return source && (source->IsOnline() || source->RI() == 0);
                },
                60000));
            ASSERT_TRUE(qvtest::WaitPumping([&] { return log.Has("received 993"); }, 60000))
                << log.Text().substr(0, 4000);
            say("BACK");
        }
    }
    // The red player concedes: this side wins and leaves once the game
    // server has said the game is over.
    const std::string gameOver = "IrcParse ::#Quorvel PRIVMSG " + std::string(channel) + " :G_60_";
    ASSERT_TRUE(qvtest::WaitPumping([&] {
        return blue.client.host.leaveCount == 1 && log.Has(gameOver);
    })) << log.Text().substr(0, 4000);
    say("RESULT " + std::to_string(blue.client.Victory().LocalResult()));
    for (const std::string& box : blue.client.boxes) say("BOX " + box);
    say("GAMEOVER 60");
    say(std::string("CHECKSUM ERRORS ") + (log.Has("Checksum Error") ? "some" : "none"));
    say("END");
}

} // namespace
