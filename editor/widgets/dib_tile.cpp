/*
 * Places picture tiles on the cells of a host and routes their mouse events: the host is asked
 * first, and what it declines goes to the ordinary button code. The tile list owns its tiles, and
 * after an append or a move it restacks the tile concerned so that the windows overlap in list
 * order.
 */
#include "editor/widgets/dib_tile.h"

#include <QMouseEvent>
#include <algorithm>

#include "foundation/qt_geometry.h"

unsigned MouseKeyFlags(const QMouseEvent& event) {
    unsigned flags = 0;
    // These are the buttons still held after the event, so a release does not include its own
    // button: letting go of the left button with Shift down gives MK_SHIFT alone.
    const Qt::MouseButtons b = event.buttons();
    if (b & Qt::LeftButton) flags |= MK_LBUTTON;
    if (b & Qt::RightButton) flags |= MK_RBUTTON;
    if (b & Qt::MiddleButton) flags |= MK_MBUTTON;
    if (event.modifiers() & Qt::ShiftModifier) flags |= MK_SHIFT;
    if (event.modifiers() & Qt::ControlModifier) flags |= MK_CONTROL;
    return flags;
}

bool CDIBTile::CreateAtCell(CPoint cell, const SButtonLayout& layout, CPoint offset) {
    m_cell = cell;
    // The defaults from the host go into a copy, since the caller's layout must stay as it is.
    SButtonLayout r = layout;
    if (!r.picture && m_host) r.picture = m_host->DefaultImage();
    CPoint at = m_host ? m_host->TileToClient(cell) : CPoint{};
    // A host corner of (100, 40) with an offset of (3, 2) puts the tile at (97, 38). Without a
    // host the corner counts as (0, 0).
    r.position = CPoint{at.x - offset.x, at.y - offset.y};
    if (r.id == 0 && m_host) r.id = m_host->TipId();
    return CreateButton(r.parent, r.id, r.picture, WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, r.position,
                        r.size, Style(), nullptr);
}

bool CDIBTile::PlaceAtCell(CPoint cell) {
    if (!m_host) return false;
    CRect rect = m_host->TileRect(cell);
    // Saves a move and a repaint when nothing changes. The caller gets false here just as it does
    // for a tile without a host.
    if (FromQRect(geometry()) == rect) return false;
    m_cell = cell;
    setGeometry(ToQRect(rect));
    update();
    return true;
}

// Hands a press or release to the host first; whether the host took it.
bool CDIBTile::HostTakesButton(QMouseEvent* event, bool down) {
    if (!m_host) return false;
    const unsigned flags = MouseKeyFlags(*event);
    const CPoint p = FromQPoint(event->position().toPoint());
    // This is the one button that changed, while the flags tell which are held. Buttons other than
    // these three go straight to the base class.
    switch (event->button()) {
    case Qt::LeftButton:
        return down ? m_host->LeftDown(flags, p, this) : m_host->LeftUp(flags, p, this);
    case Qt::MiddleButton:
        return down ? m_host->MiddleDown(flags, p, this) : m_host->MiddleUp(flags, p, this);
    case Qt::RightButton:
        return down ? m_host->RightDown(flags, p, this) : m_host->RightUp(flags, p, this);
    default:
        return false;
    }
}

void CDIBTile::mousePressEvent(QMouseEvent* event) {
    if (HostTakesButton(event, true))
        event->accept();
    else
        CDIBButton::mousePressEvent(event);
}

void CDIBTile::mouseReleaseEvent(QMouseEvent* event) {
    if (HostTakesButton(event, false))
        event->accept();
    else
        CDIBButton::mouseReleaseEvent(event);
}

void CDIBTile::mouseMoveEvent(QMouseEvent* event) {
    if (m_host &&
        m_host->MouseMove(MouseKeyFlags(*event), FromQPoint(event->position().toPoint()), this)) {
        event->accept();
        return;
    }
    CDIBButton::mouseMoveEvent(event);
}

// --- CTileList ---------------------------------------------------------------

void CTileList::DeleteAllTiles() {
    // Only the pointers are cleared, so Size stays the same and At answers null for these slots.
    for (auto& t : m_tiles) t.reset();
}

void CTileList::AppendTile(std::unique_ptr<CDIBTile> tile) {
    m_tiles.push_back(std::move(tile));
    // The new tile is last in the list, so this brings it to the top of its siblings.
    Restack(Size() - 1);
}

CDIBTile* CTileList::At(int i) const {
    return i >= 0 && i < Size() ? m_tiles[static_cast<std::size_t>(i)].get() : nullptr;
}

int CTileList::IndexOf(const QWidget* window) const {
    // A null window would otherwise match a slot emptied by DeleteAllTiles.
    if (!window) return -1;
    for (int i = 0; i < Size(); ++i)
        if (m_tiles[static_cast<std::size_t>(i)].get() == window) return i;
    return -1;
}

int CTileList::RemoveTile(const QWidget* window) {
    int i = IndexOf(window);
    if (i < 0) return -1;
    // Erasing destroys the tile, so the caller's window pointer must not be used after this.
    m_tiles.erase(m_tiles.begin() + i);
    return i;
}

bool CTileList::MoveTile(const QWidget* window, int i, int j, int* step) {
    if (!window || At(i) != window) return false;
    const int last = Size() - 1;
    i = std::min(i, last);
    // In a list of four, a target of 9 becomes 3 and a negative one becomes 0.
    j = std::clamp(j, 0, last);
    if (i == j) return false;
    auto first = m_tiles.begin();
    // Rotating shifts only the tiles between the two places and keeps their order: in A B C D,
    // moving 0 to 2 gives B C A D, and moving 3 to 1 gives A D B C.
    if (i < j)
        std::rotate(first + i, first + i + 1, first + j + 1);
    else
        std::rotate(first + j, first + i, first + i + 1);
    Restack(j);
    if (step) *step = i < j ? 1 : -1;
    return true;
}

// Puts tile `index` into the stacking order between its list neighbours.
void CTileList::Restack(int index) {
    CDIBTile* tile = At(index);
    if (!tile) return;
    // Finds the nearest later tile with the same parent, because windows can only be stacked among
    // siblings. Emptied slots are passed over.
    for (int k = index + 1; k < Size(); ++k) {
        if (CDIBTile* above = At(k); above && above->parentWidget() == tile->parentWidget()) {
            tile->stackUnder(above);
            return;
        }
    }
    // No later sibling is left, so the tile belongs on top.
    tile->raise();
}
