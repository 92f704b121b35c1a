#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QNetworkProxy>
#include <QTcpSocket>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "chat/irc_logon.h"
#include "chat/irc_message.h"
#include "chat/irc_privmsg.h"
#include "foundation/scrambler.h"
#include "foundation/scrambler_tables.h"
#include "server/chat_server.h"
#include "server/game_log.h"
#include "server/logon_throttle.h"
#include "server/server_app.h"
#include "server/server_store.h"
#include "server/tests/store_engines.h"
#include "testsupport/event_wait.h"
#include "testsupport/line_reader.h"
#include "testsupport/test_app.h"
#include "testsupport/test_dirs.h"

namespace {

using qvserver::ChatOptions;
using qvserver::ChatServer;
using qvserver::ServerStore;

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

bool AnyHolds(const std::vector<std::string>& lines, const std::string& part) {
    for (const std::string& l : lines)
        if (Contains(l, part)) return true;
    return false;
}

// A client written from the wire format alone: it speaks the log-on
// challenge with the scrambler and reads lines as they come.
class RawClient {
public:
    // `from`: the loopback address to connect from (another host, to the
    // server). Without `wait`, Connecting() tells when it is through.
    explicit RawClient(quint16 port, const char* from = nullptr, bool wait = true) {
        m_socket.setProxy(QNetworkProxy::NoProxy); // loopback: no lookup of the system's proxy
        if (from) m_socket.bind(QHostAddress(QString::fromLatin1(from)));
        m_socket.connectToHost(QHostAddress::LocalHost, port);
        // Until connected, or closed at once by a server that turns it away.
        if (wait) qvtest::WaitUntil([this] { return !Connecting(); });
        // The log-on's lines go out at once, not held for the previous
        // line's acknowledgement.
        m_socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    }

    void Raw(const QByteArray& bytes) {
        m_socket.write(bytes);
        m_socket.flush();
    }
    void Line(const std::string& line) { Raw(QByteArray::fromStdString(line + "\n")); }

    // The next unread line that `match` accepts (earlier ones are skipped),
    // or "" after `ms`.
    std::string Next(const std::function<bool(const std::string&)>& match, int ms = 3000) {
        return m_in.Next(match, ms);
    }
    std::string Next(const std::string& part, int ms = 3000) {
        return Next([part](const std::string& l) { return Contains(l, part); }, ms);
    }
    // Waits until the server has handled every line sent so far.
    void Sync() {
        m_in.Sync([this](const std::string& l) { Line(l); });
    }
    // Every line this client was sent until the server handled what it has
    // sent so far, not yet read; all count as read now.
    std::vector<std::string> Heard() {
        Sync();
        return m_in.TakeUnread();
    }
    // Every line received within `ms`, read or not.
    std::vector<std::string> Settle(int ms = 200) {
        qvtest::WaitUntil(
            [this] {
                m_in.Collect();
                return false;
            },
            ms);
        m_in.SkipAll();
        return m_in.Lines();
    }
    bool WaitClosed(int ms = 3000) {
        return qvtest::WaitUntil(
            [this] {
                m_in.Collect();
                return m_socket.state() == QAbstractSocket::UnconnectedState;
            },
            ms);
    }
    bool Connected() const { return m_socket.state() == QAbstractSocket::ConnectedState; }
    bool Connecting() const {
        return m_socket.state() == QAbstractSocket::HostLookupState ||
               m_socket.state() == QAbstractSocket::ConnectingState;
    }
    void Abort() { m_socket.abort(); }
    // Answers the server's idle PINGs from now on.
    void AutoPong() {
        m_in.OnLine([this](const std::string& l) {
            if (l.rfind("PING :", 0) == 0) Line("PONG :" + l.substr(6));
        });
    }

    // The challenge as a client runs it; returns the server's answer to USER
    // (the first numeric), and keeps the session key.
    std::string LogOn(const std::string& login, const std::string& password,
                      const std::string& user = "someone") {
        std::string early = SendLogOn(login, password, user);
        return early.empty() ? LogOnAnswer() : early;
    }
    // The log-on's lines up to USER, without waiting for the answer; an
    // early answer (a refusal before the challenge) when there is one.
    std::string SendLogOn(const std::string& login, const std::string& password,
                          const std::string& user = "someone") {
        SendNick(login);
        return AnswerChallenge(password, user);
    }
    // The two halves of SendLogOn: the NICK line, and the rest once the
    // challenge is in.
    void SendNick(const std::string& login) {
        m_nonce = FillRandomAlphabet(11);
        std::string form = m_nonce;
        hconfound(form);
        enc_string(form, {}, scrambler::kNonceKeySelector);
        Line("NICK " + login + " :" + form);
    }
    std::string AnswerChallenge(const std::string& password, const std::string& user = "someone") {
        const std::string& nonce = m_nonce;
        std::string ping = Next([](const std::string& l) {
            return l.rfind("PING :", 0) == 0 || l[0] == ':' || l.rfind("ERROR", 0) == 0;
        });
        if (ping.rfind("PING :", 0) != 0) return ping;
        m_token = ping.substr(6);
        m_key = m_token;
        dec_string(m_key, {}, scrambler::kChallengeKeySelector);
        std::string carried = m_key;
        if (!unconfound(carried) || carried != nonce) return "bad challenge";
        std::string pong = m_key;
        enc_string(pong, {}, scrambler::kNonceKeySelector);
        Line("PONG :" + pong);
        m_pass = password;
        hconfound(m_pass);
        enc_string(m_pass, m_key, 0);
        Line("PASS :" + m_pass);
        Line("USER " + user + "@somewhere 1(Linux-6.1)1024x768 2f :a_tag");
        return {};
    }
    std::string LogOnAnswer(int ms = 3000) {
        return Next([](const std::string& l) { return l[0] == ':' || Contains(l, "ERROR"); }, ms);
    }

    const std::string& Key() const { return m_key; }
    const std::string& PassPayload() const { return m_pass; }

private:
    QTcpSocket m_socket;
    qvtest::LineReader m_in{m_socket};
    std::string m_nonce, m_token, m_key, m_pass;
};

std::string Scrambled(std::string text, const std::string& key) {
    enc_string(text, key, 0);
    return text;
}

std::string Unscrambled(std::string text, const std::string& key) {
    dec_string(text, key, 0);
    return text;
}

class ChatServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        qvtest::App();
        m_store = std::make_unique<ServerStore>(
            QString::fromStdString((qvtest::FreshDir("chat") / "db.sqlite").string()));
        std::string error;
        ASSERT_TRUE(m_store->Open(&error)) << error;
        qvtest::MakeQuick(*m_store);
        for (const char* login : {"alice", "Bob", "carol", "dave"})
            ASSERT_TRUE(m_store->AddAccount(login, std::string(login) + "-pw1", &error)) << error;
    }

    // Options whose log-on throttle waits a few milliseconds: a test that
    // logs an account on again is not held up by the pacing of its checks
    // (the throttle has tests of its own).
    static ChatOptions QuickLogOns() {
        ChatOptions options;
        options.limits.logonThrottle.baseDelayMs = 1;
        options.limits.logonThrottle.maxDelayMs = 4;
        return options;
    }

    void Start(ChatOptions options = {}) {
        m_server = std::make_unique<ChatServer>(*m_store, options);
        m_server->SetLogger([this](const std::string& line) { m_log.push_back(line); });
        ASSERT_TRUE(m_server->Listen(QHostAddress::LocalHost, 0));
    }

    std::unique_ptr<RawClient> Online(const std::string& login) {
        auto c = std::make_unique<RawClient>(m_server->Port());
        const std::string answer = c->LogOn(login, login == "bob" ? "Bob-pw1" : login + "-pw1");
        EXPECT_TRUE(Contains(answer, " 001 ")) << login << ": " << answer;
        return c;
    }

    bool Logged(const std::string& part) const {
        for (const std::string& l : m_log)
            if (Contains(l, part)) return true;
        return false;
    }
    std::string AllLog() const {
        std::string all;
        for (const std::string& l : m_log) all += l + "\n";
        return all;
    }

    std::unique_ptr<ServerStore> m_store;
    std::unique_ptr<ChatServer> m_server;
    std::vector<std::string> m_log;
};

