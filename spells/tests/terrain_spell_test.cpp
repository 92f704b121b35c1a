/*
 * Checks the rules terrain spells apply to groups, together with the helpers for goals and
 * dispelling, on small ModelGame boards. Walk abilities are bits that creature spells lend through
 * their `walk` field, and terrain compares them with its own masks, creature by creature. Plan
 * answers are 5 for a permitted move and 1 for a refused one.
 */
#include <gtest/gtest.h>

#include "model/tests/model_fixture.h"
#include "spells/terrain_spell.h"

namespace {

using qvtest::ModelGame;
using qvtest::TestTerrain;
using K = QVCreature;

// Every living creature in the group must have the ability; one without it holds back all. The
// enter mask governs leaving as well as entering, as the OnPlanExit calls show.
TEST(TerrainSpell, PlannedMovesNeedTheEnterWalkAbility) {
    ModelGame g;
    CGroup* group = g.MakeGroup(g.red, g.At(5, 5), {K::kSwordsman, K::kSwordsman});
    TestTerrain water(4100, 2);
    EXPECT_EQ(water.OnPlanEnter(group, g.At(5, 4)), 5); // no walk ability needed
    water.SetEnterWalkMask(2);
    EXPECT_EQ(water.OnPlanEnter(group, g.At(5, 4)), 1);
    g.Give(group->GetFirstCreature(), 930)->walk = 2;
    EXPECT_EQ(water.OnPlanExit(group, g.At(5, 4)), 1); // one still lacks it
    g.Give(group->CreatureAt(1), 931)->walk = 2;
    EXPECT_EQ(water.OnPlanExit(group, g.At(5, 4)), 5);
    // The dead are not asked.
    QVCreature* third = g.MakeCreature(g.red, K::kSwordsman, StatBlock{}).release();
    group->AddCreature(third, -1);
    EXPECT_EQ(water.OnPlanEnter(group, g.At(5, 4)), 1);
    // The third creature lacks the ability and blocked the group a moment ago. Once it is dying it
    // no longer counts, and the answer returns to 5.
    third->SetDying();
    EXPECT_EQ(water.OnPlanEnter(group, g.At(5, 4)), 5);
}

TEST(TerrainSpell, CheckStayPassesOverThoseThatMayStay) {
    ModelGame g;
    CSquare* s = g.At(5, 5);
    CGroup* group = g.MakeGroup(g.red, s, {K::kSwordsman, K::kSwordsman, K::kSwordsman});
    g.Give(group->CreatureAt(1), 932)->walk = 1;
    auto* desert = new TestTerrain(4118, 4);
    // Keeps the terrain alive for the test, which reads `harmed` from it after the check.
    SpellRef hold(desert);
    desert->SetStayWalkMask(1);
    desert->SetTarget(s);
    s->AttachDirect(desert);
    // Looks up the terrain by number on the square and harms whoever lacks the stay ability, in
    // group order: 0 and 2 here, as creature 1 has bit 1. The result tells whether such terrain
    // was found.
    EXPECT_TRUE(CheckTerrainStay(s, 4118, nullptr));
    EXPECT_EQ(desert->harmed,
              (std::vector<QVCreature*>{group->CreatureAt(0), group->CreatureAt(2)}));
    EXPECT_FALSE(CheckTerrainStay(s, 4100, group)); // no such terrain here
}

// Two groups that notify each other would call back and forth forever. A Notify made from inside
// NotifyGroup is turned away with false and does not reach NotifyGroup again, so the count stays
// at 1.
TEST(TerrainSpell, NotifyGuardsAgainstReentry) {
    struct Pact : BNotifiesGroup {
        bool NotifyGroup(CGroup* from, CGroup* to) override {
            ++calls;
            inner = Notify(to, from);
            return true;
        }
        bool NotifyGroupWith(CGroup*, CGroup*, bool) override { return ++calls, true; }
        int calls = 0;
        // Starts as true, so that false can only come from the refused inner call.
        bool inner = true;
    } pact;
    EXPECT_TRUE(pact.Notify(nullptr, nullptr));
    EXPECT_EQ(pact.calls, 1);
    EXPECT_FALSE(pact.inner);
    // The guard is released when the outer call returns, so a later notification gets through.
    EXPECT_TRUE(pact.NotifyWith(nullptr, nullptr, true));
    EXPECT_EQ(pact.calls, 2);
}

// Mode 4 accepts the goal and its orthogonal neighbours, mode 8 adds the diagonal ones, and
// another mode such as 5 accepts nothing, not even the goal itself.
TEST(TerrainSpell, GoalSquares) {
    ModelGame g;
    CSquare* goal = g.At(5, 5);
    struct Case {
        CPoint at;
        bool four, eight;
    } cases[] = {{{5, 5}, true, true},  {{5, 4}, true, true},  {{6, 5}, true, true},
                 {{4, 4}, false, true}, {{6, 6}, false, true}, {{5, 7}, false, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(GoalSquareTest(goal, g.At(c.at.x, c.at.y), 4), c.four);
        EXPECT_EQ(GoalSquareTest(goal, g.At(c.at.x, c.at.y), 8), c.eight);
        EXPECT_FALSE(GoalSquareTest(goal, g.At(c.at.x, c.at.y), 5));
    }
    EXPECT_FALSE(GoalSquareTest(goal, g.board->SquareAt({0, 0}), 8));

    // The goal of a spell's targeting is its creature's group, found once
    // per preparation; a planned move of that group moves the goal.
    CGroup* prey = g.MakeGroup(g.blue, g.At(7, 7), {K::kSwordsman});
    CGroup* hunter = g.MakeGroup(g.neutral, g.At(3, 3), {K::kMonster});
    qvtest::TestCreatureSpell mark(933);
    mark.SetCreature(prey->GetFirstCreature());
    CGoalSpellTargeting targeting(4, &mark);
    targeting.Prepare(hunter);
    EXPECT_TRUE(targeting.IsTarget(hunter, g.At(7, 6), nullptr));
    SReachNode blocked;
    // A penalty of 100 on the node rules out a square that would otherwise qualify.
    blocked.penalty = 100;
    EXPECT_FALSE(targeting.IsTarget(hunter, g.At(7, 6), &blocked));
    // Prepare is not run again, yet the goal moves from (7, 7) to (8, 7): (9, 7) now touches it,
    // while (7, 6) is only diagonal to it and fails in mode 4.
    prey->GetMove()->SetDestination(g.At(8, 7));
    EXPECT_TRUE(targeting.IsTarget(hunter, g.At(9, 7), nullptr));
    EXPECT_FALSE(targeting.IsTarget(hunter, g.At(7, 6), nullptr));
}

TEST(TerrainSpell, DispelAndNationChange) {
    ModelGame g;
    CGroup* group = g.MakeGroup(g.red, g.At(5, 5), {K::kSwordsman});
    QVCreature* c = group->GetFirstCreature();
    qvtest::TestCreatureSpell* a = g.Give(c, 934);
    qvtest::TestCreatureSpell* b = g.Give(c, 935);
    // A different target type keeps this spell out of the kMinion dispel below.
    g.Give(c, 936)->SetTargetType(CSpell::kRecruitGroup);
    EXPECT_EQ(DispelSpells(c, CSpell::kMinion, b, 1), 1); // a only; b is spared
    EXPECT_FALSE(c->FindAttachedSpell(a));
    EXPECT_TRUE(c->FindAttachedSpell(b));
    c->SetHitPoints(1);
    EXPECT_TRUE(ChangeNationAndDispel(c, 0, 12, nullptr));
    EXPECT_EQ(c->GetHouseBit(), 2);  // house 12 is Mind
    EXPECT_EQ(c->GetHitPoints(), 4); // healed fully
    // Type 0 does not filter by target type, so 935 and 936 both go; the nation change had left
    // them attached.
    EXPECT_EQ(DispelSpells(c, 0, nullptr, 1), 2);
}

} // namespace
