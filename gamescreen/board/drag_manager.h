#pragma once
// Moves by mouse: the local player presses on a group's square, drags, and
// releases over a neighbour. A free sprite shows the group under the
// pointer and tells whether the square below can be reached; a release
// there plans the move, a release on the group's own square (or a
// double-click) cancels it.
#include <functional>
#include <iosfwd>
#include <memory>

#include "foundation/geometry.h"

class CAnimatedSprite;
class CDIB;
class CGroup;
class CPlayer;
class CSprite;
class CSquare;
class CWnd;
class IDragManager;

class CDragManager {
public:
    // End's answers.
    enum : int { kNothing = 0, kClick = 1, kDropped = 2 };
    // End's flags: the player may select squares, may give orders.
    enum : int { kMaySelect = 1, kMayOrder = 2 };

    // Finds the animated sprite a group shows on the board.
    using SpriteLookup = std::function<CAnimatedSprite*(CGroup*)>;

    explicit CDragManager(SpriteLookup spriteOf = nullptr);
    ~CDragManager();
    CDragManager(const CDragManager&) = delete;
    CDragManager& operator=(const CDragManager&) = delete;

    void Begin(IDragManager& host, CPoint point, CSquare* square);
    bool Move(IDragManager& host, CPoint point, CPlayer* player);
    int End(IDragManager& host, CSquare* square, int flags);
    // A double-click: cancels the planned move of the player's group there.
    bool Select(IDragManager& host, CSquare* square, CPlayer* player);
    void Reset();
    void LogState(std::ostream& stream) const;

    bool IsDragging() const;
    CPoint CurrentPoint() const { return m_current; }
    CPoint StartPoint() const { return m_start; }
    CSquare* Anchor() const { return m_anchor; }
    CSprite* DragSprite() const { return m_sprite.get(); }
    CDIB* DragImage() const { return m_image.get(); }

    // The player's group on the square when it does not move by itself.
    static CGroup* DraggableGroup(CSquare* square, CPlayer* player);
    // 92 out of reach (or no square), 93 within reach but closed to the
    // group, null when the group may go there.
    static CDIB* MoveVerdictImage(CSquare* from, CSquare* to);
    // A 16-bit copy of the sprite's current frame with the drag overlay
    // keyed over it.
    static std::unique_ptr<CDIB> MakeDragImage(CAnimatedSprite* sprite);

private:
    int Finish(IDragManager& host, CSquare* square, int flags);
    int Drop(IDragManager& host, CSquare* square);
    bool CanDrop(CSquare* square) const;
    CDIB* ImageFor(CSquare* target);
    static bool GiveMove(IDragManager& host, CGroup* group, CSquare* from, CSquare* to);

    SpriteLookup m_spriteOf;
    CPoint m_current{-1, -1};
    CPoint m_start{-1, -1};
    CSquare* m_anchor = nullptr;
    std::unique_ptr<CDIB> m_image;
    std::unique_ptr<CSprite> m_sprite;
};

// The mouse capture of the current screen: the window that holds it, or
// null.
const void* MouseCapture();
void SetMouseCapture(const void* window);
