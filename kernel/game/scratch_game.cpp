/*
 * Pairs a kernel with its own context: constructor and destructor both work under a sentry on that
 * context.
 */
#include "kernel/game/scratch_game.h"

#include "kernel/game/game_kernel.h"

SScratchGame::SScratchGame(const std::string& name) : m_context(name) {
    SGameSentry scope(m_context);
    m_kernel = std::make_unique<CGameKernel>();
    m_context.SetKernel(m_kernel.get());
    m_context.CreateSharedRandomizer(0);
    m_kernel->MakeGame();
    m_kernel->SetWorld(&m_world);
    m_kernel->SetDeck(&m_deck);
}

SScratchGame::~SScratchGame() {
    SGameSentry scope(m_context);
    m_kernel->ClearGame();
    m_kernel->SetWorld(nullptr);
    m_kernel.reset();
    // The context keeps its pointer until the kernel is gone.
    m_context.SetKernel(nullptr);
}
