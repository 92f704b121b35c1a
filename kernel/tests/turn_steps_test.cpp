// The model's steps of a turn on a game kernel: the arrival rule of a
// square after the moves, battles between neighbours with the halt test,
// and the trainees' shared numbers at the structure step.
#include "kernel/orders/turn_steps.h"

#include <gtest/gtest.h>

#include "foundation/tests/test_log.h"
#include "interfaces/game_context.h"
#include "kernel/game/game_kernel.h"
#include "kernel/game/game_player.h"
#include "kernel/tests/lockstep_fixture.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/group_move.h"
#include "model/hunt_rules.h"
#include "model/model_rules.h"
#include "model/monster_templates.h"
#include "model/novice_record.h"
#include "model/recruit_factory.h"
#include "model/square.h"
#include "model/square_array.h"
#include "model/trainee_scope.h"
#include "spells/framework_functors.h"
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
        EXPECT_EQ(game.At(5, 6)->ResolveArrivals(), 1);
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
        EXPECT_EQ(game.At(5, 6)->ResolveArrivals(), 2);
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
        EXPECT_EQ(game.At(5, 6)->ResolveArrivals(), 6);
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

// No square of the board holds more than one group.
bool EverySquareHoldsOneGroupAtMost(StepsGame& game) {
    for (CSquare* square : BoardSquares(game.kernel.GetBoard()))
        if (square->CountGroups() > 1) return false;
    return true;
}

// A creature spell that lets its group make no move.
class Rooted : public QVCreatureSpell {
public:
    Rooted() : QVCreatureSpell(kAlteration, nullptr, kMinion) {}
    int GetNumber() const override { return 997; }
    int OnPlanMove(CGroup*, CSquare*) override { return 4; }
};

