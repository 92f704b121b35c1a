/*
 * Finds regions of a key colour in a picture by walking points in generations, and paints a band
 * along their borders. An algorithm holds a frontier; each generation tests the neighbours of its
 * points, marks new cells in the grid and queues the next frontier. Cells hold 0 while untouched,
 * the generation number when inside and its negative when outside. Outside cells also gather in
 * the boundary's point set, from which the band later grows. Grid and boundary are shared by
 * successive walks, so their order affects the result.
 */
#include "graphics/flood_regions.h"

#include <algorithm>
#include <iomanip>
#include <ostream>

#include "foundation/logstream.h"
#include "foundation/settings.h"
#include "graphics/paint_iter.h"

namespace {

// Index 0 is no move, 1 to 4 are the straight steps and 5 to 8 the diagonals; y grows downwards.
const CPoint kDirections[9] = {{0, 0},  {0, -1},  {1, 0}, {-1, 0}, {0, 1},
                               {1, -1}, {-1, -1}, {1, 1}, {-1, 1}};

// The corner of a region that a walk in direction d starts from.
CPoint CornerFor(const CRect& r, CPoint d) {
    // The walk enters at the side it moves away from: for (-1, 0) and a region 10 wide, x is 9.
    const std::int32_t x = d.x > 0 ? r.left : (d.x < 0 ? r.right - 1 : 0);
    const std::int32_t y = d.y > 0 ? r.top : (d.y < 0 ? r.bottom - 1 : 0);
    return CPoint(x, y);
}

CPoint Minus(CPoint a, CPoint b) {
    return CPoint(a.x - b.x, a.y - b.y);
}

} // namespace

CPoint FloodDirection(int index) {
    return index >= 0 && index < 9 ? kDirections[index] : CPoint();
}

// Relative to v, kind 1 keeps the direction, 2 reverses it, and 3 and 4 turn it to either side:
// (-1, 0) becomes (0, 1) for 3 and (0, -1) for 4. Other kinds give (0, 0).
CPoint TransformDirection(int kind, CPoint v) {
    switch (kind) {
    case 1:
        return v;
    case 2:
        return CPoint(-v.x, -v.y);
    case 3:
        return CPoint(v.y, -v.x);
    case 4:
        return CPoint(-v.y, v.x);
    default:
        return CPoint();
    }
}

void SortUnique(PointList& points) {
    std::sort(points.begin(), points.end(), SPointLess());
    points.erase(std::unique(points.begin(), points.end()), points.end());
}

// Joins points that follow each other in the sorted list, so it needs a row's points together in
// rising x. Points 3, 4 and 6 of row 5 give a run of 2 at x 3 and a run of 1 at x 6. Sorting first
// also drops duplicates, which would break a run.
std::vector<SPaintRun> ToRuns(PointList points) {
    SortUnique(points);
    std::vector<SPaintRun> runs;
    for (std::size_t i = 0; i < points.size();) {
        SPaintRun run{1, points[i].x, points[i].y};
        std::size_t j = i + 1;
        while (j < points.size() && points[j].y == run.y && points[j].x == run.x + run.count) {
            ++run.count;
            ++j;
        }
        runs.push_back(run);
        i = j;
    }
    return runs;
}

SFloodGrid::SFloodGrid(CSize size)
    : width(std::max(0, size.cx)), cells(std::size_t(width) * std::max(0, size.cy), 0) {}

// --- the boundary ---

CPaintBoundary::CPaintBoundary(CDIB* picture, std::uint32_t keyWord, COLORREF paint)
    : paintIter(MakePaintIter(picture, keyWord, paint)) {
    ReadPaintFloodFlag();
    if (paintIter) region = CRect(CPoint(), paintIter->BitmapSize());
}

CPaintBoundary::~CPaintBoundary() = default;

PointList CPaintBoundary::Run(BFloodAlg& alg, SFloodGrid& grid) {
    SInboundTest test(paintIter.get());
    PointList result;
    alg.Run(*this, grid, test, result);
    SortUnique(result);
    return result;
}

// Walks outwards from a copy of the collected border points for width generations. The test takes
// the grid's generation before this walk raises it. Points in scratch are dropped; the band comes
// from the frontiers.
PointList CPaintBoundary::Rebound(SFloodGrid& grid, std::int32_t width) {
    CFloodAlg flood(points);
    SReboundTest test(grid.generation);
    PointList scratch, band;
    flood.RunBanded(*this, grid, test, scratch, band, 1, width);
    return band;
}

