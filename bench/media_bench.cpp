// Drawing one card's art (and its JPEG) and synthesising its sound: the
// generator does this for every card of the catalogue at build time.
#include <benchmark/benchmark.h>

#include "graphics/dib.h"
#include "tools/media/media_generator.h"

static void BM_CardArt(benchmark::State& state) {
    int n = 1;
    for (auto _ : state) {
        auto bytes = qvmedia::CardArtBytes(n, n % 13, "Stone Wall");
        benchmark::DoNotOptimize(bytes.data());
        ++n;
    }
}
BENCHMARK(BM_CardArt);

static void BM_CardSound(benchmark::State& state) {
    int n = 1;
    for (auto _ : state) {
        auto bytes = qvmedia::CardSoundBytes(n, n % 13);
        benchmark::DoNotOptimize(bytes.data());
        ++n;
    }
}
BENCHMARK(BM_CardSound);
