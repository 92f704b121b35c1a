// Clients in processes of their own (the chat test client) through the real
// chat server, which runs in the test: the test commands between two
// clients, the server's notices and kills, reconnection with the message of
// the day, and the hold rule while a handler has a box up. The clients run
// their intervals scaled.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QHostAddress>
#include <QProcess>
#include <QProcessEnvironment>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "lobby/tests/test_server.h"
#include "server/chat_server.h"
#include "server/server_store.h"
#include "testsupport/event_wait.h"
#include "testsupport/test_app.h"
#include "testsupport/test_dirs.h"

namespace {

// The QV_TIME_SCALE of the client processes: the reconnection's attempts
// come a tenth of a second apart.
constexpr const char* kClientTimeScale = "0.1";

bool Pump(const std::function<bool()>& until, int ms = 8000) {
    return qvtest::WaitUntil(until, ms);
}

// One client process; its events are read as lines.
class ClientProcess {
public:
    ClientProcess(quint16 port, const std::string& login, const std::string& password,
                  const std::string& peer, std::vector<std::string> extra = {}) {
        const std::filesystem::path home = qvtest::FreshDir("client-" + login);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) {
            const std::filesystem::path p = home / name;
            std::filesystem::create_directories(p);
            env.insert(name, QString::fromStdString(p.string()));
        }
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("QV_TIME_SCALE", kClientTimeScale);
        m_process.setProcessEnvironment(env);
        QStringList args{"--port",     QString::number(port),
                         "--login",    QString::fromStdString(login),
                         "--password", QString::fromStdString(password),
                         "--peer",     QString::fromStdString(peer)};
        for (const std::string& e : extra) args << QString::fromStdString(e);
        m_process.start(QCoreApplication::applicationDirPath() + "/qv_chat_test_client", args);
    }
    ~ClientProcess() {
        if (m_process.state() != QProcess::NotRunning) {
            Send("quit");
            if (!m_process.waitForFinished(3000)) m_process.kill();
            m_process.waitForFinished(1000);
        }
    }

    void Send(const std::string& command) {
        m_process.write((command + "\n").c_str());
        m_process.waitForBytesWritten(1000);
    }
    // Waits for an event that begins with `head`, after those already seen;
    // answers it, or "" on time-out.
    std::string WaitFor(const std::string& head, int ms = 8000) {
        std::string found;
        Pump(
            [&] {
                Read();
                for (; m_next < m_lines.size(); ++m_next)
                    if (m_lines[m_next].rfind(head, 0) == 0) {
                        found = m_lines[m_next++];
                        return true;
                    }
                return false;
            },
            ms);
        return found;
    }
    bool Online() { return WaitFor("ONLINE").size() > 0; }
    bool WaitExit(int ms = 5000) {
        return Pump(
            [&] {
                Read();
                return m_process.state() == QProcess::NotRunning;
            },
            ms);
    }
    // Every event so far, and the position of the first one that begins
    // with `head` (npos when none).
    const std::vector<std::string>& Lines() {
        Read();
        return m_lines;
    }
    std::size_t IndexOf(const std::string& head) {
        Read();
        for (std::size_t i = 0; i < m_lines.size(); ++i)
            if (m_lines[i].rfind(head, 0) == 0) return i;
        return std::string::npos;
    }
    int Count(const std::string& head) {
        Read();
        return static_cast<int>(std::count_if(m_lines.begin(), m_lines.end(),
                                              [&](auto& l) { return l.rfind(head, 0) == 0; }));
    }
    std::string Dump() {
        std::string out;
        for (const std::string& l : Lines()) out += l + "\n";
        return out;
    }

private:
    void Read() {
        m_buffer += m_process.readAllStandardOutput().toStdString();
        m_process.readAllStandardError();
        for (std::size_t lf; (lf = m_buffer.find('\n')) != std::string::npos;) {
            m_lines.push_back(m_buffer.substr(0, lf));
            m_buffer.erase(0, lf + 1);
        }
    }
    QProcess m_process;
    std::string m_buffer;
    std::vector<std::string> m_lines;
    std::size_t m_next = 0;
};

