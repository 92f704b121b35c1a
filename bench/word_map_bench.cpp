/*
 * Times three word-map calls on fixed text: the field codec forward, the same codec in reverse,
 * and the chat filter. Each benchmark gets its map and text ready before the timed loop, hands
 * every result to DoNotOptimize so the call is not dropped as unused, and then reports the input
 * bytes for a throughput figure.
 */
#include <benchmark/benchmark.h>

#include <string>

#include "foundation/word_map.h"

namespace {

// A game-message field of typical length with a few separators in it.
const std::string kField = "Summon Greater Fire Elemental*3/4+1_x on the far shore, turn 12";

void BM_FieldCodecApply(benchmark::State& state) {
    SWordMap& codec = GetPlusSpaceCodec();
    for (auto _ : state) benchmark::DoNotOptimize(codec.Apply(kField));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kField.size()));
}
BENCHMARK(BM_FieldCodecApply);

void BM_FieldCodecApplyReverse(benchmark::State& state) {
    SWordMap& codec = GetPlusSpaceCodec();
    // Escaped once before timing, so the loop measures ApplyReverse alone.
    const std::string escaped = codec.Apply(kField);
    for (auto _ : state) benchmark::DoNotOptimize(codec.ApplyReverse(escaped));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(escaped.size()));
}
BENCHMARK(BM_FieldCodecApplyReverse);

// The case-insensitive chat filter over a chat line.
void BM_ChatWordFilter(benchmark::State& state) {
    SWordMap& filter = GetChatWordFilter();
    const std::string line = "well DAMN, that was a hell of a game, good luck next time";
    for (auto _ : state) benchmark::DoNotOptimize(filter.Apply(line));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(line.size()));
}
BENCHMARK(BM_ChatWordFilter);

} // namespace
