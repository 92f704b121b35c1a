/*
 * Starts a shell through LaunchProgram to check that arguments arrive unsplit and unexpanded, and
 * that a program that does not exist gives false.
 */
#include "foundation/launch.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "testsupport/test_dirs.h"

namespace {

TEST(LaunchTest, ArgumentsArriveAsTheyStand) {
    const auto out = qvtest::FreshDir("launch") / "args.txt";
    // Spaces, quotes and shell characters stay inside their own argument.
    const std::string odd = "my deck; rm -rf \"x\" $(y)";
    // With sh -c the first argument after the script becomes $0, here the output path, and the
    // rest become "$@". Renaming the finished file keeps the loop below from reading a
    // half-written one.
    ASSERT_TRUE(
        LaunchProgram("/bin/sh", {"-c", "printf '%s|' \"$@\" > \"$0.tmp\"; mv \"$0.tmp\" \"$0\"",
                                  out.string(), odd, "b c"}));
    // The program runs on its own, so wait for its file for about five seconds at most.
    for (int i = 0; i < 500 && !std::filesystem::exists(out); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(out);
    std::stringstream ss;
    ss << in.rdbuf();
    EXPECT_EQ(ss.str(), odd + "|b c|");
    EXPECT_FALSE(LaunchProgram("/no/such/program", {}));
}

} // namespace