TEST_F(ChatServerTest, LogOnWelcomesOrRefusesWithTheNumericTheClientReads) {
    Start(QuickLogOns());
    auto alice = Online("alice");
    struct Case {
        std::string login, password, answer;
    } cases[] = {
        {"alice", "Wr0ngPass", " 464 "}, // a wrong password takes nothing from alice
        {"bob", "Wr0ngPass", " 464 "},
        {"nobody", "whatever", " 464 "},     // as a wrong password: logins cannot be probed
        {"@ops", "x", " 432 @ops "},         // may not pose as a service
        {"#Quorvel", "x", " 432 #Quorvel "}, // nor as the game server
        {"bo!b", "x", " 432 "},
    };
    for (const Case& c : cases) {
        RawClient client(m_server->Port());
        const std::string answer = client.LogOn(c.login, c.password);
        EXPECT_TRUE(Contains(answer, c.answer)) << c.login << ": " << answer;
        EXPECT_TRUE(client.WaitClosed()) << c.login << ": a refused log-on is closed";
    }
    // The nick is the account's login as stored, whatever case was typed.
    RawClient bob(m_server->Port());
    EXPECT_TRUE(Contains(bob.LogOn("bob", "Bob-pw1"), " 001 Bob "));

    // Nothing of a password reaches the log.
    const std::string log = AllLog();
    for (const char* secret : {"alice-pw1", "Bob-pw1", "PASS", "Wr0ngPass"})
        EXPECT_FALSE(Contains(log, secret)) << secret << "\n" << log;
    EXPECT_FALSE(Contains(log, bob.PassPayload()));
    EXPECT_TRUE(Logged("refused (464)"));
    EXPECT_TRUE(Logged("failed: no such login"));
    EXPECT_TRUE(Logged("failed: wrong password"));
    EXPECT_TRUE(alice->Connected());
}

// A connection lost without the server noticing still holds the login: a
// log-on with the right password takes it back at once (in any case), and
// the older session hears why, in a notice that stops its reconnection,
// and is closed; its channels see it go.
TEST_F(ChatServerTest, ALogOnWithTheRightPasswordTakesTheLoginFromTheOlderSession) {
    Start(QuickLogOns());
    auto stale = Online("alice");
    auto bob = Online("bob");
    stale->Line("JOIN #room");
    bob->Line("JOIN #room");
    ASSERT_FALSE(bob->Next(" 366 ").empty());
    for (const char* login : {"alice", "ALICE"}) {
        auto again = std::make_unique<RawClient>(m_server->Port());
        EXPECT_TRUE(Contains(again->LogOn(login, "alice-pw1"), " 001 alice ")) << login;
        const std::string notice = stale->Next(" NOTICE alice :");
        EXPECT_TRUE(Contains(notice, "log on again from another place")) << notice;
        EXPECT_EQ(notice.substr(notice.size() - 2), "*2") << notice;
        EXPECT_TRUE(Contains(stale->Next("ERROR"), "Logged on again elsewhere"));
        EXPECT_TRUE(stale->WaitClosed());
        EXPECT_TRUE(Contains(bob->Next(" QUIT "), ":alice!"));
        EXPECT_EQ(m_server->OnlineNicks().size(), 2u);
        // The new session is the one that answers.
        again->Line("JOIN #room");
        EXPECT_TRUE(Contains(bob->Next(" JOIN "), ":alice!"));
        stale = std::move(again);
    }
    EXPECT_TRUE(Logged("alice logged on again from"));
}

TEST_F(ChatServerTest, ChallengeAnswersThatDoNotProveTheKeyAreRefused) {
    Start();
    {
        RawClient c(m_server->Port());
        c.Line("NICK alice :not-a-nonce");
        EXPECT_TRUE(Contains(c.Next("ERROR"), "Incompatible log-on"));
        EXPECT_TRUE(c.WaitClosed());
    }
    {
        RawClient c(m_server->Port());
        std::string form = FillRandomAlphabet(11);
        hconfound(form);
        enc_string(form, {}, scrambler::kNonceKeySelector);
        c.Line("NICK alice :" + form);
        ASSERT_FALSE(c.Next("PING :").empty());
        c.Line("PONG :made-up");
        EXPECT_TRUE(Contains(c.Next("ERROR"), "Incompatible log-on"));
        EXPECT_TRUE(c.WaitClosed());
    }
    {
        RawClient c(m_server->Port()); // nothing but log-on lines before the welcome
        c.Line("JOIN #room");
        EXPECT_FALSE(c.Next(" 451 ").empty());
    }
    EXPECT_TRUE(Logged("the PONG does not match"));
}

TEST_F(ChatServerTest, JoinPartAndNames) {
    Start();
    auto alice = Online("alice");
    auto bob = Online("bob");
    alice->Line("JOIN #Town");
    EXPECT_EQ(alice->Next(" JOIN "), ":alice!someone@quorvel JOIN :#Town");
    EXPECT_EQ(alice->Next(" 353 "), ":quorvel 353 alice = #Town :alice");
    bob->Line("JOIN #town"); // the channel's name compares without case
    EXPECT_EQ(alice->Next(" JOIN "), ":Bob!someone@quorvel JOIN :#Town");
    EXPECT_EQ(bob->Next(" 353 "), ":quorvel 353 Bob = #Town :alice Bob");
    EXPECT_EQ(bob->Next(" 366 "), ":quorvel 366 Bob #Town :End of /NAMES list.");
    alice->Line("NAMES #Town");
    EXPECT_EQ(alice->Next(" 353 "), ":quorvel 353 alice = #Town :alice Bob");

    for (const char* bad : {"#Quorvel", "nohash", "#with:colon", "#"}) {
        bob->Line(std::string("JOIN ") + bad);
        EXPECT_FALSE(bob->Next(" 403 ").empty()) << bad;
    }
    bob->Line("PART #Town");
    EXPECT_EQ(alice->Next(" PART "), ":Bob!someone@quorvel PART #Town");
    EXPECT_FALSE(bob->Next(" PART ").empty());
    bob->Line("PART #Town");
    EXPECT_FALSE(bob->Next(" 442 ").empty());
    alice->Line("PART #Town");
    alice->Next(" PART ");
    EXPECT_TRUE(qvtest::WaitUntil([&] { return m_server->FindChannel("#Town") == nullptr; }, 1000))
        << "an empty channel goes";
}

TEST_F(ChatServerTest, TooManyChannelsAnswers405) {
    ChatOptions options;
    options.limits.maxChannelsPerClient = 2;
    Start(options);
    auto alice = Online("alice");
    alice->Line("JOIN #a,#b,#c");
    EXPECT_TRUE(Contains(alice->Next(" 405 "), "#c"));
}

