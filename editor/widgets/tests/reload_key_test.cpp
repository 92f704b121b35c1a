/*
 * Writes a card text file into a scratch home folder, presses F11, rewrites the file and presses
 * F11 again, expecting the text of card 978 to change from "before" to "after". The home setting
 * and module path come before the folder set-up, which must succeed before the cache folder is
 * asked for.
 */
#include "editor/widgets/reload_key.h"

#include <gtest/gtest.h>

#include <QShortcut>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "carddata/card_data.h"
#include "editor/file_tree.h"
#include "foundation/folders.h"
#include "foundation/settings.h"
#include "foundation/system_helpers.h"
#include "foundation/text_helpers.h"
#include "testsupport/test_dirs.h"

namespace fs = std::filesystem;

TEST(ReloadKey, F11ReadsTheCardTextsAgain) {
    fs::path home = qvtest::FreshDir("QuorvelF11");
    for (const char* d : {"bin", "Cache", "Decks", "Help"}) fs::create_directories(home / d);
    SRegistry().WriteString("Home", home.string());
    OverrideModulePath((home / "bin" / "quillmark").string());
    InitModulePath();
    ResetFolderTable();
    ASSERT_TRUE(ClientFolderSetup(nullptr));
    GetCardDataManager().GetOrCreateEntry(978).record.number = 978;
    // The unnamed stream closes at the end of the statement, so the line is on disk before the key
    // is pressed.
    std::ofstream(fs::path(GetDir(kDirCache)) / "CardText9.txt") << "978\tS\tbefore\n";

    QWidget window;
    ASSERT_NE(InstallReloadShortcut(&window), nullptr);
    EXPECT_EQ(InstallReloadShortcut(nullptr), nullptr);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The shortcut has window context and fires only in the active window, so being visible is not
    // enough.
    window.activateWindow();
    QTest::keyClick(&window, Qt::Key_F11);
    EXPECT_EQ(GetCardDataManager().GetText(978, 0), "before");
    // Opening the stream empties the file, so the old line for 978 is gone.
    std::ofstream(fs::path(GetDir(kDirCache)) / "CardText9.txt") << "978\tS\tafter\n";
    QTest::keyClick(&window, Qt::Key_F11);
    EXPECT_EQ(GetCardDataManager().GetText(978, 0), "after");

    // Catalogue and folder table are process-wide, so both are reset for the tests that follow.
    KZ::SkinsCatalogue().Clear();
    ResetFolderTable();
}
