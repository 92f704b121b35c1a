#include "model/shared_random.h"

#include <set>

#include "model/tests/rules_fixture.h"

namespace qvtest {
namespace {

using SharedRandomTest = RulesTest;

// SharedRandom(n) is the randomizer's draw with bound n - 1: the same value
// a randomizer seeded alike gives for Draw(n - 1), one draw per call.
TEST_F(SharedRandomTest, IsTheDrawWithBoundOneLess) {
    for (unsigned n : {2u, 3u, 7u, 12u, 100u, 1000u, 200000u}) {
        SCOPED_TRACE(n);
        const int before = Draws();
        const int expected = Predict(n);
        const int got = SharedRandom(n);
        EXPECT_EQ(got, expected);
        EXPECT_GE(got, 0);
        EXPECT_LT(got, static_cast<int>(n));
        EXPECT_EQ(Draws(), before + 1);
        EXPECT_EQ(Shared().GetState(), reference.GetState());
    }
}

TEST_F(SharedRandomTest, BoundsOfOneOrLessDrawNothing) {
    const auto state = Shared().GetState();
    EXPECT_EQ(SharedRandom(0), 0);
    EXPECT_EQ(SharedRandom(1), 0);
    EXPECT_EQ(Draws(), 0);
    EXPECT_EQ(Shared().GetState(), state);
}

TEST_F(SharedRandomTest, BoundTwoAnswersBothValues) {
    std::set<int> seen;
    for (int i = 0; i < 64; ++i) seen.insert(SharedRandom(2));
    EXPECT_EQ(seen, (std::set<int>{0, 1}));
    EXPECT_EQ(Draws(), 64);
}

// Bounds the randomizer would answer with its raw state stay in range.
TEST_F(SharedRandomTest, HugeBoundStaysInRange) {
    EXPECT_LT(SharedRandom(300000), 300000);
    EXPECT_LT(SharedRandom(300000), 300000);
}

TEST_F(SharedRandomTest, HouseBits) {
    std::set<int> any, other;
    for (int i = 0; i < 400; ++i) any.insert(RandomHouseBit());
    EXPECT_EQ(any.size(), 12u);
    EXPECT_EQ(*any.begin(), 1);
    EXPECT_EQ(*any.rbegin(), 2048);
    for (int h = 1; h <= 2048; h <<= 1) {
        SCOPED_TRACE(h);
        other.clear();
        for (int i = 0; i < 300; ++i) other.insert(RandomOtherHouseBit(h));
        EXPECT_EQ(other.count(h), 0u);
        EXPECT_EQ(other.size(), 11u);
    }
}

TEST_F(SharedRandomTest, PicksFromListsAndVectors) {
    int a = 1, b = 2, c = 3;
    std::vector<int*> none;
    EXPECT_EQ(PickRandomFromVector(none), nullptr);
    EXPECT_EQ(PickRandomFromList<int>(nullptr, -1, false), nullptr);
    EXPECT_EQ(Draws(), 0);

    std::vector<int*> items{&a, &b, &c};
    EXPECT_EQ(PickRandomFromVector(items), items[static_cast<std::size_t>(Predict(3))]);

    auto* list = new QVNode<int>(&a);
    list->Append(&b);
    list->Append(&c);
    // A count of 0 picks nothing; -1 counts the list; the pick is 1-based r + 1.
    EXPECT_EQ(PickRandomFromList(list, 0, false), nullptr);
    EXPECT_EQ(PickRandomFromList(list, -1, false), items[static_cast<std::size_t>(Predict(3))]);
    EXPECT_EQ(PickRandomFromList(list, 2, true), items[static_cast<std::size_t>(Predict(2))]);
    EXPECT_EQ(Draws(), 3);
}

// Each draw removes the drawn candidate and what it excludes.
TEST_F(SharedRandomTest, SampleDistinctDropsExclusions) {
    std::vector<int> candidates{10, 11, 12, 20, 21, 30};
    auto sameDecade = [](int v) {
        std::vector<int> out;
        for (int d = 0; d < 10; ++d) out.push_back(v / 10 * 10 + d);
        return out;
    };
    std::vector<int> out;
    SampleDistinct(out, candidates, 5, sameDecade);
    ASSERT_EQ(out.size(), 3u); // one per decade, then none remain
    std::set<int> decades;
    for (int v : out) decades.insert(v / 10);
    EXPECT_EQ(decades, (std::set<int>{1, 2, 3}));
}

} // namespace
} // namespace qvtest
