// A network game over the real chat server: the server in this process on
// 127.0.0.1 with two real accounts, the red client's game window here and
// the blue client's in the peer program. Both are launched by 1529 with
// play data naming the game channel, run the start handshake until the
// game server's ready, play three turns of scripted orders in step, and
// end through the red player's concession and the server's game over.
#include <gtest/gtest.h>

#include <QHostAddress>
#include <QProcess>
#include <QProcessEnvironment>

#include <algorithm>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/tests/test_log.h"
#include "gamewindow/tests/game_peer_process.h"
#include "gamewindow/tests/server_game.h"
#include "server/chat_server.h"
#include "server/game_log.h"
#include "server/server_store.h"

namespace qvtest {
namespace {

// The chat server in this process on 127.0.0.1 with the accounts Ann and
// Bob, and a game channel opened for the two of them.
class ServerGame : public ::testing::Test {
protected:
    void Open(const std::string& gameChannel) {
        m_store = std::make_unique<qvserver::ServerStore>(
            QString::fromStdString((FreshDir("e2e") / "db.sqlite").string()));
        std::string error;
        ASSERT_TRUE(m_store->Open(&error)) << error;
        ASSERT_TRUE(m_store->AddAccount("Ann", "Ann-pw1", &error)) << error;
        ASSERT_TRUE(m_store->AddAccount("Bob", "Bob-pw1", &error)) << error;
        m_server = std::make_unique<qvserver::ChatServer>(*m_store, qvserver::ChatOptions{});
        ASSERT_TRUE(m_server->Listen(QHostAddress::LocalHost, 0));
        address = "127.0.0.1:" + std::to_string(m_server->Port());
        channel = gameChannel;
        ASSERT_TRUE(m_server->OpenGame(channel, "Ann", "Bob"));
    }
    qvserver::ChatServer& Server() { return *m_server; }

