/*
 * Runs spells through casting, refusal, inheritance, costs and cloning on fake holders and checks
 * state, attachment and call order. ScriptSpell stands in for real cards in most tests: its public
 * fields set its answers, and it writes its hooks as "S<number>:<hook>" into a SpellCalls log
 * shared by the spells of one test, so the order of entries is the order of calls. Tests that need
 * the whole path go through Cast, while the others call Attach, IsCastable or the spell itself.
 * Instance numbers and the subscriber maker live outside any one spell, so tests that depend on
 * them set them up first.
 */
#include "spells/spell.h"

#include <gtest/gtest.h>

#include "spells/spell_links.h"
#include "spells/spell_registry.h"
#include "spells/subscriber.h"
#include "spells/tests/spell_fixtures.h"
#include "testsupport/scoped_factory.h"

namespace {

using qvtest::AttachNew;
using qvtest::FakeTarget;
using qvtest::ScriptSpell;
using qvtest::SpellCalls;

// The cast as the kernel drives it on a holder: being cast, attach, execute.
bool Cast(CSpellTarget& holder, CSpell* spell, int mode = 0) {
    spell->SetState(CSpell::kBeingCast);
    spell->SetCastMode(mode);
    spell->GiveInstanceNumber();
    // A refused attach ends the cast here, before the spell has executed.
    if (!holder.Attach(spell, mode)) return false;
    // Attaching can already finish a spell, and an ended one must not execute. Callers keep their
    // own SpellRef so that they can still inspect a spell that has left its holder.
    if (!spell->HasEnded()) ExecuteSpell(&holder, spell);
    return true;
}

// The type alone settles the first four rows: Summoning and Manifestation end after executing,
// Alteration and Conjuration stay in effect. A Hero depends on its flags and stays only when
// reveal is set and enchant is clear; both set, or both clear, end it.
TEST(SpellLifeTest, StateSequenceForEachSpellType) {
    struct Case {
        int type;
        bool enchant, reveal;
        int finalState;
    } cases[] = {
        {CSpell::kSummoning, true, true, CSpell::kEnded},
        {CSpell::kManifestation, true, true, CSpell::kEnded},
        {CSpell::kAlteration, true, true, CSpell::kInEffect},
        {CSpell::kConjuration, true, true, CSpell::kInEffect},
        {CSpell::kHero, false, true, CSpell::kInEffect},
        {CSpell::kHero, true, true, CSpell::kEnded},
        {CSpell::kHero, false, false, CSpell::kEnded},
    };
    for (const auto& c : cases) {
        SpellCalls log;
        FakeTarget square("square");
        SpellRef spell(new ScriptSpell(7, &log, c.type));
        spell->SetTarget(&square);
        spell->SetEnchantFlag(c.enchant);
        spell->SetRevealFlag(c.reveal);
        EXPECT_EQ(spell->GetState(), CSpell::kNew);
        ASSERT_TRUE(Cast(square, spell.get())) << c.type;
        EXPECT_EQ(spell->GetState(), c.finalState) << c.type << c.enchant << c.reveal;
        // Execute ran in state 4; a Summoning then hears ON_SUMMONING on its square.
        SpellCalls expect{"S7:execute state 4"};
        if (c.type == CSpell::kSummoning) {
            expect.push_back("S7:summoning");
        }
        EXPECT_EQ(log, expect);
        // A spell can be found on its square exactly when it stayed in effect, so the final state
        // and the holder's list must agree.
        EXPECT_EQ(square.FindSpell(7) != nullptr, c.finalState == CSpell::kInEffect);
    }
}

// Nothing touches the two attached spells directly: the Summoning ends at the close of its own
// cast, and that ending makes the square check again what it holds. Only the spell whose
// requirement has turned to 4 goes.
TEST(SpellLifeTest, AnEndingRevalidatesTheHolder) {
    SpellCalls log;
    FakeTarget square("square");
    ScriptSpell* weak = AttachNew(square, 1, &log);
    ScriptSpell* strong = AttachNew(square, 2, &log);
    // Changed after the attach, which leaves a spell in place that IsCastable would now refuse.
    weak->requirement = 4; // no longer castable
    SpellRef summon(new ScriptSpell(3, &log, CSpell::kSummoning));
    summon->SetTarget(&square);
    ASSERT_TRUE(Cast(square, summon.get()));
    EXPECT_TRUE(summon->HasEnded());
    EXPECT_TRUE(weak->HasEnded());
    EXPECT_FALSE(strong->HasEnded());
    // Ending twice is safe.
    weak->ExpireNow();
    EXPECT_TRUE(weak->HasEnded());
}

// An Alteration normally finishes its cast in effect. Here it expires inside its own execute, and
// the step that follows must not bring it back to kInEffect or leave it on the square.
TEST(SpellLifeTest, ExecuteThatEndsTheSpellLeavesItEnded) {
    SpellCalls log;
    FakeTarget square("square");
    SpellRef spell(new ScriptSpell(7, &log, CSpell::kAlteration));
    auto* s = static_cast<ScriptSpell*>(spell.get());
    s->SetTarget(&square);
    s->onExecute = [](ScriptSpell* self) { self->ExpireNow(); };
    ASSERT_TRUE(Cast(square, s));
    EXPECT_EQ(s->GetState(), CSpell::kEnded);
    EXPECT_EQ(square.FindSpell(7), nullptr);
}

TEST(SpellLifeTest, AnInstanceNumberIsGivenOnceFromTheHighMark) {
    SpellCalls log;
    int mark = 40;
    // For the life of the scope `mark` serves as the counter for CSpell, so the numbers here do
    // not depend on spells made by other tests.
    KZ::SInstanceMarkScope<CSpell> scope(mark);
    SpellRef a(new ScriptSpell(1, &log));
    SpellRef b(new ScriptSpell(2, &log));
    // Zero means that no number has been given yet.
    EXPECT_EQ(a->GetInstanceIndex(), 0);
    EXPECT_TRUE(a->GiveInstanceNumber());
    // The second call is refused and must not move the mark. With the mark at 40, a gets 41 and b
    // gets 42; a counter that moved on the refusal would give b 43.
    EXPECT_FALSE(a->GiveInstanceNumber());
    EXPECT_TRUE(b->GiveInstanceNumber());
    EXPECT_EQ(a->GetInstanceIndex(), 41);
    EXPECT_EQ(b->GetInstanceIndex(), 42);
    EXPECT_EQ(mark, 42);
}

// Supplies an empty square and an unattached spell 7 that tries to get onto it. The log is
// declared first and so destroyed last, which lets it outlive the spells that hold its address.
class CastabilityTest : public ::testing::Test {
protected:
    SpellCalls log;
    FakeTarget square{"square"};
    SpellRef incoming{new ScriptSpell(7, &log)};
    ScriptSpell* In() { return static_cast<ScriptSpell*>(incoming.get()); }
};

// Two spells with the same number exclude each other, with verdict 4, unless either of them is
// stackable. The flag is set on one side at a time to show that one is enough.
TEST_F(CastabilityTest, TheSameNumberRuleExcludesUnlessStackable) {
    ScriptSpell* there = AttachNew(square, 7, &log);
    SpellVerdict v;
    EXPECT_FALSE(square.IsCastable(In(), 0, &v));
    EXPECT_EQ(v.verdict, 4);
    In()->SetStackable(true);
    EXPECT_TRUE(square.IsCastable(In(), 0, nullptr));
    In()->SetStackable(false);
    there->SetStackable(true);
    EXPECT_TRUE(square.IsCastable(In(), 0, nullptr));
    there->SetStackable(false);
    // A display-number override decides the match.
    In()->SetDisplayNumber(8);
    EXPECT_TRUE(square.IsCastable(In(), 0, nullptr));
    // A spell pending on the target does not exclude itself.
    In()->SetDisplayNumber(0);
    // With the attached 7 ended, the only 7 left on the square is the incoming spell itself, on
    // the pending list.
    there->ExpireNow();
    square.AddPending(In());
    EXPECT_TRUE(square.IsCastable(In(), 0, nullptr));
}

// A spell already on the square can veto a newcomer. Answer 3 with a reason gives verdict 4 and
// passes the text on; answer 4 without a reason gives verdict 5 and an empty text.
TEST_F(CastabilityTest, AllowEnchantVetoesWithAndWithoutReasons) {
    ScriptSpell* guard = AttachNew(square, 1, &log);
    guard->allowAnswer = 3;
    guard->reason = "Guarded";
    SpellVerdict v;
    EXPECT_FALSE(square.IsCastable(In(), 0, &v));
    EXPECT_EQ(v.verdict, 4);
    EXPECT_EQ(v.text, "Guarded");
    guard->allowAnswer = 4;
    guard->reason.clear();
    // Clears "Guarded" from the first query, which would otherwise still be there for the
    // empty-text check to trip over.
    v.Reset();
    EXPECT_FALSE(square.IsCastable(In(), 0, &v));
    EXPECT_EQ(v.verdict, 5);
    EXPECT_EQ(v.text, "");
    // Cast-mode bit 0 skips the veto altogether, as does a clear enchant flag.
    log.clear();
    // The guard would still answer 4. The log is emptied just before, so finding it empty at the
    // end proves that the guard was not even asked, rather than asked and overruled.
    EXPECT_TRUE(square.IsCastable(In(), 1, nullptr));
    In()->SetEnchantFlag(false);
    EXPECT_TRUE(square.IsCastable(In(), 0, nullptr));
    EXPECT_TRUE(log.empty());
}

// A requirement answer of 4 refuses with verdict 2, while 5 lets the check go on to the target.
TEST_F(CastabilityTest, RequirementsOfExactlyFourRefuse) {
    SpellVerdict v;
    In()->requirement = 4;
    EXPECT_FALSE(square.IsCastable(In(), 0, &v));
    EXPECT_EQ(v.verdict, 2);
    In()->requirement = 5;
    EXPECT_EQ(square.TargetCheck(In(), v), 1);
    EXPECT_EQ(v.verdict, 1);
    // TargetCheck depends on the holder: the fake square accepts with 1, a plain CSpellTarget
    // answers 0. The verdict is written in both cases, so the 1 from the call before does not
    // linger.
    EXPECT_EQ(CSpellTarget().TargetCheck(In(), v), 0);
    EXPECT_EQ(v.verdict, 0);
}

TEST_F(CastabilityTest, AttachEmptiesThePendingListAndRefusalChangesNothing) {
    SpellRef other(new ScriptSpell(9, &log));
    square.AddPending(other.get());
    square.AddPending(In());
    In()->requirement = 4;
    EXPECT_FALSE(square.Attach(In(), 0));
    // The refusal left both pending spells waiting and attached nothing.
    EXPECT_EQ(CSpellNode::Count(square.GetPendingList()), 2);
    EXPECT_EQ(square.GetSpellList(), nullptr);
    In()->requirement = 5;
    EXPECT_TRUE(square.Attach(In(), 0));
    // Success clears the whole pending list, including spell 9, which was not the one attached.
    EXPECT_EQ(square.GetPendingList(), nullptr);
    EXPECT_EQ(square.FindAttachedSpell(In()), In());
    // One reference belongs to the fixture and one to the square's spell list; the pending list no
    // longer holds any.
    EXPECT_EQ(In()->RefCount(), 2);
    EXPECT_TRUE(square.Detach(In()));
    // A repeated Detach reports false and must not release again, or the count below would fall to
    // 0 while the fixture still holds the spell.
    EXPECT_FALSE(square.Detach(In()));
    EXPECT_EQ(In()->RefCount(), 1);
}

TEST(WorldTest, WorldSpellsOnlyAndTheOnceInSetHelperFirst) {
    SpellCalls log;
    qvtest::ScopedFactory standIn(qvtest::ScopedFactory::kHelper, CRuleTarget::kOneInSetHelper,
                                  [](CPlayer*) -> CSpell* {
                                      return new ScriptSpell(CRuleTarget::kOneInSetHelper, nullptr,
                                                             CSpell::kAlteration, CSpell::kWorld);
                                  });
    CRuleTarget world;
    CSpellNode* first = world.GetSpellList();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->Spell()->GetNumber(), CRuleTarget::kOneInSetHelper);
    EXPECT_TRUE(first->Spell()->IsInEffect());
    EXPECT_EQ(DescribeTarget(&world), "Globe");
    EXPECT_EQ(DescribeTarget(nullptr), "Nothing");

