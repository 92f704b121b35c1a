// The game menu of a drawn game window in a network game of two games in
// one process, worked by mouse: opened from the Menu button, its switches,
// Concede, Offer Draw, closing, and its place by the screen's size.
#include <gtest/gtest.h>

#include <QColor>
#include <QPushButton>
#include <QTest>
#include <cstdlib>
#include <filesystem>

#include "foundation/folders.h"
#include "foundation/message_dictionary.h"
#include "foundation/settings.h"
#include "foundation/tests/test_log.h"
#include "foundation/ui/bitmap_button.h"
#include "foundation/ui/window_utils.h"
#include "gamescreen/assets/interface_assets.h"
#include "gamescreen/board/tests/built_media.h"
#include "gamescreen/screen/mage_board_screen.h"
#include "gamescreen/screen/menu_dialog.h"
#include "gamescreen/screen/tests/layout_scope.h"
#include "gamewindow/tests/network_fixture.h"
#include "graphics/bitmap_buttons.h"
#include "graphics/dib.h"
#include "graphics/image_dc.h"
#include "graphics/media_caches.h"
#include "graphics/named_picture.h"
#include "graphics/tables/layout_table.h"
#include "graphics/tables/window_layout.h"
#include "kernel/agents/game_messages.h"
#include "platform/message_box.h"

namespace qvtest {
namespace {

// Each test starts a fresh network game between two clients in one process: red has a real drawn
// screen, while blue is given none. OpenByMouse presses red's Menu button and returns the dialog
// the screen then holds, and Click presses a button inside that dialog. The tests then read the
// results from the stored options, the screen's menu state, the recorded message boxes and the
// game result. Dictionary, boxes, image caches and environment are shared by the whole process, so
// SetUp fills or clears them and TearDown resets them.
class MenuDialog : public ::testing::Test {
protected:
    ScreenLayoutScope layouts;
    void SetUp() override {
        // A fatal failure inside a helper returns only from that helper; the macro makes SetUp
        // stop too.
        ASSERT_NO_FATAL_FAILURE(UseBuiltBitmaps());
        KZ::InitMediaLibrary();
        auto& words = TheMessageDictionary().Entries();
        words["MenuConcede"] = "Do you really want to concede this game?";
        words["MenuOfferedDraw"] = "You have already offered a draw this turn.";
        LaunchAndShakeHands(link, chat, red, blue, 777);
        red.dlg.resize(800, 600);
        // A place away from the origin makes window and global coordinates differ, so the
        // placement test would notice the two being mixed up.
        red.dlg.move(40, 30);
        red.dlg.show();
        // Cleared after the launch, so that the box counts and the front box in the tests come
        // from the menu alone.
        qvplatform::ClearShownBoxes();
        qvplatform::ClearScript();
    }
    void TearDown() override {
        qvplatform::ClearScript();
        // Only the placement test sets this, but removing it here also covers a test that an
        // assertion ended early.
        unsetenv("QV_SCREEN_SIZE");
        KZUI::SetNamedBitmapLoader(nullptr);
        TheMessageDictionary().Entries().clear();
        ClearImageSlots();
        KZ::ClearMediaCaches();
    }
    // The Menu button of the game window, clicked.
    CMenuDialog* OpenByMouse() {
        auto* button = qobject_cast<QPushButton*>(KZUI::GetDlgItem(&red.dlg, CMageDlg::MAGE_MENU));
        // An ASSERT cannot be used in a function that returns a value, so the failure is recorded
        // here and null is returned.
        EXPECT_NE(button, nullptr);
        if (!button) return nullptr;
        QTest::mouseClick(button, Qt::LeftButton);
        return drawn->MenuDialog();
    }
    void Click(CMenuDialog* menu, int id) {
        QPushButton* b = menu->Button(id);
        // A failed ASSERT leaves only Click; the calling test carries on with its next line.
        ASSERT_NE(b, nullptr) << id;
        ASSERT_TRUE(b->isVisible()) << id;
        QTest::mouseClick(b, Qt::LeftButton);
    }

