#include <gtest/gtest.h>

#include <QHostAddress>

#include <memory>
#include <string>
#include <vector>

#include "chat/irc_privmsg.h"
#include "foundation/tests/test_log.h"
#include "lobby/irc_dispatcher.h"
#include "lobby/tests/test_server.h"
#include "platform/message_box.h"
#include "server/chat_server.h"
#include "server/server_store.h"
#include "testsupport/event_wait.h"
#include "testsupport/test_app.h"
#include "testsupport/test_dirs.h"

namespace {

bool Pump(const std::function<bool()>& until, int ms = 5000) {
    return qvtest::WaitUntil(until, ms);
}

class Agent : public XQ::JDispAgent {
public:
    explicit Agent(XQ::IDispatcher* d) : JDispAgent(d) {}
    void OnNames(const XQ::CIrcMessage& m) { names += " " + m.Trailing(); }
    void OnServer(const XQ::CIrcMessage& m) {
        server.push_back(m.Command() + (m.IsUrgent() ? "!" : "") + ":" + m.Trailing());
    }
    void OnNotice(const XQ::CIrcMessage& m) { nickNotices.push_back(m.Trailing()); }
    void OnChat(const XQ::CIrcPrivMsg& m) { chat.push_back(m.Nick() + ">" + m.Arguments()); }
    void OnGame(const QVStringList& m, int from) {
        games.push_back(m);
        froms.push_back(from);
    }
    std::string names;
    std::vector<std::string> server, nickNotices, chat;
    std::vector<QVStringList> games;
    std::vector<int> froms;
};

// Longer than the server's idle time and PONG time together.
constexpr int kPingWaitMs = 700;

// The real chat server on 127.0.0.1 with a free port and two accounts, and
// two clients' dispatchers in this process.
class TwoClients : public ::testing::Test {
protected:
    void SetUp() override {
        qvtest::App();
        std::string error;
        m_store = qvtest::StoreWithAccounts("e2e", {"alice", "Bob"}, &error);
        ASSERT_TRUE(m_store) << error;
        // PINGs after a short idle, and a PONG that must come soon: a wait
        // of kPingWaitMs sees many of them, and a client that did not
        // answer dropped.
        qvserver::ChatOptions options = qvtest::LobbyTestServerOptions();
        options.limits.idlePingMs = 50;
        options.limits.pingTimeoutMs = 500;
        m_server = std::make_unique<qvserver::ChatServer>(*m_store, options);
        ASSERT_TRUE(m_server->Listen(QHostAddress::LocalHost, 0));
        m_address = XQ::ServerAddress("127.0.0.1:" + std::to_string(m_server->Port()), 0);
    }
    void TearDown() override {
        a.Close();
        b.Close();
        Pump([] { return false; }, 50);
    }
    XQ::SIrcAccount Alice(std::string pw = "alice-pw1") { return {"alice", "Alice", pw, "hi"}; }
    XQ::SIrcAccount Bob() { return {"Bob", "bob", "Bob-pw1", ""}; }

