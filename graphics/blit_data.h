#pragma once
// One walk over a rectangle of a bitmap: the bitmap, the clip of pixels the
// walk visits, its step and the current pixel. Coordinates count y from the
// top row; rows lie bottom-up in memory. Every blit, paint and shrink pass
// walks one of these.
#include <cstdint>

#include "foundation/geometry.h"
#include "graphics/pixel_traits.h"

class CDIB;

// Bytes per pixel and row stride of one bitmap in one format.
struct SPixelFormat {
    std::int32_t bytesPerPixel = 0;
    std::int32_t stride = 0;
};

class CBlitData {
public:
    // The origin is brought into the bitmap (WrapCoordinate). An extent of
    // 0 x 0 walks to the bitmap's right and bottom edges; otherwise a
    // negative component walks that axis backwards, and a zero component
    // (or a zero step) gives an empty clip.
    CBlitData(CDIB* bitmap, CPoint origin, CSize extent, CSize step);
    CBlitData(const CBlitData&) = default;
    CBlitData& operator=(const CBlitData&) = default;
    virtual ~CBlitData();

    // Width and height of the clip.
    virtual CSize OutputSize() const;
    // Narrows the walk to an extent from the clip's top-left corner and
    // restarts it; an extent equal to the clip's size changes nothing.
    virtual void ClipTo(CSize extent);
    // False for a plain walk; a convolving walk builds its filter here.
    virtual bool Prepare(const SPixelFormat& format);
    // The filtered sample for the source pixel at p; a plain walk has none.
    virtual const std::uint8_t* FilteredPixel(const std::uint8_t* p);
    // The colour-table entry (4 bytes) of the 8-bit pixel at p.
    virtual const std::uint8_t* PaletteEntry(const std::uint8_t* p);

    bool IsInside() const { return clip.PtInRect(pos); }
    // Moves one step; true when the walk wrapped to its next row.
    bool Advance() {
        pos.x += step.cx;
        if (step.cx >= 1) {
            if (pos.x >= clip.right) {
                pos.x = clip.left;
                pos.y += step.cy;
                return true;
            }
        } else if (pos.x < clip.left) {
            pos.x = clip.right - 1;
            pos.y += step.cy;
            return true;
        }
        return false;
    }
    std::uint8_t* PixelAddress(const SPixelFormat& format, CPoint p) const;
    // Bits per pixel of a bitmap with plain rows; 0 without one, so that a
    // run-length sprite never gets a pixel iterator.
    int BitCount() const;
    const std::uint8_t* ColourTable() const;
    // Entries of the colour table in use (biClrUsed); 0 without a header.
    std::uint32_t UsedColours() const;
    // Index of the first used colour-table entry equal to the colour (its
    // extra byte against the reserved byte), or -1.
    int FindColour(COLORREF colour) const;

    CDIB* dib = nullptr;
    CSize size;
    CSize step;
    CRect clip;
    CPoint pos;
};

// v brought into 0 .. n - 1 (negative values count from the far end); 0
// when n is 0.
std::int32_t WrapCoordinate(std::int32_t v, std::int32_t n);
// The first pixel a walk of this step visits in a rectangle.
CPoint StartCorner(const CRect& r, CSize step);
// Byte distance from the last pixel a walk visits in a row to the first it
// visits in the next row, for a clip of the given width.
std::int32_t WrapDelta(const SPixelFormat& format, std::int32_t width, CSize step);
