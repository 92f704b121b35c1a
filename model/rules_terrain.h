#pragma once
// Rule functions for laying terrain on squares, asking which spells are
// present on targets and groups, colonies (towns a spell made or took,
// marked by the helper HColony), and summoning monsters onto a spell's
// target.
#include <initializer_list>
#include <utility>
#include <vector>

#include "model/qv_node.h"

class CGroup;
class CPlayer;
class CSpell;
class CSpellTarget;
class CSquare;
class QVCreature;

// The terrain helper of a kind (Plains 4101, Forest 4104, Water 4100,
// Mountain 4105, Desert 4118, Volcano 4255, Void 4102, Swamp 4119, Ice 4103,
// Lava 4155, Barren 4156); none for Whirlpool, Globe and other kinds.
// MakeTerrainSpell (model_rules.h) also sets its flag.
CSpell* MakeTerrainHelper(int kind, CPlayer* owner);
// The helper number of a kind (0 for none), and the kind of a helper number
// (-1 for a number that is no terrain helper).
int TerrainHelperNumber(int kind);
int TerrainKindOfHelper(int number);
// Casts the kind's terrain on the square (flags 5) while the battle timer
// is held; with `onlyIfDifferent` nothing when the square has that kind.
bool AddHelperToTarget(CSquare* square, int kind, CPlayer* owner, bool flag, bool onlyIfDifferent);
// On every square of the list, in one drawing batch; answers how many changed.
int AddHelperToEach(const QVNode<CSquare>* squares, int kind, CPlayer* owner);
// Around the reference by the selection algorithm, on squares without a
// structure or a Quorvel part.
int AddHelperToSelection(CSquare* reference, int algorithm, int kind, CPlayer* owner);
int AddHelperAroundSpellTarget(CSpell* spell, int algorithm, int kind);

// --- Spell presence (by display number).
int CountSpellNumberOnTarget(const CSpellTarget* target, int number, const CPlayer* owner);
bool TargetHasAnySpell(const CSpellTarget* target, std::initializer_list<int> numbers);
bool GroupMateHasSpell(const CGroup* group, int number, const QVCreature* excluded);
bool SquareGroupHasSpell(const CSquare* square, int number);
bool GroupHasAnySpell(const CGroup* group, std::initializer_list<int> numbers);
// The first creatures of a and b both carry the number (b none or a: a's).
bool GroupsShareSpell(const CGroup* a, const CGroup* b, int number);
CSpell* FindSpellOnTarget(const CSpellTarget* target, int number);
// The first spell other than `excluded` whose target kind shares a bit with the mask.
CSpell* FirstSpellSelection(const CSpellTarget* target, int kindMask, const CSpell* excluded);

// --- Colonies and structures.
CSpell* FindColonyMarker(const CSquare* square);
// The square's structure bar follows the structure's owner and state.
int RefreshStructureArt(CSquare* square);
// Operation 0 nothing; 1 end the marker (flags 8) and destroy a town
// (flags 4); 2 remove the square's group from play, then 3; 3 a town of the
// player (code 3 the spell's owner, 4 the spell's charge, 5 the square's
// group's controller, else an index) with a new marker, then 4 unless the
// flags are exactly 8; 4 end the marker; 5 a marker for a structure
// without one.
bool ApplyColonyChange(CSquare* square, CSpell* spell, int flags, int operation, int playerCode);

// --- Summoning and card tests.
// No group, or the player's group led by a monster of the card with room.
bool MonsterGroupAccepts(CGroup* group, CPlayer* player, int cardNumber);
// (the helper for the spell's owner, the spell) or (the card for the owner, none).
std::pair<CSpell*, CSpell*> MakeSummonSpell(CSpell* spell, int cardNumber, int helperNumber);
CSpell* SummonOnSpellTarget(CSpell* spell, int cardNumber, int helperNumber, int seed, int charge);
bool IsCard565(int cardNumber);
