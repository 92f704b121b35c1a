#pragma once
// The non-template work of the mana layers.
#include <vector>

#include "spells/spell_fwd.h"

class CRecruitFactory;

namespace ManaLayers {

// N (0: the spell's charge) when the sphere is one of the mask's.
bool AddOne(CSpell* spell, int amount, int sphereMask, int* value, int sphere);
// N (0: the charge) when the sphere is the house's first; house 0 as for
// THouseMana.
bool AddPrimary(CSpell* spell, int amount, int house, int* value, int sphere);
CSquare* SpellSquare(const CSpell* spell);
CSquare* StructureSquare(const CRecruitFactory* structure);
bool IsOwner(const CSpell* spell, const CPlayer* player);
// A group stands on the spell's square and the player controls it.
bool ControlsOccupant(const CSpell* spell, const CPlayer* player);
// The creatures of the group on the spell's square, in group order.
std::vector<QVCreature*> OccupantCreatures(const CSpell* spell);
// The creature's controller relates to the spell's owner.
bool ControllerRelates(const CSpell* spell, QVCreature* creature, int relation);
// A copy of the spell for its owner's opponent, unenchanted, cast with the
// default flags and no parent; a refused copy is released.
void CastMirror(CSpell* spell);

} // namespace ManaLayers
