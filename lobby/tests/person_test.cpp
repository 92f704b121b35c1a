/*
 * Checks how record text becomes a person's statistics, title and brag, and how the manager keeps
 * people by name. Records enter through ReadRecord or FindOrMake, while BRAG and STATE messages
 * come by the dispatcher and change only people the manager already holds. The recording owner's
 * sink notes calls as short strings, so tests compare the whole list and clear it between steps.
 */
#include "lobby/person.h"

#include <gtest/gtest.h>

#include <sstream>

#include "foundation/tests/test_log.h"
#include "lobby/tests/lobby_fakes.h"

using namespace XQ;
using lobbytest::Priv;
using lobbytest::RecordingPersonOwner;

namespace {

SPersonStats Stats(double rating, int rank, int count, int status = 0) {
    SPersonStats s;
    s.rating = rating;
    s.rank = rank;
    s.rankedCount = count;
    s.status = status;
    return s;
}

} // namespace

TEST(PersonStats, RankTitles) {
    struct Case {
        double rating;
        int rank, count, status;
        const char* title;
    };
    // At a rating of 3200 with 500 ranked players the top title ends between rank 12 (2.4%) and
    // rank 13 (2.6%). Status 0x40 gives Mysterious where the numbers alone would give Immortal.
    const Case cases[] = {
        {1650, 5, 100, 0, "Initiate"},
        {2500, 100, 100, 0, "Novice"},
        {2500, 1, 100, 0, "Warlock"},
        {3200, 12, 500, 0, "Immortal"},
        {3200, 13, 500, 0, "Arch-Magus"},
        {120, 1, 1, 0, "Initiate"},
        {3200, 1, 500, 0x40, "Mysterious"},
        {3200, 1, 1, 0, "Immortal"},
        // A rank beyond the ranked count counts as the bottom.
        {2500, 150, 100, 0, "Novice"},
        {2900, 2147483647, 2, 0, "Novice"},
    };
    for (const Case& c : cases) {
        const SPersonStats s = Stats(c.rating, c.rank, c.count, c.status);
        EXPECT_EQ(RankTitleName(s.Title()), c.title) << c.rating << " " << c.rank << "/" << c.count;
    }
    EXPECT_EQ(Stats(120, 1, 1).Level(), 1);
    EXPECT_EQ(Stats(2500, 1, 1).Level(), 6);
    // A rating far beyond the range of int must still end at level 9; a plain cast of such a
    // double would be undefined.
    EXPECT_EQ(Stats(1e300, 1, 1).Level(), 9);
    EXPECT_EQ(RankTitleName(11), "Novice");
    // 0.4 counts as rated but is too little for a ranked player, while 0.5 is enough. Status 0x40
    // takes that standing away even at 2000.
    const SPersonStats low = Stats(0.4, 1, 1);
    EXPECT_TRUE(low.IsRated());
    EXPECT_FALSE(low.IsRankedPlayer());
    EXPECT_TRUE(Stats(0.5, 1, 1).IsRankedPlayer());
    EXPECT_FALSE(Stats(2000, 1, 1, 0x40).IsRankedPlayer());
}

