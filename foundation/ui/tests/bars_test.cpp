/*
 * Exercises tool bars, status-bar panes, assembled menus, command states and rearming timers
 * against real Qt widgets. The BarsTest fixture registers a small set of resources and redirects
 * the log to a fresh file, so tests can check both widget state and logged failures. Helper
 * classes play the owning side: a frame that answers customising questions, a command target and a
 * timer object. Several tests show a window and run the event loop, because geometry, drags and
 * timers need it.
 */
#include "foundation/ui/bars.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMainWindow>
#include <QTest>
#include <QTimer>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

#include "foundation/logstream.h"
#include "foundation/qt_geometry.h"
#include "foundation/ui/command_target.h"
#include "foundation/ui/menus.h"
#include "foundation/ui/rearm_timer.h"
#include "foundation/ui/ui_resources.h"
#include "foundation/ui/window_utils.h"
#include "testsupport/test_dirs.h"

namespace {

using namespace KZUI;

constexpr int kBarResource = 300;
constexpr int kBitmap = 301;
constexpr int kMenuResource = 400;

// The resource tables and the log stream are shared by the whole process, so the fixture sets them
// up for each test and puts them back afterwards.
class BarsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ClearUiResources();
        // At 16 pixels each, the 48-pixel strip holds three images, one for each button that is
        // not a separator.
        QImage strip(48, 15, QImage::Format_RGB32);
        strip.fill(Qt::red);
        RegisterBitmapResource(kBitmap, strip);
        // The 0 among the command ids makes a separator, so the bar has four entries but uses only
        // three images.
        RegisterToolBarResource(kBarResource, {{16, 15}, kBitmap, {101, 102, 0, 103}});
        // Only command 101 gets a string, which lets the tests tell a tool tip that was found from
        // one that was not.
        RegisterStringResource(101, "Open");
        logPath = qvtest::FreshDir("bars") / "log.txt";
        // Remembered because the threshold belongs to the shared stream and would otherwise leak
        // into later tests.
        savedThreshold = LogStream().GetThreshold();
        LogStream().OpenFile(logPath.string());
        LogStream().SetThreshold(5);
    }
    void TearDown() override {
        LogStream().CloseFile();
        LogStream().SetThreshold(savedThreshold);
        ClearUiResources();
    }
    std::string LogText() {
        // The file is read through a second stream, so buffered log text has to be written out
        // first.
        LogStream().flush();
        std::ifstream in(logPath);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    std::filesystem::path logPath;
    int savedThreshold = 5;
};

TEST_F(BarsTest, ToolBarInAFrameDocksTopNeverBottom) {
    QMainWindow frame;
    auto* bar = new CToolBar;
    SCreateToolBar creator(bar, kBarResource, 0xE800);
    ASSERT_TRUE(CreateFromTemplate(&frame, "Main", creator));
    EXPECT_EQ(frame.toolBarArea(bar), Qt::TopToolBarArea);
    EXPECT_TRUE(bar->isAreaAllowed(Qt::LeftToolBarArea));
    EXPECT_TRUE(bar->isAreaAllowed(Qt::RightToolBarArea));
    EXPECT_FALSE(bar->isAreaAllowed(Qt::BottomToolBarArea));
    EXPECT_TRUE(bar->IsDockingEnabled());
    EXPECT_TRUE(bar->HasDropDownArrows());
    EXPECT_EQ(bar->windowTitle(), "Main");
    EXPECT_EQ(DockingFrame(bar), &frame);
    // Built without a functor: plain buttons become check buttons.
    ASSERT_EQ(bar->GetCount(), 4);
    // Button 0 shows the change to the check style, while the separator at index 2 keeps its own
    // style.
    EXPECT_EQ(bar->GetButtonStyle(0), TBSTYLE_CHECK);
    EXPECT_EQ(bar->GetButtonStyle(2), TBSTYLE_SEP);
    EXPECT_TRUE(bar->ActionOf(0)->isCheckable());
    EXPECT_EQ(bar->ActionOf(0)->toolTip(), "Open");
    // Index 2 is the last of the three images; index 3 lies past the end and answers an empty
    // size.
    EXPECT_EQ(ImageSize(&bar->ImageList(), 2), CSize(16, 15));
    EXPECT_EQ(ImageSize(&bar->ImageList(), 3), CSize(0, 0));
    EXPECT_NE(LogText().find("  Main\n"), std::string::npos);
}

