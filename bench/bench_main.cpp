// The benchmark binary's main: the usual run, then the registered ratios.
#include <benchmark/benchmark.h>

#include <linux/perf_event.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <new>
#include <set>
#include <string>

#include "bench/bench_ratio.h"

namespace {
std::atomic<std::uint64_t> g_allocations{0};
} // namespace

// Every allocation of the benchmark binary is counted, except under the
// address sanitizer, whose own operators must stay in place.
#if defined(__SANITIZE_ADDRESS__)
#define QV_BENCH_COUNT_ALLOCATIONS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QV_BENCH_COUNT_ALLOCATIONS 0
#endif
#endif
#ifndef QV_BENCH_COUNT_ALLOCATIONS
#define QV_BENCH_COUNT_ALLOCATIONS 1
#endif

#if QV_BENCH_COUNT_ALLOCATIONS
void* operator new(std::size_t n) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
#endif

namespace qvbench {

std::uint64_t AllocationCount() {
    return g_allocations.load(std::memory_order_relaxed);
}

CInstructionCounter::CInstructionCounter() {
    perf_event_attr attr;
    std::memset(&attr, 0, sizeof attr);
    attr.type = PERF_TYPE_HARDWARE;
    attr.size = sizeof attr;
    attr.config = PERF_COUNT_HW_INSTRUCTIONS;
    attr.exclude_kernel = 1;
    attr.exclude_hv = 1;
    m_fd = static_cast<int>(::syscall(SYS_perf_event_open, &attr, 0, -1, -1, 0));
}

CInstructionCounter::~CInstructionCounter() {
    if (m_fd >= 0) ::close(m_fd);
}

std::uint64_t CInstructionCounter::Read() const {
    std::uint64_t value = 0;
    if (m_fd < 0 || ::read(m_fd, &value, sizeof value) != sizeof value) return 0;
    return value;
}

std::vector<SRatio>& Ratios() {
    static std::vector<SRatio> ratios;
    return ratios;
}

namespace {

// Keeps each benchmark's real and CPU time per iteration, by its function
// name (without arguments or "/manual_time"). Both ratios are printed: on a
// shared, loaded machine the CPU time of these single-threaded loops is
// the steadier of the two.
class CRatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        // With repetitions the median stands for the benchmark.
        for (const Run& r : runs) {
            if (r.error_occurred || r.iterations == 0) continue;
            const bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
            if (r.run_type != Run::RT_Iteration && !median) continue;
            std::string name = r.run_name.function_name;
            if (!median && m_fromMedian.count(name)) continue;
            m_seconds[name] = r.real_accumulated_time / static_cast<double>(r.iterations);
            m_cpuSeconds[name] = r.cpu_accumulated_time / static_cast<double>(r.iterations);
            if (median) m_fromMedian.insert(name);
        }
    }

    void PrintRatios() const {
        bool header = false;
        for (const SRatio& ratio : Ratios()) {
            auto m = m_seconds.find(ratio.measured);
            auto a = m_seconds.find(ratio.anchor);
            if (m == m_seconds.end() || a == m_seconds.end() || a->second <= 0) continue;
            if (!header) std::printf("\nRatios (measured / anchor):%*s  real    cpu\n", 44, "");
            header = true;
            const double cm = m_cpuSeconds.at(ratio.measured), ca = m_cpuSeconds.at(ratio.anchor);
            std::printf("  %-34s / %-34s %6.3f %6.3f\n", ratio.measured.c_str(),
                        ratio.anchor.c_str(), m->second / a->second, ca > 0 ? cm / ca : 0.0);
        }
        std::fflush(stdout);
    }

private:
    std::map<std::string, double> m_seconds;
    std::map<std::string, double> m_cpuSeconds;
    std::set<std::string> m_fromMedian;
};

} // namespace
} // namespace qvbench

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    qvbench::CRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}
