// The Gildmoor Unmaking cards, cast in the fixture game.
#include <gtest/gtest.h>

#include <cctype>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "cards/gildmoor/tests/gildmoor_test_support.h"
#include "foundation/tests/test_log.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/group_move.h"
#include "model/model_rules.h"
#include "model/recruit_factory.h"
#include "model/rules_terrain.h"
#include "model/shared_random.h"
#include "model/square.h"
#include "spells/spell.h"
#include "spells/spell_cost.h"
#include "spells/spell_registry.h"
#include "testsupport/card_game.h"
#include "testsupport/card_identities.h"
#include "testsupport/card_test_support.h"

namespace {

using qvtest::CardGame;

// Spell numbers that the tests look for on creatures with CountOn and FindSpell, to see what a
// card has put there.
constexpr int kForcedMarch = 5;
constexpr int kKumatruArcher = 135;
constexpr int kIronShillelagh = 586;
constexpr int kChaosCount = 4199; // the Chaos Features a creature got

// The world's unended spells of a number.
std::vector<CSpell*> OnWorld(CardGame& game, int number) {
    // The result holds plain pointers, in the order of attachment. They don't keep a spell alive,
    // so a test that reads a spell after it may have ended takes its own SpellRef beforehand.
    std::vector<CSpell*> found;
    for (const SpellRef& s : AttachedSpells(&game.world))
        if (s->GetNumber() == number && !s->HasEnded()) found.push_back(s.get());
    return found;
}

using gildmoor::CountOn;

// Each test gets a new fixture and so a new game: a card that works once per game is unused again,
// and the world has no spells from other tests. headless is declared first, so it is set up before
// the game and outlives it.
struct GildmoorUnmaking : ::testing::Test {
    qvtest::Headless headless;
    CardGame game;
};

TEST_F(GildmoorUnmaking, EveryCardAnswersItsNumberNameTypeAndTarget) {
    // Each row is number, name, type and target. The target is 128 for Fizzle, which is cast on
    // the world, and 4 for the two cards cast on a group.
    qvtest::ExpectCardIdentities(game.Red(), {{1086, "ThudThud", 5, 4},
                                              {1080, "Destroy Creation", 2, 3},
                                              {1081, "Fizzle", 2, 128},
                                              {1082, "Horsing Around", 2, 4}});
    qvtest::ExpectCardIdentities(game.Red(), {{1087, "ThudThud's Journey", 2, 1}});
    for (int n : {1086, 1082}) {
        SpellRef card(CreateSpell(n, game.Red()));
        EXPECT_TRUE(card->IsInfectious()) << n;
    }
    SpellRef destroy(CreateSpell(1080, game.Red()));
    EXPECT_EQ(destroy->GetHelperId(), 4372);
    // The loss has its own number, 4372, but the identity of its card, 1080. It has to be
    // stackable because two casts must leave two losses on the world, each taking one mana.
    SpellRef loss(MakeHelperSpell(4372, game.Red()));
    ASSERT_TRUE(loss);
    EXPECT_EQ(loss->GetIdentityNumber(), 1080);
    EXPECT_TRUE(loss->GetEnchantFlag());
    EXPECT_TRUE(loss->IsStackable());
    SpellRef hero(MakeHelperSpell(4371, game.Red()));
    ASSERT_TRUE(hero);
    EXPECT_FALSE(hero->GetEnchantFlag());
    EXPECT_FALSE(hero->IsStackable());
}

// --- ThudThud

TEST_F(GildmoorUnmaking, ThudThudIsAnUnmakingArcherHeroWithShillelaghAndBowOncePerGame) {
    CGroup* theirs = game.Group(game.Blue(), 6, 6, 1);
    // The hero must not be made before the owner is checked, hence the count after the refusal.
    // The refusal doesn't use up the card either: the next cast, on red's own group, passes.
    EXPECT_FALSE(game.CastOn(1086, game.Red(), theirs));
    EXPECT_EQ(theirs->CountLiving(), 1);
    CGroup* mine = game.Group(game.Red(), 4, 4, 1);
    ASSERT_TRUE(game.CastOn(1086, game.Red(), mine));
    std::vector<QVCreature*> creatures = mine->Walk();
    ASSERT_EQ(creatures.size(), 2u);
    // The newcomer stands at the end of the group, after the recruit that was there, so index 1 is
    // the hero.
    QVCreature* thud = creatures[1];
    EXPECT_EQ(thud->GetHouseBit(), 256);
    EXPECT_EQ(thud->GetKind(), QVCreature::kArcher);
    EXPECT_EQ(thud->GetController(), game.Red());
    EXPECT_EQ(thud->GetKillState(), 3) << "promoted to rank 2";
    CSpell* hero = thud->FindSpell(4371);
    ASSERT_TRUE(hero);
    EXPECT_EQ(hero->GetOwner(), game.Red());
    EXPECT_EQ(CountOn(thud, kIronShillelagh), 1);
    EXPECT_EQ(CountOn(thud, kKumatruArcher), 1);
    // Once per game, for either player.
    EXPECT_FALSE(game.CastOn(1086, game.Red(), game.Group(game.Red(), 8, 8, 1)));
    // The target is blue's own group with room in it, so the earlier cast by red is what refuses
    // this one: the limit holds for the game, not per player.
    EXPECT_FALSE(game.CastOn(1086, game.Blue(), theirs));
    EXPECT_EQ(theirs->CountLiving(), 1);
}

TEST_F(GildmoorUnmaking, ThudThudIsRefusedOnAFullGroupAndStaysUnused) {
    // Eight living creatures fill a group, so there is no room for the hero. The later cast on an
    // open group shows that a refused one doesn't count as the one use.
    CGroup* full = game.Group(game.Red(), 4, 4, 8);
    EXPECT_FALSE(game.CastOn(1086, game.Red(), full));
    EXPECT_EQ(full->CountLiving(), 8);
    CGroup* open = game.Group(game.Red(), 6, 6, 1);
    ASSERT_TRUE(game.CastOn(1086, game.Red(), open));
    EXPECT_EQ(open->CountLiving(), 2);
}

// --- Destroy Creation

TEST_F(GildmoorUnmaking, DestroyCreationRemovesTheMinionWithoutDeathEvents) {
    // Keeper Code gives its owner a recruit for each enemy death outside
    // battle: a removal without death events gives none.
    CSquare* keep = game.At(2, 5);
    // The square takes ownership of the keep. It belongs to red, the owner of Keeper Code, so a
    // recruit given for a death would show on 2,5, which is checked to be empty below.
    keep->TakeStructure(std::make_unique<CKeep>(keep, game.Red(), 0, 0));
    ASSERT_TRUE(game.CastOn(1020, game.Red(), &game.world));
    // A group of two, so that one creature is left to count once the victim is gone.
    QVCreature* victim = game.Group(game.Blue(), 6, 6, 2)->GetFirstCreature();
    qvtest::LogCapture log(5);
    ASSERT_TRUE(game.CastOn(1080, game.Red(), victim));
    EXPECT_TRUE(victim->IsRemoved());
    EXPECT_EQ(game.At(6, 6)->GetGroup()->CountLiving(), 1);
    EXPECT_TRUE(qvtest::Creatures(game, 2, 5).empty());
    // The log speaks of a death although no death event is sent, so this line alone doesn't tell
    // the two ways of removal apart; the empty keep does.
    EXPECT_TRUE(log.Has(" dies")) << log.Text();
    // A monster is a minion as well.
    ASSERT_TRUE(game.CastOn(1008, game.Blue(), static_cast<CSpellTarget*>(game.At(8, 8))));
    QVCreature* plant = game.At(8, 8)->GetGroup()->GetFirstCreature();
    ASSERT_TRUE(game.CastOn(1080, game.Red(), plant));
    EXPECT_TRUE(plant->IsRemoved());
}

TEST_F(GildmoorUnmaking, DestroyCreationLowersItsCastersWorldManaByOneMorePerCast) {
    // Sends a starting value of 4 through the losses on the world one after another, each changing
    // what the one before left. With two losses of red's, red's world mana goes 4, 3, 2, while
    // another sphere or player stays at 4.
    auto worldFor = [&](CPlayer* player, int sphere) {
        int value = 4;
        for (CSpell* loss : OnWorld(game, 4372)) loss->AlterMana(player, &value, sphere);
        return value;
    };
    // Taken before the cast and compared with "greater", so zooms shown earlier don't matter.
    const int zooms = game.ui.Count("ShowSpellZoom");
    ASSERT_TRUE(
        game.CastOn(1080, game.Red(), game.Group(game.Blue(), 6, 6, 1)->GetFirstCreature()));
    std::vector<CSpell*> losses = OnWorld(game, 4372);
    ASSERT_EQ(losses.size(), 1u);
    EXPECT_EQ(losses[0]->GetOwner(), game.Red());
    EXPECT_EQ(losses[0]->GetIdentityNumber(), 1080);
    EXPECT_GT(game.ui.Count("ShowSpellZoom"), zooms) << "the helper's effect is shown";
    EXPECT_EQ(worldFor(game.Red(), gildmoor::kWorld), 3);
    EXPECT_EQ(worldFor(game.Red(), gildmoor::kDeath), 4);
    EXPECT_EQ(worldFor(game.Blue(), gildmoor::kWorld), 4);
    ASSERT_TRUE(
        game.CastOn(1080, game.Red(), game.Group(game.Blue(), 7, 7, 1)->GetFirstCreature()));
    EXPECT_EQ(OnWorld(game, 4372).size(), 2u);
    EXPECT_EQ(worldFor(game.Red(), gildmoor::kWorld), 2);
    // It lasts.
    game.RunTurn();
    // The losses are looked up anew by worldFor after the turns, so this would notice one that had
    // ended in between as well as one that stopped lowering the mana.
    game.RunTurn();
    EXPECT_EQ(worldFor(game.Red(), gildmoor::kWorld), 2);
}

TEST_F(GildmoorUnmaking, DestroyCreationRecastMakesNoSecondHelperAndKillsNothing) {
    QVCreature* victim = game.Group(game.Blue(), 6, 6, 1)->GetFirstCreature();
    // Built by hand because the cast has to carry the recast mark. The removal and the loss belong
    // to a fresh cast; repeating them when a game is loaded would take another creature and lower
    // the mana twice.
    CSpell* card = CreateSpell(1080, game.Red());
    static_cast<QVCreatureSpell*>(card)->SetCreature(victim);
    game.Cast(card, kRecastMark);
    EXPECT_TRUE(OnWorld(game, 4372).empty());
    EXPECT_FALSE(victim->IsRemoved());
}

// --- Fizzle

TEST_F(GildmoorUnmaking, FizzleDispelsOneSharedRandomLastingWorldSpellNeverItself) {
    // None besides the world's own records: nothing.
    ASSERT_TRUE(game.CastOn(1081, game.Red(), &game.world));
    CSpell* waste = game.CastOn(1023, game.Red(), &game.world);   // an Alteration
    CSpell* famine = game.CastOn(1017, game.Blue(), &game.world); // a Conjuration
    ASSERT_TRUE(waste && famine);
    // Both are held before the dispelling, since HasEnded is read from them after they have left
    // the world.
    SpellRef keepWaste(waste), keepFamine(famine);
    // Sets the next draw from two to 1. The candidates stand in the order they were cast,
    // Wasteland's place being 0 and Famine's 1, so Famine is the one to go.
    qvtest::NextDrawIs(2, 1);
    {
        qvtest::LogCapture log(5);
        ASSERT_TRUE(game.CastOn(1081, game.Red(), &game.world));
        EXPECT_TRUE(log.Has("Dispelling: Famine &")) << log.Text();
    }
    EXPECT_TRUE(famine->HasEnded());
    EXPECT_FALSE(waste->HasEnded());
    // One left: no draw.
    const int draws = GetSharedRandomizer()->GetDrawCount();
    // Blue dispels red's spell here, and red dispelled blue's above: whose spell it is plays no
    // part.
    ASSERT_TRUE(game.CastOn(1081, game.Blue(), &game.world));
    // A needless draw would shift the shared sequence for whatever draws next, so a choice among
    // one must leave the count alone.
    EXPECT_EQ(GetSharedRandomizer()->GetDrawCount(), draws);
    EXPECT_TRUE(waste->HasEnded());
    // None left: nothing, and no draw.
    ASSERT_TRUE(game.CastOn(1081, game.Blue(), &game.world));
    EXPECT_EQ(GetSharedRandomizer()->GetDrawCount(), draws);
}

// --- Horsing Around

TEST_F(GildmoorUnmaking, HorsingAroundPushesToASharedRandomFreeNeighbourThenForcedMarch) {
    CGroup* mine = game.Group(game.Red(), 4, 4, 2);
    game.Group(game.Blue(), 4, 3, 1); // occupied
    game.Group(game.Red(), 3, 4, 1);  // occupied
    // Free: (5,4) and (4,5), in the selection's order.
    EXPECT_FALSE(game.CastOn(1082, game.Red(), game.Group(game.Blue(), 8, 8, 1)));
    ASSERT_TRUE(game.CastOn(1082, game.Red(), mine));
    // The cast plans the move and doesn't carry it out; the destination can be read from the move
    // before any turn is run.
    ASSERT_TRUE(mine->GetMove());
    CSquare* to = mine->GetMove()->GetDestination();
    ASSERT_TRUE(to);
    EXPECT_TRUE(to == game.At(5, 4) || to == game.At(4, 5));
    for (QVCreature* c : mine->Walk()) EXPECT_EQ(CountOn(c, kForcedMarch), 1);
}

TEST_F(GildmoorUnmaking, HorsingAroundWithNoFreeNeighbourPlansNoMoveButStillForcedMarch) {
    CGroup* mine = game.Group(game.Red(), 4, 4, 1);
    // The four squares that share a side with 4,4 are taken, so the list of free neighbours is
    // empty and there is nothing to draw from.
    for (auto [x, y] : {std::pair{4, 3}, {4, 5}, {3, 4}, {5, 4}}) game.Group(game.Blue(), x, y, 1);
    const int draws = GetSharedRandomizer()->GetDrawCount();
    ASSERT_TRUE(game.CastOn(1082, game.Red(), mine));
    EXPECT_EQ(GetSharedRandomizer()->GetDrawCount(), draws);
    // No move at all and a move to the group's own square both count as staying, so either is
    // accepted.
    CSquare* to = mine->GetMove() ? mine->GetMove()->GetDestination() : nullptr;
    EXPECT_TRUE(!to || to == game.At(4, 4));
    EXPECT_EQ(CountOn(mine->GetFirstCreature(), kForcedMarch), 1);
}

TEST_F(GildmoorUnmaking, HorsingAroundRecastMovesNothingAndCastsNothing) {
    CGroup* mine = game.Group(game.Red(), 4, 4, 1);
    // Executed again without a fresh cast, as a reloaded game does.
    SpellRef card(CreateSpell(1082, game.Red()));
    card->SetGroup(mine);
    // Group and creature are both set, so it is the recast mark that keeps the card from acting,
    // not a lack of targets.
    static_cast<QVCreatureSpell*>(card.get())->SetCreature(mine->GetFirstCreature());
    card->SetCastMode(kRecastMark);
    const int draws = GetSharedRandomizer()->GetDrawCount();
    card->Execute();
    EXPECT_EQ(GetSharedRandomizer()->GetDrawCount(), draws);
    CSquare* to = mine->GetMove() ? mine->GetMove()->GetDestination() : nullptr;
    EXPECT_TRUE(!to || to == game.At(4, 4));
    EXPECT_EQ(CountOn(mine->GetFirstCreature(), kForcedMarch), 0);
}

// --- Mitosis

struct MitosisCase {
    // Also becomes the name of the test, so it must stay unique once spaces are replaced.
    const char* what;
    int unmaking; // Unmaking swordsmen, then archers, of 7 hit points
    int unmakingArchers;
    int others; // Nature swordsmen of 7 hit points
    // Whether the cast is accepted. A group with Nature soldiers alone is accepted and yet gets no
    // copies, so this is not the same as made being above 0.
    bool cast;
    int after; // living creatures afterwards
    int made;  // Unmaking copies
};

struct GildmoorMitosis : ::testing::TestWithParam<MitosisCase> {};

TEST_P(GildmoorMitosis, CopiesEachUnmakingSoldierThenLeavesThemAtMostFive) {
    const MitosisCase& c = GetParam();
    qvtest::Headless headless;
    CardGame game;
    // The 256 makes these soldiers Unmaking; the recruits added below get 512 and serve as the
    // ones that must not be copied.
    CGroup* group = game.Group(game.Red(), 4, 4, c.unmaking, c.unmakingArchers, 256);
    CSquare* square = game.At(4, 4);
    for (int i = 0; i < c.others; ++i)
        MakeRecruitForGroup(group, square, 512, 0x1000, c.unmaking + c.unmakingArchers + i);
    // Seven is above the limit of five, so a soldier that was lowered can be told from one left
    // alone. The maximum is set first, so the hit points don't exceed it.
    for (QVCreature* creature : group->Walk()) {
        creature->SetMaxHitPoints(7);
        creature->SetHitPoints(7);
    }
    const int before = group->CountLiving();
    EXPECT_EQ(game.CastOn(1084, game.Red(), group) != nullptr, c.cast);
    EXPECT_EQ(group->CountLiving(), c.after);
    int unmaking = 0;
    for (QVCreature* creature : group->Walk()) {
        const bool ours = creature->GetHouseBit() == 256;
        unmaking += ours;
        // Originals and copies are lowered alike, but not in a refused cast: the three swordsmen
        // keep 7. With one Unmaking and one Nature swordsman, three are left, two with 5 and the
        // Nature one with 7.
        const bool lowered = ours && c.made > 0;
        EXPECT_EQ(creature->GetHitPoints(), lowered ? 5 : 7);
    }
    // Together with the next check this rules out a copied Nature soldier: for that same case 1 +
    // 0 + 1 gives two Unmaking, and the group grows from two to three.
    EXPECT_EQ(unmaking, c.unmaking + c.unmakingArchers + c.made);
    EXPECT_EQ(group->CountLiving() - before, c.made);
}

INSTANTIATE_TEST_SUITE_P(Cards, GildmoorMitosis,
                         ::testing::Values(MitosisCase{"one swordsman", 1, 0, 0, true, 2, 1},
                                           MitosisCase{"a swordsman and an archer", 1, 1, 0, true,
                                                       4, 2},
                                           MitosisCase{"Unmaking and Nature", 1, 0, 1, true, 3, 1},
                                           MitosisCase{"Nature only", 0, 0, 1, true, 1, 0},
                                           MitosisCase{"three", 3, 0, 0, false, 3, 0}),
                         [](const auto& info) {
                             // Test names can't hold spaces, so "Unmaking and Nature" becomes
                             // "Unmaking_and_Nature". The cast to unsigned char is needed because
                             // isalnum is undefined for negative values.
                             std::string name = info.param.what;
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });

TEST_F(GildmoorUnmaking, MitosisCopiesKeepTheirClassAndAnotherPlayersGroupIsRefused) {
    // The group is Unmaking like the one below, so its owner is the reason for the refusal and not
    // its soldiers.
    CGroup* theirs = game.Group(game.Blue(), 6, 6, 1, 0, 256);
    EXPECT_FALSE(game.CastOn(1084, game.Red(), theirs));
    EXPECT_EQ(theirs->CountLiving(), 1);
    CGroup* mine = game.Group(game.Red(), 4, 4, 0, 1, 256);
    ASSERT_TRUE(game.CastOn(1084, game.Red(), mine));
    std::vector<QVCreature*> creatures = mine->Walk();
    ASSERT_EQ(creatures.size(), 2u);
    EXPECT_EQ(creatures[1]->GetKind(), QVCreature::kArcher);
    EXPECT_EQ(creatures[1]->GetController(), game.Red());
}

// --- Mudslinging

struct GildmoorMudslinging : GildmoorUnmaking {
    void Forest(int x, int y) { AddHelperToTarget(game.At(x, y), 1, nullptr, true, true); }
    int Swamps(std::initializer_list<std::pair<int, int>> squares) {
        int n = 0;
        // The comparison adds 1 for each swamp. The squares must exist on the board, as they are
        // not checked for null.
        for (auto [x, y] : squares) n += game.At(x, y)->GetTerrainKind() == 7;
        return n;
    }
};

TEST_F(GildmoorMudslinging, RefusedOnARegionOfTwoOtherwiseOneOfItsSquaresTurnsSwamp) {
    Forest(4, 4);
    Forest(4, 5);
    EXPECT_FALSE(game.CastOn(1085, game.Red(), static_cast<CSpellTarget*>(game.At(4, 4))));
    EXPECT_EQ(Swamps({{4, 4}, {4, 5}}), 0);
    // 5,5 touches 4,5 by a side and brings the region from two squares to three, the smallest size
    // the card accepts here.
    Forest(5, 5);
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        // The rounds force draws 0, 1 and 2 out of three, so each place in the region is picked
        // once.
        qvtest::NextDrawIs(3, static_cast<unsigned>(round));
        ASSERT_TRUE(game.CastOn(1085, game.Red(), static_cast<CSpellTarget*>(game.At(4, 4))));
        EXPECT_EQ(Swamps({{4, 4}, {4, 5}, {5, 5}}), 1);
        // Turns the swamp back into forest. Without it the next round would find two squares, be
        // refused, and not match the forced draw from three.
        for (auto [x, y] : {std::pair{4, 4}, {4, 5}, {5, 5}})
            if (game.At(x, y)->GetTerrainKind() == 7) Forest(x, y);
    }
}

