/*
 * Answers questions about groups, creatures and spells, and rewrites a creature's stats when its
 * class, house or stat block changes. A group is a chain walked from its first creature, and code
 * that hands creatures to a callback walks a copied vector instead, so the callback may alter the
 * chain. Class changes add or subtract a class's StatBlock and go through ApplyStatBlock, which
 * carries wounds over to the new maximum. The spell helpers look up the creature, group, square or
 * player a spell concerns and differ in which field they consult first, so they are not
 * interchangeable.
 */
#include "model/rules_creatures.h"

#include <algorithm>

#include "foundation/logstream.h"
#include "interfaces/fw_kernel.h"
#include "interfaces/fw_ui.h"
#include "interfaces/game_context.h"
#include "interfaces/player.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/model_rules.h"
#include "model/recruit_factory.h"
#include "model/rule_constants.h"
#include "model/rules_groups.h"
#include "model/square.h"
#include "model/target_selection.h"
#include "model/vocabulary.h"
#include "spells/event_codes.h"
#include "spells/spell.h"
#include "spells/spell_links.h"
#include "spells/spell_node.h"
#include "spells/spell_registry.h"
#include "spells/spell_target.h"

// --- CGroup members of the rules.

int CGroup::CountLivingCreatures() const {
    int n = 0;
    for (QVCreature* c = m_first; c; c = c->GetNext())
        if (c->IsAlive()) ++n;
    return n;
}

bool CGroup::IsEmpty() const {
    return m_first == nullptr;
}

// --- Groups.

char GroupRelationLetter(CGroup* group) {
    IFWKernel* kernel = GetKernel();
    CPlayer* controller = group ? group->GetController() : nullptr;
    if (!kernel || !controller) return 'n';
    if (controller == kernel->GetPlayerByEdge(true)) return 'i';
    if (controller == kernel->GetPlayerByEdge(false)) return 'o';
    return 'n';
}

std::pair<char, int> GroupSortKey(CGroup* group) {
    // Pairs compare by letter first and by index second, so groups sort as 'i', then 'n', then
    // 'o', each in order of instance index.
    return {GroupRelationLetter(group), group ? group->GetInstanceIndex() : 0};
}

int CountHousesInGroup(const CGroup* group) {
    // The house bits are combined with OR, so a house counts once however many of its creatures
    // are present: three creatures from two houses give 2. Creatures that are not alive but still
    // in the chain count too.
    int bits = 0;
    for (QVCreature* c = group ? group->GetFirstCreature() : nullptr; c; c = c->GetNext())
        bits = OrHouseBit(bits, c);
    return CountHouseBits(bits);
}

int CountEnchantments(const CSpellTarget* target) {
    int n = 0;
    for (const SpellRef& s : AttachedSpells(target))
        if (IsEnchantment(s.get())) ++n;
    return n;
}

int CountEnchantmentsInGroup(const CGroup* group) {
    int n = 0;
    for (QVCreature* c = group ? group->GetFirstCreature() : nullptr; c; c = c->GetNext())
        n += CountEnchantments(c);
    return n;
}

bool IsGroupListedByAnyPlayer(const CGroup* group) {
    IFWKernel* kernel = GetKernel();
    if (!kernel || !group) return false;
    for (int i = 0; i < 3; ++i)
        if (CPlayer* p = kernel->GetPlayer(i); p && p->OwnsGroup(group)) return true;
    return false;
}

bool IsGroupUnlisted(const CGroup* group) {
    return !IsGroupListedByAnyPlayer(group);
}

bool IsGroupOnItsSquare(const CGroup* group) {
    CSquare* square = group ? group->GetSquare() : nullptr;
    return square && square->HasGroup(group);
}

bool IsCreatureGroupOnItsSquare(const QVCreature* creature) {
    return creature && IsGroupOnItsSquare(creature->GetGroup());
}

bool IsListedOnItsSquare(const CGroup* group) {
    CSquare* square = group ? group->GetSquare() : nullptr;
    if (!square) return false;
    const std::vector<CGroup*>& groups = square->GetGroups();
    return std::find(groups.begin(), groups.end(), group) != groups.end();
}

bool IsCreatureGroupListedOnItsSquare(const QVCreature* creature) {
    return creature && IsListedOnItsSquare(creature->GetGroup());
}

bool IsSpellCreatureOffBoard(const CSpell* spell) {
    QVCreature* creature = spell ? spell->GetCreature() : nullptr;
    CGroup* group = creature ? creature->GetGroup() : nullptr;
    CSquare* square = group ? group->GetSquare() : nullptr;
    // Without a creature, group or square the answer is false, so false does not prove that the
    // creature stands on the board.
    if (!square) return false;
    return dynamic_cast<CDeadSquare*>(square) || !square->IsPlaced();
}

