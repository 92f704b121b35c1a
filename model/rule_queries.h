#pragma once
// Small tests and conversions the card library asks of the model: whether
// a creature or group is inside a structure, spell states, damage and
// weapon classes, answer precedence, positions, a square at a delta, and
// the house-and-class test on a spell's creature.
class CGroup;
class CPlayer;
class CSpell;
class CSquare;
class QVCreature;

// The creature's group stands on a square with a structure, among the
// groups the square holds.
bool IsInStructure(const QVCreature* creature);
bool IsGroupInStructure(const CGroup* group);
// The spell's state has a bit of the mask (mask 0: any state); false for
// no spell.
bool HasStateIn(int mask, const CSpell* spell);
// Hand (1) or missile (2) damage.
bool IsWeaponDamage(int damageFlags);
// The other weapon class: (NOT class) AND 3, so swordsman (1) and archer
// (2) change places, 0 and 3 give 3 and 0.
int OtherWeaponClass(int unitClass);
// An answer's precedence when answers are combined, and back: ranks
// 0 2 6 5 4 1 3 for the answers 0..6, so the higher rank wins; answers
// outside 0..6 rank as 5.
int AnswerToRank(int answer);
int RankToAnswer(int rank);
// Neither coordinate of the square's position is -1.
bool HasValidPosition(const CSquare* square);
// The square at the square's position plus the packed delta (low 16 bits
// dx, high 16 bits dy, both signed), the delta seen from the player's side
// of the board; none off the board or without a player.
CSquare* SquareAtDelta(const CSquare* square, int packedDelta, const CPlayer* player);
// IsOfHouseAndClass on the spell's creature.
bool CreatureOfSpellIsOfHouseAndClass(const CSpell* spell, int houseMask, int classMask);
