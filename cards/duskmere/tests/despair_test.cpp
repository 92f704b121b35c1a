// The Duskmere Despair cards in a real game: cast through the kernel's cast
// path; blows struck as a battle strikes them, turns run by the runner.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cards/duskmere/tests/house_support.h"
#include "model/monster_templates.h"
#include "spells/spell_registry.h"

namespace {

using namespace duskmere;

// Every test gets its own HouseGame, so nothing cast or struck in one carries into the next. The
// usual path is to place recruits with Recruit, cast a card on a square, creature or group, make
// the target Sturdy, pair the two groups with Fight and land a blow with Strike. Wounds then reads
// the result. Sturdy has to come before the blow, because it also resets hit points. DespondTest
// below reuses the same helpers for a table of blows.
struct DespairTest : ::testing::Test, HouseGame {
    // A lone recruit of the player on the square.
    QVCreature* Recruit(CPlayer* player, int x, int y, int kind, int houseBit) {
        CGroup* group = game.Group(player, x, y, 0);
        return AddRecruit(group, kind, houseBit);
    }
    static int Wounds(QVCreature* c) { return c->GetMaxHitPoints() - c->GetHitPoints(); }
    // A fresh victim with room for any blow.
    static void Sturdy(QVCreature* c, int armour = 0) {
        // Maximum and current hit points are set equal, so Wounds starts at 0 and afterwards reads
        // as the damage taken since this call.
        c->SetMaxHitPoints(30);
        c->SetHitPoints(30);
        c->SetArmorPoints(armour);
        c->SetCurrentArmor(armour);
    }
};

TEST_F(DespairTest, EveryCardAndHelperAnswersItsNumberAndName) {
    struct Case {
        int number;
        const char* name;
    } cases[] = {{522, "Phantom"},        {523, "Makva"},        {524, "Cruel Whim"},
                 {525, "Nihil's Minion"}, {526, "Shadowmasque"}, {527, "Penumbra"},
                 {528, "Despond"}};
    for (const Case& c : cases) {
        SpellRef spell(CreateSpell(c.number, game.Red()));
        ASSERT_TRUE(spell) << c.number;
        EXPECT_EQ(spell->GetNumber(), c.number);
        EXPECT_EQ(spell->GetName(), c.name);
    }
    // 4221 is the helper that 526 names for itself. 4222 is checked only by number here; the next
    // test finds it attached to the phantom.
    EXPECT_EQ(SpellRef(CreateSpell(526, game.Red()))->GetHelperId(), 4221);
    for (int helper : {4222, 4221}) {
        EXPECT_TRUE(IsHelperRegistered(helper)) << helper;
        SpellRef spell(CreateSpell(helper, game.Red()));
        ASSERT_TRUE(spell) << helper;
        EXPECT_EQ(spell->GetNumber(), helper);
    }
    SpellRef sap(CreateSpell(4221, game.Red()));
    // The sap has its own number, 4221, but gives its identity as the card it comes from. It
    // starts with one turn, which a second blow raises to two in the Shadowmasque test.
    EXPECT_EQ(sap->GetIdentityNumber(), 526);
    EXPECT_TRUE(sap->GetEnchantFlag());
    EXPECT_EQ(sap->GetRemainingTurns(), 1);
}

TEST_F(DespairTest, ThePhantomClimbsAndShootsThroughArmourHardestAtHope) {
    ASSERT_TRUE(game.CastOn(522, game.Red(), game.At(5, 5)));
    CGroup* group = game.At(5, 5)->GetGroup();
    ASSERT_TRUE(group);
    QVCreature* phantom = group->GetFirstCreature();
    EXPECT_EQ(phantom->GetName(), "Phantom");
    EXPECT_TRUE(phantom->HasWalkAbility(4));
    EXPECT_FALSE(phantom->HasWalkAbility(32));
    EXPECT_TRUE(phantom->FindSpell(4222));
    EXPECT_TRUE(phantom->FindSpell(4097));
    // Expected wounds are built from the template's missile value, so retuning the monster does
    // not break the test.
    const int missile = FindMonsterTemplate(522)->stats.missile;
    struct Case {
        int house;
        int wounds;
    } cases[] = {{2048, missile + 3}, {32, missile}};
    int x = 4;
    for (const Case& c : cases) {
        QVCreature* archer = Recruit(game.Blue(), x++, 6, 0x2000, c.house);
        // With armour 5 the wounds still equal the full missile value, so the armour absorbed
        // nothing; house 2048 takes 3 on top.
        Sturdy(archer, 5);
        Fight(group, archer->GetGroup());
        Strike(phantom, archer);
        EXPECT_EQ(Wounds(archer), c.wounds) << c.house;
    }
    // Its missiles pass a group's Despond, flagged as they are.
    QVCreature* despairing = Recruit(game.Blue(), 8, 8, 0x2000, 2048);
    Sturdy(despairing);
    ASSERT_TRUE(game.CastOn(528, game.Blue(), despairing->GetGroup()));
    Fight(group, despairing->GetGroup());
    Strike(phantom, despairing);
    // The total is the same as without Despond: the card adds nothing to the phantom's 3.
    EXPECT_EQ(Wounds(despairing), missile + 3);
}

TEST_F(DespairTest, CruelWhimExchangesSwordsmanAndArcherKeepingTheWounds) {
    QVCreature* sword = Recruit(game.Red(), 4, 4, 0x1000, 1);
    sword->SetStatBlock({2, 0, 8, 1, 1, 0, 1});
    // The wounds are tracked as maximum minus current, so the check holds even if the exchange
    // alters the maximum.
    sword->SetHitPoints(sword->GetMaxHitPoints() - 3);
    ASSERT_EQ(sword->GetMaxHitPoints() - sword->GetHitPoints(), 3);
    ASSERT_FALSE(sword->FindSpell(4097));
    ASSERT_TRUE(game.CastOn(524, game.Blue(), sword));
    EXPECT_EQ(sword->GetKind(), QVCreature::kArcher);
    // The melee value of 2 moves to missile and the armour of 1 drops to 0; the second cast below
    // reverses both.
    EXPECT_EQ(sword->GetStats().melee, 0);
    EXPECT_EQ(sword->GetStats().missile, 2);
    EXPECT_EQ(sword->GetStats().armor, 0);
    EXPECT_EQ(sword->GetMaxHitPoints() - sword->GetHitPoints(), 3);
    EXPECT_TRUE(sword->FindSpell(4097));
    // The card does not stay attached, so the second cast meets the creature as the first one left
    // it.
    EXPECT_EQ(sword->FindSpell(524), nullptr);
    // And back: the bow ends.
    ASSERT_TRUE(game.CastOn(524, game.Blue(), sword));
    EXPECT_EQ(sword->GetKind(), QVCreature::kSwordsman);
    EXPECT_EQ(sword->GetStats().melee, 2);
    EXPECT_EQ(sword->GetStats().missile, 0);
    EXPECT_EQ(sword->GetStats().armor, 1);
    EXPECT_EQ(sword->FindSpell(4097), nullptr);
    EXPECT_EQ(sword->GetMaxHitPoints() - sword->GetHitPoints(), 3);
    // A monster keeps its class and values.
    ASSERT_TRUE(game.CastOn(523, game.Red(), game.At(8, 8)));
    QVCreature* makva = game.At(8, 8)->GetGroup()->GetFirstCreature();
    const StatBlock before = makva->CopyStatBlock();
    const int kind = makva->GetKind();
    SpellRef whim(CreateSpell(524, game.Blue()));
    // The target is set by hand and the outcome of the cast is not asserted; what counts is that
    // the monster is unchanged. The static_cast relies on 524 being a QVCreatureSpell.
    static_cast<QVCreatureSpell*>(whim.get())->SetCreature(makva);
    game.Cast(whim.get());
    EXPECT_EQ(makva->GetKind(), kind);
    EXPECT_EQ(makva->CopyStatBlock().melee, before.melee);
    EXPECT_EQ(makva->CopyStatBlock().armor, before.armor);
}

TEST_F(DespairTest, NihilsMinionTurnsARecruitToDespairWithNothingForTwoTurns) {
    QVCreature* minion = Recruit(game.Red(), 5, 5, 0x1000, 2);
    const int melee = minion->GetMelee(), armour = minion->GetArmor();
    // A recruit without melee would make the later checks for 0 meaningless.
    ASSERT_GT(melee, 0);
    ASSERT_TRUE(game.CastOn(525, game.Blue(), minion));
    EXPECT_EQ(minion->GetHouseBit(), 1024);
    EXPECT_EQ(minion->GetMelee(), 0);
    EXPECT_EQ(minion->GetMissile(), 0);
    EXPECT_EQ(minion->GetArmor(), 0);
    game.RunTurn();
    EXPECT_EQ(minion->GetHouseBit(), 1024);
    EXPECT_EQ(minion->GetMelee(), 0);
    // The second turn ends the spell, and house, melee and armour must return to what they were
    // before the cast.
    game.RunTurn();
    EXPECT_EQ(minion->FindSpell(525), nullptr);
    EXPECT_EQ(minion->GetHouseBit(), 2);
    EXPECT_EQ(minion->GetMelee(), melee);
    EXPECT_EQ(minion->GetArmor(), armour);
}

TEST_F(DespairTest, ShadowmasqueSapsEverySwordsmanThatWoundsItsBearer) {
    QVCreature* bearer = Recruit(game.Red(), 5, 5, 0x1000, 1);
    ASSERT_TRUE(game.CastOn(526, game.Red(), bearer));
    // Far off: the turns run below start no battle.
    CGroup* enemies = game.Group(game.Blue(), 9, 9, 2, 1);
    std::vector<QVCreature*> foes = enemies->Walk();
    Fight(bearer->GetGroup(), enemies);
    QVCreature* sword = foes[0];
    // Melee 3 leaves room for two saps: 3 falls to 2, then to 1, so the second blow still wounds.
    sword->SetMelee(3);
    const int melee = sword->GetMelee();
    Sturdy(bearer);
    Strike(sword, bearer);
    CSpell* sap = sword->FindSpell(4221);
    ASSERT_TRUE(sap);
    EXPECT_EQ(sap->GetIdentityNumber(), 526);
    EXPECT_EQ(sword->GetMelee(), melee - 1);
    // A further blow deepens and lengthens the one sap.
    Strike(sword, bearer);
    // The same pointer shows that the existing sap was extended and no second one attached.
    EXPECT_EQ(sword->FindSpell(4221), sap);
    EXPECT_EQ(sap->GetRemainingTurns(), 2);
    EXPECT_EQ(sword->GetMelee(), melee - 2);
    // Archers, monsters and blows of 0 give none.
    Strike(foes[2], bearer);
    EXPECT_EQ(foes[2]->FindSpell(4221), nullptr);
    foes[1]->SetMelee(0);
    Strike(foes[1], bearer);
    EXPECT_EQ(foes[1]->FindSpell(4221), nullptr);
    // This square adjoins the bearer's, unlike that of the far enemies, so the monster is kicked
    // before any turn runs.
    ASSERT_TRUE(game.CastOn(523, game.Blue(), game.At(6, 5)));
    QVCreature* makva = game.At(6, 5)->GetGroup()->GetFirstCreature();
    Strike(makva, bearer);
    EXPECT_EQ(makva->FindSpell(4221), nullptr);
    makva->Kick(nullptr, nullptr, 4);
    // The sap wears off one commence phase per turn left.
    bearer->GetGroup()->SetOpponent(nullptr);
    enemies->SetOpponent(nullptr);
    game.RunTurn();
    // Two turns were left and melee stood at 1: the first turn brings it to 2, the second to 3 and
    // removes the sap.
    EXPECT_EQ(sword->GetMelee(), melee - 1);
    game.RunTurn();
    EXPECT_EQ(sword->FindSpell(4221), nullptr);
    EXPECT_EQ(sword->GetMelee(), melee);
}

// One blow of 3 against a group under Despond; taken is the total wounds expected, not the bonus.
struct DespondCase {
    int attackerHouse;
    int attackerKind;
    int victimHouse;
    int flavour;
    int taken;
};

class DespondTest : public DespairTest, public ::testing::WithParamInterface<DespondCase> {};

TEST_P(DespondTest, DespairRecruitsHitTheGroupHarderAndItsHopeRecruitsHardest) {
    const DespondCase& c = GetParam();
    CGroup* group = game.Group(game.Red(), 5, 5, 0);
    QVCreature* victim = AddRecruit(group, 0x2000, c.victimHouse);
    ASSERT_TRUE(game.CastOn(528, game.Blue(), group));
    Sturdy(victim);
    QVCreature* attacker = nullptr;
    if (c.attackerKind == QVCreature::kMonster) {
        ASSERT_TRUE(game.CastOn(523, game.Blue(), game.At(5, 6)));
        attacker = game.At(5, 6)->GetGroup()->GetFirstCreature();
        // The monster gets melee 3 and 1024 to match the recruits of Despair, leaving its kind as
        // the reason for no bonus.
        attacker->SetStatBlock({3, 0, 10, 0, 1, 0, 1024});
    } else {
        attacker =
            Recruit(game.Blue(), 5, 6, c.attackerKind == 1 ? 0x1000 : 0x2000, c.attackerHouse);
    }
    Fight(group, attacker->GetGroup());
    // A blow of 3 that armour does not absorb.
    victim->Ding(attacker, nullptr, 3, c.flavour | 8);
    EXPECT_EQ(Wounds(victim), c.taken);
}

// Against 2048 the blow becomes 3 + 2 = 5, against 32 it becomes 3 + 1 = 4. The last three rows
// stay at 3: an attacker of another house, a monster, and a blow whose flavour includes 4.
INSTANTIATE_TEST_SUITE_P(Blows, DespondTest,
                         ::testing::Values(DespondCase{1024, QVCreature::kSwordsman, 2048, 1, 5},
                                           DespondCase{1024, QVCreature::kSwordsman, 32, 1, 4},
                                           DespondCase{1024, QVCreature::kArcher, 2048, 2, 5},
                                           DespondCase{32, QVCreature::kSwordsman, 2048, 1, 3},
                                           DespondCase{1024, QVCreature::kMonster, 2048, 1, 3},
                                           DespondCase{1024, QVCreature::kSwordsman, 2048, 1 | 4,
                                                       3}));

} // namespace