class ChatProcesses : public ::testing::Test {
protected:
    void SetUp() override {
        qvtest::App();
        std::string error;
        m_store = qvtest::StoreWithAccounts("procs", {"alice", "Bob"}, &error);
        ASSERT_TRUE(m_store) << error;
    }
    void Start(const std::string& motd = "") {
        qvserver::ChatOptions options = qvtest::LobbyTestServerOptions();
        options.motdText = motd;
        m_server = std::make_unique<qvserver::ChatServer>(*m_store, options);
        ASSERT_TRUE(m_server->Listen(QHostAddress::LocalHost, 0));
    }
    std::unique_ptr<ClientProcess> Alice(std::vector<std::string> extra = {}) {
        return std::make_unique<ClientProcess>(m_server->Port(), "alice", "alice-pw1", "Bob",
                                               std::move(extra));
    }
    std::unique_ptr<ClientProcess> Bob(std::vector<std::string> extra = {}) {
        return std::make_unique<ClientProcess>(m_server->Port(), "Bob", "Bob-pw1", "alice",
                                               std::move(extra));
    }
    bool BothIn(const char* channel) {
        return Pump([&] {
            qvserver::ChatChannel* c = m_server->FindChannel(channel);
            return c && c->members.size() == 2;
        });
    }
    // Whether the server gave this client's session a key with the echo
    // marker, which the spaces test needs.
    bool HasMarker(const std::string& nick) {
        qvserver::ChatSession* s = m_server->FindNick(nick);
        return s && s->SessionKey().find('~', 3) != std::string::npos;
    }

    std::unique_ptr<qvserver::ServerStore> m_store;
    std::unique_ptr<qvserver::ChatServer> m_server;
};

TEST_F(ChatProcesses, TestCommandsTravelBetweenTwoClients) {
    Start();
    // The spaces test needs the marker in both session keys: log on again
    // until the server's random keys have it.
    std::unique_ptr<ClientProcess> a, b;
    for (int i = 0; i < 20 && !(a && HasMarker("alice")); ++i) {
        a.reset();
        Pump([&] { return !m_server->FindNick("alice"); }, 2000);
        a = Alice();
        ASSERT_TRUE(a->Online());
    }
    for (int i = 0; i < 20 && !(b && HasMarker("Bob")); ++i) {
        b.reset();
        Pump([&] { return !m_server->FindNick("Bob"); }, 2000);
        b = Bob();
        ASSERT_TRUE(b->Online());
    }
    ASSERT_TRUE(HasMarker("alice") && HasMarker("Bob"));
    a->Send("join #Lobby");
    b->Send("join #Lobby");
    ASSERT_TRUE(BothIn("#Lobby"));

    // The handshake's messages reach the peer; the notices that would open
    // or end the peer's waiting dialog are refused from a player's nick.
    for (const char* typed : {"type #dbe", "type #dch", "type #go", "type #ihr", "type #wb"})
        a->Send(typed);
    EXPECT_EQ(b->WaitFor("GMSG 992 "), "GMSG 992 ") << b->Dump();
    EXPECT_EQ(b->WaitFor("GMSG 993 "), "GMSG 993 ") << b->Dump();
    for (const char* refused : {"GMSG 990", "GMSG 991", "GMSG 995"})
        EXPECT_EQ(b->IndexOf(refused), std::string::npos) << refused << "\n" << b->Dump();

    // "#?" lists the commands and goes nowhere; an unknown word is chat.
    a->Send("type #?");
    EXPECT_FALSE(a->WaitFor("LIST").empty());
    EXPECT_EQ(a->WaitFor("BILLBOARD Test commands"), "BILLBOARD Test commands|");
    EXPECT_EQ(a->WaitFor("BILLBOARD #dbe"),
              "BILLBOARD #dbe <t>\t|Begins remote's waiting dialog, with time <t> seconds.");
    a->Send("type #zap now");
    EXPECT_EQ(b->WaitFor("CHAT alice"), "CHAT alice #zap now");
    EXPECT_EQ(b->IndexOf("CHAT alice #?"), std::string::npos);

    // The spaces test: each side shows the count that came through.
    a->Send("type #spa");
    const std::string atB = b->WaitFor("BILLBOARD GMSG spaces test");
    const std::string atA = a->WaitFor("BILLBOARD GMSG spaces test");
    ASSERT_FALSE(atB.empty()) << b->Dump();
    ASSERT_FALSE(atA.empty()) << a->Dump();
    auto sameCount = [](const std::string& line) {
        const std::string text = line.substr(line.find('|') + 1);
        const std::size_t eq = text.find(" == ");
        return eq != std::string::npos && text.substr(0, eq) == text.substr(eq + 4);
    };
    EXPECT_TRUE(sameCount(atB)) << atB;
    EXPECT_TRUE(sameCount(atA)) << atA;
}

