/*
 * Pins the exact results of the path, wording, splitting, token and histogram helpers with tables
 * of worked values. Positions are zero-based, and pieces of text are given as an offset and a
 * length into the source instead of copies. The line splitter is the one helper here that builds
 * on earlier input: it keeps an unfinished tail between calls. The module path is shared state
 * too, so its test sets, reads and finally forgets it in that order.
 */
#include "foundation/text_helpers.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

TEST(PathPartsTest, WorkedValues) {
    // Both slash kinds separate. Only a dot in the last part starts an extension, so "C:\x.y\file"
    // has none, and "a.b.c" splits at its last dot into "a.b" and ".c". A path that ends in a
    // separator still yields its last folder as file name, but base and extension are empty.
    struct Case {
        const char* path;
        const char* dir;
        const char* dirNoSep;
        const char* file;
        const char* base;
        const char* ext;
    } cases[] = {
        {"readme.txt", ".", ".", "readme.txt", "readme", ".txt"},
        {"C:\\a\\b.txt", "C:\\a\\", "C:\\a", "b.txt", "b", ".txt"},
        {"C:\\x.y\\file", "C:\\x.y\\", "C:\\x.y", "file", "file", ""},
        {"a.b.c", ".", ".", "a.b.c", "a.b", ".c"},
        {"a\\", "a\\", "a", "a", "", ""},
        {"C:\\Games\\Decks\\", "C:\\Games\\Decks\\", "C:\\Games\\Decks", "Decks", "", ""},
        {"/home/u/bin/quorvel", "/home/u/bin/", "/home/u/bin", "quorvel", "quorvel", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(DirectoryOf(c.path), c.dir);
        EXPECT_EQ(DirectoryOfNoSeparator(c.path), c.dirNoSep);
        EXPECT_EQ(FileNameOf(c.path), c.file);
        EXPECT_EQ(BaseNameOf(c.path), c.base);
        EXPECT_EQ(ExtensionOf(c.path), c.ext);
    }
    EXPECT_EQ(FileNameOf(""), "");
    EXPECT_EQ(FileNameOf("\\"), "");
    EXPECT_EQ(QuoteIfSpaced("a b"), "\"a b\"");
    EXPECT_EQ(QuoteIfSpaced("\"a b\""), "\"a b\"");
    EXPECT_EQ(QuoteIfSpaced("ab"), "ab");
}

TEST(PathPartsTest, ModulePathAndPathsInIt) {
    // The override is followed by InitModulePath, which fills the values that the getters return.
    OverrideModulePath("/opt/q/bin/quorvel");
    ASSERT_TRUE(InitModulePath());
    EXPECT_EQ(GetModuleDir(), "/opt/q/bin/");
    EXPECT_EQ(GetModuleBaseName(), "quorvel");
    EXPECT_EQ(PathInModuleDir("sub"), "/opt/q/bin/sub");
    // The module folder already ends in a separator, so one at the front of the argument is
    // dropped instead of doubled.
    EXPECT_EQ(PathInModuleDir("\\sub"), "/opt/q/bin/sub");
    EXPECT_EQ(PathInModuleDir(""), "/opt/q/bin/");
    OverrideModulePath("");
    ASSERT_TRUE(InitModulePath());
    // With the override emptied, the path comes from the running executable, so this line depends
    // on the name of the test binary.
    EXPECT_EQ(GetModuleBaseName(), "foundation_tests");
    ForgetModulePath();
    EXPECT_EQ(GetModuleDir(), "");
}

TEST(TextAccessTest, PrefixesAndCaselessCompare) {
    const char* t = "PRIVMSG bob";
    // Success returns the position just behind the prefix, ready for parsing the rest; a mismatch,
    // including one of case, returns null.
    EXPECT_EQ(StartsWith(t, "PRIV"), t + 4);
    EXPECT_EQ(StartsWith(t, "priv"), nullptr);
    EXPECT_EQ(LastChar(""), '\0');
    EXPECT_EQ(LastChar("ab"), 'b');
    EXPECT_EQ(CompareNoCase("Hello", 5, "hELLO", 5), 0);
    // The lengths decide what is compared: "Hell" against "hELLO" differs although the letters in
    // common agree.
    EXPECT_NE(CompareNoCase("Hello", 4, "hELLO", 5), 0);
    EXPECT_LT(CompareNoCase("abc", 3, "abd", 3), 0);
    EXPECT_GT(CompareNoCase("abd", 3, "ABC", 3), 0);
}

TEST(EnglishTest, PluralsArticlesAndDurations) {
    auto plural = [](long n, const char* w) {
        std::ostringstream o;
        PutPlural(o, n, w);
        return o.str();
    };
    EXPECT_EQ(plural(1, "minute"), "1 minute");
    EXPECT_EQ(plural(0, "minute"), "0 minutes");
    EXPECT_EQ(plural(2, "boss"), "2 bosses");
    EXPECT_EQ(plural(3, "city"), "3 cities");
    EXPECT_STREQ(IndefiniteArticle("elf"), "an");
    EXPECT_STREQ(IndefiniteArticle("Ogre"), "an");
    EXPECT_STREQ(IndefiniteArticle("dwarf"), "a");
    EXPECT_STREQ(IndefiniteArticle(""), "a");
    EXPECT_EQ(FormatDuration(60), "1 minute");
    EXPECT_EQ(FormatDuration(300), "5 minutes");
    // 125 seconds are 2 minutes and 5 seconds, with the seconds padded to two digits. Whole
    // minutes drop that part.
    EXPECT_EQ(FormatDuration(125), "2:05 minutes");
    EXPECT_EQ(FormatDuration(45), "45 seconds");
    EXPECT_EQ(FormatDuration(1), "1 second");
    // The second argument is the width of the number, so 45 gets two blanks in front.
    EXPECT_EQ(FormatDuration(45, 4), "  45 seconds");
    // A number needs a unit or a colon: "1:30" is 60 + 30 = 90, while a bare "90" gives 0. Zero
    // thus stands for unreadable text too. The last row is 16666666 times 60, a large value that
    // is still accepted.
    struct P {
        const char* text;
        long seconds;
    } parses[] = {{"1:30", 90},
                  {"90s", 90},
                  {"2m", 120},
                  {" 5 minutes", 300},
                  {"30 seconds", 30},
                  {" 1:30 minutes", 90},
                  {" 1 minute", 60},
                  {"5 x", 0},
                  {"90", 0},
                  {"abc", 0},
                  {"", 0},
                  // Numbers past any clock read as no duration, without overflow.
                  {"5:003333333333333333333333", 0},
                  {"99999999999999999m", 0},
                  {"-99999999999999999999s", 0},
                  {"16666666m", 999999960}};
    for (const auto& p : parses) EXPECT_EQ(ParseDuration(p.text), p.seconds) << p.text;
}

TEST(SplitTest, SplitJoinCutAndBetween) {
    bool inside = false;
    // The flag reports that the text ended without a delimiter, so "b" may be unfinished. A CR
    // before the LF is removed from the piece, but with another delimiter, as below, it stays.
    auto pieces = SplitAt("a\r\n\nb", '\n', &inside);
    EXPECT_EQ(pieces, (std::vector<std::string>{"a", "", "b"}));
    EXPECT_TRUE(inside);
    pieces = SplitAt("a\n", '\n', &inside);
    EXPECT_EQ(pieces, (std::vector<std::string>{"a"}));
    EXPECT_FALSE(inside);
    EXPECT_TRUE(SplitAt("", '\n', &inside).empty());
    EXPECT_EQ(SplitAt("x\r;y", ';'), (std::vector<std::string>{"x\r", "y"}));
    EXPECT_EQ(JoinWith({"a", "", "b"}, '*'), "a**b");
    EXPECT_EQ(JoinWith({}, '*'), "");
    // A length that fits the width exactly must not produce an empty last piece.
    EXPECT_EQ(CutFixedWidth("abcd", 4), (std::vector<TextPiece>{{0, 4}}));
    EXPECT_EQ(CutFixedWidth("abcdefghij", 4), (std::vector<TextPiece>{{0, 4}, {4, 4}, {8, 2}}));
    EXPECT_EQ(TextBetween("Elf (12) x", '(', ')'), "12");
    // Without the closing character the rest of the text is taken; without the opening one the
    // result is empty.
    EXPECT_EQ(TextBetween("Elf (12 x", '(', ')'), "12 x");
    EXPECT_EQ(TextBetween("Elf 12", '(', ')'), "");
}

TEST(SplitTest, WrapAtBreaksWithinReach) {
    std::string longWord(600, 'x');
    // With no blank to break at, the word is cut hard at the width: 256 + 256 + 88 = 600.
    EXPECT_EQ(WrapAt(longWord.c_str(), 256, ' '),
              (std::vector<TextPiece>{{0, 256}, {256, 256}, {512, 88}}));
    EXPECT_EQ(WrapAt("short line", 256, ' '), (std::vector<TextPiece>{{0, 10}}));
    // The blank sits at index 9, exactly at the width, and still serves as the break. It belongs
    // to neither piece, so the next one starts at 10.
    EXPECT_EQ(WrapAt("aaaa bbbb cccc", 9, ' '), (std::vector<TextPiece>{{0, 9}, {10, 4}}));
    // The first piece breaks at the blank at index 4. The ten letters from index 5 do not fit into
    // 6, so they are cut into 6 and 4.
    EXPECT_EQ(WrapAt("aaaa bbbbbbbbbb", 6, ' '), (std::vector<TextPiece>{{0, 4}, {5, 6}, {11, 4}}));
    EXPECT_TRUE(WrapAt("", 10, ' ').empty());
}

TEST(SplitTest, TrailingNumbers) {
    // Only digits to the end of the text and after a blank count as a number. "12" therefore gets
    // a new " 1", while "Deck " reuses the blank it has.
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {{"Deck", "Deck 1"},  {"Deck 9", "Deck 10"},          {"Deck 1x", "Deck 1x 1"},
                 {"Deck ", "Deck 1"}, {"My Deck 199", "My Deck 200"}, {"12", "12 1"}};
    for (const auto& c : cases) {
        std::string s = c.in;
        IncrementTrailingNumber(s);
        EXPECT_EQ(s, c.out) << c.in;
    }
}

TEST(TokenTest, SpansOverDelimiters) {
    const std::string d = " \r\n\t";
    const std::string t = "PRIVMSG bob :hi there";
    // First and last token are both included, and the text between them is kept as written. A last
    // index beyond the end is cut back, and a first one beyond it gives empty text.
    EXPECT_EQ(TokenSpan(t, d, 2, 3), ":hi there");
    EXPECT_EQ(TokenSpan(t, d, 5, 5), "");
    EXPECT_EQ(TokenSpan(t, d, 1, 9), "bob :hi there");
    EXPECT_EQ(TokensFrom(t, d, 1), "bob :hi there");
    EXPECT_EQ(TokenSpan(t, d, 0, 0), "PRIVMSG");
    EXPECT_EQ(TokenSpanTrimmed("  a  b  ", d, 0, 5), "a  b");
    EXPECT_EQ(TokenStart(t, d, 7), 8);
    EXPECT_EQ(TokenStart("a   ", d, 1), -1);
    // The end is the index behind the token: "bob" covers 8 to 10, so 11.
    EXPECT_EQ(TokenEnd(t, d, 8), 11);
    EXPECT_EQ(TokenEnd("abc", d, 0), 3);
}

class Collect : public XQ::BSplitter {
public:
    std::vector<std::vector<std::string>> calls;

protected:
    // Stores a copy for each call, empty ones too, so the tests can see how often lines were
    // handed over as well as what they held.
    void TakeLines(std::vector<std::string>& lines) override { calls.push_back(lines); }
};

TEST(SplitterTest, LinesArriveWholeOnce) {
    Collect c;
    c.Feed("PI", '\n');
    c.Feed("NG\r\nX", '\n');
    // Each Feed hands over exactly once, even when no line is complete.
    ASSERT_EQ(c.calls.size(), 2u);
    EXPECT_TRUE(c.calls[0].empty());
    // The CR before the LF stays: the line parser takes it as a separator.
    EXPECT_EQ(c.calls[1], (std::vector<std::string>{"PING\r"}));
    EXPECT_EQ(c.Pending(), "X");
    c.Feed("", '\n');
    EXPECT_TRUE(c.calls[2].empty());
    EXPECT_EQ(c.Pending(), "X");
    // The kept "X" is put in front of the new data, which makes "XY" the first line.
    c.Feed("Y\nZ\n", '\n');
    EXPECT_EQ(c.calls[3], (std::vector<std::string>{"XY", "Z"}));
    EXPECT_EQ(c.Pending(), "");
    c.Split(std::string_view("a\n\nb\0c\n", 8), '\n'); // empty pieces and NUL bytes count
    EXPECT_EQ(c.calls[4], (std::vector<std::string>{"a", "", std::string("b\0c", 3)}));
}

TEST(HistoStatsTest, WidthOfTheLargestBin) {
    SHistoStats h;
    // An empty histogram still needs one column, for the digit 0.
    EXPECT_EQ(h.MaxWidth(), 1);
    h.NoteBin(7);
    h.NoteBin(1234);
    h.NoteBin(12);
    EXPECT_EQ(h.maximum, 1234u);
    EXPECT_EQ(h.MaxWidth(), 4);
    h.Clear();
    EXPECT_EQ(h.maximum, 0u);
}

} // namespace
