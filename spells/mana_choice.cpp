/*
 * Settles a change of mana holder in two steps: the old holder pays first, then a chain of early
 * returns decides whether this client has to ask its user for the new sphere.
 */
#include "spells/mana_choice.h"

#include "interfaces/fw_kernel.h"
#include "interfaces/fw_ui.h"
#include "interfaces/game_context.h"
#include "interfaces/player.h"

SManaHolding AskManaChoice(CSpellTarget* target, int sphereSet, SManaHolding oldHolding,
                           SManaHolding newHolding, CPlayer* keepOwner) {
    auto [oldHolder, oldSphere] = oldHolding;
    // Runs ahead of every return below, so the old holder pays on each path. A sphere of 0, not
    // chosen here, takes nothing.
    if (oldHolder && oldSphere >= 1 && oldSphere <= 63) oldHolder->AddMana(oldSphere, -1);
    IFWKernel* kernel = GetKernel();
    if (!kernel || !newHolding.first || !kernel->IsLocalPlayer(newHolding.first)) return newHolding;
    if (!kernel->AreOrdersLive()) return {nullptr, 0};
    if (keepOwner && keepOwner != newHolding.first) return newHolding;
    if (newHolding.second != 0) return newHolding;
    IFWUI* ui = GetGameUI();
    // Without a screen the sphere stays 0 and the new holder is kept.
    int chosen = ui ? ui->ChooseManaFor(target, sphereSet) : 0;
    return {newHolding.first, chosen};
}

SManaHolding ChooseManaForHolder(CSpellTarget* target, int sphereSet, SManaHolding oldHolding,
                                 SManaHolding newHolding, CPlayer* keepOwner) {
    return AskManaChoice(target, sphereSet, oldHolding, newHolding, keepOwner);
}
