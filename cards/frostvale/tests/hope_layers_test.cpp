// The Frostvale Hope layers on their own, with stand-in cards outside the
// set's numbers, in a real game.
#include <gtest/gtest.h>

#include <vector>

#include "cards/ambervale_i/summoning_layers.h"
#include "cards/ambervale_ii/nature_layers.h"
#include "cards/frostvale/hope_layers.h"
#include "kernel/game/game_player.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/model_rules.h"
#include "model/rules_creatures.h"
#include "model/vocabulary.h"
#include "spells/board_hop.h"
#include "spells/control_layers.h"
#include "spells/layer_support.h"
#include "spells/spell_registry.h"
#include "testsupport/card_game.h"
#include "testsupport/card_test_support.h"
#include "testsupport/scoped_factory.h"

namespace {

using qvtest::CardGame;

// Stand-in creature spells of a type and target mask, shown or hidden.
template <int Number, int Type, int Target, bool Shown>
class HStandIn : public THelper<Number, 0, ESpell<QVCreatureSpell, Type, Target>> {
public:
    explicit HStandIn(CPlayer* owner)
        : THelper<Number, 0, ESpell<QVCreatureSpell, Type, Target>>(owner) {
        this->SetEnchantFlag(Shown);
    }
};

// Ends the recruit's other shown Alterations and Conjurations on minions,
// except number 962.
class SCleanse
    : public TDispelIf<3, TSpSp1st<TSpAnd<TSpId_neq<962>, TSpId_neq<963>>>,
                       ESpell<QVCreatureSpell, 3, 1>> {
public:
    using TDispelIf::TDispelIf;
    // The two number tests are joined by an and, so a spell must pass both to be ended: 962 fails
    // the first and 963 fails the second, and each of them stays.
    int GetNumber() const override { return 960; }
};

struct FrostvaleHopeLayerGame : ::testing::Test {
    qvtest::Headless headless;
    CardGame game;
    CSpell* CastMade(CSpell* spell, QVCreature* on) {
        static_cast<QVCreatureSpell*>(spell)->SetCreature(on);
        return game.Cast(spell);
    }
    // Attached with no cast: a spell of a type that a cast would end at once.
    CSpell* AttachInEffect(CSpell* spell, QVCreature* on) {
        // The state and the target are set by hand before attaching, because no cast runs here to
        // do it. Skipping the cast also skips every refusal, so the spell is on the recruit
        // whatever else is there.
        static_cast<QVCreatureSpell*>(spell)->SetCreature(on);
        spell->SetState(CSpell::kInEffect);
        on->AttachDirect(spell);
        return spell;
    }
    static int Delta(CPlayer* player) {
        return static_cast<CGamePlayer*>(player)->GetInitiativeDelta();
    }
};

// The cleanse is itself a shown Alteration on this recruit and its number passes the test. A
// result of 0 from a second pass therefore shows that it leaves itself out, as well as that an
// empty target is no failure.
TEST_F(FrostvaleHopeLayerGame, TheDispelOnABareTargetEndsNothingAndStillTakesEffect) {
    QVCreature* bare = game.Group(game.Red(), 4, 4, 1)->GetFirstCreature();
    auto* cleanse = new SCleanse(game.Red());
    ASSERT_TRUE(CastMade(cleanse, bare));
    EXPECT_EQ(cleanse->GetState(), CSpell::kInEffect);
    EXPECT_EQ(cleanse->DispelMatching(), 0);
    EXPECT_EQ(bare->FindSpell(960), cleanse);
}

TEST_F(FrostvaleHopeLayerGame, TheDispelEndsOnlyShownAlterationsAndConjurationsOfItsMaskAndTest) {
    QVCreature* host = game.Group(game.Red(), 4, 4, 1)->GetFirstCreature();
    struct Case {
        CSpell* spell;
        bool ended;
        const char* why;
    } cases[] = {
        {CastMade(new HStandIn<961, 3, 1, true>(game.Blue()), host), true, "shown alteration"},
        {CastMade(new HStandIn<964, 4, 3, true>(game.Red()), host), true, "shown conjuration"},
        {CastMade(new HStandIn<962, 3, 1, true>(game.Blue()), host), false, "refused by number"},
        {CastMade(new HStandIn<963, 4, 1, true>(game.Blue()), host), false, "refused second"},
        {CastMade(new HStandIn<965, 3, 1, false>(game.Blue()), host), false, "hidden"},
        {AttachInEffect(new HStandIn<966, 1, 1, true>(game.Blue()), host), false, "summoning"},
        {AttachInEffect(new HStandIn<967, 2, 1, true>(game.Blue()), host), false, "manifestation"},
        {AttachInEffect(new HStandIn<968, 5, 1, true>(game.Blue()), host), false, "hero"},
    };
    for (const Case& c : cases) ASSERT_TRUE(c.spell) << c.why;
    ASSERT_TRUE(CastMade(new SCleanse(game.Red()), host));
    for (const Case& c : cases) EXPECT_EQ(c.spell->HasEnded(), c.ended) << c.why;
    EXPECT_FALSE(host->FindSpell(960)->HasEnded()) << "never itself";
}

// The layer acts twice: its cast ends the matching spell already there, and afterwards it refuses
// new ones. The number test accepts everything but 0, so here the target mask 3 decides: 2 shares
// a bit with it and is refused with 4, while 128 shares none and gets 5.
TEST_F(FrostvaleHopeLayerGame, TheWrackRefusesLaterSpellsOfItsMaskWithItsName) {
    class SWrack : public TWrackIf<3, TSpSp1st<TSpId_neq<0>>, ESpell<QVCreatureSpell, 3, 1>> {
    public:
        using TWrackIf::TWrackIf;
        int GetNumber() const override { return 969; }
        // The refusal reason is taken from the card's name, so the name is fixed here to give the
        // test a known text to compare.
        std::string GetName() const override { return "Wrack"; }
    };
    QVCreature* host = game.Group(game.Red(), 4, 4, 1)->GetFirstCreature();
    CSpell* before = CastMade(new HStandIn<961, 3, 1, true>(game.Blue()), host);
    auto* wrack = new SWrack(game.Red());
    ASSERT_TRUE(CastMade(wrack, host));
    EXPECT_TRUE(before->HasEnded());
    // These two are only offered to the wrack and never cast, so the references own them and free
    // them at the end of the test.
    SpellRef minion(new HStandIn<964, 4, 2, true>(game.Blue()));
    SpellRef world(new HStandIn<965, 4, 128, true>(game.Blue()));
    ReasonList reasons;
    EXPECT_EQ(wrack->OnAllowEnchant(minion.get(), &reasons), 4);
    ASSERT_EQ(reasons.size(), 1u);
    EXPECT_EQ(reasons[0], "Wrack");
    EXPECT_EQ(wrack->OnAllowEnchant(world.get(), nullptr), 5);
}

// Every creature its owner controls flies, and so walks every terrain.
class SWings : public TTerrainWalkIf<TIsFriendly<1>, 32, ESpell<CSpell, 4, 128>> {
public:
    using TTerrainWalkIf::TTerrainWalkIf;
    int GetNumber() const override { return 970; }
};
using HSwim = HStandIn<971, 3, 1, true>;
// Gives a single kind of walk, the bit 2, to the recruit it sits on. It serves as a creature that
// already walks somewhere before the wings come into play.
class SSwim : public TTerrainWalk<2, HSwim> {
public:
    using TTerrainWalk::TTerrainWalk;
};

TEST_F(FrostvaleHopeLayerGame, TheConditionalWalkServesItsOwnersCreaturesAndLeavesTheOthersAlone) {
    QVCreature* red = game.Group(game.Red(), 4, 4, 1)->GetFirstCreature();
    QVCreature* blue = game.Group(game.Blue(), 8, 8, 1)->GetFirstCreature();
    QVCreature* swimmer = game.Group(game.Blue(), 8, 2, 1)->GetFirstCreature();
    ASSERT_TRUE(CastMade(new SSwim(game.Blue()), swimmer));
    // One bit for each kind. The position matters below: index 1 is the kind 2 that the swimmer
    // has from its own spell.
    const int kinds[] = {1, 2, 4, 8, 16, 32};
    std::vector<bool> blueBefore, swimmerBefore;
    for (int k : kinds) {
        // Red's recruit must lack every kind at the start; otherwise a walk found after the cast
        // would prove nothing about the wings. Blue's answers are recorded and not assumed, so the
        // later check is that nothing changed.
        ASSERT_FALSE(Layers::HasWalkAbility(red, k)) << k;
        blueBefore.push_back(Layers::HasWalkAbility(blue, k));
        swimmerBefore.push_back(Layers::HasWalkAbility(swimmer, k));
    }
    // Makes sure that the swimmer really swims before the wings are cast. The last check then
    // shows that another owner's conditional walk does not take away a walk the creature has by
    // itself.
    ASSERT_TRUE(swimmerBefore[1]);
    auto* wings = new SWings(game.Red());
    wings->SetTarget(&game.world);
    ASSERT_TRUE(game.Cast(wings));
    // The wings name just the kind 32, yet all six must now hold for Red's recruit. For Blue's two
    // creatures the answers must equal the recorded ones, index by index.
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_TRUE(Layers::HasWalkAbility(red, kinds[i])) << kinds[i];
        EXPECT_EQ(Layers::HasWalkAbility(blue, kinds[i]), blueBefore[i]) << kinds[i];
        EXPECT_EQ(Layers::HasWalkAbility(swimmer, kinds[i]), swimmerBefore[i]) << kinds[i];
    }
}

