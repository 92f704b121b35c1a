#include "platform/cp1252.h"

#include <cstdint>
#include <cstring>

namespace qvplatform {
namespace {

// Code points of 0x80..0x9F; 0 marks the five unassigned bytes.
constexpr char32_t kHigh[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

void PutUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

int ToCp1252(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<int>(c);
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] != 0 && kHigh[i] == c) return 0x80 + i;
    return -1;
}

// The end of the run of bytes below 0x80 that starts at `from`.
std::size_t AsciiRunEnd(std::string_view text, std::size_t from) {
    std::size_t i = from;
    const std::size_t n = text.size();
    while (i + 8 <= n) {
        std::uint64_t word;
        std::memcpy(&word, text.data() + i, 8);
        if (word & 0x8080808080808080ull) break;
        i += 8;
    }
    while (i < n && static_cast<unsigned char>(text[i]) < 0x80) ++i;
    return i;
}

} // namespace

std::string Cp1252ToUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (unsigned char b : text) {
        if (b < 0x80 || b >= 0xA0) {
            PutUtf8(out, b);
        } else {
            char32_t c = kHigh[b - 0x80];
            // Unassigned bytes map to the C1 control of the same value, so
            // nothing is lost on a round trip.
            PutUtf8(out, c ? c : b);
        }
    }
    return out;
}

std::string Utf8ToCp1252(std::string_view text, char replacement) {
    // Runs of ASCII, most of any text, are found eight bytes at a time and
    // copied whole; an all-ASCII text is its own conversion.
    std::size_t i = AsciiRunEnd(text, 0);
    if (i == text.size()) return std::string(text);
    std::string out;
    out.reserve(text.size());
    out.append(text.data(), i);
    while (i < text.size()) {
        std::size_t run = AsciiRunEnd(text, i);
        if (run != i) {
            out.append(text.data() + i, run - i);
            i = run;
            if (i == text.size()) break;
        }
        unsigned char b = static_cast<unsigned char>(text[i]);
        int len = (b >= 0xF0 && b < 0xF8) ? 4 : (b >= 0xE0) ? 3 : (b >= 0xC2 && b < 0xE0) ? 2 : 0;
        if (b >= 0xF8) len = 0;
        char32_t c = 0;
        bool ok = len > 0 && i + len <= text.size();
        if (ok) {
            c = b & (0xFF >> (len + 1));
            for (int k = 1; k < len; ++k) {
                unsigned char n = static_cast<unsigned char>(text[i + k]);
                if ((n & 0xC0) != 0x80) {
                    ok = false;
                    break;
                }
                c = (c << 6) | (n & 0x3F);
            }
        }
        if (!ok) {
            out += replacement;
            ++i;
            continue;
        }
        i += len;
        int m = ToCp1252(c);
        if (m < 0 && c >= 0x80 && c < 0xA0) m = static_cast<int>(c); // unassigned bytes
        out += m < 0 ? replacement : static_cast<char>(m);
    }
    return out;
}

} // namespace qvplatform
