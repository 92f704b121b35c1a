/*
 * Checks the evaluation trees that both filter and order cards. Small builders put leaves and
 * lists together; Sorted and Filtered run a tree over the seven fixture cards and return the names
 * as one line. The same tree can act differently in the two uses: an equality leaf filters but
 * gives no order, and cards a key leaves tied fall back to their names. Later tests compile
 * editable trees into this form and feed the sort comparisons that contradict themselves.
 */
#include "editor/sort/sort_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <sstream>

#include "editor/sort/tests/sort_fixture.h"

using namespace qvsorttest;

namespace {

// Field indexes as the sort vocabulary numbers them, only those used by name here; some tests pass
// others, such as 8, 14 and 18, as plain numbers.
enum Field {
    kName = 0,
    kSet = 2,
    kHouse = 4,
    kTarget = 5,
    kTotal = 7,
    kQuantity = 16,
    kAvail = 17
};
enum Op { kEq = 0, kLess = 1, kGreater = 2 };

// The value is a value index, not text. Field 18 or operator 3 gives a null part, which builds a
// leaf that can never be used.
std::unique_ptr<ISortEval> Leaf(bool negate, int field, int op, int value, std::string text = {}) {
    return std::make_unique<CSortLeaf>(negate ? 1 : 0, MakeSortField(field), MakeSortOp(op), value,
                                       std::move(text));
}

std::unique_ptr<ISortEval> List(int kind, std::vector<std::unique_ptr<ISortEval>> children) {
    // The kind must be 1 (SEQ), 2 (AND) or 3 (OR). MakeSortList returns null for 0 and 4, and the
    // Append below does not check for that.
    std::unique_ptr<BSortList> list = MakeSortList(kind);
    for (auto& c : children) list->Append(std::move(c));
    return list;
}

// Takes nodes one by one because an initializer list would have to copy them, and unique_ptr
// cannot be copied. The fold appends from left to right, so children keep the order written; a
// named pointer passed in is emptied as well.
template <class... T> std::vector<std::unique_ptr<ISortEval>> Kids(T&&... nodes) {
    std::vector<std::unique_ptr<ISortEval>> v;
    (v.push_back(std::move(nodes)), ...);
    return v;
}

class SortModelTest : public ::testing::Test {
protected:
    std::string Sorted(const ISortEval* key) {
        auto v = Pointers(entries);
        SortCollectionEntries(v, key);
        return Names(v);
    }
    std::string Filtered(const ISortEval* filter) {
        auto v = Pointers(entries);
        FilterCollectionEntries(v, filter);
        // Sorting by name after the filter makes the result depend only on which cards were kept.
        SortCollectionEntries(v, nullptr);
        return Names(v);
    }
    std::vector<CollectionEntry> entries = FixtureEntries();
};

} // namespace

TEST_F(SortModelTest, NoKeyAndEqualityKeyOrderByCaseSensitiveName) {
    const std::string byName = "Bravo Charlie Delta Echo Golf Hotel alpha";
    EXPECT_EQ(Sorted(nullptr), byName);
    auto eq = Leaf(false, kHouse, kEq, 3);
    // Equality says only whether a card matches, not which of two comes first, so the key is
    // unusable for ordering and the names decide.
    EXPECT_FALSE(eq->CanUse(kSortModeOrder));
    EXPECT_TRUE(eq->CanUse(kSortModeFilter));
    EXPECT_EQ(Sorted(eq.get()), byName);
    EXPECT_EQ(Filtered(eq.get()), "Charlie Delta");
}

TEST_F(SortModelTest, NegatedHouseEqualityKeepsHouselessCards) {
    auto notHope = Leaf(true, kHouse, kEq, 3);
    // House 0 is simply not 3, so houseless alpha passes along with the other houses.
    EXPECT_EQ(Filtered(notHope.get()), "Bravo Echo Golf Hotel alpha");
}

