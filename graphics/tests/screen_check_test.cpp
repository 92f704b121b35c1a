/*
 * Checks the screen size test, the main window's placement and the frame arithmetic against
 * pretended screens. The size comes from the QV_SCREEN_SIZE environment variable, which Screen
 * sets before each call under test. Boxes are answered from a script and opened help pages are
 * only recorded, so nothing appears on a real display.
 */
#include "graphics/screen_check.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "foundation/startup.h"
#include "foundation/tests/test_log.h"
#include "platform/message_box.h"

namespace {

class ScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* old = std::getenv("QV_SCREEN_SIZE");
        // Remembers whether the variable existed at all, so that TearDown can tell an unset
        // variable from an empty one.
        had = old != nullptr;
        // Copied into a string, because a later setenv may invalidate the pointer that getenv
        // returned.
        saved = old ? old : "";
        qvplatform::SetHeadlessMode(1);
        qvplatform::ClearScript();
        qvplatform::ClearShownBoxes();
        savedOpen = StartupServices().openWebPage;
        // The lambda holds this, so TearDown must put the old function back before the fixture is
        // destroyed.
        StartupServices().openWebPage = [this](const std::string& page) {
            pages.push_back(page);
            return true;
        };
    }
    void TearDown() override {
        if (had)
            setenv("QV_SCREEN_SIZE", saved.c_str(), 1);
        else
            unsetenv("QV_SCREEN_SIZE");
        StartupServices().openWebPage = savedOpen;
        qvplatform::ClearScript();
        qvplatform::ClearShownBoxes();
        qvplatform::SetHeadlessMode(-1);
    }
    static void Screen(const char* size) { setenv("QV_SCREEN_SIZE", size, 1); }

    bool had = false;
    std::string saved;
    std::function<bool(const std::string&)> savedOpen;
    std::vector<std::string> pages;
};

TEST_F(ScreenTest, CheckAgainstTheDesignSize) {
    const SScreenSize design{800, 600};
    Screen("1024x768");
    EXPECT_TRUE(CheckScreenResolution(design));
    // A dimension equal to the design size is enough; 1280x599 at the end fails on its height
    // alone.
    Screen("1024x600");
    EXPECT_TRUE(CheckScreenResolution(design));
    EXPECT_TRUE(qvplatform::ShownBoxes().empty());

    qvtest::LogCapture log;
    Screen("640x480");
    // The check fails whichever answer is given. Only IDYES opens the help page, so after both
    // rounds pages holds a single entry.
    for (int answer : {IDYES, IDNO}) {
        qvplatform::ClearShownBoxes();
        qvplatform::PushBoxAnswer(answer);
        EXPECT_FALSE(CheckScreenResolution(design));
        ASSERT_EQ(qvplatform::ShownBoxes().size(), 1u);
        const std::string& text = qvplatform::ShownBoxes()[0].text;
        EXPECT_NE(text.find("currently 640x480, "), std::string::npos) << text;
        EXPECT_NE(text.find(" requires 800x600. Would you like"), std::string::npos) << text;
        EXPECT_EQ(qvplatform::ShownBoxes()[0].flags & MB_TYPEMASK, MB_YESNO);
    }
    EXPECT_EQ(pages, std::vector<std::string>{"HelpResizeMonitor"});
    EXPECT_TRUE(log.Has("Screen resolution too low, currently 640x480"));
    Screen("1280x599");
    EXPECT_FALSE(CheckScreenResolution(design));
}

TEST_F(ScreenTest, MainWindowRecord) {
    Screen("800x600");
    SMainWindowParams exact;
    // The screen matches the design size exactly, so the window becomes a frameless popup that
    // fills it.
    PrepareMainWindow(exact, kMainFrameStyle, 2, true);
    EXPECT_TRUE(exact.popup);
    EXPECT_EQ(exact.style, WS_POPUP);
    EXPECT_EQ(exact.position, CPoint(0, 0));
    EXPECT_EQ(exact.size, CSize(800, 600));
    EXPECT_TRUE(exact.windowName.empty());

    SMainWindowParams noPopup;
    PrepareMainWindow(noPopup, kMainFrameStyle, 2, false);
    EXPECT_FALSE(noPopup.popup);
    EXPECT_FALSE(noPopup.hasMenu);
    EXPECT_EQ(noPopup.size, CSize(800, 600));

    Screen("1280x1024");
    SMainWindowParams large;
    PrepareMainWindow(large, kMainFrameStyle, 2, true);
    EXPECT_FALSE(large.popup);
    EXPECT_EQ(large.style, kMainFrameStyle);
    const CSize extra = WindowFrameExtra();
    EXPECT_EQ(extra, CaptionSize() + CSize(2 * DialogFrameSize().cx, 2 * DialogFrameSize().cy));
    EXPECT_EQ(large.size, CSize(800, 600) + extra);
    // Centred by the client size, without the frame: (1280 - 800) / 2 = 240 and (1024 - 600) / 2 =
    // 212.
    EXPECT_EQ(large.position, CPoint(240, 212));
    EXPECT_FALSE(large.hasMenu);
    EXPECT_EQ(large.iconId, 2);
}

TEST_F(ScreenTest, WindowSizeForClient) {
    Screen("1024x768");
    // A client as large as the screen gets no frame added; a smaller one does.
    EXPECT_EQ(WindowSizeForClient({1024, 768}).cx, 1024);
    EXPECT_EQ(WindowSizeForClient({1024, 768}).cy, 768);
    const SScreenSize framed = WindowSizeForClient({800, 600});
    EXPECT_EQ(framed.cx, 800 + WindowFrameExtra().cx);
    EXPECT_EQ(framed.cy, 600 + WindowFrameExtra().cy);
    // One smaller coordinate is enough: 599 < 600 decides, although 1280 > 800.
    EXPECT_TRUE(PointLess({1280, 599}, {800, 600}));
    EXPECT_FALSE(PointLess({1024, 600}, {800, 600}));
}

} // namespace
