// The Hope and Justice layers on their own, composed over small test
// spells in a real game.
#include <gtest/gtest.h>

#include <string>

#include "cards/ambervale_i/hope_layers.h"
#include "cards/ambervale_i/justice_layers.h"
#include "cards/ambervale_i/tests/virtue_support.h"
#include "model/group_move.h"
#include "model/model_rules.h"
#include "model/recruit_factory.h"
#include "model/rules_groups.h"
#include "model/rules_recruits.h"
#include "spells/spell.h"
#include "testsupport/card_game.h"

namespace {

using namespace virtue;
using qvtest::CardGame;

// A square spell whose move answers the test sets.
class Answers : public ESpell<CSpell, 3, 16> {
public:
    using ESpell::ESpell;
    int GetNumber() const override { return 4098; }
    int OnPlanEnter(CGroup*, CSquare*) override { return answer; }
    int OnPlanExit(CGroup*, CSquare*) override { return answer; }
    int answer = 5;
};

template <class T> class Final : public T {
public:
    using T::T;
    int GetNumber() const override { return 4098; }
    std::string GetName() const override { return "Test"; }
};

// Members are built in order and destroyed in reverse, so headless mode is on before the game
// exists and is reset only after the game is gone.
struct VirtueLayersTest : ::testing::Test {
    HeadlessBoxes boxes;
    CardGame game;
};

TEST_F(VirtueLayersTest, AllowCrossNeverLiftsARefusal) {
    Final<TAllowCross<TTestGroup<1, 28672>, Answers>> cross(game.Red());
    CGroup* red = game.Group(game.Red(), 4, 4, 1);
    // The red group passes the relation 1 test for a red spell, so only the base answer varies.
    // Answers 1 to 4 come through unchanged, while 5 and 6 both give 6: the layer raises a neutral
    // 5 but leaves a lower answer as it is.
    struct Case {
        int fallback, expected;
    } cases[] = {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 6}, {6, 6}};
    for (const Case& c : cases) {
        cross.answer = c.fallback;
        EXPECT_EQ(cross.OnPlanEnter(red, game.At(4, 3)), c.expected) << c.fallback;
        EXPECT_EQ(cross.OnPlanExit(red, game.At(4, 3)), c.expected) << c.fallback;
    }
}

TEST_F(VirtueLayersTest, TestGroupByRelationAndByTheFirstCreature) {
    SpellRef spell(new Final<Answers>(game.Red()));
    CGroup* red = game.Group(game.Red(), 4, 4, 1);
    CGroup* blue = game.Group(game.Blue(), 6, 6, 0, 1);
    // A novice leading swordsmen fails.
    CGroup* led = CreateGroupOnSquare(game.Red(), game.At(2, 2));
    MakeRecruitForGroup(led, game.At(2, 2), 1, 0x1000, 0);
    MakeRecruitForGroup(led, game.At(2, 2), 1, 0x1000, 1);
    ASSERT_EQ(Creatures(led).size(), 2u);
    // Only the first creature changes kind. Its class bits become 0x8000, which share nothing with
    // the mask 28672 (0x7000), while the second was made with 0x1000 and would match. The group
    // must therefore fail through its leader alone.
    led->GetFirstCreature()->SetKind(8);
    ASSERT_EQ(ClassBitsOf(led->GetFirstCreature()), 0x8000);
    EXPECT_TRUE((TTestGroup<1, 28672>{}(spell.get(), red)));
    EXPECT_FALSE((TTestGroup<1, 28672>{}(spell.get(), blue)));
    // Relation 7 leaves the players out of the test, so blue's group passes for a red spell on
    // class alone. With mask 16384 (0x4000) the same group fails, which shows that the class is
    // still tested.
    EXPECT_TRUE((TTestGroup<7, 28672>{}(spell.get(), blue)));
    EXPECT_FALSE((TTestGroup<7, 16384>{}(spell.get(), blue)));
    EXPECT_FALSE((TTestGroup<1, 28672>{}(spell.get(), led)));
    EXPECT_FALSE((TTestGroup<7, 28672>{}(spell.get(), nullptr)));
}

