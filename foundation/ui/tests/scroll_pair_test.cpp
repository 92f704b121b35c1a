/*
 * Checks how scroll codes move a single bar, and how a pair of bars keeps one of them active.
 * Range and page are set through the pair, scroll codes go to whichever bar is active, and the
 * state is carried along when the other bar takes over.
 */
#include "foundation/ui/scroll_pair.h"

#include <gtest/gtest.h>

#include <QScrollBar>
#include <QWidget>

#include "foundation/ui/control_utils.h"

using namespace KZUI;

TEST(ScrollPair, ApplyScrollCodeAnswersThePositionEvenWhenItStays) {
    QScrollBar bar(Qt::Vertical);
    bar.setRange(0, 100);
    bar.setPageStep(30);
    bar.setValue(90);
    // The steps run in order on one bar, each from where the last one ended: 100 less a page of 30
    // is 70, and a thumb at 500 is held at 100.
    struct Step {
        int code, thumb, expect;
    } steps[] = {
        {SB_PAGEDOWN, 0, 100}, {SB_LINEDOWN, 0, 100},   {SB_ENDSCROLL, 0, 100},
        {SB_PAGEUP, 0, 70},    {SB_THUMBTRACK, 12, 12}, {SB_THUMBPOSITION, 500, 100},
        {SB_TOP, 0, 0},        {SB_LINEUP, 0, 0},       {SB_LINEDOWN, 0, 1},
        {SB_BOTTOM, 0, 100},
    };
    for (const Step& s : steps)
        EXPECT_EQ(ApplyScrollCode(&bar, s.code, s.thumb), s.expect) << s.code;
    EXPECT_EQ(ApplyScrollCode(nullptr, SB_TOP, 0), -1);
}

TEST(ScrollPair, PageScrollOverTenItemsWithFourShown) {
    QWidget parent;
    auto* h = new QScrollBar(&parent);
    auto* v = new QScrollBar(&parent);
    ScrollBarPair pair(h, v);
    EXPECT_EQ(pair.Active(), h);
    pair.SetRange(0, 9, false);
    // Ten items with four shown leave 9 - 4 + 1 = 6 as the last position.
    pair.SetPage(4, false);
    EXPECT_EQ(ApplyScrollCode(pair.Active(), SB_PAGEDOWN, 0), 4);
    // The last position shows items 6 to 9.
    EXPECT_EQ(ApplyScrollCode(pair.Active(), SB_BOTTOM, 0), 6);
    EXPECT_EQ(ApplyScrollCode(pair.Active(), SB_PAGEDOWN, 0), 6);

    pair.Show();
    // The parent is not shown, so isVisible would be false for both bars; isHidden reads each
    // bar's own flag.
    EXPECT_FALSE(h->isHidden());
    EXPECT_TRUE(v->isHidden());
    EXPECT_FALSE(pair.ChooseActive(false));
    EXPECT_TRUE(pair.ChooseActive(true));
    EXPECT_EQ(pair.Active(), v);
    EXPECT_EQ(v->maximum(), 6);
    EXPECT_EQ(v->pageStep(), 4);
    EXPECT_EQ(pair.Position(), 6);
    EXPECT_TRUE(h->isHidden());
    EXPECT_FALSE(v->isHidden());

    EXPECT_FALSE(pair.SetPageWithPullBack(4, 2, false));
    EXPECT_EQ(v->maximum(), 8);
    // A page of 5 lowers the maximum to 9 - 5 + 1 = 5, so position 6 has to move and the answer is
    // true.
    EXPECT_TRUE(pair.SetPageWithPullBack(2, 5, false));
    EXPECT_EQ(pair.Position(), 5) << "the position is pulled back into the shorter range";
}
