#pragma once
// A control bar showing a strip of tiles over a longer list of items, with
// one scroll bar along the strip: tile i shows item i + the scroll
// position. Tiles are made as the strip grows and only hidden when it
// shrinks.
#include <memory>

#include "editor/widgets/dib_tile.h"
#include "editor/widgets/dlg_panel.h"
#include "foundation/ui/scroll_pair.h"
#include "geometry/plane_geometry.h"

// Marks the frame that owns tile bars; it has no operations.
class ITileBar {
public:
    virtual ~ITileBar() = default;
};

// Control ids of the template's scroll bars.
inline constexpr int kTileBarHScroll = 154;
inline constexpr int kTileBarVScroll = 155;

class CTileBar : public CDlgPanel, public IDIBTile {
public:
    static constexpr int kTileId = 3100;

    explicit CTileBar(ITileBar* owner, QWidget* parent = nullptr);
    ~CTileBar() override;

    bool Create(QWidget* frame, int templateId, int index, const char* title) override;
    CSize CalcDynamicLayout(int length, unsigned mode) override;
    // Binds the template's scroll bars to the pair.
    void DoDataExchange(bool toControls) override;

    virtual void AssignItem(int item, CDIBTile* tile) {}
    virtual CDIB* GetBarArt() { return nullptr; }
    // The art's size, 32 x 32 without art.
    virtual CSize GetBarArtSize();
    virtual std::unique_ptr<CDIBTile> NewTile();
    // Refreshes every tile.
    virtual void OnScrolled(int position);
    virtual bool OnItemLButtonDown(unsigned flags, double fraction, int item, CDIBTile* tile) {
        return false;
    }
    virtual bool OnItemMButtonDown(unsigned flags, double fraction, int item, CDIBTile* tile) {
        return false;
    }
    virtual bool OnItemRButtonDown(unsigned flags, double fraction, int item, CDIBTile* tile) {
        return false;
    }
    virtual bool OnItemMouseMove(unsigned flags, double fraction, int item, CDIBTile* tile) {
        return false;
    }

    // The scroll range becomes 0 .. n - 1 with a page of the shown count.
    void SetItemCount(int n);
    void ScrollToItem(int position);
    void RefreshTiles();
    void UpdateTile(int index);
    // True when the number of tiles in use changed.
    bool SetShownCount(int n, bool vertical);
    void PlaceTiles(bool vertical);
    void PlaceScrollBar(bool changed, bool vertical);
    // Lays the bar out again: docked in a main window for the room its line
    // gives it, else for its parent's size; and for its orientation.
    void Relayout();
    // The tiles that fit `length` pixels along the strip; the bar's extent.
    CSize LayoutForLength(int length, bool vertical);

    int ShownCount() const { return m_shownCount; }
    const CTileList& Tiles() const { return m_tiles; }
    KZ2d::CPlaneTiling& Tiling() { return *m_tiling; }
    KZUI::ScrollBarPair& ScrollBars() { return m_scroll; }
    ITileBar* BarOwner() const { return m_owner; }
    // The art of the last tile bar created; none once it is gone.
    static CDIB* BarArt();

    int TipId() override { return kTileId; }
    CDIB* DefaultImage() override { return BarArt(); }
    CPoint TileToClient(CPoint cell) override { return m_tiling->CellOrigin(cell); }
    CRect TileRect(CPoint cell) override { return m_tiling->CellRect(cell); }
    bool LeftDown(unsigned flags, CPoint point, CDIBTile* tile) override;
    bool MiddleDown(unsigned flags, CPoint point, CDIBTile* tile) override;
    bool RightDown(unsigned flags, CPoint point, CDIBTile* tile) override;
    bool MouseMove(unsigned flags, CPoint point, CDIBTile* tile) override;

protected:
    bool OnScroll(bool vertical, int code, int position, QWidget* bar) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum EItemHook { kLeft, kMiddle, kRight, kMove };
    bool ItemEvent(EItemHook hook, unsigned flags, CPoint point, CDIBTile* tile);

    ITileBar* m_owner;
    // The art this bar made process-wide.
    CDIB* m_art = nullptr;
    std::unique_ptr<KZ2d::CPlaneTiling> m_tiling;
    CTileList m_tiles;
    int m_shownCount = 0;
    bool m_vertical = false;
    KZUI::ScrollBarPair m_scroll;
    QWidget* m_watched = nullptr;
    bool m_relayingOut = false;

    bool DockedInFrame() const;
};
