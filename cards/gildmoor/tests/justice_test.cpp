// The Gildmoor Justice cards cast in the fixture game, with turns run.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "cards/gildmoor/justice.h"
#include "cards/gildmoor/justice_life_layers.h"
#include "cards/gildmoor/tests/gildmoor_test_support.h"
#include "foundation/tests/test_log.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/square.h"
#include "model/town.h"
#include "model/vocabulary.h"
#include "spells/basic_helpers.h"
#include "spells/board_hop.h"
#include "spells/spell.h"
#include "spells/spell_cost.h"
#include "spells/spell_layers.h"
#include "spells/spell_registry.h"
#include "testsupport/card_game.h"
#include "testsupport/card_identities.h"
#include "testsupport/card_test_support.h"

namespace {

using qvtest::CardGame;

// Drives eight cards, numbers 1040 to 1047, through a fixture game and checks what each does to
// minions, groups, squares and later casts. A test either casts a spell through the game, where a
// refused cast gives null, or calls a hook such as OnAllowEnchant directly to read its answer and
// its reasons. In those answers 5 lets a spell pass, while 4 and 3 refuse it and add a reason.
// Small probe spells stand in for other casts, so that a refusal depends on the kind, owner and
// target alone. A SpellRef holds a spell that is still to be asked about after it may have ended.
constexpr int kStandIn = 9621;

using gildmoor::Town;

using gildmoor::CountOn;

// The world's unended spells of a number.
std::vector<CSpell*> OnWorld(CardGame& g, int number) {
    return gildmoor::LiveOn(&g.world, number);
}

// Stand-in spells of a type on a target kind; stackable, so several share
// a target.
template <int Type, class Root, int Targets> class SProbe : public ESpell<Root, Type, Targets> {
public:
    explicit SProbe(CPlayer* owner) : ESpell<Root, Type, Targets>(owner) {
        // Without this a second probe could not join the first on one target, and tests that put
        // several probes on one minion would lose their setup.
        this->SetStackable(true);
    }
    // Type and target kind together give each probe in use its own number. The minion probe is
    // 9621 + 30 + 1 = 9652, the structure probe 9655 (64 % 10 is 4), the square probe 9657 (16 %
    // 10 is 6) and the type 4 world probe 9669.
    int GetNumber() const override { return kStandIn + Type * 10 + (Targets & 0xFF) % 10; }
};
using SMinionProbe = SProbe<3, QVCreatureSpell, 1>;
using SSquareProbe = SProbe<3, CSpell, 16>;
using SStructureProbe = SProbe<3, CSpell, 64>;
template <int Type> using SWorldProbe = SProbe<Type, CSpell, 128>;

CSpell* CastOnMinion(CardGame& g, CSpell* spell, QVCreature* creature, int mode = 0) {
    // The cast is unchecked, so the spell passed in must really derive from QVCreatureSpell, as
    // SMinionProbe does. The creature is set before the cast because the cast needs its target.
    static_cast<QVCreatureSpell*>(spell)->SetCreature(creature);
    return g.Cast(spell, mode);
}
CSpell* CastOnTarget(CardGame& g, CSpell* spell, CSpellTarget* target, int mode = 0) {
    // Serves squares, structures and the world alike. Mode 0 is a player's own cast; the Trump
    // test passes 7 to mark a spell as made by another spell.
    spell->SetTarget(target);
    return g.Cast(spell, mode);
}

struct GildmoorJustice : ::testing::Test {
    // Declared before the game, so it is constructed first and destroyed last, and the game lives
    // wholly inside it.
    qvtest::Headless headless;
    CardGame game;
};

TEST_F(GildmoorJustice, EveryCardAnswersItsNumberNameTypeAndTarget) {
    // Each row is number, name, type and target kind. Granite Guardian is type 1 only as created:
    // once executed it answers 4, which its own test checks.
    qvtest::ExpectCardIdentities(game.Red(), {{1040, "Breaking the Chains", 2, 3},
                                              {1041, "Granite Guardian", 1, 128},
                                              {1042, "Ozande", 5, 4},
                                              {1043, "Preservation", 4, 128},
                                              {1044, "Road Building", 3, 16},
                                              {1045, "Rule by Example", 4, 128},
                                              {1046, "Summoning Licensure", 4, 128},
                                              {1047, "Trump", 2, 128}});
    // Two copies of these may share the world, which matters when both players cast the same card.
    for (int n : {1041, 1043}) {
        SpellRef card(CreateSpell(n, game.Red()));
        EXPECT_TRUE(card->IsStackable()) << n;
    }
    SpellRef preservation(CreateSpell(1043, game.Red()));
    EXPECT_EQ(preservation->GetHelperId(), 4359);
    struct Helper {
        int number, identity;
        // The identity is the number of the card the helper shows itself as, so 4359 answers as
        // 1043; 4358 has identity 0 and is no enchantment.
        bool enchant;
    } helpers[] = {{4358, 0, false}, {4359, 1043, true}, {4360, 1044, true}};
    for (const Helper& h : helpers)
        gildmoor::ExpectHelperSpell(game.Red(), h.number, h.identity, h.enchant);
}

// --- Ozande

TEST_F(GildmoorJustice, OzandeIsRefusedOnAnotherPlayersGroupAndOnAFullOne) {
    struct Case {
        CPlayer* owner;
        int size;
        bool cast;
    } cases[] = {{game.Blue(), 2, false}, {game.Red(), 8, false}, {game.Red(), 7, true}};
    int x = 1;
    for (const Case& c : cases) {
        // A new column for each row keeps the three groups on separate squares.
        CGroup* group = game.Group(c.owner, x++, 2, c.size);
        EXPECT_EQ(game.CastOn(1042, game.Red(), group) != nullptr, c.cast) << c.size;
        EXPECT_EQ(group->Walk().size(), static_cast<size_t>(c.size + (c.cast ? 1 : 0)));
    }
}

// Justicars spreads over the group: each creature carries one copy.
void ExpectJusticarsOnceOnEach(CGroup* group) {
    for (QVCreature* c : group->Walk()) {
        EXPECT_EQ(CountOn(c, 538), 1);
        // The count above does not stop the test when it fails, so a creature without the spell is
        // skipped here instead of being dereferenced.
        if (CSpell* justicars = c->FindSpell(538)) {
            EXPECT_TRUE(justicars->GetEnchantFlag());
        }
    }
}

TEST_F(GildmoorJustice, OzandeMakesARankTwoWarSwordsmanWithRetributionAndJusticarsOnce) {
    CGroup* group = game.Group(game.Red(), 4, 4, 2);
    ASSERT_TRUE(game.CastOn(1042, game.Red(), group));
    std::vector<QVCreature*> creatures = group->Walk();
    ASSERT_EQ(creatures.size(), 3u);
    // The added creature comes last in the walk, after the two that were already there.
    QVCreature* hero = creatures.back();
    EXPECT_EQ(hero->GetHouseBit(), 32);
    EXPECT_EQ(hero->GetKind(), 1);      // a swordsman
    EXPECT_EQ(hero->GetKillState(), 3); // promoted: rank 2
    EXPECT_EQ(CountOn(hero, 4358), 1);
    CSpell* retribution = hero->FindSpell(115);
    ASSERT_TRUE(retribution);
    EXPECT_EQ(retribution->GetOwner(), game.Red());
    // Retribution belongs to the hero alone and does not spread over the group as Justicars does.
    EXPECT_EQ(CountOn(creatures[0], 115), 0);
    // Justicars once on the group, an enchantment.
    ExpectJusticarsOnceOnEach(group);

    // Once per game, either player's copy refused with 3 and the record's name.
    for (CPlayer* player : {game.Blue(), game.Red()}) {
        // The caster's own group of one, on a square away from the hero, rules out the owner and
        // the full group as causes, so only the once-per-game rule can refuse.
        CGroup* other = game.Group(player, player == game.Red() ? 6 : 8, 8, 1);
        // This copy is created and given its target but not cast, so the hook can be asked
        // directly; the cast below then goes the whole way.
        SpellRef copy(CreateSpell(1042, player));
        copy->SetGroup(other);
        ReasonList reasons;
        ASSERT_TRUE(HOneInSet::Find());
        // The refusal comes from the shared once-per-game record, not from the first card, which
        // is why the answer is 3 and the reason is not a card name.
        EXPECT_EQ(HOneInSet::Find()->OnAllowEnchant(copy.get(), &reasons), 3);
        EXPECT_EQ(reasons, (ReasonList{"Once per Game"}));
        EXPECT_FALSE(game.CastOn(1042, player, other));
        EXPECT_EQ(other->Walk().size(), 1u);
    }
}

TEST_F(GildmoorJustice, OzandeOnAGroupWithJusticarsMakesTheHeroButNoSecondJusticars) {
    CGroup* group = game.Group(game.Red(), 4, 4, 1);
    // Justicars is in place before the hero arrives, so Ozande meets a group that already has it.
    CSpell* first = game.CastOn(538, game.Red(), group);
    ASSERT_TRUE(first);
    ASSERT_TRUE(game.CastOn(1042, game.Red(), group));
    EXPECT_EQ(group->Walk().size(), 2u);
    EXPECT_EQ(CountOn(group->GetFirstCreature(), 538), 1);
    // The hero may carry one copy or none; only a second copy would be wrong.
    EXPECT_LE(CountOn(group->Walk().back(), 538), 1);
}

// --- Breaking the Chains

TEST_F(GildmoorJustice, BreakingTheChainsEndsOtherPlayersMinionSpellsAndLeavesTheOwners) {
    QVCreature* minion = game.Group(game.Red(), 4, 4, 1)->GetFirstCreature();
    CSpell* own = CastOnMinion(game, new SMinionProbe(game.Red()), minion);
    CSpell* blue = CastOnMinion(game, new SMinionProbe(game.Blue()), minion);
    CSpell* neutral = CastOnMinion(game, new SMinionProbe(game.Neutral()), minion);
    ASSERT_TRUE(own && blue && neutral);
    // Two of the three are expected to end, and these references keep all three readable
    // afterwards.
    SpellRef keep[] = {SpellRef(own), SpellRef(blue), SpellRef(neutral)};
    ASSERT_TRUE(game.CastOn(1040, game.Red(), minion));
    EXPECT_FALSE(own->HasEnded());
    EXPECT_TRUE(blue->HasEnded());
    // Neutral counts as another player: what spares a spell is having the same owner as the
    // minion's player, who casts the card.
    EXPECT_TRUE(neutral->HasEnded());
    // Refused on another player's minion.
    QVCreature* enemy = game.Group(game.Blue(), 6, 6, 1)->GetFirstCreature();
    CSpell* theirs = CastOnMinion(game, new SMinionProbe(game.Red()), enemy);
    ASSERT_TRUE(theirs);
    EXPECT_FALSE(game.CastOn(1040, game.Red(), enemy));
    EXPECT_FALSE(theirs->HasEnded());
}

// --- Granite Guardian

// Red's town at (4,4) with a blue recruit group beside it at (4,5): the
// free squares beside that group are the guardian's candidates.
struct GildmoorGraniteGuardian : GildmoorJustice {
    void SetUp() override {
        // The order matters: town and enemy group stand before the card is cast, so the first
        // pre-combat phase already has candidates. A failed assertion here keeps the test body
        // from running.
        Town(game, 4, 4, game.Red());
        enemy = game.Group(game.Blue(), 4, 5, 1);
        card = game.CastOn(1041, game.Red(), &game.world);
        ASSERT_TRUE(card);
        // Keeps the card readable after it has ended, as the last-creature test needs.
        held = SpellRef(card);
    }
    // The board square the guardian group stands on; none while parked.
    CSquare* SquareOfGuardian() {
        CGroup* group = GraniteGuardianGroup(card);
        // Being parked is ruled out first. After that the group and its square must name each
        // other, so a group that still remembers a square it has left does not count as standing
        // there.
        if (!group || GraniteGuardianParkedGroup(card) == group) return nullptr;
        CSquare* square = group->GetSquare();
        return square && square->GetGroup() == group ? square : nullptr;
    }
    CGroup* enemy = nullptr;
    CSpell* card = nullptr;
    SpellRef held;
};

TEST_F(GildmoorGraniteGuardian, ItWaitsOffTheBoardHopsBesideTheEnemyBeforeCombatAndLeavesAfter) {
    EXPECT_EQ(card->GetSpellType(), 4); // a Conjuration once executed
    CGroup* group = GraniteGuardianGroup(card);
    ASSERT_TRUE(group);
    EXPECT_EQ(GraniteGuardianParkedGroup(card), group);
    EXPECT_EQ(group->GetOwner(), game.Red());
    EXPECT_EQ(group->Walk().size(), 1u);
    EXPECT_EQ(SquareOfGuardian(), nullptr);

    // The hook is called directly, without a turn, so the guardian can be looked at between its
    // hop and its return. It answers 5 whether or not it hopped.
    EXPECT_EQ(card->OnPreCombatPhase(), 5);
    CSquare* on = SquareOfGuardian();
    ASSERT_TRUE(on);
    EXPECT_EQ(GraniteGuardianParkedGroup(card), nullptr);
    // The enemy at (4,5) has four side neighbours, and the town fills (4,4), which leaves these
    // three. The choice among them is a draw, so the test accepts any one.
    const std::set<std::pair<int, int>> candidates = {{3, 5}, {5, 5}, {4, 6}};
    EXPECT_TRUE(candidates.count({on->GetPosition().x, on->GetPosition().y}))
        << on->GetPosition().x << "," << on->GetPosition().y;
    EXPECT_EQ(on->GetGroup(), group);

    // The same group goes back off the board; it is neither destroyed nor replaced, so the pointer
    // taken at the start stays good for the comparisons below.
    card->OnAllCombatOver();
    EXPECT_EQ(GraniteGuardianParkedGroup(card), group);
    EXPECT_EQ(SquareOfGuardian(), nullptr);
    EXPECT_NE(on->GetGroup(), group);

    // Whole turns: parked at the end of each.
    for (int turn = 0; turn < 2; ++turn) {
        // Here the turn itself calls the hooks. Only the state at its end is checked, so this
        // holds whether or not the guardian hopped in that turn.
        game.RunTurn();
        EXPECT_FALSE(card->HasEnded());
        EXPECT_EQ(GraniteGuardianParkedGroup(card), group) << turn;
    }
}

TEST_F(GildmoorGraniteGuardian, WithNoCandidateItStaysParked) {
    // The enemy group leaves the town's side: no square qualifies.
    CGroup* group = GraniteGuardianGroup(card);
    // The group had one creature, so removing it empties the square. The assertion below makes
    // sure of that before the phase runs.
    enemy->GetFirstCreature()->Kick(nullptr, nullptr, 3);
    ASSERT_EQ(game.At(4, 5)->GetGroup(), nullptr);
    EXPECT_EQ(card->OnPreCombatPhase(), 5);
    EXPECT_EQ(GraniteGuardianParkedGroup(card), group);
    // A monster group beside the town is no candidate either.
    game.RunTurn();
    EXPECT_EQ(GraniteGuardianParkedGroup(card), group);
    EXPECT_FALSE(card->HasEnded());
}

TEST_F(GildmoorGraniteGuardian, TheCardEndsWithItsLastCreature) {
    // Fetched while the card is live, since the lookup gives null once the card has ended.
    CGroup* group = GraniteGuardianGroup(card);
    ASSERT_EQ(card->OnPreCombatPhase(), 5);
    // The guardian has to be on the board here, so that its creature is lost there and not while
    // parked.
    ASSERT_TRUE(SquareOfGuardian());
    group->GetFirstCreature()->Kick(nullptr, nullptr, 3);
    EXPECT_TRUE(card->HasEnded());
    EXPECT_EQ(GraniteGuardianGroup(card), nullptr);
    EXPECT_EQ(GraniteGuardianParkedGroup(card), nullptr);
    // Nothing is expected after this; the turn only has to run through with the ended card still
    // held.
    game.RunTurn();
}

// --- Road Building

std::vector<std::pair<int, int>> HelperSquares(CardGame& g, int number) {
    std::vector<std::pair<int, int>> squares;
    // Goes row by row, and the expected list is built in the same order, because the two vectors
    // are compared element by element. Coordinates without a square give null and are skipped.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            if (CSquare* square = g.At(x, y); square && CountOn(square, number) > 0) {
                // A doubled helper is reported here, yet the square is listed once, so the list
                // itself would not show it.
                EXPECT_EQ(CountOn(square, number), 1) << x << "," << y;
                squares.push_back({x, y});
            }
    return squares;
}

