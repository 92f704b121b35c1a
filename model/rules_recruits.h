#pragma once
// Rule functions that make recruits and move creatures between groups:
// recruits for a group or a square, a new group of recruits, leaving and
// joining a group, splitting a creature off, exchanging two creatures, the
// running battle's view of a creature that changed group, and clearing the
// structures' novices. Random decisions go through SharedRandom; each
// function answers null, 0 or false for null inputs, with no draw.

class CGroup;
class CPlayer;
class CSpell;
class CSquare;
class QVCreature;

// The house bit that asks CreateGroupWithRecruits for one random house
// shared by the whole group.
inline constexpr int kAnyHouseForGroup = 4095;

// --- Recruits and groups. Kind words: 0x1000 swordsman, 0x2000 archer
// (unit class = kind >> 12). Join mode -1 lets the group's spells refuse
// the recruit; any other value is the place in the group, unasked.
QVCreature* MakeRecruitForGroup(CGroup* group, CSquare* square, int houseBit, int kind,
                                int joinMode);
// House 0: a random house. Otherwise, with a house-change chance above 0,
// one draw over 100 decides whether the house becomes another random one
// (one more draw when it does). Kind 0: one draw over 100, a swordsman when
// the swordsman chance x 100 is above it, else an archer. Chances are
// fractions (0.7 is seventy in a hundred), taken as whole percentages.
QVCreature* MakeRandomRecruit(CGroup* group, int houseBit, int kind, double houseChangeChance,
                              double swordsmanChance, int joinMode);
// Into the square's group; else a new group for the square's structure's
// owner (its recruit answered); else none.
QVCreature* MakeRecruitOnSquare(CSquare* square, int houseBit, int kind, double houseChangeChance,
                                double swordsmanChance);
// A new group of the player on the square with `count` random recruits;
// kAnyHouseForGroup draws one house for all of them first. A group that
// ends with no creature leaves the board again and none is answered.
CGroup* CreateGroupWithRecruits(CPlayer* player, CSquare* square, int houseBit, int kind,
                                double houseChangeChance, double swordsmanChance, int count);
// A recruit of the kind for the group's controller when the group can take
// one (fewer than eight living creatures and its spells allow the join).
QVCreature* AddRecruitToGroupIfRoom(CGroup* group, int houseBit, int kind);

// --- Membership and exchange.
// Takes the creature out of its group: group spells that do not go with it
// end, a group-mother spell updates its children, and a running battle
// learns of it. A creature that does not survive that stays where it was
// and is named in " died while leaving its group!". Answers the old group;
// `position` (when given) receives the creature's place in it.
CGroup* LeaveGroup(QVCreature* creature, CSpell* speaker, int* position);
// Into the group at the position (-1: the end), under the group's
// controller; its spells are revalidated and the group's infections
// spread. False for a creature that is not alive.
bool JoinGroup(QVCreature* creature, CGroup* group, int position);
// The creature alone in a new group of its old group's controller on the
// same square; none when it left play on leaving.
CGroup* SplitCreatureIntoNewGroup(QVCreature* creature, CSpell* speaker);
// x takes y's place and y takes x's.
void SwapCreatures(QVCreature* x, QVCreature* y, CSpell* spell);
// p moves to the end of c's group, then c takes p's old place.
int MoveCreatureInto(QVCreature* c, QVCreature* p, CSpell* spell);
// For two single creatures: a placeholder keeps x's group (and the spells
// it carries) standing while y and x change places, then leaves play.
int SwapWithPlaceholder(QVCreature* x, QVCreature* y, CSpell* spell);
// x and y change groups by whichever of the three moves keeps both groups
// standing throughout.
void ExchangeCreatures(QVCreature* x, QVCreature* y, CSpell* spell);
// The running battle re-examines the creature: -1 it left the fight (it is
// sent ON_END_COMBAT), 1 it joined (its group's pane is refreshed), 0
// neither or no battle. Walks over its group then take it in.
int UpdateBattleMembership(QVCreature* creature);

// --- Structures.
// Every structure of the three players loses its novices; the total removed.
int RemoveAllNovices();
