/*
 * Settles whom a creature strikes and how many attacks it has left. A victim can come from the
 * creature's own spells answering an event, from the best-key search in ChooseVictim, from pairing
 * the hand fighters of two groups, or from a random pick by house and class. EnsureVictim tries
 * its sources in turn and stops at the first that yields one. The choice is stored on the
 * creature, so a later step can overwrite an earlier one. Shared draws must happen in the same
 * number and order on both clients.
 */
#include "model/victim_choice.h"

#include <algorithm>
#include <tuple>
#include <vector>

#include "model/creature.h"
#include "model/group.h"
#include "model/rule_constants.h"
#include "model/rules_creatures.h"
#include "model/shared_random.h"
#include "spells/event_codes.h"

bool HasVictimAfterEnsure(QVCreature* creature) {
    if (!creature) return false;
    creature->SendCreatureEvent(ON_ENSURE_VICTIM, creature);
    return creature->GetVictim() != nullptr;
}

QVCreature* SetSureHits(QVCreature* creature) {
    if (creature) creature->SetMisses(SureHitMissCount());
    return creature;
}

void FillMissCount(QVCreature* creature) {
    SetSureHits(creature);
}

QVCreature* ResetVictimSureHits(QVCreature* creature) {
    if (creature) creature->SetVictim(nullptr);
    return SetSureHits(creature);
}

void DropVictimIfArcher(QVCreature* creature) {
    if (UsesMissileWeapon(creature)) creature->SetVictim(nullptr);
}

QVCreature* SetAttacksThisRound(QVCreature* creature) {
    if (!creature) return creature;
    // With a split of 2 hand and 1 missile attacks, the creature gets 3 when the flavour bit is
    // set and 1 when it is not.
    auto [hand, missile] = SplitAttacks(creature);
    const bool handAllowed = creature->GetWeaponFlavour(0) & kFlavourHandInFirstRound;
    creature->SetAttacksLeft(missile + (handAllowed ? hand : 0));
    return creature;
}

namespace {

// Candidates in ascending key order are struck first: no cover, killable,
// more armour as spells alter it (whatever blows it absorbed this round),
// fewer hit points, more damage.
using VictimKey = std::tuple<int, int, int, int, int>;

VictimKey KeyOf(QVCreature* c, int flavour, int damage) {
    const bool covered = (flavour & 2) && !(flavour & 4) && HasListedSpell(c);
    // Armour counts as extra hit points here: 5 hit points and 2 armour against 7 damage leave 0,
    // so killable; against 6 damage 1 is left, so not.
    const bool killable = c->GetShownHitPoints() + c->GetShownArmor() - damage < 1;
    // The sort is ascending, so armour and weapon damage are negated to bring their larger values
    // forward.
    return {covered ? 1 : 0, killable ? 0 : 1, -c->GetArmor(), c->GetHitPoints(),
            -c->GetWeaponDamage()};
}

} // namespace

void ChooseVictim(QVCreature* attacker) {
    CGroup* group = attacker ? attacker->GetGroup() : nullptr;
    CGroup* opponent = group ? group->GetOpponent() : nullptr;
    if (!opponent || !opponent->GetFirstCreature()) return;
    std::vector<QVCreature*> candidates = CopyLivingCreatures(opponent);
    if (candidates.empty()) return;
    const int flavour = attacker->GetWeaponFlavour(0);
    const int damage = attacker->DamageForFlavour(flavour);
    std::vector<std::pair<VictimKey, QVCreature*>> keyed;
    for (QVCreature* c : candidates) keyed.emplace_back(KeyOf(c, flavour, damage), c);
    // Only the keys are compared. Letting the pair compare itself would fall back on pointers,
    // which differ between clients; the stable sort keeps equal candidates in list order instead.
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    // Counts the leading entries that share the best key. It starts at 1 because the list is not
    // empty here, so the draw below has at least one choice.
    std::size_t run = 1;
    while (run < keyed.size() && keyed[run].first == keyed.front().first) ++run;
    const int r = SharedRandom(static_cast<unsigned>(run));
    attacker->SetVictim(keyed[static_cast<std::size_t>(r)].second);
    attacker->PreviewOnVictim(kFlavourHand | kFlavourMissile);
}

