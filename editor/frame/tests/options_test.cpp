/*
 * Drives the options sheet through a real main frame: a test seeds stored values, starts the
 * frame, works the sheet's controls with mouse and keys, closes the frame and reads the values
 * back. Store has to come before Start, because Start reads the settings, and LogOn needs the
 * frame that Start made. Stored is checked after Exit, when the values are expected to be written.
 * The fixture clears the option values before and after a test, so one that seeds nothing sees a
 * first run.
 */
#include "editor/frame/options_sheet.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include "carddata/card_data.h"
#include "carddata/coll_activity.h"
#include "editor/bars/bar_resources.h"
#include "editor/decks/tests/deck_fixture.h"
#include "editor/frame/frame_resources.h"
#include "editor/frame/main_frame.h"
#include "editor/frame/sort_editor.h"
#include "editor/pref_texts.h"
#include "editor/widgets/filter_bar_resources.h"
#include "foundation/settings.h"
#include "foundation/ui/ui_resources.h"
#include "foundation/version_info.h"
#include "platform/settings_store.h"

using namespace qvdecktest;

namespace {

// The values ClearOptions deletes. A test that stores or causes another option value needs its
// name here, or the value stays for the tests after it.
const char* const kValues[] = {"AutoMaximize",   "AutoNewDeck", "AutoKeyHelp",
                               "LessMemory",     "TileArt",     "HotZones",
                               "QuantityWidget", "NoNewDeck",   "HideArt"};

class OptionsTest : public DeckTest {
protected:
    void SetUp() override {
        DeckTest::SetUp();
        RegisterEditorBarResources();
        RegisterFilterBarResources();
        RegisterFrameResources();
        // LogOn loads this account from disk, so its collection must be there before a test body
        // runs.
        WriteCollectionCache("tester", {{5, 4}, {12, 4}, {43, 4}, {21, 4}});
        // The options are read with the settings archive: one is there.
        {
            CQMMainFrame first;
            ASSERT_TRUE(first.Create());
            ASSERT_TRUE(SerializeAppSettings(first, false));
        }
        // Comes after the save above, so that option values left by that frame or by an earlier
        // run do not pass for stored ones.
        ClearOptions();
    }
    void TearDown() override {
        // The frame goes first: nothing it does on its way out can then put option values back,
        // and it does not outlive the interface resources.
        frame.reset();
        ClearOptions();
        std::filesystem::remove(AppSettingsPath());
        PreferenceTexts().clear();
        KZUI::ClearUiResources();
        DeckTest::TearDown();
    }
    static void ClearOptions() {
        for (const char* v : kValues)
            qvplatform::RegDeleteValue(ApplicationKeyPath() + "\\Options", v);
    }
    static std::string Stored(const char* name) {
        // The fallback text tells a value that is missing from one stored as an empty string.
        return SRegistry(nullptr, "Options").QueryString(name, "<absent>");
    }
    static void Store(const char* name, const std::string& text) {
        SRegistry(nullptr, "Options").WriteString(name, text);
    }
    // The frame as the program starts it: created, its settings read.
    void Start() {
        frame = std::make_unique<CQMMainFrame>();
        ASSERT_TRUE(frame->Create());
        SerializeAppSettings(*frame, true);
        frame->resize(900, 700);
        frame->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
    }
    void LogOn() { LoadFromDisk(frame->LoginDialog(), "tester"); }
    template <class T> T* Control(int id) {
        // The sheet's controls carry their number as object name, so 1072 is looked up as "1072".
        // The result is null when no child of type T has that name.
        return frame->Options()->findChild<T*>(QString::number(id));
    }
    void Exit() {
        // With no deck marked as modified, no unsaved change stands in the way of close()
        // returning true.
        for (CSablemereDoc* doc : frame->Decks()) doc->SetModifiedFlag(false);
        ASSERT_TRUE(frame->close());
    }
    std::unique_ptr<CQMMainFrame> frame;
};

TEST_F(OptionsTest, AFirstRunOpensAMaximisedDeckAndTheKeysPage) {
    Start();
    CSheetOptions* sheet = frame->Options();
    EXPECT_EQ(sheet->TileArt(), 2) << "panorama";
    EXPECT_FALSE(sheet->HotZones());
    EXPECT_FALSE(HotZonesActive(nullptr));
    EXPECT_FALSE(sheet->isVisible());
    LogOn();
    ASSERT_EQ(frame->Decks().size(), 1u);
    auto* window = frame->findChild<QMdiSubWindow*>("DeckWindow");
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isMaximized());
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->CurrentPage(), 2);
    Exit();
    // Nothing was stored and no control was touched, yet closing writes the defaults out.
    for (const char* v : {"AutoMaximize", "AutoNewDeck", "AutoKeyHelp"})
        EXPECT_EQ(Stored(v), "on") << v;
    EXPECT_EQ(Stored("HotZones"), "off");
    // The fallback -1 differs from the expected 2, so a missing value fails the check.
    EXPECT_EQ(SRegistry(nullptr, "Options").Query("TileArt", -1), 2);
}

