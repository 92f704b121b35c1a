// The launch progress window shows the progress thread's state on the
// user-interface thread whenever that thread pumps.
#include "shell/progress_dlg.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTest>

#include "foundation/ui/window_utils.h"

namespace {

TEST(MageProgressWindow, FollowsTheThreadsRowsAndShowCommands) {
    CHasWndThread thread(&MageProgressFactory, nullptr);
    ASSERT_TRUE(thread.CreateThread());
    CMageProgressDlg window(thread);
    EXPECT_EQ(window.windowTitle(), "Launching Game");
    auto* label = qobject_cast<QLabel*>(KZUI::GetDlgItem(&window, 515));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "Make Terrain");
    thread.SendAfter(kProgressShow, 0, 5);
    thread.SendAfter(kProgressPlace, 0, reinterpret_cast<std::intptr_t>(new CRect(0, 0, 800, 600)));
    thread.SendAfter(kProgressStart, 0, 1);
    thread.SendAfter(kProgressNext, 0, 2);
    // The sends pumped the window's messages; one more look to be sure.
    window.Refresh();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.Shown().current, 1);
    EXPECT_EQ(window.Shown().rows[0].phase, 2);
    const QPoint centre = window.geometry().center();
    EXPECT_NEAR(centre.x(), 400, 2);
    EXPECT_NEAR(centre.y(), 300, 2);
    thread.SendAfter(kProgressShow, 0, 0);
    window.Refresh();
    EXPECT_FALSE(window.isVisible());
    thread.Stop();
    window.Refresh(); // the state went with the thread: nothing changes
    EXPECT_EQ(window.Shown().current, 1);
}

} // namespace
