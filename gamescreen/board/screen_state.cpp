/*
 * Chooses the drawing state the board code works on: the one made current, else the current
 * game's, else a shared fallback. States are held by plain pointer, so one must be withdrawn
 * before it is destroyed.
 */
#include "gamescreen/board/screen_state.h"

#include "gamescreen/board/board_stores.h"
#include "gamescreen/board/board_surface.h"
#include "interfaces/game_context.h"

namespace KUI {

namespace {
CScreenState* g_current = nullptr;
struct SScreenStateSlot {
    CScreenState* state = nullptr;
};
}  // namespace

CScreenState::CScreenState() : m_stores(std::make_unique<SBoardStores>()) {
    // The base entries stay at the back of their corners.
    for (const SBoardCornerSlot& row : BoardCornerSlots())
        if (row.firstKey) corners[row.slot].push_back({nullptr, row.firstKey, nullptr});
}
// Defined here because SBoardStores is incomplete in the header and unique_ptr needs the full type
// to delete it.
CScreenState::~CScreenState() = default;

CScreenState& ScreenState() {
    if (g_current)
        return *g_current;
    if (CGameContext* game = CurrentGame())
        if (SScreenStateSlot* slot = game->FindSlot<SScreenStateSlot>(); slot && slot->state)
            return *slot->state;
    static CScreenState fallback;
    return fallback;
}

bool HasMoveMark(const CSquare* square) {
    return square && ScreenState().moveMarks.count(square) != 0;
}

void SetCurrentScreenState(CScreenState* state) { g_current = state; }

void SetGameScreenState(CScreenState* state) {
    if (CGameContext* game = GameFor("SetGameScreenState"))
        game->Slot<SScreenStateSlot>().state = state;
}

// A null state is allowed: lookups then fall through to the current game. Scopes must end in
// reverse order.
SScreenStateScope::SScreenStateScope(CScreenState* state) : m_saved(g_current) {
    g_current = state;
}

SScreenStateScope::~SScreenStateScope() { g_current = m_saved; }

}  // namespace KUI
