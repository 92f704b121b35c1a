// The reader on a real game log: two headless games over the loopback
// write the process log while they play, Ann's side logging the chat lines
// of the game channel as a client's dispatcher does (sent lines as IrcSend,
// received ones as IrcParse); the reader then steps through that log.
#include <gtest/gtest.h>

#include <algorithm>

#include "foundation/tests/test_log.h"
#include "gamewindow/tests/network_fixture.h"
#include "lobby/challenge_data.h"
#include "shell/logviewer/tests/log_sheet_fake.h"

namespace qvtest {
namespace {

class RealLog : public NetworkGameFixture {
protected:
    // Plays a short game with a concession by red and answers its log.
    std::string PlayLoggedGame(int turns) {
        LogCapture log(5);
        KZ::SServerPlayData play;
        play.m_mode = 1;
        play.m_player = "Ann";
        play.m_trainer = "Bob";
        play.m_channel = "#gc1";
        play.m_server = XQ::ServerAddress("127.0.0.1", 6667);
        play.m_initiative = true;
        WriteRecordLine(play, 5);
        link.Endpoint(0).SetLogged(true);
        Launch();
        for (int turn = 1; turn <= turns; ++turn) PlayTurn(turn);
        qvplatform::PushBoxAnswer(IDYES);
        red.dlg.AskConcede();
        Settle();
        link.Endpoint(0).SetLogged(false);
        return log.Text();
    }
};

TEST_F(RealLog, TheReaderStepsThroughAPlayedGameTurnByTurn) {
    const int turns = 8;
    const std::string text = PlayLoggedGame(turns);
    FakeLogSheet sheet;
    sheet.path = (FreshDir("reallog") / "Game.txt").string();
    WriteFile(sheet.path, text);
    CLogViewer viewer(sheet);

    std::vector<std::string> stops;
    std::vector<std::pair<int, int>> delivered;
    int ready = 0;
    auto gathered = [&](const std::string& name) {
        return viewer.Messages().MessageCount(name) > 0 && viewer.Messages().Front(name).IsReady();
    };
    for (int i = 0; i < 5000; ++i) {
        const bool answer = viewer.Step();
        const std::string stop = viewer.LastStop();
        if (stop.empty()) break;
        stops.push_back(stop);
        if (stop != "ORDERS") {
            EXPECT_TRUE(answer) << stop << " at line " << viewer.LineCount();
            continue;
        }
        EXPECT_EQ(answer, gathered("Ann") && gathered("Bob")) << "line " << viewer.LineCount();
        if (!answer) continue;
        ++ready;
        viewer.DeliverTurn([&](const QVStringList& m, int code) {
            delivered.push_back({m.GetGmsgType(), code});
        });
    }
    ASSERT_FALSE(stops.empty());
    // Both clients wrote the board and each turn's records into the one log.
    EXPECT_EQ(stops.front(), "LOGSTART");
    EXPECT_EQ(std::count(stops.begin(), stops.end(), "LOGSTART"), 2);
    EXPECT_GE(std::count(stops.begin(), stops.end(), "ANCHOR"), 2 * turns);
    EXPECT_EQ(std::count(stops.begin(), stops.end(), "ORDERS"), 2 * turns);
    // Each turn's orders of both players are handed over once, local first.
    EXPECT_EQ(ready, turns);
    ASSERT_EQ(delivered.size(), static_cast<std::size_t>(2 * turns));
    for (std::size_t i = 0; i < delivered.size(); ++i)
        EXPECT_EQ(delivered[i], (std::pair<int, int>{kGmsgOrders, i % 2 ? 0 : -1})) << i;

    // The pages: the play data, the start handshake, the board and the end.
    EXPECT_EQ(sheet.channel, "#gc1");
    // The recorded play data, kept for a replay of the game.
    EXPECT_EQ(viewer.PlayData().m_mode, 3);
    EXPECT_EQ(viewer.PlayData().m_player, "Ann");
    EXPECT_EQ(viewer.PlayData().m_trainer, "Bob");
    EXPECT_EQ(viewer.PlayData().m_channel, "#gc1");
    EXPECT_TRUE(viewer.PlayData().m_initiative);
    EXPECT_EQ(sheet.port, "6667");
    EXPECT_EQ(viewer.Player(0)->name, "Ann");
    EXPECT_EQ(viewer.Player(0)->isRed, 1);
    EXPECT_EQ(viewer.Player(0)->house, 1);
    EXPECT_EQ(viewer.Player(1)->house, 2);
    EXPECT_EQ(viewer.Player(1)->houseName, HouseName(2));
    EXPECT_EQ(sheet.seed, 777);
    EXPECT_EQ(sheet.ready, 1);
    EXPECT_FALSE(sheet.world.empty());
    EXPECT_NE(sheet.protocol.find("_: Terrain:"), std::string::npos) << sheet.protocol;
    EXPECT_NE(sheet.protocol.find("L: concedes"), std::string::npos) << sheet.protocol;
    EXPECT_EQ(sheet.result, "Lose");
    // The kernel's training records of both clients reached the viewer (the
    // scripted orders write no other order records).
    EXPECT_GE(std::count(sheet.orders.begin(), sheet.orders.end(), "TRRE"), 2 * 6);
}

} // namespace
} // namespace qvtest