bool GroupAllowsJoin(CGroup* group) {
    // The answer to the event must be above 4: 5 lets the recruit join, 4 does not. With no group
    // there is nobody to object.
    return !group || group->SendEvent(ON_PLAN_RECRUIT_JOIN_GROUP) > 4;
}

bool GroupCanTakeRecruit(CGroup* group) {
    if (!group) return true;
    // The room test comes first, so the event is not sent for a group that already has 8 living
    // creatures.
    return group->CountLivingCreatures() < MaxCreaturesPerGroup() && GroupAllowsJoin(group);
}

void ForEachLivingCreature(CGroup* group, const std::function<void(QVCreature*)>& visit) {
    // The visit may kill or move creatures, which would break a walk along the chain itself. A
    // creature that dies after the copy was taken is still visited.
    for (QVCreature* c : CopyLivingCreatures(group)) visit(c);
}

void ForEachLivingCreature(CSquare* square, const std::function<void(QVCreature*)>& visit) {
    if (!square) return;
    // The square's list is copied as well, since a visit may empty or remove a group. The
    // creatures of each group are copied only when its turn comes.
    const std::vector<CGroup*> groups = square->GetGroups();
    for (CGroup* g : groups) ForEachLivingCreature(g, visit);
}

std::vector<QVCreature*> CopyLivingCreatures(const CGroup* group) {
    std::vector<QVCreature*> out;
    out.reserve(MaxCreaturesPerGroup());
    for (QVCreature* c = group ? group->GetFirstCreature() : nullptr; c; c = c->GetNext())
        if (c->IsAlive()) out.push_back(c);
    return out;
}

// A null victim selects the living creatures that have no victim at present.
std::vector<QVCreature*> CopyAttackersOf(const CGroup* group, const QVCreature* victim) {
    std::vector<QVCreature*> out;
    for (QVCreature* c : CopyLivingCreatures(group))
        if (c->GetVictim() == victim) out.push_back(c);
    return out;
}

// The test runs only for creatures that have attacks left and no victim; an empty test accepts all
// of those.
std::vector<QVCreature*> CopyIdleAttackers(const CGroup* group,
                                           const std::function<bool(QVCreature*)>& test) {
    std::vector<QVCreature*> out;
    for (QVCreature* c : CopyLivingCreatures(group))
        if (c->GetAttacksLeft() > 0 && !c->GetVictim() && (!test || test(c))) out.push_back(c);
    return out;
}

// Appends behind whatever the vector already holds, so several groups can be gathered in one
// vector. The answer counts this call's additions alone.
int AppendCreaturesOfHouseAndClass(std::vector<QVCreature*>& out, const CGroup* group,
                                   int houseMask, int classMask, const QVCreature* excluded) {
    int added = 0;
    for (QVCreature* c : CopyLivingCreatures(group))
        if (c != excluded && IsOfHouseAndClass(c, houseMask, classMask)) {
            out.push_back(c);
            ++added;
        }
    return added;
}

int AppendNonNovices(std::vector<QVCreature*>& out, const CGroup* group,
                     const QVCreature* excluded) {
    return AppendCreaturesOfHouseAndClass(out, group, 4095, 0x7000, excluded);
}

// --- Creatures.

bool HasAttacksLeft(const QVCreature* creature) {
    return creature && creature->IsAlive() && creature->GetAttacksLeft() > 0;
}

bool IsLastInGroupChain(const QVCreature* creature) {
    return creature && !creature->GetNext();
}

// True for a creature that is alone in its chain, with nothing before or after it.
bool IsLastAndUnflagged(const QVCreature* creature) {
    return IsLastInGroupChain(creature) && !creature->GetPrevious();
}

bool UsesMissileWeapon(const QVCreature* creature) {
    return creature && creature->HasMissileWeapon();
}

// Not the plain opposite of UsesMissileWeapon: both answer false for no creature.
bool UsesHandWeapon(const QVCreature* creature) {
    return creature && !creature->HasMissileWeapon();
}

std::pair<int, int> SplitAttacks(QVCreature* creature) {
    if (!creature) return {0, 0};
    const int n = creature->GetAttacksPerTurn();
    int type = 0;
    // Effects on the creature can change its type, so the split uses the altered value and not a
    // stored one.
    creature->AlterCreatureInt(ALTER_TYPE, creature, &type);
    // The odd attack goes to the missile side: 3 attacks split into 1 hand and 2 missile, and a
    // single attack into 0 and 1.
    if (type == QVCreature::kBoth) return {n / 2, (n + 1) / 2};
    if (creature->HasMissileWeapon()) return {0, n};
    return {n, 0};
}