class SInitiative : public TAddInitDelta<1, ESpell<QVCreatureSpell, 3, 1>> {
public:
    using TAddInitDelta::TAddInitDelta;
    int GetNumber() const override { return 972; }
};
using HSeize = THelper<973, 0, TChangeOwner<3, ESpell<CInfectiousCreatureSpell, 3, 12>>>;

// The player is looked up twice, at the cast and at the end, and not remembered. Red holds the
// recruit at the cast and gets +1; Blue holds it at the end and gets -1. Red keeps the credit, so
// the two changes do not cancel out.
TEST_F(FrostvaleHopeLayerGame, TheInitiativeShiftCreditsTheHolderAndDebitsWhoeverHoldsItAtTheEnd) {
    CGroup* group = game.Group(game.Red(), 4, 4, 2);
    QVCreature* recruit = group->GetFirstCreature();
    const int red = Delta(game.Red()), blue = Delta(game.Blue());
    // Blue casts on Red's recruit so that caster and holder differ; with one player in both roles
    // the test could not tell which of them is credited.
    auto* shift = new SInitiative(game.Blue());
    ASSERT_TRUE(CastMade(shift, recruit));
    EXPECT_EQ(Delta(game.Red()), red + 1) << "the target's player, not the caster";
    EXPECT_EQ(Delta(game.Blue()), blue);

    auto* seize = new HSeize(game.Blue());
    seize->SetGroup(group);
    ASSERT_TRUE(game.Cast(seize));
    // The group must really have changed hands before the shift ends, or the debit would fall on
    // Red and the checks below would test something else.
    ASSERT_EQ(PlayerOfSpellTarget(shift), game.Blue());
    shift->Expire();
    EXPECT_EQ(Delta(game.Red()), red + 1);
    EXPECT_EQ(Delta(game.Blue()), blue - 1);
}

