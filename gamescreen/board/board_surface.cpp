/*
 * Keeps the whole board picture of the game window in one bitmap; squares, sprites, the phase
 * strip and the corner overlays draw into it, and the window is just told which rectangles to
 * repaint. A BoardSurface enters itself in the screen state, where the free corner functions find
 * it; their stacks live there too, so they can be filled before a surface exists. SaveUnderPane
 * and RestoreFromPane form a pair around an open pane: the first stops the animation of squares,
 * the second puts the pixels back, redraws the waiting squares and lets the animation go on.
 */
#include "gamescreen/board/board_surface.h"

#include <QPainter>

#include <cstdlib>

#include "foundation/folders.h"
#include "foundation/qt_geometry.h"
#include "foundation/ui/wnd.h"
#include "gamescreen/assets/interface_assets.h"
#include "gamescreen/board/board_layout.h"
#include "gamescreen/board/board_stores.h"
#include "gamescreen/board/phase_strip.h"
#include "gamescreen/board/screen_state.h"
#include "graphics/dib.h"
#include "graphics/dib_draw.h"
#include "graphics/image_dc.h"
#include "interfaces/screen_facets.h"
#include "model/group.h"
#include "model/qv_node.h"
#include "model/rules_players.h"
#include "model/square.h"

namespace {

constexpr std::uint32_t kAutoKey = static_cast<std::uint32_t>(-1);

// A keyed copy of the part of `source`, placed at `placed` (in the
// coordinates of `targetRect`), that falls inside targetRect.
void KeyedInto(CDIB* source, CDIB* target, const CRect& placed, const CRect& targetRect) {
    if (!source || !target) return;
    CRect part;
    if (!part.IntersectRect(placed, targetRect)) return;
    // Both offsets come from the same clipped part. With placed (130,40)-(230,80) and targetRect
    // (100,50)-(160,110), part is (130,50)-(160,80): it lands at (30,0) in the target and is read
    // from (0,10) in the source.
    BlitKeyed(source, target, CPoint() + (part.TopLeft() - targetRect.TopLeft()),
              CPoint() + (part.TopLeft() - placed.TopLeft()), part.Size(), kAutoKey);
}

// A plain copy of a rectangle of one bitmap into another, both clipped.
void CopyArea(CDIB* source, const CRect& from, CDIB* target, CPoint to) {
    if (!source || !target) return;
    CRect src;
    if (!src.IntersectRect(from, CRect(CPoint(), source->GetSize()))) return;
    // What the source clip cuts off at the left or top moves the destination by the same amount: a
    // from.left of -5 puts the copy 5 pixels to the right of `to`. The target clip then moves the
    // source start in turn.
    CPoint at = to + (src.TopLeft() - from.TopLeft());
    CRect dst;
    if (!dst.IntersectRect(CRect(at, src.Size()), CRect(CPoint(), target->GetSize()))) return;
    BlitCopy(source, target, dst.TopLeft(), src.TopLeft() + (dst.TopLeft() - at), dst.Size());
}

CPoint CornerPoint(int c) {
    return BoardCornerSlot(c).anchor;
}

CDIB* EntryImage(KUI::SCornerEntry& e) {
    // The looked flag is set even when the lookup gives nothing, so a missing picture is searched
    // for once per entry and not at each draw.
    if (!e.image && !e.looked)
        e.image = GetInterfaceImage(InterfaceImagePath("game\\" + e.name, "bmp"));
    e.looked = true;
    return e.image;
}

std::deque<KUI::SCornerEntry>* Corner(int c) {
    return c >= 1 && c <= 3 ? &KUI::ScreenState().corners[c] : nullptr;
}

} // namespace

const std::vector<SBoardCornerSlot>& BoardCornerSlots() {
    // Built on the first call and kept until the program ends, so BoardCornerSlot can hand out
    // references to its rows.
    static const std::vector<SBoardCornerSlot> rows = {
        {1, {224, 462}, nullptr},
        {2, {721, 162}, "board_UR_globe"},
        {3, {694, 461}, "board_LR_whirlpool"},
    };
    return rows;
}