TEST_F(ChatServerTest, PrivateMessagesCarryTheServersPrefix) {
    Start();
    auto alice = Online("alice");
    auto bob = Online("bob");
    alice->Line(":Bob!forged@host PRIVMSG bob :URGENT CHAT_hello there");
    EXPECT_EQ(bob->Next("PRIVMSG"), ":alice!someone@quorvel PRIVMSG bob :URGENT CHAT_hello there");
    alice->Line("JOIN #Town");
    bob->Line("JOIN #Town");
    alice->Next("Bob!");
    bob->Line("PRIVMSG #Town :hi all");
    EXPECT_EQ(alice->Next("PRIVMSG"), ":Bob!someone@quorvel PRIVMSG #Town :hi all");
    EXPECT_FALSE(AnyHolds(bob->Heard(), "PRIVMSG")) << "the sender does not hear itself";
    bob->Line("PRIVMSG bob :copy");
    EXPECT_FALSE(bob->Next("PRIVMSG bob :copy").empty()) << "a message to oneself comes back";

    bob->Line("PRIVMSG nobody :x");
    EXPECT_FALSE(bob->Next(" 401 ").empty());
    auto carol = Online("carol");
    carol->Line("PRIVMSG #Town :not a member");
    EXPECT_FALSE(carol->Next(" 404 ").empty());
    EXPECT_FALSE(AnyHolds(alice->Heard(), "not a member"));
}

TEST_F(ChatServerTest, GameMessagesAreScrambledAgainForEachRecipient) {
    Start();
    auto alice = Online("alice");
    auto bob = Online("bob");
    auto carol = Online("carol");
    for (auto* c : {alice.get(), bob.get(), carol.get()}) c->Line("JOIN #Town");
    alice->Next("carol!");
    bob->Next("carol!");
    const std::string body = "G_20_2__!0.0*1*0__first line_second_";
    const std::string wire = Scrambled(body, alice->Key());
    alice->Line("GMSG #Town :URGENT " + wire);
    for (RawClient* to : {bob.get(), carol.get()}) {
        const std::string line = to->Next("GMSG");
        const std::string head = ":alice!someone@quorvel GMSG #Town :URGENT ";
        ASSERT_EQ(line.rfind(head, 0), 0u) << line;
        const std::string got = line.substr(head.size());
        EXPECT_NE(got, wire) << "each recipient has its own key";
        EXPECT_EQ(Unscrambled(got, to->Key()), body);
    }
    // A body that does not unscramble with the sender's key is dropped.
    alice->Line("GMSG Bob :#not-scrambler-text");
    alice->Line("PRIVMSG Bob :after");
    EXPECT_EQ(bob->Next("alice!"), ":alice!someone@quorvel PRIVMSG Bob :after");
    EXPECT_TRUE(Logged("does not unscramble"));
    // So is a chunk whose header does not read.
    alice->Line("PRIVMSG Bob :G_x_1__line_");
    alice->Line("PRIVMSG Bob :after again");
    EXPECT_EQ(bob->Next("alice!"), ":alice!someone@quorvel PRIVMSG Bob :after again");
    EXPECT_TRUE(Logged("malformed header"));
}

TEST_F(ChatServerTest, IdleClientsArePingedAndDroppedWithQuit) {
    ChatOptions options;
    options.limits.idlePingMs = 100;
    options.limits.pingTimeoutMs = 300;
    Start(options);
    auto alice = Online("alice");
    auto bob = Online("bob");
    alice->Line("JOIN #Town");
    bob->Line("JOIN #Town");
    alice->AutoPong();
    alice->Next("Bob!");
    // Alice answers every PING; Bob never does.
    EXPECT_FALSE(alice->Next("PING :").empty());
    EXPECT_EQ(alice->Next(" QUIT "), ":Bob!someone@quorvel QUIT :Ping timeout");
    EXPECT_TRUE(bob->WaitClosed());
    EXPECT_TRUE(alice->Connected());
    EXPECT_NE(m_server->FindNick("alice"), nullptr);
    EXPECT_EQ(m_server->FindNick("bob"), nullptr);
}

TEST_F(ChatServerTest, NoticeAndKillComeOnlyFromTheServer) {
    Start();
    auto alice = Online("alice");
    auto bob = Online("bob");
    alice->Line("JOIN #Town");
    bob->Line("JOIN #Town");
    alice->Next("Bob!");
    bob->Line("NOTICE alice :fake notice");
    bob->Line("KILL alice :fake kill");
    bob->Line("NOTICE #Town :fake notice");
    bob->Sync();
    EXPECT_FALSE(AnyHolds(alice->Heard(), "fake"));
    EXPECT_TRUE(Logged("NOTICE comes only from the server"));
    EXPECT_TRUE(Logged("KILL comes only from the server"));
    EXPECT_TRUE(alice->Connected());

    EXPECT_TRUE(m_server->Notice("ALICE", "maintenance at noon"));
    EXPECT_EQ(alice->Next("NOTICE"), ":quorvel NOTICE alice :maintenance at noon");
    EXPECT_TRUE(m_server->Kill("bob", "cheating"));
    EXPECT_EQ(bob->Next("KILL"), ":quorvel KILL Bob :cheating");
    EXPECT_EQ(bob->Next("ERROR"), "ERROR :Closing link: Killed: cheating");
    EXPECT_TRUE(bob->WaitClosed());
    EXPECT_TRUE(Contains(alice->Next(" QUIT "), ":Bob!someone@quorvel QUIT :Killed"));
    EXPECT_FALSE(m_server->Notice("nobody", "x"));
}

