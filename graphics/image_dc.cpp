/*
 * Turns bitmaps of several depths and either row order into opaque 32-bit QImages with rows
 * top-down, and paints them for a device context. The conversion clips the wanted area, reads
 * plain 24-bit and 32-bit rows in place, blits just the wanted piece of plain 16-bit ones, and
 * copies other bitmaps whole to 32 bits first. StretchDIBits converts the whole bitmap, cuts out
 * the source rectangle, mirrors it if asked and draws it scaled.
 */
#include "graphics/image_dc.h"

#include <QPainter>

#include <cstdlib>
#include <cstring>

#include "graphics/dib.h"
#include "graphics/pixel_traits.h"

QImage DibToQImage(CDIB& dib) {
    return DibToQImage(dib, QRect(0, 0, dib.GetWidth(), std::abs(dib.GetHeight())));
}

namespace {

// Bottom-up rows unless the height says top-down.
std::int32_t MemoryRow(const CDIB& dib, std::int32_t row) {
    // With height 10, the picture's row 0 is row 9 in memory; with height -10 it is row 0.
    const std::int32_t height = dib.GetHeight();
    return height > 0 ? height - 1 - row : row;
}

// The part of a 24-bit bitmap read straight from its rows, as a copy to
// 32 bits reads them.
QImage TrioPart(const CDIB& dib, const QRect& part) {
    QImage image(part.width(), part.height(), QImage::Format_RGB32);
    if (image.isNull()) return QImage();
    const std::size_t stride = static_cast<std::size_t>(STrioTraits::Stride(dib.GetWidth()));
    for (std::int32_t y = 0; y < part.height(); ++y) {
        const std::uint8_t* src = dib.GetBits() + MemoryRow(dib, part.top() + y) * stride +
                                  STrioTraits::kBytes * part.left();
        auto* dst = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
        for (std::int32_t x = 0; x < part.width(); ++x)
            dst[x] = STrioTraits::ToBgrx(STrioTraits::Load(src + STrioTraits::kBytes * x)) |
                     0xFF000000u;
    }
    return image;
}

} // namespace

QImage DibToQImage(CDIB& dib, const QRect& area) {
    if (dib.IsEmpty()) return QImage();
    CDIB converted;
    CDIB* source = &dib;
    // Clipping keeps the row arithmetic below inside the bitmap: an area from x -10 to 39 on a
    // 30-wide bitmap becomes 0 to 29.
    QRect part = area & QRect(0, 0, dib.GetWidth(), std::abs(dib.GetHeight()));
    if (part.isEmpty()) return QImage();
    const bool plain = dib.HasPlainRows() && dib.GetUsedColours() == 0;
    // A paint usually covers a small piece of a large picture: only that
    // piece is read or converted.
    if (plain && dib.GetBitCount() == 24) return TrioPart(dib, part);
    if (!dib.HasPlainRows() || dib.GetBitCount() != 32) {
        if (plain && dib.GetBitCount() == 16) {
            const CSize size(part.width(), part.height());
            if (!converted.Create(size, 32) ||
                !dib.Blit(&converted, CPoint(), CPoint(part.left(), part.top()), size, kBlitCopy))
                return QImage();
            // The blit put just the piece into the converted bitmap, so it starts at the origin
            // there; the whole copy made below keeps the original coordinates.
            part.moveTo(0, 0);
        } else if (!converted.CopyFrom(&dib, CSize(), 32)) {
            return QImage();
        }
        if (converted.GetBitCount() != 32) return QImage();
        source = &converted;
    }
    QImage image(part.width(), part.height(), QImage::Format_RGB32);
    if (image.isNull()) return QImage();
    const std::size_t stride = static_cast<std::size_t>(4) * source->GetWidth();
    for (std::int32_t y = 0; y < part.height(); ++y) {
        const std::uint8_t* src =
            source->GetBits() + MemoryRow(*source, part.top() + y) * stride + 4 * part.left();
        auto* dst = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
        // The OR fills the top byte, which Format_RGB32 expects to be 0xFF.
        for (std::int32_t x = 0; x < part.width(); ++x)
            dst[x] = pixel::LoadU32(src + 4 * x) | 0xFF000000u;
    }
    return image;
}

// The image is borrowed and must outlive this context.
CImageDC::CImageDC(QImage* target) : image(target) {}

int CImageDC::StretchDIBits(CPoint targetPoint, CSize targetSize, CPoint sourcePoint,
                            CSize sourceSize, CDIB& bitmap, std::uint32_t rop) {
    if (!image || image->isNull() || rop != SRCCOPY || targetSize.cx == 0 || targetSize.cy == 0 ||
        sourceSize.cx == 0 || sourceSize.cy == 0) {
        lastError = kErrorInvalidParameter;
        return -1;
    }
    const QImage picture = DibToQImage(bitmap);
    if (picture.isNull()) {
        lastError = kErrorNotEnoughMemory;
        return -1;
    }
    // The source point counts from the bottom-left of bottom-up rows; the
    // signs of the extents only say whether to mirror.
    const int sw = std::abs(sourceSize.cx);
    const int sh = std::abs(sourceSize.cy);
    const int sx = sourcePoint.x;
    // In a 100-row bottom-up bitmap, y 10 with 20 rows gives 100 - 10 - 20 = 70, so rows 70 to 89
    // from the top are taken.
    const int sy = bitmap.GetHeight() > 0 ? bitmap.GetHeight() - sourcePoint.y - sh : sourcePoint.y;
    // Where the rectangle leaves the picture, QImage::copy fills in zero pixels.
    QImage part = picture.copy(sx, sy, sw, sh);
    // Two negative extents on one axis cancel out; only differing signs mirror.
    const bool mirrorX = (targetSize.cx < 0) != (sourceSize.cx < 0);
    const bool mirrorY = (targetSize.cy < 0) != (sourceSize.cy < 0);
    if (mirrorX || mirrorY) part = part.mirrored(mirrorX, mirrorY);
    // A negative extent runs left or up from the point: x 100 with width -40 covers 60 to 99.
    const QRect target(targetSize.cx < 0 ? targetPoint.x + targetSize.cx : targetPoint.x,
                       targetSize.cy < 0 ? targetPoint.y + targetSize.cy : targetPoint.y,
                       std::abs(targetSize.cx), std::abs(targetSize.cy));
    QPainter painter(image);
    painter.drawImage(target, part);
    return sh;
}