    FakeTarget square("square");
    SpellRef worldSpell(new ScriptSpell(7, &log, CSpell::kConjuration, CSpell::kWorld));
    worldSpell->SetTarget(&square);
    // The check has a side effect: a world spell loses the square it was aimed at, so code that
    // asks IsCastable on the world cannot count on the target afterwards.
    EXPECT_TRUE(world.IsCastable(worldSpell.get(), 0, nullptr));
    EXPECT_EQ(worldSpell->GetTarget(), nullptr);
    SpellRef squareSpell(new ScriptSpell(8, &log));
    // This spell has the default target type, not kWorld, and the world refuses it.
    EXPECT_FALSE(world.IsCastable(squareSpell.get(), 0, nullptr));
}

// Display, art and identity numbers fall back to the spell's own number until something overrides
// them. InheritFrom passes on art, identity and cost, except to terrain spells, which keep their
// own.
TEST(SpellDataTest, OverridesAndInheritance) {
    SpellCalls log;
    SpellRef card(new ScriptSpell(12, &log));
    EXPECT_EQ(card->GetDisplayNumber(), 12);
    EXPECT_EQ(card->GetArtNumber(), 12);
    EXPECT_EQ(card->GetIdentityNumber(), 12);
    EXPECT_EQ(card->GetArtPath(), "12.bm_");
    card->SetArtNumber(30);
    CSpellCost cost;
    cost.Set(2, 1, 1);
    card->SetCost(cost);

    SpellRef helper(new ScriptSpell(4101, &log));
    helper->InheritFrom(card.get());
    EXPECT_EQ(helper->GetArtNumber(), 30);
    EXPECT_EQ(helper->GetIdentityNumber(), 12);
    EXPECT_EQ(helper->GetOwnCost().GetCode(), cost.GetCode());
    // Inheriting from itself must change nothing: the identity stays 12 and does not fall back to
    // 4101.
    helper->InheritFrom(helper.get());
    EXPECT_EQ(helper->GetIdentityNumber(), 12);

    SpellRef terrain(new ScriptSpell(4102, &log, CSpell::kAlteration, CSpell::kTerrain));
    terrain->InheritFrom(card.get());
    EXPECT_EQ(terrain->GetArtNumber(), 4102);
    EXPECT_EQ(terrain->GetIdentityNumber(), 4102);

    // Values that GetCounter has to overwrite: a spell with nothing to count still writes 0 and an
    // empty label.
    int value = -5;
    std::string label = "x";
    card->GetCounter(value, label);
    EXPECT_EQ(value, 0);
    EXPECT_EQ(label, "");
    SpellRef conj(new ScriptSpell(13, &log, CSpell::kConjuration));
    conj->SetRemainingTurns(3);
    conj->GetCounter(value, label);
    EXPECT_EQ(value, 3);
    EXPECT_EQ(label, "Remaining turns");
}