    FreshSettings settings;
    // Members are built in declaration order: chat needs link, and both clients need link and
    // chat, so these stay above red and blue.
    CGameLoopback link{"Ann", "Bob"};
    CChatLoopback chat{link};
    // Owned by red through the unique_ptr passed below; this plain pointer only lets the tests
    // look at the screen.
    CMageBoardScreen* drawn = new CMageBoardScreen;
    GameClient red{true, link, chat, std::unique_ptr<IMageScreen>(drawn)};
    GameClient blue{false, link, chat};
};

TEST_F(MenuDialog, OpensFromTheMenuButtonAndItsSwitchesWriteAtOnce) {
    SGameSentry scope(red.dlg.Context());
    CMenuDialog* menu = OpenByMouse();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->isVisible());
    EXPECT_TRUE(drawn->IsMenuOpen());
    const struct {
        int id;
        const char* option;
        // The stored value after one click on a new user's settings: the first two go from off to
        // on, the last two from on to off.
        int after;
    } switches[] = {
        {kMenuSound, "Sound", kFlagOn},
        {kMenuAnimation, "Animation", kFlagOn},
        {kMenuZooms, "Zooms", kFlagOff},
        {kMenuFanfare, "Fanfare", kFlagOff},
    };
    for (const auto& s : switches) {
        Click(menu, s.id);
        // Read while the menu is still open, so a switch that saved only on closing would fail.
        EXPECT_EQ(ReadOption(s.option, kFlagOnce), s.after) << s.option;
        EXPECT_EQ(menu->Switch(s.id)->GetCheck(), s.after == kFlagOn) << s.option;
    }
    // The Menu button again closes it; a second Close does nothing.
    QPointer<CMenuDialog> held = menu;
    Click(menu, kMenuClose);
    EXPECT_FALSE(drawn->IsMenuOpen());
    EXPECT_EQ(drawn->MenuDialog(), nullptr);
    // The closed dialog is deleted later, not during the click, so it can still be examined here.
    ASSERT_TRUE(held);
    EXPECT_TRUE(held->IsClosing());
    EXPECT_FALSE(held->isVisible());
    held->Close();
    EXPECT_TRUE(held->IsClosing());
    // No event loop runs in the test, so pending deletions are delivered by hand; the QPointer
    // then turns null by itself.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(held.isNull());
}

// Escape or the window manager's close take the menu down as its close
// button does, so the next press of the Menu button opens it again.
TEST_F(MenuDialog, EscapeOrAWindowCloseLetTheMenuButtonOpenItAgain) {
    SGameSentry scope(red.dlg.Context());
    const struct {
        const char* way;
        void (*close)(CMenuDialog*);
    } ways[] = {
        {"Escape", [](CMenuDialog* m) { QTest::keyClick(m, Qt::Key_Escape); }},
        {"close", [](CMenuDialog* m) { m->close(); }},
    };
    for (const auto& w : ways) {
        QPointer<CMenuDialog> menu = OpenByMouse();
        ASSERT_TRUE(menu) << w.way;
        ASSERT_TRUE(menu->isVisible()) << w.way;
        w.close(menu);
        // Either outcome will do: the dialog is already destroyed, or it still exists but is
        // hidden.
        EXPECT_TRUE(!menu || !menu->isVisible()) << w.way;
        EXPECT_FALSE(drawn->IsMenuOpen()) << w.way;
        CMenuDialog* again = OpenByMouse();
        ASSERT_NE(again, nullptr) << w.way;
        EXPECT_TRUE(again->isVisible()) << w.way;
        // The reopened menu is closed and deleted too, so the next way starts with none.
        red.dlg.CloseMenu();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The menu as a player sees it: its picture behind the buttons, and four
// switches that each say which option they are, lit while it is on.
TEST_F(MenuDialog, ShowsItsPictureAndFourLabelledSwitches) {
    KZUI::SetNamedBitmapLoader(&LoadButtonBitmap);
    SGameSentry scope(red.dlg.Context());
    CMenuDialog* menu = OpenByMouse();
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(menu->Background(), nullptr);
    ASSERT_NE(menu->Background()->dib, nullptr) << "MenuDlg.jpg not loaded";
    const QImage shot = menu->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Written to the working directory for viewing; no check depends on it.
    shot.save("menu-dialog.png");
    // A point between the buttons shows the picture.
    CDIB picture;
    ASSERT_TRUE(picture.LoadFile(FindInterfaceImage("game\\MenuDlg", "jpg")));
    const QImage expected = DibToQImage(picture).convertToFormat(QImage::Format_RGB32);
    const QPoint between(4, 90);
    // In this test drawn is now a colour and hides the fixture's screen pointer.
    const QColor seen(shot.pixel(between)), drawn(expected.pixel(between));
    // The three channel differences are summed: 8 in each gives 24 and passes, 25 fails.
    EXPECT_LE(std::abs(seen.red() - drawn.red()) + std::abs(seen.green() - drawn.green()) +
                  std::abs(seen.blue() - drawn.blue()),
              24)
        << seen.name().toStdString() << " vs " << drawn.name().toStdString();
    // Each switch reads its option's name; no two look alike.
    std::vector<QImage> faces;
    for (int id : {kMenuSound, kMenuAnimation, kMenuZooms, kMenuFanfare}) {
        CRegCheckButton* s = menu->Switch(id);
        ASSERT_NE(s, nullptr);
        EXPECT_FALSE(s->OptionName().empty());
        ASSERT_TRUE(menu->Button(id) && menu->Button(id)->isVisible());
        faces.push_back(menu->Button(id)->grab().toImage());
    }
    // Sound and Animation start in the same state, as do Zooms and Fanfare, so a lamp alone could
    // not tell those pairs apart.
    for (std::size_t i = 0; i < faces.size(); ++i)
        for (std::size_t j = i + 1; j < faces.size(); ++j) EXPECT_NE(faces[i], faces[j]) << i << j;
    // Sound is off and Zooms on for a new user: their lamps differ, and a
    // click lights Sound's.
    QImage sound = menu->Button(kMenuSound)->grab().toImage();
    Click(menu, kMenuSound);
    EXPECT_NE(menu->Button(kMenuSound)->grab().toImage(), sound);
}

TEST_F(MenuDialog, ConcedeAsksThenConcedes) {
    SGameSentry scope(red.dlg.Context());
    CMenuDialog* menu = OpenByMouse();
    ASSERT_NE(menu, nullptr);
    // Queued before the click, because the question is asked and answered while the click is being
    // handled.
    qvplatform::PushBoxAnswer(IDYES);
    Click(menu, kMenuConcede);
    ASSERT_FALSE(qvplatform::ShownBoxes().empty());
    EXPECT_EQ(qvplatform::ShownBoxes().front().text, "Do you really want to concede this game?");
    EXPECT_EQ(red.Victory().LocalResult(), kGmsgDefeat);
}

TEST_F(MenuDialog, ASecondDrawOfferInOneTurnIsRefused) {
    SGameSentry scope(red.dlg.Context());
    qvplatform::PushBoxAnswer(IDYES);
    Click(OpenByMouse(), kMenuOfferDraw);
    // The offer closes the menu, so the second attempt has to open it again.
    EXPECT_FALSE(drawn->IsMenuOpen());
    EXPECT_EQ(qvplatform::ShownBoxes().size(), 1u);
    Click(OpenByMouse(), kMenuOfferDraw);
    // One box from the first offer plus the refusal; no turn ends in between.
    ASSERT_EQ(qvplatform::ShownBoxes().size(), 2u);
    EXPECT_EQ(qvplatform::ShownBoxes().back().text, "You have already offered a draw this turn.");
    // An offer alone decides nothing, so the result stays 0.
    EXPECT_EQ(red.Victory().LocalResult(), 0);
}

TEST_F(MenuDialog, SitsInTheBottomRightCornerOfALargeScreenAndCentredOnTheDesignSize) {
    SGameSentry scope(red.dlg.Context());
    setenv("QV_SCREEN_SIZE", "1024x768", 1);
    CMenuDialog* menu = OpenByMouse();
    ASSERT_NE(menu, nullptr);
    // Width and height give the point just past the last pixel, matching x plus width of the menu
    // below.
    const QPoint corner = red.dlg.mapToGlobal(QPoint(red.dlg.width(), red.dlg.height()));
    EXPECT_EQ(menu->x() + menu->width(), corner.x());
    EXPECT_EQ(menu->y() + menu->height(), corner.y());
    // Closed so that the next click opens a menu placed for the new size.
    red.dlg.CloseMenu();
    setenv("QV_SCREEN_SIZE", "800x600", 1);
    menu = OpenByMouse();
    ASSERT_NE(menu, nullptr);
    const QPoint centre = red.dlg.mapToGlobal(red.dlg.rect().center());
    // One pixel is allowed for rounding: the centre of an 800 wide rectangle is 399, while a 300
    // wide menu at 250 gives 400.
    EXPECT_LE(std::abs(menu->x() + menu->width() / 2 - centre.x()), 1);
    EXPECT_LE(std::abs(menu->y() + menu->height() / 2 - centre.y()), 1);
}

} // namespace
} // namespace qvtest
