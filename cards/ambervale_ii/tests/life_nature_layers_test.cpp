// The Life and mana layers on small stand-in spells in a real game.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "cards/ambervale_ii/life_layers.h"
#include "cards/ambervale_ii/mana_layers.h"
#include "cards/ambervale_ii/tests/life_nature_support.h"
#include "foundation/tests/test_log.h"
#include "spells/board_hop.h"
#include "spells/layer_state.h"

namespace {

using namespace lifenature;
using qvtest::CardGame;

// Counts its countdown's ends; Again decides whether it rolls again.
template <int Min, int Max, bool Again>
class CountedCountdown : public TVariadic<Min, Max, ESpell<CSpell, 3, 16>> {
public:
    using TVariadic<Min, Max, ESpell<CSpell, 3, 16>>::TVariadic;
    int GetNumber() const override { return 4998; }
    bool OnCountdownEnd() override {
        ++ends;
        return Again;
    }
    int ends = 0;
};

struct LifeLayersTest : ::testing::Test {
    // The target is set before the cast. What comes back is the result of Cast, not the pointer
    // made here, so tests assert on it before use.
    template <class T> T* CastOnSquare(int x, int y) {
        auto* spell = new T(game.Red());
        spell->SetTarget(game.At(x, y));
        return static_cast<T*>(game.Cast(spell));
    }
    HeadlessBoxes boxes;
    CardGame game;
};

TEST_F(LifeLayersTest, ACountdownFiresAtZeroAndOnceBelowZeroNeverAgain) {
    auto* once = CastOnSquare<CountedCountdown<2, 2, false>>(5, 5);
    ASSERT_TRUE(once);
    // The reference holds the spell so that its counters can still be read after the later turns.
    SpellRef held(once);
    EXPECT_EQ(once->GetCountdown(), 2);
    game.RunTurn();
    EXPECT_EQ(once->ends, 0);
    game.RunTurn();
    EXPECT_EQ(once->ends, 1);
    for (int turn = 0; turn < 6; ++turn) game.RunTurn();
    EXPECT_EQ(once->ends, 1);
    // The count keeps falling after it has fired: 2 less the eight turns run gives -6, with no
    // second end on the way.
    EXPECT_EQ(once->GetCountdown(), -6);
}

TEST_F(LifeLayersTest, ACountdownThatRollsAgainDrawsWithinItsBoundsFromTheSharedRandomizer) {
    auto* again = CastOnSquare<CountedCountdown<2, 6, true>>(5, 5);
    ASSERT_TRUE(again);
    SpellRef held(again);
    // The baseline is taken after the cast, so the draw for the first count is left out.
    int draws = Draws(game), ends = 0;
    for (int turn = 0; turn < 30; ++turn) {
        int before = again->ends;
        game.RunTurn();
        if (again->ends != before) {
            ++ends;
            EXPECT_GE(again->GetCountdown(), 2);
            EXPECT_LE(again->GetCountdown(), 6);
        }
    }
    // Thirty turns with counts of 2 to 6 allow at least 30 / 6 = 5 ends and at most 30 / 2 = 15,
    // whatever the randomizer gives.
    EXPECT_GE(ends, 5);
    EXPECT_LE(ends, 15);
    // A lower bound only, since other things in a turn may draw from the same randomizer.
    EXPECT_GE(Draws(game) - draws, ends);
}

TEST_F(LifeLayersTest, TheGroupHasSpellTestWalksTheWholeChainPastTheDead) {
    CGroup* group = game.Group(game.Red(), 4, 4, 2);
    using Without = TGroupHasSpell<4124, 0>;
    using With = TGroupHasSpell<4124, 1>;
    EXPECT_TRUE(Without::Test(group));
    EXPECT_FALSE(With::Test(group));
    std::vector<QVCreature*> c = Creatures(group);
    // The front creature is killed before the second one gets the spell, so a test that stopped at
    // the front of the chain would miss it.
    c[0]->Kick(nullptr, nullptr, 3);
    ASSERT_TRUE(game.CastOn(4124, game.Red(), c[1]));
    EXPECT_FALSE(Without::Test(group));
    EXPECT_TRUE(With::Test(group));
}

TEST_F(LifeLayersTest, TheManaPoliciesAddOnlyForTheirSphereAndPayee) {
    SpellRef spell(CreateSpell(287, game.Red()));
    int value = 0;
    // A charge of 0 adds 0 and still answers true.
    EXPECT_TRUE((TOneMana<0, 8>{}(&value, 8, spell.get())));
    EXPECT_EQ(value, 0);
    spell->SetCharge(3);
    EXPECT_TRUE((TOneMana<0, 8>{}(&value, 8, spell.get())));
    EXPECT_EQ(value, 3);
    // The policy is asked with 4 instead of 8 and refuses; the value must stay at 3, so a refusal
    // adds nothing.
    EXPECT_FALSE((TOneMana<2, 8>{}(&value, 4, spell.get())));
    EXPECT_EQ(value, 3);
    spell->SetRemainingTurns(1);
    EXPECT_TRUE(TSpDur_eq<1>{}(spell.get()));
    EXPECT_FALSE(TSpDur_leq<0>{}(spell.get()));
    // A negative count also passes the "at most 0" test, as a count can run on below zero.
    spell->SetRemainingTurns(-3);
    EXPECT_TRUE(TSpDur_leq<0>{}(spell.get()));
    // The caster alone is paid, and only for a swordsman or archer there.
    SpellRef square(CreateSpell(142, game.Red()));
    square->SetTarget(game.At(5, 5));
    using Caster = TPayCasterIf<TMinionHouse<4095, 12288>>;
    // With no group on the square even the caster is refused. The mask 12288 is 4096 + 8192, the
    // swordsman and archer kinds.
    EXPECT_FALSE(Caster{}(square.get(), game.Red()));
    game.Group(game.Blue(), 5, 5, 1);
    EXPECT_TRUE(Caster{}(square.get(), game.Red()));
    EXPECT_FALSE(Caster{}(square.get(), game.Blue()));
    // The same square pays the other side here: this policy follows the controller of the
    // occupying group, Blue, while the one above follows the spell's owner, Red.
    EXPECT_TRUE(SPayOwnerOfOccupant{}(square.get(), game.Blue()));
    EXPECT_FALSE(SPayOwnerOfOccupant{}(square.get(), game.Red()));
}

TEST_F(LifeLayersTest, AHeldGroupRecordRoundTripsAndADamagedOneIsRefused) {
    CGroup* group = game.Group(game.Red(), 4, 4, 1, 1);
    std::vector<QVCreature*> c = Creatures(group);
    // An altered hit point value shows that the record carries each creature's current state and
    // does not just make new ones of the same kind.
    c[1]->SetHitPoints(2);
    CLayerState state;
    BoardHop::PutGroup(state, group);
    // The caller owns the group it gets back, hence the unique_ptr.
    std::unique_ptr<CGroup> back(BoardHop::TakeGroup(state, game.At(6, 6)));
    ASSERT_TRUE(back);
    std::vector<QVCreature*> b = Creatures(back.get());
    ASSERT_EQ(b.size(), 2u);
    EXPECT_EQ(b[1]->GetHitPoints(), 2);
    EXPECT_EQ(b[0]->GetKindWord(), c[0]->GetKindWord());
    EXPECT_EQ(back->GetController(), game.Red());
    EXPECT_EQ(back->GetSquare(), game.At(6, 6));
    // The returned group names (6, 6) as its square, but the square does not list it, so taking a
    // group from a record does not yet place it on the board.
    EXPECT_EQ(game.At(6, 6)->GetGroup(), nullptr);

    // Capturing starts after the good round trip, so the messages checked at the end come from the
    // records below.
    qvtest::LogCapture log(9);
    CLayerState none;
    // A record holding just 0 gives no group.
    none.Put(0);
    EXPECT_EQ(BoardHop::TakeGroup(none, game.At(6, 6)), nullptr);
    CLayerState huge;
    // An absurdly large first value must be refused, not used as a size.
    huge.Put(1 << 30);
    EXPECT_EQ(BoardHop::TakeGroup(huge, game.At(6, 6)), nullptr);
    CLayerState cut;
    // The first value is 40 but only one more follows, so the record runs out while being read.
    cut.Put(40);
    cut.Put(1);
    EXPECT_EQ(BoardHop::TakeGroup(cut, game.At(6, 6)), nullptr);
    CLayerState garbage;
    // Here the record has values to read, but they are all -1 and cannot describe a group.
    garbage.Put(8);
    garbage.Put(-1);
    garbage.Put(-1);
    EXPECT_EQ(BoardHop::TakeGroup(garbage, game.At(6, 6)), nullptr);
    EXPECT_TRUE(log.Has("refused a held group"));
    EXPECT_TRUE(log.Has("ends early"));
    EXPECT_TRUE(log.Has("refused a damaged held group"));
}

} // namespace