TEST_F(FrostvaleHopeLayerGame, TheInitiativeShiftOfARecastIsNotCreditedAgain) {
    QVCreature* recruit = game.Group(game.Red(), 4, 4, 1)->GetFirstCreature();
    const int red = Delta(game.Red());
    auto* shift = new SInitiative(game.Red());
    shift->SetCreature(recruit);
    // The mark tells the layer that this is a repeat of an earlier cast whose credit was already
    // given. The spell still takes effect, but the delta must stay where it was.
    ASSERT_TRUE(game.Cast(shift, kRecastMark));
    EXPECT_EQ(Delta(game.Red()), red);
}

using HMark = THelper<4998, 0, ESpell<CInfectiousCreatureSpell, 3, 12>>;
// Walks the squares from the world and casts helper 4998 on the groups it meets. Three policies
// shape it: which groups qualify, that a group already carrying the helper is passed over, and
// that the helper is made visible after it is built hidden.
class SMarkAll
    : public TApplyToSquares<0, 1, 16,
                             TCastEachGroup<SGroupAlways, SCastGroupOnce,
                                            TVisible<TMakeGroupSpell<4998, 0>, 1>>,
                             ESpell<CSpell, 2, 128>> {
public:
    using TApplyToSquares::TApplyToSquares;
    int GetNumber() const override { return 975; }
};

