// The mana dialog offscreen, worked by mouse: it grows out of its point,
// a click on a sphere moves the mark and writes the mask, a turn being
// executed closes it at once, and a failed help launch says so.
#include <gtest/gtest.h>

#include <QEvent>
#include <QPushButton>
#include <QTest>
#include <cstdlib>
#include <filesystem>

#include "foundation/folders.h"
#include "foundation/startup.h"
#include "foundation/tests/test_log.h"
#include "foundation/ui/bitmap_button.h"
#include "gamescreen/assets/interface_assets.h"
#include "gamescreen/screen/mana_dialog.h"
#include "gamescreen/screen/tests/layout_scope.h"
#include "graphics/media_caches.h"
#include "graphics/tables/layout_table.h"
#include "graphics/tables/window_layout.h"
#include "interfaces/screen_facets.h"
#include "platform/message_box.h"
#include "platform/time_scale.h"
#include "testsupport/event_wait.h"

namespace qvtest {
namespace {

// The dialog gets its parent widget separately, as the board, so this host has none to offer. Its
// executing level works as a threshold: at 2, levels up to 2 are reported as exclusive.
struct Host : ISpellHelp {
    CWnd* GetParentWindow() override { return nullptr; }
    void CloseSpellHelp() override {}
    bool IsExclusiveAtLeast(int level) override { return level <= executing; }
    int executing = 0;
};

class ManaDialog : public ::testing::Test {
protected:
    ScreenLayoutScope layouts;
    // The zoom's steps at a tenth of their interval.
    qvplatform::CTimeScaleScope timeScale{0.1};
    void SetUp() override {
        const char* h = std::getenv("QV_BUILD_HOME");
        // A path can't be built from a null pointer, so an unset variable becomes an empty path,
        // and the stamp is then looked for relative to the current folder.
        std::filesystem::path home = h ? h : "";
        // When this fails, GoogleTest skips the test body but still runs TearDown(), which must
        // therefore cope with media that were not loaded.
        ASSERT_TRUE(std::filesystem::exists(home / "bin" / "media.stamp"));
        SetDirRoot(kDirBitmaps, (home / "bin" / "bitmaps").string());
        KZ::InitMediaLibrary();
        LoadAllImages();
        board.setGeometry(0, 0, 800, 600);
        board.show();
        // The list of shown boxes outlives a test, so it is emptied at both ends; the last box
        // found is then the test's own.
        qvplatform::ClearShownBoxes();
    }
    void TearDown() override {
        KZUI::SetNamedBitmapLoader(nullptr);
        ClearImageSlots();
        KZ::ClearMediaCaches();
        qvplatform::ClearShownBoxes();
    }
    // Made and initialised; it deletes itself when it has shrunk away.
    QPointer<CManaDialog> Make(int* mask) {
        // The dialog writes the choice through the mask pointer, so the caller's int must outlive
        // it. The first two numbers are the point it grows from.
        QPointer<CManaDialog> d = new CManaDialog(300, 200, 0, mask, &host, &board);
        d->OnInitDialog();
        return d;
    }
    // The OK button becoming visible is taken as the end of the growth.
    bool ZoomedIn(CManaDialog* d) {
        return qvtest::WaitUntil([&] {
            QPushButton* ok = d->Button(kManaOK);
            return ok && ok->isVisible();
        });
    }

    QWidget board;
    Host host;
};

// Keeps the window's geometry as it is first shown: a loaded machine may
// run the next zoom step before the test looks again.
struct FirstShown : QObject {
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Show && !seen) {
            seen = true;
            geometry = static_cast<QWidget*>(o)->geometry();
        }
        // False lets the event go on to the window, so watching doesn't change the showing.
        return false;
    }
    bool seen = false;
    QRect geometry;
};

