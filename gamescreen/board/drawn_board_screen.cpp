#include "gamescreen/board/drawn_board_screen.h"

#include "gamescreen/board/board_layout.h"
#include "gamescreen/board/board_stores.h"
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

void CDrawnBoardScreen::PaintSquare(CSquare*, int) {}
