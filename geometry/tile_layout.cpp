/*
 * Turns the deck options into tile sizes and feeds them to the one covering that the layouts
 * measure and hit-test against. TileSizeForKey reads the option at each call, but the covering
 * keeps what the last RefreshTileMetrics gave it. That call therefore has to follow an option
 * change and precede the first fit or hit test, since the covering starts with a zero cell.
 */
#include "geometry/tile_layout.h"

namespace {

const IDeckTileOptions* g_options = nullptr;

// One record of the tile-size table, computed at its first use.
struct STileSizeRecord {
    int number;
    CSize border;
    CSize (*first)();
    CSize (*second)();  // may be absent
    bool computed = false;
    CSize tile;
    CSize step;

    void Compute() {
        if (computed)
            return;
        // Record 1 gets a tile of 109 x 153 but a step of 109 x 24, so stacked tiles overlap.
        tile = border + first();
        step = second ? border + second() : tile;
        computed = true;
    }
};

STileSizeRecord* CurrentRecord() {
    static STileSizeRecord table[3] = {
        {0, {4, 4}, &CardNameStripSize, nullptr, false, {}, {}},
        {1, {4, 4}, &CardArtSize, &CardNameStripSize, false, {}, {}},
        {2, {8, 8}, &CardArtSize, nullptr, false, {}, {}},
    };
    int art = g_options ? g_options->TileArt() : 0;
    // Callers turn the null for an unknown art number into zero sizes.
    if (art < 0 || art > 2)
        return nullptr;
    table[art].Compute();
    return &table[art];
}

}  // namespace

CSize CardArtSize() { return {105, 149}; }
CSize CardNameStripSize() { return {105, 20}; }

void SetDeckTileOptions(const IDeckTileOptions* options) { g_options = options; }
const IDeckTileOptions* DeckTileOptions() { return g_options; }

bool IsDeckTilingHorizontal() { return !g_options || g_options->TilingDirection() == 1; }

KZ2d::CPlaneCovering& DeckCovering() {
    static KZ2d::CPlaneCovering covering(0, 4, 2, CSize(0, 0));
    return covering;
}

bool CQMTileLayout::FitTileCovering(CSize client, int count) {
    return Fit(DeckCovering().CellAt(client), count);
}

int CQMTileLayout::HitTest(CPoint p) const {
    CPoint k = DeckCovering().HitCell(p, grid);
    if (k == CPoint(-1, -1))
        return -1;
    return IndexOf(k);
}

CSize CQMTileLayout::TileSizeForKey(char key) {
    const STileSizeRecord* r = CurrentRecord();
    if (!r)
        return {0, 0};
    return key == 'C' ? r->step : r->tile;
}

CSize CQMTileLayout::ArtBorderSize() {
    const STileSizeRecord* r = CurrentRecord();
    return r ? r->border : CSize(0, 0);
}

void CQMTileLayout::RefreshTileMetrics() {
    KZ2d::CPlaneCovering& c = DeckCovering();
    // SetStep adds the covering's margin of 4, so a step of 109 x 24 becomes a pitch of 113 x 28.
    c.SetStep(TileSizeForKey('C'));
    c.SetCellSize(TileSizeForKey('T'));
}
