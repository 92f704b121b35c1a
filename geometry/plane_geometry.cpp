/*
 * Integer geometry for equal cells laid out in a plane. Free functions turn an index into a cell
 * and back, with the vertical flag choosing whether indices run down columns or along rows. The
 * grid type places cells by their pitch, the step from one cell's origin to the next, and finds
 * the cell under a point by dividing by it; a pitch smaller than the cell makes neighbours
 * overlap. The tile layout keeps a grid size and enlarges it to hold a given count.
 */
#include "geometry/plane_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace KZ2d {

namespace {

int Sign(int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }
int NonZero(int v) { return v == 0 ? 1 : v; }
// Rounds up for a count of 0 or more and a positive divisor: 7 by 3 gives 9 / 3 = 3.
int CeilDiv(int a, int b) { return (a + b - 1) / b; }
CSize Times(CSize a, CSize b) { return {a.cx * b.cx, a.cy * b.cy}; }

}  // namespace

CSize AxisSize(int n, bool vertical) { return vertical ? CSize(0, n) : CSize(n, 0); }

CSize ProjectOnAxis(CSize s, bool vertical) {
    return vertical ? CSize(0, s.cy) : CSize(s.cx, 0);
}

int CompareAlong(CSize a, CSize b, bool vertical) {
    return Sign(vertical ? a.cy - b.cy : a.cx - b.cx);
}

int CompareAlong(CPoint a, CPoint b, bool vertical) {
    return Sign(vertical ? a.y - b.y : a.x - b.x);
}

// How far the index moves for one step in x and in y. In a grid 4 wide and 3 high, cell (2,1) has
// index 2*3 + 1 = 7 vertically and 2 + 1*4 = 6 horizontally.
CSize Stride(CSize grid, bool vertical) {
    return vertical ? CSize(grid.cy, 1) : CSize(1, grid.cx);
}

int IndexOfCell(CPoint cell, bool vertical, CSize grid) {
    CSize s = Stride(grid, vertical);
    return cell.x * s.cx + cell.y * s.cy;
}

CPoint CellOfIndex(int index, bool vertical, CSize grid) {
    if (grid.cx <= 0 || grid.cy <= 0 || (grid.cx == 1 && grid.cy == 1))
        return {0, 0};
    // With lines one cell long both strides are 1, and the remainders below would be 0 for any
    // index.
    if ((vertical ? grid.cy : grid.cx) == 1)
        return vertical ? CPoint(index, 0) : CPoint(0, index);
    CSize s = Stride(grid, vertical);
    // The axis with stride 1 takes the remainder, the other the quotient: index 7, vertical, in a
    // 4 by 3 grid gives x = 7 / 3 = 2 and y = 7 % 3 = 1.
    int x = s.cx == 1 ? index % s.cy : index / s.cx;
    int y = s.cy == 1 ? index % s.cx : index / s.cy;
    return {x, y};
}

CSize GridForCount(int count, bool vertical, CSize grid) {
    // Fit never passes a zero extent; a direct caller gets one row or column.
    if (vertical)
        return {CeilDiv(count, NonZero(grid.cy)), grid.cy};
    return {grid.cx, CeilDiv(count, NonZero(grid.cx))};
}

void MoveRectTo(CRect& rect, CPoint topLeft) { rect.MoveToXY(topLeft); }

void CenterRectOn(CRect& rect, const CRect& bounds) {
    CPoint c = bounds.CenterPoint();
    rect.MoveToXY(c.x - rect.Width() / 2, c.y - rect.Height() / 2);
}

namespace {

// The point relative to the rectangle's top left corner, in 64 bits because the tests below
// multiply coordinates by extents.
struct STriangle {
    bool inside;
    std::int64_t qx, qy, w, h;
};

STriangle Relative(const CRect& r, CPoint p) {
    return {r.PtInRect(p), std::int64_t(p.x) - r.left, std::int64_t(p.y) - r.top, r.Width(),
            r.Height()};
}

}  // namespace

bool InUpperRightHalf(const CRect& rect, CPoint p) {
    STriangle t = Relative(rect, p);
    // Compares the point with the diagonal from top left to bottom right without dividing. In a 10
    // by 20 rectangle, (5,4) gives 40 < 100 and lies in the upper right. A point on the diagonal
    // belongs to neither half.
    return t.inside && t.w * t.qy < t.h * t.qx;
}

bool InLowerLeftHalf(const CRect& rect, CPoint p) {
    STriangle t = Relative(rect, p);
    return t.inside && t.w * t.qy > t.h * t.qx;
}

bool InUpperLeftHalf(const CRect& rect, CPoint p) {
    STriangle t = Relative(rect, p);
    // The same test against the other diagonal, from top right to bottom left.
    return t.inside && t.w * t.qy < t.h * (t.w - t.qx);
}

bool InLowerRightHalf(const CRect& rect, CPoint p) {
    STriangle t = Relative(rect, p);
    return t.inside && t.h * (t.w - t.qx) < t.w * t.qy;
}

int VectorLength(CSize v) {
    double x = v.cx, y = v.cy;
    // Rounds up, so (3,4) gives 5 and (1,1) gives 2.
    return static_cast<int>(std::ceil(std::sqrt(x * x + y * y)));
}

