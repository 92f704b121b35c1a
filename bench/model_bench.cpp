/*
 * Times two parts of the game model without a screen: a whole battle between two groups of eight,
 * and one hunt search by a computer-driven group on a populated board. Both start from a
 * BenchGame, which wires three players and a board into a fake kernel with a fixed random seed. A
 * battle uses up its groups, so they are built and cleared on each pass with the clock stopped,
 * while the hunt is set up once and only the search repeats.
 */
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "interfaces/game_context.h"
#include "model/battle.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/monster_templates.h"
#include "model/square.h"
#include "model/square_array.h"
#include "testsupport/fake_game.h"
#include "testsupport/fake_player.h"

namespace {

// A headless game: three players on a board, no screen, no pauses.
struct BenchGame {
    BenchGame() : sentry(game.context) {
        game.kernel.players = {&red, &blue, &neutral};
        game.kernel.view = 0;
        game.kernel.localHasEdge = true;
        game.kernel.battlesWithoutPause = true;
        game.kernel.board = board.get();
        game.context.CreateSharedRandomizer(2718);
    }
    // Groups are deleted by hand while their board still exists, and the kernel's board pointer is
    // cleared so that it does not dangle while the remaining members are destroyed.
    ~BenchGame() {
        for (qvtest::FakePlayer* p : {&red, &blue, &neutral}) {
            for (CGroup* g : p->groups) delete g;
            p->groups.clear();
            p->PurgeGraveyard();
        }
        board.reset();
        game.kernel.board = nullptr;
    }
    CSquare* At(int x, int y) const { return board->SquareAtIfOwned({x, y}); }

    CGroup* Group(qvtest::FakePlayer& player, CSquare* square, int size) {
        CGroup* g = CGroup::ConstructForPlayer(&player, square);
        square->SetGroup(g);
        for (int i = 0; i < size; ++i) {
            // The stats vary with the index so that the creatures of a group differ: i = 4 gives
            // {3, 0, 16, 0, 2, 0, 1}.
            StatBlock stats{2 + i % 3, 0, 12 + i, i % 2, 1 + i % 3, i % 4, 1};
            g->AddCreature(new CWarrior(&player, nullptr, QVCreature::kSwordsman, stats), -1);
        }
        return g;
    }

    // The order of declaration matters: sentry is built from game.context, so game must come
    // before it and is destroyed after it.
    qvtest::FakeGame game;
    SGameSentry sentry;
    std::unique_ptr<CSquareArray> board = std::make_unique<CSquareArray>();
    qvtest::FakePlayer red{2}, blue{5}, neutral{0};
};

// A whole battle of eight against eight, in one call.
void BM_BattleOfEights(benchmark::State& state) {
    BenchGame g;
    for (auto _ : state) {
        state.PauseTiming();
        CGroup* a = g.Group(g.red, g.At(5, 5), 8);
        CGroup* b = g.Group(g.blue, g.At(5, 6), 8);
        state.ResumeTiming();
        FightDisplay(a, b, 1);
        CBattle battle(nullptr, a, b);
        g.game.kernel.battle = &battle;
        benchmark::DoNotOptimize(battle.RunToEnd());
        // The battle is a local of this pass, so the kernel must let go of it before it leaves
        // scope.
        g.game.kernel.battle = nullptr;
        state.PauseTiming();
        for (qvtest::FakePlayer* p : {&g.red, &g.blue}) {
            for (CGroup* group : p->groups) {
                // Survivors are taken off their squares before they are deleted, which leaves both
                // squares free for the next pass.
                if (CSquare* s = group->GetSquare()) s->RemoveGroup(group);
                delete group;
            }
            p->groups.clear();
            p->PurgeGraveyard();
        }
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BattleOfEights);

// One attack-pass search of a computer-driven group over the whole board,
// with groups to rank all over it.
void BM_HuntOnAFullBoard(benchmark::State& state) {
    BenchGame g;
    MoveDescriptor d = DefaultMoveDescriptor();
    d.neighbourhood = 2;
    d.targetMask = 3;
    d.relationFlags = 1;
    d.sizeLimit = 8;
    d.priority = 4;
    d.reachLimit = -1;
    CGroup* hunter = CGroup::ConstructMonsterGroup(&g.neutral, nullptr, d, 99, nullptr);
    g.At(5, 5)->SetGroup(hunter);
    hunter->AddCreature(
        new COtherCreature(&g.neutral, nullptr, {3, 0, 10, 0, 1, 1, 0}, 4, "Bench", 0, 0), -1);
    int placed = 0;
    // Takes every fifth square of a row, shifted from row to row: x = 0, 5 on row 0 and x = 3, 8
    // on row 1. The hunter's own square also fits (5 + 2 * 5 = 15), hence its exclusion.
    for (CSquare* s : BoardSquares(g.board.get()))
        if (s != g.At(5, 5) && (s->GetPosition().x + 2 * s->GetPosition().y) % 5 == 0) {
            g.Group(placed % 2 ? g.red : g.blue, s, 1 + placed % 4);
            ++placed;
        }
    for (auto _ : state) benchmark::DoNotOptimize(hunter->PlanHunt(hunter->GetSquare(), d, 2, 1));
}
BENCHMARK(BM_HuntOnAFullBoard);

} // namespace
