// The legend set's catalogue as the build installs it: every registered
// card has a cost and a text, the legends cost alike, and the card data
// written from the card library verifies against it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "carddata/card_data.h"
#include "cards/card_sets.h"
#include "spells/spell.h"
#include "spells/spell_registry.h"
#include "testsupport/catalogue_fixture.h"
#include "testsupport/test_dirs.h"

namespace {

const bool kCardSets = (InstallCardSets(), true);

struct LegendCatalogueTest : qvtest::InstalledCatalogue {
    LegendCatalogueTest() : InstalledCatalogue("Cache/CardText-Legends.txt") {}
};

TEST_F(LegendCatalogueTest, EveryRegisteredLegendCardHasACostAndARulesText) {
    EXPECT_GT(texts, 0);
    int cards = 0, legends = 0;
    for (int n = 400; n <= 460; ++n) {
        if (!IsCardRegistered(n)) continue;
        ++cards;
        const CSpellCost& cost = table.GetCost(n);
        EXPECT_GT(cost.GetHouse(), 0) << n;
        EXPECT_GT(cost.Total(), 0) << n;
        EXPECT_FALSE(table.GetText(n, 0).empty()) << n;
        if (table.GetEntry(n).helper != 0) EXPECT_FALSE(table.GetText(n, 5).empty()) << n;
        // The cost rule: every legend is a hero spell of one kind and costs alike.
        if (table.GetRecord(n).spellType == 5) {
            ++legends;
            EXPECT_EQ(cost.Total(), 5) << n;
            EXPECT_EQ(cost.GetSpare(), 2) << n;
        }
    }
    EXPECT_GE(cards, 5);
    EXPECT_GE(legends, 1);
    // Ring of Fire records its Lava, whose text the catalogue holds.
    EXPECT_EQ(table.GetEntry(418).helper, 4155);
}

TEST_F(LegendCatalogueTest, TheCardDataFileWrittenFromTheLibraryVerifies) {
    std::string path = (qvtest::FreshDir("legend-catalogue") / "cards.ncd").string();
    ASSERT_TRUE(table.SaveCardDataFile(path));
    CardDataManager read;
    ASSERT_TRUE(read.LoadCardDataFile(path));
    EXPECT_EQ(read.VerifyAll(), 0);
    EXPECT_EQ(read.GetName(400), "Ostralek");
    EXPECT_EQ(read.GetName(4160), "Once per Game");
}

TEST_F(LegendCatalogueTest, TheWholeSetIsRegisteredWithItsTwelveLegendsAndItsHelpers) {
    int legends = 0;
    for (int n = 400; n <= 460; ++n) {
        // No card of the set has the number 455.
        ASSERT_EQ(IsCardRegistered(n), n != 455) << n;
        if (n == 455) continue;
        legends += table.GetRecord(n).spellType == 5;
    }
    EXPECT_EQ(legends, 12);
    // The cards whose text names a helper: the catalogue's H lines.
    const struct {
        int card, helper;
    } helpers[] = {{438, 4177}, {454, 4103}, {439, 4182}, {441, 4185}, {417, 4283},
                   {426, 4155}, {431, 4155}, {420, 4156}, {418, 4155}};
    for (const auto& h : helpers) {
        EXPECT_EQ(table.GetEntry(h.card).helper, h.helper) << h.card;
        EXPECT_FALSE(table.GetText(h.card, 5).empty()) << h.card;
    }
}

} // namespace
