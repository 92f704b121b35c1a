#pragma once
// The non-template work of the Life layers.
#include <vector>

#include "spells/spell_fwd.h"

namespace LifeLayers {

// Min + a shared draw of Max - Min + 1: the same on both clients.
int RollBetween(int min, int max);
// The spell's effect animation, with no target.
void ShowEffect(CSpell* spell);
// Some creature of the group's chain, dead or alive, carries the number.
bool GroupCarries(const CGroup* group, int number);
void HealFully(QVCreature* creature);
// Every creature of the group in group order, dead ones too.
std::vector<QVCreature*> AllCreatures(const CGroup* group);
// The house bit of the spell's cost: its own when set, else the
// catalogue's for its identity number.
int SpellHouseBit(const CSpell* spell);
// Every living creature of the group heals up to n; the total healed.
int HealGroupBy(CGroup* group, int n);
// Helper `number` of the owner cast on each living creature of the group
// for the parent.
void CastHelperOnEach(CSpell* parent, CGroup* group, int number);

} // namespace LifeLayers
