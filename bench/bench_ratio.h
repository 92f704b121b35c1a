#pragma once
// Pairs of benchmarks whose time ratio the benchmark binary prints after the
// run: a measured benchmark and the anchor it is compared with, each run in
// its own loop.
#include <string>
#include <vector>

namespace qvbench {

struct SRatio {
    std::string measured;
    std::string anchor;
};

std::vector<SRatio>& Ratios();

struct SRatioRegistrar {
    SRatioRegistrar(const char* measured, const char* anchor) {
        Ratios().push_back({measured, anchor});
    }
};

} // namespace qvbench

#define QV_BENCH_RATIO_CAT2(a, b) a##b
#define QV_BENCH_RATIO_CAT(a, b) QV_BENCH_RATIO_CAT2(a, b)
// QV_BENCH_RATIO(BM_Ours, BM_Anchor): print time(BM_Ours) / time(BM_Anchor).
#define QV_BENCH_RATIO(measured, anchor)                                                 \
    static ::qvbench::SRatioRegistrar QV_BENCH_RATIO_CAT(qv_bench_ratio_, __LINE__)(#measured, \
                                                                                #anchor)

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <vector>

#include <benchmark/benchmark.h>

namespace qvbench {

// Runs `measured` and `anchor` once each per iteration, the one that goes
// first changing every time, and reports the median of their time ratios
// (this thread's CPU time) as the counter "ratio": a pair shares the
// machine's state of the moment, which on a loaded machine drifts between
// two benchmarks run apart.
template <class Measured, class Anchor>
void PairedRatio(benchmark::State& state, Measured measured, Anchor anchor) {
    auto seconds = [](auto& work) {
        timespec t0{}, t1{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t0);
        work();
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t1);
        return static_cast<double>(t1.tv_sec - t0.tv_sec) +
               static_cast<double>(t1.tv_nsec - t0.tv_nsec) * 1e-9;
    };
    std::vector<double> ratios;
    bool anchorFirst = false;
    for (auto _ : state) {
        double a = 0, m = 0;
        if (anchorFirst) a = seconds(anchor);
        m = seconds(measured);
        if (!anchorFirst) a = seconds(anchor);
        anchorFirst = !anchorFirst;
        if (a > 0) ratios.push_back(m / a);
    }
    if (ratios.empty()) return;
    auto middle = ratios.begin() + static_cast<std::ptrdiff_t>(ratios.size() / 2);
    std::nth_element(ratios.begin(), middle, ratios.end());
    state.counters["ratio"] = *middle;
}

// Instructions retired in user space by this thread, from the processor's
// own counter; Available() is false where the system allows no counters.
class CInstructionCounter {
public:
    CInstructionCounter();
    ~CInstructionCounter();
    CInstructionCounter(const CInstructionCounter&) = delete;
    CInstructionCounter& operator=(const CInstructionCounter&) = delete;
    bool Available() const { return m_fd >= 0; }
    std::uint64_t Read() const;

private:
    int m_fd = -1;
};

// Calls of operator new in this process so far (0 under the address
// sanitizer, which keeps its own operators).
std::uint64_t AllocationCount();

} // namespace qvbench
