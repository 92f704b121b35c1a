#pragma once
// The row of seven turn-phase pictures across the top of the board; the
// kernel's phase is shown highlighted.
#include <memory>

#include "foundation/geometry.h"
#include "geometry/plane_geometry.h"

class CDIB;

class PhaseStrip {
public:
    PhaseStrip();

    // Shows phase n highlighted in the board bitmap, or draws the whole
    // strip for -1. Answers the corners of the two redrawn cells (old, new),
    // empty when nothing was highlighted anew.
    CRect SetPhase(int n, CDIB* bitmap);
    void DrawAll(CDIB* bitmap);
    // Draws the parts of the cells inside board rectangle r into a bitmap
    // whose top-left corner stands for r's.
    void DrawParts(CDIB* bitmap, const CRect& r);
    // The seven cells in window coordinates.
    CRect StripRect() const;
    // Copies a cell's picture into the bitmap; answers the cell's board point.
    CPoint DrawCell(int n, bool highlighted, CDIB* bitmap);

    CPoint CellPoint(int n) const;
    int Highlighted() const { return m_highlighted; }
    // The cell under a window point (-1: none), and a cell's rectangle in
    // window coordinates.
    int CellAt(CPoint windowPoint) const;
    CRect CellWindowRect(int n) const;

private:
    std::unique_ptr<KZ2d::CPlaneTiling> m_tiling;
    int m_highlighted = -1;
};

// The hover text of phase cell n: the phase's name and what happens in it
// (empty for no cell).
const char* PhaseTipText(int n);
