#pragma once
// The non-template work of the Body legend file's layers.
#include "model/stat_block.h"

class CLayerState;

namespace BodyLegendLayers {

// Whether an action with chance N in D fires: one shared draw of D, and no
// draw at all when N is not below D.
bool ChanceFires(int n, int d);
// The stat changes the card makes (the zero block for a card without any).
StatBlock CardStats(int cardNumber);
// The seven fields of a stat record in the saved layer record, in order.
void PutStats(CLayerState& state, const StatBlock& stats);
void TakeStats(CLayerState& state, StatBlock& stats);

} // namespace BodyLegendLayers
