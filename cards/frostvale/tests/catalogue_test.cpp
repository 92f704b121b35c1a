// The Frostvale catalogue as the build installs it: every registered card
// of the set has a cost under the set's rule and a rules text, and the card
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

struct FrostvaleCatalogueTest : qvtest::InstalledCatalogue {
    FrostvaleCatalogueTest() : InstalledCatalogue("Cache/CardText-Frostvale.txt") {}
};

TEST_F(FrostvaleCatalogueTest, EveryRegisteredCardHasACostOfItsTierAndARulesText) {
    EXPECT_GT(texts, 0);
    // War Drums (928) stands in the Emberlight catalogue.
    for (int n = 801; n <= 927; ++n) {
        if (!IsCardRegistered(n)) continue;
        const CSpellCost& cost = table.GetCost(n);
        EXPECT_GT(cost.GetHouse(), 0) << n;
        EXPECT_GE(cost.Total(), 1) << n;
        EXPECT_LE(cost.Total(), 4) << n;
        EXPECT_FALSE(table.GetText(n, 0).empty()) << n;
        if (table.GetEntry(n).helper != 0) {
            EXPECT_FALSE(table.GetText(n, 5).empty()) << n;
        }
    }
    // Each house file's cards are of its house: Abomination 10, Body 6,
    // Death 8, Despair 9.
    for (int n = 801; n <= 840; ++n) {
        if (!IsCardRegistered(n)) continue;
        const int house = n <= 810 ? 10 : n <= 820 ? 6 : n <= 830 ? 8 : 9;
        EXPECT_EQ(table.GetCost(n).GetHouse(), house) << n;
    }
    // The Hope file's are of house 3.
    for (int n = 841; n <= 850; ++n) {
        if (!IsCardRegistered(n)) continue;
        EXPECT_EQ(table.GetCost(n).GetHouse(), 3) << n;
    }
    // The Justice file's are of house 5.
    for (int n = 851; n <= 861; ++n) {
        if (!IsCardRegistered(n)) continue;
        EXPECT_EQ(table.GetCost(n).GetHouse(), 5) << n;
    }
    // The Life file's are of house 2.
    for (int n = 862; n <= 873; ++n) {
        if (!IsCardRegistered(n)) continue;
        EXPECT_EQ(table.GetCost(n).GetHouse(), 2) << n;
    }
    // The Mind file's are of house 12.
    for (int n = 885; n <= 895; ++n) {
        if (!IsCardRegistered(n)) continue;
        EXPECT_EQ(table.GetCost(n).GetHouse(), 12) << n;
    }
    // The Nature file's are of house 4, the Unmaking file's of 7.
    for (int n = 896; n <= 906; ++n) {
        if (!IsCardRegistered(n)) continue;
        EXPECT_EQ(table.GetCost(n).GetHouse(), 4) << n;
    }
    for (int n = 907; n <= 917; ++n) {
        if (!IsCardRegistered(n)) continue;
        EXPECT_EQ(table.GetCost(n).GetHouse(), 7) << n;
    }
    // The War file's are of house 11; Firewyrm's text names its lava.
    for (int n = 918; n <= 927; ++n) {
        ASSERT_TRUE(IsCardRegistered(n)) << n;
        EXPECT_EQ(table.GetCost(n).GetHouse(), 11) << n;
    }
    EXPECT_EQ(table.GetEntry(919).helper, 4155);
    // The Making file's are of house 1.
    for (int n = 874; n <= 884; ++n) {
        ASSERT_TRUE(IsCardRegistered(n)) << n;
        EXPECT_EQ(table.GetCost(n).GetHouse(), 1) << n;
    }
    // Master Fletcher's text names its helper.
    EXPECT_EQ(table.GetEntry(879).helper, 4322);
    // A revolving card starts in its house's first sphere alone.
    for (int n : {805, 843, 882, 897, 910}) {
        EXPECT_EQ(table.GetCost(n).GetCountOf(CSpellCost::kSecondSphere), 0) << n;
        EXPECT_GT(table.GetCost(n).Total(), 0) << n;
    }
    EXPECT_EQ(table.GetCost(805).Total(), 1);
    // The Withering's total is also its duration.
    EXPECT_EQ(table.GetCost(830).Total(), 3);
    EXPECT_EQ(table.GetCost(830).GetCountOf(CSpellCost::kSecondSphere), 0);
}

TEST_F(FrostvaleCatalogueTest, TheCardDataFileWrittenFromTheLibraryVerifies) {
    std::string path = (qvtest::FreshDir("frostvale-catalogue") / "cards.ncd").string();
    ASSERT_TRUE(table.SaveCardDataFile(path));
    CardDataManager read;
    ASSERT_TRUE(read.LoadCardDataFile(path));
    EXPECT_EQ(read.VerifyAll(), 0);
    // Helpers only their cards make still carry the names they refuse with.
    EXPECT_EQ(read.GetName(4265), "Only One in Play");
    EXPECT_EQ(read.GetName(4294), "Wolf Pack");
    EXPECT_EQ(read.GetName(4304), "Empathy");
    EXPECT_EQ(read.GetName(4309), "Zana's Champion");
    EXPECT_EQ(read.GetName(4311), "Jade Gargoyle");
    EXPECT_EQ(read.GetName(4314), "Orrery");
    EXPECT_EQ(read.GetName(4315), "Prohibition");
    EXPECT_EQ(read.GetName(4320), "Juggernaut's Bulk");
    // Man-Catcher's data names the recruit it is cast on.
    EXPECT_EQ(read.GetRecord(878).targetType, 1);
    EXPECT_EQ(read.GetName(4325), "Narh'u'ha");
}

} // namespace