TEST_F(GildmoorJustice, RoadBuildingProtectsTheCrossOfItsSquareUpToStructuresAndTheEdge) {
    Town(game, 1, 4, game.Red());
    Town(game, 4, 7, game.Blue());
    CSpell* road = game.CastOn(1044, game.Red(), static_cast<CSpellTarget*>(game.At(4, 4)));
    ASSERT_TRUE(road);
    SpellRef held(road);
    EXPECT_FALSE(road->GetEnchantFlag()); // the mother is hidden
    // The towns stop two arms and are not covered themselves: the one at (1,4) starts the row at x
    // = 2, and the one at (4,7) ends the column at y = 6. The other two arms run to the edge. The
    // centre (4,4) fits both conditions but is added once.
    std::vector<std::pair<int, int>> expected;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            if (game.At(x, y) && ((y == 4 && x >= 2) || (x == 4 && y <= 6)))
                expected.push_back({x, y});
    EXPECT_EQ(HelperSquares(game, 4360), expected);
    // The column gives at most seven squares, so more than eight shows that the row arms were laid
    // too.
    ASSERT_GT(expected.size(), 8u);

    // Every later square spell on the road is refused, anyone's, with the
    // helper's name; off the road, and other kinds, pass.
    CSpell* helper = game.At(4, 0)->FindSpell(4360);
    ASSERT_TRUE(helper);
    EXPECT_EQ(helper->GetMother(), road);
    for (CPlayer* player : {game.Red(), game.Blue()}) {
        SpellRef probe(new SSquareProbe(player));
        probe->SetTarget(game.At(4, 0));
        ReasonList reasons;
        // Asking the helper gives the answer and the reason; the full cast below shows that the
        // game obeys it.
        EXPECT_EQ(helper->OnAllowEnchant(probe.get(), &reasons), 4);
        EXPECT_EQ(reasons, (ReasonList{helper->GetName()}));
        EXPECT_FALSE(CastOnTarget(game, new SSquareProbe(player), game.At(4, 0)));
    }
    EXPECT_TRUE(CastOnTarget(game, new SSquareProbe(game.Blue()), game.At(6, 6)));
    // Blue's town square ended the arm and holds no helper, so a structure spell goes through
    // there.
    EXPECT_TRUE(CastOnTarget(game, new SStructureProbe(game.Blue()), game.At(4, 7)));
    // Another Road Building is itself a square spell, so a road cannot be laid from a square of
    // this one, and the helper there stays single.
    EXPECT_FALSE(game.CastOn(1044, game.Blue(), static_cast<CSpellTarget*>(game.At(7, 4))));
    EXPECT_EQ(CountOn(game.At(7, 4), 4360), 1);

    // The road lasts through turns; the mother ends with its last helper.
    game.RunTurn();
    EXPECT_EQ(HelperSquares(game, 4360), expected);
    // All helpers are gathered before the first one expires, so the loop does not depend on
    // finding them on their squares while the road comes apart.
    std::vector<SpellRef> helpers;
    for (auto [x, y] : expected) helpers.push_back(SpellRef(game.At(x, y)->FindSpell(4360)));
    for (size_t i = 0; i < helpers.size(); ++i) {
        // Checked before every expiry, so the mother must still be live with a single helper left
        // and may end only with that one.
        EXPECT_FALSE(road->HasEnded()) << i;
        helpers[i]->Expire();
    }
    EXPECT_TRUE(road->HasEnded());
    EXPECT_TRUE(HelperSquares(game, 4360).empty());
}

