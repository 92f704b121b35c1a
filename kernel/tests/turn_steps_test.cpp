// The model's steps of a turn on a game kernel: the arrival rule of a
// square after the moves, battles between neighbours with the halt test,
// and the trainees' shared numbers at the structure step.
#include "kernel/turn_steps.h"

#include <gtest/gtest.h>

#include "kernel/game_kernel.h"
#include "kernel/game_player.h"
#include "kernel/iface/game_context.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/group_move.h"
#include "model/rules_groups.h"
#include "model/square.h"
#include "model/square_array.h"
#include "model/trainee_scope.h"
#include "testsupport/fake_ui.h"

namespace {

struct StepsGame {
    StepsGame() : sentry(context) {
        context.SetKernel(&kernel);
        context.SetUI(&ui);
        context.CreateSharedRandomizer(4242);
        kernel.MakeGame();
        kernel.SetView(true);
        kernel.SetLocalHasEdge(true);
        kernel.SetPlayer(0, "Red", 1);
        kernel.SetPlayer(1, "Blue", 2);
    }
    ~StepsGame() { kernel.ClearGame(); }

    CGamePlayer& red() { return *kernel.Player(0); }
    CGamePlayer& blue() { return *kernel.Player(1); }
    CSquare* At(int x, int y) { return kernel.GetBoard()->SquareAtIfOwned({x, y}); }
    CGroup* Group(CGamePlayer& p, CSquare* s, int creatures, int hitPoints = 4) {
        CGroup* g = CGroup::ConstructForPlayer(&p, s);
        s->SetGroup(g);
        for (int i = 0; i < creatures; ++i) {
            auto* c = new CWarrior(&p, nullptr, QVCreature::kSwordsman,
                                   StatBlock{2, 0, hitPoints, 0, 1, 0, p.GetHouseBit()});
            c->SetHitPoints(hitPoints);
            g->AddCreature(c, -1);
        }
        return g;
    }
    // The group's planned move to the square, carried out as the movement
    // pass does.
    void Move(CGamePlayer& p, CGroup* g, CSquare* to) {
        g->GetMove()->SetDestination(to);
        p.SetMove(g);
        g->ExecuteMove();
    }

    CGameContext context{"steps"};
    SGameSentry sentry;
    qvtest::FakeUI ui;
    CGameKernel kernel;
    bool halt = false;
    CKernelTurnSteps steps{kernel, [this] { return halt; }};
};

TEST(TurnSteps, ArrivalsSettleEachSquare) {
    // A group alone on the square it reached.
    {
        StepsGame game;
        CGroup* g = game.Group(game.red(), game.At(5, 5), 2);
        game.Move(game.red(), g, game.At(5, 6));
        EXPECT_EQ(CKernelTurnSteps::ResolveArrivals(game.At(5, 6)), 1);
        EXPECT_EQ(g->GetSquare(), game.At(5, 6));
        EXPECT_FALSE(g->PeekMove());
    }
    // A group joins the player's group that stays on the square.
    {
        StepsGame game;
        CGroup* stays = game.Group(game.red(), game.At(5, 6), 3);
        CGroup* comes = game.Group(game.red(), game.At(5, 5), 2);
        game.Move(game.red(), comes, game.At(5, 6));
        ASSERT_EQ(game.At(5, 6)->CountGroups(), 2);
        EXPECT_EQ(CKernelTurnSteps::ResolveArrivals(game.At(5, 6)), 2);
        EXPECT_EQ(game.At(5, 6)->CountGroups(), 1);
        EXPECT_EQ(game.At(5, 6)->GetGroup(), stays);
        EXPECT_EQ(stays->CountLiving(), 5);
    }
    // A group that cannot join (the two would be too many) goes back.
    {
        StepsGame game;
        CGroup* stays = game.Group(game.red(), game.At(5, 6), 6);
        CGroup* comes = game.Group(game.red(), game.At(5, 5), 3);
        game.Move(game.red(), comes, game.At(5, 6));
        EXPECT_EQ(CKernelTurnSteps::ResolveArrivals(game.At(5, 6)), 6);
        EXPECT_EQ(game.At(5, 6)->GetGroup(), stays);
        EXPECT_EQ(game.At(5, 6)->CountGroups(), 1);
        EXPECT_EQ(comes->GetSquare(), game.At(5, 5));
    }
    // The player's pass over its move orders answers settled squares.
    {
        StepsGame game;
        CGroup* a = game.Group(game.red(), game.At(4, 4), 1);
        CGroup* b = game.Group(game.red(), game.At(6, 4), 1);
        game.Move(game.red(), a, game.At(4, 5));
        game.Move(game.red(), b, game.At(6, 5));
        EXPECT_FALSE(game.steps.ResolveMoveOrders(game.red()));
        EXPECT_EQ(a->GetSquare(), game.At(4, 5));
        EXPECT_EQ(b->GetSquare(), game.At(6, 5));
    }
}

TEST(TurnSteps, NeighboursFightOnceAndTheHaltStopsTheWalk) {
    StepsGame game;
    // A red group between two blue ones: each pair fights once, from the
    // side that comes first.
    CGroup* mid = game.Group(game.red(), game.At(5, 5), 3, 9);
    game.Group(game.blue(), game.At(4, 5), 1, 1);
    game.Group(game.blue(), game.At(6, 5), 1, 1);
    EXPECT_TRUE(GroupsFightInOrder(mid, game.At(4, 5)->GetGroup()));
    EXPECT_FALSE(GroupsFightInOrder(game.At(4, 5)->GetGroup(), mid));
    EXPECT_FALSE(game.steps.FightBattles(game.blue()));
    EXPECT_EQ(game.steps.BattlesFought(), 0);
    EXPECT_FALSE(game.steps.FightBattles(game.red()));
    EXPECT_EQ(game.steps.BattlesFought(), 2);
    EXPECT_FALSE(game.kernel.GetBattle());

    // With the halt set, the walk ends after the battle it is in.
    StepsGame halted;
    halted.Group(halted.red(), halted.At(5, 5), 3, 9);
    halted.Group(halted.blue(), halted.At(4, 5), 1, 9);
    halted.Group(halted.blue(), halted.At(6, 5), 1, 9);
    halted.halt = true;
    EXPECT_TRUE(halted.steps.FightBattles(halted.red()));
    EXPECT_EQ(halted.steps.BattlesFought(), 1);
    EXPECT_FALSE(halted.kernel.GetBattle());
}

TEST(TurnSteps, TraineesTakeSharedNumbersAtTheStructureStep) {
    StepsGame game;
    CGroup* g = game.Group(game.red(), game.At(5, 5), 1);
    QVCreature* trainee = nullptr;
    {
        STraineeScope scope;
        trainee = new CWarrior(&game.red(), nullptr, QVCreature::kSwordsman,
                               StatBlock{2, 0, 4, 0, 1, 0, 1});
        g->AddCreature(trainee, -1);
    }
    ASSERT_TRUE(IsProvisionalNumber(trainee->GetInstanceIndex()));
    game.steps.FactoriesExecute();
    EXPECT_FALSE(IsProvisionalNumber(trainee->GetInstanceIndex()));
    EXPECT_GT(trainee->GetInstanceIndex(), g->GetFirstCreature()->GetInstanceIndex());
}

} // namespace