TEST_F(ChatProcesses, NoticesAndKillsFromTheServer) {
    Start();
    {
        auto a = Alice();
        const std::string hq = a->WaitFor("COMPANY ").substr(8) + " HQ";
        ASSERT_TRUE(a->Online());
        ASSERT_TRUE(m_server->NoticeOfKind("alice", "Hello all", 0));
        EXPECT_EQ(a->WaitFor("NOTICE"), "NOTICE " + hq + "|Hello all");
        ASSERT_TRUE(m_server->Notice("alice", "Odd*x"));
        EXPECT_EQ(a->WaitFor("NOTICE"), "NOTICE " + hq + "|Odd");
        ASSERT_TRUE(m_server->NoticeOfKind("alice", "Maintenance: at noon", 1));
        EXPECT_EQ(a->WaitFor("NOTICE"), "NOTICE Maintenance|at noon");
        EXPECT_EQ(a->WaitFor("BOX "), "BOX Maintenance: at noon");
        // No title: the box without a chat line.
        ASSERT_TRUE(m_server->NoticeOfKind("alice", ": untitled", 1));
        EXPECT_EQ(a->WaitFor("BOX "), "BOX : untitled");
        ASSERT_TRUE(m_server->NoticeOfKind("alice", "Lobby closes", 2));
        const std::size_t before = a->Lines().size();
        EXPECT_EQ(a->WaitFor("BOX "), "BOX Lobby closes");
        const auto& lines = a->Lines();
        const std::size_t off = a->IndexOf("RECONN 0"), leave = a->IndexOf("LEAVE");
        ASSERT_NE(off, std::string::npos) << a->Dump();
        ASSERT_NE(leave, std::string::npos);
        EXPECT_LT(off, leave);
        EXPECT_LT(leave, a->IndexOf("BOX Lobby closes"));
        EXPECT_EQ(std::count(lines.begin() + static_cast<long>(before), lines.end(),
                             "NOTICE : untitled|"),
                  0);
        EXPECT_EQ(a->IndexOf("NOTICE |"), std::string::npos);
    }
    {
        // Kind 3 also closes the program.
        Pump([&] { return !m_server->FindNick("alice"); }, 2000);
        auto a = Alice();
        ASSERT_TRUE(a->Online());
        ASSERT_TRUE(m_server->NoticeOfKind("alice", "Shutdown: now", 3));
        EXPECT_EQ(a->WaitFor("RECONN 0"), "RECONN 0");
        EXPECT_EQ(a->WaitFor("NOTICE"), "NOTICE Shutdown|now");
        EXPECT_EQ(a->WaitFor("BOX "), "BOX Shutdown: now");
        EXPECT_EQ(a->WaitFor("CLOSE"), "CLOSE");
        EXPECT_TRUE(a->WaitExit());
    }
    {
        // KILL: the chat line and the box, then the window closes; the lost
        // connection starts no reconnection.
        Pump([&] { return !m_server->FindNick("alice"); }, 2000);
        auto a = Alice();
        const std::string product = a->WaitFor("PRODUCT ").substr(8);
        ASSERT_TRUE(a->Online());
        ASSERT_TRUE(m_server->Kill("alice", "cheating"));
        const std::string kill = "This copy of " + product + " has been killed by a QUORVEL mag.";
        EXPECT_EQ(a->WaitFor("RECONN 0"), "RECONN 0");
        EXPECT_EQ(a->WaitFor("NOTICE"), "NOTICE " + kill + "|");
        EXPECT_EQ(a->WaitFor("BOX "), "BOX " + kill);
        EXPECT_EQ(a->WaitFor("CLOSE"), "CLOSE");
        EXPECT_TRUE(a->WaitExit());
        EXPECT_EQ(a->IndexOf("7024"), std::string::npos) << a->Dump();
    }
}

