#pragma once
// The non-template steps of the Gildmoor War layers (war_layers.h) and of
// the War file's hand-written operations.
#include "spells/spell_fwd.h"

namespace WarLayers {

// The creature's kill state: 1 no kill yet, 2 killed but not promoted,
// 3 promoted; 0 without a creature.
int KillState(const QVCreature* creature);

// The running battle's two groups, the one whose controller relates to the
// spell's owner by `relation` first (side 0 is tried before side 1). False
// outside a battle or when neither side relates.
bool OrderedCombatants(const CSpell* spell, int relation, CGroup*& first, CGroup*& second);

// The group a damage target stands for: itself, a square's group or a
// creature's group.
CGroup* GroupOfTarget(CSpellTarget* target);

// The spell's mother's creature becomes the creature's victim, if it still
// lives (a dead decoy is never a victim).
void TakeMothersCreatureAsVictim(const CSpell* spell, QVCreature* creature);

// Made by another spell: cast-mode bit 0 with the secondary flag still set.
bool IsMadeBySpell(const CSpell* spell);

} // namespace WarLayers