TEST(Person, RecordsReadAndWriteBack) {
    // The person is handed the addresses of both, so they are declared first and destroyed last.
    SNull_IPerson none;
    CGameDispatcher dispatcher;
    CPerson person(&none, "ann", &dispatcher);
    // Any non-blank separator, a comma ending each number.
    ASSERT_TRUE(person.ReadRecord("12:1650.5,1/2/3/4,5,6,7,8/90,2|Top_of_the/Uworld"));
    EXPECT_EQ(person.Number(), 12);
    const SPersonStats& s = person.Stats();
    EXPECT_DOUBLE_EQ(s.rating, 1650.5);
    EXPECT_EQ(s.tally[3], 4);
    EXPECT_EQ(s.counters[2], 7);
    EXPECT_EQ(s.rank, 8);
    EXPECT_EQ(s.rankedCount, 90);
    EXPECT_EQ(s.status, 2);
    // An underscore in a brag stands for a space and /U for an underscore.
    EXPECT_EQ(person.BragText(), "Top of the_world");
    // The writer puts commas where the input had a colon and a bar, so the text need not match
    // what was read.
    EXPECT_EQ(person.Record(), "12,1650.5,1/2/3/4,5,6,7,8/90,2,Top_of_the/Uworld");
    // Large numbers are written without grouping.
    EXPECT_EQ(WritePersonRecord(1, Stats(123456, 1234567, 2345678), ""),
              "1,123456,0/0/0/0,0,0,0,1234567/2345678,0");
    // A record without a brag leaves the brag empty.
    ASSERT_TRUE(person.ReadRecord("3,100,0/0/0/0,0,0,0,1/1,0"));
    EXPECT_EQ(person.BragText(), "");
}

TEST(PersonManager, MakesPeopleFromRecordsAndLogsWhatItCannotRead) {
    qvtest::LogCapture log(5);
    RecordingPersonOwner owner;
    CGameDispatcher dispatcher;
    CPersonManager manager(&owner, &dispatcher);
    EXPECT_EQ(manager.FindOrMake("x1", "garbage"), nullptr);
    EXPECT_TRUE(log.Has("M_CP: Unreadable person: garbage"));
    EXPECT_EQ(manager.Count(), 0u);

    // A space ends the record: the brag is hi, and the rest is logged as excess without costing
    // the person.
    CPerson* ann = manager.FindOrMake("ann", "4,1700,0/0/0/0,0,0,0,2/10,0,hi there");
    ASSERT_NE(ann, nullptr);
    EXPECT_TRUE(log.Has("M_CP: Excess after person: 4,1700,0/0/0/0,0,0,0,2/10,0,hi there | there"));
    EXPECT_EQ(ann->BragText(), "hi");
    EXPECT_EQ(manager.FindOrMake("ann", ""), ann);
    // A later record updates the same object, so pointers to a person stay good; the empty record
    // above leaves it alone.
    EXPECT_EQ(manager.FindOrMake("ann", "5,1800,0/0/0/0,0,0,0,1/10,0"), ann);
    EXPECT_EQ(manager.NumberOf("ann"), 5);
    EXPECT_EQ(manager.NumberOf("nobody"), 0);
    EXPECT_EQ(manager.StatsOf("nobody"), SPersonStats{});
    EXPECT_EQ(manager.StatsOf("ann").rank, 1);
    // An empty record makes a person with no figures, unlike garbage, which makes none.
    ASSERT_NE(manager.FindOrMake("bob", ""), nullptr);
    EXPECT_EQ(manager.Dump(), "CPM{ ann bob }");
    manager.Clear();
    EXPECT_EQ(manager.Find("ann"), nullptr);
}

TEST(PersonManager, BragAndStateFromKnownPeopleOnly) {
    RecordingPersonOwner owner;
    auto& calls = owner.sink.calls;
    CGameDispatcher dispatcher;
    CPersonManager manager(&owner, &dispatcher);
    CPerson* bob = manager.FindOrMake("bob", "");

    dispatcher.RoutePriv(Priv(":bob!bob@quorvel PRIVMSG #veldt :BRAG_Best_in/Uthe_west"));
    EXPECT_EQ(bob->BragText(), "Best in_the west");
    EXPECT_EQ(calls, (std::vector<std::string>{"refresh"}));

    calls.clear();
    dispatcher.RoutePriv(Priv(":bob!bob@quorvel PRIVMSG ann :STATE_3_welcome"));
    EXPECT_EQ(bob->Flags(), 3);
    EXPECT_EQ(calls, (std::vector<std::string>{"changed bob"}));

    calls.clear();
    // The number replaces the flags rather than adding to them: 3 becomes 1. The word join brings
    // a second call, after the change.
    dispatcher.RoutePriv(Priv(":bob!bob@quorvel PRIVMSG #veldt :STATE_1_join"));
    EXPECT_EQ(bob->Flags(), 1);
    EXPECT_EQ(calls, (std::vector<std::string>{"changed bob", "joined bob"}));

    calls.clear();
    dispatcher.RoutePriv(Priv(":mallory!m@quorvel PRIVMSG #veldt :BRAG_hi"));
    dispatcher.RoutePriv(Priv(":mallory!m@quorvel PRIVMSG #veldt :STATE_2_join"));
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(manager.Find("mallory"), nullptr);
}

