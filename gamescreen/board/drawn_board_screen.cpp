#include "gamescreen/board/drawn_board_screen.h"

#include "gamescreen/board/board_layout.h"
#include "gamescreen/board/board_stores.h"
#include "gamescreen/board/board_surface.h"
#include "foundation/qt_geometry.h"
#include "foundation/ui/wnd.h"
#include "gamescreen/board/square_picture.h"
#include "graphics/dib.h"
#include "graphics/dib_draw.h"
#include "model/square.h"

CDrawnBoardScreen::~CDrawnBoardScreen() { Uninstall(); }

void CDrawnBoardScreen::Install() {
    SetBoardScreen(this);
    KUI::SetGameScreenState(&m_state);
    m_installed = true;
}

void CDrawnBoardScreen::Uninstall() {
    if (!m_installed)
        return;
    m_installed = false;
    if (&BoardScreen() == this) {
        SetBoardScreen(nullptr);
        KUI::SetGameScreenState(nullptr);
    }
}

bool CDrawnBoardScreen::TerrainAnimationsOn() {
    return (m_state.displayFlags & KUI::kSquareAnimationsOn) != 0;
}

void CDrawnBoardScreen::RedrawSquare(CSquare* square, int flags) {
    if (!square || !square->IsPlaced())
        return;
    KUI::SScreenStateScope scope(&m_state);
    if (!KUI::RepaintsAtOnce()) {
        QueueSquareRepaint(square);
        return;
    }
    PaintSquare(square, flags);
}

void CDrawnBoardScreen::RepaintQueuedSquares() {
    KUI::SScreenStateScope scope(&m_state);
    ::RepaintQueuedSquares(nullptr);
}

void CDrawnBoardScreen::DrawQueuedSprites() {
    KUI::SScreenStateScope scope(&m_state);
    ::DrawQueuedSprites(nullptr);
}

void CDrawnBoardScreen::SetBoardBitmaps(CDIB* board, CDIB* background, CWnd* window) {
    m_board = board;
    m_background = background;
    m_window = window;
}

void CDrawnBoardScreen::PaintSquare(CSquare* square, int flags) {
    if (!m_board)
        return;
    CDIB picture;
    picture.Create(KUI::SpriteCellSize(), 16);
    ComposeSquarePicture(square, &picture, m_background, flags);
    CPoint position = ScreenPositionOf(square);
    // The frame pieces and corners lie in front of the edge squares.
    if (BoardSurface* surface = m_state.surface)
        surface->DrawEdges(&picture,
                           CRect(KUI::ImagePointOnSquare(position, KUI::SpriteCellSize()),
                                 KUI::SpriteCellSize()),
                           position);
    CRect placed(KUI::BoardToWindow(KUI::ImagePointOnSquare(position, KUI::SpriteCellSize())),
                 KUI::SpriteCellSize());
    CRect shown;
    if (!shown.IntersectRect(placed, KUI::VisibleBoardRect()))
        return;
    BlitCopy(&picture, m_board, shown.TopLeft(), CPoint() + (shown.TopLeft() - placed.TopLeft()),
             shown.Size());
    // The sprites the new picture cut through are drawn again on top.
    QueueSpritesOver(position);
    if (KUI::DrawsSpritesAtOnce())
        ::DrawQueuedSprites(nullptr);
    if (m_window)
        m_window->update(ToQRect(shown));
}