TEST_F(BarsTest, ToolBarOutsideAFrameIsNotDocked) {
    QWidget parent;
    auto* bar = new CToolBar;
    // The parent is a plain QWidget, so there is no main window to dock in, yet creation still
    // succeeds.
    ASSERT_TRUE(CreateToolBar(&parent, bar, "Side", kBarResource, 1, {}));
    EXPECT_FALSE(bar->IsDockingEnabled());
    EXPECT_EQ(DockingFrame(bar), nullptr);
    EXPECT_EQ(bar->GetButtonStyle(0), TBSTYLE_BUTTON); // no set-up given
}

TEST_F(BarsTest, MissingResourceOrFailingFunctorIsLogged) {
    QMainWindow frame;
    auto* bar = new CToolBar(&frame);
    // Resource 999 is never registered, so loading fails before the title is set, as the empty
    // window title below confirms.
    SCreateToolBar missing(bar, 999, 1);
    EXPECT_FALSE(CreateFromTemplate(&frame, "Lost", missing));
    EXPECT_TRUE(bar->windowTitle().isEmpty());
    auto* other = new CToolBar(&frame);
    SCreateToolBar failing(other, kBarResource, 2, [](CToolBar*, int) { return false; });
    // Create is called directly here, without CreateFromTemplate, so only the functor's own
    // message is looked for.
    EXPECT_FALSE(failing.Create(&frame, "Failing"));
    const std::string log = LogText();
    EXPECT_NE(log.find("TBC(): LoadToolBar(999) failed!"), std::string::npos);
    EXPECT_NE(log.find("Failed to create Lost from template!"), std::string::npos);
    EXPECT_NE(log.find("TBC(): functor failed!"), std::string::npos);
}

TEST_F(BarsTest, ButtonsAndStyles) {
    TBBUTTON b = MakeButton(3, 40);
    // With no third argument, the string index comes out equal to the first argument, 3.
    EXPECT_EQ(b.iString, 3);
    EXPECT_EQ(b.fsState, TBSTATE_ENABLED);
    TBBUTTON s = MakeSeparatorButton();
    EXPECT_EQ(s.iBitmap, -1);
    EXPECT_EQ(s.iString, -1);
    CToolBar bar;
    const TBBUTTON buttons[] = {MakeButton(0, 101), s, MakeButton(1, 102, -1)};
    ASSERT_TRUE(AddButtons(&bar, kBitmap, 3, buttons));
    // Bitmap 12345 is not registered: the call is refused and the count stays at the three buttons
    // added before.
    EXPECT_FALSE(AddButtons(&bar, 12345, 1, buttons));
    EXPECT_EQ(bar.GetCount(), 3);
    // The answer is the style before the change; the next line reads the new one.
    EXPECT_EQ(AddButtonStyle(&bar, 0, TBSTYLE_DROPDOWN), TBSTYLE_BUTTON);
    EXPECT_EQ(bar.GetButtonStyle(0), TBSTYLE_DROPDOWN);
    EXPECT_EQ(bar.ActionOf(0)->toolTip(), "Open");
    EXPECT_TRUE(bar.ActionOf(2)->toolTip().isEmpty() || bar.ActionOf(2)->toolTip() != "Open");
    EXPECT_TRUE(IsImageListEmpty(nullptr));
    EXPECT_EQ(RelayToToolTips(nullptr, nullptr), 0);
}

// A frame that answers the customising questions as it is told.
class CAnsweringFrame : public QMainWindow, public IToolBarNotify {
public:
    bool QueryInsert(int, int) override { return inserts; }
    bool QueryDelete(int, int) override { return deletes; }
    void ToolBarChange(int id) override { changes.push_back(id); }
    // Both answers start out permissive; the test switches only `deletes` to block and then allow
    // a removal.
    bool inserts = true;
    bool deletes = true;
    std::vector<int> changes;
};

// Besides collecting ids it checks the bar's actions at every step, so each call also tests that
// buttons and actions stay in the same order.
std::vector<int> CommandsOf(const CToolBar& bar) {
    std::vector<int> out;
    for (int i = 0; i < bar.GetCount(); ++i) {
        out.push_back(bar.GetButton(i).idCommand);
        // The bar shows its actions in the order of its buttons.
        EXPECT_EQ(bar.actions().value(i), bar.ActionOf(i)) << i;
    }
    return out;
}