TEST(SpellCostUseTest, EffectiveCostIsAlteredOnlyInAHandAndNeverNegative) {
    SpellCalls log;
    SpellRef spell(new ScriptSpell(12, &log));
    auto* s = static_cast<ScriptSpell*>(spell.get());
    CSpellCost cost;
    cost.Set(2, 2, 1); // Life: 2 Clarity, 1 World
    s->SetCost(cost);
    // Larger than the cost on purpose: 2 - 5 would be -3, and the effective count has to stop at
    // 0. The World part is untouched and stays 1.
    s->ownCostDelta = -5;
    // Outside a hand the delta is not applied at all, so the full 2 comes back.
    EXPECT_EQ(s->GetEffectiveCost().GetCount(4), 2); // not in a hand
    s->SetState(CSpell::kInHand);
    CSpellCost effective = s->GetEffectiveCost();
    EXPECT_EQ(effective.GetCount(4), 0);
    EXPECT_EQ(effective.GetCount(32), 1);
    EXPECT_EQ(s->GetBaseCost().GetCount(4), 2); // the base is never changed
}

// Cost alterations may ask for other spells' costs, and two spells that asked each other would
// recurse without end. While one alteration runs, a nested query therefore answers with the
// unaltered base.
TEST(SpellCostUseTest, ANestedCostQueryGetsTheUnalteredBase) {
    SpellCalls log;
    SpellRef a(new ScriptSpell(1, &log));
    SpellRef b(new ScriptSpell(2, &log));
    CSpellCost cost;
    cost.Set(2, 3, 0);
    a->SetCost(cost);
    b->SetCost(cost);
    a->SetState(CSpell::kInHand);
    b->SetState(CSpell::kInHand);
    static_cast<ScriptSpell*>(b.get())->ownCostDelta = -1;
    int seen = -1;
    static_cast<ScriptSpell*>(a.get())->ownCostDelta = 0;
    // a's own alteration asks b's effective cost while a's alteration runs.
    struct Asker : ScriptSpell {
        using ScriptSpell::ScriptSpell;
        CSpell* other = nullptr;
        int* seen = nullptr;
        // Runs inside asker's own query, so the cost of b read here is the nested one.
        void AlterOwnCost(CSpellCost* c) override { *seen = other->GetEffectiveCost().GetCount(4); }
    };
    SpellRef asker(new Asker(3, &log));
    static_cast<Asker*>(asker.get())->other = b.get();
    static_cast<Asker*>(asker.get())->seen = &seen;
    asker->SetCost(cost);
    asker->SetState(CSpell::kInHand);
    // Called only to trigger AlterOwnCost; the result is not needed.
    asker->GetEffectiveCost();
    // b costs 3 with a delta of -1. The nested query saw the plain 3, and the direct query below
    // gives 2, which shows that the block is lifted once the outer query is over.
    EXPECT_EQ(seen, 3);
    EXPECT_EQ(b->GetEffectiveCost().GetCount(4), 2);
}

