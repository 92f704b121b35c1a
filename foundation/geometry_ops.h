#pragma once
// Small value functions on points, sizes and rectangles shared by the drawing
// code, the dialogs and the board tables, and a ping-pong frame counter.
#include <cstdint>
#include <string_view>

#include "foundation/geometry.h"

// An inclusive range of values.
struct SValueRange {
    std::int32_t low = 0;
    std::int32_t high = 0;
};

// Where a blit copies from (offset into the source) and to (rectangle inside
// the destination).
struct SPlacement {
    CPoint offset;
    CRect rect;
};

// Component-wise; b's component is taken only when strictly smaller (larger).
CPoint MinPoint(CPoint a, CPoint b);
CPoint MaxPoint(CPoint a, CPoint b);
std::int32_t ClampValue(std::int32_t v, SValueRange range);
CPoint ClampPoint(CPoint p, SValueRange range);
// Right and bottom count as inside here.
CPoint ClampPointIntoRect(CPoint p, const CRect& r);
// r moved, keeping its size, so that it lies inside bounds as far as it can.
CRect KeepRectInside(const CRect& r, const CRect& bounds);
// The part of source b that overlaps destination a, in source and in
// destination coordinates.
SPlacement PlacementOf(const CRect& a, const CRect& b);
CRect InsetRect(const CRect& r, const CRect& margins);
void InsetRectInPlace(CRect& r, const CRect& margins);
CRect IntersectRects(const CRect& a, const CRect& b);
// v x num / den when num < den (unsigned), (0, 0) for num 0, else v.
CSize ScaleByFraction(CSize v, std::int32_t num, std::int32_t den);
CPoint ScaleByFraction(CPoint v, std::int32_t num, std::int32_t den);
// Throws std::out_of_range "<name>: invalid point: (x, y)".
[[noreturn]] void ThrowInvalidPoint(std::string_view name, CPoint p);

// Runs an index 0, 1, ..., n - 1, n - 2, ..., 0, 1, ... one step per call.
struct SPingPong {
    std::int32_t n = 1;
    std::int32_t index = 0;
    std::int32_t step = 1;

    SPingPong& Step();
};
