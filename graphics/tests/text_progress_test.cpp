/*
 * Checks the progress bar that writes text over itself and the two groups built on it, one with a
 * label and a growing range, the other with phases that follow a clock. A group takes its controls
 * from a dialog by id in DoDataExchange and puts its own bar where the dialog had a placeholder.
 * Positions outside the range make it grow by doubling. The timed group gets its time from a clock
 * the test moves by hand, so nothing here waits for real seconds.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <chrono>

#include "foundation/ui/window_utils.h"
#include "graphics/text_progress.h"

namespace {

TEST(TextProgressTest, PercentageAndFormats) {
    CTextProgressCtrl bar;
    bar.SetRange(0, 100);
    bar.SetPos(33);
    // Without a mode set, the bar shows the percentage. Both 33 of 100 and 1 of 3 give 33%.
    EXPECT_EQ(bar.FormatText(bar.Fraction()), "33%");
    bar.SetRange(0, 3);
    bar.SetPos(1);
    EXPECT_EQ(bar.FormatText(bar.Fraction()), "33%");
    // A range without width counts as fraction 0 instead of dividing by zero.
    bar.SetRange(5, 5);
    EXPECT_EQ(bar.Fraction(), 0.0);
    EXPECT_EQ(bar.FormatText(bar.Fraction()), "0%");
    bar.SetRange(0, 200000); // beyond 16 bits
    bar.SetPos(150000);
    EXPECT_EQ(bar.GetPos(), 150000);
    EXPECT_EQ(bar.FormatText(bar.Fraction()), "75%");
    const std::string text = "%d s";
    bar.SetText(&text);
    // The mode chooses what goes into the text: 3 formats the position, 4 the percentage, 1 shows
    // the text unformatted, and an unknown mode such as 7 gives nothing.
    bar.SetMode(3);
    EXPECT_EQ(bar.FormatText(bar.Fraction()), "150000 s");
    bar.SetMode(4);
    EXPECT_EQ(bar.FormatText(bar.Fraction()), "75 s");
    bar.SetMode(1);
    EXPECT_EQ(bar.FormatText(bar.Fraction()), "%d s");
    bar.SetMode(7);
    EXPECT_EQ(bar.FormatText(bar.Fraction()), "");
    // A format that would read more than the one number shows as it is.
    const std::string bad = "%s %d";
    bar.SetText(&bad);
    bar.SetMode(3);
    EXPECT_EQ(bar.FormatText(bar.Fraction()), "%s %d");
    // Setting the text it already has changes nothing and returns false.
    EXPECT_FALSE(bar.SetText(&bad));
    char buffer[4];
    // A buffer of 4 takes three characters and the terminator, and the result counts only the
    // characters.
    EXPECT_EQ(bar.GetWindowText(buffer, 4), 3);
    EXPECT_STREQ(buffer, "%s ");
}

TEST(TextProgressTest, MessagesAndColours) {
    CTextProgressCtrl bar;
    CProgressMessage colour(kMsgSetTextColour, 0, 0x123456);
    // sendEvent handles the message before it returns, so the event can live on the stack and its
    // result can be read at once.
    QApplication::sendEvent(&bar, &colour);
    EXPECT_EQ(static_cast<std::uint32_t>(colour.result), kUnsetColour);
    EXPECT_EQ(bar.Colors().text, 0x123456u);
    // The setters return the previous colour, which is already the new one here because the
    // message above set it.
    EXPECT_EQ(bar.SetTextColor(0x123456), 0x123456u);
    CProgressMessage mode(kMsgSetTextMode, 3, 0);
    QApplication::sendEvent(&bar, &mode);
    EXPECT_EQ(bar.Format().mode, 3);
    EXPECT_EQ(bar.SetBarColor(0xFF), kUnsetColour);
    EXPECT_EQ(bar.SetBarColor(0xFF), 0xFFu);
}

// Over the filled part the text is in the background colour, over the
// empty part in the bar colour.
TEST(TextProgressTest, TextColoursOverBothParts) {
    QWidget parent;
    // The bar is given no font itself and takes it from its parent, so this is set before the bar
    // is attached.
    QFont font = parent.font();
    font.setPixelSize(16);
    parent.setFont(font);
    auto* bar = new CTextProgressCtrl;
    // From here the parent owns the bar and deletes it, so the test does not.
    bar->setParent(&parent);
    bar->setGeometry(0, 0, 200, 24);
    // The low byte is red in this colour order, while QColor below takes red first.
    bar->SetBarColor(0x0000FF); // red
    bar->SetBkColor(0xFFFFFF);  // white
    const std::string text = "MMMMMMMMMMMM";
    bar->SetText(&text);
    bar->SetMode(1);
    // Half of the 200 pixels are filled, which puts the border between x = 99 and x = 100, the two
    // columns checked once the text is off.
    bar->SetPos(50);
    parent.show();
    const QImage image = bar->grab().toImage();
    const QColor red(255, 0, 0), white(255, 255, 255);
    int whiteOnFilled = 0, redOnEmpty = 0, other = 0;
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 200; ++x) {
            const QColor c = image.pixelColor(x, y);
            // Counts pixels in neither colour. Smoothed glyph edges would show up here, as would a
            // border drawn by the style.
            if (c != red && c != white) ++other;
            if (x < 100 && c == white) ++whiteOnFilled;
            if (x >= 100 && c == red) ++redOnEmpty;
        }
    EXPECT_GT(whiteOnFilled, 20);
    EXPECT_GT(redOnEmpty, 20);
    EXPECT_EQ(other, 0);
    // Without text: the two parts are plain.
    bar->SetMode(0);
    const QImage plain = bar->grab().toImage();
    EXPECT_EQ(plain.pixelColor(99, 12), red);
    EXPECT_EQ(plain.pixelColor(100, 12), white);
    // A vertical bar grows upward and writes its text upward.
    bar->setGeometry(0, 0, 24, 200);
    bar->SetVertical(true);
    bar->SetMode(1);
    const QImage up = bar->grab().toImage();
    // The lower half, from y = 100 down, is the filled one. Column 1 and the rows just beside the
    // border keep clear of the letters.
    EXPECT_EQ(up.pixelColor(1, 101), red);
    EXPECT_EQ(up.pixelColor(1, 98), white);
    int ink = 0;
    for (int y = 100; y < 200; ++y)
        for (int x = 0; x < 24; ++x) ink += up.pixelColor(x, y) == white;
    EXPECT_GT(ink, 20);
}

TEST(LabelProgressTest, SetPosAndTheRangeCallback) {
    CLabelProgressGrp line(SDdxData{1, 2, 3});
    line.SetRange(0, 10);
    line.SetPos(4);
    int calls = 0;
    line.SetRangeCallback([&](std::int32_t v, std::pair<std::int32_t, std::int32_t>& range) {
        // Counts how often the bar asks, to show that setting the current position does not ask at
        // all.
        ++calls;
        return ExpandRange(v, range);
    });
    EXPECT_EQ(line.SetPos(4), 4); // the current position: at once
    EXPECT_EQ(calls, 0);
    // Returns the old position. To hold 25 the range doubles twice, from 10 to 20 to 40, before
    // the position is stored.
    EXPECT_EQ(line.SetPos(25), 4);
    EXPECT_EQ(line.GetRange(), std::make_pair(0, 40));
    EXPECT_EQ(line.GetPos(), 25);
    // Doubling a width of 0 would never reach 9, so an empty range is left alone.
    std::pair<std::int32_t, std::int32_t> empty{3, 3};
    ExpandRange(9, empty);
    EXPECT_EQ(empty, std::make_pair(3, 3));
    // Below the range it is the lower end that moves while the width doubles: 10 to 20, 20 to 20
    // at low end 0, then -20 to 20.
    std::pair<std::int32_t, std::int32_t> below{10, 20};
    ExpandRange(-5, below);
    EXPECT_EQ(below, std::make_pair(-20, 20));
    // Doubling 1 << 30 would leave the 32-bit range, so the upper end stops at INT32_MAX.
    std::pair<std::int32_t, std::int32_t> huge{0, 1 << 30};
    ExpandRange(INT32_MAX, huge);
    EXPECT_EQ(huge.second, INT32_MAX);
}

TEST(LabelProgressTest, BindsTheDialogControlsById) {
    QWidget dialog;
    auto* icon = new QLabel(&dialog);
    auto* label = new QLabel("Close Lobby", &dialog);
    auto* place = new QProgressBar(&dialog);
    KZUI::SetControlId(icon, 516);
    KZUI::SetControlId(label, 508);
    KZUI::SetControlId(place, 500);
    place->setGeometry(10, 20, 150, 16);
    // The ids are given in the order icon, label, bar.
    CLabelProgressGrp line(SDdxData{516, 508, 500});
    line.DoDataExchange(&dialog);
    EXPECT_EQ(line.Icon(), icon);
    EXPECT_EQ(line.Label(), label);
    // The lookup by id now finds the group's own bar, which has taken over the id and the place of
    // the placeholder.
    EXPECT_EQ(KZUI::GetDlgItem(&dialog, 500), line.Bar());
    EXPECT_EQ(line.Bar()->geometry(), QRect(10, 20, 150, 16));
}

TEST(TimedProgressTest, PhasesAndTheClock) {
    using namespace std::chrono;
    // The test's own time, which the clock function reads by reference; adding to it is how time
    // passes below.
    steady_clock::time_point now{};
    QWidget dialog;
    auto* icon = new QLabel(&dialog);
    KZUI::SetControlId(icon, 516);
    auto* place = new QProgressBar(&dialog);
    KZUI::SetControlId(place, 500);
    QImage idle(4, 4, QImage::Format_RGB32), running(4, 4, QImage::Format_RGB32);
    idle.fill(Qt::gray);
    running.fill(Qt::green);
    const TLocalAttr<SFormatData> format(SFormatData{3, "%d"});
    // There are icons for phases 0 and 1 but colours for 0 to 2. SetPhase needs at least one of
    // the two, so phase 2 is accepted later and phase 3 is refused.
    const TLocalAttr<SIconTable> icons(SIconTable{idle, running});
    // In each row the first value is the text colour and the second the bar colour.
    const TLocalAttr<SColorTable> colours(
        SColorTable{{0x000000, 0x808080, 0xFFFFFF}, {0x000000, 0x00FF00, 0xFFFFFF},
                    {0xFFFFFF, 0x0000FF, 0x000000}});
    const TLocalAttr<unsigned> period(10);
    CTimedProgressGrp line(SDdxData{516, 508, 500}, &format, &icons, &colours, &period);
    line.SetClock([&] { return now; });
    line.DoDataExchange(&dialog);
    EXPECT_EQ(line.Phase(), -1);
    line.Reset();
    // Reset takes the upper end from the period of 10 and goes from no phase, -1, to the idle
    // phase 0.
    EXPECT_EQ(line.GetRange(), std::make_pair(0, 10));
    EXPECT_EQ(line.Phase(), 0);
    EXPECT_EQ(line.Bar()->Colors().bar, 0x808080u);
    EXPECT_EQ(line.Advance(), 0); // idle: the clock is not read
    line.Start();
    EXPECT_EQ(line.Phase(), 1);
    EXPECT_EQ(icon->pixmap().toImage().pixelColor(0, 0), QColor(Qt::green));
    now += seconds(4);
    line.Advance();
    EXPECT_EQ(line.GetPos(), 4);
    EXPECT_EQ(line.Bar()->FormatText(line.Bar()->Fraction()), "4");
    now += seconds(8);
    // 4 + 8 = 12 seconds since Start is past the end at 10, so the range doubles to 20.
    line.Advance();
    EXPECT_EQ(line.GetRange(), std::make_pair(0, 20));
    EXPECT_EQ(line.GetPos(), 12);
    now += seconds(13);
    // Finish reads the clock once more: 12 + 13 = 25 seconds, which doubles the range again to 40.
    EXPECT_EQ(line.Finish(), 25);
    EXPECT_EQ(line.GetRange(), std::make_pair(0, 40));
    EXPECT_EQ(line.Phase(), 2); // no icon for it, but colours
    EXPECT_EQ(line.Bar()->Colors().text, 0xFFFFFFu);
    EXPECT_FALSE(line.SetPhase(2));
    EXPECT_TRUE(line.SetPhase(1));
    // False because the phase is already 1.
    EXPECT_FALSE(line.SetPhase(1));
    EXPECT_FALSE(line.SetPhase(3)); // neither icon nor colours
    EXPECT_EQ(line.Phase(), 1);

    // Without any attributes the group falls back to showing the position through "%d" and to a
    // period of 10.
    CTimedProgressGrp plain;
    EXPECT_EQ(plain.Bar()->Format().mode, 3);
    EXPECT_EQ(plain.Bar()->Format().text, "%d");
    plain.Reset();
    EXPECT_EQ(plain.GetRange(), std::make_pair(0, 10));
}

} // namespace