    std::string address;
    std::string channel;

private:
    std::unique_ptr<qvserver::ServerStore> m_store;
    std::unique_ptr<qvserver::ChatServer> m_server;
};

TEST_F(ServerGame, TwoWindowsInTwoProcessesPlayThroughTheChatServer) {
    LogCapture log(6);
    ASSERT_NO_FATAL_FAILURE(Open("#gc31"));

    // The blue client: its own process.
    std::filesystem::path report = FreshDir("peer") / "report.txt";
    CGamePeer peer;
    ASSERT_TRUE(peer.Start(QV_GAME_PEER, address, channel, report));
    auto peerSaid = [&](const std::string& key) { return peer.Said(key); };
    ASSERT_TRUE(WaitPumping([&] { return peerSaid("LAUNCHED"); }, 60000));

    // The red client here, launched by 1529 like the blue one.
    ServerGameClient red(true, address, channel);
    ASSERT_TRUE(red.Launch()) << red.dispatcher.LastError();
    ASSERT_TRUE(WaitPumping([&] { return red.Started(); }));
    // The handshake ran on the game channel and the game server's ready
    // (30) started the game on both sides, with the blue init's seed.
    EXPECT_EQ(red.client.dlg.ChatAgent()->StateText(), "RIP-");
    EXPECT_EQ(red.client.dlg.ChatAgent()->Seed(), kServerGameSeed);
    EXPECT_TRUE(log.Has("IrcParse ::#Quorvel PRIVMSG " + channel + " :G_30_"));
    ASSERT_TRUE(WaitPumping([&] { return peerSaid("STARTED"); }));
    EXPECT_EQ(peer.ReportAfter("STARTED"), "RIP- SEED " + std::to_string(kServerGameSeed));
    for (int i = 0; i < 2; ++i) {
        CGamePlayer* p = red.client.kernel.Player(i);
        EXPECT_EQ(p->GetName(), i == 0 ? "Ann" : "Bob");
        EXPECT_EQ(p->GetHouse(), i + 1);
    }

    // Three turns, in step: each turn's summaries compared on both sides
    // without an out-of-sync report, and the same shared draws and game on
    // both sides after each turn.
    for (int turn = 1; turn <= kServerGameTurns; ++turn) {
        ASSERT_TRUE(red.PlayTurn(turn)) << "turn " << turn;
        const STurnSeen& seen = red.turns.back();
        EXPECT_EQ(seen.reported, 0) << "turn " << turn;
        EXPECT_EQ(seen.compared, turn + 1) << "turn " << turn;
        std::string key = "TURN " + std::to_string(turn + 1);
        ASSERT_TRUE(WaitPumping([&] { return peerSaid(key); })) << "turn " << turn;
        EXPECT_EQ(key + " " + peer.ReportAfter(key), seen.Line()) << "turn " << turn;
    }
    EXPECT_GE(red.client.trained, 2);

    // Red concedes from the menu; the game server answers the concession
    // with its game over (60), and both windows leave for the lobby.
    qvplatform::PushBoxAnswer(IDYES);
    red.client.dlg.AskConcede();
    const std::string gameOver = "IrcParse ::#Quorvel PRIVMSG " + channel + " :G_60_";
    ASSERT_TRUE(WaitPumping([&] { return red.client.host.leaveCount == 1 && log.Has(gameOver); }));
    EXPECT_EQ(red.client.Victory().LocalResult(), kGmsgDefeat);
    EXPECT_EQ(red.client.host.nextView, kViewLobby);
    ASSERT_TRUE(
        WaitPumping([&] { return peer.Process().state() == QProcess::NotRunning; }, 60000));
    EXPECT_EQ(peer.Process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(peer.Process().exitCode(), 0);
    std::vector<std::string> said = peer.ReportLines();
    EXPECT_EQ(peer.ReportAfter("RESULT"), std::to_string(kGmsgVictory));
    EXPECT_EQ(peer.ReportAfter("BOX"), "GameConcede");
    EXPECT_EQ(peer.ReportAfter("GAMEOVER"), "60");
    EXPECT_EQ(peer.ReportAfter("CHECKSUM ERRORS"), "none");
    EXPECT_FALSE(said.empty() || said.back() != "END") << (said.empty() ? "" : said.back());
    EXPECT_FALSE(log.Has("Checksum Error"));
    // Leaving the game view leaves the game channel.
    red.client.dlg.DestroyView();
    EXPECT_FALSE(red.dispatcher.InGameChannel());
    EXPECT_TRUE(red.dispatcher.IsOnline());
    EXPECT_TRUE(log.Has("IrcSend :PART " + channel + "\n"));
    // The server relayed the game: each side's messages reached the other
    // under the server's prefix, scrambled for the recipient.
    EXPECT_TRUE(log.Has("IrcParse ::Bob GMSG " + channel + " :"));
}

// The blue side cannot start (no deck chosen) after the red one has joined
// the game channel: blue tells the game server, which tells red, and red
// leaves the board with its message instead of waiting.
TEST_F(ServerGame, ASideThatCannotStartTellsTheOtherWhichLeaves) {
    LogCapture log(6);
    ASSERT_NO_FATAL_FAILURE(Open("#gc32"));

    ServerGameClient red(true, address, channel);
    ASSERT_TRUE(red.Launch()) << red.dispatcher.LastError();
    EXPECT_EQ(red.client.host.leaveCount, 0) << "red waits in the channel";

    std::filesystem::path report = FreshDir("peer") / "report.txt";
    CGamePeer peer;
    ASSERT_TRUE(peer.Start(QV_GAME_PEER, address, channel, report, "nodeck"));
    ASSERT_TRUE(WaitPumping([&] { return red.client.host.leaveCount == 1; }, 60000))
        << log.Text().substr(0, 4000);
    EXPECT_EQ(red.client.boxes, std::vector<std::string>{"GameNotStarted"});
    EXPECT_FALSE(red.client.dlg.ChatAgent()->HasCommenced());
    EXPECT_EQ(red.client.host.nextView, kViewLobby);
    ASSERT_TRUE(
        WaitPumping([&] { return peer.Process().state() == QProcess::NotRunning; }, 60000));
    EXPECT_EQ(peer.Process().exitCode(), 0);
    const std::vector<std::string> said = peer.ReportLines();
    EXPECT_EQ(peer.ReportAfter("NOT"), "STARTED");
    EXPECT_NE(std::find(said.begin(), said.end(), "STEP ChooseDeck Choose Your Deck!"), said.end());
    EXPECT_EQ(Server().Games().Latest(1)[0].result, "unplayed");
    red.client.dlg.DestroyView();
}

} // namespace
} // namespace qvtest
