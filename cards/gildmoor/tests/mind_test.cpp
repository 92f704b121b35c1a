// The Gildmoor Mind cards cast in the fixture game, with the turns run.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "cards/gildmoor/body_death_layers.h"
#include "cards/gildmoor/tests/gildmoor_test_support.h"
#include "cards/gildmoor/tests/life_test_support.h"
#include "kernel/game/hand.h"
#include "kernel/orders/order_packets.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/rules_groups.h"
#include "model/square.h"
#include "model/square_array.h"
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

// Casts the Gildmoor Mind cards in a fixture game and checks what they leave on the world, on
// creatures, in the hand and in the local deck. A test builds its own CardGame under a Headless
// guard, puts groups on the board, casts through the game or its kernel, and then reads the state,
// often again after running turns. Mana results are measured by passing a unit of each sphere
// through the spells on the world, and creature effects by counting live spells by number.
// Baselines such as levels, hit points and zoom counts have to be taken before the cast or turn
// that changes them.
constexpr int kMind = 12;
constexpr int kWill = 16;

std::vector<CSpell*> OnWorld(CardGame& game, int number) {
    return gildmoor::LiveOn(&game.world, number);
}

// What one mana of each sphere becomes for the player, by the world's spells.
std::map<int, int> ManaOf(CardGame& game, CPlayer* player) {
    // The live spells on the world alter the same value one after another, so their changes add up
    // and nothing here clamps the result. With two Alchemies on an odd turn, sphere 16 goes from 1
    // to 3 to 5, and sphere 4 from 1 to 0 to -1.
    std::map<int, int> made;
    for (int sphere : CSpellCost::kSpheres) {
        int value = 1;
        for (const SpellRef& s : AttachedSpells(&game.world))
            if (!s->HasEnded()) s->AlterMana(player, &value, sphere);
        made[sphere] = value;
    }
    return made;
}

TEST(GildmoorMind, EveryCardAnswersItsNumberNameTypeAndTarget) {
    qvtest::Headless headless;
    CardGame game;
    // Each row is card number, name, spell type and target type, in that order.
    qvtest::ExpectCardIdentities(game.Red(), {{1064, "Alchemy", 3, 128},
                                              {1065, "Force of Mind", 2, 128},
                                              {1066, "Meditation", 3, 12},
                                              {1067, "Octagon of Force", 3, 16},
                                              {1068, "Pantogar's Dream", 3, 128},
                                              {1069, "Dint of Will", 2, 3},
                                              {1070, "Sar'uli Muzzle", 3, 3},
                                              {1071, "Xenological Study", 4, 128}});
    for (int n : {1064, 1068, 1069, 1071})
        EXPECT_TRUE(SpellRef(CreateSpell(n, game.Red()))->IsStackable()) << n;
    for (int n : {1065, 1066, 1067, 1070})
        EXPECT_FALSE(SpellRef(CreateSpell(n, game.Red()))->IsStackable()) << n;
    // The temporary SpellRef lasts until the end of the whole expression, so the raw pointer from
    // the cast is still valid when the tokens are read. A new Dint of Will starts at 1 token, the
    // value its returning copy is later compared with.
    EXPECT_EQ(dynamic_cast<IHasTokens*>(SpellRef(CreateSpell(1069, game.Red())).get())->GetTokens(),
              1);
    // 4366 is the helper that Meditation puts on creatures to pin them. It is not an enchantment
    // to the eye and does not stack, unlike the helper 4367 below.
    SpellRef pin(MakeHelperSpell(4366, game.Red()));
    ASSERT_TRUE(pin);
    EXPECT_FALSE(pin->GetEnchantFlag());
    EXPECT_FALSE(pin->IsStackable());
    SpellRef will(MakeHelperSpell(4367, game.Red()));
    ASSERT_TRUE(will);
    // The helper reports the number of the card it belongs to, 1071, and not its own 4367. The
    // last check of this test closes the link from the other side, from the card to its helper.
    EXPECT_EQ(will->GetIdentityNumber(), 1071);
    EXPECT_TRUE(will->GetEnchantFlag());
    EXPECT_TRUE(will->IsStackable());
    EXPECT_EQ(SpellRef(CreateSpell(1071, game.Red()))->GetHelperId(), 4367);
}

