/*
 * Checks how pools of card numbers are chosen from a small catalogue and then used. The fixture
 * installs the catalogue, makes one game current and seeds its shared randomizer, and the tests
 * ask for pools by criterion and parameter, pick from them, walk them with a cursor or tally them
 * in a histogram. The card set switches belong to the current game and change what a pool holds.
 * Draws are counted because clients sharing a seed must make the same number of them to stay in
 * step.
 */
#include "spells/card_pool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "foundation/randomizer.h"
#include "spells/spell_cost.h"
#include "spells/spell_links.h"
#include "testsupport/fake_game.h"
#include "testsupport/pool_catalogue.h"

namespace {

// number, spell type, target type, explicit equivalent, cost total, house
std::vector<CardPoolEntry> Catalogue() {
    // Rows -3, 1097 and 4200 match row 10 in every other column, so only their numbers can keep
    // them out of a pool. Row 1000 matches it too, but depends on its card set.
    return {
        {-3, 1, 16, 0, 3, 1},   {10, 1, 16, 0, 3, 1},   {11, 3, 3, 0, 2, 2},
        {12, 4, 12, 0, 3, 6},   {13, 1, 1, 0, 1, 0},    {14, 2, 128, 0, 3, 5},
        {15, 3, 4, 0, 4, 1},    {615, 1, 2, 22, 3, 3},  {1000, 1, 16, 0, 3, 1},
        {1097, 1, 16, 0, 3, 1}, {4200, 1, 16, 0, 3, 1},
    };
}

// The sentry is declared after the game because it needs the game's context, and so it is also
// destroyed first.
class CardPoolTest : public ::testing::Test {
protected:
    void SetUp() override { game.context.CreateSharedRandomizer(1234567); }
    int Draws() const { return game.context.SharedRandomizer()->GetDrawCount(); }

