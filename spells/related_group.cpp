/*
 * Picks a square through a board choice and casts a group-making helper on it, handing back the
 * group that the helper then holds.
 */
#include "spells/related_group.h"

#include <vector>

#include "model/board_choice.h"
#include "model/choice_filter.h"
#include "model/model_rules.h"
#include "model/rules_players.h"
#include "model/shared_random.h"
#include "model/square.h"
#include "spells/spell.h"
#include "spells/spell_registry.h"

int SelectTargetsInto(int kind, CSpellTarget* target, int parameter, const ChoiceFilter* filter,
                      std::vector<CSquare*>& into) {
    // The four-argument overload answers a list, which may be empty and may hold nodes without a
    // square; those are neither appended nor counted.
    SquareList list = SelectTargetsInto(kind, target, parameter, filter);
    int added = 0;
    for (QVNode<CSquare>* n = list.get(); n; n = n->Next())
        if (CSquare* square = n->Value()) {
            into.push_back(square);
            ++added;
        }
    return added;
}

CGroup* CreateRelatedGroup(int makerNumber, int squareMask, int kind, CSpell* spell, int seed) {
    if (!spell || !spell->GetTarget()) return nullptr;
    ChoiceFilter filter;
    filter.Init(spell->GetOwner());
    std::vector<CSquare*> candidates;
    SelectTargetsInto(kind, spell->GetTarget(), squareMask, &filter, candidates);
    // One draw over the candidates in selection order, so a changed order changes the square
    // picked. With no candidates the answer is null and no helper is made.
    CSquare* square = PickRandomFromVector(candidates);
    if (!square) return nullptr;
    if (kind != 4) ShowTargetEffect(spell, square);
    CSpell* helper = MakeHelperSpell(makerNumber, spell->GetOwner());
    if (!helper) return nullptr;
    // Held across the cast: a summoning ends at once, and its group is
    // asked afterwards.
    SpellRef hold(helper);
    // The seed has to be in place before the cast, since the summoning is over when the cast
    // returns.
    helper->SetSeed(seed);
    if (!CastSpellOnTargetObject(helper, square, spell, 0)) return nullptr;
    return helper->GetGroup();
}
