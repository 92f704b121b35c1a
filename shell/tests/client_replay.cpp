#include "shell/tests/client_replay.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <sstream>

#include "foundation/folders.h"
#include "foundation/logstream.h"
#include "foundation/message_dictionary.h"
#include "foundation/tests/test_log.h"
#include "gamescreen/assets/interface_assets.h"
#include "gamescreen/decklook/media_deck_look.h"
#include "gamewindow/mage_dlg.h"
#include "graphics/media_caches.h"
#include "platform/message_box.h"
#include "shell/core/swap_manager.h"
#include "shell/fenwarden_app.h"
#include "shell/logviewer/sheet/log_viewer_sheet.h"
#include "shell/main_frame.h"
#include "testsupport/test_dirs.h"

namespace qvtest {

namespace fs = std::filesystem;

const fs::path& TestCache(const fs::path& built) {
    static const fs::path cache = [&] {
        fs::path c = FreshDir("Cache");
        for (const auto& e : fs::directory_iterator(built / "Cache"))
            if (e.path().extension() != ".nsc" && e.path().extension() != ".dacl")
                fs::copy_file(e.path(), c / e.path().filename());
        return c;
    }();
    return cache;
}

void UseBuiltClientFolders(const fs::path& built, const fs::path& logs) {
    SetDirRoot(kDirBitmaps, (built / "bin" / "bitmaps").string());
    SetDirRoot(kDirImages, (built / "bin" / "images").string());
    SetDirRoot(kDirSounds, (built / "bin" / "sounds").string());
    SetDirRoot(kDirSprites, (built / "bin" / "bitmaps" / "groups" / "sprites").string());
    SetSpriteFolder(kDirSprites);
    SetDirRoot(kDirCache, TestCache(built).string());
    SetDirRoot(kDirMaps, (built / "bin" / "maps").string());
    SetDirRoot(kDirBin, (built / "bin").string());
    SetDirRoot(kDirLogs, logs.string());
    TheMessageDictionary().Load(kDirCache, "Quorvel Messages.xml", 2);
    InitMediaAndTables();
}

void DropBuiltClientFolders() {
    // The numbered image slots point into the caches.
    ClearImageSlots();
    KZ::ClearMediaCaches();
    SetSpriteFolder(kDirBitmaps);
    ResetFolderTable();
}

namespace {
// The bodies of one kind of record, in log order.
std::vector<std::string> RecordsOf(const std::string& text, const std::string& prefix) {
    std::vector<std::string> found;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (std::size_t at = line.find(prefix); at != std::string::npos)
            found.push_back(line.substr(at));
    return found;
}
} // namespace

std::vector<std::string> LoggedSummaries(const std::string& text) {
    return RecordsOf(text, "GAMESUM(");
}

void ReplayLoggedGame(CFenwardenApp& app, const fs::path& log, int lastTurn,
                      const std::vector<std::string>& liveSums, bool deckCardsKnown,
                      int pauseMs) {
    CSheetLogViewer* sheet = GetLogViewerSheet();
    ASSERT_NE(sheet, nullptr);
    app.MainFrame()->ToggleLogViewer();
    qvplatform::PushFileChoice(log.string());
    sheet->findChild<QAction*>("cmd32771")->trigger();
    // The log-on was read back: the game lines decode with its session key.
    EXPECT_FALSE(sheet->Reader().LogOnRecord().sessionKey.empty());
    QTest::mouseClick(sheet->findChild<QPushButton*>("c207"), Qt::LeftButton);
    for (int i = 0; i < 4; ++i) {
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    ASSERT_TRUE(sheet->HasGame());
    auto* game = dynamic_cast<CMageDlg*>(GetGameWindow());
    ASSERT_NE(game, nullptr);
    QPushButton* next = sheet->findChild<QPushButton*>("c206");
    QPushButton* back = sheet->findChild<QPushButton*>("c208");
    for (int i = 0; i < 3000 && !back->isEnabled(); ++i) {
        if (next->isEnabled()) {
            const int turn = game->TurnHost().CurrentTurn();
            QTest::mouseClick(next, Qt::LeftButton);
            // A click returns once its turn has run: the next click meets
            // the next turn, however soon it comes.
            EXPECT_EQ(game->TurnHost().CurrentTurn(), turn + 1);
        }
        if (pauseMs > 0)
            QTest::qWait(pauseMs);
        else
            QApplication::processEvents();
    }
    ASSERT_TRUE(back->isEnabled()) << "the replay did not reach the end of the log";
    // The replay writes a game log of its own.
    LogStream().flush();
    const std::string replayed = ReadFile(LogStream().FileName());
    EXPECT_EQ(game->TurnHost().CurrentTurn(), lastTurn);
    EXPECT_EQ(sheet->findChild<QLineEdit*>("c258")->text().toStdString(), std::to_string(lastTurn));
    EXPECT_EQ(LoggedSummaries(replayed), liveSums);
    // Each mana choice is set once, as in the live game; with the deck's
    // cards known here, the hand is dealt from the logged deck and each
    // logged cast is cast again.
    const std::string played = ReadFile(log);
    std::vector<std::string> same = {":kernel MANA :"};
    if (deckCardsKnown) same.insert(same.end(), {":kernel HAND :", ":kernel CAST :"});
    for (const std::string& record : same)
        EXPECT_EQ(RecordsOf(replayed, record), RecordsOf(played, record)) << record;

    // Return leaves the replay.
    QTest::mouseClick(back, Qt::LeftButton);
    for (int i = 0; i < 200 && GetGameWindow(); ++i) QTest::qWait(20);
    EXPECT_EQ(GetGameWindow(), nullptr);
    EXPECT_FALSE(sheet->HasGame());
}

} // namespace qvtest
