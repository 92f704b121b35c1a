/*
 * Checks lookups from small numbers to fixed texts and back, some chat constants, the list of
 * operators and the texts built from the version block. A number out of range gives empty text,
 * and an unknown text gives a number of its own that marks it as not found. Operators and the
 * socket watcher are remembered between calls, so the order of those checks matters.
 */
#include "foundation/name_tables.h"

#include <gtest/gtest.h>

#include "foundation/version_info.h"

namespace {

TEST(NameTablesTest, LookupsBothWays) {
    EXPECT_EQ(GameKindName(2), "Ranked game");
    // The second argument picks another text of the same kind: 1 gives the explanation, and
    // leaving it out gives the name.
    EXPECT_EQ(GameKindName(2, 1), "Games with unranked players are unranked.");
    EXPECT_EQ(GameKindShortName(4), "Trade");
    EXPECT_EQ(TerrainName(0), "Veldt");
    // Scope numbers are zero or negative here: -2 is a valid scope, while 1 is already out of
    // range.
    EXPECT_EQ(MessageScopeName(-2), "broadcast");
    EXPECT_EQ(MessageScopeName(0), "remote");
    EXPECT_EQ(FlagValueName(-1), "");
    EXPECT_EQ(FlagValueName(2), "once");
    EXPECT_EQ(ChatStateName(6), "bad password");
    EXPECT_EQ(StateKeywordName(1), "welcome");
    // Out of range: the empty text, never a read past the table.
    EXPECT_EQ(TerrainName(7), "");
    EXPECT_EQ(MessageScopeName(1), "");
    EXPECT_EQ(ChatStateName(-1), "");

    EXPECT_EQ(TerrainIndex("Random"), 6);
    // Matching is case-sensitive. 7 means not found, and TerrainName(7) is empty to match.
    EXPECT_EQ(TerrainIndex("random"), 7);
    struct {
        const char* text;
        int value;
    } flags[] = {{"off", 0}, {"on", 1}, {"once", 2}, {"On", 3}, {"", 3}, {"yes", 3}};
    for (auto& f : flags) EXPECT_EQ(FlagValueOf(f.text), f.value) << f.text;
    EXPECT_EQ(StateKeywordIndex("change"), 2);
    EXPECT_EQ(StateKeywordIndex("leave"), 3);
    // The search begins at position 3, so it passes over the c at 2 and finds the one at 5. When
    // nothing matches, the limit itself comes back, even a limit of 10 for a text of three
    // letters.
    EXPECT_EQ(FindCodeLetter('c', "abcabc", 3, 6), 5);
    EXPECT_EQ(FindCodeLetter('z', "abc", 0, 3), 3);
    EXPECT_EQ(FindCodeLetter('z', "abc", 0, 10), 10);
}

TEST(NameTablesTest, ChatConstants) {
    EXPECT_TRUE(IsSequencedGmsgType(20));
    EXPECT_TRUE(IsSequencedGmsgType(22));
    EXPECT_TRUE(IsSequencedGmsgType(-5));
    EXPECT_TRUE(IsSequencedGmsgType(996));
    for (int t : {0, 7, 8, 11, 30, 990, 993, 995, 998}) EXPECT_FALSE(IsSequencedGmsgType(t)) << t;
    EXPECT_EQ(GetRegistrationWait(), 40);
    EXPECT_EQ(GetMainChannelName(), "#Quorvel");
    // One leading # is optional, two are not accepted, letters must be lower case and no digits
    // are needed.
    for (const char* yes : {"#gc12", "dg7", "gc"}) EXPECT_TRUE(IsGameChannelName(yes)) << yes;
    for (const char* no : {"##gc1", "GC1", "#Quorvel", ""}) EXPECT_FALSE(IsGameChannelName(no));
}

TEST(NameTablesTest, OperatorsAreNotedFromNameLists) {
    EXPECT_FALSE(NoteOrCheckOperator(""));
    EXPECT_FALSE(NoteOrCheckOperator("alice"));
    // The @ makes the name be remembered, so plain "alice", false a line earlier, is true from
    // here on. Running the checks in another order would change the results.
    EXPECT_TRUE(NoteOrCheckOperator("@alice"));
    EXPECT_TRUE(NoteOrCheckOperator("alice"));
    EXPECT_FALSE(NoteOrCheckOperator("bob"));
    EXPECT_TRUE(NoteOrCheckOperator("Ombrek_Support"));
    EXPECT_FALSE(NoteOrCheckOperator("ombrek"));
}

TEST(NameTablesTest, TextsFromTheVersionBlock) {
    // The company name comes from the version block, so the block has to be read before the texts
    // that contain it.
    ReadVersionInfo();
    EXPECT_EQ(GetNoticeSenderName(), GetCompanyName() + " HQ");
    EXPECT_EQ(GetNoticeSenderName(), "Ombrek HQ");
    EXPECT_EQ(GetKillText(), "This copy of Quorvel has been killed by a QUORVEL mag.");
}

TEST(NameTablesTest, SocketWatcherIsKept) {
    EXPECT_EQ(GetSocketWatcher(), nullptr);
    // A made-up address will do, as the test only stores and compares it. It is cleared at the end
    // so that nothing later finds it.
    auto* w = reinterpret_cast<ChatSocketWatcher*>(0x1000);
    SetSocketWatcher(w);
    EXPECT_EQ(GetSocketWatcher(), w);
    SetSocketWatcher(nullptr);
}

} // namespace
