/*
 * Carries out the model work behind the Despair layer templates. A layer first turns its spell or
 * target into a group or square, then hands that to a function here which damages, moves, casts or
 * tests through the shared rules. A missing creature, group or square mostly ends as null, false
 * or no action, so the templates need few checks of their own. No state is kept between calls.
 */
#include "cards/ambervale_i/despair_layer_support.h"

#include "cards/ambervale_i/body_layer_support.h"
#include "model/attack_split.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/model_rules.h"
#include "model/recruit_factory.h"
#include "model/rules_creatures.h"
#include "model/rules_groups.h"
#include "model/rules_moves.h"
#include "model/rules_players.h"
#include "model/rules_terrain.h"
#include "model/square.h"
#include "spells/spell.h"

namespace DespairLayers {

CGroup* GroupOf(CSpellTarget* target) {
    if (auto* group = dynamic_cast<CGroup*>(target)) return group;
    if (auto* square = dynamic_cast<CSquare*>(target)) return square->GetGroup();
    return nullptr;
}

// The conversion needs the full definition of CGroup, so it is done here for templates that may
// see only a forward declaration.
CSpellTarget* AsTarget(CGroup* group) {
    return group;
}

// Both outputs are written even on failure. Success depends on the group alone, so callers must
// still test the opponent for null.
bool HostGroups(const CSpell* spell, CGroup*& group, CGroup*& opponent) {
    QVCreature* creature = spell ? spell->GetCreature() : nullptr;
    group = creature ? creature->GetGroup() : nullptr;
    opponent = group ? group->GetOpponent() : nullptr;
    return group != nullptr;
}

void ShowAtSquareOf(CSpell* spell, CSpellTarget* target) {
    CGroup* group = GroupOf(target);
    ShowTargetEffect(spell, group ? group->GetSquare() : nullptr);
}

void DamageGroup(CSpellTarget* target, int amount, CSpell* spell, QVCreature* spared) {
    // Flags 12 share no bit with the mask 3 that HWhippingBoy tests, so this damage is not
    // redirected.
    if (CGroup* group = GroupOf(target)) DamageGroupCreatures(group, amount, 0, spell, spared, 12);
}

CPlayer* TraineeHelperOwner(const CSpell* spell) {
    return PlayerOfSpellTargetOrOwner(spell);
}

CSpell* CastOnRecruit(CSpell* helper, QVCreature* recruit, CSpell* parent) {
    return CastSpellOnCreatureObject(helper, recruit, parent, 0);
}

CGroup* DefaultGroup(const CSpell* spell) {
    return GroupOfCreatureSpell(spell);
}

bool GroupCarries(const CGroup* group, int number) {
    return GroupMateHasSpell(group, number, nullptr);
}

CSpell* CastOnGroup(CSpell* made, CGroup* group, CSpell* parent) {
    return CastSpellOnGroupObject(made, group, parent, 0);
}

void ClearNovicesAt(CSpell* spell) {
    auto* square = dynamic_cast<CSquare*>(spell->GetTarget());
    if (CRecruitFactory* factory = square ? square->GetFactory() : nullptr) factory->ClearNovices();
}

CGroup* GroupOfSpell(const CSpell* spell) {
    QVCreature* creature = spell ? spell->GetCreature() : nullptr;
    return creature ? creature->GetGroup() : nullptr;
}

CSquare* RandomDestination(CGroup* group, int algorithm, int argument) {
    return RandomDestinationSquare(group, algorithm, argument);
}

void MoveGroupTo(CGroup* group, CSquare* square) {
    if (group && square) CompleteGroupMoveTo(group, square);
}

bool HasAttacks(const CSpell* spell, int melee, int missile) {
    QVCreature* creature = spell ? spell->GetCreature() : nullptr;
    if (!creature) return false;
    SAttackSplit split = AttackSplit(creature);
    // A negative count switches off its side. With melee 1 and missile -1, a split of 1 and 0
    // passes while 0 and 2 fails.
    return (melee < 0 || split.melee >= melee) && (missile < 0 || split.missile >= missile);
}

bool StructureRelates(const CSpell* spell, CSpellTarget* target, int relation) {
    if (!target) return true;
    auto* square = dynamic_cast<CSquare*>(target);
    // A town or a colony: a Quorvel (kind 1) is no such structure.
    const bool town = square && square->HasStructure() &&
                      (square->GetStructureKind() & (CSquare::kTown | CSquare::kColonyTown));
    // Anything but a town or colony leaves the factory null, which fails the test before any
    // owners are compared.
    CRecruitFactory* factory = town ? square->GetFactory() : nullptr;
    return factory && PlayersRelate(relation, spell->GetOwner(), factory->GetOwner());
}

bool IsRestoring() {
    return BodyLayers::IsRestoring();
}

} // namespace DespairLayers
