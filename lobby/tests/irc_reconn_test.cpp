// The reconnection driver: one 7024 per loss while enabled, a source that
// goes away is forgotten, and a run against the real server retries about
// once a second until the log-on is taken again.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QHostAddress>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "foundation/name_tables.h"
#include "foundation/tests/test_log.h"
#include "lobby/irc_reconn.h"
#include "lobby/irc_socket.h"
#include "lobby/tests/test_server.h"
#include "platform/time_scale.h"
#include "server/chat_server.h"
#include "server/server_store.h"
#include "testsupport/event_wait.h"
#include "testsupport/test_app.h"
#include "testsupport/test_dirs.h"

namespace {

// Counts 7024 as the main window would receive it.
class MainWindow : public QObject {
public:
    MainWindow() { QCoreApplication::instance()->installEventFilter(this); }
    ~MainWindow() override { QCoreApplication::instance()->removeEventFilter(this); }
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() != static_cast<QEvent::Type>(QEvent::User + XQ::kWmIrcConnectionLost))
            return false;
        ++lost;
        return true;
    }
    int lost = 0;
};

// A driver that notes when each attempt starts and may act just before it.
class TimedDriver : public XQ::CCommIrcReconn {
public:
    void Tick() override {
        CCommIrcReconn::Tick();
        ticks.push_back(std::chrono::steady_clock::now());
        if (beforeAttempt) beforeAttempt(static_cast<int>(ticks.size()));
    }
    std::vector<std::chrono::steady_clock::time_point> ticks;
    std::function<void(int attempt)> beforeAttempt;
};

// The driver installed for the test's length.
struct Installed {
    TimedDriver driver;
    Installed() { SetSocketWatcher(&driver); }
    ~Installed() { SetSocketWatcher(nullptr); }
};

bool Pump(const std::function<bool()>& until, int ms = 5000) {
    return qvtest::WaitUntil(until, ms);
}

int Count(const std::string& text, const std::string& piece) {
    int n = 0;
    for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1))
        ++n;
    return n;
}

TEST(ReconnDriver, OneMessageForTwoLossesAndNoneWhileDisabled) {
    qvtest::App();
    MainWindow window;
    Installed r;
    auto socket = std::make_unique<XQ::CIrcSocket>(0);
    EXPECT_EQ(r.driver.RunReconnect(), 1); // nothing pending

    r.driver.ConnectionLost(*socket);
    EXPECT_EQ(r.driver.PendingSource(), nullptr);
    r.driver.Enable(true);
    r.driver.ConnectionLost(*socket);
    r.driver.ConnectionLost(*socket);
    EXPECT_EQ(r.driver.PendingSource(), socket.get());
    Pump([] { return false; }, 100);
    EXPECT_EQ(window.lost, 1);

    // A pending source that is deleted is forgotten, also while another
    // watcher is installed: the run has nothing to do.
    XQ::CCommIrcReconn other;
    SetSocketWatcher(&other);
    socket.reset();
    SetSocketWatcher(&r.driver);
    EXPECT_EQ(r.driver.PendingSource(), nullptr);
    EXPECT_EQ(r.driver.RunReconnect(), 1);
    EXPECT_EQ(XQ::CCommIrcReconn::DescribeAccount({"Ann", "ann", "secret", "Hi there"}),
              "Ann [ann:Hi there]");
}

TEST(ReconnDriver, ARunRetriesUntilTheServerTakesTheLogOnAgain) {
    qvtest::App();
    // The second between attempts runs at a tenth.
    qvplatform::CTimeScaleScope scale{0.1};
    qvserver::ServerStore store(
        QString::fromStdString((qvtest::FreshDir("reconn") / "db.sqlite").string()));
    std::string error;
    ASSERT_TRUE(store.Open(&error)) << error;
    ASSERT_TRUE(store.AddAccount("alice", "alice-pw1", &error)) << error;
    qvserver::ChatServer server(store, qvtest::LobbyTestServerOptions());
    ASSERT_TRUE(server.Listen(QHostAddress::LocalHost, 0));

    qvtest::LogCapture log(5);
    MainWindow window;
    Installed r;
    struct Sink : XQ::IIrcSink {
        void OnIrcLine(const XQ::CIrcMessage&) override {}
        void OnRegisteredAgain() override { ++again; }
        int again = 0;
    } sink;
    auto* source = new XQ::CIrcSource(1, &sink);
    const XQ::ServerAddress address("127.0.0.1:" + std::to_string(server.Port()), 0);
    ASSERT_EQ(source->ConnectAndLogOn(address, {"alice", "Alice", "alice-pw1", "hi"}), 0);
    EXPECT_TRUE(r.driver.IsEnabled());

    // Turned away until the third attempt.
    server.RefuseLogons("alice", 60000);
    r.driver.beforeAttempt = [&](int attempt) {
        if (attempt == 3) server.RefuseLogons("alice", 0);
    };
    ASSERT_TRUE(server.DropClient("alice"));
    ASSERT_TRUE(Pump([&] { return window.lost == 1; }));
    EXPECT_EQ(r.driver.PendingSource(), source);
    EXPECT_EQ(r.driver.RunReconnect(), 0);
    EXPECT_TRUE(source->IsOnline());
    EXPECT_EQ(sink.again, 1);
    EXPECT_EQ(r.driver.PendingSource(), nullptr);
    EXPECT_NE(server.FindNick("alice"), nullptr);

    const std::string text = log.Text();
    const int ticks = Count(text, "CCIR: reconnect tick");
    EXPECT_GE(ticks, 3);
    // The attempts come a (scaled) second apart, and not sooner.
    ASSERT_EQ(r.driver.ticks.size(), static_cast<std::size_t>(ticks));
    for (std::size_t i = 1; i < r.driver.ticks.size(); ++i)
        EXPECT_GE(r.driver.ticks[i] - r.driver.ticks[i - 1],
                  std::chrono::milliseconds(qvplatform::ScaledMs(1000)));
    // Every log-on, the first and each attempt, names the account first.
    EXPECT_EQ(Count(text, "Connecting as alice [Alice:hi]."), ticks + 1);
    EXPECT_EQ(window.lost, 1);
    source->Release();
}

} // namespace
