#include "server/chat_realms.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QHostAddress>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTcpSocket>
#include <QVariant>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "chat/irc_logon.h"
#include "chat/irc_message.h"
#include "chat/irc_privmsg.h"
#include "foundation/version_info.h"
#include "server/chat_server.h"
#include "server/game_log.h"
#include "server/matchmaker.h"
#include "server/server_store.h"
#include "server/tests/chat_wire.h"
#include "server/tests/store_engines.h"
#include "testsupport/event_wait.h"
#include "testsupport/test_app.h"
#include "testsupport/test_dirs.h"

namespace {

using qvserver::ChatRealms;
using Wire = qvtest::ChatWire;

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

bool AnyHolds(const std::vector<std::string>& lines, const std::string& part) {
    for (const std::string& l : lines)
        if (Contains(l, part)) return true;
    return false;
}

// On each engine, so that the records and the game log are tried on both.
class ChatRealmsTest : public qvtest::OnEachEngine {
protected:
    void SetUp() override {
        OnEachEngine::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        m_location = NewLocation("realms");
        m_store = std::make_unique<qvserver::ServerStore>(m_location);
        std::string error;
        ASSERT_TRUE(m_store->Open(&error)) << error;
        qvtest::MakeQuick(*m_store);
        for (const char* login : {"alice", "bob", "carl", "dave"})
            ASSERT_TRUE(m_store->AddAccount(login, std::string(login) + "-pw1", &error)) << error;
        StartServer();
    }
    void StartServer() {
        m_server = std::make_unique<qvserver::ChatServer>(*m_store, qvserver::ChatOptions{});
        m_realms = std::make_unique<ChatRealms>(*m_server, *m_store);
        std::string error;
        ASSERT_TRUE(m_realms->Install(&error)) << error;
        ASSERT_TRUE(m_server->Listen(QHostAddress::LocalHost, 0));
    }
    // The server stops as a crash stops it: nothing more is written, and
    // the store is closed; then it starts again on the same store.
    void Restart() {
        m_realms.reset();
        m_server.reset();
        m_store.reset();
        m_store = std::make_unique<qvserver::ServerStore>(m_location);
        std::string error;
        ASSERT_TRUE(m_store->Open(&error)) << error;
        qvtest::MakeQuick(*m_store);
        StartServer();
    }
    QSqlQuery Sql(const QString& text) const {
        QSqlQuery q(QSqlDatabase::database(m_store->ConnectionName()));
        EXPECT_TRUE(q.exec(text)) << q.lastError().text().toStdString();
        return q;
    }
    int Count(const QString& text) const {
        QSqlQuery q = Sql(text);
        return q.next() ? q.value(0).toInt() : -1;
    }
    // The game's players join, send their inits and hear that it started.
    static void Handshake(Wire& a, Wire& b, const std::string& channel) {
        a.Line("JOIN " + channel);
        b.Line("JOIN " + channel);
        ASSERT_FALSE(b.Next(channel + " :End of").empty());
        a.Line("PRIVMSG " + channel + " :G_8_2__!0.0*0*0__" + "a_3 1 2 99_");
        b.Line("PRIVMSG " + channel + " :G_7_2__!0.0*0*0__" + "b_3 1 2_");
        ASSERT_FALSE(a.Next(channel + " :G_30_0__").empty());
        ASSERT_FALSE(b.Next(channel + " :G_30_0__").empty());
    }

    qvserver::StoreLocation m_location;
    std::unique_ptr<Wire> Client(const std::string& login) {
        auto w = std::make_unique<Wire>(m_server->Port(), login, login + "-pw1");
        EXPECT_TRUE(w->Online()) << login;
        return w;
    }

    std::unique_ptr<qvserver::ServerStore> m_store;
    std::unique_ptr<ChatRealms> m_realms;
    std::unique_ptr<qvserver::ChatServer> m_server;
};

QV_ON_EACH_ENGINE(ChatRealmsTest);

} // namespace