// --- Mana cards on the world: what each sphere's mana becomes for the
// owner and for the other player.

struct ManaCase {
    const char* name;
    int card;
    int copies;
    int turn;
    // Lists just the spheres the card changes. A sphere that is missing here is expected to stay
    // at 1.
    std::map<int, int> owner; // sphere -> one mana made becomes
};

struct GildmoorMindMana : ::testing::TestWithParam<ManaCase> {};

TEST_P(GildmoorMindMana, ChangesOnlyItsOwnersMana) {
    qvtest::Headless headless;
    const ManaCase& c = GetParam();
    CardGame game;
    // The turn is set before the cast because Alchemy's result depends on its parity: on turn 3
    // sphere 4 gives 0 and sphere 16 gives 3, and on turn 4 the two are swapped.
    game.orders.turn = c.turn;
    for (int i = 0; i < c.copies; ++i) ASSERT_TRUE(game.CastOn(c.card, game.Red(), &game.world));
    std::map<int, int> expected;
    // Fills in every sphere, so the map comparison also fails when a card touches a sphere its
    // case doesn't list. For PantogarsDream the listed spheres 1, 2 and 8 become 3, and the others
    // must remain 1.
    for (int sphere : CSpellCost::kSpheres)
        expected[sphere] = c.owner.count(sphere) ? c.owner.at(sphere) : 1;
    EXPECT_EQ(ManaOf(game, game.Red()), expected);
    // Blue cast nothing, so all of Blue's spheres must still turn one mana into one, however many
    // copies Red has on the same world.
    std::map<int, int> untouched;
    for (int sphere : CSpellCost::kSpheres) untouched[sphere] = 1;
    EXPECT_EQ(ManaOf(game, game.Blue()), untouched);
}

// Clarity is 4, Will 16 (the Mind spheres); Order 1, Strife 2, Mystery 8.
INSTANTIATE_TEST_SUITE_P(
    Cards, GildmoorMindMana,
    ::testing::Values(ManaCase{"AlchemyOnAnOddTurn", 1064, 1, 3, {{4, 0}, {16, 3}}},
                      ManaCase{"AlchemyOnAnEvenTurn", 1064, 1, 4, {{4, 3}, {16, 0}}},
                      ManaCase{"TwoAlchemiesStack", 1064, 2, 3, {{4, -1}, {16, 5}}},
                      ManaCase{"PantogarsDream", 1068, 1, 1, {{1, 3}, {2, 3}, {8, 3}}},
                      ManaCase{"TwoDreams", 1068, 2, 2, {{1, 5}, {2, 5}, {8, 5}}}),
    [](const ::testing::TestParamInfo<ManaCase>& info) { return info.param.name; });

// --- Force of Mind

struct ForceCase {
    const char* name;
    bool localCasts; // the caster is this client's player
    // The front of the vector is the top of the deck, both here and in the expected deck below.
    std::vector<int> deck;
    std::vector<int> after;
};

struct GildmoorForceOfMind : ::testing::TestWithParam<ForceCase> {};

TEST_P(GildmoorForceOfMind, QueuesCopiesOnlyIntoTheOpponentsDeckOnTheOpponentsClient) {
    qvtest::Headless headless;
    const ForceCase& c = GetParam();
    CardGame game;
    // Replaces the local player's deck for this test. Red is the local player, so a cast by Blue
    // is the case where this client belongs to the opponent and its deck must change.
    gildmoor::ScopedLocalDeck local(game, c.deck);
    ASSERT_TRUE(game.CastOn(1065, c.localCasts ? game.Red() : game.Blue(), &game.world));
    EXPECT_EQ(local.Cards(), c.after);
    EXPECT_TRUE(game.ui.chat.empty());
}

