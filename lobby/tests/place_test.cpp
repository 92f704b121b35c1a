/*
 * Tests places, the manager that builds the list of them and the agent that keeps a place's
 * members, mostly by routing raw server lines through a dispatcher. The manager gathers 322
 * replies from a 321 line on, and at 323 hands its owner those open to the running version. The
 * agent applies WHO replies, JOIN, PART and QUIT to whichever place the owner calls current, and
 * the place reports to its sink.
 */
#include "lobby/place.h"

#include <gtest/gtest.h>

#include "foundation/tests/test_log.h"
#include "foundation/version_info.h"
#include "lobby/tests/lobby_fakes.h"

using namespace XQ;
using lobbytest::Line;
using lobbytest::RecordingPlaceSink;

namespace {

// Plays the owner of both the manager and the agent. Its own calls and the sink's go into separate
// lists, so a test can check either alone.
struct PlaceOwner : IPlaceManager, IPlaceAgent {
    RecordingPlaceSink sink;
    std::vector<std::string> calls;
    PlaceList realms;
    CPlace* current = nullptr;
    IPlace* PlaceSink() override { return &sink; }
    void ListStarted() override { calls.push_back("started"); }
    void SetPlaceList(const PlaceList& list) override {
        realms = list;
        calls.push_back("list " + std::to_string(list.size()));
    }
    void Online() override { calls.push_back("online"); }
    CPlace* CurrentPlace() override { return current; }
};

// The running version sits inside 1..99999.
const char* kOpen = ",0,1,99999";

} // namespace

TEST(Place, RecordsUnescapeNameAndDescription) {
    RecordingPlaceSink sink;
    CGameDispatcher dispatcher;
    CPlace place(&sink, "#vx", &dispatcher);
    // Tildes part the name, the description and the tail. In the texts + is a space, /P a plus, //
    // a slash and /T a tilde, so Grass+/P+sky//sun/T reads Grass + sky/sun~. The tail holds the
    // rank letter, the terrain and the lowest and highest version.
    ASSERT_TRUE(place.ReadRecord("Wild+Veldt~Grass+/P+sky//sun/T~C,3,100,2000"));
    EXPECT_EQ(place.Name(), "Wild Veldt");
    EXPECT_EQ(place.Description(), "Grass + sky/sun~");
    EXPECT_EQ(place.RankMode(), 2);
    EXPECT_EQ(place.Terrain(), 3);
    EXPECT_EQ(place.LowestVersion(), 100);
    EXPECT_EQ(place.HighestVersion(), 2000);
    EXPECT_TRUE(place.AcceptsVersion(100));
    EXPECT_TRUE(place.AcceptsVersion(2000));
    EXPECT_FALSE(place.AcceptsVersion(2001));
    const std::string written =
        CPlace::WriteRecord("Wild Veldt", "Grass + sky/sun~", 2, 3, 100, 2000);
    EXPECT_EQ(written, "Wild+Veldt~Grass+/P+sky//sun/T~C,3,100,2000");
    // Out-of-range numbers are stored as they come.
    ASSERT_TRUE(place.ReadRecord("A~B~Q,99,0,0"));
    // An unknown letter is not refused but read as mode 1, where C gave 2.
    EXPECT_EQ(place.RankMode(), 1);
    EXPECT_EQ(place.Terrain(), 99);
    // Limits of 0 and 0 shut out every version tried, 0 itself included.
    for (int version : {0, 1, 1747}) EXPECT_FALSE(place.AcceptsVersion(version)) << version;
    // Both tildes and the numbers are required, and a terrain that is not a number fails the whole
    // record.
    for (const char* bad : {"", "no tilde", "A~B", "A~B~C", "A~B~C,x,1,2"})
        EXPECT_FALSE(place.ReadRecord(bad)) << bad;
}

