/*
 * Sets up and bounds a stepped walk over a bitmap's pixels, and picks the typed iterator that
 * follows it. The constructor wraps the origin into the bitmap, turns the extent's signs into step
 * directions and lets ClipTo fix the clip and start pixel. An iterator copies the step, pixel
 * address and row jump when built, so call ClipTo before making one.
 */
#include "graphics/blit_data.h"

#include <algorithm>
#include <cstdlib>

#include "graphics/blit_iter.h"
#include "graphics/dib.h"

namespace {
std::int32_t Sign(std::int32_t v) {
    return v > 0 ? 1 : (v < 0 ? -1 : 0);
}
} // namespace

std::int32_t WrapCoordinate(std::int32_t v, std::int32_t n) {
    if (n <= 0) return 0;
    if (v >= 0 && v < n) return v;
    // The remainder takes the sign of v: -3 in a width of 10 gives -3, then 7.
    const std::int32_t m = v % n;
    return m < 0 ? m + n : m;
}

CPoint StartCorner(const CRect& r, CSize step) {
    // The right edge is exclusive, so a backward walk starts one pixel inside it.
    const std::int32_t x = step.cx > 0 ? r.left : (step.cx < 0 ? r.right - 1 : 0);
    const std::int32_t y = step.cy > 0 ? r.top : (step.cy < 0 ? r.bottom - 1 : 0);
    return CPoint(x, y);
}

std::int32_t WrapDelta(const SPixelFormat& format, std::int32_t width, CSize step) {
    const std::int32_t rowDelta = -format.stride * step.cy;
    if (step.cx == 0) return rowDelta;
    // Takes back the bytes stepped along the row. With width 10, step 3 and 3 bytes per pixel,
    // columns 0, 3, 6 and 9 are visited, so 3 steps or 27 bytes are undone.
    return rowDelta - format.bytesPerPixel * step.cx * ((width - 1) / std::abs(step.cx));
}

CBlitData::CBlitData(CDIB* bitmap, CPoint origin, CSize extent, CSize stepIn)
    : dib(bitmap), size(DibSize(bitmap)), step(stepIn) {
    pos = CPoint(WrapCoordinate(origin.x, size.cx), WrapCoordinate(origin.y, size.cy));
    clip = CRect(pos.x, pos.y, pos.x, pos.y);
    // A walk that would never move stays empty.
    if (step.cx == 0 || step.cy == 0) return;
    if (extent == CSize()) {
        CBlitData::ClipTo(size);
        return;
    }
    // The origin stays the clip's left edge even when walking backwards: origin 2, extent -4 and
    // step 1 give clip 2 to 6, visited as 5, 4, 3, 2. A negative step with a negative extent walks
    // forwards.
    step.cx *= Sign(extent.cx);
    step.cy *= Sign(extent.cy);
    CBlitData::ClipTo(CSize(std::abs(extent.cx), std::abs(extent.cy)));
}

CBlitData::~CBlitData() = default;

CSize CBlitData::OutputSize() const {
    return clip.Size();
}

void CBlitData::ClipTo(CSize extent) {
    if (extent == clip.Size()) return;
    // In 64 bits, so that a huge extent cannot wrap around.
    const auto right = std::min<std::int64_t>(std::int64_t(clip.left) + extent.cx, size.cx);
    const auto bottom = std::min<std::int64_t>(std::int64_t(clip.top) + extent.cy, size.cy);
    CRect wanted(clip.left, clip.top, static_cast<std::int32_t>(right),
                 static_cast<std::int32_t>(bottom));
    clip.IntersectRect(wanted, CRect(0, 0, size.cx, size.cy));
    // A backward walk starts from the far edge, which may just have moved.
    pos = StartCorner(clip, step);
}

bool CBlitData::Prepare(const SPixelFormat&) {
    return false;
}

// Iterators call this only when Prepare returned true, so a plain walk's null is not read.
const std::uint8_t* CBlitData::FilteredPixel(const std::uint8_t*) {
    return nullptr;
}

const std::uint8_t* CBlitData::PaletteEntry(const std::uint8_t* p) {
    return ColourTable() + 4 * std::size_t(*p);
}

std::uint8_t* CBlitData::PixelAddress(const SPixelFormat& format, CPoint p) const {
    // Row 0 is the last in memory: at height 100 it lies 99 strides in.
    return dib->GetBits() + std::ptrdiff_t(format.stride) * (size.cy - 1 - p.y) +
           std::ptrdiff_t(p.x) * format.bytesPerPixel;
}

int CBlitData::BitCount() const {
    return dib && dib->HasPlainRows() ? dib->GetBitCount() : 0;
}

const std::uint8_t* CBlitData::ColourTable() const {
    return dib ? dib->GetColourTable() : nullptr;
}

std::uint32_t CBlitData::UsedColours() const {
    return dib ? dib->GetUsedColours() : 0;
}

int CBlitData::FindColour(COLORREF colour) const {
    const std::uint8_t* table = ColourTable();
    if (!table) return -1;
    const std::uint32_t wanted = pixel::ColourToBgrx(colour);
    const std::uint32_t n = UsedColours();
    for (std::uint32_t i = 0; i < n; ++i)
        if (pixel::LoadU32(table + 4 * i) == wanted) return static_cast<int>(i);
    return -1;
}

// These match the extern declarations in blit_iter.h, which stop other files from instantiating
// the templates implicitly.
template class TBlitIter<SByteTraits>;
template class TBlitIter<SWordTraits>;
template class TBlitIter<STrioTraits>;
template class TBlitIter<SQuadTraits>;

// The iterator keeps a pointer to the walk and moves its position, so the walk must outlive it.
std::unique_ptr<IBlitIter> NewBlitIter(CBlitData& walk) {
    if (!walk.IsInside()) return nullptr;
    switch (walk.BitCount()) {
    case 8:
        return std::make_unique<TBlitIter<SByteTraits>>(&walk);
    case 16:
        return std::make_unique<TBlitIter<SWordTraits>>(&walk);
    case 24:
        return std::make_unique<TBlitIter<STrioTraits>>(&walk);
    case 32:
        return std::make_unique<TBlitIter<SQuadTraits>>(&walk);
    default:
        return nullptr;
    }
}