TEST_F(BarsTest, ButtonsGoInOutAndAlongOnlyWhereTheOwnerAllows) {
    auto* bar = new CToolBar;
    ASSERT_TRUE(bar->LoadToolBar(kBarResource));
    EXPECT_EQ(CommandsOf(*bar), (std::vector<int>{101, 102, 0, 103}));
    // With four buttons the valid indexes are 0 to 3, so an insertion at 5 and a deletion or move
    // at 4 must be refused.
    EXPECT_FALSE(bar->InsertButton(5, MakeButton(0, 104)));
    EXPECT_FALSE(bar->DeleteButton(4));
    EXPECT_FALSE(bar->MoveButton(0, 4));
    // Moving the first button to 3 gives 102, 0, 103, 101; deleting index 1 drops the separator;
    // inserting at 3, now the end, appends the second resource button, 102.
    ASSERT_TRUE(bar->MoveButton(0, 3));
    ASSERT_TRUE(bar->DeleteButton(1));
    ASSERT_TRUE(bar->InsertButton(3, bar->ResourceButtons()[1]));
    EXPECT_EQ(CommandsOf(*bar), (std::vector<int>{102, 103, 101, 102}));
    EXPECT_EQ(bar->ResourceButtons().size(), 4u) << "what the bar can hold stays";

    // Nobody to ask: no dialog, and a Shift drag is no customising.
    QMainWindow plain;
    // A plain QMainWindow does not implement IToolBarNotify, so the bar finds no owner to ask.
    plain.addToolBar(bar);
    bar->SetAdjustable(true);
    EXPECT_EQ(bar->NotifyOwner(), nullptr);
    EXPECT_FALSE(bar->Customize());

    // An owner that keeps every button: a Shift drag off the bar changes
    // nothing and tells nothing.
    CAnsweringFrame frame;
    frame.addToolBar(bar);
    SetControlId(bar, 59500);
    frame.resize(400, 200);
    frame.show();
    // The drag below uses widget sizes and mouse events, so the window has to be on screen first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    frame.deletes = false;
    QWidget* first = bar->widgetForAction(bar->ActionOf(0));
    // Mouse positions are relative to the button; the bar's height plus 50 puts the release well
    // below the bar.
    const QPoint off(first->width() / 2, bar->height() + 50);
    QTest::mousePress(first, Qt::LeftButton, Qt::ShiftModifier, first->rect().center());
    QTest::mouseRelease(first, Qt::LeftButton, Qt::ShiftModifier, off);
    QApplication::processEvents();
    EXPECT_EQ(CommandsOf(*bar), (std::vector<int>{102, 103, 101, 102}));
    EXPECT_TRUE(frame.changes.empty());
    frame.deletes = true;
    // The refused drag left the button in place, so the same widget can be dragged again. This
    // time 102 at index 0 goes, and the owner hears of it once, with the bar's control id.
    QTest::mousePress(first, Qt::LeftButton, Qt::ShiftModifier, first->rect().center());
    QTest::mouseRelease(first, Qt::LeftButton, Qt::ShiftModifier, off);
    QApplication::processEvents();
    EXPECT_EQ(CommandsOf(*bar), (std::vector<int>{103, 101, 102}));
    EXPECT_EQ(frame.changes, std::vector<int>{59500});
}

