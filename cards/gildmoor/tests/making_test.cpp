// The Gildmoor Making cards cast in the fixture game, with turns run.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "cards/gildmoor/body_death_layers.h"
#include "cards/gildmoor/making.h"
#include "cards/gildmoor/tests/gildmoor_test_support.h"
#include "cards/gildmoor/tests/life_test_support.h"
#include "foundation/randomizer.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/model_rules.h"
#include "model/rules_groups.h"
#include "model/square.h"
#include "model/tests/log_capture.h"
#include "model/town.h"
#include "model/vocabulary.h"
#include "spells/basic_helpers.h"
#include "spells/spell.h"
#include "spells/spell_cost.h"
#include "spells/spell_links.h"
#include "spells/spell_registry.h"
#include "testsupport/card_game.h"
#include "testsupport/card_identities.h"
#include "testsupport/card_test_support.h"

namespace {

using qvtest::CardGame;

// The house numbers go first into CSpellCost::Set, and the scoped catalogue costs take them as
// their second value.
constexpr int kMaking = 1, kLife = 2;
// Each sphere has a bit of its own, and these values are the keys that SetCount and GetCount take.
// In the Theralda test Clarity and World are the Life spheres, Order and Will the Making ones.
constexpr int kOrder = 1, kWill = 16, kClarity = 4, kWorld = 32;

using gildmoor::Town;

// The return type turns the square into a CSpellTarget*, as the static_casts do where the world is
// the target.
CSpellTarget* SquareTarget(CardGame& g, int x, int y) {
    return g.At(x, y);
}

using gildmoor::CountOn;

// Every TEST_F gets a new game, so casts and towns never carry over between tests. The headless
// object comes first because members are built in this order, which has it in place before the
// game and keeps it until the game is gone. Tests that must set catalogue costs first, choose the
// client or run several games use plain TEST and build their own CardGame.
struct GildmoorMaking : ::testing::Test {
    qvtest::Headless headless;
    CardGame game;
};

// The last column follows what the tests below cast on: 1056 and 1063 share 64 and go on town
// squares, 1057 and 1062 share 128 and go on the world, 1059 and 1061 share 1 and go on a single
// creature.
TEST_F(GildmoorMaking, EveryCardAnswersItsNumberNameTypeAndTarget) {
    qvtest::ExpectCardIdentities(game.Red(), {{1056, "Appeal to Hope", 2, 64},
                                              {1057, "Boret'hu's Influence", 4, 128},
                                              {1058, "Dwarven Airship", 4, 12},
                                              {1059, "Field Armorer", 3, 1},
                                              {1060, "Natural Defenses", 2, 16},
                                              {1061, "Pinnacle of Order", 3, 1},
                                              {1062, "Quantum Mechanic", 2, 128},
                                              {1063, "Theralda Glaivesforge", 5, 64}});
    SpellRef armorer(CreateSpell(1059, game.Red()));
    EXPECT_EQ(armorer->GetHelperId(), 4365);
    SpellRef defenses(CreateSpell(1060, game.Red()));
    EXPECT_EQ(defenses->GetHelperId(), 4105);
    SpellRef pinnacle(CreateSpell(1061, game.Red()));
    EXPECT_TRUE(pinnacle->IsStackable());
    // These starting turns are the base for the countdowns checked further down: the Influence
    // ends after two turns and each airship copy starts at 10.
    for (int n : {1057, 1058}) {
        SpellRef card(CreateSpell(n, game.Red()));
        EXPECT_EQ(card->GetRemainingTurns(), n == 1057 ? 2 : 10) << n;
    }
    struct Helper {
        int number, identity;
        // Identity 0 is what 4363 must give here, made on its own; the one on Theralda's hero
        // answers 1063.
        bool enchant;
    } helpers[] = {{4363, 0, false}, {4364, 0, false}, {4365, 1059, true}};
    for (const Helper& h : helpers)
        gildmoor::ExpectHelperSpell(game.Red(), h.number, h.identity, h.enchant);
}

// --- Theralda Glaivesforge

TEST_F(GildmoorMaking, TheraldaIsRefusedOnAnOpponentsStructureAndBesideAFullGroup) {
    Town(game, 3, 3, game.Blue());
    Town(game, 5, 5, game.Red());
    Town(game, 7, 7, game.Red());
    game.Group(game.Red(), 5, 5, 8);
    game.Group(game.Red(), 7, 7, 7);
    struct Case {
        int x;
        // Answer 5 lets the card be cast and 4 refuses it. Blue's town at 3 gives 4, red's own
        // town with a full group of 8 at 5 gives 4 too, and the 7 creatures at 7 leave one place
        // for the hero, so 5.
        int answer;
    } cases[] = {{3, 4}, {5, 4}, {7, 5}};
    for (const Case& c : cases) {
        SpellRef card(CreateSpell(1063, game.Red()));
        card->SetTarget(game.At(c.x, c.x));
        EXPECT_EQ(card->CheckRequirementsOn(game.At(c.x, c.x)), c.answer) << c.x;
    }
}

// A card in the red player's hand with an own cost; house and counts by sphere.
SpellRef HandCard(CardGame& g, CPlayer* owner, int number, int house,
                  std::initializer_list<std::pair<int, int>> counts) {
    // Set fixes the house with both its counts at zero, then each pair fills one sphere. A card
    // can thus hold a sphere outside its own house, as the Life card with Order does.
    SpellRef card(CreateSpell(number, owner));
    CSpellCost cost;
    cost.Set(house, 0, 0);
    for (auto [sphere, n] : counts) cost.SetCount(sphere, n);
    card->SetCost(cost);
    card->SetState(CSpell::kInHand);
    return card;
}

// The same three cards are priced before the cast, while the hero lives and after his end, so each
// change in price can be put down to the hero alone.
TEST_F(GildmoorMaking, TheraldaMakesARankTwoMakingSwordsmanHeroThatCheapensOtherHousesMakingMana) {
    Town(game, 6, 6, game.Red());
    // A Life card of red using Order, a Making card of red, and blue's Life card.
    SpellRef life =
        HandCard(game, game.Red(), 1050, kLife, {{kClarity, 2}, {kWorld, 1}, {kOrder, 1}});
    SpellRef making = HandCard(game, game.Red(), 1057, kMaking, {{kOrder, 2}, {kWill, 1}});
    SpellRef theirs =
        HandCard(game, game.Blue(), 1050, kLife, {{kClarity, 2}, {kWorld, 1}, {kOrder, 1}});
    // The effective cost is asked for anew at every call, in the order Clarity, World, Order,
    // Will. Keeping one CSpellCost instead would hide the change that the hero brings.
    auto counts = [](CSpell* s) {
        CSpellCost c = s->GetEffectiveCost();
        return std::vector<int>{c.GetCount(kClarity), c.GetCount(kWorld), c.GetCount(kOrder),
                                c.GetCount(kWill)};
    };
    ASSERT_EQ(counts(life.get()), (std::vector<int>{2, 1, 1, 0}));

    // The count covers the whole game so far, so it is read just before the cast and only growth
    // is required, not an exact number of refreshes.
    const int refreshes = game.ui.Count("RefreshGroupBar");
    CSpell* card = game.CastOn(1063, game.Red(), SquareTarget(game, 6, 6));
    ASSERT_TRUE(card);
    EXPECT_GT(game.ui.Count("RefreshGroupBar"), refreshes) << "the owner's hand is repriced";
    CGroup* group = game.At(6, 6)->GetGroup();
    ASSERT_TRUE(group);
    ASSERT_EQ(group->CountLiving(), 1);
    QVCreature* hero = group->GetFirstCreature();
    EXPECT_EQ(hero->GetHouseBit(), 4);
    EXPECT_EQ(hero->GetKind(), 1);      // a swordsman
    EXPECT_EQ(hero->GetKillState(), 3); // promoted: rank 2
    // The helper on the hero carries the card's number, and the hero's inspection must lead to the
    // same card.
    CSpell* helper = hero->FindSpell(4363);
    ASSERT_TRUE(helper);
    EXPECT_EQ(helper->GetIdentityNumber(), 1063);
    EXPECT_EQ(hero->GetInspectionCardId(), 1063);
    std::string tile;
    helper->AlterRecruitTile(&tile);
    EXPECT_EQ(tile, "nations\\heroes\\1063\\");

    // Clarity goes from 2 to 1 and World from 1 to 0. Order stays at 1 even though this card uses
    // it, since it is no Life sphere.
    EXPECT_EQ(counts(life.get()), (std::vector<int>{1, 0, 1, 0})) << "one less of each Life sphere";
    EXPECT_EQ(counts(making.get()), (std::vector<int>{0, 0, 2, 1})) << "Making keeps its cost";
    EXPECT_EQ(counts(theirs.get()), (std::vector<int>{2, 1, 1, 0})) << "the opponent's keeps it";

    // Once per game, for either player.
    Town(game, 8, 8, game.Blue());
    // The square is blue's own empty town, which would do for a first cast, so the refusal comes
    // from red's earlier Theralda.
    EXPECT_FALSE(game.CastOn(1063, game.Blue(), SquareTarget(game, 8, 8)));
    EXPECT_FALSE(game.At(8, 8)->GetGroup());

    // The hero's end restores the costs and reprices the hand again.
    const int ended = game.ui.Count("RefreshGroupBar");
    // A turn is run between the kick and the next look at the prices, so the test asks for the old
    // cost by the end of that turn and not at the kick itself.
    hero->Kick(nullptr, nullptr, 1);
    game.RunTurn();
    EXPECT_EQ(counts(life.get()), (std::vector<int>{2, 1, 1, 0}));
    EXPECT_GT(game.ui.Count("RefreshGroupBar"), ended);
}

// --- Appeal to Hope

TEST_F(GildmoorMaking, AppealToHopeIsRefusedOnAnotherPlayersStructureAndOnAnOccupiedOne) {
    Town(game, 3, 3, game.Blue());
    Town(game, 5, 5, game.Red());
    Town(game, 7, 7, game.Red());
    game.Group(game.Red(), 5, 5, 1);
    struct Case {
        int x;
        // Red's own empty town at 7 is the one that passes. At 5 a single recruit is enough to
        // refuse the garrison, whereas Theralda may still join a group of 7.
        bool cast;
    } cases[] = {{3, false}, {5, false}, {7, true}};
    for (const Case& c : cases) {
        SpellRef card(CreateSpell(1056, game.Red()));
        card->SetTarget(game.At(c.x, c.x));
        EXPECT_EQ(card->CheckRequirementsOn(game.At(c.x, c.x)) == 5, c.cast) << c.x;
    }
}

TEST_F(GildmoorMaking, AppealToHopeRaisesANeutralImmobileGarrisonOfAppellants) {
    Town(game, 6, 6, game.Red());
    ASSERT_TRUE(game.CastOn(1056, game.Red(), SquareTarget(game, 6, 6)));
    CGroup* group = game.At(6, 6)->GetGroup();
    ASSERT_TRUE(group);
    EXPECT_EQ(group->GetController(), game.Neutral());
    std::vector<QVCreature*> creatures = group->Walk();
    ASSERT_EQ(creatures.size(), 8u);
    // Position decides the kind: places 0 to 3 hold swordsmen and 4 to 7 archers, so the order of
    // the filling is checked along with the numbers.
    for (std::size_t i = 0; i < creatures.size(); ++i) {
        SCOPED_TRACE(i);
        QVCreature* c = creatures[i];
        EXPECT_EQ(c->GetHouseBit(), 2048);
        EXPECT_EQ(c->GetKind(), i < 4 ? 1 : 2); // swordsmen, then archers
        EXPECT_EQ(FirstProperName(c), "Appellant of Hope");
        EXPECT_EQ(c->GetInspectionCardId(), 1056);
        EXPECT_TRUE(c->FindSpell(4254));
    }
    // The helper may sit on the group or on its first creature; either place passes.
    EXPECT_TRUE(group->FindSpell(4259) || creatures[0]->FindSpell(4259));
    // It never moves.
    game.RunTurn();
    game.RunTurn();
    // Comparing the group pointer shows that the square is still held and that the same group
    // holds it.
    EXPECT_EQ(game.At(6, 6)->GetGroup(), group);
}

// A recruit the filling cannot make stops it: the neutral player buries that
// one refused recruit and nothing later is tried, yet the group keeps what
// it has and still gets its helpers. Paranoia lets the empty group take its
// first swordsman and refuses the second; Volunteers brings an archer with
// each swordsman, so the garrison's first archer finds the group full.
TEST(GildmoorAppealToHope, ARefusedRecruitStopsTheFillingAndTheHelpersStillCome) {
    qvtest::Headless headless;
    struct Case {
        int world;
        std::vector<int> kinds; // 1 swordsman, 2 archer
        // With 849, four swordsmen each bring an archer, which makes 4 x 2 = 8 and fills the
        // group, so the refused recruit is an archer, kind 2. With 839 the second swordsman is
        // refused, kind 1.
        int refusedKind;
    } cases[] = {{839, {1}, 1}, {849, {1, 2, 1, 2, 1, 2, 1, 2}, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.world);
        // Each case needs its own game, or the world spell of the first would still act on the
        // second.
        CardGame game;
        Town(game, 6, 6, game.Red());
        ASSERT_TRUE(game.CastOn(c.world, game.Blue(), static_cast<CSpellTarget*>(&game.world)));
        // Player 2 is the neutral player. The graveyard is held by reference, so it shows the
        // burial made by the later cast, while its size is copied now for comparison.
        const std::vector<CGroup*>& graveyard = game.kernel.Player(2)->GetGraveyard();
        const std::size_t buried = graveyard.size();

        ASSERT_TRUE(game.CastOn(1056, game.Red(), SquareTarget(game, 6, 6)));
        ASSERT_EQ(graveyard.size(), buried + 1) << "one refused recruit, none tried after it";
        // The newest burial is at the back, so this is the recruit that the garrison could not
        // take.
        QVCreature* refused = graveyard.back()->GetFirstCreature();
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->GetHouseBit(), 2048);
        EXPECT_EQ(refused->GetKind(), c.refusedKind);

        CGroup* group = game.At(6, 6)->GetGroup();
        ASSERT_TRUE(group);
        EXPECT_EQ(group->GetController(), game.Neutral());
        std::vector<QVCreature*> creatures = group->Walk();
        ASSERT_FALSE(creatures.empty());
        std::vector<int> kinds;
        for (QVCreature* creature : creatures) {
            kinds.push_back(creature->GetKind());
            EXPECT_EQ(creature->GetHouseBit(), 2048);
            EXPECT_EQ(FirstProperName(creature), "Appellant of Hope");
            EXPECT_EQ(creature->GetInspectionCardId(), 1056);
            EXPECT_TRUE(creature->FindSpell(4254));
        }
        EXPECT_EQ(kinds, c.kinds);
        EXPECT_TRUE(group->FindSpell(4259) || creatures[0]->FindSpell(4259));
        game.RunTurn();
        EXPECT_EQ(game.At(6, 6)->GetGroup(), group);
        // The count must still match after a turn, which shows that the filling is not taken up
        // again later.
        EXPECT_EQ(group->CountLiving(), static_cast<int>(c.kinds.size()));
    }
}

