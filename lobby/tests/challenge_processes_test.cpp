// Challenges between lobby clients in processes of their own (the
// dispatcher is process-wide), each running the real mediator and
// challenge machine under a scripted lobby view, through the real chat
// server with its realms and matchmaker. The machine's time-outs are
// shortened, and the clients run their intervals scaled.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QHostAddress>
#include <QProcess>

#include <chrono>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/version_info.h"
#include "lobby/tests/client_process.h"
#include "lobby/tests/test_server.h"
#include "server/chat_realms.h"
#include "server/chat_server.h"
#include "server/server_store.h"
#include "testsupport/event_wait.h"
#include "testsupport/test_app.h"
#include "testsupport/test_dirs.h"

namespace {

// The machine's time-outs in the clients, as given (they run them scaled):
// a period no step outlasts, however slow the machine, and the short one a
// test that waits for a time-out sets before arming it.
constexpr int kStandingMs = 600000;
constexpr int kTimeoutMs = 4000;

using Clock = std::chrono::steady_clock;

// Milliseconds since `start`.
long long MsSince(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// Whether a time-out seen `elapsed` ms after the step that armed it came
// no sooner than its interval. Qt's coarse timers may fire up to 5% early,
// and they count whole milliseconds: a fraction of one sooner still.
bool NotBefore(long long elapsed, int intervalMs) {
    return elapsed >= qvtest::ClientMs(intervalMs) * 95 / 100 - 1;
}

// A lobby client that has entered the lobby with its decks.
class Lobby : public qvtest::ClientProcess {
public:
    Lobby(quint16 port, const std::string& login, const std::string& decks)
        : ClientProcess(port, {QString::fromStdString(login), QString::fromStdString(login + "-pw1"),
                               "--lobby", QString::fromStdString(decks), QString::number(kStandingMs)}),
          m_login(login) {}
    void Do(const std::string& line) { Command(line); }
    // Asks for the machine's state until it is `want` (lines from the
    // server may still be on their way); the last state read.
    std::string State(const std::string& want = "", int ms = 6000) {
        std::string got;
        qvtest::WaitUntil(
            [&] {
                Do("state");
                got = Next("state ", 1000);
                return want.empty() || got == want;
            },
            ms);
        return got;
    }
    // Until this lobby has shown a whisper `marker` from `from`, which
    // `from` sends after its earlier lines: whatever the server made of
    // those for this lobby has arrived before it.
    bool Whispered(Lobby& from, const std::string& marker) {
        from.Do("raw PRIVMSG " + m_login + " :WHSP_" + marker);
        return !Next("chat " + from.Login() + " whispers|" + marker).empty();
    }
    const std::string& Login() const { return m_login; }

private:
    std::string m_login;
};

// The words of a text.
std::vector<std::string> Words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

class Challenges : public ::testing::Test {
protected:
    void SetUp() override {
        qvtest::App();
        ReadVersionInfo();
        std::string error;
        m_store = qvtest::StoreWithAccounts("challenges", {"alice", "bob", "carl"}, &error);
        ASSERT_TRUE(m_store) << error;
        m_server =
            std::make_unique<qvserver::ChatServer>(*m_store, qvtest::LobbyTestServerOptions());
        m_realms = std::make_unique<qvserver::ChatRealms>(*m_server, *m_store);
        ASSERT_TRUE(m_realms->Install(&error)) << error;
        ASSERT_TRUE(m_server->Listen(QHostAddress::LocalHost, 0));
        m_decks = qvtest::FreshDir("challenge-decks").string();
    }
    // A lobby in the realm Veldt, seeing the others given.
    std::unique_ptr<Lobby> In(const std::string& login) {
        auto l = std::make_unique<Lobby>(m_server->Port(), login, m_decks);
        EXPECT_EQ(l->Next("ready"), "ready") << login;
        EXPECT_FALSE(l->Next("places ").empty()) << login;
        l->Do("enter #Veldt");
        EXPECT_EQ(l->Next("entered "), "entered Veldt") << login;
        return l;
    }
    // Two lobbies that see each other; the first has the second selected.
    void Pair() {
        m_a = In("alice");
        m_b = In("bob");
        ASSERT_EQ(m_a->Next("arrived bob"), "arrived bob");
        m_a->Do("select bob");
    }
    std::string Port() const { return std::to_string(m_server->Port()); }
    // The first lobby's challenge, come to the second, who ponders it with
    // the dialog kept open.
    bool ChallengePondered() {
        m_b->Do("ponder -1");
        m_a->Do("compose 1");
        m_a->Do("challenge");
        return !m_b->Next("ponder " + m_a->Login()).empty();
    }

    std::unique_ptr<qvserver::ServerStore> m_store;
    std::unique_ptr<qvserver::ChatServer> m_server;
    std::unique_ptr<qvserver::ChatRealms> m_realms;
    std::string m_decks;
    std::unique_ptr<Lobby> m_a, m_b;
};

TEST_F(Challenges, ChallengePonderAcceptStartsTheGameOnBothSides) {
    Pair();
    m_b->Do("ponder 1");
    m_a->Do("compose 1");
    m_a->Do("challenge");
    EXPECT_EQ(m_a->Next("compose "), "compose bob 4");
    EXPECT_EQ(m_b->Next("ponder "), "ponder alice has challenged you!");
    EXPECT_EQ(m_b->Next("send ACPT").rfind("send ACPT alice,#Quorvel alice Veldt ", 0), 0u);
    const std::string a = m_a->Next("start ");
    const std::string b = m_b->Next("start ");
    ASSERT_FALSE(a.empty());
    ASSERT_FALSE(b.empty());
    const auto aw = Words(a.substr(6, a.find(" | ") - 6));
    const auto bw = Words(b.substr(6, b.find(" | ") - 6));
    ASSERT_EQ(aw.size(), 6u) << a;
    ASSERT_EQ(bw.size(), 6u) << b;
    EXPECT_EQ(aw[0], "alice");
    EXPECT_EQ(aw[1], "bob");
    EXPECT_EQ(bw[0], "bob");
    EXPECT_EQ(bw[1], "alice");
    EXPECT_EQ(aw[3], Port());
    EXPECT_EQ(aw[4], bw[4]);
    EXPECT_EQ(aw[4].rfind("#gc", 0), 0u);
    EXPECT_NE(aw[5], bw[5]);
    // The same terms on both sides: channel, rank, clock and version.
    const auto at = Words(a.substr(a.find(" | ") + 3));
    const auto bt = Words(b.substr(b.find(" | ") + 3));
    ASSERT_EQ(at.size(), 6u) << a;
    EXPECT_EQ(at[0], "bob");
    EXPECT_EQ(bt[0], "alice");
    EXPECT_EQ(std::vector<std::string>(at.begin() + 2, at.end()),
              std::vector<std::string>(bt.begin() + 2, bt.end()));
}

TEST_F(Challenges, ACounterAcceptedAndACancelledCounter) {
    Pair();
    m_b->Do("ponder 4");
    m_b->Do("compose 1");
    m_a->Do("ponder 1");
    m_a->Do("compose 1");
    m_a->Do("challenge");
    EXPECT_EQ(m_b->Next("compose "), "compose alice 7");
    EXPECT_EQ(m_a->Next("ponder "), "ponder bob counters, preferring:");
    EXPECT_EQ(m_a->Next("send ACPT").rfind("send ACPT bob,#Quorvel bob ", 0), 0u);
    EXPECT_FALSE(m_a->Next("start alice bob").empty());
    EXPECT_FALSE(m_b->Next("start bob alice").empty());

    // Again, with the counteroffer cancelled.
    m_a->Do("leave");
    m_b->Do("leave");
    m_a.reset();
    m_b.reset();
    Pair();
    m_b->Do("ponder 4");
    m_b->Do("compose 2");
    m_a->Do("compose 1");
    m_a->Do("challenge");
    EXPECT_EQ(m_b->Next("send DCLN"), "send DCLN alice alice DCLN CANCELED_COUNTER 0");
    EXPECT_EQ(m_a->Next("box "), "box bob countered your challenge, then cancelled.");
    EXPECT_EQ(m_a->State("state 2 "), "state 2 ");
    EXPECT_EQ(m_b->State("state 2 "), "state 2 ");
}

TEST_F(Challenges, WithdrawingDuringThePonderAndBusyAndWrongSenders) {
    Pair();
    ASSERT_TRUE(ChallengePondered());
    m_a->Do("challenge");
    EXPECT_EQ(m_a->Next("send CLUCK"), "send CLUCK bob bob");
    EXPECT_EQ(m_b->Next("chat alice has"), "chat alice has withdrawn the challenge.||000000");
    EXPECT_EQ(m_b->Next("ponder-result"), "ponder-result 5");
    EXPECT_EQ(m_b->Next("send DCLN"), "send DCLN alice alice DCLN CLUCK 0");
    EXPECT_EQ(m_a->Next("box "), "box bob stands still as you withdraw your challenge.");

    // A challenge while composing is declined busy.
    m_b->Do("select alice");
    m_a->Do("compose -1");
    m_a->Do("challenge");
    ASSERT_FALSE(m_a->Next("compose bob").empty());
    m_b->Do("compose 1");
    m_b->Do("challenge");
    EXPECT_EQ(m_a->Next("send DCLN"), "send DCLN bob bob COMPOSING I'M_BUSY 0");
    EXPECT_EQ(m_b->Next("box "), "box alice is busy composing a challenge.");
    m_a->Do("endcompose 2");
    EXPECT_EQ(m_a->Next("compose-result"), "compose-result 2");

    // A counteroffer from someone who is not the peer.
    auto carl = In("carl");
    ASSERT_TRUE(ChallengePondered());
    // alice never challenged carl: the server does not pass his counter on,
    // and her challenge to bob stands.
    m_a->Mark();
    carl->Do("raw PRIVMSG alice :COUNTER_carl_Veldt_-1_N_S_N_1747_7_N_Veldt");
    ASSERT_TRUE(m_a->Whispered(*carl, "after-the-counter")) << m_a->Dump();
    EXPECT_FALSE(m_a->SawSinceMark("send DCLN carl")) << m_a->Dump();
    EXPECT_EQ(m_a->State("state 4 bob"), "state 4 bob");
}

TEST_F(Challenges, RefusalsByFlagMuteAndVersion) {
    Pair();
    m_b->Do("select bob");
    m_b->Do("flag 1 1");
    ASSERT_FALSE(m_a->Next("changed bob 1").empty());
    m_a->Do("compose 1");
    m_a->Do("challenge");
    EXPECT_EQ(m_b->Next("send DCLN"), "send DCLN alice alice IDLE DECLINE_ALL 0");
    EXPECT_EQ(m_a->Next("box "), "box bob has auto-decline on.");
    m_b->Do("flag 1 0");
    m_b->Do("select alice");
    m_b->Do("option 4 1");
    ASSERT_FALSE(m_a->Next("changed bob 0").empty());
    m_a->Do("compose 1");
    m_a->Do("challenge");
    EXPECT_EQ(m_a->Next("box "), "box bob has muted you.");
    m_b->Do("option 4 0");

    // Another version: refused with the own version, back to IDLE.
    const std::string own = std::to_string(GetFileVersionNumber());
    auto carl = In("carl");
    carl->Do("raw PRIVMSG bob :CHAL_carl_Veldt_-1_N_S_N_1700_4_N_Veldt");
    EXPECT_EQ(m_b->Next("send DCLN carl"), "send DCLN carl carl IDLE VERSION_MISMATCH " + own);
    EXPECT_EQ(m_b->State("state 2 "), "state 2 ");
    // And the challenger of another version reads the version text.
    ASSERT_TRUE(ChallengePondered());
    m_b->Do("raw PRIVMSG alice :DCLN_alice_IDLE_VERSION/UMISMATCH_1700");
    EXPECT_EQ(m_a->Next("box "),
              "box bob's version (1700) is not compatible with your version (" + own + ").");
    EXPECT_EQ(m_a->State("state 2 "), "state 2 ");
}

TEST_F(Challenges, IgnoredChallengesAndGamesThatDoNotStartTimeOut) {
    Pair();
    const std::string standing = "timeout " + std::to_string(kStandingMs);
    const std::string shortTimeout = "timeout " + std::to_string(kTimeoutMs);
    m_b->Do("ponder 3");
    m_a->Do("compose 1");
    m_a->Do(shortTimeout);
    m_b->Mark();
    Clock::time_point armed = Clock::now(); // the challenge starts the time-out
    m_a->Do("challenge");
    EXPECT_EQ(m_b->Next("ponder-result"), "ponder-result 3");
    EXPECT_EQ(m_a->Next("box ", kTimeoutMs + 6000), "box Your challenge has timed out.");
    EXPECT_TRUE(NotBefore(MsSince(armed), kTimeoutMs)) << MsSince(armed);
    EXPECT_EQ(m_a->State("state 2 "), "state 2 ");
    // The ignored challenge had no answer.
    EXPECT_FALSE(m_b->SawSinceMark("send ")) << m_b->Dump();

    // An acceptance that never reaches the game server: no PLAY comes. The
    // challenge stands until the acceptance comes; the wait for the game,
    // which the acceptance begins, then times out.
    m_a->Do(standing);
    ASSERT_TRUE(ChallengePondered());
    m_a->Do(shortTimeout);
    ASSERT_EQ(m_a->State("state 4 bob"), "state 4 bob");
    armed = Clock::now();
    m_b->Do("raw PRIVMSG alice :ACPT_alice_Veldt_N_N_1747");
    EXPECT_EQ(m_a->Next("box ", kTimeoutMs + 6000), "box The game could not be started.");
    EXPECT_TRUE(NotBefore(MsSince(armed), kTimeoutMs)) << MsSince(armed);
    EXPECT_EQ(m_a->State("state 2 "), "state 2 ");

    // A PLAY from a user, read while the game is awaited, starts nothing.
    m_a->Do(standing);
    m_b->Do("endponder 3");
    EXPECT_EQ(m_b->Next("ponder-result"), "ponder-result 3");
    ASSERT_TRUE(ChallengePondered());
    m_b->Do("raw PRIVMSG alice :ACPT_alice_Veldt_N_N_1747");
    ASSERT_EQ(m_a->State("state 8 bob"), "state 8 bob");
    m_a->Mark();
    m_b->Do("raw PRIVMSG alice :PLAY_alice_bob_127.0.0.1_1_#gc9_1");
    ASSERT_TRUE(m_a->Whispered(*m_b, "after-the-play")) << m_a->Dump();
    EXPECT_FALSE(m_a->SawSinceMark("start ")) << m_a->Dump();
    EXPECT_EQ(m_a->State("state 8 bob"), "state 8 bob");
}

TEST_F(Challenges, TheServersTimeoutLeaversAndTheOldDeclineForm) {
    Pair();
    auto carl = In("carl");
    ASSERT_TRUE(ChallengePondered());
    // An acceptance from one the challenge was not made to times out only
    // its sender: alice's challenge to bob stands, its time-out running,
    // until bob answers it.
    m_a->Mark();
    carl->Do("raw PRIVMSG #Quorvel :ACPT_alice_Veldt_N_N_1747");
    ASSERT_TRUE(m_a->Whispered(*carl, "after-the-acceptance")) << m_a->Dump();
    EXPECT_FALSE(m_a->SawSinceMark("box ")) << m_a->Dump();
    EXPECT_EQ(m_a->State("state 4 bob"), "state 4 bob");
    m_a->Do("timers");
    EXPECT_EQ(m_a->Next("timers"), "timers 333");
    m_b->Do("endponder 2");
    EXPECT_EQ(m_b->Next("ponder-result"), "ponder-result 2");
    EXPECT_EQ(m_a->Next("box "), "box bob has declined your challenge.");
    EXPECT_EQ(m_a->State("state 2 "), "state 2 ");

    // A DCLN in the old numeric form shows reason 0's text.
    m_b->Do("ponder 3");
    m_a->Do("compose 1");
    m_a->Do("challenge");
    // The challenge has come, and been ignored, before the line answers it.
    ASSERT_EQ(m_b->Next("ponder-result"), "ponder-result 3");
    m_b->Do("raw PRIVMSG alice :DCLN_alice_5_0");
    EXPECT_EQ(m_a->Next("box "), "box bob None.");

    // A peer who leaves while the challenge waits has absconded.
    ASSERT_TRUE(ChallengePondered());
    m_b->Do("quit");
    EXPECT_EQ(m_a->Next("box "), "box bob has absconded.");
    EXPECT_EQ(m_a->State("state 2 "), "state 2 ");

    // One who leaves before the send has left the realm.
    auto dan = In("bob");
    ASSERT_FALSE(m_a->Next("arrived bob").empty()) << m_a->Dump();
    m_a->Do("select bob");
    m_a->Do("compose -1");
    m_a->Do("challenge");
    ASSERT_FALSE(m_a->Next("compose bob").empty());
    dan->Do("quit");
    ASSERT_FALSE(m_a->Next("departed bob").empty());
    m_a->Do("endcompose 1");
    EXPECT_EQ(m_a->Next("box "), "box bob has left the realm.");
    EXPECT_EQ(m_a->State("state 2 "), "state 2 ");
}

TEST_F(Challenges, ASendDelayKeepsTheLobbyWorking) {
    Pair();
    m_b->Do("ponder 2");
    // Seconds, as the setting is; bob's chat line must come within it.
    constexpr int kDelaySeconds = 5;
    m_a->Do("delay " + std::to_string(kDelaySeconds));
    m_a->Do("compose 1");
    const Clock::time_point start = Clock::now();
    m_a->Do("challenge");
    ASSERT_FALSE(m_a->Next("compose-result 1").empty());
    m_b->Do("say meanwhile");
    // The chat line is shown during the wait, before the challenge leaves.
    const std::string first = m_a->Next("chat bob");
    EXPECT_EQ(first, "chat bob|meanwhile|696969");
    EXPECT_FALSE(m_a->Next("send CHAL bob").empty());
    EXPECT_TRUE(NotBefore(MsSince(start), kDelaySeconds * 1000)) << MsSince(start);
    m_a->Do("delay 0");
    EXPECT_EQ(m_a->Next("box "), "box bob has declined your challenge.");
}

} // namespace
