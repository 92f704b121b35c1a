#pragma once
// The game window's drawing surface for the board: the board bitmap (the
// window's whole background) that squares, sprites, the phase strip and
// the corner overlays are drawn into; the selection and the shown moves;
// the timers of animating squares; the frame pieces over edge squares; and
// the slide of the board picture while a side pane covers it.
#include <memory>
#include <string>
#include <vector>

#include "foundation/geometry.h"

class CDIB;
class CSquare;
class IStrategicMap;
class PhaseStrip;
class QPainter;
template <class T> class QVNode;

class BoardSurface {
public:
    explicit BoardSurface(IStrategicMap* owner);
    ~BoardSurface();
    BoardSurface(const BoardSurface&) = delete;
    BoardSurface& operator=(const BoardSurface&) = delete;

    CDIB* GetBitmap() const { return m_bitmap.get(); }
    // The board as loaded, before anything was drawn on it.
    CDIB* GetBackground() const { return m_background.get(); }
    IStrategicMap* GetOwner() const { return m_owner; }
    PhaseStrip& Strip() { return *m_strip; }
    CSquare* Selected() const { return m_selected; }
    CSquare* ShownMoves() const { return m_shownMoves; }

    int Select(CSquare* square, int flags);
    void ShowMoves(CSquare* square, CSquare* target);
    // The spell number of the square clicked, 8 or 9 for the hot corners,
    // -1 for nothing.
    int ClickAt(CPoint windowPoint, CSquare* square);
    QVNode<CSquare>* FindTimerSquare(int timerId) const;
    void AddSquareTimer(CSquare* square, int timerId, int period);
    void RemoveSquareTimer(CSquare* square, int timerId);
    // Forgets every listed square; their timers' ticks find none.
    void ForgetSquareTimers();
    // A tick of a square's timer.
    void OnSquareTimer(int timerId);
    // Draws the frame pieces and the corner over an edge square's picture,
    // whose place on the board is `pictureRect` (board coordinates).
    int DrawEdges(CDIB* picture, const CRect& pictureRect, CPoint position);
    int DrawAt(CDIB* bitmap, CPoint position, const CRect& clip, std::uint32_t key);
    std::unique_ptr<CDIB> SaveUnderPane(const CRect& pane, bool slide);
    void RestoreFromPane(const CRect& pane, bool slide, std::unique_ptr<CDIB> saved);
    void Paint(QPainter& painter, CDIB* overlay);
    void SetPhase(int n);
    int GetPhase() const;
    void HideMoveMarks();

private:
    void Invalidate(const CRect& rect);
    int Depth() const;

    IStrategicMap* m_owner;
    std::unique_ptr<CDIB> m_bitmap;
    std::unique_ptr<CDIB> m_background;
    std::unique_ptr<PhaseStrip> m_strip;
    QVNode<CSquare>* m_timerSquares = nullptr;
    CSquare* m_selected = nullptr;
    CSquare* m_shownMoves = nullptr;
};

// The board's corner slots, 1 lower left, 2 upper right, 3 lower right: the
// window point each draws at and the picture a game starts with (none for 1).
struct SBoardCornerSlot {
    int slot;
    CPoint anchor;
    const char* firstKey;
};
const std::vector<SBoardCornerSlot>& BoardCornerSlots();
// The row of slot 1..3; an empty row without anchor for any other number.
const SBoardCornerSlot& BoardCornerSlot(int slot);

// Corner overlays of the current screen: 1 lower left, 2 upper right, 3
// lower right.
void ShowTurnIndicator(bool mine, bool red);
void PushCorner(int corner, const void* key, const std::string& name);
void RemoveCorner(int corner, const void* key);
void ClearCorner(int corner);
void ClearCorners();
void DrawCorner(int corner);
void DrawCornerInto(int corner, CDIB* picture, const CRect& pictureRect);
// The name the corner shows, empty when none.
std::string CornerShows(int corner);
