#pragma once
// The non-template steps of the terrain and cost layers
// (terrain_cost_layers.h).
#include "spells/spell_fwd.h"

class CSpellCost;

namespace TerrainCostLayers {

// The terrain kind of the square the spell is aimed at (`target` when it
// is a square, else the spell's own target); -1 without a square.
int TargetTerrain(const CSpell* spell, CSpellTarget* target = nullptr);
// The terrain kind of the square the spell acts on; -1 without one.
int ActingSquareTerrain(const CSpell* spell);
// Casts the terrain kind on the spell's target square for its owner;
// `wait` makes the new terrain wait for the square's change animation,
// `onlyIfDifferent` leaves a square of that kind alone.
bool Pave(CSpell* spell, int kind, bool wait, bool onlyIfDifferent);
// The fixed change of a burst: N on each of the player's two house
// spheres (2 x N when both are one sphere); empty without a player.
void BurstDelta(CSpellCost& delta, const CSpell* spell, int relation, int n);
// Whether the relation's player of the spell is this client's player.
bool IsLocalRelation(const CSpell* spell, int relation);
// The local hand is drawn again (no player, every kind).
void RedrawLocalHand();

} // namespace TerrainCostLayers