// --- Natural Defenses, Pinnacle of Order and Quantum Mechanic

TEST_F(GildmoorMaking, NaturalDefensesPavesMountainBesideTheCastersStructureOnly) {
    Town(game, 5, 5, game.Red());
    Town(game, 9, 9, game.Blue());
    struct Case {
        int x, y;
        // The square (5,6) shares a side with red's town at (5,5) and is paved. (6,6) touches it
        // only at a corner, and (9,8) lies beside blue's town while red casts, so both are refused
        // and keep their terrain.
        bool cast;
    } cases[] = {{5, 6, true}, {6, 6, false}, {9, 8, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.y);
        const int before = game.At(c.x, c.y)->GetTerrainKind();
        EXPECT_EQ(game.CastOn(1060, game.Red(), SquareTarget(game, c.x, c.y)) != nullptr, c.cast);
        EXPECT_EQ(game.At(c.x, c.y)->GetTerrainKind(), c.cast ? 3 : before);
    }
    // Already Mountain: nothing more is paved.
    const int helpers = CountOn(game.At(5, 6), 4105);
    // Whether this cast succeeds is left open on purpose; what counts is that the terrain and the
    // number of helpers stay as they were.
    game.CastOn(1060, game.Red(), SquareTarget(game, 5, 6));
    EXPECT_EQ(game.At(5, 6)->GetTerrainKind(), 3);
    EXPECT_EQ(CountOn(game.At(5, 6), 4105), helpers);
}

