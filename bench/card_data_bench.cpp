// Loading the card data file as the deck editor does at start-up.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "carddata/card_data.h"

namespace {

// A card data file of 1,100 entries, written once per run and removed at exit.
struct BenchFile {
    std::string path;
    BenchFile() {
        // The process id in the name keeps two runs at the same time from writing or removing each
        // other's file.
        path = (std::filesystem::temp_directory_path() /
                ("qv-bench-" + std::to_string(::getpid()) + ".ncd"))
                   .string();
        CardDataManager table;
        for (int n = 1; n <= 1100; ++n) {
            CardDataEntry& e = table.GetOrCreateEntry(n);
            e.identity = n;
            // Every seventh entry gets a nonzero helper, such as 4103 for n = 7; the others keep
            // 0.
            e.helper = n % 7 == 0 ? 4096 + n % 200 : 0;
            // The second field is nonzero only for 601 to 619, where it runs from 11 to 29; the
            // fourth is a single bit from 1 to 128.
            e.record = CardRecord{n,
                                  n > 600 && n < 620 ? n - 590 : 0,
                                  1 + n % 5,
                                  1 << (n % 8),
                                  "Card Name Number " + std::to_string(n),
                                  std::to_string(n) + ".bm_"};
        }
        table.SaveCardDataFile(path);
    }
    ~BenchFile() {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        std::filesystem::remove(path, ec);
    }
};

const std::string& CardDataFile() {
    static const BenchFile file;
    return file.path;
}

void BM_LoadCardDataFile(benchmark::State& state) {
    const std::string& path = CardDataFile();
    for (auto _ : state) {
        // A new table each time, so no load finds entries of the one before.
        CardDataManager table;
        bool ok = table.LoadCardDataFile(path);
        benchmark::DoNotOptimize(ok);
        benchmark::DoNotOptimize(table.Entries().size());
    }
    // Must match the entry count written by BenchFile.
    state.SetItemsProcessed(state.iterations() * 1100);
}
BENCHMARK(BM_LoadCardDataFile);

} // namespace