// --- Summoning Licensure

TEST_F(GildmoorJustice, SummoningLicensureRefusesTheFirstSummoningOfEitherPlayerAndEnds) {
    CSpell* licensure = game.CastOn(1046, game.Red(), &game.world);
    ASSERT_TRUE(licensure);
    SpellRef held(licensure);
    // Other kinds pass, and so does a Summoning in a hand.
    EXPECT_TRUE(CastOnTarget(game, new SWorldProbe<4>(game.Red()), &game.world));
    SpellRef inHand(CreateSpell(1041, game.Blue()));
    // The state decides: a Summoning in a hand is let through and does not use the card up, while
    // the same kind being cast is refused.
    inHand->SetState(CSpell::kInHand);
    ReasonList reasons;
    EXPECT_EQ(licensure->OnAllowEnchant(inHand.get(), &reasons), 5);
    EXPECT_FALSE(licensure->HasEnded());
    // Blue's Summoning is the first: refused with the card's name, then it ends.
    const int zooms = game.ui.Count("ShowSpellZoom");
    EXPECT_FALSE(game.CastOn(1041, game.Blue(), &game.world));
    EXPECT_TRUE(licensure->HasEnded());
    // Its own effect as it ends, and the refused cast's.
    EXPECT_EQ(game.ui.Count("ShowSpellZoom"), zooms + 2);
    // The card is spent after one refusal, so the next Summoning succeeds.
    EXPECT_TRUE(game.CastOn(1041, game.Red(), &game.world));

    // The reason, asked of a fresh one: red's own Summoning too.
    CSpell* second = game.CastOn(1046, game.Blue(), &game.world);
    ASSERT_TRUE(second);
    SpellRef summoning(CreateSpell(1041, game.Red()));
    summoning->SetState(CSpell::kBeingCast);
    reasons.clear();
    // Asking is enough to end the card, without any cast. This hook is therefore no harmless
    // query: a second call would meet an ended card.
    EXPECT_EQ(second->OnAllowEnchant(summoning.get(), &reasons), 4);
    EXPECT_EQ(reasons, (ReasonList{"Summoning Licensure"}));
    EXPECT_TRUE(second->HasEnded());
}

