// Main of every test binary. Before any test runs, the user's folders
// (settings, data, cache, runtime) are pointed at a fresh temporary folder,
// which is removed at the end unless QV_KEEP_TEST_DIR is set.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "testsupport/scratch_folders.h"
#include "testsupport/test_dirs.h"

namespace {
std::filesystem::path g_root;
}

namespace qvtest {
const std::filesystem::path& TestRoot() {
    return g_root;
}

std::filesystem::path FreshDir(const std::string& name) {
    static int serial = 0;
    std::filesystem::path p = g_root / "scratch" / (name + "-" + std::to_string(++serial));
    std::filesystem::create_directories(p);
    return p;
}
} // namespace qvtest

int main(int argc, char** argv) {
    g_root = qvtest::PointUserFoldersAtScratch("qvtest");
    if (g_root.empty()) {
        perror("mkdtemp");
        return 2;
    }
    setenv("QV_TEST", "1", 1);
    // The rest of the test environment, unless the caller set it.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("QV_SOURCE_DIR", QV_SOURCE_DIR_DEFAULT, 0);
    setenv("QV_BUILD_HOME", QV_BUILD_HOME_DEFAULT, 0);
    ::testing::InitGoogleTest(&argc, argv);
    int rc = RUN_ALL_TESTS();
    if (!std::getenv("QV_KEEP_TEST_DIR")) {
        std::error_code ec;
        std::filesystem::remove_all(g_root, ec);
    }
    return rc;
}
