// The framework's predicates, policies and functors: enchantment tests,
// same-number and target tests, mothers, victim and battle policies, the
// secondary-mana policy, random picks, structure and square functors, the
// mana choice, the mirage lure and the Sword of Zana's strike.
#include "spells/framework_predicates.h"

#include <gtest/gtest.h>

#include "foundation/randomizer.h"
#include "foundation/tests/test_log.h"
#include "model/battle.h"
#include "model/recruit_factory.h"
#include "model/victim_choice.h"
#include "model/vocabulary.h"
#include "spells/framework_functors.h"
#include "spells/mirage_mother.h"
#include "spells/sword_of_zana.h"
#include "spells/tests/framework_fixture.h"

namespace {

using namespace qvtest;

// A square spell of settable type and flags.
class FlagSpell : public CSpell {
public:
    // Passes no owner and no target, so a test that needs either one sets it after construction.
    FlagSpell(int number, int type) : CSpell(type, nullptr, kSquare), number(number) {}
    int GetNumber() const override { return number; }
    int number;
};

// A creature spell with a mother.
class ChildSpell : public TestCreatureSpell {
public:
    ChildSpell() : TestCreatureSpell(760) {}
    CSpell* GetMother() const override { return mother; }
    // Null until a test sets it; the orphan in the mother test depends on that default.
    CSpell* mother = nullptr;
};

class Mirage : public BMirageMother_ {
public:
    using BMirageMother_::BMirageMother_;
    int GetNumber() const override { return 761; }
};

class Sword : public PSwordOfZana {
public:
    using PSwordOfZana::PSwordOfZana;
    int GetNumber() const override { return 762; }
    // Builds another Sword for the same owner, so a copy requested through the base type still
    // answers number 762.
    CInfectiousCreatureSpell* NewInstance() const override { return new Sword(GetOwner()); }
};

// gtest builds a new fixture object for each TEST_F, so each test starts from a newly constructed
// FrameworkGame and releases its board at the end.
class FrameworkPredicatesTest : public ::testing::Test, public FrameworkGame {
protected:
    // Tests compare this count before and after a choice, so draws made during setup do not
    // matter.
    int Draws() { return game.context.SharedRandomizer()->GetDrawCount(); }
    CGroup* Fighters(FakePlayer& p, CSquare* s, std::vector<int> kinds) {
        return MakeGroup(p, s, std::move(kinds));
    }
};

TEST_F(FrameworkPredicatesTest, EnchantmentTestsByTypeAndFlags) {
    struct Case {
        int type;
        bool enchant, stackable, reveal;
        bool alterOrConj, unrevealed, exclusive;
    };
    // The rows separate three rules. The first answer depends on the type alone. Unrevealed needs
    // alteration or conjuration with the reveal flag off and ignores the enchant flag: row four
    // has no enchant flag and still answers true. Exclusive needs the enchant flag on and
    // stackable off for whatever type, so the summoning row answers true while the stackable hero
    // row answers false.
    const Case cases[] = {
        {CSpell::kAlteration, true, false, true, true, false, true},
        {CSpell::kConjuration, true, false, false, true, true, true},
        {CSpell::kConjuration, true, true, false, true, true, false},
        {CSpell::kAlteration, false, false, false, true, true, false},
        {CSpell::kSummoning, true, false, false, false, false, true},
        {CSpell::kManifestation, false, false, true, false, false, false},
        {CSpell::kHero, true, true, false, false, false, false},
    };
    for (const Case& c : cases) {
        SpellRef s(new FlagSpell(750, c.type));
        s->SetEnchantFlag(c.enchant);
        s->SetStackable(c.stackable);
        s->SetRevealFlag(c.reveal);
        SCOPED_TRACE(c.type);
        EXPECT_EQ(IsAlterationOrConjuration(s.get()), c.alterOrConj);
        EXPECT_EQ(IsUnrevealedEnchantment(s.get()), c.unrevealed);
        EXPECT_EQ(IsExclusiveEnchantment(s.get()), c.exclusive);
    }
    EXPECT_FALSE(IsAlterationOrConjuration(nullptr));
    EXPECT_FALSE(IsUnrevealedEnchantment(nullptr));
    EXPECT_FALSE(IsExclusiveEnchantment(nullptr));
}

TEST_F(FrameworkPredicatesTest, SameNumberTakesExclusiveEnchantmentsOfTheDisplayNumber) {
    SpellRef reference(new FlagSpell(750, CSpell::kAlteration));
    // The display number takes the place of the spell's own 750 in the comparison. A display
    // number of 0 leaves the own number in force, which is why the row {42, 0} matches and the row
    // {43, 0} does not.
    reference->SetDisplayNumber(42);
    struct Case {
        int number, display;
        bool enchant, stackable, same;
    };
    const Case cases[] = {
        {42, 0, true, false, true},   // the same number
        {751, 42, true, false, true}, // another number shown as 42
        {42, 0, true, true, false},   // stackable spells are ignored
        {42, 0, false, false, false}, // so are spells without the enchant flag
        {43, 0, true, false, false},
    };
    const SSameNumber same(reference.get());
    for (const Case& c : cases) {
        SpellRef s(new FlagSpell(c.number, CSpell::kAlteration));
        s->SetDisplayNumber(c.display);
        s->SetEnchantFlag(c.enchant);
        s->SetStackable(c.stackable);
        SCOPED_TRACE(c.number);
        EXPECT_EQ(same(s.get()), c.same);
    }
    EXPECT_FALSE(same(nullptr));
}

TEST_F(FrameworkPredicatesTest, TargetOfComparesTargetObjectsByKind) {
    CGroup* g = Fighters(red, At(2, 2), {1, 1});
    QVCreature* a = g->CreatureAt(0);
    QVCreature* b = g->CreatureAt(1);
    TestCreatureSpell* onA = Give(a, 752);
    TestCreatureSpell* alsoOnA = Give(a, 753);
    TestCreatureSpell* onB = Give(b, 754);
    SpellRef onSquare(new FlagSpell(755, CSpell::kConjuration));
    // Square spells get their target directly; the creature spells above get theirs from Give.
    onSquare->SetTarget(At(2, 2));
    SpellRef alsoOnSquare(new FlagSpell(756, CSpell::kConjuration));
    alsoOnSquare->SetTarget(At(2, 2));

    // The functor looks up the target once, when it is built, and later compares other spells'
    // targets with that object.
    const STargetOf ofA(onA);
    EXPECT_EQ(ofA.target, a);
    EXPECT_TRUE(ofA(alsoOnA));
    EXPECT_FALSE(ofA(onB));
    // Creature a stands on the very square this spell targets, yet a creature and its square are
    // different objects and do not match.
    EXPECT_FALSE(ofA(onSquare.get()));
    EXPECT_TRUE(STargetOf(onSquare.get())(alsoOnSquare.get()));
    // Built from no spell, it answers false even for a spell that has a target.
    EXPECT_FALSE(STargetOf(nullptr)(onA));
}

TEST_F(FrameworkPredicatesTest, NewestSpellKeepsTheHighestInstanceNumber) {
    std::vector<SpellRef> spells;
    // Offered in this order, 3 is taken as the first, 7 replaces it, 5 is lower and refused, and
    // the second 7 is a tie that the earlier spell wins. Hence the answers 1, 1, 0, 0 and the
    // spell at index 1.
    for (int index : {3, 7, 5, 7}) {
        spells.emplace_back(new FlagSpell(757, CSpell::kAlteration));
        spells.back()->SetInstanceIndex(index);
    }
    SNewestSpell newest;
    std::vector<int> answers;
    for (const SpellRef& s : spells) answers.push_back(newest.Offer(s.get()));
    EXPECT_EQ(answers, (std::vector<int>{1, 1, 0, 0}));
    EXPECT_EQ(newest.found, spells[1].get());
}

TEST_F(FrameworkPredicatesTest, MotherTestAndDistance) {
    CGroup* home = Fighters(red, At(2, 3), {1, 1});
    CGroup* far = Fighters(red, At(6, 1), {1});
    QVCreature* bearer = home->CreatureAt(0);
    TestCreatureSpell* mother = Give(bearer, 758);
    auto* onBearer = new ChildSpell;
    onBearer->mother = mother;
    // The creature is set on the spell before the spell is attached, because AttachDirect is used
    // here without the cast that would choose a target.
    onBearer->SetCreature(bearer);
    bearer->AttachDirect(onBearer);
    auto* onMate = new ChildSpell;
    onMate->mother = mother;
    onMate->SetCreature(home->CreatureAt(1));
    home->CreatureAt(1)->AttachDirect(onMate);
    auto* orphan = new ChildSpell;
    orphan->SetCreature(bearer);
    bearer->AttachDirect(orphan);

    // Of the four calls only the one for onMate is true: its mother hangs on a different creature.
    // A spell beside its mother, a spell without a mother and a null spell all answer false.
    EXPECT_FALSE(SIsntMother::Test(onBearer));
    EXPECT_TRUE(SIsntMother()(onMate));
    EXPECT_FALSE(SIsntMother::Test(orphan));
    EXPECT_FALSE(SIsntMother::Test(nullptr));

    // Measured from the mother's square (2, 3) to (6, 1): 4 columns plus 2 rows, not the longer of
    // the two.
    EXPECT_EQ(MotherDistance(onMate, far->CreatureAt(0)), 4 + 2);
    EXPECT_EQ(MotherDistance(onMate, bearer), 0);
    // A spell without a mother also gives 0, though the creature is far off, so 0 alone does not
    // prove that the mother is near.
    EXPECT_EQ(MotherDistance(orphan, far->CreatureAt(0)), 0);
}

TEST_F(FrameworkPredicatesTest, ExchangeClassSwapsSwordsmanAndArcherOnly) {
    CGroup* g = Fighters(red, At(4, 4),
                         {QVCreature::kSwordsman, QVCreature::kArcher, QVCreature::kMonster});
    // The creature is changed in place and the result tells whether it was changed. The swap runs
    // both ways, so calling it twice on one creature would restore its kind.
    EXPECT_TRUE(SExchangeClass::Test(nullptr, g->CreatureAt(0)));
    EXPECT_EQ(g->CreatureAt(0)->GetKind(), QVCreature::kArcher);
    EXPECT_TRUE(SExchangeClass()(nullptr, g->CreatureAt(1)));
    EXPECT_EQ(g->CreatureAt(1)->GetKind(), QVCreature::kSwordsman);
    EXPECT_FALSE(SExchangeClass::Test(nullptr, g->CreatureAt(2)));
    EXPECT_FALSE(SExchangeClass::Test(nullptr, nullptr));
}

TEST_F(FrameworkPredicatesTest, VictimPoliciesDrawFromBothGroupsOrRankTheOpponents) {
    CGroup* mine = Fighters(red, At(3, 3), {1, 1});
    CGroup* theirs = Fighters(blue, At(3, 4), {1, 2});
    // Each group must name the other as its opponent; the policies reach the enemies through this
    // link.
    mine->SetOpponent(theirs);
    theirs->SetOpponent(mine);
    QVCreature* chooser = mine->CreatureAt(0);

    const int before = Draws();
    // The candidates are the chooser's mate and the two enemies. The chooser is left out, but a
    // friend may well be picked.
    EXPECT_TRUE(SRandomBothVictim::Test(nullptr, chooser));
    EXPECT_EQ(Draws(), before + 1); // three candidates: one draw
    QVCreature* victim = chooser->GetVictim();
    ASSERT_TRUE(victim);
    EXPECT_NE(victim, chooser);
    // Which of the three is picked depends on the randomizer, so the test checks only that the
    // victim belongs to one of the two groups.
    EXPECT_TRUE(victim->GetGroup() == mine || victim->GetGroup() == theirs);

    // Cleared so that the next check sees the wise policy's own choice and not the random victim
    // left from before.
    chooser->SetVictim(nullptr);
    EXPECT_TRUE(SWiselyVictim::Test(nullptr, chooser));
    ASSERT_TRUE(chooser->GetVictim());
    EXPECT_EQ(chooser->GetVictim()->GetGroup(), theirs);

    // A group that fights no one: the wise choice finds nothing.
    QVCreature* lone = Fighters(red, At(8, 8), {1})->CreatureAt(0);
    EXPECT_FALSE(SWiselyVictim::Test(nullptr, lone));
    // With neither a mate nor an opponent there are no candidates, so the random policy fails as
    // well.
    EXPECT_FALSE(SRandomBothVictim::Test(nullptr, lone));
}

TEST_F(FrameworkPredicatesTest, OtherMostDamagedTakesTheMostWoundedLivingMate) {
    CGroup* g = Fighters(red, At(6, 3), {1, 1, 1, 1});
    QVCreature* self = g->CreatureAt(0);
    // All unwounded: the first other creature.
    EXPECT_EQ(SOtherMostDamaged::Test(self), g->CreatureAt(1));
    // Creatures 2 and 3 end up equally wounded, which forces a tie that chain order decides.
    g->CreatureAt(2)->SetHitPoints(1);
    g->CreatureAt(3)->SetHitPoints(1);
    EXPECT_EQ(SOtherMostDamaged()(self), g->CreatureAt(2)); // tie: the first
    // At 0 hit points this creature is the most wounded of all, so asking on its behalf shows that
    // the asker is skipped. It is not marked as dying, and therefore still counts as a candidate
    // further down.
    g->CreatureAt(3)->SetHitPoints(0);
    EXPECT_EQ(SOtherMostDamaged::Test(g->CreatureAt(3)), g->CreatureAt(2)); // itself left out
    // These pointers are taken before the third creature is marked as dying, so the checks do not
    // depend on how CreatureAt counts afterwards.
    QVCreature* second = g->CreatureAt(1);
    QVCreature* fourth = g->CreatureAt(3);
    g->CreatureAt(2)->SetDying();
    EXPECT_EQ(SOtherMostDamaged::Test(second), fourth); // the dying left out
    EXPECT_EQ(SOtherMostDamaged::Test(Fighters(red, At(8, 3), {1})->CreatureAt(0)), nullptr);
    EXPECT_EQ(SOtherMostDamaged::Test(nullptr), nullptr);
}

TEST_F(FrameworkPredicatesTest, VoidIsBattleFollowsTheKernelsBattle) {
    // The template argument is the battle state that the policy asks for: <0> holds while the
    // kernel has no battle and <1> while it has one. Setting and clearing the kernel's pointer
    // flips both.
    EXPECT_TRUE(TVoidIsBattle<0>::Test());
    EXPECT_FALSE(TVoidIsBattle<1>()());
    CBattle battle(nullptr, Fighters(red, At(4, 4), {1}), Fighters(blue, At(4, 5), {1}));
    game.kernel.battle = &battle;
    EXPECT_FALSE(TVoidIsBattle<0>()());
    EXPECT_TRUE(TVoidIsBattle<1>::Test());
    // The battle is a local object. Without this reset the kernel would still point to it while
    // the fixture is torn down.
    game.kernel.battle = nullptr;
}

TEST_F(FrameworkPredicatesTest, IfSecondaryReadsTheOwnersSecondSphereAndLogsEachNewSpell) {
    LogCapture log(5);
    struct Case {
        int first, second;
        bool answer;
    };
    // Only the second amount decides: 2 and 1 answer true, 3 and 0 answer false, and 0 and 2
    // answer true although the first sphere costs nothing.
    const Case cases[] = {{2, 1, true}, {3, 0, false}, {0, 2, true}};
    for (const Case& c : cases) {
        SpellRef s(new FlagSpell(759, CSpell::kAlteration));
        s->SetOwner(&red);
        CSpellCost cost;
        // The cost is set for the owner's house, the same house that the log line names.
        cost.Set(red.GetHouse(), c.first, c.second);
        s->SetCost(cost);
        EXPECT_EQ(SIfSecondary::Test(s.get()), c.answer);
        EXPECT_EQ(SIfSecondary()(s.get()), c.answer); // asked again: not logged again
    }
    const std::string text = log.Text();
    const std::string line = "SIfSecondary: " + HouseName(red.GetHouse()) + ", ";
    int lines = 0;
    // Counts each place where the prefix occurs; searching on from at + 1 steps past the match
    // just found.
    for (std::size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1))
        ++lines;
    // Three spells were asked about twice each, so six questions leave three lines.
    EXPECT_EQ(lines, 3);
    EXPECT_FALSE(SIfSecondary::Test(nullptr));
}

