/*
 * Checks the combo box, list and scroll bar helpers on real Qt widgets that are filled but not
 * shown. Each test builds its own widgets, drives them through the helpers and reads the result
 * back through Qt's getters. Calls on one widget build on each other, so their order is part of
 * what is expected.
 */
#include "foundation/ui/control_utils.h"

#include <QComboBox>
#include <QListWidget>
#include <QScrollBar>
#include <gtest/gtest.h>

namespace {

using namespace KZUI;

std::vector<std::string> Items(const QComboBox& c) {
    std::vector<std::string> out;
    for (int i = 0; i < c.count(); ++i) out.push_back(c.itemText(i).toStdString());
    return out;
}

TEST(ControlUtilsTest, CommitAndSetComboText) {
    QComboBox combo;
    combo.setEditable(true);
    combo.addItems({"Body", "Mind"});
    // No index and an empty edit text leave nothing to commit: the answer is -1 and the count
    // stays 2.
    combo.setCurrentIndex(-1);
    combo.setEditText("");
    EXPECT_EQ(CommitComboText(&combo), -1);
    EXPECT_EQ(combo.count(), 2);
    EXPECT_EQ(SetComboText(&combo, "Mind"), 1);
    EXPECT_EQ(SelectedComboText(&combo), "Mind");
    // "War" is not in the list, so it is appended and its new index, 2, is the answer.
    EXPECT_EQ(SetComboText(&combo, "War"), 2);
    EXPECT_EQ(Items(combo), (std::vector<std::string>{"Body", "Mind", "War"}));
    EXPECT_EQ(CommitComboText(nullptr), -1);
    EXPECT_FALSE(ComboHasSelection(nullptr));
}

TEST(ControlUtilsTest, RefillModes) {
    const std::vector<std::string> texts = {"alpha", "beta"};
    struct {
        int mode;
        const char* kept;
        int index;
        const char* edit;
        int count;
    } cases[] = {
        {kRefillSelectNothing, "beta", -1, "", 2}, {kRefillLeave, "beta", 1, "beta", 2},
        {kRefillLeave, "gamma", -1, "", 2},        {kRefillKeepText, "gamma", -1, "gamma", 2},
        {kRefillAdd, "gamma", 2, "gamma", 3},
    };
    for (auto& c : cases) {
        QComboBox combo;
        combo.setEditable(true);
        combo.addItem("old");
        // The kept text sits only in the edit field; the list still holds "old". "gamma" is
        // missing from the new texts, so adding it gives index 2 and count 3, while keeping it as
        // text gives index -1 and count 2.
        combo.setEditText(c.kept);
        RefillCombo(&combo, texts, c.mode);
        EXPECT_EQ(combo.currentIndex(), c.index) << c.mode << c.kept;
        EXPECT_EQ(combo.currentText().toStdString(), c.edit) << c.mode << c.kept;
        EXPECT_EQ(combo.count(), c.count);
    }
    QComboBox same;
    same.addItem("alpha");
    same.addItem("beta");
    EXPECT_TRUE(ComboMatchesList(&same, texts));
    same.setCurrentIndex(1);
    UpdateComboList(&same, texts, kRefillSelectNothing);
    EXPECT_EQ(same.currentIndex(), 1); // unchanged: the list matched
}

TEST(ControlUtilsTest, ItemData) {
    int a = 0, b = 0;
    QComboBox combo;
    EXPECT_EQ(FillComboWithData(&combo, {{"a", &a}, {"b", &b}}), 2);
    EXPECT_EQ(combo.itemData(1, Qt::UserRole).value<void*>(), &b);
    QListWidget list;
    AddListItem(&list, "a", &a);
    AddListItem(&list, "b", &b);
    EXPECT_EQ(ListItemData(&list, 0), &a);
    EXPECT_EQ(ListItemData(&list, 5), nullptr);
    // Adding rows makes none of them current, so there is no selected item yet.
    EXPECT_EQ(SelectedListItemData(&list), nullptr);
    list.setCurrentRow(1);
    EXPECT_EQ(SelectedListItemData(&list), &b);
}

TEST(ControlUtilsTest, ScrollControl) {
    QScrollBar bar(Qt::Vertical);
    bar.setRange(0, 100);
    bar.setPageStep(30);
    bar.setValue(90);
    EXPECT_EQ(ScrollPage(&bar), 30);
    // 90 + 30 would be 120, which the range holds at 100.
    EXPECT_EQ(ScrollControl(&bar, SB_PAGEDOWN, 0), 100);
    // -1 says the position did not move, here because the bar is already at its maximum.
    EXPECT_EQ(ScrollControl(&bar, SB_LINEDOWN, 0), -1);
    EXPECT_EQ(ScrollControl(&bar, SB_ENDSCROLL, 0), -1);
    EXPECT_EQ(bar.value(), 100);
    EXPECT_EQ(ScrollControl(&bar, SB_PAGEUP, 0), 70);
    EXPECT_EQ(ScrollControl(&bar, SB_THUMBTRACK, 12), 12);
    EXPECT_EQ(ScrollControl(&bar, SB_TOP, 0), 0);
    EXPECT_EQ(ScrollControl(&bar, SB_LINEUP, 0), -1);
    EXPECT_EQ(ScrollControl(&bar, SB_BOTTOM, 0), 100);
    EXPECT_EQ(ScrollControl(nullptr, SB_TOP, 0), -1);
}

} // namespace
