#pragma once
// The display boundary: bitmaps shown through QImage. Pixels are converted
// by our own blit code (to 32 bits) and only then handed to Qt, so that
// Qt's own format conversions never touch game pixels.
#include <QImage>

#include "graphics/device_context.h"

class CDIB;

// The bitmap as an opaque 32-bit image (rows top-down); a null image when
// the bitmap is empty or cannot be converted. Sprites are decoded first.
QImage DibToQImage(CDIB& dib);
// The part of the bitmap inside `area` (top-down coordinates, clipped to
// the bitmap), the same way; a paint of a small region converts only that.
QImage DibToQImage(CDIB& dib, const QRect& area);

// A device context that paints into a QImage (Format_RGB32 or ARGB32).
class CImageDC : public CDC {
public:
    explicit CImageDC(QImage* target);
    int StretchDIBits(CPoint targetPoint, CSize targetSize, CPoint sourcePoint, CSize sourceSize,
                      CDIB& bitmap, std::uint32_t rop) override;
    std::uint32_t LastError() const override { return lastError; }

private:
    QImage* image;
    std::uint32_t lastError = 0;
};
