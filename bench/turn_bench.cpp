#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/work_counters.h"
#include "kernel/orders/game_summary.h"
#include "spells/spell.h"
#include "testsupport/lockstep_game.h"

namespace {

class BenchSquareSpell : public CSpell {
public:
    explicit BenchSquareSpell(int n) : CSpell(kConjuration, nullptr, kSquare), m_n(n) {}
    int GetNumber() const override { return m_n; }

private:
    int m_n;
};

// A busy board of `groups` groups: up to eight pairs face to face across
// the middle rows (red on row 4, blue on row 7), any more at rest on the
// free squares of the outer rows, and a spell on every fourth square.
void FillBusyBoard(qvtest::ClientGame& g, int groups) {
    SGameSentry scope(g.game.context);
    int i = 0;
    for (CSquare* s : BoardSquares(g.board.get()))
        if (++i % 4 == 0) {
            auto* spell = new BenchSquareSpell(100 + i);
            spell->SetTarget(s);
            spell->SetState(CSpell::kInEffect);
            s->AttachDirect(spell);
        }
    int made = 0;
    for (int x = 2; x < 10 && made + 2 <= groups; ++x, made += 2) {
        g.MakeGroup(g.red, g.At(x, 4), {1, 1, 2, 2});
        g.MakeGroup(g.blue, g.At(x, 7), {1, 2, 2, 1});
    }
    for (int y : {1, 10, 0, 11, 2, 9})
        for (int x = 0; x < 12 && made < groups; ++x) {
            CSquare* s = g.At(x, y);
            if (!s || s->HasGroup()) continue;
            g.MakeGroup(y < 6 ? g.red : g.blue, s, {1, 2});
            ++made;
        }
}

// The summary of a busy board: computing it and its terse text.
void BM_GameSummary(benchmark::State& state) {
    qvtest::ClientGame g(true);
    FillBusyBoard(g, static_cast<int>(state.range(0)));
    SGameSentry scope(g.game.context);
    for (auto _ : state) {
        SGameSum_ sum(true);
        sum.Compute(g.board.get());
        benchmark::DoNotOptimize(sum.TerseText());
    }
}
BENCHMARK(BM_GameSummary)->Arg(16);

// The same board in a pair of clients, the groups a row apart: red's
// groups in the even columns attack, blue's in the odd columns step back.
void FillFacingBoard(qvtest::LockstepClient& c, int groups) {
    FillBusyBoard(c, groups);
    SGameSentry scope(c.game.context);
    for (int x = 2; x < 10; ++x) {
        CGroup* r = c.At(x, 4)->GetGroup();
        if (!r) continue;
        c.At(x, 4)->RemoveGroup(r);
        c.At(x, 6)->SetGroup(r);
    }
    c.orders.onExecuted = [&c] { c.RunTurn(); };
}

std::unique_ptr<QVNode<CGroup>> FacingMoves(qvtest::LockstepClient& c) {
    auto list = std::make_unique<QVNode<CGroup>>();
    c.Run([&] {
        for (int x = 2; x < 10; ++x) {
            if (!c.At(x, 6)->HasGroup()) continue;
            if (c.orders.localColour == 0 && x % 2 == 0) {
                CGroup* g = c.At(x, 6)->GetGroup();
                g->GetMove()->SetDestination(c.At(x, 7));
                list->Append(g);
            } else if (c.orders.localColour == 1 && x % 2 == 1) {
                CGroup* g = c.At(x, 7)->GetGroup();
                g->GetMove()->SetDestination(c.At(x, 8));
                list->Append(g);
            }
        }
    });
    return list;
}

// The measured turn, in a function of its own so that an instruction
// count can be taken of it alone where the processor's counter cannot be
// read:
//   valgrind --tool=callgrind --toggle-collect='*PlayTurn*'
//       build/bench/qv_bench --benchmark_filter='TurnAndSummary/16$'
// The figure per turn is PlayTurn's inclusive cost over its calls (the
// calls= line under PlayTurn's caller in the output file; callgrind_annotate
// --inclusive=yes gives the total). The harness's stand-in for the kernel's
// turn (RunTurn, Battle) is measured too: its burials allocate a dead group
// per fallen creature, as a game's player does, and a new pair's first turn
// makes the per-game dead square and summary holder.
[[gnu::noinline]] void PlayTurn(qvtest::LockstepPair& pair, QVNode<CGroup>& redMoves,
                                QVNode<CGroup>& blueMoves) {
    const std::vector<const QVCreature*> noTrainees;
    pair.red.Run([&] { pair.red.agent.SubmitOrders(noTrainees, nullptr, &redMoves, {}); });
    pair.blue.Run([&] { pair.blue.agent.SubmitOrders(noTrainees, nullptr, &blueMoves, {}); });
    pair.link.Pump();
    for (int side : {0, 1}) pair.Client(side).Run([&] { pair.Client(side).agent.NextTurn(); });
    pair.red.SendSummary();
    pair.blue.SendSummary();
    pair.link.Pump();
}

// One full turn of both clients on a busy board (16 groups make 4
// battles): both submit, both execute the orders and run the turn, then
// both commence and exchange and compare summaries. The argument is the
// number of groups.
void BM_TurnAndSummary(benchmark::State& state) {
    const int groups = static_cast<int>(state.range(0));
    qvbench::CWorkCounters work;
    int battles = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto pair = std::make_unique<qvtest::LockstepPair>();
        for (int side : {0, 1}) {
            FillFacingBoard(pair->Client(side), groups);
            pair->Client(side).Run([&] { pair->Client(side).agent.NextTurn(); });
        }
        auto redMoves = FacingMoves(pair->red);
        auto blueMoves = FacingMoves(pair->blue);
        work.Start();
        state.ResumeTiming();

        PlayTurn(*pair, *redMoves, *blueMoves);

        state.PauseTiming();
        work.Stop();
        battles = pair->red.battles;
        if (pair->red.check.Finished() != 1 || pair->red.check.Reported() != 0)
            state.SkipWithError("the summaries did not agree");
        pair.reset();
        state.ResumeTiming();
    }
    state.counters["battles"] = battles;
    work.Report(state);
}
BENCHMARK(BM_TurnAndSummary)
    ->Unit(benchmark::kMicrosecond)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->Arg(16)
    ->Arg(32)
    ->Arg(48);

} // namespace
