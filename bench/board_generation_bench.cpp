// Generating a new game's board: structures, realm and 94 terrain casts,
// for the point-symmetric and the mirrored layout.
#include <benchmark/benchmark.h>

#include <memory>

#include "kernel/game/board_generation.h"
#include "model/square_array.h"
#include "testsupport/fake_board_game.h"

namespace {

void BM_CreateBoard(benchmark::State& state) {
    const int options = static_cast<int>(state.range(0));
    const int realm = static_cast<int>(state.range(1));
    std::uint32_t seed = 1;
    for (auto _ : state) {
        state.PauseTiming();
        auto game = std::make_unique<qvtest::FakeBoardGame>(true, seed);
        state.ResumeTiming();
        CreateTerrainRandomizer(seed++);
        benchmark::DoNotOptimize(CreateBoard(*game->board, true, realm, options));
        state.PauseTiming();
        // The game's teardown is not part of the generation.
        game.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CreateBoard)->Args({0, 0})->Args({kBoardMirrored, 0})->Args({0, 6});

} // namespace
