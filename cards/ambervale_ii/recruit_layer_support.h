#pragma once
// The non-template work of the recruit layers.
#include "spells/spell_fwd.h"

namespace RecruitLayers {

// The square a recruit of the spell is made on: the square of its target,
// or for a World spell the square the rules pick.
CSquare* RecruitSquare(const CSpell* spell);
// A group on the square, if any, has a controller that relates to the
// player by the relation code; true for an empty square.
bool OccupantRelates(CSquare* square, int relation, CPlayer* player);
// One recruit of the unit class and house on the square (into the group
// there, else a new group), inserted at the position (-1 appended); none
// when it is refused or does not survive its creation.
QVCreature* MakeOnSquare(CPlayer* player, CSquare* square, int unitClass, int houseBit,
                         int position);
// A battle running on the square counts the new recruit.
void JoinBattle(QVCreature* recruit);
void ShowEffect(CSpell* spell, CSquare* square);
// The group on the target's square; none without one.
CGroup* GroupOnTarget(CSpellTarget* target);
bool GroupTakesRecruit(CGroup* group);
// Helper `id` made for the spell's owner, cast on the recruit with the
// spell as the parent; skipped when the helper cannot be made.
void GiveHelper(CSpell* spell, int id, QVCreature* recruit);
void Promote(QVCreature* recruit);
bool RelateToOwner(int relation, CPlayer* viewer, const CSpell* spell);

} // namespace RecruitLayers
