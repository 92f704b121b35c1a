// The Gildmoor Life cards cast in the fixture game, with the turns run.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "carddata/deck.h"
#include "cards/gildmoor/body_death_layers.h"
#include "cards/gildmoor/tests/gildmoor_test_support.h"
#include "cards/gildmoor/tests/life_test_support.h"
#include "cards/legends/tests/reveal_game.h"
#include "foundation/tests/test_log.h"
#include "kernel/game/hand.h"
#include "kernel/orders/order_packets.h"
#include "model/battle.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/group_move.h"
#include "model/recruit_factory.h"
#include "model/rules_groups.h"
#include "model/rules_players.h"
#include "model/rules_terrain.h"
#include "model/square.h"
#include "model/square_array.h"
#include "spells/spell.h"
#include "spells/spell_cost.h"
#include "spells/spell_links.h"
#include "spells/spell_registry.h"
#include "testsupport/card_game.h"
#include "testsupport/card_identities.h"
#include "testsupport/card_test_support.h"

namespace {

using qvtest::CardGame;

constexpr int kLife = 2;
// Used in two ways below: as a bit tested against each sphere, and as the key for a cost's count.
constexpr int kClarity = 4;
constexpr int kForest = 1;

// The world's unended spells of a number.
std::vector<CSpell*> OnWorld(CardGame& game, int number) {
    // The vector holds raw pointers without a reference of their own, so a test that keeps a spell
    // past its end takes a SpellRef of it first.
    std::vector<CSpell*> found;
    for (const SpellRef& s : AttachedSpells(&game.world))
        if (s->GetNumber() == number && !s->HasEnded()) found.push_back(s.get());
    return found;
}

// Ended spells are skipped even while they are still attached, so an empty result means that no
// live spell of the number is left here.
std::vector<CSpell*> OnSquare(CSquare* square, int number) {
    std::vector<CSpell*> found;
    for (const SpellRef& s : AttachedSpells(square))
        if (s->GetNumber() == number && !s->HasEnded()) found.push_back(s.get());
    return found;
}

TEST(GildmoorLife, EveryCardAnswersItsNumberNameTypeAndTarget) {
    qvtest::Headless headless;
    CardGame game;
    qvtest::ExpectCardIdentities(game.Red(), {{1048, "Adriel's Promise", 4, 128},
                                              {1049, "Court Politics", 4, 128},
                                              {1050, "Day of Mourning", 4, 128},
                                              {1051, "Faerie Glade", 3, 16},
                                              {1052, "Greater Clarity", 3, 1},
                                              {1053, "Spy at Court", 3, 64},
                                              {1054, "Standoff", 4, 128},
                                              {1055, "Strategic Withdrawals", 3, 128}});
    for (int n : {1049, 1051, 1052, 1053}) {
        SpellRef card(CreateSpell(n, game.Red()));
        EXPECT_TRUE(card->IsStackable()) << n;
    }
    for (int n : {1048, 1050, 1054, 1055}) {
        SpellRef card(CreateSpell(n, game.Red()));
        EXPECT_FALSE(card->IsStackable()) << n;
    }
    // Helpers are made with MakeHelperSpell, unlike the cards above, which go through CreateSpell.
    for (int helper : {4361, 4362}) {
        SpellRef h(MakeHelperSpell(helper, game.Red()));
        ASSERT_TRUE(h) << helper;
        EXPECT_EQ(h->GetNumber(), helper);
        EXPECT_TRUE(h->GetEnchantFlag()) << helper;
        EXPECT_TRUE(h->IsStackable()) << helper;
    }
    EXPECT_EQ(SpellRef(CreateSpell(1049, game.Red()))->GetHelperId(), 4361);
    // The glade's own helper id is 4104, not the 4362 that its forest squares carry, so tests look
    // for the square helpers by number instead of through GetHelperId.
    EXPECT_EQ(SpellRef(CreateSpell(1051, game.Red()))->GetHelperId(), 4104);
    // A helper answers with the number of the card it belongs to: 4362 gives 1051 and 4361 gives
    // 1049.
    EXPECT_EQ(SpellRef(MakeHelperSpell(4362, game.Red()))->GetIdentityNumber(), 1051);
    EXPECT_EQ(SpellRef(MakeHelperSpell(4361, game.Red()))->GetIdentityNumber(), 1049);
}

// --- The world spells that refuse: which spells each refuses, by whom and
// on what, and for how many turns.

enum class On {
    // Own and their are meant from the probe's caster, not from red, who casts the refusing card.
    // For a blue probe kOwnTown is therefore blue's town at 8,4.
    kOwnRecruit,
    kTheirRecruit,
    kOwnGroup,
    kTheirGroup,
    kOwnTown,
    kTheirTown,
    kSquare,
    kWorld
};

struct Probe {
    int card;
    bool byRed;
    On on;
    // What OnAllowEnchant must return: 4 when the card refuses the probe, 5 when it lets it pass.
    int answer;
};

// The probes need at least one with answer 4, because the test casts the first such probe through
// the kernel on each turn. The turns are the number of RunTurn calls after which the card has
// ended.
struct Refuser {
    int card;
    int turns;
    std::vector<Probe> probes;
};

// Red casts the refusing card; a probe is a card of red or blue aimed at
// one of the targets below.
struct GildmoorLifeRefusers : ::testing::TestWithParam<Refuser> {
    GildmoorLifeRefusers() {
        PlaceTown(game.At(4, 8), 0);
        PlaceTown(game.At(8, 4), 1);
        // Each group gets a swordsman and an archer, in that order. Aimed relies on this when it
        // takes the last creature for a recruit probe, since Greater Clarity accepts only an
        // archer.
        redGroup = game.Group(game.Red(), 4, 4, 1, 1);
        blueGroup = game.Group(game.Blue(), 8, 8, 1, 1);
    }
    // Does nothing for a spell that is not a QVCreatureSpell, so both group cases can call it
    // whatever the card is.
    static void Creature(CSpell* spell, CGroup* group) {
        if (auto* s = dynamic_cast<QVCreatureSpell*>(spell))
            s->SetCreature(group->GetFirstCreature());
    }
    // Builds a new spell on each call and attaches it to nothing. The caller either wraps it in a
    // SpellRef to question it or hands it to Cast, so one probe can be tried again turn after
    // turn.
    CSpell* Aimed(const Probe& p) {
        CPlayer* caster = p.byRed ? game.Red() : game.Blue();
        CPlayer* other = p.byRed ? game.Blue() : game.Red();
        CGroup* own = caster == game.Red() ? redGroup : blueGroup;
        CGroup* theirs = other == game.Red() ? redGroup : blueGroup;
        CSpell* spell = CreateSpell(p.card, caster);
        switch (p.on) {
        case On::kOwnRecruit:
            // The cast is unchecked, so a probe aimed at a recruit must name a card whose class
            // derives from QVCreatureSpell.
            static_cast<QVCreatureSpell*>(spell)->SetCreature(own->Walk().back());
            break;
        case On::kTheirRecruit:
            static_cast<QVCreatureSpell*>(spell)->SetCreature(theirs->Walk().back());
            break;
        // A group spell of the creature kind asks its creature for the group.
        case On::kOwnGroup:
            spell->SetGroup(own);
            Creature(spell, own);
            break;
        case On::kTheirGroup:
            spell->SetGroup(theirs);
            Creature(spell, theirs);
            break;
        case On::kOwnTown:
            // The towns stand at mirrored places, 4,8 for red and 8,4 for blue. A blue probe on
            // its own town gets x 8 and y 4; kTheirTown below swaps the two.
            spell->SetTarget(SpellBoard::AsTarget(game.At(p.byRed ? 4 : 8, p.byRed ? 8 : 4)));
            break;
        case On::kTheirTown:
            spell->SetTarget(SpellBoard::AsTarget(game.At(p.byRed ? 8 : 4, p.byRed ? 4 : 8)));
            break;
        case On::kSquare:
            // Neither a town nor a group of the fixture stands on 6,6, so the probe meets a bare
            // square.
            spell->SetTarget(static_cast<CSpellTarget*>(game.At(6, 6)));
            break;
        case On::kWorld:
            spell->SetTarget(&game.world);
            break;
        }
        return spell;
    }
    qvtest::Headless headless;
    CardGame game;
    CGroup* redGroup = nullptr;
    CGroup* blueGroup = nullptr;
};

TEST_P(GildmoorLifeRefusers, RefusesItsKindsOfSpellsWithItsNameForItsTurnsThenEnds) {
    const Refuser& r = GetParam();
    CSpell* card = game.CastOn(r.card, game.Red(), &game.world);
    ASSERT_TRUE(card);
    // The reference keeps the card alive after its last turn, when HasEnded is still asked.
    SpellRef held(card);
    for (const Probe& p : r.probes) {
        SCOPED_TRACE(testing::Message() << "probe " << p.card << (p.byRed ? " red " : " blue ")
                                        << static_cast<int>(p.on));
        // The probe is never cast here, only shown to the card, so the targets stay unenchanted
        // for the kernel casts that follow.
        SpellRef probe(Aimed(p));
        ReasonList reasons;
        EXPECT_EQ(card->OnAllowEnchant(probe.get(), &reasons), p.answer);
        // A refusal must give the card's own name as its only reason, and a pass must leave the
        // list empty.
        EXPECT_EQ(reasons, p.answer == 4 ? ReasonList{card->GetName()} : ReasonList{});
    }
    // Through the kernel: the first refused probe stays refused for the
    // card's turns, then passes.
    const Probe* refused = nullptr;
    // Keeps the first match only. For Adriel's Promise that is red's 1053 on red's own town, for
    // Court Politics red's 1052 on red's own archer.
    for (const Probe& p : r.probes)
        if (p.answer == 4 && !refused) refused = &p;
    ASSERT_TRUE(refused);
    // With 8 turns the probe is refused 8 times, each time before the turn runs, and the card may
    // have ended only after the eighth RunTurn.
    for (int turn = 0; turn < r.turns; ++turn) {
        SCOPED_TRACE(turn);
        EXPECT_FALSE(game.Cast(Aimed(*refused)));
        EXPECT_FALSE(card->HasEnded());
        game.RunTurn();
    }
    EXPECT_TRUE(card->HasEnded());
    // The same probe now succeeds, which shows that the card alone stood in its way and not, for
    // example, an unfit target.
    EXPECT_TRUE(game.Cast(Aimed(*refused)));
}

// Probe cards: 1052 Greater Clarity (an archer), 1053 Spy at Court (a
// structure), 1003 Perverse Speed (a recruit group), 1009 Jungle (a square),
// 1020 Keeper Code (the world).
INSTANTIATE_TEST_SUITE_P(Cards, GildmoorLifeRefusers,
                         ::testing::Values(
                             // Adriel's Promise: every structure spell, whoever casts it.
                             Refuser{1048,
                                     8,
                                     {{1053, true, On::kOwnTown, 4},
                                      {1053, true, On::kTheirTown, 4},
                                      {1053, false, On::kOwnTown, 4},
                                      {1053, false, On::kTheirTown, 4},
                                      {1052, true, On::kOwnRecruit, 5},
                                      {1003, false, On::kOwnGroup, 5},
                                      {1009, true, On::kSquare, 5},
                                      {1020, true, On::kWorld, 5}}},
                             // Court Politics: its caster's spells on his own minions and groups.
                             Refuser{1049,
                                     3,
                                     {{1052, true, On::kOwnRecruit, 4},
                                      {1003, true, On::kOwnGroup, 4},
                                      {1052, true, On::kTheirRecruit, 5},
                                      {1003, true, On::kTheirGroup, 5},
                                      {1052, false, On::kOwnRecruit, 5},
                                      {1003, false, On::kOwnGroup, 5},
                                      {1053, true, On::kOwnTown, 5},
                                      {1009, true, On::kSquare, 5},
                                      {1020, true, On::kWorld, 5}}}),
                         [](const ::testing::TestParamInfo<Refuser>& info) {
                             // Test names must be unique within the suite, so a third card in the
                             // list needs a name of its own here.
                             return info.param.card == 1048 ? "AdrielsPromise" : "CourtPolitics";
                         });

TEST(GildmoorCourtPolitics, ThenItsHelperGivesTwoMoreClarityToTheCasterButNotAfterARecast) {
    qvtest::Headless headless;
    // The first pass is an ordinary cast. The second carries the recast mark and must end without
    // leaving a helper.
    for (int mode : {0, kRecastMark}) {
        SCOPED_TRACE(mode);
        CardGame game;
        CSpell* politics = CreateSpell(1049, game.Red());
        // Built by hand instead of with CastOn so that the mode can be passed to Cast.
        politics->SetTarget(&game.world);
        ASSERT_TRUE(game.Cast(politics, mode));
        SpellRef held(politics);
        // Counted after the cast, so the difference of one checked below belongs to the helper's
        // arrival and not to the card's own showing.
        const int zooms = game.ui.Count("ShowSpellZoom");
        for (int turn = 0; turn < 3; ++turn) {
            // Checked before each of the three turns: the helper comes only with the end of the
            // card, not alongside it.
            EXPECT_TRUE(OnWorld(game, 4361).empty());
            game.RunTurn();
        }
        EXPECT_TRUE(politics->HasEnded());
        std::vector<CSpell*> bonus = OnWorld(game, 4361);
        if (mode != 0) {
            EXPECT_TRUE(bonus.empty());
            continue;
        }
        ASSERT_EQ(bonus.size(), 1u);
        CSpell* helper = bonus[0];
        EXPECT_EQ(helper->GetOwner(), game.Red());
        EXPECT_EQ(helper->GetIdentityNumber(), 1049);
        EXPECT_FALSE(helper->GetRevealFlag()) << "no longer counted as made by another spell";
        EXPECT_EQ(game.ui.Count("ShowSpellZoom"), zooms + 1);
        for (int sphere : CSpellCost::kSpheres) {
            // Both amounts start at 1. For a sphere with the Clarity bit the caster's becomes 1 +
            // 2 = 3 and for the others it stays 1, while blue's stays 1 throughout.
            int mine = 1, theirs = 1;
            helper->AlterMana(game.Red(), &mine, sphere);
            helper->AlterMana(game.Blue(), &theirs, sphere);
            EXPECT_EQ(mine, (sphere & kClarity) ? 3 : 1) << sphere;
            EXPECT_EQ(theirs, 1) << sphere;
        }
        game.RunTurn();
        EXPECT_EQ(OnWorld(game, 4361).size(), 1u) << "it lasts";
    }
}

// --- Greater Clarity

TEST(GildmoorGreaterClarity, OnlyOnAnArcherGivesOneMoreMissileAndComesBackWithATokenMore) {
    qvtest::Headless headless;
    // Sets the catalogue cost of 1052 for this test, so the house and counts read from the copy
    // later have a known origin.
    gildmoor::ScopedCatalogueCost cost{1052, kLife, 2, 0};
    CardGame game;
    // The group is a single swordsman, so its first creature is a recruit but not an archer.
    EXPECT_FALSE(
        game.CastOn(1052, game.Red(), game.Group(game.Red(), 6, 6, 1)->GetFirstCreature()));
    ASSERT_TRUE(game.CastOn(1008, game.Red(), static_cast<CSpellTarget*>(game.At(7, 7))));
    EXPECT_FALSE(game.CastOn(1052, game.Red(), game.At(7, 7)->GetGroup()->GetFirstCreature()))
        << "not on a monster";
    // The refused casts must not have put a copy in the hand. This also makes slot 0 the right
    // place to look for the copy later.
    EXPECT_EQ(game.kernel.Hand().Count(), 0);
    QVCreature* archer = game.Group(game.Blue(), 4, 4, 0, 1)->GetFirstCreature();
    // Both values are read before the cast, since the missile check needs the old value and the
    // melee check shows that nothing else was raised.
    const int missile = archer->GetMissile(), melee = archer->GetMelee();
    CSpell* card = CreateSpell(1052, game.Red());
    // The card takes its cost from the catalogue before it is cast, because the returning copy's
    // cost is compared below.
    card->SetCostFromCatalogue(0);
    static_cast<QVCreatureSpell*>(card)->SetCreature(archer);
    ASSERT_TRUE(game.Cast(card));
    EXPECT_EQ(archer->GetMissile(), missile + 1);
    EXPECT_EQ(archer->GetMelee(), melee);
    CSpell* copy = game.kernel.Hand().SpellAt(0);
    ASSERT_TRUE(copy && copy->GetNumber() == 1052);
    // Tokens belong to a separate interface, which is reached from the spell pointer by a dynamic
    // cast.
    EXPECT_EQ(dynamic_cast<IHasTokens*>(copy)->GetTokens(), 2);
    EXPECT_EQ(copy->GetOwnCost().GetHouse(), kLife);
    EXPECT_EQ(copy->GetOwnCost().GetCountOf(kClarity), 3);
    // An order for the copy fits with its own surcharge only.
    EXPECT_TRUE(CostFitsCard(copy->GetOwnCost(), 1052, copy));
    CSpellCost dearer = copy->GetOwnCost();
    // The copy costs 3 Clarity. An order that states 4 no longer matches the card and must be
    // turned down.
    dearer.AddCount(kClarity, 1);
    EXPECT_FALSE(CostFitsCard(dearer, 1052, copy));
}

// --- Faerie Glade

struct GildmoorFaerieGlade : ::testing::Test {
    // Terrain is laid as a helper on the square, so a later call with another kind can take the
    // forest away again, as the next test does.
    void Forest(int x, int y) { AddHelperToTarget(game.At(x, y), kForest, nullptr, true, true); }
    qvtest::Headless headless;
    CardGame game;
};

TEST_F(GildmoorFaerieGlade, PavesForestAndWeakensTheOtherPlayersSoldiersInTheWholeForest) {
    // A forest of three joined to the target, one forest square apart.
    Forest(5, 6);
    // The chain runs 5,6 to 5,7 to 6,7 and meets the target 5,5, which becomes Forest only through
    // the cast. The effect must therefore travel over several squares, not just to the target's
    // neighbours.
    Forest(5, 7);
    Forest(6, 7);
    Forest(8, 8);
    CGroup* theirs = game.Group(game.Blue(), 6, 7, 1, 1);
    CGroup* mine = game.Group(game.Red(), 5, 7, 1, 1);
    CGroup* apart = game.Group(game.Blue(), 8, 8, 1);
    // A monster of blue inside the joined forest: it is on the other player's side but no soldier,
    // so its level must not drop.
    ASSERT_TRUE(game.CastOn(1008, game.Blue(), static_cast<CSpellTarget*>(game.At(5, 6))));
    std::vector<int> before;
    // The levels are stored in the order theirs, mine, apart, monster. The loop that compares them
    // has to walk the groups in this same order, as it uses only a running index.
    for (CGroup* g : {theirs, mine, apart, game.At(5, 6)->GetGroup()})
        for (QVCreature* c : g->Walk()) before.push_back(c->GetLevel());
    CSpell* glade = game.CastOn(1051, game.Red(), static_cast<CSpellTarget*>(game.At(5, 5)));
    ASSERT_TRUE(glade);
    SpellRef held(glade);
    EXPECT_EQ(game.At(5, 5)->GetTerrainKind(), kForest);
    EXPECT_FALSE(glade->GetEnchantFlag()) << "the mother hides";
    for (auto [x, y] : std::vector<std::pair<int, int>>{{5, 5}, {5, 6}, {5, 7}, {6, 7}}) {
        // Exactly one helper on each joined square, the paved target included.
        std::vector<CSpell*> h = OnSquare(game.At(x, y), 4362);
        ASSERT_EQ(h.size(), 1u) << x << "," << y;
        EXPECT_EQ(h[0]->GetMother(), glade);
        EXPECT_EQ(h[0]->GetOwner(), game.Red());
    }
    EXPECT_TRUE(OnSquare(game.At(8, 8), 4362).empty()) << "not joined";
    std::size_t i = 0;
    for (CGroup* g : {theirs, mine, apart, game.At(5, 6)->GetGroup()})
        for (QVCreature* c : g->Walk()) {
            // The index moves on for each creature, also those expected to stay as they were. Only
            // the two soldiers in theirs lose one level.
            const int expected = before[i++] - (g == theirs ? 1 : 0);
            EXPECT_EQ(c->GetLevel(), expected) << "only the other player's soldiers";
        }
    game.RunTurn();
    // Still one below the start and not two, so the loss does not add up from turn to turn. The
    // level of the first soldier serves for both, which relies on the two starting equal.
    for (QVCreature* c : theirs->Walk()) EXPECT_EQ(c->GetLevel(), before[0] - 1);
}

TEST_F(GildmoorFaerieGlade, AHelperWhoseSquareStopsBeingForestGoesAndTheLastEndsTheCard) {
    Forest(5, 6);
    CSpell* glade = game.CastOn(1051, game.Red(), static_cast<CSpellTarget*>(game.At(5, 5)));
    ASSERT_TRUE(glade);
    SpellRef held(glade);
    ASSERT_EQ(OnSquare(game.At(5, 6), 4362).size(), 1u);
    // Kind 0 replaces the Forest, but the helper is checked for only after a turn has run.
    AddHelperToTarget(game.At(5, 6), 0, nullptr, true, true);
    game.RunTurn();
    EXPECT_TRUE(OnSquare(game.At(5, 6), 4362).empty());
    // The target square still has its helper, and one is enough to keep the card going.
    EXPECT_FALSE(glade->HasEnded());
    // A different kind from the one used on 5,6: what counts is that the square is no longer
    // Forest.
    AddHelperToTarget(game.At(5, 5), 4, nullptr, true, true);
    game.RunTurn();
    EXPECT_TRUE(OnSquare(game.At(5, 5), 4362).empty());
    EXPECT_TRUE(glade->HasEnded());
    // A helper cast on a square that is not Forest is refused.
    CSpell* helper = MakeHelperSpell(4362, game.Red());
    helper->SetTarget(static_cast<CSpellTarget*>(game.At(5, 6)));
    // The square 5,6 has been of kind 0 since the first half of the test.
    EXPECT_FALSE(game.Cast(helper));
}

// --- Day of Mourning

struct GildmoorDayOfMourning : ::testing::TestWithParam<bool> {
    // The parameter decides whose client this is. Red is local when it is true, blue when it is
    // false.
    GildmoorDayOfMourning() : game(12345, GetParam()) {}
    // Each soldier gets a group to himself, so his death touches no other creature. Kind 0x1000 is
    // a swordsman and 0x2000 an archer.
    QVCreature* Lone(CPlayer* owner, int x, int y, int kind) {
        CGroup* group = CreateGroupOnSquare(owner, game.At(x, y));
        return MakeRecruitForGroup(group, game.At(x, y), 1, kind, 0);
    }
    std::vector<int> Deck() { return local.Cards(); }
    std::vector<std::string> Said() { return gildmoor::TakeChat(game); }
    bool RedLocal() const { return GetParam(); }
    CPlayer* Local() { return RedLocal() ? game.Red() : game.Blue(); }
    CPlayer* Remote() { return RedLocal() ? game.Blue() : game.Red(); }

