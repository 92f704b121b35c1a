// A lost connection in a network game over the real chat server: the red
// client's drawn game window here, the blue client in the peer program.
// The server cuts the blue client after the first turn; the red window
// shows the opponent-lost dialog with its countdown. Either the blue client
// logs on again and rejoins, the reconnection handshake resends what each
// side missed, the dialog closes, and the game plays on in step; or the
// server turns its log-ons away until the countdown has ended, and red
// claims the game.
#include <gtest/gtest.h>

#include <QHostAddress>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/folders.h"
#include "foundation/tests/test_log.h"
#include "gamescreen/assets/interface_assets.h"
#include "gamescreen/board/tests/built_media.h"
#include "gamescreen/screen/disp_reconn_dlg.h"
#include "gamescreen/screen/mage_board_screen.h"
#include "graphics/chat_display.h"
#include "gamewindow/tests/game_peer_process.h"
#include "gamewindow/tests/server_game.h"
#include "graphics/media_caches.h"
#include "kernel/agents/game_messages.h"
#include "platform/time_scale.h"
#include "server/chat_server.h"
#include "server/server_store.h"

namespace qvtest {
namespace {

// The server with both accounts, the blue peer program started, and the red
// client's drawn window launched and through its first turn.
class ReconnServer : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(UseBuiltBitmaps());
        std::string error;
        ASSERT_TRUE(store.Open(&error)) << error;
        ASSERT_TRUE(store.AddAccount("Ann", "Ann-pw1", &error)) << error;
        ASSERT_TRUE(store.AddAccount("Bob", "Bob-pw1", &error)) << error;
        ASSERT_TRUE(server.Listen(QHostAddress::LocalHost, 0));
        const std::string address = "127.0.0.1:" + std::to_string(server.Port());
        const std::string channel = "#gc32";
        ASSERT_TRUE(server.OpenGame(channel, "Ann", "Bob"));

        ASSERT_TRUE(peer.Start(QV_GAME_PEER, address, channel, report, "cut"));
        ASSERT_TRUE(WaitPumping([&] { return PeerSaid("LAUNCHED"); }, 60000));

        drawn = new CMageBoardScreen;
        red = std::make_unique<ServerGameClient>(true, address, channel,
                                                 std::unique_ptr<IMageScreen>(drawn));
        ASSERT_TRUE(red->Launch()) << red->dispatcher.LastError();
        ASSERT_TRUE(WaitPumping([&] { return red->Started(); }));
        dialog = drawn->ReconnectDialog();
        ASSERT_NE(dialog, nullptr);
        ASSERT_EQ(&XQ::GetDispReconn(), dialog);

        ASSERT_TRUE(red->PlayTurn(1));
        ASSERT_TRUE(WaitPumping([&] { return PeerSaid("TURN 2"); }));
    }
    void TearDown() override {
        peer.Stop();
        if (red) red->client.dlg.DestroyView();
        red.reset();
        ClearImageSlots();
        KZ::ClearMediaCaches();
    }
    bool PeerSaid(const std::string& key) const { return peer.Said(key); }

    LogCapture log{6};
    qvserver::ServerStore store{QString::fromStdString((FreshDir("e2e") / "db.sqlite").string())};
    qvserver::ChatServer server{store, qvserver::ChatOptions{}};
    std::filesystem::path report = FreshDir("peer") / "report.txt";
    CGamePeer peer;
    CMageBoardScreen* drawn = nullptr;
    std::unique_ptr<ServerGameClient> red;
    KUI::CDispReconnDlg* dialog = nullptr;
};

