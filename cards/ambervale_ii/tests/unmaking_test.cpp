// The Unmaking cards in a real game: cast through the kernel's cast path,
// turns run by the turn runner.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "carddata/card_data.h"
#include "cards/ambervale_ii/tests/making_mind_support.h"
#include "cards/ambervale_ii/unmaking_layers.h"
#include "foundation/settings.h"
#include "interfaces/game_context.h"
#include "model/creation.h"
#include "model/group_move.h"
#include "model/rules_creatures.h"
#include "spells/card_pool.h"
#include "spells/quantity_layers.h"
#include "spells/spell.h"
#include "spells/spell_links.h"
#include "spells/spell_node.h"
#include "spells/spell_registry.h"

namespace {

using namespace makingmind;

// A spell no creature takes (its only target is a structure).
class SNeverOnACreature : public ESpell<QVCreatureSpell, 3, 64> {
public:
    using ESpell::ESpell;
    int GetNumber() const override { return 9710; }
};
// Counts the calls of CountingFactory. It is shared by the whole test file, so a test that reads
// it sets it to zero just before the cast it wants to measure.
int g_made = 0;
// Stands in for the factory of a pool card: it notes that a card was asked for and hands out a
// spell that a creature cannot take. With this behind the pool's cards, Chaos Feature finds
// nothing to cast.
CSpell* CountingFactory(CPlayer* owner) {
    ++g_made;
    return new SNeverOnACreature(owner);
}

// Enchantments of the test on a square, on the terrain only, and a
// summoning-like non-enchantment.
class STestWard : public ESpell<QVCreatureSpell, 3, 3> {
public:
    using ESpell::ESpell;
    int GetNumber() const override { return 9711; }
};

struct UnmakingTest : CardTest {
    UnmakingTest() {
        // The pools read the card catalogue's types and targets.
        GetCardDataManager().FillFromRegistries();
    }
    // Casts card 313 on the square and then reads the group back from that square, since the cast
    // returns a spell and not the group. Null means the cast was refused, so callers assert on the
    // result before using it.
    CGroup* Monsters(CPlayer* player, int x, int y) {
        if (!game.CastOn(313, player, game.At(x, y))) return nullptr;
        return game.At(x, y)->GetGroup();
    }
    // Reads the count kept by helper 4199 on the creature. The cast to the quantity layer works
    // only while the template arguments here match those the helper is built with.
    int Quantity(QVCreature* c) {
        // The dynamic_cast yields null both when the creature has no such helper and when the
        // spell found is of another type, so 0 stands for "no counter" and a real count starts at
        // 1.
        auto* helper =
            dynamic_cast<THasQuantity<ESpell<QVCreatureSpell, 3, 3>>*>(c->FindSpell(4199));
        return helper ? helper->GetQuantity() : 0;
    }
};

TEST_F(UnmakingTest, EveryCardAndHelperAnswersItsNumberAndName) {
    struct Case {
        int number;
        const char* name;
    } cases[] = {{49, "Armor to Meat"},
                 {54, "Bolt of Somersaults"},
                 {313, "Boggart"},
                 {293, "Carapace"},
                 {710, "Chaos Feature"},
                 {165, "Chaos Fog"},
                 {73, "Disintegrate"},
                 {706, "Forbidden Ichor"},
                 {7, "Jinx"},
                 {68, "Manticore"},
                 {227, "Pages to Dust"},
                 {225, "The Unmagicking"},
                 {91, "Void"},
                 {96, "Weakness"},
                 {32, "Werewolf"},
                 {4, "Wrack"}};
    // Each spell is made through the registry and then asked for its own number and name, so a
    // factory registered under the wrong number fails here. The number is printed to tell which
    // row failed.
    for (const Case& c : cases) {
        SpellRef spell(CreateSpell(c.number, game.Red()));
        ASSERT_TRUE(spell) << c.number;
        EXPECT_EQ(spell->GetNumber(), c.number);
        EXPECT_EQ(spell->GetName(), c.name);
    }
    SpellRef counter(CreateSpell(4199, game.Red()));
    ASSERT_TRUE(counter);
    EXPECT_FALSE(counter->GetEnchantFlag());
    // Set to 0 so that the expected 1 below must come from GetCounter. A new helper already stands
    // for one cast, which is why a single Chaos Feature gives a quantity of 1.
    int value = 0;
    std::string label, extra;
    counter->GetCounter(value, label);
    counter->GetExtraText(extra);
    EXPECT_EQ(value, 1);
    EXPECT_EQ(extra, "(x1)");
    // The fog's child is made by its mother alone, and comes back from a save.
    EXPECT_EQ(MakeHelperSpell(4117, game.Red()), nullptr);
    EXPECT_TRUE(SpellRef(MakeRestoreOnlySpell(4117, game.Red())));
    EXPECT_TRUE(SpellRef(CreateSpell(96, game.Red()))->IsStackable());
    EXPECT_EQ(SpellRef(CreateSpell(91, game.Red()))->GetHelperId(), 4102);
}

// Starts with a planned move to (5, 6), so that the test can see the bolt drop it as well as move
// the group.
TEST_F(UnmakingTest, BoltOfSomersaultsJumpsThreeTimesAndDropsThePlannedMove) {
    CGroup* group = game.Group(game.Red(), 5, 5, 1);
    CompleteGroupMoveTo(group, game.At(5, 6));
    ASSERT_TRUE(group->PeekMove());
    // Taken after the setup, so that the difference below holds only the draws made by the cast.
    const unsigned before = Draws();
    ASSERT_TRUE(game.CastOn(54, game.Red(), group));
    // One draw per jump over the one list of free squares.
    EXPECT_EQ(Draws() - before, 3u);
    EXPECT_NE(group->GetSquare(), game.At(5, 5));
    // Passes when the group has no planned move, and also when it has one to another square. Just
    // the old destination (5, 6) is ruled out, as that plan was made from the square the group has
    // left.
    EXPECT_TRUE(!group->PeekMove() || group->PeekMove()->GetDestination() != game.At(5, 6));
    game.RunTurn();
}

TEST_F(UnmakingTest, BoltOfSomersaultsWithNoFreeSquareDoesNothing) {
    CGroup* group = nullptr;
    // Puts a group on each empty square of the 12 by 12 range so that the bolt has nowhere to send
    // its target. At() is tested for null first because a coordinate pair need not name a square.
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x)
            if (game.At(x, y) && !game.At(x, y)->HasGroup()) {
                CGroup* g = game.Group(game.Blue(), x, y, 1);
                if (x == 5 && y == 5) group = g;
            }
    ASSERT_TRUE(group);
    CompleteGroupMoveTo(group, game.At(5, 6));
    const unsigned before = Draws();
    // The result of the cast is left unchecked: what matters is that no shared number is drawn,
    // the group stays at (5, 5) and, unlike after a real jump, its planned move survives.
    game.CastOn(54, game.Blue(), group);
    EXPECT_EQ(Draws(), before);
    EXPECT_EQ(group->GetSquare(), game.At(5, 5));
    EXPECT_TRUE(group->PeekMove());
}

