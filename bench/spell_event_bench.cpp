#include <benchmark/benchmark.h>

#include "spells/event_codes.h"
#include "spells/spell.h"
#include "spells/spell_target.h"

namespace {

class BenchSpell : public CSpell {
public:
    explicit BenchSpell(int n) : CSpell(kAlteration, nullptr, kSquare), m_n(n) {}
    int GetNumber() const override { return m_n; }
    int OnPostMove() override { return m_n % 7 == 0 ? 6 : 5; }
    void AlterNoviceQuantity(int* v) override { *v += 1; }

private:
    int m_n;
};

class BenchTarget : public CSpellTarget {};

// One notification through a target holding `range` spells (most of them
// with the default hook), as the turn's phases send them.
void BM_SpellEventDelivery(benchmark::State& state) {
    BenchTarget target;
    for (int i = 0; i < state.range(0); ++i) target.AttachDirect(new BenchSpell(i + 1));
    for (auto _ : state) benchmark::DoNotOptimize(target.SendEvent(ON_POST_MOVE));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SpellEventDelivery)->Arg(1)->Arg(8)->Arg(32);

// One alteration through the same lists.
void BM_SpellAlterationDelivery(benchmark::State& state) {
    BenchTarget target;
    for (int i = 0; i < state.range(0); ++i) target.AttachDirect(new BenchSpell(i + 1));
    for (auto _ : state) {
        int value = 0;
        target.AlterInt(ALTER_NOVICE_QUANTITY, &value);
        benchmark::DoNotOptimize(value);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SpellAlterationDelivery)->Arg(8);

} // namespace
