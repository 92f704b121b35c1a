/*
 * Pins the board's geometry and the phase strip to worked numbers. Points pass between three
 * systems: squares, board points and window points, where the last step adds an origin that
 * depends on the pane being shown. The pane, rim exception and display flags are read through the
 * current screen state, so both fixtures make a state of their own current for the length of each
 * test. The strip tests draw on an 800 x 600 bitmap and compare its pixels with the source
 * pictures.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "foundation/tests/test_log.h"
#include "gamescreen/board/board_layout.h"
#include "gamescreen/board/pane.h"
#include "gamescreen/board/phase_strip.h"
#include "gamescreen/board/screen_state.h"
#include "gamescreen/board/tests/built_media.h"
#include "graphics/dib.h"
#include "graphics/dib_draw.h"
#include "model/board_shape.h"

using namespace KUI;

namespace {

struct SFakePane : IPane {
    // The getters read these fields at each call, so a test can change the pane between two
    // SetCurrentPane calls.
    CRect rect;
    CSize visible;
    bool right = true;
    CRect GetRect() const override { return rect; }
    CSize GetVisibleSize() const override { return visible; }
    bool CoversBoard() const override { return true; }
    bool IsOnRight() const override { return right; }
};

// Each test draws on a screen state of its own.
class LayoutTest : public ::testing::Test {
protected:
    // The state has to be declared before the scope that points at it: members are destroyed in
    // reverse order, so the scope ends first.
    CScreenState state;
    SScreenStateScope scope{&state};
};

}  // namespace

TEST_F(LayoutTest, SquaresToTheBoardAndBack) {
    // Both results fit x = 280 + 40 * (x - y) and y = 20 * (x + y) - 40, the top vertex of the
    // square's diamond: (11, 7) gives 280 + 160 = 440 and 360 - 40 = 320.
    EXPECT_EQ(SquareToBoard({2, 2}), CPoint(280, 40));
    EXPECT_EQ(SquareToBoard({11, 7}), CPoint(440, 320));
    EXPECT_EQ(PointToSquare({280, 60}), CPoint(2, 2));
    for (int x = 0; x < 12; ++x)
        for (int y = 0; y < 12; ++y) {
            CPoint top = SquareToBoard({x, y});
            // The loop includes negative board points, such as (-160, 180) for square (0, 11),
            // where rounding towards zero would pick a wrong square.
            EXPECT_EQ(PointToSquare(top), CPoint(x, y));
            EXPECT_EQ(PointToSquare(DiamondCentre(top)), CPoint(x, y));
            // A point just inside the diamond's bottom vertex.
            EXPECT_EQ(PointToSquare(top + CSize(0, 39)), CPoint(x, y));
        }
    // Left of the top vertex rounds down into the neighbour.
    EXPECT_EQ(PointToSquare({279, 40}), CPoint(1, 2));
    // Pictures stand on the diamond's bottom vertex.
    EXPECT_EQ(ImageOffset({90, 90}), CSize(-45, -50));
    // The rectangle spans 40 to either side of x 280, and from 40 - 50 = -10 down to the bottom
    // vertex at 40 + 40 = 80.
    EXPECT_EQ(SquareRect({2, 2}), CRect(240, -10, 320, 80));
    // An odd width checks that both directions halve it the same way.
    EXPECT_EQ(SquareOfImage(ImagePointOnSquare({5, 4}, {33, 71}), {33, 71}), CPoint(5, 4));
    EXPECT_EQ(SquareToWindow({2, 2}), CPoint(512, 202));
    EXPECT_EQ(WindowToSquare({512, 222}), CPoint(2, 2));
}

TEST_F(LayoutTest, TheShownPaneShiftsTheBoardAndIsLogged) {
    qvtest::LogCapture log;
    SFakePane pane;
    pane.rect = BattlePaneRect();
    pane.visible = {228, 433};
    SetCurrentPane(&pane);
    // A pane on the right moves the board left by its visible width, 232 - 228 = 4. With the pane
    // on the left, or none, the origin is 232.
    EXPECT_EQ(BoardToWindow({0, 0}), CPoint(4, 162));
    EXPECT_EQ(WindowToBoard({4, 162}), CPoint(0, 0));
    EXPECT_EQ(VisibleBoardRect(), CRect(232, 162, 576, 522));
    pane.right = false;
    SetCurrentPane(&pane);
    EXPECT_EQ(BoardToWindow({0, 0}), CPoint(232, 162));
    SetCurrentPane(nullptr);
    EXPECT_EQ(BoardToWindow({0, 0}), CPoint(232, 162));
    EXPECT_EQ(VisibleBoardRect(), BoardViewRect());
    std::string text = log.Text();
    size_t r = text.find("KUI: Pane shows right.\n");
    size_t l = text.find("KUI: Pane shows left.\n");
    size_t a = text.find("KUI: Pane shows all.\n");
    // A line that is not found gives npos, the largest size_t, which would satisfy the order
    // checks below; hence the presence checks first.
    ASSERT_NE(r, std::string::npos);
    ASSERT_NE(l, std::string::npos);
    ASSERT_NE(a, std::string::npos);
    EXPECT_LT(r, l);
    EXPECT_LT(l, a);
}

TEST_F(LayoutTest, RimSquaresAndTheRimException) {
    EXPECT_TRUE(IsRimSquare({2, 2}));
    EXPECT_FALSE(IsRimSquare({3, 3}));
    EXPECT_TRUE(IsRimSquare({11, 4}));
    // The exception starts at (0, 0), which is no rim square anyway.
    EXPECT_EQ(RimException(), CPoint(0, 0));
    SetRimException({2, 2});
    EXPECT_FALSE(IsRimSquare({2, 2}));
    // The exception frees one square only; its neighbour on the rim still counts.
    EXPECT_TRUE(IsRimSquare({3, 2}));
    // Another screen's exception is its own.
    CScreenState other;
    SScreenStateScope inner(&other);
    EXPECT_TRUE(IsRimSquare({2, 2}));
}

TEST_F(LayoutTest, EdgesAndBands) {
    EXPECT_TRUE(IsTopEdge({2, 3}));
    EXPECT_FALSE(IsTopEdge({3, 3}));
    EXPECT_TRUE(IsTopEdge({1, 9}));
    EXPECT_TRUE(IsBottomEdge({7, 11}));
    EXPECT_TRUE(IsLeftEdge({0, 6}));
    EXPECT_TRUE(IsRightEdge({11, 5}));
    EXPECT_TRUE(IsLowerRightBand({11, 8}));
    EXPECT_TRUE(IsLowerLeftBand({8, 11}));
    // Squares sort by x + y, further back first, and by x when the sums are equal: (1, 2) and (2,
    // 1) both sum to 3, while (3, 0) comes before (0, 4) as 3 is less than 4.
    EXPECT_TRUE(ShIsoLess()({1, 2}, {2, 1}));
    EXPECT_FALSE(ShIsoLess()({2, 1}, {1, 2}));
    EXPECT_TRUE(ShIsoLess()({3, 0}, {0, 4}));
}

TEST_F(LayoutTest, HotAreasOnEitherSideOfTheirDiagonals) {
    struct SCase {
        CPoint p;
        bool upper, lower;
    } cases[] = {
        {{500, 20}, true, false},   // the band
        {{445, 95}, false, false},  // below the box's diagonal
        {{550, 45}, true, false},   // above it
        {{500, 70}, false, false},  // on it: 120 x 30 == 60 x 60
        {{559, 359}, false, true},
        {{441, 301}, false, false},
        {{500, 330}, false, false},  // on the lower box's diagonal
        {{439, 20}, false, false},
    };
    // The upper box runs from (440, 40) to (560, 100). For (445, 95), 120 x 55 = 6600 exceeds 5 x
    // 60 = 300, so it lies below the diagonal; a point on the diagonal is outside too.
    for (const SCase& c : cases) {
        EXPECT_EQ(InUpperRightHotArea(c.p), c.upper) << c.p.x << "," << c.p.y;
        EXPECT_EQ(InLowerRightHotArea(c.p), c.lower) << c.p.x << "," << c.p.y;
    }
    // The corner tests take window points, so the board origin without a pane, (232, 162), is
    // added.
    EXPECT_TRUE(HitCornerAreaB(CPoint(500, 20) + CSize(232, 162)));
    EXPECT_TRUE(HitCornerAreaA(CPoint(559, 359) + CSize(232, 162)));
}

TEST_F(LayoutTest, DisplayFlagsStartSetAndChangeOneBitEach) {
    EXPECT_EQ(state.displayFlags, 0x0F);
    SetRepaintsAtOnce(false);
    EXPECT_FALSE(RepaintsAtOnce());
    EXPECT_TRUE(DrawsSpritesAtOnce());
    EXPECT_TRUE(SquareTimersOn());
    // Only bit 4 has gone: 0x0F - 0x04 = 0x0B. Switching off timers and sprites then takes 0x0A
    // more and leaves the animation bit, 0x01.
    EXPECT_EQ(state.displayFlags, 0x0B);
    SetSquareTimersOn(false);
    SetDrawsSpritesAtOnce(false);
    EXPECT_EQ(state.displayFlags, 0x01);
    EXPECT_TRUE(SquareAnimationsOn());
    SetRepaintsAtOnce(true);
    EXPECT_EQ(state.displayFlags, 0x05);
}

TEST_F(LayoutTest, StructurePanePlacements) {
    EXPECT_EQ(KeepBannerPlacement(1).source, CRect(5, 140, 178, 160));
    EXPECT_EQ(KeepBannerPlacement(12).source, CRect(5, 160, 178, 180));
    EXPECT_EQ(TownBannerPlacementA(81).anchor, CPoint(13, 2));
    EXPECT_EQ(ManaRowPoint(5), CPoint(201, 410));
}

class PhaseStripTest : public qvtest::BuiltMediaTest {
protected:
    KUI::CScreenState state;
    KUI::SScreenStateScope scope{&state};
    CDIB board;
    void SetUp() override {
        BuiltMediaTest::SetUp();
        board.Create({800, 600}, 16);
    }
    // Whether the board shows cell n's picture (up or down).
    bool CellShows(PhaseStrip& strip, int n, bool down) {
        CDIB* pic = GetPhaseSkyImage(n, down ? 1 : 0);
        // Cell points are board points, while the bitmap is addressed in window points. Every
        // third pixel each way is compared.
        CPoint at = BoardToWindow(strip.CellPoint(n));
        CSize s = DibSize(pic);
        for (int y = 0; y < s.cy; y += 3)
            for (int x = 0; x < s.cx; x += 3)
                if (board.GetPixelColour(at + CSize(x, y)) != pic->GetPixelColour({x, y}))
                    return false;
        return true;
    }
};

TEST_F(PhaseStripTest, HighlightsOnceAndRedrawsTheWholeStrip) {
    PhaseStrip strip;
    // A new strip: no phase highlighted, so the old corner is (0, 0).
    EXPECT_EQ(strip.SetPhase(3, &board), CRect(0, 0, strip.CellPoint(3).x, 2));
    EXPECT_EQ(strip.Highlighted(), 3);
    // The same phase again draws nothing.
    CDIB before;
    before.CopyFrom(&board, {}, 0);
    EXPECT_EQ(strip.SetPhase(3, &board), CRect());
    // The copy was taken after phase 3 was first drawn, so equal bytes show that the repeated call
    // left the bitmap alone.
    EXPECT_EQ(std::memcmp(before.GetBits(), board.GetBits(), before.BitsAvailable()), 0);

    // -1 sizes the cells by picture 223 and draws all seven, 3 still down.
    EXPECT_EQ(strip.SetPhase(-1, &board), CRect());
    CSize cell = DibSize(GetImageById(223));
    ASSERT_GT(cell.cx, 0);
    // Cells stand one picture width plus a gap of 4 apart, starting at x 240.
    EXPECT_EQ(strip.CellPoint(1), CPoint(240 + cell.cx + 4, 2));
    EXPECT_EQ(strip.Highlighted(), 3);
    for (int n = 0; n < 7; ++n)
        EXPECT_TRUE(CellShows(strip, n, n == 3)) << n;

    // A new phase redraws the old cell up and the new one down.
    EXPECT_EQ(strip.SetPhase(5, &board),
              CRect(strip.CellPoint(3).x, 2, strip.CellPoint(5).x, 2));
    // The rectangle returned above is a pair of points, the corners of the old and the new cell,
    // and so has no height. The pixels are what show that both cells were redrawn.
    EXPECT_TRUE(CellShows(strip, 3, false));
    EXPECT_TRUE(CellShows(strip, 5, true));
    // The strip's rectangle is in window points: (240, 2) moved by (232, 162).
    EXPECT_EQ(strip.StripRect().TopLeft(), CPoint(232 + 240, 164));
}
