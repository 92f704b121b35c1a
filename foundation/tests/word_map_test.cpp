/*
 * Tests SWordMap, which replaces keys in a text by their paired words and can run the same table
 * backwards. The field codecs must survive a round trip through Apply and ApplyReverse, while the
 * chat filter and emote map are checked mainly on particular words. The maps come as references
 * from getter functions, and a reverse table is built when it is first needed.
 */
#include "foundation/word_map.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Every byte a field can hold, protocol separators included.
std::string AllBytes() {
    // Starts at 1, so NUL is left out. The text added at the end looks like escapes already, which
    // a codec must escape again to get it back unchanged.
    std::string s;
    for (int c = 1; c < 256; ++c) s += static_cast<char>(c);
    return s + "//_/U/P/M+*~~ \r\n\r\n'\\'";
}

TEST(WordMapTest, EveryCodecRoundTrips) {
    struct Case {
        const char* name;
        SWordMap& map;
    } cases[] = {{"motd", GetMotdCodec()},      {"place", GetPlaceCodec()},
                 {"notice", GetNoticeCodec()},  {"underscore", GetUnderscoreSpaceCodec()},
                 {"plus", GetPlusSpaceCodec()}, {"reserved", GetReservedCharCodec()}};
    const std::string texts[] = {"", "plain", AllBytes(), "a b*c/d+e_f", "//P//", "/"};
    for (auto& c : cases) {
        for (const auto& t : texts) {
            // The motd codec does not escape "~~" of the text itself.
            if (std::string(c.name) == "motd" && t == AllBytes()) continue;
            EXPECT_EQ(c.map.ApplyReverse(c.map.Apply(t)), t) << c.name << ": " << t;
        }
    }
}

TEST(WordMapTest, FieldCodecWorkedValue) {
    // The blank becomes "+", so a real plus needs "/P". Likewise "*" gives "/M", "_" gives "/U",
    // and the slash is doubled because it starts every escape.
    EXPECT_EQ(GetPlusSpaceCodec().Apply("a b*c/d+e_f"), "a+b/Mc//d/Pe/Uf");
    EXPECT_EQ(GetPlusSpaceCodec().ApplyReverse("a+b/Mc//d/Pe/Uf"), "a b*c/d+e_f");
    // A slash before a letter no escape uses stays, and scanning goes on.
    EXPECT_EQ(GetPlusSpaceCodec().ApplyReverse("/x+/Qy"), "/x /Qy");
}

TEST(WordMapTest, UnderscoreCodecAndMotd) {
    SWordMap& m = GetUnderscoreSpaceCodec();
    EXPECT_EQ(m.Apply("a b_c/d\r\n"), "a_b/Uc//d/R/N");
    EXPECT_EQ(m.ApplyReverse("a_b/Uc//d/R/N"), "a b_c/d\r\n");
    // On the way back "~~" stands for a whole CR LF pair.
    EXPECT_EQ(GetMotdCodec().ApplyReverse("one~~two~~"), "one\r\ntwo\r\n");
    EXPECT_EQ(GetMotdCodec().Apply("it's"), "it\\'s");
    EXPECT_EQ(GetNoticeCodec().Apply("a*b/c\rd\ne"), "a/Mb//c/Rd/Ne");
    EXPECT_EQ(GetReservedCharCodec().Apply("#$%&:@/"), "/H/D/E/A/C/O//");
    EXPECT_EQ(GetPlaceCodec().Apply("a b+c~d/"), "a+b/Pc/Td//");
}

TEST(WordMapTest, ChatWordFilterIgnoresCaseAndNeedsSpacesAroundSpacedKeys) {
    SWordMap& f = GetChatWordFilter();
    EXPECT_FALSE(f.IsCaseSensitive());
    EXPECT_EQ(f.Apply("DAMN that ShIt"), "dang that poop");
    // Matches anywhere, with no notion of words.
    EXPECT_EQ(f.Apply("damnation"), "dangation");
    // This key includes a blank on both sides, so the word at the start or end of the text, or
    // before "!", stays as it is.
    EXPECT_EQ(f.Apply("go to hell now"), "go to heck now");
    EXPECT_EQ(f.Apply("hell no"), "hell no");
    EXPECT_EQ(f.Apply("to hell"), "to hell");
    EXPECT_EQ(f.Apply("to hell!"), "to hell!");
    EXPECT_EQ(f.Apply("nothing here"), "nothing here");
    EXPECT_EQ(f.Apply(""), "");
}

TEST(WordMapTest, EarlierKeyInByteOrderWinsAndReplacementsAreNotRescanned) {
    const SWordMap::SPair pairs[] = {{"ab", "X"}, {"a", "ab"}, {"abc", "Y"}, {"b", "Z"}};
    // "a" gives "ab", then "b" gives "Z" and "c" has no key: "ab" + "Z" + "c". Scanning the output
    // again would turn its "b" into "Z" too.
    SWordMap m(std::begin(pairs), std::end(pairs), true);
    // "a" sorts before "ab" and "abc", so it is tried first and wins.
    EXPECT_EQ(m.Apply("abc"), "abZc");
    // A later pair with the same left text replaces the earlier one.
    const SWordMap::SPair twice[] = {{"x", "1"}, {"x", "2"}};
    SWordMap t(std::begin(twice), std::end(twice), true);
    EXPECT_EQ(t.Apply("x"), "2");
}

TEST(WordMapTest, ReverseTableIsBuiltOnceAndLeavesForwardAlone) {
    const SWordMap::SPair pairs[] = {{" ", "_"}, {"_", "/U"}};
    SWordMap m(std::begin(pairs), std::end(pairs), true);
    // Apply never needs the reverse table, so the flag stays false until the first ApplyReverse.
    EXPECT_FALSE(m.HasReverse());
    EXPECT_EQ(m.Apply("a b_"), "a_b/U");
    EXPECT_EQ(m.ApplyReverse("a_b/U"), "a b_");
    EXPECT_TRUE(m.HasReverse());
    EXPECT_EQ(m.ApplyReverse("_"), " ");
    EXPECT_EQ(m.Apply("a b_"), "a_b/U");
}

TEST(WordMapTest, EmoteMap) {
    SWordMap& e = GetChatEmoteMap();
    EXPECT_EQ(e.Apply("/g"), "grins");
    EXPECT_EQ(e.Apply("/e /o"), "/e /o");
    // Keys that differ only in case are separate here: "/g" and "/G" both have an entry.
    EXPECT_NE(e.Apply("/T"), "/T");
    EXPECT_NE(e.Apply("/G"), "/G");
    EXPECT_NE(e.Apply("/C"), "/C");
    // Going back works only while no two keys share a replacement, so a new entry with an existing
    // phrase could break this.
    for (const char* key : {"/a", "/q", "/z", "/T", "/G", "/C"})
        EXPECT_EQ(e.ApplyReverse(e.Apply(key)), key);
    SWordMap& f = GetChatWordFilter();
    for (const char* word : {"asshole", "piss", " cock ", "twat"})
        EXPECT_EQ(f.ApplyReverse(f.Apply(word)), word);
}

} // namespace
