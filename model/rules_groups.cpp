/*
 * Ranks groups, heals and damages their creatures, builds display names, and moves groups between
 * squares and players. The group-wide functions walk the creature chain from its first creature
 * and hand the work to a single-creature function; the square-wide ones copy the square's group
 * list and call the group version for each entry. Move changes go to the group first, then to its
 * controller, and are logged last, so the record shows the finished state.
 */
#include "model/rules_groups.h"

#include <algorithm>

#include "interfaces/fw_kernel.h"
#include "interfaces/game_context.h"
#include "interfaces/player.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/group_move.h"
#include "model/kernel_records.h"
#include "model/rules_creatures.h"
#include "model/rules_players.h"
#include "model/rules_terrain.h"
#include "model/shared_random.h"
#include "model/square.h"
#include "model/vocabulary.h"
#include "spells/spell.h"
#include "spells/spell_links.h"

// --- Groups.

CGroup* CreateGroupOnSquare(CPlayer* player, CSquare* square) {
    CGroup* group = CGroup::ConstructForPlayer(player, square);
    if (group && square) square->SetGroup(group);
    return group;
}

bool RemoveCombatRoundHelper(QVCreature* creature) {
    CSpell* helper = creature ? creature->FindSpell(4135) : nullptr;
    if (!helper) return false;
    // Taken before Expire and kept to the end of the function, so the helper stays held while it
    // ends.
    SSpellHold hold(helper);
    helper->Expire();
    return true;
}

bool RefreshNeutralRecruitSprite(QVCreature* creature, int houseBit) {
    return CheckNewLeader(creature, houseBit);
}

// Counts from 0; -1 stands for no group, no square, or a group its square doesn't list.
int IndexInSquareList(const CGroup* group) {
    CSquare* square = group ? group->GetSquare() : nullptr;
    if (!square) return -1;
    const std::vector<CGroup*>& groups = square->GetGroups();
    auto it = std::find(groups.begin(), groups.end(), group);
    return it == groups.end() ? -1 : static_cast<int>(it - groups.begin());
}

namespace {

bool Stays(CGroup* group) {
    CGroupMove* move = group->GetMove();
    return move && move->Stays();
}

bool HasEdge(CPlayer* player) {
    IFWKernel* kernel = GetKernel();
    return kernel && player && player == kernel->GetPlayerByEdge(true);
}

} // namespace

// Positive when a ranks above b. The tests run in order and the first difference decides: a
// present group over a missing one, a staying group over one that doesn't stay, the earlier of two
// staying groups in their square's list, the edge player's group over another controller's, then
// more living creatures. Staying groups at places 0 and 2 give 2 - 0 = 2, so the first wins.
int CompareGroups(CGroup* a, CGroup* b) {
    if (!a && !b) return 0;
    if (!a) return -1;
    if (!b) return 1;
    const int sa = Stays(a) ? 1 : 0, sb = Stays(b) ? 1 : 0;
    if (sa != sb) return sa - sb;
    if (sa) {
        const int pa = IndexInSquareList(a), pb = IndexInSquareList(b);
        if (pa != pb) return pb - pa;
    }
    CPlayer *ca = a->GetController(), *cb = b->GetController();
    if (ca != cb) return HasEdge(ca) ? 1 : -1;
    return a->CountLivingCreatures() - b->CountLivingCreatures();
}

// One pass that keeps the top two. A new best pushes the old one down to second, and ties leave
// the earlier group in place. For groups of one controller that don't stay, with 3, 5 and 4 living
// creatures: 3 is best, then 5 displaces it to second, then 4 replaces 3, giving {5, 4}. An empty
// list gives two nulls, a single group a null second.
std::pair<CGroup*, CGroup*> BestTwoGroups(const std::vector<CGroup*>& groups) {
    CGroup *best = nullptr, *second = nullptr;
    for (CGroup* g : groups) {
        if (!best) {
            best = g;
        } else if (CompareGroups(g, best) > 0) {
            second = best;
            best = g;
        } else if (!second || CompareGroups(g, second) > 0) {
            second = g;
        }
    }
    return {best, second};
}

bool GroupsCarryHelper4244(CGroup* a, CGroup* b) {
    return GroupsShareSpell(a, b, 4244);
}

bool GroupCarriesHelper4244(CGroup* group) {
    return GroupsCarryHelper4244(group, group);
}

// --- Healing and damage.

int HealCreatureFully(QVCreature* creature) {
    return HealCreature(creature, -1);
}

int HealCreatureOfSpell(const CSpell* creatureSpell, int n) {
    return creatureSpell ? HealCreature(creatureSpell->GetCreature(), n) : 0;
}

int HealGroup(CGroup* group, int n) {
    int total = 0;
    for (QVCreature* c = group ? group->GetFirstCreature() : nullptr; c; c = c->GetNext())
        total += HealCreature(c, n);
    return total;
}

