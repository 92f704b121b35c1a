#pragma once
// The non-template steps of the Frostvale layers (frostvale_layers.h).
#include <string>
#include <vector>

#include "spells/spell_fwd.h"

struct MonsterTemplate;

namespace FrostvaleLayers {

// The revolving step on a cost: the first sphere with a positive count
// goes up by one, from hi back to lo. False (the cost unchanged) when no
// sphere has a positive count.
bool RevolveCost(CSpellCost& cost, int lo, int hi);
// Whether `cost` is `start` with only the count of start's first positive
// sphere changed, to a count in lo..hi.
bool IsRevolvedFrom(const CSpellCost& start, const CSpellCost& cost, int lo, int hi);

// The square summoning's step: one shared-random square of the selection
// for the spell's owner; the helper of the number, with the spell's cost
// and the seed, cast there on behalf of the spell. False when no square
// was found (nothing is summoned).
bool RecastOnRandomSquare(CSpell* spell, int helper, int flags, int algorithm, int seed);

// Casts a helper made by class on the creature for the spell, its enchant
// flag clear (flags 0).
void CastMadeHelper(CSpell* helper, QVCreature* creature, CSpell* spell);

// The creatures of the creature's group other than itself, in group order
// (a held list: a step may take them out of the group).
std::vector<QVCreature*> OthersInGroup(QVCreature* creature);
bool HasGroup(const QVCreature* creature);
// The creature has wounds; false for none.
bool IsWounded(QVCreature* creature);

// A private copy of the card's monster template in `record`; false when
// the card has none.
bool CopyMonsterTemplate(int number, MonsterTemplate& record);

// Ends every other enchantment on the creature: spells with the enchant
// flag, of type Alteration or Conjuration, aimed at minions. The count.
int DispelCreatureEnchantments(QVCreature* creature, const CSpell* except);

// The world helper's display name when the catalogue has none.
std::string OneInPlayName(const std::string& catalogueName);

} // namespace FrostvaleLayers