    qvtest::PoolCatalogueScope pools{&Catalogue};
    qvtest::FakeGame game;
    SGameSentry sentry{game.context};
};

bool Holds(const CardPool& pool, int number) {
    return std::find(pool.begin(), pool.end(), number) != pool.end();
}

TEST_F(CardPoolTest, CriteriaOverTheCatalogue) {
    // Criterion 1 goes by total cost. In the packed criterion, type 7 takes spell types 3 and 4
    // (rows 11, 12 and 15). House bits are not house numbers: 1 | 4 lets in houses 1 and 6, but
    // not 615 of house 3.
    struct Case {
        int criterion, parameter;
        CardPool expected;
    } cases[] = {
        {1, 3, {10, 12, 14, 615}},
        {2, PackPoolCriteria(0, 1, 4095), {10, 13, 615}},
        {2, PackPoolCriteria(0, 7, 0), {11, 12, 15}},
        {2, PackPoolCriteria(256, 0, 0), {11}},           // both minion bits
        {2, PackPoolCriteria(512, 0, 0), {12}},           // both group bits
        {2, PackPoolCriteria(4, 0, 0), {12, 15}},         // shares a bit
        {2, PackPoolCriteria(0, 0, 1 | 4), {10, 12, 15}}, // Body and Making
        {3, 0, {10, 11, 12, 13, 14, 15}},                 // 615 stands for 22
        {5, 0, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetCardPool(c.criterion, c.parameter), c.expected)
            << c.criterion << "/" << c.parameter;
    // The Gildmoor card is off by default, 1097 and above never count.
    EXPECT_FALSE(Holds(GetCardPool(1, 3), 1000));
    // Addresses are compared: asking again answers the same pool object, not an equal copy.
    EXPECT_EQ(&GetCardPool(1, 3), &GetCardPool(1, 3));
}

// Card 13 costs 3 here but 1 in the main catalogue, so a cost 3 pool of just 13 can only come from
// this one.
std::vector<CardPoolEntry> OneCard() {
    return {{13, 1, 1, 0, 3, 0}};
}

TEST_F(CardPoolTest, APoolOfAnotherCatalogueNeverStandsIn) {
    // Kept as a reference, not a copy, so the last check would notice if the other catalogue's
    // pool had overwritten it.
    const CardPool& before = GetCardPool(1, 3);
    ASSERT_EQ(before, (CardPool{10, 12, 14, 615}));
    {
        qvtest::PoolCatalogueScope other(&OneCard);
        EXPECT_EQ(InstalledCardPoolCatalogue(), &OneCard);
        EXPECT_EQ(GetCardPool(1, 3), CardPool{13});
    }
    EXPECT_EQ(InstalledCardPoolCatalogue(), &Catalogue);
    EXPECT_EQ(GetCardPool(1, 3), (CardPool{10, 12, 14, 615}));
    // Pools are kept for the run: the one read before is still whole.
    EXPECT_EQ(before, (CardPool{10, 12, 14, 615}));
}

TEST_F(CardPoolTest, TheFixedListKeepsItsOrderAndDropsSetsSwitchedOff) {
    const CardPool& pool = GetCardPool(4, 0);
    ASSERT_EQ(pool.size(), 52u); // 1008 and 1026 are Gildmoor cards
    EXPECT_EQ(pool.front(), 80);
    EXPECT_EQ(pool.back(), 579);
    EXPECT_FALSE(Holds(pool, 1008));

    // 63 is the default 31 plus 32 for Gildmoor, which adds the two missing cards: 52 + 2 = 54.
    // The pool is asked for again because the reference above was taken under the old switches.
    SetGameCardSets(63);
    EXPECT_EQ(GetCardPool(4, 0).size(), 54u);
    EXPECT_TRUE(Holds(GetCardPool(1, 3), 1000));
}

TEST_F(CardPoolTest, SwitchesBelongToTheGame) {
    qvtest::FakeGame other("other");
    {
        SGameSentry inOther(other.context);
        // Without set A only 615 is left of the four cards that cost 3.
        SetGameCardSets(CardSetMaskFromText("-A"));
        EXPECT_TRUE(GetCardPool(1, 3) == CardPool{615});
    }
    // The first game keeps the defaults, whatever the other one chose.
    EXPECT_EQ(GameCardSets(), DefaultCardSetMask());
    EXPECT_EQ(GetCardPool(1, 3), (CardPool{10, 12, 14, 615}));
}

TEST_F(CardPoolTest, PicksUnderASetSwitchedOffNeverYieldItsCards) {
    // Duskmere (501..587) is off in this game, whatever else is on.
    SetGameCardSets(CardSetMaskFromText("-D;+G"));
    auto duskmere = [](int n) { return n >= 501 && n <= 587; };
    const CardPool& fixed = GetCardPool(4, 0);
    EXPECT_EQ(std::count_if(fixed.begin(), fixed.end(), duskmere), 0);
    EXPECT_TRUE(Holds(fixed, 1008)); // Gildmoor is on
    // A pick of 0 would mean an empty pool, so it is ruled out as well.
    for (int i = 0; i < 300; ++i) {
        int card = PickPoolCard(4, 0);
        ASSERT_FALSE(duskmere(card)) << card;
        ASSERT_NE(card, 0);
    }
    CardPoolCursor cursor;
    cursor.InitFor(4, 0);
    for (; !cursor.AtEnd(); cursor.Next()) ASSERT_FALSE(duskmere(cursor.Current()));
    // With Duskmere on, the same draws can yield its cards.
    SetGameCardSets(DefaultCardSetMask());
    // Shows that the 300 picks above did not miss Duskmere by luck. The seed is fixed, so the
    // outcome is the same on every run.
    int seen = 0;
    for (int i = 0; i < 300; ++i) seen += duskmere(PickPoolCard(4, 0)) ? 1 : 0;
    EXPECT_GT(seen, 0);
}

// Each entry is a sign and a set letter, split by semicolons, and changes the default mask:
// "-A;+G;" gives 31 - 1 + 32 = 62. One trailing semicolon is accepted, but a lone one, a missing
// sign or an unknown letter answers -1.
TEST_F(CardPoolTest, SwitchTexts) {
    int defaults = DefaultCardSetMask();
    EXPECT_EQ(defaults, 31);
    EXPECT_EQ(CardSetMaskFromText(""), defaults);
    EXPECT_EQ(CardSetMaskFromText("+G"), 63);
    EXPECT_EQ(CardSetMaskFromText("-A;+G;"), 62);
    EXPECT_EQ(CardSetMaskFromText("-D;-F"), defaults & ~(4 | 16));
    for (const char* bad : {"G", "+", "+X", "+G-A", ";"})
        EXPECT_EQ(CardSetMaskFromText(bad), -1) << bad;
}

// An empty pool answers 0 and a pool of one answers its card, both without a draw; a larger pool
// costs exactly one.
TEST_F(CardPoolTest, PicksDrawOnceUnlessThePoolIsSmall) {
    EXPECT_EQ(PickPoolCard(5, 0), 0);
    EXPECT_EQ(PickPoolCard(1, 4), 15); // a pool of one
    EXPECT_EQ(Draws(), 0);
    int card = PickPackedCard(0, 1, 4095);
    EXPECT_TRUE(card == 10 || card == 13 || card == 615);
    EXPECT_EQ(Draws(), 1);

    // The same seed picks the same cards on another client.
    qvtest::FakeGame peer("peer");
    peer.context.CreateSharedRandomizer(1234567);
    SGameSentry inPeer(peer.context);
    EXPECT_EQ(PickPackedCard(0, 1, 4095), card);
}

// The end is reached by stepping back onto the starting entry, so a fresh cursor is not at its end
// even when the pool has a single card.
TEST_F(CardPoolTest, CursorWrapsAndEnds) {
    CardPoolCursor cursor;
    cursor.InitFor(1, 4); // one entry: it is also the last
    EXPECT_EQ(Draws(), 0);
    EXPECT_EQ(cursor.Current(), 15);
    EXPECT_FALSE(cursor.AtEnd());
    cursor.Next();
    EXPECT_EQ(cursor.Current(), 15);
    EXPECT_TRUE(cursor.AtEnd());

    cursor.InitPacked(0, 7, 0);
    const CardPool& pool = GetPackedPool(0, 7, 0);
    std::vector<int> seen;
    int start = cursor.Index();
    while (!cursor.AtEnd()) {
        seen.push_back(cursor.Current());
        cursor.Next();
    }
    EXPECT_EQ(cursor.Index(), start);
    // The walk may start at any entry, so the cards seen are sorted before they are compared with
    // the ascending pool.
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, pool);

    cursor.InitFor(5, 0); // empty
    EXPECT_EQ(cursor.Current(), 0);
    cursor.Next();
    EXPECT_EQ(cursor.Current(), 0);
    EXPECT_TRUE(cursor.AtEnd());
}

// Names for the histogram: two cards share one.
std::string PoolName(int number) {
    switch (number) {
    case 10:
        return "Beacon";
    case 13:
    case 615:
        return "Anvil";
    default:
        return "";
    }
}
const CSpellCost& NoCost(int) {
    static const CSpellCost none;
    return none;
}
std::string NoText(int, int) {
    return {};
}
void NoUse(int) {}
int NoEquivalent(int) {
    return 0;
}

// Tallies go by position in the pool: 0 is card 10, 1 is 13 and 2 is 615. N counts all 12 + 1 + 2
// = 15 tallies, although the printed lines add up to 14, as 13's single tally gives way to 615's
// under their common name.
TEST_F(CardPoolTest, HistogramByName) {
    static const SpellCatalogue::SProvider names{NoCost, PoolName, NoText, NoUse, NoEquivalent};
    SpellCatalogue::SetProvider(&names);
    CardHistogram histogram;
    const CardPool& pool = GetPackedPool(0, 1, 4095); // 10, 13, 615
    histogram.Init(pool);
    for (int i = 0; i < 12; ++i) histogram.Tally(0);
    histogram.Tally(1);
    histogram.Tally(2);
    histogram.Tally(2);
    std::ostringstream out;
    histogram.Print(out);
    // Ascending names; "Anvil" keeps the later entry's tally (615's).
    EXPECT_EQ(out.str(), "card histogram (N = 15):\n  2 Anvil\n 12 Beacon");
    int before = Draws();
    histogram.Sample();
    EXPECT_EQ(Draws(), before + 1);
    // The provider outlasts the test unless it is taken off here, and later tests would then see
    // these names.
    SpellCatalogue::SetProvider(nullptr);
}

} // namespace