TEST_F(ChatServerTest, TestControlsCutAConnectionTurnLogOnsAwayAndSendNoticeKinds) {
    Start(QuickLogOns());
    auto alice = Online("alice");
    auto bob = Online("bob");
    alice->Line("JOIN #Town");
    bob->Line("JOIN #Town");
    alice->Next("Bob!");

    EXPECT_TRUE(m_server->NoticeOfKind("alice", "Closing: a*b", 3));
    EXPECT_EQ(alice->Next("NOTICE"), ":quorvel NOTICE alice :Closing: a/Mb*3");

    // Cut as a network failure: no ERROR line, the channel sees a QUIT.
    EXPECT_TRUE(m_server->DropClient("BOB"));
    EXPECT_TRUE(bob->WaitClosed());
    EXPECT_TRUE(bob->Next("ERROR", 0).empty()) << "closed: all it was sent is in";
    EXPECT_TRUE(Contains(alice->Next(" QUIT "), ":Bob!"));
    EXPECT_FALSE(m_server->DropClient("bob"));

    // Log-ons turned away for a while, then let in again.
    m_server->RefuseLogons("Bob", 60000);
    EXPECT_TRUE(m_server->IsRefusingLogons("bob"));
    RawClient again(m_server->Port());
    const std::string refused = again.LogOn("bob", "Bob-pw1");
    EXPECT_NE(refused.rfind("PING", 0), 0u) << "no challenge";
    EXPECT_EQ(refused, "ERROR :Closing link: Try again later");
    EXPECT_TRUE(again.WaitClosed());
    EXPECT_TRUE(Logged("refused for a while"));
    EXPECT_FALSE(m_server->IsRefusingLogons("alice"));
    m_server->RefuseLogons("bob", 0);
    EXPECT_FALSE(m_server->IsRefusingLogons("bob"));
    auto back = Online("bob");
    EXPECT_TRUE(back->Connected());
    m_server->RefuseLogons("bob", 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(m_server->IsRefusingLogons("bob"));
}

TEST_F(ChatServerTest, OperatorCommandsOnlyFromOperators) {
    ChatOptions options;
    options.operators = {"alice"};
    Start(options);
    auto alice = Online("alice");
    auto bob = Online("bob");
    bob->Line("OPKILL alice :no");
    EXPECT_TRUE(Contains(bob->Next(" 481 "), "Permission Denied"));
    EXPECT_TRUE(alice->Connected());
    alice->Line("OPNOTICE bob 1 :Hi: there");
    EXPECT_EQ(bob->Next("NOTICE"), ":quorvel NOTICE Bob :Hi: there*1");
    alice->Line("OPNOTICE nobody 0 :x");
    EXPECT_FALSE(alice->Next(" 401 ").empty());
    alice->Line("OPREFUSE bob 60000");
    EXPECT_TRUE(qvtest::WaitUntil([&] { return m_server->IsRefusingLogons("bob"); }));
    alice->Line("OPDROP bob");
    EXPECT_TRUE(bob->WaitClosed());
    alice->Line("OPREFUSE bob 0");
    EXPECT_TRUE(qvtest::WaitUntil([&] { return !m_server->IsRefusingLogons("bob"); }));
}

TEST(ChatServerMotd, LinesKeepTheirBreaksAndNeverEndInABlank) {
    EXPECT_EQ(qvserver::MotdLines(""), std::vector<std::string>{});
    EXPECT_EQ(qvserver::MotdLines("a~~b~~"), (std::vector<std::string>{"a~~", "b~~"}));
    const std::string text = "one two three four five six";
    const std::vector<std::string> lines = qvserver::MotdLines(text, 5);
    std::string joined;
    for (const std::string& l : lines) {
        EXPECT_LE(l.size(), 5u) << l;
        EXPECT_NE(l.back(), ' ') << l;
        joined += l;
    }
    EXPECT_EQ(joined, text);
}

TEST_F(ChatServerTest, MalformedOverlongAndBinaryLinesAreRefusedAndOthersStillServed) {
    ChatOptions options;
    options.limits.maxLineBytes = 1024;
    Start(options);
    auto alice = Online("alice");
    auto bob = Online("bob");
    auto carol = Online("carol");
    static const char kBinary[] = "PRIVMSG bob :\x01\x02 binary\0 bytes\n";
    struct Bad {
        QByteArray bytes;
        const char* logged;
    } bad[] = {
        {QByteArray(kBinary, sizeof kBinary - 1), "control characters"},
        {QByteArray(5000, 'x') + "\n", "longer than 1024"},
        {QByteArray("PRIVMSG bob :") + QByteArray(2000, 'y') + "\r\n", "longer than 1024"},
        {":only-a-prefix\n", "no command"},
        {"PRIV.MSG bob :x\n", "not a command word"},
        {"FROB bob\n", "unknown command FROB"},
        {"PRIVMSG\n", "without a target"},
        {"PRIVMSG bob\n", "without text"},
    };
    for (const Bad& b : bad) {
        const std::size_t before = m_log.size();
        carol->Raw(b.bytes);
        carol->Sync();
        bool found = false;
        for (std::size_t i = before; i < m_log.size(); ++i)
            found =
                found || (Contains(m_log[i], "refused from carol") && Contains(m_log[i], b.logged));
        EXPECT_TRUE(found) << b.logged << "\n" << AllLog();
    }
    // A line split over many writes, with binary noise in between, and the
    // other clients go on.
    carol->Raw("PRIVMSG bob :whole ");
    carol->Raw("line\n");
    EXPECT_EQ(bob->Next("carol!"), ":carol!someone@quorvel PRIVMSG bob :whole line");
    EXPECT_FALSE(AnyHolds(bob->Heard(), "yyy"));
    alice->Line("PRIVMSG bob :still here");
    EXPECT_EQ(bob->Next("alice!"), ":alice!someone@quorvel PRIVMSG bob :still here");
    // A malformed password line is refused without its text reaching the log.
    carol->Line("PASS:secretpayload");
    carol->Line("pass :secretpayload");
    carol->Sync();
    EXPECT_FALSE(Contains(AllLog(), "secretpayload")) << AllLog();
    carol->Line("PING :alive");
    EXPECT_EQ(carol->Next("PONG"), ":quorvel PONG quorvel :alive");
}

TEST_F(ChatServerTest, ManyRefusedLinesCloseTheConnection) {
    ChatOptions options;
    options.limits.maxRefusedLines = 3;
    Start(options);
    auto carol = Online("carol");
    for (int i = 0; i < 5; ++i) carol->Line("FROB");
    EXPECT_TRUE(carol->WaitClosed());
    EXPECT_TRUE(Logged("too many refused lines"));
}

TEST_F(ChatServerTest, AFloodIsSlowedDownNotLost) {
    ChatOptions options;
    options.limits.floodBurst = 5;
    options.limits.floodPerSecond = 1000;
    Start(options);
    auto alice = Online("alice");
    auto bob = Online("bob");
    std::string burst;
    for (int i = 0; i < 60; ++i) burst += "PRIVMSG bob :n" + std::to_string(i) + "\n";
    alice->Raw(QByteArray::fromStdString(burst));
    for (int i = 0; i < 60; ++i)
        ASSERT_FALSE(bob->Next("PRIVMSG bob :n" + std::to_string(i)).empty()) << i;
}

// A flood of one long message to one player named eight times over: each
// goes once, the sender waits while the target reads, and the target stays.
TEST_F(ChatServerTest, ARepeatedTargetFloodSlowsItsSenderAndLeavesTheTargetOn) {
    Start();
    auto alice = Online("alice");
    auto carol = Online("carol");
    std::string targets = "carol";
    for (int i = 1; i < 8; ++i) targets += i % 2 ? ",CAROL" : ",carol";
    const std::string text(3900, 'z');
    std::string flood;
    for (int i = 0; i < 400; ++i)
        flood += "PRIVMSG " + targets + " :" + std::to_string(i) + text + "\n";
    alice->Raw(QByteArray::fromStdString(flood));
    for (int i = 0; i < 400; ++i)
        ASSERT_FALSE(carol->Next("PRIVMSG carol :" + std::to_string(i) + "z", 5000).empty())
            << i << "\n" << AllLog();
    EXPECT_FALSE(AnyHolds(carol->Heard(), " PRIVMSG ")) << "a copy for a repeated name";
    EXPECT_TRUE(carol->Connected());
    EXPECT_FALSE(Logged("does not read")) << AllLog();
}

// A client whose lines cost more than its budget waits for it, line by
// line, while another's line is served at once; none of its lines is lost.
TEST_F(ChatServerTest, AClientOverItsWorkBudgetWaitsWhileOthersAreServed) {
    ChatOptions options;
    options.limits.workBurst = 300;
    options.limits.workPerSecond = 1000;
    Start(options);
    auto alice = Online("alice");
    auto bob = Online("bob");
    auto dave = Online("dave");
    dave->Line("JOIN #room");
    ASSERT_FALSE(dave->Next(" 366 ").empty());
    // Each NAMES is its line and the two it is answered with: about ten
    // units, three hundred of them some seconds of this budget.
    std::string flood;
    for (int i = 0; i < 300; ++i) flood += "NAMES #room\n";
    dave->Raw(QByteArray::fromStdString(flood));
    ASSERT_FALSE(dave->Next(" 366 ").empty());
    bob->Line("PRIVMSG alice :served");
    EXPECT_FALSE(alice->Next("PRIVMSG alice :served").empty());
    int answered = 1;
    while (!dave->Next(" 366 ", 0).empty()) ++answered;
    EXPECT_LT(answered, 200) << "the flood went through at once";
    while (answered < 300 && !dave->Next(" 366 ", 10000).empty()) ++answered;
    EXPECT_EQ(answered, 300);
    EXPECT_TRUE(dave->Connected());
}

// Names and texts a client sends before it is known reach the log escaped:
// no Unicode line break starts a line there.
TEST_F(ChatServerTest, ANickWithLineBreaksIsLoggedAsOneEscapedLine) {
    Start();
    RawClient c(m_server->Port());
    c.Line("NICK evil\xC2\x85" "forged\xE2\x80\xA8line\xE2\x80\xA9" "end");
    EXPECT_TRUE(c.WaitClosed());
    EXPECT_TRUE(Logged("evil\\xC2\\x85forged\\xE2\\x80\\xA8line\\xE2\\x80\\xA9end"))
        << AllLog();
    for (const std::string& line : m_log)
        for (const char* brk : {"\n", "\r", "\xC2\x85", "\xE2\x80\xA8", "\xE2\x80\xA9"})
            EXPECT_EQ(line.find(brk), std::string::npos) << line;
    // The same for a line after the log-on.
    auto alice = Online("alice");
    alice->Line("PRIVMSG #x\xE2\x80\xA8y :hello");
    alice->Sync();
    for (const std::string& line : m_log)
        EXPECT_EQ(line.find("\xE2\x80\xA8"), std::string::npos) << line;
}

TEST_F(ChatServerTest, MessageOfTheDayAndMaintenance) {
    const std::filesystem::path motd = qvtest::FreshDir("motd") / "motd.txt";
    {
        QFile f(QString::fromStdString(motd.string()));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Welcome, mages.\r\nNew cards on Friday.\n");
    }
    ChatOptions options;
    options.motdFile = motd.string();
    Start(options);
    auto alice = Online("alice");
    // Each line ends with the "~~" the client turns into a line break.
    EXPECT_EQ(alice->Next(" 372 "), ":quorvel 372 alice :-Welcome, mages.~~");
    EXPECT_EQ(alice->Next(" 372 "), ":quorvel 372 alice :-New cards on Friday.");
    EXPECT_FALSE(alice->Next(" 376 ").empty());

    // From the settings' text.
    options.motdFile.clear();
    options.motdText = "First line.~~Second line.";
    m_server.reset();
    Start(options);
    auto carol = Online("alice");
    EXPECT_EQ(carol->Next(" 372 "), ":quorvel 372 alice :-First line.~~");
    EXPECT_EQ(carol->Next(" 372 "), ":quorvel 372 alice :-Second line.");
    EXPECT_FALSE(carol->Next(" 376 ").empty());
    carol.reset();

    options.maintenanceText = "Back at noon.";
    m_server.reset();
    Start(options);
    RawClient bob(m_server->Port());
    EXPECT_EQ(bob.LogOn("bob", "Bob-pw1"), ":quorvel 900 bob :Back at noon.");
    EXPECT_TRUE(bob.WaitClosed());
}

// A relayed chunk of the size the client packs (its host and user names
// plus the allowance) stays inside a line, even for the longest login.
TEST_F(ChatServerTest, TheRelayPrefixFitsTheClientsAllowance) {
    Start();
    const std::string longest(32, 'z');
    std::string error;
    ASSERT_TRUE(m_store->AddAccount(longest, "zz", &error)) << error;
    auto z = std::make_unique<RawClient>(m_server->Port());
    ASSERT_TRUE(Contains(z->LogOn(longest, "zz", "u"), " 001 "));
    auto alice = Online("alice");
    ASSERT_TRUE(m_server->OpenGame("#gc1", longest, "alice"));
    z->Line("JOIN #gc1");
    alice->Line("JOIN #gc1");
    z->Next("alice!");
    const std::string channel = "#gc1";
    const int room = 510 - (1 /* host "h" */ + 1 /* user "u" */ + 68 + int(channel.size()) + 9);
    std::string chunk = "G_20_1__!0.0*1*0__";
    chunk += std::string(room - (chunk.size() - 2) - 1, 'x') + "_";
    z->Line("PRIVMSG " + channel + " :URGENT " + chunk);
    const std::string relayed = alice->Next("PRIVMSG");
    ASSERT_FALSE(relayed.empty());
    EXPECT_LE(relayed.size(), 510u) << relayed.size();
}

TEST_F(ChatServerTest, TablesTakeNewCommandsAndKeywordsOnce) {
    Start();
    int listed = 0;
    std::vector<std::string> taken;
    EXPECT_TRUE(m_server->RegisterCommand("LIST", false,
                                          [&](qvserver::ChatSession& s, const qvserver::ChatLine&) {
                                              ++listed;
                                              m_server->SendNumeric(s, 323, ":End of /LIST");
                                          }));
    EXPECT_FALSE(m_server->RegisterCommand("join", false, {})) << "JOIN has its entry";
    EXPECT_TRUE(m_server->RegisterKeyword(
        "ACPT", [&](qvserver::ChatSession& s, const qvserver::PrivateLine& m) {
            taken.push_back(s.Nick() + ">" + m.target + ":" + m.body);
            return ChatServer::KeywordResult::kTaken;
        }));
    EXPECT_FALSE(m_server->RegisterKeyword("ACPT", {}));
    auto alice = Online("alice");
    auto bob = Online("bob");
    alice->Line("list");
    EXPECT_FALSE(alice->Next(" 323 ").empty());
    EXPECT_EQ(listed, 1);
    alice->Line("PRIVMSG Bob :ACPT_x_y");
    alice->Line("PRIVMSG Bob :CHAT_hello");
    EXPECT_EQ(bob->Next("PRIVMSG"), ":alice!someone@quorvel PRIVMSG Bob :CHAT_hello");
    EXPECT_EQ(taken, std::vector<std::string>{"alice>Bob:ACPT_x_y"});
}

// The client's own log-on and private-message code against the server: the
// lines it builds log on, and a scrambled urgent chunk it composes reaches
// another client intact under that client's key.
TEST_F(ChatServerTest, TheClientsLogOnAndMessageLinesWork) {
    Start();
    auto bob = Online("bob");
    RawClient wire(m_server->Port());
    XQ::CIrcLogon logon;
    logon.SetAccount({"alice", "Alice Smith", "alice-pw1", ""},
                     {"host", "Linux-6.1", "1024x768", 0x2f, 1});
    wire.Line(logon.NickLine());
    const std::string ping = wire.Next("PING :");
    ASSERT_TRUE(logon.CheckChallenge(ping.substr(6)));
    for (const std::string& line : {logon.PongLine(), logon.PassLine(), logon.UserLine()})
        wire.Line(line);
    ASSERT_TRUE(Contains(wire.Next(" 001 "), " 001 alice "));

    const XQ::CIrcPrivMsg out("Bob", "URGENT", "G", "22_1__!0.0*3*1__a line with blanks_", true);
    wire.Line(out.Compose(logon.SessionKey()));
    const std::string line = bob->Next("GMSG");
    const XQ::CIrcMessage received(line);
    EXPECT_EQ(received.Nick(), "alice");
    EXPECT_TRUE(received.IsUrgent());
    const XQ::CIrcPrivMsg in(received, bob->Key());
    ASSERT_TRUE(in.Ok());
    EXPECT_EQ(in.Body(), "G_22_1__!0.0*3*1__a line with blanks_");
    EXPECT_EQ(in.Keyword(), "G");
}

// The program's object: the chat server listens beside the HTTP side, the
// port file names both ports, and the configuration answer's lobby line
// names the chat port.
TEST(ServerAppChat, ListensAndNamesItsPort) {
    qvtest::App();
    const std::filesystem::path home = qvtest::FreshDir("app");
    qvserver::ServerOptions o;
    o.home = home.string();
    o.port = 0;
    o.site.chatPort = 0;
    o.portFile = (home / "port").string();
    o.seedPassword = "guest";
    o.quiet = true;
    o.hashIterations = qvtest::kTestHashIterations;
    qvserver::ServerApp app(o);
    std::string error;
    ASSERT_TRUE(app.Start(&error)) << error;
    ASSERT_NE(app.ChatPort(), 0);
    QFile file(QString::fromStdString(o.portFile));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll().toStdString(),
              std::to_string(app.Port()) + "\n" + std::to_string(app.ChatPort()) + "\n");

    QTcpSocket http;
    http.setProxy(QNetworkProxy::NoProxy);
    http.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(app.Port()));
    ASSERT_TRUE(http.waitForConnected(3000));
    http.write("GET /config/servers HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    QByteArray answer;
    qvtest::WaitUntil(
        [&] {
            answer += http.readAll();
            return answer.contains("lobby:");
        },
        3000);
    EXPECT_TRUE(answer.contains("lobby:127.0.0.1:" + QByteArray::number(app.ChatPort()) + "\n"))
        << answer.toStdString();

    RawClient guest(static_cast<quint16>(app.ChatPort()));
    EXPECT_TRUE(Contains(guest.LogOn("guest", "guest"), " 001 guest "));
}

