/*
 * Checks the lobby's play and challenge records both as objects and as text. Most tests read a
 * line into fields, compare the fields and write the record back out. A challenge has two text
 * forms: the challenge line sent between players, with terrain and state as numbers and the
 * channel without its '#', and the record body, with names for those numbers and the '#' kept.
 * Record lines go through ParseRecordLine, which splits off noun and keyword, and then
 * ReadRecordBody, which fills a fresh record from the rest. The last test builds challenges from
 * people and a place instead of text.
 */
#include "lobby/challenge_data.h"

#include <gtest/gtest.h>

#include <sstream>

#include "chat/game_dispatch.h"
#include "foundation/version_info.h"
#include "lobby/tests/lobby_fakes.h"
#include "model/record_lines.h"

using namespace KZ;

namespace {

SServerPlayData PlayData(const std::string& body) {
    return SServerPlayData(body);
}

// Gives the whole line with its ":kzlobby <keyword> :" head, so the tests can compare it exactly
// and feed it to ParseRecordLine.
std::string RecordLine(const XQ::RLio& record) {
    std::ostringstream out;
    WriteRecordLine(out, record);
    return out.str();
}

} // namespace

TEST(ServerPlayData, BodyReadsWithAndWithoutTheInitiative) {
    SServerPlayData five = PlayData("ann bob quorvel 6667 #gc12");
    // The mode is not among the body's tokens; reading a body sets it to 1.
    EXPECT_EQ(five.m_mode, 1);
    EXPECT_EQ(five.m_player, "ann");
    EXPECT_EQ(five.m_trainer, "bob");
    EXPECT_EQ(five.m_server.Host(), "quorvel");
    EXPECT_EQ(five.m_server.Port(), 6667);
    EXPECT_EQ(five.m_channel, "#gc12");
    EXPECT_FALSE(five.m_initiative);
    // The sixth token is not taken as a number: "x" and "Z" give the initiative just as "1" does,
    // and "0" withholds it.
    for (const char* mark : {"1", "x", "Z"})
        EXPECT_TRUE(PlayData(std::string("a b h 1 #gc ") + mark).m_initiative) << mark;
    EXPECT_FALSE(PlayData("a b h 1 #gc 0").m_initiative);

    // A host with its own port overrides the port token.
    SServerPlayData colon = PlayData("a b host:1234 0 #gc1 1");
    EXPECT_EQ(colon.m_server.Host(), "host");
    EXPECT_EQ(colon.m_server.Port(), 1234);
}

TEST(ServerPlayData, ConstructionsAndTheRecordLine) {
    SServerPlayData none;
    EXPECT_EQ(none.m_mode, 0);
    EXPECT_EQ(GameModeName(none.m_mode), "None");
    EXPECT_EQ(none.m_player, "Player");
    EXPECT_EQ(none.m_trainer, "Trainer");
    EXPECT_EQ(none.m_server.Host(), "Trainer");
    EXPECT_EQ(none.m_channel, "#tr");
    SServerPlayData tutorial(2, "Trainer", "#tr");
    EXPECT_EQ(GameModeName(tutorial.m_mode), "Trainer");
    EXPECT_EQ(GameModeName(5), "");

    // The third argument decides the initiative, and of these values only 1 grants it. It is not
    // the mode, which is 4 below although 1 was passed.
    EXPECT_TRUE(SServerPlayData("me", "NullAI", 1, "#ai").m_initiative);
    EXPECT_FALSE(SServerPlayData("me", "NullAI", 2, "#ai").m_initiative);
    EXPECT_FALSE(SServerPlayData("me", "NullAI", 7, "#ai").m_initiative);
    SServerPlayData ai("me", "NullAI", 1, "#ai");
    EXPECT_EQ(ai.m_mode, 4);
    EXPECT_EQ(ai.m_server.Port(), 0);

    SServerPlayData play = PlayData("ann bob quorvel 6667 #gc12 1");
    const std::string line = RecordLine(play);
    EXPECT_EQ(line, ":kzlobby ServerPlayData :ann bob quorvel 6667 #gc12 1");
    SRecordHolder holder;
    // A date and time in front of the line must not disturb the split: the noun still comes out as
    // "kzlobby".
    ASSERT_TRUE(ParseRecordLine("2026/12/15 18:00:00  " + line, holder));
    EXPECT_EQ(holder.noun, "kzlobby");
    EXPECT_EQ(holder.keyword, "ServerPlayData");
    SServerPlayData back;
    ASSERT_TRUE(ReadRecordBody(holder.body, back));
    EXPECT_EQ(back.m_player, "ann");
    EXPECT_EQ(back.m_server, play.m_server);
    EXPECT_TRUE(back.m_initiative);
}

