/*
 * Presses filter buttons by command number and checks which cards remain visible. Ten cards, the
 * seven shared fixture cards and three added here, go through the button set's active filter and
 * are then sorted by name, so an expectation is one line of names. A pressed button hides the
 * cards it stands for, and two pressed house buttons hide both houses. Card data sits in the
 * process-wide table, while the entries and the button states are made anew for each test.
 */
#include "editor/sort/filter_buttons.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "editor/sort/tests/sort_fixture.h"
#include "foundation/ui/command_target.h"

using namespace qvsorttest;

namespace {

// The fixture cards plus one of each later set: India set 3, Juliet set 4,
// Kilo set 5.
std::vector<CollectionEntry> AllSetEntries() {
    std::vector<CollectionEntry> out = FixtureEntries();
    // The card table outlives a single test, so the three cards are entered once per process; the
    // entries further down are built on each call.
    static const bool done = [] {
        // The fixture cards take houses 0 to 4 and 8. Counting up from 5 gives India 5, Juliet 6
        // and Kilo 7, so each house from 1 to 8 has a card.
        int house = 5;
        for (auto [number, name] : {std::pair{610, "India"}, {810, "Juliet"}, {1010, "Kilo"}}) {
            CardDataEntry& e = GetCardDataManager().GetOrCreateEntry(number);
            e.record.number = number;
            e.record.name = name;
            e.cost.Set(house++, 1, 0, 0);
        }
        return true;
    }();
    (void)done;
    for (int n : {610, 810, 1010}) {
        CollectionEntry e;
        e.number = n;
        e.copies = 1;
        out.push_back(e);
    }
    return out;
}

class FilterButtonsTest : public ::testing::Test {
protected:
    std::string Visible() {
        auto v = Pointers(entries);
        // The filter is dereferenced without a check, so ActiveFilter must give one even when no
        // button is pressed.
        FilterCollectionEntries(v, *buttons.ActiveFilter());
        SortCollectionEntries(v, nullptr);
        return Names(v);
    }
    std::vector<CollectionEntry> entries = AllSetEntries();
    FilterButtonSet buttons;
    const std::string all = "Bravo Charlie Delta Echo Golf Hotel India Juliet Kilo alpha";
};

} // namespace

TEST_F(FilterButtonsTest, NothingPressedKeepsEveryCard) {
    EXPECT_EQ(Visible(), all);
    EXPECT_TRUE(buttons.PressedCommands().empty());
}

TEST_F(FilterButtonsTest, HouseButtonsHideTheirHousesUntilReleased) {
    buttons.Toggle(32700); // Making: Echo
    buttons.Toggle(32701); // Life: Bravo
    EXPECT_EQ(Visible(), "Charlie Delta Golf Hotel India Juliet Kilo alpha");
    buttons.Toggle(32700);
    EXPECT_FALSE(buttons.IsPressed(32700));
    EXPECT_TRUE(buttons.IsPressed(32701));
    EXPECT_EQ(Visible(), "Charlie Delta Echo Golf Hotel India Juliet Kilo alpha");
    // Only 32701 is still down here, so toggling the pressed commands releases it and leaves none.
    buttons.ToggleAll(buttons.PressedCommands());
    EXPECT_EQ(Visible(), all);
}

TEST_F(FilterButtonsTest, OrderManaHidesCardsNeedingOrder) {
    buttons.Toggle(32712);
    auto v = Pointers(entries);
    FilterCollectionEntries(v, *buttons.ActiveFilter());
    int kept = 0;
    for (const CollectionEntry& e : entries) {
        bool visible = std::find(v.begin(), v.end(), &e) != v.end();
        // The expectation comes from each card's own cost, and visibility is looked up by address,
        // since v points into entries.
        EXPECT_EQ(visible, e.Card().cost.GetCountOf(1) == 0) << e.Card().record.name;
        kept += visible;
    }
    // Both bounds are needed: a filter that kept all or none would not show that Order mana
    // decides.
    EXPECT_GT(kept, 0);
    EXPECT_LT(kept, static_cast<int>(entries.size()));
    EXPECT_EQ(Visible().find("alpha"), std::string::npos) << "houseless with Order 2";
}

TEST_F(FilterButtonsTest, SetAndTournamentButtons) {
    // Sets: Golf 1, Hotel 2, India 3, Juliet 4, Kilo 5; Bravo is Out of Print.
    buttons.Toggle(32746);
    // Golf, India and Kilo go by their sets 1, 3 and 5, Bravo although its set 0 is otherwise
    // kept.
    EXPECT_EQ(Visible(), "Charlie Delta Echo Hotel Juliet alpha");
    buttons.Toggle(32746);
    buttons.Toggle(32728);
    // Button order is not set order: 32728 hides set 4 (Juliet), and 32729 below hides set 3
    // (India).
    EXPECT_EQ(Visible(), "Bravo Charlie Delta Echo Golf Hotel India Kilo alpha");
    buttons.Toggle(32728);
    buttons.Toggle(32729);
    EXPECT_EQ(Visible(), "Bravo Charlie Delta Echo Golf Hotel Juliet Kilo alpha");
}

TEST_F(FilterButtonsTest, UserButtonsAreDisabledAndNeverPressed) {
    for (int c = 32747; c <= 32750; ++c) {
        KZUI::SCmdUI state;
        state.id = c;
        buttons.UpdateButton(state);
        EXPECT_FALSE(state.enabled) << c;
        EXPECT_FALSE(state.checked) << c;
        // Toggling a disabled button is accepted without an exception but has no effect.
        buttons.Toggle(c);
        EXPECT_FALSE(buttons.IsPressed(c)) << c;
    }
    EXPECT_EQ(Visible(), all);
    KZUI::SCmdUI house;
    house.id = 32705;
    buttons.Toggle(32705);
    buttons.UpdateButton(house);
    EXPECT_TRUE(house.enabled);
    EXPECT_TRUE(house.checked);
}

TEST_F(FilterButtonsTest, CommandOutsideTheRangeFailsAndChangesNothing) {
    buttons.Toggle(32701);
    // The valid commands run from 32700 to 32750, so the first two values lie just outside either
    // end.
    for (int c : {32699, 32751, 0, -1}) {
        EXPECT_THROW(buttons.Toggle(c), std::out_of_range) << c;
        EXPECT_THROW(buttons.IsPressed(c), std::out_of_range) << c;
    }
    EXPECT_EQ(buttons.PressedCommands(), std::vector<int>{32701});
    EXPECT_EQ(Visible(), "Charlie Delta Echo Golf Hotel India Juliet Kilo alpha");
}

TEST(FilterButtonTips, GroupLineThenName) {
    EXPECT_EQ(FilterButtonTip(32700), "Filters by House.\nMaking");
    EXPECT_EQ(FilterButtonName(32728), "Frostvale");
    EXPECT_EQ(FilterButtonName(32738), "Globe");
    EXPECT_EQ(FilterButtonName(32746), "Tournament Type B");
    EXPECT_EQ(FilterButtonTip(32750), "User-defined filter.\nType C4");
    // Unlike Toggle and IsPressed, the tip lookup answers a command past the end with empty text
    // instead of throwing.
    EXPECT_EQ(FilterButtonTip(32751), "");
}
