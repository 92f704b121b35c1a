#include <benchmark/benchmark.h>

#include "bench/bench_ratio.h"
#include "model/group.h"
#include "model/group_move.h"
#include "model/model_rules.h"
#include "platform/message_box.h"
#include "spells/spell_registry.h"
#include "testsupport/card_game.h"

namespace {

using qvtest::CardGame;

// A pack of two hounds on the board: bound by Tindelhunden to a blue group
// across the board (it hunts by its relation's target algorithm), or
// summoned alone by the same helper (it hunts by its move descriptor).
struct HuntGame {
    explicit HuntGame(bool related) {
        qvplatform::SetHeadlessMode(1);
        CGroup* prey = game.Group(game.Blue(), 8, 8, 3);
        if (related) {
            game.CastOn(536, game.Red(), prey);
            for (int y = 0; y < 12 && !pack; ++y)
                for (int x = 0; x < 12 && !pack; ++x)
                    if (CSquare* s = game.At(x, y))
                        if (CGroup* g = s->GetGroup();
                            g && g->GetFirstCreature() && g->GetFirstCreature()->FindSpell(4209))
                            pack = g;
        } else {
            SpellRef helper(MakeHelperSpell(4248, game.Red()));
            helper->SetArtNumber(536);
            if (CastSpellOnTargetObject(helper.get(), game.At(2, 2), nullptr, 0))
                pack = helper->GetGroup();
        }
    }
    ~HuntGame() {
        qvplatform::ClearShownBoxes();
        qvplatform::SetHeadlessMode(-1);
    }
    void Plan() {
        pack->CancelMove();
        benchmark::DoNotOptimize(pack->PlanHuntMove());
    }
    CardGame game{4242};
    CGroup* pack = nullptr;
};

void HuntPlanning(benchmark::State& state, bool related) {
    HuntGame g(related);
    if (!g.pack) {
        state.SkipWithError("no pack on the board");
        return;
    }
    for (auto _ : state) g.Plan();
}

// One move planning of the bound hounds.
void BM_RelationHunterPlan(benchmark::State& state) {
    HuntPlanning(state, true);
}
BENCHMARK(BM_RelationHunterPlan);

// The same planning by the move descriptor alone.
void BM_DescriptorHunterPlan(benchmark::State& state) {
    HuntPlanning(state, false);
}
BENCHMARK(BM_DescriptorHunterPlan);

QV_BENCH_RATIO(BM_RelationHunterPlan, BM_DescriptorHunterPlan);

} // namespace