CSize BPlaneGrid::GetOverlap() const {
    if (IsTiling())
        return {0, 0};
    CSize p = GetPitch();
    return {std::max(cell.cx - p.cx, 0), std::max(cell.cy - p.cy, 0)};
}

CPoint BPlaneGrid::CellOrigin(CPoint k) const {
    CSize p = GetPitch();
    return origin + margin + CSize(k.x * p.cx, k.y * p.cy);
}

CRect BPlaneGrid::CellRect(CPoint k) const { return CRect(CellOrigin(k), cell); }

CPoint BPlaneGrid::CellOriginAlong(int n, bool vertical) const {
    CSize a = AxisSize(n, vertical);
    return CellOrigin({a.cx, a.cy});
}

CRect BPlaneGrid::CellRectAlong(int n, bool vertical) const {
    return CRect(CellOriginAlong(n, vertical), cell);
}

// Covers whole pitches only: three cells of 10 at a pitch of 8 give 24, though the last cell ends
// at 26.
CRect BPlaneGrid::CellsRect(CSize n) const {
    return CRect(origin + margin, Times(GetPitch(), n));
}

CPoint BPlaneGrid::CellOfOffset(CSize u) const {
    CSize p = GetPitch();
    // Division cuts towards zero, so an offset of -3 at a pitch of 8 still gives cell 0.
    return {u.cx / NonZero(p.cx), u.cy / NonZero(p.cy)};
}

CPoint BPlaneGrid::CellAt(CPoint p) const {
    CSize twoM = margin + margin;
    // Undoes GridExtent: with margin 2, pitch 8, overlap 2 and no origin or gap, three cells
    // extend to 4 + 24 + 2 = 30, and 30 gives 24 / 8 = 3.
    return CellOfOffset(p - origin - twoM + gap - GetOverlap());
}

CSize BPlaneGrid::CellAt(CSize extent) const {
    CPoint k = CellAt(CPoint(extent.cx, extent.cy));
    return {k.x, k.y};
}

CPoint BPlaneGrid::HitCell(CPoint p, CSize grid) const {
    CSize v = GetOverlap();
    CPoint k = CellAt(p);
    if (v != CSize(0, 0)) {
        // Where two cells overlap, the later one wins if it is in the grid. With pitch 8, overlap
        // 2 and no margin or gap, x = 9 gives cell 1, or cell 0 when the grid is one cell wide.
        CPoint first = CellAt(p + v);
        if (first.x < grid.cx && first.y < grid.cy)
            k = first;
    }
    if (k.x < grid.cx && k.y < grid.cy)
        return k;
    return {-1, -1};
}

double BPlaneGrid::CellFraction(CPoint p) const {
    // A zero cell extent counts as 1, as the pitch does in CellAt.
    double fx = double(p.x) / NonZero(cell.cx);
    double fy = double(p.y) / NonZero(cell.cy);
    return fy > fx ? fy : fx;
}

CSize BPlaneGrid::StripSize(int n, bool vertical) const {
    return Times(GetPitch(), vertical ? CSize(1, n) : CSize(n, 1));
}

CSize BPlaneGrid::GridExtent(CSize g) const {
    // Measured from (0,0), so the origin is included. The overlap is added once, for the part of
    // the last cell that reaches past its pitch.
    return CSize(origin.x, origin.y) + margin + margin + Times(g, GetPitch()) + GetOverlap();
}

CSize BPlaneGrid::StripExtent(int n, bool vertical) const {
    return CSize(origin.x, origin.y) + margin + margin + StripSize(n, vertical) + GetOverlap();
}

CSize BPlaneGrid::BarExtent(int n, CSize t, bool vertical) const {
    return StripExtent(n, vertical) + (vertical ? CSize(t.cx, 0) : CSize(0, t.cy));
}

// A band one pitch across from the strip's start: to the right of a vertical strip, below a
// horizontal one.
CRect BPlaneGrid::StripSideRect(int n, CSize t, bool vertical) const {
    CSize p = GetPitch();
    if (vertical)
        return CRect(CPoint(origin.x + margin.cx + p.cx, origin.y + margin.cy),
                     CSize(t.cx, n * p.cy));
    return CRect(CPoint(origin.x + margin.cx, origin.y + margin.cy + p.cy), CSize(n * p.cx, t.cy));
}

// True only when the grid changed, so a caller can skip a new layout otherwise.
bool BTileLayout::Fit(CSize wanted, int count) {
    if (wanted.cx == 0 || wanted.cy == 0 || (wanted.cx == 1 && wanted.cy == 1))
        return false;
    bool h = IsHorizontal();
    CSize c = GridForCount(count, !h, wanted);
    // Only the number of lines grows, never their length: 14 items in a wanted 4 by 3 horizontal
    // grid need 4 rows and give 4 by 4, while 5 items keep 4 by 3.
    bool larger = h ? c.cy > wanted.cy : c.cx > wanted.cx;
    CSize result = larger ? c : wanted;
    if (result == grid)
        return false;
    grid = result;
    return true;
}

CPoint BTileLayout::CellOf(int index) const { return CellOfIndex(index, !IsHorizontal(), grid); }

int BTileLayout::IndexOf(CPoint cell) const { return IndexOfCell(cell, !IsHorizontal(), grid); }

// Only computes: the stored grid stays, and the result may be smaller than it.
CSize BTileLayout::GridFor(int count) const { return GridForCount(count, !IsHorizontal(), grid); }

}  // namespace KZ2d
