/*
 * Plain 32-bit values for drawing arithmetic, all usable in constant expressions. A size doubles
 * as a displacement: adding one to a point moves it, and subtracting two points gives one. A
 * rectangle stores just its four edges and works out width, height and emptiness from them on each
 * call. Edges are kept as given, even reversed, until NormalizeRect puts them in order.
 * IntersectRect and UnionRect overwrite the object they are called on and answer whether the
 * result holds any area.
 */
#pragma once
// Points, sizes and rectangles of the drawing code, dialogs and board tables.
// Rectangles keep the platform's rules: right and bottom are exclusive, a
// rectangle with right <= left or bottom <= top is empty, and the size is
// (right - left, bottom - top). Conversion to Qt lives in qt_geometry.h only.
#include <cstdint>

struct CSize {
    std::int32_t cx = 0;
    std::int32_t cy = 0;

    constexpr CSize() = default;
    constexpr CSize(std::int32_t w, std::int32_t h) : cx(w), cy(h) {}

    constexpr bool operator==(const CSize&) const = default;
    constexpr CSize operator+(CSize o) const { return {cx + o.cx, cy + o.cy}; }
    constexpr CSize operator-(CSize o) const { return {cx - o.cx, cy - o.cy}; }
    constexpr CSize operator-() const { return {-cx, -cy}; }
    constexpr CSize& operator+=(CSize o) { return cx += o.cx, cy += o.cy, *this; }
    constexpr CSize& operator-=(CSize o) { return cx -= o.cx, cy -= o.cy, *this; }
};

struct CPoint {
    std::int32_t x = 0;
    std::int32_t y = 0;

    constexpr CPoint() = default;
    constexpr CPoint(std::int32_t px, std::int32_t py) : x(px), y(py) {}

    constexpr bool operator==(const CPoint&) const = default;
    constexpr CPoint operator+(CSize s) const { return {x + s.cx, y + s.cy}; }
    constexpr CPoint operator-(CSize s) const { return {x - s.cx, y - s.cy}; }
    constexpr CPoint operator+(CPoint p) const { return {x + p.x, y + p.y}; }
    constexpr CPoint operator-() const { return {-x, -y}; }
    // The offset from p to this point.
    constexpr CSize operator-(CPoint p) const { return {x - p.x, y - p.y}; }
    constexpr CPoint& operator+=(CSize s) { return x += s.cx, y += s.cy, *this; }
    constexpr CPoint& operator-=(CSize s) { return x -= s.cx, y -= s.cy, *this; }
    constexpr void Offset(std::int32_t dx, std::int32_t dy) { x += dx, y += dy; }
};

struct CRect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;

    constexpr CRect() = default;
    constexpr CRect(std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t b)
        : left(l), top(t), right(r), bottom(b) {}
    // A size of (4, 3) at (10, 20) gives the edges 10, 20, 14, 23. A negative width or height
    // gives reversed edges, which count as empty.
    constexpr CRect(CPoint topLeft, CSize size)
        : left(topLeft.x), top(topLeft.y), right(topLeft.x + size.cx), bottom(topLeft.y + size.cy) {
    }
    constexpr CRect(CPoint topLeft, CPoint bottomRight)
        : left(topLeft.x), top(topLeft.y), right(bottomRight.x), bottom(bottomRight.y) {}

    constexpr bool operator==(const CRect&) const = default;

    // Negative when the edges are reversed, so check IsRectEmpty before using it as a length.
    constexpr std::int32_t Width() const { return right - left; }
    constexpr std::int32_t Height() const { return bottom - top; }
    constexpr CSize Size() const { return {Width(), Height()}; }
    constexpr CPoint TopLeft() const { return {left, top}; }
    constexpr CPoint BottomRight() const { return {right, bottom}; }
    // The division drops the fraction toward zero: edges 0 and 5 give 2, edges -5 and 0 give -2.
    constexpr CPoint CenterPoint() const { return {(left + right) / 2, (top + bottom) / 2}; }

    constexpr bool IsRectEmpty() const { return right <= left || bottom <= top; }
    // Narrower than empty: (5, 5, 5, 5) is empty but not null.
    constexpr bool IsRectNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
    // Left and top are inside, right and bottom are not.
    constexpr bool PtInRect(CPoint p) const {
        return p.x >= left && p.x < right && p.y >= top && p.y < bottom;
    }

    constexpr void SetRect(std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t b) {
        left = l, top = t, right = r, bottom = b;
    }
    constexpr void SetRectEmpty() { SetRect(0, 0, 0, 0); }
    constexpr void OffsetRect(std::int32_t dx, std::int32_t dy) {
        left += dx, right += dx, top += dy, bottom += dy;
    }
    constexpr void OffsetRect(CSize s) { OffsetRect(s.cx, s.cy); }
    constexpr void OffsetRect(CPoint p) { OffsetRect(p.x, p.y); }
    // Shifts by the distance from the present corner, so the size stays: (10, 20, 30, 50) moved to
    // (0, 5) becomes (0, 5, 20, 35).
    constexpr void MoveToXY(std::int32_t x, std::int32_t y) { OffsetRect(x - left, y - top); }
    constexpr void MoveToXY(CPoint p) { MoveToXY(p.x, p.y); }
    // Both sides move, so the width grows by twice dx and the height by twice dy.
    constexpr void InflateRect(std::int32_t dx, std::int32_t dy) {
        left -= dx, top -= dy, right += dx, bottom += dy;
    }
    // Taking off more than half the width reverses the edges: 0 and 4 deflated by 3 become 3 and
    // 1, an empty rectangle.
    constexpr void DeflateRect(std::int32_t dx, std::int32_t dy) { InflateRect(-dx, -dy); }
    constexpr void NormalizeRect() {
        if (left > right) {
            std::int32_t t = left;
            left = right;
            right = t;
        }
        if (top > bottom) {
            std::int32_t t = top;
            top = bottom;
            bottom = t;
        }
    }

    // The overlap of a and b; empty (all zero) when they do not meet.
    constexpr bool IntersectRect(const CRect& a, const CRect& b) {
        // Built apart from this object, so a or b may be the object itself. (0, 0, 10, 10) and (6,
        // 4, 20, 8) give (6, 4, 10, 8).
        CRect r(a.left > b.left ? a.left : b.left, a.top > b.top ? a.top : b.top,
                a.right < b.right ? a.right : b.right, a.bottom < b.bottom ? a.bottom : b.bottom);
        // Rectangles that only touch do not meet: a right edge of 10 against a left edge of 10
        // leaves no width.
        if (a.IsRectEmpty() || b.IsRectEmpty() || r.IsRectEmpty()) {
            SetRectEmpty();
            return false;
        }
        *this = r;
        return true;
    }
    // The smallest rectangle holding both; an empty one does not count.
    constexpr bool UnionRect(const CRect& a, const CRect& b) {
        // Empty inputs are sorted out first because their edges would still stretch the result: an
        // empty (0, 0, 0, 0) joined with (5, 5, 6, 8) must stay (5, 5, 6, 8).
        if (a.IsRectEmpty()) {
            if (b.IsRectEmpty()) {
                SetRectEmpty();
                return false;
            }
            *this = b;
            return true;
        }
        if (b.IsRectEmpty()) {
            *this = a;
            return true;
        }
        *this =
            CRect(a.left < b.left ? a.left : b.left, a.top < b.top ? a.top : b.top,
                  a.right > b.right ? a.right : b.right, a.bottom > b.bottom ? a.bottom : b.bottom);
        return true;
    }
};