TEST_P(ChatRealmsTest, SeedRealmsAndRanksFromTheRatings) {
    ASSERT_TRUE(ReadVersionInfo());
    const std::vector<qvserver::Realm> realms = m_realms->Realms();
    ASSERT_EQ(realms.size(), 6u);
    std::vector<std::string> names;
    for (const qvserver::Realm& r : realms) {
        names.push_back(r.name);
        EXPECT_LE(r.lowest, GetFileVersionNumber());
        EXPECT_GE(r.highest, GetFileVersionNumber());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Arboria", "Badlands", "Frost", "Pacifica", "Veldt",
                                               "Volgaria"}));
    EXPECT_NE(m_realms->FindRealm("#veldt"), nullptr);
    EXPECT_EQ(m_realms->FindRealm("#gc1"), nullptr);

    // Seed ratings: dora 3200, alice 2500, bob 1650, guest 1500 are ranked;
    // carl (0.4) and eve (not rated) are not.
    const qvserver::PlayerRecord dora = m_realms->RecordOf("dora");
    EXPECT_EQ(dora.stats.rank, 1);
    EXPECT_EQ(dora.stats.rankedCount, 4);
    EXPECT_EQ(XQ::RankTitleName(dora.stats.Title()), "Immortal");
    EXPECT_EQ(m_realms->RecordOf("bob").stats.rank, 3);
    EXPECT_EQ(m_realms->RecordText("alice"), "2,2500,0/0/0/0,0,0,0,2/4,0,Queen_of_the_Veldt");
    EXPECT_EQ(m_realms->RecordText("eve"), "6,0,0/0/0/0,0,0,0,4/4,64");
    // A login without a record gets a fresh unrated one; a new rating
    // moves the ranks.
    EXPECT_EQ(m_realms->RecordOf("newcomer").stats.rating, 0);
    ASSERT_TRUE(m_realms->SetRating("newcomer", 2800, 0));
    EXPECT_EQ(m_realms->RecordOf("newcomer").stats.rank, 2);
    EXPECT_EQ(m_realms->RecordOf("alice").stats.rank, 3);
    EXPECT_EQ(m_realms->RecordOf("alice").stats.rankedCount, 5);

    // A second install keeps what the store holds.
    ASSERT_TRUE(m_realms->SetBrag("alice", "changed"));
    qvserver::ChatServer other(*m_store, qvserver::ChatOptions{});
    ChatRealms again(other, *m_store);
    std::string error;
    ASSERT_TRUE(again.Install(&error)) << error;
    EXPECT_EQ(again.Realms().size(), 6u);
    EXPECT_EQ(again.RecordOf("alice").brag, "changed");
}

// The tag line typed at log-on is the brag that others read on the
// person's card; a blank one keeps the stored brag.
TEST_P(ChatRealmsTest, TheLogOnTagLineBecomesTheBrag) {
    {
        Wire carl(m_server->Port(), "carl", "carl-pw1", "Any clock_ok/ today");
        ASSERT_TRUE(carl.Online());
        EXPECT_EQ(m_realms->RecordOf("carl").brag, "Any clock_ok/ today");
        carl.Line("JOIN #Veldt");
        EXPECT_TRUE(Contains(carl.Next(" JOIN "), ",Any_clock/Uok//_today")) << "escaped again";
    }
    Wire again(m_server->Port(), "carl", "carl-pw1", "  ");
    ASSERT_TRUE(again.Online());
    EXPECT_EQ(m_realms->RecordOf("carl").brag, "Any clock_ok/ today");
}

// Ranks against a sort of every ranked player, for ratings in many bands,
// in one band, tied, unranked and unrated; through rating changes, a result
// and ratings changed behind the server's back (counted again at the next
// start). Reading a record writes nothing.
TEST_P(ChatRealmsTest, RanksAreCountedRightAndAReadWritesNothing) {
    const int before = Count(QStringLiteral("SELECT count(*) FROM players"));
    const qvserver::PlayerRecord stranger = m_realms->RecordOf("stranger");
    EXPECT_EQ(stranger.stats.rating, 0);
    EXPECT_EQ(stranger.number, ChatRealms::ColourNumber("stranger"));
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM players")), before)
        << "a record read made a row";

    struct Player {
        std::string login;
        double rating;
        int status;
    };
    std::vector<Player> players;
    QRandomGenerator random(7);
    for (int i = 0; i < 120; ++i) {
        // Ratings: spread, crowded into one band of eight, and exact ties
        // broken by the login, with a few unranked and unrated players.
        const double rating = i % 3 == 0   ? 1000 + random.bounded(3000)
                              : i % 3 == 1 ? 1600 + random.bounded(8) / 2.0
                                           : 1601.5;
        const int status = i % 17 == 0 ? 0x40 : 0;
        players.push_back({"p" + std::string(i % 2 ? "B" : "a") + std::to_string(i),
                           i % 23 == 0 ? 0.25 : rating, status});
        ASSERT_TRUE(m_realms->SetRating(players.back().login, players.back().rating, status));
    }
    auto check = [&](const char* when) {
        std::vector<std::pair<double, std::string>> ranked;
        for (const ChatRealms::SeedPlayer& p : ChatRealms::SeedPlayers())
            if (p.status == 0 && p.rating >= 0.5)
                ranked.emplace_back(p.rating, qvserver::FoldCase(p.login));
        for (const Player& p : players)
            if (p.status == 0 && p.rating >= 0.5)
                ranked.emplace_back(p.rating, qvserver::FoldCase(p.login));
        std::sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) {
            return a.first != b.first ? a.first > b.first : a.second < b.second;
        });
        for (const Player& p : players) {
            const XQ::SPersonStats stats = m_realms->RecordOf(p.login).stats;
            ASSERT_EQ(stats.rankedCount, static_cast<int>(ranked.size())) << when;
            const auto at = std::find(ranked.begin(), ranked.end(),
                                      std::make_pair(p.rating, qvserver::FoldCase(p.login)));
            const int want = at == ranked.end() ? static_cast<int>(ranked.size())
                                                : static_cast<int>(at - ranked.begin()) + 1;
            ASSERT_EQ(stats.rank, want) << when << ": " << p.login << " " << p.rating;
        }
    };
    check("as set");
    players[4].rating = 3999;
    players[5].status = 0x40;
    players[6].rating = 0;
    for (int i : {4, 5, 6})
        ASSERT_TRUE(m_realms->SetRating(players[i].login, players[i].rating, players[i].status));
    check("after changes");
    // Changed in the store alone: the next start counts the bands again.
    Sql(QStringLiteral("UPDATE players SET rating = 1601.5 WHERE login = 'pB7'"));
    players[7].rating = 1601.5;
    Restart();
    check("after a start");
}

