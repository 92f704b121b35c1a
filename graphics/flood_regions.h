#pragma once
// Region algorithms over one picture, and the target highlight built from
// them: a band two pixels wide, in the picture's background colour, around
// the silhouette of what the picture shows. The passes share one marking
// grid, so each walks only what the earlier ones left unmarked.
#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "foundation/geometry.h"
#include "graphics/pixel_traits.h"

class BPaintIter;
class CDIB;

// Points ordered by y, then by x.
struct SPointLess {
    bool operator()(CPoint a, CPoint b) const { return a.y < b.y || (a.y == b.y && a.x < b.x); }
};
using PointList = std::vector<CPoint>;
using PointSet = std::set<CPoint, SPointLess>;

// 0 (0, 0), 1 up, 2 right, 3 left, 4 down, 5..8 the diagonals.
CPoint FloodDirection(int index);
// Kind 1: v, 2: (-x, -y), 3: (y, -x), 4: (-y, x), else (0, 0).
CPoint TransformDirection(int kind, CPoint v);
void SortUnique(PointList& points);

// A horizontal run of count pixels from (x, y).
struct SPaintRun {
    std::int32_t count = 0;
    std::int32_t x = 0;
    std::int32_t y = 0;
    bool operator==(const SPaintRun&) const = default;
};
std::vector<SPaintRun> ToRuns(PointList points);

// Per pixel 0 while unvisited, +g when found inside in generation g, -g when
// found outside.
struct SFloodGrid {
    explicit SFloodGrid(CSize size);
    std::int32_t& Cell(CPoint p) { return cells[std::size_t(p.y) * width + p.x]; }

    std::int32_t width;
    std::vector<std::int32_t> cells;
    std::int32_t generation = 1;
};

struct SFloodStats {
    std::int32_t out = 0;
    std::int32_t revisits = 0;
    std::int32_t good = 0;
    std::int32_t bad = 0;
};

class IFloodAlg;
class BFloodAlg;

// A paint iterator on the picture keyed on its background, and the
// boundary points (pixels any pass found outside the background). Making
// one reads the Debug flag _LogPaintFlood, which switches the lines of pass
// statistics on.
class CPaintBoundary {
public:
    CPaintBoundary(CDIB* picture, std::uint32_t keyWord, COLORREF paint);
    virtual ~CPaintBoundary();

    CSize Size() const { return region.Size(); }
    const CRect& Region() const { return region; }
    BPaintIter* PaintIter() const { return paintIter.get(); }
    PointSet& BoundaryPoints() { return points; }

    // Runs a pass that tests pixels against the key; its results sorted.
    PointList Run(BFloodAlg& alg, SFloodGrid& grid);
    // Walks `width` generations from the boundary points into pixels earlier
    // passes found inside; answers the band they reached.
    PointList Rebound(SFloodGrid& grid, std::int32_t width);

private:
    std::unique_ptr<BPaintIter> paintIter;
    CRect region;
    PointSet points;
};

class IFloodTest {
public:
    virtual ~IFloodTest() = default;
    virtual bool IsDone(std::int32_t cell) = 0;
    virtual bool IsInside(std::int32_t cell, CPoint p) = 0;
};

// Inside: the pixel is the key colour; done: already marked.
struct SInboundTest : IFloodTest {
    explicit SInboundTest(BPaintIter* iter) : paintIter(iter) {}
    bool IsDone(std::int32_t cell) override { return cell != 0; }
    bool IsInside(std::int32_t cell, CPoint p) override;
    BPaintIter* paintIter;
};

// Inside: found inside by an earlier pass; done: outside, or this pass's.
struct SReboundTest : IFloodTest {
    explicit SReboundTest(std::int32_t generation) : g0(generation) {}
    bool IsDone(std::int32_t cell) override { return cell < 0 || cell > g0; }
    bool IsInside(std::int32_t cell, CPoint) override { return cell > 0; }
    std::int32_t g0;
};

