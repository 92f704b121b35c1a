// The Unmaking recruit-making policy on its own: the count it makes, the
// shared draws it spends, where it stops, and the same classes on both
// clients of a game.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cards/frostvale/unmaking_layers.h"
#include "foundation/randomizer.h"
#include "interfaces/game_context.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/rules_groups.h"
#include "model/shared_random.h"
#include "model/square.h"
#include "testsupport/card_clients.h"
#include "testsupport/card_game.h"
#include "testsupport/card_test_support.h"

namespace {

using qvtest::CardGame;
using Devolved = TCreateRandomRecruits<0, 256, 0, 70>;

// Calls the recruit-making policy directly on groups placed in a headless game and checks its
// answer, the recruits and its use of the shared randomizer. The cost in draws is the difference
// between two readings of a running counter, so the first reading has to come before the call. The
// last test repeats one call on both clients and compares the kinds that come out.
unsigned Draws() {
    return GetSharedRandomizer()->GetDrawCount();
}

struct RandomRecruitsTest : ::testing::Test {
    qvtest::Headless headless;
    CardGame game;
    CGroup* Empty(int x, int y) { return CreateGroupOnSquare(game.Red(), game.At(x, y)); }
};

TEST_F(RandomRecruitsTest, ACountOfZeroMakesNoRecruitAndDrawsNothing) {
    CGroup* group = Empty(4, 4);
    const unsigned before = Draws();
    EXPECT_TRUE(Devolved{}(group, 0));
    EXPECT_EQ(Draws(), before);
    EXPECT_FALSE(group->GetFirstCreature());
}

TEST_F(RandomRecruitsTest, EachRecruitCostsOneDrawThatSetsItsClass) {
    CGroup* group = Empty(4, 4);
    // Copies the shared state before the call, so the probe replays the same draws without
    // spending any shared ones. Taken after it, the probe would start five draws too late.
    QVRandomizer probe(GetSharedRandomizer()->GetState());
    const unsigned before = Draws();
    ASSERT_TRUE(Devolved{}(group, 5));
    EXPECT_EQ(Draws() - before, 5u);
    std::vector<QVCreature*> made = group->Walk();
    ASSERT_EQ(made.size(), 5u);
    for (QVCreature* c : made) {
        // One probe draw per creature, in the order of the walk: a remainder of 69 gives kind 1, a
        // remainder of 70 gives kind 2.
        const bool swordsman = probe.Draw(99, "probe") % 100 < 70;
        EXPECT_EQ(c->GetKind(), swordsman ? 1 : 2);
        EXPECT_EQ(c->GetHouseBit(), 256);
        EXPECT_EQ(c->GetController(), game.Red());
    }
    // A count of its own replaces the caller's.
    CGroup* two = Empty(6, 6);
    // The extra parentheses keep the commas between the template arguments from splitting the
    // macro's argument.
    EXPECT_TRUE((TCreateRandomRecruits<2, 256, 0, 70>{}(two, 5)));
    EXPECT_EQ(two->Walk().size(), 2u);
    EXPECT_TRUE((TCreateRandomRecruits<2, 256, 0, 70>{}(Empty(8, 8), 0)));
    EXPECT_EQ(game.At(8, 8)->GetGroup()->Walk().size(), 2u);
    // A fixed class draws nothing.
    const unsigned fixed = Draws();
    EXPECT_TRUE((TCreateRandomRecruits<0, 256, 4096, 70>{}(Empty(3, 8), 3)));
    EXPECT_EQ(Draws(), fixed);
    for (QVCreature* c : game.At(3, 8)->GetGroup()->Walk()) EXPECT_EQ(c->GetKind(), 1);
}

TEST_F(RandomRecruitsTest, AFailureAtTheKthRecruitKeepsTheOnesMadeAndStops) {
    // Five already there: the fourth recruit finds the group full.
    CGroup* group = game.Group(game.Red(), 4, 4, 5);
    const unsigned before = Draws();
    // Recruits one to three bring the group from five to eight. The fourth spends its draw before
    // it fails to fit, hence four draws for three recruits; the fifth and sixth are not tried.
    EXPECT_FALSE(Devolved{}(group, 6));
    EXPECT_EQ(group->CountLiving(), 8) << "the three made stay";
    EXPECT_EQ(Draws() - before, 4u) << "no draw after the failing one";
}

struct RandomRecruitsClients : qvtest::CardClients {};

TEST_F(RandomRecruitsClients, OneSeedAndOneSizeGiveTheSameClassesOnBothClients) {
    std::vector<int> kinds[2];
    for (int side : {0, 1}) {
        In(Client(side), [&](CardGame& g) {
            CGroup* group = CreateGroupOnSquare(g.Red(), g.At(5, 5));
            ASSERT_TRUE(Devolved{}(group, 7));
            for (QVCreature* c : group->Walk()) kinds[side].push_back(c->GetKind());
        });
    }
    // Two empty lists would also be equal, so the size is checked as well.
    EXPECT_EQ(kinds[0].size(), 7u);
    EXPECT_EQ(kinds[0], kinds[1]);
    EXPECT_EQ(State(red), State(blue));
}

} // namespace