TEST(ChallengeData, ChallengeLineRoundTrip) {
    // The realm comes last because it may hold spaces: it takes the rest of the line after nine
    // single-word fields. Here C gives rank 2, S layout 1 and B ranks 3.
    SChallengeData data =
        SChallengeData::FromChallengeLine("ann veldt 2 C S C300+10 1747 4 B The Frozen North");
    EXPECT_EQ(data.m_sl, "ann");
    EXPECT_EQ(data.m_channel, "#veldt");
    EXPECT_EQ(data.m_terrain, 2);
    EXPECT_EQ(data.m_rank, 2);
    EXPECT_EQ(data.m_layout, 1);
    // Stops the test on a null clock, which the next lines would dereference.
    ASSERT_TRUE(data.m_clock);
    EXPECT_EQ(data.m_clock->Kind(), 3);
    EXPECT_EQ(data.m_clock->Increment(), 10);
    EXPECT_EQ(data.m_version, 1747);
    EXPECT_EQ(data.m_state, 4);
    EXPECT_EQ(data.m_ranks, 3);
    EXPECT_EQ(data.m_realm, "The Frozen North");
    EXPECT_TRUE(data.RankedAllowed());
    EXPECT_TRUE(data.UnrankedAllowed());
    EXPECT_EQ(data.ChallengeLine(), "ann veldt 2 C S C300+10 1747 4 B The Frozen North");

    // Letters outside the tables: rank 1, layout 0; writing 3 gives 'B'.
    SChallengeData odd = SChallengeData::FromChallengeLine("bob gc1 0 Q X N 1747 7 Z Veldt");
    EXPECT_EQ(odd.m_rank, 1);
    EXPECT_EQ(odd.m_ranks, 1);
    EXPECT_EQ(odd.m_layout, 0);
    EXPECT_EQ(RankModeLetter(3), 'B');
    // Unknown letters are not preserved: Q, X and Z all come back as N, while the clock N and
    // state 7 pass through unchanged.
    EXPECT_EQ(odd.ChallengeLine(), "bob gc1 0 N N N 1747 7 N Veldt");
}

TEST(ChallengeData, AcceptanceLineTouchesOnlyItsFields) {
    SChallengeData data =
        SChallengeData::FromChallengeLine("ann veldt 2 C S C300+10 1747 4 B Far Away Land");
    EXPECT_EQ(data.AcceptanceLine("carl"), "carl veldt C C300+10 1747");
    // Replaces name, channel, rank, clock and version. The line has no terrain, ranks or realm, so
    // those keep the challenge's values, and an acceptance has to be read into the record that
    // already holds the challenge.
    data.ReadAcceptanceLine("dora frost N G90 1800");
    EXPECT_EQ(data.m_sl, "dora");
    EXPECT_EQ(data.m_channel, "#frost");
    EXPECT_EQ(data.m_rank, 1);
    EXPECT_EQ(data.m_clock->Kind(), 2);
    EXPECT_EQ(data.m_version, 1800);
    EXPECT_EQ(data.m_terrain, 2);
    EXPECT_EQ(data.m_ranks, 3);
    EXPECT_EQ(data.m_realm, "Far Away Land");
}

TEST(ChallengeData, RecordBodyRoundTripThroughTheRecordLineReader) {
    SChallengeData data =
        SChallengeData::FromChallengeLine("ann veldt 4 N S L600+0 1747 10 C Sea of Storms");
    const std::string line = RecordLine(data);
    // Terrain 4 is written as Pacifica and state 10 as PLAYING. The R before the realm is m_mark,
    // which the challenge line does not carry.
    EXPECT_EQ(
        line,
        ":kzlobby ChallengeData :ann #veldt Pacifica N S L600+0 1747 PLAYING C R Sea of Storms");
    SRecordHolder holder;
    ASSERT_TRUE(ParseRecordLine(line, holder));
    EXPECT_EQ(holder.keyword, "ChallengeData");
    SChallengeData back;
    ASSERT_TRUE(ReadRecordBody(holder.body, back));
    EXPECT_EQ(back.m_sl, "ann");
    EXPECT_EQ(back.m_channel, "#veldt");
    EXPECT_EQ(back.m_terrain, 4);
    EXPECT_EQ(back.m_state, 10);
    EXPECT_EQ(back.m_ranks, 2);
    EXPECT_EQ(back.m_mark, 'R');
    EXPECT_EQ(back.m_realm, "Sea of Storms");
    EXPECT_EQ(back.m_clock->Kind(), 4);
    EXPECT_EQ(back.m_clock->Base(), 600);

    // A copy keeps its own clock.
    SChallengeData copy = back;
    ASSERT_TRUE(copy.m_clock);
    EXPECT_NE(copy.m_clock.get(), back.m_clock.get());
    EXPECT_EQ(copy.ChallengeLine(), back.ChallengeLine());
}

