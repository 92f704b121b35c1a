/*
 * Expands run-length rows of colour indices into 16-bit pixels and packs plain index rows into the
 * same groups. The decoder converts the colour table once, then walks the source with a single
 * position that runs on from row to row, checking the bytes left before it reads a group. The
 * encoder gathers neighbouring groups of one kind and writes them out when the kind changes or the
 * row ends.
 */
#include "graphics/sprite_rows.h"

#include <algorithm>

#include "graphics/dib_header.h"
#include "graphics/pixel_traits.h"

namespace {

// Writes pixel `index` at column x of a row, mirrored when asked.
struct SRowWriter {
    std::uint16_t* row;
    std::int32_t width;
    bool mirrored;
    // In a mirrored row the span is counted back from the right edge. With width 10, x 2 and n 3,
    // end is column 8 and columns 5 to 7 are filled, the mirror image of 2 to 4.
    void Fill(std::int32_t x, std::int32_t n, std::uint16_t word) const {
        if (!mirrored) {
            std::fill(row + x, row + x + n, word);
        } else {
            std::uint16_t* end = row + (width - x);
            std::fill(end - n, end, word);
        }
    }
};

bool Fail(std::string* error, const char* text) {
    if (error) *error = text;
    return false;
}

} // namespace

bool DecodeSpriteRows(std::uint8_t* target, std::size_t targetStride, const std::uint8_t* source,
                      std::size_t sourceBytes, std::int32_t width, std::int32_t rows,
                      const std::uint8_t* colourTable, std::uint32_t colourCount,
                      std::string* error) {
    // Bounding the width first also makes its negation below free of overflow.
    if (width < -kDibMaxDimension || width > kDibMaxDimension || rows < 0)
        return Fail(error, "bad size");
    // An 8-bit index reaches 256 entries at most, which is also the size of words. Slots from
    // entries upwards stay uninitialised, so an index must be checked before it is looked up.
    const std::uint32_t entries = std::min<std::uint32_t>(colourCount, 256);
    std::uint16_t words[256];
    for (std::uint32_t i = 0; i < entries; ++i) {
        const std::uint8_t* e = colourTable + 4 * i;
        words[i] = pixel::NarrowBgrx(pixel::Bgrx(e[0], e[1], e[2]));
    }
    const std::int32_t w = width < 0 ? -width : width;
    std::size_t pos = 0;
    for (std::int32_t r = 0; r < rows; ++r) {
        SRowWriter out{reinterpret_cast<std::uint16_t*>(target + r * targetStride), w, width < 0};
        std::int32_t count = 0;
        // A control byte of 0 adds no pixels but still uses up a byte, so the loop ends even on a
        // run of zeros, at the latest when the data does.
        while (count < w) {
            if (pos >= sourceBytes) return Fail(error, "rows end early");
            const std::uint32_t c = source[pos++];
            if (c <= 128) {
                // Comparing with the bytes left, rather than adding c to pos, cannot wrap, as pos
                // never passes sourceBytes.
                if (sourceBytes - pos < c) return Fail(error, "rows end early");
                const std::int32_t take = std::min<std::int32_t>(c, w - count);
                for (std::int32_t i = 0; i < take; ++i) {
                    const std::uint8_t index = source[pos + i];
                    if (index >= entries) return Fail(error, "index outside the colour table");
                    out.Fill(count + i, 1, words[index]);
                }
                // The whole group is counted and skipped even when only part was drawn. With w 5,
                // count 3 and c 4, two pixels are written, count becomes 7 and pos moves on by 4.
                count += static_cast<std::int32_t>(c);
                pos += c;
            } else {
                const std::size_t pairs = c - 128;
                if ((sourceBytes - pos) / 2 < pairs) return Fail(error, "rows end early");
                // Pairs after the one that fills the row belong to this row
                // too; they are read and dropped.
                for (std::size_t k = 0; k < pairs; ++k, pos += 2) {
                    const std::uint8_t index = source[pos];
                    const std::int32_t n = source[pos + 1];
                    const std::int32_t take = std::min(n, std::max(0, w - count));
                    // Dropped pixels and pairs with a count of 0 skip the index check, so they may
                    // name an index that is not in the table.
                    if (take > 0) {
                        if (index >= entries) return Fail(error, "index outside the colour table");
                        out.Fill(count, take, words[index]);
                    }
                    count += n;
                }
            }
        }
    }
    return true;
}

// The row 7 7 7 7 1 2 becomes 129 7 4 2 1 2: one pair for four sevens, then two literal bytes. A
// width or row count of zero or less gives an empty result.
std::vector<std::uint8_t> EncodeSpriteRows(const std::uint8_t* rowsData, std::size_t stride,
                                           std::int32_t width, std::int32_t rows) {
    std::vector<std::uint8_t> out;
    std::vector<std::uint8_t> pairs;   // pending repeat pairs
    std::vector<std::uint8_t> literal; // pending literal bytes
    auto flushPairs = [&] {
        // A control byte can announce 255 - 128 = 127 pairs at most, so longer lists are split; an
        // empty list writes nothing.
        for (std::size_t i = 0; i < pairs.size(); i += 2 * 127) {
            const std::size_t n = std::min<std::size_t>(pairs.size() - i, 2 * 127);
            out.push_back(static_cast<std::uint8_t>(128 + n / 2));
            out.insert(out.end(), pairs.begin() + i, pairs.begin() + i + n);
        }
        pairs.clear();
    };
    auto flushLiteral = [&] {
        for (std::size_t i = 0; i < literal.size(); i += 128) {
            const std::size_t n = std::min<std::size_t>(literal.size() - i, 128);
            out.push_back(static_cast<std::uint8_t>(n));
            out.insert(out.end(), literal.begin() + i, literal.begin() + i + n);
        }
        literal.clear();
    };
    for (std::int32_t r = 0; r < rows; ++r) {
        const std::uint8_t* row = rowsData + r * stride;
        std::int32_t x = 0;
        while (x < width) {
            std::int32_t run = 1;
            while (x + run < width && run < 255 && row[x + run] == row[x]) ++run;
            // The run stops at 255 because its count must fit a byte: 600 equal pixels give pairs
            // of 255, 255 and 90. Flushing the other list before adding to this one keeps the
            // pixels in order and means that only one list is ever filled.
            if (run >= 3) {
                flushLiteral();
                pairs.push_back(row[x]);
                pairs.push_back(static_cast<std::uint8_t>(run));
            } else {
                flushPairs();
                literal.insert(literal.end(), row + x, row + x + run);
            }
            x += run;
        }
        // Groups must not cross into the next row, since the decoder drops whatever goes past the
        // width.
        flushPairs();
        flushLiteral();
    }
    return out;
}
