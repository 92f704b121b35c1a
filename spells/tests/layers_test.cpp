// The class template layers composed over test spells: stat changes,
// durations, one-of-a-kind refusals, withdrawals and fresh instances.
#include <gtest/gtest.h>

#include "spells/basic_helpers.h"
#include "spells/board_hop.h"
#include "spells/combat_layers.h"
#include "spells/control_layers.h"
#include "spells/spell_registry.h"
#include "spells/stat_layers.h"
#include "testsupport/fake_game.h"

namespace {

// Tops a stack of layers with a number, so the stack can be tested as a complete spell. The
// default suits most tests; the set record test passes 400 because it looks cards up by number.
template <class Layers, int Number = 77> class TTestCard : public Layers {
public:
    TTestCard() : Layers(nullptr) {}
    int GetNumber() const override { return Number; }
};

// Counts the effect animations the layers ask the screen for.
class LayerTest : public ::testing::Test {
protected:
    // The count runs on until the call list is cleared, so tests that do not clear it compare
    // running totals.
    int Effects() const {
        return static_cast<int>(std::count(game.ui.calls.begin(), game.ui.calls.end(),
                                           std::string("ShowSpellZoom")));
    }
    qvtest::FakeGame game;
    // Declared after the game because it uses the game's context: members are built in this order
    // and destroyed in reverse, so the sentry goes first.
    SGameSentry sentry{game.context};
};

TEST_F(LayerTest, FixedAndComputedStatChanges) {
    TTestCard<TAlterFixed<16, 1, TAlterRoot<ESpell<QVCreatureSpell, 3, 1>>>> a, b;
    int level = 1;
    a.AlterLevel(&level);
    EXPECT_EQ(level, 2);
    b.AlterLevel(&level); // two spells of this kind add up
    EXPECT_EQ(level, 3);
    int melee = 4;
    // The mask holds only the level bit 16, so melee damage passes through as 4.
    a.AlterMeleeWeaponDamage(&melee);
    EXPECT_EQ(melee, 4);

    // A mask of stat bits changes each of them; a negative delta lowers.
    TTestCard<TAlterFixed<1 | 8, -1000, TAlterRoot<ESpell<QVCreatureSpell, 3, 3>>>> floor;
    // The mask 1 | 8 covers melee and armour: 4 - 1000 gives -996 and 2 - 1000 gives -998. The
    // layer does not stop at zero, and missile damage is outside the mask and stays 3.
    int armour = 2, missile = 3;
    floor.AlterMeleeWeaponDamage(&melee);
    floor.AlterArmorPoints(&armour);
    floor.AlterMissileWeaponDamage(&missile);
    EXPECT_EQ(melee, -996);
    EXPECT_EQ(armour, -998);
    EXPECT_EQ(missile, 3);

    TTestCard<TAlterCalc<32, SAddNData, TAlterRoot<ESpell<QVCreatureSpell, 3, 3>>>> charged;
    // The change is computed from the charge when the stat is asked for, so -3 turns 7 hit points
    // into 4.
    charged.SetCharge(-3);
    int hp = 7;
    charged.AlterMaxHp(&hp);
    EXPECT_EQ(hp, 4);
}

TEST_F(LayerTest, FiniteSpellsCountDownAndExpire) {
    struct Case {
        bool enchant;
        int effects;
    } cases[] = {{true, 1}, {false, 0}};
    // Both rows last two commence phases: the first leaves the spell running and the second ends
    // it with no turns remaining. Only the spell with the enchant flag shows an effect when it
    // ends.
    for (auto c : cases) {
        game.ui.calls.clear();
        SpellRef spell(new TTestCard<TFinite2<2, ESpell<CSpell, 4, 16>>>());
        spell->SetEnchantFlag(c.enchant);
        int value = 0;
        std::string label;
        spell->GetCounter(value, label);
        EXPECT_EQ(value, 2);
        EXPECT_EQ(label, "Remaining turns");
        spell->OnCommencePhase();
        EXPECT_FALSE(spell->HasEnded());
        spell->OnCommencePhase();
        EXPECT_TRUE(spell->HasEnded());
        EXPECT_EQ(spell->GetRemainingTurns(), 0);
        EXPECT_EQ(Effects(), c.effects);
    }
}

TEST_F(LayerTest, OneOfAKind) {
    using Promotion =
        THelper<4106, 0, TOneId<4106, TAlterFixed<16, 1, TAlterRoot<ESpell<QVCreatureSpell, 3, 1>>>>>;
    SpellRef held(new Promotion(nullptr));
    SpellRef second(new Promotion(nullptr));
    SpellRef other(new TTestCard<ESpell<QVCreatureSpell, 3, 1>>());
    ReasonList reasons;
    // A spell of another kind gets 5 and adds no reason. A second one of the same number gets 3,
    // and the name of the spell already held is given as the reason.
    EXPECT_EQ(held->OnAllowEnchant(other.get(), &reasons), 5);
    EXPECT_TRUE(reasons.empty());
    EXPECT_EQ(held->OnAllowEnchant(second.get(), &reasons), 3);
    EXPECT_EQ(reasons, ReasonList{held->GetName()});
}

TEST_F(LayerTest, WithdrawInRound) {
    using Withdraw = THelper<9001, 0, TWithdrawInRound<3, ESpell<CInfectiousCreatureSpell, 3, 8>>>;
    Withdraw spell(nullptr);
    // Outside a combat the round is -1; OnEndCombat restores that value.
    EXPECT_EQ(spell.GetRound(), -1);
    EXPECT_EQ(spell.OnBeginCombat(), 5); // round 0 fights
    EXPECT_EQ(spell.OnNewCombatRound(1), 5);
    EXPECT_EQ(spell.OnNewCombatRound(2), 5);
    EXPECT_EQ(Effects(), 0);
    // Withdrawal starts in round 3 and holds for later rounds too, so the answer changes from 5 to
    // 4 here and stays there.
    EXPECT_EQ(spell.OnNewCombatRound(3), 4);
    EXPECT_EQ(spell.OnNewCombatRound(4), 4);
    EXPECT_EQ(Effects(), 1); // shown once a turn
    // A new turn allows the animation once more, which raises the running total from 1 to 2.
    spell.OnCommencePhase();
    EXPECT_EQ(spell.OnNewCombatRound(3), 4);
    EXPECT_EQ(Effects(), 2);
    spell.OnEndCombat();
    EXPECT_EQ(spell.GetRound(), -1);
}

// A layer beneath the withdrawal still hears each commence phase.
TEST_F(LayerTest, WithdrawPassesTheCommencePhaseInward) {
    struct SCounted : ESpell<CSpell, 3, 16> {
        using ESpell::ESpell;
        // Calls the inherited handler before counting, so the layer below keeps its own behaviour.
        void OnCommencePhase() override {
            ESpell::OnCommencePhase();
            ++commenced;
        }
        int commenced = 0;
    };
    THelper<9003, 0, TWithdraw<SCounted>> spell(nullptr);
    spell.OnCommencePhase();
    spell.OnCommencePhase();
    EXPECT_EQ(spell.commenced, 2);
    // Without a round in its arguments, the layer withdraws as soon as combat begins.
    EXPECT_EQ(spell.OnBeginCombat(), 4);
}

TEST_F(LayerTest, WithdrawAtOnceWithoutAnimationAndEndWithTheCombat) {
    using Withdraw =
        THelper<9002, 0, TWithdrawNoZoom<TWhileFighting<ESpell<CInfectiousCreatureSpell, 4, 12>>>>;
    SpellRef spell(new Withdraw(nullptr));
    // A helper made for no card starts without this flag, and the animation at the end of the
    // combat depends on it.
    spell->SetEnchantFlag(true);
    EXPECT_EQ(spell->OnBeginCombat(), 4);
    EXPECT_EQ(spell->OnNewCombatRound(1), 4);
    EXPECT_EQ(Effects(), 0);
    spell->OnEndCombat();
    EXPECT_TRUE(spell->HasEnded());
    EXPECT_EQ(Effects(), 1); // the ending of an enchantment shows
}

TEST_F(LayerTest, SmallLayers) {
    // The bits 2 | 32 grant swimming and flying. Climbing is not in the mask, so its value stays
    // 0.
    TTestCard<TTerrainWalk<2 | 32, ESpell<QVCreatureSpell, 3, 3>>> walker;
    int swim = 0, climb = 0, fly = 0;
    walker.AlterSwimming(&swim);
    walker.AlterClimbing(&climb);
    walker.AlterFlyingOf(nullptr, &fly);
    EXPECT_EQ(swim, 1);
    EXPECT_EQ(climb, 0);
    EXPECT_EQ(fly, 1);

    TTestCard<TCantMove<ESpell<QVCreatureSpell, 3, 3>>> stuck;
    EXPECT_EQ(stuck.OnPlanMove(nullptr, nullptr), 4);

    THelper<9003, 0, TCardArt<ESpell<CInfectiousCreatureSpell, 3, 12>>> art(nullptr);
    art.SetArtNumber(312);
    int card = 5;
    // The art number replaces the card id; it is not added to the 5 passed in.
    art.AlterRecruitInspectionCardId(&card);
    EXPECT_EQ(card, 312);
}

TEST_F(LayerTest, HelperLayerNumbersFlagsAndFreshInstances) {
    using Group = THelper<4258, 0, TChangeOwner<3, ESpell<CInfectiousCreatureSpell, 3, 12>>>;
    SpellRef helper(new Group(nullptr));
    // With 0 as the second argument the helper is its own identity, and its enchant and stackable
    // flags are off. With a card number, as in ForCard below, the identity is the card's 89 and
    // both flags are on.
    EXPECT_EQ(helper->GetNumber(), 4258);
    EXPECT_EQ(helper->GetIdentityNumber(), 4258);
    EXPECT_FALSE(helper->GetEnchantFlag());
    EXPECT_FALSE(helper->IsStackable());
    auto* infectious = static_cast<CInfectiousCreatureSpell*>(helper.get());
    // The copy is requested through the infectious base type and must still be a helper with the
    // same number.
    SpellRef fresh(infectious->NewInstance());
    EXPECT_EQ(fresh->GetNumber(), 4258);

    using ForCard = THelper<4300, 89, ESpell<CSpell, 3, 32>>;
    SpellRef card(new ForCard(nullptr));
    EXPECT_EQ(card->GetIdentityNumber(), 89);
    EXPECT_TRUE(card->GetEnchantFlag());
    EXPECT_TRUE(card->IsStackable());

    // The finite board hop's fresh instance keeps the remaining turns.
    HFiniteBoardHop hop(nullptr);
    hop.SetRemainingTurns(3);
    SpellRef copy(hop.NewInstance());
    EXPECT_EQ(copy->GetRemainingTurns(), 3);
}

TEST(BasicHelperTest, RegistrationOrder) {
    const int expected[] = {4135, 4097, 4106, 4235, 4111, 4256, 4121, 4253, 4254, 4160,
                            4266, 4267, 4269, 4270, 4258, 4259, 4260, 4264, 4257};
    const std::vector<int>& order = HelperRegistrationOrder();
    // The list may go on after these numbers, but it must start with them in this order. The size
    // is asserted first because std::equal would otherwise read past the end of a shorter list.
    ASSERT_GE(order.size(), std::size(expected));
    EXPECT_TRUE(std::equal(std::begin(expected), std::end(expected), order.begin()));
    for (int number : expected) {
        SpellRef spell(MakeHelperSpell(number, nullptr));
        ASSERT_TRUE(spell) << number;
        EXPECT_EQ(spell->GetNumber(), number);
    }
}

TEST(BasicHelperTest, ColonyAndBow) {
    SpellRef colony(MakeHelperSpell(4235, nullptr));
    EXPECT_EQ(colony->GetName(), "Colony");
    EXPECT_TRUE(colony->GetEnchantFlag()); // no helper layer clears it
    EXPECT_EQ(colony->GetTargetType(), CSpell::kStructure);

    SpellRef bow(MakeHelperSpell(4097, nullptr));
    auto* b = static_cast<QVCreatureSpell*>(bow.get());
    EXPECT_TRUE(b->GrantsBow());
    EXPECT_EQ(b->GetOutcomeSound(2, -1), 18);
    EXPECT_EQ(b->GetOutcomeSound(2, 0), 2);
    EXPECT_EQ(b->GetOutcomeSound(2, 1), 19);
    EXPECT_EQ(b->GetOutcomeSound(1, 1), 0);
}

TEST_F(LayerTest, OnceInSetRecord) {
    CRuleTarget world;
    game.kernel.world = &world;
    // The test attaches no record itself, yet Find returns one, and it is the spell that the world
    // holds under 4160.
    EXPECT_EQ(HOneInSet::Find(), world.FindSpell(4160));
    ASSERT_TRUE(HOneInSet::Find());
    HOneInSet::NoteCard(400);
    HOneInSet::NoteCard(400);
    SpellRef card(new TTestCard<ESpell<CSpell, 3, 128>, 400>());
    ReasonList reasons;
    // While card 400 is noted, a spell with that number is refused with 3 and one reason; once
    // forgotten, it gets 5.
    EXPECT_EQ(HOneInSet::Find()->OnAllowEnchant(card.get(), &reasons), 3);
    EXPECT_EQ(reasons.size(), 1u);
    HOneInSet::ForgetCard(400); // stored once: one forget removes it
    EXPECT_EQ(HOneInSet::Find()->OnAllowEnchant(card.get(), &reasons), 5);
    HOneInSet::ForgetCard(400);
    // Cleared for the check below, and also because the world is a local object that is gone
    // before the fixture is.
    game.kernel.world = nullptr;
    HOneInSet::NoteCard(400); // no world: nothing
}

} // namespace
