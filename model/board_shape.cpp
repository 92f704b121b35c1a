/*
 * Answers questions about the board's fixed shape from four character tables, computes its
 * reflections, and cuts index ranges out of the offset tables. Shape queries go through Cell,
 * which turns a coordinate outside the tables into a blank, so they accept any integers. The
 * reflections are plain arithmetic and check nothing, so their results may lie off the board.
 */
#include "model/board_shape.h"

#include "model/board_offsets.h"
#include "model/matriq.h"

namespace {

// Each table is 12 rows of 12 cells, row y top to bottom, column x left to
// right; a blank is off the board.
using ShapeTable = const char[12][13];

// A '-' is a square whose partner (10 - x, 12 - y) is off the octagon, or (5, 6), which is its own
// partner. For example 'R' at (6, 2) pairs with 'L' at (4, 10).
ShapeTable kSideMap = {
    "    ---     ", "   LLL--    ", "  LLLLR--   ", " LLLLLRR--  ", "LLLLLLRRR-- ", "LLLLLLRRRR--",
    "LLLLL-RRRRR-", " LLLLRRRRRR-", "  LLLRRRRRR ", "   LLRRRRR  ", "    LRRRR   ", "     RRR    ",
};

ShapeTable kRingMap = {
    "    000     ", "   01110    ", "  0122210   ", " 012333210  ", "01234443210 ", "012345543210",
    "012345543210", " 01234443210", "  012333210 ", "   0122210  ", "    01110   ", "     000    ",
};

// The zones are not symmetric under PointReflect: (4, 0) is zone 0, its reflection (7, 11) zone 1.
// A position turned for display therefore gives a wrong zone.
ShapeTable kZoneMap = {
    "    000     ", "   00011    ", "  0001441   ", " 000124441  ", "00001241441 ", "001203144410",
    "000013311100", " 00124444000", "  001440000 ", "   0240000  ", "    14010   ", "     111    ",
};

// 'b' a town site of both layouts, 'c' of the point-symmetric one only,
// 's' of the mirrored one only; 'R', 'S', 'C' the Quorvels, '*' and '%' the
// centre towns, '!' marked cells that no rule reads.
ShapeTable kFeatureMap = {
    "    ---     ", "   -----    ", "  -C-----   ", " -S-----!-  ", "-------!-c- ", "------*-bcc-",
    "-----%-bbbc-", " ---!-bb-bc-", "  -!-bb---- ", "   -bb--R-  ", "    -bb--   ", "     ---    ",
};

// Rows are indexed by y first. The thirteenth char of a row is the string's terminator and is
// never reached, as x stops at 11.
char Cell(ShapeTable& table, int x, int y) {
    if (x < 0 || x > 11 || y < 0 || y > 11) return ' ';
    return table[y][x];
}

int Digit(ShapeTable& table, int x, int y) {
    char c = Cell(table, x, y);
    return c >= '0' && c <= '9' ? c - '0' : -1;
}

} // namespace

bool IsOnBoard(int x, int y) {
    return Cell(kSideMap, x, y) != ' ';
}

bool IsRightSide(int x, int y) {
    return Cell(kSideMap, x, y) == 'R';
}

bool IsLeftSide(int x, int y) {
    return Cell(kSideMap, x, y) == 'L';
}

int GetRing(int x, int y) {
    return Digit(kRingMap, x, y);
}

int GetZone(int x, int y) {
    return Digit(kZoneMap, x, y);
}

char GetFeature(int x, int y) {
    return Cell(kFeatureMap, x, y);
}

// The square (9, 4) is marked 'c', so it counts for the point-symmetric layout and not for the
// mirrored one.
bool IsTownCandidate(int x, int y, bool mirrored) {
    char c = GetFeature(x, y);
    return c == 'b' || c == (mirrored ? 's' : 'c');
}

std::vector<CPoint> CollectFeatureSquares(bool mirrored) {
    std::vector<CPoint> out;
    out.reserve(16);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x)
            if (IsTownCandidate(x, y, mirrored)) out.emplace_back(x, y);
    return out;
}

CSize BoardSize() {
    return {12, 12};
}

CRect BoardRect() {
    return {CPoint(0, 0), BoardSize()};
}

CPoint FarCorner() {
    return CPoint(0, 0) + (BoardSize() - CSize(1, 1));
}

CSize MirrorStep() {
    return {-1, 1};
}

bool InBoardRect(int x, int y) {
    // BoardRect().PtInRect({x, y}), without building the rectangle: every
    // square lookup asks.
    return x >= 0 && x < 12 && y >= 0 && y < 12;
}

// Applying it twice gives p back: (8, 9) becomes (3, 2), and (3, 2) becomes (8, 9).
CPoint PointReflect(CPoint p) {
    CPoint c = FarCorner();
    return {c.x - p.x, c.y - p.y};
}

// Also its own inverse, but it does not map the octagon onto itself: (5, 0) goes to (5, 12),
// outside the tables.
CPoint MirrorPoint(CPoint p) {
    // The far corner shifted by the mirror step: (10, 12).
    CPoint c = FarCorner() + MirrorStep();
    return {c.x - p.x, c.y - p.y};
}

// The second player's view is turned to canonical, mirrored and turned back: (3, 2) becomes (8,
// 9), then (2, 3), then (9, 8).
CPoint MirrorPoint(CPoint viewPosition, bool localIsFirst) {
    if (localIsFirst) return MirrorPoint(viewPosition);
    return PointReflect(MirrorPoint(PointReflect(viewPosition)));
}

CPoint ViewPoint(CPoint p, bool asIs) {
    return asIs ? p : PointReflect(p);
}

namespace {
// Both indexes are inclusive, hence the + 1: 3 to 5 gives three entries. They must lie inside the
// table, since subspan does not check them.
std::span<const CSize> Slice(std::span<const CSize> table, std::size_t first, std::size_t last) {
    return table.subspan(first, last - first + 1);
}
} // namespace

std::span<const CSize> SliceBehind() {
    return Slice(DiagonalBandOffsets(), 3, 5);
}
// Starts with (-1, 0) and (0, -1), which SliceBehind also holds, and includes the square itself as
// its third entry.
std::span<const CSize> SliceFront() {
    return Slice(DiagonalBandOffsets(), 4, 12);
}
std::span<const CSize> SliceAround() {
    return Slice(DiagonalBandOffsets(), 0, 8);
}
std::span<const CSize> SliceAll() {
    return Slice(DiagonalBandOffsets(), 0, 12);
}
std::span<const CSize> SliceOrthogonal() {
    return Slice(RingOffsets(), 0, 3);
}
std::span<const CSize> SliceEight() {
    return Slice(EightNeighbourOffsets(), 0, 7);
}
std::span<const CSize> SliceTwelve() {
    return Slice(RingOffsets(), 0, 11);
}

std::string MatriqRangeText(CPoint p) {
    return "TMatriq: invalid point: (" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")";
}
