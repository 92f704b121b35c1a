#pragma once
// Making creatures and groups: recruits from the unit-class stat blocks,
// monsters from the summoning cards' templates, the creation scope, the
// hunting descriptor of a card or helper, and small orderings and dumps
// that live with the factory.
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "foundation/geometry.h"
#include "model/monster_templates.h"
#include "model/stat_block.h"

class CGroup;
class CPlayer;
class CSpell;
class CSpellTarget;
class CSquare;
class QVCreature;

// While a creation scope is open a kicked creature dies at once (no
// ON_DYING, no ON_DIES). Nested scopes leave the flag to the outermost.
class SCreationScope {
public:
    SCreationScope();
    ~SCreationScope();
    SCreationScope(const SCreationScope&) = delete;
    SCreationScope& operator=(const SCreationScope&) = delete;

private:
    bool m_opened = false;
};

// The hunting descriptor of a card or helper: its template's, else the
// descriptor table's; an unknown number squawks "CantFindMoveDesc" and
// answers the default descriptor.
const MoveDescriptor& LookUpMoveDescriptor(int number);

// One monster per card number into a new group (by the template's group
// kind, placed on the square the summoning spell targets) or into `group`.
// Non-infectious spells go to the monsters: with `spellCounts` each monster
// takes its slice of `spells`; without, the first monster takes the spell
// objects and the later ones fresh copies. Infectious spells are cast once
// on the group. Answers the group, or none (no template, group kind -1, or a
// number without a template midway: monsters made so far stay).
//
// The spells are the caller's fresh spells (no reference taken yet); any the
// factory does not cast are released.
CGroup* CreateMonsterGroup(CSpell* summoning, std::uint32_t seed, const std::vector<int>& cards,
                           const std::vector<CSpell*>& spells, const std::string* name,
                           const MonsterTemplate* tmpl, int inspectionCard, int tileNumber,
                           const std::vector<int>* spellCounts, CGroup* group);
CGroup* CreateMonsterGroupForCard(CSpell* summoning, std::uint32_t seed, int card,
                                  const std::vector<CSpell*>& spells, int count,
                                  const std::string* name, const MonsterTemplate* tmpl,
                                  int inspectionCard, int tileNumber,
                                  const std::vector<int>* spellCounts, CGroup* group);
CGroup* CreateBareMonsterGroup(CSpell* summoning, std::uint32_t seed, int card, int count,
                               const std::string* name, const MonsterTemplate* tmpl,
                               int inspectionCard, int tileNumber, CGroup* group);

// The novice block plus the block of each of the bits 1, 2 and 4 of the
// unit class, with the house stat set to the house bit.
StatBlock ComputeRecruitStats(int unitClass, int houseBit);
// The block of a unit-class bit (by its lowest set bit).
const StatBlock& GetRecruitClassStats(int classBit);
int GetCreatureHouseBit(const QVCreature* creature);
const StatBlock& LookUpCardStatDelta(int cardNumber);

// A new recruit, in no group: class 2 an archer, class 3 an archer of kind
// 3, anything else a warrior of kind 1 (a novice has the novice block).
QVCreature* MakeRecruit(CPlayer* player, int unitClass, int houseBit);
// A recruit on the square (into its group, or a new group) or into the
// group given; position -1 asks the group first. A novice is answered
// unplaced. None when the recruit is refused or born without hit points.
QVCreature* MakeCreatureOnSquare(CPlayer* player, CSquare* square, int unitClass, int houseBit,
                                 CGroup* group, int position);

// --- Orderings and dumps.
// Positions by their second coordinate, then the first.
bool BoardPositionLess(CPoint a, CPoint b);
// Board objects by the positions of their squares (objects without one first).
bool TargetPositionLess(const CSpellTarget* a, const CSpellTarget* b);
bool GroupInstanceLess(const CGroup* a, const CGroup* b);
// The live spells of a target's attached list, in order.
std::vector<CSpell*> CopySpellList(const CSpellTarget* target);
// "CBoardTotem(" mark "):" and twelve quoted rows, "t" where a cell holds
// the mark, each row from the last column to the first.
void WriteBoardTotem(std::ostream& out, const int (&grid)[12][12], int mark);