bool SInboundTest::IsInside(std::int32_t, CPoint p) {
    return paintIter && paintIter->IsKey(p);
}

// --- the generation loop ---

BFloodAlg::BFloodAlg() : stats(std::make_unique<SFloodStats>()) {}
BFloodAlg::~BFloodAlg() = default;

// Does one step of the walk and returns how many cells it marked. The hooks OnInside and OnOutside
// run before the cell is marked.
std::int32_t BFloodAlg::Generation(CPaintBoundary& boundary, SFloodGrid& grid, IFloodTest& test,
                                   PointList& result) {
    const std::int32_t g = ++grid.generation;
    PointList current;
    // Emptying the frontier first lets the hooks queue the next generation while this one is being
    // read.
    current.swap(frontier);
    const CRect& region = boundary.Region();
    std::int32_t marked = 0;
    for (const CPoint p : current) {
        if (!Accept(p, boundary, grid)) continue;
        for (const CPoint o : Neighbours()) {
            const CPoint n = p + o;
            // Must come before the grid access, since n may lie outside it. Such points are
            // counted but do not become border points.
            if (!region.PtInRect(n)) {
                ++stats->out;
                continue;
            }
            std::int32_t& cell = grid.Cell(n);
            // Tested before IsInside, so a finished cell is neither marked again nor passed to a
            // hook.
            if (test.IsDone(cell)) {
                ++stats->revisits;
            } else if (test.IsInside(cell, n)) {
                OnInside(n, result);
                ++stats->good;
                cell = g;
                ++marked;
            } else {
                OnOutside(n, result);
                boundary.BoundaryPoints().insert(n);
                ++stats->bad;
                cell = -g;
                ++marked;
            }
        }
    }
    return marked;
}

std::int32_t BFloodAlg::Run(CPaintBoundary& boundary, SFloodGrid& grid, IFloodTest& test,
                            PointList& result) {
    Begin(boundary);
    std::int32_t total = 0;
    while (!frontier.empty()) total += Generation(boundary, grid, test, result);
    Finish();
    return total;
}

std::int32_t BFloodAlg::RunBanded(CPaintBoundary& boundary, SFloodGrid& grid, IFloodTest& test,
                                  PointList& scratch, PointList& band, std::int32_t first,
                                  std::int32_t last) {
    Begin(boundary);
    std::int32_t total = 0;
    // Generations before first are walked and marked but kept out of the band. The frontier is
    // read after each generation, so the seeds themselves are not included.
    for (std::int32_t i = 1; i <= last && !frontier.empty(); ++i) {
        total += Generation(boundary, grid, test, scratch);
        if (i >= first) band.insert(band.end(), frontier.begin(), frontier.end());
    }
    Finish();
    return total;
}

void BFloodAlg::LogStats(const char* name, const SFloodStats& s) {
    if (!PaintFloodFlag()) return;
    Log(6) << name << ": " << std::setw(4) << s.good << " G"
           << ", " << std::setw(3) << s.bad << " B"
           << ", " << std::setw(5) << s.revisits << " revisits"
           << ", " << std::setw(3) << s.out << " out" << '.' << std::endl;
}

// --- flood ---

CFloodAlg::CFloodAlg(const PointList& seeds) {
    frontier = seeds;
}
CFloodAlg::CFloodAlg(const PointSet& seeds) {
    frontier.assign(seeds.begin(), seeds.end());
}

void CFloodAlg::Finish() {
    LogStats("flood stats", *stats);
}

void CFloodAlg::Begin(CPaintBoundary& boundary) {
    *stats = SFloodStats();
    // Given seeds win. An empty seed list falls back to one corner, and only if that corner has
    // the key colour; otherwise the walk ends at once.
    if (!frontier.empty()) return;
    const CPoint corner = CornerFor(boundary.Region(), seedDirection);
    BPaintIter* iter = boundary.PaintIter();
    if (iter && iter->IsKey(corner)) frontier.push_back(corner);
}

const PointList& CFloodAlg::Neighbours() const {
    static const PointList eight(kDirections + 1, kDirections + 9);
    return eight;
}

// --- sweep ---

CSweepAlg::CSweepAlg(int index) : direction(FloodDirection(index)), neighbours{direction} {}

void CSweepAlg::Finish() {
    LogStats("sweep stats", *stats);
}

