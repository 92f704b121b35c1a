/*
 * Runs a board choice around a spell's target and casts a newly made helper on the chosen squares,
 * giving up with null at the first step that yields nothing.
 */
#include "spells/choice_helpers.h"

#include "model/board_choice.h"
#include "model/choice_filter.h"
#include "model/rules_players.h"
#include "model/square.h"
#include "spells/spell.h"
#include "spells/spell_registry.h"

CGroup* CastHelperOnChoice(int helperNumber, int parameter, int kind, CSpell* spell, int seed) {
    if (!spell || !spell->GetTarget()) return nullptr;
    ChoiceFilter filter;
    filter.Init(spell->GetOwner());
    SquareList chosen = SelectTargetsInto(kind, spell->GetTarget(), parameter, &filter);
    if (!chosen || !chosen->Value()) return nullptr;
    // The effect is shown before the helper is made, so it has already been shown even when making
    // or casting the helper then fails.
    if (kind != 4)
        for (const QVNode<CSquare>* n = chosen.get(); n; n = n->Next())
            if (n->Value()) ShowTargetEffect(spell, n->Value());
    CSpell* helper = MakeHelperSpell(helperNumber, spell->GetOwner());
    if (!helper) return nullptr;
    // Held across the cast, so that a helper that ends at once can still
    // be asked for its group.
    SpellRef hold(helper);
    helper->SetSeed(seed);
    CSpell* cast = CastHelperOnTargets(helper, chosen.get(), spell, seed);
    return cast ? cast->GetGroup() : nullptr;
}
