/*
 * Checks the decoding of run-length coded sprite bitmaps into 16-bit pictures, from hand-written
 * rows up to a file made by the encoder. Sprite builds an 8-bit bitmap around raw row bytes, the
 * fixtures turn it into file bytes and load it, and the test then decodes by CopyFrom,
 * DecodeSpriteRle or DecodeInPlace and compares the words that Rows reads back. Damaged data and a
 * block limit that is too low have to leave the target empty. The sprite test on the compression
 * value can also raise message boxes, which are shared by the process and so are cleared first.
 */
#include "graphics/sprite_rle.h"

#include <gtest/gtest.h>

#include "graphics/dib.h"
#include "graphics/dib_file.h"
#include "graphics/sprite_rows.h"
#include "graphics/tests/dib_fixtures.h"
#include "platform/message_box.h"

namespace {

// Entry i is blue 8 * i, so index i (1 .. 31) decodes to the word i.
std::vector<std::uint32_t> RampTable() {
    // Blue is the low byte of an entry and keeps its top five bits in a 16-bit word: entry 31 is
    // 0xF8, and 0xF8 >> 3 is 31 again. Expected words can therefore be written as plain indices.
    std::vector<std::uint32_t> t(32);
    for (std::uint32_t i = 0; i < 32; ++i) t[i] = 8 * i;
    return t;
}

// The row bytes go in unchecked, so a test can pass damaged ones, and a negative width is kept as
// given.
fx::SBmp Sprite(int w, int h, std::vector<std::uint8_t> rows,
                std::vector<std::uint32_t> table = RampTable()) {
    fx::SBmp b;
    b.width = w;
    b.height = h;
    b.bitCount = 8;
    b.compression = 5;
    // The size has to be taken before the table is moved from on the next line.
    b.clrUsed = static_cast<std::uint32_t>(table.size());
    b.table = std::move(table);
    b.rows = std::move(rows);
    return b;
}

// Decoded words of each row, in memory order (stored row 0 first).
std::vector<std::vector<std::uint32_t>> Rows(const CDIB& dib) {
    std::vector<std::vector<std::uint32_t>> out;
    for (int r = 0; r < dib.GetHeight(); ++r) {
        std::vector<std::uint32_t> row;
        for (int x = 0; x < dib.GetWidth(); ++x)
            row.push_back(fx::Get(dib, x, dib.GetHeight() - 1 - r));
        out.push_back(row);
    }
    return out;
}

TEST(SpriteRows, WorkedRows) {
    struct Case {
        const char* what;
        int width, rows;
        // A head byte below 0x80 is followed by that many literal indices. With the high bit set,
        // the low seven bits count pairs of index and length: 0x82, 7, 3, 9, 3 is three 7s and
        // three 9s. A full row drops what is left of its group, but those bytes are still
        // consumed, and the next row begins at a new head byte.
        std::vector<std::uint8_t> bytes;
        std::vector<std::vector<std::uint32_t>> expected;
    } cases[] = {
        {"literal group", 4, 1, {0x04, 1, 2, 3, 4}, {{1, 2, 3, 4}}},
        {"two pairs", 6, 1, {0x82, 7, 3, 9, 3}, {{7, 7, 7, 9, 9, 9}}},
        {"pair past the row end",
         4,
         2,
         {0x81, 5, 6, 0x04, 1, 2, 3, 4},
         {{5, 5, 5, 5}, {1, 2, 3, 4}}},
        {"pairs after the row is full are skipped",
         4,
         2,
         {0x83, 5, 4, 6, 2, 8, 1, 0x02, 3, 3, 0x81, 2, 2},
         {{5, 5, 5, 5}, {3, 3, 2, 2}}},
        {"empty literal and empty pair add nothing", 2, 1, {0x00, 0x82, 5, 0, 6, 2}, {{6, 6}}},
        {"literal past the row end", 2, 2, {0x03, 1, 2, 3, 0x02, 4, 5}, {{1, 2}, {4, 5}}},
    };
    for (const Case& c : cases) {
        auto source = fx::Load(fx::BmpBytes(Sprite(c.width, c.rows, c.bytes)));
        ASSERT_TRUE(source) << c.what;
        EXPECT_TRUE(IsSpriteRle(*source));
        CDIB decoded;
        // Neither the asked size of 99 by 99 nor the depth 0 takes effect on a sprite: it comes
        // out in its own size and at 16 bits.
        ASSERT_TRUE(decoded.CopyFrom(source.get(), CSize(99, 99), 0)) << c.what;
        EXPECT_EQ(decoded.GetBitCount(), 16);
        EXPECT_EQ(decoded.GetSize(), CSize(c.width, c.rows)) << c.what;
        EXPECT_EQ(Rows(decoded), c.expected) << c.what;
    }
}

TEST(SpriteRows, DecodedWordsAndNearBlack) {
    // (blue F8, green 80, red 08) is red 1, green 16, blue 31; (3, 2, 1) was
    // lifted to (9, 0, 0) at load and decodes to 1, never 0.
    auto source = fx::Load(fx::BmpBytes(Sprite(2, 1, {0x02, 0, 1}, {0x000880F8, 0x00010203})));
    ASSERT_TRUE(source);
    CDIB decoded;
    ASSERT_TRUE(decoded.DecodeSpriteRle(source.get(), 16));
    // Each channel keeps its top five bits: red 1 << 10, green 16 << 5 and blue 31 add up to
    // 0x061F.
    EXPECT_EQ(Rows(decoded), (std::vector<std::vector<std::uint32_t>>{{0x061F, 0x0001}}));
}

TEST(SpriteRows, OddWidthLeavesThePadWordZero) {
    auto source = fx::Load(fx::BmpBytes(Sprite(3, 2, {0x83, 7, 1, 7, 1, 7, 1, 0x81, 9, 3})));
    ASSERT_TRUE(source);
    CDIB decoded;
    ASSERT_TRUE(decoded.CopyFrom(source.get(), CSize(), 16));
    // Three 16-bit pixels take 6 bytes and a row is padded to a multiple of 4, so each row has one
    // spare word at offset 6.
    ASSERT_EQ(fx::Stride(decoded), 8u);
    for (int r = 0; r < 2; ++r) {
        std::uint16_t pad;
        std::memcpy(&pad, decoded.GetBits() + r * 8 + 6, 2);
        EXPECT_EQ(pad, 0) << r;
    }
}

TEST(SpriteRows, NegativeWidthMirrors) {
    auto source = fx::Load(fx::BmpBytes(Sprite(-3, 1, {0x03, 1, 2, 3})));
    ASSERT_TRUE(source);
    CDIB decoded;
    ASSERT_TRUE(decoded.CopyFrom(source.get(), CSize(), 16));
    // The stored order 1, 2, 3 comes out reversed, and the decoded picture has the positive width
    // 3.
    EXPECT_EQ(Rows(decoded), (std::vector<std::vector<std::uint32_t>>{{3, 2, 1}}));
}

TEST(SpriteRows, DepthsOtherThan16AreConvertedFromTheWords) {
    auto source = fx::Load(fx::BmpBytes(Sprite(2, 1, {0x82, 31, 1, 1, 1})));
    ASSERT_TRUE(source);
    CDIB decoded;
    ASSERT_TRUE(decoded.DecodeSpriteRle(source.get(), 32));
    EXPECT_EQ(decoded.GetBitCount(), 32);
    // Table entry 31 holds blue 0xF8, so 0xFF shows that the colour went through the 16-bit word
    // and was widened from there. COLORREF keeps blue in its high byte.
    EXPECT_EQ(decoded.GetPixelColour(CPoint(0, 0)), 0xFF0000u); // blue 31 widened
    EXPECT_EQ(decoded.GetPixelColour(CPoint(1, 0)), 0x0F0000u);
}

// Each case needs two rows of four pixels from a table of 32 entries, which is why index 40 is
// outside it.
TEST(SpriteRows, DamagedRowsFailTheDecode) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> rows;
    } cases[] = {
        {"rows end before the last row", {0x04, 1, 2, 3, 4, 0x02, 1}},
        {"literal runs past the data", {0x04, 1, 2}},
        {"pairs run past the data", {0x82, 1, 2, 3}},
        {"index outside the table", {0x04, 1, 2, 40, 4, 0x04, 1, 1, 1, 1}},
        {"only empty groups", {0x00, 0x00, 0x00}},
    };
    for (const Case& c : cases) {
        auto source = fx::Load(fx::BmpBytes(Sprite(4, 2, c.rows)));
        // The damage does not stop the load; it comes to light only when the rows are decoded.
        ASSERT_TRUE(source) << c.what;
        CDIB decoded;
        EXPECT_FALSE(decoded.CopyFrom(source.get(), CSize(), 16)) << c.what;
        EXPECT_TRUE(decoded.IsEmpty()) << c.what;
        // The first value says whether the rows were compressed, the second whether they were
        // decoded. After a failure the source keeps its compressed form and its header.
        const auto [compressed, done] = source->DecodeInPlace(16);
        EXPECT_TRUE(compressed);
        EXPECT_FALSE(done);
        EXPECT_EQ(source->GetHeader()->biCompression, 5u) << "left as it was";
    }
}

