/*
 * Checks the catalogue that offers files as menu items. Refresh scans the folders and answers how
 * many entries it removed and added; each file is entered under a key made from its title and a
 * name made from its folders. AppendMenuItems then lists the entries of a key, and NameForCommand
 * leads from a command id back to the full name. Ids are the base 20000 plus a sequence number
 * that starts at 1.
 */
#include "editor/file_tree.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "testsupport/test_dirs.h"

namespace fs = std::filesystem;
using namespace KZ;

namespace {

// Creates missing folders first, since opening a stream does not. The temporary stream is closed
// at the end of its statement, so a Refresh right after it finds the finished file.
void Touch(const fs::path& p) {
    fs::create_directories(p.parent_path());
    std::ofstream(p) << "x";
}

// Every test gets a new fixture, so its folder starts fresh and its ids start at 20001 again.
class SkinTreeTest : public ::testing::Test {
protected:
    SkinTreeTest() : tree(7, "filterbars", "*.nia", SkinKeyOfTitle, SkinNameOfPath, &post, 20000) {
        // The root is the folder above "filterbars"; the tree adds that part itself.
        tree.SetRoots({root.string()});
    }
    std::vector<SMenuItem> Menu(const std::string& key) {
        std::vector<SMenuItem> menu;
        tree.AppendMenuItems(key, menu);
        return menu;
    }

    // The order of these members matters: bars is built from root, and post is declared before
    // tree so that it outlives the tree that holds its address.
    fs::path root = qvtest::FreshDir("images");
    fs::path bars = root / "filterbars";
    CElideVersion post;
    CMenuTreeManager tree;
};

} // namespace

TEST_F(SkinTreeTest, LoneVersionIsElidedAndSecondVersionShowsFullNames) {
    Touch(bars / "Default (v2)" / "Newbie" / "house.nia");
    Touch(bars / "stray_house.nia"); // directly in the top folder: not catalogued
    Touch(bars / "Default (v2)" / "Newbie" / "notes.txt");
    // Only house.nia counts: the stray file lies directly in the top folder and notes.txt does not
    // match the pattern.
    EXPECT_EQ(tree.Refresh(), std::make_pair(0, 1));
    auto menu = Menu("house");
    ASSERT_EQ(menu.size(), 1u);
    EXPECT_EQ(menu[0].text, "Default Newbie");
    EXPECT_EQ(menu[0].id, 20001);
    // The command leads to the full name with its version mark, not to the shortened menu text.
    EXPECT_EQ(tree.NameForCommand("house", 20001), "Default (v2) Newbie");

    Touch(bars / "Default (v3)" / "Newbie" / "house.nia");
    EXPECT_EQ(tree.Refresh(), std::make_pair(0, 1));
    menu = Menu("house");
    ASSERT_EQ(menu.size(), 2u);
    EXPECT_EQ(menu[1].text, "Default (v3) Newbie");
    EXPECT_EQ(menu[1].id, 20002);
    // The display name once set stays until the entry is replaced.
    EXPECT_EQ(menu[0].text, "Default Newbie");
}

// Both versions arrive in one Refresh, so neither was shortened earlier as a lone version, unlike
// in the test above.
TEST_F(SkinTreeTest, FullNamesWhenTwoVersionsAreFoundTogether) {
    Touch(bars / "Default (v2)" / "Newbie" / "mana.nia");
    Touch(bars / "Default (v3)" / "Newbie" / "mana.nia");
    tree.Refresh();
    auto menu = Menu("mana");
    ASSERT_EQ(menu.size(), 2u);
    EXPECT_EQ(menu[0].text, "Default (v2) Newbie");
    EXPECT_EQ(menu[1].text, "Default (v3) Newbie");
}

TEST_F(SkinTreeTest, NameEndingWithItsMarkKeepsATrailingBlank) {
    Touch(bars / "Classic" / "Gold (v1)" / "set.nia");
    tree.Refresh();
    auto menu = Menu("set");
    ASSERT_EQ(menu.size(), 1u);
    // Only one blank goes with the mark: "Classic Gold (v1)" keeps the blank before it, just as
    // "Default (v2) Newbie" keeps one between its words.
    EXPECT_EQ(menu[0].text, "Classic Gold ");
}

