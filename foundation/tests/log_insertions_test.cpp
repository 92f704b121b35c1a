/*
 * Checks the text that chained insertions put on the log and into a squawk collector. Log(level)
 * starts a line and the Put calls extend it, while LogStream() reaches the same stream for line
 * ends and number bases. Formatting set by one call therefore stays in force for later ones until
 * it is set back.
 */
#include <gtest/gtest.h>

#include <iomanip>

#include "foundation/logstream.h"
#include "foundation/squawk.h"
#include "foundation/tests/test_log.h"

namespace {

TEST(LogInsertions, SignedNumbersAndStringsOnTheLog) {
    qvtest::LogCapture log(5);
    Log(5).PutString(std::string("card ")).PutInt(-1).PutText(" #").PutInt(static_cast<short>(17));
    LogStream().PutManip(std::endl);
    std::string text = log.Text();
    EXPECT_NE(text.find("  card -1 #17\n"), std::string::npos);
}

std::ostream& Width(std::ostream& out, int n) {
    return out << std::setw(n);
}
std::ostream& Fill(std::ostream& out, char c) {
    out.fill(c);
    return out;
}

TEST(LogInsertions, ManipulatorWithAnArgumentAndBase) {
    qvtest::LogCapture log(5);
    // The width applies to the next insertion only, while the fill character stays: 42 becomes
    // 0042 and the blank after it is not padded.
    Log(5).PutManipArg(&Fill, '0').PutManipArg(&Width, 4).PutInt(42).PutText(" ");
    LogStream() << std::hex;
    LogStream().PutInt(-1);
    // The stream is shared, so the base and then the fill are put back for whoever logs next.
    LogStream() << std::dec;
    LogStream().PutManipArg(&Fill, ' ').PutManip(std::endl);
    EXPECT_NE(log.Text().find("  0042 ffffffff\n"), std::string::npos);
}

TEST(LogInsertions, ADisabledLineWritesNothing) {
    qvtest::LogCapture log(4);
    Log(5).PutString(std::string("hidden")).PutInt(7).PutManipArg(&Width, 9);
    // The line end goes through LogStream() directly, yet it must also vanish because the line
    // before it was disabled.
    LogStream().PutManip(std::endl);
    EXPECT_EQ(log.Text(), "");
}

TEST(LogInsertions, SquawkCollectorTakesCharactersAndUnsignedNumbers) {
    KZ::TSquawks<KZ::CBlog> s(0, nullptr); // no box
    s << std::hex;
    s.AppendChar('[').AppendInt(static_cast<std::uint32_t>(-1)).AppendChar(']');
    // The number comes out in decimal although std::hex was inserted before it.
    EXPECT_EQ(s.Text(), "[4294967295]");
}

} // namespace