// --- Trump

TEST_F(GildmoorJustice, TrumpDispelsTheNewestEnchantmentAPlayerCastAndNothingElse) {
    game.Group(game.Red(), 4, 4, 1);
    // Rule by Example goes first and Preservation second, so Preservation is the newer of the two
    // and must be the first to be dispelled.
    CSpell* rule = game.CastOn(1045, game.Red(), &game.world);
    CSpell* preservation = game.CastOn(1043, game.Blue(), &game.world);
    ASSERT_TRUE(rule && preservation);
    // Newer, and never trumped: a spell made by another, a Summoning turned
    // Conjuration, a Manifestation, the hero with its Justicars and Retribution.
    ASSERT_TRUE(CastOnTarget(game, new SWorldProbe<4>(game.Red()), &game.world, 7));
    CSpell* guardian = game.CastOn(1041, game.Blue(), &game.world);
    ASSERT_TRUE(guardian);
    EXPECT_EQ(guardian->GetSpellType(), 4);
    ASSERT_TRUE(game.CastOn(1042, game.Red(), game.At(4, 4)->GetGroup()));
    ASSERT_TRUE(CastOnTarget(game, new SWorldProbe<2>(game.Blue()), &game.world));
    for (CSpell* s : {rule, preservation}) EXPECT_TRUE(SSpIsTrumpable::Test(s));
    // The guardian now has type 4, like the two cards above, so type alone does not make a spell
    // trumpable.
    EXPECT_FALSE(SSpIsTrumpable::Test(guardian));

    struct Step {
        CPlayer* caster;
        CSpell* dispelled;
    } steps[] = {{game.Red(), preservation}, {game.Blue(), rule}, {game.Red(), nullptr}};
    for (const Step& step : steps) {
        // A fresh capture for each step, so a line from an earlier Trump cannot satisfy or spoil a
        // later check.
        qvtest::LogCapture log(5);
        ASSERT_TRUE(game.CastOn(1047, step.caster, &game.world));
        if (step.dispelled) {
            EXPECT_TRUE(step.dispelled->HasEnded());
            EXPECT_TRUE(log.Has("Dispelling: " + step.dispelled->GetName() + " &" +
                                std::to_string(step.dispelled->GetInstanceIndex())))
                << log.Text();
        } else {
            EXPECT_FALSE(log.Has("Dispelling: ")) << log.Text();
        }
    }
    EXPECT_FALSE(guardian->HasEnded());
    EXPECT_TRUE(GraniteGuardianGroup(guardian));
}