TEST(Person, FlagsAndMuting) {
    RecordingPersonOwner owner;
    auto& calls = owner.sink.calls;
    CGameDispatcher dispatcher;
    CPersonManager manager(&owner, &dispatcher);
    lobbytest::RecordingPlaceSink placeSink;
    CPlace place(&placeSink, "#veldt", &dispatcher);
    owner.sink.place = &place;

    // The status of 8 at the end keeps this person from being muted: the flag does not stick and
    // the sink hears nothing.
    CPerson* op = manager.FindOrMake("op", "1,0,0/0/0/0,0,0,0,1/1,8");
    op->SetLocalFlags(CPerson::kMuted, true);
    EXPECT_EQ(op->LocalFlags(), 0);
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(manager.IsMuted("op"));

    CPerson* ann = manager.FindOrMake("ann", "");
    ann->SetLocalFlags(CPerson::kMuted, true);
    EXPECT_TRUE(manager.IsMuted("ann"));
    EXPECT_EQ(calls, (std::vector<std::string>{"changed ann"}));

    calls.clear();
    // Local flags stay with this client, but these flags are also sent to the current place as a
    // STATE message carrying the new value, 2.
    ann->SetFlags(CPerson::kAway, true);
    EXPECT_TRUE(ann->HasFlags(CPerson::kAway));
    EXPECT_EQ(calls, (std::vector<std::string>{"changed ann", "send #veldt STATE 2 change"}));
    calls.clear();
    ann->SendOwnBrag("so there");
    EXPECT_EQ(calls, (std::vector<std::string>{"brag #veldt so there"}));
}

TEST(PersonManager, MutedPeopleInTheLocalData) {
    RecordingPersonOwner owner;
    CGameDispatcher dispatcher;
    {
        // The block ends this manager before the next one is made on the same dispatcher.
        CPersonManager manager(&owner, &dispatcher);
        std::istringstream in("PersonManager:\n{\n  Muted:\n\tann\n\tbob\n}\n");
        manager.ReadLocal(in, 2);
        EXPECT_TRUE(manager.IsMuted("ann"));
        EXPECT_TRUE(manager.IsMuted("bob"));
        // Carl is known but not muted, so he must not appear in what is written.
        manager.FindOrMake("carl", "");
        std::ostringstream out;
        manager.WriteLocal(out);
        EXPECT_EQ(out.str(), "PersonManager:\n{\n  Muted:\n\tann\n\tbob\n}\n");
    }
    CPersonManager older(&owner, &dispatcher);
    // Format 1 has four leading bytes, then names each ended by a zero byte, and an empty name
    // closes the list, so fay is not read. The zeros are added as characters because a string made
    // from a literal stops at the first one.
    std::istringstream old(std::string("head") + "dora" + '\0' + "eve" + '\0' + '\0' + "fay" +
                           '\0');
    older.ReadLocal(old, 1);
    EXPECT_TRUE(older.IsMuted("dora"));
    EXPECT_TRUE(older.IsMuted("eve"));
    EXPECT_EQ(older.Find("fay"), nullptr);
}

TEST(Person, SpecialNamesAreNotOrdinary) {
    SNull_IPerson none;
    CGameDispatcher dispatcher;
    EXPECT_FALSE(CPerson(&none, "OmbrekStaff", &dispatcher).IsOrdinary());
    EXPECT_TRUE(CPerson(&none, "plainguy", &dispatcher).IsOrdinary());
}
