#pragma once
// The non-template steps of the Making and Mind layers (making_layers.h).
#include <vector>

#include "spells/spell_fwd.h"

namespace MakingLayers {

CGroup* GroupOn(CSquare* square);
// Held: a later step may move the creatures.
std::vector<QVCreature*> LivingCreatures(CGroup* group);
// True for no group, or when its spells let recruits join.
bool AllowsJoin(CGroup* group);
// The group the spell acts on accepts the creature as a member, both
// ways; true when the spell acts on no group.
bool CanJoinSpellGroup(CSpell* spell, QVCreature* creature);
// The group of the spell's creature has room and lets recruits join.
bool SpellGroupCanTakeRecruit(CSpell* spell);

} // namespace MakingLayers
