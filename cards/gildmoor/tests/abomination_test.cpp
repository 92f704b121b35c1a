// The Gildmoor Abomination cards in a real game: cast through the kernel's
// cast path, turns run by the turn runner.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "cards/ambervale_i/dying_layers.h"
#include "interfaces/turn_phase.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/recruit_factory.h"
#include "model/rules_players.h"
#include "model/rules_recruits.h"
#include "model/rules_terrain.h"
#include "model/square.h"
#include "model/town.h"
#include "model/vocabulary.h"
#include "spells/spell.h"
#include "spells/spell_cost.h"
#include "spells/spell_links.h"
#include "spells/spell_node.h"
#include "spells/spell_registry.h"
#include "testsupport/card_game.h"
#include "testsupport/card_identities.h"
#include "testsupport/card_test_support.h"

namespace {

using qvtest::CardGame;

// Casts Abomination cards on the world, towns, groups and a square of a live game, then reads back
// mana, hit points, hand contents and effect flags to see what each card did. The fixture supplies
// one game, a cast on the world, and two mana probes: one asks a town what it produces, the other
// asks the spells on the world what they change for a player. A turn is run where the turn runner
// must reach the card by itself, and a phase hook is called directly where one step has to be seen
// alone. Some mana queries are steps of a test and not just checks, because Civil Unrest fixes its
// count when it is first asked.
constexpr int kLava = 11, kVolcano = 5, kPlains = 0;

// Members are built in the order they are declared and destroyed in reverse, so the headless setup
// exists before the game and outlasts it. Keep that order when adding members.
struct GildmoorAbominationTest : ::testing::Test {
    qvtest::Headless headless;
    CardGame game;