TEST_F(GildmoorJustice, PreservationsHelperCountsAsCastAndCanBeTrumped) {
    CSpell* preservation = game.CastOn(1043, game.Red(), &game.world);
    ASSERT_TRUE(preservation);
    SpellRef held(preservation);
    // Preservation ends with its third turn and leaves its helper on the world.
    for (int turn = 0; turn < 3; ++turn) game.RunTurn();
    EXPECT_TRUE(preservation->HasEnded());
    std::vector<CSpell*> helpers = OnWorld(game, 4359);
    ASSERT_EQ(helpers.size(), 1u);
    CSpell* helper = helpers[0];
    EXPECT_EQ(helper->GetOwner(), game.Red());
    // The mode marks it as made by a spell, but the reveal flag is clear, and a made spell with
    // that flag clear counts as cast by its player. That is what lets Trump take it below.
    EXPECT_TRUE(helper->GetCastMode() & 1);
    EXPECT_FALSE(helper->GetRevealFlag());
    EXPECT_EQ(helper->GetIdentityNumber(), 1043);
    // One more of each Justice sphere for its owner only.
    // Justice is house bit 16, the catalogue's house 5.
    ASSERT_EQ(HouseIndexFromBit(16), 5);
    const int justice = HouseManaMask(5);
    // With an empty mask no sphere would be expected to gain, and the loop below would pass
    // without showing the extra mana.
    ASSERT_NE(justice, 0);
    for (int sphere : CSpellCost::kSpheres) {
        // Starting from 2 tells adding from setting: red's Justice spheres go from 2 to 3, red's
        // other spheres stay at 2, and blue's stay at 2 throughout.
        int mine = 2, theirs = 2;
        helper->AlterMana(game.Red(), &mine, sphere);
        helper->AlterMana(game.Blue(), &theirs, sphere);
        EXPECT_EQ(mine, (sphere & justice) ? 3 : 2) << sphere;
        EXPECT_EQ(theirs, 2) << sphere;
    }
    SpellRef keep(helper);
    ASSERT_TRUE(game.CastOn(1047, game.Blue(), &game.world));
    EXPECT_TRUE(helper->HasEnded());
}

