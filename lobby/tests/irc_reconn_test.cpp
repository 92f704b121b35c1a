// The reconnection driver: one 7024 per loss while enabled, a source that
// goes away is forgotten, and a run against the real server retries about
// once a second until the log-on is taken again.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QHostAddress>

#include <memory>

#include "foundation/name_tables.h"
#include "foundation/tests/test_log.h"
#include "lobby/irc_reconn.h"
#include "lobby/irc_socket.h"
#include "platform/event_pump.h"
#include "server/chat_server.h"
#include "server/server_store.h"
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

// The driver installed for the test's length.
struct Installed {
    XQ::CCommIrcReconn driver;
    Installed() { SetSocketWatcher(&driver); }
    ~Installed() { SetSocketWatcher(nullptr); }
};

bool Pump(const std::function<bool()>& until, int ms = 5000) {
    return qvplatform::WaitPumpingMs(ms, until);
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
    qvserver::ServerStore store(
        QString::fromStdString((qvtest::FreshDir("reconn") / "db.sqlite").string()));
    std::string error;
    ASSERT_TRUE(store.Open(&error)) << error;
    ASSERT_TRUE(store.AddAccount("alice", "alice-pw1", &error)) << error;
    qvserver::ChatServer server(store, {});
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

    server.RefuseLogons("alice", 1500);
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
    EXPECT_GE(ticks, 2);
    // Every log-on, the first and each attempt, names the account first.
    EXPECT_EQ(Count(text, "Connecting as alice [Alice:hi]."), ticks + 1);
    EXPECT_EQ(window.lost, 1);
    source->Release();
}

} // namespace
