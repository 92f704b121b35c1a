/*
 * Checks how a game log is rewritten into a clean copy and how the copy's name is built from the
 * log's content. Lines are fed to an SLogCanon one at a time, Finish writes what is still held
 * back, and the canonical name is asked for last, since it depends on records met along the way.
 * The other tests go through real files in a fresh folder and cover replaced copies, names unfit
 * for a file and files that cannot be opened.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "kernel/records/log_canon.h"
#include "testsupport/test_dirs.h"

namespace fs = std::filesystem;

namespace {

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteFile(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// The copy of `log` made through SLogCanon, and the name it found.
std::pair<std::string, std::string> Canon(const std::string& log) {
    SLogCanon canon;
    std::ostringstream out;
    std::istringstream in(log);
    std::string line;
    // Blank lines are dropped here, before SLogCanon sees them, so the blank line in a case below
    // tests this loop and not Feed.
    while (std::getline(in, line))
        if (!line.empty()) canon.Feed(line, out);
    canon.Finish(out);
    return {out.str(), canon.CanonicalName()};
}

const char kHeader[] = "2006/05/17 21:04:33  :kzlobby ServerPlayData :alice bob h 1 #gc 1\n";

} // namespace

TEST(LogCanon, FixtureLogCopiedToItsCanonicalName) {
    fs::path dir = qvtest::FreshDir("canon");
    fs::path log = dir / "Quorvel03.txt";
    fs::copy_file(fs::path(std::getenv("QV_SOURCE_DIR")) / "kernel/tests/data/game_log_broken.txt",
                  log);
    // A stale copy of that name is replaced.
    WriteFile(dir / "060517 alice bob HU 1.2104.txt", "old copy\n");

    std::string made = CanonifyLogFile(log.string());
    // The name is put together from the log: 2006/05/17 gives 060517, then come the two players, a
    // letter for each one's house, the last field of the ServerPlayData line (1) and the time
    // 21:04 as 2104.
    EXPECT_EQ(made, (dir / "060517 alice bob HU 1.2104.txt").string());
    // No file with the -out ending may be left beside the finished copy.
    EXPECT_FALSE(fs::exists(dir / "Quorvel03-out.txt"));
    EXPECT_TRUE(fs::exists(log)); // the log itself stays

    EXPECT_EQ(
        ReadFile(made),
        "2006/05/17 21:04:33  :kzlobby ServerPlayData :alice bob 127.0.0.1 4000 #gc1 1\n"
        "2006/05/17 21:04:34  IRC< :bob!b@h JOIN #gc1\n"
        "2006/05/17 21:04:34  IRC< :bob!b@h PRIVMSG #gc1 :G_4_2__!0.0*1*0__bob*2+good+luck_20_\n"
        "2006/05/17 21:04:35  IRC> PRIVMSG #gc1 :G_7_2__!0.0*0*0__alice*3_1747*0_\n"
        "2006/05/17 21:04:36  IRC< :bob!b@h PRIVMSG #gc1 :G_8_3__!0.0*0*0__bob*7_1747*0_12345_\n"
        "2006/05/17 21:04:37  :kernel BOARD{ :\n"
        "2006/05/17 21:04:38  :kernel DECK :0 first part of a long deck text that the log "
        "broke into three lines\n"
        "continued line one\n"
        "continued line two\n"
        "2006/05/17 21:05:01  :kernel COMMENCE :1\n");
}

// A line without a time stamp continues the record before it and is joined with nothing between:
// ab, cd, ef become abcdef. A stamp with no text after it switches this off, so line a and line b
// stay apart until the next stamped line with text, where x and y join again.
TEST(LogCanon, JoiningAndPassing) {
    struct Case {
        const char* what;
        std::string log;
        std::string copy;
    } cases[] = {
        {"a record broken into three lines is one line",
         std::string(kHeader) + "2006/05/17 21:04:40  :kernel DECK :0 ab\ncd\nef\n"
                                "2006/05/17 21:04:41  :kernel ORDERS :2\n",
         std::string(kHeader) + "2006/05/17 21:04:40  :kernel DECK :0 abcdef\n"
                                "2006/05/17 21:04:41  :kernel ORDERS :2\n"},
        {"after a bare stamp the lines are copied one by one; the bare stamp goes",
         std::string(kHeader) + "2006/05/17 21:04:40  \t\nline a\n\nline b\n"
                                "2006/05/17 21:04:41  x\ny\n",
         std::string(kHeader) + "line a\nline b\n2006/05/17 21:04:41  xy\n"},
        {"an empty log gives one empty line", "", "\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(Canon(c.log).first, c.copy) << c.what;
}

// The house letter comes from the number behind a player's name in the G_7 and G_8 messages: 3
// gives H, 5 gives J and 7 gives U. Without such a message the letter is a dash. A log ending in 0
// lists its owner bob first, yet the file name still begins with alice.
TEST(LogCanon, NamesAndHouses) {
    struct Case {
        const char* what;
        std::string log;
        std::string name;
    } cases[] = {
        {"no inits: both houses read as '-'", std::string(kHeader) + "2006/05/17 21:04:34  x\n",
         "060517 alice bob -- 1.2104.txt"},
        {"the blue owner's log puts the opponent first and ends in 0",
         "2006/05/17 21:04:33  :kzlobby ServerPlayData :bob alice h 1 #gc 0\n"
         "2006/05/17 21:04:35  < :alice!a@h PRIVMSG #gc :G_7_2__!0.0*0*0__alice*3_1747*0_\n"
         "2006/05/17 21:04:36  > PRIVMSG #gc :G_8_3__bob*7_1747*0_9_\n"
         "2006/05/17 21:04:37  x\n",
         "060517 alice bob HU 0.2104.txt"},
        {"an init's name is decoded before it is compared",
         "2006/05/17 21:04:33  :kzlobby ServerPlayData :a_b y h 1 #gc 1\n"
         "2006/05/17 21:04:35  > PRIVMSG #gc :G_7_2__!0.0*0*0__a/Ub*3_1747*0_\n"
         "2006/05/17 21:04:36  < :y!u@h PRIVMSG #gc :G_8_3__!0.0*0*0__y*5_1747*0_9_\n"
         "2006/05/17 21:04:37  x\n",
         "060517 a_b y HJ 1.2104.txt"},
        {"names from the log cannot leave the folder",
         "2006/05/17 21:04:33  :kzlobby ServerPlayData :../../etc a/b\\c:d h 1 #gc 1\n"
         "2006/05/17 21:04:34  x\n",
         "060517 .._.._etc a_b_c_d -- 1.2104.txt"},
    };
    for (const Case& c : cases) EXPECT_EQ(Canon(c.log).second, c.name) << c.what;
    // A name made of dots alone would mean a folder, so its dots are replaced, while the dots
    // inside .._.._etc stay.
    EXPECT_EQ(SafeLogFileName(".."), "__");
    EXPECT_EQ(SafeLogFileName(std::string(300, 'a')).size(), 200u);
    // The literal is split because a hex escape takes every hex digit that follows: \x7fc would be
    // read as one character.
    EXPECT_EQ(SafeLogFileName("a\tb\x7f"
                              "c"),
              "a_b_c");
}

TEST(LogCanon, FilesThatCannotBeOpenedGiveNoName) {
    fs::path dir = qvtest::FreshDir("canon-missing");
    EXPECT_EQ(CanonifyLog((dir / "none.txt").string(), (dir / "out.txt").string()), "");
    EXPECT_EQ(CanonifyLogFile((dir / "none.txt").string()), "");
    EXPECT_FALSE(fs::exists(dir / "none-out.txt"));

    WriteFile(dir / "log.txt", kHeader);
    // The log can be read this time, so the empty result comes from the output's folder, which
    // does not exist.
    EXPECT_EQ(CanonifyLog((dir / "log.txt").string(), (dir / "no/such/out.txt").string()), "");
}
