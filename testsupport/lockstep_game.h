#pragma once
// Two games in one process for the lock-step tests and benchmarks. A client
// game is a fake kernel with red, blue and neutral players, a board in
// canonical orientation, the local player red or blue, and an order agent
// that resolves positions on that board; a lock-step pair joins two client
// games, each with its game agent and summary check, on a loopback.
// Header-only: it needs the kernel library, which testsupport does not link.
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/randomizer.h"
#include "interfaces/agent_facets.h"
#include "interfaces/game_context.h"
#include "kernel/agents/game_agent.h"
#include "kernel/agents/game_loopback.h"
#include "kernel/orders/game_summary.h"
#include "kernel/orders/order_packets.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/group_move.h"
#include "model/qv_node.h"
#include "model/recruit_factory.h"
#include "model/shared_random.h"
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
    // Room for some turns of records, so that a timed turn times the game.
    BoardOrderAgent() {
        calls.reserve(64);
        comparisons.reserve(8);
    }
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
        orders.localHasEdge = localRed; // one side has the edge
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
    FakePlayer* PlayerOf(CPlayer* p) {
        for (FakePlayer* f : {&red, &blue, &neutral})
            if (f == p) return f;
        return nullptr;
    }

    // A recruit of the owner joins the owner's group on the square (a new
    // group when none stands there); none when the group is full or the
    // square is held by another side.
    QVCreature* Train(FakePlayer& owner, CSquare* square, int houseBit, int kind) {
        SGameSentry scope(game.context);
        CGroup* g = square->GetGroup();
        if (g && g->GetController() != &owner) return nullptr;
        if (g && !g->HasRoom()) return nullptr;
        if (!g) {
            g = CGroup::ConstructForPlayer(&owner, square);
            square->SetGroup(g);
        }
        StatBlock stats{2, 0, 4, 0, 1, 0, houseBit};
        std::unique_ptr<QVCreature> c;
        if (kind == QVCreature::kArcher)
            c = std::make_unique<CArcher>(&owner, nullptr, kind, stats);
        else
            c = std::make_unique<CWarrior>(&owner, nullptr, kind, stats);
        c->SetHitPoints(stats.maxHitPoints);
        QVCreature* made = c.release();
        g->AddCreature(made, -1);
        ++trained;
        return made;
    }
    // The opponent's trainees are trained by the order batch through this.
    FTrainRecruit Trainer() {
        return [this](CRecruitFactory& factory, int houseBit, int kind) -> QVCreature* {
            FakePlayer* owner = PlayerOf(factory.GetOwner());
            return owner ? Train(*owner, factory.GetSquare(), houseBit, kind) : nullptr;
        };
    }

    // The turn's run as far as the lock-step tests need it, in place of the
    // kernel's: the moves of red's list, then blue's, in list order; a group
    // moving onto an enemy group fights it with draws of the shared
    // randomizer, and the winner of an attack takes the square. Both
    // clients hold both lists, so they run the same moves and draws.
    void RunTurn() {
        SGameSentry scope(game.context);
        const bool localRed = orders.localColour == 0;
        const GroupNodeList& redMoves = localRed ? orders.localMoves : orders.remoteMoves;
        const GroupNodeList& blueMoves = localRed ? orders.remoteMoves : orders.localMoves;
        for (const GroupNodeList* list : {&redMoves, &blueMoves}) {
            if (!*list) continue;
            for (const QVNode<CGroup>* n = list->get(); n; n = n->Next())
                if (CGroup* g = n->Value()) RunMove(g);
        }
        ++turnsRun;
    }

    void RunMove(CGroup* g) {
        CSquare* from = g->GetSquare();
        CGroupMove* move = g->PeekMove();
        if (!from || !move || !g->GetFirstCreature()) return;
        CSquare* to = move->GetDestination();
        g->CancelMove();
        if (!to || to == from) return;
        CGroup* there = to->GetGroup();
        if (there && there->GetController() == g->GetController()) return;
        if (there) {
            ++battles;
            Battle(g, there);
            if (!g->GetFirstCreature()) return;
            if (there->GetFirstCreature()) return;
        }
        from->RemoveGroup(g);
        to->SetGroup(g);
    }

    // Rounds until one side is gone: every creature of the attacker, then
    // of the defender, hits the other side's first creature on a draw
    // under 50 of 100.
    void Battle(CGroup* attacker, CGroup* defender) {
        std::vector<QVCreature*>& hitters = m_hitters;
        for (int round = 0; round < 64; ++round) {
            for (auto [hitter, target] : {std::pair{attacker, defender}, {defender, attacker}}) {
                hitters.clear();
                for (QVCreature* c = hitter->GetFirstCreature(); c; c = c->GetNext())
                    hitters.push_back(c);
                for (std::size_t i = 0; i < hitters.size(); ++i) {
                    QVCreature* victim = target->GetFirstCreature();
                    if (!victim) break;
                    if (SharedRandom(100) >= 50) continue;
                    victim->SetHitPoints(victim->GetStoredHitPoints() - 1);
                    if (victim->GetStoredHitPoints() <= 0) Kill(target, victim);
                }
            }
            if (!attacker->GetFirstCreature() || !defender->GetFirstCreature()) break;
        }
        for (CGroup* g : {attacker, defender})
            if (!g->GetFirstCreature()) Bury(g);
    }
    // Kept between battles, so that a battle allocates no list.
    std::vector<QVCreature*> m_hitters = std::vector<QVCreature*>(16);
    void Kill(CGroup* g, QVCreature* c) {
        ++deaths;
        g->RemoveCreature(c);
        if (FakePlayer* p = PlayerOf(c->GetOwner()))
            p->BuryCreature(c);
        else
            delete c;
    }
    void Bury(CGroup* g) {
        if (CSquare* s = g->GetSquare()) s->RemoveGroup(g);
        g->SetSquare(nullptr);
        if (FakePlayer* p = PlayerOf(g->GetOwner())) p->BuryGroup(g);
    }
    int DrawCount() const {
        QVRandomizer* r = game.context.SharedRandomizer();
        return r ? r->GetDrawCount() : -1;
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
    int trained = 0, battles = 0, deaths = 0, turnsRun = 0;
};

// A client with its game agent and summary check on one end of a loopback.
struct LockstepClient : ClientGame {
    LockstepClient(bool localRed, CGameLoopback& link, std::uint32_t seed = 12345)
        : ClientGame(localRed, seed), endpoint(link.Endpoint(localRed ? 0 : 1)),
          agent(orders, &endpoint), check(game.kernel, agent) {
        orders.check = &check;
        agent.TrainBatch().SetTrainer(Trainer());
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