    legendtest::ScopedCardNames names; // "C<number>"
    qvtest::Headless headless;
    CardGame game;
    // The order of these members matters: the local deck is built on the game, and the reference
    // below points into it, so both must come after the game.
    gildmoor::ScopedLocalDeck local{game, {154, 47, 15}};
    CDeck& deck = local.deck;
};

TEST_P(GildmoorDayOfMourning, ADyingSoldierCostsItsControllerTheTopDeckCardOnThatClientOnly) {
    // Cast by the remote player: whose card it is does not matter.
    CSpell* card = game.CastOn(1050, Remote(), &game.world);
    ASSERT_TRUE(card);
    SpellRef held(card);
    // Empties the chat, so that lines from the cast do not count in the checks below.
    Said();
    // The other player's swordsman and archer: nothing here.
    Lone(Remote(), 8, 8, 0x1000)->Kick(nullptr, nullptr, 3);
    Lone(Remote(), 9, 9, 0x2000)->Kick(nullptr, nullptr, 3);
    EXPECT_EQ(Deck(), (std::vector<int>{154, 47, 15}));
    // A monster of the local player: nothing. (Novices stay in their
    // structures as counts; none stands on the board to die.)
    ASSERT_TRUE(game.CastOn(1008, Local(), static_cast<CSpellTarget*>(game.At(7, 7))));
    game.At(7, 7)->GetGroup()->GetFirstCreature()->Kick(nullptr, nullptr, 3);
    EXPECT_EQ(Deck(), (std::vector<int>{154, 47, 15}));
    EXPECT_TRUE(Said().empty());
    // The local player's swordsman, then archer: the top card each time,
    // the first pile first, with the local message.
    deck.PutOnTop(1016, 3);
    // With 1016 put on top the deck is 1016, 154, 47, 15. This death takes 1016 and leaves the
    // three cards of the start; the archer's death after the turn takes 154.
    Lone(Local(), 4, 4, 0x1000)->Kick(nullptr, nullptr, 3);
    EXPECT_EQ(Deck(), (std::vector<int>{154, 47, 15}));
    game.RunTurn();
    Lone(Local(), 5, 5, 0x2000)->Kick(nullptr, nullptr, 3);
    EXPECT_EQ(Deck(), (std::vector<int>{47, 15}));
    // TakeChat gets no colour function here, so only the 4 follows the at sign.
    const std::string removed = " was removed. @4";
    // One line for each of the two deaths, in the order in which the cards went.
    EXPECT_EQ(Said(), (std::vector<std::string>{"C1016" + removed, "C154" + removed}));
}

// A soldier killed in a battle counts as well.
TEST_P(GildmoorDayOfMourning, ASoldierDyingInABattleCounts) {
    ASSERT_TRUE(game.CastOn(1050, Local(), &game.world));
    CGroup* mine = game.Group(Local(), 4, 4, 1);
    CGroup* theirs = game.Group(Remote(), 4, 5, 3);
    // With one hit point against three swordsmen the lone soldier is sure to fall in the fight.
    mine->GetFirstCreature()->SetHitPoints(1);
    mine->SetOpponent(theirs);
    theirs->SetOpponent(mine);
    CBattle battle(nullptr, mine, theirs);
    // The kernel gets the address of a local object, so it has to be reset before the battle goes
    // out of scope.
    game.kernel.SetBattle(&battle);
    EXPECT_TRUE(battle.RunToEnd());
    game.kernel.SetBattle(nullptr);
    // Without this death the deck check below would say nothing about the card.
    ASSERT_FALSE(mine->HasLivingCreature());
    // One death, one card: only 154 is gone.
    EXPECT_EQ(Deck(), (std::vector<int>{47, 15}));
}

TEST_P(GildmoorDayOfMourning, AnEmptyDeckRemovesNothingAndSaysNothingAndTheCardLastsFiveTurns) {
    CSpell* card = game.CastOn(1050, Local(), &game.world);
    ASSERT_TRUE(card);
    SpellRef held(card);
    while (deck.Count() > 0) deck.Draw();
    Said();
    // The card is still running here, but there is no deck card to take, so no message may appear.
    Lone(Local(), 4, 4, 0x1000)->Kick(nullptr, nullptr, 3);
    EXPECT_TRUE(Said().empty());
    // Gives the later death something to take. If the deck stayed empty, the last check would pass
    // even with the card still running.
    deck.PutAtBottom(154, 3);
    for (int turn = 1; turn <= 5; ++turn) {
        game.RunTurn();
        // False after turns 1 to 4 and true after turn 5, so ending too early fails as well as
        // ending too late.
        EXPECT_EQ(card->HasEnded(), turn == 5) << turn;
    }
    Lone(Local(), 5, 5, 0x1000)->Kick(nullptr, nullptr, 3);
    EXPECT_EQ(deck.Count(), 1) << "ended";
}

INSTANTIATE_TEST_SUITE_P(EachClient, GildmoorDayOfMourning, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "RedLocal" : "BlueLocal";
                         });

