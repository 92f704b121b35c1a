// The opponent-lost dialog of a drawn game window: a network game of two
// games in one process, the red one drawn. The reconnection notices reach
// the dialog through the run's reconnection agent; the dialog runs modally
// from the window's own message handling, and is worked by mouse.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "chat/reconn_agent.h"
#include "foundation/folders.h"
#include "foundation/settings.h"
#include "foundation/tests/test_log.h"
#include "gamescreen/assets/interface_assets.h"
#include "gamescreen/board/tests/built_media.h"
#include "gamescreen/screen/disp_reconn_dlg.h"
#include "gamescreen/screen/mage_board_screen.h"
#include "graphics/chat_display.h"
#include "gamewindow/tests/network_fixture.h"
#include "graphics/media_caches.h"
#include "kernel/agents/game_messages.h"
#include "platform/time_scale.h"
#include "testsupport/event_wait.h"

namespace qvtest {
namespace {

QVStringList PeerLostNotice(const std::string& body) {
    QVStringList m(990);
    m.AddTail(body);
    return m;
}

class ReconnDialog : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(UseBuiltBitmaps());
        LaunchAndShakeHands(link, chat, red, blue, 777);
        dialog = drawn->ReconnectDialog();
        ASSERT_NE(dialog, nullptr);
        ASSERT_EQ(&XQ::GetDispReconn(), dialog);
    }
    void TearDown() override {
        ClearImageSlots();
        KZ::ClearMediaCaches();
    }
    // Runs `step` every 5 ms (also inside the dialog's modal run) until
    // it answers true.
    bool Drive(const std::function<bool()>& step, int ms = 20000) {
        bool done = false;
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&] {
            if (!done && step()) done = true;
        });
        timer.start(5);
        return WaitUntil([&] { return done; }, ms);
    }
    void Lose(const std::string& body) {
        XQ::GetDispatcher().DeliverAs(XQ::GameServerNick(), PeerLostNotice(body));
    }
    void Click(int textButton) {
        QPushButton* b = dialog->Button(kJmdTextButton0 + textButton);
        ASSERT_NE(b, nullptr);
        ASSERT_TRUE(b->isVisible());
        QTest::mouseClick(b, Qt::LeftButton);
    }
    bool ChatHas(const std::string& text) {
        return drawn->ChatDisplay()->toPlainText().contains(QString::fromStdString(text));
    }

    FreshSettings settings;
    CGameLoopback link{"Ann", "Bob"};
    CChatLoopback chat{link};
    CMageBoardScreen* drawn = new CMageBoardScreen;
    GameClient red{true, link, chat, std::unique_ptr<IMageScreen>(drawn)};
    GameClient blue{false, link, chat};
    KUI::CDispReconnDlg* dialog = nullptr;
};

TEST(ReconnTime, MinutesAndSecondsTwoDigitsEach) {
    EXPECT_EQ(KUI::FormatMinutesSeconds(30), "00:30");
    EXPECT_EQ(KUI::FormatMinutesSeconds(90), "01:30");
    EXPECT_EQ(KUI::FormatMinutesSeconds(0), "00:00");
}

TEST_F(ReconnDialog, ShowsTheLossWithItsCountdownAndClosesWhenThePeerIsBack) {
    SGameSentry scope(red.dlg.Context());
    Lose("Bob*30");
    EXPECT_TRUE(dialog->IsWaiting());
    std::string page, countdown;
    ASSERT_TRUE(Drive([&] {
        if (!dialog->isVisible() || !dialog->TimerText()) return false;
        page = dialog->Pages().at(0);
        countdown = dialog->TimerText()->text().toStdString();
        // The peer comes back before the wait is over.
        QVStringList back(992);
        XQ::CReconnAgent::Instance()->OnPeerBack(back, 0);
        return true;
    }));
    EXPECT_EQ(page,
              "Bob has lost connection!\r\nYou must wait for 00:30.\r\nThen you may claim a win or "
              "draw.\r\nOr, you may concede now.");
    EXPECT_EQ(countdown, "Waiting for Bob: 00:30");
    ASSERT_TRUE(WaitUntil([&] { return !dialog->isVisible(); }));
    EXPECT_TRUE(ChatHas("Bob has reconnected."));
    // It ran once: the dialog the window keeps is the one that showed.
    EXPECT_EQ(drawn->ReconnectDialog(), dialog);
    // The claim buttons never showed; nothing was claimed.
    EXPECT_EQ(dialog->Button(kJmdTextButton0), nullptr);
    EXPECT_EQ(red.Victory().LocalResult(), 0);
}

