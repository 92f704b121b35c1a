#pragma once
// The non-template work of the Hope and Justice layers.
#include <vector>

#include "spells/spell_fwd.h"

class CSpellCost;

namespace VirtueLayers {

// --- Novices, squares and structures.
// Adds novices of the house bit to the recruiting structure on the spell's
// target square; nothing without one.
void AddNovicesAtTarget(CSpell* spell, int count, int houseBit);
// The square a target stands for: the square itself, a group's square or
// a creature's group's square.
CSquare* SquareOf(CSpellTarget* target);
// The square of the spell's target, else of its creature's group.
CSquare* SpellSquare(const CSpell* spell);
// True when the target's square is no part of a player's Quorvel (and
// when there is no square at all).
bool OffHomeBase(CSpellTarget* target);
// The target (a group, a creature, else the spell's creature) stands
// inside a structure.
bool TargetInStructure(const CSpell* spell, CSpellTarget* target);
// Builds a town on the square: Owner 0..2 a player index, 3 the spell's
// owner, 4 the spell's charge.
void CreateTownFor(CSpell* spell, CSquare* square, int flags, int ownerCode);

// --- Groups.
// The group's controller relates to the spell's player (relation 7 always
// holds) and its first creature is of the class mask.
bool TestGroup(const CSpell* spell, CGroup* group, int relation, int classMask);
// The square's group, when its first creature is of the class mask.
CGroup* GroupOfClass(CSquare* square, int classMask);
bool FirstCreatureIs(CGroup* group, int houseMask, int classMask);
// The living creatures of a group in group order (a snapshot).
std::vector<QVCreature*> Creatures(const CGroup* group);
// The group the spell's creature's group is fighting; none outside a battle.
CGroup* EnemyOfSpellGroup(const CSpell* spell);

// --- Costs.
// The cost is of a spell of the relation's player (on every client alike).
bool IsCostOf(const CSpell* costed, const CSpell* self, int whose);
// Refreshes the side pane when the relation's player is the local player.
void RefreshCostsIfLocal(const CSpell* self, int whose);
// The house's mana pair changed by first and second, with no house.
void HouseDelta(CSpellCost& delta, int houseBit, int first, int second);

// --- Walks, damage, art.
bool IsOfHouseAndClass(QVCreature* creature, int houseMask, int classMask);
// Flavour bit 4: damage no alteration touches.
inline bool HasBit4(int flavour) {
    return (flavour & 4) != 0;
}
// The destination's answer to the group entering it from the spell's square.
int AnswerOfEntering(CSpell* spell, CGroup* group, CSquare* destination);
bool HasMissileWeapon(const CSpell* spell);
// A saved game is casting its spells again.
bool IsRestoring();
void FullyHeal(CSpell* spell);

} // namespace VirtueLayers

namespace VirtueLayers {
bool CreatureHoldsSpell(const CSpell* spell, int number);
// PlayersRelate (relation, the spell's owner, the player of its target).
bool OwnerRelatesToTarget(const CSpell* spell, int relation);
} // namespace VirtueLayers