// --- Standoff

TEST(GildmoorStandoff, CancelsEveryRecruitGroupsMoveThenHoldsSoldiersForTwoTurns) {
    qvtest::Headless headless;
    CardGame game;
    CGroup* red = game.Group(game.Red(), 4, 4, 1);
    CGroup* blue = game.Group(game.Blue(), 8, 8, 0, 1);
    ASSERT_TRUE(game.CastOn(1008, game.Blue(), static_cast<CSpellTarget*>(game.At(6, 6))));
    CGroup* monsters = game.At(6, 6)->GetGroup();
    // The moves are planned before the card is cast, so that it has orders to cancel.
    for (auto [g, x, y] :
         std::vector<std::tuple<CGroup*, int, int>>{{red, 4, 5}, {blue, 8, 7}, {monsters, 6, 5}})
        CompleteGroupMoveTo(g, game.At(x, y));
    CSpell* card = game.CastOn(1054, game.Red(), &game.world);
    ASSERT_TRUE(card);
    SpellRef held(card);
    EXPECT_FALSE(red->PeekMove());
    EXPECT_FALSE(blue->PeekMove());
    ASSERT_TRUE(monsters->PeekMove()) << "a monster group keeps its move";
    // For its two turns: soldiers may not plan a move; monsters and a group
    // whose soldiers are dead may (novices never stand on the board).
    for (int turn = 0; turn < 2; ++turn) {
        SCOPED_TRACE(turn);
        EXPECT_FALSE(red->CanMoveTo(game.At(4, 4), game.At(4, 5)));
        EXPECT_FALSE(blue->CanMoveTo(game.At(8, 8), game.At(8, 7)));
        // CanMoveTo gives the outcome of the whole rule, while OnPlanMove asks this card alone: 4
        // forbids the move and 5 has no objection.
        EXPECT_EQ(card->OnPlanMove(red, game.At(4, 5)), 4);
        EXPECT_EQ(card->OnPlanMove(monsters, game.At(6, 5)), 5);
        // The turn's collection frees a group whose soldiers are dead, so
        // each turn raises its own.
        CGroup* fallen = game.Group(game.Red(), 2, 6, 1);
        // The group stays on the board with no living soldier in it, the case that the card must
        // let through.
        fallen->GetFirstCreature()->Kick(nullptr, nullptr, 3);
        EXPECT_EQ(card->OnPlanMove(fallen, game.At(2, 7)), 5);
        // Blue's planned move does not happen.
        CompleteGroupMoveTo(blue, game.At(8, 7));
        game.RunTurn();
        // The order was set directly, without asking CanMoveTo, so the turn itself has to hold the
        // group in place.
        EXPECT_EQ(blue->GetSquare(), game.At(8, 8));
    }
    EXPECT_TRUE(card->HasEnded());
    // Red has stood on 4,4 all along, so the same move that was refused during both turns is now
    // allowed.
    EXPECT_TRUE(red->CanMoveTo(game.At(4, 4), game.At(4, 5)));
}