// Two clients in one process ask about the same spell in turn: each game
// logs it once, as a client on its own would.
TEST_F(FrameworkPredicatesTest, IfSecondaryLogsEachGamesFirstQuestionAlike) {
    SpellRef s(new FlagSpell(759, CSpell::kAlteration));
    s->SetOwner(&red);
    CSpellCost cost;
    cost.Set(red.GetHouse(), 1, 1);
    s->SetCost(cost);
    CGameContext other("blue");
    LogCapture log(5);
    EXPECT_TRUE(SIfSecondary::Test(s.get()));
    {
        // Makes the other game current for this block only; when the sentry goes, the questions
        // belong to the fixture's game again.
        SGameSentry scope(other);
        EXPECT_TRUE(SIfSecondary::Test(s.get()));
    }
    EXPECT_TRUE(SIfSecondary::Test(s.get())); // this game asked last about it
    const std::string text = log.Text();
    const std::string line = "SIfSecondary: " + HouseName(red.GetHouse()) + ", ";
    int lines = 0;
    for (std::size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1))
        ++lines;
    // Three questions give two lines, one for each game. A memory shared by both games would take
    // the second question for a repeat and leave one line; one wiped by the other game's question
    // would log the third and leave three.
    EXPECT_EQ(lines, 2) << text;
}

