// The strike and side layers over small compositions in a real game:
// helpers stacked by strikes, strikes counted per round, a made spell cast
// on damaged minions, a random monster count, a commence-phase group walk,
// a monster changing sides, a combat veto and the houses of a group.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cards/ambervale_i/card_policies.h"
#include "cards/duskmere/strike_side_layers.h"
#include "cards/duskmere/tests/house_support.h"
#include "model/rules_players.h"
#include "spells/quantity_layers.h"
#include "testsupport/scoped_factory.h"

namespace {

using namespace duskmere;
using qvtest::ScopedFactory;

constexpr int kCounter = 976; // the stacked helper
constexpr int kMark = 977;    // the spell cast on damaged minions

using SCounter = THelper<kCounter, 0, THasQuantity<ESpell<QVCreatureSpell, 3, 3>>>;
// The fixture registers this under kCounter as a helper, so the number the strike layer works with
// yields an SCounter. Quantity() depends on that concrete type when it casts the found spell back.
CSpell* MakeCounter(CPlayer* owner) {
    return new SCounter(owner);
}

// Its number must equal the kMark that SMarker names in TMakeSpell, because the damage test finds
// the made spell on a victim by that number.
class SMark : public ESpell<QVCreatureSpell, 3, 3> {
public:
    using ESpell::ESpell;
    int GetNumber() const override { return kMark; }
};
CSpell* MakeMark(CPlayer* owner) {
    return new SMark(owner);
}

// Counts the default strike and damage hooks it passes on.
class SHookCounter : public ESpell<QVCreatureSpell, 3, 3> {
public:
    using ESpell::ESpell;
    // Counting comes before the call to the base, and a layer stacked above reaches this hook only
    // by passing the call down. A rising count therefore proves that the layer kept the default
    // behaviour.
    void OnStrikeEnemy(QVCreature* victim) override {
        ++strikes;
        ESpell::OnStrikeEnemy(victim);
    }
    void OnDealDamage(QVCreature* victim, int amount) override {
        ++dealt;
        ESpell::OnDealDamage(victim, amount);
    }
    int strikes = 0;
    int dealt = 0;
};

// The strike layer sits on top of SHookCounter, so one strike can be checked in two ways: what the
// layer reported through OnAdded, and whether the default hook below it still ran.
class SStacker : public TAddOnStrikeEnemy<SCounter, SHookCounter> {
public:
    using TAddOnStrikeEnemy::TAddOnStrikeEnemy;
    int GetNumber() const override { return 978; }
    // Receives the helper's total after the addition, not the amount added: two strikes are
    // recorded as 1 and 2, not as 1 and 1.
    int OnAdded(QVCreature*, int quantity) override {
        quantities.push_back(quantity);
        return 0;
    }
    std::vector<int> quantities;
};

class SStrikeCounter : public TCountStrikeEnemy<ESpell<QVCreatureSpell, 3, 1>> {
public:
    using TCountStrikeEnemy::TCountStrikeEnemy;
    int GetNumber() const override { return 979; }
};

// The filter takes house 4 and the class mask 12288, which is 0x3000, the bits 0x1000 and 0x2000.
// A recruit of class 0x8000 is therefore refused even though its house matches, as the novice row
// checks.
class SMarker : public TCastOnDealDamage<TMinionHouse<4, 12288>, SCastAlways,
                                         TVisible<TMakeSpell<kMark, 0>, 1>, SHookCounter> {
public:
    using TCastOnDealDamage::TCastOnDealDamage;
    int GetNumber() const override { return 980; }
};

// The bounds 2 and 8 are both inclusive. Other tests use this spell simply as a source of
// monsters, so they must not depend on how many it makes.
class SSwarm : public TCreateMonsterRange<1, 2, 8, THasSeed<ESpell<CSpell, 1, 16>>> {
public:
    explicit SSwarm(CPlayer* owner) : TCreateMonsterRange(owner) { SetArtNumber(573); }
    int GetNumber() const override { return 981; }
};

class SWalker : public TIterGroupOnCommence<SDoNothing, 0, ESpell<CSpell, 3, 16>> {
public:
    using TIterGroupOnCommence::TIterGroupOnCommence;
    int GetNumber() const override { return 982; }
    // Stores plain pointers in walk order. They can be compared only while the group's creatures
    // still exist.
    void OnEachMinion(QVCreature* creature) override { walked.push_back(creature); }
    std::vector<QVCreature*> walked;
};

using SNoJustice = TGroupHasAny<TMinionHouse<16, 28672>, 1, 0>;
// SNoJustice answers true for a group without a living recruit of house 16 in the mask 28672,
// which is 0x7000, the bits 0x1000, 0x2000 and 0x4000. That answer is the condition under which a
// battle latches a switch.
class SSwitcher : public TSwitchesSides<3, SNoJustice, ESpell<QVCreatureSpell, 3, 2>> {
public:
    using TSwitchesSides::TSwitchesSides;
    int GetNumber() const override { return 983; }
};

class SVeto : public TCantFight<ESpell<CSpell, 4, 128>> {
public:
    using TCantFight::TCantFight;
    int GetNumber() const override { return 984; }
};
// A world spell that answers the pre-combat event with its charge.
class SAnswer : public ESpell<CSpell, 4, 128> {
public:
    using ESpell::ESpell;
    int GetNumber() const override { return 985; }
    // Using the charge as the answer lets one class stand for each row of the veto test.
    int OnPreCombatPhase() override { return GetCharge(); }
};

// Members are built in the order written and destroyed in reverse. The reference game needs house
// before it, and the two factories are released while the game still exists. Keep this order when
// adding members.
struct StrikeSideLayersTest : ::testing::Test {
    HouseGame house;
    qvtest::CardGame& game = house.game;
    ScopedFactory counter{ScopedFactory::kHelper, kCounter, &MakeCounter};
    ScopedFactory mark{ScopedFactory::kCard, kMark, &MakeMark};