    CSpell* OnWorld(int number, CPlayer* owner) { return game.CastOn(number, owner, &game.world); }
    // Returns null when the square has no factory after the placing, so a test that needs the town
    // asserts on the result. The mana sphere is set here because the mana tests need a town with a
    // known source of production.
    CRecruitFactory* Town(int x, int y, int playerIndex) {
        PlaceTown(game.At(x, y), playerIndex);
        CRecruitFactory* town = game.At(x, y)->GetFactory();
        if (town) town->SetManaSphere(1);
        return town;
    }
    // Adds up every sphere, so a result of 0 means the town gives nothing at all, whichever sphere
    // it was set to.
    static int Mana(CRecruitFactory* f) {
        int total = 0;
        for (int sphere : CSpellCost::kSpheres) total += f->CreateMana(sphere);
        return total;
    }
    // One running value passes through each spell on the world in list order, starting from 0. The
    // result is therefore the net change those spells make: positive for a gain, negative for a
    // price. List nodes without a spell are skipped.
    int WorldMana(CPlayer* player, int sphere) {
        int value = 0;
        for (CSpellNode* n = game.world.GetSpellList(true); n; n = n->Next())
            if (n->Spell()) n->Spell()->AlterMana(player, &value, sphere);
        return value;
    }
    static std::vector<int> Hand() {
        std::vector<int> out;
        return ListHandCards(out, 20);
    }
};

TEST_F(GildmoorAbominationTest, EveryCardAnswersItsNumberNameTypeAndTarget) {
    qvtest::ExpectCardIdentities(game.Red(), {{1000, "Civil Unrest", 3, 128},
                                              {1001, "Crucible", 4, 128},
                                              {1002, "Maloch's Pact", 2, 12},
                                              {1003, "Perverse Speed", 3, 4},
                                              {1005, "Song of the Doomed", 2, 128},
                                              {1006, "Wild Abandon", 2, 128},
                                              {1007, "Willing Supplicants", 3, 64}});
    // The helper is made by its number, and card 1002 is then asked which helper it names. Both
    // ends of the link are checked, so changing the number on one side alone fails here.
    SpellRef pact(MakeHelperSpell(4339, game.Red()));
    ASSERT_TRUE(pact);
    EXPECT_TRUE(pact->GetEnchantFlag());
    EXPECT_TRUE(pact->IsStackable());
    SpellRef card(CreateSpell(1002, game.Red()));
    EXPECT_EQ(card->GetHelperId(), 4339);
}

// A town pays only while its occupants are at least as many as the counted copies held against its
// owner. With one copy, 0 occupants give nothing and 1 gives the full amount; with two copies, 1
// gives nothing and 2 give the full amount.
TEST_F(GildmoorAbominationTest, CivilUnrestStarvesOnlyTheOtherPlayersTownsByItsCount) {
    CRecruitFactory* blueTown = Town(8, 8, 1);
    CRecruitFactory* redTown = Town(4, 4, 0);
    CSquare* keepAt = game.At(2, 8);
    // The keep is put on the square directly and the square takes ownership of it, so the factory
    // pointer read next depends on the keep staying there.
    keepAt->TakeStructure(std::make_unique<CKeep>(keepAt, game.Blue(), 0, 0));
    CRecruitFactory* blueQuorvel = keepAt->GetFactory();
    ASSERT_TRUE(blueTown && redTown && blueQuorvel);
    blueQuorvel->SetManaSphere(1);
    const int full = Mana(blueTown);
    // Without a positive starting yield, the later checks for 0 would pass even if the card did
    // nothing.
    ASSERT_GT(full, 0);
    CSpell* first = OnWorld(1000, game.Red());
    ASSERT_TRUE(first);
    // This query also fixes the count at one copy. The count then stays until a clearing, which is
    // why the second copy cast below changes nothing at first.
    EXPECT_EQ(Mana(blueTown), 0) << "an empty town of the opponent gives nothing";
    EXPECT_GT(Mana(redTown), 0) << "the caster's own town is untouched";
    EXPECT_GT(Mana(blueQuorvel), 0) << "a Quorvel is never touched";
    CGroup* guard = game.Group(game.Blue(), 8, 8, 1);
    EXPECT_EQ(Mana(blueTown), full);

    // A second copy counts only after the next clearing.
    CSpell* second = OnWorld(1000, game.Red());
    ASSERT_TRUE(second);
    EXPECT_EQ(Mana(blueTown), full);
    // Clears the count by hand, without the rest of a turn. The next query counts again and finds
    // both of Red's copies against the single guard.
    second->OnAllCombatOver();
    EXPECT_EQ(Mana(blueTown), 0) << "two copies need two occupants";
    // No clearing is needed after this recruit arrives: the copies are counted once, but the
    // occupants are looked at afresh in each query.
    MakeRecruitForGroup(guard, game.At(8, 8), 1, 0x1000, 1);
    EXPECT_EQ(Mana(blueTown), full);

    // Blue's copy reaches Red's towns alone.
    ASSERT_TRUE(OnWorld(1000, game.Blue()));
    // The hook is called on Red's card, yet Blue's new copy is counted after it as well. Blue's
    // town keeps its full yield, since its two occupants still match Red's two copies.
    second->OnAllCombatOver();
    EXPECT_EQ(Mana(redTown), 0);
    EXPECT_EQ(Mana(blueTown), full) << "Blue's own copy does not count against Blue";
    game.Group(game.Red(), 4, 4, 1);
    EXPECT_GT(Mana(redTown), 0);
}

TEST_F(GildmoorAbominationTest, CivilUnrestClearsItsCountAtTheEndOfCombatInARunTurn) {
    CRecruitFactory* blueTown = Town(8, 8, 1);
    game.Group(game.Blue(), 8, 8, 1);
    const int full = Mana(blueTown);
    ASSERT_TRUE(OnWorld(1000, game.Red()));
    // Needed as a step: asking now fixes the count at one. If this query were dropped, the first
    // one after the second cast would find two copies and return 0.
    EXPECT_EQ(Mana(blueTown), full);
    ASSERT_TRUE(OnWorld(1000, game.Red()));
    EXPECT_EQ(Mana(blueTown), full) << "counted before the second copy";
    game.RunTurn();
    EXPECT_EQ(Mana(blueTown), 0) << "recounted after the turn's combat";
}

// The counts belong to a game: a second game in the process starts at zero,
// as a fresh process does, so a peer that starts fresh agrees with it.
TEST(GildmoorCivilUnrestGames, ASecondGameInTheProcessCountsAsAFreshOne) {
    qvtest::Headless headless;
    // Each call builds a game and destroys it on return. Nothing is asked between the casts and
    // the sum, so the first sphere asked counts all the copies, and no combat end clears that
    // count before the game goes.
    auto play = [](int copies) {
        CardGame game;
        PlaceTown(game.At(8, 8), 1);
        CRecruitFactory* town = game.At(8, 8)->GetFactory();
        town->SetManaSphere(1);
        game.Group(game.Blue(), 8, 8, 1);
        for (int i = 0; i < copies; ++i) game.CastOn(1000, game.Red(), &game.world);
        int total = 0;
        for (int sphere : CSpellCost::kSpheres) total += town->CreateMana(sphere);
        return total;
    };
    const int fresh = play(1);
    EXPECT_GT(fresh, 0);
    EXPECT_EQ(play(2), 0) << "two copies, counted and left uncleared";
    // If the count of two outlived its game, this single guard would be measured against two
    // copies and the town would give 0 instead of the full yield.
    EXPECT_EQ(play(1), fresh) << "the next game does not start with the last game's count";
}

TEST_F(GildmoorAbominationTest, WillingSupplicantsPaysWithTwoLivingOnTheStructure) {
    CRecruitFactory* town = Town(4, 4, 0);
    ASSERT_TRUE(town);
    CGroup* group = game.Group(game.Red(), 4, 4, 1);
    CSpell* card = game.CastOn(1007, game.Red(), SpellBoard::AsTarget(game.At(4, 4)));
    ASSERT_TRUE(card);
    const int sphere = HouseManaMask(HouseIndexFromBit(64));
    int value = 0;
    card->AlterMana(game.Red(), &value, sphere);
    EXPECT_EQ(value, 0) << "one creature gives nothing";
    // The value is still 0 from the check above, so it needs no reset before the next query. After
    // that query it holds 1 and must be set back by hand, or Blue's check would start from Red's
    // mana.
    MakeRecruitForGroup(group, game.At(4, 4), 1, 0x1000, 1);
    card->AlterMana(game.Red(), &value, sphere);
    EXPECT_EQ(value, 1);
    value = 0;
    card->AlterMana(game.Blue(), &value, sphere);
    EXPECT_EQ(value, 0) << "only the card's player";
}

TEST_F(GildmoorAbominationTest, PerverseSpeedTradesHitPointsForAnAttackOnTheCastersGroup) {
    CGroup* red = game.Group(game.Red(), 4, 4, 2);
    CGroup* blue = game.Group(game.Blue(), 6, 6, 1);
    // The figures of the first creature stand for both, as the two recruits come from the same
    // call. They must be read before the cast, which raises attacks by 1 and lowers maximum hit
    // points by 3.
    const int attacks = red->GetFirstCreature()->GetAttacksPerTurn();
    const int hp = red->GetFirstCreature()->GetMaxHitPoints();
    EXPECT_FALSE(game.CastOn(1003, game.Red(), blue)) << "refused on another player's group";
    ASSERT_TRUE(game.CastOn(1003, game.Red(), red));
    for (QVCreature* c : red->Walk()) {
        EXPECT_EQ(c->GetAttacksPerTurn(), attacks + 1);
        EXPECT_EQ(c->GetMaxHitPoints(), hp - 3);
    }
}

// Brings its creature back whenever it is dying.
class SUndying : public TCancelDying<0, 0, ESpell<QVCreatureSpell, 3, 1>> {
public:
    using TCancelDying::TCancelDying;
    int GetNumber() const override { return 994; }
};

TEST_F(GildmoorAbominationTest, MalochsPactKillsWithTheDyingCheckAndPactsStack) {
    CGroup* blue = game.Group(game.Blue(), 6, 6, 2);
    // Listed before the cast, because a group whose members die may no longer list them, and a
    // walk afterwards could then check nothing.
    const std::vector<QVCreature*> doomed = blue->Walk();
    ASSERT_TRUE(game.CastOn(1002, game.Red(), blue));
    for (QVCreature* c : doomed) EXPECT_FALSE(c->IsAlive());
    const int sphere = HouseManaMask(HouseIndexFromBit(64));
    EXPECT_EQ(WorldMana(game.Red(), sphere), -2);
    EXPECT_EQ(WorldMana(game.Blue(), sphere), 0);
    // A creature saved by ON_DYING lives, and the price still comes.
    CGroup* saved = game.Group(game.Blue(), 7, 7, 1);
    QVCreature* survivor = saved->GetFirstCreature();
    // Attached without a cast, so its creature and its in-effect state have to be set by hand;
    // otherwise the dying check would have no active spell to ask.
    auto* undying = new SUndying(game.Blue());
    undying->SetCreature(survivor);
    undying->SetState(CSpell::kInEffect);
    survivor->AttachDirect(undying);
    ASSERT_TRUE(game.CastOn(1002, game.Red(), saved));
    EXPECT_TRUE(survivor->IsAlive());
    // Each pact takes 2 from its caster, so the first cast's -2 becomes -4. The second price is
    // charged although its target survived.
    EXPECT_EQ(WorldMana(game.Red(), sphere), -4) << "pacts stack";
    // A cast that is not fresh brings no helper.
    CGroup* third = game.Group(game.Blue(), 8, 8, 1);
    SpellRef recast(CreateSpell(1002, game.Red()));
    recast->SetGroup(third);
    // The mark must be set before the spell executes. The total then stays at -4, where a third
    // helper would have made it -6.
    recast->SetCastMode(kRecastMark);
    recast->Execute();
    EXPECT_EQ(WorldMana(game.Red(), sphere), -4);
}

// The remaining turns tell the song's state: 0 while it is still counting deaths, 1 once it pays.
// Its charge holds the number of deaths counted, and the shared collection inside a turn makes the
// decision.
TEST_F(GildmoorAbominationTest, SongOfTheDoomedDecidesAtTheSharedCollectionNotAtADisplayQuery) {
    // With a death before the collection: the song pays +1 Will from then on.
    CSpell* song = OnWorld(1005, game.Red());
    ASSERT_TRUE(song);
    EXPECT_EQ(song->GetSpellType(), 4) << "it becomes a Conjuration";
    EXPECT_FALSE(song->GetEnchantFlag());
    // Asked many times over, so that a decision wrongly taken or advanced by a query has every
    // chance to show.
    for (int i = 0; i < 20; ++i) game.kernel.OwnManaOf(16);
    EXPECT_EQ(song->GetRemainingTurns(), 0) << "a display query decides nothing";
    EXPECT_TRUE(song->IsInEffect());
    CGroup* blue = game.Group(game.Blue(), 6, 6, 1);
    blue->GetFirstCreature()->Kick(nullptr, nullptr, 3);
    for (int i = 0; i < 20; ++i) game.kernel.OwnManaOf(16);
    EXPECT_EQ(song->GetCharge(), 1);
    EXPECT_EQ(WorldMana(game.Red(), 16), 0) << "no pay before the decision";
    game.RunTurn();
    EXPECT_TRUE(song->IsInEffect());
    EXPECT_EQ(song->GetRemainingTurns(), 1);
    EXPECT_EQ(WorldMana(game.Red(), 16), 1);
    EXPECT_EQ(WorldMana(game.Blue(), 16), 0);
    game.Group(game.Red(), 7, 7, 1)->GetFirstCreature()->Kick(nullptr, nullptr, 3);
    EXPECT_EQ(song->GetCharge(), 1) << "the count stopped at the decision";

    // Without a death it ends at the collection, however often the display asks.
    CSpell* silent = OnWorld(1005, game.Blue());
    ASSERT_TRUE(silent);
    // The song ends during the turn below, and this reference keeps the object alive so that its
    // state can still be read. The last kill came before the cast, so the song's own count is
    // still 0.
    SpellRef hold(silent);
    for (int i = 0; i < 20; ++i) game.kernel.OwnManaOf(16);
    EXPECT_TRUE(silent->IsInEffect());
    game.RunTurn();
    EXPECT_FALSE(silent->IsInEffect());
    EXPECT_TRUE(song->IsInEffect());
}

TEST_F(GildmoorAbominationTest, WildAbandonEmptiesTheLocalHandOnEachClient) {
    for (bool localRed : {true, false}) {
        CardGame g(7, localRed);
        CPlayer* local = localRed ? g.Red() : g.Blue();
        AddCardToHand(local, 1003, 10);
        AddCardToHand(local, 1007, 10);
        // Confirms that both cards arrived, since an empty hand at the end would otherwise prove
        // nothing. Red casts in both rounds, so in the second the emptied hand belongs to the
        // other player.
        ASSERT_EQ(Hand().size(), 2u) << localRed;
        ASSERT_TRUE(g.CastOn(1006, g.Red(), &g.world));
        EXPECT_TRUE(Hand().empty()) << localRed;
    }
}

// Fire terrain heals Abomination recruits of its own at each turn, so the
// card's sweep is asked directly; the turns show its two beats.
TEST_F(GildmoorAbominationTest, CrucibleHealsAbominationRecruitsOnFireAndEndsAtItsSecondBeat) {
    AddHelperToTarget(game.At(4, 4), kLava, game.Neutral(), false, false);
    AddHelperToTarget(game.At(5, 5), kVolcano, game.Neutral(), false, false);
    AddHelperToTarget(game.At(6, 6), kPlains, game.Neutral(), false, false);
    ASSERT_EQ(game.At(4, 4)->GetTerrainKind(), kLava);
    CGroup* onLava = game.Group(game.Red(), 4, 4, 1, 1, 64);
    CGroup* onVolcano = game.Group(game.Blue(), 5, 5, 1, 0, 64);
    // The controls differ from the healed groups in one respect each: this one has the right house
    // on the wrong terrain, the next has the wrong house on lava. The healed pair has one group of
    // each player, so ownership plays no part.
    CGroup* onPlains = game.Group(game.Red(), 6, 6, 1, 0, 64);
    CGroup* body = game.Group(game.Red(), 5, 6, 0, 0);
    AddHelperToTarget(game.At(5, 6), kLava, game.Neutral(), false, false);
    MakeRecruitForGroup(body, game.At(5, 6), 1, 0x1000, 0);
    for (CGroup* g : {onLava, onVolcano, onPlains, body})
        for (QVCreature* c : g->Walk()) c->SetHitPoints(1);
    CSpell* crucible = OnWorld(1001, game.Red());
    ASSERT_TRUE(crucible);
    SpellRef hold(crucible);
    crucible->OnPostCommencePhase();
    for (CGroup* g : {onLava, onVolcano})
        for (QVCreature* c : g->Walk()) EXPECT_EQ(c->GetHitPoints(), c->GetMaxHitPoints());
    EXPECT_EQ(onPlains->GetFirstCreature()->GetHitPoints(), 1) << "other terrain";
    EXPECT_EQ(body->GetFirstCreature()->GetHitPoints(), 1) << "another house";
    EXPECT_TRUE(crucible->GetRevealFlag());
    EXPECT_FALSE(crucible->GetEnchantFlag());

    // The direct sweep above used up no beat: the card still lasts through this turn and ends only
    // in the following one.
    game.RunTurn();
    EXPECT_TRUE(crucible->IsInEffect()) << "after its first beat";
    game.RunTurn();
    EXPECT_FALSE(crucible->IsInEffect()) << "ends at its second beat";
}

TEST_F(GildmoorAbominationTest, CrucibleLetsAbominationRecruitsWalkOnFireInThePhaseItNames) {
    CSpell* crucible = OnWorld(1001, game.Red());
    ASSERT_TRUE(crucible);
    QVCreature* abomination = game.Group(game.Red(), 4, 4, 1, 0, 64)->GetFirstCreature();
    QVCreature* body = game.Group(game.Red(), 5, 5, 1, 0, 1)->GetFirstCreature();
    // The card writes into a value that starts at 0, and any other result counts as leave to walk.
    // The phase is not passed in; the card takes it from the kernel, so it must be set before each
    // question.
    auto walks = [&](QVCreature* c) {
        int v = 0;
        crucible->AlterFlamewalkOf(c, &v);
        return v != 0;
    };
    SetKernelTurnPhase(1);
    EXPECT_TRUE(walks(abomination));
    EXPECT_FALSE(walks(body));
    SetKernelTurnPhase(4);
    EXPECT_FALSE(walks(abomination));
}

} // namespace
