// The whole card library against the whole catalogue as the build installs
// it: every card file's registrations, every card text file and the joined
// costs. A card file or catalogue line that lands later is checked by the
// same rules.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "carddata/card_data.h"
#include "cards/card_sets.h"
#include "spells/registration_order.h"
#include "spells/spell.h"
#include "spells/spell_registry.h"
#include "testsupport/catalogue_fixture.h"
#include "testsupport/test_dirs.h"

namespace {

const bool kCardSets = (InstallCardSets(), true);

using qvtest::CatalogueLine;
using qvtest::Where;

// The registered card numbers, each once.
std::set<int> RegisteredCards() {
    const std::vector<int>& order = CardRegistrationOrder();
    return {order.begin(), order.end()};
}

std::set<int> RegisteredHelpers() {
    const std::vector<int>& order = HelperRegistrationOrder();
    return {order.begin(), order.end()};
}

// The tutorial's scenario spells, registered among the helpers.
bool IsLessonSpell(int n) {
    return n >= 8193 && n <= 8199 && RegisteredHelpers().count(n) == 1;
}

// The lines of each number.
std::map<int, std::vector<CatalogueLine>> ByNumber(const std::vector<CatalogueLine>& lines,
                                                   char code = 0) {
    std::map<int, std::vector<CatalogueLine>> by;
    for (const CatalogueLine& l : lines)
        if (code == 0 || l.code == code) by[l.number].push_back(l);
    return by;
}

std::string Places(const std::vector<CatalogueLine>& lines) {
    std::string text;
    for (const CatalogueLine& l : lines) text += (text.empty() ? "" : ", ") + Where(l);
    return text;
}

// The registries' cards with every installed text file and the joined costs.
class LibraryTest : public ::testing::Test {
protected:
    LibraryTest() {
        table.FillFromRegistries();
        for (const std::string& file : qvtest::InstalledTextFiles()) table.LoadCardTextFile(file);
        for (const CatalogueLine& l : costLines)
            EXPECT_TRUE(table.ApplyCostLine(l.text)) << Where(l) << ": " << l.text;
    }