    // The creature has to be set before the cast, since Cast takes nothing but the spell. The
    // downcast is unchecked and a null result stays null, so callers assert on the pointer first.
    template <class Spell> Spell* OnCreature(CPlayer* owner, QVCreature* creature) {
        auto* spell = new Spell(owner);
        spell->SetCreature(creature);
        return static_cast<Spell*>(game.Cast(spell));
    }
    template <class Spell> Spell* OnTarget(CPlayer* owner, CSpellTarget* target) {
        auto* spell = new Spell(owner);
        spell->SetTarget(target);
        return static_cast<Spell*>(game.Cast(spell));
    }
    // A running total, so it means something only as a difference between two readings.
    int Draws() { return static_cast<int>(game.context.SharedRandomizer()->GetDrawCount()); }
    // Gives 0 for a null creature, for one without the helper and for a helper of another type, so
    // a test can compare numbers without checking pointers first.
    static int Quantity(QVCreature* c) {
        auto* helper = c ? dynamic_cast<SCounter*>(c->FindSpell(kCounter)) : nullptr;
        return helper ? helper->GetQuantity() : 0;
    }
    // The group is read from the square after the cast, because the summoning itself puts it
    // there. A failed cast gives null.
    CGroup* Monsters(CPlayer* owner, int x, int y) {
        auto* swarm = OnTarget<SSwarm>(owner, game.At(x, y));
        return swarm ? game.At(x, y)->GetGroup() : nullptr;
    }
};

TEST_F(StrikeSideLayersTest, EachStrikeAddsThenStacksTheHelperAndADeadVictimGetsNothing) {
    CGroup* own = game.Group(game.Red(), 5, 5, 1);
    CGroup* enemy = game.Group(game.Blue(), 5, 6, 2);
    auto* stacker = OnCreature<SStacker>(game.Red(), own->GetFirstCreature());
    ASSERT_TRUE(stacker);
    HouseGame::Fight(own, enemy);
    QVCreature* victim = enemy->GetFirstCreature();
    HouseGame::Strike(own->GetFirstCreature(), victim);
    EXPECT_EQ(Quantity(victim), 1);
    HouseGame::Strike(own->GetFirstCreature(), victim);
    EXPECT_EQ(Quantity(victim), 2);
    // One helper, stacked: not a second one.
    int helpers = 0;
    for (const SpellRef& s : AttachedSpells(victim))
        if (s->GetNumber() == kCounter) ++helpers;
    EXPECT_EQ(helpers, 1);
    // The second strike reports 2 on the same helper, which is what separates stacking from adding
    // a fresh helper of quantity 1.
    EXPECT_EQ(stacker->quantities, (std::vector<int>{1, 2}));
    EXPECT_EQ(stacker->strikes, 2);

    QVCreature* second = victim->GetNext();
    HouseGame::StrikeDead(own->GetFirstCreature(), second);
    ASSERT_FALSE(second->IsAlive());
    EXPECT_EQ(second->FindSpell(kCounter), nullptr);
    // Still two entries: the fatal strike did not reach OnAdded, so the layer left the dead victim
    // out before adding anything.
    EXPECT_EQ(stacker->quantities.size(), 2u);
    // The default hook ran for the fatal strike too.
    EXPECT_EQ(stacker->strikes, 3);
}

TEST_F(StrikeSideLayersTest, HitsCountWhateverTheyDealtMissesDoNotAndEachRoundStartsAtZero) {
    CGroup* own = game.Group(game.Red(), 5, 5, 1);
    CGroup* enemy = game.Group(game.Blue(), 5, 6, 1);
    QVCreature* attacker = own->GetFirstCreature();
    QVCreature* victim = enemy->GetFirstCreature();
    auto* count = OnCreature<SStrikeCounter>(game.Red(), attacker);
    ASSERT_TRUE(count);
    HouseGame::Fight(own, enemy);
    // The round hook is called by hand to put the count at a known zero before the first strike.
    count->OnNewCombatRound(1);
    EXPECT_EQ(count->GetStrikeCount(), 0);
    // Armour takes the whole blow: still a hit.
    victim->SetCurrentArmor(50);
    // Read after the armour is raised, so that the comparison below shows the blow itself took no
    // hit points.
    const int hp = victim->GetHitPoints();
    HouseGame::Strike(attacker, victim);
    EXPECT_EQ(victim->GetHitPoints(), hp);
    EXPECT_EQ(count->GetStrikeCount(), 1);
    HouseGame::Strike(attacker, victim);
    EXPECT_EQ(count->GetStrikeCount(), 2);

    // A victim far above the attacker's level makes the attack miss.
    victim->SetLevel(attacker->GetLevel() + 5);
    // The attack is set up by hand here because it has to go through the hit roll and fail. The
    // victim is cleared afterwards so that no target is left over.
    attacker->SetVictim(victim);
    attacker->SetAttacksLeft(1);
    attacker->AttackVictim(2);
    attacker->SetVictim(nullptr);
    EXPECT_EQ(count->GetStrikeCount(), 2);

    count->OnNewCombatRound(2);
    EXPECT_EQ(count->GetStrikeCount(), 0);
}

TEST_F(StrikeSideLayersTest, DamageMarksOnlyTheAcceptedMinionsAndTheDefaultHookAlwaysRuns) {
    CGroup* own = game.Group(game.Red(), 5, 5, 1);
    auto* marker = OnCreature<SMarker>(game.Red(), own->GetFirstCreature());
    ASSERT_TRUE(marker);

    CGroup* making = game.Group(game.Blue(), 5, 6, 1, 1, 4);
    CGroup* other = game.Group(game.Blue(), 6, 6, 1, 0, 8);
    // The novice is made step by step because its class, 0x8000, is not one that the Group calls
    // here produce.
    CGroup* novices = CreateGroupOnSquare(game.Blue(), game.At(6, 5));
    QVCreature* novice = MakeRecruitForGroup(novices, game.At(6, 5), 4, 0x8000, 0);
    ASSERT_TRUE(novice);
    novice->SetKind(8);
    // Adds the recruit only if it has no group yet, so it cannot be entered twice.
    if (!novice->GetGroup()) novices->AddCreature(novice, -1);
    CGroup* monsters = Monsters(game.Blue(), 4, 4);
    ASSERT_TRUE(monsters);

    struct Row {
        const char* what;
        QVCreature* victim;
        bool marked;
    };
    const Row rows[] = {
        {"making swordsman", making->GetFirstCreature(), true},
        {"making archer", making->GetFirstCreature()->GetNext(), true},
        {"other house", other->GetFirstCreature(), false},
        {"novice", novice, false},
        {"monster", monsters->GetFirstCreature(), false},
    };
    int dealt = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Calling the hook directly leaves out the attack roll and armour, so the victim is the
        // one thing that differs between rows.
        marker->OnDealDamage(row.victim, 1);
        EXPECT_EQ(row.victim->FindSpell(kMark) != nullptr, row.marked);
        if (CSpell* made = row.victim->FindSpell(kMark)) {
            EXPECT_TRUE(made->GetEnchantFlag());
            // The mark belongs to the marker's owner, Red, although the marked creatures are
            // Blue's.
            EXPECT_EQ(made->GetOwner(), game.Red());
        }
        // The expected total grows with each row, refused victims included, since the default hook
        // has to run for them too.
        EXPECT_EQ(marker->dealt, ++dealt);
    }
    // No victim: nothing cast, the default hook still runs.
    marker->OnDealDamage(nullptr, 1);
    EXPECT_EQ(marker->dealt, ++dealt);
}