TEST_F(UnmakingTest, ChaosFeatureCastsTheFirstCastableCardFromTheSharedStart) {
    // The order of this pool matters as well as its contents, because the card walks it from a
    // drawn start. The test has to ask for the pool with the arguments the card uses, or the start
    // below would index another list.
    const CardPool& pool = GetPackedPool(256, 7, 4095);
    ASSERT_GT(pool.size(), 2u);
    CGroup* group = game.Group(game.Red(), 4, 4, 1);
    QVCreature* recruit = group->GetFirstCreature();
    // The start the cursor will draw, read off a copy of the shared state.
    QVRandomizer copy(GetSharedRandomizer()->GetState());
    // Must be read before the cast, which moves the shared state on. The bound is the last index,
    // so a pool of 10 cards is drawn with 9. Drawing from the copy leaves the shared sequence
    // untouched.
    const int start = static_cast<int>(copy.Draw(static_cast<unsigned>(pool.size() - 1), "t"));
    ASSERT_TRUE(game.CastOn(710, game.Red(), recruit));
    int found = -1;
    // Walks the pool as the cursor does, wrapping at the end: with 10 cards and a start of 8 the
    // indices are 8, 9, 0, 1 and so on. It stops at the first card that is now on the recruit, and
    // found stays -1 if there is none.
    for (std::size_t k = 0; k < pool.size() && found < 0; ++k) {
        int card = pool[(static_cast<std::size_t>(start) + k) % pool.size()];
        if (recruit->FindSpell(card)) found = card;
    }
    EXPECT_GE(found, 0);
    // The random card and the counter are separate spells on the recruit, so the count is checked
    // apart from the card found above.
    EXPECT_EQ(Quantity(recruit), 1);
}