TEST_F(SkinTreeTest, RefreshKeepsIdsAndDropsDeletedFiles) {
    Touch(bars / "A" / "One" / "type.nia");
    Touch(bars / "B" / "Two" / "type.nia");
    // Files in deeper folders are found too, and type_2 falls under the same key as type.
    Touch(bars / "B" / "Two" / "Deeper" / "Still" / "type_2.nia");
    EXPECT_EQ(tree.Refresh(), std::make_pair(0, 3));
    auto before = Menu("type");
    ASSERT_EQ(before.size(), 3u);
    EXPECT_EQ(tree.Refresh(), std::make_pair(0, 0));
    EXPECT_EQ(Menu("type")[0].id, before[0].id);

    fs::remove(bars / "A" / "One" / "type.nia");
    EXPECT_EQ(tree.Refresh(), std::make_pair(1, 0));
    auto after = Menu("type");
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(after[0].text, "B Two");
    // Removing an entry does not renumber the others, so an id already given out still means the
    // same file.
    EXPECT_EQ(after[0].id, before[1].id);
    EXPECT_EQ(tree.NameForCommand("type", before[0].id), "");

    // Sequence numbers are not reused until Clear.
    Touch(bars / "C" / "Three" / "type.nia");
    tree.Refresh();
    // The three files above took 20001 to 20003, so the new one gets 20004 although 20001 is free.
    EXPECT_EQ(tree.NameForCommand("type", 20004), "C Three");
    tree.Clear();
    tree.Refresh();
    EXPECT_EQ(Menu("type").front().id, 20001);
}

TEST_F(SkinTreeTest, LookupsOutsideTheCatalogue) {
    Touch(bars / "A" / "One" / "user.nia");
    tree.Refresh();
    // 19999 lies below the base. In the next line the id exists, but it is looked up only among
    // the entries of the given key.
    EXPECT_EQ(tree.NameForCommand("user", 19999), "");
    EXPECT_EQ(tree.NameForCommand("nokey", 20001), "");
    EXPECT_EQ(tree.NameForCommand("user", 20001), "A One");
    std::vector<SMenuItem> menu;
    EXPECT_EQ(tree.AppendMenuItems("nokey", menu), 0);
    EXPECT_TRUE(menu.empty());
}

TEST(SkinNames, KeysAndNames) {
    struct Case {
        const char* title;
        const char* key;
    } cases[] = {{"house_2", "house"}, {"default_house_2", "house"},
                 {"house", "house"},   {"_mana", "mana"},
                 {"a_b_c", "b"},       {"set_", "set"}};
    // With two underscores the key is the part between them. With one it is the part before it, or
    // the part after it when nothing stands before, as in "_mana".
    for (const Case& c : cases) EXPECT_EQ(SkinKeyOfTitle(c.title), c.key) << c.title;
    EXPECT_EQ(SkinNameOfPath("/img/filterbars/Default/Newbie/house.nia"), "Default Newbie");
    EXPECT_EQ(SkinNameOfPath("img\\filterbars\\Default\\Newbie\\house.nia"), "Default Newbie");
}

TEST(FileTree, AddReplacesAnotherPathInTheSameSlot) {
    // Every file gets the name "n" here, and without a key function the title "k" is the key, so
    // both paths below compete for one slot.
    CFileTreeManager tree(
        7, "x", "*", nullptr, [](const std::string&) { return std::string("n"); }, nullptr);
    EXPECT_TRUE(tree.Add("/a/k.nia"));
    EXPECT_FALSE(tree.Add("/a/k.nia"));
    // False means that no entry was added, yet the path in the slot has changed, as the lookup
    // below shows.
    EXPECT_FALSE(tree.Add("/b/k.nia"));
    ASSERT_NE(tree.Find("k", "n"), nullptr);
    EXPECT_EQ(tree.Find("k", "n")->path, "/b/k.nia");
    EXPECT_EQ(tree.Find("k", "m"), nullptr);
}
