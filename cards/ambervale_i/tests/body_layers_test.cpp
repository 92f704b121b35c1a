// The Body layers and the mother, child, quantity and conditional-stat
// families, over the Body cards and over small test compositions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cards/ambervale_i/body_group_layers.h"
#include "cards/ambervale_i/body_layers.h"
#include "cards/ambervale_i/tests/town_support.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/group_move.h"
#include "model/model_rules.h"
#include "model/rule_queries.h"
#include "model/rules_groups.h"
#include "model/square.h"
#include "platform/message_box.h"
#include "spells/conditional_stat_layers.h"
#include "spells/layer_support.h"
#include "spells/mother_layers.h"
#include "spells/quantity_layers.h"
#include "spells/spell.h"
#include "testsupport/card_game.h"

namespace {

using qvtest::CardGame;

// Lists the creatures in the group's own order, which the tests rely on when they index the
// result. A null group gives an empty list. It is a snapshot, so a test can take it before a kill
// or an ending and still ask those creatures afterwards.
std::vector<QVCreature*> Creatures(CGroup* group) {
    std::vector<QVCreature*> out;
    for (QVCreature* c = group ? group->GetFirstCreature() : nullptr; c; c = c->GetNext())
        out.push_back(c);
    return out;
}

// Test compositions: numbered 990, outside every set's range.
template <class Base> class TTest : public Base {
public:
    // Starts with no owner. A composition that is really cast gets one through SetOwner first, as
    // in ChildrenEndInCastOrder.
    TTest() : Base(nullptr) {}
    int GetNumber() const override { return 990; }
};
using NereidLike =
    TTest<TChangeHpCheck<1, TCheckTerrain<2, 1>,
                         TChangeHpCheck<-1, TCheckTerrain<2, 0>, ESpell<QVCreatureSpell, 3, 3>>>>;

// Records what KillGroup hands to its hooks before and after the deaths, so the test can check the
// order and the values without a real card.
class GroupDeathProbe : public TTest<TDiesGroup<4, ESpell<QVCreatureSpell, 3, 3>>> {
public:
    void BeforeGroupDies(CGroup* group) override { before = group; }
    // The 7 is only a mark: KillGroup must return it, which shows that the hook's result is passed
    // on to the caller.
    int AfterGroupDied(CSquare* square, int count) override {
        after = square;
        living = count;
        return 7;
    }
    CGroup* before = nullptr;
    CSquare* after = nullptr;
    // Starts at -1, which no count can be, so a hook that never ran is not taken for a count of
    // zero.
    int living = -1;
};

// Counts the ON_DIES its creature receives.
class DiesProbe : public QVCreatureSpell {
public:
    // The counter belongs to the test and must outlive the probe. Several probes may share one
    // counter, and the test then reads their total.
    explicit DiesProbe(int* count) : QVCreatureSpell(3, nullptr, kMinion), m_count(count) {}
    int GetNumber() const override { return 990; }
    void OnDies(QVCreature*) override { ++*m_count; }

private:
    int* m_count;
};

using MotherProbe = TTest<ESpell<QVCreatureSpell, 3, 3>>;
using BonusIfNotMother = TTest<
    TTellsMother<CSpell, TAlterIf<1, 2, SIsntMother, TAlterRoot<ESpell<QVCreatureSpell, 3, 3>>>>>;
using RoundCancel = TTest<TAlterRound<4, -1000, 1, TAlterRoot<ESpell<QVCreatureSpell, 3, 3>>>>;
using FirstStrike = TTest<TAlterRound<2, 1, -1, TAlterRoot<ESpell<QVCreatureSpell, 3, 3>>>>;
using Counted = TTest<THasQuantity<ESpell<QVCreatureSpell, 3, 3>>>;

// The game member is built before the constructor body runs and destroyed after the destructor
// body, so headless mode is set around the test body but not around the game's own construction.
struct BodyLayersTest : ::testing::Test {
    BodyLayersTest() { qvplatform::SetHeadlessMode(1); }
    // Shown boxes and the mode are process-wide, so both are put back here and do not carry over
    // into the next test.
    ~BodyLayersTest() override {
        qvplatform::ClearShownBoxes();
        qvplatform::SetHeadlessMode(-1);
    }
    CardGame game;
};

// The same card goes on two creatures, and only the square at (3, 3) is flooded. On water the
// healing goes from 0 to 1 and the commence phase costs nothing; off water the healing stays 0 and
// the phase costs one wound.
TEST_F(BodyLayersTest, ChangeHpCheckHealsOnWaterAndHurtsOffIt) {
    CGroup* wet = game.Group(game.Red(), 3, 3, 1);
    CGroup* dry = game.Group(game.Red(), 6, 6, 1);
    ASSERT_TRUE(game.CastOn(353, game.Red(), wet));
    ASSERT_TRUE(game.CastOn(353, game.Red(), dry));
    // Swimmers now, they live through the flood.
    AddTerrainToSquare(game.At(3, 3), 2, nullptr, false, true);
    ASSERT_TRUE(wet->GetFirstCreature()->IsAlive());
    // Starting from no wounds, the counts read after the commence phase come from that phase and
    // not from the flood.
    ASSERT_EQ(wet->GetFirstCreature()->GetWounds(), 0);
    ASSERT_EQ(game.At(3, 3)->GetTerrainKind(), 2);
    QVCreature* w = wet->GetFirstCreature();
    QVCreature* d = dry->GetFirstCreature();
    EXPECT_TRUE(Layers::HasWalkAbility(w, 2));
    CSpell* onWater = w->FindSpell(353);
    CSpell* offWater = d->FindSpell(353);
    int heal = 0;
    onWater->AlterNaturalHealing(&heal);
    EXPECT_EQ(heal, 1);
    heal = 0;
    offWater->AlterNaturalHealing(&heal);
    EXPECT_EQ(heal, 0);
    // The phase is sent to the two spells directly instead of running a turn, so nothing else in a
    // turn can change the wounds.
    onWater->OnCommencePhase();
    offWater->OnCommencePhase();
    EXPECT_EQ(w->GetWounds(), 0);
    EXPECT_EQ(d->GetWounds(), 1);

    // With no square to be found both tests pass.
    NereidLike lost;
    // The first argument is the change being asked about, matching the +1 and -1 layers of
    // NereidLike. Though both apply here, natural healing still ends at 1 and not 0, so the -1
    // layer takes no part in it.
    EXPECT_TRUE(lost.AppliesTo(1, &lost));
    EXPECT_TRUE(lost.AppliesTo(-1, &lost));
    heal = 0;
    lost.AlterNaturalHealing(&heal);
    EXPECT_EQ(heal, 1);
}

// Notes the commence phases at which its period comes round.
template <int N> class PeriodProbe : public TTest<TPeriodic<N, ESpell<QVCreatureSpell, 3, 3>>> {
public:
    // Notes the number of the phase in progress, so the list shows when the spell acted as well as
    // how often.
    void OnPeriod() override { acted.push_back(phase); }
    // The phase goes up before the spell hears it, so the first call is phase 1. The base depends
    // on N, which is why the call needs this-> to be found.
    void Commence() {
        ++phase;
        this->OnCommencePhase();
    }
    int phase = 0;
    std::vector<int> acted;
};

// The remaining turns start at 2N - 1 and the first action falls on that call, then on each Nth
// after it. For N = 2 that is 3, then 5 and 7 within seven calls; for N = 1 it is every call from
// the first.
TEST_F(BodyLayersTest, PeriodicActsEveryNTurnsFromThe2NMinus1thCommence) {
    PeriodProbe<2> two;
    PeriodProbe<1> one;
    EXPECT_EQ(two.GetRemainingTurns(), 3);
    EXPECT_EQ(one.GetRemainingTurns(), 1);
    for (int i = 0; i < 7; ++i) {
        two.Commence();
        one.Commence();
    }
    EXPECT_EQ(two.acted, (std::vector<int>{3, 5, 7}));
    EXPECT_EQ(one.acted, (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
    // An ended spell, as a group spell's original is once its copies carry
    // it, hears the phase and neither counts nor acts.
    PeriodProbe<1> original;
    original.ExpireNow();
    for (int i = 0; i < 3; ++i) original.Commence();
    EXPECT_TRUE(original.acted.empty());
    EXPECT_EQ(original.GetRemainingTurns(), 1);
}

TEST_F(BodyLayersTest, FleetnessLastsUntilThePreCombatPhaseOfItsTurn) {
    CGroup* group = game.Group(game.Red(), 4, 4, 2);
    game.orders.turn = 4;
    CSpell* fleet = game.CastOn(687, game.Red(), group);
    ASSERT_TRUE(fleet);
    // Each creature carries a copy of its own, found by number. The phases below are sent to the
    // first creature's copy, not to the spell that CastOn returned.
    CSpell* copy = group->GetFirstCreature()->FindSpell(687);
    ASSERT_TRUE(copy);
    // Holds a reference, since the copy leaves its creature when it ends and is still asked
    // HasEnded after that.
    SpellRef held(copy);
    copy->OnPreMovePhase();
    EXPECT_TRUE(copy->IsInEffect());
    copy->OnPreCombatPhase();
    EXPECT_TRUE(copy->HasEnded());
    // Only the first creature's copy heard the phase, yet the second creature has lost its copy
    // too: one ending ends the spell for the whole group.
    for (QVCreature* c : Creatures(group)) EXPECT_EQ(c->FindSpell(687), nullptr);
}

TEST_F(BodyLayersTest, MoveTwiceAnswersOncePerGroupAndAZeroDeltaCancels) {
    CGroup* group = game.Group(game.Red(), 4, 4, 3);
    ASSERT_TRUE(game.CastOn(687, game.Red(), group));
    std::vector<CSpell*> copies;
    for (QVCreature* c : Creatures(group)) copies.push_back(c->FindSpell(687));
    ASSERT_EQ(copies.size(), 3u);
    // One step in x from (4, 4), so a repeat of the step plans a move to (5, 4).
    group->SetMoveDelta(CSize(1, 0));
    int sixes = 0;
    // Counts the copies that answer 6. All three are asked, and exactly one may claim the second
    // move, or a group of three would plan it three times.
    for (CSpell* s : copies) sixes += s->OnPostMove() == 6;
    EXPECT_EQ(sixes, 1);
    ASSERT_TRUE(group->PeekMove());
    EXPECT_EQ(group->PeekMove()->GetDestination(), game.At(5, 4));

    // The move planned above is still there at this point. With a zero delta every copy answers 5
    // and that plan is dropped.
    group->SetMoveDelta(CSize(0, 0));
    for (CSpell* s : copies) EXPECT_EQ(s->OnPostMove(), 5);
    EXPECT_EQ(group->PeekMove(), nullptr);
}

TEST_F(BodyLayersTest, ComplacencyDropsThePlannedMoveAndBarsNewOnes) {
    CGroup* group = game.Group(game.Red(), 4, 4, 2);
    // Planned before the cast, so there is a move for the spell to drop.
    CompleteGroupMoveTo(group, game.At(4, 5));
    ASSERT_TRUE(game.CastOn(688, game.Blue(), group));
    EXPECT_EQ(group->PeekMove(), nullptr);
    // Every creature's copy has to answer 4, even for the square the group was heading to before.
    for (QVCreature* c : Creatures(group))
        EXPECT_EQ(c->FindSpell(688)->OnPlanMove(group, game.At(4, 5)), 4);
    EXPECT_EQ(group->GetFirstCreature()->FindSpell(688)->GetRemainingTurns(), 3);
    // Not on a group inside a structure; Lycanthropy neither.
    PlaceTestTown(game.At(6, 6), game.Red());
    CGroup* inside = game.Group(game.Red(), 6, 6, 1);
    ASSERT_TRUE(inside->HasLivingCreature());
    // Together with the living check, this makes the two null results below mean a refusal because
    // of the structure, not an empty group or one standing outside.
    ASSERT_TRUE(IsInStructure(inside->GetFirstCreature()));
    EXPECT_EQ(game.CastOn(688, game.Blue(), inside), nullptr);
    EXPECT_EQ(game.CastOn(314, game.Blue(), inside), nullptr);
}

TEST_F(BodyLayersTest, CancelMoveLeavesTheMoveOfARecastAlone) {
    // Bit 0x20 keeps the move, with or without 0x1 beside it. Bit 0x40 outweighs it: 0x60 has both
    // set and the move is dropped, as it is for plain 0.
    struct Case {
        int castMode;
        bool dropped;
    } cases[] = {{0, true}, {0x20, false}, {0x40, true}, {0x60, true}, {0x21, false}};
    // Each case gets its own column, two apart, so no group or planned move of an earlier case is
    // on the square of a later one.
    int x = 2;
    for (const Case& k : cases) {
        CGroup* group = game.Group(game.Red(), x, 4, 1);
        CompleteGroupMoveTo(group, game.At(x, 5));
        TTest<TCancelMove<ESpell<QVCreatureSpell, 4, 3>>> cancel;
        cancel.SetCreature(group->GetFirstCreature());
        cancel.SetCastMode(k.castMode);
        // Executed directly instead of through a cast, so the cast mode stays the one the case has
        // set.
        cancel.Execute();
        EXPECT_EQ(group->PeekMove() == nullptr, k.dropped) << k.castMode;
        // Ties the layer to IsFreshCast: the move is dropped exactly when the mode counts as a
        // fresh cast. A change to either must keep the two in step.
        EXPECT_EQ(IsFreshCast(k.castMode), k.dropped) << k.castMode;
        x += 2;
    }
}

TEST_F(BodyLayersTest, CircleOfWisdomIsRefusedOnAnEnemyGroup) {
    CGroup* enemy = game.Group(game.Blue(), 4, 4, 1);
    EXPECT_EQ(game.CastOn(689, game.Red(), enemy), nullptr);
    CGroup* own = game.Group(game.Red(), 6, 6, 1);
    QVCreature* c = own->GetFirstCreature();
    // Blue's spell goes on first, so its absence after the next cast shows that the card removed
    // it.
    ASSERT_TRUE(game.CastOn(6, game.Blue(), c));
    ASSERT_TRUE(game.CastOn(689, game.Red(), own));
    EXPECT_EQ(c->FindSpell(6), nullptr);
    // A spell with no target has no player to check against.
    SpellRef loose(CreateSpell(689, game.Red()));
    EXPECT_TRUE(TCheckIsFriendly<1>{}(loose.get(), nullptr));
}

TEST_F(BodyLayersTest, DiesGroupWithModeFourSendsNoDeathAndCountsTheLiving) {
    CGroup* group = game.Group(game.Red(), 4, 4, 3);
    // Taken before the kill, because the creatures are asked afterwards whether they are alive.
    std::vector<QVCreature*> c = Creatures(group);
    int deaths = 0;
    for (QVCreature* m : c) {
        // One probe per creature, attached without a cast, all raising the same counter. A single
        // ON_DIES reaching any of them would make the total nonzero.
        auto* probe = new DiesProbe(&deaths);
        probe->SetCreature(m);
        m->AttachDirect(probe);
    }
    SpellRef killer(new GroupDeathProbe);
    auto* k = static_cast<GroupDeathProbe*>(killer.get());
    // The killer is not attached to anything; the creature set here is its only way to the group.
    k->SetCreature(c[0]);
    EXPECT_EQ(k->KillGroup(), 7);
    EXPECT_EQ(k->before, group);
    EXPECT_EQ(k->after, game.At(4, 4));
    // All three creatures are dead by the end, so a count of 3 must be of those living before the
    // kill.
    EXPECT_EQ(k->living, 3);
    EXPECT_EQ(deaths, 0);
    for (QVCreature* m : c) EXPECT_FALSE(m->IsAlive());
    // No creature, no kill.
    SpellRef idle(new GroupDeathProbe);
    // The result is 0 and not the hook's 7, so a missing creature ends the kill before
    // AfterGroupDied can supply the result.
    EXPECT_EQ(static_cast<GroupDeathProbe*>(idle.get())->KillGroup(), 0);
}

TEST_F(BodyLayersTest, ShamansWalkIsTheMotherOfItsGroupsFlight) {
    CGroup* group = game.Group(game.Red(), 4, 4, 3);
    std::vector<QVCreature*> c = Creatures(group);
    // Cast on one creature, yet the whole group gains the ability, because the card makes a child
    // spell for each member.
    CSpell* walk = game.CastOn(187, game.Red(), c[0]);
    ASSERT_TRUE(walk);
    // Keeps the mother usable after ExpireNow, which would otherwise be free to release it.
    SpellRef held(walk);
    EXPECT_TRUE(walk->IsMother());
    for (QVCreature* m : c) EXPECT_TRUE(Layers::HasWalkAbility(m, 32));
    // One child per creature, in cast order (the group's order).
    BChildList* list = ChildListOf(walk);
    ASSERT_TRUE(list);
    ASSERT_EQ(list->Children().size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(list->Children()[i]->GetCreature(), c[i]);
        EXPECT_EQ(list->Children()[i]->GetMother(), walk);
        EXPECT_EQ(list->Children()[i]->GetOwner(), game.Red());
    }

    // When the card ends, every child goes.
    walk->ExpireNow();
    // Both the child and the ability are checked: the ability comes from the child spell and has
    // to go with it.
    for (QVCreature* m : c) {
        EXPECT_EQ(m->FindSpell(4120), nullptr);
        EXPECT_FALSE(Layers::HasWalkAbility(m, 32));
    }
}

TEST_F(BodyLayersTest, ShamansWalkEndsWhenItsLastChildGoes) {
    CGroup* group = game.Group(game.Red(), 4, 4, 2);
    std::vector<QVCreature*> c = Creatures(group);
    CSpell* walk = game.CastOn(187, game.Red(), c[1]);
    ASSERT_TRUE(walk);
    SpellRef held(walk);
    // A child leaves the mother's list as it ends. The list goes from two to one and the mother
    // stays in effect; when the second child ends the list is empty and the mother ends with it.
    c[0]->FindSpell(4120)->ExpireNow();
    EXPECT_TRUE(walk->IsInEffect());
    ASSERT_EQ(ChildListOf(walk)->Children().size(), 1u);
    c[1]->FindSpell(4120)->ExpireNow();
    EXPECT_TRUE(walk->HasEnded());
}

TEST_F(BodyLayersTest, UpdateChildrenKeepsOnlyTheChildOnTheMothersCreature) {
    CGroup* group = game.Group(game.Red(), 4, 4, 3);
    std::vector<QVCreature*> c = Creatures(group);
    // Cast on the middle creature, so that keeping merely the first or the last child could not
    // pass the checks.
    CSpell* walk = game.CastOn(187, game.Red(), c[1]);
    ASSERT_TRUE(walk);
    SpellRef held(walk);
    // Drops the children on the other two creatures, taking the list from three to one. The
    // remaining child keeps the mother from ending.
    walk->UpdateChildren();
    ASSERT_EQ(ChildListOf(walk)->Children().size(), 1u);
    EXPECT_EQ(ChildListOf(walk)->Children()[0]->GetCreature(), c[1]);
    EXPECT_TRUE(walk->IsInEffect());
    EXPECT_TRUE(Layers::HasWalkAbility(c[1], 32));
    EXPECT_FALSE(Layers::HasWalkAbility(c[0], 32));
    EXPECT_FALSE(Layers::HasWalkAbility(c[2], 32));
}

// A spreading child that notes the creature it ends on.
class NotingChild : public TTellsMother<CSpell, ESpell<CInfectiousCreatureSpell, 3, 4>> {
public:
    explicit NotingChild(CPlayer* owner) : TTellsMother(owner) {}
    int GetNumber() const override { return 990; }
    // The copy takes over the layer state and then the ended pointer, which is this class's own
    // field. A copy without the pointer would end unnoted, since Undo skips a null one.
    NotingChild* NewInstance() const override {
        auto* fresh = new NotingChild(GetOwner());
        fresh->CopyLayerStateFrom(*this);
        fresh->ended = ended;
        return fresh;
    }
    // Notes the creature before the base undoes the spell, so the entry does not depend on what
    // the base leaves behind.
    void Undo() override {
        if (ended) ended->push_back(GetCreature());
        TTellsMother::Undo();
    }
    // Points into the mother, which must therefore outlive every child that still has to end.
    std::vector<QVCreature*>* ended = nullptr;
};

class NotingMother : public TTest<TGroupMother<NotingChild, ESpell<QVCreatureSpell, 3, 1>>> {
public:
    // Not the child's number: a creature holds one spell of each number.
    int GetNumber() const override { return 991; }
    // Gives each new child the address of the mother's one list, so that the endings of all
    // children are recorded in a single sequence.
    NotingChild* MakeChild() override {
        NotingChild* child = TGroupMother::MakeChild();
        child->ended = &ended;
        return child;
    }
    std::vector<QVCreature*> ended;
};

TEST_F(BodyLayersTest, ChildrenEndInCastOrder) {
    CGroup* group = game.Group(game.Red(), 4, 4, 4);
    std::vector<QVCreature*> c = Creatures(group);
    auto* mother = new NotingMother;
    mother->SetOwner(game.Red());
    // The mother sits on the third creature, so an order that began with her own creature would
    // differ from the group's order.
    mother->SetCreature(c[2]);
    // Taken before the cast, so the mother and her list can still be read after she has ended.
    SpellRef held(mother);
    ASSERT_TRUE(game.Cast(mother));
    ASSERT_EQ(mother->Children().size(), 4u);
    mother->ExpireNow();
    // Comparing whole vectors checks the order and also that each of the four creatures is noted
    // exactly once.
    EXPECT_EQ(mother->ended, c);
    EXPECT_TRUE(mother->Children().empty());
}

TEST_F(BodyLayersTest, ChildListKeepsJoinOrderWithoutDuplicates) {
    struct List : BChildList {
        int emptied = 0;
        void OnNoChildren() override { ++emptied; }
    } list;
    SpellRef a(new MotherProbe), b(new MotherProbe);
    // The spell made second joins first, so join order can be told from order of creation.
    EXPECT_TRUE(list.AddChild(b.get()));
    EXPECT_TRUE(list.AddChild(a.get()));
    EXPECT_FALSE(list.AddChild(b.get()));
    EXPECT_EQ(list.Children(), (std::vector<CSpell*>{b.get(), a.get()}));
    EXPECT_TRUE(list.RemoveChild(b.get()));
    EXPECT_FALSE(list.RemoveChild(b.get()));
    // Neither the removal that left one child nor the failed second removal counts as emptying.
    // The hook runs once, when the last child goes.
    EXPECT_EQ(list.emptied, 0);
    EXPECT_TRUE(list.RemoveChild(a.get()));
    EXPECT_EQ(list.emptied, 1);
}

TEST_F(BodyLayersTest, AlterIfIsntMotherAddsOnlyAwayFromTheMothersCreature) {
    CGroup* group = game.Group(game.Red(), 4, 4, 2);
    std::vector<QVCreature*> c = Creatures(group);
    SpellRef mother(new MotherProbe);
    static_cast<QVCreatureSpell*>(mother.get())->SetCreature(c[0]);
    // The bonus needs a mother and a different creature: without a mother, or on her creature,
    // melee stays 3, and only the last case gives 3 + 2 = 5.
    struct Case {
        bool hasMother;
        int creature;
        int added;
    } cases[] = {{false, 1, 0}, {true, 0, 0}, {true, 1, 2}};
    for (const Case& k : cases) {
        BonusIfNotMother child;
        child.SetCreature(c[k.creature]);
        if (k.hasMother) child.SetMother(mother.get());
        int melee = 3;
        child.AlterMeleeWeaponDamage(&melee);
        EXPECT_EQ(melee, 3 + k.added) << k.hasMother << k.creature;
        // Armour stays 3 even in the case where melee rises, so the bonus does not reach other
        // stats by way of the shared layer.
        int armour = 3;
        child.AlterArmorPoints(&armour);
        EXPECT_EQ(armour, 3);
    }
}

TEST_F(BodyLayersTest, AlterRoundActsInItsRoundAndWhereTriggered) {
    RoundCancel cancel;
    // Starts from a fresh 2 on each call, so one reading does not build on the one before.
    auto attacks = [&] {
        int v = 2;
        cancel.AlterAttacksPerTurn(&v);
        return v;
    };
    cancel.OnBeginCombat();
    EXPECT_EQ(cancel.GetTriggerRound(), 1);
    // The trigger round is already 1, but round 1 has not begun, so nothing is altered yet.
    EXPECT_EQ(attacks(), 2);
    cancel.OnNewCombatRound(1);
    EXPECT_EQ(attacks(), 2 - 1000);
    cancel.OnNewCombatRound(2);
    EXPECT_EQ(attacks(), 2);
    // Counted from the current round: one round on from round 2 gives 3.
    cancel.TriggerInRounds(1);
    EXPECT_EQ(cancel.GetTriggerRound(), 3);
    cancel.OnNewCombatRound(3);
    EXPECT_EQ(attacks(), 2 - 1000);
    // Combat ends during the trigger round itself, and the change must stop at once instead of
    // lasting outside combat.
    cancel.OnEndCombat();
    EXPECT_EQ(attacks(), 2);

    // Round -1: the creature's first striking round (2 without a bow).
    CGroup* group = game.Group(game.Red(), 4, 4, 1, 1);
    std::vector<QVCreature*> c = Creatures(group);
    for (int i = 0; i < 2; ++i) {
        FirstStrike strike;
        strike.SetCreature(c[i]);
        strike.OnBeginCombat();
        // The expected round is read from each creature, so the loop does not depend on which of
        // the two carries the bow.
        EXPECT_EQ(strike.GetTriggerRound(), c[i]->HasMissileWeapon() ? 1 : 2) << i;
    }
}

TEST_F(BodyLayersTest, QuantityShowsItsCountAndMultiplier) {
    Counted counted;
    int value = 0;
    std::string label, text;
    counted.GetCounter(value, label);
    EXPECT_EQ(value, 1);
    EXPECT_EQ(label, "Quantity");
    // Adds to the starting count of 1 instead of replacing it, which gives 3.
    counted.AddQuantity(2);
    counted.GetCounter(value, label);
    counted.GetExtraText(text);
    EXPECT_EQ(value, 3);
    EXPECT_EQ(text, "(x3)");
    EXPECT_EQ(FormatMultiplier(12), "(x12)");
}

} // namespace