TEST_F(GildmoorMudslinging, AStructureSquareIsNoPartOfTheRegion) {
    // Three forests in a row would be enough, but the keep takes 4,6 out and leaves two. 3,4 then
    // makes it three again without that square.
    Forest(4, 4);
    Forest(4, 5);
    Forest(4, 6);
    CSquare* keep = game.At(4, 6);
    keep->TakeStructure(std::make_unique<CKeep>(keep, game.Blue(), 0, 0));
    EXPECT_FALSE(game.CastOn(1085, game.Red(), static_cast<CSpellTarget*>(game.At(4, 4))));
    Forest(3, 4);
    ASSERT_TRUE(game.CastOn(1085, game.Red(), static_cast<CSpellTarget*>(game.At(4, 4))));
    EXPECT_EQ(Swamps({{4, 4}, {4, 5}, {3, 4}}), 1);
    EXPECT_NE(keep->GetTerrainKind(), 7);
}

// --- Unstable Magick

struct GildmoorUnstableMagick : GildmoorUnmaking {
    // ASSERT can't be used in a constructor, so the result is kept in magick for a test to check.
    // The null initializer of that member runs before this body and doesn't undo the assignment.
    GildmoorUnstableMagick() { magick = game.CastOn(1088, game.Red(), &game.world); }
    // A card entered as an order of the player (0 red, 1 blue).
    CSpell* Order(int side, int number, CSpellTarget* target) {
        CSpell* spell = CreateSpell(number, side == 0 ? game.Red() : game.Blue());
        spell->SetTarget(target);
        // The spell is now pending and is not cast until the turn runs, which is when Unstable
        // Magick can pick it. A test that reads the spell after the turn holds it in a SpellRef.
        EXPECT_TRUE(game.kernel.Player(side)->AddPotent(spell));
        return spell;
    }
    CSpell* GroupOrder(int side, int number, CGroup* group) {
        CSpell* spell = CreateSpell(number, side == 0 ? game.Red() : game.Blue());
        spell->SetGroup(group);
        EXPECT_TRUE(game.kernel.Player(side)->AddPotent(spell));
        return spell;
    }
    int Said(const std::string& text) {
        int n = 0;
        for (const auto& line : game.ui.chat) n += line.text == text;
        return n;
    }
    CSpell* magick = nullptr;
};

