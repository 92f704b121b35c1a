/*
 * Checks blits between small in-memory bitmaps and paints from a bitmap to a device. The blit
 * tests fill a source with recognisable values, copy it and read single target pixels back,
 * together with the size or end point the call returns. The paint tests swap the device: a
 * recording one captures the requested rectangles and operation, and an image-backed one lets the
 * resulting pixels be read. Pixel coordinates count from the top row, although the fixtures store
 * the bottom row first.
 */
#include "graphics/dib_draw.h"

#include <gtest/gtest.h>

#include <QImage>

#include "graphics/device_context.h"
#include "graphics/image_dc.h"
#include "graphics/tests/dib_fixtures.h"

namespace {

// Each pixel of a 24-bit source holds its own coordinates.
std::unique_ptr<CDIB> Coordinates(int w, int h) {
    // The 1 in the third byte sets even pixel (0, 0) apart from a blank target's 0. The scheme
    // holds for coordinates below 256.
    auto dib = fx::Make(w, h, 24);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) fx::Set(*dib, x, y, 0x010000 | (y << 8) | x);
    return dib;
}

TEST(DrawBlits, KeyedCopyFromTheTopLeftPixel) {
    auto sprite = fx::Make(3, 2, 16);
    fx::Fill(*sprite, 0x7C1F); // magenta
    fx::Set(*sprite, 1, 0, 0x001F);
    fx::Set(*sprite, 2, 1, 0x03E0);
    auto target = fx::Make(3, 2, 16);
    fx::Fill(*target, 0x1111);
    // The empty size stands for the whole source, and 0xFFFFFFFF makes the top-left pixel, 0x7C1F,
    // the key: pixels of that value leave the target's 0x1111 alone.
    EXPECT_EQ(BlitKeyed(sprite.get(), target.get(), CPoint(), CPoint(), CSize(), 0xFFFFFFFF),
              CSize(3, 2));
    EXPECT_EQ(fx::Get(*target, 0, 0), 0x1111u);
    EXPECT_EQ(fx::Get(*target, 1, 0), 0x001Fu);
    EXPECT_EQ(fx::Get(*target, 2, 1), 0x03E0u);
    EXPECT_EQ(fx::Get(*target, 0, 1), 0x1111u);
    // The colour sits in the low 24 bits under a mode of 0x18000000, or 0x28000000 for the mix;
    // 0xFFFFFFFF puts no colour there and sets the top bit instead.
    EXPECT_EQ(KeyedWord(0xFFFFFFFF), 0x98000000u);
    EXPECT_EQ(KeyedMixWord(0xFFFFFFFF), 0xA8000000u);
    EXPECT_EQ(KeyedWord(0x00F800F8), 0x18F800F8u);
}

TEST(DrawBlits, OverlapOfPlacedRectangles) {
    // Source placed at (10, 10, 50, 50), target at (30, 0, 130, 40): the source
    // area (20, 0)..(40, 30) lands at target point (0, 10).
    auto source = Coordinates(40, 40);
    auto target = fx::Make(100, 40, 24);
    // Both rectangles share one coordinate system and meet in (30, 10)..(50, 40). Taking each
    // one's own corner off that gives source (20, 0) and target (0, 10).
    EXPECT_EQ(
        BlitCopyRect(source.get(), target.get(), CRect(10, 10, 50, 50), CRect(30, 0, 130, 40)),
        CSize(20, 30));
    EXPECT_EQ(fx::Get(*target, 0, 10), 0x010000u | (0 << 8) | 20);
    EXPECT_EQ(fx::Get(*target, 19, 39), 0x010000u | (29 << 8) | 39);
    EXPECT_EQ(fx::Get(*target, 20, 10), 0u);
    EXPECT_EQ(fx::Get(*target, 0, 9), 0u);

    auto untouched = fx::Make(10, 10, 24);
    EXPECT_EQ(BlitCopyRect(source.get(), untouched.get(), CRect(0, 0, 5, 5), CRect(6, 6, 9, 9)),
              CSize());
    EXPECT_EQ(fx::Get(*untouched, 0, 0), 0u);
    EXPECT_EQ(BlitCopyRect(nullptr, untouched.get(), CRect(0, 0, 5, 5), CRect(0, 0, 5, 5)),
              CSize());
}

TEST(DrawBlits, SizeAnsweredIsTheOneAskedFor) {
    auto source = Coordinates(8, 6);
    auto small = fx::Make(3, 3, 24);
    EXPECT_EQ(BlitCopy(source.get(), small.get(), CPoint(1, 1)), CSize(8, 6)); // clipped copy
    // Only 2 x 2 pixels fit from (1, 1), yet the answer is the full 8 x 6; source pixel (1, 1)
    // lands here.
    EXPECT_EQ(fx::Get(*small, 2, 2), 0x010000u | (1 << 8) | 1);
    EXPECT_EQ(BlitCopy(source.get(), small.get(), CPoint(), CPoint(), CSize(2, 1)), CSize(2, 1));
    EXPECT_EQ(BlitCopy(nullptr, small.get(), CPoint()), CSize());
}