// What a record costs does not grow with the players: with twenty thousand
// of them, a WHO of a channel reads a few rows, and no scan of the table.
TEST_P(ChatRealmsTest, ARecordReadsAFewRowsOfManyThousands) {
    if (!OnPostgres()) GTEST_SKIP() << "counted from PostgreSQL's statistics of the transaction";
    Sql(QStringLiteral("INSERT INTO players (login, number, rating, status)"
                       " SELECT 'load' || g, 1 + g % 16, 500 + (g * 7919) % 3000 + 0.5, 0"
                       " FROM generate_series(1, 20000) AS g"));
    Sql(QStringLiteral("ANALYZE players"));
    Restart();
    auto alice = Client("alice");
    auto bob = Client("bob");
    alice->Line("JOIN #Veldt");
    bob->Line("JOIN #Veldt");
    ASSERT_FALSE(bob->Next("#Veldt :End of").empty());
    ASSERT_TRUE(m_realms->SetRating("alice", 2100, 0));
    // The counts of the connection not yet in the statistics, before and
    // after four records.
    auto read = [this] {
        QSqlQuery q = Sql(QStringLiteral("SELECT seq_scan, COALESCE(idx_tup_fetch, 0) +"
                                         " seq_tup_read FROM pg_stat_xact_user_tables"
                                         " WHERE relname = 'players'"));
        return q.next() ? std::make_pair(q.value(0).toInt(), q.value(1).toInt())
                        : std::make_pair(-1, -1);
    };
    Sql(QStringLiteral("BEGIN"));
    const auto before = read();
    for (const char* login : {"alice", "bob", "load17", "nobody"}) m_realms->RecordOf(login);
    const auto after = read();
    Sql(QStringLiteral("ROLLBACK"));
    ASSERT_GE(before.first, 0);
    EXPECT_EQ(after.first, before.first) << "a scan of every player";
    EXPECT_LT(after.second - before.second, 400) << "rows read for four records";
    alice->Line("WHO #Veldt");
    EXPECT_EQ(alice->Until(" 315 ", " 352 ").size(), 3u);
}

// A server that stops with games open leaves their rows so; the next start
// closes them, once: "interrupted" for a game that had started, "unplayed"
// for one that had not. A second server on the store leaves a running
// one's games alone.
TEST_P(ChatRealmsTest, AStartClosesOnceTheGamesAStoppedServerLeftOpen) {
    auto alice = Client("alice");
    auto bob = Client("bob");
    ASSERT_TRUE(m_server->OpenGame("#gc901", "alice", "bob"));
    ASSERT_TRUE(m_server->OpenGame("#gc902", "carl", "dave"));
    Handshake(*alice, *bob, "#gc901");
    {
        qvserver::ServerStore other(m_location);
        std::string error;
        ASSERT_TRUE(other.Open(&error)) << error;
        qvserver::ChatServer beside(other, qvserver::ChatOptions{});
        EXPECT_EQ(beside.Games().ClosedAtInstall(), 0);
    }
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM games WHERE ended IS NULL")), 2);
    alice.reset();
    bob.reset();
    Restart();
    EXPECT_EQ(m_server->Games().ClosedAtInstall(), 2);
    const std::vector<qvserver::GameRecord> games = m_server->Games().Latest(2);
    ASSERT_EQ(games.size(), 2u);
    EXPECT_EQ(games[0].channel + " " + games[0].result, "#gc902 unplayed");
    EXPECT_EQ(games[1].channel + " " + games[1].result, "#gc901 interrupted");
    EXPECT_FALSE(games[1].ended.empty());
    Restart();
    EXPECT_EQ(m_server->Games().ClosedAtInstall(), 0);
    EXPECT_EQ(m_server->Games().Latest(2)[1].ended, games[1].ended) << "closed once";
}

