#include <benchmark/benchmark.h>

#include <cstdint>

#include "foundation/randomizer.h"

namespace {

// A bounded draw as the rules make it (trace off, the normal case).
void BM_RandomizerDraw(benchmark::State& state) {
    QVRandomizer r(1234567);
    std::uint32_t sum = 0;
    for (auto _ : state) sum += r.Draw(99, "SRandom");
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_RandomizerDraw);

// The bare advance, as a baseline for the draw's bookkeeping.
void BM_RandomizerNext(benchmark::State& state) {
    QVRandomizer r(1234567);
    std::uint32_t sum = 0;
    for (auto _ : state) sum += r.Next();
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_RandomizerNext);

} // namespace