TEST_F(ReconnServer, ACutClientRejoinsAndTheGameGoesOnInStep) {
    // What the dialog shows while it is up (inside its modal run).
    std::string page, countdown;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (page.empty() && dialog->isVisible() && dialog->TimerText()) {
            page = dialog->Pages().at(0);
            countdown = dialog->TimerText()->text().toStdString();
        }
    });
    watch.start(5);
    ASSERT_TRUE(server.DropClient("Bob"));
    ASSERT_TRUE(WaitPumping([&] { return !page.empty(); }, 30000));
    EXPECT_EQ(page.substr(0, page.find("\r\n")), "Bob has lost connection!");
    EXPECT_EQ(countdown, "Waiting for Bob: 00:30");
    // The blue client comes back: the dialog closes and the chat says so.
    ASSERT_TRUE(WaitPumping([&] { return PeerSaid("BACK") && !dialog->isVisible(); }, 60000));
    watch.stop();
    EXPECT_TRUE(drawn->ChatDisplay()->toPlainText().contains("Bob has reconnected."));
    // Red answered 993 after resending; blue resent in turn and closed with 994.
    EXPECT_TRUE(log.Has("Reconnection: received 992"));
    EXPECT_TRUE(WaitPumping([&] { return log.Has("Reconnection: received 994"); }));
    EXPECT_FALSE(dialog->IsWaiting());
    EXPECT_EQ(dialog->Button(kJmdTextButton0), nullptr); // no claims offered

    // The turns' walks and battles at a tenth of their intervals.
    qvplatform::CTimeScaleScope timeScale{0.1};
    for (int turn = 2; turn <= kServerGameTurns; ++turn) {
        ASSERT_TRUE(red->PlayTurn(turn)) << "turn " << turn;
        const STurnSeen& seen = red->turns.back();
        EXPECT_EQ(seen.reported, 0) << "turn " << turn;
        std::string key = "TURN " + std::to_string(turn + 1);
        ASSERT_TRUE(WaitPumping([&] { return PeerSaid(key); })) << "turn " << turn;
        EXPECT_EQ(key + " " + peer.ReportAfter(key), seen.Line()) << "turn " << turn;
    }

    qvplatform::PushBoxAnswer(IDYES);
    red->client.dlg.AskConcede();
    ASSERT_TRUE(WaitPumping([&] { return red->client.host.leaveCount == 1; }));
    ASSERT_TRUE(
        WaitPumping([&] { return peer.Process().state() == QProcess::NotRunning; }, 60000));
    EXPECT_EQ(peer.Process().exitCode(), 0);
    std::vector<std::string> lines = peer.ReportLines();
    EXPECT_EQ(peer.ReportAfter("CHECKSUM ERRORS"), "none");
    EXPECT_FALSE(lines.empty() || lines.back() != "END") << (lines.empty() ? "" : lines.back());
    EXPECT_FALSE(log.Has("Checksum Error"));
}

// The blue client cannot log on again before the wait is over: the count
// ends with exactly one 991, the claims show, and "I Win!" sends 40.
TEST_F(ReconnServer, WhenTheCutClientStaysAwayTheCountEndsAndRedClaimsTheWin) {
    // The dialog's thirty seconds counted at a fiftieth of a second each.
    qvplatform::CTimeScaleScope timeScale{0.02};
    server.RefuseLogons("Bob", 120000);
    bool claimed = false;
    std::string page;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (claimed || !dialog->isVisible() || !dialog->Button(kJmdTextButton0)) return;
        page = dialog->Pages().at(0);
        for (int i = 0; i < 3; ++i) {
            QPushButton* b = dialog->Button(kJmdTextButton0 + i);
            EXPECT_TRUE(b && b->isVisible()) << i;
        }
        EXPECT_EQ(dialog->Button(kJmdTextButton0 + 3), nullptr);
        claimed = true;
        QTest::mouseClick(dialog->Button(kJmdTextButton0), Qt::LeftButton); // "I Win!"
    });
    watch.start(20);
    ASSERT_TRUE(server.DropClient("Bob"));
    // The wait is thirty ticks of the dialog's own timer.
    ASSERT_TRUE(WaitPumping([&] { return claimed && !dialog->isVisible(); }, 90000));
    watch.stop();
    EXPECT_EQ(page.substr(0, page.find("\r\n")), "Bob did not reconnect in time.");
    // Every 991 this client takes is logged as a line received.
    std::size_t expiries = 0;
    for (std::size_t at = 0;
         (at = log.Text().find("PRIVMSG #gc32 :G_991_", at)) != std::string::npos; ++at)
        ++expiries;
    EXPECT_EQ(expiries, 1u);
    EXPECT_EQ(dialog->result(), 0);
    // The claim, 40, goes out once the dialog's run is over.
    EXPECT_TRUE(log.Has("Sending Victory Message"));
    EXPECT_EQ(red->client.Victory().LocalResult(), kGmsgVictory);
    EXPECT_FALSE(log.Has("received 992"));
}

} // namespace
} // namespace qvtest
