// The Despair and Hope layer families with stand-in spells outside the
// set's numbers: cost changes below zero, a group watch that acts at the end
// of a battle, the begin-combat action's refusals, dodges per round, the end
// at the first hit, and art in two corners.
#include <gtest/gtest.h>

#include <string>

#include "cards/gildmoor/despair_hope_layers.h"
#include "model/battle.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/rules_groups.h"
#include "model/rules_recruits.h"
#include "model/square.h"
#include "spells/spell.h"
#include "spells/spell_cost.h"
#include "testsupport/card_game.h"
#include "testsupport/card_test_support.h"

namespace {

using qvtest::CardGame;

constexpr int kOrder = 1, kMystery = 8;
constexpr int kJustice = 5; // Order, then Mystery

struct SJusticeHouse {
    int operator()(const CSpell*, const CSpellCost*) const { return kJustice; }
};

class SCheaper : public TAltersSpellCost<16, -1, -1, SJusticeHouse, ESpell<CSpell, 5, 128>> {
public:
    using TAltersSpellCost::TAltersSpellCost;
    int GetNumber() const override { return 993; }
};

class SDearer : public TAltersSpellCost<16, 1, 0, SJusticeHouse, ESpell<CSpell, 5, 128>> {
public:
    using TAltersSpellCost::TAltersSpellCost;
    int GetNumber() const override { return 994; }
};

class SPlain : public ESpell<CSpell, 2, 128> {
public:
    using ESpell::ESpell;
    int GetNumber() const override { return 995; }
};

TEST(GildmoorCostLayers, ChangesTheOwnersCostsOnTheHousesSpheresAndMayGoBelowZero) {
    qvtest::Headless headless;
    CardGame game;
    SCheaper cheaper(game.Red());
    SDearer dearer(game.Red());
    SPlain mine(game.Red()), theirs(game.Blue());
    struct Case {
        CSpell* change;
        CSpell* costed;
        bool active;
        int order, mystery;
    } cases[] = {
        {&cheaper, &mine, true, 0, -1},  // (-1, -1) on 1 Order, 0 Mystery
        {&dearer, &mine, true, 2, 0},    // (1, 0): one Order, nothing else
        {&cheaper, &theirs, true, 1, 0}, // relation 16: the owner's spells only
        {&dearer, &mine, false, 1, 0},   // switched off: nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change->GetNumber());
        dynamic_cast<TAltersWhoseCost<16, ESpell<CSpell, 5, 128>>*>(c.change)->SetActive(c.active);
        CSpellCost cost;
        cost.Set(kJustice, 1, 0);
        c.change->AlterSpellCost(c.costed, &cost);
        EXPECT_EQ(cost.GetCount(kOrder), c.order);
        EXPECT_EQ(cost.GetCount(kMystery), c.mystery);
        EXPECT_EQ(cost.Total(), c.order + c.mystery);
        // The effective cost floors it.
        cost.FloorAt(0);
        EXPECT_EQ(cost.GetCount(kMystery), std::max(c.mystery, 0));
    }
}

// Counts its passes and, like the hero's watch, ends at the first.
class SWatch : public TTestedAddSpellsToGroup<
                   TAddsSpellsToGroup_<TTestOwner<TGrSize_eq<1>, ESpell<QVCreatureSpell, 4, 1>>>> {
public:
    using TTestedAddSpellsToGroup::TTestedAddSpellsToGroup;
    int GetNumber() const override { return 996; }
    void AddSpellsToGroup(CGroup* group) override {
        ++passes;
        passedWhileFighting = group && group->GetOpponent() != nullptr;
    }
    int passes = 0;
    bool passedWhileFighting = false;
};

TEST(GildmoorWatchLayers, ActsAtTheEndOfTheBattleThatLeftItsCreatureAlone) {
    qvtest::Headless headless;
    CardGame game;
    CGroup* red = game.Group(game.Red(), 4, 4, 2);
    QVCreature* hero = red->GetFirstCreature();
    QVCreature* weak = hero->GetNext();
    // The watched swordsman outlasts the battle; its comrade does not.
    hero->SetMaxHitPoints(200);
    hero->SetHitPoints(200);
    weak->SetHitPoints(1);
    auto* watch = new SWatch(game.Red());
    watch->SetCreature(hero);
    ASSERT_TRUE(game.Cast(watch));
    SpellRef keep(watch);
    EXPECT_EQ(watch->passes, 0);
    CGroup* blue = game.Group(game.Blue(), 4, 5, 3);
    red->SetOpponent(blue);
    blue->SetOpponent(red);
    {
        CBattle battle(nullptr, red, blue);
        game.kernel.SetBattle(&battle);
        // A group of two at the start: no pass there.
        ASSERT_TRUE(battle.RunToEnd());
        game.kernel.SetBattle(nullptr);
    }
    ASSERT_FALSE(weak->IsAlive());
    ASSERT_TRUE(hero->IsAlive());
    // Once, at the end of that battle (the groups still engaged), then ended.
    EXPECT_EQ(watch->passes, 1);
    EXPECT_TRUE(watch->passedWhileFighting);
    EXPECT_FALSE(watch->IsInEffect());
}

struct SAlwaysGroup {
    bool operator()(const CSpell*, CGroup*) const { return true; }
};
struct SNoteApply {
    static inline int calls = 0;
    int operator()(CSpell*, CGroup*, CGroup*, CSquare*) const {
        ++calls;
        return 4;
    }
};

class SOnBegin : public TGetOnBeginCombat<SAlwaysGroup, SNoteApply, ESpell<QVCreatureSpell, 5, 1>> {
public:
    using TGetOnBeginCombat::TGetOnBeginCombat;
    int GetNumber() const override { return 997; }
};

TEST(GildmoorBeginCombatLayers, ActsOnlyOnALivingFoughtGroupThatStandsOnASquare) {
    qvtest::Headless headless;
    CardGame game;
    CGroup* red = game.Group(game.Red(), 4, 4, 1);
    SOnBegin spell(game.Red());
    spell.SetCreature(red->GetFirstCreature());
    SNoteApply::calls = 0;
    // The group fought stands on no square.
    CGroup* adrift = CreateGroupOnSquare(game.Blue(), nullptr);
    ASSERT_TRUE(MakeRecruitForGroup(adrift, nullptr, 1, 0x1000, 0));
    red->SetOpponent(adrift);
    EXPECT_EQ(spell.OnBeginCombat(), 5);
    EXPECT_EQ(SNoteApply::calls, 0);
    // No group fought, or none of it alive.
    red->SetOpponent(nullptr);
    spell.OnBeginCombat();
    CGroup* blue = game.Group(game.Blue(), 4, 5, 1);
    red->SetOpponent(blue);
    blue->GetFirstCreature()->SetHitPoints(0);
    blue->GetFirstCreature()->Kick(nullptr, nullptr, 1);
    spell.OnBeginCombat();
    EXPECT_EQ(SNoteApply::calls, 0);
    // A living one on a square: the action runs; the hook answers the default.
    CGroup* other = game.Group(game.Blue(), 5, 5, 1);
    red->SetOpponent(other);
    EXPECT_EQ(spell.OnBeginCombat(), 5);
    EXPECT_EQ(SNoteApply::calls, 1);
    red->SetOpponent(nullptr);
    RetireGroupIfEmpty(adrift);
}

class SDucks : public TAlwaysDucksN<1, ESpell<QVCreatureSpell, 3, 1>> {
public:
    using TAlwaysDucksN::TAlwaysDucksN;
    int GetNumber() const override { return 998; }
};

TEST(GildmoorDodgeLayers, DodgesTheFirstWouldHitOfEachRound) {
    qvtest::Headless headless;
    CardGame game;
    SDucks ducks(game.Red());
    for (int round = 1; round <= 2; ++round) {
        ducks.OnNewCombatRound(round);
        EXPECT_EQ(ducks.OnAttackedWouldHit(nullptr, nullptr), 4) << round;
        EXPECT_EQ(ducks.OnAttackedWouldHit(nullptr, nullptr), 5) << round;
        EXPECT_EQ(ducks.OnAttackedWouldHit(nullptr, nullptr), 5) << round;
    }
}

TEST(GildmoorTurnPolicy, TurnAtLeastPassesFromItsTurnOn) {
    qvtest::Headless headless;
    {
        CardGame game;
        for (auto [turn, passes] : {std::pair{25, false}, {26, true}, {27, true}}) {
            game.orders.turn = turn;
            EXPECT_EQ(TCheckTurnAtLeast<26>{}(nullptr, nullptr), passes) << turn;
        }
    }
    // Without a game the turn is -1.
    EXPECT_FALSE(TCheckTurnAtLeast<0>{}(nullptr, nullptr));
}

template <int N> class STwoCorners : public TTwoBoardArt<2, 1, 3, 1, ESpell<CSpell, 4, 128>> {
public:
    using TTwoBoardArt::TTwoBoardArt;
    int GetNumber() const override { return N; }
    std::string GetCornerArt(int corner) override { return "art" + std::to_string(corner); }
};

TEST(GildmoorCornerLayers, TwoCornersShowOnTheOwnersClientOnlyUntilUndone) {
    qvtest::Headless headless;
    CardGame game; // red is the local player
    auto cast = [&](CSpell* spell) {
        spell->SetTarget(&game.world);
        return SpellRef(game.Cast(spell));
    };
    SpellRef theirs = cast(new STwoCorners<9962>(game.Blue()));
    ASSERT_TRUE(theirs);
    EXPECT_EQ(game.ui.corners.Shown(2), "");
    EXPECT_EQ(game.ui.corners.Shown(3), "");
    SpellRef mine = cast(new STwoCorners<9963>(game.Red()));
    ASSERT_TRUE(mine);
    EXPECT_EQ(game.ui.corners.Shown(2), "art2");
    EXPECT_EQ(game.ui.corners.Shown(3), "art3");
    mine->ExpireNow();
    EXPECT_EQ(game.ui.corners.Shown(2), "");
    EXPECT_EQ(game.ui.corners.Shown(3), "");
}

} // namespace
