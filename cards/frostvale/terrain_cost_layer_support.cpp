/*
 * Looks up the square or player a spell concerns for the terrain and cost layers, and carries out
 * their terrain casts and hand redraws. Nothing is kept between calls, so a lookup reflects the
 * board at that moment.
 */
#include "cards/frostvale/terrain_cost_layer_support.h"

#include "interfaces/fw_ui.h"
#include "interfaces/game_context.h"
#include "interfaces/player.h"
#include "model/rules_creatures.h"
#include "model/rules_players.h"
#include "model/rules_terrain.h"
#include "model/square.h"
#include "spells/spell.h"
#include "spells/spell_cost.h"
#include "spells/spell_links.h"

namespace TerrainCostLayers {

namespace {
CSquare* TargetSquare(const CSpell* spell, CSpellTarget* target) {
    // TSeqTerrain passes a candidate only while it seeks; otherwise its null target leads to the
    // spell's own square.
    if (target)
        if (CSquare* square = SpellBoard::AsSquare(target)) return square;
    return spell ? SquareOfSpellTarget(spell) : nullptr;
}
} // namespace

int TargetTerrain(const CSpell* spell, CSpellTarget* target) {
    CSquare* square = TargetSquare(spell, target);
    // No entry of SDroughtSeq equals -1, so a seek without a square runs its cursor to 5 and
    // fails.
    return square ? square->GetTerrainKind() : -1;
}

int ActingSquareTerrain(const CSpell* spell) {
    CSquare* square = spell ? SquareOfSpellByKind(spell) : nullptr;
    return square ? square->GetTerrainKind() : -1;
}

bool Pave(CSpell* spell, int kind, bool wait, bool onlyIfDifferent) {
    CSquare* square = TargetSquare(spell, nullptr);
    if (!square) return false;
    return AddHelperToTarget(square, kind, spell->GetOwner(), wait, onlyIfDifferent);
}

void BurstDelta(CSpellCost& delta, const CSpell* spell, int relation, int n) {
    // Cleared before the player lookup, so a missing player cannot leave an earlier amount in
    // delta.
    delta.Clear();
    delta.SetHouse(0);
    CPlayer* player = PlayerForRelation(relation, spell);
    if (!player) return;
    delta.Set(player->GetHouse(), n, n);
}

bool IsLocalRelation(const CSpell* spell, int relation) {
    CPlayer* player = PlayerForRelation(relation, spell);
    return player && IsLocalPlayer(player);
}

void RedrawLocalHand() {
    if (IFWUI* ui = GetGameUI()) ui->RefreshHand(nullptr, -1);
}

} // namespace TerrainCostLayers
