// The deck dialogs run offscreen; scripts play the user's part.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QTreeView>
#include <QWheelEvent>
#include <filesystem>
#include <fstream>
#include <functional>

#include "carddata/card_collection.h"
#include "carddata/deck.h"
#include "carddata/deck_tools.h"
#include "carddata/tests/collection_fixture.h"
#include "carddata/ui/build_select.h"
#include "carddata/ui/deck_dialogs.h"
#include "carddata/ui/deck_look.h"
#include "carddata/ui/deck_open_build_dlg.h"
#include "carddata/ui/dialog_runner.h"
#include "carddata/ui/house_select_dlg.h"
#include "carddata/ui/remove_cards_dlg.h"
#include "foundation/folders.h"
#include "foundation/qt_geometry.h"
#include "platform/message_box.h"
#include "platform/shell_open.h"

namespace {

using namespace qvcarddatatest;
using namespace qvdeckui;

// Delivers a press straight to the widget, without a release, and returns once it is handled, so a
// test can check the effect on the next line.
void Press(QWidget* widget, QPoint at, Qt::MouseButton button = Qt::LeftButton) {
    QMouseEvent e(QEvent::MouseButtonPress, QPointF(at), widget->mapToGlobal(QPointF(at)), button,
                  button, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &e);
}

QPoint Centre(CRect r) {
    return ToQPoint(r.CenterPoint());
}

// The texts of the boxes shown since SetUp cleared the record, oldest first, so back() is the
// latest one.
std::vector<std::string> BoxTexts() {
    std::vector<std::string> out;
    for (const auto& b : qvplatform::ShownBoxes()) out.push_back(b.text);
    return out;
}

// Gives each deck dialog test an empty decks folder, no waiting scripts and no recorded boxes.
// Tests queue a script for each dialog before the call that shows it, and TearDown checks that the
// queue was used up.
class DeckDialogsTest : public CollectionTest {
protected:
    void SetUp() override {
        CollectionTest::SetUp();
        qvplatform::SetHeadlessMode(1);
        qvplatform::ClearScript();
        qvplatform::ClearShownBoxes();
        ClearDialogScripts();
        // Switched-off houses and the moved build button outlive the dialog that caused them, so
        // they are put back here, or one test's changes would reach the next.
        ResetHouseAreas();
        CDeckOpenBuildDlg::ResetButtonPlace();
        InstallDeckDialogs();
        m_decks = GetDir(kDirDecks, 2);
        // The tests look for files by name and one expects the folder to be empty, so leftovers of
        // an earlier test must go.
        for (auto& e : std::filesystem::directory_iterator(m_decks)) std::filesystem::remove_all(e);
    }
    void TearDown() override {
        UninstallDeckDialogs();
        // A script still waiting means that an expected dialog never came up. This must be checked
        // before the clearing below, which would hide it.
        EXPECT_EQ(PendingDialogScripts(), 0) << "every scripted dialog was shown";
        ClearDialogScripts();
    }
    // Death cards, 4 copies each of ten.
    static void DeathCollection(CCardCollection& c) {
        // Ten kinds of 4 copies make 40 cards, exactly the size of the deck that the build test
        // expects.
        for (int k = 0; k < 10; ++k) c.Add(CardOf(8, k), 4);
    }
    std::string m_decks;
};

TEST_F(DeckDialogsTest, FileDialogWithoutACollectionKeepsCancel) {
    // The null collection is what leaves out the build button: there are no cards to build a deck
    // from.
    CDeckOpenBuildDlg dialog(nullptr, "Choose a deck", m_decks, nullptr);
    EXPECT_EQ(dialog.BuildButton(), nullptr);
    EXPECT_EQ(dialog.nameFilters(), QStringList{"Deck Files (*.dck)"});
    EXPECT_EQ(dialog.defaultSuffix(), "dck");
    EXPECT_EQ(dialog.windowTitle(), "Choose a deck");
    EXPECT_EQ(std::filesystem::path(dialog.directory().absolutePath().toStdString()),
              std::filesystem::path(m_decks));
    PushDialogScript([](QDialog& d) {
        auto& dlg = static_cast<CDeckOpenBuildDlg&>(d);
        ASSERT_NE(dlg.CancelButton(), nullptr);
        EXPECT_TRUE(dlg.CancelButton()->isVisible());
        EXPECT_TRUE(dlg.SetFileName("Some.dck"));
        EXPECT_EQ(dlg.FileNameText(), "Some.dck");
    });
    // The script above never closes the dialog, and the run is then expected to end as a cancel.
    EXPECT_EQ(RunDialog(dialog), IDCANCEL);
}

// The Type column of a file dialog's list for one file, once its folder is read.
QString ShownType(QFileDialog& dialog, const QString& name) {
    // Looks the list up by Qt's own object name for the detail view, so this works for Qt's file
    // dialog and not for a native one.
    auto* view = dialog.findChild<QTreeView*>("treeView");
    if (!view) return "no list";
    QElapsedTimer waited;
    waited.start();
    // Qt reads the folder in the background and reports through events, so the loop keeps handling
    // events until the type appears or five seconds have passed.
    while (waited.elapsed() < 5000) {
        // Model and root are fetched anew on each round, since handling events can change the rows
        // and make an older index invalid.
        QAbstractItemModel* model = view->model();
        const QModelIndex root = view->rootIndex();
        for (int row = 0; row < model->rowCount(root); ++row) {
            if (model->index(row, 0, root).data().toString() != name) continue;
            // Column 2 of Qt's file system model is the type; 0 is the name and 1 the size.
            const QString type = model->index(row, 2, root).data().toString();
            // A row can be listed before its type is known; an empty type therefore means waiting
            // on, not an answer.
            if (!type.isEmpty()) return type;
        }
        QCoreApplication::processEvents();
        QThread::msleep(5);
    }
    return "not listed";
}

// Every deck file dialog names a deck's type as the desktop entry does,
// whatever the file's first bytes look like, and leaves other types to Qt.
TEST_F(DeckDialogsTest, FileDialogsNameTheDeckType) {
    CCardCollection deck;
    DeathCollection(deck);
    ASSERT_TRUE(StoreDeckFile(deck, m_decks + "/Death.dck", 30));
    std::ofstream(m_decks + "/Notes.txt") << "plain words\n";
    struct SSeen {
        std::string deck, notes;
    };
    // A platform dialog runs modally: it is read while it is up, then closed.
    const auto whileUp = [](const std::function<void()>& run) {
        SSeen seen;
        // run() blocks in the dialog's own event loop, so the reading is queued beforehand and
        // fires inside that loop, when the dialog is the active modal widget. If there is none,
        // both texts stay empty and the deck check fails.
        QTimer::singleShot(0, [&seen] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog) return;
            seen = {ShownType(*dialog, "Death.dck").toStdString(),
                    ShownType(*dialog, "Notes.txt").toStdString()};
            // Ends the modal loop, without which run() would not return.
            dialog->reject();
        });
        // Headless mode is off just for this call, so that a real dialog comes up, and back on
        // before anything else can show a box.
        qvplatform::SetHeadlessMode(0);
        run();
        qvplatform::SetHeadlessMode(1);
        return seen;
    };
    const std::string folder = m_decks;
    const struct {
        const char* dialog;
        std::function<SSeen()> show;
    } dialogs[] = {
        {"deck chooser",
         [&] {
             CDeckOpenBuildDlg chooser(nullptr, "Choose Your Deck!", folder, nullptr);
             // Shown without a modal loop: ShownType handles the events itself, so neither a timer
             // nor a script is needed.
             chooser.show();
             // Its filter lists deck files only.
             return SSeen{ShownType(chooser, "Death.dck").toStdString(), ""};
         }},
        {"open",
         [&] {
             return whileUp([&] {
                 std::vector<std::string> chosen;
                 qvplatform::ChooseExistingFiles("Open", folder, "", "", false, chosen);
             });
         }},
        {"save as",
         [&] {
             return whileUp([&] {
                 std::string chosen;
                 qvplatform::ChooseSaveFile("Save As", folder + "/Death.dck", chosen);
             });
         }},
    };
    for (const auto& d : dialogs) {
        const SSeen seen = d.show();
        EXPECT_EQ(seen.deck, "Ombrek Quorvel Deck") << d.dialog;
        // The chooser hands back an empty text for the notes and passes both of these checks. They
        // bear on the two platform dialogs, where "not listed" would mean that the file never
        // appeared.
        EXPECT_NE(seen.notes, "Ombrek Quorvel Deck") << d.dialog;
        EXPECT_NE(seen.notes, "not listed") << d.dialog;
    }
}

