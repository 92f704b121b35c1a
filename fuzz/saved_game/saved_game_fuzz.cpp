// Any bytes as a saved game (a tutorial map is one), loaded as the game
// window loads one: into a fresh game of its own, which a refused file must
// leave as it was. A file that loads is stored again, and the stored bytes
// must load and store to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "carddata/deck.h"
#include "kernel/game_kernel.h"
#include "kernel/iface/game_context.h"
#include "kernel/saved_game.h"
#include "spells/spell_target.h"

namespace {

// A fresh game: a board and three players, a world and a deck.
class FreshGame {
public:
    FreshGame() : m_context("fuzz") {
        SGameSentry scope(m_context);
        m_kernel = std::make_unique<CGameKernel>();
        m_context.SetKernel(m_kernel.get());
        m_context.CreateSharedRandomizer(0);
        m_kernel->MakeGame();
        m_kernel->SetWorld(&m_world);
        m_kernel->SetDeck(&m_deck);
    }
    ~FreshGame() {
        SGameSentry scope(m_context);
        m_kernel->ClearGame();
        m_kernel->SetWorld(nullptr);
        m_kernel.reset();
        m_context.SetKernel(nullptr);
    }
    FreshGame(const FreshGame&) = delete;
    FreshGame& operator=(const FreshGame&) = delete;

    bool Load(const std::vector<std::uint8_t>& bytes) {
        SGameSentry scope(m_context);
        return CSavedGame(*m_kernel, &m_deck).LoadBytes(bytes, "fuzz input");
    }
    std::vector<std::uint8_t> Save() {
        SGameSentry scope(m_context);
        return CSavedGame(*m_kernel, &m_deck).SaveBytes();
    }

private:
    CGameContext m_context;
    CRuleTarget m_world;
    CDeck m_deck;
    std::unique_ptr<CGameKernel> m_kernel;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::uint8_t> bytes(data, data + size);
    FreshGame game;
    const std::vector<std::uint8_t> fresh = game.Save();
    if (!game.Load(bytes)) {
        // Refused: the game is the fresh one still.
        if (game.Save() != fresh) std::abort();
        return 0;
    }
    const std::vector<std::uint8_t> stored = game.Save();
    FreshGame again;
    if (!again.Load(stored)) std::abort();
    if (again.Save() != stored) std::abort();
    return 0;
}
