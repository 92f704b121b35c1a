// The first Gildmoor layer families with stand-in cards outside the set's
// numbers, in a real game: dying cancelled by a creature test, deaths
// counted while a condition holds, turn ends counted, the turn phase test.
#include <gtest/gtest.h>

#include <string>

#include "cards/ambervale_ii/nature_layers.h"
#include "cards/gildmoor/abomination_layers.h"
#include "interfaces/turn_phase.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/square.h"
#include "spells/layer_state.h"
#include "spells/spell_links.h"
#include "testsupport/card_game.h"
#include "testsupport/card_test_support.h"

namespace {

using qvtest::CardGame;

// The test policy alone decides who is saved, so the two aliases below differ only in TIsFriendly.
// The mask 4095 covers all twelve house bits, and 12288 is 4096 plus 8192, swordsman and archer.
template <class Test>
class SSaver : public TCancelTheirDying<Test, 15, 0, ESpell<CSpell, 4, 16>> {
public:
    using TCancelTheirDying<Test, 15, 0, ESpell<CSpell, 4, 16>>::TCancelTheirDying;
    int GetNumber() const override { return 990; }
    std::string GetName() const override { return "Saver"; }
};
using SEnemySaver = SSaver<TIsAnd<TIsFriendly<0>, TMinionHouse<4095, 12288>>>;
using SOwnSaver = SSaver<TIsAnd<TIsFriendly<1>, TMinionHouse<4095, 12288>>>;

// The count rises only while the spell's remaining turns equal 0, which the test switches with
// SetRemainingTurns.
class SCounter : public TCountDiesIf<7, TSpDur_eq<0>, ESpell<CSpell, 2, 128>> {
public:
    using TCountDiesIf::TCountDiesIf;
    int GetNumber() const override { return 991; }
};

// Keeps the number handed to OnBeat. The field last is not part of the saved state, so after a
// restore it can only show a count that came from the record.
class SBeats : public TSyncopatic<ESpell<CSpell, 4, 128>> {
public:
    using TSyncopatic::TSyncopatic;
    int GetNumber() const override { return 992; }
    void OnBeat(int n) override { last = n; }
    int last = 0;
};

// Members are built in this order, so headless exists before the game starts and outlives it.
struct GildmoorLayerGame : ::testing::Test {
    qvtest::Headless headless;
    CardGame game;