// --- what no client may do to the others

TEST_F(ChatServerTest, OneAddressCannotFillTheServer) {
    ChatOptions options;
    // Longer than the thousand connections take under the sanitizers on a
    // busy machine.
    options.limits.logonTimeoutMs = 1000;
    Start(options);
    // A thousand connections that never log on, all from one host: it gets
    // its share of log-on slots, the rest are turned away at once.
    // They connect 25 at a time, within the server's queue of new ones.
    std::vector<std::unique_ptr<RawClient>> idle;
    while (idle.size() < 1000) {
        for (int i = 0; i < 25; ++i)
            idle.push_back(std::make_unique<RawClient>(m_server->Port(), "127.0.0.2", false));
        qvtest::WaitUntil([&] {
            return std::none_of(idle.end() - 25, idle.end(),
                                [](const auto& c) { return c->Connecting(); });
        });
    }
    qvtest::App().processEvents(QEventLoop::AllEvents, 50);
    EXPECT_LE(m_server->ConnectionCount(), 8u);
    EXPECT_TRUE(Contains(idle.back()->Next("ERROR"), "too many connections from your address"));
    // Another host still logs on.
    auto alice = Online("alice");
    // The idle ones go after the short log-on time.
    EXPECT_TRUE(qvtest::WaitUntil([&] { return m_server->ConnectionCount() == 1u; }))
        << m_server->ConnectionCount();
    EXPECT_TRUE(Logged("did not finish the log-on in time"));
}