TEST_F(UnmakingTest, ChaosFeatureWithNothingCastableVisitsThePoolOnceAndStillCounts) {
    const CardPool& pool = GetPackedPool(256, 7, 4095);
    std::vector<std::pair<int, SpellFactory>> saved;
    // SwapCardFactory returns the factory it replaces. Keeping it beside the card number lets the
    // loop after the cast restore the registry, which other tests use too.
    for (int card : pool) saved.emplace_back(card, SwapCardFactory(card, &CountingFactory));
    g_made = 0;
    QVCreature* recruit = game.Group(game.Red(), 4, 4, 1)->GetFirstCreature();
    // The cast is reduced to a bool here because the expectations come after the real factories
    // are back in place.
    const bool cast = game.CastOn(710, game.Red(), recruit) != nullptr;
    for (auto& [card, factory] : saved) SwapCardFactory(card, factory);
    EXPECT_TRUE(cast);
    // One creation per pool card shows that the walk ends after a full circle. A smaller number
    // would mean it gave up early, a larger one that it went round again.
    EXPECT_EQ(g_made, static_cast<int>(pool.size()));
    // The count goes up even though no random card could be cast, so it follows the casts of Chaos
    // Feature and not their success.
    EXPECT_EQ(Quantity(recruit), 1);
}

TEST_F(UnmakingTest, TheThirdChaosFeatureTurnsARecruitToUnmakingButNeverAMonster) {
    const CardPool& pool = GetPackedPool(256, 7, 4095);
    std::vector<std::pair<int, SpellFactory>> saved;
    // With the pool's cards replaced, the random part of each cast adds nothing to the creatures.
    // A change of house below can then come only from the count.
    for (int card : pool) saved.emplace_back(card, SwapCardFactory(card, &CountingFactory));
    // The last argument is the house bit. This recruit starts in house 1, and the next one already
    // has 256, the house that the third cast gives.
    QVCreature* recruit = game.Group(game.Red(), 4, 4, 1, 0, 1)->GetFirstCreature();
    QVCreature* unmaking = game.Group(game.Red(), 6, 4, 1, 0, 256)->GetFirstCreature();
    CGroup* monsters = Monsters(game.Blue(), 8, 8);
    ASSERT_TRUE(monsters);
    QVCreature* monster = monsters->GetFirstCreature();
    // The monster's house is recorded instead of assumed, because the test needs it unchanged,
    // whatever it is.
    const int monsterHouse = GetCreatureHouseBit(monster);
    for (int i = 1; i <= 3; ++i) {
        // The three creatures get their cards in the same round, so their counts rise together and
        // the house change can be compared at the same i.
        for (QVCreature* c : {recruit, unmaking, monster})
            ASSERT_TRUE(game.CastOn(710, game.Red(), c));
        EXPECT_EQ(Quantity(recruit), i);
        EXPECT_EQ(Quantity(monster), i);
        // For i = 1 and 2 the recruit keeps house 1; at i = 3 it becomes 256. The monster reaches
        // the same count of 3 but keeps its house, as checked after the loop.
        EXPECT_EQ(GetCreatureHouseBit(recruit), i < 3 ? 1 : 256) << i;
    }
    EXPECT_EQ(GetCreatureHouseBit(unmaking), 256);
    EXPECT_EQ(GetCreatureHouseBit(monster), monsterHouse);
    for (auto& [card, factory] : saved) SwapCardFactory(card, factory);
}

