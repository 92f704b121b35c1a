#pragma once
// A fake game for the rule functions' tests: the fake kernel and screen, a
// shared randomizer with a known seed, a reference randomizer seeded alike
// to predict its draws, and three stand-in players.
#include <gtest/gtest.h>

#include "foundation/randomizer.h"
#include "interfaces/game_context.h"
#include "testsupport/fake_agents.h"
#include "testsupport/fake_game.h"

namespace qvtest {

class RulesTest : public ::testing::Test {
protected:
    static constexpr std::uint32_t kSeed = 4242;

    RulesTest() : sentry(game.context), reference(kSeed) {
        game.context.CreateSharedRandomizer(kSeed);
        for (int i = 0; i < 3; ++i) game.kernel.players[i] = Player(i);
        game.kernel.view = 0; // the local player is red
        game.kernel.orderAgent = &agent;
    }

    // Stand-ins: the kernel only compares player pointers here.
    CPlayer* Player(int i) { return reinterpret_cast<CPlayer*>(&playerTags[i]); }
    CPlayer* Stranger() { return reinterpret_cast<CPlayer*>(&playerTags[3]); }

    QVRandomizer& Shared() { return *game.context.SharedRandomizer(); }
    int Draws() { return Shared().GetDrawCount(); }
    // What SharedRandom(n) must answer next (n > 1).
    int Predict(unsigned n) { return static_cast<int>(reference.Draw(n - 1, "ref")); }

    SNoGameIsFailure noGameIsFailure;
    FakeGame game;
    SGameSentry sentry;
    FakeOrderAgent agent;
    QVRandomizer reference;
    int playerTags[4] = {};
};

} // namespace qvtest
