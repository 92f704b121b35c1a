/*
 * Dispelling takes two steps: candidates are first gathered into a list that holds them, then the
 * caller ends them one by one, so an ending cannot upset the walk over the attached spells.
 */
#include "cards/frostvale/hope_layer_support.h"

#include "cards/ambervale_ii/mana_layer_support.h"
#include "interfaces/player.h"
#include "model/creature.h"
#include "model/model_rules.h"
#include "model/rules_creatures.h"
#include "model/vocabulary.h"
#include "spells/spell.h"

namespace HopeLayers {

void ShiftInitiative(CSpell* spell, int delta) {
    if (CPlayer* player = PlayerOfSpellTarget(spell)) player->AddInitiativeDelta(delta);
}

std::vector<SpellRef> DispelCandidates(CSpell* spell, int mask) {
    std::vector<SpellRef> out;
    for (SpellRef& held : AttachedSpells(TargetOfSpellByKindEx(spell))) {
        CSpell* s = held.get();
        if (!s->GetEnchantFlag()) continue;
        const int type = s->GetSpellType();
        if (type != CSpell::kAlteration && type != CSpell::kConjuration) continue;
        // With mask 64, a target type of 16 shares no bit and is passed over; mask 0 lifts the
        // type test but not the self check.
        if (s == spell || (mask != 0 && !(s->GetTargetType() & mask))) continue;
        out.push_back(std::move(held));
    }
    return out;
}

bool EndNow(CSpell* spell) {
    // A held candidate may have ended since it was gathered; false keeps it out of
    // DispelMatching's count.
    if (!spell || spell->HasEnded()) return false;
    spell->ExpireNow();
    return true;
}

bool AddPrimaryMana(CSpell* spell, int amount, int house, int* value, int sphere) {
    return ManaLayers::AddPrimary(spell, amount, house, value, sphere);
}

} // namespace HopeLayers