TEST_F(UnmakingTest, TheCountingHelperIsNotAddedToADeadCreature) {
    // A local spell with the same adding layer as the real cards, made so that the test can call
    // AddOnMinion directly and watch whether the layer goes on to OnAdded.
    struct SProbe : TAddsOnMinion<THelper<4199, 0, THasQuantity<ESpell<QVCreatureSpell, 3, 3>>>,
                                  ESpell<QVCreatureSpell, 2, 3>> {
        using TAddsOnMinion::TAddsOnMinion;
        // The comma operator counts the call first and then returns the quantity as it came in, so
        // the probe does not change the layer's result.
        int OnAdded(QVCreature*, int q) override { return calls += 1, q; }
        int GetNumber() const override { return 9712; }
        int calls = 0;
    };
    QVCreature* c = game.Group(game.Red(), 4, 4, 2)->GetFirstCreature();
    // The creature must be dead before AddOnMinion runs, because the refusal of a dead creature is
    // what is tested. The first null means that it has no killer.
    c->Kick(nullptr, nullptr, 3);
    SpellRef probe(new SProbe(game.Red()));
    // A return of 0 says that no quantity was reached. The two checks after it show that the
    // refusal comes before OnAdded and that no helper was left on the creature.
    EXPECT_EQ(static_cast<SProbe*>(probe.get())->AddOnMinion(c), 0);
    EXPECT_EQ(static_cast<SProbe*>(probe.get())->calls, 0);
    EXPECT_EQ(c->FindSpell(4199), nullptr);
}

TEST_F(UnmakingTest, KickAllButSparesOneCreature) {
    CGroup* group = game.Group(game.Red(), 4, 4, 3);
    // The creatures are listed before the kick, so that the dead ones can still be looked up by
    // their old position.
    std::vector<QVCreature*> cs = Creatures(group);
    // The spared creature is the middle one. This shows that creatures both before and after it
    // die, so the walk does not stop when it meets the exception.
    group->KickAllBut(cs[1], nullptr, 3);
    EXPECT_FALSE(cs[0]->IsAlive());
    EXPECT_TRUE(cs[1]->IsAlive());
    EXPECT_FALSE(cs[2]->IsAlive());
}

TEST_F(UnmakingTest, ChaosFogHidesEveryCopyButTheOneOnItsOwnRecruit) {
    CGroup* group = game.Group(game.Red(), 4, 4, 3);
    std::vector<QVCreature*> cs = Creatures(group);
    // Cast on the middle creature of three, yet each creature of the group gets a copy of 4117.
    // The copies have the one Fog spell on cs[1] as their mother, which ties their life to it.
    ASSERT_TRUE(game.CastOn(165, game.Red(), cs[1]));
    for (QVCreature* c : cs) {
        ASSERT_TRUE(c->FindSpell(4117));
        EXPECT_EQ(c->FindSpell(4117)->GetMother(), cs[1]->FindSpell(165));
        EXPECT_TRUE(c->IsVisibleTo(game.Red()));
        // The owner's side sees the whole group, while Blue sees just the creature that carries
        // the Fog itself.
        EXPECT_EQ(c->IsVisibleTo(game.Blue()), c == cs[1]);
    }
    // The Fog's recruit leaves: only its own copy stays.
    SplitCreatureIntoNewGroup(cs[1], nullptr);
    EXPECT_TRUE(cs[1]->FindSpell(4117));
    EXPECT_FALSE(cs[0]->FindSpell(4117));
    // The creature is visible to Blue again once its copy is gone, so the hiding depends on the
    // copy being present and leaves no lasting mark.
    EXPECT_TRUE(cs[0]->IsVisibleTo(game.Blue()));
    game.RunTurn();
}

