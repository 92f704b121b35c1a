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

#include <cstdint>

namespace qvbench {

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