void CSweepAlg::Begin(CPaintBoundary& boundary) {
    *stats = SFloodStats();
    if (!frontier.empty()) return;
    const CRect& r = boundary.Region();
    const CPoint s = CornerFor(r, direction);
    const CPoint d = direction;
    // Starts one step outside the region, so that the first neighbour tested is the edge itself.
    // Moving left over a region 10 wide, the points lie at x 10 and generation one tests x 9, one
    // point for each row.
    if (d.x != 0) {
        for (std::int32_t y = s.y - d.y; y < r.bottom; ++y)
            frontier.push_back(CPoint(s.x - d.x, y));
    } else {
        for (std::int32_t x = s.x - d.x; x < r.right; ++x) frontier.push_back(CPoint(x, s.y - d.y));
    }
}

// --- hug ---

CHugAlg::CHugAlg(const PointList& edges, CPoint d, int kind)
    : hugOffset(TransformDirection(kind, d)),
      neighbourOffset(hugOffset + d), neighbours{neighbourOffset} {
    // The walker stands beside its edge point, shifted back by hugOffset. With d (-1, 0) and kind
    // 3 it stands above edge e, and its one neighbour is e + d. Queueing that neighbour minus
    // hugOffset moves the walker one step along d.
    frontier.reserve(edges.size());
    for (const CPoint e : edges) frontier.push_back(Minus(e, hugOffset));
}

void CHugAlg::Finish() {
    LogStats("hug-f stats", acceptStats);
    LogStats("hug-t stats", *stats);
}

void CHugAlg::Begin(CPaintBoundary&) {
    *stats = SFloodStats();
}

// The walker's own cell must have the key colour for the walk to go on. Marks from earlier walks
// are reused: positive continues, negative stops. A cell refused here is marked but not added to
// the border points.
bool CHugAlg::Accept(CPoint p, CPaintBoundary& boundary, SFloodGrid& grid) {
    if (!boundary.Region().PtInRect(p)) {
        ++acceptStats.out;
        return false;
    }
    std::int32_t& cell = grid.Cell(p);
    if (cell != 0) {
        ++acceptStats.revisits;
        return cell > 0;
    }
    BPaintIter* iter = boundary.PaintIter();
    if (iter && iter->IsKey(p)) {
        ++acceptStats.good;
        cell = grid.generation;
        return true;
    }
    ++acceptStats.bad;
    cell = -grid.generation;
    return false;
}

void CHugAlg::OnInside(CPoint p, PointList& result) {
    result.push_back(p);
    frontier.push_back(Minus(p, hugOffset));
}

// An outside neighbour is not collected, yet the walker still advances past it.
void CHugAlg::OnOutside(CPoint p, PointList&) {
    frontier.push_back(Minus(p, hugOffset));
}

// --- the band ---

SBandPainter::SBandPainter(CPaintBoundary& boundary, SFloodGrid& grid, std::int32_t width)
    : paintIter(boundary.PaintIter() ? boundary.PaintIter()->Clone() : nullptr),
      runs(ToRuns(boundary.Rebound(grid, width))) {}

SBandPainter::~SBandPainter() = default;

// Returns the sum of what the clipped runs report, or 0 without an iterator.
std::int32_t SBandPainter::Paint() {
    if (!paintIter) return 0;
    std::int32_t total = 0;
    for (const SPaintRun& run : runs)
        total += paintIter->PaintRunClipped(CPoint(run.x, run.y), run.count);
    return total;
}

std::int32_t DrawTargetHighlight(CDIB* picture) {
    CPaintBoundary boundary(picture, 0x80000002, 0x00FF00);
    if (!boundary.PaintIter()) return 0;
    // All the walks below share this grid, so each one meets the marks of those before it.
    SFloodGrid grid(boundary.Size());
    // Direction 3 sweeps from the right edge to the left. Its result gives both hugs their
    // starting edges, so it has to run first.
    CSweepAlg sweep(3);
    const PointList edges = boundary.Run(sweep, grid);
    // The two hugs move left with the edge below them (kind 3) and above them (kind 4).
    CHugAlg hugA(edges, CPoint(-1, 0), 3);
    const PointList a = boundary.Run(hugA, grid);
    CHugAlg hugB(edges, CPoint(-1, 0), 4);
    const PointList b = boundary.Run(hugB, grid);
    PointList seeds = b;
    seeds.insert(seeds.end(), a.begin(), a.end());
    SortUnique(seeds);
    CFloodAlg flood(seeds);
    boundary.Run(flood, grid);
    // Building the painter runs the rebound walk, so it must follow the flood that completes the
    // border points. The band is two generations wide.
    SBandPainter painter(boundary, grid, 2);
    return painter.Paint();
}