TEST_F(StrikeSideLayersTest, TheMonsterCountLiesInItsRangeWithOneDrawPerCast) {
    std::vector<int> counts;
    for (int i = 0; i < 12; ++i) {
        const int before = Draws();
        // Gives each cast a square of its own: i from 0 to 5 fills x 3 to 8 on y 3, and i from 6
        // to 11 the same columns on y 8. For i = 7 that is square (4, 8). A count is then never
        // mixed with an earlier group.
        CGroup* group = Monsters(game.Red(), 3 + i % 6, 3 + 5 * (i / 6));
        ASSERT_TRUE(group) << i;
        // Pinning the draws to one matters because the randomizer is shared: an extra draw would
        // shift the results of whatever draws next.
        EXPECT_EQ(Draws() - before, 1) << i;
        const int n = group->CountLiving();
        EXPECT_GE(n, 2);
        EXPECT_LE(n, 8);
        counts.push_back(n);
        EXPECT_EQ(group->GetFirstCreature()->GetController(), game.Red());
    }
    // Twelve casts do not all draw the same count.
    EXPECT_NE(std::count(counts.begin(), counts.end(), counts.front()), 12);
}

TEST_F(StrikeSideLayersTest, TheCommenceWalkCoversTheLivingOfTheSquaresGroupAndAnEmptySquareNone) {
    // Cast while the square is still empty. The group arrives afterwards, so the walk passes only
    // if the spell looks the group up at commence, not at the cast.
    auto* walker = OnTarget<SWalker>(game.Red(), game.At(5, 5));
    ASSERT_TRUE(walker);
    CGroup* group = game.Group(game.Red(), 5, 5, 2, 1);
    SpellRef held(walker);
    QVCreature* dead = group->GetFirstCreature()->GetNext();
    dead->Kick(nullptr, nullptr, 3);
    walker->OnCommencePhase();
    // Two swordsmen and an archer make three; the second is killed, which leaves two to walk.
    ASSERT_EQ(walker->walked.size(), 2u);
    EXPECT_EQ(walker->walked[0], group->GetFirstCreature());
    EXPECT_NE(walker->walked[1], dead);

    auto* empty = OnTarget<SWalker>(game.Red(), game.At(8, 8));
    ASSERT_TRUE(empty);
    SpellRef heldEmpty(empty);
    empty->OnCommencePhase();
    EXPECT_TRUE(empty->walked.empty());
}

