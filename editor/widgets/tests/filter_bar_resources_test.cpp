/*
 * Checks the tool bars, tips and menus that the filter bars put into the process-wide resource
 * tables. The fixture registers them before each test and clears the tables after it, so no test
 * depends on what another left behind. The tests look resources up by id and compare them with the
 * expected commands and texts.
 */
#include "editor/widgets/filter_bar_resources.h"

#include <gtest/gtest.h>

#include <QAction>

#include "foundation/ui/ui_resources.h"

namespace {

class FilterBarResources : public ::testing::Test {
protected:
    void SetUp() override { RegisterFilterBarResources(); }
    void TearDown() override { KZUI::ClearUiResources(); }
};

// The texts and ids of a menu's actions, separators as "-".
std::vector<std::pair<std::string, int>> Items(QMenu& menu) {
    // A separator is listed with id 0, so its place in the order is checked without reading data
    // from it.
    std::vector<std::pair<std::string, int>> out;
    for (QAction* a : menu.actions())
        out.emplace_back(a->isSeparator() ? "-" : a->text().toStdString(),
                         a->isSeparator() ? 0 : a->data().toInt());
    return out;
}

} // namespace

TEST_F(FilterBarResources, ToolBarsFollowTheBarTable) {
    const KZUI::SToolBarResource* house = KZUI::FindToolBarResource(5);
    ASSERT_NE(house, nullptr);
    EXPECT_EQ(house->imageSize, CSize(16, 15));
    // Stops the test on a wrong count, before the first and last commands are read.
    ASSERT_EQ(house->commands.size(), 12u);
    EXPECT_EQ(house->commands.front(), 32709);
    EXPECT_EQ(house->commands.back(), 32710);
    const KZUI::SToolBarResource* target = KZUI::FindToolBarResource(9);
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->commands[2], 32739);
    EXPECT_NE(KZUI::FindToolBarResource(11), nullptr);
    EXPECT_EQ(KZUI::FindToolBarResource(12), nullptr);
}

TEST_F(FilterBarResources, TipsAndMenus) {
    ASSERT_NE(KZUI::FindStringResource(32700), nullptr);
    // One string holds two texts: the part before the line break goes to the status line, the part
    // after it is the button's tool tip.
    EXPECT_EQ(*KZUI::FindStringResource(32700), "Filters by House.\nMaking");
    EXPECT_EQ(*KZUI::FindStringResource(32712), "Filters by mana cost.\nOrder Mana");
    EXPECT_EQ(
        *KZUI::FindStringResource(32746),
        "Tournament Type B filter: Ambervale, Duskmere, Frostvale; No OOPs.\nTournament Type B");
    EXPECT_EQ(*KZUI::FindStringResource(32748), "User-defined filter.\nType C2");

    auto house = KZUI::LoadMenuResource(5);
    ASSERT_NE(house, nullptr);
    ASSERT_EQ(house->actions().size(), 1);
    // The loaded menu is only a holder with one entry; the title and the commands belong to that
    // entry's submenu.
    QMenu* bar = house->actions().front()->menu();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->title().toStdString(), "House Bar");
    // Both entries carry command 32801, so the id alone does not tell them apart; the text is
    // compared as well.
    EXPECT_EQ(Items(*bar), (std::vector<std::pair<std::string, int>>{
                               {"Alphabetical by House", 32801}, {"Same Primary Mana", 32801}}));
    auto common = KZUI::LoadMenuResource(104);
    ASSERT_NE(common, nullptr);
    QMenu* zero = common->actions().front()->menu();
    ASSERT_NE(zero, nullptr);
    EXPECT_EQ(Items(*zero).size(), 5u);
    EXPECT_EQ(Items(*zero).back(), (std::pair<std::string, int>{"Clear All Filter Bars", 32604}));
}
