/*
 * Wires a context to its fake kernel and screen, and swaps in a no-game handler that records a
 * test failure until the guard restores the previous one.
 */
#include "testsupport/fake_game.h"

#include <gtest/gtest.h>

namespace qvtest {

FakeGame::FakeGame(std::string name) : context(std::move(name)) {
    context.SetKernel(&kernel);
    context.SetUI(&ui);
}

namespace {
void FailNoGame(const char* accessor) {
    ADD_FAILURE() << accessor << " was called with no current game";
}
} // namespace

SNoGameIsFailure::SNoGameIsFailure() : m_previous(SetNoGameHandler(&FailNoGame)) {}
SNoGameIsFailure::~SNoGameIsFailure() {
    SetNoGameHandler(m_previous);
}

} // namespace qvtest
