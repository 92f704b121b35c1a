/*
 * Checks the table of labelled preference texts and its XML file by loading, reading, changing,
 * saving and loading again. The table is shared by the whole process and the file stays on disk,
 * so the fixture empties both before and after each test. One test follows a first run without a
 * file, the other reads repeated labels and broken XML.
 */
#include "editor/pref_texts.h"

#include <gtest/gtest.h>

#include "editor/decks/tests/deck_fixture.h"

using namespace qvdecktest;

namespace {

class PreferenceTextsTest : public DeckTest {
protected:
    void SetUp() override {
        DeckTest::SetUp();
        // Both halves have to go: a table entry would hide a default, and a leftover file would
        // turn the first run into an ordinary load.
        PreferenceTexts().clear();
        std::filesystem::remove(PreferenceTextsPath());
    }
    void TearDown() override {
        PreferenceTexts().clear();
        std::filesystem::remove(PreferenceTextsPath());
        DeckTest::TearDown();
    }
};

TEST_F(PreferenceTextsTest, AFirstRunWritesEveryKeyAskedForWithItsDefault) {
    LoadPreferenceTexts();
    const std::string log = ReadLog();
    // A first start is no error: one plain line says the defaults are used.
    const std::string missing = "Preferences: no " + PreferenceTextsPath() + " yet";
    ASSERT_NE(log.find(missing), std::string::npos) << log;
    // The first and last match are at the same position only if the line occurs exactly once.
    EXPECT_EQ(log.find(missing), log.rfind(missing)) << "logged once";
    EXPECT_EQ(log.find("Error:"), std::string::npos) << log;
    // Asking for an absent key also stores its default. That is why "House Filter Bar" is in the
    // saved file although it is never set.
    EXPECT_EQ(GetPreferenceText("House Filter Bar", "Default Newbie"), "Default Newbie");
    EXPECT_EQ(GetPreferenceText("Rarity Filter Bar", "Default Newbie"), "Default Newbie");
    SetPreferenceText("Rarity Filter Bar", "Sepia");
    EXPECT_EQ(GetPreferenceText("Rarity Filter Bar", "Default Newbie"), "Sepia")
        << "a key already present ignores its default";
    ASSERT_TRUE(SavePreferenceTexts());
    // Emptying the table makes the comparison below depend on the file alone.
    PreferenceTexts().clear();
    LoadPreferenceTexts();
    EXPECT_EQ(PreferenceTexts(),
              (std::map<std::string, std::string>{{"House Filter Bar", "Default Newbie"},
                                                  {"Rarity Filter Bar", "Sepia"}}));
    const std::string xml = FileText(PreferenceTextsPath());
    EXPECT_NE(xml.find("<Preferences>"), std::string::npos) << xml;
    EXPECT_NE(xml.find("<text label=\"House Filter Bar\">Default Newbie</text>"), std::string::npos)
        << xml;
}

TEST_F(PreferenceTextsTest, TheLaterOfTwoLabelsWinsAndBadXmlLeavesTheTableEmpty) {
    WriteFile(PreferenceTextsPath(), "<?xml version=\"1.0\"?>\n<Preferences>"
                                     "<text label=\"A\">first</text>"
                                     "<text label=\"B\">bee</text>"
                                     "<text label=\"A\">second</text></Preferences>\n");
    // Label "A" occurs twice, first as "first" and later as "second". Entries are taken in
    // document order, so the later one replaces the earlier.
    LoadPreferenceTexts();
    EXPECT_EQ(GetPreferenceText("A", "x"), "second");
    EXPECT_EQ(GetPreferenceText("B", "x"), "bee");

    PreferenceTexts().clear();
    // The text breaks off inside a tag, so parsing fails. The table was emptied just before, so no
    // entry from the good file can hide a partial result.
    WriteFile(PreferenceTextsPath(), "<Preferences><text label=");
    LoadPreferenceTexts();
    EXPECT_TRUE(PreferenceTexts().empty());
    ASSERT_FALSE(BoxTexts().empty());
    EXPECT_NE(BoxTexts().back().find("You may need to install MSXML."), std::string::npos);
}

} // namespace
