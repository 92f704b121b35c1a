/*
 * Shows a strip of reusable tiles over a scrollable list of items. A resize or a change of
 * orientation reaches Relayout, which settles the strip's length; LayoutForLength turns that into
 * a tile count, SetShownCount shows, hides or makes tiles to match, and PlaceScrollBar sets the
 * scroll bar beside them. Scrolling moves no tile: UpdateTile gives a tile the item at its index
 * plus the scroll position. Mouse events go the other way, from tile to index to item. Create has
 * to run first, because it sets the cell size that the layout measures with.
 */
#include "editor/widgets/tile_bar.h"

#include <QEvent>
#include <QMainWindow>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <algorithm>

#include "foundation/qt_geometry.h"
#include "foundation/ui/scroll_pair.h"
#include "foundation/ui/window_utils.h"
#include "graphics/dib.h"

namespace {
// Not owned here. Each successful Create overwrites it, even with null, so tiles of an older bar
// draw the newer bar's art after their next refresh.
CDIB* g_barArt = nullptr;
} // namespace

CDIB* CTileBar::BarArt() {
    return g_barArt;
}

// The cell size stays 0 x 0 until Create: a virtual call from this constructor would not reach a
// derived class's GetBarArtSize.
CTileBar::CTileBar(ITileBar* owner, QWidget* parent)
    : CDlgPanel(parent), m_owner(owner),
      m_tiling(std::make_unique<KZ2d::CPlaneTiling>(3, 4, 2, CSize{0, 0})) {
    connect(this, &QToolBar::orientationChanged, this, [this] { Relayout(); });
}

CTileBar::~CTileBar() {
    if (m_watched) m_watched->removeEventFilter(this);
    // The art belongs to the bar that set it; no tile may draw it later.
    if (m_art && g_barArt == m_art) g_barArt = nullptr;
    // The tiles were made with a pointer to this bar, so they go while its members still exist.
    m_tiles.DeleteAllTiles();
}

CSize CTileBar::GetBarArtSize() {
    CDIB* art = GetBarArt();
    if (!art) return CSize{32, 32};
    return CSize{art->GetWidth(), art->GetHeight()};
}

// An override may return null; SetShownCount then stops growing the strip.
std::unique_ptr<CDIBTile> CTileBar::NewTile() {
    return std::make_unique<CDIBTile>(this);
}

// A control that is missing or is not a scroll bar reaches the pair as null, through qobject_cast.
void CTileBar::DoDataExchange(bool) {
    m_scroll.Attach(qobject_cast<QScrollBar*>(GetDlgItem(kTileBarHScroll)),
                    qobject_cast<QScrollBar*>(GetDlgItem(kTileBarVScroll)));
}

bool CTileBar::Create(QWidget* frame, int templateId, int index, const char* title) {
    if (!CDlgPanel::Create(frame, templateId, index, title)) return false;
    m_scroll.Show();
    m_art = GetBarArt();
    g_barArt = m_art;
    // Has to come before Relayout, which measures in cells.
    m_tiling->SetCellSize(GetBarArtSize());
    if (QWidget* p = parentWidget(); p && p != m_watched) {
        m_watched = p;
        p->installEventFilter(this);
    }
    // Both parent and body are watched, but eventFilter acts on one at a time: the parent while
    // undocked, the body while docked.
    Body()->installEventFilter(this);
    connect(this, &QToolBar::topLevelChanged, this, [this] { Relayout(); });
    Relayout();
    return true;
}

// A main window as parent is not enough: a bar never added to one of its tool bar areas counts as
// undocked.
bool CTileBar::DockedInFrame() const {
    auto* main = qobject_cast<QMainWindow*>(parentWidget());
    return main && !isFloating() && main->toolBarArea(this) != Qt::NoToolBarArea;
}

