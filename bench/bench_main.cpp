// The benchmark binary's main: the usual run, then the registered ratios.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>

#include "bench/bench_ratio.h"

namespace qvbench {

std::vector<SRatio>& Ratios() {
    static std::vector<SRatio> ratios;
    return ratios;
}

namespace {

// Keeps each benchmark's real time per iteration, by its function name
// (without arguments or "/manual_time").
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
            if (median) m_fromMedian.insert(name);
        }
    }

    void PrintRatios() const {
        bool header = false;
        for (const SRatio& ratio : Ratios()) {
            auto m = m_seconds.find(ratio.measured);
            auto a = m_seconds.find(ratio.anchor);
            if (m == m_seconds.end() || a == m_seconds.end() || a->second <= 0) continue;
            if (!header) std::printf("\nRatios (measured / anchor, real time):\n");
            header = true;
            std::printf("  %-34s / %-34s %6.3f\n", ratio.measured.c_str(), ratio.anchor.c_str(),
                        m->second / a->second);
        }
        std::fflush(stdout);
    }

private:
    std::map<std::string, double> m_seconds;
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
