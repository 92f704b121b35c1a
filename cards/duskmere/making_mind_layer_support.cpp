/*
 * Gives the layer templates plain functions that take a spell and reach its square, structure,
 * group or pending list, the mana prompt and the kernel. Nothing is stored here between calls: the
 * earlier mana choice lives in the calling layer, which passes it by value to re-choose and by
 * reference to set. In TRechoosesTownMana the two meet, as RechooseTownMana answers through the
 * facet's SetMana, which leads to SetTownMana.
 */
#include "cards/duskmere/making_mind_layer_support.h"

#include "interfaces/fw_kernel.h"
#include "interfaces/game_context.h"
#include "model/group.h"
#include "model/model_rules.h"
#include "model/recruit_factory.h"
#include "model/rules_creatures.h"
#include "model/rules_players.h"
#include "model/square.h"
#include "spells/mana_choice.h"
#include "spells/spell.h"
#include "spells/spell_node.h"
#include "spells/spell_target.h"

namespace MakingMindLayers {

namespace {
CRecruitFactory* StructureOfTarget(const CSpell* spell) {
    // The cast yields null for a target that is not a square, so callers need to test only the
    // result.
    auto* square = spell ? dynamic_cast<CSquare*>(spell->GetTarget()) : nullptr;
    return square ? square->GetFactory() : nullptr;
}
} // namespace

bool HoldsStructure(const CSquare* square) {
    return square && square->HasStructure();
}

void DispelSelf(CSpell* spell) {
    if (!spell || spell->HasEnded()) return;
    SSpellHold hold(spell);
    Dispel(spell, nullptr);
}

int SphereForRemainingTurns(int remaining) {
    static constexpr int kSpheres[] = {0, 1, 2, 4, 8, 16, 32, 63};
    // With 5 turns left the index is 2 and the sphere 2; 8 turns left gives -1, which the range
    // test stops before the table is read.
    const int index = 7 - remaining;
    return index >= 0 && index <= 7 ? kSpheres[index] : 0;
}

void RechooseTownMana(CSpell* spell, ISetMana* facet, int previousChoice) {
    CRecruitFactory* structure = StructureOfTarget(spell);
    if (!structure || !facet) return;
    CPlayer* owner = structure->GetOwner();
    SManaHolding answer = AskManaChoice(spell->GetTarget(), 0, {owner, structure->GetManaSphere()},
                                        {owner, previousChoice}, spell->GetOwner());
    // No player together with choice 0 counts as no answer, and the present sphere stays.
    if (!answer.first && answer.second == 0) return;
    facet->SetMana(answer.second, owner);
}

void SetTownMana(CSpell* spell, int choice, CPlayer* player, int& previousChoice) {
    if (!player || !IsLocalPlayer(player)) return;
    CRecruitFactory* structure = StructureOfTarget(spell);
    if (!structure) return;
    // Read before the new choice overwrites it: going from 2 to 8 keeps 2 for the next prompt.
    previousChoice = structure->GetManaSphere();
    structure->ChooseManaSphere(choice);
}

bool IsRevealed(const CSpell* spell) {
    return spell && (spell->GetCastMode() & 1) != 0;
}

bool OwnerRoleIn(int whom, const CSpell* spell) {
    return SpellOwnerMatches(whom, spell);
}

bool InsertIntoLocalDeck(int card, int house) {
    IFWKernel* kernel = GetKernel();
    if (!kernel || card == 0 || !GetLocalPlayer()) return false;
    kernel->QueueDeckCard(card, house);
    return true;
}

bool OtherPending(const CSpell* spell, int number) {
    CSpellTarget* target = TargetOfSpellByKindEx(spell);
    if (!target) return false;
    for (CSpellNode* node = target->GetPendingList(); node; node = node->Next()) {
        CSpell* other = node->Spell();
        // Dead nodes can still be linked, and the spell must not count as its own rival.
        if (!node->IsDead() && other && other != spell && other->GetDisplayNumber() == number)
            return true;
    }
    return false;
}

void RefreshGroupSprite(const CSpell* spell, int flags) {
    if (CGroup* group = GroupOfCreatureSpell(spell)) group->UpdateSprite(flags);
}

} // namespace MakingMindLayers
