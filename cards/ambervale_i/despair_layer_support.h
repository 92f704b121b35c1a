#pragma once
// The non-template work of the Despair house's layers.
#include "spells/spell_fwd.h"

namespace DespairLayers {

// A group target as a group, or the group on a square target.
CGroup* GroupOf(CSpellTarget* target);
CSpellTarget* AsTarget(CGroup* group);
// The spell's creature's group and the group it fights (none outside a
// battle); false without a group.
bool HostGroups(const CSpell* spell, CGroup*& group, CGroup*& opponent);
void ShowAtSquareOf(CSpell* spell, CSpellTarget* target);
// amount damage (flags 12, no attacker) from the spell to every creature
// of the target's group but the spared one.
void DamageGroup(CSpellTarget* target, int amount, CSpell* spell, QVCreature* spared);
CPlayer* TraineeHelperOwner(const CSpell* spell);
CSpell* CastOnRecruit(CSpell* helper, QVCreature* recruit, CSpell* parent);
CGroup* DefaultGroup(const CSpell* spell);
bool GroupCarries(const CGroup* group, int number);
CSpell* CastOnGroup(CSpell* made, CGroup* group, CSpell* parent);
void ClearNovicesAt(CSpell* spell);
// A fresh random destination around the spell's creature's group, moved to
// through the adjust step; none: no move.
CGroup* GroupOfSpell(const CSpell* spell);
CSquare* RandomDestination(CGroup* group, int algorithm, int argument);
void MoveGroupTo(CGroup* group, CSquare* square);
// Attacks per turn split into melee and missile counts.
bool HasAttacks(const CSpell* spell, int melee, int missile);
bool StructureRelates(const CSpell* spell, CSpellTarget* target, int relation);
bool IsRestoring();

} // namespace DespairLayers