// Because of that rounding, a creature of the both type with one attack answers false.
bool HasHandAndMissileAttacks(QVCreature* creature) {
    auto [hand, missile] = SplitAttacks(creature);
    return hand > 0 && missile > 0;
}

AttackSummary AttackSummary::Make(QVCreature* creature) {
    AttackSummary s;
    if (!creature) return s;
    auto [hand, missile] = SplitAttacks(creature);
    s.hand = {hand, creature->GetMelee()};
    s.missile = {missile, creature->GetMissile()};
    return s;
}

// The pair is count and strength: {1, 5} gives "5", {3, 5} gives "5(x3)", and a count of 0 gives
// an empty text.
std::string FormatAttackPair(const std::pair<int, int>& pair) {
    if (pair.first <= 0) return {};
    std::string text = std::to_string(pair.second);
    if (pair.first >= 2) text += "(x" + std::to_string(pair.first) + ")";
    return text;
}

std::string FormatDamageAndArmor(const AttackSummary& summary, int number) {
    auto join = [](bool hand, bool missile, const AttackSummary& s) {
        if (hand && missile)
            return std::to_string(s.hand.second) + "," + std::to_string(s.missile.second);
        if (hand) return std::to_string(s.hand.second);
        if (missile) return std::to_string(s.missile.second);
        return std::string();
    };
    std::string text = join(summary.hand.first > 0, summary.missile.first > 0, summary);
    if (text.empty()) {
        // With no attacks at all, the strengths are shown in brackets. Strengths 4 and 3 with
        // number 2 read "4,3/2" while both kinds of attack are there, "(4,3)/2" without attacks,
        // and "(0)/2" when both strengths are 0 too.
        text = join(summary.hand.second > 0, summary.missile.second > 0, summary);
        text = "(" + (text.empty() ? std::string("0") : text) + ")";
    }
    return text + "/" + std::to_string(number);
}

bool SpellCreatureIsOfHouseAndClass(const CSpell* spell, int houseMask, int classMask) {
    return spell && IsOfHouseAndClass(spell->GetCreature(), houseMask, classMask);
}

bool VictimIsOfHouseAndClass(const QVCreature* creature, int houseMask, int classMask) {
    return creature && IsOfHouseAndClass(creature->GetVictim(), houseMask, classMask);
}

bool SpellVictimIsOfHouseAndClass(const CSpell* spell, int houseMask, int classMask) {
    return spell && VictimIsOfHouseAndClass(spell->GetCreature(), houseMask, classMask);
}

// The creature must not be null. The house is set last through SetCreatureHouse, so each call also
// animates the creature and refreshes its sprite.
void ApplyStatBlock(QVCreature* creature, const StatBlock& block) {
    creature->SetMelee(block.melee);
    creature->SetMissile(block.missile);
    // The wounds must be taken before the maximum changes. A creature with 3 of 5 hit points has 2
    // wounds, and with a new maximum of 7 it ends with 5.
    const int wounds = HealCreatureFully(creature);
    creature->SetMaxHitPoints(block.maxHitPoints);
    // Reads the maximum back from the creature, so it has to follow SetMaxHitPoints.
    creature->SetHitPoints(creature->GetMaxHitPoints() - wounds);
    creature->SetArmorPoints(block.armor);
    creature->SetAttacksPerTurn(block.attacks);
    creature->SetLevel(block.level);
    SetCreatureHouse(creature, block.houseBit);
}

void CreatureSwapStats(QVCreature* creature, StatBlock& block) {
    const StatBlock old = creature->CopyStatBlock();
    Log(6) << "CreatureSwapStats(): " << StatBlockText(old) << " -> " << StatBlockText(block) << "."
           << std::endl;
    // The block serves as input and output. The wanted values are saved before the old ones
    // overwrite it, and the caller can pass the returned block in again to swap back.
    const StatBlock wanted = block;
    block = old;
    ApplyStatBlock(creature, wanted);
    if (IFWUI* ui = GetGameUI()) ui->AnimateCreature(creature, 1, 0);
}

bool SetCreatureHouse(QVCreature* creature, int houseBit) {
    if (!creature) return false;
    // Read before the new bit is set, because the sprite refresh below needs the former house.
    const int former = creature->GetHouseBit();
    creature->SetHouseBit(houseBit);
    if (IFWUI* ui = GetGameUI()) ui->AnimateCreature(creature, 1, 0);
    RefreshNeutralRecruitSprite(creature, former);
    return true;
}

