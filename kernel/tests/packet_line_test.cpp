/*
 * Checks SPacketLine against a std::istringstream: both take the same line and the same script of
 * reads, and must agree after each one. Compare runs a script letter by letter on the two readers.
 * One test crosses a fixed table of awkward lines with a table of scripts; the other feeds it
 * random lines and scripts.
 */
#include "kernel/orders/packet_line.h"

#include <gtest/gtest.h>

#include <locale>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The stream reading the line reader stands for.
class StreamLine {
public:
    explicit StreamLine(const std::string& line) : m_in(line) { m_in.imbue(std::locale::classic()); }
    // A failed read stores 0 when no number is found ("a") and the nearest int limit on overflow
    // (2147483648 gives 2147483647). At the line's end, or after an earlier failure, v keeps its
    // old value.
    StreamLine& Num(int& v) {
        if (m_ok && !(m_in >> v)) m_ok = false;
        return *this;
    }
    StreamLine& Sep() {
        char c;
        if (m_ok && !(m_in >> c)) m_ok = false;
        return *this;
    }
    // Running out of text does not clear m_ok. On an empty line the first Text stores "", while
    // the second finds the stream spent and leaves the string alone.
    StreamLine& Text(std::string& text) {
        if (m_ok) std::getline(m_in, text, '*');
        return *this;
    }
    bool Ok() const { return m_ok; }

private:
    std::istringstream m_in;
    bool m_ok = true;
};

// Runs the same reads (N number, S separator, T text) on both and compares
// every value and the verdict.
void Compare(const std::string& line, const std::string& reads) {
    SPacketLine ours(line);
    StreamLine theirs(line);
    for (char r : reads) {
        if (r == 'N') {
            // The odd starting value shows whether a failed read wrote its variable or left it.
            int a = 77, b = 77;
            ours.Num(a);
            theirs.Num(b);
            ASSERT_EQ(a, b) << "'" << line << "' " << reads;
        } else if (r == 'S') {
            ours.Sep();
            theirs.Sep();
        } else {
            std::string a = "old", b = "old";
            ours.Text(a);
            theirs.Text(b);
            ASSERT_EQ(a, b) << "'" << line << "' " << reads;
        }
        ASSERT_EQ(ours.Ok(), theirs.Ok()) << "'" << line << "' " << reads;
    }
}

TEST(PacketLine, ReadsAsTheClassicStreamDoes) {
    const std::vector<std::string> lines = {
        "",           "3*4*5*6",      " 3 * -4*+5*6 ", "12abc*7",      "*",          "**",
        "-",          "+*3",          "2147483647*1",  "2147483648*1", "-2147483649", "99999999999999999999*2",
        "1,2*3",      "0x10*4",       "\t\n7\r*8",     "5*",           "5**6",       "a*b*c",
        "3*text here*9", "3*trailing", "-0*00012",     "1 2 3",        "   ",        "7*\xFF*8"};
    const std::vector<std::string> reads = {"NSNSNSN", "NSNSNSNSN", "NSTTN", "TTT", "NSNSNSNSTT",
                                            "SSSS",    "NNNN",      "TNSN",  "NSNTNT", "N"};
    for (const std::string& line : lines)
        for (const std::string& r : reads) Compare(line, r);
}

// Random lines of digits, signs, stars, blanks and letters.
TEST(PacketLine, RandomLinesReadAlike) {
    const std::string alphabet = "0123456789-+* \tx9";
    std::uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        // The low bits of such a generator repeat quickly, so the upper sixteen are used.
        return seed >> 16;
    };
    const std::string ops = "NST";
    for (int i = 0; i < 3000; ++i) {
        std::string line, reads;
        const int n = static_cast<int>(next() % 24);
        for (int k = 0; k < n; ++k) line += alphabet[next() % alphabet.size()];
        const int m = 1 + static_cast<int>(next() % 10);
        for (int k = 0; k < m; ++k) reads += ops[next() % ops.size()];
        Compare(line, reads);
    }
}

} // namespace
