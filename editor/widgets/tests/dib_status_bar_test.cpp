/*
 * Checks that a status bar makes a tile for each pane but the first, gives it the pane's id and
 * keeps it on the pane's rectangle when the bar changes width. The bar under test hands out plain
 * tiles and counts them.
 */
#include "editor/widgets/dib_status_bar.h"

#include "foundation/ui/window_utils.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "foundation/qt_geometry.h"

namespace {

// Gives every pane with an id a tile of the pane's width, 17 high.
class STiledBar : public CDIBStatusBar {
public:
    std::unique_ptr<CDIBTile> NewPaneTile(int index, int id) override {
        auto tile = std::make_unique<CDIBTile>(this);
        ++made;
        return tile;
    }
    int made = 0;
};

void ExpectTilesOnPanes(const STiledBar& bar) {
    // Starts at 1 because pane 0, the message pane, has no tile to compare.
    for (int i = 1; i < bar.PaneCount(); ++i) {
        CRect pane;
        ASSERT_TRUE(bar.StatusPaneRect(i, pane)) << i;
        ASSERT_NE(bar.PaneTile(i), nullptr) << i;
        EXPECT_EQ(FromQRect(bar.PaneTile(i)->geometry()), pane) << i;
    }
}

} // namespace

TEST(DibStatusBar, TilesSitOnTheirPanesAfterAResize) {
    STiledBar bar;
    const auto& table = StatusPaneTable();
    bar.SetPanes({table.begin(), table.end()});
    EXPECT_EQ(bar.made, 4) << "the message pane has no tile";
    EXPECT_EQ(bar.PaneTile(0), nullptr);
    // An index past the last pane answers null as well, just like a pane without a tile.
    EXPECT_EQ(bar.PaneTile(9), nullptr);
    // Each tile carries its pane's id.
    for (int i = 1; i < 5; ++i)
        EXPECT_EQ(KZUI::ControlId(bar.PaneTile(i)), table[static_cast<std::size_t>(i)].id);
    bar.resize(700, 24);
    bar.show();
    // Layout work is posted by Qt, so the rectangles are compared only after the pending events
    // have run.
    QApplication::processEvents();
    ExpectTilesOnPanes(bar);
    const int before = bar.PaneTile(4)->x();
    bar.resize(520, 24);
    QApplication::processEvents();
    ExpectTilesOnPanes(bar);
    EXPECT_LT(bar.PaneTile(4)->x(), before) << "the right-hand panes moved with the edge";
    EXPECT_EQ(bar.PaneTile(1)->width(), 87);

    // A failed look-up still sets the rectangle: it has no width and starts at the bar's right
    // edge.
    CRect none;
    EXPECT_FALSE(bar.StatusPaneRect(-1, none));
    EXPECT_EQ(none.Width(), 0);
    EXPECT_EQ(none.left, bar.width());
}
