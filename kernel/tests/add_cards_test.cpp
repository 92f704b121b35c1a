/*
 * Checks adding cards to a deck by typed name, using a small card table and a target that only
 * records what it is told. The tests hand both to AddCardsToDeck and compare the returned count
 * with the cards put on top and the lines shown. The registry flag that permits this is switched
 * on before each test and off after it, since it lives outside the fixture.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "carddata/card_data.h"
#include "foundation/logstream.h"
#include "foundation/settings.h"
#include "kernel/game/add_cards.h"
#include "testsupport/test_dirs.h"

namespace {

struct Target : IAddCardsTarget {
    std::vector<int> deck;
    std::vector<std::pair<std::string, std::string>> lines;
    void PutOnTop(int card) override { deck.push_back(card); }
    void ShowLine(const std::string& title, const std::string& text) override {
        lines.emplace_back(title, text);
    }
};

class AddCards : public ::testing::Test {
protected:
    void SetUp() override {
        // Only the first element names std::pair, which fixes the type of the braced list; the
        // others convert to it. Two names share "Fire" for the ambiguous case, while "Fro" fits
        // one.
        for (auto [n, name] : {std::pair{10, "Fire Ant"}, {12, "Fire Wall"}, {14, "Frost"}}) {
            table.GetOrCreateEntry(n).record.name = name;
            table.GetOrCreateEntry(n).record.number = n;
        }
        WriteRegistryFlag("Debug", "AllowAddCards", kFlagOn);
    }
    void TearDown() override { WriteRegistryFlag("Debug", "AllowAddCards", kFlagOff); }
    CardDataManager table;
    Target target;
};

} // namespace

TEST_F(AddCards, OneMatchTwoMatchesAndNone) {
    std::filesystem::path log = qvtest::FreshDir("addcards") / "log.txt";
    LogStream().OpenFile(log.string());
    int saved = LogStream().GetThreshold();
    LogStream().SetThreshold(5);
    EXPECT_EQ(AddCardsToDeck(4, "  Fro ", 3, table, target), 3);
    LogStream().SetThreshold(saved);
    // Closed before the file is read back, so that buffered lines have reached it.
    LogStream().CloseFile();
    EXPECT_EQ(target.deck, (std::vector<int>{14, 14, 14}));
    std::stringstream text;
    text << std::ifstream(log).rdbuf();
    EXPECT_NE(text.str().find(":kernel #ADD :3 Fro"), std::string::npos) << text.str();

    target = {};
    EXPECT_EQ(AddCardsToDeck(2, "Fire", 1, table, target), 0);
    EXPECT_EQ(target.lines, (std::vector<std::pair<std::string, std::string>>{
                                {"Game", "Ambiguous input, append #<i> to disambiguate:"},
                                {"", " 0: Fire Ant"},
                                {"", " 1: Fire Wall"}}));
    // The number after # is the index from the list just shown, not a card number: 1 picks Fire
    // Wall, which is card 12.
    EXPECT_EQ(AddCardsToDeck(2, "Fire#1", 1, table, target), 1);
    EXPECT_EQ(target.deck, (std::vector<int>{12}));
    EXPECT_EQ(target.lines.back(),
              (std::pair<std::string, std::string>{"Game", "Added 1 Fire Wall."}));
    // Index 7 lies past the two matches, so nothing is added.
    EXPECT_EQ(AddCardsToDeck(2, "Fire#7", 1, table, target), 0);
    EXPECT_EQ(target.lines.back(), (std::pair<std::string, std::string>{"Game", "No match."}));

    // A count of 0 adds nothing but still says so.
    EXPECT_EQ(AddCardsToDeck(3, "Frost", 0, table, target), 0);
    EXPECT_EQ(target.lines.back(), (std::pair<std::string, std::string>{"Game", "Added 0 Frost."}));
}

TEST_F(AddCards, OnlyWithoutAnOpponentAtRiskAndWhenEnabled) {
    for (int mode : {0, 1, 5, -1}) {
        EXPECT_FALSE(IsAddCardsAllowed(mode)) << mode;
        EXPECT_EQ(AddCardsToDeck(mode, "Frost", 2, table, target), 0);
    }
    for (int mode : {2, 3, 4}) EXPECT_TRUE(IsAddCardsAllowed(mode)) << mode;
    WriteRegistryFlag("Debug", "AllowAddCards", kFlagOff);
    EXPECT_FALSE(IsAddCardsAllowed(4));
    EXPECT_EQ(AddCardsToDeck(4, "Frost", 2, table, target), 0);
    // A refused call is silent: it leaves no cards and no lines in any of the modes tried.
    EXPECT_TRUE(target.deck.empty());
    EXPECT_TRUE(target.lines.empty());
}
