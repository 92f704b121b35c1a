// The Emberlight catalogue as the build installs it: every card of the
// Emberlight files has a cost and a rules text, the fixed rarities show, and
// the card data written from the library verifies with the revision cards'
// equivalents.
#include <gtest/gtest.h>

#include <string>

#include "carddata/card_data.h"
#include "cards/card_sets.h"
#include "spells/spell_registry.h"
#include "testsupport/catalogue_fixture.h"
#include "testsupport/test_dirs.h"

namespace {

const bool kCardSets = (InstallCardSets(), true);

// The cards of the revision, sound and mirage files.
constexpr int kCards[] = {615, 616, 617, 666, 672, 600, 928, 1083, 43, 618};

struct EmberlightCatalogueTest : qvtest::InstalledCatalogue {
    EmberlightCatalogueTest() : InstalledCatalogue("Cache/CardText-Emberlight.txt") {}
};

TEST_F(EmberlightCatalogueTest, EveryCardHasACostOfItsTierAndARulesText) {
    EXPECT_GT(texts, 0);
    for (int n : kCards) {
        ASSERT_TRUE(IsCardRegistered(n)) << n;
        const CSpellCost& cost = table.GetCost(n);
        EXPECT_GT(cost.GetHouse(), 0) << n;
        EXPECT_GE(cost.Total(), 1) << n;
        EXPECT_LE(cost.Total(), 4) << n;
        EXPECT_FALSE(table.GetText(n, 0).empty()) << n;
    }
    // A revision card has its base card's house.
    for (auto [revision, base] : {std::pair{615, 22}, {616, 333}, {617, 210}, {43, 83}, {618, 170}})
        EXPECT_EQ(table.GetCost(revision).GetHouse(), table.GetCost(base).GetHouse()) << revision;
    // The Seelie Court: a lasting effect on one structure, tier 2, of Life.
    ASSERT_TRUE(IsCardRegistered(603));
    EXPECT_EQ(table.GetCost(603).Total(), 2);
    EXPECT_EQ(table.GetCost(603).GetHouse(), 2);
    EXPECT_EQ(table.GetCost(603).GetSpare(), 0);
    EXPECT_FALSE(table.GetText(603, 0).empty());
    // Bleak Isle II's helper keeps its text.
    EXPECT_EQ(table.GetEntry(617).helper, 4272);
    EXPECT_FALSE(table.GetText(4272, 0).empty());
}

TEST_F(EmberlightCatalogueTest, TheFixedRaritiesShow) {
    struct Case {
        int number, shown;
    } cases[] = {{43, 4}, {600, 5}, {672, 5}, {928, 5}, {1083, 5}, {666, 1}, {617, 1}};
    for (const Case& c : cases) EXPECT_EQ(table.GetCost(c.number).GetSpare(), c.shown) << c.number;
}

TEST_F(EmberlightCatalogueTest, TheCardDataFileVerifiesWithTheRevisionsEquivalents) {
    std::string path = (qvtest::FreshDir("emberlight-catalogue") / "cards.ncd").string();
    ASSERT_TRUE(table.SaveCardDataFile(path));
    CardDataManager read;
    ASSERT_TRUE(read.LoadCardDataFile(path));
    EXPECT_EQ(read.VerifyAll(), 0);
    struct Case {
        int number, equiv;
    } cases[] = {{615, 22}, {616, 333}, {617, 210}, {43, 83}, {618, 170}, {666, 0}};
    for (const Case& c : cases) EXPECT_EQ(read.GetRecord(c.number).equiv, c.equiv) << c.number;
}

} // namespace