void SetBow(QVCreature* creature, bool on) {
    if (!creature) return;
    constexpr int kBow = 4097;
    // Looking for the bow first makes repeated calls harmless: a second "on" casts no second bow,
    // and "off" without one does nothing.
    CSpell* bow = creature->FindSpell(kBow);
    if (on && !bow) {
        CastSpellOnCreatureObject(MakeHelperSpell(kBow, creature->GetController()), creature,
                                  nullptr, 0);
    } else if (!on && bow) {
        // The creature's list may hold the last reference, so the bow is kept until Expire has
        // returned.
        SSpellHold hold(bow);
        bow->Expire();
    }
}

void UpdateBowForClass(QVCreature* creature) {
    SetBow(creature, (ClassBitsOf(creature) & 0x2000) != 0);
}

bool AddUnitClass(QVCreature* creature, int classBits) {
    // One shared bit is enough to refuse, so the same class block is not added twice.
    if (!creature || (ClassBitsOf(creature) & classBits)) return false;
    const int code = UnitClassFromKindBits(classBits);
    ApplyStatBlock(creature, creature->CopyStatBlock() + RecruitClassStats(code));
    creature->SetKind(creature->GetKind() | code);
    return true;
}

bool RemoveUnitClass(QVCreature* creature, int classBits) {
    if (!creature || !(ClassBitsOf(creature) & classBits)) return false;
    const int code = UnitClassFromKindBits(classBits);
    // Mirrors AddUnitClass: the block that was added is subtracted, and the code is cleared from
    // the kind. Kind 1 with code 2 added becomes 3, and removing it gives 1 again.
    ApplyStatBlock(creature, creature->CopyStatBlock() - RecruitClassStats(code));
    creature->SetKind(creature->GetKind() & ~code);
    return true;
}

bool SwapSwordsmanArcher(QVCreature* creature) {
    if (!creature) return false;
    const int from = creature->GetKind();
    // The kind must be exactly one of the two, so a creature with both classes is not swapped.
    if (from != QVCreature::kSwordsman && from != QVCreature::kArcher) return false;
    const int to = SwapRecruitClass(from);
    // The creature's other bonuses survive, because only the class shares are exchanged. If 3 of a
    // melee of 5 come from the old class and the new one gives 1, the result is 3.
    StatBlock block = creature->CopyStatBlock() - RecruitClassStats(from) + RecruitClassStats(to);
    // The house bit survives the exchange of class blocks.
    block.houseBit = creature->GetHouseBit();
    ApplyStatBlock(creature, block);
    creature->SetKind(to);
    // Comes after SetKind, so that the bow follows the new class and not the old one.
    UpdateBowForClass(creature);
    return true;
}

bool HasHeroSpell(const CSpellTarget* target) {
    for (const SpellRef& s : AttachedSpells(target))
        if (s->GetSpellType() == CSpell::kHero) return true;
    return false;
}

bool HasListedSpell(const CSpellTarget* target) {
    if (!target) return false;
    for (int number : {124, 36, 4157, 867})
        if (target->FindSpell(number)) return true;
    return false;
}

bool DamageFlagsMatchListedSpell(int damageFlags, const CSpellTarget* target) {
    // Flags 2 and 3 can match; 1 lacks bit 2, and 6 is ruled out by bit 4.
    return !(damageFlags & 4) && (damageFlags & 2) && HasListedSpell(target);
}

// --- Spells.

CGroup* GroupOfSpellTarget(const CSpell* spell) {
    if (!spell) return nullptr;
    if (QVCreature* c = spell->GetCreature()) return c->GetGroup();
    return spell->GetGroup();
}

CSquare* SquareOfSpellTarget(const CSpell* spell) {
    if (!spell) return nullptr;
    // Once a group is found its square is the answer, even when that is null; the target field is
    // read only when there is no group.
    if (CGroup* g = GroupOfSpellTarget(spell)) return g->GetSquare();
    return dynamic_cast<CSquare*>(spell->GetTarget());
}

CSquare* SquareOfSpellByKind(const CSpell* spell) {
    if (!spell) return nullptr;
    const int kind = spell->GetTargetType();
    // The target kind picks the field here, and there is no fallback: a creature spell without a
    // creature answers null even if its group is set. Creature bits win over group bits in a mixed
    // mask.
    if (kind & (1 | 2)) {
        QVCreature* c = spell->GetCreature();
        CGroup* g = c ? c->GetGroup() : nullptr;
        return g ? g->GetSquare() : nullptr;
    }
    if (kind & (4 | 8)) {
        CGroup* g = spell->GetGroup();
        return g ? g->GetSquare() : nullptr;
    }
    return dynamic_cast<CSquare*>(spell->GetTarget());
}