// A server that stops just after another started (as a killed one's lock
// can outlive it for a moment on a database server) has its games closed
// by the newer one soon after, without a further start.
TEST_P(ChatRealmsTest, TheGamesOfAServerThatStopsJustAfterAStartAreClosedSoonAfter) {
    ASSERT_TRUE(m_server->OpenGame("#gc903", "alice", "bob"));
    {
        qvserver::ServerStore other(m_location);
        std::string error;
        ASSERT_TRUE(other.Open(&error)) << error;
        qvserver::ChatServer newer(other, qvserver::ChatOptions{});
        EXPECT_EQ(newer.Games().ClosedAtInstall(), 0);
        ASSERT_EQ(newer.Games().HeldAtInstall().size(), 1u);
        m_realms.reset();
        m_server.reset();
        m_store.reset();
        EXPECT_TRUE(qvtest::WaitUntil(
            [&] {
                const std::vector<qvserver::GameRecord> games = newer.Games().Latest(1);
                return !games.empty() && games[0].result == "unplayed";
            },
            20000));
    }
    Restart();
    EXPECT_EQ(m_server->Games().ClosedAtInstall(), 0) << "closed once";
}

TEST_P(ChatRealmsTest, ListWhoJoinNamesAndBragOnTheWire) {
    auto alice = Client("alice");
    auto bob = Client("bob");

    alice->Line("LIST");
    const std::vector<std::string> list = alice->Until(" 323 ");
    ASSERT_EQ(list.size(), 8u);
    EXPECT_TRUE(Contains(list[0], " 321 alice "));
    EXPECT_EQ(list[5], ":quorvel 322 alice #Veldt 0 :Veldt~Open+grassland+where+every+kind+of+game+"
                       "is+welcome.~B,0,1700,1999");
    EXPECT_TRUE(Contains(list[7], " 323 alice "));

    alice->Line("JOIN #Veldt");
    EXPECT_EQ(alice->Next(" JOIN "), ":alice!alice@quorvel JOIN :#Veldt 2,2500,0/0/0/0,0,0,0,2/4,0,"
                                     "Queen_of_the_Veldt");
    bob->Line("JOIN #Veldt");
    EXPECT_EQ(alice->Next(" JOIN "), ":bob!bob@quorvel JOIN :#Veldt 3,1650,0/0/0/0,0,0,0,3/4,0");
    bob->Line("WHO #Veldt");
    const std::vector<std::string> who = bob->Until(" 315 ", " 352 ");
    ASSERT_EQ(who.size(), 3u);
    EXPECT_EQ(who[0], ":quorvel 352 bob #Veldt alice quorvel quorvel alice H :0 "
                      "2,2500,0/0/0/0,0,0,0,2/4,0,Queen_of_the_Veldt");
    EXPECT_TRUE(Contains(who[1], " 352 bob #Veldt bob quorvel quorvel bob H :0 3,1650,"));
    EXPECT_EQ(who[2], ":quorvel 315 bob #Veldt :End of /WHO list.");

    // A brag to the channel is relayed and changes the record that later
    // WHO and JOIN lines carry.
    alice->Priv("#Veldt", "BRAG", "Back_again/U!");
    EXPECT_TRUE(Contains(bob->Next(" PRIVMSG "), "PRIVMSG #Veldt :BRAG_Back_again/U!"));
    EXPECT_EQ(m_realms->RecordOf("alice").brag, "Back again_!");
    bob->Line("WHO #Veldt");
    EXPECT_TRUE(Contains(bob->Next(" 352 "), ",Back_again/U!"));

    // NAMES without a channel: the realms and the game channels with people
    // in them, the game server first on a game channel, and one end.
    ASSERT_TRUE(m_server->OpenGame("#gc77", "alice", "bob"));
    alice->Line("JOIN #gc77");
    alice->Next(" 366 alice #gc77");
    bob->Line("JOIN #gc77");
    bob->Next(" 366 bob #gc77");
    auto carl = Client("carl");
    carl->Line("JOIN #Frost");
    carl->Next(" 366 ");
    carl->Line("JOIN #private");
    carl->Next(" 366 ");
    alice->Line("NAMES");
    const std::vector<std::string> names = alice->Until(" 366 alice * ", " 353 ");
    EXPECT_EQ(names, (std::vector<std::string>{
                         ":quorvel 353 alice = #Frost :carl",
                         ":quorvel 353 alice = #gc77 :@#Quorvel alice bob",
                         ":quorvel 353 alice = #Veldt :alice bob",
                         ":quorvel 366 alice * :End of /NAMES list.",
                     }));

    // A QUIT reaches the realm's members.
    bob->Line("QUIT");
    EXPECT_TRUE(Contains(alice->Next(" QUIT "), ":bob!bob@quorvel QUIT"));
}