TEST_F(FrameworkPredicatesTest, RandomPickDrawsOnlyForTwoOrMore) {
    int a = 1, b = 2, c = 3;
    int before = Draws();
    // No candidate gives null and a single one is returned as it is, both without a draw. An extra
    // draw here would shift the numbers that later choices get from the same randomizer.
    EXPECT_EQ(RandomPick::Pick(std::vector<int*>{}), nullptr);
    EXPECT_EQ(RandomPick::Pick(std::vector<int*>{&a}), &a);
    EXPECT_EQ(Draws(), before);
    int* picked = RandomPick::Pick(std::vector<int*>{&a, &b, &c});
    EXPECT_EQ(Draws(), before + 1);
    EXPECT_TRUE(picked == &a || picked == &b || picked == &c);
}

// --- Functors

struct CountingFactoryFunctor : BOnFactory {
    // The comma expression first records the structure and then yields 7, a value the functor has
    // to hand back unchanged.
    int OnFactory(CRecruitFactory* structure) override { return seen = structure, 7; }
    CRecruitFactory* seen = nullptr;
};

TEST_F(FrameworkPredicatesTest, OnFactoryReachesOnlySquaresWithAStructure) {
    CSquare* town = At(4, 4);
    // The square takes ownership of the factory. Its structure kind is a separate setting and is
    // given on the next line.
    town->SetStructure(std::make_unique<CRecruitFactory>(town, CRecruitFactory::kTown));
    town->SetStructureKind(CSquare::kTown);
    CountingFactoryFunctor f;
    // A square without a structure answers 0 and OnFactory is not called, which the untouched seen
    // pointer confirms.
    EXPECT_EQ(f(At(4, 5)), 0);
    EXPECT_EQ(f.seen, nullptr);
    EXPECT_EQ(f(nullptr), 0);
    EXPECT_EQ(f(town), 7);
    EXPECT_EQ(f.seen, town->GetFactory());
}

