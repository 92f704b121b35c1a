/*
 * Stateless helpers that take values and return new ones, plus the stepping of the ping-pong
 * counter. The rectangle functions build on ClampValue and CRect::IntersectRect, so their edge
 * cases follow from those two.
 */
#include "foundation/geometry_ops.h"

#include <stdexcept>
#include <string>

CPoint MinPoint(CPoint a, CPoint b) {
    return {b.x < a.x ? b.x : a.x, b.y < a.y ? b.y : a.y};
}

CPoint MaxPoint(CPoint a, CPoint b) {
    return {b.x > a.x ? b.x : a.x, b.y > a.y ? b.y : a.y};
}

std::int32_t ClampValue(std::int32_t v, SValueRange range) {
    // The low end is tested first, which decides the result when low is above high: for 5 to 3,
    // the value 4 gives 5 and 6 gives 3.
    if (v < range.low) return range.low;
    if (v > range.high) return range.high;
    return v;
}

CPoint ClampPoint(CPoint p, SValueRange range) {
    return {ClampValue(p.x, range), ClampValue(p.y, range)};
}

CPoint ClampPointIntoRect(CPoint p, const CRect& r) {
    return {ClampValue(p.x, {r.left, r.right}), ClampValue(p.y, {r.top, r.bottom})};
}

CRect KeepRectInside(const CRect& r, const CRect& bounds) {
    // The allowed range of the top left corner: a width of 20 in bounds 0 to 100 may start at 0 to
    // 80. If r is wider than bounds the range is reversed, and r ends up flush with the left or
    // the right edge.
    const CRect corners(bounds.left, bounds.top, bounds.right - r.Width(),
                        bounds.bottom - r.Height());
    return CRect(ClampPointIntoRect(r.TopLeft(), corners), r.Size());
}

SPlacement PlacementOf(const CRect& a, const CRect& b) {
    CRect overlap;
    overlap.IntersectRect(a, b);
    SPlacement result;
    // Without overlap the intersection is all zero, so the offset means nothing and rect is empty;
    // test rect first.
    result.offset = CPoint(overlap.left - b.left, overlap.top - b.top);
    result.rect = overlap;
    result.rect.OffsetRect(-a.left, -a.top);
    return result;
}

CRect InsetRect(const CRect& r, const CRect& margins) {
    return CRect(r.left + margins.left, r.top + margins.top, r.right - margins.right,
                 r.bottom - margins.bottom);
}

void InsetRectInPlace(CRect& r, const CRect& margins) {
    r = InsetRect(r, margins);
}

CRect IntersectRects(const CRect& a, const CRect& b) {
    CRect r;
    r.IntersectRect(a, b);
    return r;
}

CSize ScaleByFraction(CSize v, std::int32_t num, std::int32_t den) {
    if (num == 0) return {0, 0};
    // As unsigned, a negative num exceeds any positive den and leaves v as it is; a den of 0 does
    // too, so it never divides.
    if (static_cast<std::uint32_t>(num) < static_cast<std::uint32_t>(den))
        return {static_cast<std::int32_t>(std::int64_t{v.cx} * num / den),
                static_cast<std::int32_t>(std::int64_t{v.cy} * num / den)};
    return v;
}

CPoint ScaleByFraction(CPoint v, std::int32_t num, std::int32_t den) {
    CSize s = ScaleByFraction(CSize(v.x, v.y), num, den);
    return {s.cx, s.cy};
}

void ThrowInvalidPoint(std::string_view name, CPoint p) {
    throw std::out_of_range(std::string(name) + ": invalid point: (" + std::to_string(p.x) + ", " +
                            std::to_string(p.y) + ")");
}

SPingPong& SPingPong::Step() {
    // A single frame has nowhere to go; without this the index would leave it.
    if (n <= 1) {
        index = 0;
        return *this;
    }
    // The direction turns before the move, so an end frame shows once per pass: for n = 3, 0, 1,
    // 2, 1, 0.
    if (step == 1 && index == n - 1) step = -1;
    if (step == -1 && index == 0) step = 1;
    index += step;
    return *this;
}
