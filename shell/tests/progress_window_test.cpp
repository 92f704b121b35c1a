// The launch progress window shows the progress thread's state on the
// user-interface thread whenever that thread pumps.
#include "shell/progress_dlg.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTest>

#include "foundation/ui/bitmap_button.h"
#include "foundation/ui/window_utils.h"

namespace {

// Read while this file's statics are made, in no fixed order with the
// dialog's own.
const SMageProgressRecords g_readAtStart = MageProgressRecords();

std::vector<std::string> g_loaded;
// Each name gets a picture of its own width: its place in the load order.
QImage RecordingLoader(const std::string& name) {
    g_loaded.push_back(name);
    QImage image(static_cast<int>(g_loaded.size()), 1, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

TEST(MageProgressWindow, LoadsItsThreePicturesInOrderAndStartsHidden) {
    const std::vector<std::string> names = {"VY_TOGGLEU", "MAGE_CLOSETOWND", "VY_TOGGLED"};
    EXPECT_EQ(g_readAtStart.counter, (SFormatData{3, "%d"}));
    EXPECT_EQ(g_readAtStart.dialogTemplate, 111);
    EXPECT_EQ(std::vector<std::string>(std::begin(g_readAtStart.bitmaps),
                                       std::end(g_readAtStart.bitmaps)),
              names);

    g_loaded.clear();
    KZUI::NamedBitmapLoader old = KZUI::SetNamedBitmapLoader(&RecordingLoader);
    CHasWndThread thread(&MageProgressFactory, nullptr);
    CMageProgressDlg window(thread);
    KZUI::SetNamedBitmapLoader(old);
    EXPECT_EQ(g_loaded, names);
    ASSERT_EQ(window.Pictures().size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(window.Pictures()[i].width(), i + 1) << i;
    EXPECT_EQ(window.Counter(), (SFormatData{3, "%d"}));
    EXPECT_EQ(KZUI::ControlId(&window), 111);
    EXPECT_TRUE(window.isHidden());
    // The state the progress thread runs has the same counter record.
    EXPECT_EQ(*MakeMageProgressState()->Format()->Get(), (SFormatData{3, "%d"}));
}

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
