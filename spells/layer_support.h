#pragma once
// The non-template work of the class template layers. A layer's override is
// a line or two that calls one of these, so that the thousand card classes
// built from the layers instantiate little code of their own.
#include <string>

#include "spells/spell_fwd.h"

struct MoveDescriptor;

namespace Layers {

// The spell's effect animation on its target (the spell zoom at the target),
// or on another target.
void ShowEffect(CSpell* spell);
void ShowEffectAt(CSpell* spell, CSpellTarget* target);

// The round of the battle being fought; -1 when none is.
int CurrentBattleRound();

// The one-of-a-kind refusal: the spell's name joins the reasons; answers 3.
int RefuseWithName(const CSpell* spell, ReasonList* reasons);

// The catalogue name of a card or helper number.
std::string CatalogueName(int number);

// Whether the creature has the walk ability of one walk bit.
bool HasWalkAbility(QVCreature* creature, int walkBit);

// --- Control of a creature's group (TChangeOwner).
// The player index a control layer's Who stands for: 3 the spell's owner,
// 4 the opponent of the recorded index, any other value itself.
int ResolveControllerIndex(const CSpell* spell, int who, int recorded);
// The index of the creature's controller as it stands without the record
// (-1 without a creature).
int ControllerIndexOf(QVCreature* creature);
// The player of an index; none outside 0..2.
CPlayer* PlayerOfIndex(int index);
// Hands the group (none: the group of the spell's creature) to the player,
// or (none) to the creature's controller, and refreshes its sprite.
void HandOverTo(CSpell* spell, CPlayer* player, CGroup* group);
// Files the spell's creature's group under the creature's controller.
void SyncCreatureGroup(CSpell* spell);
// The creature the spell sits on lives.
bool CreatureLives(const CSpell* spell);

// --- Computer control (TInstallBot).
// The step budget of the effective move descriptor of the spell's
// creature's group; false without creature or group.
bool SaveStepBudget(CSpell* spell, int& budget);
// Sets the hunt mode of the spell's creature's group.
void SetGroupHuntMode(CSpell* spell, int mode);
// Fields 2 to 9 of the descriptor from the descriptor of the number; field
// 1 (the home square) stays; then the step budget.
void FillMoveDescriptor(MoveDescriptor* descriptor, int number, int stepBudget);

// --- Creatures and structures (the basic helpers).
// The house bit of the creature (its own, or its template's for a monster).
int CreatureHouseBit(const QVCreature* creature);
// The creature's unit class code (1 swordsman, 2 archer, 4 monster, 8 novice).
int CreatureUnitClass(const QVCreature* creature);
// Heals up to n hit points.
void HealCreature(QVCreature* creature, int n);
// The recruiting structure on the square renews its appearance.
void RenewStructureLook(CSpellTarget* square);
// The square's structure is removed and destroyed; nothing without one.
void DestroyStructure(CSpellTarget* square);

} // namespace Layers
