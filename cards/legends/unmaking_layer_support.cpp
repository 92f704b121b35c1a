/*
 * Draws table indexes, lays terrain and ends spells for layers that act on a spell's own square.
 * With no square or no group there, the functions do nothing or answer null or 0.
 */
#include "cards/legends/unmaking_layer_support.h"

#include "model/creature.h"
#include "model/group.h"
#include "model/model_rules.h"
#include "model/rules_creatures.h"
#include "model/rules_terrain.h"
#include "model/shared_random.h"
#include "model/square.h"
#include "spells/layer_support.h"
#include "spells/spell.h"
#include "spells/terrain_spell.h"

namespace UnmakingLegendLayers {

int DrawIndex(int range, int count) {
    if (range <= 0 || count <= 0) return 0;
    int index = SharedRandom(static_cast<unsigned>(range));
    // With range 12 and count 11, a draw of 11 becomes 10.
    return index < count ? index : count - 1;
}

void LayTerrain(CSpell* spell, int kind) {
    if (CSquare* square = SquareOfSpellTarget(spell))
        AddHelperToTarget(square, kind, spell->GetOwner(), false, true);
}

CGroup* Occupant(const CSpell* spell) {
    CSquare* square = SquareOfSpellTarget(spell);
    return square ? square->GetGroup() : nullptr;
}

int DispelGroup(CSpell* spell, CGroup* group) {
    if (!group) return 0;
    // The spell is still needed for ShowEffect after the loop, so it is held while spells end.
    SSpellHold hold(spell);
    int ended = 0;
    for (QVCreature* creature : group->Walk()) ended += DispelSpells(creature, 0, nullptr, 1);
    if (ended > 0) Layers::ShowEffect(spell);
    return ended;
}

} // namespace UnmakingLegendLayers
