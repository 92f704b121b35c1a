/*
 * Checks a strip of tiles that shows part of a longer list of items, and a panel built from a
 * dialog template. The strip makes as many tiles as its parent's width holds, hides the extra ones
 * when it shrinks and uses them again when it grows. Its scroll position is the item on tile 0, so
 * tile i shows item position + i. Templates live in a process-wide table: they are registered
 * before a bar is created and removed after the test.
 */
#include "editor/widgets/tile_bar.h"

#include <gtest/gtest.h>

#include <QMainWindow>
#include <QScrollBar>
#include <QTest>
#include <map>

#include "foundation/qt_geometry.h"
#include "foundation/ui/window_utils.h"

namespace {

constexpr int kTemplate = 9102;

// The collection bar's template: the vertical bar hidden, the horizontal
// one under the strip.
SDlgTemplate StripTemplate() {
    // Sizes and rectangles in a template are dialog units; the panel turns them into pixels with
    // the base units of its font.
    SDlgTemplate t;
    t.size = {130, 116};
    t.face = "MS Shell Dlg";
    t.items.push_back(
        {SDlgItem::kScrollBar, kTileBarVScroll, "", CRect(119, 2, 128, 114), true, true});
    t.items.push_back(
        {SDlgItem::kScrollBar, kTileBarHScroll, "", CRect(2, 106, 128, 114), false, false});
    return t;
}

// Records which item each tile was last given and the item clicks.
class CItemBar : public CTileBar {
public:
    using CTileBar::CTileBar;
    void AssignItem(int item, CDIBTile* tile) override { shows[tile] = item; }
    bool OnItemLButtonDown(unsigned, double, int item, CDIBTile*) override {
        clicked = item;
        return true;
    }
    std::map<CDIBTile*, int> shows;
    int clicked = -1;
};

class TileBar : public ::testing::Test {
protected:
    void SetUp() override { RegisterDlgTemplate(kTemplate, StripTemplate()); }
    void TearDown() override { UnregisterDlgTemplate(kTemplate); }

    // Pixels across the parent that hold n cells of 32 + 2 pixels.
    static int WidthFor(int n) { return n * 34 + 9; }