TEST(GildmoorPinnacleOfOrder, GivesArmourStacksAndComesBackOnTheOrderSphere) {
    qvtest::Headless headless;
    // The price must be in the catalogue before SetCostFromCatalogue reads it below, as the test
    // binary loads no catalogue of its own.
    gildmoor::ScopedCatalogueCost cost{1061, kMaking, 2, 0};
    CardGame game;
    QVCreature* recruit = game.Group(game.Red(), 4, 4, 1)->GetFirstCreature();
    const int armour = recruit->GetArmor();
    // The card is made by hand here, not through CastOn with a number, so that it can take its
    // catalogue cost before it is cast.
    CSpell* card = CreateSpell(1061, game.Red());
    card->SetCostFromCatalogue(0);
    static_cast<QVCreatureSpell*>(card)->SetCreature(recruit);
    ASSERT_TRUE(game.Cast(card));
    EXPECT_EQ(recruit->GetArmor(), armour + 1);
    CSpell* copy = game.kernel.Hand().SpellAt(0);
    ASSERT_TRUE(copy && copy->GetNumber() == 1061);
    EXPECT_EQ(dynamic_cast<IHasTokens*>(copy)->GetTokens(), 2);
    // The copy that comes back to the hand asks for 3 Order where the catalogue price has 2, so it
    // is one dearer than the card just cast.
    EXPECT_EQ(copy->GetOwnCost().GetCountOf(kOrder), 3);
    EXPECT_EQ(copy->GetOwnCost().GetHouse(), kMaking);
    // A second one stacks on the same recruit.
    ASSERT_TRUE(game.CastOn(1061, game.Red(), recruit));
    // The second card adds its own point, so the total is two above the armour read before the
    // first cast.
    EXPECT_EQ(recruit->GetArmor(), armour + 2);
}

