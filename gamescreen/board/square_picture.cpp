#include "gamescreen/board/square_picture.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "gamescreen/assets/interface_assets.h"
#include "gamescreen/board/board_layout.h"
#include "gamescreen/board/board_stores.h"
#include "gamescreen/board/screen_state.h"
#include "graphics/dib.h"
#include "graphics/dib_draw.h"
#include "interfaces/player.h"
#include "model/group.h"
#include "model/group_move.h"
#include "model/recruit_factory.h"
#include "model/rules_players.h"
#include "model/square.h"
#include "model/square_array.h"
#include "model/vocabulary.h"
#include "spells/spell_node.h"

namespace {

constexpr std::uint32_t kAutoKey = static_cast<std::uint32_t>(-1);

// Overlap entries by index (bit 20 + index - 1).
constexpr CSize kOverlapGrid[13] = {{0, 0},  {0, 0},   {1, 0},   {0, 1},   {1, 1},
                                    {0, 0},  {0, -1},  {-1, 0},  {-1, -1}, {0, 0},
                                    {-1, -2}, {-2, -1}, {-2, -2}};

// The squares whose 90x90 cells overlap a square's cell (their screen
// offsets differ by at most 2 across and 4 down the diamonds), in the
// painter's order: further back first, the square itself among them.
constexpr int kCellOverlaps = 23;
constexpr CSize kCellOverlap[kCellOverlaps] = {
    {-3, -1}, {-2, -2}, {-1, -3},                      // sum -4
    {-2, -1}, {-1, -2},                                // sum -3
    {-2, 0},  {-1, -1}, {0, -2},                       // sum -2
    {-1, 0},  {0, -1},                                 // sum -1
    {-1, 1},  {0, 0},   {1, -1},                       // sum 0
    {0, 1},   {1, 0},                                  // sum 1
    {0, 2},   {1, 1},   {2, 0},                        // sum 2
    {1, 2},   {2, 1},                                  // sum 3
    {1, 3},   {2, 2},   {3, 1}};                       // sum 4

// The order the outline edges and the arrows are drawn in.
constexpr int kEdgeOrder[12] = {4, 0x10, 2, 8, 0x40, 0x100, 0x20, 0x80, 0x400, 0x1000, 0x200, 0x800};
constexpr int kOwnArrowOrder[8] = {0x10, 0x20, 0x100, 0x200, 0x1000, 0x8000, 0x2000, 0x4000};

int EdgeImage(int bit) {
    switch (bit) {
    case 0x2: return 112;
    case 0x4: return 110;
    case 0x8: return 113;
    case 0x10: return 111;
    case 0x20: return 116;
    case 0x40: return 114;
    case 0x80: return 117;
    case 0x100: return 115;
    case 0x200: return 120;
    case 0x400: return 118;
    case 0x800: return 121;
    case 0x1000: return 119;
    default: return 0;
    }
}

int ArrowImage(int flag) {
    switch (flag) {
    case 0x10: return 122;
    case 0x20: return 124;
    case 0x40: return 126;
    case 0x80: return 128;
    case 0x100: return 130;
    case 0x200: return 132;
    case 0x400: return 134;
    case 0x800: return 136;
    case 0x1000: return 138;
    case 0x2000: return 142;
    case 0x4000: return 144;
    case 0x8000: return 140;
    default: return 0;
    }
}

// A keyed copy of the part of the source (from `from`, of `size`) that
// lands inside the target; the blits take negative points as counted from
// the far edge, so the clip is done here.
void KeyedClipped(CDIB* source, CDIB* target, CPoint p, CPoint from, CSize size) {
    if (!source || !target)
        return;
    if (size == CSize())
        size = source->GetSize();
    CRect placed(p, size);
    CRect shown;
    if (!shown.IntersectRect(placed, CRect(CPoint(), target->GetSize())))
        return;
    BlitKeyed(source, target, shown.TopLeft(), from + (shown.TopLeft() - placed.TopLeft()),
              shown.Size(), kAutoKey);
}

// A layer stands on the square: its bottom edge through the diamond's
// bottom vertex, centred on the top vertex.
void DrawStanding(CDIB* image, CDIB* picture, CPoint at, CSize extra = CSize()) {
    if (!image)
        return;
    CSize cell = KUI::SpriteCellSize();
    CSize size = image->GetSize();
    CPoint p = at + CSize(cell.cx / 2 - size.cx / 2, cell.cy - size.cy) + extra;
    KeyedClipped(image, picture, p, CPoint(), size);
}

void DrawById(int id, CDIB* picture, CPoint at, CSize extra = CSize()) {
    DrawStanding(GetImageById(id), picture, at, extra);
}

// The current frame of the terrain strip: one tile-wide slice.
bool DrawArtFrame(CSquare* square, CDIB* picture, CPoint at) {
    const TerrainArtStrip& art = square->GetArt();
    CDIB* strip = art.imageId ? GetImageById(art.imageId) : nullptr;
    if (!strip || art.frameCount <= 0)
        return false;
    int frame = art.frame < 0 ? 0 : (art.frame >= art.frameCount ? art.frameCount - 1 : art.frame);
    int w = KUI::TileSize().cx;
    CSize cell = KUI::SpriteCellSize();
    CPoint p = at + CSize(cell.cx / 2 - w / 2, cell.cy - strip->GetHeight());
    KeyedClipped(strip, picture, p, CPoint(frame * w, 0), CSize(w, strip->GetHeight()));
    return true;
}

CSquare* ScreenNeighbour(CSquare* square, CSize offset) {
    return SquareAtScreenPosition(square->OwningBoard(), ScreenPositionOf(square) + offset);
}

// Arrows a square draws itself; those toward the front neighbours in view
// directions 3 and 7 (4 and 8) are drawn by the square in front.
constexpr int kOwnArrows = 0x10 | 0x20 | 0x100 | 0x200 | 0x1000 | 0x2000 | 0x4000 | 0x8000;
constexpr int kEastArrows = 0x40 | 0x400;
constexpr int kSouthArrows = 0x80 | 0x800;

// The arrows the square that a move leaves holds, by the direction each
// points in on the screen: the board is turned for one of the players.
int ShownArrowFlags(CSquare* holder) {
    int held = holder ? holder->GetArrowFlags() : 0;
    int shown = 0;
    for (int direction = 1; held && direction <= 12; ++direction) {
        int flag = 0x10 << (direction - 1);
        CSquare* to = (held & flag) ? holder->Neighbour(direction) : nullptr;
        if (!to) continue;
        int view = AreaOffsetIndex(ScreenPositionOf(to) - ScreenPositionOf(holder));
        if (view >= 1 && view <= 12) shown |= 0x10 << (view - 1);
    }
    return shown;
}

// One arrow drawn on a square: the flag as shown and the square holding it.
struct SShownArrow {
    int flag;
    CSquare* holder;
};

// The arrows drawn on the square, in drawing order: its own, then those of
// the square behind it in view direction 2, then direction 1.
std::vector<SShownArrow> ArrowsDrawnOn(CSquare* square) {
    std::vector<SShownArrow> out;
    int own = ShownArrowFlags(square) & kOwnArrows;
    for (int flag : kOwnArrowOrder)
        if (own & flag) out.push_back({flag, square});
    CSquare* west = ScreenNeighbour(square, {-1, 0});
    int fromWest = ShownArrowFlags(west) & kEastArrows;
    for (int flag : {0x40, 0x400})
        if (fromWest & flag) out.push_back({flag, west});
    CSquare* north = ScreenNeighbour(square, {0, -1});
    int fromNorth = ShownArrowFlags(north) & kSouthArrows;
    for (int flag : {0x80, 0x800})
        if (fromNorth & flag) out.push_back({flag, north});
    return out;
}

// Arrows, each in the open or blocked picture of the holder's group move,
// standing on the square as the other layers do.
void DrawArrows(const std::vector<SShownArrow>& arrows, CDIB* picture, CPoint at) {
    CSize cell = KUI::SpriteCellSize();
    for (const SShownArrow& a : arrows) {
        int raise = (a.flag & kOwnArrows) ? -2 : -4;
        int x = at.x + cell.cx / 2 - KUI::TileSize().cx / 2;
        int y = at.y + raise + cell.cy - picture->GetHeight();
        KUI::BlitArrow(picture, ArrowImage(a.flag), a.holder, x, y);
    }
}

// The Quorvel picture stands on the keep's five squares, centred on the
// centre square; each part's square shows the piece of it that falls in its
// own picture.
void DrawQuorvelSlice(CSquare* square, CDIB* picture, CPoint at) {
    static constexpr int kBack[5] = {0, 4, 3, 2, 1};  // from a part back to the centre
    int part = square->GetKeepPart();
    if (part < 0 || part > 4)
        return;
    CSquare* centre = part == 0 ? square : square->Neighbour(kBack[part]);
    CRecruitFactory* keep = centre ? centre->GetFactory() : nullptr;
    if (!keep)
        return;
    // A keep made without board art of its own (every Quorvel of a game)
    // shows its house's picture: its shown art would otherwise be id 1, the
    // small card blank.
    CDIB* image = keep->GetBoardArt() > 0 ? GetImageById(keep->GetShownBoardArt()) : nullptr;
    if (!image && keep->GetOwner()) {
        // Its shown art is one past its own while novices wait for the
        // player: the outlined picture then.
        const int house = keep->GetOwner()->GetHouse();
        if (keep->GetShownBoardArt() > keep->GetBoardArt()) image = HouseLitKeepImage(house);
        if (!image) image = HouseKeepImage(house, false);
    }
    if (!image)
        return;
    CSize shift = OverlapOffset(ScreenPositionOf(centre) - ScreenPositionOf(square));
    DrawStanding(image, picture, at + shift, KUI::KeepPictureDrop());
}

}  // namespace

