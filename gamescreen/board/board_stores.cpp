#include "gamescreen/board/board_stores.h"

#include <array>
#include <iterator>

#include "gamescreen/board/screen_state.h"
#include "interfaces/fw_kernel.h"
#include "interfaces/game_context.h"
#include "model/board_shape.h"
#include "model/group.h"
#include "model/group_move.h"
#include "model/square.h"
#include "model/square_array.h"

namespace KUI {

BoardTotem& SpriteStore() { return ScreenState().Stores().spriteStore; }
BoardTotem& RepaintStore() { return ScreenState().Stores().repaintStore; }
ISprite* SpriteHost() { return ScreenState().Stores().spriteHost; }
void SetSpriteHost(ISprite* host) { ScreenState().Stores().spriteHost = host; }

}  // namespace KUI

namespace {

// Whether the sprite cell of the square at this screen offset overlaps a
// square's own: a step of one square moves a cell by (40, 20) per axis.
constexpr bool CellsOverlap(int dx, int dy) {
    const CSize cell = KUI::SpriteCellSize();
    const int across = (dx - dy) * 40, down = (dx + dy) * 20;
    return across < cell.cx && -across < cell.cx && down < cell.cy && -down < cell.cy;
}

constexpr int CountCellsOverlapping() {
    int n = 0;
    for (int dx = -4; dx <= 4; ++dx)
        for (int dy = -4; dy <= 4; ++dy) n += CellsOverlap(dx, dy);
    return n;
}

// The positions whose sprites a square's picture cuts through: the picture
// is a whole sprite cell, so besides the sprites in front it covers the feet
// of those behind and the sides of those beside the square.
constexpr auto kSpriteCover = [] {
    std::array<CSize, CountCellsOverlapping()> cover{};
    std::size_t n = 0;
    for (int dx = -4; dx <= 4; ++dx)
        for (int dy = -4; dy <= 4; ++dy)
            if (CellsOverlap(dx, dy)) cover[n++] = CSize(dx, dy);
    return cover;
}();

CSquareArray* BoardOr(CSquareArray* board) {
    if (board)
        return board;
    IFWKernel* kernel = GetKernel();
    return kernel ? kernel->GetBoard() : nullptr;
}

// The screen shows the board as the kernel turns it for the local player;
// the turn is a point reflection, its own inverse.
CPoint TurnForScreen(CPoint p) {
    IFWKernel* kernel = GetKernel();
    return kernel ? kernel->ViewPosition(p) : p;
}

bool IsScreenBoardSquare(CPoint p) { return IsOnBoard(TurnForScreen(p)); }

// The square a group's sprite belongs to: its move's source square until
// the move is carried out. A group standing on its move's destination is
// drawn there, also while the plan lasts to the turn's end.
CSquare* SpriteSquareOf(CGroup* group) {
    CGroupMove* move = group->PeekMove();
    if (!move || group->GetSquare() == move->GetDestination()) return group->GetSquare();
    return move->GetSource();
}

}  // namespace

CPoint ScreenPositionOf(const CSquare* square) { return TurnForScreen(square->GetPosition()); }

CSquare* SquareAtScreenPosition(CSquareArray* board, CPoint p) {
    return board ? board->SquareAtIfOwned(TurnForScreen(p)) : nullptr;
}

SDrawSprite_::SDrawSprite_(CSquareArray* b) : board(BoardOr(b)) {}

void SDrawSprite_::Visit(CPoint p) {
    CSquare* square = SquareAtScreenPosition(board, p);
    if (!square)
        return;
    // Copies: a sprite update may change the lists.
    std::vector<CGroup*> groups = square->GetGroups();
    for (CGroup* g : groups)
        if (SpriteSquareOf(g) == square)
            g->UpdateSprite(1);
    std::vector<CGroup*> over;
    auto range = KUI::ScreenState().Stores().squareOverlaps.equal_range(square);
    for (auto it = range.first; it != range.second; ++it)
        over.push_back(it->second);
    for (CGroup* g : over)
        g->UpdateSprite(1);
}

SRepaint_::SRepaint_(CSquareArray* b) : board(BoardOr(b)) {}

int SRepaint_::FlagsFor(CPoint p) {
    int flags = 0x00F00000;
    const KUI::BoardTotem& store = KUI::RepaintStore();
    if (store.Marked({p.x + 1, p.y}))
        flags &= ~0x00200000;
    if (store.Marked({p.x, p.y + 1}))
        flags &= ~0x00400000;
    if (store.Marked({p.x + 1, p.y + 1}))
        flags &= ~0x00800000;
    if (KUI::IsRimSquare(p))
        flags |= 1;
    return flags;
}

void SRepaint_::Visit(CPoint p) {
    int flags = FlagsFor(p);
    if (CSquare* square = SquareAtScreenPosition(board, p))
        square->Redraw(flags);
}

void QueueSpritesOver(CPoint p) {
    for (CSize o : kSpriteCover) {
        CPoint q = p + o;
        if (IsScreenBoardSquare(q))
            KUI::SpriteStore().Insert(q);
    }
}

void QueueSpritesOverObject(CSquare* square) {
    if (square)
        QueueSpritesOver(ScreenPositionOf(square));
}

bool QueueSquareOnTop(CSquare* square) {
    if (!square)
        return false;
    CPoint p = ScreenPositionOf(square);
    QueueSpritesOver(p);
    if (!square->HasGroup())
        return false;
    KUI::SpriteStore().Erase(p);
    return KUI::SpriteStore().InsertLast(p);
}

bool QueueSquareRepaint(CSquare* square) {
    return square && KUI::RepaintStore().Insert(ScreenPositionOf(square));
}

void DrawQueuedSprites(CSquareArray* board) {
    if (KUI::SpriteStore().IsEmpty())
        return;
    SDrawSprite_ visitor(board);
    KUI::SpriteStore().Drain(visitor);
}

void RepaintQueuedSquares(CSquareArray* board) {
    if (KUI::RepaintStore().IsEmpty())
        return;
    SRepaint_ visitor(board);
    KUI::RepaintStore().VisitSnapshot(visitor);
}

void RedrawTarget(CSquare* square) {
    if (!square)
        return;
    SpriteDrawBatch batch;
    square->Redraw(0);
    // The three squares behind it on the screen.
    static constexpr CSize kBehind[3] = {{-1, -1}, {-1, 0}, {0, -1}};
    CPoint p = ScreenPositionOf(square);
    for (CSize o : kBehind)
        if (CSquare* s = SquareAtScreenPosition(square->OwningBoard(), p + o))
            s->Redraw(0);
}

void RegisterOverlap(CSquare* square, CGroup* group) {
    KUI::ScreenState().Stores().squareOverlaps.emplace(square, group);
}

void UnregisterOverlap(CSquare* square, CGroup* group) {
    auto& map = KUI::ScreenState().Stores().squareOverlaps;
    auto range = map.equal_range(square);
    for (auto it = range.first; it != range.second; ++it)
        if (it->second == group) {
            map.erase(it);
            return;
        }
}

void QueuePendingSquare(CSquare* square) {
    if (square)
        KUI::ScreenState().Stores().pendingSquareRedraws.push_back(square);
}

void RedrawPendingSquares() {
    std::vector<CSquare*> pending;
    pending.swap(KUI::ScreenState().Stores().pendingSquareRedraws);
    for (CSquare* s : pending)
        s->RedrawAround();
}
