// Settings are read from the file on every access: the cost of a read when
// the file is unchanged, and of a write (lock, temporary file, rename).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "foundation/folders.h"
#include "foundation/settings.h"

namespace {

void UseScratchSettings() {
    static const std::string dir = [] {
        std::string d = "/tmp/qv_bench_settings_" + std::to_string(::getpid());
        setenv("XDG_CONFIG_HOME", d.c_str(), 1);
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all("/tmp/qv_bench_settings_" + std::to_string(::getpid()), ec);
        });
        return d;
    }();
    (void)dir;
}

void BM_SettingsQuery(benchmark::State& state) {
    UseScratchSettings();
    SRegistry reg(nullptr, "Debug");
    reg.WriteDword("LogLevel", 5);
    for (auto _ : state) benchmark::DoNotOptimize(reg.Query("LogLevel", 5));
}
BENCHMARK(BM_SettingsQuery);

void BM_OptionFlag(benchmark::State& state) {
    UseScratchSettings();
    for (auto _ : state) benchmark::DoNotOptimize(IsOptionOn("Zooms", kFlagOn));
}
BENCHMARK(BM_OptionFlag);

void BM_SettingsWrite(benchmark::State& state) {
    UseScratchSettings();
    SRegistry reg(nullptr, "Debug");
    std::uint32_t n = 0;
    for (auto _ : state) reg.WriteDword("Counter", ++n);
}
BENCHMARK(BM_SettingsWrite);

// The finder on a name whose case differs from the file's.
void BM_FindFileCaseless(benchmark::State& state) {
    SetDirRoot(kDirHome, "/tmp");
    for (auto _ : state) benchmark::DoNotOptimize(FindFile(-1, "/TMP"));
}
BENCHMARK(BM_FindFileCaseless);

} // namespace
