/*
 * Does the model work for the cost, paving and crew layers: it empties costs, paves randomly
 * picked squares, and tells the crew hop where its carrier stands and whether that group still
 * lives.
 */
#include "cards/legends/making_layers.h"

#include "model/choice_filter.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/qv_node.h"
#include "model/random_picks.h"
#include "model/rules_creatures.h"
#include "model/rules_terrain.h"
#include "model/square.h"
#include "model/target_selection.h"
#include "spells/spell_cost.h"

namespace MakingLegendLayers {

void MakeFree(CSpellCost* cost, int house) {
    if (!cost) return;
    cost->Clear();
    cost->SetHouse(house);
}

int PaveRandomSquares(CSpell* spell, int count, int flags, int algorithm, int terrain) {
    CSquare* centre = SquareOfSpellTarget(spell);
    // The whole board (algorithm 1) needs no centre, as for a world spell;
    // every other selection grows from one, so without it nothing is paved.
    if (!centre && (algorithm & 0xFFFF) != 1) return 0;
    // The filter is set up for the target's player, while the paving helpers belong to the spell's
    // owner. Lode Star passes count 5, algorithm 18 and terrain 11, so it needs a centre.
    ChoiceFilter filter;
    filter.Init(PlayerOfSpellTarget(spell));
    const int described = DescribeTargetFlags(centre, flags, &filter);
    SquareList kept = PickRandomSelection(count, algorithm, centre, described, &filter);
    return kept ? AddHelperToEach(kept.get(), terrain, spell->GetOwner()) : 0;
}

// A creature without a group counts as not living, which makes TCrewHop park its crew.
bool SpellGroupLives(const CSpell* spell) {
    QVCreature* creature = spell ? spell->GetCreature() : nullptr;
    CGroup* group = creature ? creature->GetGroup() : nullptr;
    return group && group->HasLivingCreature();
}

CSquare* GroupSquareOf(QVCreature* creature) {
    CGroup* group = creature ? creature->GetGroup() : nullptr;
    return group ? group->GetSquare() : nullptr;
}

// Callers pass the held group unchecked, since a carrier may hold none.
void SetHeldSquare(CGroup* group, CSquare* square) {
    if (group) group->SetSquare(square);
}

} // namespace MakingLegendLayers
