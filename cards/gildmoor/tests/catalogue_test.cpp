// The Gildmoor catalogue as the build installs it: every registered card of
// the set has a cost under the set's rule and a rules text, and the card
// data written from the card library verifies against it.
#include <gtest/gtest.h>

#include <string>

#include "carddata/card_data.h"
#include "cards/card_sets.h"
#include "model/vocabulary.h"
#include "spells/spell.h"
#include "spells/spell_registry.h"
#include "testsupport/catalogue_fixture.h"
#include "testsupport/test_dirs.h"

namespace {

const bool kCardSets = (InstallCardSets(), true);

struct GildmoorCatalogueTest : qvtest::InstalledCatalogue {
    GildmoorCatalogueTest() : InstalledCatalogue("Cache/CardText-Gildmoor.txt") {}
};

TEST_F(GildmoorCatalogueTest, EveryRegisteredCardHasACostOfItsTierAndARulesText) {
    EXPECT_GT(texts, 0);
    for (int n = 1000; n <= 1096; ++n) {
        // Jester at Court is an Emberlight card, checked by that set's test.
        if (!IsCardRegistered(n) || n == 1083) continue;
        const CSpellCost& cost = table.GetCost(n);
        EXPECT_GT(cost.GetHouse(), 0) << n;
        EXPECT_GE(cost.Total(), 1) << n;
        EXPECT_LE(cost.Total(), 4) << n;
        EXPECT_FALSE(table.GetText(n, 0).empty()) << n;
        if (table.GetEntry(n).helper != 0) EXPECT_FALSE(table.GetText(n, 5).empty()) << n;
    }
    // The Abomination file's cards are of house 10, whether or not the
    // library registers them yet: the joined costs carry them.
    for (int n = 1000; n <= 1007; ++n) EXPECT_EQ(table.GetCost(n).GetHouse(), 10) << n;
    // Maloch's Pact records its helper, whose text the card data carries.
    EXPECT_EQ(table.GetEntry(1002).helper, 4339);
    EXPECT_FALSE(table.GetText(1002, 5).empty());
}

TEST_F(GildmoorCatalogueTest, TheCardDataFileWrittenFromTheLibraryVerifies) {
    std::string path = (qvtest::FreshDir("gildmoor-catalogue") / "cards.ncd").string();
    ASSERT_TRUE(table.SaveCardDataFile(path));
    CardDataManager read;
    ASSERT_TRUE(read.LoadCardDataFile(path));
    EXPECT_EQ(read.VerifyAll(), 0);
}

} // namespace
