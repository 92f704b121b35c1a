#pragma once
// The fixed shape of the board: which of the 12 x 12 cells form the
// octagon, their ring, terrain zone, mirror half and structure sites, the
// board rectangle and its reflections, and the slices of the neighbourhood
// offset tables.
//
// Every position here is canonical: the red (first) player's orientation,
// in which the board is stored and walked on both clients. The blue client
// turns positions only for its own display (ViewPoint).
#include <span>
#include <vector>

#include "foundation/geometry.h"

// --- Shape queries. Cells outside 0..11 answer as off the board.
bool IsOnBoard(int x, int y);
inline bool IsOnBoard(CPoint p) {
    return IsOnBoard(p.x, p.y);
}
// The mirror halves of the mirrored terrain roll: an 'R' square rolls and
// hands its terrain to its 'L' partner under MirrorPoint.
bool IsRightSide(int x, int y);
bool IsLeftSide(int x, int y);
// Distance from the rim, 0 on the rim to 5 in the middle; -1 off the board.
int GetRing(int x, int y);
// Terrain zone 0..4 of the realm weight tables; -1 off the board.
int GetZone(int x, int y);
// The raw mark of the structure-site table (' ' off the board).
char GetFeature(int x, int y);
// A town candidate of the mirrored layout ('b' or 's') or of the
// point-symmetric one ('b' or 'c').
bool IsTownCandidate(int x, int y, bool mirrored);
// The town candidates of a layout, row by row.
std::vector<CPoint> CollectFeatureSquares(bool mirrored);

// --- Board constants.
CSize BoardSize();  // (12, 12)
CRect BoardRect();  // (0, 0) - (12, 12), right and bottom exclusive
CPoint FarCorner(); // (11, 11)
CSize MirrorStep(); // (-1, 1)
bool InBoardRect(int x, int y);
inline bool InBoardRect(CPoint p) {
    return InBoardRect(p.x, p.y);
}
constexpr CPoint NoPosition() {
    return {-1, -1};
}

// --- Reflections.
// (11, 11) - p: the other player's view of a position; maps the octagon
// onto itself.
CPoint PointReflect(CPoint p);
// The side reflection (10 - x, 12 - y) of a canonical position: pairs every
// 'R' square with an 'L' square (and the red Quorvel (8, 9) with the blue
// one of the mirrored layout (2, 3)).
CPoint MirrorPoint(CPoint p);
// The same reflection on a position as a client's view shows it:
// (10 - x, 12 - y) for the first player, (12 - x, 10 - y) for the second.
CPoint MirrorPoint(CPoint viewPosition, bool localIsFirst);
// p itself when `asIs`, else PointReflect(p). A canonical position turned
// with the local-is-first flag gives the local view, and back.
CPoint ViewPoint(CPoint p, bool asIs);

// --- Neighbourhood slices: half-open ranges of the three offset tables.
// Their order is binding: collectors, redraws and hunting follow it.
std::span<const CSize> SliceBehind();     // the squares drawn behind a square
std::span<const CSize> SliceFront();      // the squares drawn in front of it
std::span<const CSize> SliceAround();     // redrawn around a square
std::span<const CSize> SliceAll();        // the thirteen drawing offsets
std::span<const CSize> SliceOrthogonal(); // (0,1) (0,-1) (-1,0) (1,0)
std::span<const CSize> SliceEight();      // the eight surrounding squares
std::span<const CSize> SliceTwelve();     // orthogonal, diagonal, two steps out
