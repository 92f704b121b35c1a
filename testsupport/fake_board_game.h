#pragma once
// A headless game with a board whose kernel casts for real (the spell is
// attached to its holder and executed): enough to generate a board, for
// tests, benchmarks and the board printer.
#include <cstdint>
#include <memory>

#include "interfaces/game_context.h"
#include "testsupport/fake_game.h"
#include "testsupport/fake_player.h"

class CSpell;
class CSquareArray;

namespace qvtest {

// The kernel's cast as far as a headless game needs it.
bool CastAttachAndExecute(CSpell* spell, int castMode, CSpell* parent);

// Ends a test game's board: spells holding groups off the board give them
// back, each group goes once (a handed-over group may be listed twice), the
// graveyards are purged, then the board goes while the players still live.
void ReleaseBoardGame(FakeGame& game, std::unique_ptr<CSquareArray>& board, FakePlayer& red,
                      FakePlayer& blue, FakePlayer& neutral);

struct FakeBoardGame {
    // The local player is red (first) unless `localIsFirst` is false.
    explicit FakeBoardGame(bool localIsFirst = true, std::uint32_t seed = 12345);
    ~FakeBoardGame();
    FakeBoardGame(const FakeBoardGame&) = delete;
    FakeBoardGame& operator=(const FakeBoardGame&) = delete;

    FakeGame game;
    SGameSentry sentry;
    FakePlayer red{2}, blue{5}, neutral{0};
    std::unique_ptr<CSquareArray> board;
};

} // namespace qvtest