TEST_F(DeckDialogsTest, BuildButtonTakesCancelsPlaceAndMovesOnRightPresses) {
    CCardCollection owned;
    CDeckOpenBuildDlg dialog(&owned, "Choose", m_decks, nullptr);
    ASSERT_NE(dialog.BuildButton(), nullptr);
    QPoint start;
    PushDialogScript([&start](QDialog& d) {
        auto& dlg = static_cast<CDeckOpenBuildDlg&>(d);
        QPushButton* build = dlg.BuildButton();
        QPushButton* cancel = dlg.CancelButton();
        EXPECT_FALSE(cancel->isVisible());
        EXPECT_TRUE(build->isVisible());
        // Cancel sits inside a nested widget, so its corner is mapped to the dialog before
        // comparing. QRect::right() is the last column inside, hence the + 1 below: x 100 with
        // width 80 gives right() 179 and an edge of 180.
        const QPoint cancelTopRight = cancel->mapTo(&dlg, QPoint(cancel->width(), 0));
        EXPECT_EQ(build->geometry().right() + 1, cancelTopRight.x());
        EXPECT_EQ(build->y(), cancelTopRight.y());
        // It covers nothing of its row, and stays in Cancel's place when
        // the dialog is made wider.
        auto* types = dlg.findChild<QWidget*>("fileTypeCombo");
        ASSERT_NE(types, nullptr);
        EXPECT_FALSE(
            build->geometry().intersects(QRect(types->mapTo(&dlg, QPoint()), types->size())));
        dlg.resize(dlg.width() + 120, dlg.height());
        // Resizing leaves layout requests in the event queue; they must be delivered before the
        // new places are read.
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(build->geometry().right() + 1,
                  cancel->mapTo(&dlg, QPoint(cancel->width(), 0)).x());
        start = build->pos();
        // Each right press moves the button 20 pixels left and 20 up, so two of them make 40. The
        // start is read after the widening, so the resize does not enter the difference.
        Press(&dlg, QPoint(5, 5), Qt::RightButton);
        Press(&dlg, QPoint(5, 5), Qt::RightButton);
        EXPECT_EQ(build->pos(), start - QPoint(40, 40));
    });
    RunDialog(dialog);

    // A later dialog of the run starts from where the presses left off.
    CDeckOpenBuildDlg later(&owned, "Choose", m_decks, nullptr);
    PushDialogScript([&start](QDialog& d) {
        auto& dlg = static_cast<CDeckOpenBuildDlg&>(d);
        Press(&dlg, QPoint(5, 5), Qt::RightButton);
        // One press more makes 60 from the first dialog's start, which shows that the place is
        // kept outside the dialog object.
        EXPECT_EQ(dlg.BuildButton()->pos(), start - QPoint(60, 60));
    });
    RunDialog(later);
}

