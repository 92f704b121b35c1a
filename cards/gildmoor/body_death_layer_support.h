#pragma once
// The non-template steps of the Gildmoor Body and Death layers
// (body_death_layers.h).
class CSpell;
class CSpellCost;
class QVCreature;

namespace BodyDeathLayers {

// Adds `tokens` minus the spell's charge to its own cost's first positive
// sphere (no positive sphere: the cost stays), then sets the charge.
void SetTokens(CSpell* spell, int tokens);
// Whether `cost` is `start` with tokens - 1 (tokens at least 1) more on
// start's first positive sphere.
bool FitsTokens(const CSpellCost& start, const CSpellCost& cost, int tokens);
// A fresh copy of the spell goes into its owner's hand (the local player's
// only) with one token more; nothing when no copy can be made.
void ReturnCopy(CSpell* spell, int tokens);
// The cast mode of a card cast from the hand: not made by another spell,
// no bit 256, and fresh.
bool IsHandCast(int castMode);

// The creature's current hit points; 0 without one.
int CurrentHp(QVCreature* creature);
bool HasVictim(const QVCreature* creature);
// The player of the relation is the player with the edge.
bool HasEdge(const CSpell* spell, int relation);

// The squandered spell's card goes into its owner's deck at a shared-random
// place (one draw on every client); whether the local deck took it.
bool InsertCard(CSpell* squandered);

} // namespace BodyDeathLayers