CSquare* SquareOfSpellOrWorld(const CSpell* spell) {
    if (!spell) return nullptr;
    if (spell->GetTargetType() != CSpell::kWorld) return SquareOfSpellByKind(spell);
    // A world spell has no square of its own, so the first square of this selection stands for it,
    // or null when the selection is empty.
    SquareList one = SelectTargets(11, nullptr, 0, nullptr, nullptr);
    return one ? one->Value() : nullptr;
}

CGroup* GroupOfCreatureSpell(const CSpell* spell) {
    if (!spell) return nullptr;
    // The group field comes first here, whereas GroupOfSpellTarget asks the creature first. The
    // target square's group is the last resort.
    if (CGroup* g = spell->GetGroupField()) return g;
    if (QVCreature* c = spell->GetCreature(); c && c->GetGroup()) return c->GetGroup();
    CSquare* square = dynamic_cast<CSquare*>(spell->GetTarget());
    return square ? square->GetGroup() : nullptr;
}

bool HasAnyTargetKind(const CSpell* spell, int mask) {
    return spell && (mask == 0 || (spell->GetTargetType() & mask) != 0);
}

CPlayer* PlayerOfSpellTarget(const CSpell* spell) {
    if (!spell) return nullptr;
    // A creature settles the matter: if it has no controller the answer is null, and the group and
    // structure are not tried.
    if (QVCreature* c = spell->GetCreature()) return c->GetController();
    if (CGroup* g = spell->GetGroup()) return g->GetController();
    if (spell->GetTargetType() == CSpell::kStructure)
        if (auto* square = dynamic_cast<CSquare*>(spell->GetTarget()))
            if (CRecruitFactory* structure = square->GetFactory()) return structure->GetOwner();
    return nullptr;
}

CPlayer* PlayerOfSpellTargetOrOwner(const CSpell* spell) {
    if (CPlayer* p = PlayerOfSpellTarget(spell)) return p;
    return spell ? spell->GetOwner() : nullptr;
}

bool CanCastNow(CSpell* spell) {
    return CanCastSpell(spell);
}

int ExpireIfNotCastable(CSpell* spell) {
    // The test for an ended spell keeps it from being expired or counted twice, which the repeated
    // passes of Revalidate depend on to finish.
    if (!spell || spell->HasEnded() || CanCastNow(spell)) return 0;
    spell->ExpireNow();
    return 1;
}

CSpellTarget* DetachSpell(CSpell* spell) {
    if (!spell) return nullptr;
    // The owner and the holder may each give up their reference below, so the spell is held until
    // both are done.
    SSpellHold hold(spell);
    if (CPlayer* owner = spell->GetOwner()) owner->ExpireSpell(spell);
    CSpellTarget* holder = TargetOfSpellByKind(spell);
    if (holder) holder->RemoveAttached(spell);
    return holder;
}

std::string SpellDisplayName(const CSpell* spell) {
    if (!spell) return {};
    std::string name = spell->GetName();
    // A nameless spell with number 36 shows as "<36>".
    return name.empty() ? "<" + std::to_string(spell->GetNumber()) + ">" : name;
}

void MarkSecondary(CSpell* spell, int castMode, const CSpell* parent) {
    if (!spell) return;
    // Only bit 0 is replaced: mode 6 with castMode 5 becomes 7, and with castMode 4 it stays 6.
    spell->SetCastMode((spell->GetCastMode() & ~1) | (castMode & 1));
    if ((castMode & 1) && parent) spell->InheritFrom(parent);
}

void TakeCardIdentity(CSpell* spell, int cardNumber) {
    if (!spell) return;
    spell->SetIdentityNumber(cardNumber);
    // The cost follows the new number, so identity and price change together.
    spell->SetCost(SpellCatalogue::Cost(cardNumber));
}

void FinishNewSpell(CSpell* spell, int targetMask) {
    if (!spell) return;
    // The enchant flag is cleared only while no identity override is set. A target mask of 0
    // leaves the spell's own target type in place.
    if (spell->GetIdentityOverride() == 0) spell->SetEnchantFlag(false);
    if (targetMask != 0) spell->SetTargetType(targetMask);
}

void ClearEnchantFlag(CSpell* spell) {
    if (spell) spell->SetEnchantFlag(false);
}
