/*
 * Carries out the region flood and the living-creature count that the layer templates call. Flood
 * gathers its squares, then hands each to the spread callback, which under SSpreads casts a copy
 * there.
 */
#include "cards/legends/war_layers.h"

#include <vector>

#include "model/choice_filter.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/rules_casting.h"
#include "model/rules_creatures.h"
#include "model/square.h"
#include "model/square_predicates.h"
#include "spells/spell_registry.h"

namespace WarLegendLayers {

void Flood(CSpell* spell, int mask, int growth, FSpread spread) {
    CSquare* start = spell ? SquareOfSpellTarget(spell) : nullptr;
    if (!start || !spread) return;
    // No reference, no player, no extra flags: only the card's number.
    ChoiceFilter filter{nullptr, nullptr, 0, spell->GetNumber()};
    // The whole region is fixed before the first cast, so terrain changed by a copy cannot cut it
    // short.
    const std::vector<CSquare*> squares =
        SelectConnectedSquaresFiltered(growth, start, mask, &filter);
    SSpellHold hold(spell);
    for (CSquare* square : squares) spread(spell, square);
}

void CastCopyOn(CSpell* spell, CSquare* square) {
    CSpell* copy = MakeCardSpell(spell->GetNumber(), spell->GetOwner());
    if (!copy) return;
    copy->SetTarget(square);
    // 5 & 4 is nonzero, so TFlood::Execute in the copy stops before flooding again.
    CastSpellWithFlags(copy, spell, 5);
}

int LivingInActedGroup(CSpell* spell, CSpellTarget* target) {
    CGroup* group = dynamic_cast<CGroup*>(target);
    if (auto* creature = dynamic_cast<QVCreature*>(target)) group = creature->GetGroup();
    if (auto* square = dynamic_cast<CSquare*>(target)) group = square->GetGroup();
    // Also reached when the targeted square or creature has no group.
    if (!group) group = spell ? GroupOfCreatureSpell(spell) : nullptr;
    int living = 0;
    // Four creatures with one dead count 3; no group counts 0.
    for (QVCreature* c = group ? group->GetFirstCreature() : nullptr; c; c = c->GetNext())
        living += c->IsAlive() ? 1 : 0;
    return living;
}

} // namespace WarLegendLayers
