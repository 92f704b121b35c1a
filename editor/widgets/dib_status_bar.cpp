/*
 * Keeps tiles on the panes of a status bar. SetPanes builds the panes and their tiles, and
 * FollowPanes puts the tiles back in place after the bar is resized or shown or a pane moves. As
 * host of its tiles the bar reads a cell's x as the pane index, and it hands each mouse event back
 * to the tile's own handler.
 */
#include "editor/widgets/dib_status_bar.h"

#include <QResizeEvent>
#include <QShowEvent>

#include "foundation/qt_geometry.h"

CDIBStatusBar::CDIBStatusBar(QWidget* parent) : KZUI::CStatusBar(parent) {}

// The tiles go before the panes they sit on.
CDIBStatusBar::~CDIBStatusBar() {
    for (SPane& p : m_panes) p.tile.reset();
}

void CDIBStatusBar::SetPanes(const std::vector<SStatusPaneDef>& panes) {
    // The old panes are set aside whole, so that their tiles can be handed over one by one while
    // the new list is filled.
    std::vector<SPane> old = std::move(m_panes);
    m_panes.clear();
    std::vector<unsigned> ids;
    for (std::size_t i = 0; i < panes.size(); ++i) {
        SPane p{panes[i], nullptr};
        // A pane of the same index and id keeps the tile it had.
        if (i < old.size() && old[i].def.id == panes[i].id) p.tile = std::move(old[i].tile);
        m_panes.push_back(std::move(p));
        ids.push_back(static_cast<unsigned>(panes[i].id));
    }
    // Tiles that found no pane in the new table are destroyed before the indicators are set anew.
    for (SPane& p : old) p.tile.reset();
    SetIndicators(ids.data(), static_cast<int>(ids.size()));
    for (int i = 0; i < PaneCount(); ++i) {
        const int width = m_panes[static_cast<std::size_t>(i)].def.width;
        QWidget* pane = Pane(i);
        if (!pane) continue;
        // A width of 0 or less leaves the pane's width to the layout.
        if (width > 0) pane->setFixedWidth(width);
        // Lets eventFilter see the pane move. Installing the same filter again on a pane does not
        // make it run twice.
        pane->installEventFilter(this);
    }
    for (int i = 0; i < static_cast<int>(m_panes.size()); ++i) {
        SPane& p = m_panes[static_cast<std::size_t>(i)];
        // A pane with id 0 stays without a tile, and a tile carried over from the old list is not
        // created a second time.
        if (p.def.id == 0 || p.tile) continue;
        p.tile = NewPaneTile(i, p.def.id);
        if (!p.tile) continue;
        // Made on its pane's cell with the pane id as its control id.
        CRect pane;
        SButtonLayout record;
        record.id = p.def.id;
        // A pane not laid out yet has no rectangle, so the table's width and a height of 17 serve
        // instead: a width of 87 gives a tile of 87 by 17. FollowPanes is there to fit it later.
        record.size = StatusPaneRect(i, pane) ? pane.Size() : CSize{p.def.width, 17};
        record.parent = this;
        p.tile->CreateAtCell(CPoint{i, 0}, record, CPoint{0, 0});
        // An owner-drawn pane: its tile draws it, and the pane's own text
        // would show through the tile's.
        SetPaneText(i, std::string());
    }
    FollowPanes();
}

CDIBTile* CDIBStatusBar::PaneTile(int index) const {
    if (index < 0 || index >= static_cast<int>(m_panes.size())) return nullptr;
    return m_panes[static_cast<std::size_t>(index)].tile.get();
}

bool CDIBStatusBar::StatusPaneRect(int index, CRect& out) const {
    const QWidget* pane = Pane(index);
    if (pane && !pane->geometry().isEmpty()) {
        out = FromQRect(pane->geometry());
        return true;
    }
    CRect bar = FromQRect(QWidget::rect());
    out = CRect(bar.right, bar.top, bar.right, bar.bottom);
    return false;
}

CPoint CDIBStatusBar::TileToClient(CPoint cell) {
    CRect r;
    // The result is not needed: for an empty pane the rectangle is still filled in and gives the
    // bar's top right corner.
    StatusPaneRect(cell.x, r);
    return {r.left, r.top};
}

CRect CDIBStatusBar::TileRect(CPoint cell) {
    CRect r;
    StatusPaneRect(cell.x, r);
    return r;
}

// The tile asks its host first, and this host asks the tile back through its handler. A false
// answer, also given for a null tile, lets the tile go on with its normal button behaviour. The
// other mouse methods work the same way.
bool CDIBStatusBar::LeftDown(unsigned f, CPoint p, CDIBTile* t) {
    return t && t->OnLDown(f, p);
}
bool CDIBStatusBar::MiddleDown(unsigned f, CPoint p, CDIBTile* t) {
    return t && t->OnMDown(f, p);
}
bool CDIBStatusBar::RightDown(unsigned f, CPoint p, CDIBTile* t) {
    return t && t->OnRDown(f, p);
}
bool CDIBStatusBar::LeftUp(unsigned f, CPoint p, CDIBTile* t) {
    return t && t->OnLUp(f, p);
}
bool CDIBStatusBar::MiddleUp(unsigned f, CPoint p, CDIBTile* t) {
    return t && t->OnMUp(f, p);
}
bool CDIBStatusBar::RightUp(unsigned f, CPoint p, CDIBTile* t) {
    return t && t->OnRUp(f, p);
}
bool CDIBStatusBar::MouseMove(unsigned f, CPoint p, CDIBTile* t) {
    return t && t->OnMove(f, p);
}

void CDIBStatusBar::resizeEvent(QResizeEvent* event) {
    // The base class handles the new size first, so that the tiles follow the panes afterwards.
    KZUI::CStatusBar::resizeEvent(event);
    FollowPanes();
}

void CDIBStatusBar::showEvent(QShowEvent* event) {
    KZUI::CStatusBar::showEvent(event);
    FollowPanes();
}

bool CDIBStatusBar::eventFilter(QObject* watched, QEvent* event) {
    // Qt sends both events after the pane's geometry has changed, so the new position can be read
    // at once. The event is then passed on as usual.
    if (event->type() == QEvent::Move || event->type() == QEvent::Resize) FollowPanes();
    return KZUI::CStatusBar::eventFilter(watched, event);
}

void CDIBStatusBar::FollowPanes() {
    for (int i = 0; i < static_cast<int>(m_panes.size()); ++i) {
        CDIBTile* tile = m_panes[static_cast<std::size_t>(i)].tile.get();
        if (!tile) continue;
        KZUI::FollowStatusPane(tile, false);
    }
}
