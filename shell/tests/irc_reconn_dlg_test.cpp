// The lost-connection dialog against the real chat server dropping a
// client: its texts while it retries, success, and a second loss; the
// retries and the wait after success run at a tenth of their intervals.
#include "shell/irc_reconn_dlg.h"

#include <gtest/gtest.h>

#include <functional>

#include <QApplication>
#include <QElapsedTimer>
#include <QHostAddress>

#include "foundation/folders.h"
#include "foundation/name_tables.h"
#include "graphics/named_picture.h"
#include "lobby/irc_dispatcher.h"
#include "platform/event_pump.h"
#include "platform/message_box.h"
#include "platform/time_scale.h"
#include "server/chat_server.h"
#include "server/server_store.h"
#include "testsupport/test_dirs.h"

namespace {

// Keeps the text each attempt starts with.
class RecordingDlg : public KZ::CIrcReconnDlg {
public:
    void Tick() override {
        CIrcReconnDlg::Tick();
        atTicks.push_back(Text());
        shownAtTick = shownAtTick || isVisible();
        pictureAtTick = Background() && Background()->dib;
        if (beforeAttempt) beforeAttempt(static_cast<int>(atTicks.size()));
    }
    // Runs before attempt N.
    std::function<void(int)> beforeAttempt;
    // Every text the window showed.
    void AfterPageShown() override { shown.push_back(Text()); }
    std::vector<std::string> atTicks, shown;
    bool shownAtTick = false;
    bool pictureAtTick = false;
};

class ReconnectTest : public ::testing::Test {
protected:
    void SetUp() override {
        qvplatform::SetHeadlessMode(1);
        const char* home = std::getenv("QV_BUILD_HOME");
        SetDirRoot(kDirBitmaps, (std::string(home ? home : "") + "/bin/bitmaps"));
        m_store = std::make_unique<qvserver::ServerStore>(
            QString::fromStdString((qvtest::FreshDir("reconn") / "db.sqlite").string()));
        std::string error;
        ASSERT_TRUE(m_store->Open(&error)) << error;
        ASSERT_TRUE(m_store->AddAccount("alice", "alice-pw1", &error)) << error;
        m_server = std::make_unique<qvserver::ChatServer>(*m_store, qvserver::ChatOptions{});
        ASSERT_TRUE(m_server->Listen(QHostAddress::LocalHost, 0));
        m_address = XQ::ServerAddress("127.0.0.1:" + std::to_string(m_server->Port()), 0);
        m_dlg = std::make_unique<RecordingDlg>();
        SetSocketWatcher(m_dlg.get());
    }
    void TearDown() override {
        client.Close();
        qvplatform::WaitPumpingMs(50, [] { return false; });
        SetSocketWatcher(nullptr);
        m_dlg.reset();
        qvplatform::SetHeadlessMode(-1);
        ResetFolderTable();
    }
    // Cuts the connection and waits until the driver has the lost source.
    void Lose() {
        ASSERT_TRUE(m_server->DropClient("alice"));
        ASSERT_TRUE(
            qvplatform::WaitPumpingMs(5000, [&] { return dlg().PendingSource() != nullptr; }));
    }

    qvplatform::CTimeScaleScope m_scale{0.1};
    std::unique_ptr<qvserver::ServerStore> m_store;
    std::unique_ptr<qvserver::ChatServer> m_server;
    XQ::ServerAddress m_address;
    XQ::CIrcDispatcher client;
    std::unique_ptr<RecordingDlg> m_dlg;
    RecordingDlg& dlg() { return *m_dlg; }
};

TEST_F(ReconnectTest, ADroppedConnectionShowsTheTextsCountsAttemptsAndSucceeds) {
    ASSERT_EQ(client.Open(m_address, {"alice", "Alice", "alice-pw1", ""}), 0) << client.LastError();
    Lose();
    // The first attempt is turned away, so the count goes past one; the
    // second gets in.
    m_server->RefuseLogons("alice", 60000);
    dlg().beforeAttempt = [this](int attempt) {
        if (attempt == 2) m_server->RefuseLogons("alice", 0);
    };
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(dlg().exec(), 1);
    EXPECT_TRUE(dlg().shownAtTick);
    EXPECT_FALSE(dlg().isVisible());
    ASSERT_GE(dlg().atTicks.size(), 2u);
    const std::string& first = dlg().atTicks[0];
    EXPECT_EQ(first.rfind("Lost network connection!", 0), 0u) << first;
    EXPECT_NE(first.find("\r\nSocket error in OnClose: "), std::string::npos) << first;
    EXPECT_EQ(first.substr(first.size() - 20), "\r\nReconnecting ... 1");
    const std::string& second = dlg().atTicks[1];
    EXPECT_EQ(second.substr(second.size() - 20), "\r\nReconnecting ... 2");
    EXPECT_NE(second.find("\r\nIRC error: "), std::string::npos) << second;
    EXPECT_EQ(client.Source()->State(), XQ::kIrcOnline);
    // A second loss in the same process shows the texts again.
    dlg().beforeAttempt = nullptr;
    dlg().atTicks.clear();
    dlg().pictureAtTick = false;
    Lose();
    EXPECT_EQ(dlg().exec(), 1);
    EXPECT_TRUE(dlg().pictureAtTick); // the second run finds its picture again
    ASSERT_FALSE(dlg().atTicks.empty());
    EXPECT_EQ(dlg().atTicks[0].rfind("Lost network connection!", 0), 0u);
    EXPECT_NE(dlg().atTicks[0].find("\r\nReconnecting ... 1"), std::string::npos);
    EXPECT_EQ(client.Source()->State(), XQ::kIrcOnline);
}

TEST_F(ReconnectTest, SuccessIsAppendedAndTheDialogHidesAfterASecond) {
    ASSERT_EQ(client.Open(m_address, {"alice", "Alice", "alice-pw1", ""}), 0) << client.LastError();
    Lose();
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(dlg().exec(), 1);
    ASSERT_FALSE(dlg().shown.empty());
    const std::string& last = dlg().shown.back();
    EXPECT_EQ(last.substr(last.size() - 32), "\r\nReconnecting ... 1\r\nSucceeded!") << last;
    EXPECT_GE(clock.elapsed(), qvplatform::ScaledMs(900)); // the (scaled) second after success
    EXPECT_FALSE(dlg().isVisible());
    // The texts are ready for the next loss; the success line went with the run.
    EXPECT_EQ(dlg().Text(), "Lost network connection!\r\n\r\nReconnecting ...");
}

} // namespace