class IFloodAlg {
public:
    virtual ~IFloodAlg() = default;
    virtual void Finish() = 0;
    virtual void Begin(CPaintBoundary& boundary) = 0;
    virtual const PointList& Neighbours() const = 0;
    virtual bool Accept(CPoint p, CPaintBoundary& boundary, SFloodGrid& grid) = 0;
    virtual void OnInside(CPoint p, PointList& result) = 0;
    virtual void OnOutside(CPoint p, PointList& result) = 0;
};

// The generation loop the algorithms share.
class BFloodAlg : public IFloodAlg {
public:
    BFloodAlg();
    ~BFloodAlg() override;
    // Generations until the frontier empties; answers the cells marked.
    std::int32_t Run(CPaintBoundary& boundary, SFloodGrid& grid, IFloodTest& test,
                     PointList& result);
    // At most `last` generations; after each generation from `first` on,
    // the new frontier is appended to the band.
    std::int32_t RunBanded(CPaintBoundary& boundary, SFloodGrid& grid, IFloodTest& test,
                           PointList& scratch, PointList& band, std::int32_t first,
                           std::int32_t last);
    const SFloodStats& Stats() const { return *stats; }
    PointList& Frontier() { return frontier; }

protected:
    std::int32_t Generation(CPaintBoundary& boundary, SFloodGrid& grid, IFloodTest& test,
                            PointList& result);
    static void LogStats(const char* name, const SFloodStats& s);

    PointList frontier;
    std::unique_ptr<SFloodStats> stats;
};

// 8-connected fill of the key colour from its frontier (or the seed corner).
class CFloodAlg : public BFloodAlg {
public:
    explicit CFloodAlg(const PointList& seeds);
    explicit CFloodAlg(const PointSet& seeds);
    void Finish() override;
    void Begin(CPaintBoundary& boundary) override;
    const PointList& Neighbours() const override;
    bool Accept(CPoint, CPaintBoundary&, SFloodGrid&) override { return true; }
    void OnInside(CPoint p, PointList&) override { frontier.push_back(p); }
    void OnOutside(CPoint, PointList&) override {}

    CPoint seedDirection;
};

// Lines moving one step along a direction per generation from outside one
// edge; the first pixel outside the key on each line is a result.
class CSweepAlg : public BFloodAlg {
public:
    explicit CSweepAlg(int index);
    void Finish() override;
    void Begin(CPaintBoundary& boundary) override;
    const PointList& Neighbours() const override { return neighbours; }
    bool Accept(CPoint, CPaintBoundary&, SFloodGrid&) override { return true; }
    void OnInside(CPoint p, PointList&) override { frontier.push_back(p); }
    void OnOutside(CPoint p, PointList& result) override { result.push_back(p); }

    CPoint direction;
    PointList neighbours;
};

// Lines along a direction that hug a silhouette one hug offset aside.
class CHugAlg : public BFloodAlg {
public:
    CHugAlg(const PointList& edges, CPoint direction, int kind);
    void Finish() override;
    void Begin(CPaintBoundary& boundary) override;
    const PointList& Neighbours() const override { return neighbours; }
    bool Accept(CPoint p, CPaintBoundary& boundary, SFloodGrid& grid) override;
    void OnInside(CPoint p, PointList& result) override;
    void OnOutside(CPoint p, PointList& result) override;

    CPoint hugOffset;
    CPoint neighbourOffset;
    PointList neighbours;
    SFloodStats acceptStats;
};

// The band near the boundary as runs, painted with a clone of the
// boundary's paint iterator.
struct SBandPainter {
    SBandPainter(CPaintBoundary& boundary, SFloodGrid& grid, std::int32_t width);
    ~SBandPainter();
    std::int32_t Paint();

    std::unique_ptr<BPaintIter> paintIter;
    std::vector<SPaintRun> runs;
};

// Paints the green band, two pixels wide, around what the picture shows on
// the background colour of its top-right pixel. Answers the pixels painted.
std::int32_t DrawTargetHighlight(CDIB* picture);