TEST_F(ChatServerTest, ManyHostsFillingTheLogOnSlotsGiveWayToANewOne) {
    ChatOptions options;
    options.limits.maxPending = 16;
    options.limits.maxPendingPerAddress = 4;
    Start(options);
    std::vector<std::unique_ptr<RawClient>> idle;
    for (const char* from : {"127.0.0.2", "127.0.0.3", "127.0.0.4", "127.0.0.5"})
        for (int i = 0; i < 4; ++i)
            idle.push_back(std::make_unique<RawClient>(m_server->Port(), from));
    qvtest::App().processEvents(QEventLoop::AllEvents, 50);
    ASSERT_EQ(m_server->ConnectionCount(), 16u);
    // Every slot is taken; the host holding the most gives up its oldest.
    auto alice = Online("alice");
    EXPECT_TRUE(Logged("closed to make room for a log-on from 127.0.0.1"));
    EXPECT_TRUE(idle.front()->WaitClosed());
    // Logged-on clients count against their address too.
    ChatOptions few;
    few.limits.maxPerAddress = 2;
    Start(few);
    auto bob = Online("bob");
    auto carol = Online("carol");
    RawClient third(m_server->Port());
    EXPECT_TRUE(Contains(third.Next("ERROR"), "too many connections from your address"));
}

TEST_F(ChatServerTest, PasswordGuessesAreThrottledAndLockedOutPerAddress) {
    ChatOptions options;
    options.limits.logonThrottle.baseDelayMs = 1;
    options.limits.logonThrottle.maxDelayMs = 1;
    Start(options);
    // An unknown login and a wrong password get the same answer.
    std::string unknown, wrong;
    {
        RawClient c(m_server->Port(), "127.0.0.3");
        unknown = c.LogOn("nobody", "alice-pw0");
        RawClient d(m_server->Port(), "127.0.0.3");
        wrong = d.LogOn("nobody2", "alice-pw0");
    }
    EXPECT_EQ(unknown.substr(0, unknown.find(" 464 ")), wrong.substr(0, wrong.find(" 464 ")));
    EXPECT_EQ(unknown.substr(unknown.find(" :")), " :Password incorrect");
    // Three hundred guesses from one host: a few are checked, then the host
    // is locked out and its tries are refused unchecked, the right one too.
    int refused = 0;
    for (int i = 0; i < 300; ++i) {
        RawClient guess(m_server->Port(), "127.0.0.2");
        refused += Contains(guess.LogOn("alice", "guess" + std::to_string(i)), " 464 ");
    }
    EXPECT_EQ(refused, 300);
    int checked = 0;
    for (const std::string& l : m_log)
        checked += Contains(l, "alice (127.0.0.2") && Contains(l, "failed: wrong password");
    EXPECT_EQ(checked, 5);
    EXPECT_TRUE(Logged("refused unchecked: too many failures"));
    RawClient locked(m_server->Port(), "127.0.0.2");
    EXPECT_TRUE(Contains(locked.LogOn("alice", "alice-pw1"), " 464 "));
    // The owner, elsewhere, is not locked out.
    auto alice = Online("alice");
}

TEST_F(ChatServerTest, GuessesSpreadOverManyAddressesArePacedPerAccount) {
    ChatOptions options;
    options.limits.logonThrottle.baseDelayMs = 25;
    options.limits.logonThrottle.maxDelayMs = 50;
    options.limits.logonThrottle.maxBacklogMs = 250;
    Start(options);
    // Forty guesses at once, each from an address of its own: no address
    // reaches its lock-out, yet the account's checks come one at a time.
    // The challenges first, then the passwords right after one another, so
    // that the checks are booked together however slow the machine.
    std::vector<std::unique_ptr<RawClient>> guesses;
    for (int i = 0; i < 40; ++i) {
        const std::string from = "127.0.3." + std::to_string(i + 1);
        guesses.push_back(std::make_unique<RawClient>(m_server->Port(), from.c_str()));
        guesses.back()->SendNick("alice");
    }
    for (int i = 0; i < 40; ++i)
        ASSERT_EQ(
            guesses[static_cast<std::size_t>(i)]->AnswerChallenge("guess" + std::to_string(i)), "");
    QElapsedTimer t;
    t.start();
    int refused = 0;
    for (auto& g : guesses) refused += Contains(g->LogOnAnswer(6000), " 464 ");
    EXPECT_EQ(refused, 40);
    int checked = 0;
    for (const std::string& l : m_log) checked += Contains(l, "failed: wrong password");
    // A quarter of a second of backlog at 25 to 50 ms apart: a handful checked,
    // the rest turned away unchecked with the same answer.
    EXPECT_GE(checked, 5);
    EXPECT_LE(checked, 15);
    EXPECT_TRUE(Logged("refused unchecked: the account's checks are booked"));
    // The owner, from another address, logs on once the backlog has run out.
    RawClient owner(m_server->Port(), "127.0.4.1");
    EXPECT_TRUE(Contains(owner.LogOn("alice", "alice-pw1"), " 001 ")) << t.elapsed();
}

TEST(LogonThrottle, ChecksOfAnAccountArePacedWithinABacklog) {
    auto now = std::chrono::steady_clock::time_point{} + std::chrono::hours(1);
    qvserver::LogonLimits limits;
    limits.maxBacklogMs = 3000;
    qvserver::LogonThrottle t(limits, [&] { return now; });
    // A lone try waits for nothing; tries together are spaced by the delay.
    EXPECT_EQ(t.BookCheck("ALICE"), 0);
    EXPECT_EQ(t.BookCheck("ALICE"), 250);
    EXPECT_EQ(t.BookCheck("BOB"), 0) << "another account";
    t.Failed("10.0.0.1", "ALICE");
    t.Failed("10.0.0.2", "ALICE");
    // Two failures: 500 ms apart from the slot already booked.
    EXPECT_EQ(t.BookCheck("ALICE"), 500);
    EXPECT_EQ(t.BookCheck("ALICE"), 1000);
    EXPECT_EQ(t.BookCheck("ALICE"), 1500);
    EXPECT_EQ(t.BookCheck("ALICE"), 2000);
    EXPECT_EQ(t.BookCheck("ALICE"), 2500);
    EXPECT_EQ(t.BookCheck("ALICE"), 3000);
    EXPECT_EQ(t.BookCheck("ALICE"), -1) << "past the backlog";
    // A turned-away try counts against its address, not the account's pace.
    const int delay = t.Turned("10.0.0.3", "ALICE");
    EXPECT_EQ(delay, 500);
    now += std::chrono::seconds(4);
    EXPECT_EQ(t.BookCheck("ALICE"), 0);
}

