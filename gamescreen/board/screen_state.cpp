#include "gamescreen/board/screen_state.h"

namespace KUI {

namespace {
CScreenState* g_current = nullptr;
}

CScreenState& ScreenState() {
    if (g_current)
        return *g_current;
    static CScreenState fallback;
    return fallback;
}

void SetCurrentScreenState(CScreenState* state) { g_current = state; }

SScreenStateScope::SScreenStateScope(CScreenState* state) : m_saved(g_current) {
    g_current = state;
}

SScreenStateScope::~SScreenStateScope() { g_current = m_saved; }

}  // namespace KUI