namespace {
// Made before the first window, as the client starts.
const auto& g_cornerSlotsAtStart = BoardCornerSlots();
} // namespace

const SBoardCornerSlot& BoardCornerSlot(int slot) {
    static const SBoardCornerSlot none{0, {}, nullptr};
    for (const SBoardCornerSlot& row : BoardCornerSlots())
        if (row.slot == slot) return row;
    return none;
}

BoardSurface::BoardSurface(IStrategicMap* owner)
    : m_owner(owner), m_bitmap(std::make_unique<CDIB>()), m_background(std::make_unique<CDIB>()),
      m_strip(std::make_unique<PhaseStrip>()) {
    std::string path =
        FindAppFile(kDirBitmaps, "intrface\\game\\mainboard.bm_", "CantFindMainboard");
    // The board keeps the depth of its file, so a full-colour board shows
    // in full colour around the squares; the squares' pictures are made
    // at 16 bits from the copy of it.
    if (!path.empty() && m_bitmap->LoadFile(path))
        m_background->CopyFrom(m_bitmap.get(), CSize(), 16);
    KUI::ScreenState().surface = this;
}

BoardSurface::~BoardSurface() {
    // Another surface may have entered itself since; its entry has to stay.
    if (KUI::ScreenState().surface == this) KUI::ScreenState().surface = nullptr;
    delete m_timerSquares;
}

void BoardSurface::Invalidate(const CRect& rect) {
    CWnd* wnd = m_owner ? m_owner->GetWnd() : nullptr;
    if (wnd) wnd->update(ToQRect(rect));
}

int BoardSurface::Select(CSquare* square, int flags) {
    // The 1 in flags forces the whole sequence for a square that is already selected; the 2 asks
    // for the selection sound.
    if (square == m_selected && !(flags & 1)) return 0;
    // Sprites queued by the redraws below wait until this batch ends, so the second square's
    // redraw cannot cut into them.
    SpriteDrawBatch batch;
    if (m_selected) {
        m_selected->SetMarks(0);
        m_selected->Redraw(0);
    }
    m_selected = square;
    ShowMoves(square, nullptr);
    if (square) {
        square->SetMarks(1);
        square->Redraw(0);
        QueueSquareOnTop(square);
        if (flags & 2) PlaySquareSelectSound(square->GetTerrainKind());
    }
    if (m_owner) m_owner->SetGroupBarKey(m_selected, flags);
    return 1;
}

void BoardSurface::ShowMoves(CSquare* square, CSquare* target) {
    // The old square's marks go first, and the new square is remembered even if the method returns
    // early, so the next call turns off the right one.
    if (m_shownMoves) m_shownMoves->ShowReach(false);
    m_shownMoves = square;
    if (!square) return;
    bool mark = false;
    if (CGroup* group = square->GetGroup()) {
        // A bot or a group of another player gets neither marks nor arrow. A square without a
        // group goes on to ShowReach with false.
        if (group->IsBot() || !IsLocalPlayer(group->GetController())) return;
        if (target) square->SetArrow(target);
        mark = true;
    }
    square->ShowReach(mark);
}

int BoardSurface::ClickAt(CPoint point, CSquare* square) {
    if (square) {
        Select(square, 2);
        return square->GetTerrainKind();
    }
    if (KUI::HitCornerAreaA(point)) {
        Select(nullptr, 2);
        if (m_owner) m_owner->SetGroupBarValue(8);
        return 8;
    }
    if (KUI::HitCornerAreaB(point)) {
        Select(nullptr, 2);
        if (m_owner) m_owner->SetGroupBarValue(9);
        return 9;
    }
    return -1;
}

QVNode<CSquare>* BoardSurface::FindTimerSquare(int timerId) const {
    for (QVNode<CSquare>* n = m_timerSquares; n; n = n->Next())
        if (n->Value() && n->Value()->OwnsArtTimer(timerId)) return n;
    return nullptr;
}

