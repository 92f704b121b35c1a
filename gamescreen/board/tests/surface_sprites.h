#pragma once
// A drawn board screen whose group sprites are drawn through the board
// surface, as the game window draws them, for the board's tests and
// benchmarks.
#include <cstdint>
#include <map>
#include <memory>

#include "gamescreen/board/animated_sprite.h"
#include "gamescreen/board/board_layout.h"
#include "gamescreen/board/board_surface.h"
#include "gamescreen/board/drawn_board_screen.h"
#include "gamescreen/board/sprite.h"
#include "interfaces/screen_facets.h"

namespace qvtest {

class SurfaceHost : public ISprite {
public:
    explicit SurfaceHost(BoardSurface& s) : surface(s) {}
    CWnd* GetWnd() override { return nullptr; }
    CDIB* GetBoardBitmap() override { return surface.GetBitmap(); }
    int Visibility(CDIB*, CPoint) override { return 2; }
    int DrawOnBoard(CDIB* image, CPoint point) override {
        return surface.DrawAt(image, point, KUI::VisibleBoardRect(),
                              static_cast<std::uint32_t>(-1));
    }
    BoardSurface& surface;
};

// The drawn screen with one animated sprite per group it is given.
class SpriteScreen : public CDrawnBoardScreen {
public:
    void UpdateGroupSprite(CGroup* group, int) override {
        auto it = sprites.find(group);
        if (it != sprites.end()) it->second->Redraw();
    }
    std::map<CGroup*, std::unique_ptr<CAnimatedSprite>> sprites;
};

} // namespace qvtest
