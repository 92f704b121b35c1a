// The Gildmoor War cards cast in the fixture game, with turns run.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "cards/gildmoor/body_death_layers.h"
#include "cards/gildmoor/tests/gildmoor_test_support.h"
#include "foundation/randomizer.h"
#include "foundation/tests/test_log.h"
#include "interfaces/game_context.h"
#include "kernel/game/hand.h"
#include "kernel/orders/order_packets.h"
#include "model/battle.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/group_move.h"
#include "model/recruit_factory.h"
#include "model/rules_groups.h"
#include "model/rules_terrain.h"
#include "model/square.h"
#include "spells/board_hop.h"
#include "spells/spell.h"
#include "spells/spell_cost.h"
#include "spells/spell_registry.h"
#include "testsupport/card_game.h"
#include "testsupport/card_identities.h"
#include "testsupport/card_test_support.h"

namespace {

using gildmoor::CountOn;
using gildmoor::LiveOn;
using gildmoor::Town;
using qvtest::CardGame;

// The house is written in two ways here. The number 11 is what GetHouse answers on a spell's cost,
// while 32 is what GetHouseBit answers on a creature and what the recruit makers take, so the two
// constants cannot stand in for each other.
constexpr int kWar = 11;
constexpr int kStrife = 2;
constexpr int kWarBit = 32;
constexpr int kBodyBit = 1;

// A creature's stats for a fight whose outcome the test knows.
void Fighter(QVCreature* c, int melee, int hp, int armour = 0, int missile = 0) {
    // Working on a copy and setting it back leaves the stats not named here as the recruit had
    // them. Hit points are set apart from the block, because the block holds only their maximum;
    // without the last call the creature would not be sure to start at full strength.
    StatBlock s = c->CopyStatBlock();
    s.melee = melee;
    s.missile = missile;
    s.maxHitPoints = hp;
    s.armor = armour;
    c->SetStatBlock(s);
    c->SetHitPoints(hp);
}
void Fighters(CGroup* group, int melee, int hp, int armour = 0) {
    // No missile value is passed on, so an archer in the group ends with missile 0. The Cannon
    // tests lean on this: with melee 0 as well, a hit point lost in battle can only be the
    // cannon's.
    for (QVCreature* c : group->Walk()) Fighter(c, melee, hp, armour);
}

// A whole battle of two groups outside the turn's combat phase.
void Fight(CardGame& game, CGroup* a, CGroup* b) {
    // Both groups must name each other before the battle is built. The kernel then holds the
    // address of a local object, so it has to be cleared before the return or it would dangle.
    // RunToEnd is checked with EXPECT, not ASSERT, because an ASSERT would leave early and skip
    // that clearing. The opponents are reset so that a later turn starts from unpaired groups.
    a->SetOpponent(b);
    b->SetOpponent(a);
    CBattle battle(nullptr, a, b);
    game.kernel.SetBattle(&battle);
    EXPECT_TRUE(battle.RunToEnd());
    game.kernel.SetBattle(nullptr);
    a->SetOpponent(nullptr);
    b->SetOpponent(nullptr);
}

// One step of the group onto the square, with the arrival's events.
void Step(CGroup* group, CSquare* square) {
    // Neither of the two calls that follow takes a square, so the destination has to be in the
    // group's move before they run.
    group->GetMove()->SetDestination(square);
    group->ExecuteMove();
    group->MoveWithEvents();
}

// The squares of the board that carry a live spell of the number.
std::set<std::pair<int, int>> SquaresWith(CardGame& g, int number) {
    // The pairs are x first, then y. At may answer null for a position without a square, which
    // lets the loops run over a plain 16 by 16 range. A set makes the comparison independent of
    // the scan order.
    std::set<std::pair<int, int>> found;
    for (int x = 0; x < 16; ++x)
        for (int y = 0; y < 16; ++y)
            if (CSquare* s = g.At(x, y); s && !LiveOn(s, number).empty()) found.insert({x, y});
    return found;
}

// A null group is walked as an empty list and so gives null, like a group without a carrier. With
// several carriers the first in walking order is answered.
QVCreature* CarrierOf(CGroup* group, int number) {
    for (QVCreature* c : group ? group->Walk() : std::vector<QVCreature*>{})
        if (c->FindSpell(number)) return c;
    return nullptr;
}

// Members are built in the order of declaration and destroyed in reverse, so the headless setup is
// in place before the game exists and outlasts it. Tests that loop over cases build a further
// CardGame inside the loop.
struct GildmoorWar : ::testing::Test {
    qvtest::Headless headless;
    CardGame game;
};

TEST_F(GildmoorWar, EveryCardAnswersItsNumberNameTypeAndTargetAndItsHelpersAreMadeAsTheyShould) {
    qvtest::ExpectCardIdentities(game.Red(), {{1096, "Vlad and Oro", 5, 64},
                                              {1089, "Book of War", 3, 128},
                                              {1090, "Cannon", 3, 128},
                                              {1091, "Challenge", 2, 128},
                                              {1092, "Decoy", 2, 4},
                                              {1093, "Defensive Pact", 2, 4},
                                              {1094, "General", 3, 1},
                                              {1095, "Growing Strife", 3, 1}});
    for (int n : {1090, 1095})
        EXPECT_TRUE(SpellRef(CreateSpell(n, game.Red()))->IsStackable()) << n;
    for (int n : {1092, 1093})
        EXPECT_TRUE(SpellRef(CreateSpell(n, game.Red()))->IsInfectious()) << n;
    // Registered helpers, every one of no card of its own.
    for (int n : {4373, 4374, 4375, 4376}) {
        // The two groups of helpers differ in how they can be made: these four are known to the
        // registry, while the three below must be absent from it and still be made by
        // MakeRestoreOnlySpell under their own number.
        EXPECT_TRUE(IsHelperRegistered(n)) << n;
        gildmoor::ExpectHelperSpell(game.Red(), n, 0, false);
    }
    // The decoy's group helpers and the general's squares come back only
    // from a saved game.
    for (int n : {4377, 4378, 4379}) {
        EXPECT_FALSE(IsHelperRegistered(n)) << n;
        SpellRef restored(MakeRestoreOnlySpell(n, game.Red()));
        ASSERT_TRUE(restored) << n;
        EXPECT_EQ(restored->GetNumber(), n);
    }
    SpellRef hero(MakeHelperSpell(4373, game.Red()));
    EXPECT_STREQ(hero->GetProperName(), "Vlad Hrothgar");
}

// The castability of the pure compositions, and the stat each changes.
TEST_F(GildmoorWar, TheCompositionsTakeTheirTargetsAndRefuseTheWrongOnes) {
    // The target decides both the board that is set up and whether the spell is cast on a creature
    // or on the whole group.
    enum Target {
        kOwnSwordsman,
        kOwnArcher,
        kTheirSwordsman,
        kOwnGroup,
        kTheirGroup,
        kFullGroup,
        kGroupInTown
    };
    // The last field is the change in the first creature's melee, not its value. A row that
    // expects a refusal therefore has 0, and so has the Defensive Pact, which is cast but leaves
    // the stat alone.
    struct Case {
        const char* what;
        int number;
        Target target;
        bool cast;
        int melee;
    } cases[] = {
        {"Growing Strife on a swordsman", 1095, kOwnSwordsman, true, 1},
        {"Growing Strife on an enemy's swordsman", 1095, kTheirSwordsman, true, 1},
        {"Growing Strife on an archer", 1095, kOwnArcher, false, 0},
        {"General on an enemy's recruit", 1094, kTheirSwordsman, false, 0},
        {"Decoy on an enemy's group", 1092, kTheirGroup, false, 0},
        {"Decoy on a full group", 1092, kFullGroup, false, 0},
        {"Defensive Pact on an enemy's group", 1093, kTheirGroup, false, 0},
        {"Defensive Pact on a group in a town", 1093, kGroupInTown, false, 0},
        {"Defensive Pact on an own group", 1093, kOwnGroup, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh game for each row lets them all use square 4,4 without meeting an earlier row's
        // group, town or spell.
        CardGame g;
        CGroup* group = nullptr;
        switch (c.target) {
        case kOwnSwordsman:
        case kOwnGroup:
            group = g.Group(g.Red(), 4, 4, 1);
            break;
        case kOwnArcher:
            group = g.Group(g.Red(), 4, 4, 0, 1);
            break;
        case kTheirSwordsman:
        case kTheirGroup:
            group = g.Group(g.Blue(), 4, 4, 1);
            break;
        case kFullGroup:
            group = g.Group(g.Red(), 4, 4, 8);
            break;
        case kGroupInTown:
            // The town is put down before the group, so the group is already standing in a town
            // when the pact is tried.
            Town(g, 4, 4, g.Red());
            group = g.Group(g.Red(), 4, 4, 1);
            break;
        }
        QVCreature* r = group->GetFirstCreature();
        const int melee = r->GetMelee();
        const int count = group->CountLiving();
        // CastOn is given a group or a creature, and the pointer's static type picks the overload,
        // so the choice has to be made between two whole calls and not between two arguments.
        CSpell* spell = (c.target == kOwnGroup || c.target == kTheirGroup ||
                         c.target == kFullGroup || c.target == kGroupInTown)
                            ? g.CastOn(c.number, g.Red(), group)
                            : g.CastOn(c.number, g.Red(), r);
        EXPECT_EQ(spell != nullptr, c.cast);
        EXPECT_EQ(r->GetMelee() - melee, c.melee);
        // A refused Decoy must not have added its creature before the refusal, so the count is
        // compared as well as the returned spell.
        if (!c.cast) EXPECT_EQ(group->CountLiving(), count) << "nothing joined";
    }
}

// --- Growing Strife

TEST_F(GildmoorWar, GrowingStrifeStacksAndComesBackOnTheStrifeSphereWithATokenMore) {
    // The card's cost is fixed for this test, so the numbers expected on the copy below do not
    // hang on the real catalogue entry.
    gildmoor::ScopedCatalogueCost cost{1095, kWar, 2, 0};
    QVCreature* swordsman = game.Group(game.Red(), 4, 4, 1)->GetFirstCreature();
    const int melee = swordsman->GetMelee();
    // The card is put together by hand and not through CastOn, because its cost has to be taken
    // from the catalogue before it is cast; the copy's cost is checked afterwards.
    CSpell* card = CreateSpell(1095, game.Red());
    card->SetCostFromCatalogue(0);
    static_cast<QVCreatureSpell*>(card)->SetCreature(swordsman);
    ASSERT_TRUE(game.Cast(card));
    EXPECT_EQ(swordsman->GetMelee(), melee + 1);
    // The cast is expected to leave a new card in the first slot of the hand. It carries 2 tokens
    // and asks for 3 of the Strife sphere.
    CSpell* copy = game.kernel.Hand().SpellAt(0);
    ASSERT_TRUE(copy && copy->GetNumber() == 1095);
    EXPECT_EQ(dynamic_cast<IHasTokens*>(copy)->GetTokens(), 2);
    EXPECT_EQ(copy->GetOwnCost().GetHouse(), kWar);
    EXPECT_EQ(copy->GetOwnCost().GetCountOf(kStrife), 3);
    // An order for the copy fits with its own surcharge only.
    EXPECT_TRUE(CostFitsCard(copy->GetOwnCost(), 1095, copy));
    // The check has to hold from both sides: a cost with 3 Strife fits this copy, and the same
    // cost with 4 is refused.
    CSpellCost dearer = copy->GetOwnCost();
    dearer.AddCount(kStrife, 1);
    EXPECT_FALSE(CostFitsCard(dearer, 1095, copy));
    // A second one stacks, and both last through the turns.
    ASSERT_TRUE(game.CastOn(1095, game.Red(), swordsman));
    game.RunTurn();
    // One point from each of the two castings, still there after a full turn, gives the starting
    // melee plus 2.
    EXPECT_EQ(swordsman->GetMelee(), melee + 2);
}

// --- Vlad and Oro and Oro and Vlad

struct GildmoorPairedLegends : GildmoorWar, ::testing::WithParamInterface<int> {};

// Cast from the hand, either legend makes both heroes on the structure:
// its own first, then its twin's, each with its own card; neither can be
// cast again in the game, by either player.
TEST_P(GildmoorPairedLegends, FromTheHandEitherLegendMakesBothHeroesOncePerGame) {
    // The legend needs a structure of its caster as target. The parameter is the number of the
    // legend cast, 1096 or 1012, and the same pair of heroes is expected for both; only their
    // order in the group differs.
    Town(game, 7, 7, game.Red());
    CSpell* card = game.CastOn(GetParam(), game.Red(), static_cast<CSpellTarget*>(game.At(7, 7)));
    ASSERT_TRUE(card);
    CGroup* group = game.At(7, 7)->GetGroup();
    ASSERT_TRUE(group);
    ASSERT_EQ(group->CountLiving(), 2);
    QVCreature* vlad = CarrierOf(group, 4373);
    QVCreature* oro = CarrierOf(group, 4343);
    ASSERT_TRUE(vlad && oro && vlad != oro);
    // The hero of the card that was cast joins first, so 1096 puts Vlad at the head of the group
    // and 1012 puts Oro there.
    EXPECT_EQ(group->GetFirstCreature(), GetParam() == 1096 ? vlad : oro);
    EXPECT_EQ(vlad->GetHouseBit(), kWarBit);
    EXPECT_EQ(oro->GetHouseBit(), kBodyBit);
    for (QVCreature* hero : {vlad, oro}) {
        EXPECT_EQ(hero->GetKind(), QVCreature::kSwordsman);
        EXPECT_EQ(hero->GetController(), game.Red());
    }
    EXPECT_STREQ(vlad->FindSpell(4373)->GetProperName(), "Vlad Hrothgar");
    EXPECT_STREQ(oro->FindSpell(4343)->GetProperName(), "Oro");
    // The helper on a hero has its own number, 4373 or 4343, but answers the number of its
    // legend's card as its identity, even for the twin that was not cast from the hand.
    EXPECT_EQ(vlad->FindSpell(4373)->GetIdentityNumber(), 1096);
    EXPECT_EQ(oro->FindSpell(4343)->GetIdentityNumber(), 1012);
    // Vlad with Veteran, Oro with Rite of Growth.
    EXPECT_TRUE(vlad->FindSpell(8));
    EXPECT_FALSE(vlad->FindSpell(6));
    EXPECT_TRUE(oro->FindSpell(6));
    EXPECT_FALSE(oro->FindSpell(8));
    // Each legend noted itself: neither is castable again, for either player.
    Town(game, 2, 2, game.Blue());
    for (int n : {1096, 1012}) {
        EXPECT_FALSE(game.CastOn(n, game.Blue(), static_cast<CSpellTarget*>(game.At(2, 2)))) << n;
        EXPECT_FALSE(game.At(2, 2)->GetGroup()) << n;
    }
    game.RunTurn();
    EXPECT_EQ(group->CountLiving(), 2);
}

// Made by the other legend (cast-mode bit 0), a legend makes its own hero
// only and brings no twin, and the twin stays castable.
TEST_P(GildmoorPairedLegends, MadeByAnotherSpellALegendMakesOnlyItsOwnHero) {
    const int twin = GetParam() == 1096 ? 1012 : 1096;
    Town(game, 7, 7, game.Red());
    CSpell* card = CreateSpell(GetParam(), game.Red());
    card->SetTarget(game.At(7, 7));
    // Mode 7 has bit 0 set, which marks the legend as made by another spell. The twin is then
    // neither made nor used up, which the cast at the second town proves.
    ASSERT_TRUE(game.Cast(card, 7));
    CGroup* group = game.At(7, 7)->GetGroup();
    ASSERT_TRUE(group);
    EXPECT_EQ(group->CountLiving(), 1);
    EXPECT_TRUE(CarrierOf(group, GetParam() == 1096 ? 4373 : 4343));
    Town(game, 2, 2, game.Red());
    EXPECT_TRUE(game.CastOn(twin, game.Red(), static_cast<CSpellTarget*>(game.At(2, 2))));
}

// The card is asked for its answer and never cast, so no legend is used up and the three rows can
// share one game.
TEST_P(GildmoorPairedLegends, IsRefusedOnAnotherPlayersStructureAndOnAnOccupiedSquareFromTheHand) {
    Town(game, 3, 3, game.Blue());
    Town(game, 6, 6, game.Red());
    game.Group(game.Red(), 6, 6, 1);
    struct Case {
        int x, y, castMode;
        bool cast;
    } cases[] = {
        {3, 3, 0, false}, // another player's
        {6, 6, 0, false}, // occupied
        {6, 6, 1, true},  // occupied, but made by another spell
    };
    for (const Case& c : cases) {
        SpellRef card(CreateSpell(GetParam(), game.Red()));
        card->SetTarget(game.At(c.x, c.y));
        card->SetCastMode(c.castMode);
        // An answer above 4 counts as accepted, 4 or less as a refusal. The last two rows differ
        // only in the cast mode: bit 0 lifts the objection to an occupied square.
        EXPECT_EQ(card->CheckRequirementsOn(game.At(c.x, c.y)) > 4, c.cast)
            << c.x << " mode " << c.castMode << " answer "
            << card->CheckRequirementsOn(game.At(c.x, c.y));
    }
}

// Every TEST_P above runs once for each legend, so its expectations must be worked out from
// GetParam and hold for both numbers.
INSTANTIATE_TEST_SUITE_P(EitherLegend, GildmoorPairedLegends, ::testing::Values(1096, 1012));

// --- Book of War

struct GildmoorBookOfWar : GildmoorWar {
    // A lone blue recruit that dies at the first blow.
    CGroup* Victim(CPlayer* owner, int x, int y) {
        // Melee 0 keeps the killer unharmed and 1 hit point lets any blow that gets through kill.
        CGroup* group = game.Group(owner, x, y, 1);
        Fighters(group, 0, 1);
        return group;
    }
};

// The kills are counted in two ways: by whole turns, and by Fight, which runs a battle without the
// recovery and commence around it. The second way makes it possible to look at the helper after a
// kill and before its level arrives.
TEST_F(GildmoorBookOfWar, APromotedKillerGainsALevelFromTheNextCommenceAtMostOneATurn) {
    ASSERT_TRUE(game.CastOn(1089, game.Red(), &game.world));
    CGroup* mine = game.Group(game.Red(), 4, 4, 1);
    QVCreature* killer = mine->GetFirstCreature();
    // With 30 melee, 60 hit points and armour 5 the killer outlasts all four victims, so the
    // pointer and the helper on it stay usable to the end.
    Fighter(killer, 30, 60, 5);
    Victim(game.Blue(), 4, 5);

    // The first kill: promoted only at the end-of-turn recovery, so nothing.
    game.RunTurn();
    ASSERT_EQ(killer->GetKillState(), 3);
    EXPECT_EQ(CountOn(killer, 4374), 0);
    // The level is read after the first turn, once the promotion is done, so a change made by the
    // promotion itself cannot be mistaken for the Book's.
    const int level = killer->GetLevel();

    // Two kills in one battle phase: one helper, still without a level.
    Fight(game, mine, Victim(game.Blue(), 5, 4));
    std::vector<CSpell*> helper = LiveOn(killer, 4374);
    ASSERT_EQ(helper.size(), 1u);
    EXPECT_EQ(helper[0]->GetOwner(), game.Red());
    EXPECT_EQ(helper[0]->GetIdentityNumber(), 1089);
    Fight(game, mine, Victim(game.Blue(), 3, 4));
    EXPECT_EQ(CountOn(killer, 4374), 1);
    EXPECT_EQ(killer->GetLevel(), level);
    // The next commence adds one level, however many kills came before.
    game.RunTurn();
    // Two kills since the helper came, yet one level: the helper marks that there was a kill and
    // does not add them up.
    EXPECT_EQ(killer->GetLevel(), level + 1);
    // A kill in a later turn: one more from the commence after it.
    Victim(game.Blue(), 4, 3);
    game.RunTurn();
    EXPECT_EQ(killer->GetLevel(), level + 2);
    int value = 0;
    std::string label, extra;
    // The counter holds the levels given, not the kills. Three victims fell after the promotion,
    // two before one commence and one before the next, so it shows 2.
    helper[0]->GetCounter(value, label);
    helper[0]->GetExtraText(extra);
    EXPECT_EQ(value, 2);
    EXPECT_EQ(label, "Quantity");
    EXPECT_EQ(extra, "(x2)");
    // A turn without a kill adds nothing.
    game.RunTurn();
    EXPECT_EQ(killer->GetLevel(), level + 2);
}

TEST_F(GildmoorBookOfWar, ItServesTheOpponentsPromotedKillerForItsCaster) {
    ASSERT_TRUE(game.CastOn(1089, game.Red(), &game.world));
    CGroup* theirs = game.Group(game.Blue(), 4, 4, 1);
    QVCreature* killer = theirs->GetFirstCreature();
    Fighter(killer, 30, 60, 5);
    // Setting the kill state to 3 directly stands for the earlier turn in which the killer would
    // have been promoted, so the very next kill already counts.
    killer->SetKillState(3);
    const int level = killer->GetLevel();
    Victim(game.Red(), 4, 5);
    game.RunTurn();
    std::vector<CSpell*> helper = LiveOn(killer, 4374);
    ASSERT_EQ(helper.size(), 1u);
    // The killer is blue's, but its helper belongs to red, who cast the Book.
    EXPECT_EQ(helper[0]->GetOwner(), game.Red());
    EXPECT_EQ(killer->GetLevel(), level + 1);
}

// --- Cannon

TEST_F(GildmoorWar, CannonHitsEveryLivingEnemyOnceAtABattlesStartWhenItsGroupHasALivingWarArcher) {
    enum { kSwordsman = 0x1000, kArcher = 0x2000 };
    struct Case {
        const char* what;
        int houseBit, kind;
        bool dead;
        int loss;
    } cases[] = {
        {"a War archer", kWarBit, kArcher, false, 1},
        {"a Body archer", kBodyBit, kArcher, false, 0},
        {"a War swordsman", kWarBit, kSwordsman, false, 0},
        {"a dead War archer", kWarBit, kArcher, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        qvtest::Headless headless;
        CardGame g;
        ASSERT_TRUE(g.CastOn(1090, g.Red(), &g.world));
        CGroup* mine = g.Group(g.Red(), 4, 4, 1);
        // The probe joins a group that already has one ordinary swordsman, so the group exists and
        // can fight even in the row where the probe is dead.
        QVCreature* probe = MakeRecruitForGroup(mine, g.At(4, 4), c.houseBit, c.kind, 1);
        ASSERT_TRUE(probe);
        // The stats are set after the probe has joined, so that its own missile and melee are 0
        // too, and before the Kick, so that a dead probe is not given hit points again.
        Fighters(mine, 0, 20);
        if (c.dead) probe->Kick(nullptr, nullptr, 3);
        // Armour 5 would absorb any ordinary point.
        CGroup* theirs = g.Group(g.Blue(), 4, 5, 3);
        Fighters(theirs, 0, 10, 5);
        g.RunTurn();
        // No creature on either side can do damage, so each enemy goes from 10 to 9 when the
        // cannon fires and stays at 10 when it does not.
        for (QVCreature* enemy : theirs->Walk()) EXPECT_EQ(enemy->GetHitPoints(), 10 - c.loss);
        EXPECT_EQ(mine->GetFirstCreature()->GetHitPoints(), 20) << "no damage to its own";
    }
}

TEST_F(GildmoorWar, OneCannonPerPlayerAndEachFiresOnceInEveryBattleOfItsOwner) {
    CSpell* red = game.CastOn(1090, game.Red(), &game.world);
    ASSERT_TRUE(red);
    // The owner's second one is refused with the card's name; the opponent's lies beside it.
    SpellRef second(CreateSpell(1090, game.Red()));
    // The card in play is asked directly first, to see its answer 3 and the name it gives as
    // reason; the cast after it shows that the refusal also holds on the full path.
    ReasonList reasons;
    EXPECT_EQ(red->OnAllowEnchant(second.get(), &reasons), 3);
    EXPECT_EQ(reasons, ReasonList{"Cannon"});
    EXPECT_FALSE(game.CastOn(1090, game.Red(), &game.world));
    ASSERT_TRUE(game.CastOn(1090, game.Blue(), &game.world));

    // Red's group, with a War archer, fights two blue groups; only the
    // first blue group has one.
    CGroup* mine = game.Group(game.Red(), 4, 4, 1, 1, kWarBit);
    CGroup* armed = game.Group(game.Blue(), 4, 5, 1, 1, kWarBit);
    CGroup* plain = game.Group(game.Blue(), 3, 4, 2);
    for (CGroup* group : {mine, armed, plain}) Fighters(group, 0, 20, 5);
    game.RunTurn();
    for (CGroup* group : {armed, plain})
        for (QVCreature* c : group->Walk()) EXPECT_EQ(c->GetHitPoints(), 19) << "red's cannon";
    for (QVCreature* c : mine->Walk()) EXPECT_EQ(c->GetHitPoints(), 19) << "blue's, in one battle";
    // The next turn's battles are hit again.
    game.RunTurn();
    for (QVCreature* c : plain->Walk()) EXPECT_EQ(c->GetHitPoints(), 18);
}

// --- Challenge

TEST_F(GildmoorWar, ChallengeGivesTheEdgeToTheOnePlayerWithTheHighestLevelMinion) {
    // The edge beforehand is chosen per row so that a wrong result shows: where a player should
    // win it, the other usually holds it first. In the row with 7 and 5 both count as 5, which is
    // a tie, and red keeps what it had.
    struct Case {
        const char* what;
        int red, blue, neutral; // the best level of each; -1 no minion
        int redMonster;         // a red monster's level; -1 none
        bool redHadEdge;
        bool redHasEdge;
        bool ignored; // the kernel ignores a neutral winner
    } cases[] = {
        {"blue's 2 over red's 1", 1, 2, -1, -1, true, false, false},
        {"red's 3 over blue's 2", 3, 2, -1, -1, false, true, false},
        {"a tie", 3, 3, -1, -1, false, false, false},
        {"levels above 5 count as 5", 7, 5, -1, -1, true, true, false},
        {"red alone", 0, -1, -1, -1, false, true, false},
        {"nobody", -1, -1, -1, -1, false, false, false},
        {"a monster's group is not polled", 1, 2, -1, 5, true, false, false},
        {"a lone neutral winner", 1, 1, 4, -1, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        qvtest::Headless headless;
        CardGame g;
        g.kernel.SetLocalHasEdge(c.redHadEdge);
        // The second creature is set to level 0, so a result taken from the last creature instead
        // of the best would show. The ASSERT in here leaves only the lambda, not the test.
        auto add = [&](CPlayer* player, int x, int level) {
            if (level < 0) return;
            ASSERT_TRUE(g.At(x, 4));
            CGroup* group = g.Group(player, x, 4, 2);
            group->GetFirstCreature()->SetLevel(level);
            group->Walk()[1]->SetLevel(0);
        };
        add(g.Red(), 2, c.red);
        add(g.Blue(), 5, c.blue);
        add(g.Neutral(), 8, c.neutral);
        if (c.redMonster >= 0) {
            // This cast puts a monster's group on the square. Its level 5 would beat blue's 2 if
            // it were polled, yet the row expects the edge to go to blue.
            ASSERT_TRUE(g.CastOn(1008, g.Red(), static_cast<CSpellTarget*>(g.At(4, 8))));
            g.At(4, 8)->GetGroup()->GetFirstCreature()->SetLevel(c.redMonster);
        }
        // The capture begins just before the cast, so the message about the neutral player cannot
        // come from setting up the board.
        qvtest::LogCapture log(4);
        CSpell* card = g.CastOn(1091, g.Red(), &g.world);
        ASSERT_TRUE(card);
        EXPECT_TRUE(card->HasEnded()) << "a Manifestation";
        EXPECT_EQ(g.kernel.LocalHasEdge(), c.redHasEdge);
        EXPECT_EQ(log.Has("CMD::SE: Ignoring neutral player."), c.ignored) << log.Text();
    }
}

// --- Decoy

TEST_F(GildmoorWar, DecoyJoinsAsAWarSwordsmanWithPacifismArmourAndTheDecoyArt) {
    CGroup* group = game.Group(game.Red(), 4, 4, 1);
    ASSERT_TRUE(game.CastOn(1092, game.Red(), group));
    ASSERT_EQ(group->CountLiving(), 2);
    // The decoy joined after the first creature, so it is the second in walking order.
    QVCreature* decoy = group->Walk()[1];
    EXPECT_EQ(decoy->GetHouseBit(), kWarBit);
    EXPECT_EQ(decoy->GetKind(), QVCreature::kSwordsman);
    EXPECT_EQ(decoy->GetController(), game.Red());
    CSpell* pacifism = decoy->FindSpell(713);
    ASSERT_TRUE(pacifism);
    EXPECT_FALSE(pacifism->GetEnchantFlag());
    EXPECT_EQ(decoy->GetMelee(), 0);
    // Armour is compared with the creature's own stat block, so the 2 points are those that spells
    // add on top of it.
    EXPECT_EQ(decoy->GetArmor(), decoy->GetStats().armor + 2);
    EXPECT_EQ(decoy->GetInspectionCardId(), 1092);
    for (int n : {4375, 4377}) {
        ASSERT_TRUE(decoy->FindSpell(n)) << n;
        EXPECT_EQ(decoy->FindSpell(n)->GetIdentityNumber(), 1092) << n;
    }
    // Both members carry one 4378, not just the decoy. The enemy's helper, 4376, is first expected
    // once there is a battle, and never on the decoy itself here.
    for (QVCreature* c : group->Walk()) EXPECT_EQ(CountOn(c, 4378), 1);
    EXPECT_EQ(CountOn(decoy, 4376), 0) << "no battle yet";
}

// On an enemy archer: at the first round of each battle it asks for its
// victim once with one already chosen and once without, and it notes whom
// it strikes first.
class SVictimProbe : public QVCreatureSpell {
public:
    explicit SVictimProbe(QVCreature* chosen)
        : QVCreatureSpell(kAlteration, nullptr, kMinion), m_chosen(chosen) {}
    int GetNumber() const override { return 9310; }
    int OnBeginCombat() override {
        // The null is a slot for this battle, filled by the first strike in it. A battle without a
        // strike keeps the null, which leaves the later entries at their right index.
        firstStruck.push_back(nullptr);
        return 5;
    }
    int OnNewCombatRound(int round) override {
        QVCreature* c = GetCreature();
        if (round != 1 || !c) return 5;
        // First a victim is already set, and EnsureVictim should leave it alone; then it is
        // cleared, and EnsureVictim has to find one. The last clearing removes the trace of both
        // questions, so the archer picks its target for the real attack by itself.
        c->SetVictim(m_chosen);
        c->EnsureVictim();
        kept.push_back(c->GetVictim());
        c->SetVictim(nullptr);
        c->EnsureVictim();
        taken.push_back(c->GetVictim());
        c->SetVictim(nullptr);
        return 5;
    }
    void OnStrikeEnemy(QVCreature* victim) override {
        // Only an empty slot is filled, so later strikes in the same battle do not replace the
        // first.
        if (!firstStruck.empty() && !firstStruck.back()) firstStruck.back() = victim;
    }
    std::vector<QVCreature*> kept, taken, firstStruck;

private:
    QVCreature* m_chosen;
};

TEST_F(GildmoorWar, AtEachBattleTheEnemiesWithoutAVictimTakeTheDecoyAndThoseWithOneKeepIt) {
    CGroup* mine = game.Group(game.Red(), 4, 4, 1);
    ASSERT_TRUE(game.CastOn(1092, game.Red(), mine));
    QVCreature* other = mine->Walk()[0];
    QVCreature* decoy = mine->Walk()[1];
    // More armour than the decoy: an archer's own choice would be the other.
    Fighter(other, 0, 200, 3);
    Fighter(decoy, 0, 200);
    CGroup* theirs = game.Group(game.Blue(), 4, 5, 0, 2);
    std::vector<SVictimProbe*> probes;
    for (QVCreature* archer : theirs->Walk()) {
        Fighter(archer, 0, 200, 0, 3);
        auto* probe = new SVictimProbe(other);
        probe->SetOwner(game.Blue());
        probe->SetCreature(archer);
        ASSERT_TRUE(game.Cast(probe));
        probes.push_back(probe);
    }
    for (int battle = 0; battle < 2; ++battle) {
        SCOPED_TRACE(battle);
        game.RunTurn();
        for (SVictimProbe* probe : probes) {
            // The size is checked with ASSERT before indexing; it also shows that the first round
            // came exactly once in this battle.
            ASSERT_EQ(probe->taken.size(), static_cast<std::size_t>(battle + 1));
            EXPECT_EQ(probe->kept[battle], other);
            EXPECT_EQ(probe->taken[battle], decoy);
            EXPECT_EQ(probe->firstStruck[battle], decoy);
        }
        // The enemy's helpers ended with the combat; the mother stays.
        for (QVCreature* c : theirs->Walk()) EXPECT_EQ(CountOn(c, 4376), 0);
        EXPECT_EQ(CountOn(decoy, 4375), 1);
    }
    EXPECT_LT(decoy->GetHitPoints(), 200);
}

TEST_F(GildmoorWar, ACreatureOfAnotherDecoysGroupCannotJoinADecoysGroup) {
    CGroup* first = game.Group(game.Red(), 4, 4, 1);
    CGroup* second = game.Group(game.Red(), 8, 8, 1);
    // The third group has no decoy and is the counterexample: its creature may join, so the
    // refusals come from the other decoy's group and not from joining as such.
    CGroup* plain = game.Group(game.Red(), 2, 2, 1);
    ASSERT_TRUE(game.CastOn(1092, game.Red(), first));
    ASSERT_TRUE(game.CastOn(1092, game.Red(), second));
    EXPECT_FALSE(first->JoinAllowed(second->Walk()[0])) << "its first creature carries 4378";
    EXPECT_FALSE(first->JoinAllowed(second->Walk()[1])) << "nor may the other decoy";
    EXPECT_TRUE(first->JoinAllowed(plain->GetFirstCreature()));
    // Nor does a second decoy go into the same group.
    EXPECT_FALSE(game.CastOn(1092, game.Red(), first));
    EXPECT_EQ(first->CountLiving(), 2);
}

// --- Defensive Pact

TEST_F(GildmoorWar, DefensivePactMovesADrawnTownOfTheCasterToTheGroupsSquare) {
    Town(game, 2, 2, game.Red());
    Town(game, 8, 2, game.Red());
    Town(game, 2, 8, game.Red());
    Town(game, 9, 9, game.Blue());
    CGroup* standing = game.Group(game.Red(), 8, 2, 1);
    CGroup* target = game.Group(game.Red(), 5, 5, 1);
    // The draw is over three because blue's town does not count. Index 1 counts from zero and, in
    // the order the towns were put down, picks 8,2 after 2,2.
    qvtest::NextDrawIs(3, 1); // the second of the owner's three towns
    const int draws = GetSharedRandomizer()->GetDrawCount();
    ASSERT_TRUE(game.CastOn(1093, game.Red(), target));
    EXPECT_EQ(GetSharedRandomizer()->GetDrawCount(), draws + 1);
    EXPECT_FALSE(game.At(8, 2)->GetFactory()) << "the drawn town is gone";
    EXPECT_EQ(game.At(8, 2)->GetGroup(), standing) << "its group stays on the plain square";
    CRecruitFactory* made = game.At(5, 5)->GetFactory();
    ASSERT_TRUE(made);
    EXPECT_EQ(made->GetOwner(), game.Red());
    EXPECT_EQ(game.At(5, 5)->GetGroup(), target);
    for (auto [x, y] : {std::pair{5, 5}, std::pair{8, 2}})
        EXPECT_EQ(CountOn(game.At(x, y), CTown::kColonyHelper), 0) << "no colony helper stays";
    std::vector<CSquare*> towns = game.Red()->GetFactorySquares();
    // The moved town goes to the end of the owner's list, behind the two that stayed. The order
    // matters, since a later draw picks by index.
    EXPECT_EQ(towns, (std::vector<CSquare*>{game.At(2, 2), game.At(2, 8), game.At(5, 5)}));
    EXPECT_EQ(game.At(9, 9)->GetFactory()->GetOwner(), game.Blue());
    game.RunTurn();
    EXPECT_EQ(game.At(5, 5)->GetFactory(), made);
}

// The spell is cast successfully in both rows. Without a town of the caster it simply makes none,
// and blue's town is not taken instead.
TEST_F(GildmoorWar, DefensivePactMovesALoneTownWithoutADrawAndWithoutATownDoesNothing) {
    for (bool town : {true, false}) {
        SCOPED_TRACE(town ? "one town" : "no town");
        qvtest::Headless headless;
        CardGame g;
        if (town) Town(g, 2, 2, g.Red());
        Town(g, 9, 9, g.Blue());
        CGroup* target = g.Group(g.Red(), 5, 5, 1);
        const int draws = GetSharedRandomizer()->GetDrawCount();
        ASSERT_TRUE(g.CastOn(1093, g.Red(), target));
        EXPECT_EQ(GetSharedRandomizer()->GetDrawCount(), draws) << "a draw over one draws nothing";
        EXPECT_FALSE(g.At(2, 2)->GetFactory());
        EXPECT_EQ(g.At(5, 5)->GetFactory() != nullptr, town);
        EXPECT_EQ(g.Red()->GetFactorySquares(),
                  town ? std::vector<CSquare*>{g.At(5, 5)} : std::vector<CSquare*>{});
        EXPECT_EQ(g.At(9, 9)->GetFactory()->GetOwner(), g.Blue());
    }
}

// --- General

TEST_F(GildmoorWar, GeneralPutsItsZoneOnTheNeighboursFewerAtTheEdgeNoneOnItsOwnSquare) {
    // The zone is made of the squares directly beside the creature, without diagonals. From 4,4
    // that is four squares; from 0,4 and 4,0 just two remain, and 0,3 and 3,0 are not among them.
    struct Case {
        int x, y;
        std::set<std::pair<int, int>> zone;
    } cases[] = {
        {4, 4, {{4, 5}, {4, 3}, {3, 4}, {5, 4}}},
        {0, 4, {{0, 5}, {1, 4}}},
        {4, 0, {{4, 1}, {5, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        CardGame g;
        CGroup* group = g.Group(g.Red(), c.x, c.y, 1);
        ASSERT_TRUE(g.CastOn(1094, g.Red(), group->GetFirstCreature()));
        EXPECT_EQ(SquaresWith(g, 4379), c.zone);
    }
}

TEST_F(GildmoorWar, GeneralsZoneRaisesFriendlyMeleeOnlyAndMovesWithTheRecruit) {
    CGroup* group = game.Group(game.Red(), 4, 4, 1);
    QVCreature* general = group->GetFirstCreature();
    // The friendly recruit stands two squares from 4,4, outside the first zone, and the enemy
    // likewise. Their melee is read before the cast so that the later comparisons have a clean
    // base.
    QVCreature* friendly = game.Group(game.Red(), 4, 2, 1)->GetFirstCreature();
    QVCreature* enemy = game.Group(game.Blue(), 2, 4, 1)->GetFirstCreature();
    const int friendMelee = friendly->GetMelee(), enemyMelee = enemy->GetMelee();
    const int ownMelee = general->GetMelee();
    CSpell* card = game.CastOn(1094, game.Red(), general);
    ASSERT_TRUE(card);
    EXPECT_EQ(friendly->GetMelee(), friendMelee);
    // One step up: the friendly recruit stands in the zone, the enemy not yet.
    Step(group, game.At(4, 3));
    ASSERT_EQ(group->GetSquare(), game.At(4, 3));
    EXPECT_EQ(SquaresWith(game, 4379),
              (std::set<std::pair<int, int>>{{4, 4}, {4, 2}, {3, 3}, {5, 3}}));
    EXPECT_EQ(friendly->GetMelee(), friendMelee + 1);
    EXPECT_EQ(general->GetMelee(), ownMelee);
    // One step left: the enemy's square is in the zone, and it gains nothing.
    Step(group, game.At(3, 4));
    EXPECT_EQ(SquaresWith(game, 4379),
              (std::set<std::pair<int, int>>{{3, 5}, {3, 3}, {2, 4}, {4, 4}}));
    EXPECT_EQ(enemy->GetMelee(), enemyMelee);
    // The friendly recruit's square has left the zone with this step, so its bonus is taken back
    // and not kept.
    EXPECT_EQ(friendly->GetMelee(), friendMelee);
    // Off the board: no zone; back on: the zone around the new square.
    ASSERT_TRUE(BoardHop::HopOff(group, 1));
    EXPECT_TRUE(SquaresWith(game, 4379).empty());
    // Leaving the board takes away all zone squares at once, yet the card lives on. This differs
    // from the squares expiring one by one, which does end it, as the next test shows.
    EXPECT_FALSE(card->HasEnded());
    ASSERT_TRUE(BoardHop::HopOn(group, game.At(4, 3), nullptr, 1));
    EXPECT_EQ(friendly->GetMelee(), friendMelee + 1);
    game.RunTurn();
    EXPECT_FALSE(card->HasEnded());
    EXPECT_EQ(friendly->GetMelee(), friendMelee + 1);
}

TEST_F(GildmoorWar, GeneralRefusesAnEnemysMinionSpellWithItsNameAndEndsWithItsLastSquare) {
    CGroup* group = game.Group(game.Red(), 4, 0, 2);
    QVCreature* general = group->GetFirstCreature();
    CSpell* card = game.CastOn(1094, game.Red(), general);
    ASSERT_TRUE(card);
    SpellRef probe(CreateSpell(1095, game.Blue()));
    static_cast<QVCreatureSpell*>(probe.get())->SetCreature(general);
    ReasonList reasons;
    // The probe is only asked about and never cast. The answer here is 4, where the Cannon's
    // refusal of a second one is 3.
    EXPECT_EQ(card->OnAllowEnchant(probe.get(), &reasons), 4);
    EXPECT_EQ(reasons, ReasonList{"General"});
    // Through the kernel: blue's Growing Strife is refused, red's passes.
    EXPECT_FALSE(game.CastOn(1095, game.Blue(), general));
    EXPECT_TRUE(game.CastOn(1095, game.Red(), general));
    // The zone at the edge has two squares; the card ends with the last.
    EXPECT_EQ(SquaresWith(game, 4379), (std::set<std::pair<int, int>>{{4, 1}, {5, 0}}));
    for (auto [x, y] : {std::pair{5, 0}}) {
        std::vector<CSpell*> zone = LiveOn(game.At(x, y), 4379);
        ASSERT_EQ(zone.size(), 1u);
        EXPECT_FALSE(card->HasEnded());
        // The card is checked before this square goes, while both are still there; the lookup
        // after the loop confirms that the other square remained.
        zone[0]->Expire();
    }
    ASSERT_EQ(LiveOn(game.At(4, 1), 4379).size(), 1u);
    // With 5,0 already gone this is the last live square of the zone, and its end takes the card
    // with it.
    LiveOn(game.At(4, 1), 4379)[0]->Expire();
    EXPECT_TRUE(card->HasEnded());
}

} // namespace
