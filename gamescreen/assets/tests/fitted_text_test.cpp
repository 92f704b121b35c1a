/*
 * Draws short and long texts into an off-screen picture and checks which font the fitting code
 * settles on, what it writes to the log, and how label controls are fitted to a layout rectangle.
 * Fonts are compared by pointer against the numbered font table, so the tables are registered
 * before each test. The trace tests depend on a settings flag that they switch on themselves.
 */
#include "gamescreen/assets/fitted_text.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QPainter>

#include "foundation/settings.h"
#include "foundation/tests/test_log.h"
#include "graphics/tables/font_table.h"
#include "graphics/tables/layout_table.h"
#include "graphics/tables/tables_startup.h"
#include "platform/message_box.h"

namespace {

class FittedText : public ::testing::Test {
protected:
    void SetUp() override {
        // Fonts and layouts are looked up by id in the tests, so they must be registered first.
        // Headless mode lets a test read message boxes back through ShownBoxes.
        RegisterGameScreenTables();
        qvplatform::SetHeadlessMode(1);
        qvplatform::ClearShownBoxes();
    }
    void TearDown() override {
        qvplatform::ClearShownBoxes();
        qvplatform::SetHeadlessMode(-1);
    }
    // The picture is thrown away. The answer is what LastFittedFont reports, so it must be read
    // straight after the draw.
    const CFont* Draw(const std::string& text, CRect rect, int lines) {
        QImage image(240, 120, QImage::Format_RGB32);
        QPainter dc(&image);
        DrawFittedTextWhite(dc, text, rect, lines, 0);
        return LastFittedFont();
    }
    qvtest::FreshSettings settings;
};

TEST_F(FittedText, TheLargestFontThatFits) {
    ASSERT_EQ(FitFontList().size(), 6u);
    EXPECT_EQ(FitFontList().front(), GetFontById(20));
    EXPECT_EQ(FitFontList().back(), GetFontById(7));
    EXPECT_EQ(Draw("Imp", CRect(0, 0, 105, 14), 3), GetFontById(20));
    EXPECT_EQ(Draw("Imp", CRect(0, 0, 105, 14), 1), GetFontById(20));
    // A longer name steps down the list as the lines allowed shrink.
    const std::string name = "Summon the Fiery Horde of the Ember Wastes";
    const CFont* three = Draw(name, CRect(0, 0, 105, 40), 3);
    const CFont* one = Draw(name, CRect(0, 0, 200, 14), 1);
    EXPECT_EQ(three, GetFontById(20));
    EXPECT_NE(one, GetFontById(20));
}

TEST_F(FittedText, TooLongForEveryFontUsesTheLastAndTracesNothing) {
    WriteRegistryFlag("Debug", "_LogFitText", kFlagOn);
    qvtest::LogCapture log;
    EXPECT_EQ(Draw(std::string(200, 'W'), CRect(0, 0, 30, 10), 1), GetFontById(7));
    // No font fits, so the chooser answers null while the draw above still falls back to font 7,
    // the end of the list.
    EXPECT_EQ(ChooseFitFont(std::string(200, 'W'), CSize(30, 10), 1), nullptr);
    EXPECT_EQ(log.Text(), "");
}

TEST_F(FittedText, TheTraceLine) {
    {
        qvtest::LogCapture log;
        Draw("0", CRect(0, 0, 105, 14), 1); // flag off by default
        EXPECT_EQ(log.Text(), "");
    }
    WriteRegistryFlag("Debug", "_LogFitText", kFlagOn);
    qvtest::LogCapture log;
    // With the flag on, the trailing blank alone keeps the trace silent.
    Draw("0 ", CRect(0, 0, 105, 14), 1);
    EXPECT_EQ(log.Text(), "");
    Draw("0", CRect(0, 0, 105, 14), 1);
    const CFont* font = GetFontById(20);
    char height[8];
    // The height is padded to three places, so a height of 14 would appear as " 14" after the
    // separating blank.
    std::snprintf(height, sizeof height, "%3d", font->Height());
    EXPECT_TRUE(log.Has("105x14 " + font->FaceName() + " " + height + " \"0\"")) << log.Text();
}

TEST_F(FittedText, ControlsKeepTheirFontWhenTheLayoutIsMissing) {
    QWidget parent;
    QLabel label(&parent);
    QFont original("DejaVu Sans", 23);
    label.setFont(original);
    EXPECT_FALSE(FitControlFont(&label, "Imp", 99999, 0, 1));
    EXPECT_EQ(label.font(), original);
    EXPECT_FALSE(MoveAndFitControl(&label, "Imp", 99999, 0, 1));
    EXPECT_EQ(label.font(), original);
    EXPECT_FALSE(qvplatform::ShownBoxes().empty());
    // A registered layout moves the label and gives it a fitting font.
    EXPECT_TRUE(MoveAndFitControl(&label, "Imp", 711, 0, 1));
    EXPECT_EQ(label.font(), GetFontById(20)->Font());
    const CRect* rect = GetLayoutRect(711, 0);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(label.geometry().topLeft(), QPoint(rect->left, rect->top));
}

} // namespace
