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
#include "interfaces/game_context.h"
#include "kernel/game/game_kernel.h"
#include "kernel/game/scratch_game.h"
#include "kernel/records/saved_game.h"
#include "spells/spell_target.h"

namespace {

// A fresh game that loads and stores as the game window does.
class FreshGame {
public:
    bool Load(const std::vector<std::uint8_t>& bytes) {
        SGameSentry scope(m_game.Context());
        return CSavedGame(m_game.Kernel(), &m_game.Deck()).LoadBytes(bytes, "fuzz input");
    }
    std::vector<std::uint8_t> Save() {
        SGameSentry scope(m_game.Context());
        return CSavedGame(m_game.Kernel(), &m_game.Deck()).SaveBytes();
    }

private:
    SScratchGame m_game{"fuzz"};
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