TEST_F(GildmoorUnstableMagick, TheOnePendingSpellIsPickedAndRefusedWithTheMessageOnce) {
    ASSERT_TRUE(magick);
    SpellRef famine(Order(1, 1017, &game.world));
    game.RunTurn();
    EXPECT_TRUE(OnWorld(game, 1017).empty());
    EXPECT_EQ(Said("Blue's Famine is unstable!"), 1);
    // This loop would pass with no matching line at all; the count above makes sure there is one.
    for (const auto& line : game.ui.chat)
        if (line.text == "Blue's Famine is unstable!") {
            EXPECT_EQ(line.colourSpec, 2);
            EXPECT_EQ(line.flags, 20);
        }
    // The pick is gone after a plain spell's refusal: a Famine cast now passes.
    EXPECT_TRUE(game.CastOn(1017, game.Blue(), &game.world));
    // Each spell phase picks again.
    SpellRef again(Order(0, 1017, &game.world));
    game.RunTurn();
    // The one left is blue's Famine, cast directly above; red's order was refused.
    EXPECT_EQ(OnWorld(game, 1017).size(), 1u);
    EXPECT_EQ(Said("Red's Famine is unstable!"), 1);
}

TEST_F(GildmoorUnstableMagick, OneOfBothPlayersPendingSpellsIsPickedTheOthersPass) {
    for (unsigned draw = 0; draw < 3; ++draw) {
        SCOPED_TRACE(draw);
        // Clears the Famines that passed in the round before, so the count of two below is this
        // round's alone. OnWorld returns a list of its own, so ending spells while walking it is
        // fine.
        for (CSpell* f : OnWorld(game, 1017)) f->Expire();
        // Player 1's list first, then player 0's: blue, blue, red.
        SpellRef blue0(Order(1, 1017, &game.world));
        SpellRef blue1(Order(1, 1017, &game.world));
        SpellRef red0(Order(0, 1017, &game.world));
        // Indexed by the draw: draw 2 refuses red0 and lets both of blue's pass.
        const CSpell* order[] = {blue0.get(), blue1.get(), red0.get()};
        qvtest::NextDrawIs(3, draw);
        game.RunTurn();
        std::vector<CSpell*> cast = OnWorld(game, 1017);
        EXPECT_EQ(cast.size(), 2u);
        for (CSpell* f : cast) EXPECT_NE(f, order[draw]);
    }
}

