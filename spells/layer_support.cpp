/*
 * Does the work behind the spell layers' overrides in plain functions that keep no state of their
 * own. Several start from a spell, follow it to its creature and on to the creature's group, and
 * end quietly when the creature or group is missing. The control helpers fit together:
 * ControllerIndexOf reads an index, ResolveControllerIndex turns a layer's setting into one,
 * PlayerOfIndex finds the player and HandOverTo moves the group.
 */
#include "spells/layer_support.h"

#include "interfaces/fw_kernel.h"
#include "interfaces/fw_ui.h"
#include "interfaces/game_context.h"
#include "interfaces/player.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/model_rules.h"
#include "model/monster_templates.h"
#include "model/recruit_factory.h"
#include "model/rules_players.h"
#include "model/square.h"
#include "model/vocabulary.h"
#include "spells/event_codes.h"
#include "spells/spell.h"
#include "spells/spell_links.h"
#include "spells/spell_target.h"

namespace Layers {

void ShowEffect(CSpell* spell) {
    if (!spell) return;
    CSpellTarget* target = spell->GetTarget();
    // A spell with no target set falls back to the one its target kind gives.
    ShowEffectAt(spell, target ? target : TargetOfSpellByKind(spell));
}

void ShowEffectAt(CSpell* spell, CSpellTarget* target) {
    if (spell) ShowTargetEffect(spell, target);
}

int CurrentBattleRound() {
    // A spell made outside any game (the deck editor's card table) is in
    // no battle; that is no fault worth a log line.
    if (!CurrentGame()) return -1;
    IFWKernel* kernel = GetKernel();
    // The leading :: is needed: inside this namespace the bare name would find this function again
    // and recurse without end.
    return kernel && kernel->GetBattle() ? ::CurrentBattleRound() : -1;
}

int RefuseWithName(const CSpell* spell, ReasonList* reasons) {
    if (reasons && spell) reasons->push_back(spell->GetName());
    return 3;
}

std::string CatalogueName(int number) {
    return SpellCatalogue::Name(number);
}

bool HasWalkAbility(QVCreature* creature, int walkBit) {
    return creature && creature->HasWalkAbility(walkBit);
}

// An owner without a player index counts as 2. For who 4, recorded 0 gives 1 and 1 gives 0, while
// any other record, such as -1 or 2, gives 2. The spell is read only when who is 3.
int ResolveControllerIndex(const CSpell* spell, int who, int recorded) {
    if (who == 3) {
        int index = SpellGame::PlayerIndex(spell->GetOwner());
        return index < 0 ? 2 : index;
    }
    if (who == 4) return recorded == 0 ? 1 : recorded == 1 ? 0 : 2;
    return who;
}

int ControllerIndexOf(QVCreature* creature) {
    return creature ? PlayerIndexOf(creature->GetController()) : -1;
}

CPlayer* PlayerOfIndex(int index) {
    // The -1 that ControllerIndexOf gives for no creature therefore ends as no player here.
    return index >= 0 && index <= 2 ? SpellGame::Player(index) : nullptr;
}

void HandOverTo(CSpell* spell, CPlayer* player, CGroup* group) {
    QVCreature* creature = spell ? spell->GetCreature() : nullptr;
    if (!group) group = creature ? creature->GetGroup() : nullptr;
    if (!group || IsOutOfPlay(group)) return;
    // This comes before the ownership test below, so a group that is not a bot loses its move even
    // when it turns out to belong to the player already.
    if (!group->IsBot()) group->CancelMove();
    // With no player given, the creature's controller decides; a group passed in without a
    // creature falls back on its own controller.
    if (!player) player = creature ? creature->GetController() : group->GetController();
    // Stopping here for a group the player already owns keeps it from being added a second time.
    if (!player || player->OwnsGroup(group)) return;
    if (IFWKernel* kernel = GetKernel()) kernel->ForgetGroup(group);
    player->AddGroup(group);
    group->UpdateSprite(14);
}

void SyncCreatureGroup(CSpell* spell) {
    QVCreature* creature = spell ? spell->GetCreature() : nullptr;
    CGroup* group = creature ? creature->GetGroup() : nullptr;
    if (group) group->SyncController(nullptr);
}

bool CreatureLives(const CSpell* spell) {
    return spell && SpellBoard::IsLivingCreature(spell->GetCreature());
}

// On false the budget is left as the caller set it.
bool SaveStepBudget(CSpell* spell, int& budget) {
    QVCreature* creature = spell ? spell->GetCreature() : nullptr;
    CGroup* group = creature ? creature->GetGroup() : nullptr;
    if (!group || !group->GetMoveDescriptor()) return false;
    // The effective descriptor: the group's own through its first
    // creature's spells.
    MoveDescriptor effective = *group->GetMoveDescriptor();
    // The spells alter the local copy, so the group's own descriptor keeps its values; a group
    // with no first creature gives the unaltered budget.
    if (QVCreature* first = group->GetFirstCreature())
        first->AlterMoveDescriptor(ALTER_MOVE_DESCRIPT, first, &effective);
    budget = effective.neighbourhood;
    return true;
}

void SetGroupHuntMode(CSpell* spell, int mode) {
    QVCreature* creature = spell ? spell->GetCreature() : nullptr;
    if (CGroup* group = creature ? creature->GetGroup() : nullptr) group->SetHuntMode(mode);
}

void FillMoveDescriptor(MoveDescriptor* descriptor, int number, int stepBudget) {
    if (!descriptor) return;
    const MoveDescriptor* source = FindMoveDescriptor(number);
    // An unknown number falls back to table entry 0. If that is missing too, only the step budget
    // changes.
    if (!source) source = FindTableMoveDescriptor(0);
    // The table's entry replaces all but the group's own home square and
    // targets.
    auto targets = descriptor->targets;
    auto home = descriptor->home;
    if (source) *descriptor = *source;
    descriptor->targets = targets;
    descriptor->home = home;
    descriptor->neighbourhood = stepBudget;
}

int CreatureHouseBit(const QVCreature* creature) {
    if (!creature) return 0;
    // A monster's house comes as an index and has to be turned into a bit; other creatures hold
    // the bit itself.
    return creature->IsMonster() ? HouseBitFromIndex(creature->GetHouseIndex())
                                 : creature->GetHouseBit();
}

int CreatureUnitClass(const QVCreature* creature) {
    return creature ? const_cast<QVCreature*>(creature)->GetKindWord() : 0;
}

void HealCreature(QVCreature* creature, int n) {
    ::HealCreature(creature, n);
}

void RenewStructureLook(CSpellTarget* target) {
    CSquare* square = SpellBoard::AsSquare(target);
    if (square && square->HasStructure()) square->Redraw(0);
}

void DestroyStructure(CSpellTarget* target) {
    if (CSquare* square = SpellBoard::AsSquare(target)) square->RemoveStructure(true);
}

} // namespace Layers