    std::unique_ptr<qvserver::ServerStore> m_store;
    std::unique_ptr<qvserver::ChatServer> m_server;
    XQ::ServerAddress m_address;
    XQ::CIrcDispatcher a, b;
};

TEST_F(TwoClients, ChatAndScrambledGameMessagesThroughTheServer) {
    qvtest::LogCapture log(5);
    ASSERT_EQ(a.Open(m_address, Alice()), 0) << a.LastError();
    ASSERT_EQ(b.Open(m_address, Bob()), 0) << b.LastError();
    Agent agentA(&a), agentB(&b);
    ASSERT_TRUE(a.RegisterServ(353, &agentA, XQ::AsMsgHandler(&Agent::OnNames)));
    ASSERT_TRUE(b.RegisterServ(353, &agentB, XQ::AsMsgHandler(&Agent::OnNames)));
    ASSERT_TRUE(b.RegisterPriv("CHAT", &agentB, XQ::AsPrivHandler(&Agent::OnChat)));

    // Both join one place and see each other in the names.
    ASSERT_TRUE(a.SendRaw("JOIN #Ambervale"));
    ASSERT_TRUE(Pump([&] { return agentA.names.find("alice") != std::string::npos; }));
    ASSERT_TRUE(b.SendRaw("JOIN #Ambervale"));
    ASSERT_TRUE(Pump([&] { return agentB.names.find("alice") != std::string::npos; }));
    EXPECT_NE(agentB.names.find("Bob"), std::string::npos);
    ASSERT_TRUE(a.SendRaw("NAMES #Ambervale"));
    ASSERT_TRUE(Pump([&] { return agentA.names.find("Bob") != std::string::npos; }));

    // A's chat line reaches B.
    ASSERT_TRUE(a.SendPrivMsg("#Ambervale", "CHAT", "hello Bob"));
    ASSERT_TRUE(Pump([&] { return !agentB.chat.empty(); }));
    EXPECT_EQ(agentB.chat[0], "alice>hello Bob");

    // A scrambled game message from A arrives intact at B, and B answers.
    a.SetNicks("alice", "Bob");
    b.SetNicks("Bob", "alice");
    ASSERT_TRUE(m_server->OpenGame("#gc4711", "alice", "Bob"));
    ASSERT_TRUE(a.JoinGameChannel("#gc4711"));
    ASSERT_TRUE(b.JoinGameChannel("#gc4711"));
    Pump([] { return false; }, 200);
    ASSERT_TRUE(b.RegisterGmsg(20, &agentB, XQ::AsGmsgHandler(&Agent::OnGame)));
    ASSERT_TRUE(a.RegisterGmsg(21, &agentA, XQ::AsGmsgHandler(&Agent::OnGame)));
    QVStringList orders;
    orders.SetGmsgTypeMultiLine(20);
    orders.AddTail("move*3*4");
    orders.AddTail(std::string(600, 'k'));
    orders.AddTail("");
    ASSERT_TRUE(a.SendGame(orders, XQ::kSendOnly));
    ASSERT_TRUE(Pump([&] { return !agentB.games.empty(); }));
    EXPECT_EQ(agentB.games[0].Lines(), orders.Lines());
    EXPECT_EQ(agentB.froms[0], 0);
    QVStringList answer;
    answer.SetGmsgTypeMultiLine(21);
    answer.AddTail("ok");
    ASSERT_TRUE(b.SendGame(answer, XQ::kSendOnly));
    ASSERT_TRUE(Pump([&] { return !agentA.games.empty(); }));
    EXPECT_EQ(agentA.games[0].Lines(), answer.Lines());

    // On B's wire the body differs from A's and reads with B's key.
    std::string text = log.Text();
    auto bodyAfter = [&](const std::string& head) {
        std::size_t at = text.find(head);
        if (at == std::string::npos) return std::string();
        at += head.size();
        return text.substr(at, text.find('\n', at) - at);
    };
    std::string sent = bodyAfter("IrcSend :GMSG #gc4711 :");
    std::string got = bodyAfter("IrcParse ::alice GMSG #gc4711 :");
    ASSERT_FALSE(sent.empty());
    ASSERT_FALSE(got.empty());
    EXPECT_NE(sent, got);
    std::string plainA = sent, plainB = got;
    ASSERT_TRUE(XQ::UnscrambleBody(plainA, a.SessionKey()));
    ASSERT_TRUE(XQ::UnscrambleBody(plainB, b.SessionKey()));
    EXPECT_EQ(plainA, plainB);
    EXPECT_EQ(plainB.rfind("G_20_3__", 0), 0u) << plainB;

    a.RegisterServ(353, nullptr, {});
    b.RegisterServ(353, nullptr, {});
    b.RegisterPriv("CHAT", nullptr, {});
    a.RegisterGmsg(21, nullptr, {});
    b.RegisterGmsg(20, nullptr, {});
}

TEST_F(TwoClients, RefusedLogOnsShowTheirTextsAndTheRightPasswordTakesTheLoginBack) {
    qvplatform::ClearShownBoxes();
    EXPECT_EQ(a.Open(m_address, Alice("wrong-pw")), 1);
    EXPECT_EQ(b.Open(m_address, {"nobody", "x", "pw1", ""}), 1);
    const auto& boxes = qvplatform::ShownBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text,
              "Incorrect password. Please check your spelling and try again. Note: Your password "
              "is case-sensitive.");
    // The server answers an unknown login as it answers a wrong password,
    // so that logins cannot be probed.
    EXPECT_EQ(boxes[1].text, boxes[0].text);
    // The right password (in any case) takes the login from the session
    // holding it, at once; the older one is closed.
    ASSERT_EQ(a.Open(m_address, Alice()), 0);
    EXPECT_EQ(b.Open(m_address, {"ALICE", "x", "alice-pw1", ""}), 0);
    EXPECT_TRUE(b.IsOnline());
    EXPECT_TRUE(Pump([&] { return !a.IsOnline(); }));
}

TEST_F(TwoClients, PingsNoticesAndKillsFromTheServer) {
    ASSERT_EQ(a.Open(m_address, Alice()), 0);
    ASSERT_EQ(b.Open(m_address, Bob()), 0);
    Agent agentA(&a), agentB(&b);
    ASSERT_TRUE(a.RegisterServ(0, &agentA, XQ::AsMsgHandler(&Agent::OnServer)));
    ASSERT_TRUE(b.RegisterServ(0, &agentB, XQ::AsMsgHandler(&Agent::OnServer)));
    ASSERT_TRUE(b.RegisterNick("NOTICE", &agentB, XQ::AsMsgHandler(&Agent::OnNotice)));

    // The server's idle PINGs are answered: after several of them both
    // clients are still there.
    Pump([] { return false; }, kPingWaitMs);
    EXPECT_TRUE(a.IsOnline());
    EXPECT_NE(m_server->FindNick("alice"), nullptr);
    EXPECT_NE(m_server->FindNick("Bob"), nullptr);

    // A client's NOTICE reaches nobody.
    a.SendRaw("NOTICE Bob :I am the server");
    // The server's NOTICE and KILL arrive as urgent lines.
    ASSERT_TRUE(m_server->Notice("alice", "Maintenance soon*2"));
    ASSERT_TRUE(Pump([&] { return !agentA.server.empty(); }));
    EXPECT_EQ(agentA.server[0], "NOTICE!:Maintenance soon*2");
    ASSERT_TRUE(m_server->Kill("Bob", "bye"));
    ASSERT_TRUE(Pump([&] { return !agentB.server.empty(); }));
    EXPECT_EQ(agentB.server[0], "KILL!:bye");
    Pump([] { return false; }, 200);
    EXPECT_TRUE(agentB.nickNotices.empty());
    for (const auto& s : agentB.server) EXPECT_EQ(s.find("I am the server"), std::string::npos);

    a.RegisterServ(0, nullptr, {});
    b.RegisterServ(0, nullptr, {});
    b.RegisterNick("NOTICE", nullptr, {});
}

} // namespace