TEST_F(GildmoorUnstableMagick, AGroupSpellIsRefusedOnEveryCreatureWithTheMessageOnce) {
    // Three creatures mean three refusals of one spell, which must still give one message.
    CGroup* blues = game.Group(game.Blue(), 6, 6, 3);
    SpellRef legion(GroupOrder(1, 105, blues));
    game.RunTurn();
    for (QVCreature* creature : blues->Walk()) EXPECT_FALSE(creature->FindSpell(105));
    EXPECT_EQ(Said("Blue's Legionnaires is unstable!"), 1);
    // The pick is kept for a group spell; the game let go of it. Another
    // enchanting spell's cast reads the pick and passes.
    legion = SpellRef();
    EXPECT_TRUE(game.CastOn(1017, game.Red(), &game.world));
    // Number and owner are those of the refused spell, yet this one passes: the pick is one
    // particular spell, not a kind of card.
    EXPECT_TRUE(game.CastOn(105, game.Blue(), game.Group(game.Blue(), 8, 8, 1)));
}

TEST_F(GildmoorUnstableMagick, APickWhoseTargetDiedFirstIsLetGoAndNeverReadFreed) {
    // Blue's order is picked (player 1's list first), but red's Destroy
    // Creation, cast first, takes its recruit: the pick is never cast nor
    // refused by the card, and the game lets go of it.
    QVCreature* victim = game.Group(game.Blue(), 6, 6, 1)->GetFirstCreature();
    // Left as a plain pointer and not read after the turn. A SpellRef would keep the picked spell
    // alive, and the test would no longer cover its release.
    CSpell* journey = CreateSpell(1087, game.Blue());
    static_cast<QVCreatureSpell*>(journey)->SetCreature(victim);
    ASSERT_TRUE(game.kernel.Player(1)->AddPotent(journey));
    CSpell* destroy = CreateSpell(1080, game.Red());
    static_cast<QVCreatureSpell*>(destroy)->SetCreature(victim);
    ASSERT_TRUE(game.kernel.Player(0)->AddPotent(destroy));
    // Two spells are pending and place 0 is blue's journey, so the pick is the spell that loses
    // its target.
    qvtest::NextDrawIs(2, 0);
    game.RunTurn();
    // Losing its last creature may leave the square with no group or with an empty one; both are
    // accepted.
    CGroup* left = game.At(6, 6)->GetGroup();
    EXPECT_TRUE(!left || left->CountLiving() == 0);
    for (const auto& line : game.ui.chat) EXPECT_EQ(line.text.find("unstable"), std::string::npos);
    // Later casts ask the card about its pick.
    EXPECT_TRUE(game.CastOn(1017, game.Red(), &game.world));
    EXPECT_TRUE(game.CastOn(1023, game.Blue(), &game.world));
}