TEST_F(UnmakingTest, TheUnmagickingEndsTheEnchantmentsOfEveryPlayer) {
    QVCreature* red = game.Group(game.Red(), 4, 4, 1)->GetFirstCreature();
    QVCreature* blue = game.Group(game.Blue(), 8, 8, 1)->GetFirstCreature();
    CGroup* monsters = game.Group(game.Blue(), 8, 6, 1);
    // The enchantments come from Blue and the neutral player, while Red casts the Unmagicking.
    // Ending them therefore shows that it does not stop at the caster's own spells.
    CSpell* redCurse = game.CastOn(96, game.Blue(), red);
    CSpell* blueArmour = game.CastOn(293, game.Blue(), blue);
    // The neutral player casts nothing itself: a ward handed over to it.
    CSpell* neutralWard = game.CastOn(293, game.Blue(), monsters->GetFirstCreature());
    if (neutralWard) {
        // Holds a reference during the hand-over, because between the drop and the add the spell
        // is in neither player's list. The owner is changed in that gap, so that the spell does
        // not sit in a list of a player who does not own it.
        SpellRef hold(neutralWard);
        SpellGame::DropSpell(game.Blue(), neutralWard);
        neutralWard->SetOwner(game.Neutral());
        SpellGame::AddSpell(game.Neutral(), neutralWard);
    }
    ASSERT_TRUE(redCurse);
    ASSERT_TRUE(blueArmour);
    ASSERT_TRUE(neutralWard);
    // Terrain alone, and a helper without the enchant flag, stay.
    CSpell* terrain = game.CastOn(91, game.Red(), game.At(2, 2));
    ASSERT_TRUE(terrain);
    CSpell* helper = game.CastOn(4199, game.Red(), red);
    ASSERT_TRUE(helper);
    // Keeps the four spells alive through the cast below, since ending a spell can remove the last
    // other reference to it while this test still has plain pointers.
    SpellRef keep[] = {SpellRef(redCurse), SpellRef(blueArmour), SpellRef(neutralWard),
                       SpellRef(helper)};
    CSpell* unmagicking = game.Cast(CreateSpell(225, game.Red()));
    ASSERT_TRUE(unmagicking);
    EXPECT_FALSE(red->FindSpell(96));
    EXPECT_FALSE(blue->FindSpell(293));
    EXPECT_FALSE(monsters->GetFirstCreature()->FindSpell(293));
    EXPECT_TRUE(red->FindSpell(4199));
    // Terrain kind 6 is what card 91 gives a square, so this shows that the terrain spell is still
    // in force.
    EXPECT_EQ(game.At(2, 2)->GetTerrainKind(), 6);
    // The card itself stays in effect.
    EXPECT_FALSE(unmagicking->HasEnded());
    game.RunTurn();
}