TEST(DrawBlits, RepeatedRows) {
    auto symbol = fx::Make(12, 3, 24);
    fx::Fill(*symbol, 0x0000FF);
    auto target = fx::Make(200, 20, 24);
    struct Case {
        CSize gap;
        int count;
        CPoint end;
    } cases[] = {
        {CSize(2, 0), 5, CPoint(10 + 70, 5)}, {CSize(-2, 0), 5, CPoint(100 - 70, 5)},
        {CSize(), 3, CPoint(100, 5 + 9)},     {CSize(2, 0), 0, CPoint(10, 5)},
        {CSize(2, 0), -1, CPoint(10, 5)},
    };
    // A copy moves the point by the symbol's width of 12 plus the gap, in the direction of the
    // gap's sign: 5 x 14 = 70. With no gap at all it moves down by the height, 3 x 3 = 9. Counts
    // of 0 and -1 return the start.
    for (const Case& c : cases) {
        const CPoint start(c.gap.cx > 0 ? 10 : 100, 5);
        EXPECT_EQ(BlitCopyRepeated(symbol.get(), target.get(), start, c.gap, c.count), c.end)
            << c.gap.cx << "," << c.gap.cy << " x" << c.count;
    }
    // The first row of copies: anchors at 10, 24, 38, 52 and 66.
    EXPECT_EQ(fx::Get(*target, 66 + 11, 5), 0x0000FFu);
    EXPECT_EQ(fx::Get(*target, 21, 5), 0x0000FFu);
    EXPECT_EQ(fx::Get(*target, 22, 5), 0u); // the gap
    EXPECT_EQ(fx::Get(*target, 23, 6), 0u);
    // Each copy moves by (1, 3): the 1 comes from the second size and the 3 is the symbol's
    // height. The 5 gives the direction and doesn't scale the step.
    EXPECT_EQ(
        BlitCopyRepeatedDir(symbol.get(), target.get(), CPoint(0, 0), CSize(0, 5), CSize(1, 0), 2),
        CPoint(2, 6));
    // Steps by the width of the part, not of the symbol: 3 x (4 + 1) = 15.
    EXPECT_EQ(BlitCopyRepeatedRect(symbol.get(), target.get(), CPoint(), CSize(1, 0),
                                   CRect(0, 0, 4, 3), 3),
              CPoint(15, 0));
}

TEST(DrawBlits, CutOut) {
    auto source = fx::Make(10, 10, 16);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) fx::Set(*source, x, y, y * 10 + x + 1);
    // Right and bottom are exclusive, so the piece holds columns 2 to 5 and rows 3 to 4: its first
    // pixel is 3 * 10 + 2 + 1 = 33 and its last 46.
    std::unique_ptr<CDIB> piece = CutOut(source.get(), CRect(2, 3, 6, 5));
    ASSERT_TRUE(piece);
    EXPECT_EQ(piece->GetBitCount(), 16);
    EXPECT_EQ(piece->GetSize(), CSize(4, 2));
    EXPECT_EQ(fx::Get(*piece, 0, 0), 33u);
    EXPECT_EQ(fx::Get(*piece, 3, 1), 46u);
    std::unique_ptr<CDIB> placed =
        CutOutPlaced(source.get(), SPlacement{CPoint(1, 0), CRect(0, 0, 3, -2)});
    EXPECT_EQ(placed->GetSize(), CSize(3, 2));
    std::unique_ptr<CDIB> none = CutOut(nullptr, CRect(0, 0, 2, 2));
    EXPECT_EQ(none->GetSize(), CSize(2, 2));
}

// Records what a paint asked the device for.
struct SRecordingDC : CDC {
    int StretchDIBits(CPoint tp, CSize ts, CPoint sp, CSize ss, CDIB&, std::uint32_t r) override {
        targetPoint = tp;
        targetSize = ts;
        sourcePoint = sp;
        sourceSize = ss;
        rop = r;
        return fail ? -1 : std::abs(ss.cy);
    }
    std::uint32_t LastError() const override { return 1400; }
    CPoint targetPoint, sourcePoint;
    CSize targetSize, sourceSize;
    std::uint32_t rop = 0;
    bool fail = false;
};