TEST_F(StrikeSideLayersTest, OneLatchPerTurnSwitchesOnceAndAMonsterThatDidNotFightKeepsItsSide) {
    CGroup* monsters = Monsters(game.Red(), 5, 5);
    ASSERT_TRUE(monsters);
    QVCreature* monster = monsters->GetFirstCreature();
    auto* side = OnCreature<SSwitcher>(game.Red(), monster);
    ASSERT_TRUE(side);
    // Index 0 is Red and 1 is Blue, so the checks below read as moves between 0 and 1.
    ASSERT_EQ(GetPlayerIndex(monster->GetController()), 0);
    CGroup* justice = game.Group(game.Blue(), 5, 6, 1, 0, 16);
    CGroup* plain = game.Group(game.Blue(), 6, 6, 1, 0, 1);

    // Against Justice, then against a plain group in the same turn: one switch.
    side->LatchSwitch(justice);
    EXPECT_FALSE(side->SwitchPending());
    // The plain battle sets the latch and the Justice battle after it does not clear it. What
    // counts is whether one battle of the turn allowed the switch, not which came last.
    side->LatchSwitch(plain);
    side->LatchSwitch(justice);
    EXPECT_TRUE(side->SwitchPending());
    // Applying the switch also clears the latch, which is why the next ApplySwitch, with no battle
    // in between, changes nothing.
    side->ApplySwitch();
    EXPECT_EQ(GetPlayerIndex(monster->GetController()), 1);
    EXPECT_FALSE(side->SwitchPending());
    // A turn without a battle: no switch.
    side->ApplySwitch();
    EXPECT_EQ(GetPlayerIndex(monster->GetController()), 1);
    // Another plain battle switches it back; a Justice one keeps it.
    side->LatchSwitch(plain);
    side->ApplySwitch();
    EXPECT_EQ(GetPlayerIndex(monster->GetController()), 0);
    side->LatchSwitch(justice);
    side->ApplySwitch();
    EXPECT_EQ(GetPlayerIndex(monster->GetController()), 0);
    // A Justice recruit that died no longer holds the group back.
    justice->GetFirstCreature()->Kick(nullptr, nullptr, 3);
    // The condition is called directly on the group, whose one Justice recruit is now dead.
    EXPECT_TRUE(SNoJustice{}(justice));
}

