/*
 * Builds the status bar's tiles and passes the deck view's updates on to them. The pane table
 * gives each pane its id, NewPaneTile turns the id into a tile, and the accessors find that tile
 * again by its pane index. Tiles reach the active document and view through this bar, which asks
 * the frame each time, so a refresh follows a change of deck.
 */
#include "editor/bars/status_bar.h"

#include <QMainWindow>

#include "editor/editor_statics.h"

CQMStatusBar::CQMStatusBar(IQMStatusBar* frame, QWidget* parent)
    : CDIBStatusBar(parent), m_frame(frame) {}

bool CQMStatusBar::Create(QWidget* frame) {
    // A main window takes ownership of the bar here; another widget only becomes its parent.
    if (auto* main = qobject_cast<QMainWindow*>(frame))
        main->setStatusBar(this);
    else if (frame && parentWidget() != frame)
        setParent(frame);
    setMinimumHeight(17);
    const auto& table = StatusPaneTable();
    SetPanes({table.begin(), table.end()});
    return true;
}

std::unique_ptr<CDIBTile> CQMStatusBar::NewPaneTile(int, int id) {
    switch (id) {
    case 201:
        return std::make_unique<CDIBCountTile>(this);
    case 202:
        return std::make_unique<CDIBGridTile>(this);
    case 203:
        return std::make_unique<CDIBHouseTile>(this);
    case 204:
        return std::make_unique<CDIBManaTile>(this);
    default:
        return nullptr;
    }
}

CDIB* CQMStatusBar::DefaultImage() {
    return m_frame ? m_frame->DefaultTileImage() : nullptr;
}

CDIBHouseTile* CQMStatusBar::HouseTile() const {
    // The index must match the pane table's order: pane 1 has id 203, pane 2 id 204, pane 3 id 201
    // and pane 4 id 202. A pane with another tile or none gives null.
    return dynamic_cast<CDIBHouseTile*>(PaneTile(1));
}
CDIBManaTile* CQMStatusBar::ManaTile() const {
    return dynamic_cast<CDIBManaTile*>(PaneTile(2));
}
CDIBCountTile* CQMStatusBar::CountTile() const {
    return dynamic_cast<CDIBCountTile*>(PaneTile(3));
}
CDIBGridTile* CQMStatusBar::GridTile() const {
    return dynamic_cast<CDIBGridTile*>(PaneTile(4));
}

void CQMStatusBar::SetDeckGrid(CSize grid) {
    if (CDIBGridTile* t = GridTile()) t->SetGrid(grid.cx, grid.cy);
}

void CQMStatusBar::RefreshHouse() {
    if (CDIBTile* t = PaneTile(1)) t->RefreshTile();
}

void CQMStatusBar::RefreshMana() {
    if (CDIBTile* t = PaneTile(2)) t->RefreshTile();
}

void CQMStatusBar::RefreshAll() {
    for (int i = 1; i <= 4; ++i)
        if (CDIBTile* t = PaneTile(i)) t->RefreshTile();
}

void CQMStatusBar::SetDeckCounts(SCountPair pair, unsigned types, bool isTotal) {
    if (CDIBCountTile* t = CountTile()) {
        t->SetCounts(pair, types, isTotal);
        t->update();
    }
}

void CQMStatusBar::AddDeckCounts(SCountPair change, unsigned types) {
    if (CDIBCountTile* t = CountTile()) {
        t->AddCounts(change, types);
        t->update();
    }
}
