/*
 * Writes log lines to a fresh file and reads them back to check the level threshold, the line
 * prefix and the behaviour with no file open. All tests act on the one stream behind LogStream(),
 * so the fixture saves its threshold, and afterwards closes the file and puts the threshold back.
 * Tests close the file before reading it, so that buffered text is on disk.
 */
#include "foundation/logstream.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "testsupport/test_dirs.h"

namespace {

// A file that cannot be opened gives an empty string, so a missing log shows up as a failed text
// comparison.
std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class LogStreamTest : public ::testing::Test {
protected:
    void SetUp() override {
        path = qvtest::FreshDir("log") / "t.txt";
        saved = LogStream().GetThreshold();
    }
    void TearDown() override {
        LogStream().CloseFile();
        LogStream().SetThreshold(saved);
    }
    std::filesystem::path path;
    int saved = 5;
};

TEST_F(LogStreamTest, ThresholdDecidesWhichLevelsAreWritten) {
    ASSERT_TRUE(LogStream().OpenFile(path.string()));
    LogStream().SetThreshold(5);
    // The threshold is inclusive: with 5 set, level 6 is dropped, while 5 and everything lower,
    // negative levels too, is written.
    Log(6) << "six" << std::endl;
    Log(5) << "five " << 42 << std::endl;
    Log(-1) << "minus" << std::endl;
    LogStream().CloseFile();
    std::string text = ReadAll(path);
    EXPECT_EQ(text.find("six"), std::string::npos);
    EXPECT_NE(text.find("  five 42\n"), std::string::npos);
    EXPECT_NE(text.find("  minus\n"), std::string::npos);
}

// One prefix a line, however often it was asked first whether the line
// would be written.
TEST_F(LogStreamTest, LinesHaveTheTimePrefix) {
    ASSERT_TRUE(LogStream().OpenFile(path.string()));
    LogStream().SetThreshold(5);
    EXPECT_TRUE(IsLogged(5));
    EXPECT_FALSE(IsLogged(6));
    LogLine(5, "hello");
    LogStream().CloseFile();
    std::string text = ReadAll(path);
    // "YYYY/MM/DD HH:MM:SS  hello\n"
    ASSERT_EQ(text.size(), 19u + 2u + 5u + 1u);
    EXPECT_EQ(text[4], '/');
    EXPECT_EQ(text[7], '/');
    EXPECT_EQ(text[10], ' ');
    EXPECT_EQ(text[13], ':');
    EXPECT_EQ(text.substr(19), "  hello\n");
}

TEST_F(LogStreamTest, NothingIsWrittenWithoutAFile) {
    LogStream().CloseFile();
    // A threshold of 9 would let level 0 through, so the closed file alone is what disables the
    // line.
    LogStream().SetThreshold(9);
    Log(0) << "lost" << std::endl;
    EXPECT_FALSE(Log(0).IsEnabled());
    EXPECT_FALSE(IsLogged(0));
}

TEST_F(LogStreamTest, AFailedOpenDisablesEveryLine) {
    // The folders no/such do not exist and opening does not create them, which makes the open
    // fail.
    EXPECT_FALSE(LogStream().OpenFile((path.parent_path() / "no" / "such" / "x.txt").string()));
    Log(-1) << "x" << std::endl;
    EXPECT_FALSE(Log(-1).IsEnabled());
}

} // namespace
