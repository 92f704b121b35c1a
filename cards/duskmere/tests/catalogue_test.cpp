// The Duskmere catalogue as the build installs it: every registered card of
// the set has a cost and a rules text under the set's cost rule, and the
// card data written from the card library verifies against it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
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

struct DuskmereCatalogueTest : qvtest::InstalledCatalogue {
    DuskmereCatalogueTest() : InstalledCatalogue("Cache/CardText-Duskmere.txt") {}
};

TEST_F(DuskmereCatalogueTest, EveryRegisteredCardHasACostOfItsTierAndARulesText) {
    EXPECT_GT(texts, 0);
    int cards = 0;
    for (int n = 501; n <= 587; ++n) {
        if (!IsCardRegistered(n)) continue;
        ++cards;
        const CSpellCost& cost = table.GetCost(n);
        EXPECT_GT(cost.GetHouse(), 0) << n;
        // The set's rule: four tiers, 1 to 4 spheres.
        EXPECT_GE(cost.Total(), 1) << n;
        EXPECT_LE(cost.Total(), 4) << n;
        EXPECT_FALSE(table.GetText(n, 0).empty()) << n;
        if (table.GetEntry(n).helper != 0) EXPECT_FALSE(table.GetText(n, 5).empty()) << n;
    }
    EXPECT_EQ(cards, 85);
    // The Abomination file's cards are of its house.
    for (int n = 501; n <= 507; ++n)
        if (IsCardRegistered(n)) EXPECT_EQ(HouseBitFromIndex(table.GetCost(n).GetHouse()), 64) << n;
    // The Body file's, with its strays.
    for (int n : {508, 509, 510, 511, 513, 514, 568, 587})
        if (IsCardRegistered(n)) EXPECT_EQ(HouseBitFromIndex(table.GetCost(n).GetHouse()), 1) << n;
    // The Justice file's cards are of its house; the relation cards and Nemesis cost most.
    for (int n = 536; n <= 542; ++n) {
        EXPECT_TRUE(IsCardRegistered(n)) << n;
        EXPECT_EQ(HouseBitFromIndex(table.GetCost(n).GetHouse()), 16) << n;
    }
    EXPECT_GT(table.GetCost(536).Total(), table.GetCost(537).Total());
    EXPECT_EQ(table.GetCost(541).Total(), table.GetCost(536).Total());
    // Death is house 8 and Despair house 9 in the cost file.
    EXPECT_EQ(table.GetCost(515).GetHouse(), 8);
    EXPECT_EQ(table.GetCost(526).GetHouse(), 9);
    EXPECT_EQ(table.GetEntry(526).helper, 4221);
    // The Making (house 1) and Mind (house 12) files: every card of each,
    // none recording a helper; the summonings of several monsters and the
    // board-wide cards cost most.
    for (int n = 550; n <= 564; ++n) {
        if (n == 562) {
            EXPECT_FALSE(IsCardRegistered(n));
            continue;
        }
        EXPECT_TRUE(IsCardRegistered(n)) << n;
        EXPECT_EQ(table.GetCost(n).GetHouse(), n <= 556 ? 1 : 12) << n;
        EXPECT_EQ(table.GetEntry(n).helper, 0) << n;
    }
    EXPECT_GT(table.GetCost(551).Total(), table.GetCost(550).Total());
    EXPECT_EQ(table.GetCost(555).Total(), 4);
    EXPECT_EQ(table.GetCost(560).Total(), 4);
    // The Nature file (house 4), with its stray 512; the Jade Dragon records
    // its Water, whose text the catalogue holds.
    for (int n : {512, 565, 566, 567, 569, 570, 571}) {
        EXPECT_TRUE(IsCardRegistered(n)) << n;
        EXPECT_EQ(table.GetCost(n).GetHouse(), 4) << n;
        EXPECT_EQ(HouseBitFromIndex(table.GetCost(n).GetHouse()), 512) << n;
    }
    EXPECT_EQ(table.GetEntry(565).helper, 4100);
    EXPECT_GT(table.GetCost(512).Total(), table.GetCost(571).Total());
    // The Unmaking file (house 7), with its stray 586; the Cockatrice records
    // its petrification.
    for (int n : {572, 573, 574, 575, 576, 577, 586}) {
        EXPECT_TRUE(IsCardRegistered(n)) << n;
        EXPECT_EQ(HouseBitFromIndex(table.GetCost(n).GetHouse()), 256) << n;
    }
    EXPECT_EQ(table.GetEntry(572).helper, 4198);
    // The War file (house 11); the cards whose text names a helper.
    for (int n = 578; n <= 584; ++n) {
        EXPECT_TRUE(IsCardRegistered(n)) << n;
        EXPECT_EQ(HouseBitFromIndex(table.GetCost(n).GetHouse()), 32) << n;
    }
    EXPECT_EQ(table.GetEntry(578).helper, 4220);
    EXPECT_EQ(table.GetEntry(580).helper, 4217);
    EXPECT_EQ(table.GetEntry(582).helper, 4219);
    // The whole set is registered: every number of the run but 562 and 585,
    // which no card has.
    for (int n = 501; n <= 587; ++n) EXPECT_EQ(IsCardRegistered(n), n != 562 && n != 585) << n;
}

TEST_F(DuskmereCatalogueTest, TheCardDataFileWrittenFromTheLibraryVerifies) {
    std::string path = (qvtest::FreshDir("duskmere-catalogue") / "cards.ncd").string();
    ASSERT_TRUE(table.SaveCardDataFile(path));
    CardDataManager read;
    ASSERT_TRUE(read.LoadCardDataFile(path));
    EXPECT_EQ(read.VerifyAll(), 0);
    EXPECT_EQ(read.GetName(501), "Volgaris");
    EXPECT_EQ(read.GetName(537), "Alabaster Guardian");
    EXPECT_EQ(read.GetName(515), "Master Vampire");
    EXPECT_EQ(read.GetName(528), "Despond");
    EXPECT_EQ(read.GetName(555), "Belvario's Horn");
    EXPECT_EQ(read.GetName(563), "Memorize");
    EXPECT_EQ(read.GetName(569), "Seed on the Wind");
    // The Rakshasa's form has no card identity: its own authored name.
    EXPECT_EQ(read.GetName(4225), "Rakshasa");
}

} // namespace
