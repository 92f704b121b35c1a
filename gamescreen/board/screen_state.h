#pragma once
// The board drawing state of one game's screen: the shown pane, the display
// flag word and the rim exception (and, beside them, the sprite stores and
// timers of the drawn board). Two drawn games in one process each have their
// own; the board code reaches the current one through ScreenState().
#include <deque>
#include <map>
#include <memory>
#include <string>

#include "foundation/geometry.h"

class IPane;
class CWindowTimers;
class BoardSurface;
class CGroup;
class CSquare;

namespace KUI {

struct SBoardStores;

// One entry of a corner overlay's stack: the front one is drawn. Its picture
// is looked for once: a missing one draws nothing and is reported once.
struct SCornerEntry {
    const void* key = nullptr;
    std::string name;
    class CDIB* image = nullptr;
    bool looked = false;
};

// A timer procedure: the window, the message, the object the timer works
// for, and the time.
using ScreenTimerProc = void (*)(CWindowTimers* window, int message, void* id, int time);

// The one animation timer of a screen: the object it works for, its period
// and procedure (none: no timer wanted).
struct SAnimationTimer {
    void* id = nullptr;
    int period = 0;
    ScreenTimerProc proc = nullptr;
};

// Display flag bits.
enum : int {
    kSquareAnimationsOn = 1,
    kSquareTimersOn = 2,
    kRepaintsAtOnce = 4,
    kDrawsSpritesAtOnce = 8,
};

class CScreenState {
public:
    CScreenState();
    ~CScreenState();
    CScreenState(const CScreenState&) = delete;
    CScreenState& operator=(const CScreenState&) = delete;

    IPane* shownPane = nullptr;
    int displayFlags = 0x0F;
    CPoint rimException;
    // The last timer id handed out; the first one is 106.
    int timerCounter = 105;
    SAnimationTimer animationTimer;
    // The game window's timers while it is the view shown, else none.
    CWindowTimers* viewWindow = nullptr;
    // The corner overlays 1 lower left, 2 upper right, 3 lower right (0 stays
    // empty), the key of the edge indicator last pushed, and the board
    // surface they are drawn on.
    std::deque<SCornerEntry> corners[4];
    const void* lastTurnIndicator = nullptr;
    ::BoardSurface* surface = nullptr;
    // The window holding the mouse during a drag (our own capture flag: Qt's
    // implicit grab already delivers the moves and the release).
    const void* mouseCapture = nullptr;
    // The squares groups pass through in the move being executed (each
    // shows the reach mark while it is listed), and the opponent's Quorvel
    // (canonical position; (-1, -1) until the board has placed it).
    std::multimap<const CSquare*, const CGroup*> moveMarks;
    CPoint opponentQuorvel{-1, -1};

    // The sprite and repaint stores, pending squares and overlaps.
    SBoardStores& Stores() { return *m_stores; }

private:
    std::unique_ptr<SBoardStores> m_stores;
};

// The current screen's state: the one a scope made current, else the
// current game's, else a state of its own.
CScreenState& ScreenState();
// Whether the current screen lists a move mark on the square.
bool HasMoveMark(const CSquare* square);
void SetCurrentScreenState(CScreenState* state);
// Installs a screen's state on the current game (null: none).
void SetGameScreenState(CScreenState* state);

// Makes a state current for its scope and puts the previous one back.
class SScreenStateScope {
public:
    explicit SScreenStateScope(CScreenState* state);
    ~SScreenStateScope();
    SScreenStateScope(const SScreenStateScope&) = delete;
    SScreenStateScope& operator=(const SScreenStateScope&) = delete;

private:
    CScreenState* m_saved;
};

}  // namespace KUI