TEST(SpriteRows, OutOfMemoryFailsTheDecodeAndTheProcessGoesOn) {
    auto source = fx::Load(fx::BmpBytes(Sprite(200, 100, std::vector<std::uint8_t>(100, 0x81))));
    ASSERT_TRUE(source);
    const std::size_t saved = DibBlockLimit();
    // The limit is lowered only after the source is loaded. The decoded picture would need 200 *
    // 100 * 2 = 40000 bytes.
    SetDibBlockLimit(1024);
    CDIB decoded;
    // An EXPECT and not an ASSERT: the test has to go on to the next line, or the lowered limit
    // would stay for later tests.
    EXPECT_FALSE(decoded.CopyFrom(source.get(), CSize(), 16));
    SetDibBlockLimit(saved);
    EXPECT_TRUE(decoded.IsEmpty());
}

TEST(SpriteRle, CompressionValues) {
    struct Case {
        std::uint32_t compression;
        bool sprite;
    } cases[] = {{0, false}, {3, false}, {5, true}, {4, true}, {7, true}};
    qvplatform::ClearShownBoxes();
    for (const Case& c : cases) {
        auto dib = fx::Make(2, 2, 16);
        dib->GetHeader()->biCompression = c.compression;
        EXPECT_EQ(IsSpriteRle(*dib), c.sprite) << c.compression;
    }
    // 4 and 7 are reported in a box with an OK button.
    const auto& boxes = qvplatform::ShownBoxes();
    // The count is asserted because the lines below index the list.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, "RLE: biCompression is 4!");
    EXPECT_EQ(boxes[1].text, "RLE: biCompression is 7!");
    EXPECT_EQ(boxes[0].flags, MB_OK);
    // Plain rows are copied, never decoded, and DecodeInPlace leaves them.
    auto plain = fx::Make(2, 2, 24);
    fx::Set(*plain, 1, 1, 0x123456);
    EXPECT_EQ(plain->DecodeInPlace(16), std::make_pair(false, false));
    EXPECT_EQ(plain->GetBitCount(), 24);
    CDIB copy;
    ASSERT_TRUE(copy.CopyFrom(plain.get(), CSize(), 0));
    // Depth 0 keeps the 24 bits of a plain source, whereas a sprite goes to 16.
    EXPECT_EQ(copy.GetBitCount(), 24);
    EXPECT_EQ(fx::Get(copy, 1, 1), 0x123456u);
}

