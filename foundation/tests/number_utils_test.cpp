/*
 * Checks the number helpers with worked values: the digit pattern of log time stamps, bit
 * positions and quotients, the points at stake in a wager, and the text form of a packet locator.
 */
#include "foundation/number_utils.h"

#include <gtest/gtest.h>

#include <sstream>

#include "foundation/digit_pattern.h"

namespace {

TEST(DigitPatternTest, LogTimeStamp) {
    const DigitPattern& p = DigitPattern::LogTimeStamp();
    EXPECT_EQ(p.TotalLength(), 19);
    EXPECT_TRUE(p.Matches("2005/12/31 23:59:59"));
    // The 2 is the position where matching starts, and text after the pattern does not matter.
    EXPECT_TRUE(p.Matches("xx2005/01/01 00:00:00  text", 2));
    for (const char* bad : {"2005/13/01 00:00:00", "2005/1x/01 00:00:00", "2005/12/00 00:00:00",
                            "2005/12/31 24:00:00", "2005-12-31 23:59:59", "2005/12/31 23:59"})
        EXPECT_FALSE(p.Matches(bad)) << bad;
    EXPECT_TRUE(p.NoBlankAfter("2005/12/31 23:59:59:ORDERS"));
    EXPECT_FALSE(p.NoBlankAfter("2005/12/31 23:59:59  x"));
    // The end of the text also counts as having no blank.
    EXPECT_TRUE(p.NoBlankAfter("2005/12/31 23:59:59"));
}

TEST(NumberUtilsTest, BitsAndQuotients) {
    EXPECT_EQ(LowestBitIndex(0), 0);
    EXPECT_EQ(LowestBitIndex(1), 1);
    // Bits are counted from 1 so that 0 can mean no bit set: 2048 is 2 to the 11th, which gives
    // 12.
    EXPECT_EQ(LowestBitIndex(2048), 12);
    EXPECT_EQ(LowestBitIndex(0x80000000u), 32);
    EXPECT_EQ(RoundedQuotient(17, 10).Value(), 2);
    // A remainder of 6 in 10 is still dropped while 7 is carried, so this is not rounding to the
    // nearest.
    EXPECT_EQ(RoundedQuotient(16, 10).Value(), 1);
    EXPECT_EQ(RoundedQuotient(5, 0).Value(), 0);
}

TEST(NumberUtilsTest, WagerScale) {
    const WagerScale w{16, 600, 0.15};
    struct {
        double d, points;
    } cases[] = {{0, 16},    {300, 9.2},   {-300, 22.8}, {600, 2.4},
                 {900, 2.4}, {-600, 29.6}, {-1000, 29.6}};
    // Points fall in a straight line from 16 at equal ratings to 16 * 0.15 = 2.4 at a lead of 600,
    // and rise equally to 29.6 on the other side. Beyond 600 they stay put. For 300: 16 - 13.6 / 2
    // = 9.2.
    for (auto& c : cases) EXPECT_NEAR(w.Points(1500 + c.d, 1500), c.points, 1e-9) << c.d;
    EXPECT_EQ(w.Text(1800, 1500, 1), " (+9.2 if you win, -22.8 if you lose)");
}

TEST(NumberUtilsTest, PacketLocatorRoundTripsAsNumbers) {
    int object = 0;
    PacketLocator a = MakePacketLocator(&object, -1234567890123LL);
    std::istringstream in(PacketLocatorText(a) + " tail");
    PacketLocator b;
    ASSERT_TRUE(ReadPacketLocator(in, b));
    EXPECT_EQ(b.identity, a.identity);
    EXPECT_EQ(b.number, a.number);
    // The identity is written in hexadecimal and the number in decimal.
    EXPECT_EQ(PacketLocatorText({0xabc, 7}), "abc!7");
    std::istringstream bad("abc?7");
    PacketLocator c{1, 2};
    EXPECT_FALSE(ReadPacketLocator(bad, c));
    // The abc before the wrong separator was readable, yet a failed read must leave the target as
    // it was.
    EXPECT_EQ(c.identity, 1u);
}

} // namespace