// --- The pure compositions: what each refuses and lets through, turn by turn.

TEST_F(GildmoorJustice, PreservationAndRuleByExampleRefuseByKindAndByTurn) {
    enum Kind { kSquare, kStructure, kMinion, kWorld };
    // Gives back a new spell that the caller must take into a SpellRef. The return type is spelled
    // out because the branches create different classes.
    auto probe = [&](CPlayer* owner, Kind kind) -> CSpell* {
        switch (kind) {
        case kSquare:
            return new SSquareProbe(owner);
        case kStructure:
            return new SStructureProbe(owner);
        case kMinion:
            return new SMinionProbe(owner);
        default:
            return new SWorldProbe<4>(owner);
        }
    };
    // Answer 4 is a refusal and 5 lets the spell pass. Preservation refuses its caster's square
    // and structure spells from the start. Rule by Example goes by turn and not by kind: nobody
    // after 0 turns, red after 1, blue after 2 and 3.
    struct Row {
        int card;
        int turns; // run before the probe
        bool red;  // the probe's owner: the caster (red) or blue
        Kind kind;
        int answer;
    } rows[] = {
        {1043, 0, true, kSquare, 4}, {1043, 0, true, kStructure, 4}, {1043, 0, true, kMinion, 5},
        {1043, 0, true, kWorld, 5},  {1043, 0, false, kSquare, 5},   {1043, 2, true, kSquare, 4},
        {1045, 0, true, kWorld, 5},  {1045, 0, false, kWorld, 5},    {1045, 1, true, kMinion, 4},
        {1045, 1, false, kWorld, 5}, {1045, 2, true, kWorld, 5},     {1045, 2, false, kSquare, 4},
        {1045, 3, true, kWorld, 5},  {1045, 3, false, kWorld, 4},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.card) + " after " + std::to_string(row.turns));
        // A new game for each row, so turns and cards from one row cannot reach the next.
        CardGame g;
        CSpell* card = g.CastOn(row.card, g.Red(), &g.world);
        ASSERT_TRUE(card);
        SpellRef held(card);
        for (int t = 0; t < row.turns; ++t) g.RunTurn();
        // The answer only means something while the card still runs; three turns is the most a row
        // uses, and Rule by Example lasts four.
        ASSERT_FALSE(card->HasEnded());
        SpellRef spell(probe(row.red ? g.Red() : g.Blue(), row.kind));
        ReasonList reasons;
        EXPECT_EQ(card->OnAllowEnchant(spell.get(), &reasons), row.answer) << row.kind;
        // A refusal adds exactly one reason, and a spell let through leaves the list empty.
        EXPECT_EQ(reasons.size(), row.answer == 4 ? 1u : 0u);
        if (!reasons.empty()) {
            EXPECT_EQ(reasons[0], card->GetName());
        }
    }
    // Rule by Example ends after its fourth turn, Preservation after its third.
    for (int card : {1043, 1045}) {
        CardGame g;
        CSpell* spell = g.CastOn(card, g.Red(), &g.world);
        SpellRef held(spell);
        // The card must be live before each turn and ended after the last, which pins the end to
        // one turn: Preservation is checked live after 0, 1 and 2 turns and ended after 3.
        for (int t = 0; t < (card == 1043 ? 3 : 4); ++t) {
            EXPECT_FALSE(spell->HasEnded()) << card;
            g.RunTurn();
        }
        EXPECT_TRUE(spell->HasEnded()) << card;
    }
}

} // namespace
