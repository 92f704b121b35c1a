// The turn loop headless: every phase of a turn and the commence of the
// next on three players with groups on the board and spells that hear every
// event, without drawing or animations. Reported as turns per second.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/work_counters.h"
#include "interfaces/game_context.h"
#include "kernel/game/board_generation.h"
#include "kernel/game/game_kernel.h"
#include "kernel/game/game_player.h"
#include "kernel/orders/turn_runner.h"
#include "kernel/orders/turn_steps.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/group_move.h"
#include "model/square.h"
#include "model/square_array.h"
#include "spells/spell.h"
#include "testsupport/fake_game.h"
#include "testsupport/kernel_turn_host.h"

namespace {

// A world spell of a player that answers the turn's events.
class BenchWorldSpell : public CSpell {
public:
    explicit BenchWorldSpell(CPlayer* owner) : CSpell(kConjuration, owner, kWorld) {}
    int GetNumber() const override { return 960; }
    void OnCommencePhase() override { ++heard; }
    int OnPreCombatPhase() override { return 6; }
    int heard = 0;
};

// A turn host that does next to nothing: it reports no moves, no battles and no exit, and its
// display calls are empty. What remains to be measured is the runner's own work and whatever it
// sets off in the kernel, players and spells.
class BenchHost : public ITurnHost {
public:
    explicit BenchHost(IFWKernel& kernel) : m_kernel(kernel) {}
    IFWKernel& Kernel() override { return m_kernel; }
    bool IsExiting() override { return false; }
    void SetPhase(int) override {}
    void ShowTurn(int) override {}
    void ResetSelectedDisplay() override {}
    void ReselectCurrent() override {}
    void RefreshPanes() override {}
    void RedrawMana() override {}
    void SetLocalHasEdge(bool) override {}
    bool PlayDataRed() override { return true; }
    void WaitForBoardView() override {}
    void ClearDrawOffered() override {}
    void RereadDebugSwitches() override {}
    void FactoriesExecute() override {}
    void FactoriesCommence(int) override {}
    void SetControllerOfGroups(CGamePlayer&) override {}
    bool MoveBotGroups(CGamePlayer&) override { return false; }
    bool MovePostMoveGroups(CGamePlayer&) override { return false; }
    bool ResolveMoveOrders(CGamePlayer&) override { return false; }
    void SpreadInfections(CGamePlayer&) override {}
    bool FightBattles(CGamePlayer&) override { return false; }
    void CollectMana(CGamePlayer&) override {}
    void DiscardPending() override {}
    void RefillHand() override {}
    // Counts up before returning, so the first call gives turn 1, while CurrentTurn gives 0 until
    // then.
    int NextTurn() override { return ++m_turn; }
    int CurrentTurn() override { return m_turn; }
    void ContinueReplay() override {}
    void GameDecided(int) override {}
    void SendSummary() override {}
    void HandOverClocks() override {}
    void EnableEndTurn(bool) override {}
    bool LoadNextScenario(const std::string&) override { return false; }
    std::string FindScenarioFile(const std::string&) override { return {}; }
    void CastScenarioSpell() override {}
    void Exit() override {}

private:
    // Held by reference, so the kernel must outlive the host.
    IFWKernel& m_kernel;
    int m_turn = 0;
};

// Kept out of line so that the function has a symbol of its own for callgrind's toggle to match;
// inlined into the loop, it could not be counted alone.
[[gnu::noinline]] void RunHeadlessTurn(CTurnRunner& runner) {
    runner.RunPhases();
}

// One turn after another on a board of sixteen groups, four spells a side.
void BM_TurnLoopHeadless(benchmark::State& state) {
    qvtest::FakeGame game;
    SGameSentry sentry(game.context);
    auto board = std::make_unique<CSquareArray>();
    // The players take the address of this store, so it is declared before them and destroyed
    // after them.
    CGroupStore store;
    CGamePlayer red{0, &store}, blue{1, &store}, neutral{2, &store};
    game.kernel.players = {&red, &blue, &neutral};
    game.kernel.view = 0;
    game.kernel.localHasEdge = true;
    game.kernel.board = board.get();
    game.context.SetKernel(&game.kernel);
    game.context.CreateSharedRandomizer(12345);
    // Eight columns with one group a side make the sixteen groups, 64 creatures in all. Rows 4 and
    // 7 leave two rows free between the sides.
    for (int x = 2; x < 10; ++x)
        for (auto [player, y] : {std::pair{&red, 4}, std::pair{&blue, 7}}) {
            CSquare* square = board->SquareAtIfOwned({x, y});
            CGroup* g = CGroup::ConstructForPlayer(player, square);
            // A position without a square yields null; the group is then still made for its player
            // but not placed.
            if (square) square->SetGroup(g);
            for (int i = 0; i < 4; ++i)
                g->AddCreature(new CWarrior(player, nullptr, QVCreature::kSwordsman,
                                            StatBlock{2, 0, 4, 0, 1, 0, 1}),
                               -1);
        }
    std::vector<XQ::TRefPtr<CSpell>> spells;
    for (CGamePlayer* p : {&red, &blue, &neutral})
        for (int i = 0; i < 4; ++i) {
            // The vector keeps a reference of its own to each spell besides attaching it to the
            // player, so the spells last at least until the function's locals are destroyed. The
            // neutral player gets four as well, which makes twelve.
            spells.emplace_back(new BenchWorldSpell(p));
            p->AttachSpell(spells.back().get());
        }
    BenchHost host(game.kernel);
    CTurnRunner runner(host);
    // The turn alone, so that callgrind can count it:
    //   valgrind --tool=callgrind --toggle-collect='*RunHeadlessTurn*'
    //       build/bench/qv_bench --benchmark_filter=TurnLoopHeadless
    qvbench::CWorkCounters work;
    for (auto _ : state) {
        // The counters run only around the turn itself, so the benchmark loop's own overhead stays
        // out of them.
        work.Start();
        RunHeadlessTurn(runner);
        work.Stop();
    }
    work.Report(state);
    // A rate counter is divided by the measured time: 500 iterations in 0.25 seconds show as 2000
    // turns per second.
    state.counters["turns/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TurnLoopHeadless);

// Whole turns on a game kernel over a generated board: the structures'
// steps, the moves of every group of both sides (one square out and back
// again), their arrivals, the battles of the neighbours and the collection.
void BM_TurnLoopKernelSteps(benchmark::State& state) {
    CGameContext context("bench");
    SGameSentry sentry(context);
    CGameKernel kernel;
    context.SetKernel(&kernel);
    kernel.MakeGame();
    kernel.SetView(true);
    kernel.SetLocalHasEdge(true);
    kernel.SetPlayer(0, "Red", 1);
    kernel.SetPlayer(1, "Blue", 2);
    // A constant seed, set before the board is generated, keeps the terrain comparable from run to
    // run.
    CreateTerrainRandomizer(4242);
    CreateBoard(*kernel.GetBoard(), true, 0, 0);
    CKernelTurnSteps steps(kernel);
    int hostTurn = 0;
    qvtest::KernelTurnHost host(kernel, steps, hostTurn);
    CTurnRunner runner(host);
    int turn = 0;
    for (auto _ : state) {
        // Odd turns give 1 and even turns -1, and the second player uses the opposite sign. A
        // group of player 0 on row 4 thus heads for row 5 on turn 1 and back to row 4 on turn 2,
        // while player 1's groups move towards lower rows first.
        int dy = ++turn % 2 ? 1 : -1;
        for (int i = 0; i < 2; ++i) {
            CGamePlayer* p = kernel.Player(i);
            // Walks a copy of the group list, so that a change to the player's own list while
            // moves are being set cannot upset the loop.
            for (CGroup* g : std::vector<CGroup*>(p->GetGroups())) {
                CSquare* from = g->GetSquare();
                if (!from) continue;
                CPoint at = from->GetPosition();
                CSquare* to = kernel.GetBoard()->SquareAtIfOwned({at.x, at.y + (i ? -dy : dy)});
                // A group stays put for this turn if its goal is off the board or occupied. The
                // direction flips regardless, so a group blocked on one turn tries the other way
                // on the next.
                if (!to || to->HasGroup()) continue;
                // The destination goes into the group's move first, then the player is told of the
                // group; the move itself is left to the phases below.
                g->GetMove()->SetDestination(to);
                p->SetMove(g);
            }
        }
        // Choosing the moves above happens inside the timed loop too, so the reported rate covers
        // it along with the phases.
        runner.RunPhases();
    }
    // The game is cleared while the context still points to the kernel. The context was declared
    // first and so outlives the kernel, which is why its pointer is reset before the function
    // ends.
    kernel.ClearGame();
    context.SetKernel(nullptr);
    state.counters["turns/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TurnLoopKernelSteps);

} // namespace