TEST(GildmoorQuantumMechanic, EachClientPutsItsOwnDecksSingleSphereCardsFirstNeverForNeutral) {
    qvtest::Headless headless;
    // 9701 and 9703 single-sphere, 9702 and 9704 of two spheres.
    gildmoor::ScopedCatalogueCost a(9701, kMaking, 2, 0), b(9702, kMaking, 1, 1),
        c(9703, kLife, 0, 2), d(9704, kLife, 1, 1);
    // A card counts as single-sphere when one of its two counts is zero, whichever it is: 9701 has
    // 2 and 0, 9703 has 0 and 2. Rows with either player as caster expect the same deck, because
    // the local deck is sorted whoever casts.
    struct Case {
        bool localRed;
        int caster; // 0 red, 1 blue, 2 neutral
        std::vector<int> after;
    } cases[] = {
        // The queued 9704 joins in front first, so it leads the two-sphere cards.
        {true, 0, {9701, 9703, 9704, 9702}},
        {true, 1, {9701, 9703, 9704, 9702}},
        {false, 0, {9701, 9703, 9704, 9702}},
        {true, 2, {9704, 9702, 9701, 9703}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.caster);
        CardGame game(12345, k.localRed);
        gildmoor::ScopedLocalDeck deck(game, {9702, 9701, 9703});
        // With 9704 in front the deck reads 9704, 9702, 9701, 9703. The sorting moves 9701 and
        // 9703 forward and keeps the order inside both halves, giving 9701, 9703, 9704, 9702. The
        // neutral row expects the unsorted order.
        deck.deck.PutOnTop(9704, 3);
        CPlayer* caster = k.caster == 2 ? game.Neutral() : game.kernel.GetPlayer(k.caster);
        // The sorting touches only one client's own deck, so it must take no shared draw; a draw
        // there could set the two clients' random sequences apart.
        const auto draws = game.context.SharedRandomizer()->GetDrawCount();
        qvtest::LogCapture log(7);
        // The neutral card is executed directly instead of going through CastOn, so this case
        // checks the effect's own answer to a neutral owner.
        if (k.caster == 2) {
            SpellRef card(CreateSpell(1062, caster));
            card->Execute();
        } else {
            ASSERT_TRUE(game.CastOn(1062, caster, static_cast<CSpellTarget*>(&game.world)));
        }
        EXPECT_EQ(deck.Cards(), k.after);
        EXPECT_EQ(log.Starting("partition, before: ").size(), k.caster == 2 ? 0u : 1u);
        EXPECT_EQ(log.Starting("partition, after : ").size(), k.caster == 2 ? 0u : 1u);
        EXPECT_EQ(game.context.SharedRandomizer()->GetDrawCount(), draws);
    }
}