// Writes to a counter outside itself, because the spell side owns the subscriber through a
// unique_ptr and the test has no handle on it.
struct CountingSubscriber : BSubscriber {
    explicit CountingSubscriber(int* changes) : changes(changes) {}
    void Changed() override { ++*changes; }
    int* changes;
};

// The maker lambda captures nothing, so the counter it passes on must have static storage.
int g_changes = 0;

TEST(SpellInPlayTest, ClearingTheFlagDetachesAndRepeatsDoNothing) {
    SetSpellSubscriberMaker([](CSpell*) -> std::unique_ptr<BSubscriber> {
        return std::make_unique<CountingSubscriber>(&g_changes);
    });
    SpellCalls log;
    FakeTarget square("square");
    SpellRef spell(new ScriptSpell(3, &log));
    spell->SetTarget(&square);
    // Static storage keeps its value, so a repeated run would start from the old count.
    g_changes = 0;
    // The flag is already clear, so this call neither notifies nor drops the target.
    spell->SetInPlay(false);
    EXPECT_EQ(g_changes, 0);
    EXPECT_EQ(spell->GetTarget(), &square);
    spell->SetInPlay(true);
    spell->SetInPlay(true);
    // Two calls to set the flag count as one change, since the second finds it set.
    EXPECT_EQ(g_changes, 1);
    spell->SetInPlay(false);
    EXPECT_EQ(g_changes, 2);
    // Really clearing the flag also takes the target away.
    EXPECT_EQ(spell->GetTarget(), nullptr);
    // The maker is shared by all spells, so it is removed before other tests create theirs.
    SetSpellSubscriberMaker(nullptr);
}

