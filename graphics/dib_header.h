#pragma once
// The packed bitmap layout: a 40-byte header, an optional colour table of
// 4-byte entries (blue, green, red, reserved) and the pixel rows, bottom-up,
// each padded to the row stride of its bit count. All little-endian.
#include <bit>
#include <cstddef>
#include <cstdint>

static_assert(std::endian::native == std::endian::little, "bitmaps are little-endian in memory");

struct SDibHeader {
    std::uint32_t biSize;
    std::int32_t biWidth;
    std::int32_t biHeight;
    std::uint16_t biPlanes;
    std::uint16_t biBitCount;
    std::uint32_t biCompression;
    std::uint32_t biSizeImage;
    std::int32_t biXPelsPerMeter;
    std::int32_t biYPelsPerMeter;
    std::uint32_t biClrUsed;
    std::uint32_t biClrImportant;
};
static_assert(sizeof(SDibHeader) == 40);

inline constexpr std::uint32_t kDibHeaderBytes = 40;
inline constexpr std::uint32_t kBmpFileHeaderBytes = 14;
inline constexpr std::uint16_t kBmpSignature = 0x4D42; // "BM"
inline constexpr std::uint32_t kDibPlainRows = 0;
inline constexpr std::uint32_t kDibSpriteRle = 5;

// Largest width or height we accept from a file, and largest pixel count;
// far above any picture of the game, low enough that no size computation
// can overflow.
inline constexpr std::int32_t kDibMaxDimension = 16384;
inline constexpr std::int64_t kDibMaxPixels = std::int64_t(1) << 25;

// Bytes per row for a width (its absolute value); 0 for bit counts other
// than 8, 16, 24 and 32.
std::int64_t DibRowBytes(std::int32_t width, int bitCount);
// |stride(width) * height|; 0 when the bit count has no stride rule.
std::int64_t DibImageSize(std::int32_t width, std::int32_t height, int bitCount);
// Entries of the colour table: 0 for compression 6, else biClrUsed, else
// the default for the bit count, which is then written into biClrUsed.
std::uint32_t DibColourCount(SDibHeader& header);
// 1 bit: 2, 4 bits: 16, 8 bits: 256, anything else 0.
std::uint32_t DefaultColourCount(const SDibHeader& header);
std::uint32_t ColourTableBytes(const SDibHeader& header);
// biSizeImage as stored.
std::uint32_t DibSizeImage(const SDibHeader& header);
// Fills a biSizeImage of 0 from the width, height and bit count.
void FixSizeImage(SDibHeader& header);
// Near-black entries (all of blue, green, red below 8) become (9, 0, 0), so
// that no colour of an 8-bit picture narrows to the 5-5-5 word 0.
void LiftNearBlack(std::uint8_t* table, std::uint32_t entries);
// Whether an uncompressed 4- or 8-bit picture is smaller at 32 bits than
// with its colour table (small icons and symbols).
bool ShouldWidenTo32(const SDibHeader& header);
// A fresh header: 40, planes 1, the bit count, 2834 pixels per metre.
void InitDibHeader(SDibHeader& header, int bitCount);
void SetDibHeaderSize(SDibHeader& header, std::int32_t width, std::int32_t height,
                      std::uint32_t imageBytes);