// With no cards there is nothing to sort, yet the cast must succeed and write each line exactly
// once.
TEST(GildmoorQuantumMechanic, AnEmptyDeckStillLogsBothLines) {
    qvtest::Headless headless;
    CardGame game;
    gildmoor::ScopedLocalDeck deck(game, {});
    qvtest::LogCapture log(7);
    ASSERT_TRUE(game.CastOn(1062, game.Red(), static_cast<CSpellTarget*>(&game.world)));
    EXPECT_EQ(log.Starting("partition, before: ").size(), 1u);
    EXPECT_EQ(log.Starting("partition, after : ").size(), 1u);
}

// --- Boret'hu's Influence

// A card's catalogue name for a scope (the test binary reads no catalogue).
class ScopedCatalogueName {
public:
    // The old name is copied in the initializer list, before the body overwrites it.
    // GetOrCreateEntry adds an entry for a number that has none, and that entry stays when the
    // scope ends, with the name it had at first.
    ScopedCatalogueName(int number, const std::string& name)
        : m_number(number), m_saved(GetCardDataManager().GetOrCreateEntry(number).record.name) {
        GetCardDataManager().GetOrCreateEntry(number).record.name = name;
    }
    // The entry is looked up again by number, so no reference into the catalogue has to stay valid
    // during the scope.
    ~ScopedCatalogueName() {
        GetCardDataManager().GetOrCreateEntry(m_number).record.name = m_saved;
    }
    // A copy would write the saved name back a second time, perhaps after another scope had set
    // its own.
    ScopedCatalogueName(const ScopedCatalogueName&) = delete;
    ScopedCatalogueName& operator=(const ScopedCatalogueName&) = delete;

private:
    int m_number;
    std::string m_saved;
};