TEST_F(DeckDialogsTest, HouseSelectionAreasAndNameBox) {
    CDeckSelectHouseDlg dialog(3, "Start", nullptr);
    EXPECT_EQ(dialog.SelectedHouse(), 3);
    EXPECT_EQ(dialog.size(), QSize(800, 600));
    EXPECT_EQ(dialog.NameBox()->geometry(), ToQRect(CDeckSelectHouseDlg::kNameBoxPlace));
    EXPECT_EQ(dialog.NameBox()->text(), "Start");
    PushDialogScript([](QDialog& d) {
        auto& dlg = static_cast<CDeckSelectHouseDlg&>(d);
        // HouseAreas() is indexed by house number, so entry 10 must select house 10.
        Press(&dlg, Centre(HouseAreas()[10].rect));
        EXPECT_EQ(dlg.SelectedHouse(), 10);
        Press(&dlg, QPoint(20, 20)); // nothing there
        EXPECT_EQ(dlg.SelectedHouse(), 10);
        // Repaints at once, so that the painting code runs with a house selected.
        dlg.repaint();
        CMaskedEdit* box = dlg.NameBox();
        box->setFocus();
        for (QString key : {"a", "/", "b", "*", "?"}) {
            // The key code is 0 and the character travels as the event's text, which is what the
            // box filters. Of the five characters only a and b get in, behind the "Start" already
            // there.
            QKeyEvent e(QEvent::KeyPress, 0, Qt::NoModifier, key);
            QCoreApplication::sendEvent(box, &e);
        }
        EXPECT_EQ(box->text(), "Startab");
        Press(&dlg, Centre(CDeckSelectHouseDlg::kOkArea));
    });
    EXPECT_EQ(RunDialog(dialog), IDOK);
    EXPECT_EQ(dialog.DeckName(), "Startab");

    // Setting the mask also cleans the text already in the box: the colon and the backslash go and
    // "abc" remains.
    CMaskedEdit edit;
    edit.setText("a:b\\c");
    edit.SetMask(CDeckSelectHouseDlg::kRefusedCharacters);
    EXPECT_EQ(edit.text(), "abc");

    CDeckSelectHouseDlg cancelled(0, "", nullptr);
    PushDialogScript([](QDialog& d) { Press(&d, Centre(CDeckSelectHouseDlg::kCancelArea)); });
    EXPECT_EQ(RunDialog(cancelled), IDCANCEL);
}

