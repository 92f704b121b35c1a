#include "spells/terrain_kinds.h"

#include <algorithm>

#include "foundation/logstream.h"
#include "kernel/iface/fw_kernel.h"
#include "kernel/iface/fw_ui.h"
#include "kernel/iface/game_context.h"
#include "model/board_screen.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/group_move.h"
#include "model/rules_players.h"
#include "model/square.h"
#include "model/square_array.h"
#include "spells/spell_registry.h"

namespace TerrainRules {

void Kill(BTerrainSpell* terrain, QVCreature* creature, int mode) {
    // A creature that something saves every time would be kicked for ever:
    // after this many kicks it stays where it is.
    constexpr int kMostKicks = 16;
    for (int kicks = 0; creature && creature->IsAlive(); ++kicks) {
        if (terrain->CanStay(creature)) return;
        if (kicks == kMostKicks) {
            Log(2) << "terrain: " << creature->Description() << " survives " << kMostKicks
                   << " kicks of " << terrain->GetName() << ", left alive" << std::endl;
            return;
        }
        if (creature->Kick(nullptr, terrain, mode) == 2) return;
    }
}

void Damage(BTerrainSpell* terrain, QVCreature* creature, int amount) {
    if (creature) creature->Ding(nullptr, terrain, amount, 12);
}

void PlaySound(int soundId) {
    BoardScreen().PlaySoundById(soundId);
}

bool PlayersRelate(int relation, CPlayer* first, CPlayer* second) {
    return ::PlayersRelate(relation, first, second);
}

CPlayer* ControllerOf(QVCreature* creature) {
    return creature ? creature->GetController() : nullptr;
}

void RefreshSidePane() {
    if (IFWUI* ui = GetGameUI()) ui->RefreshGroupBar();
}

CSize StepSign(const CSquare* from, const CSquare* to) {
    if (!from || !to) return {0, 0};
    CPoint a = from->GetPosition(), b = to->GetPosition();
    auto sign = [](int v) { return v > 0 ? 1 : v < 0 ? -1 : 0; };
    return {sign(b.x - a.x), sign(b.y - a.y)};
}

CSquare* SquareOfGroup(const CGroup* group) {
    return group ? group->GetSquare() : nullptr;
}

void Slide(BTerrainSpell* ice, CGroup* group, CSquare* source) {
    auto* square = ice ? dynamic_cast<CSquare*>(ice->GetTarget()) : nullptr;
    if (!group || !square || !square->IsPlaced() || source == square) return;
    CSize step = StepSign(source, square);
    (void)step;
}

} // namespace TerrainRules

void RegisterTerrainHelpers() {
    RegisterHelper(4101, &MakeSpellOf<HPlains>);
    RegisterHelper(4104, &MakeSpellOf<HForest>);
    RegisterHelper(4100, &MakeSpellOf<HWater>);
    RegisterHelper(4105, &MakeSpellOf<HMountain>);
    RegisterHelper(4118, &MakeSpellOf<HDesert>);
    RegisterHelper(4255, &MakeSpellOf<HVolcano>);
    RegisterHelper(4102, &MakeSpellOf<HVoid>);
    RegisterHelper(4119, &MakeSpellOf<HSwamp>);
    RegisterHelper(4103, &MakeSpellOf<HIce>);
    RegisterHelper(4155, &MakeSpellOf<HLava>);
    RegisterHelper(4156, &MakeSpellOf<HBarren>);
}
