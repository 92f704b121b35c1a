// The fakes that later tests build on behave like the facets they stand for.
#include <gtest/gtest.h>

#include "testsupport/fake_agents.h"
#include "testsupport/fake_game.h"

namespace {

// Opaque stand-ins: the fakes only compare their addresses.
CPlayer* P(int n) {
    return reinterpret_cast<CPlayer*>(0x1000 + 0x10 * n);
}
// The base 0x2000 keeps these addresses apart from those of P for small n: P(7) is 0x1070, S(1) is
// 0x2010.
CSpell* S(int n) {
    return reinterpret_cast<CSpell*>(0x2000 + 0x10 * n);
}

TEST(FakeKernel, PlayersViewAndEdge) {
    qvtest::FakeKernel k;
    k.players = {P(0), P(1), P(2)};
    EXPECT_EQ(k.GetLocalPlayer(), nullptr); // no view yet
    k.SetView(false);
    EXPECT_EQ(k.GetView(), 1);
    EXPECT_FALSE(k.IsViewTurned());
    EXPECT_EQ(k.GetLocalPlayer(), P(1));
    EXPECT_EQ(k.GetRemotePlayer(), P(0));
    EXPECT_EQ(k.GetPlayer(3), nullptr);
    EXPECT_EQ(k.GetPlayer(-1), nullptr);
    EXPECT_EQ(k.GetPlayerIndex(P(7)), -1);
    // Roles as seen from view 1: the local player has 1, the neutral player 4 and the remote
    // player 2.
    EXPECT_EQ(k.GetPlayerRole(P(1)), 1);
    EXPECT_EQ(k.GetPlayerRole(P(2)), 4);
    EXPECT_EQ(k.GetPlayerRole(P(0)), 2);
    k.SetEdge(P(2)); // the neutral player never gets the edge
    EXPECT_FALSE(k.LocalHasEdge());
    k.SetEdge(P(1));
    EXPECT_EQ(k.GetPlayerByEdge(true), P(1));
    EXPECT_EQ(k.GetPlayerByEdge(false), P(0));
    // Setting player 0 also fills entry 2: the neutral player takes the same house, 5, but keeps a
    // name of its own.
    k.SetPlayer(0, "rival", 5);
    EXPECT_EQ(k.names[2], "!Neutral");
    EXPECT_EQ(k.houses[2], 5);
}

TEST(FakeKernel, PotentsAndDeck) {
    qvtest::FakeKernel k;
    EXPECT_TRUE(k.AddPotent(S(1)));
    EXPECT_FALSE(k.AddPotent(S(1)));
    EXPECT_TRUE(k.CancelPotent(S(1)));
    EXPECT_FALSE(k.CancelPotent(S(1)));

    k.deckHouse = 6;
    k.AddDeckCardToBottom(17, 0);
    k.AddDeckCardToBottom(23, 14);
    // A queued card goes to the top, giving 5, 17, 23; inserting 9 at position 1 then gives 5, 9,
    // 17, 23.
    k.QueueDeckCard(5, 0);
    k.InsertDeckCardAt(1, 9, 0);
    std::vector<int> cards;
    EXPECT_EQ(k.PeekDeck(cards, 10), 4);
    EXPECT_EQ(cards, (std::vector<int>{5, 9, 17, 23}));
    struct Odd : IDeckTest {
        bool Test(int card, int) const override { return card % 2 == 1; }
    } odd;
    // All four cards are odd and pass the test, so the partition must leave their order as it was.
    k.PartitionDeck(odd);
    EXPECT_EQ(k.DrawDeckCard(), (SDeckEntry{5, 0}));
    EXPECT_EQ(k.DrawDeckCard(), (SDeckEntry{9, 0}));
    EXPECT_EQ(k.DrawDeckCard(), (SDeckEntry{17, 0}));
    // Card 23 was added with 14 and comes out with 6, the deckHouse set above; the cards added
    // with 0 keep 0.
    EXPECT_EQ(k.DrawDeckCard(), (SDeckEntry{23, 6}));
    EXPECT_EQ(k.DrawDeckCard(), (SDeckEntry{}));
}

TEST(FakeAgents, TimersFireAndDie) {
    qvtest::FakeOrderAgent agent;
    int fired = 0;
    agent.SetTimer(7, 3, [&](int id) { fired += id; });
    EXPECT_TRUE(agent.timers.Fire(7));
    EXPECT_EQ(fired, 7);
    // Firing does not remove the timer, so the first kill still finds it and the second does not.
    EXPECT_TRUE(agent.KillTimer(7));
    EXPECT_FALSE(agent.KillTimer(7));
    EXPECT_FALSE(agent.timers.Fire(7));
}

} // namespace