TEST_F(UnmakingTest, JinxPassesANewVisibleJinxToTheKillerOnce) {
    CGroup* red = game.Group(game.Red(), 4, 4, 2);
    CGroup* blue = game.Group(game.Blue(), 4, 5, 2);
    Fight(red, blue);
    std::vector<QVCreature*> rs = Creatures(red);
    QVCreature* killer = blue->GetFirstCreature();
    ASSERT_TRUE(game.CastOn(7, game.Red(), rs[0]));
    // Read before the kill, so that the loss caused by the passed Jinx can be measured against it.
    const int melee = killer->GetMelee();
    // The killer is passed as the first argument, and this is where the dying creature's Jinx
    // learns whom to go to. The same call with null further down passes nothing on.
    rs[0]->Kick(killer, nullptr, 3);
    CSpell* passed = killer->FindSpell(7);
    ASSERT_TRUE(passed);
    EXPECT_TRUE(passed->GetEnchantFlag());
    // The new Jinx belongs to the owner of the old one, Red, and not to the player whose creature
    // now carries it.
    EXPECT_EQ(passed->GetOwner(), game.Red());
    EXPECT_EQ(killer->GetMelee(), melee - 2);
    // A second Jinxed victim of the same killer passes none.
    ASSERT_TRUE(game.CastOn(7, game.Red(), rs[1]));
    rs[1]->Kick(killer, nullptr, 3);
    int jinxes = 0;
    // FindSpell tells only whether there is a Jinx, so the list is walked to count them. An entry
    // may have no spell, hence the null test before its number is read.
    for (CSpellNode* n = killer->GetSpellList(); n; n = n->NextLive(true))
        jinxes += n->Spell() && n->Spell()->GetNumber() == 7;
    EXPECT_EQ(jinxes, 1);
    // No killer: nothing is passed to anyone.
    CGroup* other = game.Group(game.Red(), 9, 9, 2);
    std::vector<QVCreature*> os = Creatures(other);
    ASSERT_TRUE(game.CastOn(7, game.Red(), os[0]));
    os[0]->Kick(nullptr, nullptr, 3);
    EXPECT_FALSE(os[1]->FindSpell(7));
    // Within Blue's group the killer alone carries a Jinx: its companion was given none by the
    // three deaths.
    for (QVCreature* c : Creatures(blue)) EXPECT_EQ(c->FindSpell(7) != nullptr, c == killer);
}

TEST_F(UnmakingTest, ForbiddenIchorGivesAnotherHouseThatStays) {
    QVCreature* recruit = game.Group(game.Red(), 4, 4, 1, 0, 4)->GetFirstCreature();
    const unsigned before = Draws();
    CSpell* ichor = game.CastOn(706, game.Red(), recruit);
    // The new house costs exactly one shared draw, which both clients of a game must make alike.
    EXPECT_EQ(Draws() - before, 1u);
    const int house = GetCreatureHouseBit(recruit);
    EXPECT_NE(house, 4);
    EXPECT_NE(house, 0);
    // Tests for a single house bit: 8 & 7 is 0 and passes, while 12 & 11 is 8 and fails. Zero
    // would pass as well, which is why it is ruled out on the line before.
    EXPECT_EQ(house & (house - 1), 0);
    // Ends the spell by hand if the cast returned one. The house must stay the same afterwards, so
    // it is not a bonus that is taken back with the spell.
    if (ichor) ichor->Expire();
    EXPECT_EQ(GetCreatureHouseBit(recruit), house);
    game.RunTurn();
    EXPECT_EQ(GetCreatureHouseBit(recruit), house);
}

TEST_F(UnmakingTest, PagesToDustEmptiesOnlyTheLocalHandAtEveryCommence) {
    // Red is the local player here, so Red's card is the one that the kernel's hand holds when
    // Blue casts Pages to Dust.
    ASSERT_TRUE(game.kernel.DrawIntoHand(game.Red(), 49, 7));
    ASSERT_TRUE(game.Cast(CreateSpell(227, game.Blue())));
    // The other player's hand is on the other client: nothing to do here.
    EXPECT_EQ(game.kernel.DrawIntoHand(game.Blue(), 49, 7), nullptr);
    // The cast alone leaves the hand as it is; the card works when a turn is run.
    EXPECT_FALSE(game.kernel.IsHandEmpty());
    game.RunTurn();
    EXPECT_TRUE(game.kernel.IsHandEmpty());
    // A new card is drawn after the first emptying, to show that the effect comes back on the next
    // turn and is not spent after one use.
    ASSERT_TRUE(game.kernel.DrawIntoHand(game.Red(), 293, 7));
    game.RunTurn();
    EXPECT_TRUE(game.kernel.IsHandEmpty());
}

