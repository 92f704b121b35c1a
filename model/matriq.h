#pragma once
// A 12 x 12 matrix over board positions, stored x-major. Access checks the
// position against the board rectangle.
#include <array>
#include <stdexcept>
#include <string>

#include "foundation/geometry.h"

// The text of the out-of-range error: "TMatriq: invalid point: (x, y)".
std::string MatriqRangeText(CPoint p);

template <class T> class TMatriq {
public:
    TMatriq() : m_cells{} {}
    explicit TMatriq(const T& fill) { m_cells.fill(fill); }

    // Throws std::out_of_range for a position outside (0, 0) - (12, 12).
    T& At(CPoint p) { return m_cells[Index(p)]; }
    const T& At(CPoint p) const { return m_cells[Index(p)]; }
    void Fill(const T& value) { m_cells.fill(value); }

private:
    static std::size_t Index(CPoint p) {
        if (p.x < 0 || p.x >= 12 || p.y < 0 || p.y >= 12)
            throw std::out_of_range(MatriqRangeText(p));
        return static_cast<std::size_t>(p.x * 12 + p.y);
    }
    std::array<T, 144> m_cells;
};