TEST(GildmoorBorethusInfluence,
     NotedSpellsGoToTheBottomOfTheirOwnersDeckOnTheOwnersClientForTwoTurns) {
    qvtest::Headless headless;
    for (bool localRed : {true, false}) {
        SCOPED_TRACE(localRed);
        CardGame game(12345, localRed);
        gildmoor::ScopedLocalDeck deck(game, {9801});
        ScopedCatalogueName name(1061, "Pinnacle of Order");
        // Blue casts the Influence; red's Pinnacle is noted on red's client.
        CSpell* influence = game.CastOn(1057, game.Blue(), static_cast<CSpellTarget*>(&game.world));
        // The chat so far is then taken and dropped, so the next TakeChat holds only what follows
        // the Influence.
        ASSERT_TRUE(influence);
        gildmoor::TakeChat(game);
        QVCreature* recruit = game.Group(game.Red(), 4, 4, 1)->GetFirstCreature();
        ASSERT_TRUE(game.CastOn(1061, game.Red(), recruit));
        const std::vector<std::string> chat = gildmoor::TakeChat(game);
        if (localRed) {
            EXPECT_EQ(deck.Cards(), (std::vector<int>{9801, 1061}));
            ASSERT_EQ(chat.size(), 1u);
            // rfind from position 0 compared with 0 tests the start of the line only; whatever
            // follows that sentence is left open.
            EXPECT_EQ(
                chat[0].rfind("Pinnacle of Order has been added to the bottom of your deck.", 0),
                0u)
                << chat[0];
        } else {
            // On blue's client the local deck is not the deck of the Pinnacle's owner, so it keeps
            // its one card and no chat line appears.
            EXPECT_EQ(deck.Cards(), (std::vector<int>{9801}));
            EXPECT_TRUE(chat.empty());
        }
        // Two turns, then it ends; later casts are not copied.
        game.RunTurn();
        EXPECT_FALSE(influence->HasEnded());
        game.RunTurn();
        EXPECT_TRUE(influence->HasEnded());
        ASSERT_TRUE(game.CastOn(1061, game.Red(), recruit));
        // Had the ended Influence still noted the cast, red's client would hold 3 cards here
        // instead of 2.
        EXPECT_EQ(deck.Cards().size(), localRed ? 2u : 1u);
    }
}

// --- Dwarven Airship

TEST_F(GildmoorMaking, DwarvenAirshipIsRefusedOnAnEnemyGroupAndFlies) {
    CGroup* enemy = game.Group(game.Blue(), 3, 3, 2);
    EXPECT_FALSE(game.CastOn(1058, game.Red(), enemy));
    CGroup* group = game.Group(game.Red(), 5, 5, 2);
    ASSERT_TRUE(game.CastOn(1058, game.Red(), group));
    // Casting on the group gives each creature a copy of its own, with its own count of turns.
    for (QVCreature* c : group->Walk()) {
        ASSERT_TRUE(c->FindSpell(1058));
        EXPECT_EQ(c->FindSpell(1058)->GetRemainingTurns(), 10);
    }
    // The abilities are asked for one bit at a time, so a failure names the missing one.
    for (int bit : {32, 1, 2, 4, 8, 16}) {
        SCOPED_TRACE(bit);
        EXPECT_TRUE(group->GetFirstCreature()->HasWalkAbility(bit));
    }
}

