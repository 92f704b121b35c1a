#pragma once
// The non-template steps of the Frostvale Hope layers (hope_layers.h).
#include <vector>

#include "spells/spell.h"

namespace HopeLayers {

// Adds delta to the initiative count of the player the spell's target
// belongs to at this moment; nothing without one.
void ShiftInitiative(CSpell* spell, int delta);

// The other enchantments on the spell's target that a dispel by target
// mask may end, in list order: enchant flag set, Alteration or
// Conjuration, not the spell itself, and a target type sharing a bit with
// the mask (0: any). A held list; empty without a target.
std::vector<SpellRef> DispelCandidates(CSpell* spell, int mask);
// Ends the spell at once (its effect undone) unless it has ended already;
// whether it was ended here.
bool EndNow(CSpell* spell);

// The mana policy on the first sphere of a house: Amount (0: the spell's
// charge) is added when the sphere mask holds the house's first sphere.
bool AddPrimaryMana(CSpell* spell, int amount, int house, int* value, int sphere);

} // namespace HopeLayers
