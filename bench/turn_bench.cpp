#include <benchmark/benchmark.h>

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

} // namespace
