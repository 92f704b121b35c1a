// The drawn board: a full repaint of every square and group sprite of a
// generated board, and one tick of a walking group, with the built media.
// The full repaint is printed against one memcpy of an 800 x 600 32-bit
// screen (BM_Memcpy32 of the graphics benchmarks), with the square pictures
// the screen keeps and without.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>

#include "bench/bench_ratio.h"
#include "foundation/folders.h"
#include "gamescreen/assets/interface_assets.h"
#include "gamescreen/board/animated_sprite.h"
#include "gamescreen/board/board_layout.h"
#include "gamescreen/board/board_stores.h"
#include "gamescreen/board/board_surface.h"
#include "gamescreen/board/drawn_board_screen.h"
#include "gamescreen/board/sprite.h"
#include "gamescreen/board/tests/surface_sprites.h"
#include "graphics/dib.h"
#include "graphics/media_caches.h"
#include "interfaces/screen_facets.h"
#include "kernel/game/board_generation.h"
#include "model/group.h"
#include "model/square.h"
#include "model/square_array.h"
#include "platform/message_box.h"
#include "testsupport/fake_board_game.h"
#include "testsupport/no_window_map.h"

namespace {

using qvtest::SpriteScreen;
using qvtest::SurfaceHost;

struct SDrawnBoard {
    SDrawnBoard() : game(true, 7) {
        const char* h = std::getenv("QV_BUILD_HOME");
        std::filesystem::path home = h ? h : "";
        qvplatform::SetHeadlessMode(1);
        SetDirRoot(kDirBitmaps, (home / "bin" / "bitmaps").string());
        SetDirRoot(kDirSprites, (home / "bin" / "bitmaps" / "groups" / "sprites").string());
        SetSpriteFolder(kDirSprites);
        LoadAllImages();
        CreateTerrainRandomizer(7);
        CreateBoard(*game.board, true, 0, 0);
        screen.Install();
        scope = std::make_unique<KUI::SScreenStateScope>(&screen.State());
        surface = std::make_unique<BoardSurface>(&map);
        host = std::make_unique<SurfaceHost>(*surface);
        KUI::SetSpriteHost(host.get());
        screen.SetBoardBitmaps(surface->GetBitmap(), surface->GetBackground(), nullptr);
        strip = LoadCreatureStrip(60, 0, 0);
        // A group on every fourth square.
        int n = 0;
        for (CSquare* s : BoardSquares(game.board.get()))
            if (n++ % 4 == 0 && !s->HasGroup()) {
                CGroup* g = CGroup::ConstructForPlayer(&game.red, s);
                s->SetGroup(g);
                screen.sprites[g] = std::make_unique<CAnimatedSprite>(g, strip, 1);
            }
    }
    ~SDrawnBoard() {
        // Without a host the sprites go without redrawing the board.
        KUI::SetSpriteHost(nullptr);
        screen.sprites.clear();
        surface.reset();
        scope.reset();
        screen.Uninstall();
        ClearImageSlots();
        KZ::ClearMediaCaches();
        ResetFolderTable();
        qvplatform::SetHeadlessMode(-1);
    }
    qvtest::FakeBoardGame game;
    SpriteScreen screen;
    std::unique_ptr<KUI::SScreenStateScope> scope;
    qvtest::NoWindowMap map;
    std::unique_ptr<BoardSurface> surface;
    std::unique_ptr<SurfaceHost> host;
    CDIB* strip = nullptr;
};

// The repaint is measured with the built pictures only: without them every
// lookup misses, and the figures would be of the file search.
bool NoBuiltMedia(benchmark::State& state) {
    const char* h = std::getenv("QV_BUILD_HOME");
    if (h && std::filesystem::is_directory(std::filesystem::path(h) / "bin" / "bitmaps"))
        return false;
    state.SkipWithError("QV_BUILD_HOME has no bin/bitmaps: the built media are needed");
    return true;
}

void BM_FullBoardRepaint(benchmark::State& state) {
    if (NoBuiltMedia(state)) return;
    SDrawnBoard board;
    std::vector<CSquare*> squares = BoardSquares(board.game.board.get());
    for (auto _ : state) {
        SpriteDrawBatch batch;
        for (CSquare* s : squares) {
            QueueSquareRepaint(s);
            QueueSpritesOverObject(s);
        }
    }
    state.counters["squares"] = static_cast<double>(squares.size());
    state.counters["sprites"] = static_cast<double>(board.screen.sprites.size());
    // Square pictures composed and reused as kept, per repaint.
    const double n = static_cast<double>(state.iterations());
    state.counters["composed"] = board.screen.ComposedPictures() / n;
    state.counters["reused"] = board.screen.ReusedPictures() / n;
}
BENCHMARK(BM_FullBoardRepaint)->Unit(benchmark::kMillisecond);
QV_BENCH_RATIO(BM_FullBoardRepaint, BM_Memcpy32);

// The same with nothing kept: every square's picture composed again, as on
// the first repaint of a board.
void BM_FullBoardRepaintComposed(benchmark::State& state) {
    if (NoBuiltMedia(state)) return;
    SDrawnBoard board;
    std::vector<CSquare*> squares = BoardSquares(board.game.board.get());
    for (auto _ : state) {
        board.screen.ForgetSquarePictures();
        SpriteDrawBatch batch;
        for (CSquare* s : squares) {
            QueueSquareRepaint(s);
            QueueSpritesOverObject(s);
        }
    }
}
BENCHMARK(BM_FullBoardRepaintComposed)->Unit(benchmark::kMillisecond);
QV_BENCH_RATIO(BM_FullBoardRepaintComposed, BM_Memcpy32);

void BM_WalkingGroupTick(benchmark::State& state) {
    if (NoBuiltMedia(state)) return;
    SDrawnBoard board;
    CAnimatedSprite& sprite = *board.screen.sprites.begin()->second;
    CPoint from = sprite.Sprite()->Position();
    CRect path(from, CSize(80, 40));
    for (auto _ : state) {
        if (sprite.Job().IsFinished()) sprite.StartWalk(path);
        sprite.Job().Step();
    }
}
BENCHMARK(BM_WalkingGroupTick)->Unit(benchmark::kMicrosecond);

} // namespace