namespace {

// The challenge line of a challenge from `from` (what the clients send).
std::string Offer(const std::string& from) {
    return from + "_Veldt_-1_N_S_N_1747_4_N_Veldt";
}

std::string PlayOf(const std::string& line) {
    const std::size_t at = line.find(":PLAY_");
    return at == std::string::npos ? std::string() : line.substr(at + 6);
}

} // namespace

TEST_P(ChatRealmsTest, AnAcceptedChallengeMakesAGameAndPlayTellsBothPlayers) {
    auto alice = Client("alice");
    auto bob = Client("bob");
    alice->Priv("bob", "CHAL", Offer("alice"));
    EXPECT_TRUE(Contains(bob->Next(":CHAL_"), "PRIVMSG bob :CHAL_alice_Veldt"));
    // One message to the challenger and the game server: each reads it as its own.
    bob->Priv("alice,#Quorvel", "ACPT", "alice_Veldt_N_N_1747");
    EXPECT_TRUE(Contains(alice->Next(":ACPT_"), "PRIVMSG alice :ACPT_alice_Veldt"));
    const std::string port = std::to_string(m_server->Port());
    const std::string forAlice = alice->Next(":PLAY_");
    EXPECT_EQ(forAlice.rfind(":quorvel PRIVMSG alice :PLAY_", 0), 0u) << forAlice;
    EXPECT_EQ(PlayOf(forAlice), "alice_bob_127.0.0.1_" + port + "_#gc1_1");
    EXPECT_EQ(PlayOf(bob->Next(":PLAY_")), "bob_alice_127.0.0.1_" + port + "_#gc1_0");

    // The same acceptance again: the offer is used up, and only the one
    // accepting hears so.
    bob->Priv("alice,#Quorvel", "ACPT", "alice_Veldt_N_N_1747");
    EXPECT_TRUE(Contains(bob->Next(":TIMEOUT_"), "PRIVMSG bob :TIMEOUT_bob_alice"));
    EXPECT_FALSE(AnyHolds(alice->Heard(), ":TIMEOUT_"));
}

TEST_P(ChatRealmsTest, CountersNotOfferedAndForgedPlays) {
    auto alice = Client("alice");
    auto bob = Client("bob");
    auto carl = Client("carl");
    // Nothing offered: only the one accepting is timed out.
    carl->Priv("alice,#Quorvel", "ACPT", "alice_Veldt_N_N_1747");
    EXPECT_TRUE(Contains(carl->Next(":TIMEOUT_"), "TIMEOUT_carl_alice"));
    EXPECT_FALSE(AnyHolds(alice->Heard(), ":TIMEOUT_"));
    // A PLAY from a user goes nowhere.
    carl->Priv("bob", "PLAY", "bob_carl_127.0.0.1_1_#gc9_1");
    carl->Sync();
    EXPECT_FALSE(AnyHolds(bob->Heard(), ":PLAY_"));
    // Challenge, counter, the challenger accepts the counter.
    alice->Priv("bob", "CHAL", Offer("alice"));
    ASSERT_FALSE(bob->Next(":CHAL_alice").empty());
    bob->Priv("alice", "COUNTER", Offer("bob"));
    ASSERT_FALSE(alice->Next(":COUNTER_").empty());
    alice->Priv("bob,#Quorvel", "ACPT", "bob_Veldt_N_N_1747");
    EXPECT_TRUE(Contains(PlayOf(bob->Next(":PLAY_")), "bob_alice_"));
    EXPECT_TRUE(Contains(PlayOf(alice->Next(":PLAY_")), "alice_bob_"));
}

