// The tutorial map builder run as a program: its help and its errors.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "testsupport/test_dirs.h"

namespace {

// Runs mapgen with `args`; its standard output and error together.
std::string RunMapgen(const std::string& args, int& status) {
    // popen reads standard output only, so the error stream is joined to it here.
    const std::string command = std::string(MAPGEN_PATH) + " " + args + " 2>&1";
    std::string out;
    // This stays -1 when the pipe cannot be opened or the program does not exit normally.
    status = -1;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[512];
        while (std::size_t n = fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
        // The output is read to its end first, so the program cannot hang on a full pipe. pclose
        // then waits for it and gives its wait status.
        int rc = pclose(pipe);
        status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    }
    return out;
}

// The search goes on one character after each match, so overlapping matches count too: "aa" is
// found twice in "aaa".
std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

TEST(Mapgen, HelpIsAnAnswerAndNoArgumentsAreARefusal) {
    int status = -1;
    EXPECT_NE(RunMapgen("--help", status).find("usage: mapgen"), std::string::npos);
    EXPECT_EQ(status, 0);
    EXPECT_NE(RunMapgen("", status).find("usage: mapgen"), std::string::npos);
    EXPECT_EQ(status, 2);
}

TEST(Mapgen, AnErrorNamesItsSourceOnce) {
    const auto dir = qvtest::FreshDir("mapgen");
    const std::string bad = (dir / "scenario-bad.txt").string();
    // The stream is a temporary, closed at the end of this statement, so the text is on disk
    // before mapgen runs.
    std::ofstream(bad) << "this is not a map\n";
    const std::string missing = (dir / "scenario-missing.txt").string();
    const std::string out = (dir / "out").string();
    for (const std::string& source : {bad, missing}) {
        int status = -1;
        const std::string text = RunMapgen(out + " " + source, status);
        EXPECT_EQ(status, 1) << text;
        // With a start of 0, rfind can match only at the first character, so this asks whether the
        // text begins with the program's name.
        EXPECT_EQ(text.rfind("mapgen: ", 0), 0u) << text;
        EXPECT_EQ(Count(text, source), 1u) << text;
    }
}

} // namespace
