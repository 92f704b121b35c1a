#pragma once
// The view of one deck: a scrolling grid of card tiles and pile tiles.
// Mouse presses and releases on its tiles change the deck, move tiles or
// open the card help; keys move the selection or edit the selected card.
#include <memory>

#include "editor/bars/card_tile.h"
#include "editor/bars/doc_tiles.h"
#include "editor/decks/document.h"
#include "editor/widgets/dib_tile.h"

class CQMTileLayout;
class CSablemereDoc;
class IQMDeckFrame;
struct SObjIdNumV;

class CSablemereView : public CQMView,
                       public IDIBTile,
                       public ICardTile,
                       public IQMDocTile,
                       public IQMTileView {
public:
    explicit CSablemereView(CSablemereDoc* doc, QWidget* parent = nullptr);
    ~CSablemereView() override;

    void OnInitialUpdate() override;
    void OnUpdate(CQMView* sender, int hint, CHintObject* object) override;
    void OnActivateView(bool activate) override;
    // A new empty pile after the last tile.
    void AddPileTile();
    QWidget* DeckWindow();

    // IDIBTile
    int TipId() override { return 3200; }
    CDIB* DefaultImage() override;
    CPoint TileToClient(CPoint cell) override;
    CRect TileRect(CPoint cell) override;
    bool LeftDown(unsigned flags, CPoint point, CDIBTile* tile) override;
    bool MiddleDown(unsigned flags, CPoint point, CDIBTile* tile) override;
    bool RightDown(unsigned flags, CPoint point, CDIBTile* tile) override;
    bool LeftUp(unsigned flags, CPoint point, CDIBTile* tile) override;
    bool MiddleUp(unsigned flags, CPoint point, CDIBTile* tile) override;
    bool RightUp(unsigned flags, CPoint point, CDIBTile* tile) override;
    bool MouseMove(unsigned flags, CPoint point, CDIBTile* tile) override;

    // ICardTile
    IDIBTile* TileOwner() override { return this; }
    CSize TileArt() override;
    bool ShowsArt() override;
    const JCollActivity* DeckActivity() override;
    const CollectionEntry* FindEntry(int card) override;

    // IQMDocTile
    IQMTileDoc* Document() override;
    IQMTileView* View() override { return this; }

    // IQMTileView
    CSize DeckGrid() const override;

    CSablemereDoc* Doc() const;
    int TileCount() const { return m_tiles.Size(); }
    CDIBTile* TileAt(int i) const { return m_tiles.At(i); }
    CDIBTile* Selected() const { return m_selected; }
    int SelectedIndex() const;
    void Select(CDIBTile* tile);
    const CQMTileLayout& Layout() const { return *m_layout; }
    // The hot-zone quantity of the press under way; 0 without one.
    static int PressQuantity();
    // The colour the background is filled with (0xBBGGRR).
    std::uint32_t BackgroundColour() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void OnScrolled() override;

private:
    bool IsMyCardTile(CDIBTile* tile) const;
    int HotZoneQuantity(CDIBTile* tile, CPoint point);
    void Fit(int count);
    void Relayout(int count);
    void PlaceTiles(int from = 0);
    void ScrollIntoView(CDIBTile* tile);
    CCardTile* MakeCardTile(int card);
    CDIBPileTile* MakePileTile(const std::string& label);
    CCardTile* FindCardTile(int card) const;
    void Rebuild(const SObjIdNumV& entries);
    void StoreOrder();
    void HandleChar(int ch, int repeat);
    bool MoveSelection(int key);
    bool HasTileAt(CPoint cell) const;
    bool SelectCell(CPoint cell);

    CTileList m_tiles;
    std::unique_ptr<CQMTileLayout> m_layout;
    CDIBTile* m_selected = nullptr;
};
