/*
 * Paints the squares of one game's board into a bitmap, reusing a square's last picture while the
 * blits that would make it are unchanged. A repaint request enters at RedrawSquare, which queues
 * the square or goes on to PaintSquare; the queues are emptied later by the two calls for queued
 * work. These calls make this screen's state current first, because the board code finds its state
 * through ScreenState(). Nothing is painted until SetBoardBitmaps has supplied a board.
 */
#include "gamescreen/board/drawn_board_screen.h"

#include "foundation/qt_geometry.h"
#include "foundation/ui/wnd.h"
#include "gamescreen/board/board_layout.h"
#include "gamescreen/board/board_stores.h"
#include "gamescreen/board/board_surface.h"
#include "gamescreen/board/square_picture.h"
#include "graphics/dib.h"
#include "graphics/dib_draw.h"
#include "model/square.h"

CDrawnBoardScreen::~CDrawnBoardScreen() {
    Uninstall();
}

void CDrawnBoardScreen::Install() {
    SetBoardScreen(this);
    KUI::SetGameScreenState(&m_state);
    m_installed = true;
}

// Clears the registrations only if this screen still holds them, so a screen installed later keeps
// its own. After an explicit call, the one in the destructor does nothing.
void CDrawnBoardScreen::Uninstall() {
    if (!m_installed) return;
    m_installed = false;
    if (&BoardScreen() == this) {
        SetBoardScreen(nullptr);
        KUI::SetGameScreenState(nullptr);
    }
}

bool CDrawnBoardScreen::TerrainAnimationsOn() {
    return (m_state.displayFlags & KUI::kSquareAnimationsOn) != 0;
}

// Null and unplaced squares are ignored. The flags reach only an immediate paint; the queue is
// given the square alone.
void CDrawnBoardScreen::RedrawSquare(CSquare* square, int flags) {
    if (!square || !square->IsPlaced()) return;
    KUI::SScreenStateScope scope(&m_state);
    if (!KUI::RepaintsAtOnce()) {
        QueueSquareRepaint(square);
        return;
    }
    PaintSquare(square, flags);
}

// The :: is needed: the bare name would find this member, which takes no argument.
void CDrawnBoardScreen::RepaintQueuedSquares() {
    KUI::SScreenStateScope scope(&m_state);
    ::RepaintQueuedSquares(nullptr);
}

void CDrawnBoardScreen::DrawQueuedSprites() {
    KUI::SScreenStateScope scope(&m_state);
    ::DrawQueuedSprites(nullptr);
}

// The bitmaps and the window are borrowed, never deleted here. Kept pictures were composed over
// the old background, so they go with it.
void CDrawnBoardScreen::SetBoardBitmaps(CDIB* board, CDIB* background, CWnd* window) {
    m_board = board;
    m_background = background;
    m_window = window;
    ForgetSquarePictures();
}

void CDrawnBoardScreen::ForgetSquarePictures() {
    for (SKeptPicture& kept : m_kept) kept = SKeptPicture();
}

// Called once to list the blits and, if needed, again to draw them, so it must issue the same
// blits both times.
void CDrawnBoardScreen::ComposePicture(CSquare* square, CDIB* picture, CPoint position, int flags) {
    ComposeSquarePicture(square, picture, m_background, flags);
    // The frame pieces and corners lie in front of the edge squares.
    if (BoardSurface* surface = m_state.surface)
        surface->DrawEdges(
            picture,
            CRect(KUI::ImagePointOnSquare(position, KUI::SpriteCellSize()), KUI::SpriteCellSize()),
            position);
}

void CDrawnBoardScreen::PaintSquare(CSquare* square, int flags) {
    if (!m_board) return;
    CPoint position = ScreenPositionOf(square);
    const CSize cell = KUI::SpriteCellSize();
    // The picture is made of blits only: listed first, it is composed again
    // only when the list (or a picture in it) differs from the kept one's.
    const bool keepable =
        position.x >= 0 && position.y >= 0 && position.x < kKeptSide && position.y < kKeptSide;
    // Squares outside 0 to 11 on either axis have no slot and are composed afresh in this local
    // bitmap.
    CDIB fresh;
    CDIB* picture = &fresh;
    bool reuse = false;
    if (keepable) {
        // Position (3, 5) uses slot 3 * 12 + 5 = 41.
        SKeptPicture& kept = m_kept[position.x * kKeptSide + position.y];
        // A new cell size drops the blit list too, so an old list cannot vouch for a newly created
        // bitmap.
        if (!kept.picture || kept.picture->GetSize() != cell) {
            kept = SKeptPicture();
            kept.picture = std::make_unique<CDIB>();
            kept.picture->Create(cell, 16);
        }
        picture = kept.picture.get();
        m_calls.clear();
        {
            // The recording must end with this block: while it is open, blits are listed and not
            // drawn.
            CBlitRecording recording(picture, m_calls);
            ComposePicture(square, picture, position, flags);
        }
        // Equal blits are not enough: a picture kept under an earlier media epoch is composed
        // again.
        reuse = kept.epoch == MediaEpoch() && kept.calls == m_calls;
        if (!reuse) {
            kept.calls.swap(m_calls);
            kept.epoch = MediaEpoch();
        }
    }
    if (reuse) {
        ++m_reused;
    } else {
        ++m_composed;
        picture->Create(cell, 16);
        ComposePicture(square, picture, position, flags);
    }
    CRect placed(KUI::BoardToWindow(KUI::ImagePointOnSquare(position, cell)), cell);
    CRect shown;
    const bool whole = shown.IntersectRect(placed, KUI::VisibleBoardRect()) && shown == placed;
    // Set before the empty test below, so that a square hidden completely is recorded as well.
    if (!whole && KUI::CurrentPane()) KUI::ScreenState().Stores().paintedUnderPane = true;
    if (shown.IsRectEmpty()) return;
    // The source point skips what was clipped off: placed at x 100 but shown from x 110, the copy
    // starts at x 10 of the picture.
    BlitCopy(picture, m_board, shown.TopLeft(), CPoint() + (shown.TopLeft() - placed.TopLeft()),
             shown.Size());
    // The sprites the new picture cut through are drawn again on top.
    QueueSpritesOver(position);
    if (KUI::DrawsSpritesAtOnce()) ::DrawQueuedSprites(nullptr);
    if (m_window) m_window->update(ToQRect(shown));
}