TEST_F(ChatProcesses, ReconnectionAndTheMessageOfTheDay) {
    Start("Hello~~World");
    const std::string box = "BOX Hello^|World";
    struct Case {
        const char* flag;
        int boxes;
    } cases[] = {{"once", 1}, {"on", 2}, {"absent", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flag);
        Pump([&] { return !m_server->FindNick("alice"); }, 2000);
        auto a = Alice({"--motd", c.flag});
        ASSERT_TRUE(a->Online());
        // Shown during the log-on, before it returned.
        EXPECT_NE(a->IndexOf(box), std::string::npos) << a->Dump();
        // Lost, and turned away until the client has tried again: attempts
        // go on until the server takes the log-on again.
        m_server->RefuseLogons("alice", 60000);
        ASSERT_TRUE(m_server->DropClient("alice"));
        EXPECT_EQ(a->WaitFor("7024"), "7024");
        ASSERT_TRUE(Pump([&] { return a->Count("TICK") >= 2; })) << a->Dump();
        m_server->RefuseLogons("alice", 0);
        EXPECT_EQ(a->WaitFor("RECONNECTED", 15000), "RECONNECTED 0") << a->Dump();
        EXPECT_TRUE(Pump([&] { return m_server->FindNick("alice") != nullptr; }));
        EXPECT_GE(a->Count("TICK"), 2) << a->Dump();
        EXPECT_EQ(a->Count("7024"), 1);
        a->Send("quit");
        a->WaitExit();
        // "on" shows the new text alone; "once" shows nothing more.
        EXPECT_EQ(a->Count("BOX "), c.boxes) << a->Dump();
    }
}

TEST_F(ChatProcesses, TheHoldRuleWhileAHandlerHasABoxUp) {
    Start();
    for (int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        Pump([&] { return !m_server->FindNick("alice") && !m_server->FindNick("Bob"); }, 2000);
        auto a = Alice({"--hold", std::to_string(mode), "--box-ms", "8000"});
        auto b = Bob();
        ASSERT_TRUE(a->Online());
        ASSERT_TRUE(b->Online());
        a->Send("join #Lobby");
        b->Send("join #Lobby");
        ASSERT_TRUE(BothIn("#Lobby"));
        b->Send("type box");
        ASSERT_EQ(a->WaitFor("BOX "), "BOX hold box");
        // While the box is up: a plain line, a notice and an urgent line.
        b->Send("type plain");
        ASSERT_TRUE(m_server->Notice("alice", "note"));
        b->Send("raw PRIVMSG #Lobby :URGENT CHAT_urgent");
        // The urgent line came after the plain one: once it is in, so is
        // the plain one, held or shown. Then the box goes.
        ASSERT_TRUE(Pump([&] {
            return a->IndexOf("CHAT Bob urgent IN-BOX") != std::string::npos &&
                   a->IndexOf("NOTICE") != std::string::npos;
        })) << a->Dump();
        a->Send("endbox");
        ASSERT_EQ(a->WaitFor("BOXEND"), "BOXEND");
        ASSERT_TRUE(Pump([&] { return a->IndexOf("CHAT Bob plain") != std::string::npos; }))
            << a->Dump();
        const std::size_t end = a->IndexOf("BOXEND");
        EXPECT_LT(a->IndexOf("CHAT Bob urgent IN-BOX"), end) << a->Dump();
        EXPECT_LT(a->IndexOf("NOTICE"), end);
        if (mode == 0) {
            EXPECT_GT(a->IndexOf("CHAT Bob plain"), end) << a->Dump();
            EXPECT_EQ(a->IndexOf("CHAT Bob plain IN-BOX"), std::string::npos);
        } else {
            EXPECT_LT(a->IndexOf("CHAT Bob plain IN-BOX"), end) << a->Dump();
        }
    }
}

} // namespace