TEST_P(ChatRealmsTest, TheGamePartyOfAPlayAndThePlayRecords) {
    auto alice = Client("alice");
    auto bob = Client("bob");
    alice->Priv("bob", "CHAL", Offer("alice"));
    ASSERT_FALSE(bob->Next(":CHAL_alice").empty());
    bob->Priv("alice,#Quorvel", "ACPT", "alice_Veldt_N_N_1747");
    const std::string play = PlayOf(alice->Next(":PLAY_"));
    ASSERT_FALSE(play.empty());
    const std::string channel = XQ::WordOf(play, 4, "_");
    ASSERT_EQ(channel, "#gc1");
    ASSERT_FALSE(bob->Next(":PLAY_").empty());
    alice->Line("JOIN " + channel);
    bob->Line("JOIN " + channel);
    ASSERT_FALSE(bob->Next(" 366 ").empty());
    const std::string ready = ":#Quorvel!server@quorvel PRIVMSG " + channel + " :G_30_0__";
    alice->Line("PRIVMSG " + channel + " :G_8_2__!0.0*0*0__alice_3 1 2 99_");
    EXPECT_FALSE(AnyHolds(alice->Heard(), ready)) << "one init is not enough";
    bob->Line("PRIVMSG " + channel + " :G_7_2__!0.0*0*0__bob_3 1 2_");
    EXPECT_FALSE(alice->Next(ready).empty());
    EXPECT_FALSE(bob->Next(ready).empty());

    const double before = m_realms->RecordOf("alice").stats.rating;
    alice->Line("PRIVMSG " + channel + " :G_40_0__");
    bob->Line("PRIVMSG " + channel + " :G_41_0__");
    EXPECT_FALSE(alice->Next(" :G_60_0__").empty());
    const auto rated = qvserver::Matchmaker::NewRatings(2500, 1650, 1);
    EXPECT_GT(rated.first, before);
    // The next WHO record of each carries the new tallies.
    alice->Line("JOIN #Veldt");
    bob->Line("JOIN #Veldt");
    ASSERT_FALSE(bob->Next("#Veldt :End of").empty());
    alice->Line("WHO #Veldt");
    const std::vector<std::string> who = alice->Until(" 315 ", " 352 ");
    ASSERT_EQ(who.size(), 3u);
    const std::string& first = Contains(who[0], " alice H ") ? who[0] : who[1];
    const std::string& second = Contains(who[0], " alice H ") ? who[1] : who[0];
    EXPECT_TRUE(Contains(first, "alice H :0 2," + std::to_string(static_cast<int>(rated.first))))
        << first;
    EXPECT_TRUE(Contains(first, ",1/0/0/0,")) << first;
    EXPECT_TRUE(Contains(second, "bob H :0 3,")) << second;
    EXPECT_TRUE(Contains(second, ",0/1/0/0,")) << second;
    EXPECT_EQ(m_realms->RecordOf("bob").stats.tally[1], 1);
    EXPECT_NEAR(m_realms->RecordOf("bob").stats.rating, rated.second, 1e-6);

    const qvserver::GameRecord game = m_server->Games().Latest(1)[0];
    EXPECT_EQ(game.channel + " " + game.first + " " + game.second + " " + game.result + " " +
                  game.winner,
              "#gc1 alice bob won alice");

    // Disagreeing results change nothing.
    alice->Line("PART " + channel);
    bob->Line("PART " + channel);
    alice->Priv("bob", "CHAL", Offer("alice"));
    ASSERT_FALSE(bob->Next(":CHAL_alice").empty());
    bob->Priv("alice,#Quorvel", "ACPT", "alice_Veldt_N_N_1747");
    ASSERT_EQ(XQ::WordOf(PlayOf(alice->Next(":PLAY_")), 4, "_"), "#gc2");
    alice->Line("JOIN #gc2");
    bob->Line("JOIN #gc2");
    ASSERT_FALSE(bob->Next("#gc2 :End of").empty());
    alice->Line("PRIVMSG #gc2 :G_8_2__!0.0*0*0__alice_3 1 2 99_");
    bob->Line("PRIVMSG #gc2 :G_7_2__!0.0*0*0__bob_3 1 2_");
    ASSERT_FALSE(alice->Next("#gc2 :G_30_0__").empty());
    alice->Line("PRIVMSG #gc2 :G_40_0__");
    bob->Line("PRIVMSG #gc2 :G_40_0__");
    EXPECT_FALSE(alice->Next(" :G_61_0__").empty());
    EXPECT_EQ(m_realms->RecordOf("alice").stats.tally[0], 1);
    EXPECT_EQ(m_server->Games().Latest(1)[0].result, "disagreed");
}

TEST_P(ChatRealmsTest, NoRatedResultWithoutAGameTheServerMade) {
    auto alice = Client("alice");
    auto bob = Client("bob");
    const double before = m_realms->RecordOf("alice").stats.rating;
    // A channel the two make themselves under a game's name is refused.
    alice->Line("JOIN #gc900");
    EXPECT_FALSE(alice->Next(" 473 ").empty());
    bob->Line("JOIN #gc900");
    EXPECT_FALSE(bob->Next(" 473 ").empty());
    alice->Line("PRIVMSG #gc900 :G_40_0__");
    bob->Line("PRIVMSG #gc900 :G_41_0__");
    bob->Sync();
    EXPECT_FALSE(AnyHolds(alice->Heard(), " :G_60_0__"));
    EXPECT_EQ(m_realms->RecordOf("alice").stats.rating, before);
    EXPECT_EQ(m_realms->RecordOf("alice").stats.tally[0], 0);
    EXPECT_TRUE(m_server->Games().Latest(1).empty());
}