TEST_F(FrameworkPredicatesTest, ReplaceTerrainChangesOnlyTheStoredKind) {
    SpellRef card(new FlagSpell(763, CSpell::kConjuration));
    card->SetOwner(&blue);
    CSquare* plains = At(6, 6);
    // Terrain of kind 3 gives the test a square that differs from the stored kind 0 and must be
    // left alone.
    ASSERT_TRUE(AddTerrainToSquare(At(6, 7), 3, &neutral, false, false));
    // Replaces kind 0 with kind 1 on behalf of the card, whose owner becomes the owner of the new
    // terrain.
    const SReplaceTerrain toForest(0, 1, card.get());
    EXPECT_EQ(toForest(plains), 1);
    EXPECT_EQ(plains->GetTerrainKind(), 1);
    // Terrain is itself a spell on the square, so the forest can be looked up by its number and
    // asked for its owner.
    CSpell* forest = plains->FindSpell(4104);
    ASSERT_TRUE(forest);
    EXPECT_EQ(forest->GetOwner(), &blue);
    EXPECT_EQ(toForest(plains), 0); // forest now: not the stored kind
    EXPECT_EQ(toForest(At(6, 7)), 0);
    EXPECT_EQ(At(6, 7)->GetTerrainKind(), 3);
    EXPECT_EQ(toForest(nullptr), 0);
}

