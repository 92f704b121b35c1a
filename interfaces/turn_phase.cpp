/*
 * Keeps the turn phase and the shared-collection flag in one slot of the current game, so each
 * game has its own. Readers answer 0 or false while no game or slot exists; setters without a
 * current game do nothing.
 */
#include "interfaces/turn_phase.h"

#include "interfaces/game_context.h"

namespace {
struct STurnPhase {
    int phase = 0;
    bool collecting = false;
};
} // namespace

int KernelTurnPhase() {
    CGameContext* game = CurrentGame();
    const STurnPhase* slot = game ? game->FindSlot<STurnPhase>() : nullptr;
    return slot ? slot->phase : 0;
}

void SetKernelTurnPhase(int phase) {
    if (CGameContext* game = CurrentGame()) game->Slot<STurnPhase>().phase = phase;
}

bool InSharedManaCollection() {
    CGameContext* game = CurrentGame();
    const STurnPhase* slot = game ? game->FindSlot<STurnPhase>() : nullptr;
    return slot && slot->collecting;
}

void SetSharedManaCollection(bool on) {
    if (CGameContext* game = CurrentGame()) game->Slot<STurnPhase>().collecting = on;
}
