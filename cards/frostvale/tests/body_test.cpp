// The Frostvale Body cards in a real game: Big Rock and the three spirits.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/creature.h"
#include "model/group.h"
#include "model/square.h"
#include "spells/spell.h"
#include "spells/spell_registry.h"
#include "testsupport/card_game.h"
#include "testsupport/card_test_support.h"

namespace {

using qvtest::CardGame;

struct FrostvaleBodyTest : ::testing::Test {
    qvtest::Headless headless;
    CardGame game;
    QVCreature* Recruit(CPlayer* owner, int x, int y, bool archer = false, int houseBit = 1) {
        return game.Group(owner, x, y, archer ? 0 : 1, archer ? 1 : 0, houseBit)
            ->GetFirstCreature();
    }
    // A monster of the blue player's.
    QVCreature* Monster(int x, int y) {
        EXPECT_TRUE(game.CastOn(810, game.Blue(), game.At(x, y)));
        return game.At(x, y)->GetGroup()->GetFirstCreature();
    }
};

TEST_F(FrostvaleBodyTest, EveryCardAnswersItsNumberNameTypeAndTarget) {
    struct Case {
        int number;
        const char* name;
    } cases[] = {
        {811, "Big Rock"}, {814, "Eagle Spirit"}, {815, "Lion Spirit"}, {816, "Lizard Spirit"}};
    for (const Case& c : cases) {
        SpellRef spell(CreateSpell(c.number, game.Red()));
        ASSERT_TRUE(spell) << c.number;
        EXPECT_EQ(spell->GetName(), c.name);
        EXPECT_EQ(spell->GetSpellType(), 3);
        EXPECT_EQ(spell->GetTargetType(), 1);
    }
}

TEST_F(FrostvaleBodyTest, BigRockGoesOnlyOnABodyArcher) {
    EXPECT_FALSE(game.CastOn(811, game.Red(), Recruit(game.Red(), 2, 2)));
    EXPECT_FALSE(game.CastOn(811, game.Red(), Recruit(game.Red(), 3, 3, true, 2)));
    QVCreature* archer = Recruit(game.Red(), 4, 4, true, 1);
    const int missile = archer->GetMissile(), level = archer->GetLevel();
    ASSERT_TRUE(game.CastOn(811, game.Red(), archer));
    EXPECT_EQ(archer->GetMissile(), missile + 3);
    EXPECT_EQ(archer->GetLevel(), std::max(level - 1, 0));
}

TEST_F(FrostvaleBodyTest, EagleSpiritKillsAMonsterItHurtsOnlyInEagleForm) {
    EXPECT_FALSE(game.CastOn(814, game.Red(), Recruit(game.Red(), 2, 2)));
    QVCreature* archer = Recruit(game.Red(), 4, 4, true);
    const int missile = archer->GetMissile();
    CSpell* eagle = game.CastOn(814, game.Red(), archer);
    ASSERT_TRUE(eagle);
    EXPECT_EQ(archer->GetMissile(), missile + 1);
    QVCreature* prey = Monster(7, 7);
    eagle->OnDealDamage(prey, 1);
    EXPECT_FALSE(prey->IsAlive());
    // Back in its own form (the next draw of 4 answers 0): no kill.
    qvtest::NextDrawIs(4, 0);
    game.RunTurn();
    EXPECT_EQ(archer->GetMissile(), missile);
    QVCreature* spared = Monster(8, 8);
    eagle->OnDealDamage(spared, 1);
    EXPECT_TRUE(spared->IsAlive());
}

TEST_F(FrostvaleBodyTest, LionSpiritStopsMonstersWeaponsAndEndsOtherEnchantments) {
    QVCreature* lionheart = Recruit(game.Red(), 4, 4);
    ASSERT_TRUE(game.CastOn(809, game.Red(), lionheart));
    const int melee = lionheart->GetMelee();
    CSpell* lion = game.CastOn(815, game.Red(), lionheart);
    ASSERT_TRUE(lion);
    EXPECT_FALSE(lionheart->FindSpell(809)) << "Soul Eater ends as the lion form is taken";
    EXPECT_EQ(lionheart->GetMelee(), melee - 1 + 2);
    QVCreature* monster = Monster(7, 7);
    QVCreature* recruit = Recruit(game.Blue(), 8, 8);
    struct Case {
        QVCreature* attacker;
        int flags;
        int left;
    } cases[] = {{monster, 1, 0}, {monster, 2, 0}, {monster, 12, 5}, {recruit, 1, 5}};
    for (const Case& c : cases) {
        int damage = 5;
        lion->AlterDamageTaken(c.attacker, &damage, c.flags);
        EXPECT_EQ(damage, c.left) << c.flags;
    }
}

TEST_F(FrostvaleBodyTest, LizardSpiritRefusesTheOpponentsMinionSpellsInLizardForm) {
    QVCreature* lizard = Recruit(game.Red(), 4, 4);
    const int level = lizard->GetLevel();
    CSpell* spirit = game.CastOn(816, game.Red(), lizard);
    ASSERT_TRUE(spirit);
    EXPECT_EQ(lizard->GetLevel(), std::min(level + 1, 5));
    SpellRef theirs(CreateSpell(809, game.Blue()));
    static_cast<QVCreatureSpell*>(theirs.get())->SetCreature(lizard);
    ReasonList reasons;
    EXPECT_EQ(spirit->OnAllowEnchant(theirs.get(), &reasons), 4);
    ASSERT_EQ(reasons.size(), 1u);
    EXPECT_EQ(reasons[0], "Lizard Spirit");
    EXPECT_FALSE(game.CastOn(809, game.Blue(), lizard));
    EXPECT_TRUE(game.CastOn(809, game.Red(), lizard));
}

TEST_F(FrostvaleBodyTest, SpiritBindingTakesTheFirstSummonedBodyOfEitherPlayerOnce) {
    QVCreature* bound = Recruit(game.Red(), 4, 4);
    const int attacks = bound->GetAttacksPerTurn();
    // What the recruit's other spells add to its maximum stays added.
    const int otherHp = bound->GetMaxHitPoints() - bound->CopyStatBlock().maxHitPoints;
    CSpell* binding = game.CastOn(818, game.Red(), bound);
    ASSERT_TRUE(binding);
    EXPECT_EQ(binding->GetName(), "Spirit Binding");
    ASSERT_TRUE(game.kernel.GetWorld()->FindSpell(4296));
    QVCreature* monster = Monster(7, 7);
    EXPECT_EQ(binding->GetName(), "Spirit Bound");
    EXPECT_FALSE(game.kernel.GetWorld()->FindSpell(4296));
    EXPECT_EQ(bound->GetMelee(), monster->GetMelee());
    EXPECT_EQ(bound->GetMissile(), monster->GetMissile());
    EXPECT_EQ(bound->GetMaxHitPoints(), monster->CopyStatBlock().maxHitPoints + otherHp);
    EXPECT_EQ(bound->GetArmor(), monster->GetArmor());
    EXPECT_EQ(bound->GetLevel(), monster->GetLevel());
    EXPECT_EQ(bound->GetAttacksPerTurn(), attacks);
    EXPECT_EQ(binding->GetArtNumber(), monster->GetInspectionCardId());
    // A later summoning changes nothing.
    const int melee = bound->GetMelee();
    ASSERT_TRUE(game.CastOn(810, game.Red(), game.At(3, 3)));
    EXPECT_EQ(bound->GetMelee(), melee);
}

TEST_F(FrostvaleBodyTest, ASecondBindingWaitsForTheNextSummoning) {
    CSpell* first = game.CastOn(818, game.Red(), Recruit(game.Red(), 4, 4));
    ASSERT_TRUE(first);
    Monster(7, 7);
    CSpell* second = game.CastOn(818, game.Red(), Recruit(game.Red(), 2, 4));
    ASSERT_TRUE(second);
    EXPECT_TRUE(game.kernel.GetWorld()->FindSpell(4296));
    EXPECT_EQ(second->GetName(), "Spirit Binding");
    game.RunTurn();
    Monster(3, 7);
    EXPECT_EQ(second->GetName(), "Spirit Bound");
}

TEST_F(FrostvaleBodyTest, ABindingRaisedInHitPointsIsHealedByTheRise) {
    QVCreature* bound = Recruit(game.Red(), 4, 4);
    bound->SetHitPoints(1);
    CSpell* binding = game.CastOn(818, game.Red(), bound);
    ASSERT_TRUE(binding);
    const int before = bound->GetMaxHitPoints();
    SpellRef fiend(CreateSpell(805, game.Blue()));
    CSpellCost cost;
    cost.Set(10, 9, 0);
    fiend->SetCost(cost);
    fiend->SetTarget(game.kernel.GetWorld());
    ASSERT_TRUE(game.Cast(fiend.get()));
    const int rise = bound->GetMaxHitPoints() - before;
    ASSERT_GT(rise, 0);
    EXPECT_EQ(bound->GetHitPoints(), std::min(1 + rise, bound->GetMaxHitPoints()));
}

TEST_F(FrostvaleBodyTest, TheVisionaryNeverAttacksAndItsComradesShootBetter) {
    CGroup* group = game.Group(game.Red(), 4, 4, 1, 2);
    std::vector<QVCreature*> all = group->Walk();
    const int missile = all[1]->GetMissile();
    EXPECT_FALSE(
        game.CastOn(820, game.Red(), game.Group(game.Blue(), 8, 8, 1)->GetFirstCreature()));
    ASSERT_TRUE(game.CastOn(820, game.Red(), all[0]));
    EXPECT_EQ(all[0]->GetMelee(), 0);
    EXPECT_EQ(all[0]->GetAttacksPerTurn(), 0);
    EXPECT_EQ(all[1]->GetMissile(), missile + 1);
    std::string tile;
    all[0]->FindSpell(820)->AlterRecruitTile(&tile);
    EXPECT_NE(tile.find("visionary"), std::string::npos) << tile;
}

TEST_F(FrostvaleBodyTest, AVisionQuestRenewsTheRecruitAndTakesItOffTheBoardAlone) {
    EXPECT_FALSE(game.CastOn(819, game.Red(), Recruit(game.Blue(), 8, 8)));
    CGroup* group = game.Group(game.Red(), 4, 4, 2);
    std::vector<QVCreature*> pair = group->Walk();
    QVCreature* seeker = pair[0];
    ASSERT_TRUE(game.CastOn(809, game.Red(), seeker));
    seeker->Ding(nullptr, nullptr, 1, 12);
    const int level = seeker->GetLevel();
    ASSERT_TRUE(game.CastOn(819, game.Red(), seeker));
    EXPECT_FALSE(seeker->FindSpell(809)) << "rejuvenated";
    EXPECT_EQ(seeker->GetWounds(), 0);
    CSpell* grown = seeker->FindSpell(4298);
    ASSERT_TRUE(grown);
    EXPECT_EQ(grown->GetIdentityNumber(), 819);
    EXPECT_TRUE(seeker->FindSpell(6)) << "Rite of Growth";
    // Off the board its group hears no level alteration; the helper gives +2.
    int raised = level;
    grown->AlterLevel(&raised);
    EXPECT_EQ(raised, level + 2);
    // Off the board in a group of its own; its mate stays on the square.
    EXPECT_NE(seeker->GetGroup(), game.At(4, 4)->GetGroup());
    ASSERT_TRUE(game.At(4, 4)->GetGroup());
    EXPECT_EQ(game.At(4, 4)->GetGroup()->GetFirstCreature(), pair[1]);
}

} // namespace