TEST(LogonThrottle, DelaysGrowAndLockOutsEnd) {
    auto now = std::chrono::steady_clock::time_point{} + std::chrono::hours(1);
    qvserver::LogonThrottle t({}, [&] { return now; });
    const int delays[] = {250, 500, 1000, 2000, 4000, 4000};
    for (int want : delays) EXPECT_EQ(t.Failed("10.0.0.1", "ALICE"), want);
    EXPECT_TRUE(t.IsLockedOut("10.0.0.1", "ALICE"));
    EXPECT_FALSE(t.IsLockedOut("10.0.0.2", "ALICE")) << "another address";
    EXPECT_FALSE(t.IsLockedOut("10.0.0.1", "BOB")) << "another account";
    // The account's failures slow refusals from everywhere, not successes.
    EXPECT_EQ(t.Delay("10.0.0.2", "ALICE"), 4000);
    // Twenty failures on any accounts lock the address out.
    for (int i = 0; i < 14; ++i) t.Failed("10.0.0.1", "X" + std::to_string(i));
    EXPECT_TRUE(t.IsLockedOut("10.0.0.1", "BOB"));
    now += std::chrono::minutes(16);
    EXPECT_FALSE(t.IsLockedOut("10.0.0.1", "ALICE"));
    EXPECT_FALSE(t.IsLockedOut("10.0.0.1", "BOB"));
    EXPECT_EQ(t.Failed("10.0.0.1", "ALICE"), 250);
}

// --- the game server's party on a game channel

class GamePartyTest : public ChatServerTest {
protected:
    void Game(const std::string& channel) {
        m_alice = Online("alice");
        m_bob = Online("bob");
        ASSERT_TRUE(m_server->OpenGame(channel, "alice", "Bob"));
        m_alice->Line("JOIN " + channel);
        m_bob->Line("JOIN " + channel);
        m_alice->Next("Bob!");
        m_bob->Next(" 366 ");
        m_channel = channel;
    }
    void Say(RawClient& c, const std::string& body) {
        c.Line("PRIVMSG " + m_channel + " :" + body);
    }
    // Both inits, and the ready message to both.
    void Handshake() {
        Say(*m_alice, "G_7_2__!0.0*0*0__alice_3 1 2_");
        Say(*m_bob, "G_8_2__!0.0*0*0__Bob_3 1 2 99_");
        ASSERT_EQ(FromServer(*m_alice), Expected(30));
        ASSERT_EQ(FromServer(*m_bob), Expected(30));
    }
    static bool IsFromServer(const std::string& line) { return line.rfind(":#Quorvel!", 0) == 0; }
    static std::string FromServer(RawClient& c, int ms = 2000) { return c.Next(IsFromServer, ms); }
    // Whether the game server sent `c` anything that `c` has not read, up
    // to what the server has handled of `c`'s lines.
    static bool HeardFromServer(RawClient& c) {
        const std::vector<std::string> lines = c.Heard();
        return std::any_of(lines.begin(), lines.end(), IsFromServer);
    }
    std::string Expected(int type) const {
        return ":#Quorvel!server@quorvel PRIVMSG " + m_channel + " :G_" + std::to_string(type) +
               "_0__";
    }
    std::unique_ptr<RawClient> m_alice, m_bob;
    std::string m_channel;
};

TEST_F(GamePartyTest, ReadyAfterTheHandshakeAndAgreedResults) {
    Start();
    auto carol = Online("carol");
    Game("#gc17");
    // A game channel is its two players' alone, from the start.
    for (const char* name : {"#gc17", "#GC17"}) {
        carol->Line(std::string("JOIN ") + name);
        EXPECT_FALSE(carol->Next(" 473 ").empty()) << name << ": only the paired players may join";
    }
    carol->Line("PRIVMSG #gc17 :G_40_0__");
    EXPECT_FALSE(carol->Next(" 404 ").empty());

    Say(*m_alice, "G_60_0__");
    m_alice->Sync();
    EXPECT_FALSE(AnyHolds(m_bob->Heard(), "G_60")) << "a client cannot speak for the game server";
    EXPECT_TRUE(Logged("game message 60 is the game server's"));
    // Results before the ready message do not count.
    Say(*m_alice, "G_40_0__");
    Say(*m_bob, "G_41_0__");
    m_bob->Sync();
    EXPECT_FALSE(HeardFromServer(*m_alice));
    EXPECT_TRUE(Logged("before the game started; ignored"));
    Say(*m_alice, "G_7_2__!0.0*0*0__alice_3 1 2_");
    m_alice->Sync();
    EXPECT_FALSE(HeardFromServer(*m_bob)) << "no ready before the blue init";
    Say(*m_bob, "G_8_2__!0.0*0*0__Bob_3 1 2 99_");
    EXPECT_EQ(FromServer(*m_alice), Expected(30));
    EXPECT_EQ(FromServer(*m_bob), Expected(30));
    // The scry goes to the game server alone.
    m_bob->Line("PRIVMSG #Quorvel :G_11_2__!0.0*0*0__Bob_deck text_");
    m_bob->Sync();
    EXPECT_FALSE(AnyHolds(m_alice->Heard(), "G_11"));
    EXPECT_TRUE(Logged("scry from Bob"));
    m_alice->Line("PRIVMSG #Quorvel :#talk hello");
    m_alice->Sync();
    EXPECT_TRUE(Logged("#talk hello"));

    Say(*m_alice, "G_40_0__!0.0*9*8__");
    EXPECT_FALSE(HeardFromServer(*m_alice)) << "one result is not yet the end";
    Say(*m_bob, "G_41_0__!0.0*9*9__");
    EXPECT_EQ(FromServer(*m_alice), Expected(60));
    EXPECT_EQ(FromServer(*m_bob), Expected(60));
    m_bob->Line("PART #gc17");
    m_bob->Sync();
    EXPECT_FALSE(HeardFromServer(*m_alice)) << "no 70 after the end";

    // The store knows who played, when, and how it ended.
    const std::vector<qvserver::GameRecord> games = m_server->Games().Latest(5);
    ASSERT_EQ(games.size(), 1u);
    EXPECT_EQ(games[0].channel, "#gc17");
    EXPECT_EQ(games[0].first, "alice");
    EXPECT_EQ(games[0].second, "Bob");
    EXPECT_FALSE(games[0].made.empty());
    EXPECT_FALSE(games[0].ready.empty());
    EXPECT_FALSE(games[0].ended.empty());
    EXPECT_EQ(games[0].result, "won");
    EXPECT_EQ(games[0].winner, "alice");
}

TEST_F(GamePartyTest, NoClientMakesAGameChannel) {
    Start();
    auto alice = Online("alice");
    auto bob = Online("bob");
    // In any case: names compare without it.
    for (const char* name : {"#gc900", "#dg1", "#GC901", "#Dg2"}) {
        alice->Line(std::string("JOIN ") + name);
        EXPECT_FALSE(alice->Next(" 473 ").empty()) << name;
        EXPECT_EQ(m_server->FindChannel(name), nullptr) << name;
    }
    EXPECT_FALSE(m_server->OpenGame("#Town", "alice", "Bob")) << "not a game channel's name";
    EXPECT_TRUE(m_server->OpenGame("#gc901", "carol", "dave"));
    ASSERT_TRUE(m_server->OpenGame("#gc900", "alice", "Bob"));
    EXPECT_FALSE(m_server->OpenGame("#GC900", "carol", "dave")) << "taken";
    EXPECT_TRUE(m_server->Games().Latest(5).size() == 2u);
}