void CTileBar::Relayout() {
    QWidget* body = Body();
    if (!body || m_relayingOut) return;
    // Resizing the body below can send a resize event that eventFilter turns into another
    // Relayout. The flag ends that loop, and the rollback clears it on each way out.
    const QScopedValueRollback<bool> guard(m_relayingOut, true);
    const bool vertical = orientation() != Qt::Horizontal;
    if (!DockedInFrame()) {
        // Floating or on a plain parent: the bar measures its parent.
        body->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        body->setFixedSize(ToQSize(CalcDynamicLayout(-1, vertical ? 0 : LM_HORZ)));
        return;
    }
    // Docked, the frame's layout gives the bar its room and the count
    // follows the body's size. The body asks for one tile at least and
    // takes what its line leaves, so the bar never widens the frame (which
    // would widen the bar again).
    const CSize one = m_tiling->BarExtent(1, m_scroll.WindowSize(), vertical);
    if (vertical) {
        body->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
        body->setMinimumSize(one.cx, one.cy);
        body->setMaximumSize(one.cx, QWIDGETSIZE_MAX);
    } else {
        body->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        body->setMinimumSize(one.cx, one.cy);
        body->setMaximumSize(QWIDGETSIZE_MAX, one.cy);
    }
    // The returned extent is dropped here, since the frame's layout decides the size of a docked
    // bar.
    LayoutForLength(vertical ? body->height() : body->width(), vertical);
}

// A length too short for one tile still shows one. The extent is computed from m_shownCount, not
// n, because NewTile may have ended the growth early.
CSize CTileBar::LayoutForLength(int length, bool vertical) {
    const CSize cell = m_tiling->GetCellSize();
    const CSize extent = vertical ? CSize{cell.cx, length} : CSize{length, cell.cy};
    const CSize fit = m_tiling->CellAt(extent);
    int n = vertical ? fit.cy : fit.cx;
    if (n <= 0) n = 1;
    const bool changed = SetShownCount(n, vertical);
    PlaceScrollBar(changed, vertical);
    return m_tiling->BarExtent(m_shownCount, m_scroll.WindowSize(), vertical);
}

bool CTileBar::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize && watched && watched == m_watched && !DockedInFrame())
        Relayout();
    if (event->type() == QEvent::Resize && watched && watched == Body() && DockedInFrame())
        Relayout();
    return CDlgPanel::eventFilter(watched, event);
}

// The strip's length comes from the parent's client area; `length` goes no further than the base
// class.
CSize CTileBar::CalcDynamicLayout(int length, unsigned mode) {
    const CSize s = CDlgPanel::CalcDynamicLayout(length, mode | LM_STRETCH);
    const CSize cell = m_tiling->GetCellSize();
    CSize c = KZUI::ClientSize(parentWidget());
    // A floating bar's parent is a small frame: measure the frame instead.
    const bool smaller = c.cy != cell.cy ? c.cy < cell.cy : c.cx < cell.cx;
    if (smaller && parentWidget()) c = KZUI::ClientSize(parentWidget()->window());
    const bool vertical = (mode & LM_HORZ) == 0;
    const CSize extent = vertical ? CSize{s.cx, c.cy} : CSize{c.cx, s.cy};
    return LayoutForLength(vertical ? extent.cy : extent.cx, vertical);
}

bool CTileBar::SetShownCount(int n, bool vertical) {
    if (n == m_shownCount) return false;
    const int before = m_scroll.Position();
    m_scroll.SetPage(n, true);
    // If the new page size moved the position, the tiles already shown stand for other items now.
    if (m_scroll.Position() != before) RefreshTiles();
    m_vertical = vertical;
    if (n < m_shownCount) {
        for (int i = m_shownCount - 1; i >= n; --i)
            if (CDIBTile* t = m_tiles.At(i)) t->hide();
        m_shownCount = n;
        PlaceTiles(vertical);
        return true;
    }
    // Hidden tiles come back before new ones are made. With 5 tiles made, 2 shown and n = 7, the
    // loop shows tiles 2 to 4 and the later one makes 5 and 6.
    const int reuse = std::min(n, m_tiles.Size());
    for (; m_shownCount < reuse; ++m_shownCount) {
        if (CDIBTile* t = m_tiles.At(m_shownCount)) t->show();
        UpdateTile(m_shownCount);
    }
    PlaceTiles(vertical);
    while (m_shownCount < n) {
        const int i = m_shownCount;
        std::unique_ptr<CDIBTile> tile = NewTile();
        if (!tile) break;
        SButtonLayout record;
        record.picture = BarArt();
        record.parent = Body();
        // Without art the tile takes the cell's size.
        if (!record.picture) record.size = m_tiling->GetCellSize();
        const CSize axis = KZ2d::AxisSize(i, vertical);
        tile->CreateAtCell(CPoint{axis.cx, axis.cy}, record, CPoint{0, 0});
        // The list must hold the tile before UpdateTile looks it up by index.
        m_tiles.AppendTile(std::move(tile));
        ++m_shownCount;
        UpdateTile(i);
    }
    return true;
}

