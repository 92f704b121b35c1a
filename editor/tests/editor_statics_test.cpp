/*
 * Checks the hot zone count, the placeholder text, the bar tables and the reloading of card texts
 * and skins. The option hook, the stored hot zone count, the folder table and the skins catalogue
 * are shared by the whole process, so each test that changes one of them puts it back before it
 * ends.
 */
#include "editor/editor_statics.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "carddata/card_data.h"
#include "carddata/coll_activity.h"
#include "editor/file_tree.h"
#include "editor/sort/sort_vocabulary.h"
#include "foundation/folders.h"
#include "foundation/settings.h"
#include "foundation/system_helpers.h"
#include "foundation/text_helpers.h"
#include "testsupport/test_dirs.h"

namespace fs = std::filesystem;

namespace {

// Sets the option hook for one test and takes it away again.
struct SHotZonesOn {
    explicit SHotZonesOn(bool on) {
        // The lambda holds its own copy of the flag, because the parameter is gone once the
        // constructor returns while the hook is still called later.
        SetHotZoneOptionHook([on] { return on; });
    }
    ~SHotZonesOn() { SetHotZoneOptionHook(nullptr); }
};

} // namespace

TEST(HotZones, CountByFraction) {
    {
        SHotZonesOn on(true);
        // The fraction picks a count between the two bounds: 0.5 of 0 to 4 gives 2, and 1.0 stays
        // at the upper bound. Equal bounds leave nothing to pick, so 3 and 3 give 3 for any
        // fraction, and an upper bound of 9 still ends at 4.
        EXPECT_EQ(HotZoneCount(0, 4, 0.5, nullptr), 2);
        EXPECT_EQ(HotZoneCount(1, 4, 0.99, nullptr), 4);
        EXPECT_EQ(HotZoneCount(3, 3, 0.1, nullptr), 3);
        EXPECT_EQ(HotZoneCount(3, 3, 0.9, nullptr), 3);
        EXPECT_EQ(HotZoneCount(0, 9, 0.99, nullptr), 4);
        EXPECT_EQ(HotZoneCount(0, 4, 1.0, nullptr), 4);
        EXPECT_EQ(HotZoneCount(0, 4, 0.0, nullptr), 0);
        EXPECT_EQ(SetHotZoneCount(1, 4, 0.6, nullptr), 3);
        EXPECT_EQ(CurrentHotZoneCount(), 3);
        EXPECT_EQ(HotZoneCursorId(), 223);
        // The stored count outlives this block, unlike the hook, so bounds of 0 and 0 bring it
        // back to zero.
        SetHotZoneCount(0, 0, 0, nullptr);
    }
    {
        SHotZonesOn off(false);
        // With the option off the fraction is ignored and the lower bound is the answer.
        EXPECT_EQ(HotZoneCount(0, 4, 0.9, nullptr), 0);
        EXPECT_EQ(HotZoneCount(3, 3, 0.9, nullptr), 3);
    }
    // No options hook: hot zones off, unless the activity forces them.
    EXPECT_FALSE(HotZonesActive(nullptr));
    EXPECT_EQ(HotZoneCount(1, 4, 0.9, nullptr), 1);
    auto precon = MakeCollActivity('P');
    auto whole = MakeCollActivity('B');
    ASSERT_TRUE(precon && whole);
    // The activity made from 'P' turns hot zones on without any hook, and the count then follows
    // the fraction again; the one made from 'B' does not.
    EXPECT_TRUE(HotZonesActive(precon.get()));
    EXPECT_FALSE(HotZonesActive(whole.get()));
    EXPECT_EQ(HotZoneCount(0, 4, 0.5, precon.get()), 2);
}

TEST(HotZones, StoredOptionCountsOnlyOn) {
    SRegistry options(nullptr, "Options");
    // "once" begins with "on", so this row shows that the whole text has to match.
    for (const auto& [text, on] : {std::pair{"on", true}, {"once", false}, {"off", false}}) {
        options.WriteString("HotZones", text);
        EXPECT_EQ(HotZonesOptionFromSettings(), on) << text;
    }
    // The hook reads the settings at every call, so the writes below take effect without
    // installing it again.
    SetHotZoneOptionHook(HotZonesOptionFromSettings);
    options.WriteString("HotZones", "on");
    EXPECT_TRUE(HotZonesActive(nullptr));
    options.WriteString("HotZones", "off");
    EXPECT_FALSE(HotZonesActive(nullptr));
    SetHotZoneOptionHook({});
}

TEST(EditorStatics, PlaceholderAndTables) {
    EXPECT_TRUE(IsPlaceholder("-- Click to edit --"));
    EXPECT_FALSE(IsPlaceholder("-- click to edit --"));
    EXPECT_FALSE(IsPlaceholder("-- Click to edit -- "));
    EXPECT_EQ(ContextMenuOfBar(59402), 5);
    EXPECT_EQ(ContextMenuOfBar(59408), 11);
    const auto& bars = FilterBarTable();
    int buttons = 0;
    // A row's position must be its kind number, and looking up its bar id must give the resource
    // in the same row. Adding or taking away a button changes the total below.
    for (std::size_t i = 0; i < bars.size(); ++i) {
        EXPECT_EQ(bars[i].kind, FilterBarKindName(static_cast<int>(i)));
        EXPECT_EQ(ContextMenuOfBar(bars[i].barId), bars[i].resource);
        buttons += static_cast<int>(bars[i].buttons.size());
    }
    EXPECT_EQ(buttons, 51);
    EXPECT_EQ(StatusPaneTable()[1].width, 87);
}

TEST(EditorStatics, F11ReadsCardTextsAgainAndRefreshesSkins) {
    fs::path home = qvtest::FreshDir("Quorvel");
    for (const char* d : {"bin", "Cache", "Decks", "Help"}) fs::create_directories(home / d);
    // The stored home and the module path both point into the fresh directory before the folder
    // table is reset and set up again.
    SRegistry().WriteString("Home", home.string());
    OverrideModulePath((home / "bin" / "quillmark").string());
    InitModulePath();
    ResetFolderTable();
    ASSERT_TRUE(ClientFolderSetup(nullptr));
    fs::path images = GetDir(kDirImages);
    ASSERT_FALSE(images.empty());
    fs::create_directories(images / "filterbars" / "Default (v2)" / "Newbie");
    std::ofstream(images / "filterbars" / "Default (v2)" / "Newbie" / "house.nia") << "x";
    std::ofstream(fs::path(GetDir(kDirCache)) / "CardText9.txt") << "977\tS\tfirst\n";

    GetCardDataManager().GetOrCreateEntry(977).record.number = 977;
    EXPECT_GE(ReloadCardTextsAndSkins(), 1);
    EXPECT_EQ(GetCardDataManager().GetText(977, 0), "first");
    std::vector<KZ::SMenuItem> menu;
    EXPECT_EQ(KZ::SkinsCatalogue().AppendMenuItems("house", menu), 1);
    ASSERT_EQ(menu.size(), 1u);
    EXPECT_EQ(menu[0].text, "Default Newbie");

    // Opening the stream empties the old file, and the temporary closes it at the end of the
    // statement, so the new text is on disk before the reload.
    std::ofstream(fs::path(GetDir(kDirCache)) / "CardText9.txt") << "977\tS\tsecond\n";
    ReloadCardTextsAndSkins();
    EXPECT_EQ(GetCardDataManager().GetText(977, 0), "second");

    KZ::SkinsCatalogue().Clear();
    ResetFolderTable();
}