void VisitGroupCreatures(CGroup* group) {
    for (QVCreature* c = group ? group->GetFirstCreature() : nullptr; c; c = c->GetNext())
        HealCreatureFully(c);
}

void HealSquareFully(CSquare* square) {
    if (!square) return;
    // A copy, so the loop doesn't depend on the square's own list staying unchanged during the
    // healing.
    const std::vector<CGroup*> groups = square->GetGroups();
    for (CGroup* g : groups) VisitGroupCreatures(g);
}

int HealGroupByClass(CGroup* group, int houseMask, int classMask, int n) {
    int total = 0;
    for (QVCreature* c = group ? group->GetFirstCreature() : nullptr; c; c = c->GetNext())
        if (IsOfHouseAndClass(c, houseMask, classMask)) total += HealCreature(c, n);
    return total;
}

int HealSquareByClass(CSquare* square, int houseMask, int classMask, int n) {
    if (!square) return 0;
    int total = 0;
    const std::vector<CGroup*> groups = square->GetGroups();
    for (CGroup* g : groups) total += HealGroupByClass(g, houseMask, classMask, n);
    return total;
}

// The sign of n picks the effect: 3 heals, -3 deals 3 damage through Ding. The -1 that
// HealCreatureFully passes to HealCreature therefore means one point of damage here. Damage
// returns 0, so the result counts healing only.
int HealOrHurtCreature(QVCreature* creature, CSpell* spell, int n) {
    if (!creature) return 0;
    if (n >= 0) return HealCreature(creature, n);
    creature->Ding(nullptr, spell, -n, 12);
    return 0;
}

int SetMaxHitPointsKeepWounds(QVCreature* creature, const StatBlock& block) {
    if (!creature) return 0;
    // Read before the new block goes in, because the wounds must be those under the old maximum. A
    // creature with 3 wounds that gets a maximum of 12 ends at 9 hit points.
    const int wounds = creature->GetWounds();
    creature->SetStatBlock(block);
    creature->SetHitPoints(creature->GetMaxHitPoints() - wounds);
    return wounds;
}

int SetMaxHitPointsKeepWounds(QVCreature* creature, int maxHitPoints) {
    if (!creature) return 0;
    // Starts from the creature's current stats, so only the maximum changes.
    StatBlock block = creature->GetStats();
    block.maxHitPoints = maxHitPoints;
    return SetMaxHitPointsKeepWounds(creature, block);
}

void DamageGroupCreatures(CGroup* group, int base, int spread, CSpell* spell, QVCreature* spared,
                          int damageFlags) {
    if (!group) return;
    // The chain as it stands: a blow may take a creature out of it.
    std::vector<QVCreature*> creatures;
    for (QVCreature* c = group->GetFirstCreature(); c; c = c->GetNext()) creatures.push_back(c);
    // Covers the whole loop, since every blow is dealt in the name of the same spell.
    SSpellHold hold(spell);
    for (QVCreature* c : creatures) {
        if (c == spared) continue;
        // Each struck creature gets its own draw. With a spread of 0 there is no draw, and the
        // spared creature is skipped before this point, so neither advances the shared sequence.
        const int d = spread != 0 ? SharedRandom(static_cast<unsigned>(spread + 1)) : 0;
        c->Ding(nullptr, spell, base + d, damageFlags);
    }
}

QVCreature* MostWoundedCreature(CGroup* group, const QVCreature* excluded) {
    QVCreature* most = nullptr;
    // Below zero, so an unwounded creature can still be chosen. The strict comparison keeps the
    // earlier creature on a tie: wounds of 0, 2, 2 pick the second in the chain.
    int wounds = -1;
    for (QVCreature* c = group ? group->GetFirstCreature() : nullptr; c; c = c->GetNext()) {
        if (c == excluded) continue;
        if (const int w = c->GetWounds(); w > wounds) {
            wounds = w;
            most = c;
        }
    }
    return most;
}

QVCreature* MostWoundedGroupMate(QVCreature* creature) {
    return creature ? MostWoundedCreature(creature->GetGroup(), creature) : nullptr;
}

// --- Names.

std::string SpellNameText(const CSpell* spell) {
    return spell ? spell->GetName() : std::string();
}

std::string MonsterNameText(const QVCreature* creature) {
    return creature ? creature->GetName() : std::string();
}

// Tries three sources in turn: a monster's own name, the catalogue name of a nonzero inspection
// card, then the race name of the house. A card with an empty name falls through to the race.
std::string CreatureNameText(QVCreature* creature) {
    if (!creature) return {};
    if (creature->IsMonster()) return MonsterNameText(creature);
    if (const int card = creature->GetInspectionCardId(); card != 0) {
        std::string name = SpellCatalogue::Name(card);
        if (!name.empty()) return name;
    }
    return RaceNameOfHouseBit(creature->GetHouseBit());
}

std::string GroupNameText(const CGroup* group) {
    // An empty group passes null on, which gives an empty text.
    return group ? CreatureNameText(group->GetFirstCreature()) : std::string();
}

