// Log files, nouns, reference counts and the modal-dialog trace.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <regex>
#include <stdexcept>

#include "foundation/logstream.h"
#include "foundation/tests/test_log.h"

namespace {

namespace fs = std::filesystem;

// The log stream is shared by the whole process, so each test closes its file before the next one
// runs.
class LogFileTest : public ::testing::Test {
protected:
    void TearDown() override { LogStream().CloseFile(); }
};

TEST_F(LogFileTest, SetFileNameOpensTheNextNumberedFile) {
    auto dir = qvtest::FreshDir("logs");
    ASSERT_TRUE(SetFileName("Lobby", dir.string(), ""));
    EXPECT_EQ(LogStream().FileName(), (dir / "Lobby01.txt").string());
    // Written while Lobby01 is open, so it has to stay in that file after the switch to Lobby02.
    LogLine(-1, "first");
    // The same name and folder are given again; since Lobby01 exists, the number moves on to 02
    // and the old file is not overwritten.
    ASSERT_TRUE(SetFileName("Lobby", dir.string(), ""));
    EXPECT_EQ(LogStream().FileName(), (dir / "Lobby02.txt").string());
    LogStream().CloseFile();
    EXPECT_NE(qvtest::ReadFile(dir / "Lobby01.txt").find("  first\n"), std::string::npos);
}

TEST_F(LogFileTest, AFailedOpenIsReportedAndDisablesLines) {
    auto dir = qvtest::FreshDir("logs");
    // The folder is not created on demand, so the open fails. After that even level -1 counts as
    // disabled.
    EXPECT_FALSE(SetFileName("Lobby", (dir / "missing").string(), ""));
    EXPECT_FALSE(Log(-1).IsEnabled());
}

TEST_F(LogFileTest, ProcessesStartingTogetherGetDifferentNumbers) {
    auto dir = qvtest::FreshDir("race");
    constexpr int kKids = 6;
    pid_t kids[kKids];
    for (auto& k : kids) {
        k = ::fork();
        ASSERT_GE(k, 0);
        // The child leaves by _exit so that it neither runs the rest of the tests nor flushes
        // buffers copied from the parent. Its exit status carries the result back: 0 when a file
        // was opened.
        if (k == 0) ::_exit(SetFileName("Race", dir.string(), "") ? 0 : 1);
    }
    for (pid_t k : kids) {
        int st = 0;
        ::waitpid(k, &st, 0);
        EXPECT_EQ(WEXITSTATUS(st), 0);
    }
    // If two children had shared a number, fewer than six files would exist, so finding 01 to 06
    // shows that each took its own.
    for (int i = 1; i <= kKids; ++i)
        EXPECT_TRUE(fs::exists(dir / ("Race0" + std::to_string(i) + ".txt"))) << i;
}

TEST(LogNounTest, MakingAndDestructionLines) {
    qvtest::LogCapture log(5);
    const void* address = nullptr;
    {
        XQ::CLogNoun noun("CLobbyAgent");
        // Kept only to print the address later; the noun is already destroyed by then, which is
        // what puts the "~" line on the log.
        address = &noun;
    }
    std::ostringstream addr;
    addr << address;
    EXPECT_TRUE(log.Has("  +" + addr.str() + " CLobbyAgent\n"));
    EXPECT_TRUE(log.Has("  ~" + addr.str() + " CLobbyAgent\n"));
}

// Notes the depth seen from inside DoModal and, if inner is set, runs that dialog before
// returning. The fixed 7 shows that the traced call passes the result through.
struct NestedDialog : XQ::IModalDialog {
    int DoModal() override {
        depthInside = ModalDepth();
        if (inner) DoModalTracedAt(*inner, "Inner()", 5);
        return 7;
    }
    NestedDialog* inner = nullptr;
    int depthInside = -1;
};

TEST(ModalTraceTest, NestedDialogsShowTheirDepth) {
    qvtest::LogCapture log(5);
    NestedDialog outer, inner;
    outer.inner = &inner;
    EXPECT_EQ(DoModalTraced(outer, "CRD::Validate()"), 7);
    // Depth is counted on entry and given back on return: 1 inside the outer dialog, 2 inside the
    // inner one, 0 once both are done.
    EXPECT_EQ(outer.depthInside, 1);
    EXPECT_EQ(inner.depthInside, 2);
    EXPECT_EQ(ModalDepth(), 0);
    std::string text = log.Text();
    // Group 2 is the depth and group 3 the caller's text; group 1, the first number, is not
    // compared.
    std::regex line(R"(\{ // modal\( *(\d+), 0x[0-9a-f]+, depth (\d)\): (\S+) ====> blocks)");
    std::vector<std::pair<std::string, std::string>> blocks;
    for (std::sregex_iterator it(text.begin(), text.end(), line), end; it != end; ++it)
        blocks.push_back({(*it)[2], (*it)[3]});
    ASSERT_EQ(blocks.size(), 2u);
    // The logged depth is the one before entry, so the outer dialog shows 0 although ModalDepth()
    // gives 1 inside it.
    EXPECT_EQ(blocks[0], (std::pair<std::string, std::string>{"0", "CRD::Validate()"}));
    EXPECT_EQ(blocks[1], (std::pair<std::string, std::string>{"1", "Inner()"}));
    // Each "blocks" line is matched by a "wakens" line of the same tag.
    std::regex tag(R"(\{( // modal\([^)]*\): \S+) ====> blocks)");
    for (std::sregex_iterator it(text.begin(), text.end(), tag), end; it != end; ++it)
        EXPECT_NE(text.find("}" + (*it)[1].str() + " <==== wakens"), std::string::npos);
}

TEST(TraceTest, SaftResourcesAndExceptions) {
    qvtest::LogCapture log(5);
    int a = 0, b = 0, c = 0;
    int* slot = &a;
    EXPECT_TRUE(SaftSwap(slot, &a, &b, "here"));
    EXPECT_EQ(slot, &b);
    // The swap goes ahead only while the slot still holds the expected pointer. It now holds &b,
    // not &a, so this call fails and logs the name it was given.
    EXPECT_FALSE(SaftSwap(slot, &a, &c, "CSpell::Attach"));
    EXPECT_TRUE(log.Has("): ref mutated in CSpell::Attach\n"));
    TraceSaft(&a, nullptr, &b, "there");
    EXPECT_TRUE(log.Has("): ref is busy in there\n"));
    SetStringResource(101, "Resource text");
    Log(5).PutResourceLine(101);
    EXPECT_TRUE(log.Has("  Resource text\n"));
    // The message has 300 characters and the log keeps the first 255.
    Log(5).PutException(std::runtime_error(std::string(300, 'e')));
    EXPECT_TRUE(log.Has("std::runtime_error thrown: " + std::string(255, 'e') + "\n"));
}

} // namespace