TEST(PlaceManager, TheChannelListOffersTheRealmsOfThisVersion) {
    qvtest::LogCapture log(5);
    // The manager compares each place's limits with the running version, so that has to be read
    // before any list arrives.
    ASSERT_TRUE(ReadVersionInfo());
    ASSERT_GT(GetFileVersionNumber(), 1);
    PlaceOwner owner;
    CGameDispatcher dispatcher;
    CPlaceManager manager(&owner, &dispatcher);
    dispatcher.RouteLine(Line(":quorvel 1 ann :Welcome"));
    dispatcher.RouteLine(Line(":quorvel 321 ann Channel :Users Name"));
    dispatcher.RouteLine(Line(std::string(":quorvel 322 ann #veldt 3 :Veldt~Plains~B") + kOpen));
    dispatcher.RouteLine(Line(std::string(":quorvel 322 ann #arboria 1 :Arboria~Trees~N") + kOpen));
    // Of these three, the channel without text makes no place, the closed one can be found but is
    // not offered, and the broken one is only logged. That leaves two for the list.
    dispatcher.RouteLine(Line(":quorvel 322 ann #empty 0 :"));
    dispatcher.RouteLine(Line(":quorvel 322 ann #closed 0 :Closed~Never~N,0,0,0"));
    dispatcher.RouteLine(Line(":quorvel 322 ann #broken 0 :Broken"));
    dispatcher.RouteLine(Line(":quorvel 323 ann :End of /LIST"));
    EXPECT_EQ(owner.calls, (std::vector<std::string>{"online", "started", "list 2"}));
    EXPECT_TRUE(log.Has("Make_: Unreadable place: Broken"));
    EXPECT_EQ(manager.FindPlace("#empty"), nullptr);
    ASSERT_NE(manager.FindPlace("#closed"), nullptr);
    EXPECT_FALSE(manager.FindPlace("#closed")->AcceptsVersion());
    // In channel order.
    ASSERT_EQ(owner.realms.size(), 2u);
    EXPECT_EQ(owner.realms[0].first, "Arboria");
    EXPECT_EQ(owner.realms[1].first, "Veldt");
    EXPECT_EQ(owner.realms[1].second, manager.FindPlace("#veldt"));
    // A channel listed again keeps its place, which the user may be in.
    CPlace* veldt = manager.FindPlace("#veldt");
    owner.current = veldt;
    dispatcher.RouteLine(Line(std::string(":quorvel 322 ann #veldt 9 :Other~Place~B") + kOpen));
    EXPECT_EQ(manager.FindPlace("#veldt"), veldt);
    EXPECT_EQ(veldt->Name(), "Veldt");
    // A new list starts afresh.
    owner.current = nullptr;
    // The 321 line drops the places held, so veldt must not be used after it.
    dispatcher.RouteLine(Line(":quorvel 321 ann Channel :Users Name"));
    EXPECT_EQ(manager.Count(), 0u);
}