CSize OverlapOffset(CSize d) { return {(d.cx - d.cy) * 40, (d.cx + d.cy) * 20}; }

CSize OverlapGridOffset(int index) {
    return index >= 1 && index <= 12 ? kOverlapGrid[index] : CSize();
}

void DrawSquareLayers(CSquare* square, CDIB* picture, CPoint at, int flags) {
    if (!square || !picture)
        return;
    CSpellNode* spells = square->GetSpellList();
    std::vector<SShownArrow> arrows = ArrowsDrawnOn(square);
    // An arrow drawn on it clutters the square whichever way the board is
    // turned.
    bool cluttered = square->IsCluttered(true) || !arrows.empty();

    // Terrain.
    std::string name;
    bool drawn = false;
    if (flags & kDrawArtLayer) {
        drawn = DrawArtFrame(square, picture, at);
    } else if (spells && spells->AnySquareArt(name)) {
        DrawStanding(GetInterfaceImage(name), picture, at);
        drawn = true;
    } else if (square->GetTerrainKind() != 0 || square->GetArt().timerId != -1) {
        drawn = DrawArtFrame(square, picture, at);
    }
    if (!drawn && !square->IsQuorvelPart())
        DrawById(88, picture, at);

    // Quorvel slice and structure.
    bool tall = false;
    if (square->IsQuorvelPart()) {
        DrawQuorvelSlice(square, picture, at);
    } else if ((square->GetStructureKind() == 4 || square->GetStructureKind() == 8) &&
               square->GetFactory()) {
        CDIB* image = GetImageById(square->GetFactory()->GetShownBoardArt());
        DrawStanding(image, picture, at);
        tall = image && image->GetHeight() > KUI::TileSize().cy;
    }

    // Overlay picture and enchantment marker.
    std::string overlay;
    if (spells && spells->AnyOverlayArt(overlay))
        DrawStanding(GetInterfaceImage(overlay), picture, at);
    if (spells && spells->HasPlainEnchantment())
        DrawById(tall || cluttered ? 109 : 108, picture, at);

    // Marks, outline, reach.
    int marks = square->GetMarkFlags();
    if ((marks & 1) || (flags & kDrawForceMark))
        DrawById(cluttered ? 90 : 89, picture, at);
    for (int bit : kEdgeOrder)
        if (marks & bit)
            DrawById(EdgeImage(bit), picture, at);
    if (square->GetReachMark() || KUI::HasMoveMark(square))
        DrawById(91, picture, at);

    DrawArrows(arrows, picture, at);

    // Pending count: the spells ordered on it this turn.
    if (int pending = CSpellNode::Count(square->GetPendingList()); pending > 0) {
        CDIB* count = GetSpellDropSquareImage(pending);
        KeyedClipped(count, picture, at + CSize(KUI::TileSize().cx, 6), CPoint(), CSize());
    }
}