// Keeps the visited creatures as pointers in the order of the visits, so that a comparison checks
// both the set and its order.
struct NameCollector : SForEachCreatureOnSquare {
    void Visit(QVCreature* creature) override { seen.push_back(creature); }
    std::vector<QVCreature*> seen;
};

TEST_F(FrameworkPredicatesTest, SquareCreatureVisitsTakeEveryCreatureOfTheGroup) {
    CGroup* g = Fighters(red, At(5, 2), {1, 2, 1});
    // Collected while all three are alive, before the second is marked as dying.
    const std::vector<QVCreature*> all{g->CreatureAt(0), g->CreatureAt(1), g->CreatureAt(2)};
    all[1]->SetDying(); // still in the chain, not among the living
    NameCollector visit;
    visit(At(5, 2));
    visit(At(5, 3)); // empty: nothing
    EXPECT_EQ(visit.seen, all);
    CollectSquareCreatures collect;
    collect(At(5, 2));
    // A null square adds nothing, so the list still equals the creatures of the one occupied
    // square.
    collect(nullptr);
    EXPECT_EQ(collect.creatures, all);
}

TEST_F(FrameworkPredicatesTest, PickManaSphereRefundsAndAsksOnlyTheLocalPlayerInModeOne) {
    CSquare* where = At(4, 9);
    // The fake screen answers with sphere 8 whenever it is asked, so an 8 in the result shows that
    // the question was put.
    game.ui.chosenSphere = 8;
    struct Case {
        const char* name;
        int gameKind;
        SManaChoice previous, current;
        CPlayer* required;
        SManaChoice answer;
        bool asked;
    };
    // A choice that belongs to the remote player, one made while another player is required and
    // one that already names a sphere come back unchanged. Outside mode one the answer is an empty
    // choice. The player is asked only when red, in mode one, has sphere 0 and no other player is
    // required.
    const Case cases[] = {
        {"remote player", 1, {}, {&blue, 0}, nullptr, {&blue, 0}, false},
        {"not mode one", 2, {}, {&red, 0}, nullptr, {}, false},
        {"another player required", 1, {}, {&red, 0}, &blue, {&red, 0}, false},
        {"already chosen", 1, {}, {&red, 4}, &red, {&red, 4}, false},
        {"asked", 1, {}, {&red, 0}, nullptr, {&red, 8}, true},
        {"refund then ask", 1, {&red, 2}, {&red, 0}, &red, {&red, 8}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game.kernel.gameKind = c.gameKind;
        red.mana.clear();
        // Set again for each row, because undoing a previous choice changes the amount.
        red.mana[2] = 3;
        game.ui.calls.clear();
        EXPECT_EQ(PickManaSphere(where, 63, c.previous, c.current, c.required), c.answer);
        // Undoing the previous choice takes one point out of its sphere, so 3 becomes 2. Only the
        // last row has a previous choice.
        EXPECT_EQ(red.mana[2], c.previous.player ? 2 : 3);
        EXPECT_EQ(game.ui.Count("ChooseManaFor"), c.asked ? 1 : 0);
    }
}

// --- The mirage mother and the Sword of Zana

TEST_F(FrameworkPredicatesTest, MirageWorksOnItsTerrainsAndLuresToItsSquare) {
    struct Case {
        int kind;
        int answer;
    };
    // Here 5 accepts the terrain and 4 refuses it. Kinds 0, 1, 4 and 12 are accepted; 2, 3, 10 and
    // 7 are not.
    const Case cases[] = {{0, 5}, {1, 5}, {4, 5}, {12, 5}, {2, 4}, {3, 4}, {10, 4}, {7, 4}};
    int x = 0;
    for (const Case& c : cases) {
        // Each row uses a square of its own, from x = 2 to x = 9, so terrain laid for one row does
        // not affect the next.
        CSquare* square = At(2 + x++, 6);
        if (c.kind != 0) ASSERT_TRUE(AddTerrainToSquare(square, c.kind, &neutral, false, false));
        SpellRef mirage(new Mirage(&red));
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(mirage->CheckRequirementsOn(square), c.answer);
        EXPECT_EQ(mirage->CheckRequirementsOn(nullptr), 4);
        // Without the enchant flag the terrain is not considered: even the kinds that answered 4
        // now answer 5.
        mirage->SetEnchantFlag(false);
        EXPECT_EQ(mirage->CheckRequirementsOn(square), 5);
    }

    // Cast on plains: a group beside it is drawn to its square, and the
    // mirage vanishes when a group enters.
    CSquare* home = At(7, 7);
    // This goes through the fixture's kernel cast, so the mirage is really attached to the square
    // and executed.
    CSpell* mirage = CastSpellOnTargetObject(new Mirage(&red), home, nullptr, 0);
    ASSERT_TRUE(mirage);
    SpellRef child(new FlagSpell(764, CSpell::kConjuration));
    child->SetTarget(At(7, 8));
    CGroup* walker = Fighters(blue, At(7, 8), {1});
    // The child marks the square beside the mirage. The group standing there is given a move whose
    // destination is the mother's square.
    MirageChildPreMove(child.get(), static_cast<BMirageMother_*>(mirage));
    ASSERT_TRUE(walker->PeekMove());
    EXPECT_EQ(walker->PeekMove()->GetDestination(), home);
    // Holds a reference of its own, so the spell can still be asked whether it has ended even if
    // ending removes it from the square.
    SpellRef keep(mirage);
    mirage->OnEnter(walker, home);
    EXPECT_TRUE(mirage->HasEnded());
}

TEST_F(FrameworkPredicatesTest, MirageOnUnacceptedTerrainLuresNoOne) {
    CSquare* home = At(8, 9);
    SpellRef mirage(new Mirage(&red));
    // Only the target is set and nothing is cast, so the refusal tested here is the one made
    // inside Lure.
    mirage->SetTarget(home);
    ASSERT_TRUE(AddTerrainToSquare(home, 2, &neutral, false, false));
    CGroup* walker = Fighters(blue, At(8, 10), {1});
    static_cast<BMirageMother_*>(mirage.get())->Lure(walker);
    // Passes both when the group has no move at all and when it has a move to somewhere else.
    EXPECT_FALSE(walker->PeekMove() && walker->PeekMove()->GetDestination() == home);
}

TEST_F(FrameworkPredicatesTest, SwordOfZanaDestroysTheEnemyGroupAndIsDispelled) {
    CGroup* bearers = Fighters(red, At(3, 6), {1, 1});
    CGroup* enemy = Fighters(blue, At(3, 7), {1, 2, 1});
    CSpell* sword = CastSpellOnGroupObject(new Sword(&red), bearers, nullptr, 0);
    ASSERT_TRUE(sword);
    // Keeps the sword readable after the strike has ended it.
    SpellRef keep(sword);
    LogCapture log(5);
    // The strike is called directly with the bearers, the enemy group and its square, so no
    // movement or battle is needed to set it off.
    EXPECT_EQ(static_cast<PSwordOfZana*>(sword)->OnEnemy(bearers, enemy, At(3, 7)), 5);
    EXPECT_TRUE(sword->HasEnded());
    EXPECT_TRUE(log.Has("Dispelling: "));
    // Walks the chain from creature to creature, since dying creatures stay in it and can still be
    // examined.
    for (QVCreature* c = enemy->GetFirstCreature(); c; c = c->GetNext()) EXPECT_FALSE(c->IsAlive());
    EXPECT_TRUE(bearers->CreatureAt(0)->IsAlive());
}

} // namespace
