/*
 * Turns a mouse press, its moves and the release over the board into a click, a group move or
 * nothing. Begin notes the square and takes the capture, Move creates the drag picture and changes
 * it to fit the square under the mouse, and End settles the result and clears the drag. The
 * release relies on what the last Move showed, since CanDrop reads the sprite's picture and
 * visibility. The capture lives in the screen state, and Move and End do nothing while it names
 * another window.
 */
#include "gamescreen/board/drag_manager.h"

#include <ostream>

#include "foundation/logstream.h"
#include "gamescreen/assets/interface_assets.h"
#include "gamescreen/board/animated_sprite.h"
#include "gamescreen/board/board_layout.h"
#include "gamescreen/board/board_surface.h"
#include "gamescreen/board/screen_state.h"
#include "gamescreen/board/sprite.h"
#include "graphics/dib.h"
#include "graphics/dib_draw.h"
#include "interfaces/screen_facets.h"
#include "model/group.h"
#include "model/rules_groups.h"
#include "model/square.h"
#include "spells/spell_target.h"

namespace {

constexpr std::uint32_t kAutoKey = static_cast<std::uint32_t>(-1);
constexpr int kDragOverlay = 208;
// MoveVerdictImage can give either of these two pictures, but CanDrop refuses just this one; a
// release under kClosedToGroup still reaches GiveMove.
constexpr int kOutOfReach = 92;
constexpr int kClosedToGroup = 93;

const void* CaptureWindow(IDragManager& host) {
    return host.GetParentWindow();
}

} // namespace

const void* MouseCapture() {
    return KUI::ScreenState().mouseCapture;
}

void SetMouseCapture(const void* window) {
    KUI::ScreenState().mouseCapture = window;
}

CDragManager::CDragManager(SpriteLookup spriteOf) : m_spriteOf(std::move(spriteOf)) {}

CDragManager::~CDragManager() {
    Reset();
}

void CDragManager::Begin(IDragManager& host, CPoint point, CSquare* square) {
    SetMouseCapture(CaptureWindow(host));
    // A press makes no sprite yet, so a release without enough movement can still count as a
    // click.
    m_start = point;
    m_anchor = square;
}

bool CDragManager::Move(IDragManager& host, CPoint point, CPlayer* player) {
    if (!m_anchor || point == m_current || MouseCapture() != CaptureWindow(host)) return false;
    m_current = point;
    if (!m_sprite) {
        int dx = point.x - m_start.x, dy = point.y - m_start.y;
        // The limit is 3 pixels, squared: an offset of (3,0) gives 9 and waits, (3,1) gives 10 and
        // starts the drag. Once the sprite exists, the distance no longer matters.
        if (dx * dx + dy * dy <= 9) return false;
        CGroup* group = DraggableGroup(m_anchor, player);
        if (!group) return false;
        m_image = MakeDragImage(m_spriteOf ? m_spriteOf(group) : nullptr);
        m_sprite = std::make_unique<CSprite>(m_image.get(), KUI::WindowToBoard(point), nullptr);
    }
    if (KUI::BoardViewRect().PtInRect(point)) {
        m_sprite->Show();
        m_sprite->MoveTo(KUI::WindowToBoard(point));
        m_sprite->ChangeImage(ImageFor(host.SquareAtPoint(point)), 1);
    } else {
        // The sprite is hidden and not destroyed, so it returns with the mouse; a release out here
        // is refused by CanDrop.
        m_sprite->Hide(0);
    }
    return true;
}

int CDragManager::End(IDragManager& host, CSquare* square, int flags) {
    // Another window took the mouse: the drag stays as it is.
    if (MouseCapture() != CaptureWindow(host)) return kNothing;
    // Finish needs the sprite and the anchor, so the reset has to come after it.
    int result = Finish(host, square, flags);
    Reset();
    SetMouseCapture(nullptr);
    return result;
}

bool CDragManager::Select(IDragManager& host, CSquare* square, CPlayer* player) {
    // With the same square as start and goal, GiveMove cancels the group's move.
    return GiveMove(host, DraggableGroup(square, player), square, square);
}

void CDragManager::Reset() {
    m_current = m_start = CPoint(-1, -1);
    m_anchor = nullptr;
    // The sprite goes first: it hides itself over the board.
    m_sprite.reset();
    m_image.reset();
}