void BoardSurface::AddSquareTimer(CSquare* square, int timerId, int period) {
    // A square restarting its strip is listed once, so one removal forgets it.
    bool listed = false;
    for (QVNode<CSquare>* n = m_timerSquares; n && !listed; n = n->Next())
        listed = n->Value() == square;
    if (!listed) QVNode<CSquare>::Append(m_timerSquares, square);
    if (m_owner) m_owner->SetTimer(timerId, period, [this](int id) { OnSquareTimer(id); });
}

void BoardSurface::RemoveSquareTimer(CSquare* square, int timerId) {
    if (!m_timerSquares || timerId == -1) return;
    // Only a square of this surface stops a timer of its window.
    bool listed = false;
    for (QVNode<CSquare>* n = m_timerSquares; n && !listed; n = n->Next())
        listed = n->Value() == square;
    if (!listed) return;
    m_timerSquares = m_timerSquares->Remove(square, m_timerSquares);
    if (m_owner) m_owner->KillTimer(timerId);
}

void BoardSurface::ForgetSquareTimers() {
    delete m_timerSquares;
    m_timerSquares = nullptr;
}

void BoardSurface::OnSquareTimer(int timerId) {
    // The timers keep running while a pane is open; their ticks are dropped here, so no square
    // animates into the shifted picture.
    if (!KUI::SquareTimersOn()) return;
    if (QVNode<CSquare>* n = FindTimerSquare(timerId)) n->Value()->OnArtTimerTick(timerId);
}

int BoardSurface::DrawEdges(CDIB* picture, const CRect& r, CPoint p) {
    // Collects bits for the edges the square lies on: top and left together give 0x0E000000 |
    // 0xAA000000 = 0xAE000000, no edge gives 0.
    int flags = 0;
    if (KUI::IsTopEdge(p)) {
        KeyedInto(GetImageById(94), picture, KUI::EdgeRectTop(), r);
        flags |= 0x0E000000;
        m_strip->DrawParts(picture, r);
    } else if (KUI::IsBottomEdge(p)) {
        KeyedInto(GetImageById(95), picture, KUI::EdgeRectBottom(), r);
        flags |= 0x0E000000;
    }
    if (KUI::IsLeftEdge(p)) {
        KeyedInto(GetImageById(96), picture, KUI::EdgeRectLeft(), r);
        flags |= 0xAA000000;
    } else if (KUI::IsRightEdge(p)) {
        KeyedInto(GetImageById(97), picture, KUI::EdgeRectRight(), r);
        flags |= 0xCC000000;
    }
    if (p.x < 2) return flags;
    // The order of the tests settles squares that match several: (11,0) takes corner 2, (11,11)
    // takes 3 because x is tested before y, and (5,11) takes 1.
    int corner = p.y < 2 ? 2 : (p.x == 11 ? 3 : (p.y == 11 ? 1 : 0));
    if (corner) DrawCornerInto(corner, picture, r);
    return flags;
}

int BoardSurface::DrawAt(CDIB* bitmap, CPoint position, const CRect& clip, std::uint32_t key) {
    if (!bitmap) return 0;
    CRect placed(KUI::BoardToWindow(position), bitmap->GetSize());
    CRect c;
    if (!c.IntersectRect(placed, clip)) return 0;
    BlitKeyed(bitmap, m_bitmap.get(), c.TopLeft(), CPoint() + (c.TopLeft() - placed.TopLeft()),
              c.Size(), key);
    Invalidate(c);
    // 2 means drawn whole, 1 cut by the clip; the returns above give 0 when nothing was drawn.
    return c.Size() == bitmap->GetSize() ? 2 : 1;
}

// Pictures of the board's own pixels keep its depth, so the board comes
// back from under a pane as it was.
int BoardSurface::Depth() const {
    const int bits = m_bitmap->GetBitCount();
    return bits >= 16 ? bits : 16;
}