TEST(SpriteRle, EncodedFileDecodesToTheIndexedPicture) {
    // A picture of runs and noise, written as a sprite file and read back,
    // decodes to what the 8-bit picture converts to.
    std::vector<std::uint32_t> table;
    for (std::uint32_t i = 0; i < 256; ++i)
        table.push_back(pixel::Bgrx(i, 255 - i, (i * 7) & 0xFF));
    auto picture = fx::Make8(300, 7, table);
    // A fixed seed makes the noise the same in each run, so a failure can be repeated. The
    // unsigned arithmetic simply wraps.
    std::uint32_t seed = 1;
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 300; ++x) {
            seed = seed * 1103515245 + 12345;
            // Blocks of 40 columns alternate between one repeated index and noise, shifted by a
            // block in each row: row 0 starts with 40 pixels of index 1, row 1 with noise. The
            // largest run index is 6 * 30 + 1 = 181, inside the table.
            const bool run = (x / 40 + y) % 2 == 0;
            fx::Set(*picture, x, y, run ? y * 30 + 1 : (seed >> 16) % 256);
        }
    const std::vector<std::uint8_t> bytes = SpriteFileBytes(*picture);
    ASSERT_FALSE(bytes.empty());
    auto sprite = fx::Load(bytes);
    ASSERT_TRUE(sprite);
    EXPECT_TRUE(IsSpriteRle(*sprite));
    EXPECT_EQ(sprite->DecodeInPlace(16), std::make_pair(true, true));

    // This converts the picture in place, so it must come after the 8-bit original has been
    // encoded.
    ASSERT_TRUE(picture->SetBitCount(16));
    EXPECT_EQ(Rows(*sprite), Rows(*picture));
}

} // namespace
