/*
 * Checks the cost of a spell as signed counts of six spheres plus a house and a spare value. Most
 * tests build a cost with Counts, run one operation and compare all six counts at once through
 * CountsOf, so a change to the wrong sphere shows too. The house names a first and a second
 * sphere, which setting by house, the sort key and transmuting rely on. Reading from text or an
 * archive is checked to replace the whole cost or, when refused, to leave it as it was.
 */
#include "spells/spell_cost.h"

#include <gtest/gtest.h>

#include <sstream>

#include "foundation/archive.h"

namespace {

// Spheres in loop order: Order 1, Strife 2, Clarity 4, Mystery 8, Will 16, World 32.
CSpellCost Counts(int house, std::array<int, 6> c) {
    // The counts are set sphere by sphere, so they may lie outside the house's two spheres and may
    // be negative. The spare keeps its default.
    CSpellCost cost;
    cost.SetHouse(house);
    for (int i = 0; i < 6; ++i) cost.SetCount(CSpellCost::kSpheres[i], c[i]);
    return cost;
}

// Reads the stored counts with their sign, unlike GetCountOf, which does not go below 0.
std::array<int, 6> CountsOf(const CSpellCost& cost) {
    std::array<int, 6> c{};
    for (int i = 0; i < 6; ++i) c[i] = cost.GetCount(CSpellCost::kSpheres[i]);
    return c;
}

constexpr int kLife = 2, kMaking = 1, kWar = 11;

TEST(SpellCostTest, SetUsesTheHouseSpheresAndPseudoSpheres) {
    CSpellCost cost;
    cost.Set(kLife, 2, 1); // Life: Clarity, then World
    EXPECT_EQ(CountsOf(cost), (std::array<int, 6>{0, 0, 2, 0, 0, 1}));
    EXPECT_EQ(cost.GetCountOf(CSpellCost::kFirstSphere), 2);
    EXPECT_EQ(cost.GetCountOf(CSpellCost::kSecondSphere), 1);
    EXPECT_EQ(cost.GetSpare(), -1);
    // Setting anew also replaces the 2 and 1 from before with zeros, which the total of 0 further
    // down depends on.
    cost.Set(kLife, 0, 0, 7);
    EXPECT_EQ(cost.GetSpare(), 7);
    // A value that is not a sphere changes nothing and reads 0.
    cost.SetCount(3, 9);
    cost.AddCount(0, 9);
    // 5 is 1 + 4, two sphere bits and not one sphere. The reference must still be writable, so it
    // has to lead somewhere other than the six counts.
    cost.CountRef(5) = 9;
    EXPECT_EQ(cost.Total(), 0);
    EXPECT_EQ(cost.GetCount(3), 0);
}

TEST(SpellCostTest, ArithmeticAndRanges) {
    // The stored -1 counts in the total, -1 + 3 = 2, and in the range. GetCountOf hides it for the
    // reader, while FloorAt changes the count itself.
    CSpellCost a = Counts(kLife, {-1, 3, 0, 0, 0, 0});
    EXPECT_EQ(a.Total(), 2);
    EXPECT_EQ(a.GetRange(), std::make_pair(-1, 3));
    EXPECT_EQ(a.GetCountOf(1), 0); // never below 0
    a.FloorAt(0);
    EXPECT_EQ(CountsOf(a), (std::array<int, 6>{0, 3, 0, 0, 0, 0}));

    CSpellCost b = Counts(0, {1, 1, 0, 2, 0, 0});
    a.Add(b);
    EXPECT_EQ(CountsOf(a), (std::array<int, 6>{1, 4, 0, 2, 0, 0}));
    // 1 - 2 gives -1: subtracting does not stop at 0, so a caller who needs that must floor the
    // result.
    a.Subtract(Counts(0, {2, 0, 0, 0, 0, 0}));
    EXPECT_EQ(a.GetCount(1), -1);
    // Times returns a new cost and leaves b alone, whereas Add, Subtract and MaxWith change the
    // cost they are called on.
    EXPECT_EQ(CountsOf(b.Times(3)), (std::array<int, 6>{3, 3, 0, 6, 0, 0}));
    EXPECT_EQ(CountsOf(b), (std::array<int, 6>{1, 1, 0, 2, 0, 0}));
    b.MaxWith(Counts(0, {0, 5, 0, 1, 0, 2}));
    EXPECT_EQ(CountsOf(b), (std::array<int, 6>{1, 5, 0, 2, 0, 2}));
    // The weights follow sphere order: 1 * 1, 5 * 10, 2 * 1000 and 2 * 100000 add up to 202051, so
    // each digit shows which sphere it came from.
    EXPECT_EQ(b.Dot({1, 10, 100, 1000, 10000, 100000}), 1 + 50 + 2000 + 200000);
    EXPECT_EQ(b.FirstSphere(), 1);
    EXPECT_EQ(b.SphereMask(), 1 | 2 | 8 | 32);
    EXPECT_EQ(CSpellCost().FirstSphere(), 0);
    CSpellCost c = Counts(0, {0, 0, 0, -2, 0, 0});
    c.AddNonZero(Counts(0, {0, 0, 0, 3, 0, 0}));
    EXPECT_EQ(c.GetCount(8), 1);
}

TEST(SpellCostTest, Comparisons) {
    CSpellCost cost = Counts(kLife, {0, 0, 2, 0, 0, 1});
    CSpellCost same = Counts(kWar, {0, 0, 2, 0, 0, 1});
    // Used for the spare of 4, but it also overwrites the counts of War's own spheres, Clarity
    // among them, so the counts are written again afterwards.
    same.Set(kWar, 0, 0, 4);
    same.SetCount(4, 2);
    same.SetCount(32, 1);
    EXPECT_TRUE(cost.Equals(same)); // house and spare are not compared
    EXPECT_TRUE(cost.IsCoveredBy(same));
    EXPECT_TRUE(CSpellCost().IsCoveredBy(Counts(0, {0, 1, 0, 0, 0, 0})));
    // Cover is judged sphere by sphere: the single Clarity fails against 2, however large the
    // other counts are.
    EXPECT_FALSE(cost.IsCoveredBy(Counts(0, {9, 9, 1, 9, 9, 9})));
    EXPECT_TRUE(cost.IsCoveredBy(Counts(0, {0, 0, 5, 0, 0, 1})));
}

TEST(SpellCostTest, TextAndSortKey) {
    EXPECT_EQ(Counts(kLife, {0, 0, 2, 0, 0, 1}).GetText(), "2 Clarity, 1 World");
    // Negative counts are left out of the text just as zeros are.
    EXPECT_EQ(Counts(0, {-1, 0, 0, 0, 3, 0}).GetText(), "3 Will");
    EXPECT_EQ(CSpellCost().GetText(), "");
    EXPECT_EQ(CSpellCost().SortKey(), 0);
    // Life's spheres ordered by bit: Clarity (index 3) before World (index 6).
    EXPECT_EQ(Counts(kLife, {0, 0, 2, 0, 0, 1}).SortKey(), 3 * 1000 + 2 * 100 + 6 * 10 + 1);
    // Making: Order (1) and Will (5).
    EXPECT_EQ(Counts(kMaking, {1, 0, 0, 0, 4, 0}).SortKey(), 1000 + 100 + 50 + 4);
}

TEST(SpellCostTest, TextCodeWritesAndReads) {
    CSpellCost cost = Counts(kLife, {0, 0, 2, 0, 0, 1});
    // The code is a house letter and then all six spheres in fixed order, zeros included. Passing
    // a house replaces the letter alone and moves no counts.
    EXPECT_EQ(cost.GetCode(), "lo0s0c2m0i0d1");
    EXPECT_EQ(cost.GetCode(kMaking), "mo0s0c2m0i0d1");
    EXPECT_EQ(CSpellCost().GetCode(), "-o0s0c0m0i0d0");
    EXPECT_EQ(Counts(kWar, {-3, 12, 0, 0, 0, 0}).GetCode(), "wo0s12c0m0i0d0");

    CSpellCost read;
    read.Set(kWar, 5, 5, 3);
    std::string code = cost.GetCode();
    // False asks for reading. The target starts with another house, other counts and a spare of 3
    // to show that all are replaced; the code carries no spare, so that goes back to -1.
    ASSERT_TRUE(read.Code(code, false, 0));
    EXPECT_TRUE(read.Equals(cost));
    EXPECT_EQ(read.GetHouse(), kLife);
    EXPECT_EQ(read.GetSpare(), -1);
}

TEST(SpellCostTest, MalformedCodesAreRefusedAndChangeNothing) {
    const char* bad[] = {
        "",                        // nothing
        "zo0s0c2m0i0d1",           // unknown house letter
        "lx0s0c2m0i0d1",           // unknown sphere letter
        "ls0o0c2m0i0d1",           // spheres out of order
        "lo0s0c2m0i0",             // a sphere missing
        "lo0s0cxm0i0d1",           // no number
        "lo0s0c2m0i0d1q",          // trailing text
        "lo0s0c99999999999m0i0d1", // out of range
    };
    for (const char* text : bad) {
        // Six different non-zero counts make even a partly applied code visible, including one
        // that fails at its last sphere.
        CSpellCost cost = Counts(kWar, {1, 2, 3, 4, 5, 6});
        std::string code = text;
        EXPECT_FALSE(cost.Code(code, false, 0)) << text;
        EXPECT_EQ(CountsOf(cost), (std::array<int, 6>{1, 2, 3, 4, 5, 6})) << text;
        EXPECT_EQ(cost.GetHouse(), kWar) << text;
    }
}

TEST(SpellCostTest, ArchiveSchemasOneAndTwenty) {
    CSpellCost cost = Counts(kLife, {1, 2, 3, 4, 5, 6});
    auto save = [&](int schema) {
        XQ::CArchive out;
        out.SetObjectSchema(schema);
        cost.Serialize(out);
        EXPECT_EQ(out.GetObjectSchema(), schema);
        return out.Buffer();
    };
    auto ints = [](const std::vector<std::uint8_t>& bytes) {
        XQ::CArchive in(bytes);
        std::vector<int> v;
        while (!in.AtEnd()) v.push_back(in.ReadInt());
        return v;
    };
    // Schema 1: Clarity, Order, World, Will, Strife, Mystery, house.
    EXPECT_EQ(ints(save(1)), (std::vector<int>{3, 1, 6, 5, 2, 4, kLife}));
    EXPECT_EQ(ints(save(20)), (std::vector<int>{1, 2, 3, 4, 5, 6, kLife}));
    // A schema that is neither 1 nor 20 writes nothing at all.
    EXPECT_TRUE(save(2).empty());

    for (int schema : {1, 20}) {
        XQ::CArchive in(save(schema));
        in.SetObjectSchema(schema);
        CSpellCost read;
        read.Set(kWar, 1, 1, 9);
        read.Serialize(in);
        EXPECT_TRUE(read.Equals(cost)) << schema;
        EXPECT_EQ(read.GetHouse(), kLife);
        EXPECT_EQ(read.GetSpare(), -1);
        EXPECT_TRUE(in.AtEnd());
    }
    // The schema is the caller's to keep: saved as 1, read as 20, swapped.
    XQ::CArchive in(save(1));
    in.SetObjectSchema(20);
    CSpellCost swapped;
    swapped.Serialize(in);
    // The first number saved is Clarity's 3, and schema 20 takes the first number as Order.
    EXPECT_EQ(CountsOf(swapped), (std::array<int, 6>{3, 1, 6, 5, 2, 4}));
}

TEST(SpellCostTest, ArchiveRefusesAHouseOutOfRangeAndShortData) {
    XQ::CArchive out;
    out.SetObjectSchema(20);
    // The house comes last, after the counts have been read, so refusing 13 without losing the old
    // Order of 1 means nothing may be stored before the house is checked.
    for (int v : {0, 0, 0, 0, 0, 0, 13}) out.WriteInt(v);
    XQ::CArchive in(out.Buffer());
    in.SetObjectSchema(20);
    CSpellCost cost = Counts(kLife, {1, 0, 0, 0, 0, 0});
    EXPECT_THROW(cost.Serialize(in), XQ::CArchiveException);
    EXPECT_EQ(cost.GetHouse(), kLife);
    EXPECT_EQ(cost.GetCount(1), 1);

    // Ten bytes cannot hold the seven numbers a saved cost needs.
    XQ::CArchive shortIn(std::vector<std::uint8_t>(10, 0));
    shortIn.SetObjectSchema(1);
    EXPECT_THROW(cost.Serialize(shortIn), XQ::CArchiveException);
}

TEST(SpellCostTest, TransmuteKeepsTheHouseAmounts) {
    CSpellCost cost;
    cost.Set(kLife, 2, 1);
    // Amounts move by place in the house: Clarity's 2 goes to Order as first sphere and World's 1
    // to Will as second.
    cost.TransmuteCost(kMaking, nullptr); // Making: Order, Will
    EXPECT_EQ(CountsOf(cost), (std::array<int, 6>{2, 0, 0, 0, 1, 0}));
    EXPECT_EQ(cost.GetHouse(), kMaking);
    // No house, or the same house, changes nothing.
    cost.TransmuteCost(0, nullptr);
    cost.TransmuteCost(kMaking, nullptr);
    EXPECT_EQ(CountsOf(cost), (std::array<int, 6>{2, 0, 0, 0, 1, 0}));
    // Spheres outside the house are lost.
    CSpellCost mixed = Counts(kLife, {0, 7, 2, 0, 0, 1});
    // The 7 Strife is lost although War uses Strife too: that place is filled from Life's first
    // sphere, giving 2, and Clarity gets the 1 of World.
    mixed.TransmuteCost(kWar, nullptr); // War: Strife, Clarity
    EXPECT_EQ(CountsOf(mixed), (std::array<int, 6>{0, 2, 1, 0, 0, 0}));
}

TEST(SpellCostTest, ReadCostTextSetsFromFourValues) {
    // The order is first amount, second amount, house, spare, each after a comma; Set takes the
    // house first instead.
    std::istringstream in(",2,1,2,-1");
    CSpellCost cost;
    ASSERT_TRUE(ReadCostText(in, cost));
    EXPECT_EQ(cost.GetCode(), "lo0s0c2m0i0d1");
    std::istringstream bad(",2,1");
    EXPECT_FALSE(ReadCostText(bad, cost));
    std::istringstream badHouse(",2,1,40,-1");
    EXPECT_FALSE(ReadCostText(badHouse, cost));
    EXPECT_EQ(cost.GetCode(), "lo0s0c2m0i0d1");
}

} // namespace