TEST_F(SortModelTest, LessOnTotalFiltersAndOrders) {
    auto cheap = Leaf(false, kTotal, kLess, 3);
    EXPECT_EQ(Filtered(cheap.get()), "Bravo Delta Golf alpha");
    // Rising totals 0 1 2 2 3 4 5, Golf before alpha on the tie by name.
    EXPECT_EQ(Sorted(cheap.get()), "Bravo Delta Golf alpha Charlie Hotel Echo");

    auto dear = Leaf(true, kTotal, kLess, 3);
    auto v = Pointers(entries);
    SortCollectionEntries(v, dear.get());
    std::vector<int> totals;
    for (const CollectionEntry* e : v) totals.push_back(e->Card().cost.Total());
    // Only the totals are compared, so the test says nothing about which of the two cards with
    // total 2 comes first.
    EXPECT_EQ(totals, (std::vector<int>{5, 4, 3, 2, 2, 1, 0}));
    // Equal totals: "before" both ways, so the key leaves them to the sort.
    const CollectionEntry& golf = entries[5];
    const CollectionEntry& alpha = entries[1];
    // Negated "less" means "not less": 2 is not below 2 in either direction, so both answers are
    // true. That is no strict ordering, and std::sort could not be given such a comparison
    // directly.
    EXPECT_TRUE(CollectionOrder(dear.get(), golf, alpha));
    EXPECT_TRUE(CollectionOrder(dear.get(), alpha, golf));
}

TEST_F(SortModelTest, SeqOrdersByChildrenInTurnAndSkipsEqualityWhenOrdering) {
    auto seq = List(1, Kids(Leaf(false, kTotal, kLess, 0), Leaf(false, kName, kLess, 0)));
    // The first child leaves Golf and alpha tied at 2; the second, by name, puts Golf first.
    EXPECT_EQ(Sorted(seq.get()), "Bravo Delta Golf alpha Charlie Hotel Echo");
    auto byTotalDesc = List(1, Kids(Leaf(false, kHouse, kEq, 3), Leaf(false, kTotal, kGreater, 0)));
    // The house child is passed over when ordering, so the falling totals 5 4 3 2 2 1 0 decide
    // alone.
    EXPECT_EQ(Sorted(byTotalDesc.get()), "Echo Hotel Charlie Golf alpha Delta Bravo");
    // As a filter the equality child counts.
    EXPECT_EQ(Filtered(byTotalDesc.get()), "Charlie Delta");
}

TEST_F(SortModelTest, EmptyListsFilterAndOrderAsTheirKind) {
    auto emptyAnd = MakeSortList(2);
    auto emptyOr = MakeSortList(3);
    auto emptySeq = MakeSortList(1);
    const CollectionEntry& a = entries[0];
    const CollectionEntry& b = entries[1];
    EXPECT_EQ(Filtered(emptyAnd.get()), "Bravo Charlie Delta Echo Golf Hotel alpha");
    // With no child to object, AND answers true in both directions, while the empty OR below
    // answers false. Both leave cards tied, so the order falls back to names.
    EXPECT_TRUE(emptyAnd->Compare(a, b));
    EXPECT_TRUE(emptyAnd->Compare(b, a));
    EXPECT_EQ(Filtered(emptyOr.get()), "");
    EXPECT_FALSE(emptyOr->Compare(a, b));
    EXPECT_EQ(Sorted(emptyOr.get()), "Bravo Charlie Delta Echo Golf Hotel alpha");
    EXPECT_EQ(Filtered(emptySeq.get()), "Bravo Charlie Delta Echo Golf Hotel alpha");
    EXPECT_EQ(Sorted(emptySeq.get()), "Bravo Charlie Delta Echo Golf Hotel alpha");
}

TEST_F(SortModelTest, AndOrCombineUsableChildren) {
    // AND: house 3 and total below 2; OR: house 3 or total below 1.
    auto both = List(2, Kids(Leaf(false, kHouse, kEq, 3), Leaf(false, kTotal, kLess, 2)));
    // Delta has house 3 and total 1. Charlie fails on total 3, and Bravo, with total 0, fails on
    // house 2.
    EXPECT_EQ(Filtered(both.get()), "Delta");
    auto either = List(3, Kids(Leaf(false, kHouse, kEq, 3), Leaf(false, kTotal, kLess, 1)));
    EXPECT_EQ(Filtered(either.get()), "Bravo Charlie Delta");
    // A leaf without field or operator is never used.
    auto dead = Leaf(false, 18, 3, 0);
    EXPECT_FALSE(dead->CanUse(kSortModeFilter));
    EXPECT_FALSE(dead->CanUse(kSortModeOrder));
    auto withDead = List(3, Kids(Leaf(false, 18, kEq, 0)));
    // With its only child unusable, the OR behaves like an empty one and keeps no card.
    EXPECT_EQ(Filtered(withDead.get()), "");
}

