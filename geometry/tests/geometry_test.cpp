/*
 * Checks the integer grid arithmetic, the tile layouts built on it and the deck covering that the
 * layouts share. The plain grid and layout tests build their own objects, so their expected
 * numbers follow from the values in the test itself. The deck tests go through process-wide state:
 * an options pointer and one static covering. A change of options reaches the covering through
 * RefreshTileMetrics, so the fixture sets both together and undoes both in TearDown.
 */
#include <gtest/gtest.h>

#include "geometry/plane_geometry.h"
#include "geometry/tile_layout.h"

using namespace KZ2d;

namespace {

// Has no global state behind it; tests flip horizontal to run the same layout in either direction.
struct SFixedLayout : BTileLayout {
    bool horizontal = true;
    CSize TileSize() const override { return {10, 10}; }
    bool IsHorizontal() const override { return horizontal; }
};

struct SOptions : IDeckTileOptions {
    int art = 0;
    int direction = 1;
    int TileArt() const override { return art; }
    int TilingDirection() const override { return direction; }
};

// Installs an options page for one test and restores the empty default.
class DeckLayoutTest : public ::testing::Test {
protected:
    // The global options pointer refers to this member, so TearDown has to clear it before the
    // fixture is destroyed.
    SOptions options;
    void Use(int art, int direction = 1) {
        options.art = art;
        options.direction = direction;
        SetDeckTileOptions(&options);
        CQMTileLayout::RefreshTileMetrics();
    }
    void TearDown() override {
        SetDeckTileOptions(nullptr);
        CQMTileLayout::RefreshTileMetrics();
    }
};

}  // namespace

TEST(TileLayout, FitRefusesOneByOneAndZeroAndKeepsTheGrid) {
    SFixedLayout l;
    // Seven tiles do not fit the default 2 x 2, so an unchanged grid shows that a refused size
    // does not start any growth.
    for (CSize w : {CSize(1, 1), CSize(0, 3), CSize(3, 0)}) {
        EXPECT_FALSE(l.Fit(w, 7));
        EXPECT_EQ(l.grid, CSize(2, 2));
    }
}

TEST(TileLayout, FitGrowsOnlyAlongTheFlow) {
    // Seven tiles in 3 columns need 3 rows when horizontal; in 2 rows they need 4 columns when
    // vertical. The last grid already holds 12, so 5 tiles do not shrink it.
    struct SCase {
        bool horizontal;
        CSize wanted;
        int count;
        CSize grid;
    } cases[] = {
        {true, {3, 2}, 7, {3, 3}},
        {false, {3, 2}, 7, {4, 2}},
        {true, {3, 4}, 5, {3, 4}},
    };
    for (const SCase& c : cases) {
        SFixedLayout l;
        l.horizontal = c.horizontal;
        // The expected grids all differ from the default 2 x 2, so the first fit reports a change.
        EXPECT_TRUE(l.Fit(c.wanted, c.count));
        EXPECT_EQ(l.grid, c.grid);
        // The same fit again changes nothing.
        EXPECT_FALSE(l.Fit(c.wanted, c.count));
    }
}

TEST(TileLayout, CellsAndTileNumbers) {
    SFixedLayout h;
    h.grid = {3, 3};
    // Horizontal numbering runs along the rows: 4 is row 4 / 3 = 1, column 4 % 3 = 1.
    EXPECT_EQ(h.CellOf(4), CPoint(1, 1));
    EXPECT_EQ(h.IndexOf({2, 1}), 5);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(h.IndexOf(h.CellOf(i)), i);

    SFixedLayout v;
    v.horizontal = false;
    v.grid = {4, 2};
    // Vertical numbering runs down the columns: with 2 rows, 5 is column 5 / 2 = 2, row 5 % 2 = 1.
    EXPECT_EQ(v.CellOf(5), CPoint(2, 1));
    EXPECT_EQ(v.IndexOf({2, 1}), 5);

    // One column horizontally, one row vertically: tile i runs along the flow.
    h.grid = {1, 6};
    v.grid = {6, 1};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(h.CellOf(i), CPoint(0, i));
        EXPECT_EQ(v.CellOf(i), CPoint(i, 0));
    }
    h.grid = {1, 1};
    EXPECT_EQ(h.CellOf(3), CPoint(0, 0));
}