void ComposeSquarePicture(CSquare* square, CDIB* picture, CDIB* background, int flags) {
    if (!square || !picture)
        return;
    CPoint position = ScreenPositionOf(square);
    CPoint boardPoint = KUI::ImagePointOnSquare(position, KUI::SpriteCellSize());
    CPoint windowPoint = boardPoint + CSize(KUI::BoardOrigin().x, KUI::BoardOrigin().y);
    // The clean board under the picture, so nothing of an old picture stays.
    if (background)
        BlitCopy(background, picture, CPoint(), windowPoint, picture->GetSize());

    // Every square whose cell overlaps this one's, back to front, as a
    // painter lays the board: a town or a forest beside or two rows away
    // reaches into it too. Front neighbours the sweep queued again draw
    // their own pictures over this one later.
    const int front = flags & 0x00F00000;
    auto skipped = [&](CSize d) {
        if (!(front & kFrontOverlapsAsked)) return false;
        for (int index = 2; index <= 4; ++index)
            if (OverlapGridOffset(index) == d) return !(front & (1 << (20 + index - 1)));
        return false;
    };
    CSquare* drawn[kCellOverlaps];
    CSize drawnAt[kCellOverlaps];
    int count = 0;
    for (CSize d : kCellOverlap) {
        CSquare* n = square;
        if (d != CSize()) {
            const bool behind = KUI::ShIsoLess()(CPoint() + d, CPoint());
            if ((behind && (flags & kDrawNoNeighbours)) || skipped(d))
                continue;
            n = ScreenNeighbour(square, d);
            if (!n || !n->IsPlaced())
                continue;
        }
        DrawSquareLayers(n, picture, CPoint() + OverlapOffset(d), n == square ? flags : 0);
        drawn[count] = n;
        drawnAt[count++] = d;
    }

    // A Quorvel further in front rises into this picture (it stands taller
    // than a square's picture reaches): drawn over it, as it is in front of
    // all of it. Those whose centre overlaps the cell came with the squares
    // above.
    for (int ey = 1; ey <= 7; ++ey)
        for (int ex = 1; ex + ey <= 8; ++ex) {
            if (std::abs(ex - ey) > 3 || (ex + ey <= 4 && std::abs(ex - ey) <= 2)) continue;
            const CSize e(ex, ey);
            if (CSquare* c = ScreenNeighbour(square, e);
                c && c->IsPlaced() && c->GetKeepPart() == 0)
                DrawQuorvelSlice(c, picture, CPoint() + OverlapOffset(e));
        }

    // The move arrows again over all of it, back to front: a Quorvel or a
    // town in front must not hide where a group is going.
    for (int i = 0; i < count; ++i)
        DrawArrows(ArrowsDrawnOn(drawn[i]), picture, CPoint() + OverlapOffset(drawnAt[i]));
}

