/*
 * Checks pixel access from the bottom up: row strides and colour conversion first, then the walk
 * that visits pixels in order, then the paint iterators built for a bitmap. The tests build small
 * bitmaps in memory, run one operation and read single pixels back. Rows lie bottom-up in memory,
 * which explains the negative row steps and the pointer arithmetic below.
 */
#include <gtest/gtest.h>

#include "graphics/blit_data.h"
#include "graphics/blit_iter.h"
#include "graphics/paint_iter.h"
#include "graphics/tests/dib_fixtures.h"

namespace {

// Rows are padded to a multiple of 4 bytes: 9 pixels of 2 bytes take 18 and are stored in 20, and
// 9 of 3 bytes take 27 and are stored in 28.
TEST(PixelFormats, StridesAndWidening) {
    EXPECT_EQ(SWordTraits::Stride(10), 20);
    EXPECT_EQ(SWordTraits::Stride(9), 20);
    EXPECT_EQ(STrioTraits::Stride(9), 28);
    EXPECT_EQ(SByteTraits::Stride(5), 8);
    EXPECT_EQ(SQuadTraits::Stride(5), 20);
    // In these pairs an even value becomes v * 8 and an odd one v * 8 + 7, so 30 gives 240 and 31
    // reaches the full 255.
    const std::pair<std::uint32_t, std::uint32_t> widen[] = {{0, 0},    {1, 15},   {2, 16},
                                                             {16, 128}, {30, 240}, {31, 255}};
    for (auto [v, w] : widen) EXPECT_EQ(pixel::Widen5(v), w) << v;
    EXPECT_EQ(pixel::Narrow8(255), 31u);
    EXPECT_EQ(pixel::Narrow8(7), 0u);
}

// Table entries and pixels hold red above blue, while a COLORREF holds blue above red, so 0x102030
// reads back as 0x302010. In the 16-bit case 0x0421 is 1 in each channel, which widens to 0x0F.
TEST(PixelFormats, ReadColourPerFormat) {
    auto p8 = fx::Make8(2, 2, {0x00000000, 0x7F102030});
    fx::Set(*p8, 1, 0, 1);
    auto p16 = fx::Make(2, 2, 16);
    fx::Set(*p16, 1, 0, 0x0421 | 0x8000);
    auto p24 = fx::Make(2, 2, 24);
    fx::Set(*p24, 1, 0, 0x102030);
    auto p32 = fx::Make(2, 2, 32);
    fx::Set(*p32, 1, 0, 0x7F102030);
    struct Case {
        CDIB* dib;
        COLORREF colour;
    } cases[] = {
        {p8.get(), 0x7F302010},  // the entry, reserved byte as extra
        {p16.get(), 0x000F0F0F}, // widened, bit 15 not a colour
        {p24.get(), 0x00302010},
        {p32.get(), 0x7F302010}, // fourth byte as extra
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.dib->GetPixelColour(CPoint(1, 0)), c.colour) << c.dib->GetBitCount();
        // On a 2 x 2 bitmap (3, 2) wraps to (1, 0), the pixel set above.
        EXPECT_EQ(c.dib->GetPixelColour(CPoint(3, 2)), c.colour) << "wrapped point";
    }
}

TEST(PixelWalks, CornerWordsReadTheNamedPixel) {
    // 0x80000002 on a 4 x 3 bitmap is (3, 0): the last pixel of the last row
    // in memory.
    auto dib = fx::Make(4, 3, 16);
    // A row is 4 pixels of 2 bytes, 8 bytes in all, so this skips two rows to the top one, y = 0,
    // and then moves 3 pixels right.
    std::uint16_t* last = reinterpret_cast<std::uint16_t*>(dib->GetBits() + 2 * 8) + 3;
    *last = 0x1234;
    fx::Set(*dib, 0, 2, 0x0777); // bottom-left
    CBlitData walk(dib.get(), CPoint(), CSize(), CSize(1, 1));
    TBlitIter<SWordTraits> iter(&walk);
    std::uint16_t raw = 0;
    ASSERT_TRUE(iter.ResolveColour(0x80000002, raw));
    EXPECT_EQ(raw, 0x1234);
    ASSERT_TRUE(iter.ResolveColour(0x80000008, raw));
    EXPECT_EQ(raw, 0x0777);
    // Red and blue of 0xF8 narrow to 31 each: 31 << 10 | 31 is 0x7C1F.
    ASSERT_TRUE(iter.ResolveColour(0x00F800F8, raw)); // a colour value
    EXPECT_EQ(raw, 0x7C1F);
}

