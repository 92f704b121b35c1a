#include "kernel/game/game_modes.h"

#include "foundation/squawk.h"

const std::array<SGameModeRow, kGameModeCount>& GameModeTable() {
    static constexpr std::array<SGameModeRow, kGameModeCount> kTable{{
        {0, 0, 0, 0, 0}, // none
        {2, 3, 3, 1, 3}, // network game
        {1, 1, 1, 1, 1}, // tutorial scenario
        {0, 2, 3, 2, 2}, // replay of a game record
        {1, 4, 3, 1, 4}, // game against the computer
    }};
    return kTable;
}

const SGameModeRow* FindGameMode(int mode) {
    if (mode >= 0 && mode < kGameModeCount) return &GameModeTable()[mode];
    KZ::SSquawkLogSentry(1, MB_OK | MB_ICONEXCLAMATION)
        << MakeSquawkKey("GameUnknownMode") << " " << mode;
    return nullptr;
}
