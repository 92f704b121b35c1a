// The Frostvale Making cards in a real game: cast through the kernel's cast
// path, turns run by the turn runner.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/battle.h"
#include "model/board_screen.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/group_move.h"
#include "model/model_rules.h"
#include "model/rules_groups.h"
#include "model/rules_recruits.h"
#include "model/rules_terrain.h"
#include "model/square.h"
#include "model/town.h"
#include "spells/event_codes.h"
#include "spells/layer_state.h"
#include "spells/spell.h"
#include "spells/spell_cost.h"
#include "spells/spell_layers.h"
#include "spells/spell_registry.h"
#include "testsupport/card_game.h"
#include "testsupport/card_identities.h"
#include "testsupport/card_test_support.h"

namespace {

using qvtest::CardGame;

constexpr int kMountain = 3, kBarren = 12;

// The fourth and fifth arguments of Group count swordsmen and archers, so the flag moves the
// single creature from one count to the other.
QVCreature* Recruit(CardGame& g, CPlayer* owner, int x, int y, bool archer = false) {
    return g.Group(owner, x, y, archer ? 0 : 1, archer ? 1 : 0)->GetFirstCreature();
}
// The terrain kind doubles as the number of the helper spell that brings it. A failed ASSERT in a
// helper function returns from that function alone, so the calling test would still go on.
void Terrain(CardGame& g, int x, int y, int kind) {
    AddHelperToTarget(g.At(x, y), kind, nullptr, true, true);
    ASSERT_EQ(g.At(x, y)->GetTerrainKind(), kind);
}
void Town(CardGame& g, int x, int y, CPlayer* owner) {
    CSquare* square = g.At(x, y);
    square->TakeStructure(std::make_unique<CTown>(square, owner, 0, 0));
}
// One step of the group onto the square, with the arrival's events.
void Step(CGroup* group, CSquare* square) {
    // The destination has to be set before the two calls that carry out the move. The Juggernaut
    // and Minefield tests depend on the arrival events that this sequence raises.
    group->GetMove()->SetDestination(square);
    group->ExecuteMove();
    group->MoveWithEvents();
}
// A Toy Factory paid with `total` of the house's first sphere.
CSpell* CastToyFactory(CardGame& g, CSquare* square, int total) {
    // The card is built by hand because its cost must be set before the cast: the amount paid
    // becomes the number of turns, so a total of 3 gives 3 remaining turns. As with CastOn, a null
    // result means the cast was refused.
    CSpell* card = CreateSpell(882, g.Red());
    CSpellCost cost;
    cost.Set(1, total, 0);
    card->SetCost(cost);
    card->SetTarget(square);
    return g.Cast(card);
}
// Tests take this count before and after a cast, and the difference is the number of shared random
// draws the cast used.
unsigned Draws(CardGame& g) {
    return g.context.SharedRandomizer()->GetDrawCount();
}
// The creature's attacks in each round of a six-round battle against foe,
// its spells hearing the battle's events.
std::vector<int> AttacksByRound(CardGame& g, QVCreature* creature, CGroup* foe) {
    // Events go to the creature's own group and not to the foe, so this measures the spells on one
    // side. No blows are struck, and the foe is there to be the opponent. The same foe can
    // therefore serve several calls.
    CGroup* own = creature->GetGroup();
    CBattle battle(nullptr, own, foe);
    g.kernel.SetBattle(&battle);
    own->SetOpponent(foe);
    foe->SetOpponent(own);
    std::vector<int> out;
    own->SendEvent(ON_BEGIN_COMBAT);
    for (int round = 1; round <= 6; ++round) {
        // The current round is set before the event is sent, so a spell sees the same number
        // whether it reads the global round or the event's argument.
        SetCurrentBattleRound(round);
        own->SendIntEvent(ON_NEW_COMBAT_ROUND, round);
        out.push_back(creature->GetAttacksPerTurn());
    }
    own->SendEvent(ON_END_COMBAT);
    SetCurrentBattleRound(0);
    own->SetOpponent(nullptr);
    foe->SetOpponent(nullptr);
    // The kernel holds the address of the local battle, so it must be cleared before returning.
    // The opponents and the round are reset for the same reason: the next call must start from a
    // game at peace.
    g.kernel.SetBattle(nullptr);
    return out;
}

// Sound ids are stored in the order they are asked for, so a test can check which sound came first
// and how often it was played.
class SoundScreen : public IBoardScreen {
public:
    void PlaySoundById(int id) override { sounds.push_back(id); }
    std::vector<int> sounds;
};

struct FrostvaleMakingTest : ::testing::Test {
    qvtest::Headless headless;
    CardGame game;
};

TEST_F(FrostvaleMakingTest, EveryCardAnswersItsNumberNameTypeAndTarget) {
    qvtest::ExpectCardIdentities(game.Red(), {{874, "Rangefinder", 3, 1},
                                              {875, "Domed City", 3, 64},
                                              {876, "Juggernaut", 1, 16},
                                              {877, "Loose Bearings", 4, 12},
                                              {878, "Man-Catcher", 4, 1},
                                              {879, "Master Fletcher", 3, 64},
                                              {880, "Minefield", 4, 16},
                                              {881, "Stronghold", 3, 16},
                                              {882, "Toy Factory", 4, 16},
                                              {883, "Trebuchet", 2, 12},
                                              {884, "Warhammer", 3, 1}});
    // Helpers 4320 and 4322 are registered in the ordinary way. The children 4321 and 4323 are
    // refused by MakeHelperSpell and can be made through the restore path, which is what bringing
    // them back from a saved game needs.
    for (int helper : {4320, 4322}) EXPECT_TRUE(IsHelperRegistered(helper)) << helper;
    for (int helper : {4321, 4323}) {
        EXPECT_FALSE(MakeHelperSpell(helper, game.Red())) << helper;
        SpellRef restored(MakeRestoreOnlySpell(helper, game.Red()));
        ASSERT_TRUE(restored) << helper;
        EXPECT_EQ(restored->GetNumber(), helper);
    }
    SpellRef fletcher(CreateSpell(879, game.Red()));
    EXPECT_EQ(fletcher->GetHelperId(), 4322);
}

// The cards that only compose layers: each row casts the card, checks its
// effect, and where it has one, its refusal.
TEST(FrostvaleMakingTable, TheComposedCardsDoWhatTheirLayersSay) {
    qvtest::Headless headless;
    // The refusal is optional. An empty function tests as false, so the loop skips it for the
    // Domed City, whose refusals are checked inside its effect. Each row gets its own game, and
    // its refusal runs in that game after the effect.
    struct Row {
        int number;
        std::function<void(CardGame&)> effect;
        std::function<bool(CardGame&)> refused;
    };
    const Row rows[] = {
        {875,
         [](CardGame& g) {
             Town(g, 5, 5, g.Red());
             ASSERT_TRUE(g.CastOn(875, g.Red(), g.At(5, 5)));
             // A later structure spell is refused with its name, by either player.
             for (CPlayer* owner : {g.Red(), g.Blue()}) {
                 // The dome is asked directly first, to see the answer 4 and the reason. The real
                 // cast below then shows that this answer is enough to stop the spell.
                 SpellRef fletcher(CreateSpell(879, owner));
                 fletcher->SetTarget(g.At(5, 5));
                 ReasonList reasons;
                 EXPECT_EQ(g.At(5, 5)->FindSpell(875)->OnAllowEnchant(fletcher.get(), &reasons), 4);
                 EXPECT_EQ(reasons, ReasonList{"Domed City"});
                 EXPECT_FALSE(g.CastOn(879, owner, g.At(5, 5)));
             }
             // A spell on a recruit standing there is not.
             QVCreature* inside = Recruit(g, g.Red(), 5, 5);
             EXPECT_TRUE(g.CastOn(829, g.Red(), inside));
         },
         {}},
        {881,
         [](CardGame& g) {
             Terrain(g, 5, 5, kMountain);
             // Blue casts the spell and red's recruits gain from it, so the bonus goes by the
             // square and not by the caster.
             ASSERT_TRUE(g.CastOn(881, g.Blue(), g.At(5, 5)));
             QVCreature* away = Recruit(g, g.Red(), 2, 2);
             const int la = away->GetLevel();
             CGroup* elsewhere = g.Group(g.Red(), 5, 6, 1, 1);
             // A group of the same make-up on the next square supplies the plain levels, because
             // recruits placed on the mountain have the bonus from the start.
             const int l0 = elsewhere->Walk()[0]->GetLevel();
             const int l1 = elsewhere->Walk()[1]->GetLevel();
             std::vector<QVCreature*> c = g.Group(g.Red(), 5, 5, 1, 1)->Walk();
             // The bonus is one level with a ceiling of 5. A plain level of 1 becomes 2, and 2 - 1
             // equals min(1, 4). A plain level of 5 stays 5, and 5 - 1 equals min(5, 4).
             ASSERT_EQ(c[0]->GetLevel() - 1, std::min(l0, 4));
             EXPECT_EQ(c[0]->GetLevel(), std::min(l0 + 1, 5));
             EXPECT_EQ(c[1]->GetLevel(), std::min(l1 + 1, 5));
             EXPECT_EQ(away->GetLevel(), la);
         },
         [](CardGame& g) { return g.CastOn(881, g.Red(), g.At(6, 6)) == nullptr; }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.number);
        CardGame g;
        row.effect(g);
        // The square (6,6) was not turned into a mountain in this game, so the Stronghold is
        // refused there.
        if (row.refused) EXPECT_TRUE(row.refused(g));
    }
}

// ------------------------------------------------------------ Rangefinder

TEST_F(FrostvaleMakingTest, RangefinderRaisesItsArcherAndTheGroupsArchersInTheFirstRound) {
    // Archers first, then a swordsman: a group helper is asked of its leader.
    CGroup* group = game.Group(game.Red(), 4, 4, 0, 2);
    // The swordsman is added after the archers so that an archer stays the group's leader. With a
    // swordsman in front, the group helper would be asked of a creature it does not suit.
    MakeRecruitForGroup(group, group->GetSquare(), 1, 0x1000, -1);
    std::vector<QVCreature*> a = group->Walk();
    ASSERT_EQ(a.size(), 3u);
    // c[0] the swordsman, c[1] the archer it is cast on, c[2] the other archer.
    std::vector<QVCreature*> c{a[2], a[1], a[0]};
    EXPECT_FALSE(game.CastOn(874, game.Red(), c[0]));
    std::vector<int> missile;
    for (QVCreature* x : c) missile.push_back(x->GetMissile());
    // The reference keeps the card at hand, since the test ends it by calling Expire after the
    // battle.
    SpellRef card(game.CastOn(874, game.Red(), c[1]));
    ASSERT_TRUE(card);
    EXPECT_EQ(c[1]->GetMissile(), missile[1] + 1);
    EXPECT_EQ(c[2]->GetMissile(), missile[2]);
    EXPECT_FALSE(c[0]->FindSpell(4321));
    ASSERT_TRUE(c[1]->FindSpell(4321));
    ASSERT_TRUE(c[2]->FindSpell(4321));
    CGroup* foe = game.Group(game.Blue(), 4, 5, 1);
    CBattle battle(nullptr, group, foe);
    game.kernel.SetBattle(&battle);
    group->SendEvent(ON_BEGIN_COMBAT);
    for (int round = 1; round <= 3; ++round) {
        SetCurrentBattleRound(round);
        group->SendIntEvent(ON_NEW_COMBAT_ROUND, round);
        // Two bonuses are at work: the card's lasting +1 on its own archer, and the children's +1
        // for both archers in round 1. From a missile of 3, the card's archer shows 5 in round 1
        // and 4 afterwards, and the other archer shows 4 and then 3.
        const int extra = round == 1 ? 1 : 0;
        EXPECT_EQ(c[1]->GetMissile(), missile[1] + 1 + extra) << round;
        EXPECT_EQ(c[2]->GetMissile(), missile[2] + extra) << round;
        EXPECT_EQ(c[0]->GetMissile(), missile[0]) << round;
    }
    group->SendEvent(ON_END_COMBAT);
    SetCurrentBattleRound(0);
    game.kernel.SetBattle(nullptr);
    // Its children end with it.
    card->Expire();
    for (QVCreature* x : c) EXPECT_FALSE(x->FindSpell(4321));
    // Ending the card takes its own +1 away too, so the archer is back at the value read before
    // the cast.
    EXPECT_EQ(c[1]->GetMissile(), missile[1]);
}

// ------------------------------------------------------------ Juggernaut

TEST_F(FrostvaleMakingTest, JuggernautIsANeutralClimberThatLaysWasteWhereItGoes) {
    EXPECT_FALSE(game.CastOn(876, game.Red(), game.At(5, 5)));
    Terrain(game, 5, 5, kMountain);
    // The card needs a mountain, as the refusal on the untouched square shows, and it lays waste
    // to that square as it arrives. The monster belongs to the neutral player although red cast
    // it.
    ASSERT_TRUE(game.CastOn(876, game.Red(), game.At(5, 5)));
    EXPECT_EQ(game.At(5, 5)->GetTerrainKind(), kBarren);
    CGroup* jug = game.At(5, 5)->GetGroup();
    ASSERT_TRUE(jug);
    EXPECT_EQ(jug->GetOwner(), game.Neutral());
    QVCreature* monster = jug->GetFirstCreature();
    CSpell* helper = monster->FindSpell(4320);
    ASSERT_TRUE(helper);
    EXPECT_TRUE(monster->HasWalkAbility(4));
    // Unmaking spells on minions and groups are refused; others pass.
    struct Probe {
        int house, target, answer;
    } probes[] = {{7, 1, 4}, {7, 12, 4}, {7, 16, 5}, {6, 1, 5}};
    for (const Probe& p : probes) {
        // Card 809 serves as a mere carrier here. Its cost and target type are overwritten, and
        // the helper's answer follows those two values.
        SpellRef probe(CreateSpell(809, game.Blue()));
        CSpellCost cost;
        cost.Set(p.house, 2, 0);
        probe->SetCost(cost);
        probe->SetTargetType(p.target);
        ReasonList reasons;
        EXPECT_EQ(helper->OnAllowEnchant(probe.get(), &reasons), p.answer)
            << p.house << " " << p.target;
        if (p.answer == 4) EXPECT_EQ(reasons, ReasonList{"Juggernaut's Bulk"});
    }
    // A square it enters loses its enchantments and turns Barren.
    ASSERT_TRUE(game.CastOn(881, game.Red(), game.At(5, 5)) == nullptr);
    Terrain(game, 5, 6, kMountain);
    ASSERT_TRUE(game.CastOn(881, game.Red(), game.At(5, 6)));
    ASSERT_TRUE(game.At(5, 6)->FindSpell(881));
    Step(jug, game.At(5, 6));
    ASSERT_EQ(jug->GetSquare(), game.At(5, 6));
    EXPECT_FALSE(game.At(5, 6)->FindSpell(881));
    EXPECT_EQ(game.At(5, 6)->GetTerrainKind(), kBarren);
}

// ------------------------------------------------------------ Loose Bearings

TEST_F(FrostvaleMakingTest, LooseBearingsTakesArchersAndSwordsmenInTurnAndEndsWithTheBattle) {
    CGroup* group = game.Group(game.Red(), 4, 4, 1, 1);
    std::vector<QVCreature*> c = group->Walk();
    const int sword = c[0]->GetAttacksPerTurn(), bow = c[1]->GetAttacksPerTurn();
    ASSERT_TRUE(game.CastOn(877, game.Blue(), group));
    // The cast on the group leaves a copy of the spell on each creature, which is what lets the
    // two kinds lose different rounds.
    ASSERT_TRUE(c[0]->FindSpell(877));
    ASSERT_TRUE(c[1]->FindSpell(877));
    CGroup* foe = game.Group(game.Blue(), 4, 5, 1);
    const std::vector<int> swordsman = AttacksByRound(game, c[0], foe);
    EXPECT_EQ(swordsman, (std::vector<int>{sword, 0, sword, 0, sword, 0}));
    EXPECT_FALSE(c[0]->FindSpell(877));
    EXPECT_FALSE(c[1]->FindSpell(877));

    // The first battle ended the spell on both creatures, so the archer's pattern needs a new
    // group and a new cast.
    CGroup* other = game.Group(game.Red(), 8, 8, 1, 1);
    ASSERT_TRUE(game.CastOn(877, game.Blue(), other));
    const std::vector<int> archer = AttacksByRound(game, other->Walk()[1], foe);
    EXPECT_EQ(archer, (std::vector<int>{0, bow, 0, bow, 0, bow}));
}

// ------------------------------------------------------------ Man-Catcher

TEST_F(FrostvaleMakingTest, ManCatcherIdlesItsRecruitAndTheEnemysHardestHitter) {
    QVCreature* enemyRecruit = Recruit(game, game.Blue(), 8, 8);
    EXPECT_FALSE(game.CastOn(878, game.Red(), enemyRecruit));
    QVCreature* recruit = Recruit(game, game.Red(), 4, 4);
    SpellRef card(game.CastOn(878, game.Red(), recruit));
    ASSERT_TRUE(card);
    // The recruit is idle from the moment of the cast, before any battle has begun.
    EXPECT_EQ(recruit->GetAttacksPerTurn(), 0);
    EXPECT_EQ(recruit->GetMelee(), 0);
    // Two swordsmen of equal melee and a weaker archer: the first is caught.
    CGroup* foe = game.Group(game.Blue(), 4, 5, 2, 1);
    std::vector<QVCreature*> f = foe->Walk();
    // Without its missile strength the archer cannot be the hardest hitter, which leaves two equal
    // swordsmen. The tie goes to the first in walk order.
    f[2]->SetMissile(0);
    ASSERT_EQ(f[0]->GetWeaponDamage(), f[1]->GetWeaponDamage());
    const int attacks = f[0]->GetAttacksPerTurn();
    CBattle battle(nullptr, recruit->GetGroup(), foe);
    game.kernel.SetBattle(&battle);
    // The opponents must be linked before ON_BEGIN_COMBAT, because that event is when the card
    // picks its victim from the other group.
    recruit->GetGroup()->SetOpponent(foe);
    foe->SetOpponent(recruit->GetGroup());
    recruit->GetGroup()->SendEvent(ON_BEGIN_COMBAT);
    EXPECT_TRUE(f[0]->FindSpell(4323));
    EXPECT_FALSE(f[1]->FindSpell(4323));
    EXPECT_EQ(f[0]->GetAttacksPerTurn(), 0);
    EXPECT_EQ(f[1]->GetAttacksPerTurn(), attacks);
    // The card sits on the recruit and its helper 4323 on the victim, so both groups have to hear
    // the end of the battle.
    recruit->GetGroup()->SendEvent(ON_END_COMBAT);
    foe->SendEvent(ON_END_COMBAT);
    recruit->GetGroup()->SetOpponent(nullptr);
    foe->SetOpponent(nullptr);
    game.kernel.SetBattle(nullptr);
    EXPECT_TRUE(card->HasEnded());
    EXPECT_FALSE(f[0]->FindSpell(4323));
    EXPECT_EQ(f[0]->GetAttacksPerTurn(), attacks);
    EXPECT_GT(recruit->GetAttacksPerTurn(), 0);
}

TEST_F(FrostvaleMakingTest, ManCatcherWithNobodyToCatchStillIdlesAndEndsInARealBattle) {
    QVCreature* recruit = Recruit(game, game.Red(), 4, 4);
    ASSERT_TRUE(game.CastOn(878, game.Red(), recruit));
    CGroup* own = recruit->GetGroup();
    // A lone enemy: it is caught, so neither side strikes.
    CGroup* foe = game.Group(game.Blue(), 4, 6, 1);
    // Both groups are brought onto the same square, so the turn fights a real battle instead of
    // having its events sent by hand. Zero wounds on both sides show that neither creature struck.
    CompleteGroupMoveTo(foe, game.At(4, 5));
    CompleteGroupMoveTo(own, game.At(4, 5));
    game.RunTurn();
    EXPECT_FALSE(recruit->FindSpell(878));
    EXPECT_EQ(recruit->GetWounds(), 0);
    EXPECT_EQ(foe->GetFirstCreature()->GetWounds(), 0);
    EXPECT_FALSE(foe->GetFirstCreature()->FindSpell(4323));

    // No enemy to catch: the recruit idles all the same.
    QVCreature* lone = Recruit(game, game.Red(), 8, 8);
    SpellRef again(game.CastOn(878, game.Red(), lone));
    ASSERT_TRUE(again);
    // No opponent is set, so the search for a victim must cope with its absence, and the card must
    // still end with the battle.
    lone->GetGroup()->SendEvent(ON_BEGIN_COMBAT);
    EXPECT_EQ(lone->GetAttacksPerTurn(), 0);
    lone->GetGroup()->SendEvent(ON_END_COMBAT);
    EXPECT_TRUE(again->HasEnded());
}

// ------------------------------------------------------------ Master Fletcher

TEST_F(FrostvaleMakingTest, MasterFletcherGivesArchersTrainedThereMissilesThatPassArmour) {
    Town(game, 5, 5, game.Red());
    ASSERT_TRUE(game.CastOn(879, game.Red(), game.At(5, 5)));
    // The masks 0x2000 and 0x1000 ask for an archer and a swordsman. The recruits are made after
    // the cast, because the spell acts on those trained there while it lasts.
    QVCreature* archer = MakeRecruitOnSquare(game.At(5, 5), 1, 0x2000, 0, 1.0);
    ASSERT_TRUE(archer);
    CSpell* helper = archer->FindSpell(4322);
    ASSERT_TRUE(helper);
    // The helper answers with the number of its card, 879, and not with its own 4322.
    EXPECT_EQ(helper->GetIdentityNumber(), 879);
    EXPECT_TRUE(helper->GetEnchantFlag());
    EXPECT_TRUE(archer->GetWeaponFlavour(1) & 8);
    QVCreature* swordsman = MakeRecruitOnSquare(game.At(5, 5), 1, 0x1000, 0, 1.0);
    ASSERT_TRUE(swordsman);
    EXPECT_FALSE(swordsman->FindSpell(4322));
    QVCreature* elsewhere = MakeRecruitOnSquare(game.At(2, 2), 1, 0x2000, 0, 1.0);
    // The square (2,2) has no town, so a recruit may not be made there at all. The check runs if
    // there is one.
    if (elsewhere) EXPECT_FALSE(elsewhere->FindSpell(4322));
}

// ------------------------------------------------------------ Minefield

struct MinefieldTest : FrostvaleMakingTest {
    MinefieldTest() { SetBoardScreen(&screen); }
    // The screen is a member of this fixture, so the global pointer is cleared in the destructor
    // body, before the member itself is destroyed.
    ~MinefieldTest() override { SetBoardScreen(nullptr); }
    SoundScreen screen;
    int Counter(CSpell* mine) {
        // The value starts at -1, which is not a valid countdown, so a GetCounter that left it
        // untouched would fail the callers' comparisons.
        int value = -1;
        std::string label;
        mine->GetCounter(value, label);
        EXPECT_EQ(label, "Turns until activated");
        return value;
    }
    // 20 hit points, unwounded.
    static void Toughen(CGroup* group) {
        // The maximum is raised before the hit points are filled up to it. Twenty is well above
        // the largest blast of 6, so nobody dies and each hit can be read from the wounds.
        for (QVCreature* c : group->Walk()) {
            c->SetMaxHitPoints(20);
            c->SetHitPoints(c->GetMaxHitPoints());
            ASSERT_EQ(c->GetWounds(), 0);
        }
    }
    int TotalWounds(CGroup* group) {
        int wounds = 0;
        for (QVCreature* c : group->Walk()) wounds += c->GetWounds();
        return wounds;
    }
};

TEST_F(MinefieldTest, ItArmsAfterTwoTurnsAndTheFirstGroupToEnterSetsItOffOnce) {
    CSpell* mine = game.CastOn(880, game.Red(), game.At(5, 5));
    ASSERT_TRUE(mine);
    // The Minefield ends during the test and is asked HasEnded afterwards, so a reference has to
    // keep the object alive.
    SpellRef held(mine);
    EXPECT_EQ(Counter(mine), 2);
    // Entering before it arms does nothing.
    CGroup* early = game.Group(game.Blue(), 5, 6, 1);
    Step(early, game.At(5, 5));
    Step(early, game.At(5, 6));
    EXPECT_EQ(early->GetFirstCreature()->GetWounds(), 0);
    game.RunTurn();
    EXPECT_EQ(Counter(mine), 1);
    game.RunTurn();
    EXPECT_EQ(Counter(mine), 0);
    EXPECT_FALSE(mine->HasEnded());
    // Armed: a group of eight strong creatures enters, each takes 2 to 6.
    CGroup* victims = game.Group(game.Blue(), 5, 6, 8);
    Toughen(victims);
    // Armour of 10 is more than the largest blast of 6. The wounds still come out between 2 and 6,
    // which shows that armour takes nothing off.
    for (QVCreature* c : victims->Walk()) c->SetCurrentArmor(10);
    Step(victims, game.At(5, 5));
    ASSERT_EQ(victims->GetSquare(), game.At(5, 5));
    EXPECT_TRUE(mine->HasEnded());
    ASSERT_FALSE(screen.sounds.empty());
    EXPECT_EQ(screen.sounds[0], 39);
    // Eight creatures are hit, but the sound is played once for the whole blast.
    EXPECT_EQ(std::count(screen.sounds.begin(), screen.sounds.end(), 39), 1);
    for (QVCreature* c : victims->Walk()) {
        EXPECT_GE(c->GetWounds(), 2);
        EXPECT_LE(c->GetWounds(), 6);
    }
    // The group leaves and enters again with the same total, so a Minefield that has gone off does
    // no further harm.
    const int wounds = TotalWounds(victims);
    Step(victims, game.At(5, 6));
    Step(victims, game.At(5, 5));
    EXPECT_EQ(TotalWounds(victims), wounds);
}

TEST_F(MinefieldTest, AGroupStandingThereWhenItArmsIsHitAtTheNextCommence) {
    CSpell* mine = game.CastOn(880, game.Red(), game.At(5, 5));
    ASSERT_TRUE(mine);
    SpellRef held(mine);
    CGroup* sitter = game.Group(game.Blue(), 5, 5, 2);
    ASSERT_EQ(sitter->GetSquare(), game.At(5, 5));
    Toughen(sitter);
    game.RunTurn();
    game.RunTurn();
    EXPECT_EQ(Counter(mine), 0);
    EXPECT_FALSE(mine->HasEnded());
    // Reaching 0 does not hurt a group that is already there. It takes one more turn, whereas a
    // group that walks onto the armed square is hit on entering.
    EXPECT_EQ(TotalWounds(sitter), 0);
    game.RunTurn();
    EXPECT_TRUE(mine->HasEnded());
    // Two creatures with at least 2 wounds each give the lower bound of 4.
    EXPECT_GE(TotalWounds(sitter), 4);
}

// ------------------------------------------------------------ Toy Factory

TEST_F(FrostvaleMakingTest, ToyFactorySummonsCombustioneersWhileTheSquareIsEmptyOrTheirs) {
    Town(game, 5, 5, game.Red());
    Town(game, 8, 8, game.Blue());
    // The square has to lie beside a town of the caster. The first try is near no town, and the
    // second is beside blue's.
    EXPECT_FALSE(game.CastOn(882, game.Red(), game.At(2, 2)));
    EXPECT_FALSE(game.CastOn(882, game.Red(), game.At(8, 9)));
    // Diagonal is not beside.
    EXPECT_FALSE(game.CastOn(882, game.Red(), game.At(6, 6)));
    CSpell* card = CastToyFactory(game, game.At(5, 6), 3);
    ASSERT_TRUE(card);
    SpellRef held(card);
    EXPECT_EQ(card->GetRemainingTurns(), 3);
    // The group is looked up afresh each time, since the square is empty before the first summons
    // and must then count as 0.
    auto living = [&] {
        CGroup* g = game.At(5, 6)->GetGroup();
        return g ? g->CountLiving() : 0;
    };
    game.RunTurn();
    ASSERT_TRUE(game.At(5, 6)->GetGroup());
    EXPECT_EQ(game.At(5, 6)->GetGroup()->GetOwner(), game.Red());
    EXPECT_EQ(game.At(5, 6)->GetGroup()->GetFirstCreature()->GetInspectionCardId(), 551);
    const int one = living();
    EXPECT_GT(one, 0);
    game.RunTurn();
    EXPECT_GT(living(), one);
    game.RunTurn();
    EXPECT_TRUE(card->HasEnded());
    const int last = living();
    // The third turn was the last one paid for, so the fourth must add nothing.
    game.RunTurn();
    EXPECT_EQ(living(), last);
}

TEST_F(FrostvaleMakingTest, ToyFactorySummonsNothingOnAFullOrForeignGroup) {
    struct Case {
        // The two rows are the two ways to be blocked: a foreign group with plenty of room, and
        // one of red's own that is full at eight.
        bool red;
        int size;
    } cases[] = {{false, 1}, {true, 8}};
    for (const Case& c : cases) {
        CardGame g;
        Town(g, 5, 5, g.Red());
        ASSERT_TRUE(CastToyFactory(g, g.At(5, 6), 3));
        // The group is placed after the cast, so it is the summoning that meets it and not the
        // choice of target. The checks on the pointer, the living count and the number of groups
        // rule out both an added creature and a second group.
        CGroup* there = g.Group(c.red ? g.Red() : g.Blue(), 5, 6, c.size);
        g.RunTurn();
        EXPECT_EQ(g.At(5, 6)->GetGroup(), there);
        EXPECT_EQ(there->CountLiving(), c.size);
        EXPECT_EQ(g.At(5, 6)->GetGroups().size(), 1u);
    }
}

// ------------------------------------------------------------ Trebuchet

TEST_F(FrostvaleMakingTest, TrebuchetKillsOneDrawnCreatureOfAGroupBesideTheCastersTown) {
    Town(game, 5, 5, game.Red());
    CGroup* far = game.Group(game.Blue(), 2, 2, 3);
    EXPECT_FALSE(game.CastOn(883, game.Red(), far));
    CGroup* near = game.Group(game.Blue(), 5, 6, 2, 1);
    const unsigned before = Draws(game);
    ASSERT_TRUE(game.CastOn(883, game.Red(), near));
    // The victim is chosen with exactly one shared draw, which both clients of a game must make
    // alike. Of three creatures two are left.
    EXPECT_EQ(Draws(game), before + 1);
    EXPECT_EQ(near->CountLiving(), 2);
    // The spell does its work and goes, so no creature of the group may still carry it.
    int carrying = 0;
    for (QVCreature* c : near->Walk()) carrying += c->FindSpell(883) != nullptr;
    EXPECT_EQ(carrying, 0);
}

TEST_F(FrostvaleMakingTest, TrebuchetOnNovicesKillsNobody) {
    Town(game, 5, 5, game.Red());
    CGroup* novices = CreateGroupOnSquare(game.Blue(), game.At(5, 6));
    for (int i = 0; i < 2; ++i) {
        QVCreature* novice = MakeRecruitForGroup(novices, game.At(5, 6), 1, 0x8000, i);
        ASSERT_TRUE(novice);
        novice->SetKind(8);
        novice->SetMaxHitPoints(3);
        novice->SetHitPoints(3);
        // The novice is added by hand if the call left it without a group, which avoids putting it
        // in twice.
        if (!novice->GetGroup()) novices->AddCreature(novice, -1);
    }
    auto living = [&] {
        int n = 0;
        for (QVCreature* c : novices->Walk()) n += c->IsAlive();
        return n;
    };
    ASSERT_EQ(living(), 2);
    // The class mask 0x7000 does not contain the novices' 0x8000. This confirms that the group
    // holds nobody the Trebuchet could pick.
    ASSERT_FALSE(IsOfHouseAndClass(novices->GetFirstCreature(), 4095, 0x7000));
    const unsigned before = Draws(game);
    // The result of the cast is left open. What counts is that nobody dies and that no draw is
    // used when there is nobody to choose from.
    game.CastOn(883, game.Red(), novices);
    EXPECT_EQ(living(), 2);
    EXPECT_EQ(Draws(game), before);
}

// ------------------------------------------------------------ Warhammer

TEST_F(FrostvaleMakingTest, WarhammerDoublesTheMeleeOfTheCastAndIdlesTheOddRounds) {
    CGroup* group = game.Group(game.Red(), 4, 4, 1, 1);
    std::vector<QVCreature*> c = group->Walk();
    EXPECT_FALSE(game.CastOn(884, game.Red(), c[1]));
    const int melee = c[0]->GetMelee();
    ASSERT_GT(melee, 0);
    ASSERT_TRUE(game.CastOn(884, game.Red(), c[0]));
    EXPECT_EQ(c[0]->GetMelee(), 2 * melee);
    // A later change of melee leaves the amount as it was.
    ASSERT_TRUE(game.CastOn(829, game.Red(), c[0])) << "Reaper, +1 melee";
    EXPECT_EQ(c[0]->GetMelee(), 2 * melee + 1);
    // A recast, as a reloaded game makes it, keeps the saved amount: taken
    // again it would include itself.
    CSpell* hammer = c[0]->FindSpell(884);
    ASSERT_TRUE(hammer);
    CLayerState saved, again;
    hammer->SaveLayerState(saved);
    // The mark has to be set before Execute, since it is what tells the spell to keep its amount.
    // Both the saved text and the creature's melee must be the same afterwards.
    hammer->SetCastMode(kRecastMark);
    hammer->Execute();
    hammer->SaveLayerState(again);
    EXPECT_EQ(again.Text(), saved.Text());
    EXPECT_EQ(c[0]->GetMelee(), 2 * melee + 1);
    const int attacks = c[0]->GetAttacksPerTurn();
    CGroup* foe = game.Group(game.Blue(), 4, 5, 1);
    // The idle rounds are the odd ones although the carrier is a swordsman, unlike Loose Bearings,
    // which takes the even rounds from a swordsman. The Warhammer also stays on its creature when
    // the battle ends.
    EXPECT_EQ(AttacksByRound(game, c[0], foe),
              (std::vector<int>{0, attacks, 0, attacks, 0, attacks}));
    EXPECT_TRUE(c[0]->FindSpell(884));

    // On a swordsman of melee 0 it adds nothing.
    QVCreature* weak = Recruit(game, game.Red(), 8, 8);
    // The amount is taken from the melee at the cast, so a melee of 0 gives an amount of 0, and
    // the cast itself is still accepted.
    weak->SetMelee(0);
    ASSERT_TRUE(game.CastOn(884, game.Red(), weak));
    EXPECT_EQ(weak->GetMelee(), 0);
}

} // namespace