// Sends the key to the given widget whether or not it has the focus. Without a text it stands for
// a key that types nothing, such as an arrow.
void Key(QWidget* to, int key, const QString& text = {}) {
    QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(to, &e);
}

// Every house by a click in its area; the keys and the wheel step round
// the houses that can be chosen; Enter takes the choice, Escape leaves,
// and either way the name typed comes back.
TEST_F(DeckDialogsTest, TheHouseChooserTakesClicksKeysAndTheWheel) {
    CDeckSelectHouseDlg dialog(0, "", nullptr);
    // Houses run from 1 to 12; 0 means that none is chosen, so the loop starts at 1.
    for (int h = 1; h <= 12; ++h) {
        // PressAt is called directly, so the dialog need not be shown here.
        dialog.PressAt(HouseAreas()[h].rect.CenterPoint());
        EXPECT_EQ(dialog.SelectedHouse(), h);
    }
    // Stepping wraps at both ends: 12 goes down to 1 and 1 goes up to 12. From 0, with no house
    // chosen, Down gives the first house and Up the last.
    const struct {
        int from, key, want;
    } steps[] = {{3, Qt::Key_Down, 4},  {3, Qt::Key_Up, 2},   {12, Qt::Key_Down, 1},
                 {1, Qt::Key_Up, 12},   {0, Qt::Key_Down, 1}, {0, Qt::Key_Up, 12},
                 {5, Qt::Key_Right, 6}, {5, Qt::Key_Left, 4}, {8, Qt::Key_Down, 10}};
    // With house 9 off, the last row must step from 8 to 10. No other row passes 9, so they are
    // unaffected. The house stays off until the next SetUp.
    DisableHouseArea(9);
    for (const auto& s : steps) {
        // A new dialog for each row, so that no step starts from the result of the one before.
        CDeckSelectHouseDlg d(s.from, "Name", nullptr);
        // Up and Down reach the dialog through the name box, which has the focus.
        Key(s.key == Qt::Key_Up || s.key == Qt::Key_Down ? static_cast<QWidget*>(d.NameBox()) : &d,
            s.key);
        EXPECT_EQ(d.SelectedHouse(), s.want) << s.from << " key " << s.key;
        // The arrows pass through the name box without changing its text.
        EXPECT_EQ(d.NameBox()->text(), "Name");
    }
    // 120 is one notch of a common wheel. A negative turn is towards the user and steps on from 3
    // to 4; a positive one steps back to 2.
    for (const auto& [turn, want] : {std::pair{-120, 4}, {120, 2}}) {
        CDeckSelectHouseDlg d(3, "", nullptr);
        QWheelEvent wheel(QPointF(400, 300), QPointF(400, 300), QPoint(), QPoint(0, turn),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(&d, &wheel);
        EXPECT_EQ(d.SelectedHouse(), want) << turn;
    }

    for (const auto& [key, result] :
         {std::pair{int(Qt::Key_Return), IDOK}, {int(Qt::Key_Escape), IDCANCEL}}) {
        CDeckSelectHouseDlg d(2, "Old", nullptr);
        // The key is copied under its own name because a structured binding cannot be captured
        // directly before C++20.
        PushDialogScript([key = key](QDialog& q) {
            auto& dlg = static_cast<CDeckSelectHouseDlg&>(q);
            dlg.NameBox()->setFocus();
            dlg.NameBox()->setText("Typed");
            Key(dlg.NameBox(), key);
        });
        EXPECT_EQ(RunDialog(d), result) << key;
        // The name is handed back after Escape too, so a caller must go by the result and not by
        // an empty name.
        EXPECT_EQ(d.DeckName(), "Typed") << key;
        EXPECT_EQ(d.SelectedHouse(), 2);
    }
}

TEST_F(DeckDialogsTest, HousePicturesComeThroughTheLook) {
    // A look that counts and names the pictures asked for and answers each with a small red
    // square, so no picture files are needed.
    struct Look : IDeckLook {
        int asked = 0;
        QImage DeckImage(const std::string&, const std::string&) override { return {}; }
        QImage InterfaceImage(const std::string& name, const std::string& ext) override {
            ++asked;
            names.push_back(name + "." + ext);
            QImage image(10, 10, QImage::Format_RGB32);
            image.fill(Qt::red);
            return image;
        }
        QColor Colour(int) override { return Qt::white; }
        QFont Font(int) override { return {}; }
        std::vector<std::string> names;
    } look;
    // The look is a local object, so the previous one must be put back before this test returns,
    // or a dangling pointer would stay behind.
    IDeckLook* previous = SetDeckLook(&look);
    CDeckSelectHouseDlg first(1, "", nullptr);
    // Twelve houses with two pictures each make 24. The first two names show the order: a house's
    // portrait, then its assign picture.
    EXPECT_EQ(look.asked, 24);
    EXPECT_EQ(look.names[0], "house\\nation-portrait-Dwarf.jpg");
    EXPECT_EQ(look.names[1], "house\\house-assign-Making.jpg");
    CDeckSelectHouseDlg second(1, "", nullptr);
    // The count has not moved, so the second dialog shares the pictures loaded for the first.
    EXPECT_EQ(look.asked, 24) << "loaded once";
    SetDeckLook(previous);
}

TEST_F(DeckDialogsTest, BuildMeADeckStoresTheDeckAndFillsTheFileName) {
    CCardCollection owned;
    DeathCollection(owned);
    CDeck deck;
    std::string text;
    // The file dialog: press the build button, check the name, open it.
    PushDialogScript([](QDialog& d) {
        // Scripts are used in the order they were pushed, and this cast is unchecked, so the order
        // must match that of the dialogs: the file dialog first, then the house selection.
        auto& dlg = static_cast<CDeckOpenBuildDlg&>(d);
        // click() returns only after the house selection it opens has been answered by the second
        // script, so the file name can be checked right away.
        dlg.BuildButton()->click();
        EXPECT_EQ(dlg.FileNameText(), "Auto-Death.dck");
        dlg.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Open)->click();
    });
    // The house selection: the suggested house is taken with OK.
    PushDialogScript([](QDialog& d) {
        auto& dlg = static_cast<CDeckSelectHouseDlg&>(d);
        // The owned cards are all made with CardOf(8, k), which is why house 8 comes up chosen
        // before a press.
        EXPECT_EQ(dlg.SelectedHouse(), 8) << "the house the mana suggests";
        Press(&dlg, Centre(HouseAreas()[8].rect));
        Press(&dlg, Centre(CDeckSelectHouseDlg::kOkArea));
    });
    EXPECT_EQ(ChooseOrBuildDeck(nullptr, "alice", owned, deck, text, "Choose"), kCheckPlayable);
    // Built in the player's own folder.
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(m_decks) / "alice/Auto-Death.dck"));
    EXPECT_EQ(std::filesystem::path(PlayerDeckFolder("alice")),
              std::filesystem::path(m_decks) / "alice");
    // The whole collection of 40 cards goes into the deck.
    EXPECT_EQ(deck.Count(), 40);
    EXPECT_EQ(deck.House(), 8);
}

