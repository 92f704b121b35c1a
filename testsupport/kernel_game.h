#pragma once
// The real game kernel on one client: its board and players, red's view
// (the default) or blue's, the edge with red, groups of recruits and whole
// turns run by the turn runner over the kernel's own turn steps.
// Header-only: it needs the kernel, which testsupport does not link.
#include <cstdint>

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
#include "testsupport/fake_agents.h"
#include "testsupport/fake_ui.h"
#include "testsupport/kernel_turn_host.h"

namespace qvtest {

class KernelGame {
public:
    KernelGame(const char* name, std::uint32_t seed, bool localRed = true)
        : context(name), sentry(context) {
        context.SetKernel(&kernel);
        context.SetUI(&ui);
        context.CreateSharedRandomizer(seed);
        kernel.MakeGame();
        kernel.SetView(localRed);
        kernel.SetLocalHasEdge(localRed);
        kernel.SetPlayer(0, "Red", 1);
        kernel.SetPlayer(1, "Blue", 2);
        kernel.SetOrderAgent(&orders);
    }
    ~KernelGame() {
        kernel.ClearGame();
        kernel.SetOrderAgent(nullptr);
        context.SetKernel(nullptr);
    }
    KernelGame(const KernelGame&) = delete;
    KernelGame& operator=(const KernelGame&) = delete;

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

    // One whole turn: the structures, the spells, moves, battles, collection
    // and the commence of the next turn.
    void RunTurn() { runner.RunPhases(); }

    CGameContext context;
    SGameSentry sentry;
    FakeUI ui;
    FakeOrderAgent orders;
    CGameKernel kernel;
    CKernelTurnSteps steps{kernel};
    KernelTurnHost host{kernel, steps, orders.turn};
    CTurnRunner runner{host};
};

} // namespace qvtest
