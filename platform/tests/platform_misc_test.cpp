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

// Makes the missing parent folders first, since a stream can't create them. The stream is a
// temporary, so the file is written and closed when the statement ends.
void Touch(const std::filesystem::path& p) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p) << "x";
}

TEST(FileFinderTest, BackslashesAndCaseAreMapped) {
    auto root = qvtest::FreshDir("finder");
    Touch(root / "intrface/game/x.bmp");
    Touch(root / "intrface/game/Other.BMP");
    // The answer carries the spelling found on disk, not the one asked for: "Game" and "X.BMP"
    // come back as "game" and "x.bmp".
    EXPECT_EQ(ResolvePath(root.string() + "\\intrface\\Game\\X.BMP"),
              (root / "intrface/game/x.bmp").string());
    EXPECT_EQ(ResolvePath(root.string() + "/INTRFACE/game/other.bmp"),
              (root / "intrface/game/Other.BMP").string());
    // A folder may be the last part, and ".." stays in the answer instead of being folded away.
    EXPECT_EQ(ResolvePath(root.string() + "/intrface/../intrface/GAME"),
              (root / "intrface/../intrface/game").string());
    // An empty text is the answer for a path that can't be found as well as for an empty path.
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
    // The order is compared too, and the names come without their folder. "B.txt" stands before
    // "a.TXT", as capitals have the lower byte values.
    std::vector<std::string> want = {"B.txt", "a.TXT"};
    EXPECT_EQ(ListMatching(root.string(), "*.txt"), want);
}

TEST(Cp1252Test, RoundTripsEveryByte) {
    std::string all;
    // Begins at 1, so NUL is left out. The bytes that Windows-1252 leaves undefined, such as 0x81,
    // are in the text and must come back as well.
    for (int i = 1; i < 256; ++i) all += static_cast<char>(i);
    EXPECT_EQ(Utf8ToCp1252(Cp1252ToUtf8(all)), all);
    EXPECT_EQ(Cp1252ToUtf8("\x80"), "\xE2\x82\xAC"); // euro sign
    // A well-formed character that the code page lacks gives one '?' for its three bytes; the
    // stray 0xFF gives one of its own.
    EXPECT_EQ(Utf8ToCp1252("\xE2\x82\xAC \xE4\xB8\xAD \xFF"), "\x80 ? ?");
}

// ASCII is tested sixteen and eight bytes at a time, the last block
// overlapping: a character in any place of a text of any length up to a few
// blocks, a sequence cut off at the end, and a bad byte after a run.
TEST(Cp1252Test, NonAsciiAtEveryPlaceInTextsOfEveryLength) {
    const std::string letters = "abcdefghijklmnopqrstuvwxyz0123456789ABCDEF";
    for (std::size_t length = 0; length <= letters.size(); ++length) {
        const std::string ascii = letters.substr(0, length);
        EXPECT_TRUE(IsAscii(ascii));
        EXPECT_EQ(Utf8ToCp1252(ascii), ascii);
        // Goes up to and including `length`, so the character is also tried behind the last
        // letter.
        for (std::size_t at = 0; at <= length; ++at) {
            std::string utf8 = ascii, want = ascii;
            utf8.insert(at, "\xC3\xA9");
            want.insert(at, "\xE9");
            EXPECT_FALSE(IsAscii(utf8)) << length << " " << at;
            EXPECT_EQ(Utf8ToCp1252(utf8), want) << length << " " << at;
            // The euro sign's first two bytes without the third: each of them becomes its own '?'.
            EXPECT_EQ(Utf8ToCp1252(ascii.substr(0, at) + "\xE2\x82"), ascii.substr(0, at) + "??")
                << at;
        }
    }
    EXPECT_EQ(Utf8ToCp1252(letters + "\x80" + letters), letters + "?" + letters);
    EXPECT_EQ(Utf8ToCp1252(""), "");
}

