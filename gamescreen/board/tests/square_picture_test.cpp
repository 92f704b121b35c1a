#include <gtest/gtest.h>

#include "gamescreen/assets/interface_assets.h"
#include "gamescreen/board/animated_sprite.h"
#include "gamescreen/board/square_picture.h"
#include "gamescreen/board/tests/board_fixture.h"
#include "gamescreen/board/tests/built_media.h"
#include "model/group.h"
#include "model/group_move.h"
#include "model/recruit_factory.h"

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
        return ShowsImage(picture, at, GetImageById(imageId), extra);
    }
    static bool ShowsImage(CDIB& picture, CPoint at, CDIB* image, CSize extra = CSize()) {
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

// Where two pictures of a square differ, the share of those pixels that a
// drawn picture shows as the first has them.
double ShareShownAsFirst(CDIB& picture, CDIB* first, CDIB* second, CSize extra) {
    if (!first || !second || first->GetSize() != second->GetSize()) return 0;
    CSize size = first->GetSize(), cell = KUI::SpriteCellSize();
    CPoint p = CPoint(cell.cx / 2 - size.cx / 2, cell.cy - size.cy) + extra;
    int differ = 0, shown = 0;
    for (int y = 0; y < size.cy; ++y)
        for (int x = 0; x < size.cx; ++x) {
            CPoint q = p + CSize(x, y);
            if (q.x < 0 || q.y < 0 || q.x >= picture.GetWidth() || q.y >= picture.GetHeight())
                continue;
            COLORREF a = first->GetPixelColour({x, y}), b = second->GetPixelColour({x, y});
            if (a == b || a == first->GetPixelColour({0, 0})) continue;
            ++differ;
            shown += picture.GetPixelColour(q) == a;
        }
    return differ ? double(shown) / differ : 0;
}

// The own player's Quorvel with novices waiting stands on the board as its
// house's keep outlined (a Quorvel has no board art of its own, and the
// picture one id further on is the small card blank); the other player's,
// novices or not, as its plain keep.
TEST_F(SquarePictureTest, AQuorvelWithWaitingNovicesShowsItsKeepOutlined) {
    // The keeps and their novices without the army PlaceQuorvel raises,
    // whose birth spells only a casting kernel keeps.
    for (FakePlayer* owner : {&m.red, &m.blue}) {
        SCOPED_TRACE(owner == &m.red ? "own" : "other");
        CSquare* square = m.At(8, 9);
        auto made = std::make_unique<CKeep>(square, owner, 0, 0);
        made->AddNovices(6, 0, true);
        square->SetStructure(std::move(made));
        square->MarkKeepParts(owner);
        auto* keep = dynamic_cast<CKeep*>(square->GetFactory());
        ASSERT_NE(keep, nullptr);
        ASSERT_GT(keep->CountFreeNovices(), 0);
        CDIB picture;
        picture.Create(KUI::SpriteCellSize(), 16);
        DrawSquareLayers(square, &picture, {}, 0);
        CDIB* plain = GetInterfaceImage(KeepImagePath(owner->house, false));
        CDIB* lit = HouseLitKeepImage(owner->house);
        ASSERT_NE(lit, nullptr);
        EXPECT_TRUE(ShowsImage(picture, {}, owner == &m.red ? lit : plain, KUI::KeepPictureDrop()));
        EXPECT_GE(ShareShownAsFirst(picture, owner == &m.red ? lit : plain,
                                    owner == &m.red ? plain : lit, KUI::KeepPictureDrop()),
                  0.75);
        EXPECT_FALSE(Shows(picture, {}, 1));
    }
}

// Putting the last waiting novice to work takes the outline off the board at
// once, and taking it back puts it on again, on the Quorvel's parts as on its
// centre.
TEST_F(SquarePictureTest, TheOutlineFollowsTheNovicesAsTheyAreUsed) {
    CSquare* square = m.At(8, 9);
    auto made = std::make_unique<CKeep>(square, &m.red, 0, 0);
    made->AddNovices(1, 0, true);
    square->SetStructure(std::move(made));
    square->MarkKeepParts(&m.red);
    auto* keep = dynamic_cast<CKeep*>(square->GetFactory());
    ASSERT_NE(keep, nullptr);
    // As the game screen repaints the board: back to front, then the
    // Quorvel's neighbours over the squares beside it.
    auto repaint = [&] {
        for (int depth = 0; depth <= 40; ++depth)
            for (int x = 0; x <= depth; ++x)
                if (CSquare* s = m.At(x, depth - x)) s->Redraw(0);
        m.board->RedrawQuorvels();
    };
    auto copyBoard = [&](CDIB& copy) {
        copy.Create(board.GetSize(), 16);
        BlitCopy(&board, &copy, CPoint(), CPoint(), board.GetSize());
    };
    CDIB lit, unlit, shown;
    repaint();
    copyBoard(lit);
    const int house = m.red.GetHouseBit(), sphere = keep->GetFirstSphere();
    ASSERT_TRUE(keep->TrainMana(keep->NoviceAt(0), house, 1, sphere));
    EXPECT_EQ(keep->CountFreeNovices(), 0);
    copyBoard(shown);
    repaint();
    copyBoard(unlit);
    // Of the pixels the outline changes, the share the board shows as the
    // given full repaint has them: all.
    std::vector<CPoint> outline;
    for (int y = 0; y < board.GetHeight(); ++y)
        for (int x = 0; x < board.GetWidth(); ++x)
            if (lit.GetPixelColour({x, y}) != unlit.GetPixelColour({x, y})) outline.push_back({x, y});
    ASSERT_GT(outline.size(), 1000u);
    auto shareAs = [&](CDIB& truth) {
        int same = 0;
        for (CPoint p : outline) same += shown.GetPixelColour(p) == truth.GetPixelColour(p);
        return double(same) / double(outline.size());
    };
    EXPECT_DOUBLE_EQ(shareAs(unlit), 1.0) << "after the novice made mana";
    ASSERT_TRUE(keep->TrainMana(keep->NoviceAt(0), house, -1, sphere));
    copyBoard(shown);
    EXPECT_DOUBLE_EQ(shareAs(lit), 1.0) << "after the mana was taken back";
}

// The share of an image's own pixels that a grabbed picture shows where the
// image stands on the square, raised as arrows are.
double ShownShare(CDIB& grabbed, CPoint at, int imageId, int raise) {
    CDIB* image = GetImageById(imageId);
    if (!image) return 0;
    CSize size = image->GetSize(), cell = KUI::SpriteCellSize();
    CPoint p = at + CSize(cell.cx / 2 - size.cx / 2, cell.cy - size.cy + raise);
    COLORREF key = image->GetPixelColour({0, 0});
    int own = 0, shown = 0;
    for (int y = 0; y < size.cy; ++y)
        for (int x = 0; x < size.cx; ++x) {
            COLORREF c = image->GetPixelColour({x, y});
            if (c == key) continue;
            ++own;
            shown += grabbed.GetPixelColour(p + CSize(x, y)) == c;
        }
    return own ? double(shown) / own : 0;
}

// A planned move's arrow shows between the squares of the move (on the
// square it leaves, the one it enters, or the one between), in the picture
// of the holder's group move, and nowhere else; whichever way the board is
// turned for the local player.
TEST_F(SquarePictureTest, AnArrowIsDrawnBetweenTheSquaresOfItsMove) {
    struct SCase {
        int direction; // of the move, on the board
        CSize drawnOn; // from the source, on the board
        int image;     // blocked picture of the arrow as shown
        int raise;
    };
    // The board as the first player sees it.
    const SCase plain[] = {{1, {0, 0}, 122, -2},  {2, {0, 0}, 124, -2},  {3, {1, 0}, 126, -4},
                           {4, {0, 1}, 128, -4},  {5, {0, 0}, 130, -2},  {6, {0, 0}, 132, -2},
                           {7, {1, 0}, 134, -4},  {8, {0, 1}, 136, -4},  {9, {0, 0}, 138, -2},
                           {10, {0, 0}, 142, -2}, {11, {0, 0}, 144, -2}, {12, {0, 0}, 140, -2}};
    // Turned: each move points the other way on the screen.
    const SCase turned[] = {{1, {0, -1}, 128, -4}, {2, {-1, 0}, 126, -4}, {3, {0, 0}, 124, -2},
                            {4, {0, 0}, 122, -2},  {5, {0, -1}, 136, -4}, {6, {-1, 0}, 134, -4},
                            {7, {0, 0}, 132, -2},  {8, {0, 0}, 130, -2},  {9, {0, 0}, 140, -2},
                            {10, {0, 0}, 144, -2}, {11, {0, 0}, 142, -2}, {12, {0, 0}, 138, -2}};
    const CPoint source(5, 5);
    CGroup* g = m.MakeGroup(m.red, m.At(5, 5), {QVCreature::kSwordsman});
    auto grabArea = [&](CPoint position, CDIB& area) {
        area.Create(KUI::SpriteCellSize(), 16);
        CPoint at = KUI::BoardToWindow(KUI::ImagePointOnSquare(
            ScreenPositionOf(m.At(position.x, position.y)), KUI::SpriteCellSize()));
        BlitCopy(&board, &area, CPoint(), at, KUI::SpriteCellSize());
    };
    for (bool turn : {false, true}) {
        m.game.kernel.turnedScreen = turn;
        for (const SCase& c : turn ? turned : plain) {
            CSquare* to = m.At(5, 5)->Neighbour(c.direction);
            ASSERT_NE(to, nullptr);
            g->GetMove()->SetDestination(to);
            m.At(5, 5)->SetArrow(to);
            int image = c.image + (g->PeekMove()->CanExecute() ? 1 : 0);
            if (c.direction <= 4) EXPECT_EQ(image, c.image + 1) << "an open move " << c.direction;
            // The region repainted back to front, as the board does.
            for (int depth = 4; depth <= 16; ++depth)
                for (int x = 2; x <= 8; ++x)
                    if (CSquare* s = m.At(x, depth - x); s && depth - x >= 2 && depth - x <= 8)
                        s->Redraw(1);
            for (int dx = -2; dx <= 2; ++dx)
                for (int dy = -2; dy <= 2; ++dy) {
                    CPoint p = source + CSize(dx, dy);
                    if (!m.At(p.x, p.y)) continue;
                    CDIB area;
                    grabArea(p, area);
                    double share = ShownShare(area, {}, image, c.raise);
                    // The squares in front cover a little of it.
                    if (CSize(dx, dy) == c.drawnOn)
                        EXPECT_GT(share, 0.75) << "direction " << c.direction << " turned " << turn;
                    else
                        EXPECT_LT(share, 0.1) << "direction " << c.direction << " turned " << turn
                                              << " at " << dx << "," << dy;
                }
        }
        m.At(5, 5)->SetArrow(nullptr);
    }
    m.game.kernel.turnedScreen = false;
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

// A move up the screen lies behind the group on its square, so the group's
// sprite draws the move's arrow again over itself, where the square draws
// it; a move down the screen shows in front and is drawn once.
TEST_F(SquarePictureTest, AnArrowUpTheScreenIsDrawnOverItsGroup) {
    struct SCase {
        bool turned;
        int direction; // of the move, on the board
        int image;     // blocked picture drawn over the group; 0: none
    } cases[] = {{false, 1, 122}, {false, 2, 124}, {false, 3, 0}, {false, 4, 0},
                 {true, 1, 0},    {true, 2, 0},    {true, 3, 124}, {true, 4, 122}};
    CGroup* g = m.MakeGroup(m.red, m.At(5, 5), {QVCreature::kSwordsman});
    CDIB strip;
    strip.Create(KUI::SpriteCellSize(), 16);
    CAnimatedSprite sprite(nullptr, &strip, 1);
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.direction) + (c.turned ? " turned" : ""));
        m.game.kernel.turnedScreen = c.turned;
        CSquare* to = m.At(5, 5)->Neighbour(c.direction);
        ASSERT_NE(to, nullptr);
        g->GetMove()->SetDestination(to);
        m.At(5, 5)->SetArrow(to);
        sprite.RefreshBadges(g);
        const KUI::SArrowOverGroup over = KUI::ArrowOverGroup(m.At(5, 5));
        if (!c.image) {
            EXPECT_EQ(over.image, nullptr);
            continue;
        }
        const int open = c.image + (g->PeekMove()->CanExecute() ? 1 : 0);
        EXPECT_EQ(over.image, GetImageById(open));
        EXPECT_GT(ShownShare(*sprite.FrameBitmap(), {}, open, -2), 0.99);
    }
    // Without the move the frame is the group's own again.
    m.At(5, 5)->SetArrow(nullptr);
    sprite.RefreshBadges(g);
    EXPECT_EQ(KUI::ArrowOverGroup(m.At(5, 5)).image, nullptr);
    for (int image : {122, 123}) EXPECT_LT(ShownShare(*sprite.FrameBitmap(), {}, image, -2), 0.1);
    m.game.kernel.turnedScreen = false;
}
