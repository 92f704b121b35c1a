#pragma once
// The board drawing state of one game's screen: the shown pane, the display
// flag word and the rim exception (and, beside them, the sprite stores and
// timers of the drawn board). Two drawn games in one process each have their
// own; the board code reaches the current one through ScreenState().
#include "foundation/geometry.h"

class IPane;

namespace KUI {

// Display flag bits.
enum : int {
    kSquareAnimationsOn = 1,
    kSquareTimersOn = 2,
    kRepaintsAtOnce = 4,
    kDrawsSpritesAtOnce = 8,
};

class CScreenState {
public:
    CScreenState() = default;
    CScreenState(const CScreenState&) = delete;
    CScreenState& operator=(const CScreenState&) = delete;

    IPane* shownPane = nullptr;
    int displayFlags = 0x0F;
    CPoint rimException;
};

// The current screen's state; a state of its own when no screen is current.
CScreenState& ScreenState();
void SetCurrentScreenState(CScreenState* state);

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