// In the cases where the opponent casts, the deck ends with two Force of Mind on top. A deck that
// already starts with 1065 therefore gains one copy, {1065, 15} becoming {1065, 1065, 15}, while
// {47, 15} and the empty deck gain two.
INSTANTIATE_TEST_SUITE_P(
    Cases, GildmoorForceOfMind,
    ::testing::Values(ForceCase{"CastersClientChangesNothing", true, {47, 15}, {47, 15}},
                      ForceCase{"TwoCopiesOnTop", false, {47, 15}, {1065, 1065, 47, 15}},
                      ForceCase{"OneWhenTheTopIsForceOfMind", false, {1065, 15}, {1065, 1065, 15}},
                      ForceCase{"TwoIntoAnEmptyDeck", false, {}, {1065, 1065}}),
    [](const ::testing::TestParamInfo<ForceCase>& info) { return info.param.name; });

TEST(GildmoorForceOfMind, QueuedCopiesComeAfterCardsQueuedBefore) {
    qvtest::Headless headless;
    CardGame game;
    gildmoor::ScopedLocalDeck local(game, {47, 15});
    // Card 207 is queued before the cast, so it must end up above the two copies, and all three
    // above the old deck. This guards the queue's order: copies put straight on top would push 207
    // down to third place.
    game.kernel.QueueDeckCard(207, 3);
    ASSERT_TRUE(game.CastOn(1065, game.Blue(), &game.world));
    EXPECT_EQ(local.Cards(), (std::vector<int>{207, 1065, 1065, 47, 15}));
}

// --- Minion cards

TEST(GildmoorDintOfWill, DealsTwoAndComesBackWithOneMoreTokenOnWill) {
    qvtest::Headless headless;
    // Gives the card a known catalogue cost for the length of the test. It must exist before
    // SetCostFromCatalogue reads it below.
    gildmoor::ScopedCatalogueCost cost{1069, kMind, 2, 0};
    CardGame game;
    QVCreature* target = game.Group(game.Blue(), 4, 4, 1)->GetFirstCreature();
    const int hp = target->GetHitPoints();
    // The card is built by hand instead of through CastOn, because its cost and its creature both
    // have to be set before it is cast.
    CSpell* card = CreateSpell(1069, game.Red());
    card->SetCostFromCatalogue(0);
    static_cast<QVCreatureSpell*>(card)->SetCreature(target);
    ASSERT_TRUE(game.Cast(card));
    EXPECT_EQ(target->GetHitPoints(), hp - 2);
    // The copy returns to the hand that was empty at the start, so it is looked for in slot 0. The
    // assertion after this checks for null before the number is read, and stops the test before
    // the later lines use the pointer.
    CSpell* copy = game.kernel.Hand().SpellAt(0);
    ASSERT_TRUE(copy && copy->GetNumber() == 1069);
    // One token at creation plus one for the return makes 2.
    EXPECT_EQ(dynamic_cast<IHasTokens*>(copy)->GetTokens(), 2);
    EXPECT_EQ(copy->GetOwnCost().GetHouse(), kMind);
    EXPECT_EQ(copy->GetOwnCost().GetCountOf(kWill), 3);
    // An order for the copy fits with its own surcharge only.
    EXPECT_TRUE(CostFitsCard(copy->GetOwnCost(), 1069, copy));
    // The copy costs 3 of sphere 16, and that exact cost is accepted for an order. One more makes
    // 4, which must be refused, so an order can't claim a surcharge the copy doesn't carry.
    CSpellCost dearer = copy->GetOwnCost();
    dearer.AddCount(kWill, 1);
    EXPECT_FALSE(CostFitsCard(dearer, 1069, copy));
}

TEST(GildmoorDintOfWill, ComesBackEvenWhenTheDamageKills) {
    qvtest::Headless headless;
    gildmoor::ScopedCatalogueCost cost{1069, kMind, 2, 0};
    CardGame game;
    QVCreature* target = game.Group(game.Blue(), 4, 4, 1)->GetFirstCreature();
    // Exactly the damage the card deals: 2 - 2 leaves 0, so this cast is lethal.
    target->SetHitPoints(2);
    CSpell* card = CreateSpell(1069, game.Red());
    card->SetCostFromCatalogue(0);
    static_cast<QVCreatureSpell*>(card)->SetCreature(target);
    ASSERT_TRUE(game.Cast(card));
    // Either outcome counts as dead, since the creature may be taken off already or still be there
    // with no hit points left.
    EXPECT_TRUE(target->IsRemoved() || target->GetHitPoints() <= 0);
    // Asserted and not merely expected, because the next line reads slot 0 without a null check.
    ASSERT_EQ(game.kernel.Hand().Count(), 1);
    EXPECT_EQ(game.kernel.Hand().SpellAt(0)->GetNumber(), 1069);
}

