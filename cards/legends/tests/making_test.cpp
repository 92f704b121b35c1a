// The Making legend cards in a real game: cast through the kernel's cast
// path, battles and turns run by the turn runner.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "cards/legends/making.h"
#include "cards/legends/making_layers.h"
#include "foundation/randomizer.h"
#include "foundation/tests/test_log.h"
#include "model/board_screen.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/group_move.h"
#include "model/model_rules.h"
#include "model/recruit_factory.h"
#include "model/rules_groups.h"
#include "model/rules_terrain.h"
#include "model/square.h"
#include "model/town.h"
#include "platform/message_box.h"
#include "spells/spell.h"
#include "spells/spell_cost.h"
#include "spells/spell_registry.h"
#include "testsupport/card_game.h"
#include "testsupport/scoped_factory.h"

namespace {

using qvtest::CardGame;

// A null group gives an empty vector, so callers can loop without a check. The result is a
// separate vector, so a test can take it before a cast and still reach the creatures once the
// group has lost them.
std::vector<QVCreature*> Creatures(CGroup* group) {
    return group ? group->Walk() : std::vector<QVCreature*>{};
}

// The constructor body runs after the members are built, so the game already exists when headless
// mode and the screen are set. The destructor body runs before they are destroyed, so the global
// screen pointer is cleared while the screen still exists.
struct MakingLegendTest : ::testing::Test {
    MakingLegendTest() {
        qvplatform::SetHeadlessMode(1);
        SetBoardScreen(&screen);
    }
    ~MakingLegendTest() override {
        SetBoardScreen(nullptr);
        qvplatform::ClearShownBoxes();
        qvplatform::SetHeadlessMode(-1);
    }
    // The square takes ownership of the new town through the unique_ptr; nothing is cast, so the
    // town is there as a plain precondition.
    void Town(int x, int y, CPlayer* owner) {
        CSquare* square = game.At(x, y);
        square->TakeStructure(std::make_unique<CTown>(square, owner, 0, 0));
    }
    // The effective cost of a card in the player's hand.
    CSpellCost HandCost(int number, CPlayer* owner) {
        // The reference holds the card for the length of the call; it is put in the in-hand state
        // without being added to a hand. Each card gets the same own cost, so totals for different
        // numbers and players can be compared.
        SpellRef card(CreateSpell(number, owner));
        CSpellCost own;
        own.Set(1, 2, 1);
        card->SetCost(own);
        card->SetState(CSpell::kInHand);
        return card->GetEffectiveCost();
    }
    CPlayer* EdgeHolder() { return game.kernel.GetPlayerByEdge(true); }
    // Reading this before and after a step tells whether the step drew from the shared randomizer.
    unsigned Draws() { return game.context.SharedRandomizer()->GetDrawCount(); }
    // Declared before the game, so it is destroyed after it.
    IBoardScreen screen;
    CardGame game;
};

// A helper of 0 in the table means the card names none. The two helpers are then created by their
// own numbers, and 4283 must give 417, the Karkara card, as its identity number.
TEST_F(MakingLegendTest, EveryCardAndHelperAnswersItsNumber) {
    struct Case {
        int number;
        const char* name;
        int helper;
        int type;
        int targets;
    } cards[] = {{413, "Ogi", 0, 5, 64},
                 {424, "Adriel's Timepiece", 0, 2, 128},
                 {417, "Karkara", 4283, 1, 4},
                 {426, "Lode Star", 4155, 2, 64},
                 {425, "Siege Engine", 0, 4, 4}};
    for (const Case& c : cards) {
        SpellRef spell(CreateSpell(c.number, game.Red()));
        ASSERT_TRUE(spell) << c.number;
        EXPECT_EQ(spell->GetName(), c.name);
        EXPECT_EQ(spell->GetHelperId(), c.helper) << c.number;
        EXPECT_EQ(spell->GetSpellType(), c.type) << c.number;
        EXPECT_EQ(spell->GetTargetType(), c.targets) << c.number;
    }
    SpellRef ogi(CreateSpell(4161, game.Red()));
    ASSERT_TRUE(ogi);
    EXPECT_FALSE(ogi->GetEnchantFlag());
    SpellRef crew(CreateSpell(4283, game.Red()));
    ASSERT_TRUE(crew);
    EXPECT_EQ(crew->GetIdentityNumber(), 417);
    EXPECT_TRUE(crew->GetEnchantFlag());
    EXPECT_TRUE(crew->IsStackable());
}

TEST_F(MakingLegendTest, OgiArmsItsHeroAndItsCardsCostNothing) {
    Town(8, 8, game.Blue());
    EXPECT_FALSE(game.CastOn(413, game.Red(), game.At(8, 8)));
    // Measured before the hero exists, as the baseline for the checks after its arrival and after
    // its death.
    const CSpellCost usual = HandCost(93, game.Red());
    ASSERT_GT(usual.Total(), 0);
    Town(3, 3, game.Red());
    ASSERT_TRUE(game.CastOn(413, game.Red(), game.At(3, 3)));
    // The test puts no group here, so the one found was made by the cast.
    CGroup* group = game.At(3, 3)->GetGroup();
    ASSERT_TRUE(group);
    QVCreature* hero = group->GetFirstCreature();
    EXPECT_EQ(hero->GetKind(), QVCreature::kArcher);
    EXPECT_EQ(hero->GetHouseBit(), 4);
    for (int number : {4161, 93, 164, 350}) EXPECT_TRUE(hero->FindSpell(number)) << number;
    // While the hero lives the three cards are free for its player, with
    // house index 4; other cards and the other player's are not.
    for (int number : {93, 164, 350}) {
        CSpellCost cost = HandCost(number, game.Red());
        EXPECT_EQ(cost.Total(), 0) << number;
        EXPECT_EQ(cost.GetHouse(), 4) << number;
    }
    EXPECT_EQ(HandCost(93, game.Blue()).Total(), usual.Total());
    EXPECT_GT(HandCost(424, game.Red()).Total(), 0);
    // With the hero gone the price must return to the baseline, so the free cost hangs on the
    // living hero and is not written into the cards for good.
    hero->Kick(nullptr, nullptr, 3);
    EXPECT_EQ(HandCost(93, game.Red()).Total(), usual.Total());
}

TEST_F(MakingLegendTest, AdrielsTimepieceTakesTheEdgeUnlessLiennaKeepsIt) {
    ASSERT_EQ(EdgeHolder(), game.Red());
    // In the first two casts the caster holds the edge and loses it to the other player: red to
    // blue, then blue to red.
    ASSERT_TRUE(game.CastOn(424, game.Red(), static_cast<CSpellTarget*>(&game.world)));
    EXPECT_EQ(EdgeHolder(), game.Blue());
    ASSERT_TRUE(game.CastOn(424, game.Blue(), static_cast<CSpellTarget*>(&game.world)));
    EXPECT_EQ(EdgeHolder(), game.Red());
    // Lienna's hero on blue's side turns every grant back to blue.
    AddTerrainToSquare(game.At(6, 6), 1, nullptr, false, true);
    // Red holds the edge at this point, so the hero's arrival alone must already bring it back to
    // blue, before the Timepiece is cast again.
    ASSERT_TRUE(game.CastOn(440, game.Blue(), game.Group(game.Blue(), 6, 6, 1)));
    EXPECT_EQ(EdgeHolder(), game.Blue());
    ASSERT_TRUE(game.CastOn(424, game.Red(), static_cast<CSpellTarget*>(&game.world)));
    EXPECT_EQ(EdgeHolder(), game.Blue());
}

// Each group breaks one condition and meets the others: two creatures instead of three, three
// inside a town, three of the other player's. They stand on separate squares, so no case affects
// the next.
TEST_F(MakingLegendTest, KarkaraNeedsThreeRecruitsOutsideAStructure) {
    CGroup* two = game.Group(game.Red(), 2, 2, 2);
    EXPECT_FALSE(game.CastOn(417, game.Red(), two));
    Town(4, 4, game.Red());
    CGroup* inTown = game.Group(game.Red(), 4, 4, 3);
    EXPECT_FALSE(game.CastOn(417, game.Red(), inTown));
    CGroup* enemy = game.Group(game.Blue(), 8, 8, 3);
    EXPECT_FALSE(game.CastOn(417, game.Red(), enemy));
}

TEST_F(MakingLegendTest, KarkaraCarriesItsCrewAndGivesItBackWhereItStands) {
    CGroup* crew = game.Group(game.Red(), 5, 5, 3);
    // The crew gets a planned move before the cast, so the test can see the Karkara take over the
    // destination (5,6).
    CompleteGroupMoveTo(crew, game.At(5, 6));
    ASSERT_TRUE(game.CastOn(417, game.Red(), crew));
    EXPECT_FALSE(game.At(5, 5)->HasGroup(crew));
    CGroup* karkara = game.At(5, 5)->GetGroup();
    ASSERT_TRUE(karkara);
    ASSERT_NE(karkara, crew);
    QVCreature* monster = karkara->GetFirstCreature();
    CSpell* carrier = monster->FindSpell(4283);
    ASSERT_TRUE(carrier);
    EXPECT_TRUE(monster->HasWalkAbility(2));
    ASSERT_TRUE(karkara->PeekMove());
    EXPECT_EQ(karkara->PeekMove()->GetDestination(), game.At(5, 6));
    // The crew's square follows the Karkara.
    karkara->MoveTo(game.At(5, 6));
    // Only the Karkara's group is moved here; the crew's square must change through the carrier.
    karkara->MoveWithEvents();
    EXPECT_EQ(crew->GetSquare(), game.At(5, 6));
    // Dispelled while it swims: the Karkara goes, the crew stands on its
    // water square with the Karkara's planned move.
    CompleteGroupMoveTo(karkara, game.At(6, 6));
    AddTerrainToSquare(game.At(5, 6), 2, nullptr, false, true);
    ASSERT_EQ(game.At(5, 6)->GetTerrainKind(), 2);
    // Still alive on Water, so its death below comes from the helper's end and not from the
    // terrain change.
    ASSERT_TRUE(monster->IsAlive());
    // Keeps the carrier referenced while Expire ends it and takes its creature away.
    SpellRef held(carrier);
    carrier->Expire();
    EXPECT_FALSE(monster->IsAlive());
    // One group means that the Karkara's has left the square and the crew was put down once.
    EXPECT_EQ(game.At(5, 6)->CountGroups(), 1);
    EXPECT_EQ(game.At(5, 6)->GetGroup(), crew);
    EXPECT_EQ(crew->GetSquare(), game.At(5, 6));
    EXPECT_EQ(Creatures(crew).size(), 3u);
    ASSERT_TRUE(crew->PeekMove());
    EXPECT_EQ(crew->PeekMove()->GetDestination(), game.At(6, 6));
}

// Killing the Karkara differs from dispelling its helper: the crew is not set down on the square
// but leaves the game.
TEST_F(MakingLegendTest, TheCarrierDyingOutParksTheCrew) {
    CGroup* crew = game.Group(game.Red(), 5, 5, 3);
    std::vector<QVCreature*> sailors = Creatures(crew);
    ASSERT_TRUE(game.CastOn(417, game.Red(), crew));
    // Opened after the cast, so a ParkGroup line can come only from the Karkara's death.
    qvtest::LogCapture log(5);
    QVCreature* karkara = game.At(5, 5)->GetGroup()->GetFirstCreature();
    ASSERT_TRUE(karkara->FindSpell(4283));
    karkara->Kick(nullptr, nullptr, 3);
    // Parked: its creatures left the game, logged, and none is held.
    for (QVCreature* c : sailors) EXPECT_TRUE(c->IsRemoved());
    EXPECT_TRUE(log.Has("ParkGroup:"));
}

// Stands in for the factory of helper 4283 and creates nothing; the unused player parameter is
// there to fit the factory signature.
CSpell* NoSpell(CPlayer*) {
    return nullptr;
}

TEST_F(MakingLegendTest, AKarkaraWithoutItsCrewHelperHoldsNoGroupOffTheBoard) {
    qvtest::ScopedFactory missing(qvtest::ScopedFactory::kHelper, 4283, &NoSpell);
    CGroup* crew = game.Group(game.Red(), 5, 5, 3);
    std::vector<QVCreature*> sailors = Creatures(crew);
    // Opened before the cast this time, because the crew is parked during the cast itself.
    qvtest::LogCapture log(5);
    ASSERT_TRUE(game.CastOn(417, game.Red(), crew));
    CGroup* karkara = game.At(5, 5)->GetGroup();
    ASSERT_TRUE(karkara);
    EXPECT_EQ(karkara->GetFirstCreature()->FindSpell(4283), nullptr);
    // The Karkara holds the square, so the crew is parked, never left held.
    EXPECT_TRUE(log.Has("ParkGroup:"));
    for (QVCreature* c : sailors) EXPECT_TRUE(c->IsRemoved());
}

TEST_F(MakingLegendTest, LodeStarPavesEverythingLeftWhenFewRemain) {
    // Only Lava is left in the block but for four squares: those four turn.
    Town(5, 5, game.Red());
    std::vector<CSquare*> open;
    // The block is 5 by 5; without the town's square that leaves at most 24 open ones. The first
    // four in row order, (3,3) to (6,3) on a full block, keep their terrain and the rest become
    // Lava.
    for (int y = 3; y <= 7; ++y)
        for (int x = 3; x <= 7; ++x)
            if (CSquare* s = game.At(x, y); s && !s->HasStructure()) open.push_back(s);
    ASSERT_GT(open.size(), 4u);
    for (std::size_t i = 4; i < open.size(); ++i)
        AddTerrainToSquare(open[i], 11, nullptr, false, true);
    const unsigned draws = Draws();
    ASSERT_TRUE(game.CastOn(426, game.Red(), game.At(5, 5)));
    // With just four squares left there is nothing to choose, so the count of shared draws must
    // not change.
    EXPECT_EQ(Draws(), draws);
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(open[i]->GetTerrainKind(), 11);
}

TEST_F(MakingLegendTest, SiegeEngineBattersAGroupInAStructureOnce) {
    CGroup* reds = game.Group(game.Red(), 4, 4, 2);
    ASSERT_TRUE(game.CastOn(425, game.Red(), reds));
    CSpell* engine = reds->GetFirstCreature()->FindSpell(425);
    ASSERT_TRUE(engine);
    // On open ground: nothing, and it stays.
    CGroup* open = game.Group(game.Blue(), 4, 5, 2);
    // No battle is run: the two groups are made opponents by hand and the engine's combat hook is
    // called directly.
    reds->SetOpponent(open);
    open->SetOpponent(reds);
    engine->OnBeginCombat();
    for (QVCreature* c : Creatures(open)) EXPECT_EQ(c->GetWounds(), 0);
    EXPECT_FALSE(engine->HasEnded());
    // In a town: 4 to each defender, and the engine is spent on every carrier.
    Town(5, 4, game.Blue());
    CGroup* walled = game.Group(game.Blue(), 5, 4, 2);
    std::vector<int> hp;
    for (QVCreature* c : Creatures(walled)) {
        // With 20 hit points a hit of 4 leaves 16, so no defender dies and the list taken
        // afterwards still matches the saved values index by index.
        c->SetMaxHitPoints(20);
        c->SetHitPoints(20);
        hp.push_back(c->GetHitPoints());
    }
    reds->SetOpponent(walled);
    walled->SetOpponent(reds);
    // The engine ends itself in the next call, and HasEnded is still asked of it afterwards.
    SpellRef held(engine);
    engine->OnBeginCombat();
    std::vector<QVCreature*> defenders = Creatures(walled);
    ASSERT_EQ(defenders.size(), hp.size());
    for (std::size_t i = 0; i < hp.size(); ++i) EXPECT_EQ(defenders[i]->GetHitPoints(), hp[i] - 4);
    EXPECT_TRUE(engine->HasEnded());
    for (QVCreature* c : Creatures(reds)) EXPECT_EQ(c->FindSpell(425), nullptr);
}

} // namespace