    // A member of the fixture, so it outlives the bars that are given its address inside a test.
    ITileBar owner;
};

TEST_F(TileBar, ParentNarrowerThanACellShowsOneTile) {
    QWidget parent;
    // 20 pixels are less than one cell of 34, yet the strip keeps one tile and never drops to
    // none.
    parent.resize(20, 300);
    CItemBar bar(&owner, &parent);
    ASSERT_TRUE(bar.Create(&parent, kTemplate, 0, "Collection Bar"));
    EXPECT_EQ(bar.ShownCount(), 1);
    EXPECT_EQ(bar.Tiles().Size(), 1);
    // A bar's control id is the first panel id plus the index given to Create, here 0.
    EXPECT_EQ(KZUI::ControlId(&bar), kFirstPanelBarId);
    EXPECT_EQ(bar.Tiles().At(0)->Cell(), (CPoint{0, 0}));
    EXPECT_FALSE(bar.ScrollBars().IsVertical());
}

TEST_F(TileBar, ShrinkingHidesTilesAndGrowingShowsThemAgain) {
    QWidget parent;
    parent.resize(WidthFor(6), 300);
    CItemBar bar(&owner, &parent);
    ASSERT_TRUE(bar.Create(&parent, kTemplate, 1, nullptr));
    parent.show();
    ASSERT_EQ(bar.ShownCount(), 6);
    std::vector<CDIBTile*> made;
    for (int i = 0; i < 6; ++i) made.push_back(bar.Tiles().At(i));

    parent.resize(WidthFor(4), 300);
    EXPECT_EQ(bar.ShownCount(), 4);
    // Hidden tiles stay in the list and are not deleted, so the pointers in made remain good for
    // the checks below.
    EXPECT_EQ(bar.Tiles().Size(), 6);
    EXPECT_TRUE(made[3]->isVisible());
    EXPECT_FALSE(made[4]->isVisible());
    EXPECT_FALSE(made[5]->isVisible());

    parent.resize(WidthFor(6), 300);
    EXPECT_EQ(bar.ShownCount(), 6);
    ASSERT_EQ(bar.Tiles().Size(), 6);
    for (int i = 0; i < 6; ++i) {
        // The same pointers in the same order show that growing brought the hidden tiles back and
        // made no new ones.
        EXPECT_EQ(bar.Tiles().At(i), made[static_cast<std::size_t>(i)]);
        EXPECT_TRUE(made[static_cast<std::size_t>(i)]->isVisible());
        // Tile i sits on cell i of the strip.
        EXPECT_EQ(FromQRect(made[static_cast<std::size_t>(i)]->geometry()), bar.TileRect({i, 0}));
    }
}

TEST_F(TileBar, PageScrollMovesByTheShownCountAndStopsAtTheLastPage) {
    QWidget parent;
    parent.resize(WidthFor(4), 300);
    CItemBar bar(&owner, &parent);
    ASSERT_TRUE(bar.Create(&parent, kTemplate, 1, nullptr));
    parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
    ASSERT_EQ(bar.ShownCount(), 4);
    // Ten items on four tiles leave 10 - 4 = 6 as the last scroll position, where the strip shows
    // items 6 to 9.
    bar.SetItemCount(10);

    QScrollBar* sb = bar.ScrollBars().Active();
    ASSERT_NE(sb, nullptr);
    ASSERT_TRUE(sb->isVisible());
    // A click in the page area after the thumb.
    const QPoint pageArea(sb->width() - 24, sb->height() / 2);
    QTest::mouseClick(sb, Qt::LeftButton, {}, pageArea);
    EXPECT_EQ(bar.ScrollBars().Position(), 4);
    // A full page would lead from 4 to 8, but the position stops at 6 so that no tile is left
    // without an item.
    QTest::mouseClick(sb, Qt::LeftButton, {}, pageArea);
    EXPECT_EQ(bar.ScrollBars().Position(), 6);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(bar.shows[bar.Tiles().At(i)], 6 + i) << i;

    // A press on tile 1 is item 7.
    QTest::mousePress(bar.Tiles().At(1), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(bar.clicked, 7);
    // Pairs with the press above, so the tile is not left holding the mouse.
    QTest::mouseRelease(bar.Tiles().At(1), Qt::LeftButton, {}, QPoint(5, 5));

    // Scrolling by code must hand out the items again just as the scroll bar does, so tile 0 goes
    // back to item 0.
    bar.ScrollToItem(0);
    EXPECT_EQ(bar.shows[bar.Tiles().At(0)], 0);
}

TEST_F(TileBar, MissingTemplateFailsTheBar) {
    QWidget parent;
    CItemBar bar(&owner, &parent);
    // No template has this id, so Create fails and the bar has no tiles to show.
    EXPECT_FALSE(bar.Create(&parent, 4711, 0, "x"));
    EXPECT_EQ(bar.ShownCount(), 0);
}

TEST(DlgPanel, ControlsSitAtTheirDialogUnitsAndCommandsGoToTheOwner) {
    SDlgTemplate t;
    t.size = {98, 16};
    t.face = "Microsoft Sans Serif";
    t.items.push_back(
        {SDlgItem::kButton, 1060, "All owned cards are visible.", CRect(2, 2, 96, 15)});
    // This test does not use the fixture, so it takes an id of its own and has to unregister it at
    // the end.
    RegisterDlgTemplate(kTemplate + 1, t);

    // The owner sees the commands the panel leaves.
    class COwner : public QWidget {
    public:
        bool event(QEvent* e) override {
            // The type is tested before the cast; answering true marks the command as handled.
            if (e->type() == KZUI::CCommandEvent::EventType()) {
                last = static_cast<KZUI::CCommandEvent*>(e)->Id();
                return true;
            }
            return QWidget::event(e);
        }
        int last = 0;
    } owner;
    CDlgPanel panel(&owner);
    ASSERT_TRUE(panel.Create(&owner, kTemplate + 1, 2, "Count Bar"));
    // Index 2 makes this the third panel id, which is how panels of one window are told apart.
    EXPECT_EQ(KZUI::ControlId(&panel), kFirstPanelBarId + 2);
    EXPECT_EQ(panel.windowTitle(), "Count Bar");
    QWidget* button = panel.GetDlgItem(1060);
    ASSERT_NE(button, nullptr);
    // Base units depend on the font in use, so the expected pixels are computed from them and not
    // written as fixed numbers.
    const CSize base = panel.BaseUnits();
    EXPECT_EQ(FromQRect(button->geometry()), DialogUnitsToPixels(CRect(2, 2, 96, 15), base));
    EXPECT_EQ(panel.TemplateSize(), DialogUnitsToPixels(CSize{98, 16}, base));
    owner.show();
    // The panel does not handle 1060 itself, so the click reaches its parent as a command event
    // with the button's id.
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(owner.last, 1060);

    // In a frame window it docks at the top, never at the bottom.
    QMainWindow frame;
    // Declared after the frame and so destroyed before it; in the other order the frame, as its
    // parent, would delete an object on the stack.
    CDlgPanel docked;
    ASSERT_TRUE(docked.Create(&frame, kTemplate + 1, 0, nullptr));
    EXPECT_EQ(frame.toolBarArea(&docked), Qt::TopToolBarArea);
    EXPECT_FALSE(docked.isAreaAllowed(Qt::BottomToolBarArea));
    EXPECT_TRUE(docked.isAreaAllowed(Qt::LeftToolBarArea));
    // A panel can be created once only: a second call fails even with the same valid template.
    EXPECT_FALSE(docked.Create(&frame, kTemplate + 1, 0, nullptr)) << "made once";
    UnregisterDlgTemplate(kTemplate + 1);
}

} // namespace