TEST_F(DeckDialogsTest, BuildChoicesThatEndWithoutADeck) {
    CCardCollection owned;
    DeathCollection(owned);
    SBuildMeADeck build(owned);
    // Starts with a text, so that the check below can tell an emptied path from an untouched one.
    std::string path = "old";

    PushDialogScript([](QDialog& d) { Press(&d, Centre(CDeckSelectHouseDlg::kCancelArea)); });
    // Build returns true even when the player cancels; the empty path is what tells that there is
    // no deck.
    EXPECT_TRUE(build.Build(nullptr, path));
    EXPECT_EQ(path, "");

    // Nothing to guess a house from, and none chosen.
    CCardCollection none;
    // With an empty collection no house is suggested, so OK is pressed with house 0.
    SBuildMeADeck blank(none);
    PushDialogScript([](QDialog& d) { Press(&d, Centre(CDeckSelectHouseDlg::kOkArea)); });
    EXPECT_TRUE(blank.Build(nullptr, path));
    EXPECT_EQ(path, "");
    EXPECT_EQ(BoxTexts().back(), "You must choose a house.");

    // Too few cards for Despair's houses: the house is greyed for the run.
    CCardCollection few;
    // Four copies of one card are the whole collection, too few for a deck of house 9.
    few.Add(CardOf(9, 0), 4);
    SBuildMeADeck poor(few);
    PushDialogScript([](QDialog& d) {
        Press(&d, Centre(HouseAreas()[9].rect));
        Press(&d, Centre(CDeckSelectHouseDlg::kOkArea));
    });
    EXPECT_TRUE(poor.Build(nullptr, path));
    EXPECT_EQ(path, "");
    EXPECT_EQ(BoxTexts().back(), "Build Deck failed for house Despair!  Try again.");
    EXPECT_FALSE(HouseAreas()[9].enabled);
    PushDialogScript([](QDialog& d) {
        // The failed build switched house 9 off for later dialogs as well, so a press in its area
        // does nothing. The cards would suggest 9, yet the choice starts at 0.
        auto& dlg = static_cast<CDeckSelectHouseDlg&>(d);
        Press(&dlg, Centre(HouseAreas()[9].rect));
        EXPECT_EQ(dlg.SelectedHouse(), 0) << "not even as the suggestion";
        dlg.repaint();
    });
    EXPECT_TRUE(poor.Build(nullptr, path));

    // A typed name gets ".dck" even when it has one.
    PushDialogScript([](QDialog& d) {
        auto& dlg = static_cast<CDeckSelectHouseDlg&>(d);
        Press(&dlg, Centre(HouseAreas()[8].rect));
        dlg.NameBox()->setText("Mine.dck");
        Press(&dlg, Centre(CDeckSelectHouseDlg::kOkArea));
    });
    std::string decks = m_decks;
    // The path comes back without a folder, while the file is expected in the decks folder, so the
    // sentry must stay in scope during the build.
    XQ::CDirSentry inDecks(decks);
    EXPECT_TRUE(build.Build(nullptr, path));
    EXPECT_EQ(path, "Mine.dck.dck");
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(m_decks) / "Mine.dck.dck"));
}

