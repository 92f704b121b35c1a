#pragma once
// Integer plane geometry of regular grids of equal cells: cell coordinates,
// linear tile numbers and pixel positions, and the tile layouts that decide
// how many columns and rows a number of tiles needs.
#include "foundation/geometry.h"

namespace KZ2d {

// (0, n) when vertical, else (n, 0).
CSize AxisSize(int n, bool vertical);
// The component of s along the axis, the other one zero.
CSize ProjectOnAxis(CSize s, bool vertical);
// The sign of a - b along the axis.
int CompareAlong(CSize a, CSize b, bool vertical);
int CompareAlong(CPoint a, CPoint b, bool vertical);
// How far the tile number moves per column (cx) and per row (cy).
CSize Stride(CSize grid, bool vertical);
int IndexOfCell(CPoint cell, bool vertical, CSize grid);
CPoint CellOfIndex(int index, bool vertical, CSize grid);
// The grid that holds count tiles while the extent across the flow stays.
CSize GridForCount(int count, bool vertical, CSize grid);
void MoveRectTo(CRect& rect, CPoint topLeft);
void CenterRectOn(CRect& rect, const CRect& bounds);
// Triangle halves of a rectangle cut by its diagonals; a point on the
// diagonal belongs to neither half.
bool InUpperRightHalf(const CRect& rect, CPoint p);
bool InLowerLeftHalf(const CRect& rect, CPoint p);
bool InUpperLeftHalf(const CRect& rect, CPoint p);
bool InLowerRightHalf(const CRect& rect, CPoint p);
// The length of the vector, rounded up.
int VectorLength(CSize v);

class IPlaneGrid {
public:
    virtual void SetStep(CSize step) = 0;
    virtual CSize GetPitch() const = 0;
    virtual void SetCellSize(CSize cell) = 0;
    virtual const CSize& GetCellSize() const = 0;
    virtual bool IsTiling() const = 0;

protected:
    // Grids are destroyed through their concrete type.
    ~IPlaneGrid() = default;
};

class BPlaneGrid : public IPlaneGrid {
public:
    CPoint origin;
    CSize margin;
    CSize gap;
    CSize cell;

    CSize GetPitch() const override { return gap + cell; }
    void SetCellSize(CSize c) override { cell = c; }
    const CSize& GetCellSize() const override { return cell; }

    // How far neighbouring cells cover each other; zero for a tiling.
    CSize GetOverlap() const;
    CPoint CellOrigin(CPoint k) const;
    CRect CellRect(CPoint k) const;
    CPoint CellOriginAlong(int n, bool vertical) const;
    CRect CellRectAlong(int n, bool vertical) const;
    CRect CellsRect(CSize n) const;
    // The cell under a point.
    CPoint CellAt(CPoint p) const;
    // The number of whole cells that fit in an extent.
    CSize CellAt(CSize extent) const;
    // The cell under a point inside grid, or (-1, -1).
    CPoint HitCell(CPoint p, CSize grid) const;
    // How far into a cell a point in the cell's own coordinates lies.
    double CellFraction(CPoint p) const;
    CSize StripSize(int n, bool vertical) const;
    CSize GridExtent(CSize grid) const;
    CSize StripExtent(int n, bool vertical) const;
    CSize BarExtent(int n, CSize thickness, bool vertical) const;
    CRect StripSideRect(int n, CSize thickness, bool vertical) const;

protected:
    BPlaneGrid() = default;
    BPlaneGrid(CPoint o, CSize m, CSize g, CSize c) : origin(o), margin(m), gap(g), cell(c) {}
    ~BPlaneGrid() = default;

private:
    // (p - O - 2M + G) / P, a zero pitch component counting as 1.
    CPoint CellOfOffset(CSize u) const;
};

// A grid whose cells never overlap.
class CPlaneTiling : public BPlaneGrid {
public:
    CPlaneTiling() = default;
    CPlaneTiling(int a, int m, int g, CSize c) : BPlaneGrid({a, a}, {m, m}, {g, g}, c) {}
    CPlaneTiling(CPoint o, int g, CSize c) : BPlaneGrid(o, {0, 0}, {g, g}, c) {}
    CPlaneTiling(CPoint o, CSize g, CSize c) : BPlaneGrid(o, {0, 0}, g, c) {}

    void SetStep(CSize) override {}
    bool IsTiling() const override { return true; }
};

// A grid with an explicit step, so cells may cover each other.
class CPlaneCovering : public BPlaneGrid {
public:
    CSize pitch;

    CPlaneCovering(int a, int m, int g, CSize c) : BPlaneGrid({a, a}, {m, m}, {g, g}, c) {}

    void SetStep(CSize s) override { pitch = margin + s; }
    CSize GetPitch() const override { return pitch; }
    bool IsTiling() const override { return pitch.cx >= cell.cx && pitch.cy >= cell.cy; }
};

// The columns and rows of tiles numbered 0, 1, 2 ...
class BTileLayout {
public:
    CSize grid{2, 2};

    virtual ~BTileLayout() = default;
    virtual CSize TileSize() const = 0;
    virtual bool IsHorizontal() const = 0;

    // Takes the wanted grid, grown along the flow to hold count tiles;
    // true when the grid changed.
    bool Fit(CSize wanted, int count);
    CPoint CellOf(int index) const;
    int IndexOf(CPoint cell) const;
    CSize GridFor(int count) const;
    bool SameGrid(CSize s) const { return s == grid; }
};

}  // namespace KZ2d