TEST(Place, MembersFromWhoJoinPartAndQuit) {
    qvtest::LogCapture log(5);
    PlaceOwner owner;
    auto& calls = owner.sink.calls;
    CGameDispatcher dispatcher;
    CPlaceAgent agent(&owner, &dispatcher);
    // Without a current place the lines are dropped.
    dispatcher.RouteLine(Line(":bob!bob@quorvel JOIN :#veldt 2,1500,0/0/0/0,0,0,0,1/1,0"));
    EXPECT_TRUE(calls.empty());

    CPlace place(&owner.sink, "#veldt", &dispatcher);
    owner.current = &place;
    // The last part of a 352 reply is a count, here 0, and then the record; the sink is given the
    // record alone.
    dispatcher.RouteLine(Line(
        ":quorvel 352 ann #veldt bob quorvel quorvel bob H :0 7,1500,0/0/0/0,0,0,0,2/9,0,Hi_all"));
    dispatcher.RouteLine(
        Line(":quorvel 352 ann #other zed quorvel quorvel zed H :0 1,1,0/0/0/0,0,0,0,1/1,0"));
    dispatcher.RouteLine(
        Line(":quorvel 352 ann #veldt ann quorvel quorvel ann H :0 3,1,0/0/0/0,0,0,0,1/1,0"));
    // The end of another channel's WHO must not count as the end of this one: arrive is called
    // once, after the second 315.
    dispatcher.RouteLine(Line(":quorvel 315 ann #other :End of /WHO list."));
    dispatcher.RouteLine(Line(":quorvel 315 ann #veldt :End of /WHO list."));
    EXPECT_EQ(calls, (std::vector<std::string>{"arrived bob [7,1500,0/0/0/0,0,0,0,2/9,0,Hi_all]",
                                               "arrived ann [3,1,0/0/0/0,0,0,0,1/1,0]", "arrive"}));
    EXPECT_TRUE(log.Has("CPl{ bob ann }"));

    calls.clear();
    // A JOIN by someone already listed moves him to the end and passes on the new record, with no
    // departure reported: bob ann becomes ann bob.
    dispatcher.RouteLine(Line(":bob!bob@quorvel JOIN :#veldt 7,1600,0/0/0/0,0,0,0,1/9,0"));
    EXPECT_EQ(place.Members(), (std::vector<std::string>{"ann", "bob"}));
    EXPECT_EQ(calls, (std::vector<std::string>{"arrived bob [7,1600,0/0/0/0,0,0,0,1/9,0]"}));

    calls.clear();
    dispatcher.RouteLine(Line(":bob!bob@quorvel PART #gc4"));
    EXPECT_TRUE(calls.empty());
    dispatcher.RouteLine(Line(":bob!bob@quorvel PART #veldt"));
    EXPECT_EQ(place.Members(), (std::vector<std::string>{"ann"}));
    // QUIT names no channel, so it takes the person out of the current place, while the PART for
    // #gc4 above was ignored.
    dispatcher.RouteLine(Line(":ann!ann@quorvel QUIT :Leaving"));
    EXPECT_TRUE(place.Members().empty());
    EXPECT_EQ(calls, (std::vector<std::string>{"departed bob", "departed ann"}));

    // A person the sink does not know is not listed.
    owner.sink.arrive = false;
    dispatcher.RouteLine(Line(":carl!carl@quorvel JOIN :#veldt junk"));
    EXPECT_FALSE(place.HasMember("carl"));
    EXPECT_FALSE(place.RemoveMember("carl"));
    EXPECT_TRUE(log.Has("?!RL(carl): not found!"));
    // The place was declared after the agent and is destroyed before it, so the owner must stop
    // pointing at it.
    owner.current = nullptr;
}

TEST(Place, EnterAndLeave) {
    RecordingPlaceSink sink;
    CGameDispatcher dispatcher;
    CPlace place(&sink, "#frost", &dispatcher);
    place.Enter();
    place.Leave();
    // The no-connection dispatcher joins nothing, so PART goes as a line.
    EXPECT_EQ(sink.calls,
              (std::vector<std::string>{"line WHO #frost", "line PART #frost", "left"}));
    // With the place set as the game channel, Leave sends no PART line itself but still tells the
    // sink.
    dispatcher.SetGameChannel("#frost");
    sink.calls.clear();
    place.Leave();
    EXPECT_EQ(sink.calls, (std::vector<std::string>{"left"}));
}

TEST(PlaceAgent, ASecondAgentLeavesTheFirstOnesKeys) {
    PlaceOwner owner;
    CGameDispatcher dispatcher;
    CPlace place(&owner.sink, "#veldt", &dispatcher);
    owner.current = &place;
    CPlaceAgent first(&owner, &dispatcher);
    {
        qvtest::LogCapture log(2);
        // The second agent is refused the keys already taken. When it goes at the end of the block
        // it must not clear them, or the JOIN below would reach nobody.
        CPlaceAgent second(&owner, &dispatcher);
        EXPECT_TRUE(log.Has("Dispatch: JOIN already has a handler"));
    }
    dispatcher.RouteLine(Line(":bob!bob@quorvel JOIN :#veldt"));
    // A JOIN without a record still brings the person in, with empty text.
    EXPECT_EQ(owner.sink.calls, (std::vector<std::string>{"arrived bob []"}));
    owner.current = nullptr;
}
