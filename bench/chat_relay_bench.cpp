// The chat server's relay under load, from the load tool of the build's
// home folder (quorvel-chat-load starts its own server on loopback): 20
// clients in one room chatting for a second, no challenge rounds, flood or
// password guesses. Reported as the tool's figures: relayed lines a second
// and the relay latency's median and 99th percentile; the time is the
// chat's own.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

struct SRelayFigures {
    int sent = 0, relayed = 0;
    double seconds = 0, perSecond = 0, median = 0, p99 = 0;
};

// Runs the tool and reads its "chat:" line; false (and why) without one.
bool RunLoadTool(const std::filesystem::path& tool, SRelayFigures& out, std::string& why) {
    const std::string command = "'" + tool.string() +
                                "' --clients 20 --seconds 1 --rate 200 --rounds 0 --flood 0 "
                                "--guesses 0 2>&1";
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) {
        why = "cannot start " + tool.string();
        return false;
    }
    bool found = false;
    char line[512];
    while (std::fgets(line, sizeof line, pipe))
        if (std::sscanf(line,
                        "chat: %d lines sent, %d relayed in %lf s: %lf relayed lines a second; "
                        "relay latency median %lf ms, 99th percentile %lf ms",
                        &out.sent, &out.relayed, &out.seconds, &out.perSecond, &out.median,
                        &out.p99) == 6)
            found = true;
    const int status = ::pclose(pipe);
    if (!found) why = "no chat figures from the load tool (status " + std::to_string(status) + ")";
    return found;
}

void BM_ChatRelay(benchmark::State& state) {
    const char* home = std::getenv("QV_BUILD_HOME");
    const std::filesystem::path tool =
        std::filesystem::path(home ? home : "") / "bin" / "quorvel-chat-load";
    if (!home || !std::filesystem::exists(tool)) {
        state.SkipWithError("QV_BUILD_HOME has no bin/quorvel-chat-load");
        return;
    }
    SRelayFigures f;
    for (auto _ : state) {
        std::string why;
        if (!RunLoadTool(tool, f, why)) {
            state.SkipWithError(why.c_str());
            return;
        }
        state.SetIterationTime(f.seconds);
    }
    state.counters["relayed_per_s"] = f.perSecond;
    state.counters["latency_median_ms"] = f.median;
    state.counters["latency_p99_ms"] = f.p99;
    state.counters["relayed"] = f.relayed;
}
BENCHMARK(BM_ChatRelay)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
