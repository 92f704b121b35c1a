/*
 * Pins the board's geometry with literal numbers: which points of the 12 x 12 rectangle belong to
 * the board, their rings and zones, the reflections between the two sides, the feature squares and
 * the step lists. The last two tests cover the position check of TMatriq and the links of QVNode.
 * The tests share no fixture or state, so they run in any order.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "model/board_shape.h"
#include "model/matriq.h"
#include "model/qv_node.h"

namespace {

TEST(BoardShape, OctagonRowsAndSymmetry) {
    // The rows sum to 47 for y 0 to 5 and again for y 6 to 11, which gives the 94 squares checked
    // below.
    const int rowCounts[12] = {3, 5, 7, 9, 11, 12, 12, 11, 9, 7, 5, 3};
    int total = 0, left = 0, right = 0, centre = 0;
    for (int y = 0; y < 12; ++y) {
        int row = 0;
        for (int x = 0; x < 12; ++x) {
            if (!IsOnBoard(x, y)) continue;
            ++row;
            CPoint r = PointReflect({x, y});
            EXPECT_TRUE(IsOnBoard(r)) << x << "," << y;
            EXPECT_EQ(GetRing(x, y), GetRing(r.x, r.y)) << x << "," << y;
            EXPECT_GE(GetZone(x, y), 0);
            EXPECT_LE(GetZone(x, y), 4);
            if (IsLeftSide(x, y)) {
                ++left;
            } else if (IsRightSide(x, y)) {
                ++right;
                // Every right-side square hands its terrain to a left-side one.
                CPoint m = MirrorPoint({x, y});
                EXPECT_TRUE(IsLeftSide(m.x, m.y)) << x << "," << y;
            } else {
                // Neither side claims these squares: 94 - 39 - 39 = 16.
                ++centre;
            }
        }
        EXPECT_EQ(row, rowCounts[y]) << "row " << y;
        total += row;
    }
    EXPECT_EQ(total, 94);
    EXPECT_EQ(left, 39);
    EXPECT_EQ(right, 39);
    EXPECT_EQ(centre, 16);
    EXPECT_FALSE(IsOnBoard(-1, 5));
    EXPECT_FALSE(IsOnBoard(12, 5));
    // The corner (0, 0) lies within the rectangle but off the board, hence -1 instead of a zone
    // from 0 to 4.
    EXPECT_EQ(GetZone(0, 0), -1);
}

TEST(BoardShape, Rings) {
    // Rings count inward from 0 at the rim to 5 for the middle four squares; -1 marks a point off
    // the board.
    struct Case {
        int x, y, ring;
    } cases[] = {{5, 5, 5},  {6, 5, 5}, {5, 6, 5}, {6, 6, 5}, {4, 0, 0},
                 {0, 0, -1}, {4, 4, 4}, {0, 5, 0}, {11, 6, 0}};
    for (const Case& c : cases) EXPECT_EQ(GetRing(c.x, c.y), c.ring) << c.x << "," << c.y;
}

TEST(BoardShape, ReflectionsInBothOrientations) {
    EXPECT_EQ(PointReflect({8, 9}), CPoint(3, 2));
    // The mirror is the point reflection moved by MirrorStep: (3, 2) + (-1, 1) = (2, 3). For the
    // second player the step is subtracted: (3, 2) - (-1, 1) = (4, 1).
    EXPECT_EQ(MirrorPoint({8, 9}), CPoint(2, 3));
    EXPECT_EQ(MirrorPoint({8, 9}, true), CPoint(2, 3));
    // The second player's view: (12 - x, 10 - y), the same canonical pair.
    EXPECT_EQ(MirrorPoint({8, 9}, false), CPoint(4, 1));
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x) {
            CPoint canonical(x, y);
            CPoint blueView = ViewPoint(canonical, false);
            // Mirroring and then changing the view must equal changing the view and then mirroring
            // in it, or the two players would see different pairs.
            EXPECT_EQ(ViewPoint(MirrorPoint(canonical), false), MirrorPoint(blueView, false));
            EXPECT_EQ(ViewPoint(blueView, false), canonical);
            EXPECT_EQ(ViewPoint(canonical, true), canonical);
        }
    EXPECT_EQ(BoardSize(), CSize(12, 12));
    EXPECT_EQ(BoardRect(), CRect(0, 0, 12, 12));
    EXPECT_EQ(FarCorner(), CPoint(11, 11));
    EXPECT_EQ(MirrorStep(), CSize(-1, 1));
    // Only the rectangle counts here, so the cut corner (0, 0) passes although its ring is -1.
    EXPECT_TRUE(InBoardRect(0, 0));
    EXPECT_FALSE(InBoardRect(12, 0));
    EXPECT_FALSE(InBoardRect(0, -1));
}

TEST(BoardShape, FeatureSquares) {
    auto symmetric = CollectFeatureSquares(false);
    ASSERT_EQ(symmetric.size(), 18u);
    EXPECT_EQ(symmetric[0], CPoint(9, 4));
    EXPECT_EQ(symmetric[1], CPoint(8, 5));
    EXPECT_EQ(symmetric[2], CPoint(9, 5));
    auto mirrored = CollectFeatureSquares(true);
    ASSERT_EQ(mirrored.size(), 13u);
    // The first three squares are those of the symmetric list moved by MirrorStep, as (9, 4) +
    // (-1, 1) = (8, 5).
    EXPECT_EQ(mirrored[0], CPoint(8, 5));
    EXPECT_EQ(mirrored[1], CPoint(7, 6));
    EXPECT_EQ(mirrored[2], CPoint(8, 6));
    EXPECT_EQ(GetFeature(8, 9), 'R');
    EXPECT_EQ(GetFeature(2, 3), 'S');
    EXPECT_EQ(GetFeature(3, 2), 'C');
    EXPECT_EQ(GetFeature(6, 5), '*');
    EXPECT_EQ(GetFeature(5, 6), '%');
}

TEST(BoardShape, Slices) {
    // The size is asserted first because indexing a shorter list would be undefined; the entries
    // then pin the order of the steps.
    ASSERT_EQ(SliceOrthogonal().size(), 4u);
    EXPECT_EQ(SliceOrthogonal()[0], CSize(0, 1));
    EXPECT_EQ(SliceOrthogonal()[3], CSize(1, 0));
    ASSERT_EQ(SliceEight().size(), 8u);
    EXPECT_EQ(SliceEight()[0], CSize(-1, -1));
    EXPECT_EQ(SliceEight()[7], CSize(1, 1));
    ASSERT_EQ(SliceTwelve().size(), 12u);
    EXPECT_EQ(SliceTwelve()[11], CSize(2, 0));
    ASSERT_EQ(SliceBehind().size(), 3u);
    EXPECT_EQ(SliceBehind()[0], CSize(-1, -1));
    EXPECT_EQ(SliceBehind()[2], CSize(0, -1));
    ASSERT_EQ(SliceAround().size(), 9u);
    EXPECT_EQ(SliceAround()[8], CSize(1, 0));
    ASSERT_EQ(SliceFront().size(), 9u);
    EXPECT_EQ(SliceFront()[0], CSize(-1, 0));
    EXPECT_EQ(SliceAll().size(), 13u);
}

TEST(BoardShape, MatriqChecksPositions) {
    TMatriq<int> m;
    m.At({11, 11}) = 7;
    EXPECT_EQ(m.At({11, 11}), 7);
    EXPECT_EQ(m.At({0, 0}), 0);
    // Caught by hand because EXPECT_THROW would not compare the message, which has to name the
    // rejected point.
    try {
        m.At({12, 0});
        FAIL() << "no exception";
    } catch (const std::out_of_range& e) {
        EXPECT_EQ(std::string(e.what()), "TMatriq: invalid point: (12, 0)");
    }
    EXPECT_THROW(m.At({0, -1}), std::out_of_range);
}

TEST(BoardShape, NodeListFillsItsHeadFirst) {
    // The values live on the stack, so deleting the list may free its nodes but not what they
    // point to.
    int a = 1, b = 2, c = 3;
    auto* head = new QVNode<int>();
    // A new head holds no value, so the first Append fills it and returns the head itself instead
    // of a second node.
    EXPECT_EQ(head->Append(&a), head);
    QVNode<int>* nb = head->Append(&b);
    head->InsertAfter(&c);
    EXPECT_EQ(head->Values(), (std::vector<int*>{&a, &c, &b}));
    // InsertAfter must relink both directions: Values follows the order a, c, b, and the node of b
    // now has c before it.
    EXPECT_EQ(nb->Prev()->Value(), &c);
    delete head; // the whole list goes (checked by the sanitizer build)
}

} // namespace
