/*
 * Tests the assay counters, the sentries that time and report them, and the debug flags that
 * switch them on. Reports go to the log, so the fixture sends the log to a fresh file and the
 * tests compare its lines. Counters, switch, threshold and clock outlive a single test, which is
 * why SetUp and TearDown put them into a known state. Elapsed times come from g_now, which the
 * tests move by hand.
 */
#include "foundation/assay.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "foundation/settings.h"
#include "testsupport/test_dirs.h"

namespace {

// Counted in ticks of the frequency that was last given to SetClock.
std::int64_t g_now = 0;
std::int64_t FakeNow() {
    return g_now;
}

class AssayTest : public ::testing::Test {
protected:
    void SetUp() override {
        path = qvtest::FreshDir("assay") / "log.txt";
        saved = LogStream().GetThreshold();
        LogStream().OpenFile(path.string());
        LogStream().SetThreshold(5);
        AssayReset();
        SwitchAssay(false);
    }
    void TearDown() override {
        LogStream().CloseFile();
        LogStream().SetThreshold(saved);
        // Takes FakeNow out again, or later tests would measure with a clock that stands still.
        KZ::SPerfSentry::SetClock(0, nullptr);
        SwitchAssay(false);
    }
    // Flushes first, because the log still has the file open. Each line loses its first 21
    // characters, the log's prefix; substr would throw on a shorter line.
    std::vector<std::string> Lines() {
        LogStream().flush();
        std::ifstream in(path);
        std::vector<std::string> out;
        for (std::string l; std::getline(in, l);) out.push_back(l.substr(21));
        return out;
    }
    std::filesystem::path path;
    int saved = 5;
};

TEST_F(AssayTest, CounterPairText) {
    // The pair is count, then total, but the text shows total/count: 1234 / 12 = 102.83. With a
    // count of 0 the quotient is left out.
    EXPECT_EQ(CounterPairText({12, 1234}), "[ 1234/ 12 = 102.83]");
    EXPECT_EQ(CounterPairText({0, 50}), "[   50/  0]");
}

TEST_F(AssayTest, CountsOnlyWhileOnAndReportsInKeyOrder) {
    AssayCount(3);
    EXPECT_EQ(AssayEntry(3).count, 0);
    SwitchAssay(true);
    AssayCount(30);
    AssayCount(4);
    AssayCount(4);
    AssayAddTime(4, 100);
    AssayAddTime(9, 500); // time without a count: not reported, not summed
    // Key 4 brings 100 and key 30 brings 0, so the sum is 100. Key 30 was counted first, yet key 4
    // is listed first.
    EXPECT_EQ(AssayReport([](int k) { return "EV" + std::to_string(k); }), 100);
    EXPECT_EQ(Lines(),
              (std::vector<std::string>{"[  100/  2 =  50.00] EV4", "[    0/  1 =   0.00] EV30"}));
    AssayReset();
    EXPECT_EQ(AssayEntry(4).count, 0);
    EXPECT_EQ(AssayReport({}), 0);
}

TEST_F(AssayTest, SentriesOnlyWithTheFlagAndNestedReportsKeepCounts) {
    // The flag is off: a sentry does not switch the assay on.
    {
        SAssayLogSentry outer("Damage");
        EXPECT_FALSE(IsAssayOn());
    }
    // With the assay on (as the flag would switch it), nested sentries: the
    // inner one reports without resetting, the outer one resets.
    SwitchAssay(true);
    {
        SAssayLogSentry inner("Inner");
        AssayCount(7);
    }
    EXPECT_EQ(AssayEntry(7).count, 1); // the assay was on before: no reset
    SwitchAssay(false);
    const auto lines = Lines();
    // A heading, one counter line and the sum. The sentry named Damage wrote nothing.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "Inner:");
    EXPECT_EQ(lines[2], "Inner == 0");
}

TEST_F(AssayTest, OnlyTheTextOnSwitchesAFlag) {
    // The text has to match exactly: a longer word that begins with "on" does not count, nor do
    // capitals.
    for (const char* text : {"once", "yes", "ON", ""}) {
        SRegistry(nullptr, "Debug").WriteString("_LogAssay", text);
        ReadDebugFlags();
        EXPECT_FALSE(IsAssayLogOn()) << text;
    }
    SRegistry(nullptr, "Debug").WriteString("_LogFlood", "on");
    SRegistry(nullptr, "Debug").WriteString("_LogAssay", "on");
    ReadDebugFlags();
    EXPECT_TRUE(IsFloodLogOn());
    EXPECT_TRUE(IsAssayLogOn());
    EXPECT_FALSE(IsSpellLogOn());
    // The outermost log sentry switches the assay on, reports and resets.
    {
        SAssayLogSentry outer("Outer");
        EXPECT_TRUE(IsAssayOn());
        AssayCount(2);
        {
            SAssayLogSentry inner("Inner");
            AssayCount(2);
        }
        // The inner sentry found the assay on and kept the counts, so both calls still add up to
        // 2.
        EXPECT_EQ(AssayEntry(2).count, 2);
    }
    EXPECT_FALSE(IsAssayOn());
    EXPECT_EQ(AssayEntry(2).count, 0);
    // Written back and read again so that the flags do not stay on for later tests.
    SRegistry(nullptr, "Debug").WriteString("_LogAssay", "off");
    SRegistry(nullptr, "Debug").WriteString("_LogFlood", "off");
    ReadDebugFlags();
    // No option value: on.
    EXPECT_TRUE(IsFanfareOn());
    // Unlike the debug flags, the option is seen without another ReadDebugFlags.
    WriteOption(ZoomsOptionName(), kFlagOff);
    EXPECT_FALSE(IsZoomsOn());
}

TEST_F(AssayTest, TimeSentryAndMicroseconds) {
    KZ::SPerfSentry::SetClock(10000000, FakeNow); // 10 MHz
    g_now = 1000;
    SwitchAssay(true);
    {
        SAssayTimeSentry t(5);
        g_now += 250; // 25 microseconds
    }
    EXPECT_EQ(AssayEntry(5).total, 25);
    // No performance counter: milliseconds, right across a tick wrap.
    KZ::SPerfSentry::SetClock(0, FakeNow);
    g_now = 0xFFFFFFF0;
    KZ::SPerfSentry s;
    g_now = 0x100000010 - 0x100000000; // the 32-bit tick count wrapped
    // 0x10 - 0xFFFFFFF0 is 0x20 in 32-bit arithmetic. With frequency 0 the milliseconds come back
    // unscaled.
    EXPECT_EQ(s.ElapsedMicroseconds(), 0x20);
    // A slow counter does not divide by zero.
    KZ::SPerfSentry::SetClock(1000, FakeNow);
    g_now = 0;
    KZ::SPerfSentry slow;
    g_now = 3;
    // 3 ticks at 1000 a second are 3000 microseconds. Ticks per microsecond would be 1000 /
    // 1000000, which is 0 in whole numbers.
    EXPECT_EQ(slow.ElapsedMicroseconds(), 3000);
}

TEST_F(AssayTest, SpellTraceAndLapTimer) {
    int dummy = 0;
    const std::string place = "Square <03, 04>";
    const std::string none;
    // A given place follows the @, an empty one reads Nothing, and a null pointer leaves that part
    // out.
    std::string t = SpellTraceText(&dummy, 42, "Firebolt", &place);
    EXPECT_NE(t.find("   42 Firebolt) @Square <03, 04>"), std::string::npos) << t;
    EXPECT_EQ(t.front(), '(');
    EXPECT_NE(SpellTraceText(&dummy, 1, "X", &none).find(" @Nothing"), std::string::npos);
    EXPECT_EQ(SpellTraceText(&dummy, 1, "X", nullptr).back(), ')');

    KZ::SPerfSentry::SetClock(1000000, FakeNow);
    g_now = 0;
    {
        KZ::SLapTimer lap("Blit");
        KZ::SLapTimer::AddLap(7);
        KZ::SLapTimer::AddLap(12);
        g_now = 100;
    }
    // 100 microseconds over 2 laps give 50. The AddLap values are listed five columns wide and do
    // not enter the average. The line is written when the timer leaves its scope.
    EXPECT_EQ(Lines().back(), "Blit[100/2 = 50]    7   12");
}

} // namespace
