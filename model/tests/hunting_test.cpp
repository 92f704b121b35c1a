/*
 * Checks how a monster group picks its destination, from the finished plan down to its separate
 * stages. Each hunter is built from a chosen descriptor and placed on the fixture's board, with
 * prey or a blocked square added where needed. A test then calls PlanHuntMove and reads the move's
 * destination, or calls a single stage directly: reach tree, path, interception, pruning or target
 * test. The tree is kept in the group, so BuildReachTree has to run before nodes or paths are
 * asked for.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "foundation/randomizer.h"
#include "model/hunt_rules.h"
#include "model/monster_templates.h"
#include "model/square_array.h"
#include "model/tests/play_fixture.h"

namespace {

using namespace hunt_rules;
using qvtest::PlayGame;
using K = QVCreature;

// Starts from the default descriptor, so a field without a parameter here keeps its default. All
// seven arguments are ints, so a swapped pair compiles without complaint.
MoveDescriptor Descriptor(int budget, int kinds, int relation, int size, int priority, int reach,
                          int style) {
    MoveDescriptor d = DefaultMoveDescriptor();
    d.neighbourhood = budget;
    d.targetMask = kinds;
    d.relationFlags = relation;
    d.sizeLimit = size;
    d.priority = priority;
    d.reachLimit = reach;
    d.huntStyle = style;
    return d;
}

// A neutral monster group hunting by the descriptor.
CGroup* Hunter(PlayGame& g, CSquare* square, const MoveDescriptor& d, CSquare* home = nullptr) {
    CGroup* group = CGroup::ConstructMonsterGroup(&g.neutral, nullptr, d, 4711, home);
    square->SetGroup(group);
    group->AddCreature(g.MakeCreature(g.neutral, K::kMonster, {2, 0, 8, 0, 1, 0, 0}).release(), -1);
    return group;
}

const SReachNode* NodeAt(CGroup* group, CSquare* square) {
    // The result points into the group's own tree, so use it before that tree is built again. A
    // square the tree does not hold gives null.
    for (const SReachNode& node : group->GetReachTree())
        if (node.square == square) return &node;
    return nullptr;
}

TEST(Hunting, DefaultDescriptorNeitherAttacksNorHunts) {
    PlayGame g;
    CGroup* group = Hunter(g, g.At(5, 5), DefaultMoveDescriptor());
    qvtest::LogCapture log(5);
    EXPECT_FALSE(group->PlanHuntMove());
    EXPECT_TRUE(log.Has("Wyrm @Square <05, 05>: no priority."));
    EXPECT_TRUE(log.Has("Wyrm @Square <05, 05>: no hunt style."));
    EXPECT_EQ(group->GetMove()->GetDestination(), g.At(5, 5));
}

TEST(Hunting, AttackPassStepsTowardTheNearestSquareNextToItsPrey) {
    PlayGame g;
    // Budget 1 allows one step. Of the squares next to the prey at (5, 6), the nearest is (5, 5),
    // at distance 2 from (5, 3), so the move ends at (5, 4), one step along that path.
    CGroup* hunter = Hunter(g, g.At(5, 3), Descriptor(1, 1, 1, 8, 1, -1, 0));
    g.MakeGroup(g.red, g.At(5, 6), {K::kSwordsman});
    hunter->SetHuntDumpFlag(true);
    int draws = hunter->GetRandomizer()->GetDrawCount();
    qvtest::LogCapture log(5);
    ASSERT_TRUE(hunter->PlanHuntMove());
    EXPECT_EQ(hunter->GetMove()->GetDestination(), g.At(5, 4));
    EXPECT_EQ(hunter->GetRandomizer()->GetDrawCount(), draws); // one best target: no draw
    EXPECT_TRUE(log.Has("SquawkMoveCosts_: Wyrm @Square <05, 03> TARGETS Square <05, 05> at "
                        "distance 2."));
    EXPECT_TRUE(log.Has("  path    : 3: { 0 "));
}

TEST(Hunting, AnyReachableSquareDropsTheOwnSquareAndDrawsAmongTheCheapest) {
    PlayGame g;
    CGroup* hunter = Hunter(g, g.At(5, 5), Descriptor(1, 0, 0, 0, 9, 0, 3));
    // The draw the group will make: one of its four neighbours, in row
    // then column order.
    QVRandomizer copy(hunter->GetRandomizer()->GetState());
    // Pruning leaves equal records in this order, by y and then x; with another order the same
    // draw would name a different square.
    std::vector<CSquare*> neighbours = {g.At(5, 4), g.At(4, 5), g.At(6, 5), g.At(5, 6)};
    // The bound is the last index, 3 for four candidates. Drawing from a copy of the state leaves
    // the group's own randomizer untouched for the real plan.
    CSquare* expected = neighbours[copy.Draw(3, "CGroup")];
    int draws = hunter->GetRandomizer()->GetDrawCount();
    ASSERT_TRUE(hunter->PlanHuntMove());
    EXPECT_EQ(hunter->GetMove()->GetDestination(), expected);
    EXPECT_EQ(hunter->GetRandomizer()->GetDrawCount(), draws + 1);
}

TEST(Hunting, HomeBoundGroupGoesOutFromHomeAndBack) {
    PlayGame g;
    CSquare* home = g.At(5, 5);
    CGroup* hunter = Hunter(g, home, Descriptor(1, 0, 0, 0, 9, 0, 5), home);
    ASSERT_EQ(hunter->GetHomeSquare(), home);
    EXPECT_EQ(hunter->GetHuntMode(hunter->GetEffectiveDescriptor(), home), 1);
    ASSERT_TRUE(hunter->PlanHuntMove());
    CSquare* out = hunter->GetMove()->GetDestination();
    EXPECT_NE(out, home);
    EXPECT_TRUE(hunter->IsNextToPlaced(out));
    // The move must be carried out before the second plan, because the targets depend on whether
    // the group stands at home.
    hunter->ExecuteMove();
    ASSERT_EQ(hunter->GetSquare(), out);
    // Away from home only home is a target; the tree stays inside the home list.
    ASSERT_TRUE(hunter->PlanHuntMove());
    EXPECT_EQ(hunter->GetMove()->GetDestination(), home);
    EXPECT_EQ(hunter->GetHomeSquare(), home);
}

TEST(Hunting, ReachCostsAndPenalties) {
    PlayGame g;
    CGroup* hunter = Hunter(g, g.At(5, 5), Descriptor(1, 0, 0, 0, 9, 0, 3));
    qvtest::Record(g.At(5, 6))->enterAnswer = 4;
    int n = hunter->BuildReachTree(hunter->GetEffectiveDescriptor(), 2, 0);
    EXPECT_EQ(n, 94);
    const SReachNode* blocked = NodeAt(hunter, g.At(5, 6));
    ASSERT_NE(blocked, nullptr);
    EXPECT_EQ(blocked->penalty, 100);
    // One for the step plus the penalty of 100: the square stays in the tree, only at a high cost.
    EXPECT_EQ(blocked->cost, 101);
    EXPECT_EQ(blocked->distance, 1);
    // The square behind it is reached around it.
    const SReachNode* behind = NodeAt(hunter, g.At(5, 7));
    ASSERT_NE(behind, nullptr);
    // Four steps of cost 1, for example through (4, 5), (4, 6) and (4, 7). Going straight through
    // the blocked square takes two steps but would cost 102.
    EXPECT_EQ(behind->cost, 4);
    EXPECT_EQ(behind->distance, 4);
    EXPECT_NE(hunter->GetReachTree()[static_cast<std::size_t>(behind->parent)].square, g.At(5, 6));

    // Eight neighbours: a diagonal step costs 2.
    CGroup* wide = Hunter(g, g.At(7, 7), Descriptor(2, 0, 0, 0, 9, 0, 3));
    wide->BuildReachTree(wide->GetEffectiveDescriptor(), 2, 0);
    EXPECT_EQ(NodeAt(wide, g.At(8, 8))->cost, 2);
    EXPECT_EQ(NodeAt(wide, g.At(7, 8))->cost, 1);
}

TEST(Hunting, StepBudgetAlongThePath) {
    PlayGame g;
    CGroup* wide = Hunter(g, g.At(5, 5), Descriptor(2, 0, 0, 0, 9, 0, 3));
    MoveDescriptor d = wide->GetEffectiveDescriptor();
    wide->BuildReachTree(d, 2, 0);
    auto index = [&](CSquare* s) {
        const auto& tree = wide->GetReachTree();
        // The nodes lie in one array, so the pointer difference is the index that PathToTarget
        // takes and returns. The square must be in the tree.
        return static_cast<int>(NodeAt(wide, s) - tree.data());
    };
    std::vector<int> path;
    // A diagonal first step (cost 2) is the one step taken.
    EXPECT_EQ(wide->PathToTarget(d, index(g.At(7, 7)), nullptr, path), index(g.At(6, 6)));
    // Two orthogonal steps (costs 1 and 2) are both taken.
    EXPECT_EQ(wide->PathToTarget(d, index(g.At(5, 7)), nullptr, path), index(g.At(5, 7)));
    // The start and two steps. Costs are counted from the start, so the second step's 2 still fits
    // the budget of 2.
    EXPECT_EQ(path.size(), 3u);
    // An intercept holds the group where it is.
    EXPECT_EQ(wide->PathToTarget(d, index(g.At(5, 7)), g.At(5, 6), path), 0);
    EXPECT_EQ(wide->PathToTarget(d, -1, nullptr, path), -1);
}

TEST(Hunting, InterceptOfAGroupMovingNextToTheHunter) {
    PlayGame g;
    CGroup* hunter = Hunter(g, g.At(5, 5), Descriptor(1, 1, 1, 8, 1, -1, 0));
    CGroup* prey = g.MakeGroup(g.red, g.At(5, 7), {K::kSwordsman});
    // The prey stands two squares away but is headed for (5, 6), which touches the hunter, so the
    // answer rests on its planned move.
    prey->GetMove()->SetDestination(g.At(5, 6));
    // Red lacks the edge: the neutral hunter comes first.
    EXPECT_EQ(hunter->FindIntercept(g.At(5, 7)), g.At(5, 6));
    g.kernel.localHasEdge = true;
    EXPECT_EQ(hunter->FindIntercept(g.At(5, 7)), nullptr);
    // Cleared again so that the nulls below come from the prey moving away and from an empty
    // square, not from the edge.
    g.kernel.localHasEdge = false;
    prey->GetMove()->SetDestination(g.At(5, 8));
    EXPECT_EQ(hunter->FindIntercept(g.At(5, 7)), nullptr);
    EXPECT_EQ(hunter->FindIntercept(g.At(4, 4)), nullptr);
}

TEST(Hunting, PruningKeepsTheBestAndOrdersThemByPosition) {
    PlayGame g;
    auto record = [&](int x, int y, int score, int cost, bool valid = true) {
        SHuntRecord r;
        r.square = g.At(x, y);
        r.score = score;
        r.cost = cost;
        r.valid = valid;
        return r;
    };
    // The invalid record drops out despite its 9. Score comes before cost, so the free record with
    // score 3 loses too; between the two fives, cost 1 beats cost 2.
    std::vector<SHuntRecord> records = {record(5, 5, 5, 2), record(6, 5, 5, 1), record(4, 4, 3, 0),
                                        record(1, 5, 9, 0, false)};
    PruneHuntRecords(records);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].square, g.At(6, 5));
    records = {record(6, 7, 2, 1), record(3, 7, 2, 1), record(8, 6, 2, 1)};
    PruneHuntRecords(records);
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].square, g.At(8, 6));
    EXPECT_EQ(records[1].square, g.At(3, 7));
    EXPECT_EQ(records[2].square, g.At(6, 7));
}

TEST(Hunting, TargetTests) {
    PlayGame g;
    CGroup* hunter = Hunter(g, g.At(5, 5), Descriptor(1, 1, 1, 1, 1, -1, 1));
    g.MakeGroup(g.red, g.At(3, 5), {K::kSwordsman});
    g.MakeGroup(g.red, g.At(3, 8), {K::kSwordsman, K::kSwordsman});
    g.MakeGroup(g.neutral, g.At(7, 7), {K::kMonster});
    // A local copy, so the changes below leave the hunter's own descriptor alone. The third
    // argument selects the test: 1 judges neighbouring groups by kind, relation and size, 0 goes
    // by the hunt style.
    MoveDescriptor d = hunter->GetEffectiveDescriptor();
    EXPECT_TRUE(HuntTargetTest(hunter, d, 1, g.At(3, 6)));  // next to a lone swordsman
    EXPECT_FALSE(HuntTargetTest(hunter, d, 1, g.At(3, 9))); // a group beyond the size limit
    EXPECT_FALSE(HuntTargetTest(hunter, d, 1, g.At(7, 6))); // a monster is no target
    d.targetMask = 2;
    EXPECT_TRUE(HuntTargetTest(hunter, d, 1, g.At(7, 6)));
    // Style 1: next to a Quorvel of a player of the relation.
    PlaceQuorvel(g.At(8, 9), 0);
    EXPECT_TRUE(HuntTargetTest(hunter, d, 0, g.At(8, 8)));
    EXPECT_FALSE(HuntTargetTest(hunter, d, 0, g.At(5, 7)));
    d.huntStyle = 2;
    EXPECT_FALSE(HuntTargetTest(hunter, d, 0, g.At(8, 8)));
}

} // namespace