TEST_F(GamePartyTest, DisagreeingResultsGive61) {
    Start();
    Game("#dg3");
    Handshake();
    Say(*m_alice, "G_40_0__");
    Say(*m_bob, "G_43_0__");
    EXPECT_EQ(FromServer(*m_alice), Expected(61));
    EXPECT_EQ(FromServer(*m_bob), Expected(61));
    EXPECT_EQ(m_server->Games().Latest(1)[0].result, "disagreed");
}

TEST_F(GamePartyTest, AConcessionEndsTheGameAtOnce) {
    Start();
    Game("#gc5");
    Handshake();
    Say(*m_bob, "G_42_0__!0.0*4*4__");
    EXPECT_EQ(FromServer(*m_alice), Expected(60));
    EXPECT_EQ(FromServer(*m_bob), Expected(60));
    EXPECT_EQ(m_server->Games().Latest(1)[0].result, "conceded");
    EXPECT_EQ(m_server->Games().Latest(1)[0].winner, "alice");
}

TEST_F(GamePartyTest, APlayerLeavingBeforeAResultGives70) {
    Start();
    Game("#gc6");
    Handshake();
    m_bob->Line("PART #gc6");
    EXPECT_EQ(FromServer(*m_alice), Expected(70));
    // The one left may then claim the game.
    Say(*m_alice, "G_40_0__");
    EXPECT_EQ(FromServer(*m_alice), Expected(60));
    // Once over and empty, the channel goes.
    m_alice->Line("PART #gc6");
    EXPECT_TRUE(qvtest::WaitUntil([&] { return m_server->FindChannel("#gc6") == nullptr; }, 1000));
}

TEST_F(GamePartyTest, ADroppedPlayerHasTheGraceTimeToComeBack) {
    ChatOptions options = QuickLogOns();
    // Long enough for a log-on and a join under the sanitizers on a busy
    // machine (the tests' password hash is cheap, and the pacing of the
    // account's checks short).
    options.dropGraceMs = 400;
    Start(options);
    Game("#gc8");
    Handshake();
    m_bob->Abort();
    EXPECT_TRUE(Contains(m_alice->Next(" QUIT "), "Connection closed"));
    // The server started the grace time before alice heard of the loss.
    QElapsedTimer lost;
    lost.start();
    // A claim against a player inside its grace time waits for it.
    Say(*m_alice, "G_40_0__");
    EXPECT_FALSE(HeardFromServer(*m_alice)) << "the claim waits";
    // Back within the grace time: no 70 and no result; it may still disagree.
    m_bob = Online("bob");
    m_bob->Line("JOIN #gc8");
    EXPECT_FALSE(m_bob->Next(" 366 ").empty()) << "a player is admitted again";
    ASSERT_LT(lost.elapsed(), options.dropGraceMs) << "back within the grace time";
    // Nothing when the grace time runs out (with room for a late timer).
    const int pastGrace = options.dropGraceMs + 200 - static_cast<int>(lost.elapsed());
    EXPECT_TRUE(FromServer(*m_alice, pastGrace).empty());
    Say(*m_bob, "G_40_0__");
    EXPECT_EQ(FromServer(*m_alice), Expected(61));
    EXPECT_EQ(m_server->Games().Latest(1)[0].result, "disagreed");
}

TEST_F(GamePartyTest, AClaimStandsOnceTheGraceTimeIsOver) {
    ChatOptions options;
    options.dropGraceMs = 200;
    Start(options);
    Game("#gc8");
    Handshake();
    QElapsedTimer lost; // the server's grace time starts later
    lost.start();
    m_bob->Abort();
    EXPECT_TRUE(Contains(m_alice->Next(" QUIT "), "Connection closed"));
    EXPECT_FALSE(HeardFromServer(*m_alice)) << "no 70 while the lost player may come back";
    Say(*m_alice, "G_40_0__");
    // Lost for good: the claim counts when the grace time is over, and the
    // claimant hears only the end.
    EXPECT_EQ(FromServer(*m_alice, 3000), Expected(60));
    // Timers may fire a little early, never much.
    EXPECT_GE(lost.elapsed(), options.dropGraceMs * 9 / 10) << "not before the grace time is over";
    EXPECT_FALSE(HeardFromServer(*m_alice)) << "no 70 after a claim";
    EXPECT_EQ(m_server->Games().Latest(1)[0].winner, "alice");
}

TEST_F(GamePartyTest, AQuitIsLeavingAtOnce) {
    ChatOptions options;
    options.dropGraceMs = 60000;
    Start(options);
    Game("#gc9");
    m_bob->Line("QUIT");
    EXPECT_EQ(FromServer(*m_alice), Expected(70));
}

// A side that cannot start reports it; the one waiting in the channel
// hears 70 and the game ends unplayed. Once the game began, a report
// changes nothing.
TEST_F(GamePartyTest, ASideThatCannotStartEndsTheGameForTheWaitingOne) {
    Start();
    m_alice = Online("alice");
    m_bob = Online("bob");
    ASSERT_TRUE(m_server->OpenGame("#gc41", "alice", "Bob"));
    m_channel = "#gc41";
    m_alice->Line("JOIN #gc41");
    m_alice->Next(" 366 ");
    m_bob->Line("PRIVMSG #LaunchErr : Game start failure: 3 Bob alice h1 #gc41, ChatAgent state: ----");
    EXPECT_EQ(FromServer(*m_alice), Expected(70));
    EXPECT_EQ(m_server->OpenGameOf("alice"), nullptr);
    EXPECT_EQ(m_server->Games().Latest(1)[0].result, "unplayed");
    m_alice->Line("PART #gc41");
    EXPECT_TRUE(qvtest::WaitUntil([&] { return m_server->FindChannel("#gc41") == nullptr; }, 1000));

    Game("#gc42");
    Handshake();
    m_bob->Line("PRIVMSG #LaunchErr : Game start failure: late");
    Say(*m_bob, "G_42_0__!0.0*4*4__");
    EXPECT_EQ(FromServer(*m_alice), Expected(60)) << "no 70 for a game under way";
    EXPECT_EQ(m_server->Games().Latest(1)[0].result, "conceded");
}

// A game whose handshake never ends: who waits in the channel hears 70
// when its start time is over.
TEST_F(GamePartyTest, TheStartTimeRunningOutTellsWhoWaits) {
    ChatOptions options;
    options.gameStartMs = 150;
    Start(options);
    Game("#gc43");
    EXPECT_EQ(FromServer(*m_alice, 3000), Expected(70));
    EXPECT_EQ(FromServer(*m_bob, 3000), Expected(70));
    EXPECT_EQ(m_server->Games().Latest(1)[0].result, "unplayed");
}

TEST_F(GamePartyTest, AGameNeverStartedIsRecordedAndGoes) {
    ChatOptions options;
    options.gameStartMs = 150;
    Start(options);
    ASSERT_TRUE(m_server->OpenGame("#gc40", "alice", "Bob"));
    ASSERT_NE(m_server->FindChannel("#gc40"), nullptr);
    EXPECT_NE(m_server->OpenGameOf("bob"), nullptr);
    auto alice = Online("alice");
    EXPECT_TRUE(qvtest::WaitUntil([&] { return m_server->FindChannel("#gc40") == nullptr; }, 3000))
        << AllLog();
    EXPECT_EQ(m_server->OpenGameOf("bob"), nullptr);
    const qvserver::GameRecord game = m_server->Games().Latest(1)[0];
    EXPECT_EQ(game.result, "unplayed");
    EXPECT_TRUE(game.ready.empty());
    // Nobody can join it now.
    alice->Line("JOIN #gc40");
    EXPECT_FALSE(alice->Next(" 473 ").empty());
}

} // namespace