void CDragManager::LogState(std::ostream& stream) const {
    // A disabled log skips the formatting; a stream of another type is written to in any case.
    if (auto* log = dynamic_cast<XQ::logstream*>(&stream); log && !log->IsEnabled()) return;
    stream << "CDM { ds " << static_cast<const void*>(m_sprite.get()) << ", di "
           << static_cast<const void*>(m_image.get()) << ", sq "
           << static_cast<const void*>(m_anchor) << "}";
}

bool CDragManager::IsDragging() const {
    return m_image && m_sprite;
}

CGroup* CDragManager::DraggableGroup(CSquare* square, CPlayer* player) {
    CGroup* group = square ? square->GetGroup() : nullptr;
    // Without the test for a null player, a group whose controller is null would match it.
    if (!group || !player || group->GetController() != player || group->IsBot()) return nullptr;
    return group;
}

CDIB* CDragManager::MoveVerdictImage(CSquare* from, CSquare* to) {
    if (!from || !to) return GetImageById(kOutOfReach);
    CGroup* group = from->GetGroup();
    if (!group) return nullptr;
    // A neighbourhood kind of 1 against a distance of 2 gives kOutOfReach. Within range CanMoveTo
    // decides, except for the starting square itself, which is allowed without asking.
    if (group->GetNeighbourhoodKind() < from->DistanceTo(to)) return GetImageById(kOutOfReach);
    bool may = from == to || group->CanMoveTo(from, to);
    return may ? nullptr : GetImageById(kClosedToGroup);
}

std::unique_ptr<CDIB> CDragManager::MakeDragImage(CAnimatedSprite* sprite) {
    // The drag gets its own picture because the overlay is drawn into it, and the group's frame
    // must not change.
    auto image = std::make_unique<CDIB>();
    CDIB* frame = sprite ? sprite->FrameBitmap() : nullptr;
    if (frame && frame->GetWidth() > 0)
        image->CopyFrom(frame, CSize(), 16);
    else
        image->Create(KUI::SpriteCellSize(), 16);
    if (CDIB* overlay = GetImageById(kDragOverlay))
        BlitKeyed(overlay, image.get(), CPoint(), CPoint(), CSize(), kAutoKey);
    return image;
}

int CDragManager::Finish(IDragManager& host, CSquare* square, int flags) {
    if (!square) return kNothing;
    int r = (flags & kMayOrder) ? Drop(host, square) : kNothing;
    // A finished drag has already returned kDropped, so it cannot count as a click too, even when
    // released on its own square.
    if (r == kNothing && (flags & kMaySelect))
        r = m_anchor && square == m_anchor ? kClick : kNothing;
    return r;
}

int CDragManager::Drop(IDragManager& host, CSquare* square) {
    if (!IsDragging()) {
        // Half a drag (a picture without its sprite, or the other way
        // round) is dropped without a move.
        if (m_image || m_sprite) Reset();
        return kNothing;
    }
    if (!m_anchor) {
        Log(2) << "CDM::D_(" << DescribeTarget(square) << "): Lost anchor!" << std::endl;
        return kNothing;
    }
    if (CanDrop(square)) {
        m_sprite->Hide(0);
        GiveMove(host, m_anchor->GetGroup(), m_anchor, square);
    }
    // The release is consumed, refused or not.
    return kDropped;
}

bool CDragManager::CanDrop(CSquare* square) const {
    return square && m_sprite && m_sprite->IsShown() &&
           m_sprite->GetImage() != GetImageById(kOutOfReach);
}

CDIB* CDragManager::ImageFor(CSquare* target) {
    CDIB* verdict = MoveVerdictImage(m_anchor, target);
    return verdict ? verdict : m_image.get();
}

bool CDragManager::GiveMove(IDragManager& host, CGroup* group, CSquare* from, CSquare* to) {
    if (!group) return false;
    // Without a board view the order is still given. ShowMoves gets a target just for a real move,
    // so a cancel sets no arrow.
    if (BoardSurface* surface = host.GetBoardView())
        surface->ShowMoves(from, to != from ? to : nullptr);
    if (to != from)
        CompleteGroupMoveTo(group, to);
    else
        CancelGroupMoveLogged(group);
    return true;
}