TEST(ChallengeData, OutOfRangeNumbersNeverReadOutsideTheTables) {
    // Terrain, state and rank from a peer, far outside the tables.
    SChallengeData data =
        SChallengeData::FromChallengeLine("eve gc9 -2147483647 U N N 1747 99999 T Nowhere");
    // Reading keeps a peer's number as it came, without clamping, so the range check has to sit in
    // every table lookup.
    EXPECT_EQ(data.m_terrain, -2147483647);
    EXPECT_EQ(data.m_state, 99999);
    EXPECT_EQ(data.TerrainText(), "");
    EXPECT_EQ(ChallengeStateName(data.m_state), "");
    EXPECT_EQ(ChallengeStateName(-1), "");
    EXPECT_EQ(RankModeLetter(-5), '?');
    // An unknown layout falls back to a real layout name, unlike terrain and state, which give an
    // empty string.
    EXPECT_EQ(LayoutName(77), "Ambervale Layout");
    EXPECT_EQ(LayoutShortName(1), "Symmetric");
    std::ostringstream body;
    data.WriteBody(body);
    // A '-' holds the place of a missing name; an empty one would shift the later words by one
    // when the body is read.
    EXPECT_EQ(body.str(), "eve #gc9 - U N N 1747 - T R Nowhere");
    // The placeholders read back as "not in the table".
    SChallengeData back;
    std::istringstream in(body.str());
    ASSERT_TRUE(back.ReadBody(in));
    // The original numbers are lost on the way: -2147483647 returns as 7 and 99999 as 11.
    EXPECT_EQ(back.m_terrain, 7);
    EXPECT_EQ(back.m_state, 11);
    EXPECT_EQ(back.m_realm, "Nowhere");
    // A default record (terrain -1, state 0) writes too.
    SChallengeData fresh;
    std::ostringstream freshBody;
    fresh.WriteBody(freshBody);
    // Name and realm are empty by default, hence the spaces at both ends. The version is the
    // running program's own, so the expected text is built from it.
    EXPECT_EQ(freshBody.str(),
              " #ai - N S N " + std::to_string(GetFileVersionNumber()) + " NONE N R ");
}

TEST(ChallengeData, NewChallengeRanksFromThePlaceAndThePeople) {
    XQ::CGameDispatcher dispatcher;
    lobbytest::RecordingPlaceSink sink;
    auto place = XQ::CPlace::Make_(&sink, "#veldt", "Veldt~Grass~B,0,1,99999", &dispatcher);
    ASSERT_TRUE(place);
    XQ::SNull_IPerson none;
    XQ::CPerson ranked(&none, "ann", &dispatcher), ranked2(&none, "bob", &dispatcher),
        unranked(&none, "carl", &dispatcher);
    // The records are read before any challenge is built, because the constructor works out the
    // allowed ranks from the people.
    ASSERT_TRUE(ranked.ReadRecord("1,1800,0/0/0/0,0,0,0,3/40,0"));
    ASSERT_TRUE(ranked2.ReadRecord("2,1700,0/0/0/0,0,0,0,5/40,0"));
    ASSERT_TRUE(unranked.ReadRecord("3,0.4,0/0/0/0,0,0,0,1/40,0"));

    // The second person supplies m_sl. One unranked player is enough to bring the ranks down to 1,
    // against 3 for two ranked players in the same place.
    SChallengeData mixed(ranked, unranked, *place);
    EXPECT_EQ(mixed.m_ranks, 1);
    EXPECT_EQ(mixed.m_rank, 1);
    EXPECT_EQ(mixed.m_state, 4);
    EXPECT_EQ(mixed.m_sl, "carl");
    EXPECT_EQ(mixed.m_realm, "Veldt");
    EXPECT_EQ(mixed.m_channel, "#veldt");
    EXPECT_EQ(mixed.m_terrain, -1);
    EXPECT_EQ(mixed.m_layout, 1);
    ASSERT_TRUE(mixed.m_clock);
    EXPECT_EQ(mixed.m_clock->Kind(), 1);

    SChallengeData both(ranked, ranked2, *place);
    EXPECT_EQ(both.m_ranks, 3);
    // Even where both kinds are allowed the challenge starts at rank 1; DefaultRank gives 2 when
    // the ranks are 2.
    EXPECT_EQ(both.m_rank, 1);
    EXPECT_EQ(DefaultRank(2), 2);
}