std::unique_ptr<CDIB> BoardSurface::SaveUnderPane(const CRect& pane, bool slide) {
    // The caller owns the returned picture and has to hand it to RestoreFromPane with the same
    // pane and slide, which also lets the ticks in again.
    KUI::SetSquareTimersOn(false);
    auto saved = std::make_unique<CDIB>();
    if (!slide) {
        saved->Create(pane.Size(), Depth());
        CopyArea(m_bitmap.get(), pane, saved.get(), CPoint());
        return saved;
    }
    CPoint origin = KUI::BoardOrigin();
    // A slide takes the pane's width off the left of the board: with an area from x 0 to 600 and a
    // pane 200 wide, 0-200 is saved and 200-600 moves to 0.
    CRect under(CPoint(origin.x, pane.top), pane.Size());
    saved->Create(under.Size(), Depth());
    CopyArea(m_bitmap.get(), under, saved.get(), CPoint());
    // The rest of the board area moves left by the pane's width.
    CRect area = KUI::BoardAreaRect();
    CRect rest(under.right, area.top, area.right, area.bottom);
    if (!rest.IsRectEmpty()) {
        // The old and new places of the moved part can overlap, so the pixels go through a second
        // bitmap.
        CDIB temp;
        temp.Create(rest.Size(), Depth());
        CopyArea(m_bitmap.get(), rest, &temp, CPoint());
        CopyArea(&temp, CRect(CPoint(), rest.Size()), m_bitmap.get(), origin);
    }
    Invalidate(area);
    return saved;
}

void BoardSurface::RestoreFromPane(const CRect& pane, bool slide, std::unique_ptr<CDIB> saved) {
    if (!saved) return;
    CPoint origin = KUI::BoardOrigin();
    if (slide) {
        CRect area = KUI::BoardAreaRect();
        // Reverses the slide: in a 600 wide area with a 200 wide pane, 0-400 moves back to 200-600
        // and the saved strip then fills 0-200. Putting the strip back first would overwrite
        // pixels that still have to move.
        CRect rest(area.left, area.top, area.right - pane.Width(), area.bottom);
        if (!rest.IsRectEmpty()) {
            CDIB temp;
            temp.Create(rest.Size(), Depth());
            CopyArea(m_bitmap.get(), rest, &temp, CPoint());
            CopyArea(&temp, CRect(CPoint(), rest.Size()), m_bitmap.get(),
                     origin + CSize(pane.Width(), 0));
        }
        CopyArea(saved.get(), CRect(CPoint(), saved->GetSize()), m_bitmap.get(),
                 CPoint(origin.x, pane.top));
        // The corner's stack can change while the pane is open, so the saved pixels may show an
        // older overlay.
        DrawCorner(1);
        Invalidate(area);
    } else {
        CopyArea(saved.get(), CRect(CPoint(), saved->GetSize()), m_bitmap.get(), pane.TopLeft());
        DrawCorner(2);
        DrawCorner(3);
        Invalidate(pane);
    }
    saved.reset();
    // The waiting squares are drawn once their places are right again, and ticks are let in after
    // that.
    RedrawPendingSquares();
    KUI::SetSquareTimersOn(true);
}

void BoardSurface::Paint(QPainter& painter, CDIB* overlay) {
    // The overlay goes into the board bitmap itself and so outlasts this paint.
    if (overlay && !KUI::CurrentPane())
        BlitKeyed(overlay, m_bitmap.get(), CPoint(1, 0), CPoint(), CSize(), kAutoKey);
    if (m_bitmap->GetWidth() <= 0) return;
    // Only the part the paint covers is converted.
    const QRect whole(0, 0, m_bitmap->GetWidth(), std::abs(m_bitmap->GetHeight()));
    // The painter's clip is in logical coordinates, which match the bitmap's pixels as long as
    // there is no transform; otherwise the whole picture is drawn.
    const QRect area = painter.hasClipping() && painter.transform().isIdentity()
                           ? painter.clipBoundingRect().toAlignedRect() & whole
                           : whole;
    if (!area.isEmpty()) painter.drawImage(area.topLeft(), DibToQImage(*m_bitmap, area));
}

