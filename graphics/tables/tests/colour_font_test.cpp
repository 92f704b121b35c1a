/*
 * Checks the colour tables by known indices and ordering, and the font table by building fonts and
 * reading back their properties. The font tests share one process-wide table, so those that look
 * fonts up register the ids first, which also discards fonts built by an earlier test.
 */
#include <gtest/gtest.h>

#include <QFontInfo>

#include "foundation/string_utils.h"
#include "graphics/tables/colour_tables.h"
#include "graphics/tables/font_table.h"

namespace {

TEST(ColourTables, NamedTableIsTheWebKeywordsInValueOrder) {
    const auto& table = NamedColourTable();
    ASSERT_EQ(table.size(), 138u);
    EXPECT_EQ(GetColourByIndex(0), RGB(0, 0, 0));
    EXPECT_EQ(GetColourByIndex(137), RGB(255, 255, 255));
    EXPECT_EQ(GetColourByIndex(14), RGB(0, 255, 255));
    EXPECT_EQ(table[14].name, "aqua");
    EXPECT_EQ(GetColourByIndex(6), RGB(0, 128, 0));
    EXPECT_EQ(GetColourByIndex(45), RGB(128, 128, 128));
    EXPECT_EQ(GetColourByIndex(42), RGB(128, 0, 0));
    EXPECT_EQ(GetColourByIndex(43), RGB(128, 0, 128));
    EXPECT_EQ(table[106].name, "lightgoldenrodyellow");
    // Swaps the red and blue bytes, since a colour value has red lowest: RGB(255, 0, 0) is
    // 0x0000FF and becomes 0xFF0000, the form in which the table is sorted.
    auto rgb = [](COLORREF c) { return (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF); };
    for (std::size_t i = 0; i < table.size(); ++i) {
        EXPECT_NE(table[i].name, "cyan");
        EXPECT_NE(table[i].name, "magenta");
        EXPECT_EQ(table[i].name.find("grey"), std::string::npos) << table[i].name;
        if (i > 0) {
            // Strictly less also rules out two names for one value, which is why aqua can be
            // present but cyan cannot.
            EXPECT_LT(rgb(table[i - 1].value), rgb(table[i].value)) << table[i].name;
        }
    }
    // The answer follows the order of the request, not of the table.
    EXPECT_EQ(GetColoursByIndex({137, 0}), (std::vector<COLORREF>{RGB(255, 255, 255), 0}));
    EXPECT_TRUE(GetColoursByIndex({}).empty());
}

TEST(ColourTables, InterfaceColours) {
    ASSERT_EQ(UIColourTable().size(), 9u);
    EXPECT_EQ(GetUIColourByIndex(8), RGB(255, 215, 50));
    EXPECT_EQ(GetUIColourByIndex(6), RGB(233, 168, 46));
    EXPECT_EQ(GetUIColourByIndex(3), RGB(0, 79, 208));
    EXPECT_EQ(UIColourTable()[7].name, "QV goldendim");
    EXPECT_EQ(GetUIColoursByIndex({2, 0}), (std::vector<COLORREF>{RGB(255, 0, 0), 0}));
}

TEST(FontTable, LookupsAndSharedObjects) {
    RegisterGameScreenFonts();
    EXPECT_EQ(GetFontById(0), nullptr);
    // Ids end at 29, so 30 is the first index past the table.
    EXPECT_EQ(GetFontById(30), nullptr);
    EXPECT_EQ(GetFontById(-1), nullptr);

    // The counter is never reset, so the test compares against its value before the lookups. Two
    // requests for id 19 may raise it by one.
    const int before = FontTableCreations();
    CFont* f = GetFontById(19);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(GetFontById(19), f);
    EXPECT_EQ(FontTableCreations(), before + 1);
    EXPECT_EQ(f->Height(), -10);
    EXPECT_EQ(f->Font().pixelSize(), 10);
    EXPECT_FALSE(f->Font().styleStrategy() & QFont::PreferAntialias);
    EXPECT_TRUE(f->Font().styleStrategy() & QFont::NoAntialias);

    CFont* bold = GetFontById(22);
    ASSERT_NE(bold, nullptr);
    EXPECT_EQ(bold->Font().weight(), QFont::Bold);
    EXPECT_EQ(GetFontById(23)->Font().weight(), QFont::DemiBold);
    EXPECT_EQ(GetFontById(7)->Font().weight(), QFont::Medium);
    EXPECT_TRUE(GetFontById(26)->Font().italic());
}

TEST(FontTable, InterfaceNameIsReadWhenTheFontIsMade) {
    RegisterGameScreenFonts();
    // Id 20 has a null face and takes the interface name, while id 5 names its own. Both must be
    // built while the changed name is in force, and the old name is put back before the assertions
    // so a failure cannot leak it into other tests.
    const std::string saved = InterfaceFontName();
    SetInterfaceFontName("Tahoma");
    CFont* f20 = GetFontById(20);
    CFont* f5 = GetFontById(5);
    SetInterfaceFontName(saved);
    ASSERT_TRUE(f20 && f5);
    EXPECT_EQ(f20->FaceName(), "Tahoma");
    EXPECT_EQ(f20->Height(), -11);
    EXPECT_EQ(f5->FaceName(), "Exocet");
    // A later change does not touch a font already made.
    EXPECT_EQ(GetFontById(20)->FaceName(), "Tahoma");
}

TEST(FontTable, FacesMapOntoInstalledFamilies) {
    EXPECT_EQ(MappedFontFamily("Arial"), "Liberation Sans");
    EXPECT_EQ(MappedFontFamily("Tahoma"), "DejaVu Sans");
    EXPECT_EQ(MappedFontFamily("Verdana"), "DejaVu Sans");
    EXPECT_EQ(MappedFontFamily("Exocet"), "DejaVu Serif");
    EXPECT_EQ(MappedFontFamily("Arial Rounded MT Bold"), "DejaVu Sans");
    EXPECT_EQ(MappedFontFamily("Liberation Serif"), "Liberation Serif");
    // QFontInfo describes the font actually matched, not the one requested, so these two checks
    // need the Liberation Sans family installed.
    QFontInfo info(MakeQtFont(-14, 400, false, "Arial"));
    EXPECT_EQ(info.family(), "Liberation Sans");
    EXPECT_EQ(info.pixelSize(), 14);
}

} // namespace
