// The Making and Mind layer families with stand-in cards outside the set's
// numbers: rounds changed every K-th round, next-turn mana bursts, and the
// gathering of creatures that could join a group.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

#include "cards/duskmere/abomination_layers.h"
#include "cards/frostvale/making_layers.h"
#include "kernel/game/game_player.h"
#include "model/battle.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/rules_creatures.h"
#include "model/rules_terrain.h"
#include "model/square.h"
#include "model/town.h"
#include "spells/spell_cost.h"
#include "testsupport/card_game.h"
#include "testsupport/card_test_support.h"
#include "testsupport/scoped_factory.h"

namespace {

using qvtest::CardGame;

// With Round 1 the attacks go in rounds 1, 3 and 5 whoever carries the spell. With Round -1 the
// start depends on the creature: an archer loses the odd rounds and a swordsman the even ones. The
// 2 after Round is the step between affected rounds.
template <int Round>
class SEveryOther
    : public TAlterEveryKthRound<4, -1000, Round, 2, TAlterRoot<ESpell<QVCreatureSpell, 3, 1>>> {
public:
    using TAlterEveryKthRound<4, -1000, Round, 2,
                              TAlterRoot<ESpell<QVCreatureSpell, 3, 1>>>::TAlterEveryKthRound;
    int GetNumber() const override { return 950; }
};

// The rounds of a six-round battle in which the spell takes the attacks;
// with begin false the battle's ON_BEGIN_COMBAT is missed.
template <class Spell> std::set<int> NoAttackRounds(Spell& spell, bool begin = true) {
    // The hooks are called directly, so no battle object is needed. The attack count starts again
    // from 2 in each round, so a loss in one round cannot carry over into the next. The closing
    // OnEndCombat lets a caller pass the same spell in again for another battle.
    std::set<int> rounds;
    if (begin) spell.OnBeginCombat();
    for (int r = 1; r <= 6; ++r) {
        spell.OnNewCombatRound(r);
        int attacks = 2;
        spell.AlterAttacksPerTurn(&attacks);
        if (attacks < 2) rounds.insert(r);
    }
    spell.OnEndCombat();
    return rounds;
}

// Members are built in the order they are declared and destroyed in reverse, so headless is in
// place before the game is made and outlives it.
struct MakingLayerGame : ::testing::Test {
    qvtest::Headless headless;
    CardGame game;
};

TEST_F(MakingLayerGame, EveryOtherRoundFollowsTheFirstAffectedRound) {
    CGroup* group = game.Group(game.Red(), 4, 4, 1, 1);
    QVCreature* swordsman = group->Walk()[0];
    QVCreature* archer = group->Walk()[1];
    ASSERT_TRUE(archer->HasMissileWeapon());
    ASSERT_FALSE(swordsman->HasMissileWeapon());
    const std::set<int> odd{1, 3, 5}, even{2, 4, 6};
    // The firstStrike flag picks which of the two spells plays the case, the one made with Round
    // -1 or the one made with Round 1. The swordsman rows show the difference: odd rounds with the
    // fixed start, even rounds with the other.
    struct Case {
        bool firstStrike;
        QVCreature* creature;
        std::set<int> rounds;
    } cases[] = {
        {false, swordsman, odd},
        {false, archer, odd},
        {true, archer, odd},
        {true, swordsman, even},
    };
    for (const Case& c : cases) {
        SEveryOther<1> fixed(nullptr);
        SEveryOther<-1> first(nullptr);
        fixed.SetCreature(c.creature);
        first.SetCreature(c.creature);
        // A second battle starts again from the first affected round.
        for (int battle = 0; battle < 2; ++battle) {
            EXPECT_EQ(c.firstStrike ? NoAttackRounds(first) : NoAttackRounds(fixed), c.rounds)
                << c.firstStrike << " " << c.creature->HasMissileWeapon();
        }
        // The spell that played has heard OnEndCombat and the other has not been in a battle at
        // all. Both must leave the count at 2, so the effect may not outlast the rounds it belongs
        // to.
        int attacks = 2;
        fixed.AlterAttacksPerTurn(&attacks);
        first.AlterAttacksPerTurn(&attacks);
        EXPECT_EQ(attacks, 2) << "no change between battles";
    }
}

TEST_F(MakingLayerGame, ASpellMadeDuringABattleKeepsItsPreviousTargetRound) {
    CGroup* red = game.Group(game.Red(), 4, 4, 1);
    CGroup* blue = game.Group(game.Blue(), 4, 5, 1);
    CBattle battle(nullptr, red, blue);
    // The kernel's battle is set before either spell is made, because the round a spell records
    // while it is being made is what this test checks.
    game.kernel.SetBattle(&battle);
    // Made before the battle's first round: its target stays 0, so rounds
    // 2, 4 and 6 lose the attacks, not the odd ones.
    SetCurrentBattleRound(0);
    SEveryOther<1> early(nullptr);
    early.SetCreature(red->GetFirstCreature());
    EXPECT_EQ(early.GetRound(), 0);
    // Passing false skips OnBeginCombat, which would set the target back to round 1. The last
    // check of this test shows that reset, where the late spell hears the event and returns to 1,
    // 3 and 5.
    EXPECT_EQ(NoAttackRounds(early, false), (std::set<int>{2, 4, 6}));
    // Made in round 3: no round of this battle matches target 0.
    SetCurrentBattleRound(3);
    SEveryOther<1> late(nullptr);
    late.SetCreature(red->GetFirstCreature());
    EXPECT_EQ(late.GetRound(), 3);
    std::set<int> none;
    // NoAttackRounds starts at round 1, so it cannot stand in for a spell that joins in round 3.
    // The remaining rounds 4 to 6 are played by hand here.
    for (int r = 4; r <= 6; ++r) {
        late.OnNewCombatRound(r);
        int attacks = 2;
        late.AlterAttacksPerTurn(&attacks);
        if (attacks < 2) none.insert(r);
    }
    late.OnEndCombat();
    EXPECT_TRUE(none.empty());
    // Its next battle is a whole one.
    EXPECT_EQ(NoAttackRounds(late), (std::set<int>{1, 3, 5}));
    // The round is set through a free function and the kernel holds the address of a local battle,
    // so both are cleared before the battle goes out of scope.
    SetCurrentBattleRound(0);
    game.kernel.SetBattle(nullptr);
}

// --- Next-turn mana bursts.

class SBurst : public TBurstMana2<ESpell<CSpell, 2, 128>> {
public:
    using TBurstMana2::TBurstMana2;
    int GetNumber() const override { return 951; }
    void AlterOwnerMana(CSpellCost* cost) override { cost->AddCount(CSpellCost::kSpheres[0], 3); }
};

TEST_F(MakingLayerGame, ABurstChangesOnlyItsOwnersIncomeThroughTheNextTurn) {
    // Registering the number for the length of the test lets CastOn create SBurst from 951 like a
    // real card.
    qvtest::ScopedFactory card(qvtest::ScopedFactory::kCard, 951,
                               [](CPlayer* owner) -> CSpell* { return new SBurst(owner); });
    auto* red = static_cast<CGamePlayer*>(game.Red());
    auto* blue = static_cast<CGamePlayer*>(game.Blue());
    const int sphere = CSpellCost::kSpheres[0];
    // One collection before the cast gives each player a plain figure to compare with. The count
    // is that of the latest collection and not a running total, since red's goes from redBefore to
    // redBefore + 3 and back to redBefore.
    red->CollectMana(&game.kernel);
    blue->CollectMana(&game.kernel);
    const int redBefore = red->GetCollectedMana().GetCount(sphere);
    const int blueBefore = blue->GetCollectedMana().GetCount(sphere);

    SpellRef burst(game.CastOn(951, game.Red(), static_cast<CSpellTarget*>(&game.world)));
    ASSERT_TRUE(burst);
    EXPECT_EQ(burst->GetSpellType(), 4);
    EXPECT_EQ(burst->GetRemainingTurns(), 1);
    // The turn's collection: red's income rises, blue's does not.
    game.RunTurn();
    EXPECT_EQ(red->GetCollectedMana().GetCount(sphere), redBefore + 3);
    EXPECT_EQ(blue->GetCollectedMana().GetCount(sphere), blueBefore);
    ASSERT_TRUE(game.world.FindSpell(951));
    // Gone at the next pre-move phase; the following income is plain.
    game.RunTurn();
    EXPECT_FALSE(game.world.FindSpell(951));
    EXPECT_EQ(red->GetCollectedMana().GetCount(sphere), redBefore);
}

// --- Gathering the creatures that could join.

using SGather = TGatherMinions<SGroupCanReplaceRecruit, SCanJoinMember>;

class SGatherer : public ESpell<QVCreatureSpell, 3, 1> {
public:
    using ESpell::ESpell;
    int GetNumber() const override { return 952; }
};

// Apply runs on a copy made after the squares were visited, so the candidates must survive copying
// the gatherer.
std::vector<QVCreature*> Gather(CSpell* spell, const std::vector<CSquare*>& squares) {
    SGather gather(spell);
    for (CSquare* square : squares) gather.GatherSquare(square);
    SGather copy(gather);
    copy.Apply();
    return copy.Candidates();
}

TEST_F(MakingLayerGame, GatheringSkipsEmptySquaresAndGroupsThatRefuseJoining) {
    CGroup* closed = game.Group(game.Blue(), 6, 6, 2);
    ASSERT_TRUE(game.CastOn(412, game.Blue(), closed));
    ASSERT_FALSE(GroupAllowsJoin(closed));
    CGroup* open = game.Group(game.Blue(), 8, 8, 1, 2);
    const std::vector<QVCreature*> open3 = open->Walk();
    // Killing the middle of three creatures makes the expected result elements 0 and 2, which
    // checks both the skipping of the dead and the walk order.
    open3[1]->Kick(nullptr, nullptr, 3);
    ASSERT_FALSE(open3[1]->IsAlive());

    SpellRef free(new SGatherer(game.Red()));
    EXPECT_TRUE(Gather(free.get(), {game.At(2, 2), game.At(6, 6)}).empty());
    // Without a group of its own the spell takes every living creature.
    EXPECT_EQ(Gather(free.get(), {game.At(2, 2), game.At(6, 6), game.At(8, 8)}),
              (std::vector<QVCreature*>{open3[0], open3[2]}));
    // The member check accepts a creature of the closed group. The empty result above therefore
    // comes from the group check, and the two conditions have to be used together.
    EXPECT_TRUE(SCanJoinMember{}(free.get(), closed->GetFirstCreature()));

    // A spell on a group that refuses joining accepts nobody.
    auto* bound = new SGatherer(game.Red());
    bound->SetCreature(closed->GetFirstCreature());
    SpellRef held(bound);
    EXPECT_FALSE(SCanJoinMember{}(bound, open3[0]));
    EXPECT_TRUE(Gather(bound, {game.At(8, 8)}).empty());
}

TEST_F(MakingLayerGame, CanAddRefusesAFullGroupOrOneThatRefusesJoining) {
    CGroup* small = game.Group(game.Red(), 4, 4, 2);
    CGroup* full = game.Group(game.Red(), 6, 6, 8);
    CGroup* closed = game.Group(game.Red(), 8, 8, 2);
    ASSERT_TRUE(game.CastOn(412, game.Red(), closed));
    // Two creatures leave room for one more and eight do not. The null row is a spell with no
    // creature, which passes because there is no group to refuse it. CheckRequirements turns a
    // pass into 5 and a refusal into 4.
    struct Case {
        CGroup* group;
        bool passes;
    } cases[] = {{small, true}, {full, false}, {closed, false}, {nullptr, true}};
    for (const Case& c : cases) {
        auto* spell = new TCheckReq<TCheckCanAdd<1>, SGatherer, 1, 4>(game.Red());
        SpellRef held(spell);
        if (c.group) spell->SetCreature(c.group->GetFirstCreature());
        EXPECT_EQ(TCheckCanAdd<1>{}(spell, nullptr), c.passes);
        EXPECT_EQ(spell->CheckRequirements(), c.passes ? 5 : 4);
    }
}

TEST_F(MakingLayerGame, StructureChecksTellColoniesFromOtherStructures) {
    CSquare* town = game.At(6, 6);
    town->TakeStructure(std::make_unique<CTown>(town, game.Red(), 0, 0));
    CSquare* colony = game.At(8, 8);
    colony->FoundColony(0, nullptr);
    ASSERT_TRUE(FindColonyMarker(colony));
    CSpellTarget* none = nullptr;
    // The extra parentheses keep the comma in the template arguments from splitting the macro's
    // argument. The flags 1, 0 accept a town and 0, 1 a colony, a square without a structure
    // fails, and a null target passes.
    EXPECT_TRUE((TCheckStructure<1, 0>{}(nullptr, town)));
    EXPECT_FALSE((TCheckStructure<0, 1>{}(nullptr, town)));
    EXPECT_FALSE((TCheckStructure<1, 0>{}(nullptr, colony)));
    EXPECT_TRUE((TCheckStructure<0, 1>{}(nullptr, colony)));
    EXPECT_FALSE((TCheckStructure<1, 0>{}(nullptr, game.At(2, 2))));
    EXPECT_TRUE((TCheckStructure<1, 0>{}(nullptr, none)));
}

} // namespace