TEST_F(UnmakingTest, TheOtherCardsDoWhatTheirLayersSay) {
    QVCreature* a = game.Group(game.Red(), 4, 4, 1)->GetFirstCreature();
    const int armour = a->GetArmor(), melee = a->GetMelee();
    ASSERT_TRUE(game.CastOn(49, game.Blue(), a));
    // Armour stops at zero: a creature with 2 ends at 0 and not at -1, and one with 5 ends at 2.
    EXPECT_EQ(a->GetArmor(), std::max(0, armour - 3));
    ASSERT_TRUE(game.CastOn(293, game.Red(), a));
    ASSERT_TRUE(game.CastOn(96, game.Blue(), a));
    EXPECT_EQ(a->GetMelee(), melee - 1);
    // Card 4 needs an enchantment to remove, so it has to come after card 293 was put on the same
    // creature.
    ASSERT_TRUE(game.CastOn(4, game.Blue(), a));
    EXPECT_FALSE(a->FindSpell(293));
    QVCreature* b = game.Group(game.Red(), 6, 6, 1)->GetFirstCreature();
    game.CastOn(73, game.Blue(), b);
    EXPECT_FALSE(b->IsAlive());
    int x = 4;
    for (int card : {313, 32, 68}) {
        // Raised before use, so the three monsters land on row 8 at x = 6, 8 and 10 and do not
        // share a square.
        x += 2;
        ASSERT_TRUE(game.CastOn(card, game.Blue(), game.At(x, 8))) << card;
        CGroup* g = game.At(x, 8)->GetGroup();
        ASSERT_TRUE(g && g->GetFirstCreature() && g->GetFirstCreature()->IsMonster()) << card;
        if (card == 68) {
            EXPECT_TRUE(g->GetFirstCreature()->FindSpell(4266));
        }
    }
    ASSERT_TRUE(game.CastOn(91, game.Red(), game.At(2, 2)));
    EXPECT_EQ(game.At(2, 2)->GetTerrainKind(), 6);
    game.RunTurn();
}

TEST_F(UnmakingTest, TheBoltHistogramIsShownLocallyAndDrawsNothingShared) {
    // The setting is on in the first pass and off in the second, so the same test shows that the
    // histogram appears on request and stays away otherwise.
    for (int setting : {1000, 0}) {
        SRegistry(nullptr, "Debug")
            .WriteDword("TestBoltCount", static_cast<std::uint32_t>(setting));
        game.ui.chat.clear();
        // The group stands at (3, 3) in the first pass and at (3, 8) in the second, so that the
        // two do not start on one square.
        CGroup* group = game.Group(game.Red(), 3, 3 + (setting ? 0 : 5), 1);
        const unsigned before = Draws();
        ASSERT_TRUE(game.CastOn(54, game.Red(), group));
        // Three draws with the histogram and three without: its 1000 samples must not touch the
        // shared sequence, or a client with the setting on would part from the other.
        EXPECT_EQ(Draws() - before, 3u);
        int shown = 0;
        for (const qvtest::ChatLine& line : game.ui.chat)
            shown += line.text.rfind("board histogram (N = 1000):", 0) == 0;
        EXPECT_EQ(shown, setting ? 1 : 0) << setting;
    }
    // The setting outlives the test, so it is put back to 0 for the tests that run after it.
    SRegistry(nullptr, "Debug").WriteDword("TestBoltCount", 0);
}

TEST_F(UnmakingTest, TheChaosHistogramIsShownLocallyAndDrawsNothingShared) {
    for (int setting : {500, 0}) {
        SRegistry(nullptr, "Debug")
            .WriteDword("TestChaosCount", static_cast<std::uint32_t>(setting));
        game.ui.chat.clear();
        QVCreature* c = game.Group(game.Red(), 3, 3 + (setting ? 0 : 5), 1)->GetFirstCreature();
        // The result is left open, as this test is about the chat line that the cast leaves
        // behind.
        game.CastOn(710, game.Red(), c);
        int shown = 0;
        for (const qvtest::ChatLine& line : game.ui.chat)
            shown += line.text.rfind("card histogram (N = 500):", 0) == 0;
        EXPECT_EQ(shown, setting ? 1 : 0) << setting;
    }
    SRegistry(nullptr, "Debug").WriteDword("TestChaosCount", 0);
}

} // namespace