void BoardSurface::SetPhase(int n) {
    CRect r = m_strip->SetPhase(n, m_bitmap.get());
    Invalidate(m_strip->StripRect());
    SSpriteDrawSentry batch;
    // Sprites reaching into the strip were painted over and must be drawn again. The squares under
    // two opposite corners of the changed rectangle are looked up; if both are the same square, it
    // is queued once.
    CPoint p = KUI::PointToSquare(r.TopLeft());
    QueueSpritesOver(p);
    CPoint q = KUI::PointToSquare(CPoint(r.right, r.bottom));
    if (q != p) QueueSpritesOver(q);
}

int BoardSurface::GetPhase() const {
    return m_strip->Highlighted();
}

void BoardSurface::HideMoveMarks() {
    if (m_shownMoves) m_shownMoves->ShowReach(false);
}

void ShowTurnIndicator(bool mine, bool red) {
    static const std::string names[4] = {"board_LL_FoesRed", "board_LL_FoesBlue",
                                         "board_LL_YourBlue", "board_LL_YourRed"};
    // The red flag belongs to the local side, not to the side on turn: mine false with red true
    // gives index 1, FoesBlue, and mine true with red true gives index 3, YourRed. The array is
    // static because the address of a name serves as its key.
    const std::string& name = names[(mine ? 2 : 0) + (red ? 1 : 0)];
    // Pushing before removing keeps the new picture in front throughout; a different old entry
    // then goes from behind it without a redraw.
    PushCorner(1, &name, name);
    // The one pushed before goes; the same one twice leaves one copy.
    KUI::CScreenState& state = KUI::ScreenState();
    RemoveCorner(1, state.lastTurnIndicator);
    state.lastTurnIndicator = &name;
}

void PushCorner(int c, const void* key, const std::string& name) {
    auto* stack = Corner(c);
    if (!stack) return;
    // The front entry is the one shown. Keys are compared as pointers, so whoever removes the
    // entry must pass the same address.
    stack->push_front({key, name, nullptr});
    DrawCorner(c);
}

void RemoveCorner(int c, const void* key) {
    auto* stack = Corner(c);
    if (!stack || stack->empty()) return;
    // Taking off the front uncovers the next entry, which has to be drawn; one further back was
    // not visible and goes without drawing. A call removes at most one entry, even if the key
    // occurs twice.
    if (stack->front().key == key) {
        stack->pop_front();
        DrawCorner(c);
        return;
    }
    for (auto it = stack->begin() + 1; it != stack->end(); ++it)
        if (it->key == key) {
            stack->erase(it);
            return;
        }
}

void ClearCorner(int c) {
    auto* stack = Corner(c);
    if (!stack || stack->empty()) return;
    stack->clear();
    DrawCorner(c);
}

void ClearCorners() {
    for (int c = 1; c <= 3; ++c) ClearCorner(c);
}

void DrawCorner(int c) {
    auto* stack = Corner(c);
    BoardSurface* surface = KUI::ScreenState().surface;
    if (!stack || stack->empty() || !surface) return;
    CDIB* image = EntryImage(stack->front());
    if (!image) return;
    CPoint p = KUI::ShiftForPane(CornerPoint(c));
    CRect placed(p, image->GetSize());
    KeyedInto(image, surface->GetBitmap(), placed,
              CRect(CPoint(), surface->GetBitmap()->GetSize()));
    if (IStrategicMap* owner = surface->GetOwner())
        if (CWnd* wnd = owner->GetWnd()) wnd->update(ToQRect(placed));
}

void DrawCornerInto(int c, CDIB* picture, const CRect& r) {
    auto* stack = Corner(c);
    if (!stack || stack->empty()) return;
    CDIB* image = EntryImage(stack->front());
    if (!image) return;
    // A square's picture is placed in board coordinates, so the window anchor is converted and the
    // pane shift used by DrawCorner is left out.
    KeyedInto(image, picture, CRect(KUI::WindowToBoard(CornerPoint(c)), image->GetSize()), r);
}

std::string CornerShows(int c) {
    auto* stack = Corner(c);
    return stack && !stack->empty() ? stack->front().name : std::string();
}
