#pragma once
// The card-game fixture: a real game kernel with its board and players,
// groups of recruits, casts through the kernel's cast path and whole turns
// run by the turn runner over the kernel's own turn steps. The card sets
// are installed as the registries' first-use hook. Header-only: it needs
// the kernel and the card libraries, which testsupport does not link.
#include <cstdint>
#include <string>

#include "cards/card_sets.h"
#include "interfaces/game_context.h"
#include "kernel/game/game_kernel.h"
#include "kernel/game/game_player.h"
#include "kernel/orders/turn_runner.h"
#include "kernel/orders/turn_steps.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/model_rules.h"
#include "model/rules_groups.h"
#include "model/rules_recruits.h"
#include "model/square.h"
#include "model/square_array.h"
#include "spells/spell.h"
#include "spells/spell_registry.h"
#include "spells/spell_target.h"
#include "testsupport/fake_agents.h"
#include "testsupport/fake_ui.h"
#include "testsupport/kernel_turn_host.h"

namespace qvtest {

class CardGame {
public:
    // One client's game: red's (the default) or blue's view of it, the
    // edge with red.
    explicit CardGame(std::uint32_t seed = 12345, bool localRed = true) : sentry(context) {
        InstallCardSets();
        context.SetKernel(&kernel);
        context.SetUI(&ui);
        context.CreateSharedRandomizer(seed);
        kernel.MakeGame();
        kernel.SetView(localRed);
        kernel.SetLocalHasEdge(localRed);
        kernel.SetPlayer(0, "Red", 1);
        kernel.SetPlayer(1, "Blue", 2);
        kernel.SetOrderAgent(&orders);
        kernel.SetWorld(&world);
        // The local hand answers the commence's refresh, as in the game window.
        ui.refreshHand = [this](CPlayer* player, int kind) {
            return player && player != kernel.GetLocalPlayer() ? 0
                                                               : kernel.Hand().RefreshKind(kind);
        };
        orders.turn = 1;
    }
    ~CardGame() {
        kernel.ClearGame();
        kernel.SetWorld(nullptr);
        kernel.SetOrderAgent(nullptr);
        context.SetKernel(nullptr);
    }
    CardGame(const CardGame&) = delete;
    CardGame& operator=(const CardGame&) = delete;

    CPlayer* Red() { return kernel.GetPlayer(0); }
    CPlayer* Blue() { return kernel.GetPlayer(1); }
    CPlayer* Neutral() { return kernel.GetNeutralPlayer(); }
    CSquare* At(int x, int y) { return kernel.GetBoard()->SquareAtIfOwned({x, y}); }

    // A group of the player on the square: swordsmen, then archers, of the house.
    CGroup* Group(CPlayer* player, int x, int y, int swordsmen, int archers = 0, int houseBit = 1) {
        CSquare* square = At(x, y);
        CGroup* group = CreateGroupOnSquare(player, square);
        for (int i = 0; i < swordsmen + archers; ++i)
            MakeRecruitForGroup(group, square, houseBit, i < swordsmen ? 0x1000 : 0x2000, i);
        return group;
    }

    // A card of the player cast by the kernel on a creature, a group or
    // another target; none when the kernel refused it.
    CSpell* CastOn(int number, CPlayer* owner, QVCreature* creature) {
        CSpell* spell = CreateSpell(number, owner);
        if (auto* s = dynamic_cast<QVCreatureSpell*>(spell)) s->SetCreature(creature);
        return Cast(spell);
    }
    CSpell* CastOn(int number, CPlayer* owner, CGroup* group) {
        CSpell* spell = CreateSpell(number, owner);
        if (spell) spell->SetGroup(group);
        return Cast(spell);
    }
    CSpell* CastOn(int number, CPlayer* owner, CSpellTarget* target) {
        CSpell* spell = CreateSpell(number, owner);
        if (spell) spell->SetTarget(target);
        return Cast(spell);
    }
    CSpell* Cast(CSpell* spell, int castMode = 0) {
        if (!spell) return nullptr;
        if (kernel.CastSpell(spell, castMode, nullptr)) return spell;
        SpellRef dispose(spell);
        return nullptr;
    }

    // One whole turn: the structures, the spells, moves, battles, collection
    // and the commence of the next turn.
    void RunTurn() { runner.RunPhases(); }

    CGameContext context{"cards"};
    SGameSentry sentry;
    FakeUI ui;
    FakeOrderAgent orders;
    CRuleTarget world;
    CGameKernel kernel;
    CKernelTurnSteps steps{kernel};
    KernelTurnHost host{kernel, steps, orders.turn};
    CTurnRunner runner{host};
};

} // namespace qvtest
