#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>
#include <map>

#include "foundation/settings.h"
#include "foundation/ui/window_utils.h"
#include "graphics/bitmap_buttons.h"
#include "graphics/dib.h"
#include "graphics/tests/dib_fixtures.h"
#include "platform/settings_store.h"

namespace {

// Pictures by name: each letter of a set in a colour of its own.
const std::map<std::string, QColor>& Colours() {
    // HALF has no D or F picture and WIDE no F or X, which lets the tests load incomplete sets.
    static const std::map<std::string, QColor> colours = {
        {"JM_BLANKU", QColor(255, 0, 0)},   {"JM_BLANKD", QColor(0, 255, 0)},
        {"JM_BLANKF", QColor(0, 0, 255)},   {"JM_BLANKX", QColor(128, 128, 128)},
        {"HALFU", QColor(255, 0, 0)},       {"HALFX", QColor(128, 128, 128)},
        {"WIDEU", QColor(255, 0, 0)},       {"WIDED", QColor(0, 255, 0)}};
    return colours;
}
std::vector<std::string> g_asked;
// Notes the name before looking it up, so names without a picture are recorded too. A null image
// stands for a missing picture.
QImage Loader(const std::string& name) {
    g_asked.push_back(name);
    auto it = Colours().find(name);
    if (it == Colours().end()) return {};
    // WIDEU is 40 x 30 and WIDED 50 x 20: neither is the larger both ways, so a button fitted to
    // the set must take its width from one and its height from the other.
    QImage image(name == "WIDED" ? 50 : 40, name == "WIDEU" ? 30 : 20, QImage::Format_RGB32);
    image.fill(it->second);
    return image;
}

class ButtonTest : public ::testing::Test {
protected:
    // The button's caption is the base name of its picture set, and control id 7 is how the tests
    // find it in the dialog.
    void SetUp() override {
        old = KZUI::SetNamedBitmapLoader(&Loader);
        g_asked.clear();
        dialog.resize(200, 120);
        button = new QPushButton("JM_BLANK", &dialog);
        KZUI::SetControlId(button, 7);
        button->setGeometry(10, 10, 40, 20);
        dialog.show();
    }
    // Loader and registry outlive a test; left alone, the stored switch would override the default
    // that a later test expects.
    void TearDown() override {
        KZUI::SetNamedBitmapLoader(old);
        qvplatform::RegDeleteValue(ApplicationKeyPath() + "\\Options", "TestSwitch");
    }
    // Grabbing renders the button on the spot, so no event loop has to run between a change and
    // the check.
    QColor Shown() { return button->grab().toImage().pixelColor(5, 5); }
    KZUI::NamedBitmapLoader old = nullptr;
    QWidget dialog;
    // A child of the dialog, which deletes it.
    QPushButton* button = nullptr;
};

// Follows one switch from the store into the button, through a click and back, then reads it with
// a second object.
TEST_F(ButtonTest, RegistryCheckButtonReadsOnceAndWritesOnClick) {
    WriteOption("TestSwitch", kFlagOnce);
    // The second argument is the default for a missing value. Here a value is stored, so the
    // default of true must not win.
    CRegCheckButton check("TestSwitch", true);
    EXPECT_FALSE(check.GetCheck()); // "once" is not "on"
    ASSERT_TRUE(check.AutoLoad(7, &dialog));
    EXPECT_EQ(Shown(), QColor(255, 0, 0));
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(check.GetCheck());
    // The fallback is the opposite of the expected answer, here and after SetCheck below, so a
    // value that was never written can't pass.
    EXPECT_EQ(ReadOption("TestSwitch", kFlagOff), kFlagOn);
    EXPECT_EQ(Shown(), QColor(0, 255, 0)); // a checked box shows the pressed picture
    check.SetCheck(false);
    EXPECT_EQ(ReadOption("TestSwitch", kFlagOn), kFlagOff);
    // Its default is true, so false can only have come from what the first object stored.
    CRegCheckButton fresh("TestSwitch", true);
    EXPECT_FALSE(fresh.GetCheck());
    qvplatform::RegDeleteValue(ApplicationKeyPath() + "\\Options", "TestSwitch");
    EXPECT_TRUE(CRegCheckButton("TestSwitch", true).GetCheck());
}

// The look and the window's enabled state are two separate settings: the picture follows the look
// alone.
TEST_F(ButtonTest, EnabledLookApartFromTheWindow) {
    CBmpEnaButton ena;
    ASSERT_TRUE(ena.AutoLoad(7, &dialog));
    ASSERT_TRUE(button->isEnabled());
    EXPECT_EQ(Shown(), QColor(128, 128, 128)); // a new button looks disabled
    ena.SetEnabledLook(true);
    EXPECT_EQ(Shown(), QColor(255, 0, 0));
    // The first argument is the window's state, the second the look: a disabled window that still
    // shows the normal picture.
    ena.EnableWithLook(false, true);
    EXPECT_FALSE(button->isEnabled());
    EXPECT_EQ(Shown(), QColor(255, 0, 0));
    ena.EnableWithLook(true, false);
    EXPECT_EQ(Shown(), QColor(128, 128, 128));
}

TEST_F(ButtonTest, TextButtonLoadsItsSetByBaseName) {
    CBmpTextButton text;
    ASSERT_TRUE(text.SubclassDlgItem(7, &dialog));
    // The result is the number of pictures found; true also fits the button to them.
    EXPECT_EQ(text.LoadBitmapSet("JM_BLANK", true), 4);
    EXPECT_EQ(g_asked, (std::vector<std::string>{"JM_BLANKU", "JM_BLANKD", "JM_BLANKF",
                                                  "JM_BLANKX"}));
    EXPECT_EQ(text.GetBitmap(4), nullptr);
    ASSERT_NE(text.GetBitmap(3), nullptr);
    EXPECT_EQ(text.LoadBitmapSet("HALF", false), 2); // D and F are missing
    // The slot was filled by the set before, so loading a new set also empties the slots it has no
    // picture for.
    EXPECT_EQ(text.GetBitmap(1), nullptr);
    EXPECT_EQ(text.LoadBitmapSet("WIDE", true), 2);
    // Width 50 comes from the D picture and height 30 from the U picture.
    EXPECT_EQ(button->size(), QSize(50, 30));
    EXPECT_EQ(text.LoadBitmapSet("NONE", true), 0);
    // With no picture found there is nothing to fit to, and the button keeps its former size.
    EXPECT_EQ(button->size(), QSize(50, 30));
    // A caption goes into each loaded picture.
    text.LoadBitmapSet("JM_BLANK", true);
    EXPECT_EQ(text.DrawLabel("OK", 0xFFFFFF, nullptr), 4);
    int white = 0;
    const QImage& up = *text.GetBitmap(0);
    for (int y = 0; y < up.height(); ++y)
        for (int x = 0; x < up.width(); ++x) white += up.pixelColor(x, y) == QColor(Qt::white);
    // Text edges may be blended, so one pure white pixel is enough; the red corner shows that the
    // label left its background alone.
    EXPECT_GT(white, 0);
    EXPECT_EQ(up.pixelColor(0, 0), QColor(255, 0, 0));
}

TEST(DIBButtonTest, SizesFromThePicture) {
    // Declared before the buttons and so destroyed after them. Each button leaves its parent as it
    // goes, and the parent never deletes an object on the stack.
    QWidget parent;
    auto pic = fx::Make(32, 32, 32);
    // An extent of (1, 1) with style 0x10 means the picture plus three pixels on every side: 32 +
    // 2 x 3 = 38. An extent of (0, 0) below gives the bare picture's 32.
    CDIBButton a(&parent, 1, pic.get(), CPoint(2, 3), CSize(1, 1), 0x10);
    EXPECT_EQ(a.geometry(), QRect(2, 3, 38, 38));
    CDIBButton b(&parent, 2, pic.get(), CPoint(0, 0), CSize(0, 0), 0x10);
    EXPECT_EQ(b.size(), QSize(32, 32));
    CDIBButton c(&parent, 3, pic.get(), CPoint(0, 0), CSize(5, 6), 0);
    EXPECT_EQ(c.size(), QSize(5, 6));
    CDIBButton none(&parent, 4, nullptr, CPoint(0, 0), CSize(0, 0), 0x10);
    EXPECT_EQ(none.size(), QSize(0, 0));
    CDIBButton hidden(&parent, 5, pic.get(), -1, CPoint(0, 0), CSize(), 8);
    EXPECT_TRUE(hidden.isHidden());
    SButtonLayout layout;
    // The same button in two steps: the layout holds id, place, picture and parent, and an empty
    // button is then created from it.
    layout.Fill(9, CPoint(4, 4), pic.get(), &parent);
    EXPECT_EQ(layout.Size(), CSize(32, 32));
    CDIBButton d;
    d.CreateFromLayout(layout);
    EXPECT_EQ(d.geometry(), QRect(4, 4, 32, 32));
    EXPECT_EQ(KZUI::ControlId(&d), 9);
    // A negative extent leaves that side as it is: the width stays 32 while the height becomes 10.
    MoveAndSizeWindow(&d, CPoint(1, 1), CSize(-1, 10));
    EXPECT_EQ(d.geometry(), QRect(1, 1, 32, 10));
}

TEST(DIBButtonTest, AlternateWhileHeldAndEdgeAndFrame) {
    QWidget parent;
    parent.resize(100, 100);
    auto normal = fx::Make(32, 32, 32), alternate = fx::Make(32, 32, 32);
    fx::Fill(*normal, 0x00FF0000);    // red
    fx::Fill(*alternate, 0x000000FF); // blue
    CDIBButton button(&parent, 1, normal.get(), CPoint(0, 0), CSize(), 8, alternate.get());
    parent.show();
    // Grabs anew on each call, so it shows the button's state at that moment.
    auto centre = [&] { return button.grab().toImage().pixelColor(16, 16); };
    EXPECT_EQ(centre(), QColor(255, 0, 0));
    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(16, 16));
    EXPECT_EQ(centre(), QColor(0, 0, 255));
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(16, 16));
    EXPECT_EQ(centre(), QColor(255, 0, 0));
    // Shows the second picture with no mouse button held.
    button.ShowAlternate(true);
    EXPECT_EQ(centre(), QColor(0, 0, 255));

    // Style 1 | 2 | 0x10: the edge one pixel in, the black frame inside
    // it, the picture centred in what is left.
    CDIBButton framed(&parent, 2, normal.get(), CPoint(40, 0), CSize(1, 1), 0x13);
    // Counting in from the left: pixel 0 is outside the edge, 1 is the edge, 2 the frame, and 3 to
    // 34 the 32 pixels of the picture. Light at left and top with dark at right and bottom makes
    // the edge look raised.
    const QImage image = framed.grab().toImage();
    ASSERT_EQ(image.size(), QSize(38, 38));
    EXPECT_EQ(image.pixel(1, 5), framed.palette().color(QPalette::Light).rgb());
    EXPECT_EQ(image.pixel(5, 1), framed.palette().color(QPalette::Light).rgb());
    EXPECT_EQ(image.pixel(36, 5), framed.palette().color(QPalette::Dark).rgb());
    EXPECT_EQ(image.pixel(5, 36), framed.palette().color(QPalette::Dark).rgb());
    EXPECT_EQ(image.pixelColor(2, 5), QColor(0, 0, 0));
    EXPECT_EQ(image.pixelColor(35, 35), QColor(0, 0, 0));
    EXPECT_EQ(image.pixelColor(3, 3), QColor(255, 0, 0));
    EXPECT_EQ(image.pixelColor(34, 34), QColor(255, 0, 0));
}

} // namespace
