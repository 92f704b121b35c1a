/*
 * Works out how many attacks a creature gets and whom it strikes. ChooseVictim and
 * ChooseCreatureTarget reach the enemy through the creature's group and its opponent link, list
 * the living there and settle equal candidates with SharedDraw. Results are stored on the creature
 * as its victim or attacks left, except that ChooseCreatureTarget only returns its pick. The
 * number and order of draws matter, because the randomizer is shared.
 */
#include "model/battle_victims.h"

#include <algorithm>
#include <tuple>
#include <vector>

#include "foundation/randomizer.h"
#include "kernel/iface/game_context.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/model_rules.h"
#include "model/rule_constants.h"
#include "spells/event_codes.h"

namespace {

// 0..n-1 from one shared draw; no draw for n <= 1.
int SharedDraw(int n) {
    // A single candidate costs no draw, and without a randomizer the first candidate is taken.
    if (n <= 1) return 0;
    QVRandomizer* random = GetSharedRandomizer();
    return random ? static_cast<int>(random->Draw(static_cast<std::uint32_t>(n - 1), "SRandom"))
                  : 0;
}

std::vector<QVCreature*> Living(CGroup* group) {
    std::vector<QVCreature*> out;
    out.reserve(MaxCreaturesPerGroup());
    if (!group) return out;
    for (QVCreature* c : group->Walk())
        if (c->IsAlive()) out.push_back(c);
    return out;
}

bool CarriesCover(QVCreature* c) {
    for (int number : {124, 36, 4157, 867})
        if (c->FindSpell(number)) return true;
    return false;
}

} // namespace

namespace battle_rules {

bool CanAttack(QVCreature* creature) {
    return creature && creature->IsAlive() && creature->GetAttacksLeft() > 0;
}

void ResetForBattle(QVCreature* creature) {
    creature->SetVictim(nullptr);
    creature->SetMisses(SureHitMissCount());
}

void DropMissileVictim(QVCreature* creature) {
    if (creature->HasMissileWeapon()) creature->SetVictim(nullptr);
}

std::pair<int, int> SplitAttacks(QVCreature* creature) {
    int n = creature->GetAttacksPerTurn();
    int type = 0;
    creature->AlterCreatureInt(ALTER_TYPE, creature, &type);
    if (type == 3) return {n / 2, (n + 1) / 2};
    if (creature->HasMissileWeapon()) return {0, n};
    return {n, 0};
}

// With type 3 and five attacks, the missile share gives 3, and the hand share adds 2 only if the
// flavour has the first-round flag.
void SetFirstRoundAttacks(QVCreature* creature) {
    auto [hand, missile] = SplitAttacks(creature);
    int attacks = missile;
    if (creature->GetWeaponFlavour(0) & kFlavourHandInFirstRound) attacks += hand;
    creature->SetAttacksLeft(attacks);
}

void PairHandFighters(CGroup* a, CGroup* b) {
    auto hand = [](CGroup* g) {
        std::vector<QVCreature*> out;
        for (QVCreature* c : Living(g))
            if (!c->HasMissileWeapon()) out.push_back(c);
        return out;
    };
    std::vector<QVCreature*> la = hand(a), lb = hand(b);
    std::vector<QVCreature*>& shorter = la.size() < lb.size() ? la : lb;
    // Entry i is swapped with one of 0 to i, so a list of three costs two draws. When both lists
    // are equally long, lb is the one shuffled.
    for (std::size_t i = 1; i < shorter.size(); ++i)
        std::swap(shorter[i],
                  shorter[static_cast<std::size_t>(SharedDraw(static_cast<int>(i) + 1))]);
    // Creatures of the longer list beyond this count keep the victim they had.
    std::size_t n = std::min(la.size(), lb.size());
    for (std::size_t i = 0; i < n; ++i) {
        la[i]->SetVictim(lb[i]);
        lb[i]->SetVictim(la[i]);
    }
}

void PrepareVictims(CGroup* group) {
    std::vector<QVCreature*> living = Living(group);
    // The passes stay separate so that every hand preview is made before the first choice is
    // ranked. Life is tested again in the last pass because the list was built before the other
    // two.
    for (QVCreature* c : living) c->EnsureVictim();
    for (QVCreature* c : living) c->PreviewOnVictim(kFlavourHand);
    for (QVCreature* c : living)
        if (c->IsAlive()) ChooseVictim(c);
}

void ChooseVictim(QVCreature* creature) {
    CGroup* group = creature->GetGroup();
    CGroup* opponent = group ? group->GetOpponent() : nullptr;
    if (!opponent || !opponent->GetFirstCreature()) return;
    std::vector<QVCreature*> candidates = Living(opponent);
    if (candidates.empty()) return;
    int flavour = creature->GetWeaponFlavour(0);
    int damage = creature->DamageForFlavour(flavour);
    bool coverCounts = (flavour & 2) && !(flavour & 4);
    // The smallest key wins, field by field. The field killable is 0 for a creature the damage
    // would finish: armour 1, hit points 3 and damage 4 leave 0, which is below 1. Negated values
    // put higher armour and higher weapon damage first, while fewer hit points come first as they
    // are.
    struct Key {
        int cover, killable, armour, hitPoints, weapon;
    };
    auto keyOf = [&](QVCreature* c) {
        return Key{coverCounts && CarriesCover(c) ? 1 : 0,
                   c->GetShownArmor() + c->GetShownHitPoints() - damage < 1 ? 0 : 1, -c->GetArmor(),
                   c->GetHitPoints(), -c->GetWeaponDamage()};
    };
    std::vector<std::pair<Key, QVCreature*>> ranked;
    for (QVCreature* c : candidates) ranked.emplace_back(keyOf(c), c);
    auto less = [](const Key& x, const Key& y) {
        return std::tie(x.cover, x.killable, x.armour, x.hitPoints, x.weapon) <
               std::tie(y.cover, y.killable, y.armour, y.hitPoints, y.weapon);
    };
    std::stable_sort(ranked.begin(), ranked.end(),
                     [&](const auto& x, const auto& y) { return less(x.first, y.first); });
    // Counts the equals at the front: two equal best keys and a worse third give 2, so the draw is
    // between the first two.
    std::size_t run = 1;
    while (run < ranked.size() && !less(ranked[0].first, ranked[run].first)) ++run;
    QVCreature* victim = ranked[static_cast<std::size_t>(SharedDraw(static_cast<int>(run)))].second;
    creature->SetVictim(victim);
    creature->PreviewOnVictim(kFlavourHand | kFlavourMissile);
}

bool EnsureOrChooseVictim(QVCreature* creature) {
    if (creature->GetVictim() || creature->EnsureVictim()) return true;
    if (creature->HasMissileWeapon())
        ChooseVictim(creature);
    else
        creature->FindVictim();
    if (creature->GetVictim()) return true;
    // With no attacks left the creature fails CanAttack, so it is not asked again for a victim it
    // cannot get.
    creature->SetAttacksLeft(0);
    return false;
}

QVCreature* ChooseCreatureTarget(QVCreature* creature, int houseMask, int classMask) {
    CGroup* group = creature ? creature->GetGroup() : nullptr;
    CGroup* opponent = group ? group->GetOpponent() : nullptr;
    if (!opponent) return nullptr;
    std::vector<QVCreature*> matching;
    for (QVCreature* c : Living(opponent))
        if (IsOfHouseAndClass(c, houseMask, classMask)) matching.push_back(c);
    if (matching.empty()) return nullptr;
    return matching[static_cast<std::size_t>(SharedDraw(static_cast<int>(matching.size())))];
}

} // namespace battle_rules