TEST_F(DeckLayoutTest, NoneCoveringColumnsAndHits) {
    // No options page: record 0 and horizontal tiling.
    SetDeckTileOptions(nullptr);
    CQMTileLayout::RefreshTileMetrics();
    EXPECT_TRUE(IsDeckTilingHorizontal());
    EXPECT_EQ(DeckCovering().GetPitch(), CSize(113, 28));
    EXPECT_EQ(DeckCovering().cell, CSize(109, 24));
    // Margins of 4 and a gap of 2 give (340 - 8 + 2) / 113 = 2; a third column would need a width
    // of 345.
    EXPECT_EQ(DeckCovering().CellAt(CSize(340, 200)).cx, 2);

    CQMTileLayout l;
    l.grid = {2, 3};
    EXPECT_EQ(DeckCovering().HitCell({5, 10}, l.grid).x, 0);
    // The column changes where x - 8 + 2 reaches the pitch: 118 gives 112 / 113 = 0 and 119 gives
    // 113 / 113 = 1.
    EXPECT_EQ(DeckCovering().HitCell({118, 10}, l.grid).x, 0);
    EXPECT_EQ(DeckCovering().HitCell({119, 10}, l.grid).x, 1);
    // Row (40 - 6) / 28 = 1 and column 1 in a grid of 2 columns make tile 1 * 2 + 1 = 3.
    EXPECT_EQ(l.HitTest({119, 40}), 3);
    // Beyond the last column or row.
    EXPECT_EQ(DeckCovering().HitCell({2 * 113 + 10, 10}, l.grid), CPoint(-1, -1));
    EXPECT_EQ(DeckCovering().HitCell({10, 3 * 28 + 10}, l.grid), CPoint(-1, -1));
    EXPECT_EQ(l.HitTest({10, 3 * 28 + 10}), -1);
}

TEST_F(DeckLayoutTest, StackedCoveringFallsBackWhenTheFirstStepLeavesTheGrid) {
    Use(1);
    // Tiles 153 high at a pitch of 28 cover each other by 125; the width of 109 is below its pitch
    // of 113, which counts as 0.
    EXPECT_EQ(DeckCovering().GetOverlap(), CSize(0, 125));
    CQMTileLayout l;
    l.grid = {1, 4};
    EXPECT_EQ(DeckCovering().HitCell({10, 98}, l.grid), CPoint(0, 3));
    // Here (148 - 6) / 28 = 5 lies past the 4 rows, and the answer is row 0, whose tile spans y 4
    // to 157. At 98 the division gives 3, which is inside the grid.
    EXPECT_EQ(DeckCovering().HitCell({10, 148}, l.grid), CPoint(0, 0));
}

TEST_F(DeckLayoutTest, TileSizeRecords) {
    // Art number 5 has no record, so its sizes are zero and the pitch is just the covering's
    // margin of 4.
    struct SCase {
        int art;
        CSize tile, step, border, pitch;
    } cases[] = {
        {0, {109, 24}, {109, 24}, {4, 4}, {113, 28}},
        {1, {109, 153}, {109, 24}, {4, 4}, {113, 28}},
        {2, {113, 157}, {113, 157}, {8, 8}, {117, 161}},
        {5, {0, 0}, {0, 0}, {0, 0}, {4, 4}},
    };
    for (const SCase& c : cases) {
        Use(c.art);
        EXPECT_EQ(CQMTileLayout::TileSizeForKey('T'), c.tile) << c.art;
        EXPECT_EQ(CQMTileLayout().TileSize(), c.tile) << c.art;
        EXPECT_EQ(CQMTileLayout::TileSizeForKey('C'), c.step) << c.art;
        EXPECT_EQ(CQMTileLayout::ArtBorderSize(), c.border) << c.art;
        EXPECT_EQ(DeckCovering().GetPitch(), c.pitch) << c.art;
    }
    Use(0, 0);
    EXPECT_FALSE(CQMTileLayout().IsHorizontal());
}

TEST(PlaneGrid, CellAtWithAZeroPitchDividesByOne) {
    CPlaneTiling t(0, 0, 0, CSize(0, 5));
    EXPECT_EQ(t.GetPitch(), CSize(0, 5));
    EXPECT_EQ(t.CellAt(CPoint(7, 11)), CPoint(7, 2));
}