// --- Strategic Withdrawals

// The last round a whole battle of three red swordsmen against three blue
// ones fights, as the battle's trace lines number them.
int LastRound(CardGame& game, int x = 4) {
    // The groups of an earlier battle are not removed, so a second call in the same game needs
    // another x for fresh squares.
    CGroup* red = game.Group(game.Red(), x, 4, 3);
    CGroup* blue = game.Group(game.Blue(), x, 5, 3);
    for (CGroup* g : {red, blue})
        for (QVCreature* c : g->Walk()) {
            StatBlock tough = c->CopyStatBlock();
            // 40 hit points make the fight long enough to pass six rounds. The maximum and the
            // current points are set separately, as one does not stand for the other.
            tough.maxHitPoints = 40;
            c->SetStatBlock(tough);
            c->SetHitPoints(40);
        }
    red->SetOpponent(blue);
    blue->SetOpponent(red);
    // Opened just before the battle and closed on return, so the text holds the rounds of this one
    // fight.
    qvtest::LogCapture log(6);
    CBattle battle(nullptr, red, blue);
    game.kernel.SetBattle(&battle);
    EXPECT_TRUE(battle.RunToEnd());
    game.kernel.SetBattle(nullptr);
    int last = 0;
    // Searches for " 1a.SR " up to " 10a.SR " and keeps the highest round found, or 0 if there is
    // none. The leading space keeps a longer number that ends in the same digit from matching.
    for (int round = 1; round <= 10; ++round)
        if (log.Text().find(" " + std::to_string(round) + "a.SR ") != std::string::npos)
            last = round;
    return last;
}

