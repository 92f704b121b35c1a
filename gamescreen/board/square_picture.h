#pragma once
// A square's picture on the board: its terrain, Quorvel slice, structure,
// overlays, marks, outline, arrows and pending count, with the pictures of
// the neighbours that overlap it, composed in a sprite-sized picture whose
// top-left corner stands at ImagePointOnSquare(position, SpriteCellSize()).
#include "foundation/geometry.h"

class CDIB;
class CSquare;
class CSquareArray;

// Draw flags.
enum : int {
    kDrawNeighbours = 1,
    kDrawForceMark = 2,
    kDrawNoNeighbours = 4,
    kDrawArtLayer = 0x10000,
    kFrontOverlapsAsked = 0x00100000,
};

// The screen offset of a neighbour's picture from a square's picture.
CSize OverlapOffset(CSize gridOffset);
// Overlap entries 1..12: the grid offset, (0, 0) for the empty ones.
CSize OverlapGridOffset(int index);

// Draws the square's own layers onto the picture, its top-left corner at
// `at` in the picture.
void DrawSquareLayers(CSquare* square, CDIB* picture, CPoint at, int flags);

// The move arrows drawn on the square (its own, and those of the squares
// behind that point onto it), its top-left corner at `at` in the picture.
void DrawSquareArrows(CSquare* square, CDIB* picture, CPoint at);

// The whole picture: the clean board under it (may be null), then every
// square whose cell overlaps it back to front (the square with the flags,
// the others plain; the front neighbours the flags say are queued again left
// out, and with kDrawNoNeighbours those behind); then the arrows of them all
// again on top, so that no structure in front hides one.
void ComposeSquarePicture(CSquare* square, CDIB* picture, CDIB* background, int flags);

namespace KUI {
// The blocked picture of an arrow flag (the open one is the next id); 0 for
// a flag that is no arrow.
int ArrowBase(int flag);
// The arrow of the square's own planned move when it points up the screen:
// it lies under the group standing there, whose sprite draws it again on
// top so that it shows. Its picture (open or blocked) and its place in the
// square's picture (and so in the group's frame); no image when none.
struct SArrowOverGroup {
    CDIB* image = nullptr;
    CPoint at;
};
SArrowOverGroup ArrowOverGroup(CSquare* square);
// An arrow of a planned move at (x, y) in the target, raised by the
// difference of the two heights: image base + 1 when the group on the
// square has a move that can be carried out, else base.
void BlitArrow(CDIB* target, int base, CSquare* square, int x, int y);
}  // namespace KUI
