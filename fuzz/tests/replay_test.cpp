// Every fuzz target's seed corpus and every input that once failed, run
// through the target's own entry point: a reader that crashes, hangs or
// trips the sanitizers on any of them fails here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "fuzz/fuzz_registry.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::uint8_t> ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class FuzzReplay : public testing::TestWithParam<qvfuzz::Target> {};

TEST_P(FuzzReplay, EveryKeptInputRunsCleanly) {
    const qvfuzz::Target& target = GetParam();
    const char* root = std::getenv("QV_SOURCE_DIR");
    ASSERT_TRUE(root) << "QV_SOURCE_DIR names the source tree";
    if (target.init) {
        int argc = 0;
        char** argv = nullptr;
        target.init(&argc, &argv);
    }
    std::vector<fs::path> inputs;
    for (const std::string& folder : target.folders) {
        const fs::path dir = fs::path(root) / folder;
        if (!fs::is_directory(dir)) continue;
        for (const auto& entry : fs::directory_iterator(dir))
            if (entry.is_regular_file()) inputs.push_back(entry.path());
    }
    std::sort(inputs.begin(), inputs.end());
    // The seed corpus of every target has something in it.
    ASSERT_FALSE(inputs.empty()) << target.name << " has no corpus";
    for (const fs::path& path : inputs) {
        SCOPED_TRACE(path.string());
        const std::vector<std::uint8_t> bytes = ReadFile(path);
        EXPECT_EQ(0, target.run(bytes.data(), bytes.size()));
    }
    // The empty input too.
    const std::uint8_t none = 0;
    EXPECT_EQ(0, target.run(&none, 0));
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzReplay, testing::ValuesIn(qvfuzz::Targets()),
                         [](const testing::TestParamInfo<qvfuzz::Target>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
