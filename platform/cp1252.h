#pragma once
// Text inside the programs is Windows-1252 bytes; files and widgets speak
// UTF-8. These convert at those boundaries.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace qvplatform {

std::string Cp1252ToUtf8(std::string_view text);
// Characters that Windows-1252 cannot hold become `replacement`; a malformed
// UTF-8 sequence (a stray or overlong byte, a cut-off sequence) counts as
// one such character per bad byte.
std::string Utf8ToCp1252(std::string_view text, char replacement = '?');
// The same conversion written over `out`, reusing its room: a loader fills
// its own strings with it, with no string in between. `text` must not lie
// inside `out`.
void AssignUtf8AsCp1252(std::string& out, std::string_view text, char replacement = '?');
// Whether every byte is below 0x80: such a text reads the same in both.
// Inline: loaders ask it of every label and text they read. The blocks are
// or-ed together and tested once, the last block overlapping the one
// before: a few instructions per sixteen bytes and no branch per block.
inline bool IsAscii(std::string_view text) {
    const char* p = text.data();
    const std::size_t n = text.size();
#if defined(__SSE2__)
    if (n >= 16) {
        __m128i any = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + n - 16));
        for (std::size_t i = 0; i + 16 < n; i += 16)
            any = _mm_or_si128(any, _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i)));
        return _mm_movemask_epi8(any) == 0;
    }
#endif
    std::uint64_t any = 0, word;
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        std::memcpy(&word, p + i, 8);
        any |= word;
    }
    if (i < n && n >= 8) {
        std::memcpy(&word, p + n - 8, 8);
        any |= word;
    } else {
        for (; i < n; ++i) any |= static_cast<unsigned char>(p[i]);
    }
    return (any & 0x8080808080808080ull) == 0;
}

} // namespace qvplatform
