// The clock texts of two drawn game windows of a network game in one
// process: a challenge clock attached to both, counting down on the screen
// once the other side has ended its turn, and its expiry reaching the game
// window (the turn ends, or the game is conceded).
#include <gtest/gtest.h>

#include <QImage>
#include <QPushButton>

#include "foundation/message_dictionary.h"
#include "gamescreen/panes/spell_list.h"
#include "gamescreen/screen/tests/drawn_network.h"
#include "graphics/timer_text.h"
#include "kernel/agents/game_messages.h"
#include "platform/message_box.h"
#include "platform/time_scale.h"

namespace qvtest {
namespace {

class DrawnClocks : public DrawnNetworkGame {
protected:
    // A clock second is 20 ms here.
    qvplatform::CTimeScaleScope timeScale{0.02};
    static TwoClockTexts& Clocks(CMageBoardScreen* s) { return *s->Clocks(); }
    static QImage Grab(CClockText* text) { return text->grab().toImage(); }
};

TEST_F(DrawnClocks, ATurnLimitCountsDownOnBothScreensAndEndsTheLateTurn) {
    ASSERT_NO_FATAL_FAILURE(Launch("G30"));
    for (CMageBoardScreen* s : {redScreen, blueScreen}) {
        EXPECT_TRUE(s->IsClockBound(-1));
        EXPECT_TRUE(s->IsClockBound(0));
        EXPECT_EQ(Clocks(s).GetShown(-1), 30);
        EXPECT_TRUE(Clocks(s).ClockFor(-1)->isVisible());
    }
    EXPECT_EQ(Clocks(redScreen).ClockFor(-1)->text().toStdString(), "00:30 Ann");
    EXPECT_EQ(Clocks(redScreen).ClockFor(0)->text().toStdString(), "00:30 Bob");
    // Nothing runs while both sides order.
    EXPECT_FALSE(Clocks(redScreen).IsRunning(-1));
    EXPECT_FALSE(Clocks(blueScreen).IsRunning(-1));
    const int turn = Turn(blue);
    // Red ends its turn: Bob's clock runs, on his screen and on Ann's.
    red.dlg.OnCommand(CMageDlg::MAGE_ENDTURN);
    ASSERT_TRUE(SettleUntil([&] { return Clocks(blueScreen).IsRunning(-1); }));
    EXPECT_TRUE(Clocks(redScreen).IsRunning(0));
    CClockText* bobs = Clocks(blueScreen).ClockFor(-1);
    const QImage first = Grab(bobs);
    const int shown = Clocks(blueScreen).GetShown(-1);
    // A clock second later the text shows less, drawn anew.
    ASSERT_TRUE(SettleUntil([&] { return Clocks(blueScreen).GetShown(-1) < shown; }));
    EXPECT_NE(Grab(bobs), first);
    EXPECT_LT(Clocks(redScreen).GetShown(0), 30);
    // Bob gives no orders: at 00:00 his turn ends by itself and the turn
    // runs on both clients.
    ASSERT_TRUE(SettleUntil([&] { return Turn(blue) > turn && Turn(red) > turn; }));
    EXPECT_FALSE(blue.dlg.Flags().IsExiting());
    // The new turn gives Bob his thirty seconds again.
    EXPECT_TRUE(SettleUntil([&] { return Clocks(blueScreen).GetShown(-1) == 30; }));
}

TEST_F(DrawnClocks, AChessClockRunningOutConcedesTheGame) {
    TheMessageDictionary().Entries()["GameConcede"] = "conceded";
    ASSERT_NO_FATAL_FAILURE(Launch("C3+0"));
    red.dlg.OnCommand(CMageDlg::MAGE_ENDTURN);
    ASSERT_TRUE(SettleUntil([&] { return Clocks(blueScreen).IsRunning(-1); }));
    // Bob's three seconds run out: he concedes, and Ann has won.
    ASSERT_TRUE(SettleUntil([&] {
        return red.Victory().LocalResult() != 0 && blue.Victory().LocalResult() != 0;
    }));
    EXPECT_EQ(red.Victory().LocalResult(), kGmsgVictory);
    EXPECT_EQ(blue.Victory().LocalResult(), kGmsgDefeat);
    TheMessageDictionary().Entries().clear();
}

TEST_F(DrawnClocks, AGameLimitRunsFromTheStartAndDrawsTheGame) {
    ASSERT_NO_FATAL_FAILURE(Launch("L3"));
    // The game's time runs on both sides at once, with no turn ended.
    EXPECT_TRUE(Clocks(redScreen).IsRunning(-1));
    EXPECT_TRUE(Clocks(blueScreen).IsRunning(-1));
    ASSERT_TRUE(SettleUntil([&] {
        return red.Victory().LocalResult() != 0 && blue.Victory().LocalResult() != 0;
    }));
    EXPECT_EQ(red.Victory().LocalResult(), kGmsgDraw);
    EXPECT_EQ(blue.Victory().LocalResult(), kGmsgDraw);
}

} // namespace
} // namespace qvtest
