/*
 * Checks that shrinking by a factor replaces each block of source pixels by one pixel holding the
 * truncated average of each channel. Each test fills a small source, calls Shrink into a target
 * made beforehand and reads the pixels back, at depths from 8 to 32 bits.
 */
#include "graphics/shrink_filter.h"

#include <gtest/gtest.h>

#include "graphics/tests/dib_fixtures.h"

namespace {

TEST(Shrink, WorkedBlocks) {
    // 0x7FFF, 0, 0, 0: each channel 255 / 4 = 63, stored as 63 >> 3 = 7.
    auto source = fx::Make(2, 2, 16);
    fx::Set(*source, 0, 0, 0x7FFF);
    auto target = fx::Make(1, 1, 16);
    ASSERT_TRUE(source->Shrink(target.get(), 2));
    // 7 in each 5-bit channel: 7 << 10 | 7 << 5 | 7 is 0x1CE7.
    EXPECT_EQ(fx::Get(*target, 0, 0), 0x1CE7u);

    // Pixel (x, y) is the truncated average of the block at (2x, 2y).
    auto s24 = fx::Make(4, 2, 24);
    fx::Set(*s24, 2, 0, 0x000001);
    fx::Set(*s24, 3, 0, 0x000002);
    fx::Set(*s24, 2, 1, 0x000003);
    fx::Set(*s24, 3, 1, 0x00000A);
    auto t24 = fx::Make(2, 1, 24);
    ASSERT_TRUE(s24->Shrink(t24.get(), 2));
    EXPECT_EQ(fx::Get(*t24, 0, 0), 0u);
    EXPECT_EQ(fx::Get(*t24, 1, 0), 4u); // (1 + 2 + 3 + 10) / 4
}

// 5 x 4 shrunk by 2 gives 2 x 2, as 5 / 2 is cut to 2. Column 4 is white, so using it would
// brighten the result, and the larger target keeps its old fill outside that area.
TEST(Shrink, LeftoverColumnsAndRowsAreNotUsed) {
    auto source = fx::Make(5, 4, 24);
    fx::Fill(*source, 0x404040);
    for (int y = 0; y < 4; ++y) fx::Set(*source, 4, y, 0xFFFFFF);
    auto target = fx::Make(3, 3, 24);
    fx::Fill(*target, 0x123456);
    ASSERT_TRUE(source->Shrink(target.get(), 2));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) EXPECT_EQ(fx::Get(*target, x, y), 0x404040u) << x << "," << y;
    EXPECT_EQ(fx::Get(*target, 2, 0), 0x123456u); // the 2 x 2 output only
    EXPECT_EQ(fx::Get(*target, 0, 2), 0x123456u);
}

TEST(Shrink, IndexedSourcesAverageTheirColourTable) {
    // The table holds red at 1, green at 2 and blue at 3. Averaging the indices themselves would
    // give a meaningless colour, so they are looked up first.
    auto source = fx::Make8(32, 2, {0x00000000, 0x00FF0000, 0x0000FF00, 0x000000FF});
    fx::Set(*source, 0, 0, 1);
    fx::Set(*source, 1, 0, 2);
    fx::Set(*source, 0, 1, 3);
    fx::Set(*source, 1, 1, 3);
    auto target = fx::Make(16, 1, 24);
    ASSERT_TRUE(source->Shrink(target.get(), 2));
    // Blue (0 + 0 + 255 + 255) / 4, green 255 / 4, red 255 / 4.
    EXPECT_EQ(fx::Get(*target, 0, 0), 0x3F3F7Fu);
}

TEST(Shrink, ThirtyTwoBitResultsHaveFourthByteZero) {
    auto source = fx::Make(4, 4, 32);
    // The source's fourth byte is 0xFF, so the zero in the result cannot be a plain copy or
    // average of it.
    fx::Fill(*source, 0xFF808080);
    auto target = fx::Make(2, 2, 32);
    ASSERT_TRUE(source->Shrink(target.get(), 2));
    EXPECT_EQ(fx::Get(*target, 1, 1), 0x00808080u);
}

TEST(Shrink, LargerFactorsAndFilterChoice) {
    auto source = fx::Make(6, 3, 16);
    fx::Fill(*source, 0x7FFF);
    auto target = fx::Make(2, 1, 16);
    ASSERT_TRUE(source->Shrink(target.get(), 3));
    EXPECT_EQ(fx::Get(*target, 1, 0), 0x7FFFu);

    // A depth of 12 or a factor of 0 gives no filter.
    EXPECT_EQ(NewShrinkFilter(12, 2), nullptr);
    EXPECT_EQ(NewShrinkFilter(16, 0), nullptr);
    EXPECT_NE(NewShrinkFilter(8, 2), nullptr);
}

} // namespace