TEST_F(GildmoorMaking, DwarvenAirshipResetsOnAStructureAndKicksTheWholeGroupWhenItRunsOut) {
    Town(game, 6, 5, game.Red());
    CGroup* group = game.Group(game.Red(), 5, 5, 3);
    ASSERT_TRUE(game.CastOn(1058, game.Red(), group));
    // The creatures are listed once at the start, so the same ones can be asked again after the
    // group has been kicked.
    std::vector<QVCreature*> creatures = group->Walk();
    for (int i = 0; i < 4; ++i) game.RunTurn();
    // Four turns from 10 leave 6.
    EXPECT_EQ(creatures[0]->FindSpell(1058)->GetRemainingTurns(), 6);
    // One copy behind: the landing resets it too.
    creatures[1]->FindSpell(1058)->SetRemainingTurns(3);
    CompleteGroupMoveTo(group, game.At(6, 5));
    game.RunTurn(); // landed (10), then the commence counts one down
    ASSERT_EQ(game.At(6, 5)->GetGroup(), group);
    for (QVCreature* c : creatures) EXPECT_EQ(c->FindSpell(1058)->GetRemainingTurns(), 9);
    CompleteGroupMoveTo(group, game.At(7, 5)); // off the structure: no reset
    game.RunTurn();
    // The count goes on from 9 to 8. Another reset would have put it at 10 and then 9, so the two
    // outcomes can be told apart.
    EXPECT_EQ(creatures[0]->FindSpell(1058)->GetRemainingTurns(), 8);
    // The first copy to run out kicks the whole group, once.
    creatures[2]->FindSpell(1058)->SetRemainingTurns(1);
    // Only the third copy is at its last turn and the others stand at 8, so their creatures can
    // die here only through the kick of the whole group.
    game.RunTurn();
    for (QVCreature* c : creatures) EXPECT_FALSE(c->IsAlive());
}

// The group spell that spread the copies stays on its owner's list, ended:
// it must neither count down nor kick.
TEST_F(GildmoorMaking, DwarvenAirshipKicksOnlyThroughACopyThatRunsOut) {
    CGroup* group = game.Group(game.Red(), 5, 5, 2);
    ASSERT_TRUE(game.CastOn(1058, game.Red(), group));
    std::vector<QVCreature*> creatures = group->Walk();
    // The copies are set far beyond the airship's usual 10 turns, so that a group spell still
    // counting down would run out within the 12 turns below while no copy does. The copies
    // themselves end at 30 - 12 = 18.
    for (QVCreature* c : creatures) c->FindSpell(1058)->SetRemainingTurns(30);
    for (int i = 0; i < 12; ++i) game.RunTurn();
    for (QVCreature* c : creatures) {
        EXPECT_TRUE(c->IsAlive());
        EXPECT_EQ(c->FindSpell(1058)->GetRemainingTurns(), 18);
    }
}

TEST_F(GildmoorMaking, DwarvenAirshipOfAGroupThatIsGoneKicksNobody) {
    CGroup* doomed = game.Group(game.Red(), 5, 5, 2);
    ASSERT_TRUE(game.CastOn(1058, game.Red(), doomed));
    doomed->KickAll(nullptr, nullptr, 3, nullptr);
    game.RunTurn(); // the collection frees the group
    // Groups made now may take the freed group's memory.
    std::vector<QVCreature*> others;
    for (CGroup* g : {game.Group(game.Red(), 7, 7, 2), game.Group(game.Blue(), 2, 2, 2)})
        for (QVCreature* c : g->Walk()) others.push_back(c);
    // Twelve turns outlast the 10 that the airship started with, so a kick left over from the lost
    // group would have come by now.
    for (int i = 0; i < 12; ++i) game.RunTurn();
    for (QVCreature* c : others) EXPECT_TRUE(c->IsAlive());
}

// --- Field Armorer

int ArmedCount(const std::vector<CGroup*>& groups) {
    // This adds up helpers, not creatures: one creature with two helpers would count twice. The
    // test below therefore also checks each creature for at most one.
    int n = 0;
    for (CGroup* g : groups)
        for (QVCreature* c : g->Walk()) n += CountOn(c, 4365);
    return n;
}

