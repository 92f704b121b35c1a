/*
 * Makes recruits and moves creatures between groups. The making functions narrow down step by
 * step: a square or a player is resolved to a group, the random draws settle house and kind, and
 * MakeRecruitForGroup makes the creature. The exchanges are built from LeaveGroup followed by
 * JoinGroup, and RetireGroupIfEmpty runs once a group may have lost its last creature. Leaving
 * ends spells and can take the creature out of play, so IsRemoved is tested before it is placed
 * anywhere else.
 */
#include "model/rules_recruits.h"

#include <cmath>
#include <string>
#include <vector>

#include "interfaces/fw_kernel.h"
#include "interfaces/fw_ui.h"
#include "interfaces/game_context.h"
#include "interfaces/player.h"
#include "model/battle.h"
#include "model/creation.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/model_rules.h"
#include "model/recruit_factory.h"
#include "model/rules_casting.h"
#include "model/rules_creatures.h"
#include "model/rules_groups.h"
#include "model/rules_players.h"
#include "model/shared_random.h"
#include "model/square.h"
#include "spells/event_codes.h"
#include "spells/spell.h"

namespace {

// The unit class sits above the low twelve bits: 0x1000 >> 12 is 1 for a swordsman and 0x2000 >>
// 12 is 2 for an archer.
constexpr int kSwordsmanKind = 0x1000;
constexpr int kArcherKind = 0x2000;

// A chance given as a fraction, as a whole percentage: the rules compare
// integers only, so both clients decide alike.
int Percent(double chance) {
    // Written as a negation so that a NaN, which fails every comparison, also answers 0 and never
    // reaches lround.
    if (!(chance > 0)) return 0;
    if (chance >= 1) return 100;
    // Rounded, not cut off: 0.29 * 100 is slightly below 29 in a double, and a plain cast would
    // make it 28.
    return static_cast<int>(std::lround(chance * 100));
}

// Group spells that stay with the group: one whose mother lives on
// another creature of it, or one without a mother at all.
bool StaysWithGroup(const CSpell* spell, const QVCreature* creature) {
    // With neither bit 4 nor bit 8 in its target type, a spell does not count as a group spell and
    // is left on the creature.
    if (!(spell->GetTargetType() & 12)) return false;
    const CSpell* mother = spell->GetMother();
    return !mother || mother->GetCreature() != creature;
}

} // namespace

// --- Recruits and groups.

QVCreature* MakeRecruitForGroup(CGroup* group, CSquare* square, int houseBit, int kind,
                                int joinMode) {
    if (!group) return nullptr;
    return MakeCreatureOnSquare(group->GetController(), square, kind >> 12, houseBit, group,
                                joinMode);
}

QVCreature* MakeRandomRecruit(CGroup* group, int houseBit, int kind, double houseChangeChance,
                              double swordsmanChance, int joinMode) {
    if (!group) return nullptr;
    if (houseBit == 0) {
        // A house drawn here is final: the change chance is looked at only for a house the caller
        // named.
        houseBit = RandomHouseBit();
    } else if (houseChangeChance > 0) {
        // The draw is made whenever the chance is positive, so both clients
        // stay in step whatever it decides.
        const int r = SharedRandom(100);
        // The draw is 0 to 99, so a chance of 0.7 wins on 0 to 69, and a chance of 1 wins on every
        // draw.
        if (Percent(houseChangeChance) > r) houseBit = RandomOtherHouseBit(houseBit);
    }
    // This draw is made even for a chance of 0 or 1, where it cannot alter the outcome. It comes
    // after the house draws, and that order must stay the same on both clients.
    if (kind == 0) {
        const int r = SharedRandom(100);
        kind = Percent(swordsmanChance) > r ? kSwordsmanKind : kArcherKind;
    }
    return MakeRecruitForGroup(group, group->GetSquare(), houseBit, kind, joinMode);
}

QVCreature* MakeRecruitOnSquare(CSquare* square, int houseBit, int kind, double houseChangeChance,
                                double swordsmanChance) {
    if (!square) return nullptr;
    // A group on the square comes first. If its spells refuse the recruit the answer is null, and
    // the structure is not tried instead.
    if (CGroup* group = square->GetGroup())
        return MakeRandomRecruit(group, houseBit, kind, houseChangeChance, swordsmanChance, -1);
    CRecruitFactory* structure = square->GetFactory();
    if (!structure) return nullptr;
    CGroup* group = CreateGroupWithRecruits(structure->GetOwner(), square, houseBit, kind,
                                            houseChangeChance, swordsmanChance, 1);
    return group ? group->GetFirstCreature() : nullptr;
}

