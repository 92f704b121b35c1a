#pragma once
// The game modes of the document's play data and how the game window sets
// each one up: 1 network game, 2 tutorial scenario, 3 replay of a game
// record, 4 game against the computer (0 none).
#include <array>

struct SGameModeRow {
    int storedKind; // 0 none or replay, 1 local game, 2 network game
    int worldInit;  // 1 tutorial, 2 replay, 3 network, 4 computer
    int redInit;    // 1 local blue, 2 local red, 3 the play data's red flag
    int ordersKind; // 1 live orders, 2 orders from a game record
    int commence;   // 1 tutorial, 2 replay, 3 network, 4 computer
};

enum : int {
    kGameModeNone = 0,
    kGameModeNetwork = 1,
    kGameModeTutorial = 2,
    kGameModeReplay = 3,
    kGameModeComputer = 4,
    kGameModeCount = 5,
};

const std::array<SGameModeRow, kGameModeCount>& GameModeTable();

// The row of a mode; for a mode outside the table, the squawk
// "GameUnknownMode" with the number, and null.
const SGameModeRow* FindGameMode(int mode);