TEST(GildmoorSaruliMuzzle, TakesFiveMeleeOnlyFromAMinionWithAHandAttack) {
    qvtest::Headless headless;
    CardGame game;
    QVCreature* swordsman = game.Group(game.Blue(), 4, 4, 1)->GetFirstCreature();
    // Set to 7 so that the loss of five shows as a plain subtraction, 7 - 5 = 2, without reaching
    // zero.
    swordsman->SetMelee(7);
    const int missile = swordsman->GetMissile();
    ASSERT_TRUE(game.CastOn(1070, game.Red(), swordsman));
    EXPECT_EQ(swordsman->GetMelee(), 2);
    EXPECT_EQ(swordsman->GetMissile(), missile);
    // The last two arguments of Group are the numbers of swordsmen and archers, so this group
    // holds one archer without a hand attack.
    QVCreature* archer = game.Group(game.Blue(), 6, 6, 0, 1)->GetFirstCreature();
    // The probe is never cast. It asks the card's own requirement check, whose answer 4 is a
    // refusal, and the line after it confirms that a real cast is turned down as well.
    SpellRef probe(CreateSpell(1070, game.Red()));
    static_cast<QVCreatureSpell*>(probe.get())->SetCreature(archer);
    EXPECT_EQ(probe->CheckRequirements(), 4);
    EXPECT_FALSE(game.CastOn(1070, game.Red(), archer));
}

// --- Meditation

// The live spells of a number on a creature.
int Carries(QVCreature* creature, int number) {
    // Dead nodes can still be in the list and a node may have no spell, so both are tested before
    // the number is read. Each match adds 1 through the bool, which lets a caller tell a doubled
    // helper from a single one.
    int n = 0;
    for (CSpellNode* node = creature->GetSpellList(); node; node = node->Next())
        n += !node->IsDead() && node->Spell() && node->Spell()->GetNumber() == number;
    return n;
}

// A fresh cast pins the group once; the group's copies that are not fresh
// (every one but the first, or all of them when cast again) give the level
// only.
TEST(GildmoorMeditation, RaisesTheGroupsLevelAndAFreshCastPinsItForOneTurn) {
    qvtest::Headless headless;
    // Both ways of casting run in a new game, so levels and pins from the first pass can't leak
    // into the second.
    for (bool fresh : {true, false}) {
        SCOPED_TRACE(fresh);
        CardGame game;
        CGroup* group = game.Group(game.Red(), 4, 4, 1, 1);
        std::vector<QVCreature*> creatures = group->Walk();
        std::vector<int> levels;
        for (QVCreature* c : creatures) levels.push_back(c->GetLevel());
        if (fresh) {
            ASSERT_TRUE(game.CastOn(1066, game.Red(), group));
        } else {
            for (QVCreature* c : creatures) {
                // Imitates a cast that is not fresh: each creature gets its own card, marked as a
                // copy and sent to the kernel with kRecastMark. Going through CastOn would be a
                // fresh cast and would add the pin.
                auto* copy = static_cast<CInfectiousCreatureSpell*>(CreateSpell(1066, game.Red()));
                copy->SetCopy(true);
                copy->SetCreature(c);
                ASSERT_TRUE(game.kernel.CastSpell(copy, kRecastMark, copy));
            }
        }
        for (size_t i = 0; i < creatures.size(); ++i) {
            EXPECT_EQ(creatures[i]->GetLevel(), levels[i] + 1) << i;
            EXPECT_EQ(Carries(creatures[i], 1066), 1) << i;
            EXPECT_EQ(Carries(creatures[i], 4366), fresh ? 1 : 0) << i;
        }
        // The pin decides this at once, before a turn has run: a freshly cast group can't move and
        // the other one can.
        EXPECT_EQ(group->CanMoveTo(game.At(4, 4), game.At(4, 5)), !fresh);
        game.RunTurn();
        EXPECT_TRUE(group->CanMoveTo(game.At(4, 4), game.At(4, 5))) << "one turn only";
        // Still exactly one above the recorded level after the turn, so the level neither falls
        // away with the pin nor is added a second time.
        for (size_t i = 0; i < creatures.size(); ++i)
            EXPECT_EQ(creatures[i]->GetLevel(), levels[i] + 1) << "the level stays";
    }
}

