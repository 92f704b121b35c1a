#include <benchmark/benchmark.h>

#include <chrono>

#include "bench/bench_ratio.h"
#include "model/group_move.h"
#include "model/rules_groups.h"
#include "model/rules_recruits.h"
#include "platform/message_box.h"
#include "testsupport/card_game.h"

namespace {

using qvtest::CardGame;

// A busy board: recruit groups of both players over the board, some of
// them moving, and six unicorn herds. With the rule, the herds are red's,
// blue's and the neutral player's, and Zana's hero makes every one of them
// red's, so every controller query of the turn asks the rule on the world.
// Without it, the herds are red's from the start and a plain recruit
// stands in for the hero: the same board and the same battles, so the
// ratio is the rule's own cost.
struct BusyBoard {
    explicit BusyBoard(bool rule) {
        for (int y = 2; y <= 9; ++y) {
            Recruits(game.Red(), 2, y, 2 + y % 3);
            Recruits(game.Blue(), 9, y, 2 + (y + 1) % 3);
        }
        for (int y = 3; y <= 8; y += 2) {
            CompleteGroupMoveTo(game.At(2, y)->GetGroup(), game.At(3, y));
            CompleteGroupMoveTo(game.At(9, y)->GetGroup(), game.At(8, y));
        }
        int herd = 0;
        for (CPlayer* owner : {game.Red(), game.Blue(), game.Neutral()})
            for (int x : {5, 6})
                game.CastOn(441, rule ? owner : game.Red(), game.At(x, 3 + (2 * herd++) % 6));
        CGroup* heroGroup = game.At(2, 2)->GetGroup();
        if (rule)
            game.CastOn(414, game.Red(), heroGroup);
        else
            MakeRecruitForGroup(heroGroup, heroGroup->GetSquare(), 2048, 0x1000, -1);
    }
    void Recruits(CPlayer* owner, int x, int y, int count) {
        if (game.At(x, y)) game.Group(owner, x, y, count - 1, 1);
    }
    // One whole turn, in seconds.
    double Turn() {
        auto start = std::chrono::steady_clock::now();
        game.RunTurn();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    CardGame game{4242};
};

void RunBusyTurn(benchmark::State& state, bool rule) {
    qvplatform::SetHeadlessMode(1);
    for (auto _ : state) {
        BusyBoard board(rule);
        state.SetIterationTime(board.Turn());
    }
    qvplatform::ClearShownBoxes();
    qvplatform::SetHeadlessMode(-1);
}

// A turn on the busy board with Zana's rule in force, and the same turn
// without it; the binary prints their ratio.
void BM_BusyTurnZanaRule(benchmark::State& state) {
    RunBusyTurn(state, true);
}
void BM_BusyTurnNoRule(benchmark::State& state) {
    RunBusyTurn(state, false);
}
BENCHMARK(BM_BusyTurnZanaRule)->UseManualTime();
BENCHMARK(BM_BusyTurnNoRule)->UseManualTime();
QV_BENCH_RATIO(BM_BusyTurnZanaRule, BM_BusyTurnNoRule);

} // namespace