TEST_F(ReconnDialog, NinetySecondsReadAsOneMinuteThirty) {
    SGameSentry scope(red.dlg.Context());
    Lose("Bob+Lee*90");
    EXPECT_EQ(dialog->Login(), "Bob Lee");
    EXPECT_NE(dialog->Pages().at(0).find("\r\nYou must wait for 01:30.\r\n"), std::string::npos);
    // The window's message shows it; Concede closes it again.
    ASSERT_TRUE(Drive([&] {
        if (!dialog->isVisible()) return false;
        Click(2);
        return true;
    }));
}

// The wait ends: exactly one 991, the claim buttons, and each claim sends
// its result message and ends the dialog with the button's index.
TEST_F(ReconnDialog, AfterTheWaitEachClaimSendsItsResult) {
    // The second of the wait counted at a tenth of its length.
    qvplatform::CTimeScaleScope timeScale{0.1};
    LogCapture log(6);
    SGameSentry scope(red.dlg.Context());
    Lose("Bob*1");
    bool expired = false;
    ASSERT_TRUE(Drive([&] {
        if (!dialog->isVisible()) return false;
        if (!dialog->Button(kJmdTextButton0)) return false;
        expired = true;
        EXPECT_NE(dialog->Pages().at(0).find("Bob did not reconnect in time.\r\n"),
                  std::string::npos);
        EXPECT_TRUE(dialog->Button(kJmdTextButton0 + 1)->isVisible());
        EXPECT_TRUE(dialog->Button(kJmdTextButton0 + 2)->isVisible());
        EXPECT_EQ(dialog->Button(kJmdTextButton0 + 3), nullptr);
        Click(1); // "We Draw"
        return true;
    }));
    ASSERT_TRUE(expired);
    ASSERT_TRUE(WaitUntil([&] { return !dialog->isVisible(); }));
    std::size_t expiries = 0;
    for (std::size_t at = 0; (at = log.Text().find("type 991 delivered", at)) != std::string::npos;
         ++at)
        ++expiries;
    EXPECT_EQ(expiries, 1u);
    EXPECT_EQ(dialog->result(), 1);
    EXPECT_TRUE(log.Has("Sending Draw Message"));
    EXPECT_EQ(red.Victory().LocalResult(), kGmsgDraw);
}

TEST_F(ReconnDialog, ConcedeEndsWithTwoAlsoBeforeTheWaitIsOver) {
    LogCapture log(6);
    SGameSentry scope(red.dlg.Context());
    Lose("Bob*30");
    ASSERT_TRUE(Drive([&] {
        if (!dialog->isVisible()) return false;
        Click(2);
        return true;
    }));
    ASSERT_TRUE(WaitUntil([&] { return !dialog->isVisible(); }));
    EXPECT_EQ(dialog->result(), 2);
    EXPECT_TRUE(log.Has("Sending Defeat Message"));
    EXPECT_EQ(red.Victory().LocalResult(), kGmsgDefeat);
}

TEST_F(ReconnDialog, IWinClaimsTheVictory) {
    LogCapture log(6);
    SGameSentry scope(red.dlg.Context());
    Lose("Bob*30");
    ASSERT_TRUE(Drive([&] {
        if (!dialog->isVisible()) return false;
        // The wait is cut short as "#dch" would.
        XQ::GetDispatcher().DeliverAs(XQ::GameServerNick(), QVStringList(991));
        if (!dialog->Button(kJmdTextButton0)) return false;
        Click(0);
        return true;
    }));
    ASSERT_TRUE(WaitUntil([&] { return !dialog->isVisible(); }));
    EXPECT_EQ(dialog->result(), 0);
    EXPECT_TRUE(log.Has("Sending Victory Message"));
    EXPECT_EQ(red.Victory().LocalResult(), kGmsgVictory);
}

} // namespace
} // namespace qvtest