TEST(GildmoorMeditation, APlannedMoveIsCancelled) {
    qvtest::Headless headless;
    CardGame game;
    CGroup* group = game.Group(game.Red(), 4, 4, 1);
    CompleteGroupMoveTo(group, game.At(4, 5));
    // Proves that a move was really planned. Without it, the group staying on (4, 4) would say
    // nothing about the card.
    ASSERT_TRUE(group->PeekMove());
    ASSERT_TRUE(game.CastOn(1066, game.Red(), group));
    game.RunTurn();
    EXPECT_EQ(group->GetSquare(), game.At(4, 4));
}

// --- Octagon of Force

TEST(GildmoorOctagonOfForce, EveryEnteringGroupWithARecruitGetsAVisibleCubeAndMonstersNothing) {
    qvtest::Headless headless;
    CardGame game;
    CSpell* octagon = game.CastOn(1067, game.Red(), static_cast<CSpellTarget*>(game.At(5, 5)));
    ASSERT_TRUE(octagon);
    // A monster group walks in first, then dies; two recruit groups follow.
    ASSERT_TRUE(game.CastOn(60, game.Blue(), SpellBoard::AsTarget(game.At(5, 6))));
    // Card 60 is cast here for the monster group it puts on the square. The next assertion makes
    // sure these are monsters, since recruits would get the cube.
    CGroup* monsters = game.At(5, 6)->GetGroup();
    ASSERT_TRUE(monsters && monsters->GetFirstCreature()->IsMonster());
    int zooms = game.ui.Count("ShowSpellZoom");
    CompleteGroupMoveTo(monsters, game.At(5, 5));
    game.RunTurn();
    ASSERT_EQ(monsters->GetSquare(), game.At(5, 5));
    EXPECT_EQ(Carries(monsters->GetFirstCreature(), 33), 0);
    EXPECT_EQ(game.ui.Count("ShowSpellZoom"), zooms) << "nothing shown";
    // The square has to be empty before the recruits come, so the monsters are killed and a turn
    // is run to clear them away. The assertion below stops the test if the square is still
    // occupied.
    for (QVCreature* c : monsters->Walk()) c->Kick(nullptr, nullptr, 3);
    game.RunTurn();
    ASSERT_FALSE(game.At(5, 5)->GetGroup());
    // Blue walks in from the left and Red from the right. Red owns the octagon, so the second pass
    // shows that the owner's own recruits are caught too.
    for (auto [player, x] : {std::pair{game.Blue(), 4}, std::pair{game.Red(), 6}}) {
        SCOPED_TRACE(x);
        CGroup* recruits = game.Group(player, x, 5, 1);
        CompleteGroupMoveTo(recruits, game.At(5, 5));
        // Counted anew for each group, just before the turn in which it arrives, so that earlier
        // zooms don't satisfy the check.
        zooms = game.ui.Count("ShowSpellZoom");
        game.RunTurn();
        ASSERT_EQ(recruits->GetSquare(), game.At(5, 5));
        EXPECT_GT(game.ui.Count("ShowSpellZoom"), zooms);
        QVCreature* first = recruits->GetFirstCreature();
        ASSERT_EQ(Carries(first, 33), 1);
        for (CSpellNode* node = first->GetSpellList(); node; node = node->Next())
            if (!node->IsDead() && node->Spell() && node->Spell()->GetNumber() == 33)
                EXPECT_TRUE(node->Spell()->GetEnchantFlag()) << "visible";
        EXPECT_FALSE(recruits->CanMoveTo(game.At(5, 5), game.At(5, 4))) << "bound";
        // The octagon is not used up by the first group, which the second pass depends on.
        EXPECT_TRUE(octagon->IsInEffect());
        // Out of the way of the next group.
        first->Kick(nullptr, nullptr, 3);
        game.RunTurn();
        ASSERT_FALSE(game.At(5, 5)->GetGroup());
    }
}