TEST_F(DeckDialogsTest, CancellingTheHouseSelectionEmptiesTheFileName) {
    CCardCollection owned;
    DeathCollection(owned);
    CDeckOpenBuildDlg dialog(&owned, "Choose", m_decks, nullptr);
    PushDialogScript([](QDialog& d) {
        auto& dlg = static_cast<CDeckOpenBuildDlg&>(d);
        // A name is put in first, to show that cancelling the house selection clears it rather
        // than leaving it.
        dlg.SetFileName("Typed.dck");
        dlg.BuildButton()->click();
        EXPECT_EQ(dlg.FileNameText(), "");
    });
    // This script answers the house selection opened by the click in the first one; the file
    // dialog itself then ends as a cancel.
    PushDialogScript([](QDialog& d) { d.done(IDCANCEL); });
    EXPECT_EQ(RunDialog(dialog), IDCANCEL);
    EXPECT_TRUE(std::filesystem::is_empty(m_decks)) << "no file written";
}

TEST_F(DeckDialogsTest, MissingCardsDialog) {
    std::vector<std::pair<std::string, int>> missing{{"Fire Bolt", 2}, {"Ice Wall", 1}};
    CDeckRemoveCardsDlg play(missing, kCheckPlay, nullptr);
    EXPECT_TRUE(missing.empty()) << "taken over";
    ASSERT_EQ(play.List()->count(), 2);
    // The count picks the word form: 2 gives "cards", 1 gives "card".
    EXPECT_EQ(play.List()->item(0)->text(), "Missing 2 cards of Fire Bolt");
    EXPECT_EQ(play.List()->item(1)->text(), "Missing 1 card of Ice Wall");
    PushDialogScript([](QDialog& d) {
        auto& dlg = static_cast<CDeckRemoveCardsDlg&>(d);
        EXPECT_FALSE(dlg.Button(CDeckRemoveCardsDlg::kEditId)->isVisible());
        EXPECT_TRUE(dlg.Button(CDeckRemoveCardsDlg::kPlayId)->isVisible());
        dlg.repaint();
        // Help: no page to open, so the browser message.
        auto opener = qvplatform::SetShellOpener([](const std::string&) { return false; });
        // With the opener refusing, OpenUrl fails whether or not the help page exists as a file,
        // so the message comes either way and no browser starts.
        dlg.Button(CDeckRemoveCardsDlg::kHelpId)->click();
        // The opener is shared by the whole program, so the former one goes back as soon as the
        // click is done.
        qvplatform::SetShellOpener(opener);
        // Help must leave the dialog open, or the Play click below would have nothing to answer.
        EXPECT_TRUE(dlg.isVisible());
        dlg.Button(CDeckRemoveCardsDlg::kPlayId)->click();
    });
    EXPECT_EQ(RunDialog(play), IDOK);
    EXPECT_EQ(BoxTexts().back(),
              "Unable to launch your web browser. Please check your browser's configuration.");

    std::vector<std::pair<std::string, int>> more{{"Fire Bolt", 1}};
    CDeckRemoveCardsDlg edit(more, kCheckEdit, nullptr);
    PushDialogScript([](QDialog& d) {
        auto& dlg = static_cast<CDeckRemoveCardsDlg&>(d);
        EXPECT_TRUE(dlg.Button(CDeckRemoveCardsDlg::kEditId)->isVisible());
        EXPECT_FALSE(dlg.Button(CDeckRemoveCardsDlg::kPlayId)->isVisible());
        dlg.Button(CDeckRemoveCardsDlg::kChooseId)->click();
    });
    EXPECT_EQ(RunDialog(edit), IDCANCEL);
}

TEST_F(DeckDialogsTest, CheckoutRunsTheMissingCardsDialog) {
    CCardCollection owned, deck;
    DeathCollection(owned);
    // The deck holds 3 copies of each of ten cards owned 4 times, which are covered, and 2 copies
    // of a card not owned at all. One line is therefore expected in the list.
    for (int k = 0; k < 10; ++k) deck.Add(CardOf(8, k), 3);
    deck.Add(CardOf(2, 0), 2);
    PushDialogScript([](QDialog& d) {
        auto& dlg = static_cast<CDeckRemoveCardsDlg&>(d);
        ASSERT_EQ(dlg.List()->count(), 1);
        EXPECT_EQ(dlg.List()->item(0)->text().toStdString(),
                  "Missing 2 cards of Card " + std::to_string(CardOf(2, 0)));
        dlg.Button(CDeckRemoveCardsDlg::kPlayId)->click();
    });
    // The result is a set of flags: cards were removed, and what is left can be played.
    EXPECT_EQ(CheckOut(nullptr, owned, deck, kCheckPlay), kCheckRemoved | kCheckPlayable);
    // 32 cards less the 2 missing ones leave 30.
    EXPECT_EQ(deck.Total(), 30);
}

} // namespace
