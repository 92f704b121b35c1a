#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "kernel/game_summary.h"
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

// A busy board: eight groups of four a side, face to face in four pairs
// across the middle rows, and a spell on every fourth square.
void FillBusyBoard(qvtest::ClientGame& g) {
    SGameSentry scope(g.game.context);
    int i = 0;
    for (CSquare* s : BoardSquares(g.board.get()))
        if (++i % 4 == 0) {
            auto* spell = new BenchSquareSpell(100 + i);
            spell->SetTarget(s);
            spell->SetState(CSpell::kInEffect);
            s->AttachDirect(spell);
        }
    for (int x = 2; x < 10; ++x) {
        g.MakeGroup(g.red, g.At(x, 4), {1, 1, 2, 2});
        g.MakeGroup(g.blue, g.At(x, 7), {1, 2, 2, 1});
    }
}

// The summary of a busy board: computing it and its terse text.
void BM_GameSummary(benchmark::State& state) {
    qvtest::ClientGame g(true);
    FillBusyBoard(g);
    SGameSentry scope(g.game.context);
    for (auto _ : state) {
        SGameSum_ sum(true);
        sum.Compute(g.board.get());
        benchmark::DoNotOptimize(sum.TerseText());
    }
}
BENCHMARK(BM_GameSummary);

// The same board in a pair of clients, the groups a row apart: red's
// groups in the even columns attack, blue's in the odd columns step back.
void FillFacingBoard(qvtest::LockstepClient& c) {
    FillBusyBoard(c);
    SGameSentry scope(c.game.context);
    for (int x = 2; x < 10; ++x) {
        CGroup* r = c.At(x, 4)->GetGroup();
        c.At(x, 4)->RemoveGroup(r);
        c.At(x, 6)->SetGroup(r);
    }
    c.orders.onExecuted = [&c] { c.RunTurn(); };
}

std::unique_ptr<QVNode<CGroup>> FacingMoves(qvtest::LockstepClient& c) {
    auto list = std::make_unique<QVNode<CGroup>>();
    c.Run([&] {
        for (int x = 2; x < 10; ++x) {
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

// One full turn of both clients on a busy board (16 groups, 4 battles):
// both submit, both execute the orders and run the turn, then both
// commence and exchange and compare summaries.
void BM_TurnAndSummary(benchmark::State& state) {
    const std::vector<const QVCreature*> noTrainees;
    int battles = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto pair = std::make_unique<qvtest::LockstepPair>();
        for (int side : {0, 1}) {
            FillFacingBoard(pair->Client(side));
            pair->Client(side).Run([&] { pair->Client(side).agent.NextTurn(); });
        }
        auto redMoves = FacingMoves(pair->red);
        auto blueMoves = FacingMoves(pair->blue);
        state.ResumeTiming();

        pair->red.Run(
            [&] { pair->red.agent.SubmitOrders(noTrainees, nullptr, redMoves.get(), {}); });
        pair->blue.Run(
            [&] { pair->blue.agent.SubmitOrders(noTrainees, nullptr, blueMoves.get(), {}); });
        pair->link.Pump();
        for (int side : {0, 1})
            pair->Client(side).Run([&] { pair->Client(side).agent.NextTurn(); });
        pair->red.SendSummary();
        pair->blue.SendSummary();
        pair->link.Pump();

        state.PauseTiming();
        battles = pair->red.battles;
        if (pair->red.check.Finished() != 1 || pair->red.check.Reported() != 0)
            state.SkipWithError("the summaries did not agree");
        pair.reset();
        state.ResumeTiming();
    }
    state.counters["battles"] = battles;
}
BENCHMARK(BM_TurnAndSummary)->Unit(benchmark::kMicrosecond);

} // namespace
