// The set's catalogue as the build installs it: every registered card has a
// cost and a text, and the card data file written from the card library
// verifies against it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "carddata/card_data.h"
#include "cards/card_sets.h"
#include "spells/spell_registry.h"
#include "testsupport/test_dirs.h"

namespace {

const bool kCardSets = (InstallCardSets(), true);

std::string Installed(const std::string& relative) {
    const char* home = std::getenv("QV_BUILD_HOME");
    return std::string(home ? home : ".") + "/" + relative;
}

// The numbers the sets use; the tests' stand-ins live outside them.
bool InSetRange(int n) {
    return (n >= 1 && n < 714) || (n > 800 && n < 929) || (n > 999 && n <= kLastCardNumber);
}

struct CatalogueTest : ::testing::Test {
    CatalogueTest() {
        table.FillFromRegistries();
        texts = table.LoadCardTextFile(Installed("Cache/CardText-Ambervale.txt"));
        std::ifstream costs(Installed("Server/costs.txt"));
        std::string line;
        while (std::getline(costs, line))
            if (line.rfind("**", 0) != 0 && !line.empty()) EXPECT_TRUE(table.ApplyCostLine(line)) << line;
    }
    CardDataManager table;
    int texts = 0;
};

TEST_F(CatalogueTest, EveryRegisteredCardHasACostAndARulesText) {
    EXPECT_GT(texts, 0);
    int cards = 0;
    for (int n = 1; n <= kLastCardNumber; ++n) {
        if (!InSetRange(n) || !IsCardRegistered(n)) continue;
        ++cards;
        const CSpellCost& cost = table.GetCost(n);
        EXPECT_GT(cost.GetHouse(), 0) << n;
        EXPECT_GT(cost.Total(), 0) << n;
        EXPECT_GE(cost.GetSpare(), 0) << n;
        EXPECT_FALSE(table.GetText(n, 0).empty()) << n;
        if (table.GetEntry(n).helper != 0) EXPECT_FALSE(table.GetText(n, 5).empty()) << n;
    }
    EXPECT_GE(cards, 15);
    // Swamp Land records its terrain helper, whose text the catalogue holds.
    EXPECT_EQ(table.GetEntry(84).helper, 4119);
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