TEST(GildmoorStrategicWithdrawals, EveryBattleEndsBeforeItsSeventhRoundWithOneEffectATurn) {
    qvtest::Headless headless;
    {
        // A game without the card as a control: if the fight ended by itself within six rounds,
        // the checks for 6 below would prove nothing.
        CardGame game;
        ASSERT_GT(LastRound(game), 6) << "the fixture battle outlasts six rounds";
    }
    CardGame game;
    CSpell* card = game.CastOn(1055, game.Blue(), &game.world);
    ASSERT_TRUE(card);
    // Taken after the cast, so only the showings caused by battles are counted from here.
    const int zooms = game.ui.Count("ShowSpellZoom");
    EXPECT_EQ(LastRound(game), 6);
    EXPECT_EQ(game.ui.Count("ShowSpellZoom"), zooms + 1);
    // A second battle in the same turn: again cut short, no second effect.
    EXPECT_EQ(LastRound(game, 7), 6);
    EXPECT_EQ(game.ui.Count("ShowSpellZoom"), zooms + 1);
    // The answers: rounds 1 to 6 pass, the seventh withdraws every time.
    for (int round = 1; round <= 6; ++round) EXPECT_EQ(card->OnNewCombatRound(round), 5) << round;
    // Asked directly and twice after the limit, because the withdrawal must not depend on whether
    // the effect has already been shown this turn.
    EXPECT_EQ(card->OnNewCombatRound(7), 4);
    EXPECT_EQ(card->OnNewCombatRound(8), 4);
    // The next turn shows it again, and the card stays.
    game.RunTurn();
    EXPECT_FALSE(card->HasEnded());
    EXPECT_EQ(LastRound(game, 9), 6);
    // One showing for the first turn's two battles and one for this turn's, which makes two in
    // all.
    EXPECT_EQ(game.ui.Count("ShowSpellZoom"), zooms + 2);
}

} // namespace