namespace {

// The cards in one game over several real turns (the roaming Juggernaut
// aside): the lasting ones stay, the timed ones run out, and nothing
// disturbs the others.
TEST_F(FrostvaleMakingTest, AllTheCardsPlayOnTogetherOverRealTurns) {
    Town(game, 5, 5, game.Red());
    Terrain(game, 3, 7, kMountain);
    ASSERT_TRUE(CastToyFactory(game, game.At(5, 6), 2));
    ASSERT_TRUE(game.CastOn(880, game.Red(), game.At(8, 5)));
    ASSERT_TRUE(game.CastOn(881, game.Red(), game.At(3, 7)));
    // The dome goes up before the Master Fletcher is tried on the same town, because the refusal
    // depends on that order.
    ASSERT_TRUE(game.CastOn(875, game.Red(), game.At(5, 5)));
    ASSERT_TRUE(game.CastOn(879, game.Red(), game.At(5, 5)) == nullptr) << "under the dome";
    CGroup* archers = game.Group(game.Red(), 2, 2, 0, 2);
    ASSERT_TRUE(game.CastOn(874, game.Red(), archers->Walk()[0]));
    QVCreature* swordsman = Recruit(game, game.Red(), 3, 2);
    const int melee = swordsman->GetMelee();
    ASSERT_TRUE(game.CastOn(884, game.Red(), swordsman));
    CGroup* bearings = game.Group(game.Blue(), 8, 9, 2);
    ASSERT_TRUE(game.CastOn(877, game.Red(), bearings));
    QVCreature* catcher = Recruit(game, game.Blue(), 9, 7);
    ASSERT_TRUE(game.CastOn(878, game.Blue(), catcher));
    // The square (4,5) is beside red's town at (5,5), as the Trebuchet requires. One of the three
    // dies at the cast, before any turn is run.
    CGroup* target = game.Group(game.Blue(), 4, 5, 3);
    ASSERT_TRUE(game.CastOn(883, game.Red(), target));
    EXPECT_EQ(target->CountLiving(), 2);
    // Three turns outlast the factory's two paid ones and the Minefield's countdown of two, while
    // the spells that wait for a battle have met none.
    for (int turn = 0; turn < 3; ++turn) game.RunTurn();
    EXPECT_TRUE(archers->Walk()[0]->FindSpell(874));
    EXPECT_TRUE(archers->Walk()[1]->FindSpell(4321));
    EXPECT_EQ(swordsman->GetMelee(), 2 * melee);
    ASSERT_TRUE(bearings->GetFirstCreature());
    EXPECT_TRUE(bearings->GetFirstCreature()->FindSpell(877)) << "no battle yet";
    EXPECT_TRUE(catcher->FindSpell(878));
    EXPECT_TRUE(game.At(5, 5)->FindSpell(875));
    EXPECT_TRUE(game.At(3, 7)->FindSpell(881));
    EXPECT_FALSE(game.At(5, 6)->FindSpell(882)) << "two turns paid";
    // Its Combustioneers walk off on their own.
    int made = 0;
    // The whole board is searched because the summoned group may be on another square by now. It
    // is recognised by its owner and by its first creature's card id, 551.
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x)
            if (CSquare* sq = game.At(x, y);
                sq && sq->GetGroup() && sq->GetGroup()->GetOwner() == game.Red() &&
                sq->GetGroup()->GetFirstCreature() &&
                sq->GetGroup()->GetFirstCreature()->GetInspectionCardId() == 551)
                ++made;
    EXPECT_GE(made, 1);
    CSpell* mine = game.At(8, 5)->FindSpell(880);
    ASSERT_TRUE(mine);
    int value = -1;
    std::string label;
    mine->GetCounter(value, label);
    // Nobody stood on or entered the Minefield's square, so it is still there after three turns,
    // armed and with its count resting at 0.
    EXPECT_EQ(value, 0);
}

} // namespace
