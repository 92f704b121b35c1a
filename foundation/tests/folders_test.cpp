/*
 * Tests how the program finds its home folder at start-up and how files are then looked up in the
 * folder table. A typical test sets a pretended program path with RunFrom, perhaps stores a Home
 * setting, calls ClientFolderSetup and then asks GetDir or FindFile. The order matters, because
 * the setup works from the path and the setting it finds at that moment. Message boxes and file
 * choices are scripted, so a test can check what the user would have been shown. The last tests
 * cover the sentries that change the current folder for the length of a scope.
 */
#include "foundation/folders.h"

#include <gtest/gtest.h>

#include "foundation/message_dictionary.h"
#include "foundation/tests/test_log.h"
#include "foundation/text_helpers.h"
#include "platform/message_box.h"
#include "platform/settings_store.h"

namespace {

namespace fs = std::filesystem;
using qvtest::FreshDir;
using qvtest::WriteFile;

// A fresh folder table, settings file and home folder for each test; the
// current folder is restored afterwards.
class FoldersTest : public ::testing::Test {
protected:
    // Headless mode records message boxes for ShownBoxes and takes file choices from the script,
    // so both are emptied first. bin, Cache and Decks together make the folder acceptable as a
    // home; a test below shows that one without Decks is refused.
    void SetUp() override {
        qvplatform::SetHeadlessMode(1);
        qvplatform::ClearScript();
        qvplatform::ClearShownBoxes();
        ResetFolderTable();
        home = FreshDir("Quorvel");
        for (const char* d : {"bin", "Cache", "Decks"}) fs::create_directories(home / d);
    }
    void TearDown() override {
        ResetFolderTable();
        ForgetModulePath();
        qvplatform::SetHeadlessMode(-1);
    }
    // Pretends that the program lies in exeDir. Call it before ClientFolderSetup, which derives
    // the product root from this path.
    void RunFrom(const fs::path& exeDir) {
        OverrideModulePath((exeDir / "quorvel").string());
        InitModulePath();
    }
    // Declared first and so destroyed last: the current folder is restored after TearDown and
    // after the settings are gone.
    XQ::CDirSentry keepFolder;
    qvtest::FreshSettings settings;
    fs::path home;
};

// The root is what remains of the program folder after the home in front and a final bin are taken
// off. The home is compared without regard to case, and bin has to be a whole folder name, so
// cabin stays.
TEST(ProductRootTest, FromTheProgramFolderBelowTheHome) {
    struct Case {
        const char* exe;
        const char* home;
        const char* root;
    } cases[] = {{"/g/Quorvel/bin/", "/g/Quorvel", ""},
                 {"/g/Quorvel/Beta/bin/", "/g/Quorvel", "Beta"},
                 {"/g/Quorvel/Beta/", "/g/Quorvel", "Beta"},
                 {"/G/QUORVEL/Beta/bin", "/g/Quorvel", "Beta"},
                 {"/g/Quorvel/cabin/", "/g/Quorvel", "cabin"},
                 {"/g/Quorvel/", "/g/Quorvel", ""}};
    for (const auto& c : cases) EXPECT_EQ(ComputeProductRoot(c.exe, c.home), c.root) << c.exe;
}

TEST_F(FoldersTest, PathsAndVariantsOfAProductRoot) {
    RunFrom(home / "bin");
    ASSERT_TRUE(ClientFolderSetup(nullptr));
    EXPECT_EQ(GetProductRoot(), "");
    // With an empty product root there is no variant folder, and 2 answers the shared one.
    EXPECT_EQ(GetDir(kDirLogs, 2), (home / "Logs").string());
    EXPECT_EQ(GetDirEntry(kDirLogs)->variant, "");
    EXPECT_EQ(GetDir(kDirCastles, 2), (home / "bin/bitmaps/sidebars/castles").string());
    EXPECT_TRUE(fs::is_directory(home / "Logs"));
    EXPECT_TRUE(fs::is_directory(home / "Help"));
    EXPECT_EQ(GetDir(99), "");

    // The second half starts from an empty table, as a new run would.
    ResetFolderTable();
    fs::create_directories(home / "Beta" / "bin");
    RunFrom(home / "Beta" / "bin");
    SRegistry().WriteString("Home", home.string());
    ASSERT_TRUE(ClientFolderSetup(nullptr));
    EXPECT_EQ(GetProductRoot(), "Beta");
    EXPECT_EQ(GetDir(kDirLogs, 2), (home / "Beta/Logs").string());
    // With the root Beta, 2 gives the variant folder and 0 the shared one. Help has no variant
    // even then.
    EXPECT_EQ(GetDir(kDirLogs, 0), (home / "Logs").string());
    EXPECT_EQ(GetDir(kDirBitmaps, 2), (home / "Beta/bin/bitmaps").string());
    EXPECT_EQ(GetDirEntry(kDirHelp)->variant, "");
    // The test made just Beta/bin, so this folder comes from the setup.
    EXPECT_TRUE(fs::is_directory(home / "Beta/Decks"));
}

TEST_F(FoldersTest, TheFinderMapsCaseAndSeparatorsAndRetriesBmp) {
    RunFrom(home / "bin");
    ASSERT_TRUE(ClientFolderSetup(nullptr));
    WriteFile(home / "bin/bitmaps/intrface/game/x.bmp", "");
    WriteFile(home / "bin/bitmaps/labels/scenario1.bm_", "");
    WriteFile(home / "bin/bitmaps/art.BMP", "");
    WriteFile(home / "bin/bitmaps/photo.jpg", "");
    // Case and backslashes differ from the name on disk, and the answer is the name on disk.
    EXPECT_EQ(FindFile(kDirBitmaps, "intrface\\Game\\X.BMP"),
              (home / "bin/bitmaps/intrface/game/x.bmp").string());
    EXPECT_EQ(FindFile(kDirBitmaps, "labels\\scenario1.bmp"),
              (home / "bin/bitmaps/labels/scenario1.bm_").string());
    // The retry works both ways, .bmp to .bm_ and .bm_ to .bmp, but .jp_ below is not tried as
    // .jpg.
    EXPECT_EQ(FindFile(kDirBitmaps, "art.bm_"), (home / "bin/bitmaps/art.BMP").string());
    EXPECT_EQ(FindFile(kDirBitmaps, "photo.jp_"), "");
    EXPECT_EQ(FindFile(kDirBitmaps, "intrface"), ""); // a folder is no file
    EXPECT_EQ(FindFile(-1, (home / "BIN/bitmaps/PHOTO.jpg").string()),
              (home / "bin/bitmaps/photo.jpg").string());
    // Key -1 above takes a full path; a key that is not in the table finds nothing.
    EXPECT_EQ(FindFile(42, "x"), "");
    // The cast picks the overload for a C string, where null counts as not found.
    EXPECT_EQ(FindFile(kDirBitmaps, static_cast<const char*>(nullptr)), "");
    // The pattern ignores case and stays in the folder itself, so x.bmp and scenario1.bm_ in the
    // subfolders are not listed.
    auto listed = ListFolderFiles(kDirBitmaps, "*.b*", IsPlainFile, FoundFileName, 2);
    EXPECT_EQ(listed, (std::vector<std::string>{"art.BMP"}));
}

TEST_F(FoldersTest, TheVariantFolderComesFirst) {
    fs::create_directories(home / "Beta" / "bin");
    SRegistry().WriteString("Home", home.string());
    RunFrom(home / "Beta" / "bin");
    ASSERT_TRUE(ClientFolderSetup(nullptr));
    WriteFile(home / "Beta/bin/bitmaps/same.bmp", "variant");
    WriteFile(home / "bin/bitmaps/same.bmp", "shared");
    WriteFile(home / "bin/bitmaps/only.bmp", "shared");
    EXPECT_EQ(FindFile(kDirBitmaps, "same.bmp"), (home / "Beta/bin/bitmaps/same.bmp").string());
    EXPECT_EQ(FindFile(kDirBitmaps, "only.bmp"), (home / "bin/bitmaps/only.bmp").string());
    // 3 lists the variant and the shared folder without removing duplicates: same.bmp twice and
    // only.bmp once. An empty accept test lets each entry through.
    EXPECT_EQ(ListFolderFiles(kDirBitmaps, "*.bmp", {}, FoundFileName, 3).size(), 3u);
}

TEST_F(FoldersTest, ReportingModes) {
    RunFrom(home / "bin");
    ASSERT_TRUE(ClientFolderSetup(nullptr));
    TheMessageDictionary().Entries()["CantLoadMap"] = "Error: Can't load map";
    qvtest::LogCapture log(5);
    // Mode 1 is silent. Mode 2 logs the message with Error turned into Warning and shows no box,
    // while FindAppFile shows a box with the text unchanged. The file name and "!" are added to
    // the dictionary text.
    EXPECT_EQ(FindFileReporting(kDirMaps, "m.map", "CantLoadMap", 1), "");
    EXPECT_EQ(log.Text(), "");
    EXPECT_EQ(FindFileReporting(kDirMaps, "m.map", "CantLoadMap", 2), "");
    EXPECT_TRUE(log.Has("  Warning: Can't load map m.map!\n"));
    EXPECT_TRUE(qvplatform::ShownBoxes().empty());
    EXPECT_EQ(FindAppFile(kDirMaps, "m.map", "CantLoadMap"), "");
    ASSERT_EQ(qvplatform::ShownBoxes().size(), 1u);
    EXPECT_EQ(qvplatform::ShownBoxes()[0].text, "Error: Can't load map m.map!");
    WriteFile(home / "bin/maps/m.map", "");
    // The file exists now, yet mode 4 still answers an empty path, while mode 3 finds it.
    EXPECT_EQ(FindFileReporting(kDirMaps, "m.map", "CantLoadMap", 4), "");
    EXPECT_NE(FindFileReporting(kDirMaps, "m.map", "CantLoadMap", 3), "");
    // The fixture does not reset the dictionary, so the entry is removed here.
    TheMessageDictionary().Entries().clear();
}

TEST_F(FoldersTest, TheStoredHomeIsTrimmedAndWrittenBack) {
    SRegistry().WriteString("Home", home.string() + "//");
    // The program lies outside the home, so the home can come from the setting alone. The setup
    // also makes it the current folder.
    RunFrom(FreshDir("elsewhere"));
    ASSERT_TRUE(ClientFolderSetup(nullptr));
    EXPECT_EQ(SRegistry().QueryString("Home", ""), home.string());
    EXPECT_EQ(GetDir(kDirHome), home.string());
    EXPECT_EQ(GetCurrentFolder(), home.string());
}

TEST_F(FoldersTest, AFirstRunTakesTheProgramsInstallationWithoutStoringIt) {
    RunFrom(home / "bin");
    ASSERT_TRUE(ClientFolderSetup(nullptr));
    EXPECT_EQ(GetDir(kDirHome), home.string());
    EXPECT_TRUE(qvplatform::ShownBoxes().empty());
    // "none" is the default passed in, which shows that no Home was stored.
    EXPECT_EQ(SRegistry().QueryString("Home", "none"), "none");
}

// An installed program: <prefix>/bin and the read-only <prefix>/share/quorvel.
// Its home is the installation, even when the settings remember another;
// what it writes goes to the user's data and cache folders.
TEST_F(FoldersTest, AnInstalledProgramReadsItsDataAndWritesInTheUsersFolders) {
    const fs::path prefix = FreshDir("prefix");
    const fs::path data = prefix / "share" / "quorvel";
    for (const char* d : {"bin/bitmaps", "Cache", "Help"}) fs::create_directories(data / d);
    fs::create_directories(prefix / "bin");
    // The folders alone are not enough; the mark file has to be there as well.
    EXPECT_EQ(InstalledDataDir((prefix / "bin").string() + "/"), "");
    WriteFile(data / kInstalledMark, "");
    WriteFile(data / "Cache" / "Shipped.txt", "");
    EXPECT_EQ(InstalledDataDir((prefix / "bin").string() + "/"), data.string());
    // A folder beside bin does not count, although share/quorvel is found from it in the same way.
    EXPECT_EQ(InstalledDataDir((prefix / "games").string()), "");

    SRegistry().WriteString("Home", home.string());
    RunFrom(prefix / "bin");
    ASSERT_TRUE(ClientFolderSetup(nullptr));
    EXPECT_TRUE(qvplatform::ShownBoxes().empty());
    EXPECT_EQ(GetDir(kDirHome), data.string());
    EXPECT_EQ(GetDir(kDirBitmaps, 2), (data / "bin/bitmaps").string());
    EXPECT_EQ(GetDir(kDirHelp, 2), (data / "Help").string());
    // Both variables have to be set by now, since a path cannot be built from a null pointer.
    const fs::path userData = fs::path(std::getenv("XDG_DATA_HOME")) / "quorvel";
    const fs::path userCache = fs::path(std::getenv("XDG_CACHE_HOME")) / "quorvel";
    EXPECT_EQ(GetDir(kDirLogs, 2), (userData / "Logs").string());
    EXPECT_EQ(GetDir(kDirDecks, 2), (userData / "Decks").string());
    // The cache folder is used directly, without a Cache folder below it.
    EXPECT_EQ(GetDir(kDirCache, 2), userCache.string());
    EXPECT_TRUE(fs::is_directory(userData / "Decks"));
    EXPECT_TRUE(fs::is_directory(userCache));
    // The shipped cache files are still found; the user's copy wins.
    EXPECT_EQ(FindFile(kDirCache, "Shipped.txt"), (data / "Cache" / "Shipped.txt").string());
    WriteFile(userCache / "Shipped.txt", "");
    EXPECT_EQ(FindFile(kDirCache, "Shipped.txt"), (userCache / "Shipped.txt").string());
    // Nothing is made below the installation.
    EXPECT_FALSE(fs::exists(data / "Logs"));
    EXPECT_FALSE(fs::exists(data / "Decks"));
}

TEST_F(FoldersTest, AHomeWithoutDecksAsksTheUserToLocateIt) {
    fs::path bad = FreshDir("NoDecks");
    fs::create_directories(bad / "bin");
    fs::create_directories(bad / "Cache");
    SRegistry().WriteString("Home", bad.string());
    RunFrom(home / "bin");
    // Cancel ends the start-up.
    qvtest::LogCapture log(5);
    // The stored home lacks Decks, and it is not passed over although the program itself lies in a
    // good one. No file choice is scripted, which counts as Cancel.
    EXPECT_FALSE(ClientFolderSetup(nullptr));
    EXPECT_TRUE(log.Has(" ====> blocks"));
    EXPECT_TRUE(log.Has("CRD::Validate() <==== wakens"));
    // A file in a folder that is no home, then one in the real home.
    ResetFolderTable();
    WriteFile(home / "Cache" / "any.txt", "");
    // Choices are used in the order they are pushed. What matters is the folder of the chosen
    // file; neither file is made here. The first folder is refused, so the question comes again,
    // and the accepted one is stored as Home.
    qvplatform::PushFileChoice((bad / "bin" / "x").string());
    qvplatform::PushFileChoice((home / "readme.txt").string());
    ASSERT_TRUE(ClientFolderSetup(nullptr));
    EXPECT_EQ(SRegistry().QueryString("Home", ""), home.string());
    EXPECT_EQ(GetDir(kDirDecks), (home / "Decks").string());
}

TEST_F(FoldersTest, DirectorySentriesRestoreTheFolder) {
    std::string start = GetCurrentFolder();
    std::string target = (home / "made").string();
    {
        // The sentry makes the missing folder, enters it and puts the previous folder into the
        // caller's string, so target has to be a variable that may change.
        XQ::CDirSentry enter(target);
        EXPECT_EQ(GetCurrentFolder(), (home / "made").string());
        EXPECT_EQ(target, start);
    }
    EXPECT_EQ(GetCurrentFolder(), start);
    {
        // Without an argument the sentry stays where it is and just restores the folder at the
        // end.
        XQ::CDirSentry keep;
        SetCurrentFolder(home.string());
    }
    EXPECT_EQ(GetCurrentFolder(), start);
}

TEST_F(FoldersTest, RegistryDirSentriesRememberTheLastFolder) {
    RunFrom(home / "bin");
    ASSERT_TRUE(ClientFolderSetup(nullptr));
    std::string start = GetCurrentFolder();
    std::string moved = (home / "Decks" / "moved").string();
    fs::create_directories(moved);
    {
        // Nothing is stored for Mine yet, so the sentry starts in Decks/Mine, which it makes. At
        // the end it stores the folder that is current then, not the one it opened, and goes back
        // to start.
        Quorvel::SDeckDirSentry sentry("Mine");
        EXPECT_EQ(GetCurrentFolder(), (home / "Decks" / "Mine").string());
        SetCurrentFolder(moved); // the user moves in a file dialog
    }
    EXPECT_EQ(GetCurrentFolder(), start);
    EXPECT_EQ(SRegistry(nullptr, "LastDeck").QueryString("Mine", ""), moved);
    {
        Quorvel::SLogDirSentry sentry;
        EXPECT_EQ(GetCurrentFolder(), (home / "Logs").string());
    }
    // The log folder is stored even though nobody moved away from it.
    EXPECT_EQ(SRegistry(nullptr, "Debug").QueryString("LastLog", ""), (home / "Logs").string());
}

} // namespace
