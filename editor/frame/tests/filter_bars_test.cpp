/*
 * Drives the main frame's filter bars with real mouse events and checks three things after each
 * step: the buttons on the bar, the process-wide set of pressed filter commands, and the frame's
 * count of filter runs. Menus and modal dialogs hold control while they are open, so helpers start
 * a polling timer first, send the click that opens the popup, and let the timer's slot work inside
 * it. The second fixture adds the customise dialog on top of the first. Since the pressed set,
 * skins, caches and preferences outlive a frame, each test builds a frame in set-up and clears
 * that shared state in tear-down.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <filesystem>
#include <functional>
#include <map>

#include "editor/bars/bar_resources.h"
#include "editor/decks/tests/deck_fixture.h"
#include "editor/file_tree.h"
#include "editor/frame/frame_resources.h"
#include "editor/frame/main_frame.h"
#include "editor/frame/sort_editor.h"
#include "editor/pref_texts.h"
#include "editor/sort/filter_buttons.h"
#include "editor/widgets/filter_bar_resources.h"
#include "editor/widgets/mien_tool_bar.h"
#include "foundation/archive.h"
#include "foundation/ui/toolbar_customize.h"
#include "foundation/ui/ui_resources.h"
#include "graphics/image_arch.h"
#include "graphics/media_caches.h"

using namespace qvdecktest;

namespace {

// State of one menu item, copied while the menu is open, because the actions may be gone by the
// time the test looks at the result.
struct SItem {
    bool enabled;
    bool checked;
};

class FilterBarsTest : public DeckTest {
protected:
    // Resources and the collection cache come before the frame, which is created on top of them.
    // The wait for exposure matters because the tests use real widget geometry and popups. The
    // cache holds four entries under "tester", the name LogOn later loads.
    void SetUp() override {
        DeckTest::SetUp();
        RegisterEditorBarResources();
        RegisterFilterBarResources();
        RegisterFrameResources();
        WriteCollectionCache("tester", {{5, 4}, {12, 4}, {43, 4}, {21, 4}});
        frame = std::make_unique<CQMMainFrame>();
        ASSERT_TRUE(frame->Create());
        frame->resize(1000, 700);
        frame->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
    }
    // The frame goes first, so no bar is left to react while the shared state is reset. Toggling
    // exactly the pressed commands turns each of them off.
    void TearDown() override {
        frame.reset();
        // The button set and the caches are the process's: leave them clean.
        FilterBars::ToggleAll(GetFilterButtonSet().PressedCommands());
        // The skin files are deleted before the refresh, so the catalogue reads a folder that no
        // longer has them; the other order would leave them listed for the next test.
        std::filesystem::remove_all(SkinsRoot());
        KZ::SkinsCatalogue().Refresh();
        KZ::ImageArchiveCache().Clear();
        PreferenceTexts().clear();
        KZUI::ClearUiResources();
        DeckTest::TearDown();
    }
    // Finds a bar by its kind, such as "type" or "mana"; null when the frame has none. The frame
    // owns the bar, so the pointer dies with it.
    CMienToolBar* Bar(const char* kind) {
        for (CMienToolBar* bar : frame->FilterToolBars())
            if (bar->Kind() == kind) return bar;
        return nullptr;
    }
    // Skins lie two folders deep below this root, and the bar names them by both: "Default/Newbie"
    // on disk is the skin "Default Newbie".
    static std::filesystem::path SkinsRoot() {
        return std::filesystem::path(GetDir(kDirImages, 0)) / "filterbars";
    }
    // A skin of `count` images of the size, normal, disabled and hot.
    static void WriteSkin(const std::string& folder, const std::string& kind, int cx, int cy,
                          int count) {
        // Writes one archive per button state, for example mana.nia, mana.disabled.nia and
        // mana.hot.nia, all with the same pictures.
        const auto dir = SkinsRoot() / folder;
        std::filesystem::create_directories(dir);
        for (const char* suffix : {"", ".disabled", ".hot"}) {
            KZUI::CImageArch arch;
            arch.ImageList().Create(cx, cy, 0, 0, 0);
            for (int i = 0; i < count; ++i) {
                QImage image(cx, cy, QImage::Format_RGB32);
                // The red part tells the pictures apart: picture 1 is (10, 40, 200), picture 4 is
                // (40, 40, 200). It must stay within 255, so a skin of more than 26 pictures would
                // repeat colours.
                image.fill(qRgb(10 * i, 40, 200));
                arch.ImageList().Add(image);
            }
            XQ::CArchive ar;
            arch.Serialize(ar);
            const auto& bytes = ar.Buffer();
            WriteFile((dir / (kind + suffix + ".nia")).string(),
                      std::string(bytes.begin(), bytes.end()));
        }
    }
    // Right-clicks the bar, records its menu's items and picks `choose`
    // (by text; none closes the menu).
    std::map<std::string, SItem> RightClick(QWidget* bar, const std::string& choose = {}) {
        // Reading a text that is not in this map with operator[] adds an item that is neither
        // enabled nor checked. A test that must tell a missing item from a disabled one checks
        // count() first.
        std::map<std::string, SItem> items;
        bool done = false;
        QTimer timer;
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            // Null until the menu is up, so early ticks do nothing. The done flag is set before
            // the menu is touched, which keeps a later tick from handling it twice.
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu || done) return;
            done = true;
            QAction* chosen = nullptr;
            for (QAction* a : menu->actions()) {
                if (a->isSeparator()) continue;
                const std::string text = a->text().toStdString();
                // Recorded before anything is picked, so the map shows the menu as it opened and
                // not the effect of the choice.
                items[text] = {a->isEnabled(), a->isChecked()};
                if (text == choose) chosen = a;
            }
            // A choice that is absent or disabled closes the menu instead, so the popup does not
            // stay open and block the test.
            if (chosen && chosen->isEnabled())
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(chosen).center());
            else
                menu->close();
        });
        // Started before the click, because the menu can hold control inside that call and only
        // the timer can then reach it.
        timer.start();
        QTest::mouseClick(bar, Qt::RightButton, {}, QPoint(2, bar->height() / 2));
        QApplication::processEvents();
        return items;
    }
    // The index is a position on the bar, not a command, so it means another button once the bar
    // has been customised. A failed ASSERT here leaves only this helper; the calling test goes on.
    void ClickButton(CMienToolBar* bar, int index) {
        QWidget* w = bar->widgetForAction(bar->ActionOf(index));
        ASSERT_NE(w, nullptr);
        QTest::mouseClick(w, Qt::LeftButton);
    }
    // One flag per position, left to right, in the bar's present order.
    std::vector<bool> Pressed(CMienToolBar* bar) {
        std::vector<bool> out;
        for (int i = 0; i < bar->GetCount(); ++i) out.push_back(bar->ActionOf(i)->isChecked());
        return out;
    }

    std::unique_ptr<CQMMainFrame> frame;
};

// Walks one bar of five through its menu commands, counting filter runs to show that a command
// changing several buttons filters once and not once per button.
TEST_F(FilterBarsTest, SelectClearAndInvertWorkOnTheBarsButtons) {
    CMienToolBar* bar = Bar("type");
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->GetCount(), 5);
    // With nothing pressed there is something to select and to invert, but nothing to clear.
    auto menu = RightClick(bar);
    EXPECT_TRUE(menu["Select All"].enabled);
    EXPECT_FALSE(menu["Select None"].enabled);
    EXPECT_TRUE(menu["Invert Selected"].enabled);
    EXPECT_TRUE(menu["Apply All Filters"].enabled);
    EXPECT_FALSE(menu["Clear All Filter Bars"].enabled);
    // The action's enabled state is read only after this call, which brings it up to date with the
    // pressed set.
    frame->UpdateCommands();
    EXPECT_FALSE(frame->Action(kCmdFrameClearAllFilterBars)->isEnabled());

    // Buttons 1 and 3 pressed by clicks, each filtering once.
    int runs = frame->FilterRuns();
    ClickButton(bar, 0);
    ClickButton(bar, 2);
    EXPECT_EQ(frame->FilterRuns(), runs + 2);
    EXPECT_EQ(Pressed(bar), (std::vector<bool>{true, false, true, false, false}));
    frame->UpdateCommands();
    EXPECT_TRUE(frame->Action(kCmdFrameClearAllFilterBars)->isEnabled());

    runs = frame->FilterRuns();
    // All five buttons change here, two off and three on, yet the run count may rise by only one.
    RightClick(bar, "Invert Selected");
    EXPECT_EQ(Pressed(bar), (std::vector<bool>{false, true, false, true, true}));
    EXPECT_EQ(frame->FilterRuns(), runs + 1) << "filtered once";
    // The shared set must agree with the bar: 32741 is the first button, now released, and 32745
    // the last, now pressed.
    EXPECT_FALSE(FilterBars::IsPressed(32741));
    EXPECT_TRUE(FilterBars::IsPressed(32745));

    RightClick(bar, "Select All");
    EXPECT_EQ(Pressed(bar), std::vector<bool>(5, true));
    menu = RightClick(bar);
    EXPECT_FALSE(menu["Select All"].enabled);
    EXPECT_TRUE(menu["Select None"].enabled);
    EXPECT_TRUE(menu["Invert Selected"].enabled);

    // The two frame commands reach the frame from the bar's menu.
    runs = frame->FilterRuns();
    RightClick(bar, "Apply All Filters");
    EXPECT_EQ(frame->FilterRuns(), runs + 1);
    // A button on a second bar is pressed too, so that clearing has to reach beyond the bar whose
    // menu was used.
    ClickButton(Bar("mana"), 1);
    RightClick(bar, "Clear All Filter Bars");
    EXPECT_TRUE(GetFilterButtonSet().PressedCommands().empty());
    EXPECT_EQ(Pressed(bar), std::vector<bool>(5, false));
    EXPECT_FALSE(Bar("mana")->ActionOf(1)->isChecked());
    frame->UpdateCommands();
    EXPECT_FALSE(frame->Action(kCmdFrameClearAllFilterBars)->isEnabled());

    // Nothing to change: no toggling and no filtering.
    runs = frame->FilterRuns();
    // Sent straight to the bar, since the menu offers this command disabled when nothing is
    // pressed and RightClick would only close it.
    bar->OnBarCommand(kCmdSelectNone);
    EXPECT_EQ(frame->FilterRuns(), runs);
}

// The three selection commands must still be listed, but disabled, on a bar that has nothing to
// select.
TEST_F(FilterBarsTest, ABarWithoutButtonsOffersNoneOfTheThree) {
    KZUI::SToolBarResource empty;
    KZUI::RegisterToolBarResource(90, empty);
    // Parented to the frame, which deletes it; the test must not.
    auto* bar = new CMienToolBar("user", frame.get());
    ASSERT_TRUE(bar->Create(90, 59408, "Empty Bar"));
    frame->addToolBar(bar);
    bar->show();
    auto menu = RightClick(bar);
    for (const char* item : {"Select All", "Select None", "Invert Selected"}) {
        // Checked first, because looking up a missing item would give a disabled one and the next
        // check would pass for the wrong reason.
        ASSERT_TRUE(menu.count(item)) << item;
        EXPECT_FALSE(menu[item].enabled) << item;
    }
}

// Button size follows the skin's picture size plus 7 by 6: pictures of 24 by 24 give buttons of 31
// by 30, and 16 by 15 give 23 by 21.
TEST_F(FilterBarsTest, SkinsAreChosenFromTheMenuAndRemembered) {
    WriteSkin("Default/Newbie", "mana", 24, 24, 6);
    WriteSkin("Other/Flat", "mana", 16, 15, 6);
    // The catalogue must read the folder again after the files are written, or the new skins would
    // not be found.
    KZ::SkinsCatalogue().Refresh();
    CMienToolBar* bar = Bar("mana");
    bar->SetSkin("Default Newbie");
    // Kept over the skin changes below, so the test relies on a new skin resizing the same widget
    // and not replacing it.
    QWidget* button = bar->widgetForAction(bar->ActionOf(0));
    EXPECT_EQ(button->size(), QSize(31, 30));
    EXPECT_FALSE(bar->ActionOf(0)->icon().isNull());

    auto menu = RightClick(bar);
    ASSERT_TRUE(menu.count("Default Newbie"));
    ASSERT_TRUE(menu.count("Other Flat"));
    // The skin in use is checked and cannot be picked again; the other one is the reverse.
    EXPECT_TRUE(menu["Default Newbie"].checked);
    EXPECT_FALSE(menu["Default Newbie"].enabled);
    EXPECT_FALSE(menu["Other Flat"].checked);
    EXPECT_TRUE(menu["Other Flat"].enabled);

    RightClick(bar, "Other Flat");
    EXPECT_EQ(bar->Skin(), "Other Flat");
    // The choice is kept under the bar's title, not under its kind "mana".
    EXPECT_EQ(PreferenceTexts()["Mana Filter Bar"], "Other Flat");
    EXPECT_EQ(button->size(), QSize(23, 21));

    // An unknown skin keeps the pictures and is remembered all the same.
    bar->SetSkin("No Such Skin");
    EXPECT_EQ(button->size(), QSize(23, 21));
    EXPECT_EQ(bar->Skin(), "No Such Skin");
    EXPECT_EQ(PreferenceTexts()["Mana Filter Bar"], "No Such Skin");
}

// The customise dialog as a person meets it: a double click on the bar's
// free part opens it, and each step acts on its controls as drawn.
class FilterBarCustomizing : public FilterBarsTest {
protected:
    using Steps = std::function<void(KZUI::CToolBarCustomizeDlg&)>;
    // Double-clicks the bar beside its buttons; the steps run in the dialog
    // it opens, then Close ends it. Whether a dialog opened.
    bool Customize(CMienToolBar* bar, const Steps& steps) {
        bool opened = false;
        QTimer timer;
        timer.setInterval(10);
        // Works like the menu poll, but waits for a modal dialog. The flag is set before the steps
        // run, so a later tick cannot start them again.
        QObject::connect(&timer, &QTimer::timeout, [&] {
            auto* dlg =
                dynamic_cast<KZUI::CToolBarCustomizeDlg*>(QApplication::activeModalWidget());
            if (!dlg || opened) return;
            opened = true;
            steps(*dlg);
            // Reached even when an ASSERT fails in the steps, as that returns only from their
            // lambda. Without it the dialog would stay open and the double click would not return.
            Click(*dlg, "Close");
        });
        timer.start();
        const QPoint free = FreePoint(bar);
        EXPECT_GE(free.x(), 0) << "no free part on the bar";
        QTest::mouseDClick(bar, Qt::LeftButton, {}, free);
        QApplication::processEvents();
        return opened;
    }
    // A point of the bar that no button covers: its grip.
    static QPoint FreePoint(CMienToolBar* bar) {
        // Scans from the left at half height and takes the first point with no tool button on it;
        // (-1, -1) when buttons cover the whole width.
        for (int x = 0; x < bar->width(); ++x) {
            const QPoint p(x, bar->height() / 2);
            if (!qobject_cast<QToolButton*>(bar->childAt(p))) return p;
        }
        return {-1, -1};
    }
    // Looks the button up by object name, because its visible text holds mnemonic marks and
    // arrows, as in "&Add ->" for "Add".
    static void Click(QWidget& dlg, const char* button) {
        auto* b = dlg.findChild<QPushButton*>(button);
        ASSERT_NE(b, nullptr) << button;
        ASSERT_TRUE(b->isVisible()) << button;
        QTest::mouseClick(b, Qt::LeftButton);
    }
    // Item rectangles are in viewport coordinates, so the click goes to the viewport and not to
    // the list itself. The last check makes sure that the row really became current, since the
    // dialog's buttons act on it.
    static void Pick(QListWidget* list, int row) {
        ASSERT_LT(row, list->count());
        const QRect r = list->visualItemRect(list->item(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
        ASSERT_EQ(list->currentRow(), row);
    }
    static std::vector<std::string> Texts(QListWidget* list) {
        std::vector<std::string> out;
        for (int i = 0; i < list->count(); ++i) out.push_back(list->item(i)->text().toStdString());
        return out;
    }
    // Command ids in bar order, which is what moving, removing and adding change.
    static std::vector<int> Commands(CMienToolBar* bar) {
        std::vector<int> out;
        for (int i = 0; i < bar->GetCount(); ++i) out.push_back(bar->GetButton(i).idCommand);
        return out;
    }
    // Loads the user whose collection set-up wrote; needed only where a test counts cards.
    void LogOn() { LoadFromDisk(frame->LoginDialog(), "tester"); }
};

// Follows one button, 32742, off the bar and back, then checks that pictures stay with their
// commands and not with positions.
TEST_F(FilterBarCustomizing, ButtonsAreTakenOffMovedAndPutBackAndTheBarFitsThem) {
    // A skin whose picture i is of its own colour.
    WriteSkin("Default/Newbie", "type", 16, 15, 5);
    KZ::SkinsCatalogue().Refresh();
    CMienToolBar* bar = Bar("type");
    ASSERT_NE(bar, nullptr);
    bar->SetSkin("Default Newbie");
    const std::vector<int> all{32741, 32742, 32743, 32744, 32745};
    ASSERT_EQ(Commands(bar), all);
    // Lets the layout settle, so the width measured is that of the bar with all five buttons.
    QApplication::processEvents();
    const int fullWidth = bar->width();
    int narrowed = 0;
    // Samples the middle of a 16 by 15 picture, enough to identify it since each is of one colour.
    auto colourOf = [](const QIcon& icon) {
        return icon.pixmap(QSize(16, 15)).toImage().pixel(8, 7);
    };
    // Filled inside the dialog and compared after it has closed.
    QRgb shown = 0, listed = 0;

    const bool opened = Customize(bar, [&](KZUI::CToolBarCustomizeDlg& dlg) {
        EXPECT_EQ(dlg.windowTitle(), "Customize Toolbar");
        std::vector<std::string> labels;
        for (QLabel* l : dlg.findChildren<QLabel*>()) labels.push_back(l->text().toStdString());
        EXPECT_EQ(labels, (std::vector<std::string>{"A&vailable toolbar buttons:",
                                                    "Current tool&bar buttons:"}));
        std::map<std::string, std::string> buttons;
        for (QPushButton* b : dlg.findChildren<QPushButton*>())
            buttons[b->objectName().toStdString()] = b->text().toStdString();
        EXPECT_EQ(buttons, (std::map<std::string, std::string>{{"Add", "&Add ->"},
                                                               {"Remove", "<- &Remove"},
                                                               {"Close", "&Close"},
                                                               {"Reset", "R&eset"},
                                                               {"MoveUp", "Move &Up"},
                                                               {"MoveDown", "Move &Down"}}));
        QListWidget* available = dlg.AvailableList();
        QListWidget* current = dlg.CurrentList();
        // With every button on the bar, only the separator is left to add.
        EXPECT_EQ(Texts(available), std::vector<std::string>{"Separator"});
        // The last, empty row stands for the end of the bar: adding there appends.
        EXPECT_EQ(Texts(current),
                  (std::vector<std::string>{"Summoning", "Manifestation", "Alteration",
                                            "Conjuration", "Hero", ""}));

        // Off the bar, back among the available buttons; the bar narrows.
        Pick(current, 1);
        Click(dlg, "Remove");
        EXPECT_EQ(Commands(bar), (std::vector<int>{32741, 32743, 32744, 32745}));
        EXPECT_EQ(Texts(available), (std::vector<std::string>{"Separator", "Manifestation"}));
        QApplication::processEvents();
        narrowed = bar->width();

        // The first button one place down; the top one cannot go up.
        Pick(current, 0);
        EXPECT_FALSE(dlg.findChild<QPushButton*>("MoveUp")->isEnabled());
        // Row 0 is 32741 and the row below it is now 32743, so the two change places.
        Click(dlg, "MoveDown");
        EXPECT_EQ(Commands(bar), (std::vector<int>{32743, 32741, 32744, 32745}));

        // Back in at the end row, with its own picture.
        Pick(available, 1);
        // Add puts the button before the current row. Four buttons are left, so the end row is row
        // 4 and 32742 lands at index 4.
        Pick(current, current->count() - 1);
        Click(dlg, "Add");
        EXPECT_EQ(Commands(bar), (std::vector<int>{32743, 32741, 32744, 32745, 32742}));
        EXPECT_EQ(Texts(available), std::vector<std::string>{"Separator"});
        // Command 32742 started second, so its picture is number 1 wherever it stands, both on the
        // bar and in the list.
        shown = colourOf(bar->ActionOf(4)->icon());
        listed = colourOf(current->item(4)->icon());
        // A separator may go in any number of times.
        Pick(available, 0);
        Pick(current, 2);
        Click(dlg, "Add");
        // Five buttons and the separator, which went in before row 2 and so stands at index 2.
        ASSERT_EQ(bar->GetCount(), 6);
        EXPECT_TRUE(bar->ActionOf(2)->isSeparator());
        EXPECT_EQ(Texts(available), std::vector<std::string>{"Separator"});

        // Reset: the buttons of the dialog's start.
        Click(dlg, "Reset");
        EXPECT_EQ(Commands(bar), all);
        EXPECT_EQ(Texts(available), std::vector<std::string>{"Separator"});
    });
    ASSERT_TRUE(opened);
    EXPECT_LT(narrowed, fullWidth) << "the bar takes the room its buttons need";
    EXPECT_EQ(shown, qRgb(10, 40, 200)) << "a button put back shows its own picture";
    EXPECT_EQ(listed, qRgb(10, 40, 200));
    QApplication::processEvents();
    // After Reset the bar must grow back to exactly its first width.
    EXPECT_EQ(bar->width(), fullWidth);
    EXPECT_NE(ReadLog().find("Main frame: \"Spell Type Filter Bar\" now has 4 buttons"),
              std::string::npos);

    // A button put back is a filter button like the others.
    Customize(bar, [&](KZUI::CToolBarCustomizeDlg& dlg) {
        // Row 4 is 32745, the last button. It comes back before row 0, which shifts the others one
        // place right.
        Pick(dlg.CurrentList(), 4);
        Click(dlg, "Remove");
        Pick(dlg.AvailableList(), 1);
        Pick(dlg.CurrentList(), 0);
        Click(dlg, "Add");
    });
    ASSERT_EQ(Commands(bar), (std::vector<int>{32745, 32741, 32742, 32743, 32744}));
    // A skin chosen again gives each button its own picture where it stands.
    bar->SetSkin("Default Newbie");
    // Position 0 holds 32745 with picture 4, and position 1 holds 32741 with picture 0. Pictures
    // given out by position would show red parts 0 and 10 here.
    EXPECT_EQ(colourOf(bar->ActionOf(0)->icon()), qRgb(40, 40, 200));
    EXPECT_EQ(colourOf(bar->ActionOf(1)->icon()), qRgb(0, 40, 200));
    const int runs = frame->FilterRuns();
    ClickButton(bar, 0);
    EXPECT_TRUE(FilterBars::IsPressed(32745));
    EXPECT_TRUE(bar->ActionOf(0)->isChecked());
    EXPECT_EQ(frame->FilterRuns(), runs + 1);
}

// Checks that a floating bar shrinks to its remaining buttons without moving, and that a stored
// layout brings back its place but not the removed buttons.
TEST_F(FilterBarCustomizing, AFloatingBarFitsItsButtonsWhereItFloats) {
    CMienToolBar* bar = Bar("user");
    // Dragged by its grip out of the frame, the bar floats.
    const QPoint grip(4, bar->height() / 2);
    // On a button the press would be a click and the drag would not start.
    ASSERT_FALSE(qobject_cast<QToolButton*>(bar->childAt(grip)));
    const QPoint start = bar->mapToGlobal(grip);
    // 150 pixels past the frame's right edge, well away from any place where the bar could dock.
    const QPoint end = frame->mapToGlobal(QPoint(frame->width() + 150, 300));
    QTest::mousePress(bar, Qt::LeftButton, {}, grip);
    // Ten equal steps, the last ending exactly at the target. Each point is mapped from the screen
    // again, because the bar's own coordinates shift once it moves with the pointer.
    for (int step = 1; step <= 10; ++step)
        QTest::mouseMove(bar, bar->mapFromGlobal(start + (end - start) * step / 10));
    QTest::mouseRelease(bar, Qt::LeftButton, {}, bar->mapFromGlobal(end));
    QApplication::processEvents();
    ASSERT_TRUE(bar->isFloating());
    const QPoint at = bar->pos();
    const int width = bar->width();
    ASSERT_EQ(bar->GetCount(), 5);
    Customize(bar, [&](KZUI::CToolBarCustomizeDlg& dlg) {
        EXPECT_EQ(dlg.parentWidget(), frame.get()) << "over the frame, not the small bar";
        Pick(dlg.CurrentList(), 0);
        Click(dlg, "Remove");
        // The second click needs no new pick: a row is still current after the first removal, so
        // five buttons become three.
        Click(dlg, "Remove");
    });
    QApplication::processEvents();
    EXPECT_EQ(bar->GetCount(), 3);
    EXPECT_TRUE(bar->isFloating());
    EXPECT_LT(bar->width(), width);
    EXPECT_EQ(bar->width(), bar->sizeHint().width());
    EXPECT_EQ(bar->pos(), at) << "it stays where it floats";

    // The next start floats it at the same place, with its own buttons
    // again, at the size they need. The program reads the layout before it
    // shows the frame.
    XQ::CArchive stored;
    // Written while the old frame still exists; the default archive stores, and the one built from
    // its buffer loads.
    frame->Serialize(stored);
    frame.reset();
    frame = std::make_unique<CQMMainFrame>();
    ASSERT_TRUE(frame->Create());
    XQ::CArchive loading(stored.Buffer());
    frame->Serialize(loading);
    frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
    QApplication::processEvents();
    // The earlier pointer died with the first frame, so the bar is looked up again.
    bar = Bar("user");
    ASSERT_TRUE(bar->isFloating());
    EXPECT_EQ(bar->GetCount(), 5);
    EXPECT_EQ(bar->width(), bar->sizeHint().width());
}

// A pressed filter must be released when its button leaves the bar, or it would go on hiding cards
// with no button left to turn it off.
TEST_F(FilterBarCustomizing, AFilterTakenOffItsBarNoLongerFilters) {
    LogOn();
    CMienToolBar* bar = Bar("house");
    // Without the log-on above there would be no cards to count; the four are those written in
    // set-up.
    const std::size_t all = frame->Collection().Collection().OrderList().size();
    ASSERT_EQ(all, 4u);
    // Making (32700) hides the cards of house 1: abacus.
    const int command = 32700;
    // Taken before the removal and used both as bar position and as list row, which match while
    // the bar has no changes.
    const int index = bar->CommandToIndex(command);
    ClickButton(bar, index);
    ASSERT_TRUE(FilterBars::IsPressed(command));
    ASSERT_EQ(frame->Collection().Collection().OrderList().size(), all - 1);
    const int runs = frame->FilterRuns();
    Customize(bar, [&](KZUI::CToolBarCustomizeDlg& dlg) {
        Pick(dlg.CurrentList(), index);
        Click(dlg, "Remove");
    });
    EXPECT_EQ(bar->CommandToIndex(command), -1);
    EXPECT_FALSE(FilterBars::IsPressed(command));
    // Releasing the filter costs one run, and that run brings the count from three cards back to
    // four.
    EXPECT_EQ(frame->FilterRuns(), runs + 1);
    EXPECT_EQ(frame->Collection().Collection().OrderList().size(), all);
    frame->UpdateCommands();
    EXPECT_FALSE(frame->Action(kCmdFrameClearAllFilterBars)->isEnabled());
}

// Shift turns a press on a button into a drag that rearranges the bar; the same press without it
// still filters.
TEST_F(FilterBarCustomizing, AShiftDragMovesAButtonAndOffTheBarTakesItAway) {
    CMienToolBar* bar = Bar("mana");
    ASSERT_EQ(Commands(bar), (std::vector<int>{32712, 32713, 32714, 32715, 32716, 32717}));
    // Looks the widget up at each call, because a moved button gets a new widget and an old
    // pointer must not be used after the drop.
    auto button = [bar](int i) { return bar->widgetForAction(bar->ActionOf(i)); };
    const int runs = frame->FilterRuns();
    // Shift+drag of the first button onto the third: it lands there, and
    // the press clicks nothing.
    QWidget* first = button(0);
    // The target is given in the dragged button's coordinates, since the press, move and release
    // are all sent to that widget.
    const QPoint onThird = first->mapFromGlobal(button(2)->mapToGlobal(button(2)->rect().center()));
    QTest::mousePress(first, Qt::LeftButton, Qt::ShiftModifier, first->rect().center());
    QTest::mouseMove(first, onThird);
    QTest::mouseRelease(first, Qt::LeftButton, Qt::ShiftModifier, onThird);
    QApplication::processEvents();
    // 32712 takes index 2 and the two buttons it passed move left by one; those after it stay.
    EXPECT_EQ(Commands(bar), (std::vector<int>{32713, 32714, 32712, 32715, 32716, 32717}));
    EXPECT_EQ(button(2)->objectName(), "32712") << "its new widget is a filter button too";
    EXPECT_FALSE(FilterBars::IsPressed(32712));
    EXPECT_EQ(frame->FilterRuns(), runs);

    // Dropped below the bar, off it: the button goes.
    QWidget* last = button(5);
    // Measured from the button's own top, so the point lies at least 40 pixels under the bar's
    // lower edge.
    const QPoint below(last->width() / 2, bar->height() + 40);
    QTest::mousePress(last, Qt::LeftButton, Qt::ShiftModifier, last->rect().center());
    QTest::mouseMove(last, below);
    QTest::mouseRelease(last, Qt::LeftButton, Qt::ShiftModifier, below);
    QApplication::processEvents();
    EXPECT_EQ(Commands(bar), (std::vector<int>{32713, 32714, 32712, 32715, 32716}));

    // Without Shift a press is a click as ever.
    ClickButton(bar, 0);
    // The first button is now 32713, so the click must press the command that stands there and not
    // the one that was first at the start.
    EXPECT_TRUE(FilterBars::IsPressed(32713));
}

} // namespace
