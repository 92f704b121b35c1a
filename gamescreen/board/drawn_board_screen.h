#pragma once
// The model's board screen for a drawn game: the display flag word, the
// batches' queues and the square repaints of one game's screen state.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "gamescreen/board/screen_state.h"
#include "graphics/blit_record.h"
#include "graphics/dib.h"
#include "model/board_screen.h"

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
    // them, and the window shown over them (any may be null). Forgets the
    // kept square pictures.
    void SetBoardBitmaps(CDIB* board, CDIB* background, CWnd* window);
    // Forgets the kept square pictures, so that every square is composed
    // again on its next repaint.
    void ForgetSquarePictures();
    // Square pictures composed, and reused as kept, since the start.
    int ComposedPictures() const { return m_composed; }
    int ReusedPictures() const { return m_reused; }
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
    // The blits that compose a square's picture, drawn into `picture`, or
    // (while a recording of it is open) only listed.
    void ComposePicture(CSquare* square, CDIB* picture, CPoint position, int flags);

    // A square's last picture and the blits that made it: a repaint that
    // would make the same blits from the same pictures copies it instead.
    struct SKeptPicture {
        std::unique_ptr<CDIB> picture;
        std::vector<SBlitCall> calls;
        std::uint64_t epoch = 0;
    };
    static constexpr int kKeptSide = 12;
    std::array<SKeptPicture, kKeptSide * kKeptSide> m_kept;
    std::vector<SBlitCall> m_calls;
    int m_composed = 0;
    int m_reused = 0;

    KUI::CScreenState m_state;
    CDIB* m_board = nullptr;
    CDIB* m_background = nullptr;
    CWnd* m_window = nullptr;
    bool m_installed = false;
};
