#include <benchmark/benchmark.h>

#include <chrono>

#include "platform/message_box.h"
#include "testsupport/card_game.h"

namespace {

using qvtest::CardGame;

// Two full groups face to face; with cards, every creature carries Beast's
// Embrace and every swordsman Demon's Tongue, whose stat hooks each blow
// asks.
struct BattleGame {
    explicit BattleGame(bool cards) {
        red = game.Group(game.Red(), 5, 5, 4, 2);
        CGroup* blue = game.Group(game.Blue(), 5, 6, 4, 2);
        if (!cards) return;
        for (auto [owner, group] : {std::pair{game.Red(), red}, {game.Blue(), blue}})
            for (QVCreature* c = group->GetFirstCreature(); c; c = c->GetNext()) {
                game.CastOn(11, owner, c);
                game.CastOn(171, owner, c);
            }
    }
    // The battle alone, in seconds.
    double Fight() {
        auto start = std::chrono::steady_clock::now();
        game.steps.BattleNeighbours(red);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    CardGame game{4242};
    CGroup* red = nullptr;
};

// The battle with card spells, and the ratio of its time to the same battle
// without them (counter "ratio").
void BM_CardSpellBattle(benchmark::State& state) {
    qvplatform::SetHeadlessMode(1);
    double plain = 0, cards = 0;
    for (auto _ : state) {
        double withCards, without;
        {
            BattleGame g(false);
            without = g.Fight();
        }
        {
            BattleGame g(true);
            withCards = g.Fight();
        }
        plain += without;
        cards += withCards;
        state.SetIterationTime(withCards);
    }
    state.counters["ratio"] = plain > 0 ? cards / plain : 0;
    qvplatform::ClearShownBoxes();
    qvplatform::SetHeadlessMode(-1);
}
BENCHMARK(BM_CardSpellBattle)->UseManualTime();

} // namespace