    // The cast's result is not checked here; the caller has to assert that a group came back.
    CGroup* Monsters(CPlayer* owner, int x, int y) {
        // Card 60 summons trolls on a square.
        game.CastOn(60, owner, SpellBoard::AsTarget(game.At(x, y)));
        return game.At(x, y)->GetGroup();
    }
    template <class Spell> Spell* OnSquare(CPlayer* owner, int x, int y) {
        // Attached in effect with no cast, so the square's events reach it.
        auto* spell = new Spell(owner);
        // Target and state are set before attaching, so the square never holds a spell that is not
        // yet in effect.
        spell->SetTarget(game.At(x, y));
        spell->SetState(CSpell::kInEffect);
        game.At(x, y)->AttachDirect(spell);
        return spell;
    }
};

TEST_F(GildmoorLayerGame, CancelTheirDyingSavesOnlyTheCreaturesItsTestAccepts) {
    CGroup* blue = game.Group(game.Blue(), 4, 4, 1, 1);
    ASSERT_TRUE(OnSquare<SEnemySaver>(game.Red(), 4, 4));
    // An enemy swordsman and archer live on, healed.
    for (QVCreature* c : blue->Walk()) {
        // Starting from 1 hit point makes the later comparison with the maximum show healing, not
        // merely survival.
        c->SetHitPoints(1);
        c->Kick(nullptr, nullptr, 1);
        EXPECT_TRUE(c->IsAlive()) << c->Description();
        EXPECT_EQ(c->GetHitPoints(), c->GetMaxHitPoints());
    }
    // The owner's own recruits and monsters die.
    CGroup* red = game.Group(game.Red(), 5, 5, 1);
    // Red owns both the spell and the recruit, so TIsFriendly<0> turns this one down.
    ASSERT_TRUE(OnSquare<SEnemySaver>(game.Red(), 5, 5));
    QVCreature* mine = red->GetFirstCreature();
    mine->Kick(nullptr, nullptr, 1);
    EXPECT_FALSE(mine->IsAlive());
    CGroup* monsters = Monsters(game.Blue(), 6, 6);
    ASSERT_TRUE(monsters && monsters->GetFirstCreature()->IsMonster());
    // The trolls are summoned by Blue, Red's enemy, so it is the TMinionHouse half of the test
    // that refuses them.
    ASSERT_TRUE(OnSquare<SEnemySaver>(game.Red(), 6, 6));
    QVCreature* troll = monsters->GetFirstCreature();
    troll->Kick(nullptr, nullptr, 1);
    EXPECT_FALSE(troll->IsAlive());
    // The friendly test turns it round: own recruits live, enemies die.
    CGroup* own = game.Group(game.Red(), 7, 7, 1);
    CGroup* enemy = game.Group(game.Blue(), 7, 8, 1);
    // Each group gets its own copy, because a copy answers for the square it is attached to.
    ASSERT_TRUE(OnSquare<SOwnSaver>(game.Red(), 7, 7));
    ASSERT_TRUE(OnSquare<SOwnSaver>(game.Red(), 7, 8));
    QVCreature* friendC = own->GetFirstCreature();
    QVCreature* enemyC = enemy->GetFirstCreature();
    friendC->Kick(nullptr, nullptr, 1);
    enemyC->Kick(nullptr, nullptr, 1);
    EXPECT_TRUE(friendC->IsAlive());
    EXPECT_FALSE(enemyC->IsAlive());
}

// Calls OnDiesOf directly and kills nobody, so the charge can come from these three calls alone.
// The dying creatures are Blue's while the counter is Red's, which shows that the owner does not
// matter.
TEST_F(GildmoorLayerGame, CountDiesIfIgnoresDeathsOnceTheTurnsLeftZero) {
    SpellRef counter(new SCounter(game.Red()));
    auto* c = static_cast<SCounter*>(counter.get());
    c->SetRemainingTurns(0);
    CGroup* blue = game.Group(game.Blue(), 4, 4, 3);
    c->OnDiesOf(nullptr, blue->CreatureAt(0));
    c->OnDiesOf(nullptr, blue->CreatureAt(1));
    EXPECT_EQ(c->GetCharge(), 2) << "any player's deaths count while the turns are 0";
    // One turn left makes the condition false: the third death is ignored and the charge stays at
    // 2 instead of being reset.
    c->SetRemainingTurns(1);
    c->OnDiesOf(nullptr, blue->CreatureAt(2));
    EXPECT_EQ(c->GetCharge(), 2);
}

// Two combat ends give beat 2. The count goes through the text form of the record into a second
// spell, whose next combat end must then report 3, not 1.
TEST_F(GildmoorLayerGame, SyncopaticCountsBeatsAndKeepsThemInTheRecord) {
    SBeats beats(nullptr);
    beats.OnAllCombatOver();
    beats.OnAllCombatOver();
    EXPECT_EQ(beats.last, 2);
    CLayerState state;
    beats.SaveLayerState(state);
    CLayerState read;
    ASSERT_TRUE(CLayerState::Read(state.Text(), read));
    SBeats back(nullptr);
    back.RestoreLayerState(read);
    EXPECT_EQ(back.GetBeatCount(), 2);
    back.OnAllCombatOver();
    EXPECT_EQ(back.last, 3);
    // A damaged count leaves the cast's 0.
    CLayerState bad;
    // The text itself reads successfully, so it is RestoreLayerState that has to turn the negative
    // count down.
    ASSERT_TRUE(CLayerState::Read("L1 2 0 -4", bad));
    SBeats fresh(nullptr);
    fresh.RestoreLayerState(bad);
    EXPECT_EQ(fresh.GetBeatCount(), 0);
}

// The same creature is asked each time and only the kernel's phase changes, so the differing
// answers cannot come from the creature.
TEST_F(GildmoorLayerGame, ThePhaseTestReadsTheKernelsTurnPhase) {
    QVCreature* c = game.Group(game.Red(), 4, 4, 1)->GetFirstCreature();
    SetKernelTurnPhase(1);
    EXPECT_TRUE(TIsPhase<1>{}(c));
    SetKernelTurnPhase(4);
    EXPECT_FALSE(TIsPhase<1>{}(c));
    EXPECT_TRUE(TIsPhase<4>{}(c));
}

} // namespace
