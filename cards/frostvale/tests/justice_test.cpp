// The Frostvale Justice cards in a real game: cast through the kernel's
// cast path, their turns run by the turn runner.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "carddata/card_data.h"
#include "carddata/deck.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/model_rules.h"
#include "model/recruit_factory.h"
#include "model/rules_recruits.h"
#include "model/square.h"
#include "spells/custom_targeting.h"
#include "spells/spell.h"
#include "spells/spell_layers.h"
#include "spells/spell_links.h"
#include "spells/spell_registry.h"
#include "testsupport/card_game.h"
#include "testsupport/card_identities.h"
#include "testsupport/card_test_support.h"

namespace {

using qvtest::CardGame;

// Numbers the tests below refer to by name. Cards such as 852, 853 and 860, and the helpers 4310
// to 4315, are written out as literals where they are used.
constexpr int kSoulEater = 809, kBlight = 833, kCensus = 851, kHapax = 854, kInjunction = 855,
              kJadeGargoyle = 856, kDecree = 857, kLaw = 858, kOrrery = 859, kWell = 861;

// The world seen as the spell target type on which IsCastable and SetTarget work here. The pointer
// leads into the game object, so it must not be kept beyond that game.
CSpellTarget* World(CardGame& g) {
    return static_cast<CSpellTarget*>(&g.world);
}
// A spell of the number made for the owner, aimed at the creature.
SpellRef Aimed(int number, CPlayer* owner, QVCreature* creature) {
    // The spell is made but not cast, so a test can hand it straight to OnAllowEnchant and read
    // the answer of one spell alone.
    SpellRef spell(CreateSpell(number, owner));
    // A number whose class is no QVCreatureSpell comes back without a creature set and without any
    // error.
    if (auto* cs = dynamic_cast<QVCreatureSpell*>(spell.get())) cs->SetCreature(creature);
    return spell;
}
// Counts only spells still in force: one that has ended but is still attached is passed over, so 0
// means no live spell, not an empty list.
int Count(QVCreature* creature, int number) {
    int n = 0;
    for (const SpellRef& ref : AttachedSpells(creature))
        n += ref && !ref->HasEnded() && ref->GetNumber() == number;
    return n;
}

// headless stands before game because members are built in that order and destroyed in reverse: it
// is there before the game is made and until after the game is gone.
struct FrostvaleJusticeTest : ::testing::Test {
    qvtest::Headless headless;
    CardGame game;
    // Gives null when the cast is refused, which the tests read as the refusal itself. A test that
    // asks the spell about its end first puts it in a SpellRef, so the object outlives its removal
    // from the world.
    CSpell* OnWorld(int number, CPlayer* owner) { return game.CastOn(number, owner, World(game)); }
    CSpell* OnSquare(int number, CPlayer* owner, int x, int y) {
        return game.CastOn(number, owner, SpellBoard::AsTarget(game.At(x, y)));
    }
};

// The last column agrees with how the tests cast each card: 128 on the world, 16 on a square, 1 on
// a creature, 12 on a group and 64 on a town's square.
TEST_F(FrostvaleJusticeTest, EveryCardAnswersItsNumberNameTypeAndTarget) {
    qvtest::ExpectCardIdentities(game.Red(), {{851, "Census", 4, 128},
                                              {852, "Exile", 2, 128},
                                              {853, "Gilt", 4, 12},
                                              {854, "Hapax Legomenon", 3, 128},
                                              {855, "Injunction", 4, 128},
                                              {856, "Jade Gargoyle", 2, 1},
                                              {857, "Dracha's Decree", 3, 64},
                                              {858, "Law of the Land", 4, 16},
                                              {859, "Orrery", 3, 1},
                                              {860, "Prohibition", 4, 128},
                                              {861, "The Well", 4, 128}});
    for (int helper : {4310, 4311, 4313, 4315}) EXPECT_TRUE(IsHelperRegistered(helper)) << helper;
    // Only their makers make these.
    for (int helper : {4312, 4314}) EXPECT_FALSE(IsHelperRegistered(helper)) << helper;
    // The card leads to its helper through GetHelperId, and the helper leads back through its
    // identity number: 858 gives 4313, and a 4313 made on its own answers 858.
    EXPECT_EQ(SpellRef(CreateSpell(852, game.Red()))->GetHelperId(), 4310);
    EXPECT_EQ(SpellRef(CreateSpell(kLaw, game.Red()))->GetHelperId(), 4313);
    SpellRef square(MakeHelperSpell(4313, game.Red()));
    EXPECT_EQ(square->GetIdentityNumber(), kLaw);
    EXPECT_TRUE(square->GetEnchantFlag());
    EXPECT_TRUE(square->IsStackable());
}

// ------------------------------------------------------------ Census

TEST_F(FrostvaleJusticeTest, CensusDismissesEveryPlayersNovicesTwoTurnsOn) {
    // One site for each side, so the caster's novices and the opponent's are both at stake. The
    // blue group on (5,5) is the control: it has to come through whole.
    PlaceQuorvel(game.At(2, 2), 0);
    PlaceTown(game.At(9, 9), 1);
    game.At(9, 9)->GetFactory()->AddNovices(2, 1, false);
    CGroup* standing = game.Group(game.Blue(), 5, 5, 2);
    auto novices = [&] {
        std::vector<int> counts;
        for (CSquare* s : {game.At(2, 2), game.At(9, 9)})
            counts.push_back(s->GetFactory()->NoviceCount());
        return counts;
    };
    ASSERT_TRUE(OnWorld(kCensus, game.Red()));
    // Counted after the cast and checked to be above zero on both sites. This shows that casting
    // dismisses nobody yet, and keeps the zeros further down from passing on sites that were empty
    // all along.
    const std::vector<int> waiting = novices();
    for (int n : waiting) EXPECT_GT(n, 0);
    // The first turn must leave novices on both sites and the second must empty them. Only the
    // sign is checked in between, so a count that changes during the turn does no harm.
    game.RunTurn();
    for (int n : novices()) EXPECT_GT(n, 0);
    game.RunTurn();
    EXPECT_EQ(novices(), (std::vector<int>{0, 0})) << "the caster's own too";
    EXPECT_EQ(game.At(5, 5)->GetGroup(), standing);
    EXPECT_EQ(standing->Walk().size(), 2u);
    EXPECT_FALSE(game.world.FindSpell(kCensus));
}

// ------------------------------------------------------------ Exile

TEST_F(FrostvaleJusticeTest, ExileMarchesEveryMonsterGroupOffAtTheEdge) {
    const std::vector<CSquare*>& edge = CEdgeTargeting::Instance().Squares();
    ASSERT_FALSE(edge.empty());
    // Taken from the middle of the targeting list rather than by coordinates, so the square is an
    // edge square whatever the size of the board.
    CSquare* rim = edge[edge.size() / 2];
    // Spell 836 puts a group on its square. One is cast by each player, so the checks cover groups
    // raised by the caster of Exile and by his opponent.
    ASSERT_TRUE(game.CastOn(836, game.Red(), SpellBoard::AsTarget(rim)));
    ASSERT_TRUE(OnSquare(836, game.Blue(), 5, 5));
    CGroup* atEdge = rim->GetGroup();
    CGroup* inland = game.At(5, 5)->GetGroup();
    ASSERT_TRUE(atEdge && inland);
    CGroup* recruits = game.Group(game.Red(), 7, 7, 2);
    ASSERT_TRUE(OnWorld(852, game.Blue()));
    for (CGroup* g : {atEdge, inland})
        for (QVCreature* c : g->Walk()) EXPECT_EQ(Count(c, 4310), 1);
    for (QVCreature* c : recruits->Walk()) EXPECT_EQ(Count(c, 4310), 0);
    // The card itself is gone at once, so from here on the march rests on the 4310 helpers that
    // the creatures carry.
    EXPECT_EQ(game.world.FindSpell(852), nullptr) << "the card is gone after its Execute";
    // A second Exile gives no second helper.
    ASSERT_TRUE(OnWorld(852, game.Red()));
    for (QVCreature* c : inland->Walk()) EXPECT_EQ(Count(c, 4310), 1);
    // Remembered now because the group changes squares as it marches; (5,5) alone could not tell
    // later what became of it.
    QVCreature* marcher = inland->GetFirstCreature();
    EXPECT_TRUE(inland->IsBot());
    game.RunTurn();
    EXPECT_EQ(rim->GetGroup(), nullptr) << "an exiled group on the edge leaves at once";
    bool gone = false;
    for (int turn = 0; turn < 8 && !gone; ++turn) {
        game.RunTurn();
        // Both conditions are needed. An empty (5,5) would also be seen after a single step
        // inland; the creature no longer being alive shows that it left the board. With the turn
        // run above, the group has at most nine turns.
        gone = !game.At(5, 5)->GetGroup() && !marcher->IsAlive();
    }
    EXPECT_TRUE(gone) << "the inland group marched off";
    EXPECT_EQ(game.At(7, 7)->GetGroup(), recruits);
}

// With no group to exile the cast must still succeed. The red recruits get no helper and are on
// their square after the turn.
TEST_F(FrostvaleJusticeTest, ExileWithoutMonsterGroupsDoesNothing) {
    CGroup* recruits = game.Group(game.Red(), 7, 7, 2);
    ASSERT_TRUE(OnWorld(852, game.Blue()));
    for (QVCreature* c : recruits->Walk()) EXPECT_EQ(Count(c, 4310), 0);
    game.RunTurn();
    EXPECT_EQ(game.At(7, 7)->GetGroup(), recruits);
}

// ------------------------------------------------------------ Gilt

TEST_F(FrostvaleJusticeTest, GiltRefusesTheFirstSpellOnTheGroupAndEndsOnEveryCreature) {
    // Gilt is tried against a spell on one creature and a spell on the whole group. Either way it
    // has to go from all three creatures, including those the single spell was not aimed at.
    struct Case {
        int number;
        bool onGroup;
    } cases[] = {{kSoulEater, false}, {831, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        CGroup* group = game.Group(game.Red(), 4, 4, 3);
        ASSERT_TRUE(game.CastOn(853, game.Red(), group));
        for (QVCreature* m : group->Walk()) ASSERT_EQ(Count(m, 853), 1);
        // A query while orders are entered sees the card in its hand state:
        // Gilt stays.
        SpellRef hovering(CreateSpell(c.number, game.Blue()));
        hovering->SetState(CSpell::kInHand);
        if (c.onGroup)
            hovering->SetGroup(group);
        else
            static_cast<QVCreatureSpell*>(hovering.get())->SetCreature(group->Walk()[1]);
        SpellVerdict verdict;
        CSpellTarget* target = c.onGroup ? static_cast<CSpellTarget*>(group)
                                         : static_cast<CSpellTarget*>(group->Walk()[1]);
        // The verdict is not looked at. What counts is the side effect: asking about a card in
        // hand must not use Gilt up, or moving a card over the group would already cost its owner
        // the protection.
        target->IsCastable(hovering.get(), 0, &verdict);
        for (QVCreature* m : group->Walk()) EXPECT_EQ(Count(m, 853), 1) << "hovering";
        // Cast for real, the first is refused and Gilt is used up.
        if (c.onGroup)
            EXPECT_FALSE(game.CastOn(c.number, game.Blue(), group));
        else
            EXPECT_FALSE(game.CastOn(c.number, game.Blue(), group->Walk()[1]));
        for (QVCreature* m : group->Walk()) EXPECT_EQ(Count(m, 853), 0);
        // The same spell on the same target now goes through, so the refusal before it came from
        // Gilt and not from the target.
        if (c.onGroup)
            EXPECT_TRUE(game.CastOn(c.number, game.Blue(), group));
        else
            EXPECT_TRUE(game.CastOn(c.number, game.Blue(), group->Walk()[1]));
        // Empties (4,4), so the next case starts with a new group of three that carries nothing
        // from this one.
        group->KickAll(nullptr, nullptr, 4, nullptr);
    }
}

// ------------------------------------------------------------ Prohibition

TEST_F(FrostvaleJusticeTest, ProhibitionForbidsSecondSphereHandCardsDuringTheNextTurnOnly) {
    CSpell* prohibition = OnWorld(860, game.Red());
    ASSERT_TRUE(prohibition);
    SpellRef held(prohibition);
    // Builds a card as it would lie in a player's hand, with the cost set by the test in place of
    // the card's own. The calls use 1 and 1 against 2 and 0: the sum is 2 both times, so only the
    // second part can make the answers differ.
    auto inHand = [&](CPlayer* owner, int first, int second, int number = kCensus) {
        SpellRef card(CreateSpell(number, owner));
        CSpellCost cost;
        cost.Set(owner->GetHouse(), first, second);
        card->SetCost(cost);
        card->SetState(CSpell::kInHand);
        card->SetTarget(World(game));
        return card;
    };
    auto castable = [&](const SpellRef& card) {
        SpellVerdict verdict;
        return World(game)->IsCastable(card.get(), 0, &verdict);
    };
    // Right after the cast there is nothing to refuse a card yet. The refusal comes from helper
    // 4315, which is found on the world once a turn has run.
    for (CPlayer* p : {game.Red(), game.Blue()})
        EXPECT_TRUE(castable(inHand(p, 1, 1))) << "nothing in its own turn";
    game.RunTurn();
    CSpell* helper = game.world.FindSpell(4315);
    ASSERT_TRUE(helper);
    EXPECT_EQ(helper->GetMother(), prohibition);
    for (CPlayer* p : {game.Red(), game.Blue()}) {
        EXPECT_FALSE(castable(inHand(p, 1, 1)));
        EXPECT_TRUE(castable(inHand(p, 2, 0)));
        SpellRef card = inHand(p, 1, 1);
        ReasonList reasons;
        // Asked directly, the helper answers 4 and gives its own name as the one reason. This ties
        // the refusal above to the helper rather than to some other rule of the world.
        EXPECT_EQ(helper->OnAllowEnchant(card.get(), &reasons), 4);
        EXPECT_EQ(reasons, ReasonList{helper->GetName()});
    }
    // The turn's cast (state 2) passes alike on both clients.
    SpellRef cast = inHand(game.Blue(), 1, 1);
    // Taken out of the hand state, a card with the same 1 and 1 cost is cast with success. The ban
    // depends on the state as well as on the cost.
    cast->SetState(0);
    EXPECT_TRUE(game.Cast(cast.get()));
    game.RunTurn();
    EXPECT_TRUE(prohibition->HasEnded());
    EXPECT_FALSE(game.world.FindSpell(4315));
    // Injunction is asked about instead of Census, since the Census cast above has had only one of
    // its two turns and still stands in the world. The cost is again 1 and 1, so only the end of
    // the helper can have changed the answer.
    EXPECT_TRUE(castable(inHand(game.Red(), 1, 1, kInjunction)));
}

// ------------------------------------------------------------ Hapax Legomenon

TEST_F(FrostvaleJusticeTest, HapaxLegomenonBansTheFirstSpellAfterItForBothPlayers) {
    // The order of casts decides what is banned: Hapax comes first and notes nothing about itself,
    // Soul Eater is the next spell and is noted, and the Census after it finds the place taken.
    CSpell* hapax = OnWorld(kHapax, game.Red());
    ASSERT_TRUE(hapax);
    SpellRef held(hapax);
    EXPECT_TRUE(game.ui.chat.empty()) << "its own arrival is not noted";
    CGroup* reds = game.Group(game.Red(), 3, 3, 3);
    CGroup* blues = game.Group(game.Blue(), 8, 8, 3);
    ASSERT_TRUE(game.CastOn(kSoulEater, game.Blue(), blues->Walk()[0]));
    ASSERT_FALSE(game.ui.chat.empty());
    EXPECT_EQ(game.ui.chat.back().text, "Soul Eater may not be cast again this game.");
    // Taken after the note on Soul Eater, so an equal size after the Census proves that no second
    // ban was announced.
    const std::size_t lines = game.ui.chat.size();
    // Later spells change nothing.
    ASSERT_TRUE(OnWorld(kCensus, game.Red()));
    EXPECT_EQ(game.ui.chat.size(), lines);
    for (CPlayer* caster : {game.Red(), game.Blue()}) {
        // Each player aims at a creature of his own that has no Soul Eater yet. Creature 0 of the
        // blue group bears one already, and a refusal there could have had another cause.
        QVCreature* own = (caster == game.Red() ? reds : blues)->Walk()[1];
        SpellRef again = Aimed(kSoulEater, caster, own);
        ReasonList reasons;
        EXPECT_EQ(hapax->OnAllowEnchant(again.get(), &reasons), 4);
        EXPECT_EQ(reasons, ReasonList{"Hapax Legomenon"});
        EXPECT_FALSE(game.CastOn(kSoulEater, caster, own));
    }
    SpellRef census(CreateSpell(kCensus, game.Blue()));
    // Census was cast after the ban had been settled, so it gets 5, the answer that goes with a
    // spell let through; 4 goes with the refusals above. No reasons list is needed here.
    EXPECT_EQ(hapax->OnAllowEnchant(census.get(), nullptr), 5);
    // Gone, it bans nothing.
    hapax->ExpireNow();
    EXPECT_TRUE(game.CastOn(kSoulEater, game.Red(), reds->Walk()[2]));
}

// ------------------------------------------------------------ Jade Gargoyle

struct FrostvaleJadeGargoyleTest : FrostvaleJusticeTest {
    // The gargoyle's creature in a group of `size` swordsmen (at `place`).
    QVCreature* Gargoyle(int size, int place = 0, int x = 4) {
        // Stored in the fixture so that the test can reach the gargoyle's mates. A second call
        // replaces it, and the earlier group then has to be reached by other means.
        group = game.Group(game.Red(), x, 4, size);
        QVCreature* old = group->Walk()[static_cast<std::size_t>(place)];
        EXPECT_TRUE(game.CastOn(kJadeGargoyle, game.Red(), old));
        // The cast puts a new creature in the same place of the group, so it is read again by
        // index. From here on old serves only for comparing pointers.
        QVCreature* made = group->Walk()[static_cast<std::size_t>(place)];
        EXPECT_NE(made, old);
        return made;
    }
    // The group of the latest Gargoyle call, null until a test sets it.
    CGroup* group = nullptr;
};

TEST_F(FrostvaleJadeGargoyleTest, ALoneRecruitBecomesAJusticeSwordsmanWithTheGargoyle) {
    group = game.Group(game.Red(), 4, 4, 0, 1);
    ASSERT_TRUE(game.CastOn(kJadeGargoyle, game.Red(), group->GetFirstCreature()));
    // The group outlives the replacement of its only creature: the same object stands on the
    // square and still counts one.
    ASSERT_EQ(game.At(4, 4)->GetGroup(), group);
    ASSERT_EQ(group->Walk().size(), 1u);
    QVCreature* made = group->GetFirstCreature();
    EXPECT_EQ(made->GetHouseBit(), 16);
    EXPECT_EQ(made->GetKind(), QVCreature::kSwordsman);
    EXPECT_EQ(Count(made, 4311), 1);
    // The gargoyle is a member of its own group, so besides the helper 4311 it carries one of the
    // group copies 4312 as well.
    EXPECT_EQ(Count(made, 4312), 1);
    CSpell* gargoyle = made->FindSpell(4311);
    std::string tile;
    gargoyle->AlterRecruitTile(&tile);
    EXPECT_EQ(tile, "nations\\jadegargoyle\\");
    int card = 0;
    gargoyle->AlterRecruitInspectionCardId(&card);
    EXPECT_EQ(card, gargoyle->GetArtNumber());
}

TEST_F(FrostvaleJadeGargoyleTest, CastableOnlyOnOwnOrUnownedRecruitsAndInAFullGroup) {
    // The fourth of eight creatures is changed. Since the new one takes the old one's place, the
    // size stays 8 and a full group is no hindrance.
    QVCreature* made = Gargoyle(8, 3);
    EXPECT_EQ(group->Walk().size(), 8u);
    EXPECT_EQ(Count(made, 4311), 1);
    for (QVCreature* c : group->Walk()) EXPECT_EQ(Count(c, 4312), 1);
    CGroup* enemy = game.Group(game.Blue(), 8, 8, 2);
    EXPECT_FALSE(game.CastOn(kJadeGargoyle, game.Red(), enemy->GetFirstCreature()));
}

TEST_F(FrostvaleJadeGargoyleTest, TheGargoyleRefusesMinionSpellsAndMirrorsItsMatesOnce) {
    QVCreature* gargoyle = Gargoyle(3);
    QVCreature* mate = group->Walk()[1];
    EXPECT_FALSE(game.CastOn(kSoulEater, game.Red(), gargoyle));
    ReasonList reasons;
    SpellRef aimed = Aimed(kSoulEater, game.Blue(), gargoyle);
    // Asking 4311 directly shows that this helper is what refuses, and that it gives exactly one
    // reason.
    EXPECT_EQ(gargoyle->FindSpell(4311)->OnAllowEnchant(aimed.get(), &reasons), 4);
    EXPECT_EQ(reasons.size(), 1u);
    // The enemy's spell on a mate lands there, and a copy on the gargoyle
    // for its controller; the copy is not mirrored again.
    const int melee = gargoyle->GetMelee();
    ASSERT_TRUE(game.CastOn(kSoulEater, game.Blue(), mate));
    EXPECT_EQ(Count(mate, kSoulEater), 1);
    ASSERT_EQ(Count(gargoyle, kSoulEater), 1);
    CSpell* copy = gargoyle->FindSpell(kSoulEater);
    // Blue cast the spell, yet the copy belongs to Red. It also got onto a creature that refuses
    // the same spell when it is cast at it directly.
    EXPECT_EQ(copy->GetOwner(), game.Red());
    // The mask is compared with itself, which demands both bits, 0x80 and 0x100; a plain test for
    // non-zero would pass with one of them. Other bits of the mode may have any value.
    EXPECT_EQ(copy->GetCastMode() & 0x180, 0x180);
    EXPECT_EQ(gargoyle->GetMelee(), melee + 1);
    // The copy goes to the gargoyle and no further: the third creature, neither aimed at nor a
    // gargoyle, stays without the spell.
    EXPECT_EQ(Count(group->Walk()[2], kSoulEater), 0);
    // The switch is on again after the mirrored cast.
    EXPECT_FALSE(game.CastOn(kSoulEater, game.Red(), gargoyle));
    // Jade Gargoyle on a mate is never mirrored: the gargoyle stays itself.
    ASSERT_TRUE(game.CastOn(kJadeGargoyle, game.Red(), group->Walk()[2]));
    EXPECT_EQ(group->Walk()[0], gargoyle);
    EXPECT_EQ(Count(gargoyle, 4311), 1);
}

TEST_F(FrostvaleJadeGargoyleTest, TheGargoyleAndItsGroupCopiesEndTogether) {
    QVCreature* gargoyle = Gargoyle(3);
    // A copy of the list from before the end of the helper, so the check covers everyone who was
    // in the group whatever the end does to it.
    std::vector<QVCreature*> members = group->Walk();
    CSpell* helper = gargoyle->FindSpell(4311);
    SpellRef held(helper);
    helper->ExpireNow();
    for (QVCreature* c : members) EXPECT_EQ(Count(c, 4312), 0);

    // The opposite direction, on a new group of two at (7,4): here the copies are ended one by one
    // and the helper has to follow. The loop below walks this new group, as the call has replaced
    // the fixture's.
    QVCreature* second = Gargoyle(2, 0, 7);
    SpellRef other(second->FindSpell(4311));
    ASSERT_TRUE(other);
    for (QVCreature* c : group->Walk())
        for (const SpellRef& ref : AttachedSpells(c))
            if (ref->GetNumber() == 4312) ref->ExpireNow();
    EXPECT_TRUE(other->HasEnded()) << "the last copy's end ends the gargoyle";
}

// ------------------------------------------------------------ Law of the Land

TEST_F(FrostvaleJusticeTest, LawOfTheLandClosesItsBlockToSquareSpellsForSixTurns) {
    // The block around (5,5) runs from 4 to 6 both ways, nine squares. The town on (6,5) takes one
    // of them, and the parts of the Quorvel take more on its near side.
    PlaceTown(game.At(6, 5), 1);
    // A Quorvel beside the block: some of its parts fall inside.
    PlaceQuorvel(game.At(3, 5), 0);
    CSpell* law = OnSquare(kLaw, game.Red(), 5, 5);
    ASSERT_TRUE(law);
    SpellRef held(law);
    EXPECT_FALSE(law->GetEnchantFlag()) << "the card's effect shows only when it ends";
    int helpers = 0, keepParts = 0;
    CSquare* open = nullptr;
    for (int x = 4; x <= 6; ++x)
        for (int y = 4; y <= 6; ++y) {
            CSquare* s = game.At(x, y);
            // Squares with a factory or a Quorvel part get no helper; every other square of the
            // block must have one whose mother is the card.
            const bool skipped = s->GetFactory() || s->IsQuorvelPart();
            keepParts += s->IsQuorvelPart();
            CSpell* helper = s->FindSpell(4313);
            EXPECT_EQ(helper != nullptr, !skipped) << x << "," << y;
            if (!helper) continue;
            ++helpers;
            // Remembers a square off the centre that has a helper, whichever the layout leaves
            // free. The later casts use it, so they do not depend on where the Quorvel parts fall.
            if (x != 5 || y != 5) open = s;
            EXPECT_TRUE(helper->GetEnchantFlag());
            EXPECT_EQ(helper->GetMother(), law);
        }
    EXPECT_GT(keepParts, 0);
    // Nine squares less the town leave 8, and each Quorvel part takes one more away. The check
    // above that there is at least one part keeps this from passing without testing the parts.
    EXPECT_EQ(helpers, 8 - keepParts);
    ASSERT_TRUE(open);
    const int ox = open->GetPosition().x, oy = open->GetPosition().y;
    // Square and terrain spells are refused with the helper's name; others pass.
    CSpell* helper = open->FindSpell(4313);
    for (int target : {16, 32, 1, 12, 64, 128}) {
        SpellRef probe(CreateSpell(kBlight, game.Blue()));
        // One spell number serves for all rows with its target type set by hand, so the answer can
        // differ only through the type.
        probe->SetTargetType(target);
        ReasonList reasons;
        const int expected = target == 16 || target == 32 ? 4 : 5;
        EXPECT_EQ(helper->OnAllowEnchant(probe.get(), &reasons), expected) << target;
        if (expected == 4) {
            EXPECT_EQ(reasons, ReasonList{helper->GetName()});
        }
    }
    // The same rule through the kernel's cast path. Red, who cast the law, is refused on his own
    // block just as Blue is.
    EXPECT_FALSE(OnSquare(kBlight, game.Blue(), ox, oy));
    EXPECT_FALSE(OnSquare(kBlight, game.Red(), 5, 6));
    EXPECT_TRUE(OnSquare(kBlight, game.Blue(), 8, 8)) << "outside the block";
    // Five turns leave the law standing and the sixth ends it, so both sides of the limit are
    // checked.
    for (int turn = 1; turn <= 5; ++turn) game.RunTurn();
    EXPECT_FALSE(law->HasEnded());
    EXPECT_FALSE(OnSquare(kBlight, game.Blue(), ox, oy));
    // The card and several square helpers end in the same turn. A rise of exactly one shows that
    // the helpers go without a display of their own.
    const int shown = game.ui.Count("ShowSpellZoom");
    game.RunTurn();
    EXPECT_TRUE(law->HasEnded());
    EXPECT_FALSE(open->FindSpell(4313));
    EXPECT_EQ(game.ui.Count("ShowSpellZoom"), shown + 1) << "the card's end alone is shown";
    EXPECT_TRUE(OnSquare(kBlight, game.Blue(), ox, oy));
}

// ------------------------------------------------------------ Orrery

TEST_F(FrostvaleJusticeTest, OrreryStopsWorldSpellsOfBothPlayersWhileItStands) {
    QVCreature* bearer = game.Group(game.Red(), 3, 3, 1)->GetFirstCreature();
    CSpell* orrery = game.CastOn(kOrrery, game.Red(), bearer);
    ASSERT_TRUE(orrery);
    SpellRef held(orrery);
    // The card sits on a creature, while world spells are judged by what stands on the world. That
    // is why a helper is placed there, and why it is the one asked below.
    CSpell* helper = game.world.FindSpell(4314);
    ASSERT_TRUE(helper);
    EXPECT_EQ(helper->GetOwner(), game.Red());
    EXPECT_EQ(game.ui.corners.Shown(2), "board_UR_orrery");
    for (CPlayer* caster : {game.Red(), game.Blue()}) {
        EXPECT_FALSE(OnWorld(kCensus, caster));
        SpellRef census(CreateSpell(kCensus, caster));
        ReasonList reasons;
        EXPECT_EQ(helper->OnAllowEnchant(census.get(), &reasons), 4);
        EXPECT_EQ(reasons, ReasonList{helper->GetName()});
    }
    QVCreature* other = game.Group(game.Blue(), 7, 7, 1)->GetFirstCreature();
    // A second Orrery is a creature spell, yet the helper on the world refuses it too. The answer
    // is 3 rather than the 4 given to world spells, and the cast fails either way.
    SpellRef second = Aimed(kOrrery, game.Blue(), other);
    ReasonList reasons;
    EXPECT_EQ(helper->OnAllowEnchant(second.get(), &reasons), 3);
    EXPECT_EQ(reasons, ReasonList{helper->GetName()});
    EXPECT_FALSE(game.CastOn(kOrrery, game.Blue(), other));
    // Minion spells still pass.
    EXPECT_TRUE(game.CastOn(kSoulEater, game.Blue(), other));
    // Ending the card on the creature has to take the helper on the world, the corner picture and
    // the ban with it; the Census that was refused to Blue above now succeeds.
    orrery->ExpireNow();
    EXPECT_TRUE(helper->HasEnded());
    EXPECT_EQ(game.ui.corners.Shown(2), "");
    EXPECT_TRUE(OnWorld(kCensus, game.Blue()));
}

// ------------------------------------------------------------ The Well

struct FrostvaleWellTest : FrostvaleJusticeTest {
    FrostvaleWellTest() {
        CardDataManager& table = GetCardDataManager();
        // The card table is shared by the whole test program. It is cleared at the end only if it
        // was empty before, so entries that were there already are not lost to later tests.
        emptyBefore = table.Entries().empty();
        table.FillFromRegistries();
        // The kernel is given the address of the fixture's deck, which goes away before the game
        // does. The destructor therefore takes it back first.
        game.kernel.SetDeck(&deck);
        deck.PutOnTop(154, 3);
    }
    ~FrostvaleWellTest() override {
        game.kernel.SetDeck(nullptr);
        if (emptyBefore) GetCardDataManager().Clear();
    }
    // The local player (red) discards the card at this turn's spell phase
    // (a step the test turn host leaves to the test).
    void Discard(int card, int house) {
        // The order matters: the card is drawn into the hand, then marked as the pending discard,
        // then discarded. A failed assertion leaves only this method, not the test that called it.
        CSpell* drawn = game.kernel.DrawIntoHand(game.Red(), card, house);
        ASSERT_TRUE(drawn);
        game.kernel.Hand().SetPendingDiscard(drawn);
        game.kernel.PerformDiscard();
    }
    // The last index is the bottom of the deck. The deck must not be empty, or the index would be
    // -1.
    SDeckEntry Bottom() const { return deck.CardAt(deck.Count() - 1); }
    CDeck deck;
    bool emptyBefore = false;
};

TEST_F(FrostvaleWellTest, TheOwnersDiscardGoesUnderTheDeckOnTheOwnersClient) {
    CSpell* well = OnWorld(kWell, game.Red());
    ASSERT_TRUE(well);
    SpellRef held(well);
    EXPECT_EQ(game.ui.corners.Shown(3), "board_LR_thewell");
    Discard(kCensus, 5);
    // Read after the discard and before the turn, so the one new line comes from the turn, in
    // which the Well returns the card.
    const std::size_t lines = game.ui.chat.size();
    game.RunTurn();
    // One card from the fixture and the returned one make 2. The house 5 has to come back along
    // with the number.
    EXPECT_EQ(deck.Count(), 2);
    EXPECT_EQ(Bottom(), (SDeckEntry{kCensus, 5}));
    ASSERT_EQ(game.ui.chat.size(), lines + 1);
    EXPECT_EQ(game.ui.chat.back().text, "Census has been returned to the bottom of your deck.");
    // No discard, no message.
    game.kernel.PerformDiscard();
    game.RunTurn();
    EXPECT_EQ(game.ui.chat.size(), lines + 1);
    EXPECT_EQ(deck.Count(), 2);
    // One Well per owner: the other player may have his.
    SpellRef again(CreateSpell(kWell, game.Red()));
    ReasonList reasons;
    // The Well refuses another from the same owner with 3 and its own name, while Blue's is
    // accepted beside it.
    EXPECT_EQ(well->OnAllowEnchant(again.get(), &reasons), 3);
    EXPECT_EQ(reasons, ReasonList{"The Well"});
    EXPECT_FALSE(OnWorld(kWell, game.Red()));
    EXPECT_TRUE(OnWorld(kWell, game.Blue()));
    // Two turns have run already, so these four bring the Well to its sixth, in which it ends.
    // Blue's Well was cast later and never shows here, so the corner is empty even with that one
    // in play.
    for (int turn = 3; turn <= 6; ++turn) game.RunTurn();
    EXPECT_TRUE(well->HasEnded());
    EXPECT_EQ(game.ui.corners.Stack(3).size(), 0u);
}

// Red is the local player and discards, but the Well is Blue's. The deck stays at its one card and
// the chat gets no line.
TEST_F(FrostvaleWellTest, TheRemotePlayersWellShowsNothingAndReturnsNothingHere) {
    CSpell* well = OnWorld(kWell, game.Blue());
    ASSERT_TRUE(well);
    SpellRef held(well);
    EXPECT_EQ(game.ui.corners.Shown(3), "");
    Discard(kCensus, 5);
    const std::size_t lines = game.ui.chat.size();
    game.RunTurn();
    EXPECT_EQ(deck.Count(), 1);
    EXPECT_EQ(game.ui.chat.size(), lines);
}

// ------------------------------------------------------------ composed cards

// The Justice cards that only compose layers: each row casts the card,
// checks its effect and, where it has one, its refusal.
TEST(FrostvaleJusticeTable, TheComposedCardsDoWhatTheirLayersSay) {
    qvtest::Headless headless;
    // effect makes its checks itself; refused returns true when the cast was turned down, and is
    // left null by a card without such a case.
    struct Row {
        int number;
        std::function<void(CardGame&)> effect;
        std::function<bool(CardGame&)> refused;
    };
    const Row rows[] = {
        {kInjunction,
         [](CardGame& g) {
             ASSERT_TRUE(g.CastOn(kInjunction, g.Red(), World(g)));
             EXPECT_FALSE(g.kernel.Hand().IsDrawing());
             // Drawing is still off after two turns and on again after the third, so a limit one
             // turn too short or too long fails here.
             g.RunTurn();
             g.RunTurn();
             EXPECT_FALSE(g.kernel.Hand().IsDrawing());
             g.RunTurn();
             EXPECT_TRUE(g.kernel.Hand().IsDrawing()) << "drawing again after three turns";
         },
         nullptr},
        {kDecree,
         [](CardGame& g) {
             PlaceTown(g.At(5, 5), 0);
             // Both groups are Blue's, one on the town's square and one outside. Being refused on
             // the first and accepted on the second shows that the square decides, not the owner
             // of the creatures.
             QVCreature* sheltered = g.Group(g.Blue(), 5, 5, 2)->GetFirstCreature();
             QVCreature* outside = g.Group(g.Blue(), 7, 7, 2)->GetFirstCreature();
             CSpell* decree = g.CastOn(kDecree, g.Red(), SpellBoard::AsTarget(g.At(5, 5)));
             ASSERT_TRUE(decree);
             SpellRef held(decree);
             // Minion and group spells of either player on the square are
             // refused with its name; square and world spells pass.
             for (int target : {1, 2, 4, 8, 16, 32, 128}) {
                 SpellRef probe(CreateSpell(kSoulEater, g.Blue()));
                 probe->SetTargetType(target);
                 ReasonList reasons;
                 // The types up to 8 in this list, 1, 2, 4 and 8, are refused with 4; 16, 32 and
                 // 128 get 5. The probe is a Soul Eater each time, so only the type set by hand
                 // counts.
                 const int expected = target <= 8 ? 4 : 5;
                 EXPECT_EQ(decree->OnAllowEnchant(probe.get(), &reasons), expected) << target;
                 if (expected == 4) {
                     EXPECT_EQ(reasons, ReasonList{"Dracha's Decree"});
                 }
             }
             EXPECT_FALSE(g.CastOn(kSoulEater, g.Red(), sheltered));
             EXPECT_FALSE(g.CastOn(kSoulEater, g.Blue(), sheltered));
             EXPECT_TRUE(g.CastOn(kSoulEater, g.Blue(), outside));
         },
         [](CardGame& g) {
             // The same cast by Red as in the effect, but on a town of the other side: the card
             // has to be refused there.
             PlaceTown(g.At(8, 8), 1);
             return g.CastOn(kDecree, g.Red(), SpellBoard::AsTarget(g.At(8, 8))) == nullptr;
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.number);
        {
            // Each part gets a game of its own, so towns, groups and spells of one cannot change
            // the result of the next. A failed assertion inside effect leaves just that function,
            // and the later rows still run.
            CardGame game;
            row.effect(game);
        }
        if (row.refused) {
            CardGame game;
            EXPECT_TRUE(row.refused(game));
        }
    }
}

} // namespace