TEST_P(ChatRealmsTest, AStrangerCannotTakeOverANewGame) {
    auto alice = Client("alice");
    auto bob = Client("bob");
    auto carl = Client("carl");
    alice->Priv("bob", "CHAL", Offer("alice"));
    ASSERT_FALSE(bob->Next(":CHAL_alice").empty());
    bob->Priv("alice,#Quorvel", "ACPT", "alice_Veldt_N_N_1747");
    ASSERT_FALSE(alice->Next(":PLAY_").empty());
    // Right after PLAY, before either player is in.
    carl->Line("JOIN #gc1");
    EXPECT_FALSE(carl->Next(" 473 ").empty());
    alice->Line("JOIN #gc1");
    bob->Line("JOIN #gc1");
    EXPECT_FALSE(alice->Next(" 366 alice #gc1").empty());
    EXPECT_FALSE(bob->Next(" 366 bob #gc1").empty());
    alice->Line("PRIVMSG #gc1 :G_8_2__!0.0*0*0__alice_3 1 2 99_");
    EXPECT_FALSE(bob->Next("G_8_2__").empty());
    EXPECT_FALSE(AnyHolds(carl->Heard(), "G_8_2__"));
    // While in a game, neither can be matched again.
    carl->Priv("alice", "CHAL", Offer("carl"));
    ASSERT_FALSE(alice->Next(":CHAL_carl").empty());
    alice->Priv("carl,#Quorvel", "ACPT", "carl_Veldt_N_N_1747");
    const std::string timeout = carl->Next(":TIMEOUT_");
    EXPECT_TRUE(Contains(timeout, "TIMEOUT_carl_alice")) << timeout;
}

TEST_P(ChatRealmsTest, AnswersActOnlyOnAnOfferTheNamedPlayerMade) {
    auto alice = Client("alice");
    auto bob = Client("bob");
    auto carl = Client("carl");
    alice->Priv("bob", "CHAL", Offer("alice"));
    ASSERT_FALSE(bob->Next(":CHAL_").empty());
    // carl accepts, declines and counters a challenge alice never made him:
    // only carl hears the time-out, and alice's challenge to bob stands.
    carl->Priv("alice,#Quorvel", "ACPT", "alice_Veldt_N_N_1747");
    EXPECT_TRUE(Contains(carl->Next(":TIMEOUT_"), "TIMEOUT_carl_alice"));
    carl->Priv("alice", "DCLN", "alice_IDLE_MANUAL_0");
    carl->Priv("alice", "COUNTER", Offer("carl"));
    carl->Sync();
    const std::vector<std::string> heard = alice->Heard();
    for (const char* part : {":TIMEOUT_", ":ACPT_", ":DCLN_", ":COUNTER_"})
        EXPECT_FALSE(AnyHolds(heard, part)) << part;
    bob->Priv("alice,#Quorvel", "ACPT", "alice_Veldt_N_N_1747");
    EXPECT_FALSE(alice->Next(":ACPT_").empty());
    EXPECT_TRUE(Contains(PlayOf(alice->Next(":PLAY_")), "alice_bob_"));
    EXPECT_TRUE(Contains(PlayOf(bob->Next(":PLAY_")), "bob_alice_"));
}

TEST_P(ChatRealmsTest, OffersExpireAndAreBounded) {
    const int lifetime = 200;
    m_realms->Games().SetOfferLimits({lifetime, 2, 3});
    auto alice = Client("alice");
    auto bob = Client("bob");
    auto carl = Client("carl");
    auto dave = Client("dave");
    // An offer to nobody is not kept.
    alice->Priv("ghost", "CHAL", Offer("alice"));
    EXPECT_FALSE(alice->Next(" 401 ").empty());
    EXPECT_EQ(m_realms->Games().OfferCount(), 0u);
    // Two at most from one player: the oldest gives way.
    alice->Priv("bob", "CHAL", Offer("alice"));
    alice->Priv("carl", "CHAL", Offer("alice"));
    alice->Priv("dave", "CHAL", Offer("alice"));
    ASSERT_FALSE(dave->Next(":CHAL_").empty());
    EXPECT_EQ(m_realms->Games().OfferCount(), 2u);
    bob->Priv("alice,#Quorvel", "ACPT", "alice_Veldt_N_N_1747");
    EXPECT_TRUE(Contains(bob->Next(":TIMEOUT_"), "TIMEOUT_bob_alice"));
    // Three in all: a fourth is refused and goes nowhere.
    bob->Priv("carl", "CHAL", Offer("bob"));
    ASSERT_FALSE(carl->Next(":CHAL_bob").empty());
    QElapsedTimer sinceNewest; // the server noted it before relaying it
    sinceNewest.start();
    carl->Priv("dave", "CHAL", Offer("carl"));
    carl->Sync();
    EXPECT_FALSE(AnyHolds(dave->Heard(), ":CHAL_carl"));
    EXPECT_EQ(m_realms->Games().OfferCount(), 3u);
    // And they expire.
    while (sinceNewest.elapsed() <= lifetime)
        dave->Next("never", static_cast<int>(lifetime + 1 - sinceNewest.elapsed()));
    carl->Priv("alice,#Quorvel", "ACPT", "alice_Veldt_N_N_1747");
    EXPECT_TRUE(Contains(carl->Next(":TIMEOUT_"), "TIMEOUT_carl_alice"));
    dave->Priv("carl", "CHAL", Offer("dave"));
    EXPECT_FALSE(carl->Next(":CHAL_dave").empty());
}

