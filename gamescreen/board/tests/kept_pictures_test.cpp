#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "gamescreen/assets/interface_assets.h"
#include "gamescreen/board/board_stores.h"
#include "gamescreen/board/board_surface.h"
#include "gamescreen/board/drawn_board_screen.h"
#include "gamescreen/board/tests/built_media.h"
#include "graphics/dib.h"
#include "interfaces/screen_facets.h"
#include "kernel/game/board_generation.h"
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
    CDrawnBoardScreen screen;
    std::unique_ptr<KUI::SScreenStateScope> scope;
    qvtest::NoWindowMap map;
    std::unique_ptr<BoardSurface> surface;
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

} // namespace
