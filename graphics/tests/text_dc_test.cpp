/*
 * Checks text rendering into bitmaps and onto device-independent pictures, together with the
 * copying of a bitmap into a packed picture. RenderText draws into a CBitmap, and DrawTextOnDib
 * puts the same rendering on a picture while leaving out the pixels in the colour found at the
 * drawing point. The tests judge results pixel by pixel, so they depend on glyphs without blended
 * edges. Image pixels hold red in the high byte and COLORREF holds it in the low one, so the same
 * colour is written differently in the two kinds of check.
 */
#include "graphics/text_dc.h"

#include <gtest/gtest.h>

#include "graphics/dib.h"
#include "graphics/dib_draw.h"
#include "graphics/image_dc.h"
#include "graphics/tables/colour_tables.h"
#include "graphics/tables/font_table.h"
#include "graphics/tests/dib_fixtures.h"

namespace {

CFont* TextFont() {
    // The font is made on the first call and shared by the tests. The pointer stays good until the
    // program ends, and callers must not delete it.
    static CFont font;
    if (!font.HasFont()) font.CreateFont(-14, 700, false, 0, "Arial");
    return &font;
}

// A missing text colour becomes white. A missing background is chosen against the text: white
// behind black text, black behind the red and white used here.
TEST(TextDC, DefaultColours) {
    KZ::CTextDC blackText(RGB(0, 0, 0), kNoColour);
    EXPECT_EQ(blackText.GetBkColour(), RGB(255, 255, 255));
    KZ::CTextDC red(RGB(255, 0, 0), kNoColour);
    EXPECT_EQ(red.GetBkColour(), RGB(0, 0, 0));
    KZ::CTextDC none(kNoColour, kNoColour);
    EXPECT_EQ(none.GetTextColour(), RGB(255, 255, 255));
    EXPECT_EQ(none.GetBkColour(), RGB(0, 0, 0));
    KZ::CTextDC plain;
    EXPECT_EQ(plain.GetTextColour(), RGB(255, 255, 255));
    EXPECT_TRUE(plain.IsUsable());
}

TEST(TextDC, RenderedGlyphsHaveNoFringe) {
    CBitmap bitmap;
    CSize size;
    // The return value is the background colour used, and an empty bitmap is created in the size
    // of the text.
    EXPECT_EQ(RenderText(&bitmap, "Quorvel", TextFont(), RGB(255, 255, 0), RGB(0, 0, 255), &size),
              RGB(0, 0, 255));
    ASSERT_TRUE(bitmap.HasHandle());
    EXPECT_EQ(bitmap.GetSize(), size);
    EXPECT_GT(size.cx, 20);
    int glyph = 0;
    for (int y = 0; y < size.cy; ++y)
        for (int x = 0; x < size.cx; ++x) {
            const QRgb p = bitmap.Image().pixel(x, y) & 0xFFFFFF;
            // Any blended edge pixel would be a third colour and fail here. The assert stops at
            // the first one instead of listing hundreds.
            ASSERT_TRUE(p == 0x0000FF || p == 0xFFFF00) << x << "," << y << " " << std::hex << p;
            glyph += p == 0xFFFF00;
        }
    EXPECT_GT(glyph, 30);
}

TEST(TextDC, RenderIntoAnExistingBitmapKeepsItsContents) {
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(CSize(200, 40)));
    bitmap.Image().fill(qRgb(0, 128, 0));
    CSize size;
    RenderText(&bitmap, "i", TextFont(), RGB(255, 255, 255), RGB(0, 0, 0), &size);
    EXPECT_EQ(bitmap.GetSize(), CSize(200, 40));
    // No fill with the background: the far corner is still green, and the
    // glyph went on top.
    EXPECT_EQ(bitmap.Image().pixel(199, 39) & 0xFFFFFF, 0x008000u);
    int white = 0, black = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 200; ++x) {
            const QRgb p = bitmap.Image().pixel(x, y) & 0xFFFFFF;
            // The comparisons add 0 or 1, so these are plain pixel counts.
            white += p == 0xFFFFFF;
            black += p == 0;
        }
    EXPECT_GT(white, 0);
    // The black background passed in does not show up anywhere: only the glyph pixels are written
    // to a bitmap that already exists.
    EXPECT_EQ(black, 0);
}