std::string CreatureStatsText(QVCreature* creature) {
    if (!creature) return {};
    return FormatDamageAndArmor(AttackSummary::Make(creature), creature->GetArmor());
}

// A matching spell without a name doesn't end the search; the next match is tried.
std::string RevealedSpellName(const CSpellTarget* target, int spellType, int targetKind) {
    for (const SpellRef& s : AttachedSpells(target)) {
        if (!s->GetRevealFlag() || s->GetSpellType() != spellType ||
            s->GetTargetType() != targetKind)
            continue;
        std::string name = s->GetName();
        if (!name.empty()) return name;
    }
    return {};
}

std::string FirstProperName(const CSpellTarget* target) {
    // The pointer is tested before its first character is read, so null and empty names are both
    // passed over.
    for (const SpellRef& s : AttachedSpells(target))
        if (const char* name = s->GetProperName(); name && *name) return name;
    return {};
}

// The first attached spell other than 4135 decides the answer, because every path after that skip
// returns. A conjuration listed behind some other spell therefore gives 0, as does an infectious
// copy.
int RemainingConjurationTurns(const CSpellTarget* target) {
    for (const SpellRef& s : AttachedSpells(target)) {
        if (s->GetNumber() == 4135) continue;
        if (!s->GetRevealFlag() || s->GetSpellType() != CSpell::kConjuration) return 0;
        auto* infectious = dynamic_cast<CInfectiousCreatureSpell*>(s.get());
        if (infectious && infectious->IsCopy()) return 0;
        return s->GetRemainingTurns();
    }
    return 0;
}

// --- Moves and control.

namespace {

// Callers change the move first, so this logs its new state. A missing move, source or destination
// is written as (-1, -1).
void RecordMove(CGroup* group) {
    CGroupMove* move = group->GetMove();
    CSquare* from = move ? move->GetSource() : nullptr;
    CSquare* to = move ? move->GetDestination() : nullptr;
    LogKernelRecord(SKioMoveGroup(from ? from->GetPosition() : CPoint(-1, -1),
                                  to ? to->GetPosition() : CPoint(-1, -1)));
}

} // namespace

void CompleteGroupMoveTo(CGroup* group, CSquare* square) {
    if (!group) return;
    // Set before the controller receives the group, so the destination is already in place when
    // SetMove runs.
    if (CGroupMove* move = group->GetMove()) move->SetDestination(square);
    if (CPlayer* controller = group->GetController()) controller->SetMove(group);
    RecordMove(group);
}

void CancelGroupMoveLogged(CGroup* group) {
    if (!group) return;
    group->CancelMove();
    if (CPlayer* controller = group->GetController()) controller->RemoveMove(group);
    RecordMove(group);
}

// Takes the group off every owning player among the three before adding it to the new one, so two
// of them don't list it at once. A null player leaves it unowned and returns 0, but the sprite is
// still updated.
int TransferGroupToPlayer(CGroup* group, CPlayer* player) {
    if (!group) return 0;
    if (IFWKernel* kernel = GetKernel())
        for (int i = 0; i < 3; ++i)
            if (CPlayer* p = kernel->GetPlayer(i); p && p->OwnsGroup(group)) p->RemoveGroup(group);
    if (player) player->AddGroup(group);
    group->UpdateSprite(14);
    return player ? 1 : 0;
}

bool GiveGroupToPlayer(QVCreature* creature, CGroup* group, CPlayer* player) {
    // Exactly one of the two must be given; both or neither is refused. The missing one is then
    // filled in from the other.
    if ((creature != nullptr) == (group != nullptr)) return false;
    if (group)
        creature = group->GetFirstCreature();
    else
        group = creature->GetGroup();
    if (!group || !IsGroupListedByAnyPlayer(group)) return false;
    if (!group->IsBot()) group->CancelMove();
    // Without a named player the group goes to the creature's controller, and nothing is
    // transferred if that player already owns it.
    if (!player) player = creature ? creature->GetController() : nullptr;
    if (!player || player->OwnsGroup(group)) return false;
    TransferGroupToPlayer(group, player);
    return true;
}

int CopyRemainingTurnsToGroupMates(const CSpell* spell) {
    QVCreature* own = spell ? spell->GetCreature() : nullptr;
    CGroup* group = own ? own->GetGroup() : nullptr;
    // A null spell also ends here, since it leaves both own and group null; the loop can then use
    // the spell without another test.
    if (!group) return 0;
    int copied = 0;
    for (QVCreature* c = group->GetFirstCreature(); c; c = c->GetNext()) {
        if (c == own) continue;
        // Matches by spell number, and mates without such a spell are not counted.
        if (CSpell* mate = c->FindSpell(spell->GetNumber())) {
            mate->SetRemainingTurns(spell->GetRemainingTurns());
            ++copied;
        }
    }
    return copied;
}
