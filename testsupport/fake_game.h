#pragma once
// A game context wired to a fake kernel and screen, and the switch that
// turns an accessor's "no current game" into a test failure.
#include <string>

#include "interfaces/game_context.h"
#include "testsupport/fake_kernel.h"
#include "testsupport/fake_ui.h"

namespace qvtest {

struct FakeGame {
    explicit FakeGame(std::string name = "game");
    CGameContext context;
    FakeKernel kernel;
    FakeUI ui;
};

// While it lives, an accessor that finds no current game fails the test.
class SNoGameIsFailure {
public:
    SNoGameIsFailure();
    ~SNoGameIsFailure();
    SNoGameIsFailure(const SNoGameIsFailure&) = delete;
    SNoGameIsFailure& operator=(const SNoGameIsFailure&) = delete;

private:
    NoGameHandler m_previous;
};

} // namespace qvtest