TEST_F(ManaDialog, GrowsOutOfItsPoint) {
    int mask = 1;
    FirstShown shown;
    QPointer<CManaDialog> d = Make(&mask);
    // Installed after OnInitDialog() has run, so the test relies on the window being first shown
    // later, from the event loop.
    d->installEventFilter(&shown);
    ASSERT_TRUE(qvtest::WaitUntil([&] { return shown.seen; }));
    const QRect first = shown.geometry;
    const CSize full = d->FullSize();
    // With an empty size the checks on an eighth of it would compare 0 with 0 and prove nothing.
    ASSERT_GT(full.cx, 0);
    EXPECT_EQ(first.width(), full.cx / 8);
    EXPECT_EQ(first.height(), full.cy / 8);
    // One pixel of slack for whole-number halving: a width of 40 from left 280 ends at 319, and
    // QRect gives its centre as 299.
    EXPECT_LE(std::abs(first.center().x() - 300), 1);
    EXPECT_LE(std::abs(first.center().y() - 200), 1);
    ASSERT_TRUE(ZoomedIn(d));
    EXPECT_EQ(d->width(), full.cx);
    delete d.data();
}

TEST_F(ManaDialog, StrifeAfterOrderMovesTheMarkAndWritesTheMask) {
    int mask = 1;
    QPointer<CManaDialog> d = Make(&mask);
    ASSERT_TRUE(ZoomedIn(d));
    // The chosen sphere is marked by disabling its button. Mask 1 is bit 0, so button 1; a click
    // on button 2 writes 1 << 1 = 2 and enables button 1 again.
    EXPECT_FALSE(d->Button(kManaButton0 + 1)->isEnabled());
    QTest::mouseClick(d->Button(kManaButton0 + 2), Qt::LeftButton);
    EXPECT_TRUE(d->Button(kManaButton0 + 1)->isEnabled());
    EXPECT_FALSE(d->Button(kManaButton0 + 2)->isEnabled());
    EXPECT_EQ(mask, 2);
    // OK shrinks it away; the mask keeps the choice.
    QTest::mouseClick(d->Button(kManaOK), Qt::LeftButton);
    ASSERT_TRUE(qvtest::WaitUntil([&] { return d.isNull(); }));
    EXPECT_EQ(mask, 2);
}

TEST_F(ManaDialog, NoSphereOrEverySphereMarksNothingAndKeepsTheMask) {
    // 63 is all six sphere bits, 1 + 2 + 4 + 8 + 16 + 32. Neither it nor 0 names a single sphere,
    // so no button is disabled.
    for (int start : {0, 63}) {
        int mask = start;
        QPointer<CManaDialog> d = Make(&mask);
        ASSERT_TRUE(ZoomedIn(d));
        for (int i = 1; i <= 6; ++i) EXPECT_TRUE(d->Button(kManaButton0 + i)->isEnabled()) << i;
        EXPECT_EQ(mask, start);
        QTest::mouseClick(d->Button(kManaButton0 + 4), Qt::LeftButton);
        // The click replaces the whole mask with 1 << 3 = 8; it doesn't add to or take from the
        // 63.
        EXPECT_EQ(mask, 8);
        delete d.data();
    }
}

TEST_F(ManaDialog, WhileATurnIsExecutedItClosesAsSoonAsItHasGrown) {
    // Set before the dialog is made. exec() then returns without any click, and the mask must
    // still hold its starting value.
    host.executing = 2;
    int mask = 4;
    QPointer<CManaDialog> d = Make(&mask);
    d->exec();
    ASSERT_TRUE(qvtest::WaitUntil([&] { return d.isNull(); }));
    EXPECT_EQ(mask, 4);
}

TEST_F(ManaDialog, AFailedHelpLaunchShowsTheBrowserMessage) {
    auto saved = StartupServices().openWebPage;
    std::string asked;
    // Returning false plays the failed launch. The function writes to a local string, so it must
    // not stay installed after the test.
    StartupServices().openWebPage = [&](const std::string& page) {
        asked = page;
        return false;
    };
    int mask = 1;
    QPointer<CManaDialog> d = Make(&mask);
    ASSERT_TRUE(ZoomedIn(d));
    QTest::mouseClick(d->Button(kManaHelp), Qt::LeftButton);
    // mouseClick() delivers the click before it returns, so the launch has already been tried and
    // the real function can go back before the checks.
    StartupServices().openWebPage = saved;
    EXPECT_EQ(asked, "HelpChooseMana");
    // Fatal on purpose, since back() on an empty list is undefined.
    ASSERT_FALSE(qvplatform::ShownBoxes().empty());
    EXPECT_EQ(qvplatform::ShownBoxes().back().text,
              "Unable to launch your web browser. Please check your browser's configuration.");
    delete d.data();
}

} // namespace
} // namespace qvtest
