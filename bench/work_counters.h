#pragma once
// Instructions and allocations of the timed parts of a benchmark, reported
// per iteration as the counters "instr" (where the processor's counter can
// be read; elsewhere the label says so) and "allocs".
#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench/bench_ratio.h"

namespace qvbench {

class CWorkCounters {
public:
    void Start() {
        m_instructions0 = m_counter.Read();
        m_allocations0 = AllocationCount();
    }
    void Stop() {
        m_instructions += m_counter.Read() - m_instructions0;
        m_allocations += AllocationCount() - m_allocations0;
    }
    void Report(benchmark::State& state) const {
        const double n = static_cast<double>(state.iterations());
        if (n <= 0) return;
        if (m_counter.Available())
            state.counters["instr"] = static_cast<double>(m_instructions) / n;
        else
            state.SetLabel("no instruction counter here: count it with callgrind (see the source)");
        state.counters["allocs"] = static_cast<double>(m_allocations) / n;
    }

private:
    CInstructionCounter m_counter;
    std::uint64_t m_instructions0 = 0, m_allocations0 = 0;
    std::uint64_t m_instructions = 0, m_allocations = 0;
};

} // namespace qvbench
