// The finder, text conversion, scripted boxes and process start.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/cp1252.h"
#include "platform/file_finder.h"
#include "platform/message_box.h"
#include "platform/process.h"
#include "testsupport/test_dirs.h"

namespace {

using namespace qvplatform;

void Touch(const std::filesystem::path& p) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p) << "x";
}

TEST(FileFinderTest, BackslashesAndCaseAreMapped) {
    auto root = qvtest::FreshDir("finder");
    Touch(root / "intrface/game/x.bmp");
    Touch(root / "intrface/game/Other.BMP");
    EXPECT_EQ(ResolvePath(root.string() + "\\intrface\\Game\\X.BMP"),
              (root / "intrface/game/x.bmp").string());
    EXPECT_EQ(ResolvePath(root.string() + "/INTRFACE/game/other.bmp"),
              (root / "intrface/game/Other.BMP").string());
    EXPECT_EQ(ResolvePath(root.string() + "/intrface/../intrface/GAME"),
              (root / "intrface/../intrface/game").string());
    EXPECT_EQ(ResolvePath(root.string() + "/intrface/game/missing.bmp"), "");
    EXPECT_EQ(ResolvePath(""), "");
}

TEST(FileFinderTest, WildcardsIgnoreCase) {
    struct Case {
        const char* pattern;
        const char* name;
        bool match;
    } cases[] = {{"*.txt", "Lobby01.TXT", true},
                 {"Lobby??.txt", "Lobby01.txt", true},
                 {"Lobby??.txt", "Lobby1.txt", false},
                 {"*", ".", true},
                 {"*.*", "..", true},
                 {"a*b*c", "aXbYbZc", true},
                 {"a*b*c", "aXbYbZ", false},
                 {"", "", true}};
    for (const auto& c : cases)
        EXPECT_EQ(WildcardMatch(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
    auto root = qvtest::FreshDir("list");
    Touch(root / "B.txt");
    Touch(root / "a.TXT");
    Touch(root / "c.log");
    std::vector<std::string> want = {"B.txt", "a.TXT"};
    EXPECT_EQ(ListMatching(root.string(), "*.txt"), want);
}

TEST(Cp1252Test, RoundTripsEveryByte) {
    std::string all;
    for (int i = 1; i < 256; ++i) all += static_cast<char>(i);
    EXPECT_EQ(Utf8ToCp1252(Cp1252ToUtf8(all)), all);
    EXPECT_EQ(Cp1252ToUtf8("\x80"), "\xE2\x82\xAC"); // euro sign
    EXPECT_EQ(Utf8ToCp1252("\xE2\x82\xAC \xE4\xB8\xAD \xFF"), "\x80 ? ?");
}

// Long ASCII runs are copied in words: a character in any place around a
// word's edge, a sequence cut off at the end, and a bad byte after a run.
TEST(Cp1252Test, NonAsciiAtEveryPlaceInALongText) {
    const std::string ascii = "abcdefghijklmnopqrstuvwxyz0123";
    for (std::size_t at = 0; at <= ascii.size(); ++at) {
        std::string utf8 = ascii, want = ascii;
        utf8.insert(at, "\xC3\xA9");
        want.insert(at, "\xE9");
        EXPECT_EQ(Utf8ToCp1252(utf8), want) << at;
        EXPECT_EQ(Utf8ToCp1252(ascii.substr(0, at) + "\xE2\x82"), ascii.substr(0, at) + "??")
            << at;
    }
    EXPECT_EQ(Utf8ToCp1252(ascii + "\x80" + ascii), ascii + "?" + ascii);
    EXPECT_EQ(Utf8ToCp1252(""), "");
}

TEST(MessageBoxTest, HeadlessBoxesTakeScriptedOrCautiousAnswers) {
    SetHeadlessMode(1);
    ClearScript();
    ClearShownBoxes();
    EXPECT_EQ(MessageBox("q", "t", MB_YESNO), IDNO);
    EXPECT_EQ(MessageBox("q", "t", MB_YESNOCANCEL), IDCANCEL);
    EXPECT_EQ(MessageBox("q", "t", MB_OK), IDOK);
    PushBoxAnswer(IDYES);
    EXPECT_EQ(MessageBox("sure?", "title", MB_YESNO | MB_ICONQUESTION), IDYES);
    ASSERT_EQ(ShownBoxes().size(), 4u);
    EXPECT_EQ(ShownBoxes().back().text, "sure?");
    EXPECT_EQ(ShownBoxes().back().title, "title");
    EXPECT_EQ(ShownBoxes().back().answer, IDYES);
    std::string chosen = "unchanged";
    EXPECT_EQ(ChooseExistingFile("Locate", "/", chosen), IDCANCEL);
    EXPECT_EQ(chosen, "unchanged");
    PushFileChoice("/some/file");
    EXPECT_EQ(ChooseExistingFile("Locate", "/", chosen), IDOK);
    EXPECT_EQ(chosen, "/some/file");
    SetHeadlessMode(-1);
}

TEST(ProcessTest, StandardInputReachesTheChildAndNotItsArguments) {
    auto dir = qvtest::FreshDir("spawn");
    std::string out = (dir / "out.txt").string();
    std::string secret = "pass word\n";
    long pid = SpawnProcess("/bin/sh", {"-c", "cat > \"$0\"", out}, &secret);
    ASSERT_GT(pid, 0);
    EXPECT_EQ(WaitProcess(pid, 10000), 0);
    std::ifstream in(out);
    std::stringstream ss;
    ss << in.rdbuf();
    EXPECT_EQ(ss.str(), secret);
    int err = 0;
    EXPECT_EQ(SpawnProcess("/no/such/program", {}, nullptr, &err), -1);
    EXPECT_NE(err, 0);
    EXPECT_FALSE(ExecutablePath().empty());
}

} // namespace
