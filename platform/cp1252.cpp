#include "platform/cp1252.h"

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// The bytes of the code points above U+00FF that Windows-1252 holds, by
// page: 0x01, 0x02, 0x20 and 0x21 are the only pages that have any; 0 is
// none.
struct SHighPages {
    unsigned char page[4][256] = {};
};
constexpr int PageSlot(char32_t c) {
    switch (c >> 8) {
    case 0x01:
        return 0;
    case 0x02:
        return 1;
    case 0x20:
        return 2;
    case 0x21:
        return 3;
    default:
        return -1;
    }
}
constexpr SHighPages MakeHighPages() {
    SHighPages t;
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] != 0)
            t.page[PageSlot(kHigh[i])][kHigh[i] & 0xFF] = static_cast<unsigned char>(0x80 + i);
    return t;
}
constexpr SHighPages kHighPages = MakeHighPages();

// The byte of a code point, or -1. U+0080..U+009F stand for the unassigned
// bytes of the same value, so that they survive a round trip.
int ToCp1252(char32_t c) {
    if (c < 0x100) return static_cast<int>(c);
    const int slot = PageSlot(c);
    if (slot < 0) return -1;
    const int b = kHighPages.page[slot][c & 0xFF];
    return b ? b : -1;
}

} // namespace

namespace {

// The length of the run of bytes below 0x80 at the start of [p, p + n).
std::size_t AsciiPrefix(const char* p, std::size_t n) {
    std::size_t i = 0;
#if defined(__SSE2__)
    for (; i + 16 <= n; i += 16) {
        const int high =
            _mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i)));
        if (high) return i + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(high)));
    }
#endif
    for (; i + 8 <= n; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, p + i, 8);
        if (word & 0x8080808080808080ull) break;
    }
    while (i < n && static_cast<unsigned char>(p[i]) < 0x80) ++i;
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

namespace {
// The conversion of a text that holds a byte of 0x80 or more, apart from
// the plain copy, which then stays small.
[[gnu::noinline]] void AssignConverted(std::string& out, std::string_view text, char replacement) {
    const std::size_t n = text.size();
    const char* in = text.data();
    // Every character takes one byte at most: the text's length is room
    // enough.
    out.clear();
    out.reserve(n);
    std::size_t i = 0;
    while (i < n) {
        const std::size_t run = AsciiPrefix(in + i, n - i);
        out.append(in + i, run);
        i += run;
        if (i == n) break;
        const auto b = static_cast<unsigned char>(in[i]);
        const int len = b >= 0xF8 ? 0 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC2 ? 2 : 0;
        bool ok = len > 0 && i + static_cast<std::size_t>(len) <= n;
        char32_t c = b & (0xFF >> (len + 1));
        for (int k = 1; ok && k < len; ++k) {
            const auto next = static_cast<unsigned char>(in[i + static_cast<std::size_t>(k)]);
            ok = (next & 0xC0) == 0x80;
            c = (c << 6) | (next & 0x3F);
        }
        // An overlong form is malformed: it must not stand for a shorter
        // character (a NUL, a '<').
        if (ok && ((len == 3 && c < 0x800) || (len == 4 && c < 0x10000))) ok = false;
        if (!ok) {
            out.push_back(replacement);
            ++i;
            continue;
        }
        i += static_cast<std::size_t>(len);
        const int m = ToCp1252(c);
        out.push_back(m < 0 ? replacement : static_cast<char>(m));
    }
}
} // namespace

void AssignUtf8AsCp1252(std::string& out, std::string_view text, char replacement) {
    // Most texts are ASCII throughout: one copy.
    if (IsAscii(text))
        out.assign(text.data(), text.size());
    else
        AssignConverted(out, text, replacement);
}

std::string Utf8ToCp1252(std::string_view text, char replacement) {
    std::string out;
    AssignUtf8AsCp1252(out, text, replacement);
    return out;
}

} // namespace qvplatform
