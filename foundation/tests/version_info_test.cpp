/*
 * Checks the program's version block, the conversion between version texts and numbers, and the
 * choice of a string table. The getters are read after ReadVersionInfo has succeeded. The table
 * tests register made-up blocks under their own names and load them by name, so they do not depend
 * on the program's real resources.
 */
#include "foundation/version_info.h"

#include <gtest/gtest.h>

#include "foundation/tests/test_log.h"
#include "platform/version_block.h"

namespace {

TEST(VersionInfoTest, TheProgramsOwnBlock) {
    ASSERT_TRUE(ReadVersionInfo());
    EXPECT_EQ(GetProductName(), "Quorvel");
    EXPECT_EQ(GetCompanyName(), "Ombrek");
    EXPECT_EQ(GetFileDescription(), "Quorvel");
    EXPECT_EQ(GetProductVersion(), "1.70.0");
    EXPECT_EQ(GetProductVersionNumber(), 1700);
    EXPECT_EQ(GetFileVersion(), "1.74.7");
    EXPECT_EQ(GetFileVersionNumber(), 1747);
    EXPECT_EQ(GetProductAgent(), "Quorvel/1700");
    EXPECT_EQ(GetFileAgent(), "Quorvel/1747");
    EXPECT_EQ(GetPrivateBuild(), "1.70.46d");
    EXPECT_EQ(ProductAndFileVersion(), "Quorvel 1.74.7");
    EXPECT_EQ(BuildLabel(), "1.70.46d " + GetSpecialBuild());
}

TEST(VersionInfoTest, NormalisingAndNumbers) {
    // The two middle numbers are joined, so "1, 7, 4, 7" becomes "1.74.7", and dropping the dots
    // gives 1747. Two numbers keep a single dot, and empty text counts as 0.
    struct Case {
        const char* raw;
        const char* normal;
        int number;
    } cases[] = {{"1, 7, 4, 7", "1.74.7", 1747},
                 {"1, 7, 0, 0", "1.70.0", 1700},
                 {"2, 0", "2.0", 20},
                 {"", "", 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(NormaliseVersionText(c.raw), c.normal) << c.raw;
        EXPECT_EQ(VersionTextNumber(c.normal), c.number) << c.raw;
    }
    struct Text {
        int number;
        const char* text;
    } texts[] = {{1747, "1.74.7"}, {1500, "1.50.00"}, {1750, "1.75.0"}, {1000, "1.00.0"}};
    for (const auto& t : texts) EXPECT_EQ(VersionNumberText(t.number), t.text);
}

TEST(VersionInfoTest, TranslationsChooseTheStringTable) {
    qvplatform::VersionBlock two;
    two.translations = {{0x0407, 0x04e4}, {0x040c, 0x04e4}};
    two.tables = {{"040904b0", {{"ProductName", "English"}}},
                  {"040704e4", {{"ProductName", "De"}}}};
    qvplatform::RegisterVersionBlock("two", two);
    SFVI r;
    ASSERT_TRUE(r.Load("two"));
    // With two translations neither is chosen, and the lookup uses the table "040904b0". With
    // exactly one, as below, its language and code page form the key: 0407 and 04e4 give
    // "040704e4".
    EXPECT_EQ(r.LangCodePage(), "040904b0");
    std::string out = "untouched";
    EXPECT_TRUE(r.Query("ProductName", out));
    EXPECT_EQ(out, "English");
    // The marker text shows that a failed query leaves the caller's string as it was.
    out = "untouched";
    EXPECT_FALSE(r.Query("Missing", out));
    EXPECT_EQ(out, "untouched");

    qvplatform::VersionBlock one = two;
    one.translations = {{0x0407, 0x04e4}};
    qvplatform::RegisterVersionBlock("one", one);
    // Loading again into the same object must replace the table chosen before.
    ASSERT_TRUE(r.Load("one"));
    EXPECT_EQ(r.LangCodePage(), "040704e4");
    EXPECT_TRUE(r.Query("ProductName", out));
    EXPECT_EQ(out, "De");

    qvtest::LogCapture log;
    qvplatform::RegisterVersionBlock("empty", {});
    // A registered but empty block and an unknown name both fail, and the two failures log
    // different error numbers.
    EXPECT_FALSE(r.Load("empty"));
    EXPECT_FALSE(SFVI().Load("no such module"));
    EXPECT_TRUE(log.Has("SFVI: Error 2: "));
    EXPECT_TRUE(log.Has("SFVI: Error 1: "));
}

} // namespace
