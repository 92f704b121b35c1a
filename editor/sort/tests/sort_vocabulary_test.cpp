/*
 * Checks the sort vocabulary in both directions: texts looked up to numbers, and numbers turned
 * back into names. A lookup that finds no name answers one past the last number, so 18 means no
 * such field and 3 no such operator. Which values a field has, and whether they start at 0 or 1,
 * depends on the field.
 */
#include "editor/sort/sort_vocabulary.h"

#include <gtest/gtest.h>

TEST(SortVocabulary, LookupsCompareWholeTextsExactly) {
    EXPECT_EQ(FindSortField("Name"), 0);
    EXPECT_EQ(FindSortField("name"), 18);
    EXPECT_EQ(FindSortField("Available"), 17);
    EXPECT_EQ(FindSortField(" Name"), 18);
    EXPECT_EQ(FindSortOp("<"), 1);
    EXPECT_EQ(FindSortOp("<="), 3);
    EXPECT_EQ(FindSortListKind("SEQ"), 1);
    EXPECT_EQ(FindSortListKind("seq"), 4);
    EXPECT_EQ(FindSortListKind("(Leaf)"), 0);
}

// Number fields take a leading number and ignore what follows it, so "12abc" gives 12, and a text
// without one gives -1. Named fields answer their end value for an unknown or empty text, such as
// 13 for field 4, whose names run from 1 to 12.
TEST(SortVocabulary, ValueFromText) {
    struct Case {
        int field;
        const char* text;
        int value;
    } cases[] = {
        {7, " 12", 12},      {7, "12abc", 12},    {7, "abc", -1},    {7, "", -1},
        {17, "-3", -3},      {4, "Life", 2},      {4, "", 13},       {4, "life", 13},
        {0, "Anything", -1}, {2, "Ambervale", 0}, {2, "Nowhere", 6}, {3, "Out of Print", 6},
        {3, "", 7},          {5, "Group", 10},    {5, "x", 11},      {6, "Hero", 5},
        {6, "x", 6},         {1, "", 19},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SortValueFromText(c.field, c.text), c.value) << c.field << " '" << c.text << "'";
}

TEST(SortVocabulary, ValueNamesFollowTheFieldRanges) {
    EXPECT_TRUE(SortValueNames(0).empty());
    EXPECT_TRUE(SortValueNames(16).empty());
    std::vector<std::string> houses = SortValueNames(4);
    ASSERT_EQ(houses.size(), 12u);
    EXPECT_EQ(houses.front(), "Making");
    // Field 4 starts at value 1, so list positions lie one below the values: "Life" is at position
    // 1 here but has value 2.
    EXPECT_EQ(houses[1], "Life");
    EXPECT_EQ(houses.back(), "Mind");
    std::vector<std::string> totals = SortValueNames(7);
    // The listed names do not limit the field: 12 is read as a value of field 7 although the list
    // ends at "10".
    ASSERT_EQ(totals.size(), 11u);
    EXPECT_EQ(totals.front(), "0");
    EXPECT_EQ(totals.back(), "10");
    EXPECT_EQ(SortValueNames(1).size(), 18u);
    EXPECT_EQ(SortValueText(12, -4), "-4");
    EXPECT_EQ(SortValueText(4, 0), "");
    EXPECT_EQ(SortValueText(3, 5), "Beta Reward");
    // Every named value reads back to its index.
    for (int field = 1; field <= 6; ++field)
        for (int v = FieldFirstValue(field); v < FieldEndValue(field); ++v)
            EXPECT_EQ(SortValueFromText(field, SortValueText(field, v)), v) << field << " " << v;
}

TEST(SortVocabulary, NamesAndKinds) {
    EXPECT_EQ(FieldNames().size(), 18u);
    EXPECT_EQ(FieldName(15), "Secondary");
    EXPECT_EQ(FieldName(18), "");
    EXPECT_EQ(OperatorNames(), (std::vector<std::string>{"=", "<", ">"}));
    EXPECT_EQ(ListKindName(3), "OR");
    EXPECT_EQ(ListKindHelp(1), "SEQUENTIAL. (The child tests are applied sequentially.)");
    EXPECT_FALSE(IsIntegerSortField(0));
    EXPECT_FALSE(IsIntegerSortField(1));
    EXPECT_TRUE(IsIntegerSortField(2));
    EXPECT_TRUE(IsIntegerSortField(17));
    EXPECT_EQ(FilterBarKindName(0), "house");
    EXPECT_EQ(FilterBarKindName(6), "user");
    EXPECT_EQ(FilterBarKindName(9), "unknown");
    EXPECT_EQ(FilterBarKindName(-1), "unknown");
}
