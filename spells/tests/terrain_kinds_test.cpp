// The terrain kinds on small fixture boards.
#include "spells/terrain_kinds.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/model_rules.h"
#include "spells/spell_registry.h"
#include "spells/tests/framework_fixture.h"

namespace {

using qvtest::FrameworkGame;

// Gives its creature the walk abilities of its bits.
class Walker : public qvtest::TestCreatureSpell {
public:
    Walker(int number, int bits) : TestCreatureSpell(number), bits(bits) {}
    void AlterDesertwalk(int* v) override { *v |= (bits & 1) != 0; }
    void AlterSwimming(int* v) override { *v |= (bits & 2) != 0; }
    void AlterClimbing(int* v) override { *v |= (bits & 4) != 0; }
    void AlterSwampwalk(int* v) override { *v |= (bits & 8) != 0; }
    void AlterFlamewalk(int* v) override { *v |= (bits & 16) != 0; }
    void AlterFlying(int* v) override { *v |= (bits & 32) != 0; }
    int bits;
};

class TerrainTest : public ::testing::Test, public FrameworkGame {
protected:
    // Casts the terrain of a kind on the square; answers the spell.
    CSpell* Terrain(CSquare* square, int kind) {
        EXPECT_TRUE(AddTerrainToSquare(square, kind, &neutral, false, false)) << kind;
        for (const SpellRef& ref : AttachedSpells(square))
            if (ref->GetTargetType() == CSpell::kTerrain && !ref->HasEnded()) return ref.get();
        return nullptr;
    }
    // A swordsman group; creatures whose index is in `walkers` get the walk bits.
    CGroup* Group(CSquare* square, int count, int walkBits = 0, int walkers = 0) {
        CGroup* g = MakeGroup(red, square, std::vector<int>(static_cast<std::size_t>(count), 1),
                              {2, 0, 4, 0, 1, 1, 1});
        for (int i = 0; i < count; ++i) {
            QVCreature* c = g->CreatureAt(i);
            c->SetHitPoints(4);
            if (walkers & (1 << i)) Walk(c, walkBits);
        }
        return g;
    }
    int Living(CGroup* g) { return g->CountLiving(); }
    void Walk(QVCreature* c, int bits) {
        auto* s = new Walker(9000 + c->IndexInGroup(), bits);
        s->SetCreature(c);
        s->SetState(CSpell::kInEffect);
        c->AttachDirect(s);
    }
};

TEST_F(TerrainTest, PlainsAndFlagsOfTheElevenHelpers) {
    const int helpers[] = {4101, 4104, 4100, 4105, 4118, 4255, 4102, 4119, 4103, 4155, 4156};
    const int kinds[] = {0, 1, 2, 3, 4, 5, 6, 7, 10, 11, 12};
    for (std::size_t i = 0; i < std::size(helpers); ++i) {
        SpellRef spell(MakeHelperSpell(helpers[i], &neutral));
        ASSERT_TRUE(spell) << helpers[i];
        EXPECT_EQ(spell->GetTerrainKind(), kinds[i]);
        EXPECT_EQ(spell->GetTargetType(), CSpell::kTerrain);
        bool plains = helpers[i] == 4101;
        EXPECT_EQ(spell->GetEnchantFlag(), !plains) << helpers[i];
        EXPECT_EQ(spell->IsStackable(), !plains) << helpers[i];
    }
    SpellRef plains(MakeHelperSpell(4101, &neutral));
    EXPECT_EQ(plains->GetIdentityNumber(), 4101); // identity 0: its own number
    EXPECT_EQ(plains->GetArtOverride(), 0);
    SpellRef lava(MakeHelperSpell(4155, &neutral));
    EXPECT_EQ(lava->GetIdentityNumber(), 431);
    EXPECT_EQ(lava->GetArtOverride(), 0); // no art of its own
    auto* water = dynamic_cast<BTerrainSpell*>(SpellRef(MakeHelperSpell(4100, &neutral)).get());
    ASSERT_TRUE(water);
}

TEST_F(TerrainTest, WaterAdmitsOnlySwimmersAndDrownsTheRest) {
    CSquare* lake = At(5, 5);
    CGroup* outside = Group(At(5, 6), 2, 2, 0b01); // one swimmer, one not
    CSpell* water = Terrain(lake, 2);
    ASSERT_TRUE(water);
    EXPECT_EQ(lake->GetTerrainKind(), 2);
    EXPECT_EQ(water->OnPlanEnter(outside, At(5, 6)), 1);
    Walk(outside->CreatureAt(1), 2); // a card makes it swim
    EXPECT_EQ(water->OnPlanEnter(outside, At(5, 6)), 5);

    // Cast under a group: its non-swimmers drown at once.
    CGroup* wading = Group(At(3, 5), 3, 2, 0b100);
    QVCreature* swimmer = wading->CreatureAt(2);
    Terrain(At(3, 5), 2);
    EXPECT_EQ(Living(wading), 1);
    EXPECT_TRUE(swimmer->IsAlive());

    // A non-swimmer that stands there later drowns at the next turn start,
    // move phase, combat phase or entry.
    struct Step {
        const char* name;
        std::function<void(CSpellTarget*, CGroup*)> run;
    } steps[] = {
        {"turn start", [](CSpellTarget* t, CGroup*) { t->SendEvent(ON_POST_COMMENCE_PHASE); }},
        {"before moves", [](CSpellTarget* t, CGroup*) { t->SendEvent(ON_PRE_MOVE_PHASE); }},
        {"before combat", [](CSpellTarget* t, CGroup*) { t->SendEvent(ON_PRE_COMBAT_PHASE); }},
        {"entry",
         [](CSpellTarget* t, CGroup* g) { t->NotifyGroupSquareEvent(ON_ENTER, g, nullptr); }},
    };
    for (const Step& step : steps) {
        QVCreature* sinker = MakeCreature(red, 1, {2, 0, 4, 0, 1, 1, 1}).release();
        wading->AddCreature(sinker, -1);
        sinker->SetHitPoints(4);
        step.run(At(3, 5), wading);
        EXPECT_FALSE(sinker->IsAlive()) << step.name;
        EXPECT_EQ(Living(wading), 1) << step.name;
    }
}

TEST_F(TerrainTest, DesertHurtsAtTurnStartOnly) {
    CGroup* g = Group(At(6, 6), 2, 1, 0b10); // the second walks the desert
    QVCreature* a = g->CreatureAt(0);
    QVCreature* b = g->CreatureAt(1);
    Terrain(At(6, 6), 4);
    EXPECT_EQ(a->GetHitPoints(), 4); // not on the cast
    At(6, 6)->NotifyGroupSquareEvent(ON_ENTER, g, At(6, 7));
    EXPECT_EQ(a->GetHitPoints(), 4); // not on entering
    At(6, 6)->SendEvent(ON_POST_COMMENCE_PHASE);
    EXPECT_EQ(a->GetHitPoints(), 3);
    EXPECT_EQ(b->GetHitPoints(), 4);
}

TEST_F(TerrainTest, VolcanoLavaAndVoid) {
    QVCreature* hot = Group(At(4, 4), 1)->CreatureAt(0);
    Terrain(At(4, 4), 5);
    hot->SetMaxHitPoints(7);
    hot->SetHitPoints(7);
    At(4, 4)->SendEvent(ON_POST_COMMENCE_PHASE);
    EXPECT_EQ(hot->GetHitPoints(), 2);
    At(4, 4)->SendEvent(ON_POST_COMMENCE_PHASE);
    EXPECT_FALSE(hot->IsAlive());

    QVCreature* warm = Group(At(7, 4), 1)->CreatureAt(0);
    Terrain(At(7, 4), 11);
    At(7, 4)->SendEvent(ON_POST_COMMENCE_PHASE);
    EXPECT_EQ(warm->GetHitPoints(), 1);

    // The Void takes every creature that cannot fly, with no reprieve.
    CGroup* lost = Group(At(7, 7), 2, 32, 0b01);
    QVCreature* flyer = lost->CreatureAt(0);
    QVCreature* saved = lost->CreatureAt(1);
    Give(saved, 9200)->dyingAnswer = 4;
    Terrain(At(7, 7), 6);
    EXPECT_TRUE(flyer->IsAlive());
    EXPECT_FALSE(saved->IsAlive());
    EXPECT_EQ(Living(lost), 1);
}

TEST_F(TerrainTest, SwampLetsAGroupBackOutTheWayItCame) {
    CSquare* swamp = At(5, 5);
    CGroup* g = Group(At(4, 5), 2);
    CSpell* terrain = Terrain(swamp, 7);
    EXPECT_EQ(terrain->OnPlanEnter(g, At(4, 5)), 5); // entering needs nothing
    // The group enters from (4, 5).
    At(4, 5)->RemoveGroup(g);
    swamp->SetGroup(g);
    g->SetSquare(swamp);
    swamp->NotifyGroupSquareEvent(ON_ENTER, g, At(4, 5));
    EXPECT_EQ(terrain->OnPlanExit(g, At(4, 5)), 5);
    EXPECT_EQ(terrain->OnPlanExit(g, At(6, 5)), 1);
    EXPECT_EQ(terrain->OnPlanExit(g, At(5, 4)), 1);
    EXPECT_EQ(terrain->OnPlanExit(g, At(4, 4)), 1); // another direction
    // With swampwalk in every creature any way out is open.
    Walk(g->CreatureAt(0), 8);
    EXPECT_EQ(terrain->OnPlanExit(g, At(6, 5)), 1);
    Walk(g->CreatureAt(1), 8);
    EXPECT_EQ(terrain->OnPlanExit(g, At(6, 5)), 5);
}

TEST_F(TerrainTest, ForestHidesCreaturesFromAllButTheirController) {
    CGroup* g = Group(At(5, 6), 1);
    Terrain(At(5, 6), 1);
    QVCreature* c = g->CreatureAt(0);
    EXPECT_TRUE(c->IsVisibleTo(&red));
    EXPECT_FALSE(c->IsVisibleTo(&blue));
    EXPECT_FALSE(c->IsVisibleTo(&neutral));
    Terrain(At(5, 6), 0); // Plains replaces it
    EXPECT_TRUE(c->IsVisibleTo(&blue));
}

// Records the group sprite calls of a slide.
class SpriteScreen : public qvtest::RecordingScreen {
public:
    void ShowGroupSprite(CGroup*, bool shown) override {
        sprite.push_back(shown ? "show" : "hide");
    }
    void MoveGroupSprite(CGroup*, CSquare* square) override {
        CPoint p = square->GetPosition();
        sprite.push_back("at " + std::to_string(p.x) + "," + std::to_string(p.y));
    }
    std::vector<std::string> sprite;
};

class IceTest : public TerrainTest {
protected:
    IceTest() { SetBoardScreen(&sprites); }
    ~IceTest() override { SetBoardScreen(&screen); }
    // Ice on each square of the list.
    void Ice(std::initializer_list<CPoint> squares) {
        for (CPoint p : squares) ASSERT_TRUE(Terrain(At(p.x, p.y), 10));
    }
    // The group steps from its square onto the neighbour and arrives there
    // as the arrival rule has it arrive.
    void Step(CGroup* g, CPoint to) {
        g->GetMove()->SetDestination(At(to.x, to.y));
        g->ExecuteMove();
        ASSERT_EQ(g->GetSquare(), At(to.x, to.y));
        g->MoveWithEvents();
    }
    CPoint Where(CGroup* g) { return g->GetSquare()->GetPosition(); }
    SpriteScreen sprites;
};

TEST_F(IceTest, EnteringGroupsSlideStraightOnUntilTheIceEnds) {
    struct Case {
        const char* name;
        std::vector<CPoint> ice;
        CPoint from, onto, stop;
    } cases[] = {
        // A row of three from the side: off onto the first square past it.
        {"row", {{4, 5}, {5, 5}, {6, 5}}, {3, 5}, {4, 5}, {7, 5}},
        // The board's edge: the slide ends on the last Ice square.
        {"edge", {{9, 5}, {10, 5}, {11, 5}}, {8, 5}, {9, 5}, {11, 5}},
        // Off the octagon in mid-board: (11, 4) is not on it.
        {"rim", {{9, 4}, {10, 4}}, {8, 4}, {9, 4}, {10, 4}},
        // A diagonal entry slides diagonally.
        {"diagonal", {{5, 5}, {6, 6}}, {4, 4}, {5, 5}, {7, 7}},
        // A single Ice square moves the group one square on.
        {"single", {{5, 8}}, {5, 9}, {5, 8}, {5, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CGroup* g = Group(At(c.from.x, c.from.y), 2);
        for (CPoint p : c.ice) ASSERT_TRUE(Terrain(At(p.x, p.y), 10));
        sprites.sprite.clear();
        Step(g, c.onto);
        EXPECT_EQ(Where(g), c.stop);
        EXPECT_TRUE(At(c.stop.x, c.stop.y)->HasGroup(g));
        for (CPoint p : c.ice) {
            if (p == c.stop) continue;
            EXPECT_FALSE(At(p.x, p.y)->HasGroup(g)) << p.x << "," << p.y;
        }
        const std::string at = "at " + std::to_string(c.stop.x) + "," + std::to_string(c.stop.y);
        EXPECT_EQ(sprites.sprite, (std::vector<std::string>{"hide", at, "show"}));
        // The last step is left for the arrival rule of the square it ended on.
        if (c.stop != c.onto) {
            ASSERT_TRUE(g->PeekMove());
            EXPECT_EQ(g->PeekMove()->GetDestination(), At(c.stop.x, c.stop.y));
            EXPECT_TRUE(g->PeekMove()->GetSource()->FindSpell(4103));
        }
        for (CPoint p : c.ice) Terrain(At(p.x, p.y), 0);
    }
}

TEST_F(IceTest, ARefusedSquareOrAHostileGroupStopsTheSlideOnTheIce) {
    // Water refuses the non-swimmers: they bounce back onto the last Ice.
    Ice({{4, 5}, {5, 5}});
    Terrain(At(6, 5), 2);
    CGroup* g = Group(At(3, 5), 2);
    Step(g, {4, 5});
    EXPECT_EQ(Where(g), CPoint(5, 5));
    EXPECT_EQ(g->PeekMove(), nullptr);
    EXPECT_EQ(Living(g), 2);
    EXPECT_EQ(sprites.sprite, (std::vector<std::string>{"hide", "at 5,5", "show"}));
    EXPECT_EQ(sprites.sounds, (std::vector<int>{2})); // the bounce

    // A group of another controller in the way: the same.
    Ice({{4, 8}, {5, 8}});
    CGroup* foe = MakeGroup(blue, At(6, 8), {1});
    CGroup* h = Group(At(3, 8), 1);
    Step(h, {4, 8});
    EXPECT_EQ(Where(h), CPoint(5, 8));
    EXPECT_EQ(Where(foe), CPoint(6, 8));
    EXPECT_EQ(At(6, 8)->CountGroups(), 1);
}

TEST_F(IceTest, AFriendlyGroupInTheWayIsJoinedOnItsSquare) {
    Ice({{4, 5}, {5, 5}});
    CGroup* friends = Group(At(6, 5), 1);
    CGroup* g = Group(At(3, 5), 1);
    Step(g, {4, 5});
    // Both stand on the square; its arrival rule settles them.
    EXPECT_EQ(Where(g), CPoint(6, 5));
    EXPECT_EQ(At(6, 5)->CountGroups(), 2);
    EXPECT_TRUE(At(6, 5)->HasGroup(friends));
    ASSERT_TRUE(g->PeekMove());
    EXPECT_EQ(g->PeekMove()->GetSource(), At(5, 5));
}

TEST_F(IceTest, NoSlideWithoutAWayIn) {
    Ice({{5, 5}});
    CGroup* g = Group(At(5, 5), 1);
    CGroup* away = Group(At(7, 7), 1);
    for (CSquare* source : {static_cast<CSquare*>(nullptr), At(5, 5)}) {
        At(5, 5)->NotifyGroupSquareEvent(ON_ENTER, g, source);
        EXPECT_EQ(Where(g), CPoint(5, 5));
    }
    // A group that is not on the Ice square did not arrive there.
    At(5, 5)->NotifyGroupSquareEvent(ON_ENTER, away, At(4, 5));
    EXPECT_EQ(Where(away), CPoint(7, 7));
    EXPECT_TRUE(sprites.sprite.empty());
}

} // namespace
