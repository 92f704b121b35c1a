#pragma once
// The non-template work of the Body house's layers.
#include <vector>

#include "spells/spell_fwd.h"

namespace BodyLayers {

// A saved game is casting its spells again.
bool IsRestoring();
// Heals the spell's creature by n (n >= 0) or deals -n direct damage.
void TouchHp(CSpell* spell, int n);
// Direct damage (flags 12, no attacker) to the spell's creature.
void Hurt(CSpell* spell, int amount);
// The terrain of the square (none: the spell's square) is Kind, or is not;
// true without any square.
bool TerrainIs(CSpell* spell, CSpellTarget* square, int kind, bool must);
// The square the spell's creature or group stands on, as a target.
CSpellTarget* SquareOfTarget(const CSpell* spell);
void CancelGroupMove(CSpell* spell);
bool ReuseMoveDelta(CSpell* spell);
void CopyMoveDelta(CGroup* from, CGroup* to);

// The spell's creature's group and its square; false when one is missing.
bool GroupAndSquare(const CSpell* spell, CGroup*& group, CSquare*& square);
// Kicks every creature of the group (a snapshot, in group order) with no
// attacker and the spell as the cause; answers the living count before.
int KickGroup(CSpell* spell, CGroup* group, int mode);
// The killer, else the first creature of the battle enemy of the spell's
// creature's group; none outside a battle.
QVCreature* EnemyTarget(const CSpell* spell, QVCreature* killer);
// The creatures of the creature's group, living or not, in group order.
std::vector<QVCreature*> GroupCreatures(const QVCreature* creature);
bool HoldsSpell(QVCreature* creature, int number);
// The squares of the selection algorithm for a square target.
std::vector<CSquare*> SelectedSquares(CSpellTarget* target, int algorithm);
CSpellTarget* AsTarget(CSquare* square);
bool IsSquareTarget(CSpellTarget* target);
bool TargetIsFriendly(const CSpell* spell);

} // namespace BodyLayers
