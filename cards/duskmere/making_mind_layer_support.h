#pragma once
// The non-template steps of the Making and Mind layers
// (making_mind_layers.h).
#include "spells/spell_fwd.h"

class ISetMana;

namespace MakingMindLayers {

// The square holds a structure (a kind and its object).
bool HoldsStructure(const CSquare* square);
// Dispels the spell from its target: the log line, then it ends.
void DispelSelf(CSpell* spell);
// The sphere bit of the seven-turn sequence: 0 at 7 (or outside 0..7),
// 1, 2, 4, 8, 16, 32 at 6 down to 1, and 63 at 0.
int SphereForRemainingTurns(int remaining);

// One mana of the town's sphere goes back from its owner; then, on the
// owner's client, the answer of the mana prompt goes to SetMana. Nothing
// without a structure on the spell's square.
void RechooseTownMana(CSpell* spell, ISetMana* facet, int previousChoice);
// For this client's own player only: the structure's choice is kept in
// `previousChoice`, and the new one set (the kernel is told).
void SetTownMana(CSpell* spell, int choice, CPlayer* player, int& previousChoice);

// A cast by another spell (cast-mode bit 0): the kernel's reveal flag.
bool IsRevealed(const CSpell* spell);
bool OwnerRoleIn(int whom, const CSpell* spell);
// The kernel puts the card on top of the local deck; false for card 0.
bool InsertIntoLocalDeck(int card, int house);
// A spell of the number other than this one pending on the spell's target.
bool OtherPending(const CSpell* spell, int number);
// Redraws the group of the spell's creature.
void RefreshGroupSprite(const CSpell* spell, int flags);

} // namespace MakingMindLayers
