/*
 * Makes the chance draw for the Body layers and carries their stat record to and from the saved
 * layer state.
 */
#include "cards/legends/body_layer_support.h"

#include "model/creation.h"
#include "model/shared_random.h"
#include "spells/layer_state.h"

namespace BodyLegendLayers {

// With 1 in 4, only a draw of 0 fires.
bool ChanceFires(int n, int d) {
    if (n >= d) return true;
    return SharedRandom(d) < n;
}

StatBlock CardStats(int cardNumber) {
    return LookUpCardStatDelta(cardNumber);
}

void PutStats(CLayerState& state, const StatBlock& stats) {
    for (int value : {stats.melee, stats.missile, stats.maxHitPoints, stats.armor, stats.attacks,
                      stats.level, stats.houseBit})
        state.Put(value);
}

// Reads in the order PutStats writes; changing one list alone would put values in the wrong
// fields.
void TakeStats(CLayerState& state, StatBlock& stats) {
    for (int* field : {&stats.melee, &stats.missile, &stats.maxHitPoints, &stats.armor,
                       &stats.attacks, &stats.level, &stats.houseBit})
        state.Take(*field);
}

} // namespace BodyLegendLayers