TEST_F(SortModelTest, FieldValues) {
    CollectionEntry golf;
    golf.number = 430;
    EXPECT_EQ(MakeSortField(kSet)->IntValue(golf), 1) << "set 1 is tried before set 0";
    CardDataEntry& targets = GetCardDataManager().GetOrCreateEntry(900);
    targets.record.number = 900;
    CollectionEntry t;
    t.number = 900;
    auto target = MakeSortField(kTarget);
    // A single bit gives its position plus one: 1 gives 1 and 128 gives 8. Mask 6 has two bits and
    // takes the lower, giving 2, but the pairs 3 and 12 have kinds of their own, 9 and 10.
    for (auto [mask, kind] : {std::pair{3, 9}, {12, 10}, {0, 0}, {1, 1}, {6, 2}, {128, 8}}) {
        targets.record.targetType = mask;
        EXPECT_EQ(target->IntValue(t), kind) << mask;
    }
    CollectionEntry four;
    four.number = 11;
    four.copies = 4;
    four.allotted = 1;
    // Of 4 copies 1 is allotted: field 16 reads that 1, field 17 the 3 that are left.
    EXPECT_EQ(MakeSortField(kQuantity)->IntValue(four), 1);
    EXPECT_EQ(MakeSortField(kAvail)->IntValue(four), 3);
    // Primary and secondary read the house's spheres: Echo is house 1.
    EXPECT_EQ(MakeSortField(14)->IntValue(entries[4]), 3);
    EXPECT_EQ(MakeSortField(15)->IntValue(entries[4]), 2);
    EXPECT_EQ(MakeSortField(8)->IntValue(entries[1]), 2) << "alpha's Order count";
    // Indexes just past the valid ones give null rather than an exception; leaves without a field
    // or operator rely on this.
    EXPECT_EQ(MakeSortField(18), nullptr);
    EXPECT_EQ(MakeSortOp(3), nullptr);
    EXPECT_EQ(MakeSortList(0), nullptr);
    EXPECT_EQ(MakeSortList(4), nullptr);
}

TEST_F(SortModelTest, CompiledEditableTreeMatchesItsForm) {
    CSortNeutList seq(1);
    seq.Append(std::make_unique<CSortNeutLeaf>(CSortNeutLeaf::FromText(true, kHouse, kEq, "Hope")));
    seq.Append(
        std::make_unique<CSortNeutLeaf>(CSortNeutLeaf::FromPosition(false, kTotal, kGreater, 0)));
    auto key = CompileSortTree(&seq);
    ASSERT_NE(key, nullptr);
    // House 3 drops Charlie and Delta, and "Total greater than 0" drops Bravo, whose total is 0.
    EXPECT_EQ(Filtered(key.get()), "Echo Golf Hotel alpha") << "the greater leaf filters too";
    EXPECT_EQ(Sorted(key.get()), "Echo Hotel Charlie Golf alpha Delta Bravo");
    EXPECT_EQ(CompileSortTree(nullptr), nullptr);

    std::ostringstream out;
    seq.Write(out, 2);
    // A list's Write puts out only its opening line. The caller writes the children, with their
    // own indent, and no closing line appears.
    for (const auto& child : seq.children) child->Write(out, 4);
    EXPECT_EQ(out.str(), "  (SEQ\r\n    (Not (= House Hope))\r\n    (> Total 0)\r\n");

    CSortNeutLeaf empty;
    EXPECT_EQ(empty.field, 18);
    EXPECT_EQ(empty.op, 0);
    EXPECT_EQ(empty.value, -1);
    CSortNeutLeaf artist = CSortNeutLeaf::FromPosition(false, 1, kEq, 0);
    // Field 1 has its first value index at 1, so position 0 becomes value 1, and Position takes
    // that offset off again.
    EXPECT_EQ(artist.value, 1);
    EXPECT_EQ(artist.Position(), 0);
}