TEST_F(FrostvaleHopeLayerGame, TheGroupCastGivesEveryGroupOneHelperAndNoSecond) {
    // The card names its helper by number alone, so a maker for 4998 must be registered before the
    // first cast and stay until after the second.
    qvtest::ScopedFactory helper(qvtest::ScopedFactory::kHelper, 4998,
                                 [](CPlayer* owner) -> CSpell* { return new HMark(owner); });
    CGroup* red = game.Group(game.Red(), 4, 4, 2);
    CGroup* blue = game.Group(game.Blue(), 8, 8, 1);
    auto* first = new SMarkAll(game.Red());
    first->SetTarget(&game.world);
    ASSERT_TRUE(game.Cast(first));
    for (CGroup* g : {red, blue}) {
        CSpell* mark = g->GetFirstCreature()->FindSpell(4998);
        ASSERT_TRUE(mark);
        EXPECT_TRUE(mark->GetEnchantFlag()) << "made visible";
        EXPECT_EQ(mark->GetOwner(), game.Red());
    }
    CSpell* kept = red->GetFirstCreature()->FindSpell(4998);
    // The second cast comes from the other player, so the skip cannot depend on who owns the
    // helper. The cast itself succeeds although it finds nothing to do.
    auto* second = new SMarkAll(game.Blue());
    second->SetTarget(&game.world);
    ASSERT_TRUE(game.Cast(second));
    int marks = 0;
    // Ended spells are left out of the count. With the comparison of pointers below, this shows
    // that the first helper stayed, and not that a new one took its place.
    for (const SpellRef& s : AttachedSpells(red->GetFirstCreature()))
        marks += s->GetNumber() == 4998 && !s->HasEnded() ? 1 : 0;
    EXPECT_EQ(marks, 1);
    EXPECT_EQ(red->GetFirstCreature()->FindSpell(4998), kept);
}

TEST(FrostvaleHopePolicies, ManaOnTheFirstSphereOfTheHouseAndTheStateComparator) {
    class SCharged : public ESpell<CSpell, 4, 64> {
    public:
        using ESpell::ESpell;
        int GetNumber() const override { return 976; }
    };
    SpellRef spell(new SCharged(nullptr));
    spell->SetCharge(3);
    // The pair holds the two mana spheres of the house as bits, which is why they can be joined
    // with an or further down.
    const auto [first, second] = HouseManaPair(HouseIndexFromBit(2048));
    int amount = 1;
    // With 0 as its amount the policy adds the spell's charge: 1 + 3 = 4. The second sphere gets
    // false and leaves the amount at 4. With 2 it adds that fixed number, 4 + 2 = 6, and a mask
    // that holds both spheres counts as the first.
    EXPECT_TRUE((TPrimaryMana<0, 2048>{}(&amount, first, spell.get())));
    EXPECT_EQ(amount, 4) << "the charge";
    EXPECT_FALSE((TPrimaryMana<0, 2048>{}(&amount, second, spell.get())));
    EXPECT_TRUE((TPrimaryMana<2, 2048>{}(&amount, first | second, spell.get())));
    EXPECT_EQ(amount, 6);

    for (int state : {CSpell::kNew, CSpell::kInHand, CSpell::kBeingCast, CSpell::kInEffect}) {
        spell->SetState(state);
        EXPECT_EQ((TCmpState<2>{}(nullptr, spell.get())), state == CSpell::kBeingCast) << state;
    }
    // A missing spell matches no state. The comparator must test for null before it reads the
    // state.
    EXPECT_FALSE((TCmpState<2>{}(nullptr, nullptr)));
}

} // namespace
