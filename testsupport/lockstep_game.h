#pragma once
// Two games in one process for the lock-step tests and benchmarks. A client
// game is a fake kernel with red, blue and neutral players, a board in
// canonical orientation, the local player red or blue, and an order agent
// that resolves positions on that board; a lock-step pair joins two client
// games, each with its game agent and summary check, on a loopback.
// Header-only: it needs the kernel library, which testsupport does not link.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kernel/game_agent.h"
#include "kernel/game_loopback.h"
#include "kernel/game_summary.h"
#include "kernel/iface/agent_facets.h"
#include "kernel/iface/game_context.h"
#include "kernel/order_packets.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/group_move.h"
#include "model/qv_node.h"
#include "model/recruit_factory.h"
#include "model/square.h"
#include "model/square_array.h"
#include "spells/spell_node.h"
#include "testsupport/fake_agents.h"
#include "testsupport/fake_game.h"
#include "testsupport/fake_player.h"

namespace qvtest {

// The game window's order facet over a board, as far as the lock-step
// tests need it: it keeps the lists the batches hand over.
class BoardOrderAgent : public FakeOrderAgent {
public:
    CSquareArray* board = nullptr;
    GroupNodeList localMoves, remoteMoves;
    SpellNodeList localSpells, remoteSpells;
    // The summary check that comparisons go to; none: only recorded.
    CSummaryCheck* check = nullptr;
    // Called when the orders of a turn were applied (the posted run).
    std::function<void()> onExecuted;

    void CompareSummaries(int category, const std::string& local,
                          const std::string& remote) override {
        FakeOrderAgent::CompareSummaries(category, local, remote);
        if (check) check->CompareSummaries(category, local, remote);
    }
    void OrdersExecuted() override {
        Note("OrdersExecuted");
        if (onExecuted) onExecuted();
    }

    CSquare* SquareAt(int x, int y, int side) override {
        return OrderSquareAt(board, {x, y}, side, localColour == 0);
    }
    CGroup* GroupAt(int x, int y, int side) override {
        CSquare* s = SquareAt(x, y, side);
        return s ? s->GetGroup() : nullptr;
    }
    void SetMovesBoth(GroupNodeList&& local, GroupNodeList&& remote) override {
        Note("SetMovesBoth");
        localMoves = std::move(local);
        remoteMoves = std::move(remote);
    }
    void SetSpellsBoth(SpellNodeList&& local, SpellNodeList&& remote) override {
        Note("SetSpellsBoth");
        localSpells = std::move(local);
        remoteSpells = std::move(remote);
    }
};

struct ClientGame {
    explicit ClientGame(bool localRed, std::uint32_t seed = 12345)
        : game(localRed ? "red" : "blue") {
        game.kernel.players = {&red, &blue, &neutral};
        game.kernel.view = localRed ? 0 : 1;
        game.kernel.board = board.get();
        game.context.CreateSharedRandomizer(seed);
        orders.board = board.get();
        orders.localColour = localRed ? 0 : 1;
        orders.localPlayer = localRed ? static_cast<CPlayer*>(&red) : &blue;
        orders.otherPlayer = localRed ? static_cast<CPlayer*>(&blue) : &red;
        game.kernel.orderAgent = &orders;
    }
    ~ClientGame() {
        SGameSentry scope(game.context);
        orders.localMoves.reset();
        orders.remoteMoves.reset();
        orders.localSpells.reset();
        orders.remoteSpells.reset();
        for (FakePlayer* p : {&red, &blue, &neutral}) {
            for (CGroup* g : p->groups) delete g;
            p->groups.clear();
            p->PurgeGraveyard();
        }
    }

    // A square by its canonical position.
    CSquare* At(int x, int y) const { return board->SquareAtIfOwned({x, y}); }

    CGroup* MakeGroup(FakePlayer& player, CSquare* square, std::vector<int> kinds,
                      StatBlock stats = {2, 0, 4, 0, 1, 0, 1}) {
        SGameSentry scope(game.context);
        CGroup* g = CGroup::ConstructForPlayer(&player, square);
        if (square) square->SetGroup(g);
        for (int kind : kinds) {
            std::unique_ptr<QVCreature> c;
            if (kind == QVCreature::kArcher)
                c = std::make_unique<CArcher>(&player, nullptr, kind, stats);
            else
                c = std::make_unique<CWarrior>(&player, nullptr, kind, stats);
            c->SetHitPoints(stats.maxHitPoints);
            g->AddCreature(c.release(), -1);
        }
        return g;
    }
    CRecruitFactory* MakeFactory(FakePlayer& owner, CSquare* square) {
        SGameSentry scope(game.context);
        auto f = std::make_unique<CRecruitFactory>(square, CRecruitFactory::kTown);
        CRecruitFactory* made = f.get();
        square->SetStructureKind(CSquare::kTown);
        square->SetStructure(std::move(f));
        made->ChangeOwner(&owner, false);
        return made;
    }

    FakeGame game;
    std::unique_ptr<CSquareArray> board = std::make_unique<CSquareArray>();
    FakePlayer red{2}, blue{5}, neutral{0};
    BoardOrderAgent orders;
};

// A client with its game agent and summary check on one end of a loopback.
struct LockstepClient : ClientGame {
    LockstepClient(bool localRed, CGameLoopback& link, std::uint32_t seed = 12345)
        : ClientGame(localRed, seed), endpoint(link.Endpoint(localRed ? 0 : 1)),
          agent(orders, &endpoint), check(game.kernel, agent) {
        orders.check = &check;
        link.SetContext(localRed ? 0 : 1, &game.context);
    }
    // Runs in this game's scope.
    template <class F> auto Run(F&& f) {
        SGameSentry scope(game.context);
        return f();
    }
    bool SendSummary() {
        return Run([&] { return check.SendSummary(); });
    }

    CGameLoopback::CEndpoint& endpoint;
    CGameAgent agent;
    CSummaryCheck check;
};

struct LockstepPair {
    explicit LockstepPair(std::uint32_t seed = 12345)
        : red(true, link, seed), blue(false, link, seed) {}
    LockstepClient& Client(int side) { return side == 0 ? red : blue; }

    CGameLoopback link{"Ann", "Bob"};
    LockstepClient red;
    LockstepClient blue;
};

} // namespace qvtest