void CTileBar::PlaceTiles(bool vertical) {
    for (int i = 0; i < m_shownCount; ++i) {
        const CSize axis = KZ2d::AxisSize(i, vertical);
        if (CDIBTile* t = m_tiles.At(i)) t->PlaceAtCell(CPoint{axis.cx, axis.cy});
    }
}

void CTileBar::PlaceScrollBar(bool changed, bool vertical) {
    // A turn calls for placing the bar even when the count is unchanged.
    const bool turned = m_scroll.ChooseActive(vertical);
    if (!turned && !changed) return;
    m_scroll.SetPage(m_shownCount, false);
    m_scroll.MoveTo(m_tiling->StripSideRect(m_shownCount, m_scroll.WindowSize(), vertical), true);
}

void CTileBar::SetItemCount(int n) {
    m_scroll.SetRange(0, n - 1, true);
    m_scroll.SetPage(m_shownCount, true);
    // Refreshes even if the position stayed, since the items behind the tiles may differ.
    RefreshTiles();
}

void CTileBar::ScrollToItem(int position) {
    const int before = m_scroll.Position();
    m_scroll.SetPosition(position, true);
    if (m_scroll.Position() != before) RefreshTiles();
}

void CTileBar::RefreshTiles() {
    for (int i = 0; i < m_shownCount; ++i) {
        if (CDIBTile* t = m_tiles.At(i)) t->ResetArt(BarArt());
        UpdateTile(i);
    }
}

void CTileBar::UpdateTile(int index) {
    CDIBTile* t = m_tiles.At(index);
    if (!t) return;
    // Tile 2 at scroll position 7 gets item 9. The sum is not held to the list's length, so an
    // override of AssignItem must cope with items past the end, as when the list is shorter than
    // the strip.
    AssignItem(index + m_scroll.Position(), t);
    t->update();
}

void CTileBar::OnScrolled(int) {
    RefreshTiles();
}

// True means the event came from the active bar, whether or not the value moved.
bool CTileBar::OnScroll(bool, int code, int position, QWidget* bar) {
    QScrollBar* active = m_scroll.Active();
    if (!active || bar != active) return false;
    const int before = active->value();
    const int now = KZUI::ApplyScrollCode(active, code, position);
    if (now != before) OnScrolled(now);
    return true;
}

// A tile that is not in this bar's list is refused. Otherwise the answer is that of the OnItem
// hook, which gets the point as a fraction of a cell.
bool CTileBar::ItemEvent(EItemHook hook, unsigned flags, CPoint point, CDIBTile* tile) {
    const int index = m_tiles.IndexOf(tile);
    if (index < 0) return false;
    const double fraction = m_tiling->CellFraction(point);
    const int item = index + m_scroll.Position();
    switch (hook) {
    case kLeft:
        return OnItemLButtonDown(flags, fraction, item, tile);
    case kMiddle:
        return OnItemMButtonDown(flags, fraction, item, tile);
    case kRight:
        return OnItemRButtonDown(flags, fraction, item, tile);
    case kMove:
        return OnItemMouseMove(flags, fraction, item, tile);
    }
    return false;
}

bool CTileBar::LeftDown(unsigned flags, CPoint point, CDIBTile* tile) {
    return ItemEvent(kLeft, flags, point, tile);
}
bool CTileBar::MiddleDown(unsigned flags, CPoint point, CDIBTile* tile) {
    return ItemEvent(kMiddle, flags, point, tile);
}
bool CTileBar::RightDown(unsigned flags, CPoint point, CDIBTile* tile) {
    return ItemEvent(kRight, flags, point, tile);
}
bool CTileBar::MouseMove(unsigned flags, CPoint point, CDIBTile* tile) {
    return ItemEvent(kMove, flags, point, tile);
}