// Encodes by hand, so the expected bytes don't come from the code under test. It writes at most
// three bytes, so `c` must be below 0x10000. U+20AC gives 0xE0 | 0x2, 0x80 | 0x02 and 0x80 | 0x2C,
// that is E2 82 AC.
std::string Utf8Of(char32_t c) {
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

// Every character of the basic plane becomes its own byte, or the
// replacement: never another character's byte.
TEST(Cp1252Test, EveryCharacterMapsToItsOwnByteOrTheReplacement) {
    int above = 0;
    for (char32_t c = 1; c < 0x10000; ++c) {
        // Surrogates are not characters, and for '?' itself the right answer could not be told
        // from the replacement.
        if ((c >= 0xD800 && c <= 0xDFFF) || c == '?') continue;
        const std::string utf8 = Utf8Of(c);
        const std::string got = Utf8ToCp1252(utf8);
        ASSERT_EQ(got.size(), 1u) << std::hex << static_cast<unsigned>(c);
        if (got == "?") continue;
        const auto b = static_cast<unsigned char>(got[0]);
        // A control in this range that gets a byte must get the one with its own number.
        // Converting back would not show this: byte 0x80, for one, reads as the euro sign.
        if (c >= 0x80 && c < 0xA0)
            EXPECT_EQ(b, c) << std::hex
                            << static_cast<unsigned>(c); // the C1 controls stand for themselves
        else
            EXPECT_EQ(Cp1252ToUtf8(got), utf8) << std::hex << static_cast<unsigned>(c);
        // Only characters that sit in 0x80..0x9F of the code page can count here. Of those 32
        // places Windows-1252 leaves five undefined, hence 27.
        if (c > 0xFF) ++above;
    }
    EXPECT_EQ(above, 27); // the characters of 0x80..0x9F
}

// Overlong forms would smuggle in characters a check looked for ('<', NUL):
// each of their bytes is bad. A surrogate is well formed but not a character
// Windows-1252 has.
TEST(Cp1252Test, OverlongAndMalformedSequencesBecomeReplacements) {
    // The overlong '<' in three bytes gives three replacements, while the well-formed four-byte
    // U+1F600 gives one. The first text is split in two literals because a "b" right after \xBC
    // would be read as another hexadecimal digit.
    const std::pair<const char*, const char*> cases[] = {
        {"a\xE0\x80\xBC"
         "b",
         "a???b"},
        {"\xC0\xBC", "??"},
        {"\xC1\x81", "??"},
        {"\xF0\x80\x80\x80", "????"},
        {"\xF0\x9F\x98\x80", "?"},
        {"\xED\xA0\x80", "?"},
        {"\xE2\x82\xACx\xE2", "\x80x?"},
        {"\xFF\xFE", "??"},
        {"\xC3", "?"},
    };
    for (auto [utf8, want] : cases) EXPECT_EQ(Utf8ToCp1252(utf8), want) << utf8;
}

TEST(Cp1252Test, AssigningOverOldTextLeavesOnlyTheNew) {
    // Each text is shorter than the one before, so anything left over from the old text would show
    // at the end.
    std::string out = "an older and much longer text than any that follows";
    AssignUtf8AsCp1252(out, "caf\xC3\xA9");
    EXPECT_EQ(out, "caf\xE9");
    AssignUtf8AsCp1252(out, "ab");
    EXPECT_EQ(out, "ab");
    AssignUtf8AsCp1252(out, "");
    EXPECT_EQ(out, "");
}

TEST(MessageBoxTest, HeadlessBoxesTakeScriptedOrCautiousAnswers) {
    SetHeadlessMode(1);
    // Scripted answers and shown boxes are kept outside the test, so both are emptied first; the
    // count of four below depends on it.
    ClearScript();
    ClearShownBoxes();
    // With no scripted answer a box picks the choice that does least: No, or Cancel where there is
    // one. A box with only OK answers OK.
    EXPECT_EQ(MessageBox("q", "t", MB_YESNO), IDNO);
    EXPECT_EQ(MessageBox("q", "t", MB_YESNOCANCEL), IDCANCEL);
    EXPECT_EQ(MessageBox("q", "t", MB_OK), IDOK);
    PushBoxAnswer(IDYES);
    // The scripted answer wins over the default, and the icon flag added to the buttons must not
    // disturb it.
    EXPECT_EQ(MessageBox("sure?", "title", MB_YESNO | MB_ICONQUESTION), IDYES);
    // Three boxes answered by default and one by script; back() is the latest.
    ASSERT_EQ(ShownBoxes().size(), 4u);
    EXPECT_EQ(ShownBoxes().back().text, "sure?");
    EXPECT_EQ(ShownBoxes().back().title, "title");
    EXPECT_EQ(ShownBoxes().back().answer, IDYES);
    std::string chosen = "unchanged";
    // Nothing was pushed for the file chooser, so it cancels and must leave `chosen` alone.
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
    // After -c and the script, sh takes the next argument as $0, which hands over the output path
    // without quoting it into the script. cat ends only at the end of its input, so the wait below
    // succeeds only if the child's input is closed after the text.
    long pid = SpawnProcess("/bin/sh", {"-c", "cat > \"$0\"", out}, &secret);
    ASSERT_GT(pid, 0);
    EXPECT_EQ(WaitProcess(pid, 10000), 0);
    std::ifstream in(out);
    std::stringstream ss;
    ss << in.rdbuf();
    EXPECT_EQ(ss.str(), secret);
    int err = 0;
    // A program that can't be started is reported here, not by a child that exits at once: -1
    // comes back and `err`, 0 before, is set.
    EXPECT_EQ(SpawnProcess("/no/such/program", {}, nullptr, &err), -1);
    EXPECT_NE(err, 0);
    EXPECT_FALSE(ExecutablePath().empty());
}

} // namespace