// --- Xenological Study

TEST(GildmoorXenologicalStudy, RefusesItsOwnersSummoningsForThreeTurnsThenGivesWill) {
    qvtest::Headless headless;
    // Mode 0 is a fresh cast and kRecastMark one that is not. Both must refuse summonings, but the
    // bonus and its zoom belong to the fresh cast.
    for (int mode : {0, kRecastMark}) {
        SCOPED_TRACE(mode);
        CardGame game;
        CSpell* study = CreateSpell(1071, game.Red());
        study->SetTarget(&game.world);
        ASSERT_TRUE(game.Cast(study, mode));
        // Keeps a reference to the study, so that it can still be asked whether it has ended after
        // the turns have run.
        SpellRef held(study);
        // Probes: a summoning of each player, and another of the owner's spells.
        auto probe = [&](int number, CPlayer* caster) {
            SpellRef spell(CreateSpell(number, caster));
            spell->SetTarget(static_cast<CSpellTarget*>(game.At(6, 6)));
            ReasonList reasons;
            // Asks the study directly, without casting the probe. The answer 4 refuses and adds
            // the card's name to the reasons, and 5 lets the spell pass with no reason given.
            const int answer = study->OnAllowEnchant(spell.get(), &reasons);
            return std::make_pair(answer, reasons);
        };
        EXPECT_EQ(probe(1008, game.Red()), std::make_pair(4, ReasonList{"Xenological Study"}));
        EXPECT_EQ(probe(1008, game.Blue()), std::make_pair(5, ReasonList{}));
        EXPECT_EQ(probe(1009, game.Red()), std::make_pair(5, ReasonList{}));
        int zooms = 0;
        for (int turn = 0; turn < 3; ++turn) {
            SCOPED_TRACE(turn);
            EXPECT_FALSE(
                game.CastOn(1008, game.Red(), static_cast<CSpellTarget*>(game.At(5 + turn, 5))));
            EXPECT_TRUE(OnWorld(game, 4367).empty());
            // Overwritten on each turn, so after the loop it holds the count from just before the
            // third turn, the one in which the study ends.
            zooms = game.ui.Count("ShowSpellZoom");
            game.RunTurn();
        }
        EXPECT_TRUE(study->HasEnded());
        std::vector<CSpell*> bonus = OnWorld(game, 4367);
        EXPECT_EQ(game.ui.Count("ShowSpellZoom"), zooms + (mode == 0 ? 1 : 0));
        EXPECT_TRUE(game.CastOn(1008, game.Red(), static_cast<CSpellTarget*>(game.At(9, 9))));
        if (mode != 0) {
            EXPECT_TRUE(bonus.empty()) << "a cast that is not fresh leaves no bonus";
            continue;
        }
        ASSERT_EQ(bonus.size(), 1u);
        EXPECT_EQ(bonus[0]->GetOwner(), game.Red());
        EXPECT_FALSE(bonus[0]->GetRevealFlag());
        std::map<int, int> red = ManaOf(game, game.Red()), blue = ManaOf(game, game.Blue());
        for (int sphere : CSpellCost::kSpheres) {
            // The bonus turns one mana of sphere 16 into 3 for its owner and leaves the other
            // spheres, and all of Blue's, at 1.
            EXPECT_EQ(red[sphere], sphere == kWill ? 3 : 1) << sphere;
            EXPECT_EQ(blue[sphere], 1) << sphere;
        }
        game.RunTurn();
        EXPECT_EQ(OnWorld(game, 4367).size(), 1u) << "it lasts";
    }
}

} // namespace
