/*
 * Checks the point, size and rectangle helpers against coordinates worked out by hand. Rectangles
 * are half-open, so the right and bottom edges lie just outside, and the Qt conversions,
 * intersections and placements all have to keep to that; clamping a point is the exception. The
 * cases share no state: each builds its own values and compares whole results.
 */
#include "foundation/geometry_ops.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "foundation/qt_geometry.h"

namespace {

TEST(GeometryTest, RectanglesKeepRightAndBottomExclusive) {
    CRect r(10, 20, 30, 50);
    EXPECT_EQ(r.Width(), 20);
    EXPECT_EQ(r.Height(), 30);
    EXPECT_TRUE(r.PtInRect({10, 20}));
    EXPECT_TRUE(r.PtInRect({29, 49}));
    EXPECT_FALSE(r.PtInRect({30, 20}));
    EXPECT_FALSE(r.PtInRect({10, 50}));
    // Zero width alone makes a rectangle empty: left and right are both 5, although the height is
    // 4.
    EXPECT_TRUE(CRect(5, 5, 5, 9).IsRectEmpty());
    CRect u;
    EXPECT_TRUE(u.UnionRect(CRect(0, 0, 2, 2), CRect()));
    EXPECT_EQ(u, CRect(0, 0, 2, 2));
    // The union takes the outermost edge on each side: left min(0, 5) = 0, top min(0, -1) = -1,
    // right max(2, 6) = 6, bottom max(2, 1) = 2.
    EXPECT_TRUE(u.UnionRect(CRect(0, 0, 2, 2), CRect(5, -1, 6, 1)));
    EXPECT_EQ(u, CRect(0, -1, 6, 2));
}

TEST(GeometryTest, QtBoundaryKeepsThePixels) {
    CRect r(10, 20, 30, 50);
    QRect q = ToQRect(r);
    EXPECT_EQ(q.left(), 10);
    // QRect::right() is left + width - 1, so the exclusive edge 30 reads as 29 here, and the way
    // back has to add that one again.
    EXPECT_EQ(q.right(), 29);
    EXPECT_EQ(q.bottom(), 49);
    EXPECT_EQ(q.width(), 20);
    EXPECT_EQ(FromQRect(q), r);
    EXPECT_EQ(FromQRect(ToQRect(CRect(3, 3, 3, 3))), CRect(3, 3, 3, 3));
    EXPECT_EQ(FromQPoint(ToQPoint({-4, 7})), CPoint(-4, 7));
    EXPECT_EQ(FromQSize(ToQSize({8, 9})), CSize(8, 9));
}

TEST(GeometryTest, MinMaxAndClamping) {
    // Each coordinate is chosen on its own, so the result (1, 2) is neither of the two inputs.
    EXPECT_EQ(MinPoint({1, 9}, {5, 2}), CPoint(1, 2));
    EXPECT_EQ(MaxPoint({1, 9}, {5, 2}), CPoint(5, 9));
    const SValueRange range{0, 11};
    EXPECT_EQ(ClampValue(0, range), 0);
    EXPECT_EQ(ClampValue(11, range), 11);
    EXPECT_EQ(ClampValue(-3, range), 0);
    EXPECT_EQ(ClampValue(12, range), 11);
    EXPECT_EQ(ClampPoint({-1, 40}, range), CPoint(0, 11));
    // Right and bottom count as inside when clamping.
    EXPECT_EQ(ClampPointIntoRect({100, -5}, CRect(0, 0, 10, 10)), CPoint(10, 0));
}

TEST(GeometryTest, KeepRectInside) {
    const CRect bounds(0, 0, 100, 80);
    EXPECT_EQ(KeepRectInside(CRect(10, 10, 30, 30), bounds), CRect(10, 10, 30, 30));
    // The rectangle is moved, not cut: it overshoots the right edge 100 by 10, so both x values
    // drop by 10 and the width stays 20.
    EXPECT_EQ(KeepRectInside(CRect(90, 10, 110, 30), bounds), CRect(80, 10, 100, 30));
    EXPECT_EQ(KeepRectInside(CRect(-5, 70, 15, 90), bounds), CRect(0, 60, 20, 80));
}

TEST(GeometryTest, PlacementOfOverlap) {
    // Source b at (40, 30) size 50x50 over a destination at (10, 10) 60x40.
    SPlacement p = PlacementOf(CRect(10, 10, 70, 50), CRect(40, 30, 90, 80));
    // The overlap is (40, 30) to (70, 50). The offset counts from the source's corner, giving (0,
    // 0), while the rectangle counts from the destination's corner (10, 10), giving (30, 20) to
    // (60, 40).
    EXPECT_EQ(p.offset, CPoint(0, 0));
    EXPECT_EQ(p.rect, CRect(30, 20, 60, 40));
    p = PlacementOf(CRect(50, 50, 100, 100), CRect(0, 0, 60, 70));
    // Here the source starts above and to the left, so its first 50 columns and rows are skipped;
    // the overlap (50, 50) to (60, 70) lands at the destination's own corner.
    EXPECT_EQ(p.offset, CPoint(50, 50));
    EXPECT_EQ(p.rect, CRect(0, 0, 10, 20));
    p = PlacementOf(CRect(0, 0, 10, 10), CRect(20, 20, 30, 30));
    EXPECT_TRUE(p.rect.IsRectEmpty());
}

TEST(GeometryTest, InsetIntersectAndScale) {
    CRect r(0, 0, 100, 50);
    // The second rectangle holds four margins, not a position: the right edge is 100 - 3 = 97 and
    // the bottom 50 - 4 = 46.
    EXPECT_EQ(InsetRect(r, CRect(1, 2, 3, 4)), CRect(1, 2, 97, 46));
    InsetRectInPlace(r, CRect(10, 10, 10, 10));
    EXPECT_EQ(r, CRect(10, 10, 90, 40));
    EXPECT_EQ(IntersectRects(CRect(0, 0, 10, 10), CRect(5, 5, 20, 20)), CRect(5, 5, 10, 10));
    // Both touch x = 10, but the left one excludes it. The result must be the default rectangle,
    // not an empty one at (10, 0).
    EXPECT_EQ(IntersectRects(CRect(0, 0, 10, 10), CRect(10, 0, 20, 10)), CRect());

    // Division drops the fraction towards zero, so -10 / 3 gives -3, not -4.
    EXPECT_EQ(ScaleByFraction(CSize(10, -10), 1, 3), CSize(3, -3));
    EXPECT_EQ(ScaleByFraction(CSize(10, -10), 3, 3), CSize(10, -10));
    EXPECT_EQ(ScaleByFraction(CSize(10, -10), 0, 3), CSize(0, 0));
    // 2000000000 * 2 does not fit in a 32-bit int, so the product has to be formed in a wider type
    // before the division by 3.
    EXPECT_EQ(ScaleByFraction(CPoint(2000000000, 7), 2, 3), CPoint(1333333333, 4));
}

TEST(GeometryTest, InvalidPointText) {
    try {
        ThrowInvalidPoint("TMatriq", {12, 3});
        FAIL();
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "TMatriq: invalid point: (12, 3)");
    }
}

TEST(GeometryTest, PingPong) {
    auto run = [](int n, int steps) {
        // The walk starts at index 0, which is not recorded because Step() runs before the first
        // push. The ends are not repeated (1, 2, 1, 0), and a length of 1 stays at 0.
        SPingPong p{n, 0, 1};
        std::vector<int> out;
        for (int i = 0; i < steps; ++i) out.push_back(p.Step().index);
        return out;
    };
    EXPECT_EQ(run(3, 6), (std::vector<int>{1, 2, 1, 0, 1, 2}));
    EXPECT_EQ(run(2, 4), (std::vector<int>{1, 0, 1, 0}));
    EXPECT_EQ(run(1, 3), (std::vector<int>{0, 0, 0}));
}

} // namespace