TEST_F(VirtueLayersTest, CantEnterRefusesTheGroupsTheTestAccepts) {
    Final<TCantEnter<TTestGroup<7, 16384>, Answers>> gate(game.Red());
    // The cast puts a blue group on (6, 6) that matches mask 16384. The gate must answer 4 for it
    // although the base says 6, and must hand the base's 6 through for the recruits, which do not
    // match.
    ASSERT_TRUE(game.CastOn(64, game.Blue(), game.At(6, 6)));
    CGroup* monsters = GroupOnSquare(game.At(6, 6), game.Blue());
    CGroup* recruits = game.Group(game.Blue(), 2, 2, 1);
    gate.answer = 6;
    EXPECT_EQ(gate.OnPlanEnter(monsters, game.At(6, 5)), 4);
    EXPECT_EQ(gate.OnPlanEnter(recruits, game.At(2, 3)), 6);
}

// Counts its acts on summoned monster groups.
class Watch : public Final<TOnSummoning<16384, ESpell<CSpell, 4, 16>>> {
public:
    using Final::Final;
    void ActOnGroup(CGroup*) override { ++groups; }
    void OnActed() override { ++acted; }
    int groups = 0, acted = 0;
};

TEST_F(VirtueLayersTest, OnSummoningActsOnlyWhenTheClassTestHolds) {
    auto* watch = new Watch(game.Red());
    watch->SetTarget(game.At(5, 5));
    ASSERT_TRUE(game.Cast(watch));
    SpellRef held(watch);
    // Recruits fail the class mask 16384 and a null square has no group to test, so neither of the
    // two direct calls below may count as an act.
    game.Group(game.Red(), 3, 3, 2);
    watch->OnSummoning(game.At(3, 3));
    watch->OnSummoning(nullptr);
    EXPECT_EQ(watch->acted, 0);
    // A real summoning on the watched square.
    ASSERT_TRUE(game.CastOn(64, game.Blue(), game.At(5, 5)));
    // ActOnGroup and OnActed are counted apart, so this checks that one summoning visits one group
    // and also reports one completed act.
    EXPECT_EQ(watch->groups, 1);
    EXPECT_EQ(watch->acted, 1);
}

class TownForCharge : public Final<TCreateStructure<4, ESpell<CSpell, 2, 16>>> {
public:
    using Final::Final;
};

TEST_F(VirtueLayersTest, CreateStructureWithOwnerFourBuildsForTheCharge) {
    auto* maker = new TownForCharge(game.Red());
    maker->SetTarget(game.At(5, 5));
    // The caster is red, yet with charge 1 the town must belong to blue. The owner is thus taken
    // from the charge, while spell 4235 on the same square still belongs to the caster.
    maker->SetCharge(1);
    ASSERT_TRUE(game.Cast(maker));
    CRecruitFactory* town = game.At(5, 5)->GetFactory();
    ASSERT_TRUE(town);
    EXPECT_EQ(town->GetOwner(), game.Blue());
    CSpell* colony = game.At(5, 5)->FindSpell(4235);
    ASSERT_TRUE(colony);
    EXPECT_EQ(colony->GetOwner(), game.Red());
}

TEST_F(VirtueLayersTest, CheckOnQuorvelEntranceRefusesHomeBaseSquares) {
    SpellRef maker(new TownForCharge(game.Red()));
    CSquare* keep = game.At(3, 3);
    // OffHomeBase takes only -1 as outside a home base, so part 0 is enough to make this a home
    // base square. The refusal is the answer 4, which the plain square at (5, 5) must not give.
    keep->SetKeepPart(0);
    EXPECT_EQ(maker->CheckRequirementsOn(keep), 4);
    EXPECT_NE(maker->CheckRequirementsOn(game.At(5, 5)), 4);
    // A null target passes, because without a square there is nothing to refuse.
    EXPECT_TRUE(TCheckOnQuorvelEntrance<0>{}(maker.get(), nullptr));
    EXPECT_FALSE(TCheckOnQuorvelEntrance<0>{}(maker.get(), keep));
}