// A player's move phase in which a group, sent back from a full group it
// could not join, finds that another group took its own square: it leaps
// to the nearest free square, on ice the leap carries it on, and a group
// that may not move at all leaves the game.
TEST(TurnSteps, AGroupWhoseSquareWasTakenLeapsAway) {
    struct Case {
        bool ice, rooted;
        const char* result;
        CPoint end;
        const char* chat;
    } cases[] = {
        {false, false, ": leaped.", {5, 4}, " leaps from (5,5) to (5,4) because "},
        {true, false, ": leaped and slid.", {5, 3}, " leaps from (5,5) to (5,4) because "},
        {false, true, ": removed.", {-1, -1}, " at (5,5) has no legal move, and is removed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        StepsGame game;
        qvtest::KernelLog log(6);
        CGamePlayer& red = game.red();
        if (c.ice) {
            ASSERT_TRUE(AddTerrainToSquare(game.At(5, 4), 10, &red, false, false));
        }
        CGroup* full = game.Group(red, game.At(5, 6), 6);
        CGroup* leaper = game.Group(red, game.At(5, 5), 3);
        CGroup* taker = game.Group(red, game.At(5, 4), 6);
        // The other neighbours of (5, 5) are taken: the square the taker
        // leaves is the only free one at distance 1.
        game.Group(game.blue(), game.At(4, 5), 1);
        game.Group(game.blue(), game.At(6, 5), 1);
        // The taker moves onto the leaper's square, the leaper onto the
        // full group's: too many to join, it goes back and finds the taker.
        game.Move(red, taker, game.At(5, 5));
        game.Move(red, leaper, game.At(5, 6));
        const std::vector<QVCreature*> leapers = leaper->Walk();
        if (c.rooted) {
            auto* spell = new Rooted;
            spell->SetCreature(leapers[0]);
            spell->SetState(CSpell::kInEffect);
            leapers[0]->AttachDirect(spell);
        }
        EXPECT_FALSE(game.steps.ResolveMoveOrders(red));

        EXPECT_EQ(game.At(5, 6)->GetGroup(), full);
        EXPECT_EQ(game.At(5, 5)->GetGroup(), taker);
        if (c.rooted) {
            for (QVCreature* creature : leapers) EXPECT_FALSE(creature->IsAlive());
        } else {
            EXPECT_EQ(leaper->GetSquare(), game.At(c.end.x, c.end.y));
        }
        EXPECT_TRUE(EverySquareHoldsOneGroupAtMost(game));
        EXPECT_EQ(log.CountOf(": bounced."), 1);
        EXPECT_EQ(log.CountOf(c.result), 1);
        // The player reads why the leaper went back, then where it went.
        ASSERT_EQ(game.ui.chat.size(), 2u);
        EXPECT_NE(game.ui.chat[0].text.find("group it was sent to has no room for it."),
                  std::string::npos)
            << game.ui.chat[0].text;
        EXPECT_NE(game.ui.chat[1].text.find(c.chat), std::string::npos) << game.ui.chat[1].text;
    }
}

TEST(TurnSteps, NeighboursFightOnceAndTheHaltStopsTheWalk) {
    StepsGame game;
    // A red group between two blue ones: each pair fights once, from the
    // side that comes first.
    CGroup* mid = game.Group(game.red(), game.At(5, 5), 3, 9);
    game.Group(game.blue(), game.At(4, 5), 1, 1);
    game.Group(game.blue(), game.At(6, 5), 1, 1);
    EXPECT_TRUE(hunt_rules::ShouldFight(mid, game.At(4, 5)->GetGroup()));
    EXPECT_FALSE(hunt_rules::ShouldFight(game.At(4, 5)->GetGroup(), mid));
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

// Counts the battle events its creature's group receives.
class BattleEvents : public QVCreatureSpell {
public:
    BattleEvents() : QVCreatureSpell(kAlteration, nullptr, kMinion) {}
    int GetNumber() const override { return 998; }
    void OnCreateBattle(CGroup*, CGroup*) override { seen.push_back("create"); }
    int OnBeginCombat() override { return seen.push_back("begin"), 5; }
    void OnEndCombat() override { seen.push_back("end"); }
    void OnPostCombat() override { seen.push_back("post"); }
    std::vector<std::string> seen;
};

BattleEvents* Watch(CGroup* group) {
    QVCreature* c = group->GetFirstCreature();
    auto* spell = new BattleEvents;
    spell->SetCreature(c);
    spell->SetState(CSpell::kInEffect);
    c->AttachDirect(spell);
    return spell;
}

// A red monster group that keeps a home area but hunts other sides only.
CGroup* RedMonsters(StepsGame& game, CSquare* square) {
    MoveDescriptor d = DefaultMoveDescriptor();
    d.areaMode = 2;
    d.relationFlags = 1;
    CGroup* g = CGroup::ConstructMonsterGroup(&game.red(), square, d, 7, nullptr);
    square->SetGroup(g);
    g->AddCreature(
        new COtherCreature(&game.red(), nullptr, StatBlock{3, 0, 9, 0, 1, 1, 1}, 3, "Wyrm", 7, 8),
        -1);
    return g;
}

// The combat step and the battle ask one rule: a red recruit group beside
// a red monster group starts no battle and sends no battle event; the same
// monsters beside blue fight, with every event of a battle.
TEST(TurnSteps, OneRuleDecidesWhoFights) {
    StepsGame game;
    CGroup* recruits = game.Group(game.red(), game.At(5, 5), 2, 9);
    CGroup* monsters = RedMonsters(game, game.At(5, 6));
    BattleEvents* recruitEvents = Watch(recruits);
    BattleEvents* monsterEvents = Watch(monsters);
    ASSERT_FALSE(hunt_rules::AreEnemies(recruits, monsters));
    EXPECT_FALSE(game.steps.FightBattles(game.red()));
    EXPECT_EQ(game.steps.BattlesFought(), 0);
    EXPECT_TRUE(recruitEvents->seen.empty());
    EXPECT_TRUE(monsterEvents->seen.empty());

    CGroup* blue = game.Group(game.blue(), game.At(6, 6), 1, 1);
    Watch(blue);
    ASSERT_TRUE(hunt_rules::AreEnemies(monsters, blue));
    EXPECT_FALSE(game.steps.FightBattles(game.red()));
    EXPECT_EQ(game.steps.BattlesFought(), 1);
    EXPECT_TRUE(recruitEvents->seen.empty());
    const std::vector<std::string> battle = {"create", "begin", "end", "post"};
    EXPECT_EQ(monsterEvents->seen, battle);
    EXPECT_FALSE(blue->HasLivingCreature());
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

// The structure steps run each structure's own step, in board order, only
// for a structure that stands on the square it names; another is refused
// with a log line and keeps its countdown and its novices.
TEST(TurnSteps, TheStructureStepsRunOnlyForAStructureOnItsOwnSquare) {
    StepsGame game;
    CSquare* home = game.At(5, 5);
    CSquare* stray = game.At(6, 6);
    CSquare* empty = game.At(5, 6);
    ASSERT_FALSE(home->HasStructure() || stray->HasStructure() || empty->HasStructure());
    PlaceTown(home, 0);
    PlaceTown(stray, 0);
    CRecruitFactory* good = home->GetFactory();
    CRecruitFactory* bad = stray->GetFactory();
    ASSERT_TRUE(good && bad);
    ASSERT_EQ(good->GetOwner(), &game.red());
    bad->SetSquare(home);

    SFactoryLegit_ legit;
    EXPECT_EQ(legit(home), 1);
    EXPECT_EQ(legit(empty), 0);
    EXPECT_EQ(legit(nullptr), 0);
    {
        qvtest::LogCapture log(3);
        EXPECT_EQ(legit(stray), 0);
        EXPECT_NE(log.Text().find("SFactoryLegit_: a structure is not on the square it names"),
                  std::string::npos)
            << log.Text();
    }
    // A functor on a square without a structure answers 0 and runs nothing.
    SRFExecute_ execute;
    SRFCommence_ commence(1);
    EXPECT_EQ(execute(empty), 0);
    EXPECT_EQ(commence(empty), 0);
    EXPECT_EQ(commence.Flag(), 1);

    const int goodCountdown = good->GetRecord().countdown;
    const int badCountdown = bad->GetRecord().countdown;
    ASSERT_GT(goodCountdown, 1) << "no novice comes at this step";
    game.steps.FactoriesExecute();
    EXPECT_EQ(good->GetRecord().countdown, goodCountdown - 1);
    EXPECT_EQ(bad->GetRecord().countdown, badCountdown);

    // The commence step drops the novices used last turn.
    for (CRecruitFactory* f : {good, bad}) {
        ASSERT_EQ(f->AddNovices(2, 0, false), 5);
        f->NoviceAt(0)->ShowSphere(1);
        ASSERT_EQ(f->NoviceCount(), 2);
    }
    game.steps.FactoriesCommence(1);
    EXPECT_EQ(good->NoviceCount(), 1);
    EXPECT_EQ(good->CountFreeNovices(), 1);
    EXPECT_EQ(bad->NoviceCount(), 2);
    bad->SetSquare(stray);
}

} // namespace