// Answers that follow no order at all: the sort must still only permute.
class SCoinFlip : public ISortEval {
public:
    // A fixed seed repeats the same answers on each run, so a failure can be reproduced.
    explicit SCoinFlip(unsigned seed) : m_rng(seed) {}
    bool CanUse(int) const override { return true; }
    bool Compare(const CollectionEntry&, const CollectionEntry&) const override {
        return (m_rng() & 1u) != 0;
    }
    bool Test(const CollectionEntry&) const override { return true; }

private:
    // Mutable because Compare is const, yet each call must draw the next number.
    mutable std::mt19937 m_rng;
};

TEST_F(SortModelTest, SortStaysInsideTheRangeForEveryAnswerPattern) {
    std::vector<CollectionEntry> many;
    for (int i = 0; i < 300; ++i) {
        CollectionEntry e = entries[static_cast<std::size_t>(i) % entries.size()];
        // Seven cards repeated over 300 entries give many ties; the varying copies keep the Avail
        // field from being the same everywhere.
        e.copies = i % 5;
        many.push_back(e);
    }
    std::vector<std::unique_ptr<ISortEval>> keys;
    // Negated leaves answer true both ways on ties, and the childless AND and OR give one fixed
    // answer. With the two random keys this makes 9 keys, each run at 7 sizes.
    keys.push_back(Leaf(true, kTotal, kLess, 0));
    keys.push_back(Leaf(true, kName, kGreater, 0));
    keys.push_back(MakeSortList(1));
    keys.push_back(MakeSortList(2));
    keys.push_back(MakeSortList(3));
    keys.push_back(List(2, Kids(Leaf(true, kTotal, kLess, 0), Leaf(false, kAvail, kGreater, 0))));
    keys.push_back(List(3, Kids(Leaf(true, kTotal, kGreater, 0), Leaf(true, kName, kLess, 0))));
    keys.push_back(std::make_unique<SCoinFlip>(7));
    keys.push_back(std::make_unique<SCoinFlip>(8));
    for (std::size_t k = 0; k < keys.size(); ++k) {
        for (std::size_t n : {0u, 1u, 2u, 7u, 8u, 15u, 300u}) {
            std::vector<const CollectionEntry*> v;
            // Pointers are taken only after many is complete; a later push_back could move the
            // entries and leave them dangling.
            for (std::size_t i = 0; i < n; ++i) v.push_back(&many[i]);
            auto before = v;
            SortCollectionEntries(v, keys[k].get());
            // Sorting both lists by address compares them as sets, so a lost or doubled entry
            // shows while the order the key produced does not matter.
            std::sort(before.begin(), before.end());
            auto after = v;
            std::sort(after.begin(), after.end());
            EXPECT_EQ(after, before) << "key " << k << ", " << n << " entries";
        }
    }
}

TEST_F(SortModelTest, SortIsStableForTies) {
    // Equal names and no key: the input order stays.
    std::vector<CollectionEntry> same(20, entries[0]);
    auto v = Pointers(same);
    // Reversed first, so the addresses fall: a sort that broke ties by address would turn them
    // round and fail.
    std::reverse(v.begin(), v.end());
    auto expect = v;
    SortCollectionEntries(v, nullptr);
    EXPECT_EQ(v, expect);
}

TEST_F(SortModelTest, ListOfAnUnknownKindCompilesToANeutralList) {
    CSortNeutList odd(7);
    odd.Append(std::make_unique<CSortNeutLeaf>(false, kHouse, kEq, 3));
    auto key = CompileSortTree(&odd);
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(Sorted(key.get()), "Bravo Charlie Delta Echo Golf Hotel alpha");
    // The list kind is unknown, but its child still filters to house 3. The order above is by
    // name, as the only child is an equality leaf.
    EXPECT_EQ(Filtered(key.get()), "Charlie Delta");
}
