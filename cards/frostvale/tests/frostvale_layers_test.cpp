// The Frostvale layer families on their own, with stand-in cards outside
// the set's numbers, in a real game.
#include <gtest/gtest.h>

#include <string>

#include "cards/ambervale_i/summoning_layers.h"
#include "cards/frostvale/frostvale_layers.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/monster_templates.h"
#include "spells/spell_registry.h"
#include "testsupport/card_game.h"
#include "testsupport/card_test_support.h"
#include "testsupport/scoped_factory.h"

namespace {

using qvtest::CardGame;

// The six counts are written in the order of CSpellCost::kSpheres, since counts[i] goes to
// kSpheres[i]. The tables below depend on that order to say which sphere is first. The house is
// fixed at 1, so two costs from here can differ only in their counts.
CSpellCost Cost(int order, int strife, int clarity, int mystery, int will, int world) {
    CSpellCost cost;
    cost.SetHouse(1);
    int counts[] = {order, strife, clarity, mystery, will, world};
    for (int i = 0; i < 6; ++i) cost.SetCount(CSpellCost::kSpheres[i], counts[i]);
    return cost;
}

class SPlain : public ESpell<CSpell, 3, 128> {
public:
    using ESpell::ESpell;
    int GetNumber() const override { return 930; }
};

// Revolves between 1 and 10, both included: a first positive count of 9 goes to 10, and 10 goes
// back to 1 rather than to 0, so the sphere stays positive and is found again at the next revolve.
class SRevolver : public TRevolveCost<1, 10, ESpell<CSpell, 3, 128>> {
public:
    using TRevolveCost::TRevolveCost;
    int GetNumber() const override { return 931; }
};

TEST(FrostvaleRevolveCost, OnlyTheFirstPositiveSphereClimbsAndWraps) {
    struct Case {
        CSpellCost before;
        bool revolves;
        CSpellCost after;
    } cases[] = {
        {Cost(0, 0, 3, 0, 0, 0), true, Cost(0, 0, 4, 0, 0, 0)},
        {Cost(0, 0, 9, 0, 0, 0), true, Cost(0, 0, 10, 0, 0, 0)},
        {Cost(0, 0, 10, 0, 0, 0), true, Cost(0, 0, 1, 0, 0, 0)},
        // Order comes before World in the sphere order, whatever the counts.
        {Cost(2, 0, 0, 0, 0, 5), true, Cost(3, 0, 0, 0, 0, 5)},
        {Cost(0, 0, 0, 4, 7, 0), true, Cost(0, 0, 0, 5, 7, 0)},
        // A negative count is no positive sphere.
        {Cost(-1, 0, 0, 0, 0, 2), true, Cost(-1, 0, 0, 0, 0, 3)},
        {Cost(0, 0, 0, 0, 0, 0), false, Cost(0, 0, 0, 0, 0, 0)},
    };
    // Revolve changes the card's own cost in place, so each case gets a fresh card. The return
    // value tells whether there was a positive sphere to move; in the all-zero case it is false
    // and the cost stays as it was.
    for (const Case& c : cases) {
        SpellRef card(new SRevolver(nullptr));
        card->SetCost(c.before);
        EXPECT_EQ(card->Revolve(), c.revolves) << c.before.GetCode();
        EXPECT_TRUE(card->GetOwnCost().Equals(c.after)) << card->GetOwnCost().GetCode();
    }
}

// The check does not ask for a single step: from a start of 3 in the second sphere, 1 and 10 are
// both accepted, as some number of revolves could reach them. 0 and 11 lie outside the range, and
// a change in another sphere is refused even when the first one is in range.
TEST(FrostvaleRevolveCost, ARevolvedCostDiffersOnlyInTheFirstSphereWithinLoToHi) {
    SpellRef card(new SRevolver(nullptr));
    const CSpellCost start = Cost(0, 3, 0, 0, 1, 0);
    struct Case {
        CSpellCost cost;
        bool accepted;
    } cases[] = {
        {Cost(0, 3, 0, 0, 1, 0), true},  {Cost(0, 1, 0, 0, 1, 0), true},
        {Cost(0, 10, 0, 0, 1, 0), true}, {Cost(0, 11, 0, 0, 1, 0), false},
        {Cost(0, 0, 0, 0, 1, 0), false}, {Cost(0, 4, 0, 0, 2, 0), false},
        {Cost(1, 3, 0, 0, 1, 0), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(card->IsRevolvedCost(start, c.cost), c.accepted) << c.cost.GetCode();
    // Another house is another cost; a card that does not revolve accepts none.
    CSpellCost elsewhere = Cost(0, 4, 0, 0, 1, 0);
    // The counts alone would be accepted, 4 being within 1 to 10 with the rest unchanged, so the
    // refusal can come only from the house.
    elsewhere.SetHouse(2);
    EXPECT_FALSE(card->IsRevolvedCost(start, elsewhere));
    SpellRef plain(new SPlain(nullptr));
    EXPECT_FALSE(plain->IsRevolvedCost(start, Cost(0, 4, 0, 0, 1, 0)));
}

// --- Private monster templates.

struct SDouble {
    // Changes the record it is handed by reference. The layer must therefore hand it a private
    // copy, or each use would double the entry that every other card reads.
    void operator()(CSpell*, MonsterTemplate& record) const { record.stats.melee *= 2; }
};

class SDefined
    : public TMonsterDefn<SDouble, TCreateMonsterGroup<1, 1, THasSeed<ESpell<CSpell, 1, 16>>>> {
public:
    using TMonsterDefn::TMonsterDefn;
    int GetNumber() const override { return 932; }
};

// Looks up the same number through the card and through the shared table. The card must answer
// with another address, doubled melee and the untouched fields carried over, while the table keeps
// its values. A number with no template gives null, and the change is not applied to it.
TEST(FrostvaleMonsterDefn, APrivateCopyChangesAndTheSharedTableDoesNot) {
    SpellRef card(new SDefined(nullptr));
    auto* defined = static_cast<SDefined*>(card.get());
    EXPECT_EQ(defined->GetMonsterTemplate(933), nullptr);
    const MonsterTemplate* shared = FindMonsterTemplate(810);
    ASSERT_TRUE(shared);
    const int melee = shared->stats.melee;
    // The second use catches a change that piles up: if the doubling were applied to the earlier
    // copy and not to a new one, melee would be four times the shared value.
    for (int use = 0; use < 2; ++use) {
        const MonsterTemplate* copy = defined->GetMonsterTemplate(810);
        ASSERT_TRUE(copy);
        EXPECT_NE(copy, shared);
        EXPECT_EQ(copy->stats.melee, 2 * melee);
        EXPECT_EQ(copy->houseIndex, shared->houseIndex);
    }
    EXPECT_EQ(FindMonsterTemplate(810)->stats.melee, melee);
}

// --- Recasts whose amount the group gives.

using HAmount = THelper<934, 0, TAlterVary<32, TAlterRoot<ESpell<QVCreatureSpell, 3, 1>>>>;

// Counts the others it walks; refuses at the second when asked to.
template <bool Refuse> struct TCount {
    // Counts visits, the refused one included, because Step adds before it decides. Amount reads
    // it after the walk, so two visited recruits give 10 * 2 = 20.
    int seen = 0;
    bool Step(CSpell*, QVCreature*) {
        ++seen;
        return !(Refuse && seen == 2);
    }
    int Amount(QVCreature*) const { return 10 * seen; }
    void After(CSpell*, QVCreature*) {}
};

// The two instances take different numbers, 935 and 936. Both name helper 934, so a test tells
// whether the recast went through by looking for 934 on the recruit.
template <bool Refuse>
class TRecaster
    : public TRecastSetN<HAmount, TOthersIter<TCount<Refuse>>, ESpell<QVCreatureSpell, 2, 1>> {
public:
    using TRecastSetN<HAmount, TOthersIter<TCount<Refuse>>,
                      ESpell<QVCreatureSpell, 2, 1>>::TRecastSetN;
    int GetNumber() const override { return Refuse ? 936 : 935; }
};

struct FrostvaleLayerGame : ::testing::Test {
    qvtest::Headless headless;
    CardGame game;
    // The spell must derive from QVCreatureSpell, because the static_cast does not check it. The
    // target is set before the cast, which needs it, and the result is false when the cast is
    // refused.
    CSpell* CastMade(CSpell* spell, QVCreature* on) {
        static_cast<QVCreatureSpell*>(spell)->SetCreature(on);
        return game.Cast(spell);
    }
};

// A walk over no others is not a refusal: the helper is still cast, with amount 10 * 0 = 0, and
// stays hidden. In the group of three the walk leaves out the target and meets two others, which
// gives 20.
TEST_F(FrostvaleLayerGame, ARecastOnALoneRecruitCastsItsHelperWithAmountZero) {
    QVCreature* lone = game.Group(game.Red(), 4, 4, 1)->GetFirstCreature();
    ASSERT_TRUE(CastMade(new TRecaster<false>(game.Red()), lone));
    CSpell* helper = lone->FindSpell(934);
    ASSERT_TRUE(helper);
    EXPECT_EQ(static_cast<HAmount*>(helper)->GetVary(), 0);
    EXPECT_FALSE(helper->GetEnchantFlag());

    CGroup* three = game.Group(game.Red(), 6, 6, 3);
    QVCreature* first = three->GetFirstCreature();
    ASSERT_TRUE(CastMade(new TRecaster<false>(game.Red()), first));
    ASSERT_TRUE(first->FindSpell(934));
    EXPECT_EQ(static_cast<HAmount*>(first->FindSpell(934))->GetVary(), 20);
}

// Three recruits are needed here: the visitor refuses at its second visit, and the target itself
// is not visited. The refusal stops the helper but not the recaster, whose own cast still
// succeeds.
TEST_F(FrostvaleLayerGame, AVisitorThatRefusesCastsNoHelper) {
    CGroup* three = game.Group(game.Red(), 6, 6, 3);
    QVCreature* first = three->GetFirstCreature();
    ASSERT_TRUE(CastMade(new TRecaster<true>(game.Red()), first));
    EXPECT_FALSE(first->FindSpell(934));
}

// --- One spell of a number in play.

class SOnlyOne : public TOneInPlay<937, ESpell<QVCreatureSpell, 3, 1>> {
public:
    using TOneInPlay::TOneInPlay;
    int GetNumber() const override { return 937; }
};

TEST_F(FrostvaleLayerGame, ASecondSpellOfTheNumberIsRefusedForEitherPlayerUntilTheFirstEnds) {
    qvtest::ScopedFactory card(qvtest::ScopedFactory::kCard, 937,
                               [](CPlayer* owner) -> CSpell* { return new SOnlyOne(owner); });
    QVCreature* red = game.Group(game.Red(), 4, 4, 1)->GetFirstCreature();
    QVCreature* blue = game.Group(game.Blue(), 8, 8, 1)->GetFirstCreature();
    // The reference keeps the first spell alive past its own end, as the test calls Expire on it
    // later.
    SpellRef first(game.CastOn(937, game.Red(), red));
    ASSERT_TRUE(first);
    // The rule is kept by a hidden record, number 4265, attached to the world and not to the
    // recruit. That is why it can answer for both players and for targets anywhere.
    CSpell* record = game.kernel.GetWorld()->FindSpell(4265);
    ASSERT_TRUE(record);
    EXPECT_FALSE(record->GetEnchantFlag());
    for (CPlayer* owner : {game.Red(), game.Blue()}) {
        SpellRef second(CreateSpell(937, owner));
        ReasonList reasons;
        // Asked directly, the record answers 3 and adds its own name as the single reason. The
        // real cast below must fail as well, which shows that the cast path does ask the record.
        EXPECT_EQ(record->OnAllowEnchant(second.get(), &reasons), 3);
        ASSERT_EQ(reasons.size(), 1u);
        EXPECT_EQ(reasons[0], record->GetName());
        EXPECT_FALSE(reasons[0].empty());
        EXPECT_FALSE(game.CastOn(937, owner, owner == game.Red() ? red : blue));
    }
    // Other numbers pass.
    SpellRef other(CreateSpell(75, game.Blue()));
    EXPECT_EQ(record->OnAllowEnchant(other.get(), nullptr), 5);
    // The end of the first spell must take the record off the world; otherwise the number would
    // stay blocked for the rest of the game. Blue's cast then goes through.
    first->Expire();
    EXPECT_FALSE(game.kernel.GetWorld()->FindSpell(4265));
    EXPECT_TRUE(game.CastOn(937, game.Blue(), blue));
}

// --- A child that passes summonings on.

class SListener;
using HListener = THelper<938, 0, TTellsMotherOnSummoning<SListener, ESpell<CSpell, 4, 128>>>;

// On a recruit, so that only its child is on the world.
class SListener : public TOneChild<HListener, ESpell<QVCreatureSpell, 3, 1>> {
public:
    using TOneChild::TOneChild;
    int GetNumber() const override { return 939; }
    // Called through the child on the world, since the listener itself sits on a recruit. Squares
    // are kept in the order heard, so the test can check both the count and the sequence.
    void OnSummoning(CSquare* square) override { heard.push_back(square); }
    std::vector<CSquare*> heard;
};

class SSummonOne : public TCreateMonsterGroup<1, 1, THasSeed<ESpell<CSpell, 1, 16>>> {
public:
    using TCreateMonsterGroup::TCreateMonsterGroup;
    int GetNumber() const override { return 401; }
};

TEST_F(FrostvaleLayerGame, TheChildHearsTheOpponentsSummoning) {
    auto* listener = new SListener(game.Red());
    SpellRef held(CastMade(listener, game.Group(game.Red(), 4, 4, 1)->GetFirstCreature()));
    ASSERT_TRUE(held);
    ASSERT_TRUE(listener->GetChild());
    // Blue summons at (9, 5) first and Red at (2, 5) second, so the squares heard also tell the
    // owners apart. The listener's own player is heard too: the child does not filter by owner.
    for (CPlayer* owner : {game.Blue(), game.Red()}) {
        CSpell* summoning = new SSummonOne(owner);
        summoning->SetTarget(game.At(owner == game.Blue() ? 9 : 2, 5));
        ASSERT_TRUE(game.Cast(summoning));
    }
    ASSERT_EQ(listener->heard.size(), 2u);
    EXPECT_EQ(listener->heard[0], game.At(9, 5));
    EXPECT_EQ(listener->heard[1], game.At(2, 5));
}

} // namespace
