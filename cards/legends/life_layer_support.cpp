/*
 * Answers the layer templates' questions about squares, terrain, players and health, with a
 * fallback for missing objects, and hands the edge to a player through the kernel.
 */
#include "cards/legends/life_layers.h"

#include <utility>

#include "interfaces/fw_kernel.h"
#include "interfaces/game_context.h"
#include "interfaces/player.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/recruit_factory.h"
#include "model/rules_creatures.h"
#include "model/rules_players.h"
#include "model/square.h"

namespace LifeLegendLayers {

CSquare* QuorvelSquare(CPlayer* player) {
    if (!player) return nullptr;
    for (CSquare* square : player->GetFactorySquares())
        if (CRecruitFactory* f = square ? square->GetFactory() : nullptr;
            f && f->GetKind() == CRecruitFactory::kQuorvel)
            return square;
    return nullptr;
}

int CurrentTurn() {
    return GetCurrentTurn();
}

// A missing group, group square or destination counts as kind 0, so two missing sides are equal
// and refuse no move.
bool TerrainDiffers(CGroup* group, CSquare* square) {
    CSquare* from = group ? group->GetSquare() : nullptr;
    const int here = from ? from->GetTerrainKind() : 0;
    const int there = square ? square->GetTerrainKind() : 0;
    return here != there;
}

CSquare* SpellSquare(const CSpell* spell) {
    return SquareOfSpellByKind(spell);
}

void GiveEdge(int relation, const CSpell* spell) {
    IFWKernel* kernel = GetKernel();
    CPlayer* player = PlayerForRelation(relation, spell);
    if (kernel && player) kernel->SetEdge(player);
}

// An index below 0 becomes 2, so TKeepInitiative writes no negative index.
int EdgeIndex(int relation, const CSpell* spell) {
    const int index = GetPlayerIndex(PlayerForRelation(relation, spell));
    return index < 0 ? 2 : index;
}

int HealthBand(QVCreature* creature) {
    if (!creature) return 2;
    auto [maximum, current] = creature->GetHealth();
    if (maximum <= 0) return 2;
    // Health in 64ths, rounded down: 5 of 8 gives 40, band 0; 4 of 8 gives 32, band 1; 3 of 8
    // gives 24, band 2.
    const int share = current * 64 / maximum;
    return share >= 40 ? 0 : share >= 25 ? 1 : 2;
}

} // namespace LifeLegendLayers
