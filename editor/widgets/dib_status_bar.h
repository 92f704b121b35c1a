#pragma once
// A status bar whose panes can hold tiles: each tile sits on its pane and
// follows it whenever the bar lays out again.
#include <memory>
#include <vector>

#include "editor/editor_statics.h"
#include "editor/widgets/dib_tile.h"
#include "foundation/ui/bars.h"

class CDIBStatusBar : public KZUI::CStatusBar, public IDIBTile {
public:
    explicit CDIBStatusBar(QWidget* parent = nullptr);
    ~CDIBStatusBar() override;

    // Copies the table, makes one pane per record with its id and width,
    // and asks NewPaneTile for every pane with an id and no tile yet.
    void SetPanes(const std::vector<SStatusPaneDef>& panes);
    CDIBTile* PaneTile(int index) const;
    // A tile for the pane, or none (the default); SetPanes creates it on
    // the pane.
    virtual std::unique_ptr<CDIBTile> NewPaneTile(int index, int id) { return nullptr; }
    // The pane's rectangle in the bar; false (and an empty rectangle at
    // the bar's right edge) for an empty pane or an index out of range.
    bool StatusPaneRect(int index, CRect& rect) const;

    int TipId() override { return 0; }
    CDIB* DefaultImage() override { return nullptr; }
    CPoint TileToClient(CPoint cell) override;
    CRect TileRect(CPoint cell) override;
    bool LeftDown(unsigned flags, CPoint point, CDIBTile* tile) override;
    bool MiddleDown(unsigned flags, CPoint point, CDIBTile* tile) override;
    bool RightDown(unsigned flags, CPoint point, CDIBTile* tile) override;
    bool LeftUp(unsigned flags, CPoint point, CDIBTile* tile) override;
    bool MiddleUp(unsigned flags, CPoint point, CDIBTile* tile) override;
    bool RightUp(unsigned flags, CPoint point, CDIBTile* tile) override;
    bool MouseMove(unsigned flags, CPoint point, CDIBTile* tile) override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // Panes move when the bar lays out again, with or without a resize.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct SPane {
        SStatusPaneDef def;
        std::unique_ptr<CDIBTile> tile;
    };
    // Moves every tile onto its pane, on top of the stacking order.
    void FollowPanes();

    std::vector<SPane> m_panes;
};