TEST_F(VirtueLayersTest, AlterDamageZeroByFlavourMask) {
    Final<TAlterDamageZero<1, 4095, 28672, ESpell<QVCreatureSpell, 4, 3>>> melee(game.Red());
    Final<TAlterDamageZero<0, 4095, 28672, ESpell<QVCreatureSpell, 4, 3>>> every(game.Red());
    CGroup* blue = game.Group(game.Blue(), 4, 4, 1);
    QVCreature* attacker = blue->GetFirstCreature();
    // Damage starts at 3, and 3 in a column means it was left alone. Flavour 1 is zeroed by both
    // layers and flavour 2 only by the one whose first argument is 0. Adding 8 changes nothing,
    // but adding 4 stops both: 2 | 4 leaves 3 and 3.
    struct Case {
        int flavour, meleeOnly, all;
    } cases[] = {{1, 0, 0}, {2, 3, 0}, {1 | 8, 0, 0}, {1 | 4, 3, 3}, {2 | 4, 3, 3}};
    for (const Case& c : cases) {
        int a = 3, b = 3;
        melee.AlterDamageTaken(attacker, &a, c.flavour);
        every.AlterDamageTaken(attacker, &b, c.flavour);
        EXPECT_EQ(a, c.meleeOnly) << c.flavour;
        EXPECT_EQ(b, c.all) << c.flavour;
    }
    // Without an attacker there is no class to match against the mask, so the damage stays at 3
    // even for flavour 1, which was zeroed above.
    int none = 3;
    every.AlterDamageTaken(nullptr, &none, 1);
    EXPECT_EQ(none, 3);
    // A novice is no swordsman, archer or monster.
    attacker->SetKind(8);
    int novice = 3;
    every.AlterDamageTaken(attacker, &novice, 1);
    EXPECT_EQ(novice, 3);
}

// Counts the ApplyCost calls, so the test sees whether AlterSpellCost let a spell through without
// depending on a real cost change.
class CostWatch : public Final<TAltersWhoseCost<16, ESpell<QVCreatureSpell, 3, 1>>> {
public:
    using Final::Final;
    void ApplyCost(CSpell*, CSpellCost*) override { ++applied; }
    int applied = 0;
};

TEST_F(VirtueLayersTest, CostChangeRefreshesOnceAndOnlyForItsPlayersSpells) {
    SpellRef watch(new CostWatch(game.Red()));
    auto* w = static_cast<CostWatch*>(watch.get());
    game.ui.Clear();
    w->SetActive(true);
    // Setting the same state again must not refresh the bar. Two calls with true give 1 refresh,
    // and the two calls with false further down bring the count to 2.
    w->SetActive(true);
    EXPECT_EQ(game.ui.Count("RefreshGroupBar"), 1);
    SpellRef mine(CreateSpell(78, game.Red())), theirs(CreateSpell(78, game.Blue()));
    CSpellCost cost;
    w->AlterSpellCost(mine.get(), &cost);
    w->AlterSpellCost(theirs.get(), &cost);
    EXPECT_EQ(w->applied, 1);
    w->SetActive(false);
    w->SetActive(false);
    EXPECT_EQ(game.ui.Count("RefreshGroupBar"), 2);
    // Once inactive, the layer must skip even its own player's spell, so the count stays at 1.
    w->AlterSpellCost(mine.get(), &cost);
    EXPECT_EQ(w->applied, 1);
    // The opponent's client refreshes nothing for it.
    SpellRef other(new CostWatch(game.Blue()));
    static_cast<CostWatch*>(other.get())->SetActive(true);
    EXPECT_EQ(game.ui.Count("RefreshGroupBar"), 2);
}

TEST_F(VirtueLayersTest, SentinelDropsThePlannedMoveOnlyOnAFreshCast) {
    // Mode 0 is the fresh cast, after which the group stays where it is. A mode carrying
    // kRecastMark must leave the planned move to (x, 3) in place.
    struct Case {
        int mode;
        bool stays;
    } cases[] = {{0, true}, {7 | kRecastMark, false}};
    int x = 2;
    for (const Case& c : cases) {
        CGroup* red = game.Group(game.Red(), x, 4, 1);
        CompleteGroupMoveTo(red, game.At(x, 3));
        CSpell* sentinel = CreateSpell(34, game.Red());
        static_cast<QVCreatureSpell*>(sentinel)->SetCreature(red->GetFirstCreature());
        ASSERT_TRUE(game.Cast(sentinel, c.mode)) << c.mode;
        EXPECT_EQ(red->GetMove()->Stays(), c.stays) << c.mode;
        // Each case gets squares of its own, at x = 2 and then x = 5, so the first group cannot
        // affect the second.
        x += 3;
    }
}

} // namespace