TEST(DrawPaint, SizesPassedToTheDevice) {
    auto dib = fx::Make(100, 80, 16);
    SRecordingDC dc;
    EXPECT_EQ(dib->Paint(&dc, CPoint(5, 6), CSize(-50, 200)), 80);
    EXPECT_EQ(dc.targetSize, CSize(-50, 80));
    EXPECT_EQ(dc.sourceSize, CSize(-50, 80));
    EXPECT_EQ(dc.targetPoint, CPoint(5, 6));
    EXPECT_EQ(dc.rop, SRCCOPY);

    auto square = fx::Make(40, 40, 16);
    // Centred in x, 10 + (100 - 40) / 2 = 40. The box is only 20 high, so the 40 rows are squeezed
    // into it, not cropped.
    PaintDibCentred(square.get(), &dc, CRect(10, 10, 110, 30));
    EXPECT_EQ(dc.targetPoint, CPoint(40, 10));
    EXPECT_EQ(dc.targetSize, CSize(40, 20));
    EXPECT_EQ(dc.sourceSize, CSize(40, 40));

    PaintDib(square.get(), &dc, CPoint(1, 2));
    EXPECT_EQ(dc.targetSize, CSize(40, 40));
    PaintDibStretched(square.get(), &dc, CSize(80, 20), CPoint(3, 3));
    EXPECT_EQ(dc.targetSize, CSize(80, 20));
    EXPECT_EQ(dc.sourceSize, CSize(40, 40));

    dc.fail = true;
    EXPECT_EQ(PaintDib(square.get(), &dc, CPoint()), 1400);
    // The device still fails here, so 0 and not 1400 shows that a null or empty bitmap ends the
    // call before the device's error is read.
    EXPECT_EQ(PaintDib(nullptr, &dc, CPoint()), 0);
    EXPECT_EQ(CDIB().Paint(&dc, CPoint()), 0);
}

TEST(DrawPaint, ImagesShowOurWideningNotQts) {
    // 0x0421 widens to 0x0F per channel here; a plain shift would give 0x08.
    auto dib = fx::Make(3, 2, 16);
    fx::Fill(*dib, 0x0421);
    fx::Set(*dib, 2, 0, 0x7C00); // top-right: red
    const QImage image = DibToQImage(*dib);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.pixel(0, 1), 0xFF0F0F0Fu);
    EXPECT_EQ(image.pixel(2, 0), 0xFFFF0000u);

    QImage screen(10, 10, QImage::Format_RGB32);
    screen.fill(0xFF000000u);
    CImageDC dc(&screen);
    EXPECT_EQ(PaintDib(dib.get(), &dc, CPoint(4, 5)), 2);
    EXPECT_EQ(screen.pixel(6, 5), 0xFFFF0000u);
    EXPECT_EQ(screen.pixel(4, 6), 0xFF0F0F0Fu);
    EXPECT_EQ(screen.pixel(3, 5), 0xFF000000u);
    // A negative target width mirrors: the red pixel comes out on the left.
    EXPECT_EQ(PaintDibStretched(dib.get(), &dc, CSize(-3, 2), CPoint(3, 0)), 2);
    EXPECT_EQ(screen.pixel(0, 0), 0xFFFF0000u);
    EXPECT_EQ(screen.pixel(2, 0), 0xFF0F0F0Fu);
    // Only the copy operation is known.
    EXPECT_EQ(dib->Paint(&dc, CPoint(), CSize(), CPoint(), 0x00EE0086),
              int(kErrorInvalidParameter));
}

// A part of the picture comes out as the same rectangle of the whole one,
// clipped to the picture, for bottom-up rows and for the converted depths
// (of which only the part is converted).
TEST(DrawPaint, APartOfAnImageIsThatRectangleOfTheWhole) {
    for (int bits : {32, 24, 16}) {
        auto dib = fx::Make(7, 5, bits);
        // Values differ for each pixel and don't carry between channels: the largest factor is 35,
        // and 3 * 35 = 105 fits a byte; at 16 bits the largest field is 16.
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 7; ++x)
                fx::Set(*dib, x, y, bits == 16 ? 0x0421u * (x + y) + x : 0x010203u * (1 + x + 7 * y));
        const QImage whole = DibToQImage(*dib);
        ASSERT_FALSE(whole.isNull()) << bits;
        // The pixels a copy to 32 bits has.
        CDIB wide;
        ASSERT_TRUE(wide.CopyFrom(dib.get(), CSize(), 32)) << bits;
        EXPECT_EQ(whole, DibToQImage(wide)) << bits;
        // An inner part, the row that is stored first, and one that sticks out and is clipped to 2
        // x 2.
        for (const QRect& area : {QRect(2, 1, 3, 3), QRect(0, 4, 7, 1), QRect(5, 3, 9, 9)}) {
            const QImage part = DibToQImage(*dib, area);
            const QRect inside = area & whole.rect();
            EXPECT_EQ(part, whole.copy(inside)) << bits << " at " << area.x() << "," << area.y();
        }
        EXPECT_TRUE(DibToQImage(*dib, QRect(8, 0, 2, 2)).isNull()) << bits;
    }
}

} // namespace
