#pragma once
// The editor's status bar: the message pane and the house, mana, count and
// grid tiles of the active deck.
#include "editor/bars/bar_interfaces.h"
#include "editor/bars/doc_tiles.h"
#include "editor/widgets/dib_status_bar.h"

class CQMStatusBar : public CDIBStatusBar, public IQMDocTile {
public:
    explicit CQMStatusBar(IQMStatusBar* frame, QWidget* parent = nullptr);

    // At least 17 pixels high, with the editor's pane table; in a frame
    // window it becomes the frame's status bar.
    bool Create(QWidget* frame);
    std::unique_ptr<CDIBTile> NewPaneTile(int index, int id) override;
    CDIB* DefaultImage() override;

    IDIBTile* TileOwner() override { return this; }
    IQMTileDoc* Document() override { return m_frame ? m_frame->ActiveDocument() : nullptr; }
    IQMTileView* View() override { return m_frame ? m_frame->ActiveView() : nullptr; }

    // For the deck view; each does nothing when its pane has no tile.
    void SetDeckGrid(CSize grid);
    void RefreshHouse();
    void RefreshMana();
    void RefreshAll();
    void SetDeckCounts(SCountPair pair, unsigned types, bool isTotal);
    void AddDeckCounts(SCountPair change, unsigned types);

    CDIBHouseTile* HouseTile() const;
    CDIBManaTile* ManaTile() const;
    CDIBCountTile* CountTile() const;
    CDIBGridTile* GridTile() const;

private:
    IQMStatusBar* m_frame;
};
