/*
 * Shows a deck as a grid of card and pile tiles and turns mouse and keys on them into changes of
 * the deck. An edit goes from the tile through the deck's activity to the document, whose numbered
 * hint comes back to OnUpdate; there tiles are added, redrawn, removed or rebuilt and the status
 * bar follows. A tile's index in the list decides its cell, so a move or removal means placing the
 * later tiles again. Order and piles live in the tiles until StoreOrder hands them to the
 * document, on saving or when the view is deactivated.
 */
#include "editor/decks/deck_view.h"

#include <QMdiSubWindow>

#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

#include "carddata/card_collection.h"
#include "carddata/coll_activity.h"
#include "carddata/deck_tools.h"
#include "editor/bars/status_bar.h"
#include "editor/decks/deck_doc.h"
#include "editor/decks/deck_frame.h"
#include "editor/editor_statics.h"
#include "foundation/qt_geometry.h"
#include "geometry/tile_layout.h"

namespace {

// Shared by every deck view while the left button is held on a card tile.
int g_pressQuantity = 0;

// The lowest byte is red and the third is blue: 0x000080FF gives red 255, green 128, blue 0.
QColor ToQColor(std::uint32_t v) {
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

// A tile of the view as the deck's activity edits it.
class CQMDocActivity : public ICardEditTarget {
public:
    // Keeps references to both, so it must not outlive the call it is made for; the callers create
    // it on the stack.
    CQMDocActivity(CSablemereDoc& doc, CCardTile& tile) : m_doc(doc), m_tile(tile) {}
    // The document hands out a const entry while the edit interface wants a mutable one, hence the
    // cast. The result is null when the deck has no entry for the card.
    CollectionEntry* CurrentEntry() override {
        return const_cast<CollectionEntry*>(m_doc.FindEntry(m_tile.Card()));
    }
    // Adding and removing move copies between an owned deck and the player's collection, while the
    // two Change methods alter the deck's own numbers. Each passes the tile along, so the removal
    // hint can name it without a search.
    void RemoveCopies(int n) override { m_doc.RemoveCopies(m_tile.Card(), n, &m_tile); }
    void AddCopies(int n) override { m_doc.AddCopies(m_tile.Card(), n, &m_tile); }
    void ChangeCopies(int n) override { m_doc.ChangeCount(m_tile.Card(), n, &m_tile); }
    void ChangeAllotted(int n) override { m_doc.ChangeUsed(m_tile.Card(), n, &m_tile); }

private:
    CSablemereDoc& m_doc;
    CCardTile& m_tile;
};

// Without tile options the direction counts as non-zero, the case in which End looks for a short
// last row.
bool TilingDirectionNonZero() {
    const IDeckTileOptions* options = DeckTileOptions();
    return !options || options->TilingDirection() != 0;
}

} // namespace

// The metrics are refreshed before any tile exists, since tiles take their size from the layout
// when they are made.
CSablemereView::CSablemereView(CSablemereDoc* doc, QWidget* parent)
    : CQMView(parent), m_layout(std::make_unique<CQMTileLayout>()) {
    setFocusPolicy(Qt::StrongFocus);
    // The tile sizes of the current "Tile Art".
    CQMTileLayout::RefreshTileMetrics();
    // paintEvent fills the whole viewport itself, so an automatic fill would be painted twice.
    viewport()->setAutoFillBackground(false);
    SetDocument(doc);
}

CSablemereView::~CSablemereView() {
    // The selection is a bare pointer into the tile list, so it is dropped before the tiles go.
    m_selected = nullptr;
    m_tiles.DeleteAllTiles();
}

// Null without a document or with one of another class; the callers test for it.
CSablemereDoc* CSablemereView::Doc() const {
    return dynamic_cast<CSablemereDoc*>(GetDocument());
}

IQMTileDoc* CSablemereView::Document() {
    return Doc();
}

int CSablemereView::PressQuantity() {
    return g_pressQuantity;
}

void CSablemereView::OnInitialUpdate() {
    // No tiles are made here: the document replies with the show-all hint, and OnUpdate builds
    // them from its entries.
    if (CSablemereDoc* doc = Doc()) doc->ShowAll();
}

CDIB* CSablemereView::DefaultImage() {
    CSablemereDoc* doc = Doc();
    return doc && doc->Frame() ? doc->Frame()->DefaultTileImage() : nullptr;
}

// Layout coordinates count from the top of the whole scrolled area. A cell at (300, 200) in a view
// scrolled down by 150 lands at (300, 50).
CPoint CSablemereView::TileToClient(CPoint cell) {
    const CPoint p = m_layout->CellOrigin(cell);
    const QPoint s = ScrollPosition();
    return {p.x - s.x(), p.y - s.y()};
}

CRect CSablemereView::TileRect(CPoint cell) {
    CRect r = m_layout->CellRect(cell);
    const QPoint s = ScrollPosition();
    r.OffsetRect(-s.x(), -s.y());
    return r;
}

CSize CSablemereView::TileArt() {
    return ShowsArt() ? CQMTileLayout::ArtBorderSize() : CSize{0, 0};
}

// Without options no art is shown, and TileArt then adds no border.
bool CSablemereView::ShowsArt() {
    const IDeckTileOptions* options = DeckTileOptions();
    return options && options->TileArt() != 0;
}

const JCollActivity* CSablemereView::DeckActivity() {
    CSablemereDoc* doc = Doc();
    return doc ? &doc->Deck().Activity() : nullptr;
}

const CollectionEntry* CSablemereView::FindEntry(int card) {
    CSablemereDoc* doc = Doc();
    return doc ? doc->FindEntry(card) : nullptr;
}

CSize CSablemereView::DeckGrid() const {
    return m_layout->grid;
}

// Answers -1 when nothing is selected, which MoveSelection takes as nothing to move from.
int CSablemereView::SelectedIndex() const {
    return m_selected ? m_tiles.IndexOf(m_selected) : -1;
}

std::uint32_t CSablemereView::BackgroundColour() const {
    CSablemereDoc* doc = Doc();
    return doc ? CollColourValue(doc->Deck().Activity().FourthColour()) : 0;
}

// --- Layout ---------------------------------------------------------------------------

void CSablemereView::Fit(int count) {
    const QSize client = viewport()->size();
    // The status bar hears of the grid only when the fit reports true.
    if (m_layout->FitTileCovering(CSize{client.width(), client.height()}, count)) {
        CSablemereDoc* doc = Doc();
        if (doc && doc->Frame() && doc->Frame()->StatusBar())
            doc->Frame()->StatusBar()->SetDeckGrid(m_layout->grid);
    }
}

// Fit has to run first: the extent and the pitch are read from the layout it may have changed.
// Tiles already on the view are not moved here; that is left to PlaceTiles.
void CSablemereView::Relayout(int count) {
    Fit(count);
    const CSize extent = m_layout->Extent();
    const CSize step = m_layout->GetPitch();
    SetScrollSizes(QSize(extent.cx, extent.cy), QSize(step.cx, step.cy));
}

// Tiles before `from` keep their places, so a removal at index 5 touches index 5 and later. A
// negative start counts as 0.
void CSablemereView::PlaceTiles(int from) {
    for (int i = std::max(0, from); i < m_tiles.Size(); ++i)
        if (CDIBTile* t = m_tiles.At(i)) t->PlaceAtCell(m_layout->CellOf(i));
}

void CSablemereView::resizeEvent(QResizeEvent* event) {
    CQMView::resizeEvent(event);
    // A minimized window has no useful size to fit to, and an empty view has nothing to lay out.
    if (isMinimized() || m_tiles.Size() == 0) return;
    const CSize before = m_layout->grid;
    Relayout(m_tiles.Size());
    // With the same grid each index still has the same cell, so the tiles can stay where they are.
    if (!(m_layout->grid == before)) PlaceTiles();
}

void CSablemereView::OnScrolled() {
    // The tiles are widgets at client positions, so a new scroll offset means placing them again.
    PlaceTiles();
}

void CSablemereView::ScrollIntoView(CDIBTile* tile) {
    if (!tile) return;
    const QRect r = tile->geometry();
    const QRect client = viewport()->rect();
    if (client.contains(r)) return;
    const QRect visible = r.intersected(client);
    // The scroll distance runs from the corner of the tile's visible part to its own corner. A
    // tile cut off 30 above the top edge gives -30 and scrolls up by that much; one wholly outside
    // is measured from the view's top left corner, so one at (0, 500) scrolls down by 500.
    const QPoint corner = visible.isEmpty() ? client.topLeft() : visible.topLeft();
    const QPoint delta = r.topLeft() - corner;
    ScrollTo(ScrollPosition() + delta);
    PlaceTiles();
}

void CSablemereView::paintEvent(QPaintEvent*) {
    if (!Doc()) return;
    QPainter p(viewport());
    p.fillRect(viewport()->rect(), ToQColor(BackgroundColour()));
}

// --- Tiles ------------------------------------------------------------------------------

CCardTile* CSablemereView::MakeCardTile(int card) {
    // The raw pointer stays good after the move into the list, because the tile itself does not
    // move, only its ownership.
    auto tile = std::make_unique<CCardTile>(this);
    CCardTile* raw = tile.get();
    SButtonLayout record;
    record.parent = viewport();
    record.size = m_layout->TileSize();
    // The list's size before appending is the new tile's index, so this must come ahead of
    // AppendTile. The caller has already run Relayout for the larger count, or the cell would come
    // from the old grid.
    raw->CreateAtCell(m_layout->CellOf(m_tiles.Size()), record, CPoint{0, 0});
    // Focus stays with the view, whose keyPressEvent acts on the selected tile.
    raw->setFocusPolicy(Qt::NoFocus);
    // The checked state is how Select marks the selected tile.
    raw->setCheckable(true);
    raw->SetCard(card);
    m_tiles.AppendTile(std::move(tile));
    return raw;
}

CDIBPileTile* CSablemereView::MakePileTile(const std::string& label) {
    auto tile = std::make_unique<CDIBPileTile>(this, label);
    CDIBPileTile* raw = tile.get();
    SButtonLayout record;
    record.parent = viewport();
    record.size = m_layout->TileSize();
    raw->CreateAtCell(m_layout->CellOf(m_tiles.Size()), record, CPoint{0, 0});
    raw->setFocusPolicy(Qt::NoFocus);
    raw->setCheckable(true);
    m_tiles.AppendTile(std::move(tile));
    return raw;
}

CCardTile* CSablemereView::FindCardTile(int card) const {
    for (int i = 0; i < m_tiles.Size(); ++i)
        if (auto* t = dynamic_cast<CCardTile*>(m_tiles.At(i)); t && t->Card() == card) return t;
    return nullptr;
}

// The mouse handlers ask this first: pile tiles, and card tiles outside this view's list, get the
// event back through their own handlers.
bool CSablemereView::IsMyCardTile(CDIBTile* tile) const {
    return dynamic_cast<CCardTile*>(tile) && m_tiles.IndexOf(tile) >= 0;
}

// Touches the old selection as well as the new one, so a tile about to be deleted must be
// deselected first. Null clears the selection.
void CSablemereView::Select(CDIBTile* tile) {
    if (m_selected && m_selected != tile) {
        m_selected->setChecked(false);
        m_selected->repaint();
    }
    m_selected = tile;
    if (m_selected) {
        m_selected->setChecked(true);
        m_selected->repaint();
    }
}

void CSablemereView::AddPileTile() {
    // Room is made for one more tile before the pile is created, since its cell is taken from the
    // grid.
    Relayout(m_tiles.Size() + 1);
    CDIBPileTile* tile = MakePileTile("Pile");
    ScrollIntoView(tile);
}

void CSablemereView::Rebuild(const SObjIdNumV& v) {
    viewport()->update();
    // Has to come before the deletion, as Select still unchecks and repaints the old tile.
    Select(nullptr);
    m_tiles.DeleteAllTiles();
    m_tiles = CTileList();
    Relayout(0);
    std::vector<std::pair<std::string, int>> piles;
    if (v.withPiles) piles = v.piles;
    // A pile's number is its index among all tiles, cards and piles together, so piles must be met
    // in rising order. The stable sort keeps piles with equal numbers in the order given.
    std::stable_sort(piles.begin(), piles.end(),
                     [](const auto& a, const auto& b) { return a.second < b.second; });
    const int total = static_cast<int>(v.entries.size() + piles.size());
    Relayout(total);
    std::size_t next = 0;
    // Makes the piles whose index the list has reached. With cards A, B, C and piles at 0 and 2,
    // the first goes in while the list is empty, A becomes index 1, the second pile takes index 2,
    // then B and C follow.
    auto pilesDue = [&] {
        while (next < piles.size() && piles[next].second <= m_tiles.Size())
            MakePileTile(piles[next++].first);
    };
    for (const auto& item : v.entries) {
        pilesDue();
        MakeCardTile(item.card);
    }
    // Piles whose index lies beyond the last card are put at the end, so none is lost when fewer
    // cards are visible.
    pilesDue();
    while (next < piles.size()) MakePileTile(piles[next++].first);
}

// The reverse of Rebuild: cards are listed by their number alone, piles with their index among all
// tiles. Pile, A, pile, B becomes the order A, B and piles at 0 and 2.
void CSablemereView::StoreOrder() {
    CSablemereDoc* doc = Doc();
    if (!doc) return;
    std::vector<int> order;
    std::vector<std::pair<std::string, int>> piles;
    for (int i = 0; i < m_tiles.Size(); ++i) {
        CDIBTile* t = m_tiles.At(i);
        if (auto* card = dynamic_cast<CCardTile*>(t))
            order.push_back(card->Card());
        else if (auto* pile = dynamic_cast<CDIBPileTile*>(t))
            piles.emplace_back(pile->Label(), i);
    }
    doc->StorePiles(order, piles);
}

// --- Hints ------------------------------------------------------------------------------

void CSablemereView::OnUpdate(CQMView*, int hint, CHintObject* object) {
    CSablemereDoc* doc = Doc();
    CQMStatusBar* status = doc && doc->Frame() ? doc->Frame()->StatusBar() : nullptr;
    switch (hint) {
    case kHintAdded: {
        auto* change = dynamic_cast<SObjIdNum*>(object);
        if (!change) break;
        CCardTile* tile = FindCardTile(change->card);
        if (!tile) {
            Relayout(m_tiles.Size() + 1);
            tile = MakeCardTile(change->card);
            // Tells the sender that a tile was made; the status bar gets the same number as its
            // change in card types.
            ++change->tileCounter;
        } else {
            tile->update();
        }
        Select(tile);
        ScrollIntoView(tile);
        if (status) {
            // Negative changes travel as wrapped unsigned values: -2 becomes 4294967294, and
            // adding that in 32 bits takes 2 off.
            status->AddDeckCounts(
                SCountPair{unsigned(change->countChange), unsigned(change->usedChange)},
                unsigned(change->tileCounter));
            status->RefreshMana();
        }
        break;
    }
    case kHintRemoved: {
        auto* change = dynamic_cast<SObjIdNum*>(object);
        if (!change) break;
        // The tile that was clicked is used directly; a change that came without one is looked up
        // by card.
        CDIBTile* tile = change->tile;
        if (!tile) tile = FindCardTile(change->card);
        const int index = tile ? m_tiles.IndexOf(tile) : -1;
        if (index >= 0) {
            // Copies remain in the deck, so the tile stays and is only redrawn.
            if (change->after.count != 0) {
                tile->update();
            } else {
                // The selection passes to the following tile, or to the previous one at the end of
                // the list. Removing index 2 of three selects index 1; removing the sole tile
                // selects nothing.
                CDIBTile* next = nullptr;
                if (index + 1 < m_tiles.Size())
                    next = m_tiles.At(index + 1);
                else if (index > 0)
                    next = m_tiles.At(index - 1);
                // Done while the tile still exists, because Select may uncheck it and m_selected
                // must not be left pointing at a deleted tile.
                Select(next);
                m_tiles.RemoveTile(tile);
                PlaceTiles(index);
                Relayout(m_tiles.Size());
                --change->tileCounter;
            }
        }
        if (status) {
            status->AddDeckCounts(
                SCountPair{unsigned(change->countChange), unsigned(change->usedChange)},
                unsigned(change->tileCounter));
            status->RefreshMana();
        }
        break;
    }
    case kHintSizes: {
        // The hint's object is not read; the sizes come from the refreshed metrics and the current
        // viewport.
        CQMTileLayout::RefreshTileMetrics();
        const CSize before = m_layout->grid;
        Fit(m_tiles.Size());
        if (!(m_layout->grid == before)) {
            Relayout(m_tiles.Size());
            PlaceTiles();
        }
        break;
    }
    case kHintSorted:
    case kHintFiltered:
    case kHintShowAll: {
        auto* v = dynamic_cast<SObjIdNumV*>(object);
        if (!v) break;
        Rebuild(*v);
        // Sorting changes the order but no counts, so the status bar is left alone.
        if (status && hint != kHintSorted) {
            status->SetDeckCounts(v->sums, v->types, hint == kHintShowAll);
            status->RefreshMana();
            if (hint == kHintShowAll) status->RefreshHouse();
        }
        break;
    }
    case kHintHouse:
        if (status) status->RefreshHouse();
        break;
    case kHintSaving:
        // Puts the current tile order and piles into the document in time for it to be written.
        StoreOrder();
        break;
    default:
        viewport()->update();
        break;
    }
}

// The deck's own window: its sub-window inside the frame, or the view's
// top level when it stands alone.
QWidget* CSablemereView::DeckWindow() {
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (qobject_cast<QMdiSubWindow*>(w)) return w;
    return window();
}

void CSablemereView::OnActivateView(bool activate) {
    CSablemereDoc* doc = Doc();
    if (!doc) return;
    if (activate) {
        if (doc->Frame()) doc->Frame()->SetActiveDocument(doc);
        // An owned deck's cards leave the collection here, and the flags say how that went. Both
        // flags are tested, as one does not rule out the other.
        const int flags = doc->CheckOut();
        if (flags & kCheckRemoved) doc->ShowAll();
        // The close is queued so that the window is not closed in the middle of its own
        // activation.
        if (flags & kCheckCancelled)
            QMetaObject::invokeMethod(DeckWindow(), "close", Qt::QueuedConnection);
    } else {
        // Hands over the order before the deck's cards go back to the collection.
        StoreOrder();
        doc->CheckIn();
    }
    if (doc->Frame() && doc->Frame()->StatusBar()) doc->Frame()->StatusBar()->RefreshAll();
}

// --- Mouse ------------------------------------------------------------------------------

int CSablemereView::HotZoneQuantity(CDIBTile* tile, CPoint point) {
    auto* card = dynamic_cast<CCardTile*>(tile);
    const JCollActivity* activity = DeckActivity();
    if (!card || !activity) return 0;
    // A card without an entry is measured against a default one, so the activity still gets counts
    // to work with.
    const CollectionEntry* found = FindEntry(card->Card());
    const CollectionEntry empty;
    const auto [low, high] = activity->CountPair(found ? *found : empty, nullptr);
    return SetHotZoneCount(low, high, m_layout->CellFraction(point), activity);
}

// While a press is held the hover zone stays as it was. Otherwise the quantity returned is
// ignored: the call is made to refresh the zone under the pointer.
bool CSablemereView::MouseMove(unsigned flags, CPoint point, CDIBTile* tile) {
    if (!IsMyCardTile(tile)) return tile->OnMove(flags, point);
    if (g_pressQuantity != 0) return false;
    HotZoneQuantity(tile, point);
    return true;
}

bool CSablemereView::LeftDown(unsigned flags, CPoint point, CDIBTile* tile) {
    if (!IsMyCardTile(tile)) return tile->OnLDown(flags, point);
    // A non-zero quantity also marks a press as under way, which MouseMove and LeftUp test. At 0
    // the mouse is not grabbed and the click is not taken.
    g_pressQuantity = HotZoneQuantity(tile, point);
    if (g_pressQuantity == 0) return false;
    tile->grabMouse();
    return true;
}

// A release on the tile or outside the view carries out the edit with the quantity fixed at the
// press; one elsewhere inside the view drags the tile to another place.
bool CSablemereView::LeftUp(unsigned flags, CPoint point, CDIBTile* tile) {
    if (!IsMyCardTile(tile)) return tile->OnLUp(flags, point);
    if (g_pressQuantity == 0) return false;
    tile->releaseMouse();
    const int quantity = g_pressQuantity;
    const QPoint inView = tile->mapTo(viewport(), QPoint(point.x, point.y));
    const bool onTile = tile->rect().contains(QPoint(point.x, point.y));
    const bool outside = !viewport()->rect().contains(inView);
    if (onTile || outside) {
        // Cleared before the edit, which can run back into this view through a hint. Removing the
        // last copy takes the tile out of the list, so nothing after the edit uses it.
        g_pressQuantity = 0;
        CSablemereDoc* doc = Doc();
        if (doc) {
            CQMDocActivity target(*doc, *static_cast<CCardTile*>(tile));
            doc->Deck().Activity().OnAlternate(target, quantity, static_cast<int>(flags));
        }
        return true;
    }
    // The scroll offset is added back because the hit test works in layout coordinates, the
    // reverse of TileToClient.
    const QPoint s = ScrollPosition();
    const int to = m_layout->HitTest(CPoint{inView.x() + s.x(), inView.y() + s.y()});
    const int from = m_tiles.IndexOf(tile);
    // A drop past the last tile, or back on its own cell, changes nothing.
    if (to >= 0 && to < m_tiles.Size() && to != from) {
        tile->hide();
        m_tiles.MoveTile(tile, from, to);
        // A move from 7 to 3 shifts the tiles 3 to 7; those before the smaller index keep their
        // cells.
        PlaceTiles(std::min(from, to));
        tile->show();
    }
    g_pressQuantity = 0;
    return true;
}

bool CSablemereView::MiddleDown(unsigned flags, CPoint point, CDIBTile* tile) {
    if (!IsMyCardTile(tile)) return tile->OnMDown(flags, point);
    Select(tile);
    return true;
}

bool CSablemereView::RightDown(unsigned flags, CPoint point, CDIBTile* tile) {
    if (!IsMyCardTile(tile)) return tile->OnRDown(flags, point);
    Select(tile);
    auto* card = static_cast<CCardTile*>(tile);
    if (CSablemereDoc* doc = Doc()) {
        const CollectionEntry* e = doc->FindEntry(card->Card());
        doc->ShowCardHelp(card->Card(), e ? e->copies : 0);
    }
    return true;
}

// Releases of the middle and right buttons go to the tile even for cards, whose action was taken
// on the press.
bool CSablemereView::MiddleUp(unsigned flags, CPoint point, CDIBTile* tile) {
    return tile->OnMUp(flags, point);
}

bool CSablemereView::RightUp(unsigned flags, CPoint point, CDIBTile* tile) {
    return tile->OnRUp(flags, point);
}

// --- Keys -------------------------------------------------------------------------------

void CSablemereView::HandleChar(int ch, int repeat) {
    // With a pile selected the cast fails and the key does nothing.
    auto* card = dynamic_cast<CCardTile*>(m_selected);
    CSablemereDoc* doc = Doc();
    if (!card || !doc) return;
    CQMDocActivity target(*doc, *card);
    doc->Deck().Activity().OnKey(target, ch, repeat);
}

bool CSablemereView::HasTileAt(CPoint cell) const {
    const CSize g = m_layout->grid;
    // Cells off the grid are refused before being turned into an index, which could otherwise fall
    // on some other tile. Cells inside it can still be empty when the tiles do not fill the grid.
    if (cell.x < 0 || cell.y < 0 || cell.x >= g.cx || cell.y >= g.cy) return false;
    const int i = m_layout->IndexOf(cell);
    return i >= 0 && i < m_tiles.Size();
}

// Leaves the selection alone when the cell has no tile; MoveSelection relies on that to try a
// second cell.
bool CSablemereView::SelectCell(CPoint cell) {
    if (!HasTileAt(cell)) return false;
    Select(m_tiles.At(m_layout->IndexOf(cell)));
    ScrollIntoView(m_selected);
    return true;
}

bool CSablemereView::MoveSelection(int key) {
    const int index = SelectedIndex();
    if (index < 0) return false;
    const CSize g = m_layout->grid;
    const CPoint k = m_layout->CellOf(index);
    // In a single column left and right act as up and down, and in a single row the other way
    // round, so all four arrows work.
    if (g.cx == 1) {
        if (key == Qt::Key_Left)
            key = Qt::Key_Up;
        else if (key == Qt::Key_Right)
            key = Qt::Key_Down;
    } else if (g.cy == 1) {
        if (key == Qt::Key_Up)
            key = Qt::Key_Left;
        else if (key == Qt::Key_Down)
            key = Qt::Key_Right;
    }
    switch (key) {
    case Qt::Key_Left:
        // From the first column it goes on to the end of the row above: in a grid 4 wide, (0, 1)
        // leads to (3, 0). The very first cell answers false.
        if (k.x > 0) return SelectCell({k.x - 1, k.y});
        if (k.y == 0) return false;
        return SelectCell({g.cx - 1, k.y - 1});
    case Qt::Key_Right:
        // An empty cell to the right counts like the row's end, so both lead to the start of the
        // next row.
        if (k.x + 1 < g.cx && SelectCell({k.x + 1, k.y})) return true;
        if (k.y + 1 >= g.cy) return false;
        return SelectCell({0, k.y + 1});
    case Qt::Key_Up:
        // No edge test is needed here or below: SelectCell refuses a row outside the grid.
        return SelectCell({k.x, k.y - 1});
    case Qt::Key_Down:
        return SelectCell({k.x, k.y + 1});
    case Qt::Key_Home:
        return SelectCell({0, k.y});
    case Qt::Key_PageUp:
        return SelectCell({k.x, 0});
    case Qt::Key_End: {
        const CPoint last = m_layout->CellOf(m_tiles.Size() - 1);
        // When tiles fill row by row the last row can be short, so End stops at the last tile's
        // column. Ten tiles in a 4 by 3 grid end at (1, 2), and End in that row selects it.
        if (k.y == g.cy - 1 && TilingDirectionNonZero()) return SelectCell({last.x, k.y});
        // When tiles fill by columns the last column can be short: ten tiles leave (3, 1) empty,
        // so End in row 1 falls back to (2, 1).
        return SelectCell({g.cx - 1, k.y}) || SelectCell({g.cx - 2, k.y});
    }
    case Qt::Key_PageDown: {
        const CPoint last = m_layout->CellOf(m_tiles.Size() - 1);
        // The same for columns: ten tiles filling a 4 by 3 grid downwards end at (3, 0), where
        // Page Down stops in the last column. Filled by rows, column 2 has no tile in row 2, and
        // the fallback picks row 1.
        if (k.x == g.cx - 1 && !TilingDirectionNonZero()) return SelectCell({k.x, last.y});
        return SelectCell({k.x, g.cy - 1}) || SelectCell({k.x, g.cy - 2});
    }
    default:
        return false;
    }
}

void CSablemereView::keyPressEvent(QKeyEvent* event) {
    if (!m_selected) {
        CQMView::keyPressEvent(event);
        return;
    }
    // One event can stand for several automatic repeats; at least one step is made.
    const int repeat = std::max(1, event->count());
    const int key = event->key();
    switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        // Stops at the first step that finds no tile, as further ones would fail the same way.
        for (int i = 0; i < repeat; ++i)
            if (!MoveSelection(key)) break;
        event->accept();
        return;
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        // Done once whatever the repeat count, since these keys go to an end rather than by steps.
        MoveSelection(key);
        event->accept();
        return;
    default:
        break;
    }
    // Plus and minus on the keypad are passed on by key code, so they do not depend on the event's
    // text.
    if (event->modifiers() & Qt::KeypadModifier) {
        if (key == Qt::Key_Plus || key == Qt::Key_Minus) {
            HandleChar(key == Qt::Key_Plus ? '+' : '-', repeat);
            event->accept();
            return;
        }
    }
    const QString text = event->text();
    // Lets through a single printable ASCII character, codes 32 to 126; control characters and
    // longer text do not reach the activity.
    if (text.size() == 1 && text[0].unicode() >= 32 && text[0].unicode() < 127) {
        HandleChar(text[0].unicode(), repeat);
        event->accept();
        return;
    }
    // While a tile is selected, unused keys are taken too and do not travel on to the parent
    // widget.
    event->accept();
}
