#include "spells/layer_support.h"

#include "kernel/iface/fw_kernel.h"
#include "kernel/iface/fw_ui.h"
#include "kernel/iface/game_context.h"
#include "spells/spell.h"
#include "spells/spell_links.h"

namespace Layers {

void ShowEffect(CSpell* spell) {
    if (!spell) return;
    IFWUI* ui = GetGameUI();
    if (!ui) return;
    CSpellTarget* target = spell->GetTarget();
    if (!target) target = TargetOfSpellByKind(spell);
    ui->ShowSpellZoom(spell, target, 23);
}

int CurrentBattleRound() {
    return -1;
}

int RefuseWithName(const CSpell* spell, ReasonList* reasons) {
    if (reasons && spell) reasons->push_back(spell->GetName());
    return 3;
}

std::string CatalogueName(int number) {
    return SpellCatalogue::Name(number);
}

bool HasWalkAbility(QVCreature*, int) {
    return false;
}

int ResolveControllerIndex(const CSpell* spell, int who, int recorded) {
    if (who == 3) {
        int index = SpellGame::PlayerIndex(spell->GetOwner());
        return index < 0 ? 2 : index;
    }
    if (who == 4) return recorded == 0 ? 1 : recorded == 1 ? 0 : 2;
    return who;
}

int ControllerIndexOf(QVCreature*) {
    return -1;
}

CPlayer* PlayerOfIndex(int index) {
    return index >= 0 && index <= 2 ? SpellGame::Player(index) : nullptr;
}

void HandOverTo(CSpell*, CPlayer*, CGroup*) {}

void SyncCreatureGroup(CSpell*) {}

bool CreatureLives(const CSpell* spell) {
    return spell && SpellBoard::IsLivingCreature(spell->GetCreature());
}

bool SaveStepBudget(CSpell*, int&) {
    return false;
}

void SetGroupHuntMode(CSpell*, int) {}

void FillMoveDescriptor(MoveDescriptor*, int, int) {}

int CreatureHouseBit(const QVCreature*) {
    return 0;
}
int CreatureUnitClass(const QVCreature*) {
    return 0;
}
void HealCreature(QVCreature*, int) {}
void RenewStructureLook(CSpellTarget*) {}
void DestroyStructure(CSpellTarget*) {}

} // namespace Layers
