/*
 * Checks the highlight drawn around a figure, and the direction and run helpers of the flood code.
 * Pictures are written as rows of text, turned into 16-bit bitmaps by Picture, drawn on by
 * DrawTargetHighlight and turned back into text by Render, so a failure shows the shape that was
 * painted. The returned count is compared too where it can be worked out by hand.
 */
#include "graphics/flood_regions.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "foundation/settings.h"
#include "graphics/tests/dib_fixtures.h"

namespace {

constexpr std::uint32_t kWhite = 0x7FFF;
constexpr std::uint32_t kGreen = 0x03E0;

// The first argument picks how the vector is changed: 1 keeps it, 2 reverses it, 3 and 4 turn it a
// quarter in opposite senses, and 0 gives the zero vector.
TEST(Regions, Directions) {
    EXPECT_EQ(TransformDirection(3, CPoint(-1, 0)), CPoint(0, 1));
    EXPECT_EQ(TransformDirection(4, CPoint(-1, 0)), CPoint(0, -1));
    EXPECT_EQ(TransformDirection(2, CPoint(1, 1)), CPoint(-1, -1));
    EXPECT_EQ(TransformDirection(1, CPoint(2, 3)), CPoint(2, 3));
    EXPECT_EQ(TransformDirection(0, CPoint(1, 1)), CPoint(0, 0));
    EXPECT_EQ(FloodDirection(3), CPoint(-1, 0));
    EXPECT_EQ(FloodDirection(8), CPoint(-1, 1));
}

// Points may come unsorted and repeated. Row 1 holds x = 3, 1, 2, 2 and 5, which become a run of 3
// from x = 1 and a run of 1 at x = 5. A run lists its length first, then x and y.
TEST(Regions, PointsToRuns) {
    const std::vector<SPaintRun> runs = ToRuns({{3, 1}, {1, 1}, {2, 1}, {2, 1}, {5, 1}, {0, 2}});
    EXPECT_EQ(runs, (std::vector<SPaintRun>{{3, 1, 1}, {1, 5, 1}, {1, 0, 2}}));
}

// The picture as text: '.' background, '#' figure, 'g' green.
std::vector<std::string> Render(const CDIB& dib) {
    std::vector<std::string> rows;
    for (int y = 0; y < dib.GetHeight(); ++y) {
        std::string row;
        for (int x = 0; x < dib.GetWidth(); ++x) {
            const std::uint32_t v = fx::Get(dib, x, y);
            // Any colour other than exact white or green shows as '#', so a wrongly coloured pixel
            // appears as a figure pixel and fails the comparison.
            row += v == kWhite ? '.' : v == kGreen ? 'g' : '#';
        }
        rows.push_back(row);
    }
    return rows;
}

// Reverse of Render for '.' and '#'. The width comes from the first row, so there must be at least
// one row and no later row may be shorter.
std::unique_ptr<CDIB> Picture(const std::vector<std::string>& rows) {
    auto dib = fx::Make(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()), 16);
    for (int y = 0; y < dib->GetHeight(); ++y)
        for (int x = 0; x < dib->GetWidth(); ++x)
            fx::Set(*dib, x, y, rows[y][x] == '.' ? kWhite : 0x0010);
    return dib;
}

TEST(TargetHighlight, TwoPixelFrameAroundAFilledRectangle) {
    auto dib =
        Picture({"............", "............", "............", "....####....", "....####....",
                 "....####....", "....####....", "............", "............", "............"});
    // The frame's outside is 8 x 8 and the figure 4 x 4: 64 - 16 = 48 painted pixels.
    EXPECT_EQ(DrawTargetHighlight(dib.get()), 48);
    EXPECT_EQ(Render(*dib),
              (std::vector<std::string>{
                  "............", "..gggggggg..", "..gggggggg..", "..gg####gg..", "..gg####gg..",
                  "..gg####gg..", "..gg####gg..", "..gggggggg..", "..gggggggg..", "............"}));
}

TEST(TargetHighlight, EnclosedBackgroundIsNotPainted) {
    auto dib = Picture({"..............", "..............", "..............", "...########...",
                        "...########...", "...##....##...", "...##....##...", "...########...",
                        "...########...", "..............", "..............", ".............."});
    DrawTargetHighlight(dib.get());
    const std::vector<std::string> out = Render(*dib);
    // Rows 5 and 6 cut through the hole: its four background pixels stay, although they touch the
    // figure just as the outer ones do.
    EXPECT_EQ(out[5], ".gg##....##gg.");
    EXPECT_EQ(out[6], ".gg##....##gg.");
    EXPECT_EQ(out[1], ".gggggggggggg.");
    EXPECT_EQ(out[11], "..............");
}

