// The terrain-sequence, terrain-map and cost layers with stand-in spells
// in a real game, their turns run by the turn runner.
#include <gtest/gtest.h>

#include <vector>

#include "cards/frostvale/terrain_cost_layers.h"
#include "model/battle.h"
#include "model/group.h"
#include "model/rules_terrain.h"
#include "model/square.h"
#include "spells/spell_links.h"
#include "testsupport/card_game.h"
#include "testsupport/card_test_support.h"

namespace {

using qvtest::CardGame;

// Builds minimal spells on top of the layers and runs them through real casts and turns. The
// spells supply a number, a terrain map or counters, while the layers decide when terrain changes,
// whether the inner spell executes and when a spell ends. The tests lay a known terrain or set a
// cost, cast, run turns, and then read the square, the counters and whether the spell has ended.
// The last test calls the battle and terrain predicates directly, without casting.
class HSeq : public THelper<950, 950, TSeqTerrain<SDroughtSeq, ESpell<CSpell, 4, 16>>> {
public:
    using THelper::THelper;
};

// Counts its inner Execute and commence phases.
class BProbe : public ESpell<CSpell, 2, 16> {
public:
    using ESpell::ESpell;
    // Counts and then passes the call on, so the counter shows whether the layer above let the
    // inner spell execute at all.
    void Execute() override {
        ++executed;
        ESpell::Execute();
    }
    void OnCommencePhase() override {
        ++commenced;
        ESpell::OnCommencePhase();
    }
    int executed = 0;
    int commenced = 0;
};

class SMapped : public TMapTerrain<BProbe> {
public:
    using TMapTerrain::TMapTerrain;
    int GetNumber() const override { return 951; }
    // Kind 2 is left out so that a square can have unlisted terrain, and 4 maps to itself for the
    // case where nothing needs changing. The map is static because a reference to it is returned.
    const TerrainMap& GetTerrainMap() const override {
        static const TerrainMap map = {{1, 7}, {0, 4}, {4, 4}};
        return map;
    }
};

class BWorldProbe : public ESpell<CSpell, 4, 128> {
public:
    using ESpell::ESpell;
    void OnCommencePhase() override {
        ++commenced;
        ESpell::OnCommencePhase();
    }
    int commenced = 0;
};

class SPaidFor : public TFiniteRevolveCost<1, 10, BWorldProbe> {
public:
    using TFiniteRevolveCost::TFiniteRevolveCost;
    int GetNumber() const override { return 952; }
};

class SOnGroup : public ESpell<CSpell, 3, 12> {
public:
    using ESpell::ESpell;
    int GetNumber() const override { return 953; }
};

struct FrostvaleTerrainLayers : ::testing::Test {
    qvtest::Headless headless;
    CardGame game;