TEST_F(GildmoorMaking, FieldArmorerArmsOneSharedRandomNeighbourEachTurnForGood) {
    QVCreature* armorer = game.Group(game.Red(), 5, 5, 1)->GetFirstCreature();
    CGroup* north = game.Group(game.Red(), 5, 4, 4);
    // This group has two creatures of each kind, so with the four to the north there are eight
    // candidates.
    CGroup* east = game.Group(game.Red(), 6, 5, 2, 2);
    game.Group(game.Red(), 7, 7, 4); // not beside it
    CSpell* card = game.CastOn(1059, game.Red(), armorer);
    ASSERT_TRUE(card);
    // The armour is stored in walking order, north before east, and the index at the end of the
    // test relies on the same order.
    std::vector<int> armour;
    for (CGroup* g : {north, east})
        for (QVCreature* c : g->Walk()) armour.push_back(c->GetArmor());

    // Eight candidates: one draw.
    QVRandomizer* random = game.context.SharedRandomizer();
    int draws = random->GetDrawCount();
    // The phase is called directly, so the draw count shows this card's draw alone, without
    // whatever else a full turn might draw.
    card->OnCommencePhase();
    EXPECT_EQ(random->GetDrawCount(), draws + 1);
    EXPECT_EQ(ArmedCount({north, east}), 1);
    EXPECT_EQ(CountOn(armorer, 4365), 0);
    // Through whole turns: one more each turn, never twice on one creature.
    game.RunTurn();
    game.RunTurn();
    // One helper from the direct call and one from each of the two turns make 3.
    EXPECT_EQ(ArmedCount({north, east}), 3);
    std::size_t i = 0;
    for (CGroup* g : {north, east})
        for (QVCreature* c : g->Walk()) {
            EXPECT_LE(CountOn(c, 4365), 1);
            // Each helper is worth one point of armour, so a creature without one must still have
            // its first value.
            EXPECT_EQ(c->GetArmor(), armour[i++] + CountOn(c, 4365));
            if (CSpell* helper = c->FindSpell(4365)) {
                EXPECT_EQ(helper->GetIdentityNumber(), 1059);
                EXPECT_TRUE(helper->GetEnchantFlag());
            }
        }
}

TEST_F(GildmoorMaking, FieldArmorerWithOneCandidateArmsItWithoutADraw) {
    QVCreature* armorer = game.Group(game.Red(), 5, 5, 1)->GetFirstCreature();
    // This recruit is the only creature beside the armorer that may be armed; with one candidate
    // there is nothing to choose, so the shared randomizer must stay untouched.
    CGroup* single = game.Group(game.Red(), 5, 6, 1);
    // Enemy recruits and monsters beside it are no candidates.
    CGroup* enemy = game.Group(game.Blue(), 4, 5, 4);
    // Card 60 puts red's monsters on the square beside the armorer, which shows that belonging to
    // the caster is not enough to be a candidate.
    ASSERT_TRUE(game.CastOn(60, game.Red(), SquareTarget(game, 6, 5)));
    CGroup* monsters = game.At(6, 5)->GetGroup();
    ASSERT_TRUE(monsters && monsters->GetFirstCreature()->IsMonster());
    EXPECT_FALSE(game.CastOn(1059, game.Red(), enemy->GetFirstCreature()));
    CSpell* card = game.CastOn(1059, game.Red(), armorer);
    ASSERT_TRUE(card);
    QVRandomizer* random = game.context.SharedRandomizer();
    const int draws = random->GetDrawCount();
    card->OnCommencePhase();
    EXPECT_EQ(random->GetDrawCount(), draws);
    EXPECT_EQ(ArmedCount({single}), 1);
    EXPECT_EQ(ArmedCount({enemy, monsters}), 0);
    // Nobody left to arm: nothing, and no draw.
    card->OnCommencePhase();
    // The single recruit already has its helper and is not armed twice, so the second phase finds
    // no candidate.
    EXPECT_EQ(random->GetDrawCount(), draws);
    EXPECT_EQ(ArmedCount({single}), 1);
}

// A creature spell that keeps its creature from dying.
class SLifeline : public ESpell<QVCreatureSpell, 3, 1> {
public:
    using ESpell::ESpell;
    int GetNumber() const override { return 9702; }
    // Answering 4 at the dying keeps the creature alive, as the test below shows.
    int OnDying() override { return 4; }
};

TEST_F(GildmoorMaking, DwarvenAirshipsEndMayBeSurvivedThroughDying) {
    CGroup* group = game.Group(game.Red(), 5, 5, 3);
    ASSERT_TRUE(game.CastOn(1058, game.Red(), group));
    std::vector<QVCreature*> creatures = group->Walk();
    auto* lifeline = new SLifeline(game.Red());
    lifeline->SetCreature(creatures[1]);
    ASSERT_TRUE(game.Cast(lifeline));
    // All three copies run out in the same turn, yet the creature with the lifeline must come
    // through. The kick thus goes through each creature's dying, where a spell can still stop it,
    // and saving one does not spare the others.
    for (QVCreature* c : creatures) c->FindSpell(1058)->SetRemainingTurns(1);
    game.RunTurn();
    EXPECT_FALSE(creatures[0]->IsAlive());
    EXPECT_TRUE(creatures[1]->IsAlive()) << "saved at its dying";
    EXPECT_FALSE(creatures[2]->IsAlive());
}

} // namespace