void DrawSquareArrows(CSquare* square, CDIB* picture, CPoint at) {
    if (square && picture) DrawArrows(ArrowsDrawnOn(square), picture, at);
}

namespace KUI {

int ArrowBase(int flag) { return ArrowImage(flag); }

SArrowOverGroup ArrowOverGroup(CSquare* square) {
    const int own = square && square->GetGroup() ? ShownArrowFlags(square) & kOwnArrows : 0;
    for (int flag : kOwnArrowOrder) {
        if (!(own & flag)) continue;
        int view = 1;
        while ((0x10 << (view - 1)) != flag) ++view;
        const BoardOffset d = AreaOffset(view);
        if (d.cx + d.cy >= 0) continue;
        CGroupMove* move = square->GetGroup()->PeekMove();
        CDIB* image = GetImageById(ArrowImage(flag) + (move && move->CanExecute() ? 1 : 0));
        if (!image) return {};
        // Where the square's own layers put it: standing on the square,
        // raised by two.
        const CSize cell = SpriteCellSize();
        return {image, {cell.cx / 2 - TileSize().cx / 2, cell.cy - 2 - image->GetHeight()}};
    }
    return {};
}

void BlitArrow(CDIB* target, int base, CSquare* square, int x, int y) {
    if (!target || base <= 0)
        return;
    CGroup* group = square ? square->GetGroup() : nullptr;
    CGroupMove* move = group ? group->PeekMove() : nullptr;
    int open = move && move->CanExecute() ? 1 : 0;
    CDIB* image = GetImageById(base + open);
    if (!image)
        return;
    KeyedClipped(image, target, {x, y + target->GetHeight() - image->GetHeight()}, CPoint(),
                 CSize());
}

}  // namespace KUI