bool EnsureVictim(QVCreature* creature) {
    if (!creature) return false;
    // A victim already set is kept, and the event is then not sent at all.
    if (creature->GetVictim() || HasVictimAfterEnsure(creature)) return true;
    if (UsesMissileWeapon(creature))
        ChooseVictim(creature);
    else
        creature->FindVictim();
    if (creature->GetVictim()) return true;
    creature->SetAttacksLeft(0);
    return false;
}

void MakeMutualVictims(QVCreature* a, QVCreature* b) {
    if (!a || !b) return;
    a->SetVictim(b);
    b->SetVictim(a);
}

void PairUpCombatants(CGroup* a, CGroup* b) {
    if (!a || !b) return;
    auto handFighters = [](CGroup* g) {
        std::vector<QVCreature*> out;
        for (QVCreature* c : CopyLivingCreatures(g))
            if (UsesHandWeapon(c)) out.push_back(c);
        return out;
    };
    std::vector<QVCreature*> la = handFighters(a), lb = handFighters(b);
    std::vector<QVCreature*>& shorter = la.size() < lb.size() ? la : lb;
    // Each position swaps with itself or an earlier one, so three fighters take two draws, of 2
    // and 3. Fighters of the longer list beyond the shorter one's length get no victim here.
    for (std::size_t i = 1; i < shorter.size(); ++i)
        std::swap(shorter[i],
                  shorter[static_cast<std::size_t>(SharedRandom(static_cast<unsigned>(i + 1)))]);
    for (std::size_t i = 0; i < std::min(la.size(), lb.size()); ++i)
        MakeMutualVictims(la[i], lb[i]);
}

void PrepareGroupVictims(CGroup* group) {
    if (!group) return;
    const std::vector<QVCreature*> creatures = CopyLivingCreatures(group);
    for (QVCreature* c : creatures) HasVictimAfterEnsure(c);
    // The group's own step: hand fighters with a victim preview their blow.
    for (QVCreature* c : creatures)
        if (c->IsAlive()) c->PreviewOnVictim(kFlavourHand);
    // This pass runs last and replaces victims found above whenever the opposing group has a
    // living creature.
    for (QVCreature* c : creatures)
        if (c->IsAlive()) ChooseVictim(c);
}

bool SetRandomVictim(QVCreature* creature, int houseMask, int classMask) {
    if (!creature) return false;
    CGroup* group = creature->GetGroup();
    std::vector<QVCreature*> pool;
    AppendCreaturesOfHouseAndClass(pool, group, houseMask, classMask, creature);
    if (group)
        AppendCreaturesOfHouseAndClass(pool, group->GetOpponent(), houseMask, classMask, creature);
    QVCreature* picked = PickRandomFromVector(pool);
    // An empty-handed pick leaves the earlier victim in place.
    if (picked) creature->SetVictim(picked);
    return picked != nullptr;
}

bool SetRandomVictimAny(QVCreature* creature) {
    // 4095 sets the twelve house bits and 0x7000 the three class bits directly above them.
    return SetRandomVictim(creature, 4095, 0x7000);
}

QVCreature* ChooseTargetForCreature(CGroup* group, int houseMask, int classMask,
                                    const QVCreature* excluded) {
    std::vector<QVCreature*> pool;
    AppendCreaturesOfHouseAndClass(pool, group, houseMask, classMask, excluded);
    return PickRandomFromVector(pool);
}

QVCreature* ChooseCreatureTarget(QVCreature* creature, int houseMask, int classMask) {
    CGroup* group = creature ? creature->GetGroup() : nullptr;
    return group ? ChooseTargetForCreature(group->GetOpponent(), houseMask, classMask, creature)
                 : nullptr;
}
