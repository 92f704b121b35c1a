/*
 * Checks that the text scrambler can be undone: enc_string and dec_string with built-in and
 * caller-given keys, and hconfound and unconfound for short texts that become 40 characters. These
 * functions change the string they are given and return a bool, so the tests also check that a
 * refused text comes back untouched. A key written to a slot affects later enc_string calls that
 * select that slot. The tests that involve random draws seed std::rand first, so that draws taken
 * from it repeat from run to run.
 */
#include "foundation/scrambler.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>

namespace {

const int kSelectors[] = {1, 2, 3, 4, 5, 6, 7, 8};

// A caller's own key: the alphabet, reversed, and a bit more.
std::string OwnKey() {
    // The key comes out 96 characters long: 89 reversed ones plus the first 7 in normal order.
    // SetScramblerKeySlot accepts that length below, so a change to the size of the alphabet has
    // to be matched here.
    std::string a(ScramblerAlphabet());
    std::string k(a.rbegin(), a.rend());
    return k + a.substr(0, 7);
}

TEST(ScramblerTest, AlphabetHasEightyNineDistinctPlainCharacters) {
    std::string_view a = ScramblerAlphabet();
    ASSERT_EQ(a.size(), 89u);
    EXPECT_EQ(std::set<char>(a.begin(), a.end()).size(), 89u);
    EXPECT_NE(a.find(' '), std::string_view::npos);
    EXPECT_TRUE(IsPlainProtocolText(a));
}

TEST(ScramblerTest, EncDecRoundTripsEveryCharacterWithEveryKey) {
    std::string all(ScramblerAlphabet());
    // Longer than 90, so the key positions wrap (to 1, not 0).
    const std::string texts[] = {"", "a", all, all + all + "tail", "Hello, world 123"};
    for (int sel : kSelectors) {
        for (const auto& t : texts) {
            std::string s = t;
            ASSERT_TRUE(enc_string(s, "", sel));
            EXPECT_TRUE(IsScramblerText(s));
            // The two shortest texts are left out because a character stays as it is where the key
            // rank is 0, so "a" could come back unchanged without any error.
            if (t.size() > 4) {
                EXPECT_NE(s, t);
            }
            ASSERT_TRUE(dec_string(s, "", sel));
            EXPECT_EQ(s, t) << "selector " << sel;
        }
    }
    std::string s = all + all;
    ASSERT_TRUE(enc_string(s, OwnKey(), 0));
    std::string two = all + all;
    // 40 and -40 cancel out, so with the same key the result must equal the one for a plain 0.
    ASSERT_TRUE(enc_string(two, OwnKey(), 40, -40));
    EXPECT_EQ(s, two);
    ASSERT_TRUE(dec_string(s, OwnKey(), 0));
    EXPECT_EQ(s, all + all);
}

TEST(ScramblerTest, KeyPositionsWrapToOne) {
    // With a key whose only non-zero rank is at position 0, only the first
    // character changes however long the text is; were the wrap to 0, the
    // 91st would change too.
    std::string a(ScramblerAlphabet());
    std::string key(96, a[0]);
    key[0] = a[1];
    std::string text(200, a[5]);
    ASSERT_TRUE(enc_string(text, key, 0));
    // Rank 1 at position 0 moves a[5] one step along the alphabet to a[6]; rank 0 at the other
    // positions moves nothing.
    EXPECT_EQ(text[0], a[6]);
    EXPECT_EQ(text.substr(1), std::string(199, a[5]));
}

TEST(ScramblerTest, RefusesWhatItCannotCarry) {
    // The last text needs its explicit length of 5: without it the string would end at the NUL and
    // become the plain word "nul".
    for (std::string bad : {std::string("tab\there"), std::string("colon:"), std::string("at@"),
                            std::string("caf\xe9"), std::string("nul\0x", 5)}) {
        std::string s = bad;
        EXPECT_FALSE(enc_string(s, "", 1));
        EXPECT_EQ(s, bad);
        EXPECT_FALSE(dec_string(s, "", 1));
        EXPECT_EQ(s, bad);
    }
    std::string s = "text";
    // Here the text is fine and the key is at fault: first one that is too short, then a selector
    // that names no key.
    EXPECT_FALSE(enc_string(s, "short key", 0));
    EXPECT_FALSE(enc_string(s, "", 99));
    EXPECT_EQ(s, "text");
}

TEST(ScramblerTest, WritableSlotsReplaceTheirKeys) {
    std::string before = "same text";
    ASSERT_TRUE(enc_string(before, "", 5));
    std::string other = "same text";
    ASSERT_TRUE(enc_string(other, "", 7));
    EXPECT_EQ(before, other); // both selectors name slot 0
    EXPECT_FALSE(SetScramblerKeySlot(0, "too short"));
    // Slot 2 refuses the very key that slot 0 takes on the next line, so it is the slot number
    // that decides here, not the key.
    EXPECT_FALSE(SetScramblerKeySlot(2, OwnKey().substr(0, 96)));
    ASSERT_TRUE(SetScramblerKeySlot(0, OwnKey().substr(0, 96)));
    std::string after = "same text";
    ASSERT_TRUE(enc_string(after, "", 5));
    std::string own = "same text";
    ASSERT_TRUE(enc_string(own, OwnKey(), 0));
    EXPECT_EQ(after, own);
}

TEST(ScramblerTest, ConfoundRoundTripsWhateverTheDraws) {
    std::string alphabet(ScramblerAlphabet());
    for (unsigned seed : {1u, 2u, 77u, 12345u}) {
        std::srand(seed);
        std::string nonce = FillRandomAlphabet(11);
        ASSERT_EQ(nonce.size(), 11u);
        EXPECT_EQ(nonce.find(' '), std::string::npos);
        const std::string texts[] = {nonce, "", "x", "abcdefghijklmn", "!~}|{0123/+*_"};
        for (const auto& t : texts) {
            std::string s = t;
            ASSERT_TRUE(hconfound(s)) << t;
            // The length is 40 for an empty text as well as for 14 characters, so the size of the
            // result tells nothing about the size of the input.
            ASSERT_EQ(s.size(), 40u);
            for (char c : s) {
                EXPECT_TRUE(IsScramblerText(std::string(1, c)));
                EXPECT_NE(c, ' ');
            }
            ASSERT_TRUE(unconfound(s));
            EXPECT_EQ(s, t);
        }
    }
    // Every printable character survives.
    for (char c = '!'; c <= '~'; ++c) {
        // 14 is the longest text hconfound takes, as 15 is refused in the next test. The range
        // includes ':' and '@', which enc_string turns down.
        std::string s(14, c);
        ASSERT_TRUE(hconfound(s));
        ASSERT_TRUE(unconfound(s));
        EXPECT_EQ(s, std::string(14, c));
    }
}

TEST(ScramblerTest, ConfoundRefusesTooLongOrUncarriableText) {
    for (std::string bad : {std::string(15, 'a'), std::string(200, 'a'), std::string("a b"),
                            std::string("tab\t"), std::string("\x80")}) {
        std::string s = bad;
        EXPECT_FALSE(hconfound(s));
        EXPECT_EQ(s, bad);
    }
    // Forty times 'A' has the right length, so it must be refused for its content, while "short"
    // fails on length.
    for (std::string bad : {std::string("short"), std::string(40, 'A')}) {
        std::string s = bad;
        EXPECT_FALSE(unconfound(s)) << bad;
        EXPECT_EQ(s, bad);
    }
}

TEST(ScramblerTest, RandomBelowAndPlainText) {
    std::srand(3);
    int highest = 0;
    for (int i = 0; i < 100000; ++i) {
        int v = RandomBelow(89);
        ASSERT_GE(v, 0);
        highest = std::max(highest, v);
    }
    // The bound is exclusive, so 88 is the top value. With 100000 draws over 89 values it is
    // practically certain to turn up, and a result of 89 would fail the same check.
    EXPECT_EQ(highest, 88);
    EXPECT_TRUE(IsPlainProtocolText(""));
    EXPECT_TRUE(IsPlainProtocolText("letters and spaces"));
    EXPECT_FALSE(IsPlainProtocolText("tab\t"));
    EXPECT_FALSE(IsPlainProtocolText("a:b"));
    EXPECT_FALSE(IsPlainProtocolText("me@home"));
    EXPECT_FALSE(IsPlainProtocolText("\xe9"));
}

} // namespace
