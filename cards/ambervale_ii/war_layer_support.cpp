/*
 * Makes a spell for its parent's owner, puts it on the parent's group and casts it with the
 * parent; CopyGroup has to come before CastMade, or the spell is cast without that group.
 */
#include "cards/ambervale_ii/war_layer_support.h"

#include "model/rules_casting.h"
#include "model/rules_players.h"
#include "spells/spell.h"
#include "spells/spell_registry.h"

namespace WarLayers {

void CopyGroup(CSpell* made, CSpell* parent) {
    if (made && parent) made->SetGroup(parent->GetGroup());
}

CSpell* Create(int number, CSpell* parent) {
    return parent ? CreateSpell(number, parent->GetOwner()) : nullptr;
}

CSpell* CastMade(CSpell* made, CSpell* parent, bool show) {
    CSpell* result = CastSpellWithFlags(made, parent, 0);
    if (show && result) ShowTargetEffect(result, nullptr);
    return result;
}

} // namespace WarLayers
