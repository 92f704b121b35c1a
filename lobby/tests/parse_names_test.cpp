/*
 * Feeds raw server lines through a dispatcher into CParseNames and checks what its owner is shown.
 * 353 replies gather names channel by channel, and the 366 line hands the lists to the owner and
 * empties the parser. The owner resolves channels to places, and it hears of the end only when the
 * parser was told it is in a place.
 */
#include "lobby/parse_names.h"

#include <gtest/gtest.h>

#include "lobby/tests/lobby_fakes.h"

using namespace XQ;
using lobbytest::Line;

namespace {

struct NamesOwner : IParseNames {
    std::map<std::string, CPlace*> places;
    int shown = 0;
    NamePairs realms, games;
    // Starts at -1 so that a reported total of 0 differs from no report.
    int total = -1;
    CPlace* FindPlace(const std::string& channel) override {
        auto it = places.find(channel);
        return it == places.end() ? nullptr : it->second;
    }
    void ShowNames(const NamePairs& r, const NamePairs& g, int t) override {
        ++shown;
        realms = r;
        games = g;
        total = t;
    }
};

} // namespace

TEST(ParseNames, GamesAndRealmsFromTheNameReplies) {
    NamesOwner owner;
    CGameDispatcher dispatcher;
    lobbytest::RecordingPlaceSink sink;
    auto veldt = CPlace::Make_(&sink, "#veldt", "Veldt~a~B,0,1,99999", &dispatcher);
    auto frost = CPlace::Make_(&sink, "#frost", "Frost~b~B,2,1,99999", &dispatcher);
    owner.places = {{"#veldt", veldt.get()}, {"#frost", frost.get()}};
    CParseNames names(&owner, &dispatcher);
    names.SetInPlace(true);
    dispatcher.RouteLine(Line(":quorvel 353 ann = #gc12 :@#Quorvel ann bob"));
    dispatcher.RouteLine(Line(":quorvel 353 ann = #gc13 :carl dora eve"));
    dispatcher.RouteLine(Line(":quorvel 353 ann = #dg2 :fay gus"));
    dispatcher.RouteLine(Line(":quorvel 353 ann = #veldt :ann bob carl"));
    dispatcher.RouteLine(Line(":quorvel 353 ann = #frost :dora eve fay gus"));
    dispatcher.RouteLine(Line(":quorvel 353 ann = #unknown :x y"));
    dispatcher.RouteLine(Line(":quorvel 366 ann * :End of /NAMES list."));
    // Seven different people are named apart from x and y, whose channel the owner cannot find;
    // those two are not counted.
    EXPECT_EQ(owner.shown, 1);
    EXPECT_EQ(owner.total, 7);
    // The word @#Quorvel is not taken for a player, so #gc12 still makes a pair. #gc13 holds three
    // names and is left out.
    EXPECT_EQ(owner.games, (NamePairs{{"#gc12", "ann vs. bob"}, {"#dg2", "fay vs. gus"}}));
    EXPECT_EQ(owner.realms, (NamePairs{{"Veldt", "ann bob carl"}, {"Frost", "dora eve fay gus"}}));
    EXPECT_EQ(names.Total(), 0);
    EXPECT_TRUE(names.Games().empty());
}

TEST(ParseNames, TheEndReachesTheOwnerOnlyInAPlace) {
    NamesOwner owner;
    CGameDispatcher dispatcher;
    CParseNames names(&owner, &dispatcher);
    dispatcher.RouteLine(Line(":quorvel 353 ann = #gc1 :a b"));
    dispatcher.RouteLine(Line(":quorvel 366 ann * :End of /NAMES list."));
    EXPECT_EQ(owner.shown, 0);
    EXPECT_TRUE(names.Games().empty()); // cleared all the same
    names.SetInPlace(true);
    dispatcher.RouteLine(Line(":quorvel 366 ann * :End of /NAMES list."));
    EXPECT_EQ(owner.shown, 1);
    EXPECT_TRUE(owner.realms.empty());
    EXPECT_TRUE(owner.games.empty());
    EXPECT_EQ(owner.total, 0);
}