CGroup* CreateGroupWithRecruits(CPlayer* player, CSquare* square, int houseBit, int kind,
                                double houseChangeChance, double swordsmanChance, int count) {
    if (!player || !square) return nullptr;
    CGroup* group = CreateGroupOnSquare(player, square);
    if (!group) return nullptr;
    // Drawn once, before the loop. A house of 0 would instead be drawn anew for each recruit, and
    // a positive change chance can still move single recruits to another house.
    if (houseBit == kAnyHouseForGroup) houseBit = RandomHouseBit();
    for (int i = 0; i < count; ++i)
        MakeRandomRecruit(group, houseBit, kind, houseChangeChance, swordsmanChance, -1);
    // Every recruit refused: no empty group stays on the board.
    if (!group->GetFirstCreature()) {
        RetireGroupIfEmpty(group);
        return nullptr;
    }
    return group;
}

QVCreature* AddRecruitToGroupIfRoom(CGroup* group, int houseBit, int kind) {
    // House and kind are used as given: a 0 is not replaced by a random choice as in
    // MakeRandomRecruit.
    if (!group || !GroupCanTakeRecruit(group)) return nullptr;
    return MakeRecruitForGroup(group, group->GetSquare(), houseBit, kind, -1);
}

// --- Membership and exchange.

CGroup* LeaveGroup(QVCreature* creature, CSpell* speaker, int* position) {
    if (!creature) return nullptr;
    CGroup* group = creature->GetGroup();
    // Read before the creature is taken out, because a partner may later be put into this very
    // place.
    if (position) *position = creature->IndexInGroup();
    const std::string name = CreatureNameText(creature);

    for (const auto& ref : AttachedSpells(creature)) {
        CSpell* spell = ref.get();
        if (spell->HasEnded()) continue;
        // A mother is only told to update its children; it is not ended here, even where
        // StaysWithGroup would answer true.
        if (spell->IsMother())
            spell->UpdateChildren();
        else if (StaysWithGroup(spell, creature))
            spell->ExpireNow();
    }

    // The old group is answered on this path too, so a non-null answer does not mean the creature
    // may be placed elsewhere. Neither the removal nor the battle update below has run.
    if (creature->IsRemoved()) {
        ShowPlayerMessageString(speaker, name + " died while leaving its group!", 2, 20);
        return group;
    }
    if (group) group->RemoveCreature(creature);
    UpdateBattleMembership(creature);
    return group;
}

// The creature must have left its earlier group already; nothing here takes it out of one.
bool JoinGroup(QVCreature* creature, CGroup* group, int position) {
    if (!creature || !group || !creature->IsAlive()) return false;
    // The controller changes first, so that the revalidation below judges the creature's spells
    // under its new player and in its new group.
    creature->SetController(group->GetController());
    group->AddCreature(creature, position);
    Revalidate(creature, nullptr);
    group->SpreadInfections();
    return true;
}

CGroup* SplitCreatureIntoNewGroup(QVCreature* creature, CSpell* speaker) {
    if (!creature) return nullptr;
    CGroup* old = LeaveGroup(creature, speaker, nullptr);
    // Covers a creature that had no group as well as one that left play; no new group is made for
    // either.
    if (!old || creature->IsRemoved()) return nullptr;
    CSquare* square = old->GetSquare();
    CGroup* fresh = CGroup::ConstructForPlayer(old->GetController(), square);
    JoinGroup(creature, fresh, -1);
    RetireGroupIfEmpty(old);
    if (square) square->SetGroup(fresh);
    return fresh;
}

// A creature that leaves play on leaving ends the exchange: its partner
// stays, or goes back to the place it has just left, so no living creature
// is put into a group that left the board with it.
void SwapCreatures(QVCreature* x, QVCreature* y, CSpell* spell) {
    if (!x || !y || !x->GetGroup() || !y->GetGroup()) return;
    int px = -1, py = -1;
    CGroup* gx = LeaveGroup(x, spell, &px);
    if (x->IsRemoved()) return;
    CGroup* gy = LeaveGroup(y, spell, &py);
    if (y->IsRemoved()) {
        JoinGroup(x, gx, px);
        return;
    }
    JoinGroup(x, gy, py);
    // JoinGroup refuses a creature that is not alive, which can leave the group empty, hence the
    // check after each join.
    RetireGroupIfEmpty(gy);
    JoinGroup(y, gx, px);
    RetireGroupIfEmpty(gx);
}

