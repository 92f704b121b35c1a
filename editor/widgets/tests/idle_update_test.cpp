/*
 * Checks that controls follow their owner's command states by themselves while the event loop
 * runs, and that pointing at a tool-bar button puts its text in the status line. An owner widget
 * answers for commands 100 and 101 and leaves 102 alone; the tests flip its one flag and wait for
 * buttons in a dialog, a sheet or a tool bar to catch up. No test asks for an update directly. The
 * waits end as soon as the state is seen, or after five seconds.
 */
#include "editor/widgets/idle_update.h"

#include <gtest/gtest.h>

#include <QMainWindow>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>

#include "foundation/ui/command_target.h"
#include "foundation/ui/ui_resources.h"
#include "foundation/ui/window_utils.h"
#include "platform/time_scale.h"

namespace {

// Handles 100 (enabled while `allow`) and 101 (always checked); nobody
// handles 102.
class SOwner : public QWidget, public KZUI::ICommandTarget {
public:
    bool HasCommandHandler(int id) const override { return id == 100 || id == 101; }
    bool UpdateCommandUI(KZUI::SCmdUI& state) override {
        if (state.id == 100) {
            state.Enable(allow);
            return true;
        }
        if (state.id == 101) {
            state.SetCheck(true);
            return true;
        }
        // With no answer here and no handler either, the idle pass disables the control; command
        // 102 takes this path.
        return false;
    }
    bool allow = true;
};

QPushButton* Button(QWidget* parent, int id) {
    auto* b = new QPushButton(parent);
    // A push button ignores setChecked unless it is checkable, so without this the check for 101
    // would never show.
    b->setCheckable(id == 101);
    KZUI::SetControlId(b, id);
    return b;
}

} // namespace

TEST(IdleUpdate, DialogAndSheetControlsFollowTheirOwner) {
    SOwner owner;
    CIdleDlg dlg(&owner);
    QPushButton* a = Button(&dlg, 100);
    QPushButton* b = Button(&dlg, 101);
    QPushButton* c = Button(&dlg, 102);
    dlg.show();
    // The idle pass runs on a timer: wait for its result rather than a fixed time,
    // which a loaded machine can outrun.
    EXPECT_TRUE(QTest::qWaitFor([&] { return b->isChecked() && !c->isEnabled(); }, 5000));
    EXPECT_TRUE(a->isEnabled());
    EXPECT_FALSE(c->isEnabled()) << "nobody handles 102";
    owner.allow = false;
    EXPECT_TRUE(QTest::qWaitFor([&] { return !a->isEnabled(); }, 5000))
        << "the idle pass ran again";
    // Switching the flag back proves that the pass also enables a button it disabled before.
    owner.allow = true;
    EXPECT_TRUE(QTest::qWaitFor([&] { return a->isEnabled(); }, 5000));

    // The last argument is the index of the page to open with: 1 selects the second page.
    CIdleSheet sheet("Options", &owner, 1);
    auto* first = new QWidget;
    auto* second = new QWidget;
    QPushButton* onPage = Button(second, 100);
    // This button is on the page that is not in front, so its change shows that the pass reaches
    // hidden pages too.
    QPushButton* orphan = Button(first, 102);
    sheet.AddPage(first, "One");
    sheet.AddPage(second, "Two");
    owner.allow = false;
    sheet.show();
    // The result of the wait is not used: the expectations below fail one by one and so tell which
    // button did not follow.
    QTest::qWaitFor([&] { return !onPage->isEnabled() && !orphan->isEnabled(); }, 5000);
    EXPECT_EQ(sheet.Tabs()->currentIndex(), 1);
    EXPECT_FALSE(onPage->isEnabled());
    EXPECT_FALSE(orphan->isEnabled());
}

TEST(IdleUpdate, ToolBarButtonsFollowTheParent) {
    KZUI::SToolBarResource r;
    r.commands = {100, 0, 102};
    KZUI::RegisterToolBarResource(77, r);
    SOwner owner;
    owner.resize(200, 50);
    CIdleToolBar bar(&owner);
    ASSERT_TRUE(bar.LoadToolBar(77));
    owner.show();
    owner.allow = false;
    // Indexes are looked up by command and not assumed, since the resource has a 0 between the two
    // commands.
    const int i100 = bar.CommandToIndex(100);
    const int i102 = bar.CommandToIndex(102);
    ASSERT_GE(i100, 0);
    ASSERT_GE(i102, 0);
    QTest::qWaitFor([&] { return !bar.ActionOf(i100)->isEnabled(); }, 5000);
    EXPECT_FALSE(bar.ActionOf(i100)->isEnabled());
    EXPECT_FALSE(bar.ActionOf(i102)->isEnabled());
    owner.allow = true;
    EXPECT_TRUE(QTest::qWaitFor([&] { return bar.ActionOf(i100)->isEnabled(); }, 5000));
    // The flag speaks for 100 only; 102 has no handler and stays disabled whatever the flag says.
    EXPECT_FALSE(bar.ActionOf(i102)->isEnabled());
    KZUI::ClearUiResources();
}

TEST(IdleUpdate, FlyByTextGoesToTheTopLevelStatusLine) {
    // The pause before a text shows and its checks at a tenth.
    qvplatform::CTimeScaleScope fast{0.1};
    // The strings are registered before the buttons are added, so that their texts can be found by
    // command id.
    KZUI::RegisterStringResource(40001, "Opens a deck\nOpen");
    KZUI::RegisterStringResource(40002, "Saves the deck\nSave");
    QMainWindow frame;
    // QMainWindow creates its status bar on the first call, so this makes sure there is one to
    // write to.
    frame.statusBar();
    // The tool bar's parent is this plain widget and not the frame, so the text has to find its
    // way up to the top-level window.
    auto* holder = new QWidget;
    frame.setCentralWidget(holder);
    auto* bar = new CIdleToolBar(holder);
    bar->AddButtonsFrom({KZUI::MakeButton(0, 40001), KZUI::MakeButton(1, 40002)});
    bar->ActionOf(0)->setText("O");
    bar->ActionOf(1)->setText("S");
    bar->move(10, 10);
    frame.resize(400, 300);
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    EXPECT_EQ(bar->ActionOf(0)->toolTip(), "Open");

    QWidget* open = bar->widgetForAction(bar->ActionOf(0));
    QWidget* save = bar->widgetForAction(bar->ActionOf(1));
    QTest::mouseMove(open, open->rect().center());
    // The text appears only after a pause, so the id is polled until it changes; 0 means that no
    // button's text is showing.
    QTRY_COMPARE(bar->FlyById(), 40001);
    EXPECT_EQ(frame.statusBar()->currentMessage(), "Opens a deck");
    // Once shown, the text follows the cursor from button to button.
    QTest::mouseMove(save, save->rect().center());
    QTRY_COMPARE(bar->FlyById(), 40002);
    EXPECT_EQ(frame.statusBar()->currentMessage(), "Saves the deck");
    // Away from the buttons the idle message comes back.
    QTest::mouseMove(holder, QPoint(300, 200));
    QTRY_COMPARE(bar->FlyById(), 0);
    EXPECT_TRUE(frame.statusBar()->currentMessage().isEmpty());
    KZUI::ClearUiResources();
}
