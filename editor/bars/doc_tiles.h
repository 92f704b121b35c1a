#pragma once
// Tiles that show something of the active deck document: its counts, the
// view's grid, its house and its highest costs in the status bar, and the
// labelled pile separators of the deck view.
#include <memory>
#include <string>

#include "editor/bars/bar_interfaces.h"
#include "editor/bars/count_state.h"
#include "editor/widgets/dib_tile.h"

class CDrawDC;
class CSpellCost;

class IQMDocTile {
public:
    virtual ~IQMDocTile() = default;
    virtual IDIBTile* TileOwner() = 0;
    virtual IQMTileDoc* Document() = 0;
    virtual IQMTileView* View() = 0;
};

// Tile sizes of the status bar's tiles.
inline constexpr CSize kHouseTileSize{87, 17};
inline constexpr CSize kManaTileSize{132, 17};
inline constexpr CSize kCountTileSize{120, 17};
inline constexpr CSize kGridTileSize{40, 17};

// The house picture of a house index; none for house 0.
CDIB* HousePicture(int house);

class CQMDocTile : public CDIBTile {
public:
    explicit CQMDocTile(IQMDocTile* host);
    // Font 21 of the interface font table.
    static void SelectTileFont(CDrawDC& dc);
    IQMTileDoc* Document() const { return m_docHost ? m_docHost->Document() : nullptr; }
    IQMTileView* View() const { return m_docHost ? m_docHost->View() : nullptr; }

protected:
    IQMDocTile* m_docHost;
};

class CDIBCountTile : public CQMDocTile {
public:
    explicit CDIBCountTile(IQMDocTile* host);
    ~CDIBCountTile() override;
    void SetCounts(SCountPair pair, unsigned types, bool isTotal);
    void AddCounts(SCountPair change, unsigned types);
    // The document's totals, shown disabled.
    void RefreshTile() override;
    // Clears the deck's filter while filtered.
    bool OnLDown(unsigned flags, CPoint point) override;
    void DrawItem(SDrawItemStruct& request) override;
    const SCountState& Counts() const { return *m_counts; }

private:
    std::unique_ptr<SCountState> m_counts;
};

class CDIBGridTile : public CQMDocTile {
public:
    explicit CDIBGridTile(IQMDocTile* host) : CQMDocTile(host) {}
    void SetGrid(int columns, int rows);
    void RefreshTile() override;
    // Taken and nothing else: the tile never looks pressed.
    bool OnLDown(unsigned, CPoint) override { return true; }
    bool OnLUp(unsigned, CPoint) override { return true; }
    bool OnMove(unsigned, CPoint) override { return true; }
    void DrawItem(SDrawItemStruct& request) override;
    int Columns() const { return m_columns; }
    int Rows() const { return m_rows; }
    std::string Text() const;
    // Colour 134 (yellow), or 53 (light green) while the tile holds the mouse.
    std::uint32_t BackgroundColour() const;

private:
    int m_columns = 0;
    int m_rows = 0;
};

class CDIBHouseTile : public CQMDocTile {
public:
    explicit CDIBHouseTile(IQMDocTile* host) : CQMDocTile(host) {}
    void RefreshTile() override;
    // The house and name dialog, then the picture of the house chosen.
    bool OnLDown(unsigned flags, CPoint point) override;
    void DrawItem(SDrawItemStruct& request) override;
};

class CDIBManaTile : public CQMDocTile {
public:
    explicit CDIBManaTile(IQMDocTile* host);
    ~CDIBManaTile() override;
    // Without a picture in the layout: the six sphere icons on a strip.
    bool CreateAtCell(CPoint cell, const SButtonLayout& layout, CPoint offset) override;
    bool IsCentred() const override { return false; }
    void RefreshTile() override;
    void DrawItem(SDrawItemStruct& request) override;
    const CSpellCost& Cost() const { return *m_cost; }
    CDIB* Icons() const { return m_icons.get(); }

private:
    // Copies the sphere icons onto the strip; false while the image table
    // holds none yet.
    bool CopyIcons();

    std::unique_ptr<CDIB> m_icons;
    std::unique_ptr<CSpellCost> m_cost;
    bool m_iconsCopied = false;
};

class CDIBPileTile : public CQMDocTile {
public:
    CDIBPileTile(IQMDocTile* host, std::string label);
    bool OnLDown(unsigned flags, CPoint point) override;
    bool OnLUp(unsigned flags, CPoint point) override;
    bool OnMove(unsigned flags, CPoint point) override;
    // The label editor over the tile.
    bool OnRUp(unsigned flags, CPoint point) override;
    void DrawItem(SDrawItemStruct& request) override;
    const std::string& Label() const { return m_label; }
    bool HoldsMouse() const { return m_captured; }

private:
    std::string m_label;
    bool m_captured = false;
};
