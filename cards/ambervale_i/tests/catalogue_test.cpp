// The set's catalogue as the build installs it: every registered card has a
// cost and a text, and the card data file written from the card library
// verifies against it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "carddata/card_data.h"
#include "cards/card_sets.h"
#include "spells/spell_registry.h"
#include "testsupport/catalogue_fixture.h"
#include "testsupport/test_dirs.h"

namespace {

const bool kCardSets = (InstallCardSets(), true);

// The numbers the sets use; the tests' stand-ins live outside them. The
// legend set (400..460) and the Duskmere set (501..587) have catalogue
// files and tests of their own.
bool InSetRange(int n) {
    if (n >= 400 && n <= 460) return false;
    if (n >= 501 && n <= 587) return false;
    // The Frostvale set has a catalogue test of its own.
    if (n >= 801 && n <= 928) return false;
    // So do the Emberlight files, 43, 672 and 1083 among them.
    if ((n >= 600 && n <= 666) || n == 43 || n == 672 || n == 1083) return false;
    // And the Gildmoor set.
    if (n >= 1000 && n <= 1096) return false;
    return (n >= 1 && n < 714) || (n > 800 && n < 929) || (n > 999 && n <= kLastCardNumber);
}

bool IsHouselessMana(int n) {
    static const std::vector<int> numbers = {336, 337, 338, 339, 340, 341, 224, 285, 286, 287, 288,
                                             289, 290, 673, 674, 675, 677, 678, 679, 279, 280, 281,
                                             282, 283, 284, 139, 145, 711, 190, 195, 142};
    return std::find(numbers.begin(), numbers.end(), n) != numbers.end();
}

struct CatalogueTest : qvtest::InstalledCatalogue {
    CatalogueTest() : InstalledCatalogue("Cache/CardText-Ambervale.txt") {}
};

TEST_F(CatalogueTest, EveryRegisteredCardHasACostAndARulesText) {
    EXPECT_GT(texts, 0);
    int cards = 0;
    for (int n = 1; n <= kLastCardNumber; ++n) {
        if (!InSetRange(n) || !IsCardRegistered(n)) continue;
        ++cards;
        const CSpellCost& cost = table.GetCost(n);
        // The houseless mana cards name no house and cost nothing.
        if (IsHouselessMana(n)) {
            EXPECT_EQ(cost.GetHouse(), 0) << n;
            EXPECT_EQ(cost.Total(), 0) << n;
        } else {
            EXPECT_GT(cost.GetHouse(), 0) << n;
            EXPECT_GT(cost.Total(), 0) << n;
        }
        EXPECT_GE(cost.GetSpare(), 0) << n;
        EXPECT_FALSE(table.GetText(n, 0).empty()) << n;
        if (table.GetEntry(n).helper != 0) EXPECT_FALSE(table.GetText(n, 5).empty()) << n;
    }
    // The whole base set: both halves, every house and the houseless mana.
    EXPECT_EQ(cards, 221);
    // Swamp Land records its terrain helper, whose text the catalogue holds.
    EXPECT_EQ(table.GetEntry(84).helper, 4119);
    // So do Haunted Forest, Wasteland, Changelings, Bleak Isle, Void and Volcano.
    for (int n : {207, 346, 72, 210, 91, 92}) {
        EXPECT_NE(table.GetEntry(n).helper, 0) << n;
        EXPECT_FALSE(table.GetText(n, 5).empty()) << n;
    }
    // Out of print.
    for (int n : {210, 333}) EXPECT_GE(table.GetCost(n).GetSpare(), 3) << n;
}

TEST_F(CatalogueTest, TheCardDataFileWrittenFromTheLibraryVerifies) {
    std::string path = (qvtest::FreshDir("catalogue") / "cards.ncd").string();
    ASSERT_TRUE(table.SaveCardDataFile(path));
    CardDataManager read;
    ASSERT_TRUE(read.LoadCardDataFile(path));
    EXPECT_EQ(read.VerifyAll(), 0);
    EXPECT_EQ(read.GetName(155), "Possession");
}

} // namespace
