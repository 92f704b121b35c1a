// The Frostvale Abomination cards in a real game: cast through the
// kernel's cast path, turns run by the turn runner.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "carddata/card_data.h"
#include "model/board_screen.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/square.h"
#include "spells/spell.h"
#include "spells/spell_registry.h"
#include "testsupport/card_game.h"
#include "testsupport/card_identities.h"
#include "testsupport/card_test_support.h"

namespace {

using qvtest::CardGame;

// Casts the cards numbered 801 to 810 in a real game and checks what each leaves on the board. The
// fixture installs a screen that records sound numbers, builds the game, and gives the tests short
// ways to pair groups as opponents, snapshot hit points and find a spell on a creature. Some tests
// run whole turns; others call a single spell event, so that nothing else in a turn can disturb
// the numbers. Snapshots are taken before the cast, and opponents are set before an event that
// reads them.
class SoundScreen : public IBoardScreen {
public:
    void PlaySoundById(int id) override { sounds.push_back(id); }
    std::vector<int> sounds;
};

struct FrostvaleAbominationTest : ::testing::Test {
    // The body runs after the members are built, so the screen exists when it is registered.
    FrostvaleAbominationTest() { SetBoardScreen(&screen); }
    // The destructor body runs before the members are destroyed: the registered pointer is cleared
    // while the screen still exists, and no later test inherits a dangling one.
    ~FrostvaleAbominationTest() override { SetBoardScreen(nullptr); }
    qvtest::Headless headless;
    SoundScreen screen;
    CardGame game;

