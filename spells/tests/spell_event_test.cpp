/*
 * Checks how an event travels through the spells on a target and on to the target around it, how
 * their answers become one, and how an event is copied for a creature. Scripted spells write each
 * hook call into a shared log, so the tests see both the order of calls and the merged result.
 * Several scripts end, detach or add spells during a delivery, which the walk over the list has to
 * survive. The last test turns to the counters kept by the default hooks.
 */
#include "spells/spell_event.h"

#include <gtest/gtest.h>

#include "foundation/assay.h"
#include "model/group.h"
#include "model/vocabulary.h"

#include "spells/tests/spell_fixtures.h"

namespace {

using qvtest::AttachNew;
using qvtest::FakeTarget;
using qvtest::ScriptSpell;
using qvtest::SpellCalls;

// Stand-ins for model objects the events only carry.
int g_objects[4];
// These pointers serve as identities alone: different indexes give different addresses, but no
// real object lies behind them, so code under test must not look inside.
QVCreature* Creature(int i) {
    return reinterpret_cast<QVCreature*>(&g_objects[i]);
}
CDIB* Picture(int i) {
    return reinterpret_cast<CDIB*>(&g_objects[i]);
}

TEST(CombineAnswersTest, PrecedenceIsTwoThreeFourSixOneElseFive) {
    struct Case {
        std::vector<int> answers;
        int merged;
    } cases[] = {
        {{5, 1, 4}, 4}, {{6, 1}, 6}, {{3, 2}, 2},  {{7, 5}, 5},    {{1, 5}, 1},
        {{6, 4}, 4},    {{0, 6}, 6}, {{-3, 9}, 5}, {{3, 4, 6}, 3},
    };
    for (const auto& c : cases) {
        // 5 is the neutral start. Values outside 1 to 6 count as 5 as well, so {-3, 9} stays 5
        // while {0, 6} becomes 6.
        int merged = 5;
        for (int a : c.answers) merged = CombineAnswers(merged, a);
        EXPECT_EQ(merged, c.merged);
    }
    // Order and grouping must not matter, because the answers of one list are merged with those of
    // the outer target. The range reaches past both ends to cover unknown answers.
    for (int a = -1; a <= 8; ++a)
        for (int b = -1; b <= 8; ++b) {
            EXPECT_EQ(CombineAnswers(a, b), CombineAnswers(b, a));
            for (int c = -1; c <= 8; ++c)
                EXPECT_EQ(CombineAnswers(CombineAnswers(a, b), c),
                          CombineAnswers(a, CombineAnswers(b, c)));
        }
}

class DeliveryTest : public ::testing::Test {
protected:
    // The order of these members matters: spells keep a pointer to the log and the square one to
    // the world, and members are destroyed in reverse, so what is pointed at goes last.
    SpellCalls log;
    FakeTarget world{"world"};
    FakeTarget square{"square", false, &world};
};

TEST_F(DeliveryTest, ListOrderThenOuterTargetWithMergedAnswers) {
    AttachNew(square, 1, &log)->answer = 5;
    AttachNew(square, 2, &log)->answer = 1;
    AttachNew(square, 3, &log)->answer = 4;
    AttachNew(world, 9, &log)->answer = 6;
    // The square's 5, 1 and 4 merge to 4, which also outranks the 6 from the world.
    EXPECT_EQ(square.SendEvent(ON_POST_MOVE), 4);
    EXPECT_EQ(log, (SpellCalls{"S1:postmove", "S2:postmove", "S3:postmove", "S9:postmove"}));
    EXPECT_EQ(FakeTarget("empty").SendEvent(ON_POST_MOVE), 5);
}

TEST_F(DeliveryTest, FinalAnswerStopsTheListButNotTheOuterTarget) {
    AttachNew(square, 1, &log);
    AttachNew(square, 2, &log)->answer = 2;
    AttachNew(square, 3, &log)->answer = 4;
    AttachNew(world, 9, &log)->answer = 6;
    // The 2 keeps the third spell from being called, but the world's spell still hears the event;
    // its 6 cannot displace the 2.
    EXPECT_EQ(square.SendEvent(ON_POST_MOVE), 2);
    EXPECT_EQ(log, (SpellCalls{"S1:postmove", "S2:postmove", "S9:postmove"}));
}

TEST_F(DeliveryTest, SpellsEndedDuringDeliveryAreSkippedAndNewOnesReached) {
    ScriptSpell* a = AttachNew(square, 1, &log);
    ScriptSpell* b = AttachNew(square, 2, &log);
    AttachNew(square, 3, &log);
    // Runs while the list is being walked. The second spell ends before its turn and is passed
    // over, and the fourth, added at the end, is still reached in the same delivery.
    a->onEvent = [&](ScriptSpell*) {
        b->ExpireNow();
        AttachNew(square, 4, &log);
    };
    square.SendEvent(ON_COMMENCE_PHASE);
    EXPECT_EQ(log, (SpellCalls{"S1:commence", "S3:commence", "S4:commence"}));
    // The ended spell's node stays linked, flagged dead, until it is removed.
    EXPECT_EQ(CSpellNode::Count(square.GetSpellList()), 3);
    EXPECT_EQ(square.FindSpell(2), nullptr);
    EXPECT_TRUE(b->HasEnded());
}

TEST_F(DeliveryTest, ASpellThatDispelsItselfOrItsSuccessorIsNotUsedAfterBeingFreed) {
    bool aGone = false, bGone = false;
    ScriptSpell* a = AttachNew(square, 1, &log);
    ScriptSpell* b = AttachNew(square, 2, &log);
    AttachNew(square, 3, &log);
    // The flags live outside the spells, so they can be read after the spells are freed.
    a->m_destroyed = &aGone;
    b->m_destroyed = &bGone;
    a->onEvent = [&](ScriptSpell* self) {
        // Both leave the list: their nodes were the only references.
        square.Detach(b);
        square.Detach(self);
        // The delivery must hold its own reference to the spell whose hook is running: the list
        // has dropped it, yet the next line still uses it. It may be freed only after the hook
        // returns.
        EXPECT_FALSE(aGone);
        self->Note("still here");
    };
    square.SendEvent(ON_COMMENCE_PHASE);
    EXPECT_TRUE(aGone);
    EXPECT_TRUE(bGone);
    EXPECT_EQ(log, (SpellCalls{"S1:commence", "S1:still here", "S3:commence"}));
    EXPECT_EQ(CSpellNode::Count(square.GetSpellList()), 1);
}

TEST_F(DeliveryTest, AlterationsApplyInListOrderThenOnTheOuterTarget) {
    AttachNew(square, 1, &log)->multiply = 2;
    AttachNew(square, 2, &log)->add = 3;
    AttachNew(world, 9, &log)->add = 100;
    int value = 1;
    square.AlterInt(ALTER_NOVICE_QUANTITY, &value);
    // (1 * 2) + 3 + 100 = 105; adding before multiplying would give 108. The log shows the value
    // each spell was handed: 1, 2 and 5.
    EXPECT_EQ(value, 105);
    EXPECT_EQ(log, (SpellCalls{"S1:alter 1", "S2:alter 2", "S9:alter 5"}));
    // A code this event class does not route leaves the value alone.
    value = 1;
    square.AlterInt(ALTER_MAX_HP, &value);
    EXPECT_EQ(value, 1);
}

TEST_F(DeliveryTest, CreatureEventsPickTheOwnOrTheOfForm) {
    FakeTarget group{"group"};
    FakeTarget creature{"creature", true, &group};
    AttachNew(creature, 1, &log);
    AttachNew(group, 2, &log);
    // A spell on the creature itself gets the plain hook, one on its group the form ending in
    // "of", which tells it that the event concerns one of its creatures.
    creature.SendCreatureEvent(ON_DYING, Creature(0));
    EXPECT_EQ(log, (SpellCalls{"S1:dying", "S2:dyingof"}));
    log.clear();
    int owner = 0;
    creature.AlterCreatureInt(ALTER_OWNER, Creature(0), &owner);
    // The owner query has one form for both levels, as the log shows, while the hit point query
    // below splits in two.
    EXPECT_EQ(owner, 2);
    int hp = 0;
    creature.AlterCreatureInt(ALTER_MAX_HP, Creature(0), &hp);
    EXPECT_EQ(hp, 11);
    EXPECT_EQ(log, (SpellCalls{"S1:owner", "S2:owner", "S1:maxhp", "S2:maxhpof"}));
    log.clear();
    creature.SendCreaturePairEvent(ON_DIES, Creature(0), Creature(1));
    EXPECT_EQ(log, (SpellCalls{"S1:dies", "S2:diesof"}));
}

TEST_F(DeliveryTest, TheWeaponArtQueryTakesTheLastPictureOfTheListOnly) {
    FakeTarget group{"group"};
    FakeTarget creature{"creature", true, &group};
    AttachNew(creature, 1, &log)->art = Picture(1);
    AttachNew(creature, 2, &log)->art = Picture(2);
    AttachNew(creature, 3, &log);
    AttachNew(group, 4, &log)->art = Picture(3);
    // The third spell has no picture and does not wipe out the second's. The group's picture is
    // not asked for, so this query does not go on to the outer target.
    EXPECT_EQ(creature.GetWeaponArt(1, 2), Picture(2));
    EXPECT_EQ(group.GetWeaponArt(1, 2), Picture(3));
    EXPECT_EQ(FakeTarget("bare").GetWeaponArt(1, 2), nullptr);
}

TEST_F(DeliveryTest, GroupEventsOfAGroupWithoutLivingCreaturesReachNoHook) {
    struct Planner : ScriptSpell {
        using ScriptSpell::ScriptSpell;
        // The comma notes the call and then answers 4, so a hook reached by mistake would show
        // both in the log and as a result other than 5.
        int OnPlanMove(CGroup*, CSquare*) override { return Note("plan"), 4; }
    };
    auto* planner = new Planner(5, &log);
    square.AttachDirect(planner);
    CGroup empty; // a group without creatures
    EXPECT_EQ(square.NotifyGroupSquareEvent(ON_PLAN_MOVE, &empty, nullptr), 5);
    EXPECT_TRUE(log.empty());
}

TEST(EventCopyTest, CreaturesGetCopiesThatNameThem) {
    SNoEvent plain(ON_COMMENCE_PHASE);
    EXPECT_TRUE(plain.TakesCreature());
    // Whether a copy can be made depends on the event's code and not just its type; dies and dying
    // below differ in the same way.
    EXPECT_FALSE(SNoEvent(ON_PLAN_RECRUIT_JOIN_GROUP).TakesCreature());
    auto copy = plain.WithCreature(Creature(0));
    auto* cr = dynamic_cast<SCrEvent*>(copy.get());
    ASSERT_TRUE(cr);
    EXPECT_EQ(cr->m_code, ON_COMMENCE_PHASE);
    EXPECT_EQ(cr->m_creature, Creature(0));

    SCrEvent dies(ON_DIES, Creature(0));
    EXPECT_TRUE(dies.TakesCreature());
    EXPECT_FALSE(SCrEvent(ON_DYING, Creature(0)).TakesCreature());
    auto pair = dies.WithCreature(Creature(1));
    auto* ca = dynamic_cast<SCaEvent*>(pair.get());
    ASSERT_TRUE(ca);
    EXPECT_EQ(ca->m_first, Creature(0));
    EXPECT_EQ(ca->m_creature, Creature(1));
    // A pair event's copy starts from its second creature.
    auto again = ca->WithCreature(Creature(2));
    auto* ca2 = dynamic_cast<SCaEvent*>(again.get());
    ASSERT_TRUE(ca2);
    // The pair (0, 1) becomes (1, 2): creature 0 drops out.
    EXPECT_EQ(ca2->m_first, Creature(1));
    EXPECT_EQ(ca2->m_creature, Creature(2));

    int value = 0;
    int player = 0;
    SPliPEvent visibility(ALTER_VISIBILITY, reinterpret_cast<CPlayer*>(&player), &value);
    auto seen = visibility.WithCreature(Creature(3));
    auto* pc = dynamic_cast<SPliPCrEvent*>(seen.get());
    ASSERT_TRUE(pc);
    EXPECT_EQ(pc->m_player, reinterpret_cast<CPlayer*>(&player));
    // The copy carries the same pointer, so what a creature's spells alter lands in the caller's
    // own variable.
    EXPECT_EQ(pc->m_value, &value);
    EXPECT_EQ(pc->m_creature, Creature(3));
    auto intCopy = SiPnEvent(ALTER_NOVICE_UNTIL, &value, 4).WithCreature(Creature(0));
    EXPECT_TRUE(dynamic_cast<SCriPEvent*>(intCopy.get()));
}

} // namespace

