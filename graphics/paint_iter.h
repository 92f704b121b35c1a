#pragma once
// Paint iterators: a walk of their own over a whole bitmap, a key colour to
// test pixels against and a paint colour to write runs with. The region
// algorithms use them through IPaintIter.
#include <cstdint>
#include <memory>

#include "foundation/geometry.h"
#include "graphics/pixel_traits.h"

class CBlitData;
class CDIB;
class BPaintIter;

// FindRowEnd flags: compare with the key instead of the colour in the low
// bits, and stop at the first pixel that differs instead of the first equal.
inline constexpr std::uint32_t kRowEndUseKey = 0x08000000;
inline constexpr std::uint32_t kRowEndSkipEqual = 0x40000000;

class IPaintIter {
public:
    // Colour words as in blit modes (bit 31: a corner pixel). False when an
    // 8-bit bitmap has no such colour; the old value stays.
    virtual bool SetKeyColour(std::uint32_t word) = 0;
    virtual bool SetPaintColour(std::uint32_t word) = 0;
    // Whether the pixel at a point is the key colour (false outside).
    virtual bool IsKey(CPoint point) = 0;
    // Scans row y from the right: (x + 1, y) at the first stop, (0, y) when
    // the scan leaves the row.
    virtual CPoint FindRowEnd(std::uint32_t flags, std::int32_t y) = 0;
    // Writes the paint colour to count pixels from start on, running on into
    // the next rows; stops at the end of the bitmap. Answers the pixels written.
    virtual std::int32_t PaintRun(CPoint start, std::int32_t count) = 0;
    virtual ~IPaintIter() = default;
    virtual std::unique_ptr<BPaintIter> Clone() const = 0;
};

class BPaintIter : public IPaintIter {
public:
    explicit BPaintIter(const CBlitData& walk);
    ~BPaintIter() override;
    // A run clipped to its row; the top-left pixel is never painted.
    std::int32_t PaintRunClipped(CPoint start, std::int32_t count);
    CSize BitmapSize() const;

protected:
    std::unique_ptr<CBlitData> data;
};

// A paint iterator for the walk's bit count, on a copy of the walk; none
// for other bit counts.
std::unique_ptr<BPaintIter> NewPaintIter(const CBlitData& walk);
// A paint iterator over a whole bitmap, keyed and painting as given. A
// bitmap with a colour table that lacks the paint colour is first turned
// into 16 bits. None for a bitmap no iterator supports.
std::unique_ptr<BPaintIter> MakePaintIter(CDIB* bitmap, std::uint32_t keyWord, COLORREF paint);
