#pragma once
// Rule functions over groups, creatures and the spells on them: living
// creatures and counts, the group sort key, listing tests, joining tests,
// copies of a group's creatures, attack summaries and their text, stat
// blocks and class changes, the bow helper, the house-and-class test, and
// the object, square, group and player a spell acts on. Each answers
// false, 0, null or an empty text for a missing object.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "model/qv_node.h"
#include "model/stat_block.h"

class CGroup;
class CPlayer;
class CSpell;
class CSpellTarget;
class CSquare;
class QVCreature;

// --- Groups.
// 'i' the edge player's group, 'o' the other player's, 'n' otherwise.
char GroupRelationLetter(CGroup* group);
// (relation letter, instance number); groups are ordered by it.
std::pair<char, int> GroupSortKey(CGroup* group);
// Different house bits among the creatures of the group's chain.
int CountHousesInGroup(const CGroup* group);
// Spells on the target with the enchant flag and spell type 3 or 4.
int CountEnchantments(const CSpellTarget* target);
int CountEnchantmentsInGroup(const CGroup* group);
template <class T> bool IsInNodeList(const T* object, const QVNode<T>* list) {
    if (!object) return false;
    for (const QVNode<T>* n = list; n; n = n->Next())
        if (n->Value() == object) return true;
    return false;
}
bool IsGroupListedByAnyPlayer(const CGroup* group);
bool IsGroupUnlisted(const CGroup* group);
// The group's square holds it.
bool IsGroupOnItsSquare(const CGroup* group);
bool IsCreatureGroupOnItsSquare(const QVCreature* creature);
// The group stands in the group list of the square it links to.
bool IsListedOnItsSquare(const CGroup* group);
bool IsCreatureGroupListedOnItsSquare(const QVCreature* creature);
// The spell's creature's group stands on the off-board square.
bool IsSpellCreatureOffBoard(const CSpell* spell);
// True for no group, or when its spells answer ON_PLAN_RECRUIT_JOIN_GROUP above 4.
bool GroupAllowsJoin(CGroup* group);
// True for no group, or fewer than 8 living creatures and GroupAllowsJoin.
bool GroupCanTakeRecruit(CGroup* group);
// Once for each living creature, in list order.
void ForEachLivingCreature(CGroup* group, const std::function<void(QVCreature*)>& visit);
void ForEachLivingCreature(CSquare* square, const std::function<void(QVCreature*)>& visit);
std::vector<QVCreature*> CopyLivingCreatures(const CGroup* group);
// The living creatures of the group whose victim is `victim`.
std::vector<QVCreature*> CopyAttackersOf(const CGroup* group, const QVCreature* victim);
// The living creatures with attacks left, no victim, and passing the test.
std::vector<QVCreature*> CopyIdleAttackers(const CGroup* group,
                                           const std::function<bool(QVCreature*)>& test = {});
// Appends the group's living creatures other than `excluded` that are of
// one of the houses and classes; answers how many.
int AppendCreaturesOfHouseAndClass(std::vector<QVCreature*>& out, const CGroup* group,
                                   int houseMask, int classMask, const QVCreature* excluded);
// Swordsmen, archers and monsters of any house.
int AppendNonNovices(std::vector<QVCreature*>& out, const CGroup* group,
                     const QVCreature* excluded);

// --- Creatures.
bool HasAttacksLeft(const QVCreature* creature);
bool IsLastInGroupChain(const QVCreature* creature);
// Last in its chain and first as well: alone.
bool IsLastAndUnflagged(const QVCreature* creature);
bool UsesMissileWeapon(const QVCreature* creature);
bool UsesHandWeapon(const QVCreature* creature);
// The attacks per turn as (hand, missile): a unit of type 3 (after
// ALTER_TYPE from 0) n / 2 and (n + 1) / 2; a missile user (0, n); others (n, 0).
std::pair<int, int> SplitAttacks(QVCreature* creature);
bool HasHandAndMissileAttacks(QVCreature* creature);

// Attacks per turn and damage per attack, by hand and by missile.
struct AttackSummary {
    std::pair<int, int> hand{0, 0};
    std::pair<int, int> missile{0, 0};
    static AttackSummary Make(QVCreature* creature);
};
// "3", "3(x2)"; empty without attacks.
std::string FormatAttackPair(const std::pair<int, int>& pair);
// "3", "3,2" or "(4)" / "(0)" without attacks, then "/" and the number.
std::string FormatDamageAndArmor(const AttackSummary& summary, int number);

bool SpellCreatureIsOfHouseAndClass(const CSpell* spell, int houseMask, int classMask);
bool VictimIsOfHouseAndClass(const QVCreature* creature, int houseMask, int classMask);
bool SpellVictimIsOfHouseAndClass(const CSpell* spell, int houseMask, int classMask);

// Stats, healed in between so the creature keeps its wounds.
void ApplyStatBlock(QVCreature* creature, const StatBlock& block);
// Applies `block` and hands the old block back in it.
void CreatureSwapStats(QVCreature* creature, StatBlock& block);
// A new house bit; the screen redraws the creature (and a neutral
// recruit's group sprite when its house really changed).
bool SetCreatureHouse(QVCreature* creature, int houseBit);
// The bow helper 4097 on or off.
void SetBow(QVCreature* creature, bool on);
void UpdateBowForClass(QVCreature* creature);
// Adds (removes) a unit class's stats when the creature lacks (has) the
// kind-word class bits, and its class with them.
bool AddUnitClass(QVCreature* creature, int classBits);
bool RemoveUnitClass(QVCreature* creature, int classBits);
// A swordsman becomes an archer and back; false for any other class.
bool SwapSwordsmanArcher(QVCreature* creature);
bool HasHeroSpell(const CSpellTarget* target);
// Spells 124, 36, 4157, 867.
bool HasListedSpell(const CSpellTarget* target);
bool DamageFlagsMatchListedSpell(int damageFlags, const CSpellTarget* target);

// --- The object, square, group and player a spell acts on.
CGroup* GroupOfSpellTarget(const CSpell* spell);
CSquare* SquareOfSpellTarget(const CSpell* spell);
CSquare* SquareOfSpellByKind(const CSpell* spell);
// World spells: one square of the board (selection 11); others SquareOfSpellByKind.
CSquare* SquareOfSpellOrWorld(const CSpell* spell);
CGroup* GroupOfCreatureSpell(const CSpell* spell);
bool HasAnyTargetKind(const CSpell* spell, int mask);
CPlayer* PlayerOfSpellTarget(const CSpell* spell);
CPlayer* PlayerOfSpellTargetOrOwner(const CSpell* spell);
// The requirement checks pass (with the target for group, square, terrain
// and structure kinds).
bool CanCastNow(CSpell* spell);
int ExpireIfNotCastable(CSpell* spell);
// The same under the name the card layers use.
inline int ExpireUnlessCastable(CSpell* spell) {
    return ExpireIfNotCastable(spell);
}
// Off the owner's list (undone) and off the holder's attached list;
// answers the holder.
CSpellTarget* DetachSpell(CSpell* spell);
// The name, else "<number>"; empty for none.
std::string SpellDisplayName(const CSpell* spell);
void MarkSecondary(CSpell* spell, int castMode, const CSpell* parent);
void TakeCardIdentity(CSpell* spell, int cardNumber);
void FinishNewSpell(CSpell* spell, int targetMask);
void ClearEnchantFlag(CSpell* spell);