// Collects positions in visiting order. The limit of 100 ends a walk that never leaves its area,
// so a broken Advance fails a size check instead of hanging.
std::vector<CPoint> Visit(CDIB* dib, CPoint origin, CSize extent) {
    CBlitData walk(dib, origin, extent, CSize(1, 1));
    std::vector<CPoint> seen;
    while (walk.IsInside() && seen.size() < 100) {
        seen.push_back(walk.pos);
        walk.Advance();
    }
    return seen;
}

// A zero extent in both directions means the whole bitmap, but (-4, 0) visits nothing. With both
// parts negative the walk starts at the opposite corner and runs right to left, bottom to top.
TEST(PixelWalks, OrderOfVisits) {
    auto dib = fx::Make(4, 3, 16);
    const std::vector<CPoint> all = Visit(dib.get(), CPoint(), CSize());
    ASSERT_EQ(all.size(), 12u);
    EXPECT_EQ(all[0], CPoint(0, 0));
    EXPECT_EQ(all[4], CPoint(0, 1)); // row by row from the top
    EXPECT_EQ(all[11], CPoint(3, 2));

    EXPECT_TRUE(Visit(dib.get(), CPoint(), CSize(-4, 0)).empty());

    const std::vector<CPoint> back = Visit(dib.get(), CPoint(), CSize(-4, -3));
    ASSERT_EQ(back.size(), 12u);
    EXPECT_EQ(back[0], CPoint(3, 2));
    EXPECT_EQ(back[1], CPoint(2, 2));
    EXPECT_EQ(back[4], CPoint(3, 1));
    EXPECT_EQ(back[11], CPoint(0, 0));

    // Column 12 wraps to 12 - 10 = 2, and the clip then runs from there to the right edge. A size
    // of 0 gives coordinate 0, as there is no range to wrap into.
    auto wide = fx::Make(10, 1, 16);
    CBlitData wrapped(wide.get(), CPoint(12, 0), CSize(), CSize(1, 1));
    EXPECT_EQ(wrapped.pos, CPoint(2, 0));
    EXPECT_EQ(wrapped.clip, CRect(2, 0, 10, 1));
    EXPECT_EQ(WrapCoordinate(-1, 10), 9);
    EXPECT_EQ(WrapCoordinate(5, 0), 0);
}

// The delta leads from the last visited pixel of a row to the first of the next: one stride of 20
// back in memory, and 9 pixels of 2 bytes back along the row. With a step of 2 the columns are 0,
// 2, 4, 6 and 8, so only four steps of 4 bytes are undone, and two strides are crossed.
TEST(PixelWalks, WrapDeltaMovesToTheNextRowStart) {
    const SPixelFormat f{2, 20};
    EXPECT_EQ(WrapDelta(f, 10, CSize(1, 1)), -20 - 18);
    EXPECT_EQ(WrapDelta(f, 10, CSize(-1, 1)), -20 + 18);
    EXPECT_EQ(WrapDelta(f, 10, CSize(2, 2)), -40 - 2 * 2 * 4);
}

TEST(PaintIter, FindRowEnd) {
    auto dib = fx::Make(8, 2, 16);
    fx::Fill(*dib, 0x7FFF);
    for (int x = 3; x <= 5; ++x) fx::Set(*dib, x, 0, 0x001F);
    // The corner word names the top-right pixel, which is white here, so white is the key and the
    // blue pixels 3 to 5 are not.
    std::unique_ptr<BPaintIter> iter = MakePaintIter(dib.get(), 0x80000002, 0x00FF00);
    ASSERT_TRUE(iter);
    // The scan runs from the right and returns the column after the match: the last pixel that is
    // not key is 5, giving 6. Row 1 is all key and row 9 lies below the bitmap; both give column
    // 0.
    EXPECT_EQ(iter->FindRowEnd(0x48000000, 0), CPoint(6, 0));
    EXPECT_EQ(iter->FindRowEnd(0x48000000, 1), CPoint(0, 1));
    EXPECT_EQ(iter->FindRowEnd(0x08000000, 0), CPoint(8, 0)); // first key pixel from the right
    EXPECT_EQ(iter->FindRowEnd(0x00FF0000, 0), CPoint(6, 0)); // the colour blue, equal
    EXPECT_EQ(iter->FindRowEnd(0x48000000, 9), CPoint(0, 9));
}

