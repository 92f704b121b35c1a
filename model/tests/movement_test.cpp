/*
 * Checks how a group's pending move is made, planned, refused and finished, and which rules let a
 * group enter a square. GetMove creates the move, ExecuteMove asks the spells on both squares and
 * changes the group's square, and MoveWithEvents later announces the arrival and drops the move.
 * EventRecorder spells placed on squares log what they hear and can refuse by their answer, so a
 * test reads both the order of events and the outcome. The last tests cover the move descriptor
 * and the end of a fight.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "model/monster_templates.h"
#include "model/square_array.h"
#include "model/tests/play_fixture.h"

namespace {

using qvtest::PlayGame;
using K = QVCreature;

int Count(const std::vector<std::string>& seen, const std::string& what) {
    return static_cast<int>(std::count(seen.begin(), seen.end(), what));
}

TEST(Movement, MoveThatGoesNowhereIsCancelledWithoutEvents) {
    PlayGame g;
    CGroup* group = g.MakeGroup(g.red, g.At(5, 5), {K::kSwordsman});
    auto* here = qvtest::Record(g.At(5, 5));
    // GetMove creates the pending move when there is none, here without a destination. PeekMove
    // only looks, so it can show afterwards that the move is gone.
    group->GetMove();
    group->ExecuteMove();
    EXPECT_EQ(group->PeekMove(), nullptr);
    EXPECT_TRUE(here->seen.empty());
    EXPECT_EQ(group->GetSquare(), g.At(5, 5));
}

TEST(Movement, StepMovesTheGroupAndTheArrivalSendsTheEventsInOrder) {
    PlayGame g;
    CGroup* group = g.MakeGroup(g.red, g.At(5, 5), {K::kSwordsman});
    auto* from = qvtest::Record(g.At(5, 5));
    auto* to = qvtest::Record(g.At(5, 6));
    group->GetMove()->SetDestination(g.At(5, 6));
    group->ExecuteMove();
    EXPECT_EQ(group->GetSquare(), g.At(5, 6));
    EXPECT_EQ(group->GetMoveDelta(), CSize(0, 1));
    EXPECT_EQ(from->seen, (std::vector<std::string>{"planexit", "planmove"}));
    EXPECT_EQ(to->seen, (std::vector<std::string>{"planenter"}));
    // The planning events came from ExecuteMove; clearing both lists leaves only what the arrival
    // sends.
    from->seen.clear();
    to->seen.clear();
    group->MoveWithEvents();
    // ON_MOVE goes to the group's creature, whose outer target is now the
    // destination.
    EXPECT_EQ(from->seen, (std::vector<std::string>{"exit"}));
    EXPECT_EQ(to->seen, (std::vector<std::string>{"move", "enter"}));
    EXPECT_EQ(group->PeekMove(), nullptr);
}

TEST(Movement, RefusedStepBouncesBackWithASound) {
    PlayGame g;
    CGroup* recruits = g.MakeGroup(g.red, g.At(5, 5), {K::kArcher});
    CGroup* monsters = g.MakeGroup(g.neutral, g.At(7, 7), {K::kMonster});
    // A plan answer of 4 refuses the step, where the recorder's default of 5 lets it pass.
    qvtest::Record(g.At(5, 6))->enterAnswer = 4;
    qvtest::Record(g.At(7, 8))->enterAnswer = 4;
    recruits->GetMove()->SetDestination(g.At(5, 6));
    recruits->ExecuteMove();
    monsters->GetMove()->SetDestination(g.At(7, 8));
    monsters->ExecuteMove();
    EXPECT_EQ(recruits->GetSquare(), g.At(5, 5));
    EXPECT_EQ(recruits->PeekMove(), nullptr);
    EXPECT_EQ(monsters->GetSquare(), g.At(7, 7));
    // The sound depends on the group: the red archer's refusal gives 2, the neutral monster's
    // gives 5.
    EXPECT_EQ(g.screen.sounds, (std::vector<int>{2, 5}));
}

TEST(Movement, EnteringRules) {
    PlayGame g;
    CGroup* players = g.MakeGroup(g.red, g.At(5, 5), {K::kSwordsman});
    CGroup* monsters = g.MakeGroup(g.neutral, g.At(7, 7), {K::kMonster});
    g.At(5, 6)->SetStructure(std::make_unique<CRecruitFactory>(nullptr, 4));
    g.At(7, 6)->SetStructure(std::make_unique<CRecruitFactory>(nullptr, 4));
    EXPECT_TRUE(players->CanEnter(g.At(5, 5), g.At(5, 6)));
    // A structure keeps the neutral monsters out, though the red group may enter a like one.
    EXPECT_FALSE(monsters->CanEnter(g.At(7, 7), g.At(7, 6)));
    EXPECT_TRUE(players->CanEnter(g.At(5, 5), g.At(5, 5)));
    // CanStepInto is stricter than CanEnter: it refuses the structure's square that CanEnter has
    // just allowed.
    EXPECT_FALSE(players->CanStepInto(g.At(5, 5), g.At(5, 6)));
    EXPECT_TRUE(players->CanStepInto(g.At(5, 5), g.At(4, 5)));
    // The events stop at the first refusal.
    auto* exit = qvtest::Record(g.At(5, 5));
    // An answer of 1 refuses as 4 does. The square being left is asked first, so (4, 5) never
    // hears of the plan.
    exit->exitAnswer = 1;
    auto* enter = qvtest::Record(g.At(4, 5));
    EXPECT_FALSE(players->CanEnter(g.At(5, 5), g.At(4, 5)));
    EXPECT_TRUE(enter->seen.empty());
    // A diagonal neighbour of (5, 5) counts as next to the group, a square two steps away does
    // not.
    EXPECT_TRUE(players->IsNextToPlaced(g.At(4, 4)));
    EXPECT_FALSE(players->IsNextToPlaced(g.At(3, 5)));
}

TEST(Movement, MovingIntoAFriendlyGroupNeedsRoomForBoth) {
    PlayGame g;
    std::vector<int> four(4, K::kSwordsman), five(5, K::kSwordsman);
    CGroup* a = g.MakeGroup(g.red, g.At(5, 5), five);
    CGroup* b = g.MakeGroup(g.red, g.At(5, 6), four);
    CGroup* c = g.MakeGroup(g.red, g.At(6, 6), four);
    CGroup* enemy = g.MakeGroup(g.blue, g.At(4, 6), {K::kSwordsman});
    // A group holds at most eight: 5 + 4 = 9 is refused, while 4 + 4 = 8 just fits.
    EXPECT_FALSE(a->CanMoveInto(g.At(5, 5), g.At(5, 6)));
    EXPECT_TRUE(c->CanMoveInto(g.At(6, 6), g.At(5, 6)));
    EXPECT_FALSE(b->CanMoveInto(g.At(5, 6), g.At(4, 6)));
    // Toward an enemy the step is taken; the arrival decides the rest.
    EXPECT_TRUE(b->CanMoveTo(g.At(5, 6), g.At(4, 5)));
    EXPECT_FALSE(enemy->CanMoveTo(g.At(4, 6), g.At(5, 6)));
}

TEST(Movement, ReusingTheMoveDelta) {
    PlayGame g;
    CGroup* group = g.MakeGroup(g.red, g.At(5, 5), {K::kSwordsman});
    group->GetMove();
    // With no delta set there is nothing to repeat, so the call fails and also drops the move that
    // GetMove made.
    EXPECT_FALSE(group->ReuseMoveDelta());
    EXPECT_EQ(group->PeekMove(), nullptr);
    // The destination is the group's square plus the delta: (5, 5) + (1, 0) = (6, 5), while (0,
    // -6) below would lead to y = -1.
    group->SetMoveDelta(CSize(1, 0));
    EXPECT_TRUE(group->ReuseMoveDelta());
    EXPECT_EQ(group->GetMove()->GetDestination(), g.At(6, 5));
    // Off the board: no square there.
    group->SetMoveDelta(CSize(0, -6));
    EXPECT_FALSE(group->ReuseMoveDelta());
}

TEST(Movement, DescriptorFieldsAndTheirAlteration) {
    PlayGame g;
    CGroup* group =
        CGroup::ConstructMonsterGroup(&g.neutral, nullptr, DefaultMoveDescriptor(), 3, nullptr);
    g.At(7, 7)->SetGroup(group);
    group->AddCreature(g.MakeCreature(g.neutral, K::kMonster, {2, 0, 4, 0, 1, 0, 0}).release(), -1);
    // The result is not the value just set: 9 comes back here, while the effective priority is 2
    // afterwards.
    EXPECT_EQ(group->SetPriorityAlgorithm(2), 9);
    EXPECT_EQ(group->SetDistanceLimit(-1), 0);
    EXPECT_EQ(group->GetEffectiveDescriptor().priority, 2);

    class Widen : public qvtest::TestCreatureSpell {
    public:
        Widen() : TestCreatureSpell(975) {}
        void AlterMoveDescript(QVCreature*, MoveDescriptor* d) override { d->neighbourhood = 2; }
    };
    auto* widen = new Widen;
    // AttachDirect skips the cast, so the creature and the in-effect state are set by hand first.
    widen->SetCreature(group->GetFirstCreature());
    widen->SetState(CSpell::kInEffect);
    group->GetFirstCreature()->AttachDirect(widen);
    // The spell changes only the effective value; the descriptor stored in the group keeps its 1.
    EXPECT_EQ(group->GetNeighbourhoodKind(), 2);
    EXPECT_EQ(group->GetMoveDescriptor()->neighbourhood, 1);
}

TEST(Movement, EndedFightClearsTheOpponentAndVictims) {
    PlayGame g;
    CGroup* a = g.MakeGroup(g.red, g.At(5, 5), {K::kSwordsman});
    CGroup* b = g.MakeGroup(g.blue, g.At(5, 6), {K::kSwordsman});
    a->StartCombatAnimation(b, 1);
    EXPECT_EQ(a->GetOpponent(), b);
    EXPECT_EQ(a->GetFacingCode(), FacingBetween(g.At(5, 5), g.At(5, 6)));
    a->GetFirstCreature()->SetVictim(b->GetFirstCreature());
    a->StartCombatAnimation(b, -1);
    // The second call for the same group adds no second entry, and the group stays listed until
    // StepAnimation finishes the fight.
    EXPECT_EQ(g.game.context.AnimatingGroups().size(), 1u);
    a->StepAnimation();
    EXPECT_EQ(a->GetOpponent(), nullptr);
    EXPECT_EQ(a->GetFirstCreature()->GetVictim(), nullptr);
    EXPECT_TRUE(g.game.context.AnimatingGroups().empty());
}

} // namespace