    // Sets the link in both directions, as either side's spells may look for the other. No battle
    // is run; the tests fire the combat events themselves.
    static void Fight(CGroup* a, CGroup* b) {
        a->SetOpponent(b);
        b->SetOpponent(a);
    }
    // A dead creature reads -1, so it can't be confused with a living one. Entries follow the
    // order of Walk, which lets a test compare two snapshots index by index.
    static std::vector<int> Health(CGroup* group) {
        std::vector<int> out;
        for (QVCreature* c : group->Walk()) out.push_back(c->IsAlive() ? c->GetHitPoints() : -1);
        return out;
    }
    // The creature's spell of the number answers the event.
    static CSpell* On(QVCreature* c, int number) { return c ? c->FindSpell(number) : nullptr; }
    // Null for an empty square. The square itself must exist, since it is dereferenced without a
    // check.
    CGroup* GroupAt(int x, int y) { return game.At(x, y)->GetGroup(); }
};

TEST_F(FrostvaleAbominationTest, EveryCardAnswersItsNumberNameTypeAndTarget) {
    qvtest::ExpectCardIdentities(game.Red(), {{801, "Carbuncle", 4, 1},
                                              {802, "Devouring", 2, 1},
                                              {803, "Dissention", 2, 3},
                                              {804, "Eat And Run", 2, 1},
                                              {805, "Fiend", 1, 128},
                                              {806, "Implosion", 4, 12},
                                              {807, "Salted Wounds", 2, 12},
                                              {808, "Scars of Kolekh", 3, 12},
                                              {809, "Soul Eater", 3, 1},
                                              {810, "Winged Monkeys", 1, 16}});
    // These two come from the general helper factory and must not count as enchantments.
    for (int helper : {4291, 4292}) {
        SpellRef spell(MakeHelperSpell(helper, game.Red()));
        ASSERT_TRUE(spell) << helper;
        EXPECT_EQ(spell->GetNumber(), helper);
        EXPECT_FALSE(spell->GetEnchantFlag());
    }
    // Devouring's helper is made by its card alone.
    EXPECT_FALSE(MakeHelperSpell(4290, game.Red()));
    // The restore path does build 4290, so a saved game can bring back what the general factory
    // refuses to make.
    EXPECT_TRUE(SpellRef(MakeRestoreOnlySpell(4290, game.Red())));
}

TEST_F(FrostvaleAbominationTest, CarbuncleBurstsAtItsFirstBattle) {
    CGroup* own = game.Group(game.Red(), 4, 4, 3);
    CGroup* enemy = game.Group(game.Blue(), 4, 5, 2);
    QVCreature* bomb = own->GetFirstCreature();
    ASSERT_TRUE(game.CastOn(801, game.Red(), bomb));
    const std::vector<int> before = Health(own), enemyBefore = Health(enemy);
    Fight(own, enemy);
    // On answers null when the spell is missing, so this stops the test before the event is called
    // through it.
    ASSERT_TRUE(On(bomb, 801));
    On(bomb, 801)->OnBeginCombat();
    EXPECT_FALSE(bomb->IsAlive());
    std::vector<int> after = Health(own);
    // Index 0 is the bomb itself, already checked as dead. A mate that had 5 must now read 2; the
    // enemy loop below starts at 0 because everyone there is hit.
    for (std::size_t i = 1; i < after.size(); ++i) EXPECT_EQ(after[i], before[i] - 3) << i;
    std::vector<int> hit = Health(enemy);
    for (std::size_t i = 0; i < hit.size(); ++i) EXPECT_EQ(hit[i], enemyBefore[i] - 3) << i;
}

TEST_F(FrostvaleAbominationTest, CarbuncleWithoutAnOpponentHitsOnlyItsOwnGroupAndStillDies) {
    CGroup* own = game.Group(game.Red(), 4, 4, 2);
    QVCreature* bomb = own->GetFirstCreature();
    QVCreature* mate = own->Walk()[1];
    const int hp = mate->GetHitPoints();
    ASSERT_TRUE(game.CastOn(801, game.Red(), bomb));
    // Forgets what the cast itself displayed, so the count below covers the burst alone.
    game.ui.Clear();
    // No opponent was set, so this is the path where the burst has no enemy group to reach.
    On(bomb, 801)->OnBeginCombat();
    EXPECT_FALSE(bomb->IsAlive());
    EXPECT_EQ(mate->GetHitPoints(), hp - 3);
    EXPECT_EQ(game.ui.Count("ShowSpellZoom"), 0);
    // Only the caster's recruits take it.
    CGroup* enemy = game.Group(game.Blue(), 8, 8, 1);
    EXPECT_FALSE(game.CastOn(801, game.Red(), enemy->GetFirstCreature()));
}

TEST_F(FrostvaleAbominationTest, DevouringEatsTheGroupAndTakesItsHitPoints) {
    CGroup* own = game.Group(game.Red(), 4, 4, 3);
    std::vector<QVCreature*> all = own->Walk();
    // Wounds one victim before the sums are taken, so that the eaten maximum and the eaten hit
    // points differ and a mix-up between them would show.
    all[2]->Ding(nullptr, nullptr, 1, 12);
    const int baseMax = all[0]->GetMaxHitPoints(), baseArmour = all[0]->GetArmor();
    // Both sums have to be read before the cast, which kills these two.
    const int eatenMax = all[1]->GetMaxHitPoints() + all[2]->GetMaxHitPoints();
    const int eatenHp = all[1]->GetHitPoints() + all[2]->GetHitPoints();
    all[0]->Ding(nullptr, nullptr, 1, 12);
    ASSERT_TRUE(game.CastOn(802, game.Red(), all[0]));
    EXPECT_FALSE(all[1]->IsAlive());
    EXPECT_FALSE(all[2]->IsAlive());
    EXPECT_EQ(all[0]->GetMaxHitPoints(), baseMax + eatenMax);
    EXPECT_EQ(all[0]->GetArmor(), baseArmour + 1);
    // With three creatures of maximum 5 at full health, the sums are 10 and 9; the eater, wounded
    // by 1, goes from 4 to 13 of a new maximum of 15. The cap applies if the sum would exceed that
    // maximum.
    EXPECT_EQ(all[0]->GetHitPoints(), std::min(baseMax - 1 + eatenHp, baseMax + eatenMax));
    ASSERT_TRUE(On(all[0], 4290));
    EXPECT_FALSE(
        game.CastOn(802, game.Red(), game.Group(game.Blue(), 8, 8, 1)->GetFirstCreature()));
}

TEST_F(FrostvaleAbominationTest, DissentionHitsEveryMateWithTheTargetsFightingDamage) {
    CGroup* group = game.Group(game.Blue(), 6, 6, 3);
    std::vector<QVCreature*> all = group->Walk();
    const int damage = all[0]->GetWeaponDamage();
    // With no weapon damage the comparisons below would hold even if the card did nothing.
    ASSERT_GT(damage, 0);
    const std::vector<int> before = Health(group);
    ASSERT_TRUE(game.CastOn(803, game.Red(), all[0]));
    std::vector<int> after = Health(group);
    // The target lends its damage to the hit but takes none of it.
    EXPECT_EQ(after[0], before[0]);
    for (std::size_t i = 1; i < after.size(); ++i)
        EXPECT_EQ(after[i], std::max(before[i] - damage, -1)) << i;
}

TEST_F(FrostvaleAbominationTest, DissentionOfAHarmlessTargetHitsNobody) {
    CGroup* group = game.Group(game.Blue(), 6, 6, 3);
    QVCreature* novice = group->GetFirstCreature();
    // Both melee and missile are zeroed in a copy of the stats and written back, so neither kind
    // of attack can supply damage. The assertion after it confirms that no other spell on the
    // creature adds some.
    StatBlock harmless = novice->CopyStatBlock();
    harmless.melee = harmless.missile = 0;
    novice->SetStatBlock(harmless);
    ASSERT_EQ(novice->GetWeaponDamage(), 0);
    const std::vector<int> before = Health(group);
    ASSERT_TRUE(game.CastOn(803, game.Red(), novice));
    EXPECT_EQ(Health(group), before);
}

TEST_F(FrostvaleAbominationTest, EatAndRunEatsTheOtherEvenUnwoundedAndTheGroupMarches) {
    CGroup* lone = game.Group(game.Red(), 2, 2, 1);
    // A creature alone has nobody to eat, so the cast is refused.
    EXPECT_FALSE(game.CastOn(804, game.Red(), lone->GetFirstCreature()));
    CGroup* pair = game.Group(game.Red(), 4, 4, 2);
    std::vector<QVCreature*> both = pair->Walk();
    ASSERT_TRUE(game.CastOn(804, game.Red(), both[0]));
    EXPECT_FALSE(both[1]->IsAlive());
    EXPECT_TRUE(both[0]->IsAlive());
    // The list holds every sound since the fixture was set up, hence a search and not a look at
    // the last entry.
    EXPECT_NE(std::find(screen.sounds.begin(), screen.sounds.end(), 20), screen.sounds.end());
    EXPECT_TRUE(On(both[0], 5)) << "Forced March";
}

TEST_F(FrostvaleAbominationTest, ImplosionTakesTheGroupAndHitsEveryNeighbour) {
    CGroup* enemy = game.Group(game.Blue(), 8, 8, 2);
    EXPECT_FALSE(game.CastOn(806, game.Red(), enemy));
    CGroup* doomed = game.Group(game.Red(), 5, 5, 4);
    // Stands three squares from the doomed group and serves as the control that must stay unhurt.
    CGroup* far = game.Group(game.Blue(), 5, 8, 1);
    // One square shares an edge with (5, 5) and two touch it only at a corner: diagonal neighbours
    // are hit as well.
    const CPoint near[] = {{5, 6}, {6, 6}, {4, 4}};
    int hp[3];
    for (int i = 0; i < 3; ++i) {
        // A friendly group beside it is hit as well.
        QVCreature* c = game.Group(i == 0 ? game.Red() : game.Blue(), near[i].x, near[i].y, 1)
                            ->GetFirstCreature();
        // Starting from full health makes the wounds counted later equal to the damage of the
        // implosion.
        c->SetHitPoints(c->GetMaxHitPoints());
        hp[i] = c->GetHitPoints();
    }
    const int farHp = far->GetFirstCreature()->GetHitPoints();
    ASSERT_TRUE(game.CastOn(806, game.Red(), doomed));
    // The pre-combat event as the turn sends it (the turn's own battles
    // would then take the wounded); a turn runs it in the lone case below.
    std::vector<SpellRef> copies;
    // The copies are gathered before any event is sent, because the events remove the group while
    // the loop would still be walking it. The references hold the spells through that.
    for (QVCreature* c : doomed->Walk()) copies.emplace_back(c->FindSpell(806));
    // Each copy gets the event, yet a neighbour must end with eight wounds in all, not eight for
    // each copy. Four creatures giving 8 and one giving 2, in the next test, fit two a head.
    for (SpellRef& copy : copies)
        if (copy) copy->OnPreCombatPhase();
    EXPECT_EQ(game.At(5, 5)->GetGroup(), nullptr);
    // Eight damage to each: a creature of fewer hit points is gone.
    for (int i = 0; i < 3; ++i) {
        CGroup* g = GroupAt(near[i].x, near[i].y);
        // The boundary is exact: 9 hit points leave a survivor with 1, while 8 do not.
        if (hp[i] > 8) {
            ASSERT_TRUE(g) << i;
            EXPECT_EQ(g->GetFirstCreature()->GetWounds(), 8) << i;
        } else {
            EXPECT_TRUE(!g || g->CountLiving() == 0) << i;
        }
    }
    EXPECT_EQ(far->GetFirstCreature()->GetHitPoints(), farHp);
    EXPECT_NE(std::find(screen.sounds.begin(), screen.sounds.end(), 38), screen.sounds.end());
}

TEST_F(FrostvaleAbominationTest, ALoneImplosionDealsTwo) {
    CGroup* doomed = game.Group(game.Red(), 2, 2, 1);
    QVCreature* next = game.Group(game.Blue(), 3, 3, 1)->GetFirstCreature();
    next->SetHitPoints(next->GetMaxHitPoints());
    const int hp = next->GetHitPoints();
    // The neighbour must outlive the two points, or its wounds could not be read after the turn.
    ASSERT_GT(hp, 2);
    ASSERT_TRUE(game.CastOn(806, game.Red(), doomed));
    game.RunTurn();
    EXPECT_EQ(game.At(2, 2)->GetGroup(), nullptr);
    EXPECT_EQ(next->GetWounds(), 2);
}

TEST_F(FrostvaleAbominationTest, SaltedWoundsTakesTheWoundsFromTheMaximum) {
    CGroup* group = game.Group(game.Blue(), 6, 6, 2);
    std::vector<QVCreature*> all = group->Walk();
    const int max0 = all[0]->GetMaxHitPoints(), max1 = all[1]->GetMaxHitPoints();
    all[0]->Ding(nullptr, nullptr, 2, 12);
    ASSERT_TRUE(game.CastOn(807, game.Red(), group));
    // With a maximum of 5 and 2 wounds, the creature ends at 3 of 3: the wounds vanish because the
    // maximum comes down to meet them.
    EXPECT_EQ(all[0]->GetMaxHitPoints(), max0 - 2);
    EXPECT_EQ(all[0]->GetWounds(), 0);
    EXPECT_EQ(all[1]->GetMaxHitPoints(), max1);
    EXPECT_FALSE(On(all[1], 4256));
    CGroup* whole = game.Group(game.Blue(), 8, 8, 2);
    // The cast succeeds on an unwounded group too, but leaves no helper on anyone.
    ASSERT_TRUE(game.CastOn(807, game.Red(), whole));
    for (QVCreature* c : whole->Walk()) EXPECT_FALSE(On(c, 4256));
}

TEST_F(FrostvaleAbominationTest, ScarsOfKolekhPassToTheKillersWithoutTheirRequirement) {
    CGroup* cursed = game.Group(game.Red(), 4, 4, 1);
    CGroup* killers = game.Group(game.Blue(), 4, 5, 2);
    QVCreature* victim = cursed->GetFirstCreature();
    const int melee = victim->GetMelee();
    ASSERT_TRUE(game.CastOn(808, game.Red(), cursed));
    EXPECT_EQ(victim->GetMelee(), melee - 1);
    EXPECT_FALSE(game.CastOn(808, game.Red(), killers));
    Fight(cursed, killers);
    // The first argument names the killer. Through it the scars reach the whole killing group, not
    // just the creature that struck.
    victim->Kick(killers->GetFirstCreature(), nullptr, 3);
    for (QVCreature* c : killers->Walk()) {
        CSpell* scars = On(c, 808);
        ASSERT_TRUE(scars);
        EXPECT_EQ(scars->GetOwner(), game.Blue());
        // The passed copies take any group.
        EXPECT_NE(scars->CheckRequirements(), 4);
    }
    // A group that dies to a spell passes nothing.
    CGroup* second = game.Group(game.Red(), 8, 8, 1);
    CGroup* near = game.Group(game.Blue(), 8, 9, 1);
    ASSERT_TRUE(game.CastOn(808, game.Red(), second));
    Fight(second, near);
    // The opponent is set as before but no killer is named, which shows that being in a fight is
    // not enough to pass the scars on.
    second->GetFirstCreature()->Kick(nullptr, nullptr, 3);
    EXPECT_FALSE(On(near->GetFirstCreature(), 808));
}

TEST_F(FrostvaleAbominationTest, SoulEaterStarvesEachTurnAndFeedsOnItsDamage) {
    CGroup* archers = game.Group(game.Red(), 2, 2, 0, 1);
    EXPECT_FALSE(game.CastOn(809, game.Red(), archers->GetFirstCreature()));
    QVCreature* eater = game.Group(game.Red(), 4, 4, 1)->GetFirstCreature();
    const int max = eater->GetMaxHitPoints(), melee = eater->GetMelee();
    ASSERT_TRUE(game.CastOn(809, game.Red(), eater));
    EXPECT_EQ(eater->GetMelee(), melee + 1);
    // Each turn takes 1 from the maximum: a creature of 5 stands at 3 of 3 after two turns.
    game.RunTurn();
    game.RunTurn();
    EXPECT_EQ(eater->GetMaxHitPoints(), max - 2);
    EXPECT_EQ(eater->GetHitPoints(), max - 2);
    CSpell* soul = On(eater, 809);
    ASSERT_TRUE(soul);
    eater->Ding(nullptr, nullptr, 1, 12);
    // Only the amount matters, so no victim is needed. From a maximum of 5, now 2 of 3 after the
    // wound, feeding on 3 raises both numbers to 5 of 6.
    soul->OnDealDamage(nullptr, 3);
    EXPECT_EQ(eater->GetMaxHitPoints(), max + 1);
    EXPECT_EQ(eater->GetHitPoints(), max);
}

TEST_F(FrostvaleAbominationTest, FiendScalesWithItsCostOnAFreeSquareAndFlies) {
    GetCardDataManager();
    SpellRef fiend(CreateSpell(805, game.Red()));
    // The cost decides the monster's size, so the spell is built by hand and not through CastOn. A
    // 7 here gives melee 7 and twice that, 14, in hit points.
    CSpellCost cost;
    cost.Set(10, 7, 0);
    fiend->SetCost(cost);
    fiend->SetTarget(game.kernel.GetWorld());
    game.Group(game.Blue(), 6, 6, 1);
    ASSERT_TRUE(game.Cast(fiend.get()));
    QVCreature* monster = nullptr;
    // The card picks the square itself, so the board is scanned for red's only group. Positions
    // with no square answer null and are skipped.
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x)
            if (CSquare* s = game.At(x, y);
                s && s->GetGroup() && s->GetGroup()->GetController() == game.Red())
                monster = s->GetGroup()->GetFirstCreature();
    ASSERT_TRUE(monster);
    EXPECT_EQ(monster->GetMelee(), 7);
    EXPECT_EQ(monster->GetMaxHitPoints(), 14);
    EXPECT_TRUE(On(monster, 371));
}

