// The program killed (SIGKILL) at random points while it records game
// results: after each start the players' tallies and the games log agree,
// and no game is left open.
#include <gtest/gtest.h>

#include <QProcess>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "chat/irc_message.h"
#include "server/server_store.h"
#include "server/tests/chat_wire.h"
#include "server/tests/store_engines.h"
#include "testsupport/event_wait.h"
#include "testsupport/test_dirs.h"

namespace {

namespace fs = std::filesystem;

class KilledServerTest : public qvtest::OnEachEngine {
protected:
    // Starts the program on the store; its chat port, or 0.
    int Start() {
        fs::remove(m_home / "port");
        const char* built = std::getenv("QV_BUILD_HOME");
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.start(QString::fromLocal8Bit(built ? built : ".") + "/bin/quorvel-server",
                        {"--home", QString::fromStdString(m_home.string()), "--database",
                         QString::fromStdString(m_database), "--port", "0", "--chat-port", "0",
                         "--port-file", QString::fromStdString((m_home / "port").string()),
                         "--quiet"});
        if (!m_process.waitForStarted(10000)) return 0;
        qvtest::WaitUntil(
            [&] {
                return fs::exists(m_home / "port") || m_process.state() == QProcess::NotRunning;
            },
            20000);
        std::ifstream file(m_home / "port");
        int http = 0, chat = 0;
        file >> http >> chat;
        return chat;
    }
    void Kill() {
        m_process.kill();
        m_process.waitForFinished(10000);
    }

    // What the store says, read beside the running server.
    struct Tally {
        int aliceWon = -1, bobLost = -1, loggedWins = -1, open = -1, games = -1;
    };
    Tally Read() const {
        Tally t;
        const auto location = qvserver::StoreLocation::Parse(m_database, nullptr);
        qvserver::ServerStore store(*location);
        std::string error;
        EXPECT_TRUE(store.Open(&error)) << error;
        QSqlDatabase db = QSqlDatabase::database(store.ConnectionName());
        auto number = [&](const char* sql) {
            QSqlQuery q(db);
            return q.exec(QString::fromLatin1(sql)) && q.next() ? q.value(0).toInt() : -1;
        };
        t.aliceWon = number("SELECT COALESCE(MAX(t0), 0) FROM players WHERE login = 'alice'");
        t.bobLost = number("SELECT COALESCE(MAX(t1), 0) FROM players WHERE login = 'bob'");
        t.loggedWins = number("SELECT count(*) FROM games WHERE result = 'won'"
                              " AND winner = 'alice'");
        t.open = number("SELECT count(*) FROM games WHERE ended IS NULL");
        t.games = number("SELECT count(*) FROM games");
        return t;
    }

    fs::path m_home;
    std::string m_database;
    QProcess m_process;
};

QV_ON_EACH_ENGINE(KilledServerTest);

} // namespace

TEST_P(KilledServerTest, TalliesAndTheGamesLogAgreeWhereverAKillFalls) {
    m_home = qvtest::FreshDir("killed");
    m_database = NewConnectionText("killed");
    {
        const auto location = qvserver::StoreLocation::Parse(m_database, nullptr);
        ASSERT_TRUE(location);
        qvserver::ServerStore store(*location);
        std::string error;
        ASSERT_TRUE(store.Open(&error)) << error;
        qvtest::MakeQuick(store);
        for (const char* login : {"alice", "bob"})
            ASSERT_TRUE(store.AddAccount(login, std::string(login) + "-pw1", &error)) << error;
    }
    // A fixed seed: a failure comes again on the next run.
    QRandomGenerator random(97);
    int kills = 0;
    for (int round = 0; round <= 20; ++round) {
        const int port = Start();
        ASSERT_GT(port, 0) << m_process.readAll().toStdString();
        // The killed server's database session can outlive it a moment: the
        // new server closes its games once it is seen gone.
        Tally t = Read();
        qvtest::WaitUntil(
            [&] {
                t = Read();
                return t.open == 0;
            },
            30000);
        EXPECT_EQ(t.open, 0) << "round " << round;
        EXPECT_EQ(t.games, round) << "round " << round;
        EXPECT_EQ(t.aliceWon, t.loggedWins) << "round " << round;
        EXPECT_EQ(t.bobLost, t.loggedWins) << "round " << round;
        if (round == 20) break;

        qvtest::ChatWire alice(static_cast<quint16>(port), "alice", "alice-pw1");
        qvtest::ChatWire bob(static_cast<quint16>(port), "bob", "bob-pw1");
        ASSERT_TRUE(alice.Online() && bob.Online());
        alice.Priv("bob", "CHAL", "alice_Veldt_-1_N_S_N_1747_4_N_Veldt");
        ASSERT_FALSE(bob.Next(":CHAL_alice").empty());
        bob.Priv("alice,#Quorvel", "ACPT", "alice_Veldt_N_N_1747");
        const std::string play = alice.Next(":PLAY_");
        const std::string channel = XQ::WordOf(play.substr(play.find(":PLAY_") + 6), 4, "_");
        ASSERT_FALSE(channel.empty()) << play;
        alice.Line("JOIN " + channel);
        bob.Line("JOIN " + channel);
        ASSERT_FALSE(bob.Next(channel + " :End of").empty());
        alice.Line("PRIVMSG " + channel + " :G_8_2__!0.0*0*0__alice_3 1 2 99_");
        bob.Line("PRIVMSG " + channel + " :G_7_2__!0.0*0*0__bob_3 1 2_");
        ASSERT_FALSE(alice.Next(channel + " :G_30_0__").empty());
        alice.Line("PRIVMSG " + channel + " :G_40_0__");
        bob.Line("PRIVMSG " + channel + " :G_41_0__");
        // Before the results are read, while they are written, or after;
        // every fourth round once the players heard the game is over, when
        // it is in the store.
        if (round % 4 == 3) ASSERT_FALSE(alice.Next(channel + " :G_60_0__").empty());
        std::this_thread::sleep_for(std::chrono::microseconds(random.bounded(3000)));
        Kill();
        ++kills;
    }
    EXPECT_EQ(kills, 20);
    EXPECT_GE(Read().loggedWins, 5) << "the rounds that waited for the end";
    Kill();
}