namespace {

// Overrides no event hook, so the base class's default hooks run, and those do the counting.
struct Plain : CSpell {
    Plain() : CSpell(kAlteration, nullptr, kSquare) {}
    int GetNumber() const override { return 1; }
};

TEST(AssayOfHooksTest, DefaultHooksCountTheirCodeWhileTheAssayIsOn) {
    FakeTarget square("square");
    square.AttachDirect(new Plain);
    square.AttachDirect(new Plain);
    // The counters are shared by the whole program, so they are cleared before the test and again
    // at its end.
    AssayReset();
    SwitchAssay(true);
    square.SendEvent(ON_PRE_MOVE_PHASE);
    int value = 0;
    square.AlterInt(ALTER_EDGE_PLAYER, &value);
    SwitchAssay(false);
    square.SendEvent(ON_PRE_MOVE_PHASE);
    // Two spells with one event each give 2; the second sending came after the assay was switched
    // off and adds nothing.
    EXPECT_EQ(AssayEntry(ON_PRE_MOVE_PHASE).count, 2);
    EXPECT_EQ(AssayEntry(ALTER_EDGE_PLAYER).count, 2);
    EXPECT_EQ(AssayEntry(ON_COMMENCE_PHASE).count, 0);
    AssayReset();
}

} // namespace
