/*
 * Checks the string helpers and the stream token readers on small worked values, with the edge
 * cases of empty text, absent characters and missing delimiters. Several helpers return a new
 * string, while EraseFromIfChar and DropLastCharIf change their argument and report whether they
 * did. Token reads in a row share one stream, so each call starts where the one before it stopped.
 */
#include "foundation/string_utils.h"

#include <gtest/gtest.h>

#include <cctype>
#include <sstream>

#include "foundation/token_readers.h"

namespace {

TEST(StringUtilsTest, TrimStripAndPad) {
    EXPECT_EQ(TrimLeftChars("   ", " "), "");
    EXPECT_EQ(TrimLeftChars(" .a. ", " ."), "a. ");
    EXPECT_EQ(TrimRightChar("a..", '.'), "a");
    EXPECT_EQ(TrimLeftChar("xxa", 'x'), "a");
    EXPECT_EQ(StripSuffix("abc.txt", ".txt"), "abc");
    EXPECT_EQ(StripSuffix(".txt", ".txt"), "");
    // A suffix that does not match gives empty text, not the input, so the result looks the same
    // as for a name that is nothing but the suffix.
    EXPECT_EQ(StripSuffix("abc.bmp", ".txt"), "");
    // The shorter text gets leading spaces up to the width of the longer, here 3, and both come
    // back in argument order.
    EXPECT_EQ(PadToSameWidth("7", "123"), std::make_pair(std::string("  7"), std::string("123")));
    EXPECT_EQ(RemoveChar("1. 0. 3", '.'), "1 0 3");
    EXPECT_EQ(CommonPrefixLength("Hello", "help"), 0u);
    EXPECT_EQ(CommonPrefixLength("hello", "help"), 3u);
    EXPECT_EQ(CommonPrefixLength("HELLO", "help",
                                 [](char c) { return static_cast<char>(std::tolower(c)); }),
              3u);
}

TEST(StringUtilsTest, ReplaceAllEndsEvenWhenTheReplacementHoldsTheText) {
    EXPECT_EQ(ReplaceAll("a-b-c", "-", "+"), "a+b+c");
    // Searching again from the start: the joins collapse completely.
    EXPECT_EQ(ReplaceAll("aaaa", "aa", "a"), "a");
    // The new text contains the old, so searching again from the start would never finish. One
    // space becomes exactly two.
    EXPECT_EQ(ReplaceAll("a b", " ", "  "), "a  b");
    EXPECT_EQ(ReplaceAll("x", "x", "xx"), "xx");
    EXPECT_EQ(ReplaceAll("abc", "", "z"), "abc");
    // A pair of rules that keeps making new matches still ends.
    EXPECT_FALSE(ReplaceAll(std::string(50, 'b') + "a", "ba", "aab").empty());
}

TEST(StringUtilsTest, EraseDropWrapAndQuote) {
    std::string s = "name;rest";
    EXPECT_TRUE(EraseFromIfChar(s, ';', 4));
    EXPECT_EQ(s, "name");
    // Index 10 lies past the end of "name"; that counts as no match and leaves the string alone.
    EXPECT_FALSE(EraseFromIfChar(s, ';', 10));
    EXPECT_TRUE(DropLastCharIf(s, 'e'));
    EXPECT_EQ(s, "nam");
    std::string empty;
    EXPECT_FALSE(DropLastCharIf(empty, 'x'));
    EXPECT_TRUE(IsWrappedIn("\"a\"", '"'));
    EXPECT_FALSE(IsWrappedIn("", '"'));
    // Quotes are added only if a listed character occurs and the text is not already wrapped.
    EXPECT_EQ(QuoteIfNeeded("/opt/my games/quillmark", '"', " "), "\"/opt/my games/quillmark\"");
    EXPECT_EQ(QuoteIfNeeded("/opt/quillmark", '"', " "), "/opt/quillmark");
    EXPECT_EQ(QuoteIfNeeded("\"/a b\"", '"', " "), "\"/a b\"");
}

TEST(TokenReadersTest, TokensDelimitersAndEnclosedText) {
    std::istringstream in("  alpha, beta;gamma");
    char found = 'x';
    std::string text;
    ReadToken(in, found, text, ",;");
    EXPECT_EQ(text, "alpha");
    EXPECT_EQ(found, ',');
    ReadToken(in, found, text, ",;");
    EXPECT_EQ(text, "beta");
    EXPECT_EQ(found, ';');
    // No delimiter before the end: nothing is read, the stream ends.
    ReadToken(in, found, text, ",;");
    EXPECT_EQ(text, "");
    EXPECT_EQ(found, 0);
    EXPECT_TRUE(in.eof());
    // At the end everything does nothing.
    ReadToDelimiter(in, found, text, ',');
    EXPECT_EQ(found, 0);

    std::istringstream skip("  ,x,");
    // Skips the leading blanks and one comma, which leaves "x," for the next read.
    SkipDelimiter(skip, ',');
    ReadToDelimiter(skip, found, text, ',');
    EXPECT_EQ(text, "x");

    std::istringstream enc("[My Deck] rest");
    ReadEnclosed(enc, text, '[', ']');
    EXPECT_EQ(text, "My Deck");
    std::string rest;
    enc >> rest;
    EXPECT_EQ(rest, "rest");
    std::istringstream plain(" [x]");
    text = "kept";
    // The blank before the bracket is not skipped, so the text does not start with the opening
    // character and the old value stays.
    ReadEnclosed(plain, text, '[', ']');
    EXPECT_EQ(text, "kept");
}

} // namespace
