#pragma once
// A model game whose screen state is the test's own, with a sprite host
// over an 800 x 600 board bitmap that counts what is drawn on it, and a
// screen that queues square redraws while repaints are batched.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "gamescreen/board/board_layout.h"
#include "gamescreen/board/board_stores.h"
#include "gamescreen/board/drawn_board_screen.h"
#include "gamescreen/board/screen_state.h"
#include "graphics/dib.h"
#include "graphics/dib_draw.h"
#include "interfaces/screen_facets.h"
#include "model/tests/model_fixture.h"

namespace qvtest {

class CountingHost : public ISprite {
public:
    CountingHost() { board.Create({800, 600}, 16); }
    CWnd* GetWnd() override { return nullptr; }
    CDIB* GetBoardBitmap() override { return &board; }
    int Visibility(CDIB*, CPoint) override { return visibility; }
    int DrawOnBoard(CDIB* image, CPoint point) override {
        ++draws;
        BlitKeyed(image, &board, KUI::BoardToWindow(point), CPoint(), CSize(),
                  static_cast<std::uint32_t>(-1));
        return visibility;
    }
    CDIB board;
    int visibility = 2;
    int draws = 0;
};

// Records the squares it paints and the sprites it is asked to update.
class BatchingScreen : public CDrawnBoardScreen {
public:
    void PaintSquare(CSquare* square, int flags) override {
        painted.emplace_back(square->GetPosition(), flags);
    }
    void UpdateGroupSprite(CGroup* group, int) override { sprites.push_back(group); }
    std::vector<std::pair<CPoint, int>> painted;
    std::vector<CGroup*> sprites;
};

class BoardTest : public ::testing::Test {
protected:
    BoardTest() { screen.Install(); }
    ~BoardTest() override {
        screen.Uninstall();
        SetBoardScreen(&m.screen);
    }

    ModelGame m;
    BatchingScreen screen;
    KUI::CScreenState& state = screen.State();
    KUI::SScreenStateScope scope{&state};
};

}  // namespace qvtest
