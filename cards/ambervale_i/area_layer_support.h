#pragma once
// The non-template work of the square, area, dying and counting layers.
#include <vector>

#include "spells/spell_fwd.h"

namespace AreaLayers {

// The squares of the selection around the square (none: the whole board
// for the board-wide algorithms), for the player, in selection order.
std::vector<CSquare*> SelectSquares(int algorithm, CSquare* square, int flags, CPlayer* player);
// The same with the square as the filter's reference.
std::vector<CSquare*> SelectAround(int algorithm, CSquare* square, int flags, CPlayer* player);
// The groups standing on the square, in list order (a snapshot).
std::vector<CGroup*> GroupsOn(const CSquare* square);
// The creatures of the group in group order, living or not (a snapshot).
std::vector<QVCreature*> CreaturesOf(const CGroup* group);
// The square of the spell's target, and of the spell by its target kind.
CSquare* TargetSquare(const CSpell* spell);
CSquare* SpellSquare(const CSpell* spell);
CPlayer* RelatedPlayer(int relation, const CSpell* spell);
// Every square of the selection gets the terrain, for the spell's owner.
void PaveSelection(CSpell* spell, int algorithm, int terrain);
// The spell is an enchantment on a square whose structure has an owner.
bool OnOwnedStructure(const CSpell* spell);
// The other creatures of the spell's creature's group, in group order.
std::vector<QVCreature*> GroupMates(const CSpell* spell);
// On each group mate in group order, the first spell of the number.
std::vector<CSpell*> MateSpells(const CSpell* spell, int number);
CSpellTarget* AsTarget(CSquare* square);
bool BattleRunning();
void Kick(QVCreature* creature, CSpell* cause, int mode);

// --- Dying.
bool IsDying(const QVCreature* creature);
void SetAlive(QVCreature* creature);
void ShowAtGroupSquare(CSpell* spell, QVCreature* creature);
void PlaySound(int cue);

} // namespace AreaLayers
