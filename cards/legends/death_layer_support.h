#pragma once
// The non-template work of the Death legend file's layers.
#include "spells/spell_fwd.h"

namespace DeathLayers {

// Casts the child for the mother with the default flags; the child when
// the cast took, none otherwise (a refused child nobody holds is gone).
CSpell* CastChild(CSpell* child, CSpell* mother);
// Ends the child at once.
void EndChild(CSpell* child);
// Whether the owner of the spell and the controller of the creature relate
// by the code.
bool OwnerRelatesToController(int relation, const CSpell* spell, QVCreature* creature);
bool IsOfHouseAndClass(QVCreature* creature, int houseMask, int classMask);
// Kicks the creature for the spell, the spell's own creature the killer.
void KillForSpell(CSpell* spell, QVCreature* creature);
// Heals for n >= 0, else deals -n damage (flags 12), for the spell.
void TouchHitPoints(QVCreature* creature, CSpell* spell, int n);
// The square the group's planned move starts from; none without a move.
CSquare* MoveSource(CGroup* group);
// Casts the terrain kind on the square for the spell's owner, unless the
// square already is of that kind; nothing for kind -1 or no square.
void PaveSquare(CSpell* spell, CSquare* square, int terrain);

} // namespace DeathLayers