TEST(TextDC, PackedCopyOfABitmap) {
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(CSize(3, 2)));
    bitmap.Image().fill(qRgb(10, 20, 30));
    bitmap.Image().setPixel(0, 0, qRgb(255, 0, 8));
    CDIB dib;
    ASSERT_TRUE(dib.FromBitmap(&bitmap));
    EXPECT_EQ(dib.GetBitCount(), 32);
    EXPECT_EQ(dib.GetSize(), CSize(3, 2));
    EXPECT_EQ(dib.GetPixelColour(CPoint(0, 0)), RGB(255, 0, 8));
    EXPECT_EQ(dib.GetPixelColour(CPoint(2, 1)), RGB(10, 20, 30));
    // The last argument is the depth, where 16 narrows the copy. The middle one has to be 0; a 1
    // gives null below.
    HGLOBAL narrow = DibFromBitmap(&bitmap, 0, 16);
    ASSERT_TRUE(narrow);
    CDIB d16;
    // The handle is moved in, so d16 holds the block from here on and narrow must not be used
    // again.
    ASSERT_TRUE(d16.AttachGlobal(std::move(narrow)));
    EXPECT_EQ(d16.GetBitCount(), 16);
    // Five bits a channel: red 255 becomes 31 in bits 10 to 14, and blue 8 becomes 1.
    EXPECT_EQ(fx::Get(d16, 0, 0), (31u << 10) | 1u);
    EXPECT_EQ(DibFromBitmap(&bitmap, 1, 0), nullptr);
    // A bitmap without a handle gives a null block, and FromBitmap fails and leaves the picture
    // empty.
    CBitmap none;
    EXPECT_EQ(DibFromBitmap(&none, 0, 0), nullptr);
    CDIB empty;
    EXPECT_FALSE(empty.FromBitmap(&none));
    EXPECT_TRUE(empty.IsEmpty());
}

// Text drawn on a picture half red, half grey, at a point on the red half:
// every pixel of the rendered bitmap that is red is left alone, even where
// the picture under it is grey; the glyphs are copied.
TEST(TextDC, DrawTextOnDibKeysOutTheColourAtThePoint) {
    for (int bits : {16, 24, 32}) {
        auto target = fx::Make(120, 30, bits);
        ASSERT_TRUE(target);
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 120; ++x)
                fx::Set(*target, x, y,
                        x < 10 ? (bits == 16 ? 0x7C00u : 0xFF0000u)
                               : (bits == 16 ? 0x4210u : 0x808080u));
        // Keeps the picture as it was, so that untouched pixels can be compared after the drawing.
        auto before = fx::Make(120, 30, bits);
        BlitCopy(target.get(), before.get(), CPoint());
        // Read before the drawing, at the point used for it. With x = 2 it lies in the red strip,
        // and as background for RenderText it gives the bitmap to compare with.
        const COLORREF key = target->GetPixelColour(CPoint(2, 2));
        CBitmap rendered;
        CSize size;
        RenderText(&rendered, "Wm", TextFont(), RGB(255, 255, 255), key, &size);
        const CSize drawn =
            DrawTextOnDib(target.get(), CPoint(2, 2), "Wm", TextFont(), RGB(255, 255, 255));
        EXPECT_EQ(drawn, size) << bits;
        int copied = 0;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 120; ++x) {
                // The rendered bitmap has its corner at (2, 2) on the target, so the point is
                // subtracted before looking into it, and points outside count as no glyph.
                const int rx = x - 2, ry = y - 2;
                const bool inside = rx >= 0 && ry >= 0 && rx < size.cx && ry < size.cy;
                const bool glyph =
                    inside && (rendered.Image().pixel(rx, ry) & 0xFFFFFF) != 0xFF0000;
                const COLORREF now = target->GetPixelColour(CPoint(x, y));
                if (glyph) {
                    EXPECT_EQ(now, RGB(255, 255, 255)) << bits << " " << x << "," << y;
                    ++copied;
                } else {
                    EXPECT_EQ(now, before->GetPixelColour(CPoint(x, y)))
                        << bits << " " << x << "," << y;
                }
            }
        EXPECT_GT(copied, 20) << bits;
    }
}

TEST(TextDC, TextBoxes) {
    auto target = fx::Make(100, 40, 16);
    fx::Fill(*target, 0);
    const CSize drawn =
        DrawTextBoxOnDib(target.get(), CPoint(0, 0), "Hi", TextFont(), RGB(255, 255, 255),
                         DT_CENTER | DT_SINGLELINE | DT_VCENTER, CSize(100, 40));
    // The result is the size of the box and not that of the text.
    EXPECT_EQ(drawn, CSize(100, 40));
    // Centred: nothing lit near the left edge, something in the middle.
    int left = 0, middle = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 100; ++x) {
            // The background of the text is black like the filled picture, so any pixel that is
            // not 0 belongs to a glyph.
            if (target->GetPixelColour(CPoint(x, y)) == 0) continue;
            (x < 30 ? left : middle)++;
        }
    EXPECT_EQ(left, 0);
    EXPECT_GT(middle, 0);
}

} // namespace