TEST(TargetHighlight, FigureAgainstTheEdgesAndAnIrregularOutline) {
    // The figure touches the left edge and encloses a hole. The band grows
    // only from figure pixels a pass touched: the rows below the figure are
    // swept whole, so its underside left of the last hug is not framed.
    auto dib = Picture({"...........", "###........", "#####......", "#...#......", "#####.#....",
                        "...........", "..........."});
    DrawTargetHighlight(dib.get());
    EXPECT_EQ(Render(*dib),
              (std::vector<std::string>{".gggggg....", "###gggg....", "#####gggg..", "#...#gggg..",
                                        "#####g#gg..", "..ggggggg..", "..ggggggg.."}));
}

// With no figure to surround, the paint covers the 3 x 3 block at the top left except (0, 0)
// itself: 9 - 1 = 8.
TEST(TargetHighlight, PictureOfBackgroundOnlyGrowsFromTheTopLeft) {
    auto dib = fx::Make(6, 5, 16);
    fx::Fill(*dib, kWhite);
    EXPECT_EQ(DrawTargetHighlight(dib.get()), 8);
    EXPECT_EQ(Render(*dib),
              (std::vector<std::string>{".gg...", "ggg...", "ggg...", "......", "......"}));
}

TEST(TargetHighlight, OtherDepthsAndUnsupportedPictures) {
    auto d32 = fx::Make(8, 8, 32);
    fx::Fill(*d32, 0x00FFFFFF);
    fx::Set(*d32, 4, 4, 0);
    // One figure pixel with a band of 2 on each side makes a 5 x 5 square, less the pixel itself:
    // 25 - 1 = 24. So (2, 2) is painted and (1, 1) is not.
    EXPECT_EQ(DrawTargetHighlight(d32.get()), 24);
    EXPECT_EQ(fx::Get(*d32, 2, 2), 0x0000FF00u);
    EXPECT_EQ(fx::Get(*d32, 1, 1), 0x00FFFFFFu);

    auto sprite = fx::Make(4, 4, 16);
    sprite->GetHeader()->biCompression = 5;
    EXPECT_EQ(DrawTargetHighlight(sprite.get()), 0);
    CDIB empty;
    EXPECT_EQ(DrawTargetHighlight(&empty), 0);
    EXPECT_EQ(DrawTargetHighlight(nullptr), 0);
}

// The using-declaration makes LogStats public here, so a test can log chosen numbers without
// running a flood.
struct SStatsProbe : CFloodAlg {
    SStatsProbe() : CFloodAlg(PointList()) {}
    using BFloodAlg::LogStats;
};

TEST(TargetHighlight, StatisticsLinesOnlyWhenSwitchedOn) {
    {
        fx::SLogCapture log(6);
        WriteRegistryFlag("Debug", "_LogPaintFlood", kFlagOn);
        // LogStats is called directly below, without a drawing, so the changed flag is read in
        // explicitly first.
        ReadPaintFloodFlag();
        SFloodStats s;
        s.good = 12;
        s.bad = 3;
        s.revisits = 40;
        s.out = 0;
        SStatsProbe::LogStats("flood stats", s);
        const std::string text = log.Text();
        // The spaces before each count belong to the expected text, so a change of column widths
        // fails here.
        EXPECT_NE(text.find("  flood stats:   12 G,   3 B,    40 revisits,   0 out.\n"),
                  std::string::npos)
            << text;
    }
    auto a = Picture({"......", "..##..", "......"});
    auto b = Picture({"......", "..##..", "......"});
    std::string on, off;
    {
        fx::SLogCapture log(6);
        DrawTargetHighlight(a.get());
        on = log.Text();
    }
    {
        fx::SLogCapture log(6);
        // "once" does not switch the lines on.
        WriteRegistryFlag("Debug", "_LogPaintFlood", kFlagOnce);
        // Nothing rereads the flag explicitly this time: the drawing has to notice the new value
        // itself, or the earlier "on" would still produce lines.
        DrawTargetHighlight(b.get());
        off = log.Text();
    }
    for (const char* name : {"sweep stats", "hug-f stats", "hug-t stats", "flood stats"})
        EXPECT_NE(on.find(name), std::string::npos) << name;
    EXPECT_EQ(off.find("stats"), std::string::npos);
    // Logging must not influence the result: the same picture drawn with and without it ends up
    // equal.
    EXPECT_EQ(Render(*a), Render(*b));
}

} // namespace
