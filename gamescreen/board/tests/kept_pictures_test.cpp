#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "gamescreen/assets/interface_assets.h"
#include "gamescreen/board/animated_sprite.h"
#include "gamescreen/board/board_stores.h"
#include "gamescreen/board/board_surface.h"
#include "gamescreen/board/drawn_board_screen.h"
#include "gamescreen/board/sprite.h"
#include "gamescreen/board/tests/surface_sprites.h"
#include "gamescreen/board/tests/built_media.h"
#include "graphics/dib.h"
#include "interfaces/screen_facets.h"
#include "kernel/game/board_generation.h"
#include "model/group.h"
#include "model/square.h"
#include "model/square_array.h"
#include "testsupport/fake_board_game.h"
#include "testsupport/no_window_map.h"

using namespace qvtest;

namespace {

// A generated board drawn with the built pictures onto the main board.
class KeptPicturesTest : public BuiltMediaTest {
protected:
    void SetUp() override {
        BuiltMediaTest::SetUp();
        CreateTerrainRandomizer(7);
        CreateBoard(*game.board, true, 0, 0);
        screen.Install();
        scope = std::make_unique<KUI::SScreenStateScope>(&screen.State());
        surface = std::make_unique<BoardSurface>(&map);
        screen.SetBoardBitmaps(surface->GetBitmap(), surface->GetBackground(), nullptr);
        surface->SetPhase(-1);
        squares = BoardSquares(game.board.get());
    }
    void TearDown() override {
        // Without a host the sprites go without drawing on the board.
        KUI::SetSpriteHost(nullptr);
        screen.sprites.clear();
        host.reset();
        surface.reset();
        scope.reset();
        screen.Uninstall();
        BuiltMediaTest::TearDown();
    }
    void RepaintAll() {
        SpriteDrawBatch batch;
        for (CSquare* s : squares) QueueSquareRepaint(s);
    }
    std::vector<std::uint8_t> Board() const {
        CDIB* b = surface->GetBitmap();
        return std::vector<std::uint8_t>(b->GetBits(), b->GetBits() + b->BitsAvailable());
    }
    // The board a screen that kept nothing paints in the same state.
    std::vector<std::uint8_t> FreshBoard() {
        screen.ForgetSquarePictures();
        RepaintAll();
        return Board();
    }
    CSquare* With(bool (*pick)(CSquare*)) {
        for (CSquare* s : squares)
            if (pick(s)) return s;
        return nullptr;
    }

    FakeBoardGame game{true, 7};
    SpriteScreen screen;
    std::unique_ptr<KUI::SScreenStateScope> scope;
    qvtest::NoWindowMap map;
    std::unique_ptr<BoardSurface> surface;
    std::unique_ptr<SurfaceHost> host;
    std::vector<CSquare*> squares;
};

TEST_F(KeptPicturesTest, ARepaintAfterEachChangeMatchesOneThatKeptNothing) {
    RepaintAll();
    const int all = static_cast<int>(squares.size());
    ASSERT_EQ(screen.ComposedPictures(), all);
    // Nothing changed: every picture is reused, and the board is the same.
    const std::vector<std::uint8_t> first = Board();
    RepaintAll();
    EXPECT_EQ(screen.ComposedPictures(), all);
    EXPECT_EQ(screen.ReusedPictures(), all);
    EXPECT_EQ(Board(), first);

    CSquare* middle = game.board->SquareAt({5, 5});
    CSquare* empty = With([](CSquare* s) { return !s->HasGroup() && s->GetPosition().x > 6; });
    ASSERT_TRUE(middle && empty);
    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    const std::vector<Change> changes = {
        {"a selection mark", [&] { middle->SetMarks(1); }},
        {"a reach mark", [&] { empty->SetReachMark(true); }},
        // Selecting paints the squares it changes at once.
        {"another square selected", [&] { surface->Select(empty, 0); }},
        {"the marks taken off",
         [&] {
             surface->Select(nullptr, 0);
             middle->SetMarks(0);
             empty->SetReachMark(false);
         }},
        {"a turn phase", [&] { surface->SetPhase(3); }},
    };
    for (const Change& c : changes) {
        c.apply();
        const int before = screen.ComposedPictures();
        RepaintAll();
        const int composed = screen.ComposedPictures() - before;
        // Only the squares whose pictures show the change are composed.
        EXPECT_GT(composed, 0) << c.what;
        EXPECT_LT(composed, all / 2) << c.what;
        const std::vector<std::uint8_t> kept = Board();
        EXPECT_TRUE(kept == FreshBoard()) << c.what;
    }
}

// Pictures let go of and loaded again may lie where the old ones did: no
// picture kept from before is reused.
TEST_F(KeptPicturesTest, PicturesLoadedAgainComposeEverySquareAgain) {
    RepaintAll();
    const int all = static_cast<int>(squares.size());
    ClearImageSlots();
    ASSERT_EQ(LoadAllImages(), 0);
    RepaintAll();
    EXPECT_EQ(screen.ComposedPictures(), 2 * all);
    const std::vector<std::uint8_t> kept = Board();
    EXPECT_TRUE(kept == FreshBoard());
}

// A square's picture is the whole sprite cell over it, so it cuts through
// the sprites of the squares behind and beside it as well as those in front:
// each of them is drawn again on top, whichever square is painted alone.
TEST_F(KeptPicturesTest, AGroupStandsWholeAfterAnySquareUnderItIsPainted) {
    host = std::make_unique<SurfaceHost>(*surface);
    KUI::SetSpriteHost(host.get());
    CSquare* on = game.board->SquareAt({5, 5});
    ASSERT_TRUE(on && !on->HasGroup());
    CGroup* group = CGroup::ConstructForPlayer(&game.red, on);
    on->SetGroup(group);
    CDIB* strip = LoadCreatureStrip(60, 0, 0);
    ASSERT_NE(strip, nullptr);
    screen.sprites[group] = std::make_unique<CAnimatedSprite>(group, strip, 1);
    CSprite* sprite = screen.sprites[group]->Sprite();
    RepaintAll();
    // The figure's pixels on the board, the cell's key colour left out.
    CDIB* figure = sprite->Composite();
    const CSize cell = figure->GetSize();
    const COLORREF key = figure->GetPixelColour({cell.cx - 1, cell.cy - 1});
    const CPoint at = KUI::BoardToWindow(sprite->Position());
    CDIB* board = surface->GetBitmap();
    std::vector<CPoint> points;
    std::vector<COLORREF> shown;
    for (int y = 0; y < cell.cy; ++y)
        for (int x = 0; x < cell.cx; ++x)
            if (figure->GetPixelColour({x, y}) != key) {
                points.push_back(at + CSize(x, y));
                shown.push_back(board->GetPixelColour(points.back()));
            }
    ASSERT_GT(points.size(), 100u);
    const CRect spriteCell(sprite->Position(), cell);
    int under = 0;
    for (CSquare* s : squares) {
        const CPoint p = ScreenPositionOf(s);
        CRect picture(KUI::ImagePointOnSquare(p, KUI::SpriteCellSize()), KUI::SpriteCellSize());
        CRect cut;
        if (!cut.IntersectRect(picture, spriteCell)) continue;
        ++under;
        s->Redraw(0);
        int lost = 0;
        for (std::size_t i = 0; i < points.size(); ++i)
            lost += board->GetPixelColour(points[i]) != shown[i];
        EXPECT_EQ(lost, 0) << "figure pixels painted over by square " << p.x << "," << p.y;
        RepaintAll();
    }
    EXPECT_GT(under, 9);
}

} // namespace