TEST_P(ChatRealmsTest, ABragIsStoredOnlyWhenItGoesOut) {
    auto alice = Client("alice");
    const std::string before = m_realms->RecordOf("alice").brag;
    alice->Priv("#Veldt", "BRAG", "Forged");
    EXPECT_FALSE(alice->Next(" 403 ").empty());
    alice->Line("JOIN #Frost");
    auto bob = Client("bob");
    bob->Line("JOIN #Veldt");
    ASSERT_FALSE(bob->Next(" 366 ").empty());
    alice->Priv("#Veldt", "BRAG", "Forged");
    EXPECT_FALSE(alice->Next(" 404 ").empty());
    alice->Priv("nobody", "BRAG", "Forged");
    EXPECT_FALSE(alice->Next(" 401 ").empty());
    EXPECT_EQ(m_realms->RecordOf("alice").brag, before);
    alice->Priv("#Frost", "BRAG", "Mine");
    alice->Line("WHO #Frost");
    alice->Next(" 315 ");
    EXPECT_EQ(m_realms->RecordOf("alice").brag, "Mine");
}

TEST_P(ChatRealmsTest, TypedCommandsToTheGameServerAreAnswered) {
    auto alice = Client("alice");
    auto bob = Client("bob");
    auto carl = Client("carl");
    bob->Line("JOIN #Veldt");
    ASSERT_FALSE(bob->Next("#Veldt :End of").empty());
    // Only on a channel the sender is on, and in its own name.
    alice->Priv("#Quorvel", "", "#talk+#Veldt+hello+all");
    EXPECT_TRUE(Contains(alice->Next(" NOTICE "), "Veldt"));
    EXPECT_FALSE(AnyHolds(bob->Heard(), "hello_all"));
    alice->Line("JOIN #Veldt");
    ASSERT_FALSE(alice->Next("#Veldt :End of").empty());
    alice->Priv("#Quorvel", "", "#talk+#Veldt+hello+all");
    EXPECT_EQ(bob->Next("hello_all"), ":alice!alice@quorvel PRIVMSG #Veldt :CHAT_hello_all");
    EXPECT_FALSE(AnyHolds(bob->Heard(), "#Quorvel!"));
    // Status 1 may not talk to a channel.
    ASSERT_TRUE(m_realms->SetRating("carl", 0.4, 1));
    carl->Priv("#Quorvel", "", "#talk+#Veldt+me+too");
    EXPECT_TRUE(Contains(carl->Next(" NOTICE "), "Permission"));
    EXPECT_FALSE(AnyHolds(bob->Heard(), "me_too"));
    alice->Priv("#Quorvel", "", "#nosuch");
    EXPECT_TRUE(Contains(alice->Next(" NOTICE "), "Unknown"));
}

// A game's channel is named for its row in the log: no two games in it
// share a name, whatever restarts come between, and a name a client took
// in another case is no ordinary channel.
TEST_P(ChatRealmsTest, GameChannelsAreNamedForTheirRowsAcrossRestarts) {
    std::vector<std::string> names;
    for (int round = 0; round < 2; ++round) {
        auto alice = Client("alice");
        auto bob = Client("bob");
        bob->Line("JOIN #GC" + std::to_string(round + 1));
        EXPECT_FALSE(bob->Next(" 473 ").empty()) << "a game channel's name in capitals";
        alice->Priv("bob", "CHAL", Offer("alice"));
        ASSERT_FALSE(bob->Next(":CHAL_alice").empty());
        bob->Priv("alice,#Quorvel", "ACPT", "alice_Veldt_N_N_1747");
        const std::string channel = XQ::WordOf(PlayOf(alice->Next(":PLAY_")), 4, "_");
        ASSERT_FALSE(channel.empty());
        names.push_back(channel);
        alice.reset();
        bob.reset();
        Restart();
    }
    EXPECT_EQ(names, (std::vector<std::string>{"#gc1", "#gc2"}));
    const std::vector<qvserver::GameRecord> games = m_server->Games().Latest(2);
    ASSERT_EQ(games.size(), 2u);
    EXPECT_EQ(games[0].channel, "#gc" + std::to_string(games[0].id));
    EXPECT_EQ(games[1].channel, "#gc" + std::to_string(games[1].id));
}