TEST_F(BarsTest, StatusBarPanes) {
    QMainWindow frame;
    auto* bar = new CStatusBar;
    ASSERT_TRUE(CreateStatusBarWithDefaults(&frame, bar));
    EXPECT_EQ(ControlId(bar), AFX_IDW_STATUS_BAR);
    ASSERT_EQ(bar->PaneCount(), 4);
    frame.resize(400, 300);
    // Panes only get real rectangles once the frame is shown and laid out.
    frame.show();
    QApplication::processEvents();
    CRect r;
    EXPECT_FALSE(PaneRect(bar, -1, r));
    EXPECT_TRUE(PaneRectById(bar, ID_INDICATOR_NUM, r));
    EXPECT_FALSE(r.IsRectEmpty());
    // A pane of zero size: false, and an empty rectangle at the bar's right edge.
    bar->Pane(3)->setFixedWidth(0);
    QApplication::processEvents();
    CRect empty;
    EXPECT_FALSE(PaneRect(bar, 3, empty));
    EXPECT_EQ(empty, CRect(bar->width(), 0, bar->width(), bar->height()));

    auto* over = new QWidget(bar);
    SetControlId(over, static_cast<int>(ID_INDICATOR_NUM));
    ASSERT_TRUE(PaneRectById(bar, ID_INDICATOR_NUM, r));
    // With -1 in place of an index, the widget lands on the pane that matches its own control id,
    // hence the comparison with r.
    ASSERT_TRUE(PlaceOverPane(bar, over, -1));
    EXPECT_EQ(FromQRect(over->geometry()), r);
    // Sends the widget to pane 1, so that the later follow call has something to put back.
    EXPECT_TRUE(PlaceDialogOverPane(over, 1));
    EXPECT_FALSE(PlaceOverPane(bar, nullptr, 1));
    // Following the pane of its control id puts it back and on top.
    auto* sibling = new QWidget(bar);
    sibling->show();
    EXPECT_TRUE(FollowStatusPane(over, true));
    EXPECT_EQ(FromQRect(over->geometry()), r);
    EXPECT_EQ(bar->children().back(), over);
    // Has a matching control id but no status bar as parent, so there is no pane to follow.
    QWidget loose;
    SetControlId(&loose, static_cast<int>(ID_INDICATOR_NUM));
    EXPECT_FALSE(FollowStatusPane(&loose, true));
    EXPECT_FALSE(FollowStatusPane(nullptr, false));

    // A null indicator array with a count of 2 makes the set-up of the panes fail.
    SCreateStatusBar bad(new CStatusBar(&frame), nullptr, 2);
    EXPECT_FALSE(bad.Create(&frame));
    EXPECT_NE(LogText().find("SBC(): SetIndicators() failed!"), std::string::npos);

    SCmdUI caps;
    UpdateKeyIndicator(caps, 0x14);
    EXPECT_FALSE(caps.enabled);
    // The query is process-wide. It makes the same update report enabled, and it is cleared again
    // at the end so other tests do not see it.
    SetKeyToggleQuery([](int vk) { return vk == 0x14; });
    UpdateKeyIndicator(caps, 0x14);
    EXPECT_TRUE(caps.enabled);
    SetKeyToggleQuery({});
}

// The index must exist, as at() does no recovery; callers check the item count first where it
// matters.
QAction* ActionAt(QMenu* m, int i) {
    return m->actions().at(i);
}

TEST_F(BarsTest, DropDownMenusHoldCopies) {
    RegisterMenuResource(kMenuResource,
                         {{"File",
                           0,
                           false,
                           false,
                           {{"Open", 201},
                            SMenuItemDesc::Separator(),
                            {"Recent", 0, false, false, {{"One", 211}, {"Two", 212}}}}},
                          {"Edit", 0, false, false, {{"Cut", 301}}}});
    std::unique_ptr<QMenu> menu;
    // Index 0 picks the items of File; resource 555 is not registered and is passed over.
    BuildDropDownMenu(menu, {{kMenuResource, 0}, {555, -1}});
    ASSERT_NE(menu, nullptr);
    // Open, separator, Recent: one popup entry, and it outlives the resources.
    ASSERT_EQ(menu->actions().size(), 3);
    QMenu* recent = ActionAt(menu.get(), 2)->menu();
    ASSERT_NE(recent, nullptr);
    EXPECT_EQ(MenuItemId(ActionAt(recent, 1)), 212);

    // The popup form: none when no entry's resource exists.
    std::unique_ptr<QMenu> popup;
    EXPECT_EQ(BuildPopupMenu(popup, {{555, -1}, {556, 0}}), nullptr);
    EXPECT_EQ(popup, nullptr);
    // One loadable entry is enough: 555 is skipped and index 1 picks Edit, whose only item is Cut.
    ASSERT_NE(BuildPopupMenu(popup, {{555, -1}, {kMenuResource, 1}}), nullptr);
    ASSERT_EQ(popup->actions().size(), 1);
    EXPECT_EQ(MenuItemId(ActionAt(popup.get(), 0)), 301);

    // All submenus: a separator joins them.
    std::unique_ptr<QMenu> all;
    BuildDropDownMenu(all, {{kMenuResource, -1}});
    // Three items of File, a joining separator and one item of Edit make 5, with the separator at
    // index 3.
    EXPECT_EQ(all->actions().size(), 5);
    EXPECT_TRUE(ActionAt(all.get(), 3)->isSeparator());

    QMenu empty, filled;
    filled.addAction("x");
    EXPECT_TRUE(CopyMenuItems(&empty, recent));
    EXPECT_EQ(empty.actions().size(), 2);
    EXPECT_TRUE(CopyMenuItems(&filled, recent));
    // One existing item, one separator and the two copied items make 4; the empty target above
    // gets no separator and ends with 2.
    EXPECT_EQ(filled.actions().size(), 4);
    EXPECT_TRUE(ActionAt(&filled, 1)->isSeparator());
    EXPECT_FALSE(CopyMenuItem(&filled, recent, 9));

    // A menu whose first item is no submenu is replaced.
    std::unique_ptr<QMenu> plain = std::make_unique<QMenu>();
    plain->addAction("x");
    QMenu* before = plain.get();
    // The addresses must differ, since the new menu is created while the old one still exists.
    EXPECT_NE(EnsurePopupMenu(plain), before);
    EXPECT_TRUE(plain->actions().isEmpty());
}

