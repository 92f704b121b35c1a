#pragma once
// A game of its own with a fresh board and three players, a world and a
// deck: saved games are loaded into one first, so that a damaged file
// leaves the real game untouched, and tutorial maps are built in one.
#include <memory>
#include <string>

#include "carddata/deck.h"
#include "interfaces/game_context.h"
#include "spells/spell_target.h"

class CGameKernel;

class SScratchGame {
public:
    explicit SScratchGame(const std::string& name = "saved-game");
    ~SScratchGame();
    SScratchGame(const SScratchGame&) = delete;
    SScratchGame& operator=(const SScratchGame&) = delete;

    CGameContext& Context() { return m_context; }
    CGameKernel& Kernel() { return *m_kernel; }
    CDeck& Deck() { return m_deck; }

private:
    CGameContext m_context;
    CRuleTarget m_world;
    CDeck m_deck;
    std::unique_ptr<CGameKernel> m_kernel;
};
