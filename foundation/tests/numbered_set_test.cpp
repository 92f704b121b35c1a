#include "foundation/numbered_set.h"

#include <gtest/gtest.h>

// The set only holds pointers; a stand-in with a group number will do.
class QVCreature {
public:
    explicit QVCreature(int g) : group(g) {}
    int group;
};

namespace {

int GroupOf(const QVCreature* c) {
    return c->group;
}

TEST(NumberedSetTest, LaysOutByGroupThenInsertion) {
    QVCreature a(5), b(2), c(5), d(2), e(9);
    NumberedSet set;
    // Insert in an order unrelated to groups or addresses.
    for (QVCreature* x : {&e, &c, &b, &a, &d}) EXPECT_TRUE(set.Add(x));
    EXPECT_FALSE(set.Add(&c));
    EXPECT_TRUE(set.Contains(&a));
    set.LayOut(GroupOf);
    EXPECT_EQ(set.Ordered(), (std::vector<const QVCreature*>{&b, &d, &c, &a, &e}));
    EXPECT_TRUE(set.IsEmpty());
}

TEST(NumberedSetTest, ReaddedCreatureGoesLastAndNumbersGoOn) {
    QVCreature a(1), b(1), c(1);
    NumberedSet set;
    set.Add(&a);
    set.Add(&b);
    EXPECT_TRUE(set.Remove(&a));
    EXPECT_FALSE(set.Remove(&a));
    set.Add(&a);
    set.LayOut(GroupOf);
    EXPECT_EQ(set.Ordered(), (std::vector<const QVCreature*>{&b, &a}));
    // After a layout the counter is not reset: c comes after a re-added b.
    set.Add(&c);
    set.Add(&b);
    set.LayOut(GroupOf);
    EXPECT_EQ(set.Ordered(), (std::vector<const QVCreature*>{&c, &b}));
}

} // namespace
