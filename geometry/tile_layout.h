#pragma once
// The deck view's tile layout: tile sizes follow the Deck option "Tile Art"
// and the tiling direction follows "Tiling Direction". Every layout places
// its tiles on one shared deck covering.
#include "geometry/plane_geometry.h"

// What the Deck options page stores; the editor's options sheet provides it.
// Without one, tiles use record 0 ("None") and tile horizontally.
class IDeckTileOptions {
public:
    virtual ~IDeckTileOptions() = default;
    // 0 None, 1 Stacked, 2 Panorama.
    virtual int TileArt() const = 0;
    // 1 Horizontal, 0 Vertical.
    virtual int TilingDirection() const = 0;
};

// Installs the options page (nullptr: none). The caller keeps it alive.
void SetDeckTileOptions(const IDeckTileOptions* options);
const IDeckTileOptions* DeckTileOptions();

// The tiling direction by the layouts' rule, without a layout object.
bool IsDeckTilingHorizontal();

// The covering that every deck layout shares.
KZ2d::CPlaneCovering& DeckCovering();

class CQMTileLayout : public KZ2d::BTileLayout {
public:
    CSize TileSize() const override { return TileSizeForKey('T'); }
    bool IsHorizontal() const override { return IsDeckTilingHorizontal(); }

    bool FitTileCovering(CSize client, int count);
    // The tile number under a point, or -1.
    int HitTest(CPoint p) const;
    CPoint CellOrigin(CPoint k) const { return DeckCovering().CellOrigin(k); }
    CRect CellRect(CPoint k) const { return DeckCovering().CellRect(k); }
    double CellFraction(CPoint p) const { return DeckCovering().CellFraction(p); }
    CSize GetPitch() const { return DeckCovering().GetPitch(); }
    CSize Extent() const { return DeckCovering().GridExtent(grid); }

    // 'C' the step between tiles, any other key the tile itself.
    static CSize TileSizeForKey(char key);
    static CSize ArtBorderSize();
    // Sets the covering's pitch and cell from the current "Tile Art".
    static void RefreshTileMetrics();
};

// The card dimensions the tile sizes are made of.
CSize CardArtSize();
CSize CardNameStripSize();