// With TileArt absent, HideArt "on" gives tile art 0; with AutoNewDeck absent, NoNewDeck "on"
// means no new deck. AutoMaximize "once" counts as set and is written back as plain "on".
TEST_F(OptionsTest, OlderFlagsStandInForAbsentValues) {
    Store("HideArt", "on");
    Store("NoNewDeck", "on");
    Store("AutoMaximize", "once");
    Start();
    EXPECT_EQ(frame->Options()->TileArt(), 0);
    EXPECT_TRUE(frame->Options()->AutoMaximize());
    LogOn();
    EXPECT_TRUE(frame->Decks().empty()) << "NoNewDeck: no deck after the log-on";
    Exit();
    EXPECT_EQ(Stored("AutoNewDeck"), "off");
    EXPECT_EQ(Stored("AutoMaximize"), "on");
    EXPECT_EQ(SRegistry(nullptr, "Options").Query("TileArt", -1), 0);
}

TEST_F(OptionsTest, SwitchingAutoNewDeckOnBetweenLogOnsOpensADeckAfterTheSecond) {
    Store("AutoNewDeck", "off");
    Start();
    LogOn();
    EXPECT_TRUE(frame->Decks().empty());
    frame->Action(kCmdOptions)->trigger();
    ASSERT_TRUE(frame->Options()->isVisible());
    frame->Options()->Pages()->setCurrentIndex(1);
    auto* check = Control<QCheckBox>(1072);
    ASSERT_NE(check, nullptr);
    EXPECT_FALSE(check->isChecked());
    // A check box takes clicks only on its indicator and label, so the click goes 5 pixels from
    // the left edge; the widget's centre may lie beyond the label.
    QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(5, check->height() / 2));
    EXPECT_TRUE(frame->Options()->AutoNewDeck());
    // The same frame logs on again without a restart, so the option must be looked at on each
    // log-on.
    LogOn();
    EXPECT_EQ(frame->Decks().size(), 1u);
}

TEST_F(OptionsTest, TheClosedSheetsValuesAndTheQuantityWidgetAreStoredAtExit) {
    Start();
    frame->Action(kCmdOptions)->trigger();
    CSheetOptions* sheet = frame->Options();
    auto* hot = Control<QRadioButton>(1070);
    QTest::mouseClick(hot, Qt::LeftButton, {}, QPoint(5, hot->height() / 2));
    EXPECT_TRUE(sheet->HotZones());
    EXPECT_TRUE(HotZonesActive(nullptr));
    sheet->Pages()->setCurrentIndex(2);
    auto* before = Control<QLineEdit>(1077);
    auto* after = Control<QLineEdit>(1078);
    auto* last = Control<QLineEdit>(1079);
    // keyClicks adds to the text already there, so the fields are emptied first.
    before->clear();
    after->clear();
    last->clear();
    QTest::keyClicks(before, "a");
    QTest::keyClicks(after, "b");
    // Apply hands the characters to the preconstructed decks' quantities.
    QTest::mouseClick(Control<QPushButton>(1080), Qt::LeftButton);
    // The third field was left empty and counts as a space: "a", "b" and nothing give "ab ".
    EXPECT_EQ(QuantityWidgetText(), "ab ");
    sheet->close();
    EXPECT_FALSE(sheet->isVisible());
    Exit();
    EXPECT_EQ(Stored("HotZones"), "on");
    EXPECT_EQ(Stored("QuantityWidget"), "ab ");
    // The text is held outside the frame and would carry over into later tests of this process.
    SetQuantityWidgetText("-- ");
}

TEST_F(OptionsTest, UseLessMemoryReleasesTheCachedCardPictures) {
    Start();
    LogOn();
    frame->Action(kCmdOptions)->trigger();
    frame->Options()->Pages()->setCurrentIndex(1);
    auto* check = Control<QCheckBox>(1074);
    ASSERT_FALSE(check->isChecked());
    QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(5, check->height() / 2));
    EXPECT_TRUE(LessMemoryMode());
    // Read before Exit, so the release is logged by the click itself and not by closing.
    EXPECT_NE(ReadLog().find("Card data: released "), std::string::npos);
    Exit();
    EXPECT_EQ(Stored("LessMemory"), "on");
    SetLessMemoryMode(false);
}

TEST_F(OptionsTest, TheAboutBoxShowsTheVersionBlocksTexts) {
    Start();
    bool seen = false;
    // Queued before the trigger because the box runs its own event loop: trigger() returns only
    // once the box is closed, and the callback fires inside that loop. accept() then ends it, and
    // seen shows that the checks ran.
    QTimer::singleShot(0, [&] {
        auto* about = frame->findChild<CFileVersionInfoDlg*>("AboutBox");
        ASSERT_NE(about, nullptr);
        seen = true;
        EXPECT_EQ(about->findChild<QLabel*>("612")->text().toStdString(), GetFileDescription());
        EXPECT_EQ(about->findChild<QLabel*>("613")->text().toStdString(),
                  GetPrivateBuild() + " " + GetSpecialBuild());
        EXPECT_EQ(about->findChild<QLabel*>("614")->text().toStdString(), GetLegalCopyright());
        about->accept();
    });
    frame->Action(kCmdAbout)->trigger();
    EXPECT_TRUE(seen);
}

} // namespace