    CardDataManager table;
    const std::vector<CatalogueLine> textLines = qvtest::InstalledTextLines();
    const std::vector<CatalogueLine> costLines = qvtest::InstalledCostLines();
};

TEST_F(LibraryTest, EveryRegisteredCardIsMadeByItsNumberWithANameOneCostLineAndOneRulesText) {
    ASSERT_GE(qvtest::InstalledTextFiles().size(), 6u);
    const auto costs = ByNumber(costLines);
    const auto rules = ByNumber(textLines, 'S');
    const std::set<int> cards = RegisteredCards();
    // Every set's range has its cards in the registry.
    for (auto [first, last] :
         {std::pair{1, 399}, {400, 460}, {501, 587}, {600, 672}, {801, 928}, {1000, 1096}}) {
        auto it = cards.lower_bound(first);
        EXPECT_TRUE(it != cards.end() && *it <= last) << first << ".." << last;
    }
    for (int n = 0; n <= kLastCardNumber; ++n) EXPECT_EQ(IsCardRegistered(n), cards.count(n) == 1);
    for (int n : cards) {
        ASSERT_TRUE(n >= 0 && n <= kLastCardNumber) << n << " is no card number";
        SpellRef spell(MakeCardSpell(n, nullptr));
        ASSERT_TRUE(spell) << n;
        EXPECT_EQ(spell->Number(), n) << "card " << n << " is made as " << spell->Number();
        // Its name, which the collection, the hand and the zooms show.
        EXPECT_FALSE(spell->GetName().empty()) << "card " << n << " has no name";
        EXPECT_EQ(table.GetName(n), spell->GetName()) << n;
        auto cost = costs.find(n);
        if (cost == costs.end()) {
            ADD_FAILURE() << "card " << n << " (" << spell->GetName() << ") has no cost line";
        } else {
            EXPECT_EQ(cost->second.size(), 1u) << n << " stands at " << Places(cost->second);
            // The line took: the card has its rarity (-1 without a cost).
            EXPECT_GE(table.GetCost(n).GetSpare(), 0) << n;
        }
        auto rule = rules.find(n);
        if (rule == rules.end()) {
            ADD_FAILURE() << "card " << n << " (" << spell->GetName() << ") has no S text";
        } else {
            EXPECT_EQ(rule->second.size(), 1u) << n << " has S lines at " << Places(rule->second);
            EXPECT_FALSE(table.GetText(n, 0).empty()) << n;
        }
    }
}

TEST_F(LibraryTest, EveryTextLineBelongsToARegisteredCard) {
    ASSERT_FALSE(textLines.empty());
    for (const CatalogueLine& l : textLines) {
        ASSERT_GE(l.number, 0) << Where(l) << " does not read: " << l.text;
        EXPECT_TRUE(l.code == 'S' || l.code == 'F' || l.code == 'M' || l.code == 'N' ||
                    l.code == 'H')
            << Where(l) << " has code " << l.code;
        // The lessons' spells have their rules text for the zoom that opens
        // each lesson.
        if (IsLessonSpell(l.number)) {
            EXPECT_EQ(l.code, 'S') << Where(l);
            continue;
        }
        EXPECT_TRUE(IsCardRegistered(l.number)) << Where(l) << ": " << l.number << " is no card";
        // A helper's name or text goes to the helper the card records; a
        // card without one would lose it.
        if (l.code == 'N' || l.code == 'H') {
            EXPECT_NE(table.GetEntry(l.number).helper, 0)
                << Where(l) << ": card " << l.number << " records no helper";
        }
    }
}

TEST_F(LibraryTest, EveryLessonSpellHasOneRulesTextForItsOpeningZoom) {
    const auto rules = ByNumber(textLines, 'S');
    for (int n = 8193; n <= 8199; ++n) {
        SpellRef spell(MakeSpell(n, nullptr, 0));
        ASSERT_TRUE(spell) << n;
        auto rule = rules.find(n);
        ASSERT_TRUE(rule != rules.end()) << "lesson spell " << n << " has no S text";
        EXPECT_EQ(rule->second.size(), 1u) << n << " has S lines at " << Places(rule->second);
        EXPECT_FALSE(table.GetText(n, 0).empty()) << n;
    }
}

TEST_F(LibraryTest, EveryCostLineIsOneRegisteredCardAndNoCardIsRegisteredTwice) {
    ASSERT_FALSE(costLines.empty());
    for (const auto& [n, lines] : ByNumber(costLines)) {
        EXPECT_EQ(lines.size(), 1u) << n << " stands in the costs at " << Places(lines);
        EXPECT_TRUE(n >= 0 && n <= kLastCardNumber && IsCardRegistered(n))
            << "the cost line at " << Where(lines[0]) << " is no registered card";
    }
    // The registry keeps every registration, so a number that two card
    // files enter shows twice.
    std::map<int, int> times;
    for (int n : CardRegistrationOrder()) ++times[n];
    for (const auto& [n, count] : times) EXPECT_EQ(count, 1) << "card " << n << " registered twice";
}

TEST_F(LibraryTest, EveryRecordedHelperHasAnHLineAndEveryRegisteredHelperIsMadeByNumber) {
    const auto helperTexts = ByNumber(textLines, 'H');
    int recorded = 0;
    for (int n : RegisteredCards()) {
        SpellRef card(MakeCardSpell(n, nullptr));
        if (!card || card->GetHelperId() == 0) continue;
        ++recorded;
        auto h = helperTexts.find(n);
        EXPECT_TRUE(h != helperTexts.end())
            << "card " << n << " records helper " << card->GetHelperId() << " without an H line";
        if (h != helperTexts.end()) {
            EXPECT_EQ(h->second.size(), 1u) << n << " has H lines at " << Places(h->second);
        }
        EXPECT_EQ(table.GetEntry(n).helper, card->GetHelperId()) << n;
    }
    EXPECT_GT(recorded, 0);
    const std::set<int> helpers = RegisteredHelpers();
    ASSERT_FALSE(helpers.empty());
    // No card file enters a helper that another file (or the framework) has.
    std::map<int, int> times;
    for (int n : HelperRegistrationOrder()) ++times[n];
    for (const auto& [n, count] : times)
        EXPECT_EQ(count, 1) << "helper " << n << " registered twice";
    for (int n : helpers) {
        // The card data table records helpers and scenarios of these ranges.
        EXPECT_TRUE((n >= 4096 && n < 4380) || (n >= 8192 && n < 8200))
            << "helper " << n << " lies outside the card data's ranges";
        SpellRef helper(MakeSpell(n, nullptr, 0));
        ASSERT_TRUE(helper) << "helper " << n;
        EXPECT_EQ(helper->Number(), n) << "helper " << n << " is made as " << helper->Number();
    }
}

// Helpers that only their card (or a helper of it) makes, by class: never
// in the helper registry, so a saved game brings them back through the
// restore-only table. Each is due there once the card that makes it is
// registered.
struct MadeByClass {
    int helper, card;
};
// clang-format off
constexpr MadeByClass kMadeByClass[] = {
    // Ambervale
    {4274, 12}, {4120, 187}, {4190, 314}, {4191, 314}, {4127, 137}, {4107, 121},
    {4275, 118}, {4114, 214}, {4125, 170}, {4122, 209}, {4116, 36}, {4117, 165},
    // Cindermarch
    {4165, 416}, {4153, 443}, {4179, 414}, {4187, 436}, {4158, 411}, {4159, 411},
    {4279, 450}, {4176, 450},
    // Duskmere
    {4232, 503}, {4204, 514}, {4229, 568}, {4285, 515}, {4245, 515}, {4207, 537},
    {4208, 537}, {4209, 536}, {4210, 536}, {4201, 536}, {4211, 536}, {4205, 540},
    {4206, 541}, {4213, 544}, {4226, 556}, {4227, 555}, {4215, 564}, {4230, 512},
    {4231, 512},
    // Frostvale and Emberlight
    {4265, 817}, {4290, 802}, {4293, 812}, {4294, 812}, {4296, 818}, {4299, 820},
    {4301, 829}, {4302, 826}, {4304, 842}, {4308, 846}, {4309, 850}, {4312, 856},
    {4314, 859}, {4316, 867}, {4321, 874}, {4323, 878}, {4327, 893}, {4334, 911},
    {4335, 914}, {4238, 608}, {4337, 920}, {4338, 927},
    // Gildmoor
    {4340, 1004}, {4346, 1011}, {4368, 1072}, {4369, 1073}, {4377, 1092}, {4378, 1092},
    {4379, 1094},
};
// clang-format on

TEST(LibraryRestoreTest, EveryHelperMadeByClassIsInTheRestoreOnlyTable) {
    int due = 0;
    for (const MadeByClass& m : kMadeByClass) {
        if (!IsCardRegistered(m.card)) continue;
        ++due;
        EXPECT_FALSE(IsHelperRegistered(m.helper)) << m.helper << " is made by class only";
        SpellRef helper(MakeRestoreOnlySpell(m.helper, nullptr));
        if (!helper) {
            ADD_FAILURE() << "helper " << m.helper << " of card " << m.card
                          << " is missing from the restore-only table";
            continue;
        }
        EXPECT_EQ(helper->Number(), m.helper);
    }
    EXPECT_GE(due, 60);
}

TEST_F(LibraryTest, TheWholeTableVerifiesWithTheRevisionCardsEquivalents) {
    EXPECT_EQ(table.VerifyAll(), 0);
    const std::string path = (qvtest::FreshDir("library") / "cards.ncd").string();
    ASSERT_TRUE(table.SaveCardDataFile(path));
    CardDataManager read;
    ASSERT_TRUE(read.LoadCardDataFile(path));
    EXPECT_EQ(read.VerifyAll(), 0);
    // A revision card stands for a registered base card of its house.
    int revisions = 0;
    for (int n : RegisteredCards()) {
        SpellRef card(MakeCardSpell(n, nullptr));
        const int base = card->GetEquivalentNumber();
        if (base == 0) continue;
        ++revisions;
        EXPECT_EQ(read.GetRecord(n).equiv, base) << n;
        EXPECT_TRUE(IsCardRegistered(base)) << n << " stands for " << base;
        EXPECT_EQ(table.GetCost(n).GetHouse(), table.GetCost(base).GetHouse()) << n;
    }
    EXPECT_GE(revisions, 5);
    // The check sees a damaged equivalent.
    CardDataEntry& revision = read.GetOrCreateEntry(615);
    ASSERT_NE(revision.record.equiv, 0);
    revision.record.equiv = 23;
    EXPECT_EQ(read.VerifyAll(), 1);
}

} // namespace