int MoveCreatureInto(QVCreature* c, QVCreature* p, CSpell* spell) {
    if (!c || !p || !c->GetGroup() || !p->GetGroup()) return 0;
    int pp = -1;
    CGroup* gp = LeaveGroup(p, spell, &pp);
    if (p->IsRemoved()) return 0;
    // p joins before c leaves, so c's group keeps a creature even when c was alone in it. p's own
    // group has no such cover and stands throughout only if p had company.
    const bool pJoined = JoinGroup(p, c->GetGroup(), -1);
    CGroup* gc = LeaveGroup(c, nullptr, nullptr);
    RetireGroupIfEmpty(gc);
    // If c does not survive leaving, p stays where it now is and p's old group is retired if
    // nobody is left in it.
    const bool cJoined = !c->IsRemoved() && JoinGroup(c, gp, pp);
    RetireGroupIfEmpty(gp);
    return pJoined && cJoined ? 1 : 0;
}

// The moves name no speaking spell here.
int SwapWithPlaceholder(QVCreature* x, QVCreature* y, CSpell* /*spell*/) {
    if (!x || !y) return 0;
    CGroup* gx = x->GetGroup();
    // Join mode 1 places the placeholder without asking the group's spells, which might otherwise
    // refuse it.
    QVCreature* placeholder =
        gx ? MakeRecruitForGroup(gx, gx->GetSquare(), 1, kSwordsmanKind, 1) : nullptr;
    const int answer = MoveCreatureInto(y, x, nullptr);
    // Kicked whatever the move answered, so a failed exchange leaves no placeholder behind.
    if (placeholder) placeholder->Kick(nullptr, nullptr, 4);
    return answer;
}

void ExchangeCreatures(QVCreature* x, QVCreature* y, CSpell* spell) {
    if (!x || !y) return;
    const CGroup* gx = x->GetGroup();
    const CGroup* gy = y->GetGroup();
    const int a = gx ? gx->CountLivingCreatures() : 0;
    const int b = gy ? gy->CountLivingCreatures() : 0;
    // With counts 3 and 1, x can be spared and goes first, then y follows; with 1 and 3 it is the
    // other way round; with 1 and 1 neither can be spared and the placeholder steps in.
    if (a >= 2 && b >= 2)
        SwapCreatures(x, y, spell);
    else if (a >= 2)
        MoveCreatureInto(y, x, spell);
    else if (b < 2)
        SwapWithPlaceholder(x, y, spell);
    else
        MoveCreatureInto(x, y, spell);
}

int UpdateBattleMembership(QVCreature* creature) {
    if (!creature) return 0;
    int answer = 0;
    IFWKernel* kernel = GetKernel();
    if (CBattle* battle = kernel ? kernel->GetBattle() : nullptr) {
        answer = battle->UpdateCombatant(creature);
        if (answer == -1) {
            creature->SendEvent(ON_END_COMBAT);
        } else if (answer == 1) {
            if (IFWUI* ui = GetGameUI()) ui->RefreshPaneOf(creature->GetGroup());
        }
    }
    // Runs without a battle as well, since a walk over the group can be under way at any time.
    CGroup::ExtendRunningIterations(creature);
    return answer;
}

// --- Structures.

int RemoveAllNovices() {
    IFWKernel* kernel = GetKernel();
    if (!kernel) return 0;
    int removed = 0;
    for (int i = 0; i < 3; ++i) {
        CPlayer* player = kernel->GetPlayer(i);
        if (!player) continue;
        // A copy: clearing novices must not change the list under the walk.
        const std::vector<CSquare*> squares = player->GetFactorySquares();
        for (CSquare* square : squares) {
            CRecruitFactory* structure = square ? square->GetFactory() : nullptr;
            if (!structure) continue;
            const int count = structure->NoviceCount();
            if (count <= 0) continue;
            // Clearing redraws the square when the owner is the local player.
            structure->ClearNovices();
            removed += count;
        }
    }
    return removed;
}
