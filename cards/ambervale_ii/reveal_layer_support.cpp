/*
 * Copies a mirage child with its owner and layer state, and passes it to its mother's lure before
 * each move.
 */
#include "cards/ambervale_ii/reveal_layers.h"

HMirage* HMirage::NewInstance() const {
    auto* fresh = new HMirage(GetOwner());
    fresh->CopyLayerStateFrom(*this);
    return fresh;
}

void HMirage::OnPreMovePhase() {
    THelper::OnPreMovePhase();
    MirageChildPreMove(this, dynamic_cast<BMirageMother_*>(GetMother()));
}
