#pragma once
// Rule functions for creatures and groups: making groups, the order of
// groups on a square and which of them fight, healing and hurting, names
// in messages, planned moves and handing a group to another player. Every
// random decision goes through SharedRandom.
#include <string>
#include <utility>
#include <vector>

#include "model/model_rules.h"
#include "model/stat_block.h"

class CGroup;
class CPlayer;
class CSpell;
class CSpellTarget;
class CSquare;
class QVCreature;

// --- Groups.
// A group of the player put on the square.
CGroup* CreateGroupOnSquare(CPlayer* player, CSquare* square);
// Expires the creature's helper 4135; false when it carries none.
bool RemoveCombatRoundHelper(QVCreature* creature);
// A neutral recruit that became its group's first creature with another
// house than `houseBit` redraws its group's sprite (flags 14).
bool RefreshNeutralRecruitSprite(QVCreature* creature, int houseBit);
// The group's place in its square's group list; -1 without one.
int IndexInSquareList(const CGroup* group);
// Which group leads a square: a staying group above a moving one, then the
// earlier in the square's list, then the edge player's, then the larger.
int CompareGroups(CGroup* a, CGroup* b);
// The best and second best of the list by CompareGroups.
std::pair<CGroup*, CGroup*> BestTwoGroups(const std::vector<CGroup*>& groups);
bool GroupsCarryHelper4244(CGroup* a, CGroup* b);
bool GroupCarriesHelper4244(CGroup* group);

// --- Healing and damage.
// HealCreature (model_rules.h) heals up to n hit points (all for n < 0).
int HealCreatureFully(QVCreature* creature);
int HealCreatureOfSpell(const CSpell* creatureSpell, int n);
int HealGroup(CGroup* group, int n);
void VisitGroupCreatures(CGroup* group);
void HealSquareFully(CSquare* square);
int HealGroupByClass(CGroup* group, int houseMask, int classMask, int n);
int HealSquareByClass(CSquare* square, int houseMask, int classMask, int n);
// Heals for n >= 0; otherwise -n damage (flags 12) and 0.
int HealOrHurtCreature(QVCreature* creature, CSpell* spell, int n);
// The new block with the old wounds kept; answers the wounds.
int SetMaxHitPointsKeepWounds(QVCreature* creature, const StatBlock& block);
// Base maximum hit points n, the old wounds kept; answers the wounds.
int SetMaxHitPointsKeepWounds(QVCreature* creature, int maxHitPoints);
// base + SharedRandom(spread + 1) (one draw per creature hit, none for
// spread 0) to every creature but the spared one, in group order.
void DamageGroupCreatures(CGroup* group, int base, int spread, CSpell* spell, QVCreature* spared,
                          int damageFlags);
// The most wounded creature, ties to the first; null when none.
QVCreature* MostWoundedCreature(CGroup* group, const QVCreature* excluded);
QVCreature* MostWoundedGroupMate(QVCreature* creature);

// --- Names in messages.
std::string SpellNameText(const CSpell* spell);
std::string MonsterNameText(const QVCreature* creature);
// A monster's card name; a recruit's inspection card name, else its race.
std::string CreatureNameText(QVCreature* creature);
std::string GroupNameText(const CGroup* group);
// The damage text, "/" and the armour.
std::string CreatureStatsText(QVCreature* creature);
std::string RevealedSpellName(const CSpellTarget* target, int spellType, int targetKind);
std::string FirstProperName(const CSpellTarget* target);
int RemainingConjurationTurns(const CSpellTarget* target);

// --- Moves and control.
// The group's destination, filed with its controller's orders and recorded.
void CompleteGroupMoveTo(CGroup* group, CSquare* square);
void CancelGroupMoveLogged(CGroup* group);
// Off every player's group list, onto the player's (when given).
int TransferGroupToPlayer(CGroup* group, CPlayer* player);
// Exactly one of creature and group; the player defaults to the
// creature's controller.
bool GiveGroupToPlayer(QVCreature* creature, CGroup* group, CPlayer* player);

// --- Group spells.
// Every spell of the spell's number on the other creatures of its
// creature's group takes the spell's remaining turns; answers how many.
int CopyRemainingTurnsToGroupMates(const CSpell* spell);
