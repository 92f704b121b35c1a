/*
 * Maps a finished game's mode to the view shown next; modes without a case get the contents view.
 */
#include "gamewindow/mage_host.h"

#include "kernel/game/game_modes.h"

IMageHost::~IMageHost() = default;

int NextViewAfterGame(int gameMode, bool lobbyAvailable) {
    switch (gameMode) {
    case kGameModeNetwork:
        return lobbyAvailable ? kViewLobby : kViewLogOn;
    case kGameModeTutorial:
        return kViewSplash;
    default:
        return kViewContents;
    }
}