// Sounds are stored per pair of arguments, and -1 is a valid second one, kept apart from 1. A pair
// that was not set answers 0, whichever of its two numbers is the unknown one.
TEST(CreatureSpellTest, OutcomeSoundsByWeaponKind) {
    struct Minion : QVCreatureSpell {
        Minion() : QVCreatureSpell(kAlteration, nullptr, kRecruit) {}
        int GetNumber() const override { return 20; }
    };
    SpellRef spell(new Minion);
    auto* m = static_cast<Minion*>(spell.get());
    m->SetOutcomeSound(1, -1, 15);
    m->SetOutcomeSound(1, 1, 17);
    EXPECT_EQ(m->GetOutcomeSound(1, -1), 15);
    EXPECT_EQ(m->GetOutcomeSound(1, 1), 17);
    EXPECT_EQ(m->GetOutcomeSound(1, 0), 0);
    EXPECT_EQ(m->GetOutcomeSound(2, 1), 0);
    EXPECT_EQ(m->GetOutcomeSound(1, 5), 0);
    EXPECT_FALSE(m->GrantsBow());
}

} // namespace

namespace {

struct Plague : CInfectiousCreatureSpell {
    explicit Plague(CPlayer* owner) : CInfectiousCreatureSpell(kConjuration, owner, kGroup, true) {}
    int GetNumber() const override { return 61; }
    // Gives Clone a blank of the right class. Only the owner is passed on here; turns, charge,
    // target, flags and art are carried over by Clone.
    CInfectiousCreatureSpell* NewInstance() const override { return new Plague(GetOwner()); }
};

TEST(InfectiousSpellTest, CopiesShareTheInstanceNumberAndState) {
    int mark = 0;
    KZ::SInstanceMarkScope<CSpell> scope(mark);
    FakeTarget square("square");
    SpellRef source(new Plague(nullptr));
    auto* plague = static_cast<Plague*>(source.get());
    plague->SetRemainingTurns(3);
    plague->SetCharge(2);
    plague->SetTarget(&square);
    plague->SetEnchantFlag(false);
    plague->SetArtNumber(90);
    // The source has no number yet, so cloning gives it the first one, 0 + 1, and the copy takes
    // the same 1 instead of drawing a new one.
    SpellRef copy = plague->Clone();
    ASSERT_TRUE(copy);
    EXPECT_EQ(plague->GetInstanceIndex(), 1);
    EXPECT_EQ(copy->GetInstanceIndex(), 1);
    EXPECT_EQ(copy->GetRemainingTurns(), 3);
    EXPECT_EQ(copy->GetCharge(), 2);
    EXPECT_EQ(copy->GetTarget(), &square);
    EXPECT_EQ(copy->GetTargetType(), CSpell::kGroup);
    EXPECT_FALSE(copy->GetEnchantFlag());
    EXPECT_EQ(copy->GetArtNumber(), 90); // inherited from the source
    EXPECT_TRUE(copy->IsInfectious());
    // Alone (no creature or group), a copy is its own lead carrier.
    EXPECT_TRUE(static_cast<Plague*>(copy.get())->UpdateSoleCarrier());
}

TEST(AttachTest, TheHoldersSpellsHearOnEnchant) {
    SpellCalls calls;
    FakeTarget square("square");
    AttachNew(square, 1, &calls);
    SpellRef spell(new ScriptSpell(2, &calls));
    ASSERT_TRUE(square.Attach(spell.get(), 0));
    // The spell already on the square is asked first and told afterwards. Spell 2 does not hear of
    // its own arrival.
    EXPECT_EQ(calls, (SpellCalls{"S1:allow", "S1:enchant"}));
    calls.clear();
    // With cast-mode bit 0 the veto is not asked; ON_ENCHANT still goes.
    SpellRef helper(new ScriptSpell(3, &calls));
    ASSERT_TRUE(square.Attach(helper.get(), 1));
    // Both earlier spells are told, in the order they were attached, and again the newcomer is
    // not.
    EXPECT_EQ(calls, (SpellCalls{"S1:enchant", "S2:enchant"}));
}

} // namespace
