#pragma once
// Tiles are child widgets of the game window: their own mouse and focus
// events run outside the window's handlers, so each opens the window's game
// around its handling, as the window does for its own events.
#include <optional>

#include "interfaces/game_context.h"

class QWidget;

class STileGameScope {
public:
    // No scope when the tile sits in no game window.
    explicit STileGameScope(QWidget* tile);
    STileGameScope(const STileGameScope&) = delete;
    STileGameScope& operator=(const STileGameScope&) = delete;

private:
    std::optional<SGameSentry> m_sentry;
};
