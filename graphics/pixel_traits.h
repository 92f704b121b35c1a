#pragma once
// The four pixel formats of our bitmaps (8, 16, 24 and 32 bits per pixel)
// and their conversions. Every piece of pixel code is written once over one
// of these traits and picked by the bitmap's bit count.
//
// Colour values have the layout of the Windows colour value: red in bits
// 0..7, green 8..15, blue 16..23 and an extra byte in 24..31. Conversions
// between formats go through "BGRX": the four bytes blue, green, red, extra
// as a little-endian word, which is also how a 32-bit pixel lies in memory.
#include <cstdint>
#include <cstring>

using COLORREF = std::uint32_t;

namespace pixel {

// 5-bit channel to 8 bits: the low three bits copy the lowest bit.
constexpr std::uint32_t Widen5(std::uint32_t v) {
    return (v << 3) | ((v & 1) ? 7u : 0u);
}
// 8-bit channel to 5 bits.
constexpr std::uint32_t Narrow8(std::uint32_t v) {
    return v >> 3;
}

constexpr std::uint32_t Bgrx(std::uint32_t b, std::uint32_t g, std::uint32_t r,
                             std::uint32_t x = 0) {
    return b | (g << 8) | (r << 16) | (x << 24);
}
constexpr std::uint32_t BgrxToColour(std::uint32_t v) {
    return ((v >> 16) & 0xFF) | (v & 0xFF00) | ((v & 0xFF) << 16) | (v & 0xFF000000u);
}
constexpr std::uint32_t ColourToBgrx(COLORREF c) {
    return BgrxToColour(c);
}

// 5-5-5 word of the blue, green and red bytes of a BGRX word; bit 15 clear.
constexpr std::uint16_t NarrowBgrx(std::uint32_t v) {
    return static_cast<std::uint16_t>((Narrow8((v >> 16) & 0xFF) << 10) |
                                      (Narrow8((v >> 8) & 0xFF) << 5) | Narrow8(v & 0xFF));
}
// BGRX word of a 5-5-5 word; extra byte 0, bit 15 dropped.
constexpr std::uint32_t WidenWord(std::uint32_t w) {
    return Bgrx(Widen5(w & 0x1F), Widen5((w >> 5) & 0x1F), Widen5((w >> 10) & 0x1F));
}

inline std::uint32_t LoadU32(const std::uint8_t* p) {
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
inline void StoreU32(std::uint8_t* p, std::uint32_t v) {
    std::memcpy(p, &v, 4);
}

} // namespace pixel

// 8 bits: an index into the colour table (entries blue, green, red,
// reserved). The table is passed where a conversion needs it.
struct SByteTraits {
    using Raw = std::uint8_t;
    static constexpr int kBits = 8;
    static constexpr int kBytes = 1;
    static constexpr int Stride(int w) { return (w + 3) & ~3; }
    static Raw Load(const std::uint8_t* p) { return *p; }
    static void Store(std::uint8_t* p, Raw v) { *p = v; }
};

// 16 bits: blue in bits 0..4, green 5..9, red 10..14, bit 15 extra.
struct SWordTraits {
    using Raw = std::uint16_t;
    static constexpr int kBits = 16;
    static constexpr int kBytes = 2;
    static constexpr int Stride(int w) { return ((w + 1) & ~1) * 2; }
    static Raw Load(const std::uint8_t* p) {
        Raw v;
        std::memcpy(&v, p, 2);
        return v;
    }
    static void Store(std::uint8_t* p, Raw v) { std::memcpy(p, &v, 2); }
    static std::uint32_t ToBgrx(Raw v) { return pixel::WidenWord(v); }
    static Raw FromBgrx(std::uint32_t v) { return pixel::NarrowBgrx(v); }
    static Raw Nudge(Raw v) { return static_cast<Raw>(v ^ 1); }
};

// 24 bits: bytes blue, green, red; held as the low three bytes of a word.
struct STrioTraits {
    using Raw = std::uint32_t;
    static constexpr int kBits = 24;
    static constexpr int kBytes = 3;
    static constexpr int Stride(int w) { return (3 * w + 3) & ~3; }
    static Raw Load(const std::uint8_t* p) {
        return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16);
    }
    static void Store(std::uint8_t* p, Raw v) {
        p[0] = static_cast<std::uint8_t>(v);
        p[1] = static_cast<std::uint8_t>(v >> 8);
        p[2] = static_cast<std::uint8_t>(v >> 16);
    }
    static std::uint32_t ToBgrx(Raw v) { return v & 0xFFFFFF; }
    static Raw FromBgrx(std::uint32_t v) { return v & 0xFFFFFF; }
    static Raw Nudge(Raw v) { return v ^ 1; }
};

// 32 bits: bytes blue, green, red, extra.
struct SQuadTraits {
    using Raw = std::uint32_t;
    static constexpr int kBits = 32;
    static constexpr int kBytes = 4;
    static constexpr int Stride(int w) { return 4 * w; }
    static Raw Load(const std::uint8_t* p) { return pixel::LoadU32(p); }
    static void Store(std::uint8_t* p, Raw v) { pixel::StoreU32(p, v); }
    static std::uint32_t ToBgrx(Raw v) { return v; }
    static Raw FromBgrx(std::uint32_t v) { return v; }
    static Raw Nudge(Raw v) { return v ^ 1; }
};
