/*
 * Moves bitmaps between the run-length sprite form and plain pixels. Decoding goes by the
 * compression field of the header, expands the 8-bit rows through the bitmap's own colour table
 * into a separate 16-bit bitmap, and converts that again when 24 or 32 bits are wanted. Encoding
 * starts from plain 8-bit rows and builds the bytes of a complete BMP file in memory.
 */
#include "graphics/sprite_rle.h"

#include <cstdlib>
#include <cstring>
#include <ostream>
#include <string>

#include "foundation/logstream.h"
#include "foundation/squawk.h"
#include "graphics/dib.h"
#include "graphics/sprite_rows.h"

bool IsSpriteRle(const CDIB& bitmap) {
    const SDibHeader* header = bitmap.GetHeader();
    if (!header) return false;
    const std::uint32_t compression = header->biCompression;
    if (compression == kDibSpriteRle) return true;
    if (compression < 4) return false;
    KZ::SSquawkLogSentry(4, MB_OK) << "RLE: biCompression is " << compression << '!';
    return true;
}

// The new bitmap takes the width without its sign, because DecodeSpriteRows does the mirroring
// while it writes. A source that is missing or not 8-bit leaves this bitmap untouched; a later
// failure in creating or decoding leaves it freed.
bool CDIB::DecodeSpriteRle(const CDIB* source, int bitCount) {
    if (!source || !source->GetHeader() || source->GetBitCount() != 8) return false;
    const std::int32_t width = source->GetWidth();
    const std::int32_t rows = source->GetHeight();
    if (!Create(CSize(std::abs(width), rows), 16)) {
        Free();
        return false;
    }
    std::string why;
    if (!DecodeSpriteRows(bits, static_cast<std::size_t>(DibRowBytes(width, 16)), source->GetBits(),
                          source->BitsAvailable(), width, rows, source->GetColourTable(),
                          source->GetUsedColours(), &why)) {
        Log(1) << "RLE: damaged sprite rows: " << why << std::endl;
        Free();
        return false;
    }
    // The rows decode to 5-5-5 words; other depths are converted from them.
    if (bitCount == 24 || bitCount == 32) return SetBitCount(bitCount);
    // Any other bitCount, 8 included, ends here with 16-bit pixels.
    return true;
}

// The first flag says whether this was a sprite, the second whether it was decoded, so {true,
// false} means damaged rows or a failed conversion.
std::pair<bool, bool> CDIB::DecodeInPlace(int bitCount) {
    if (!header || !IsSpriteRle(*this)) return {false, false};
    CDIB temp;
    // Decoding into a temporary keeps the compressed rows readable meanwhile, and a failure leaves
    // this bitmap as it was.
    if (!temp.DecodeSpriteRle(this, bitCount)) return {true, false};
    Swap(temp);
    return {true, true};
}

std::vector<std::uint8_t> SpriteFileBytes(const CDIB& eightBit) {
    const SDibHeader* source = eightBit.GetHeader();
    if (!source || !eightBit.HasPlainRows() || source->biBitCount != 8 || source->biHeight <= 0)
        return {};
    const std::int32_t width = source->biWidth;
    const std::vector<std::uint8_t> rows =
        EncodeSpriteRows(eightBit.GetBits(), static_cast<std::size_t>(DibRowBytes(width, 8)), width,
                         source->biHeight);
    SDibHeader header = *source;
    header.biCompression = kDibSpriteRle;
    header.biSizeImage = static_cast<std::uint32_t>(rows.size());
    const std::size_t table = 4 * std::size_t(source->biClrUsed);
    // With a 14-byte file header, a 40-byte bitmap header and 256 colours, the rows start at 14 +
    // 40 + 1024 = 1078.
    const std::size_t offset = kBmpFileHeaderBytes + kDibHeaderBytes + table;
    std::vector<std::uint8_t> out(offset + rows.size());
    const auto total = static_cast<std::uint32_t>(out.size());
    const auto off = static_cast<std::uint32_t>(offset);
    out[0] = 'B';
    out[1] = 'M';
    // Bytes 2 to 5 take the file size and 10 to 13 the offset of the rows; 6 to 9 stay zero from
    // the vector's construction.
    std::memcpy(out.data() + 2, &total, 4);
    std::memcpy(out.data() + 10, &off, 4);
    std::memcpy(out.data() + kBmpFileHeaderBytes, &header, kDibHeaderBytes);
    std::memcpy(out.data() + kBmpFileHeaderBytes + kDibHeaderBytes, eightBit.GetColourTable(),
                table);
    if (!rows.empty()) std::memcpy(out.data() + offset, rows.data(), rows.size());
    return out;
}
