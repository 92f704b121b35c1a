#pragma once
// The model's board screen for a drawn game: the display flag word, the
// batches' queues and the square repaints of one game's screen state.
#include "gamescreen/board/screen_state.h"
#include "model/board_screen.h"

class CDIB;
class CWnd;

class CDrawnBoardScreen : public IBoardScreen {
public:
    CDrawnBoardScreen() = default;
    ~CDrawnBoardScreen() override;

    // Becomes the current game's board screen, with its state.
    void Install();
    void Uninstall();

    KUI::CScreenState& State() { return m_state; }

    // The board bitmap squares are painted into, the clean board under
    // them, and the window shown over them (any may be null).
    void SetBoardBitmaps(CDIB* board, CDIB* background, CWnd* window);
    CDIB* BoardBitmap() const { return m_board; }

    int DisplayFlags() override { return m_state.displayFlags; }
    void SetDisplayFlags(int flags) override { m_state.displayFlags = flags; }
    bool TerrainAnimationsOn() override;
    // Queues the square while a repaint batch is open, else paints it.
    void RedrawSquare(CSquare* square, int flags) override;
    void RepaintQueuedSquares() override;
    void DrawQueuedSprites() override;

protected:
    // Composes and paints the square's picture now.
    virtual void PaintSquare(CSquare* square, int flags);

private:
    KUI::CScreenState m_state;
    CDIB* m_board = nullptr;
    CDIB* m_background = nullptr;
    CWnd* m_window = nullptr;
    bool m_installed = false;
};