    // Lays terrain through a helper spell, the way a change by some other card would arrive. A
    // failed assertion here leaves only this method; the calling test goes on.
    void Lay(CSquare* square, int kind) {
        AddHelperToTarget(square, kind, game.Red(), false, true);
        ASSERT_EQ(square->GetTerrainKind(), kind);
    }
    // Answers what the cast returns, which is null when the spell is refused.
    CSpell* CastOnSquare(CSpell* spell, CSquare* square) {
        spell->SetTarget(SpellBoard::AsTarget(square));
        return game.Cast(spell);
    }
};

TEST_F(FrostvaleTerrainLayers, TheSequenceRunsFromTheCastTerrainToDesertAndEnds) {
    // Each case enters the same chain 2, 7, 0, 12, 4 at a different point, so starting at 0 leaves
    // the steps 12 and 4.
    struct Case {
        int start;
        std::vector<int> steps; // the terrain after each commence while the helper runs
    } cases[] = {
        {2, {7, 0, 12, 4}}, {7, {0, 12, 4}}, {0, {12, 4}}, {12, {4}}, {4, {}},
    };
    // Every case gets a square of its own, so a helper from an earlier case cannot disturb it.
    int x = 2;
    for (const Case& c : cases) {
        CSquare* square = game.At(x++, 6);
        Lay(square, c.start);
        SpellRef helper(CastOnSquare(new HSeq(game.Red()), square));
        ASSERT_TRUE(helper) << c.start;
        EXPECT_TRUE(helper->IsInEffect());
        for (int kind : c.steps) {
            game.RunTurn();
            EXPECT_EQ(square->GetTerrainKind(), kind) << c.start;
            EXPECT_FALSE(helper->HasEnded()) << c.start;
        }
        // Reaching 4 does not end the helper; the next commence does. From 2 that is the fifth
        // turn, from 4 the first, and the terrain stays 4.
        game.RunTurn();
        EXPECT_TRUE(helper->HasEnded()) << c.start;
        EXPECT_EQ(square->GetTerrainKind(), 4) << c.start;
    }
}

TEST_F(FrostvaleTerrainLayers, EveryOtherTerrainRefusesTheHelper) {
    CSquare* square = game.At(5, 5);
    // None of these kinds occurs in the sequence, so the helper has no place to start from.
    for (int kind : {1, 3, 5, 6, 10, 11}) {
        Lay(square, kind);
        SpellRef helper(new HSeq(game.Red()));
        // The requirement check and the cast are tried on separate helpers, and both must refuse.
        EXPECT_EQ(helper->CheckRequirementsOn(SpellBoard::AsTarget(square)), 4) << kind;
        EXPECT_FALSE(CastOnSquare(new HSeq(game.Red()), square)) << kind;
        EXPECT_FALSE(square->FindSpell(950)) << kind;
    }
}

TEST_F(FrostvaleTerrainLayers, AnotherTerrainChangeRemovesTheHelperAndStays) {
    CSquare* square = game.At(5, 5);
    Lay(square, 2);
    SpellRef helper(CastOnSquare(new HSeq(game.Red()), square));
    ASSERT_TRUE(helper);
    game.RunTurn();
    ASSERT_EQ(square->GetTerrainKind(), 7);
    // Its own paving did not remove it; a forest laid by anything else does.
    EXPECT_FALSE(helper->HasEnded());
    Lay(square, 1);
    EXPECT_TRUE(helper->HasEnded());
    // One more turn shows that the removed helper no longer paves: the forest is still there.
    game.RunTurn();
    EXPECT_EQ(square->GetTerrainKind(), 1);
}

TEST_F(FrostvaleTerrainLayers, TheMapLeavesUnlistedTerrainAndAMappedKindAlone) {
    CSquare* water = game.At(3, 3);
    Lay(water, 2);
    auto* unlisted = new SMapped(game.Red());
    SpellRef a(CastOnSquare(unlisted, water));
    EXPECT_EQ(water->GetTerrainKind(), 2);
    // Kind 2 is not in the map, so the inner Execute is skipped along with the terrain change.
    EXPECT_EQ(unlisted->executed, 0);

    CSquare* plains = game.At(5, 3);
    Lay(plains, 0);
    auto* mapped = new SMapped(game.Red());
    SpellRef b(CastOnSquare(mapped, plains));
    EXPECT_EQ(plains->GetTerrainKind(), 4);
    EXPECT_EQ(mapped->executed, 1);

    // Desert maps to Desert: no second terrain spell is laid.
    const int deserts = CountSpellNumberOnTarget(SpellBoard::AsTarget(plains), 4118, nullptr);
    auto* same = new SMapped(game.Red());
    SpellRef c(CastOnSquare(same, plains));
    // The inner spell still executes when the terrain already is what the map asks for; only the
    // laying is left out.
    EXPECT_EQ(same->executed, 1);
    EXPECT_EQ(CountSpellNumberOnTarget(SpellBoard::AsTarget(plains), 4118, nullptr), deserts);
}

TEST_F(FrostvaleTerrainLayers, APaidTotalIsTheNumberOfCommencePhasesItActsAt) {
    for (int total : {0, 1, 3}) {
        auto* spell = new SPaidFor(game.Red());
        CSpellCost cost;
        cost.Set(1, total, 0);
        spell->SetCost(cost);
        spell->SetTarget(&game.world);
        // Keeps a reference, so the spell can still be asked whether it has ended after its last
        // turn.
        SpellRef held(game.Cast(spell));
        ASSERT_TRUE(held) << total;
        // A total of 0 still acts once, the same as a total of 1; a total of 3 acts at three
        // commences.
        const int acts = total > 0 ? total : 1;
        for (int turn = 1; turn <= acts; ++turn) {
            // Checked before each turn, so a spell that ends one commence early fails here and one
            // that ends late fails after the loop.
            EXPECT_FALSE(spell->HasEnded()) << total << " turn " << turn;
            game.RunTurn();
            EXPECT_EQ(spell->commenced, turn) << total;
        }
        EXPECT_TRUE(spell->HasEnded()) << total;
    }
}

TEST_F(FrostvaleTerrainLayers, TheBattleAndTerrainPredicates) {
    // No battle is set yet, so the predicate asking for one is false and its opposite is true.
    EXPECT_FALSE(TVoidIsBattle<1>{}());
    EXPECT_TRUE(TVoidIsBattle<0>{}());
    // The adapter takes two arguments but answers as the wrapped predicate does, so null pointers
    // will do.
    EXPECT_TRUE((TIsAdapt_void<TVoidIsBattle<0>>{}(nullptr, nullptr)));
    CGroup* red = game.Group(game.Red(), 4, 4, 1);
    CGroup* blue = game.Group(game.Blue(), 4, 5, 1);
    CBattle battle(nullptr, red, blue);
    game.kernel.SetBattle(&battle);
    EXPECT_TRUE(TVoidIsBattle<1>{}());
    EXPECT_FALSE(TVoidIsBattle<0>{}());
    EXPECT_FALSE((TIsAdapt_void<TVoidIsBattle<0>>{}(nullptr, nullptr)));
    // The battle is a local object while the kernel belongs to the fixture, so the pointer is
    // taken back before the battle is destroyed.
    game.kernel.SetBattle(nullptr);

    SpellRef onGroup(new SOnGroup(game.Red()));
    onGroup->SetGroup(red);
    // Asked before and after laying kind 4 under the group, so the change of answer comes from the
    // terrain. A second argument of 0 turns the question round.
    EXPECT_FALSE((TSpellTerrain<4, 1>{}(onGroup.get())));
    Lay(game.At(4, 4), 4);
    EXPECT_TRUE((TSpellTerrain<4, 1>{}(onGroup.get())));
    EXPECT_FALSE((TSpellTerrain<4, 0>{}(onGroup.get())));
    // A spell that was given no group has no square to look at, and the answer is false.
    SpellRef nowhere(new SOnGroup(game.Red()));
    EXPECT_FALSE((TSpellTerrain<4, 1>{}(nowhere.get())));
}

} // namespace
