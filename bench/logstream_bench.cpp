#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <unistd.h>

#include "foundation/logstream.h"

namespace {

// An enabled line at level 5 into a real file.
void BM_LogLineEnabled(benchmark::State& state) {
    std::string path = "/tmp/qv_bench_log_" + std::to_string(::getpid()) + ".txt";
    LogStream().OpenFile(path);
    LogStream().SetThreshold(5);
    for (auto _ : state) {
        Log(5) << "CGroup::Move " << 17 << " to " << 4 << ',' << 9 << '\n';
    }
    LogStream().CloseFile();
    std::remove(path.c_str());
}
BENCHMARK(BM_LogLineEnabled);

// A line below the threshold: the cost of the test alone.
void BM_LogLineBelowThreshold(benchmark::State& state) {
    std::string path = "/tmp/qv_bench_log_" + std::to_string(::getpid()) + ".txt";
    LogStream().OpenFile(path);
    LogStream().SetThreshold(5);
    for (auto _ : state) {
        Log(6) << "trace " << 17 << " to " << 4 << ',' << 9 << std::endl;
    }
    LogStream().CloseFile();
    std::remove(path.c_str());
}
BENCHMARK(BM_LogLineBelowThreshold);

} // namespace
