/*
 * Finds the square, group, creature or player that a spell concerns, and applies small effects
 * there such as adding novices, building a town or healing. SquareOf is the shared step from a
 * target to its square, and FirstCreatureIs the shared class test, so a group is judged by its
 * first creature alone. No state is kept between calls. A gap in a chain such as spell, creature,
 * group, square usually ends in null, false or a neutral answer instead of a failure.
 */
#include "cards/ambervale_i/virtue_layer_support.h"

#include "interfaces/fw_ui.h"
#include "interfaces/game_context.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/model_rules.h"
#include "model/recruit_factory.h"
#include "model/rules_creatures.h"
#include "model/rules_players.h"
#include "model/rules_terrain.h"
#include "model/square.h"
#include "model/vocabulary.h"
#include "spells/event_codes.h"
#include "spells/spell.h"
#include "spells/spell_cost.h"
#include "spells/spell_links.h"
#include "spells/spell_target.h"

namespace VirtueLayers {

void AddNovicesAtTarget(CSpell* spell, int count, int houseBit) {
    // Only a target that is itself a square counts here; unlike SquareOf, this does not go from a
    // group to the square it stands on.
    CSquare* square = spell ? SpellBoard::AsSquare(spell->GetTarget()) : nullptr;
    if (CRecruitFactory* structure = square ? square->GetFactory() : nullptr)
        structure->AddNovices(count, houseBit, true);
}

CSquare* SquareOf(CSpellTarget* target) {
    if (CSquare* square = SpellBoard::AsSquare(target)) return square;
    if (auto* group = dynamic_cast<CGroup*>(target)) return group->GetSquare();
    return nullptr;
}

// The target's own square comes first. SquareOfSpellTarget is asked only when the target is
// neither a square nor a group standing on one.
CSquare* SpellSquare(const CSpell* spell) {
    if (!spell) return nullptr;
    if (CSquare* square = SquareOf(spell->GetTarget())) return square;
    return SquareOfSpellTarget(spell);
}

bool OffHomeBase(CSpellTarget* target) {
    CSquare* square = SquareOf(target);
    // A target without a square counts as off the home base, so callers that need a real square
    // must check for it themselves.
    return !square || square->GetKeepPart() == -1;
}

// A group target is decided by its own square and the spell is not looked at. For any other
// target, null included, the square of the spell's creature decides.
bool TargetInStructure(const CSpell* spell, CSpellTarget* target) {
    if (auto* group = dynamic_cast<CGroup*>(target)) {
        CSquare* square = group->GetSquare();
        return square && square->GetFactory();
    }
    QVCreature* creature = spell ? spell->GetCreature() : nullptr;
    CGroup* group = creature ? creature->GetGroup() : nullptr;
    CSquare* square = group ? group->GetSquare() : nullptr;
    return square && square->GetFactory();
}

void CreateTownFor(CSpell* spell, CSquare* square, int flags, int ownerCode) {
    if (!spell || !square) return;
    // The square change of kind 3: a town, and the colony marker for the
    // spell's owner; flags 8 stop after building and redraw the square.
    ApplyColonyChange(square, spell, flags, 3, ownerCode);
}

bool TestGroup(const CSpell* spell, CGroup* group, int relation, int classMask) {
    if (!group) return false;
    // Relation 7 accepts every player. Otherwise the group's controller, not its owner, is
    // compared with the player of the spell's target or the spell's owner.
    if (relation != 7 &&
        !PlayersRelate(relation, group->GetController(), PlayerOfSpellTargetOrOwner(spell)))
        return false;
    return FirstCreatureIs(group, 4095, classMask);
}

bool FirstCreatureIs(CGroup* group, int houseMask, int classMask) {
    QVCreature* first = group ? group->GetFirstCreature() : nullptr;
    return first && ::IsOfHouseAndClass(first, houseMask, classMask);
}

CGroup* GroupOfClass(CSquare* square, int classMask) {
    CGroup* group = square ? square->GetGroup() : nullptr;
    return FirstCreatureIs(group, 4095, classMask) ? group : nullptr;
}

// Dead creatures are left out. The pointers are collected before the caller acts, so the caller
// need not follow GetNext while it changes the group.
std::vector<QVCreature*> Creatures(const CGroup* group) {
    std::vector<QVCreature*> out;
    for (QVCreature* c = group ? group->GetFirstCreature() : nullptr; c; c = c->GetNext())
        if (c->IsAlive()) out.push_back(c);
    return out;
}

CGroup* EnemyOfSpellGroup(const CSpell* spell) {
    QVCreature* creature = spell ? spell->GetCreature() : nullptr;
    CGroup* group = creature ? creature->GetGroup() : nullptr;
    return group ? group->GetOpponent() : nullptr;
}

bool IsCostOf(const CSpell* costed, const CSpell* self, int whose) {
    return costed && self && costed->GetOwner() == PlayerForRelation(whose, self);
}

// Only the client whose local player is the one affected redraws its bar; on the other client this
// does nothing.
void RefreshCostsIfLocal(const CSpell* self, int whose) {
    if (!IsLocalPlayer(PlayerForRelation(whose, self))) return;
    if (IFWUI* ui = GetGameUI()) ui->RefreshGroupBar();
}

void HouseDelta(CSpellCost& delta, int houseBit, int first, int second) {
    delta.Set(HouseIndexFromBit(houseBit), first, second, -1);
    delta.SetHouse(0);
}

bool IsOfHouseAndClass(QVCreature* creature, int houseMask, int classMask) {
    // The leading :: picks the global rule. Without it the name would also find this wrapper
    // itself.
    return creature && ::IsOfHouseAndClass(creature, houseMask, classMask);
}

// Asks the destination how it answers a group planning to enter, with the spell's own square as
// the origin argument. A null destination gives 5, so it refuses nothing.
int AnswerOfEntering(CSpell* spell, CGroup* group, CSquare* destination) {
    if (!destination) return 5;
    return destination->NotifyGroupSquareEvent(ON_PLAN_ENTER, group, SpellSquare(spell));
}

bool HasMissileWeapon(const CSpell* spell) {
    QVCreature* creature = spell ? spell->GetCreature() : nullptr;
    return creature && creature->HasMissileWeapon();
}

bool IsRestoring() {
    return SpellGame::IsRestoring();
}

void FullyHeal(CSpell* spell) {
    if (QVCreature* creature = spell ? spell->GetCreature() : nullptr) HealCreature(creature, -1);
}

bool CreatureHoldsSpell(const CSpell* spell, int number) {
    QVCreature* creature = spell ? spell->GetCreature() : nullptr;
    return creature && creature->FindSpell(number);
}

bool OwnerRelatesToTarget(const CSpell* spell, int relation) {
    // The spell's owner is the first player and the target's player the second, whereas TestGroup
    // puts the group's controller first.
    return spell && PlayersRelate(relation, spell->GetOwner(), PlayerOfSpellTarget(spell));
}

} // namespace VirtueLayers