// Runs are cut at the bitmap's edges, and the result counts painted pixels only. Five pixels from
// x = -2 reach columns 0, 1 and 2, yet 2 are painted: (0, 0) is left as it was in these cases.
TEST(PaintIter, PaintRunClipped) {
    struct Case {
        CPoint start;
        int count, painted;
        std::vector<CPoint> pixels;
    } cases[] = {
        {CPoint(-2, 0), 5, 2, {{1, 0}, {2, 0}}}, {CPoint(0, 0), 1, 0, {}},
        {CPoint(8, 4), 5, 2, {{8, 4}, {9, 4}}},  {CPoint(-5, 1), 5, 0, {}},
        {CPoint(0, 0), 3, 2, {{1, 0}, {2, 0}}},  {CPoint(4, 5), 2, 0, {}},
    };
    for (const Case& c : cases) {
        auto dib = fx::Make(10, 5, 16);
        std::unique_ptr<BPaintIter> iter = MakePaintIter(dib.get(), 0x80000000, 0x00FF00);
        ASSERT_TRUE(iter);
        EXPECT_EQ(iter->PaintRunClipped(c.start, c.count), c.painted);
        int green = 0;
        // Counting green over the whole bitmap also catches pixels painted outside the listed
        // ones.
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 10; ++x)
                if (fx::Get(*dib, x, y) == 0x03E0) ++green;
        EXPECT_EQ(green, c.painted);
        for (CPoint p : c.pixels) EXPECT_EQ(fx::Get(*dib, p.x, p.y), 0x03E0u) << p.x << "," << p.y;
    }
}

TEST(PaintIter, RunsContinueOnTheNextRowAndStopAtTheEnd) {
    auto dib = fx::Make(4, 2, 24);
    std::unique_ptr<BPaintIter> iter = MakePaintIter(dib.get(), 0x80000000, 0x0000FF);
    ASSERT_TRUE(iter);
    // Two pixels remain on row 0 and four on row 1, so a request for 100 paints 6.
    EXPECT_EQ(iter->PaintRun(CPoint(2, 0), 100), 6);
    EXPECT_EQ(fx::Get(*dib, 1, 0), 0u);
    EXPECT_EQ(fx::Get(*dib, 3, 1), 0xFF0000u); // bytes 00 00 FF
    std::unique_ptr<BPaintIter> clone = iter->Clone();
    EXPECT_TRUE(clone->IsKey(CPoint(0, 0)));
    EXPECT_FALSE(clone->IsKey(CPoint(9, 9)));
}

// An indexed picture can only show colours of its table. When green is absent, MakePaintIter
// converts the caller's bitmap in place, so its depth changes from 8 to 16 bits.
TEST(PaintIter, PalettedPictureWithoutThePaintColourBecomes16Bit) {
    auto dib = fx::Make8(4, 4, {0x00FF0000, 0x000000FF});
    std::unique_ptr<BPaintIter> iter = MakePaintIter(dib.get(), 0x80000000, 0x00FF00);
    ASSERT_TRUE(iter);
    EXPECT_EQ(dib->GetBitCount(), 16);
    iter->PaintRun(CPoint(1, 1), 1);
    EXPECT_EQ(fx::Get(*dib, 1, 1), 0x03E0u);

    // With the colour in its table the picture stays indexed.
    auto kept = fx::Make8(4, 4, {0x00FF0000, 0x0000FF00});
    std::unique_ptr<BPaintIter> indexed = MakePaintIter(kept.get(), 0x80000000, 0x00FF00);
    ASSERT_TRUE(indexed);
    EXPECT_EQ(kept->GetBitCount(), 8);
    indexed->PaintRun(CPoint(1, 1), 1);
    EXPECT_EQ(fx::Get(*kept, 1, 1), 1u);
    // The indexed iterator refuses a colour that the table lacks.
    EXPECT_FALSE(indexed->SetPaintColour(0x123456));
}

TEST(PaintIter, NoIteratorForSpritesOrEmptyPictures) {
    CDIB empty;
    EXPECT_EQ(MakePaintIter(&empty, 0x80000000, 0), nullptr);
    EXPECT_EQ(MakePaintIter(nullptr, 0x80000000, 0), nullptr);
    auto sprite = fx::Make(4, 4, 16);
    // Size and depth would suit an iterator; the compression value alone makes MakePaintIter
    // return null.
    sprite->GetHeader()->biCompression = 5;
    EXPECT_EQ(MakePaintIter(sprite.get(), 0x80000000, 0), nullptr);
}

} // namespace
