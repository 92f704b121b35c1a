/*
 * Does the work behind the terrain templates, which pass their arguments on to these plain
 * functions: repeated kicks, damage, sounds, player relations and the ice slide. Slide takes its
 * direction from the square the group came from, then moves the group one square at a time until
 * something stops it, with the sprite hidden meanwhile. The registration at the end ties each
 * terrain helper to its number.
 */
#include "spells/terrain_kinds.h"

#include <algorithm>

#include "foundation/logstream.h"
#include "interfaces/fw_kernel.h"
#include "interfaces/fw_ui.h"
#include "interfaces/game_context.h"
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
    // Each pass asks CanStay again, so the kicking ends as soon as the creature may stay. After
    // sixteen kicks the next pass only logs and gives up.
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
    // The leading :: reaches the global function; without it this function would call itself for
    // ever.
    return ::PlayersRelate(relation, first, second);
}

CPlayer* ControllerOf(QVCreature* creature) {
    return creature ? creature->GetController() : nullptr;
}

void RefreshSidePane() {
    if (IFWUI* ui = GetGameUI()) ui->RefreshGroupBar();
}

// Going from (5, 5) to (3, 9) gives (-1, 1): the distance is dropped and only the direction stays.
// A missing square gives (0, 0), the same as no movement.
CSize StepSign(const CSquare* from, const CSquare* to) {
    if (!from || !to) return {0, 0};
    CPoint a = from->GetPosition(), b = to->GetPosition();
    auto sign = [](int v) { return v > 0 ? 1 : v < 0 ? -1 : 0; };
    return {sign(b.x - a.x), sign(b.y - a.y)};
}

CSquare* SquareOfGroup(const CGroup* group) {
    return group ? group->GetSquare() : nullptr;
}

namespace {

bool IsIce(const CSquare* square) {
    CSpell* ice = square ? square->FindSpell(4103) : nullptr;
    return ice && !ice->HasEnded();
}

void RepaintGame() {
    if (IFWUI* ui = GetGameUI()) ui->Update();
}

} // namespace

void Slide(BTerrainSpell* ice, CGroup* group, CSquare* source) {
    auto* square = ice ? dynamic_cast<CSquare*>(ice->GetTarget()) : nullptr;
    if (!group || !square || !square->IsPlaced() || source == square) return;
    // Without a placed square it came from there is no direction to slide
    // in; a group elsewhere did not arrive here.
    if (!source || !source->IsPlaced() || group->GetSquare() != square) return;
    // Entering (4, 4) from (3, 4) gives (1, 0), so the first square tried is (5, 4).
    const CSize step = StepSign(source, square);
    CSquareArray* board = square->OwningBoard() ? square->OwningBoard() : CurrentBoard();
    if (!board) return;

    IBoardScreen& screen = BoardScreen();
    // The loop below is left only by break, so the sprite is shown again however the slide ends.
    screen.ShowGroupSprite(group, false);
    RepaintGame();
    CSquare* current = square;
    CSquare* stop = square;
    // A straight line leaves a finite board; the bound only guards a board
    // whose positions would lead back onto themselves.
    for (int steps = 0;; ++steps) {
        if (steps > 144) {
            Log(2) << "terrain: " << DescribeTarget(group) << " slides without end, stopped"
                   << std::endl;
            stop = group->GetSquare();
            break;
        }
        CSquare* next = board->SquareAtIfOwned(current->GetPosition() + step);
        if (!next || !next->IsPlaced()) {
            stop = current;
            break;
        }
        group->CancelMove();
        group->GetMove()->SetDestination(next);
        group->ExecuteMove();
        // The move did not bring the group to next, so the slide ends wherever the group now is.
        // That may be no square at all, hence the test of stop below.
        if (group->GetSquare() != next) {
            stop = group->GetSquare();
            break;
        }
        if (!IsIce(next)) {
            stop = next;
            break;
        }
        screen.DropMoveMark(current, group);
        current = next;
    }
    if (stop) screen.MoveGroupSprite(group, stop);
    screen.ShowGroupSprite(group, true);
    RepaintGame();
}

} // namespace TerrainRules

// Each number equals the first argument of its THelper alias. IsIce looks for 4103, so that number
// must change in both places.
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