TEST_F(FrostvaleAbominationTest, AFiendWithoutAFreeSquareSummonsNothing) {
    // Occupies every square that exists, leaving the fiend nowhere to appear.
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x)
            if (game.At(x, y)) game.Group(game.Blue(), x, y, 1);
    SpellRef fiend(CreateSpell(805, game.Red()));
    CSpellCost cost;
    cost.Set(10, 3, 0);
    fiend->SetCost(cost);
    fiend->SetTarget(game.kernel.GetWorld());
    ASSERT_TRUE(game.Cast(fiend.get()));
    // The cast still counts as made; the spell then ends without a monster.
    EXPECT_TRUE(fiend->HasEnded());
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x)
            if (CSquare* s = game.At(x, y); s && s->GetGroup()) {
                EXPECT_NE(s->GetGroup()->GetController(), game.Red());
            }
}

TEST_F(FrostvaleAbominationTest, WingedMonkeysCarryTheEnemyOffAndLeave) {
    ASSERT_TRUE(game.CastOn(810, game.Red(), game.At(5, 5)));
    CGroup* monkeys = GroupAt(5, 5);
    ASSERT_TRUE(monkeys);
    std::vector<QVCreature*> three = monkeys->Walk();
    ASSERT_EQ(three.size(), 3u);
    for (QVCreature* m : three)
        for (int number : {4291, 371, 4266}) EXPECT_TRUE(On(m, number)) << number;
    CGroup* enemy = game.Group(game.Blue(), 5, 6, 1);
    Fight(monkeys, enemy);
    // The event goes to one monkey only, yet all three must leave with the enemy.
    On(three[0], 4291)->OnEndCombat();
    for (QVCreature* m : three) EXPECT_FALSE(m->IsAlive());
    EXPECT_NE(enemy->GetSquare(), game.At(5, 6));
    ASSERT_TRUE(enemy->GetSquare());
}

TEST_F(FrostvaleAbominationTest, WingedMonkeysWithoutAFreeNeighbourDoNothing) {
    ASSERT_TRUE(game.CastOn(810, game.Red(), game.At(5, 5)));
    CGroup* monkeys = GroupAt(5, 5);
    CGroup* enemy = game.Group(game.Blue(), 5, 6, 1);
    // With the monkeys on (5, 5), these fill the remaining squares that share an edge with (5, 6).
    // Diagonal ones such as (4, 5) stay empty, so the test also shows that they are no way out.
    for (CPoint at : {CPoint{4, 6}, CPoint{6, 6}, CPoint{5, 7}})
        if (game.At(at.x, at.y)) game.Group(game.Blue(), at.x, at.y, 1);
    Fight(monkeys, enemy);
    On(monkeys->GetFirstCreature(), 4291)->OnEndCombat();
    EXPECT_EQ(monkeys->CountLiving(), 3);
    EXPECT_EQ(enemy->GetSquare(), game.At(5, 6));
}

} // namespace
