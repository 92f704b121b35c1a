#include <gtest/gtest.h>

#include "gamescreen/board/square_picture.h"
#include "gamescreen/board/tests/board_fixture.h"
#include "gamescreen/board/tests/built_media.h"

using namespace qvtest;

namespace {

// A model game drawn with the built pictures.
class SquarePictureTest : public BuiltMediaTest {
public:
    ~SquarePictureTest() override = default;
protected:
    void SetUp() override {
        BuiltMediaTest::SetUp();
        screen.Install();
        board.Create({800, 600}, 16);
        screen.SetBoardBitmaps(&board, nullptr, nullptr);
    }
    void TearDown() override {
        screen.Uninstall();
        SetBoardScreen(&m.screen);
        BuiltMediaTest::TearDown();
    }
    // Whether the picture shows the image standing on the square at `at`
    // (most of the image's non-key pixels are in the picture).
    static bool Shows(CDIB& picture, CPoint at, int imageId, CSize extra = CSize()) {
        CDIB* image = GetImageById(imageId);
        if (!image)
            return false;
        CSize size = image->GetSize(), cell = KUI::SpriteCellSize();
        CPoint p = at + CSize(cell.cx / 2 - size.cx / 2, cell.cy - size.cy) + extra;
        COLORREF key = image->GetPixelColour({0, 0});
        int seen = 0, matched = 0;
        for (int y = 0; y < size.cy; ++y)
            for (int x = 0; x < size.cx; ++x) {
                CPoint q = p + CSize(x, y);
                if (q.x < 0 || q.y < 0 || q.x >= picture.GetWidth() || q.y >= picture.GetHeight())
                    continue;
                COLORREF c = image->GetPixelColour({x, y});
                if (c == key)
                    continue;
                ++seen;
                if (picture.GetPixelColour(q) == c)
                    ++matched;
            }
        // Squares in front may legitimately cover a little of it.
        return seen > 0 && matched * 4 >= seen * 3;
    }

    ModelGame m;
    CDrawnBoardScreen screen;
    KUI::SScreenStateScope scope{&screen.State()};
    CDIB board;
};

}  // namespace

TEST(SquarePicture, OverlapsFollowTheTileGeometry) {
    EXPECT_EQ(OverlapOffset({1, 0}), CSize(40, 20));
    EXPECT_EQ(OverlapOffset({0, 1}), CSize(-40, 20));
    EXPECT_EQ(OverlapOffset({-2, -2}), CSize(0, -80));
    EXPECT_EQ(OverlapGridOffset(4), CSize(1, 1));
    EXPECT_EQ(OverlapGridOffset(5), CSize(0, 0));
    EXPECT_EQ(OverlapGridOffset(11), CSize(-2, -1));
    // The offset between two squares' pictures is the offset of their points.
    EXPECT_EQ(KUI::SquareToBoard({6, 5}) - KUI::SquareToBoard({5, 5}), OverlapOffset({1, 0}));
}

TEST_F(SquarePictureTest, LayersOfAPlainSquare) {
    CSquare* s = m.At(5, 5);
    CDIB picture;
    picture.Create(KUI::SpriteCellSize(), 16);
    DrawSquareLayers(s, &picture, {}, 0);
    EXPECT_TRUE(Shows(picture, {}, 88));
    EXPECT_FALSE(Shows(picture, {}, 89));
    // An outline edge; the reach mark.
    s->SetMarks(0x4);
    CDIB marked;
    marked.Create(KUI::SpriteCellSize(), 16);
    DrawSquareLayers(s, &marked, {}, 0);
    EXPECT_TRUE(Shows(marked, {}, 110));
    s->SetMarks(0);
    s->SetReachMark(true);
    CDIB reach;
    reach.Create(KUI::SpriteCellSize(), 16);
    DrawSquareLayers(s, &reach, {}, 0);
    EXPECT_TRUE(Shows(reach, {}, 91));
    // The forced mark.
    CDIB forced;
    forced.Create(KUI::SpriteCellSize(), 16);
    s->SetMarks(0);
    s->SetReachMark(false);
    DrawSquareLayers(s, &forced, {}, 2);
    EXPECT_TRUE(Shows(forced, {}, 89));
}

TEST_F(SquarePictureTest, AnArrowIsDrawnOnTheSquareThatHoldsIt) {
    CSquare* s = m.At(5, 5);
    CSquare* holder = s->SetArrow(m.At(5, 4));  // direction 1: held here
    ASSERT_EQ(holder, s);
    CDIB picture;
    picture.Create(KUI::SpriteCellSize(), 16);
    DrawSquareLayers(s, &picture, {}, 0);
    EXPECT_TRUE(Shows(picture, {}, 122, CSize(0, -2)));
}

TEST_F(SquarePictureTest, FrontOverlapsUnlessQueuedAgain) {
    m.At(6, 5)->SetReachMark(true);  // the front neighbour (1, 0)
    // A point of the neighbour's diamond inside this square's picture: the
    // diamond's top vertex is at (40, 50) of a square image standing on it.
    CDIB* reach = GetImageById(91);
    ASSERT_NE(reach, nullptr);
    CPoint inImage(40, 56);
    CPoint inPicture = CPoint(5, 0) + OverlapOffset({1, 0}) + CSize(inImage.x, inImage.y);
    CDIB all;
    all.Create(KUI::SpriteCellSize(), 16);
    ComposeSquarePicture(m.At(5, 5), &all, nullptr, 0x00F00000);
    EXPECT_EQ(all.GetPixelColour(inPicture), reach->GetPixelColour(inImage));
    // The sweep queued (6, 5) again: it repaints itself.
    CDIB skipped;
    skipped.Create(KUI::SpriteCellSize(), 16);
    ComposeSquarePicture(m.At(5, 5), &skipped, nullptr, 0x00D00000);
    EXPECT_NE(skipped.GetPixelColour(inPicture), reach->GetPixelColour(inImage));
}

TEST_F(SquarePictureTest, ARedrawPaintsTheBoardBitmapAtTheSquare) {
    CSquare* s = m.At(4, 6);
    s->SetReachMark(true);
    s->Redraw(0);
    CPoint at = KUI::BoardToWindow(KUI::ImagePointOnSquare({4, 6}, KUI::SpriteCellSize()));
    // Read back the area of the board bitmap.
    CDIB area;
    area.Create(KUI::SpriteCellSize(), 16);
    BlitCopy(&board, &area, CPoint(), at, KUI::SpriteCellSize());
    EXPECT_TRUE(Shows(area, {}, 91));
}