TEST_F(StrikeSideLayersTest, TheVetoStopsCombatWhateverTheOtherSpellsAnswer) {
    struct Row {
        int other;
        bool combatWithoutVeto;
    };
    // Combat goes ahead on an answer above 4, so 5 and 6 let it happen and 1 to 3 already stop it.
    for (Row row : {Row{5, true}, Row{6, true}, Row{1, false}, Row{2, false}, Row{3, false}}) {
        SCOPED_TRACE(row.other);
        auto* answer = new SAnswer(game.Blue());
        answer->SetCharge(row.other);
        answer->SetTarget(&game.world);
        ASSERT_TRUE(game.Cast(answer));
        SpellRef heldAnswer(answer);
        // Checked before the veto is cast, so that a change in the rows 5 and 6 can come from the
        // veto alone.
        EXPECT_EQ(game.runner.PreCombatAnswer() > 4, row.combatWithoutVeto);
        auto* veto = OnTarget<SVeto>(game.Red(), &game.world);
        ASSERT_TRUE(veto);
        SpellRef heldVeto(veto);
        EXPECT_LE(game.runner.PreCombatAnswer(), 4);
        // Both spells are ended before the next row; otherwise their answers would carry over into
        // its first check.
        veto->Expire();
        answer->Expire();
    }
}

TEST_F(StrikeSideLayersTest, TheHouseCountTakesEachLivingHouseOnce) {
    CGroup* group = game.Group(game.Red(), 5, 5, 3, 0, 512);
    house.AddRecruit(group, 0x1000, 1);
    QVCreature* first = group->GetFirstCreature();
    auto* probe = OnCreature<SStrikeCounter>(game.Red(), first);
    ASSERT_TRUE(probe);
    int melee = 0;
    SCountNations::Apply(*probe, &melee);
    // Three recruits share house 512 and the added one has house 1: four creatures, but two
    // houses.
    EXPECT_EQ(melee, 2);
    // A dead creature's house does not count.
    QVCreature* last = first;
    while (last->GetNext()) last = last->GetNext();
    last->Kick(nullptr, nullptr, 3);
    // Starts from 3 to show that Apply adds to the value it is given. With one living house left,
    // the result is 3 + 1 = 4.
    melee = 3;
    SCountNations::Apply(*probe, &melee);
    EXPECT_EQ(melee, 4);
}

} // namespace
