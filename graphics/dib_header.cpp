/*
 * Works out the sizes that follow from a bitmap header and fills in or adjusts header fields and
 * colour tables. Row stride is the base: image size is stride times height, and FixSizeImage
 * stores that product. A new header gets its fixed fields from InitDibHeader first, which clears
 * everything, and its dimensions from SetDibHeaderSize afterwards.
 */
#include "graphics/dib_header.h"

#include <cstdlib>

// Rows round up to 4 bytes: 5 pixels take 8 bytes at 8 bits, 12 at 16 bits and 16 at 24 bits.
std::int64_t DibRowBytes(std::int32_t width, int bitCount) {
    const std::int64_t w = std::llabs(width);
    switch (bitCount) {
    case 8:
        return (w + 3) & ~std::int64_t(3);
    case 16:
        return ((w + 1) & ~std::int64_t(1)) * 2;
    case 24:
        return (3 * w + 3) & ~std::int64_t(3);
    case 32:
        return 4 * w;
    default:
        return 0;
    }
}

std::int64_t DibImageSize(std::int32_t width, std::int32_t height, int bitCount) {
    return DibRowBytes(width, bitCount) * std::llabs(height);
}

std::uint32_t DefaultColourCount(const SDibHeader& header) {
    switch (header.biBitCount) {
    case 1:
        return 2;
    case 4:
        return 16;
    case 8:
        return 256;
    default:
        return 0;
    }
}

std::uint32_t DibColourCount(SDibHeader& header) {
    if (header.biCompression == 6) return 0;
    if (header.biClrUsed != 0) return header.biClrUsed;
    header.biClrUsed = DefaultColourCount(header);
    return header.biClrUsed;
}

// The full table for the bit count, 1024 bytes at 8 bits, whatever biClrUsed says.
std::uint32_t ColourTableBytes(const SDibHeader& header) {
    return DefaultColourCount(header) * 4;
}

std::uint32_t DibSizeImage(const SDibHeader& header) {
    return header.biSizeImage;
}

void FixSizeImage(SDibHeader& header) {
    if (header.biSizeImage != 0) return;
    const std::int64_t size = DibImageSize(header.biWidth, header.biHeight, header.biBitCount);
    // An unknown bit count or a size beyond 32 bits leaves the field at 0.
    if (size > 0 && size <= 0xFFFFFFFF) header.biSizeImage = static_cast<std::uint32_t>(size);
}

void LiftNearBlack(std::uint8_t* table, std::uint32_t entries) {
    for (std::uint32_t i = 0; i < entries; ++i) {
        std::uint8_t* e = table + 4 * i;
        // 7 >> 3 is 0 but 9 >> 3 is 1, so blue keeps one bit after narrowing.
        if (e[0] < 8 && e[1] < 8 && e[2] < 8) {
            e[0] = 9;
            e[1] = 0;
            e[2] = 0;
            e[3] = 0;
        }
    }
}

bool ShouldWidenTo32(const SDibHeader& header) {
    if (header.biCompression != 0) return false;
    if (header.biBitCount != 4 && header.biBitCount != 8) return false;
    // p pixels share 4 bytes. Both sides of the comparison are scaled by p to avoid division. For
    // 16 x 16 at 8 bits with 256 colours, extra is 3 * 16 * 16 = 768, below 1024, so widening
    // pays; 32 x 32 gives 3072 and does not. biClrUsed must be filled beforehand, as 0 counts as
    // no table.
    const std::int64_t p = 32 / header.biBitCount;
    const std::int64_t w = header.biWidth;
    const std::int64_t rem = w % p;
    const std::int64_t pad = rem == 0 ? 0 : p - rem;
    const std::int64_t extra = ((p - 1) * w - pad) * header.biHeight;
    return extra < std::int64_t(header.biClrUsed) * p;
}

void InitDibHeader(SDibHeader& header, int bitCount) {
    header = SDibHeader{};
    header.biSize = kDibHeaderBytes;
    header.biPlanes = 1;
    header.biBitCount = static_cast<std::uint16_t>(bitCount);
    header.biXPelsPerMeter = 2834;
    header.biYPelsPerMeter = 2834;
}

void SetDibHeaderSize(SDibHeader& header, std::int32_t width, std::int32_t height,
                      std::uint32_t imageBytes) {
    header.biWidth = width;
    header.biHeight = height;
    header.biSizeImage = imageBytes;
}