// Covers the three outcomes of a state update: 201 is handled and updated, 202 has a handler but
// no update, and any other id has neither.
class Frame : public QMainWindow, public ICommandTarget {
public:
    bool HasCommandHandler(int id) const override { return id == 201 || id == 202; }
    bool UpdateCommandUI(SCmdUI& s) override {
        if (s.id != 201) return false;
        s.Enable(false);
        s.SetCheck(true);
        s.SetText("Opened");
        return true;
    }
};

TEST_F(BarsTest, CommandStatesComeFromTheFrames) {
    Frame frame;
    // The view is no command target itself, so all answers must come from its parent frame.
    auto* view = new QWidget(&frame);
    QMenu menu;
    for (int id : {201, 202, 203}) menu.addAction(QString::number(id))->setData(id);
    UpdateMenuCommandStates(&menu, view);
    EXPECT_FALSE(ActionAt(&menu, 0)->isEnabled());
    // The action was not checkable to begin with, so this also shows that the update made it so.
    EXPECT_TRUE(ActionAt(&menu, 0)->isChecked());
    EXPECT_EQ(ActionAt(&menu, 0)->text(), "Opened");
    EXPECT_TRUE(ActionAt(&menu, 1)->isEnabled());  // handled elsewhere, not updated
    EXPECT_FALSE(ActionAt(&menu, 2)->isEnabled()); // no handler anywhere
}

class Ticker : public KZ::ITimer {
public:
    // Answers 5, 5 and then 0, so a started timer calls it exactly three times.
    unsigned OnTimer(QWidget*) override { return ++calls < 3 ? 5 : 0; }
    int calls = 0;
};

TEST_F(BarsTest, RearmTimerStopsWhenTheObjectReturnsZero) {
    QWidget w;
    Ticker t;
    StartRearmTimer(&w, &t, 5);
    EXPECT_TRUE(IsRearmTimerRunning(&w, &t));
    QElapsedTimer clock;
    clock.start();
    // The limit of five seconds turns a timer that never fires into a failed expectation instead
    // of an endless loop.
    while (t.calls < 3 && clock.elapsed() < 5000)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(t.calls, 3);
    EXPECT_FALSE(IsRearmTimerRunning(&w, &t));
    // The timer was killed before the third call and not set again, so nothing is left to kill.
    EXPECT_FALSE(KillRearmTimer(&w, &t));
    // Called with no timer running, the object runs once and is not started.
    RearmTimer(&w, &t);
    EXPECT_FALSE(IsRearmTimerRunning(&w, &t));
}

TEST_F(BarsTest, ButtonMenuSendsTheChoiceToTheOwner) {
    RegisterMenuResource(kMenuResource, {{"Sort", 0, false, false, {{"By name", 501}}}});
    QMainWindow frame;
    auto* bar = new CToolBar;
    ASSERT_TRUE(CreateToolBar(&frame, bar, "T", kBarResource, 1, {}));
    frame.show();
    // Records the id of a command event and still passes every event on to QWidget.
    struct Owner : QWidget {
        bool event(QEvent* e) override {
            if (e->type() == CCommandEvent::EventType()) got = static_cast<CCommandEvent*>(e)->Id();
            return QWidget::event(e);
        }
        int got = 0;
    } owner;
    // Scheduled beforehand because TrackButtonMenu blocks while the menu is open. The shot runs
    // inside the menu's own event loop and presses Return on the first item.
    QTimer::singleShot(50, [] {
        if (auto* m = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            m->setActiveAction(m->actions().first());
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QApplication::sendEvent(m, &press);
        }
    });
    EXPECT_EQ(TrackButtonMenu(bar, 101, kMenuResource, &owner), 501);
    // Read with no event processing in between, so the command must reach the owner before
    // TrackButtonMenu returns.
    EXPECT_EQ(owner.got, 501);
    // An unknown resource answers 0 before any menu opens, so no key press has to be scheduled.
    EXPECT_EQ(TrackButtonMenu(bar, 101, 9999, &owner), 0);
}

} // namespace
