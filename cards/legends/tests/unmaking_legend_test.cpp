// The Unmaking legend file in a real game: cards cast through the kernel's
// cast path, turns run by the turn runner.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "cards/legends/unmaking_layers.h"
#include "foundation/randomizer.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/group_move.h"
#include "model/rules_terrain.h"
#include "model/shared_random.h"
#include "model/square.h"
#include "platform/message_box.h"
#include "spells/spell.h"
#include "spells/spell_node.h"
#include "spells/spell_registry.h"
#include "testsupport/card_game.h"

namespace {

using qvtest::CardGame;

// Terrain kinds.
enum { kPlains = 0, kForest = 1, kWater = 2, kMountain = 3, kVoid = 6 };

int SpellsOn(CSpellTarget* target) {
    int n = 0;
    for (CSpellNode* node = target->GetSpellList(true); node; node = node->Next())
        n += node->Spell() != nullptr;
    return n;
}

// Reseeds the shared randomizer so that its next draw below n is the value.
void NextDrawIs(unsigned n, unsigned value) {
    for (std::uint32_t seed = 1; seed < 100000; ++seed) {
        QVRandomizer copy(seed);
        if (copy.Draw(n - 1, "probe") == value) {
            GetSharedRandomizer()->Reseed(seed);
            return;
        }
    }
    FAIL() << "no seed draws " << value;
}
// A seed whose next draw below n is the value, whatever other draws do.
std::uint32_t SeedDrawing(unsigned n, unsigned value) {
    for (std::uint32_t seed = 1; seed < 100000; ++seed) {
        QVRandomizer copy(seed);
        if (copy.Draw(n - 1, "probe") == value) return seed;
    }
    return 0;
}

struct UnmakingLegendTest : ::testing::Test {
    UnmakingLegendTest() { qvplatform::SetHeadlessMode(1); }
    ~UnmakingLegendTest() override {
        qvplatform::ClearShownBoxes();
        qvplatform::SetHeadlessMode(-1);
    }
    void Lay(int x, int y, int kind) {
        AddHelperToTarget(game.At(x, y), kind, nullptr, false, true);
    }
    int Kind(int x, int y) { return game.At(x, y)->GetTerrainKind(); }
    int Draws() { return game.context.SharedRandomizer()->GetDrawCount(); }
    CardGame game;
};

// ------------------------------------------------------------ Changing Lands

TEST_F(UnmakingLegendTest, ChangingLandsReachesVoidOnlyFromItsSecondTurnStart) {
    // A seed whose draw below 11 would be Void; below 10 it cannot be.
    const std::uint32_t voidSeed = SeedDrawing(11, 10);
    ASSERT_NE(voidSeed, 0u);
    GetSharedRandomizer()->Reseed(voidSeed);
    const int before = Draws();
    CSpell* lands = game.CastOn(419, game.Red(), game.At(5, 5));
    ASSERT_TRUE(lands);
    EXPECT_EQ(Draws(), before + 1);
    EXPECT_NE(Kind(5, 5), kVoid);
    GetSharedRandomizer()->Reseed(voidSeed);
    game.RunTurn();
    EXPECT_NE(Kind(5, 5), kVoid);
    // The second turn start: the whole table.
    GetSharedRandomizer()->Reseed(voidSeed);
    game.RunTurn();
    EXPECT_EQ(Kind(5, 5), kVoid);
    EXPECT_FALSE(lands->HasEnded());
    // And from then on every turn start draws once, from the whole table.
    NextDrawIs(11, 9);
    game.RunTurn();
    EXPECT_EQ(Kind(5, 5), kWater);
}

TEST_F(UnmakingLegendTest, ChangingLandsDrawingTheSquaresOwnTerrainChangesNothing) {
    Lay(5, 5, kForest);
    CSpell* forest = game.At(5, 5)->FindSpell(4104);
    ASSERT_TRUE(forest);
    NextDrawIs(10, 1);
    ASSERT_TRUE(game.CastOn(419, game.Red(), game.At(5, 5)));
    EXPECT_EQ(game.At(5, 5)->FindSpell(4104), forest);
    EXPECT_FALSE(forest->HasEnded());
    // Another draw lays another terrain.
    NextDrawIs(10, 6);
    game.RunTurn();
    EXPECT_EQ(Kind(5, 5), kMountain);
    EXPECT_TRUE(forest->HasEnded());
}

// ------------------------------------------------------------ Jumping Land

struct JumpingLandTest : UnmakingLegendTest {
    // A Mountain at (5,5) whose only open neighbour is (5,6); the others are
    // Mountains too.
    JumpingLandTest() {
        for (auto [x, y] : {std::pair{5, 5}, {4, 5}, {6, 5}, {5, 4}}) Lay(x, y, kMountain);
    }
    // Casts it; a player's square spell needs the square free of groups.
    CSpell* CastLand() {
        land = game.CastOn(430, game.Red(), game.At(5, 5));
        return land.get();
    }
    // Arms it at the next turn start and runs the turn of the jump.
    void ArmAndJump(CGroup* group) {
        NextDrawIs(100, 59);
        game.RunTurn();
        EXPECT_TRUE(group->GetSquare() == game.At(5, 5));
        game.RunTurn();
    }
    SpellRef land;
};

TEST_F(JumpingLandTest, IsRefusedOffAMountain) {
    EXPECT_FALSE(game.CastOn(430, game.Red(), game.At(5, 6)));
    EXPECT_TRUE(game.CastOn(430, game.Red(), game.At(5, 5)));
}

TEST_F(JumpingLandTest, AnArmedJumpOntoAFreeSquareCarriesTheGroupAndStartsAgainThere) {
    ASSERT_TRUE(CastLand());
    CGroup* group = game.Group(game.Blue(), 5, 5, 2);
    ArmAndJump(group);
    EXPECT_TRUE(land->HasEnded());
    EXPECT_EQ(Kind(5, 5), kPlains);
    EXPECT_EQ(Kind(5, 6), kMountain);
    EXPECT_EQ(group->GetSquare(), game.At(5, 6));
    EXPECT_EQ(group->CountLiving(), 2);
    CSpell* next = game.At(5, 6)->FindSpell(430);
    ASSERT_TRUE(next);
    EXPECT_EQ(next->GetOwner(), game.Red());
    EXPECT_FALSE(game.At(5, 5)->FindSpell(430));
}

TEST_F(JumpingLandTest, UnarmedItStaysAndAJumpSweepsTheGroupStandingThereAway) {
    ASSERT_TRUE(CastLand());
    CGroup* group = game.Group(game.Red(), 5, 5, 1);
    // Of the same side, so that no battle comes first.
    game.Group(game.Red(), 5, 6, 3);
    // A draw of 60 or more leaves it unarmed: no jump.
    NextDrawIs(100, 60);
    game.RunTurn();
    ASSERT_FALSE(land->HasEnded());
    NextDrawIs(100, 99);
    game.RunTurn();
    ASSERT_FALSE(land->HasEnded());
    EXPECT_EQ(group->GetSquare(), game.At(5, 5));
    NextDrawIs(100, 0);
    game.RunTurn();
    game.RunTurn();
    EXPECT_TRUE(land->HasEnded());
    // The swept group is gone from the game: only the jumper's stands there.
    EXPECT_EQ(game.At(5, 6)->GetGroup(), group);
    EXPECT_EQ(group->GetSquare(), game.At(5, 6));
    EXPECT_TRUE(game.At(5, 6)->FindSpell(430));
}

TEST_F(JumpingLandTest, AJumpOntoVoidMakesNoMountainAndTheGroupMeetsTheVoid) {
    Lay(5, 6, kVoid);
    ASSERT_TRUE(CastLand());
    CGroup* group = game.Group(game.Blue(), 5, 5, 2);
    ArmAndJump(group);
    EXPECT_TRUE(land->HasEnded());
    EXPECT_EQ(Kind(5, 5), kPlains);
    EXPECT_EQ(Kind(5, 6), kVoid);
    EXPECT_FALSE(game.At(5, 6)->FindSpell(430));
    // The group died in the Void and left the game.
    EXPECT_EQ(game.At(5, 5)->GetGroup(), nullptr);
    EXPECT_EQ(game.At(5, 6)->GetGroup(), nullptr);
}

TEST_F(JumpingLandTest, ItEndsWhenItsSquareStopsBeingAMountain) {
    ASSERT_TRUE(CastLand());
    Lay(5, 5, kForest);
    game.RunTurn();
    EXPECT_TRUE(land->HasEnded());
    EXPECT_EQ(Kind(5, 6), kPlains);
}

// ------------------------------------------------------------ Leechwood

struct LeechwoodTest : UnmakingLegendTest {
    // An L of forest, (3,3) (4,3) (5,3) (5,4), and (6,5) only diagonal to it.
    LeechwoodTest() {
        for (auto [x, y] : {std::pair{3, 3}, {4, 3}, {5, 3}, {5, 4}, {6, 5}}) Lay(x, y, kForest);
    }
    std::vector<CSpell*> Helpers() {
        std::vector<CSpell*> out;
        for (int x = 0; x < 12; ++x)
            for (int y = 0; y < 12; ++y)
                if (CSquare* s = game.At(x, y))
                    if (CSpell* h = s->FindSpell(4180)) out.push_back(h);
        return out;
    }
};

TEST_F(LeechwoodTest, TheConnectedForestGetsOneHelperPerSquare) {
    EXPECT_FALSE(game.CastOn(429, game.Red(), game.At(6, 6)));
    CSpell* wood = game.CastOn(429, game.Red(), game.At(4, 3));
    ASSERT_TRUE(wood);
    EXPECT_FALSE(wood->GetEnchantFlag());
    std::vector<CSpell*> helpers = Helpers();
    ASSERT_EQ(helpers.size(), 4u);
    for (auto [x, y] : {std::pair{3, 3}, {4, 3}, {5, 3}, {5, 4}}) {
        CSpell* helper = game.At(x, y)->FindSpell(4180);
        ASSERT_TRUE(helper) << x << "," << y;
        EXPECT_EQ(helper->GetMother(), wood);
        EXPECT_EQ(helper->GetIdentityNumber(), 429);
        EXPECT_EQ(helper->GetOwner(), game.Red());
    }
    EXPECT_FALSE(game.At(6, 5)->FindSpell(4180));
}

TEST_F(LeechwoodTest, AGroupStandingOrEnteringThereLosesEverySpell) {
    CGroup* standing = game.Group(game.Blue(), 5, 4, 1, 1);
    ASSERT_TRUE(game.CastOn(6, game.Blue(), standing->GetFirstCreature()));
    ASSERT_TRUE(game.CastOn(429, game.Red(), game.At(4, 3)));
    for (QVCreature* c : standing->Walk()) EXPECT_EQ(SpellsOn(c), 0);

    // Spells cast there since go at the next turn start.
    ASSERT_TRUE(game.CastOn(6, game.Blue(), standing->GetFirstCreature()));
    // A group that walks in loses its spells as it enters.
    CGroup* walker = game.Group(game.Red(), 4, 4, 2);
    ASSERT_TRUE(game.CastOn(6, game.Red(), walker->GetFirstCreature()));
    CompleteGroupMoveTo(walker, game.At(4, 3));
    game.RunTurn();
    EXPECT_EQ(walker->GetSquare(), game.At(4, 3));
    for (QVCreature* c : walker->Walk()) EXPECT_EQ(SpellsOn(c), 0);
    for (QVCreature* c : standing->Walk()) EXPECT_EQ(SpellsOn(c), 0);
}

TEST_F(LeechwoodTest, ASquareThatStopsBeingForestLosesItsHelperAndTheLastEndsTheWood) {
    CSpell* wood = game.CastOn(429, game.Red(), game.At(4, 3));
    ASSERT_TRUE(wood);
    SpellRef held(wood);
    Lay(5, 4, kPlains);
    EXPECT_FALSE(game.At(5, 4)->FindSpell(4180));
    EXPECT_EQ(Helpers().size(), 3u);
    EXPECT_FALSE(wood->HasEnded());
    // A Changing Lands turn of the wood's own square counts the same.
    NextDrawIs(10, 0);
    ASSERT_TRUE(game.CastOn(419, game.Blue(), game.At(4, 3)));
    EXPECT_EQ(Helpers().size(), 2u);
    Lay(3, 3, kWater);
    EXPECT_FALSE(wood->HasEnded());
    Lay(5, 3, kMountain);
    EXPECT_TRUE(Helpers().empty());
    EXPECT_TRUE(wood->HasEnded());
}

// An occupant layer that counts what it acts on.
template <class Layer> class SOccupantProbe : public Layer {
public:
    using Layer::Layer;
    int GetNumber() const override { return 992; }
    void ActOnOccupant(CGroup* group) override { acted.push_back(group); }
    std::vector<CGroup*> acted;
};

TEST_F(UnmakingLegendTest, OccupantLayersActOnlyWithTheirFlagSet) {
    CGroup* group = game.Group(game.Red(), 5, 5, 1);
    using Off = SOccupantProbe<TGetsOccupant<ESpell<CSpell, 3, 16>>>;
    using On = SOccupantProbe<TGetOccupant<ESpell<CSpell, 3, 16>>>;
    SpellRef off(new Off(game.Red()));
    SpellRef on(new On(game.Red()));
    for (CSpell* s : {off.get(), on.get()}) {
        s->SetTarget(game.At(5, 5));
        s->OnCommencePhase();
        s->OnEnter(group, game.At(5, 4));
    }
    EXPECT_TRUE(static_cast<Off*>(off.get())->acted.empty());
    EXPECT_EQ(static_cast<On*>(on.get())->acted, (std::vector<CGroup*>{group, group}));
}

// ------------------------------------------------------------ Fingle

TEST_F(UnmakingLegendTest, FinglesHeroMakesTheGroupsAroundItMoveAtRandom) {
    CGroup* own = game.Group(game.Red(), 5, 5, 2);
    CGroup* west = game.Group(game.Red(), 4, 4, 1);
    CGroup* east = game.Group(game.Blue(), 6, 6, 1);
    CGroup* far = game.Group(game.Blue(), 8, 2, 1);
    ASSERT_TRUE(game.CastOn(427, game.Red(), own));
    QVCreature* hero = own->Walk().back();
    ASSERT_TRUE(hero->FindSpell(4167));
    EXPECT_EQ(hero->FindSpell(4167)->GetIdentityNumber(), 427);
    const int before = Draws();
    game.RunTurn();
    // One draw for each group around; neither the hero's group nor the far one moves.
    EXPECT_EQ(Draws(), before + 2);
    EXPECT_EQ(own->GetSquare(), game.At(5, 5));
    EXPECT_EQ(far->GetSquare(), game.At(8, 2));
    for (auto [group, x, y] : {std::tuple{west, 4, 4}, {east, 6, 6}}) {
        CSquare* now = group->GetSquare();
        ASSERT_TRUE(now);
        const CPoint p = now->GetPosition();
        EXPECT_EQ(std::abs(p.x - x) + std::abs(p.y - y), 1) << x << "," << y;
    }
}

// ------------------------------------------------------------ Fingle's Folly

// Notes the owner and target of each Fireball cast.
struct FireballProbe : ESpell<QVCreatureSpell, 2, 3> {
    using ESpell::ESpell;
    int GetNumber() const override { return 76; }
    void Execute() override {
        casts.push_back({GetOwner(), GetCreature()});
        ESpell::Execute();
    }
    static inline std::vector<std::pair<CPlayer*, QVCreature*>> casts;
};
CSpell* MakeFireballProbe(CPlayer* owner) {
    return new FireballProbe(owner);
}

TEST_F(UnmakingLegendTest, FinglesFollyIsNeutralAndItsFireballAtDeathIsTheCasters) {
    ASSERT_TRUE(game.CastOn(428, game.Blue(), game.At(6, 6)));
    CGroup* folly = game.At(6, 6)->GetGroup();
    ASSERT_TRUE(folly);
    QVCreature* monster = folly->GetFirstCreature();
    ASSERT_TRUE(monster && monster->IsMonster());
    EXPECT_EQ(folly->GetController(), game.Neutral());
    CSpell* helper = monster->FindSpell(4189);
    ASSERT_TRUE(helper);
    EXPECT_EQ(helper->GetOwner(), game.Blue());

    CGroup* enemy = game.Group(game.Red(), 6, 7, 2);
    SpellFactory fireball = SwapCardFactory(76, &MakeFireballProbe);
    FireballProbe::casts.clear();
    // Outside a battle its death casts nothing.
    ASSERT_TRUE(game.CastOn(428, game.Blue(), game.At(2, 2)));
    game.At(2, 2)->GetGroup()->GetFirstCreature()->Kick(nullptr, nullptr, 3);
    EXPECT_TRUE(FireballProbe::casts.empty());
    // In battle: on its killer.
    folly->SetOpponent(enemy);
    enemy->SetOpponent(folly);
    QVCreature* killer = enemy->Walk()[1];
    monster->Kick(killer, nullptr, 3);
    SwapCardFactory(76, fireball);
    ASSERT_EQ(FireballProbe::casts.size(), 1u);
    EXPECT_EQ(FireballProbe::casts[0].first, game.Blue());
    EXPECT_EQ(FireballProbe::casts[0].second, killer);
    folly->SetOpponent(nullptr);
    enemy->SetOpponent(nullptr);
}

} // namespace