TEST(PlaneGrid, TilingOriginsRectsAndExtents) {
    CPlaneTiling t(10, 3, 2, CSize(20, 10));
    EXPECT_EQ(t.CellOrigin({2, 1}), CPoint(10 + 3 + 44, 10 + 3 + 12));
    EXPECT_EQ(t.CellRect({0, 0}), CRect(13, 13, 33, 23));
    EXPECT_EQ(t.CellOriginAlong(2, true), CPoint(13, 13 + 24));
    // A full pitch is counted per cell, so the rectangle includes the gap after the last one: 2 *
    // 22 = 44, although the second cell ends at 42.
    EXPECT_EQ(t.CellsRect({2, 3}), CRect(13, 13, 13 + 44, 13 + 36));
    // n cells take n * P - G + 2M of the extent.
    EXPECT_EQ(t.CellAt(CSize(3 * 22 - 2 + 6 + 10, 2 * 12 - 2 + 6 + 10)), CSize(3, 2));
    // One pixel less than three columns need: (79 - 10 - 6 + 2) / 22 = 65 / 22 = 2.
    EXPECT_EQ(t.CellAt(CSize(3 * 22 - 3 + 6 + 10, 10)).cx, 2);
    EXPECT_EQ(t.GridExtent({2, 3}), CSize(10 + 6 + 44, 10 + 6 + 36));
    // The bar lies beside a strip of 4 cells: 4 * 22 = 88 along it, then one row pitch of 12 plus
    // the thickness of 9 across it.
    EXPECT_EQ(t.BarExtent(4, {7, 9}, false), CSize(10 + 6 + 88, 10 + 6 + 12 + 9));
    EXPECT_EQ(t.StripSideRect(4, {7, 9}, false), CRect(13, 25, 13 + 88, 34));
    EXPECT_EQ(t.StripSideRect(4, {7, 9}, true), CRect(35, 13, 42, 13 + 48));
    // The point is 10 / 20 = 0.5 across the cell and 8 / 10 = 0.8 down it; the larger share is
    // expected.
    EXPECT_DOUBLE_EQ(t.CellFraction({10, 8}), 0.8);
}

TEST(PlaneGeometry, TriangleHalvesLeaveTheDiagonals) {
    CRect r(10, 20, 50, 40);  // 40 x 20
    // On the main diagonal (q = (20, 10)) and the other one (q = (20, 10) too).
    CPoint mid(30, 30);
    EXPECT_FALSE(InUpperRightHalf(r, mid));
    EXPECT_FALSE(InLowerLeftHalf(r, mid));
    EXPECT_FALSE(InUpperLeftHalf(r, mid));
    EXPECT_FALSE(InLowerRightHalf(r, mid));
    // Offset (8, 4) is on the main diagonal because 8 * 20 = 4 * 40, yet clearly on the upper left
    // side of the other one.
    CPoint onMain(10 + 8, 20 + 4);
    EXPECT_FALSE(InUpperRightHalf(r, onMain));
    EXPECT_FALSE(InLowerLeftHalf(r, onMain));
    EXPECT_TRUE(InUpperLeftHalf(r, onMain));

    EXPECT_TRUE(InUpperRightHalf(r, {45, 22}));
    EXPECT_TRUE(InLowerLeftHalf(r, {12, 38}));
    EXPECT_TRUE(InLowerRightHalf(r, {48, 38}));
    // Outside the rectangle (right and bottom are exclusive) nothing holds.
    EXPECT_FALSE(InUpperRightHalf(r, {50, 21}));
    EXPECT_FALSE(InLowerLeftHalf(r, {11, 40}));
}

TEST(PlaneGeometry, SmallHelpers) {
    EXPECT_EQ(VectorLength({3, 4}), 5);
    // The root of 2 is about 1.41, so this tells rounding up from rounding to nearest.
    EXPECT_EQ(VectorLength({1, 1}), 2);
    EXPECT_EQ(CompareAlong(CSize(1, 9), CSize(2, 3), true), 1);
    EXPECT_EQ(CompareAlong(CSize(1, 9), CSize(2, 3), false), -1);
    EXPECT_EQ(ProjectOnAxis({4, 5}, true), CSize(0, 5));
    CRect r(0, 0, 10, 6);
    // The free space is odd both ways, 91 and 45, so the halves 45.5 and 22.5 drop to 45 and 22.
    CenterRectOn(r, CRect(0, 0, 101, 51));
    EXPECT_EQ(r, CRect(45, 22, 55, 28));
    MoveRectTo(r, {1, 2});
    EXPECT_EQ(r, CRect(1, 2, 11, 8));
}
