// The board printer run as a program: fixed seeds give fixed boards, and
// the two sides see the same board turned half round.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Runs the board printer through the shell and judges it by its standard output and exit status;
// its error output is thrown away. The tests compare that output with stored pictures, or cut it
// into cells to compare the views of the two sides.
std::string RunBoardgen(const std::string& args, int* status = nullptr) {
    const std::string command = std::string(BOARDGEN_PATH) + " " + args + " 2>/dev/null";
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[512];
        while (std::size_t n = fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
        // The status is -1 when the program did not exit normally. If the pipe cannot be opened it
        // keeps the caller's value, which is why callers start it at one they do not expect.
        int rc = pclose(pipe);
        if (status) *status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    }
    return out;
}

// A file that cannot be read gives an empty string, which no printed board matches.
std::string Golden(const std::string& name) {
    const char* root = std::getenv("QV_SOURCE_DIR");
    std::ifstream in(std::string(root ? root : ".") + "/tools/tests/data/" + name);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The twelve board lines, each padded to its twelve two-character cells.
std::vector<std::string> Cells(const std::string& picture) {
    std::vector<std::string> rows;
    std::istringstream in(picture);
    std::string line;
    std::getline(in, line); // the heading
    while (std::getline(in, line)) {
        // Makes every row 24 characters long, so that the substr calls on cells stay in range even
        // where a line ends early.
        line.resize(24, ' ');
        rows.push_back(line);
    }
    return rows;
}

TEST(Boardgen, FixedSeedsGiveTheGoldenBoards) {
    EXPECT_EQ(RunBoardgen("--seed 1234 --realm 0"), Golden("boardgen_1234_realm0.txt"));
    EXPECT_EQ(RunBoardgen("--seed 99 --realm 6 --mirrored"),
              Golden("boardgen_99_realm6_mirrored.txt"));
}

TEST(Boardgen, BothSidesSeeOneBoardTurnedHalfRound) {
    for (const std::string layout : {"", " --mirrored"})
        for (int realm = 0; realm <= 6; ++realm) {
            const std::string args = "--seed 2718 --realm " + std::to_string(realm) + layout;
            std::vector<std::string> red = Cells(RunBoardgen(args + " --view red"));
            std::vector<std::string> blue = Cells(RunBoardgen(args + " --view blue"));
            ASSERT_EQ(red.size(), 12u) << args;
            ASSERT_EQ(blue.size(), 12u) << args;
            // Red's cell (0, 0) must equal blue's (11, 11), characters 22 and 23 of the last row.
            for (int y = 0; y < 12; ++y)
                for (int x = 0; x < 12; ++x)
                    EXPECT_EQ(red[y].substr(2 * x, 2), blue[11 - y].substr(2 * (11 - x), 2))
                        << args << " at " << x << "," << y;
        }
}

TEST(Boardgen, HelpIsAnAnswerNotARefusal) {
    // The last case asks for help after another option.
    for (const char* args : {"--help", "-h", "--seed 5 --help"}) {
        int status = -1;
        EXPECT_NE(RunBoardgen(args, &status).find("usage: boardgen"), std::string::npos) << args;
        EXPECT_EQ(status, 0) << args;
    }
}

TEST(Boardgen, RefusesBadArguments) {
    // Realm 7 is just past the 0 to 6 used above.
    for (const char* args : {"--realm 7", "--seed x", "--view green", "--seed", "--nothing"}) {
        int status = 0;
        EXPECT_EQ(RunBoardgen(args, &status), "") << args;
        EXPECT_EQ(status, 2) << args;
    }
}

} // namespace
