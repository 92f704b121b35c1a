#include "graphics/image_dc.h"

#include <QPainter>

#include <cstdlib>
#include <cstring>

#include "graphics/dib.h"
#include "graphics/pixel_traits.h"

QImage DibToQImage(CDIB& dib) {
    return DibToQImage(dib, QRect(0, 0, dib.GetWidth(), std::abs(dib.GetHeight())));
}

QImage DibToQImage(CDIB& dib, const QRect& area) {
    if (dib.IsEmpty()) return QImage();
    CDIB converted;
    CDIB* source = &dib;
    if (!dib.HasPlainRows() || dib.GetBitCount() != 32) {
        if (!converted.CopyFrom(&dib, CSize(), 32) || converted.GetBitCount() != 32)
            return QImage();
        source = &converted;
    }
    const std::int32_t width = source->GetWidth();
    const std::int32_t height = source->GetHeight();
    const std::int32_t rows = std::abs(height);
    const QRect part = area & QRect(0, 0, width, rows);
    if (part.isEmpty()) return QImage();
    QImage image(part.width(), part.height(), QImage::Format_RGB32);
    if (image.isNull()) return QImage();
    const std::size_t stride = static_cast<std::size_t>(4) * width;
    for (std::int32_t y = 0; y < part.height(); ++y) {
        // Bottom-up rows unless the height says top-down.
        const std::int32_t row = part.top() + y;
        const std::int32_t memoryRow = height > 0 ? rows - 1 - row : row;
        const std::uint8_t* src = source->GetBits() + memoryRow * stride + 4 * part.left();
        auto* dst = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
        for (std::int32_t x = 0; x < part.width(); ++x)
            dst[x] = pixel::LoadU32(src + 4 * x) | 0xFF000000u;
    }
    return image;
}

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
    const int sy = bitmap.GetHeight() > 0 ? bitmap.GetHeight() - sourcePoint.y - sh : sourcePoint.y;
    QImage part = picture.copy(sx, sy, sw, sh);
    const bool mirrorX = (targetSize.cx < 0) != (sourceSize.cx < 0);
    const bool mirrorY = (targetSize.cy < 0) != (sourceSize.cy < 0);
    if (mirrorX || mirrorY) part = part.mirrored(mirrorX, mirrorY);
    const QRect target(targetSize.cx < 0 ? targetPoint.x + targetSize.cx : targetPoint.x,
                       targetSize.cy < 0 ? targetPoint.y + targetSize.cy : targetPoint.y,
                       std::abs(targetSize.cx), std::abs(targetSize.cy));
    QPainter painter(image);
    painter.drawImage(target, part);
    return sh;
}