TEST_F(GildmoorUnstableMagick, WithNoPendingSpellNothingIsPickedOrRefused) {
    const int draws = GetSharedRandomizer()->GetDrawCount();
    game.RunTurn();
    EXPECT_EQ(GetSharedRandomizer()->GetDrawCount(), draws);
    EXPECT_TRUE(game.CastOn(1017, game.Red(), &game.world));
    // With nothing picked the card has no mother, and the direct cast above has not given it one.
    EXPECT_EQ(magick->GetMother(), nullptr);
    for (const auto& line : game.ui.chat) EXPECT_EQ(line.text.find("unstable"), std::string::npos);
}

// --- Pure compositions

TEST_F(GildmoorUnmaking, ThudThudsJourneyGivesThreeChaosFeaturesOnAFreshCastOnly) {
    QVCreature* one = game.Group(game.Red(), 4, 4, 1)->GetFirstCreature();
    ASSERT_TRUE(game.CastOn(1087, game.Red(), one));
    CSpell* count = one->FindSpell(kChaosCount);
    ASSERT_TRUE(count);
    int features = 0;
    std::string label;
    // Fills both arguments; the number of features is what matters here, and the label is not
    // checked.
    count->GetCounter(features, label);
    EXPECT_EQ(features, 3);
    EXPECT_EQ(one->GetHouseBit(), 256) << "the third feature makes it Unmaking";
    // A second creature is needed because the first already has the count from the fresh cast.
    QVCreature* two = game.Group(game.Red(), 6, 6, 1)->GetFirstCreature();
    CSpell* again = CreateSpell(1087, game.Red());
    static_cast<QVCreatureSpell*>(again)->SetCreature(two);
    game.Cast(again, kRecastMark);
    EXPECT_FALSE(two->FindSpell(kChaosCount));
}

} // namespace
