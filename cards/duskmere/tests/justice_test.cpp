// The Duskmere Justice cards in a real game: cast through the kernel's cast
// path, turns run by the turn runner.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cards/duskmere/tests/relation_support.h"
#include "model/group_move.h"
#include "model/recruit_factory.h"
#include "model/rules_groups.h"
#include "model/rules_recruits.h"
#include "model/town.h"
#include "spells/mother_layers.h"
#include "spells/spell_registry.h"

namespace {

using namespace duskmere;
using qvtest::CardGame;

// Plays out the cards 536 to 542 on a small game and checks what they leave behind: relations
// between groups, altered values, refusals and log text. Most tests place groups, cast through
// CastOn and then either run whole turns or set off a single event by hand, such as a death, a
// wound or the start of a battle. The fixture finds the recruited groups by the helper numbers
// their creatures carry, 4209 for the pack and 4207 for the guardian. Where a card ends, the tests
// also look for leftovers on its partner, children or world.
struct JusticeTest : ::testing::Test {
    Headless headless;
    CardGame game;

    // Null when no group carries 4209. With several packs on the board it gives the first one
    // found, so a test with two packs has to tell them apart itself.
    CGroup* Pack() {
        std::vector<CGroup*> packs = GroupsWith(game, 4209);
        return packs.empty() ? nullptr : packs[0];
    }
    CGroup* Guard() {
        std::vector<CGroup*> guards = GroupsWith(game, 4207);
        return guards.empty() ? nullptr : guards[0];
    }
    // The deaths act at once: callers check what a broken relation did right after this call, with
    // no turn in between.
    static void KillAll(CGroup* group) {
        for (QVCreature* c : group->Walk()) c->Kick(nullptr, nullptr, 3);
    }
    // The spell hands its algorithm back through the pointer, which starts as null, so null means
    // that it set none. The group's first creature must carry the spell, as the result of
    // FindSpell is used unchecked.
    static BCustomTargetAlgorithm* AlgorithmOf(CGroup* group, int number) {
        QVCreature* first = group->GetFirstCreature();
        BCustomTargetAlgorithm* algorithm = nullptr;
        first->FindSpell(number)->AlterTargetAlgorithm(first, &algorithm);
        return algorithm;
    }
};

TEST_F(JusticeTest, EveryCardAndHelperAnswersItsNumberAndName) {
    struct Case {
        int number;
        const char* name;
    } cases[] = {{536, "Tindelhunden"},      {537, "Alabaster Guardian"}, {538, "Justicars"},
                 {539, "Talisman of Souls"}, {540, "Obeisance"},          {541, "Nemesis"},
                 {542, "Chamberlain"}};
    for (const Case& c : cases) {
        SpellRef spell(CreateSpell(c.number, game.Red()));
        ASSERT_TRUE(spell) << c.number;
        EXPECT_EQ(spell->GetNumber(), c.number);
        EXPECT_EQ(spell->GetName(), c.name);
    }
    // These two helpers can be created by number like the cards, unlike the ones in the next loop.
    for (int helper : {4250, 4248}) {
        SpellRef spell(CreateSpell(helper, game.Red()));
        ASSERT_TRUE(spell) << helper;
        EXPECT_EQ(spell->GetNumber(), helper);
    }
    // These are not registered as helpers and are built here through MakeRestoreOnlySpell; each
    // must still answer to its own number.
    for (int helper : {4207, 4208, 4209, 4210, 4201, 4211, 4205, 4206}) {
        EXPECT_FALSE(IsHelperRegistered(helper)) << helper;
        SpellRef spell(MakeRestoreOnlySpell(helper, game.Red()));
        ASSERT_TRUE(spell) << helper;
        EXPECT_EQ(spell->GetNumber(), helper);
    }
    // The recruit sides show as their cards.
    SpellRef ward(MakeRestoreOnlySpell(4208, game.Red()));
    // The ward's relation 4208 answers with 537, the number of the card that makes it.
    EXPECT_EQ(ward->GetIdentityNumber(), 537);
    EXPECT_TRUE(ward->GetEnchantFlag());
}

// Red casts on its own group, so the hunted group's enemy is blue and the change of controller can
// be seen.
TEST_F(JusticeTest, TindelhundenFliesHuntsAndServesTheHuntedGroupsEnemy) {
    CGroup* own = game.Group(game.Red(), 5, 5, 2);
    ASSERT_TRUE(game.CastOn(536, game.Red(), own));
    CGroup* pack = Pack();
    ASSERT_TRUE(pack);
    EXPECT_EQ(pack->CountLiving(), 2);
    for (QVCreature* hound : pack->Walk()) {
        EXPECT_EQ(hound->GetName(), "Tindelhund");
        EXPECT_TRUE(hound->HasWalkAbility(32));
    }
    // The caster's at once; the hunted group's enemy from the next pre-move
    // phase on.
    EXPECT_EQ(pack->GetController(), game.Red());
    CPoint before = pack->GetSquare()->GetPosition();
    // Position and distance are taken before the first turn, so the checks at the end span both
    // turns.
    const int start = pack->GetSquare()->DistanceSquaredTo(own->GetSquare());
    game.RunTurn();
    // The pack is looked up anew after the turn, so the assertion also catches a pack that has
    // gone.
    pack = Pack();
    ASSERT_TRUE(pack);
    EXPECT_EQ(pack->GetController(), game.Blue());
    BCustomTargetAlgorithm* algorithm = AlgorithmOf(pack, 4209);
    ASSERT_TRUE(algorithm);
    // The algorithm is prepared for this pack before it is asked about a square.
    algorithm->Prepare(pack);
    EXPECT_TRUE(algorithm->IsTarget(pack, own->GetSquare(), nullptr));
    // They close in on their prey.
    game.RunTurn();
    EXPECT_NE(pack->GetSquare()->GetPosition(), before);
    EXPECT_LT(pack->GetSquare()->DistanceSquaredTo(own->GetSquare()), start);
}

// Here the hunted group is blue's, so its enemy is the caster and the turn changes nothing.
TEST_F(JusticeTest, TindelhundenCastOnTheEnemyStaysTheCasters) {
    CGroup* enemy = game.Group(game.Blue(), 8, 8, 2);
    ASSERT_TRUE(game.CastOn(536, game.Red(), enemy));
    EXPECT_EQ(Pack()->GetController(), game.Red());
    game.RunTurn();
    ASSERT_TRUE(Pack());
    EXPECT_EQ(Pack()->GetController(), game.Red());
}

TEST_F(JusticeTest, InBattleTheHoundsWeakenTheEnemysWarRecruitsUntilItEnds) {
    CGroup* enemy = game.Group(game.Blue(), 8, 8, 2, 0, 32);
    MakeRecruitForGroup(enemy, game.At(8, 8), 1, 0x1000, 2);
    ASSERT_TRUE(game.CastOn(536, game.Red(), enemy));
    CGroup* pack = Pack();
    // The first two fighters come with the group, the recruit is the third; the checks below rely
    // on this order.
    std::vector<QVCreature*> fighters = enemy->Walk();
    ASSERT_EQ(fighters.size(), 3u);
    std::vector<int> melee, missile;
    // The values before the battle are kept per fighter, as the expected ones are reckoned from
    // them.
    for (QVCreature* c : fighters) {
        melee.push_back(c->GetMelee());
        missile.push_back(c->GetMissile());
    }
    // The battle is staged by hand: both groups are made opponents before the hounds are told that
    // combat begins, and no turn is run.
    pack->SetOpponent(enemy);
    enemy->SetOpponent(pack);
    for (QVCreature* hound : pack->Walk()) hound->FindSpell(4209)->OnBeginCombat();
    CSpell* mother = pack->GetFirstCreature()->FindSpell(4201);
    ASSERT_TRUE(mother);
    // Each hound's mother weakens them by one.
    const int hounds = pack->CountLiving();
    ASSERT_EQ(hounds, 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(fighters[i]->FindSpell(4211));
        // The loss adds up over the hounds but stops at zero: with two hounds a melee of 3 becomes
        // 1, and a melee of 1 becomes 0.
        EXPECT_EQ(fighters[i]->GetMelee(), std::max(melee[i] - hounds, 0)) << i;
        EXPECT_EQ(fighters[i]->GetMissile(), std::max(missile[i] - hounds, 0)) << i;
    }
    // The Body swordsman is not War: unaltered.
    EXPECT_EQ(fighters[2]->GetMelee(), melee[2]);
    // The battle's end ends the mothers and their children.
    for (QVCreature* hound : pack->Walk())
        if (CSpell* m = hound->FindSpell(4201)) m->OnEndCombat();
    pack->SetOpponent(nullptr);
    enemy->SetOpponent(nullptr);
    for (std::size_t i = 0; i < fighters.size(); ++i) {
        EXPECT_EQ(fighters[i]->FindSpell(4211), nullptr) << i;
        EXPECT_EQ(fighters[i]->GetMelee(), melee[i]) << i;
    }
}

// Two hunts run side by side, so that the relation can be broken once from the prey's end and once
// from the hounds'.
TEST_F(JusticeTest, TheHuntAndTheHoundsEndTogether) {
    CGroup* first = game.Group(game.Blue(), 8, 8, 2);
    CGroup* second = game.Group(game.Blue(), 3, 8, 2);
    ASSERT_TRUE(game.CastOn(536, game.Red(), first));
    ASSERT_TRUE(game.CastOn(536, game.Red(), second));
    std::vector<CGroup*> packs = GroupsWith(game, 4209);
    ASSERT_EQ(packs.size(), 2u);
    // The order of the packs is not relied on; the partner named by the relation tells which pack
    // hunts the first group.
    CGroup* firstPack = Relations(packs[0], 4209)[0]->GetPartner() == first ? packs[0] : packs[1];
    CGroup* secondPack = firstPack == packs[0] ? packs[1] : packs[0];
    // The hounds are listed while they live, so that each can be checked after its prey has died.
    std::vector<QVCreature*> hounds = firstPack->Walk();
    KillAll(first);
    for (QVCreature* h : hounds) EXPECT_FALSE(h->IsAlive());
    // The other direction: once the hounds are dead, the prey must lose its mark 4210.
    KillAll(secondPack);
    for (QVCreature* c : second->Walk()) EXPECT_EQ(c->FindSpell(4210), nullptr);
    // The turn collects the dead without trouble.
    game.RunTurn();
}

// The mark bars a further cast by either player, not just by the one who cast the first.
TEST_F(JusticeTest, ASecondTindelhundenOnAMarkedGroupIsRefused) {
    CGroup* enemy = game.Group(game.Blue(), 8, 8, 2);
    ASSERT_TRUE(game.CastOn(536, game.Red(), enemy));
    EXPECT_FALSE(game.CastOn(536, game.Red(), enemy));
    EXPECT_FALSE(game.CastOn(536, game.Blue(), enemy));
    EXPECT_EQ(GroupsWith(game, 4209).size(), 1u);
}

TEST_F(JusticeTest, AlabasterGuardianIsRefusedWhereItCannotGuard) {
    CGroup* enemy = game.Group(game.Blue(), 8, 8, 1);
    EXPECT_FALSE(game.CastOn(537, game.Red(), enemy));
    // Inside a structure.
    game.At(3, 3)->TakeStructure(std::make_unique<CTown>(game.At(3, 3), game.Red(), 0, 0));
    // The group is red's own, as in the cast that succeeds below; what differs is the town on its
    // square.
    EXPECT_FALSE(game.CastOn(537, game.Red(), game.Group(game.Red(), 3, 3, 1)));
    CGroup* guarded = game.Group(game.Red(), 5, 5, 1);
    ASSERT_TRUE(game.CastOn(537, game.Red(), guarded));
    EXPECT_FALSE(game.CastOn(537, game.Red(), guarded));
    // No free square around.
    CGroup* crowded = game.Group(game.Red(), 8, 3, 1);
    // Only the four straight neighbours are filled. The test puts nothing on the diagonal squares,
    // and the cast is still refused, so a free diagonal does not help.
    for (CPoint p : {CPoint{7, 3}, CPoint{9, 3}, CPoint{8, 2}, CPoint{8, 4}})
        game.Group(game.Blue(), p.x, p.y, 1);
    EXPECT_FALSE(game.CastOn(537, game.Red(), crowded));
    // Of all the casts above one succeeded, so the refused ones must have left no guardian behind.
    EXPECT_EQ(GroupsWith(game, 4207).size(), 1u);
}

TEST_F(JusticeTest, TheGuardianKeepsToItsWard) {
    CGroup* ward = game.Group(game.Red(), 5, 5, 2);
    ASSERT_TRUE(game.CastOn(537, game.Red(), ward));
    CGroup* guard = Guard();
    ASSERT_TRUE(guard);
    // Beside its ward the guardian is left to its player; it turns into a bot only while it has to
    // catch up.
    EXPECT_FALSE(guard->IsBot());
    // The ward goes two squares away; the guardian follows by itself.
    CompleteGroupMoveTo(ward, game.At(5, 6));
    game.RunTurn();
    CompleteGroupMoveTo(ward, game.At(5, 7));
    game.RunTurn();
    CompleteGroupMoveTo(ward, game.At(5, 8));
    game.RunTurn();
    EXPECT_EQ(ward->GetSquare(), game.At(5, 8));
    // A squared distance of 1 is a straight neighbour and 2 a diagonal one (1 + 1), while two
    // squares in line give 4. The guardian gets up to three more turns to come beside its ward,
    // and must be a bot for as long as it is not.
    for (int turn = 0; turn < 3 && guard->GetSquare()->DistanceSquaredTo(ward->GetSquare()) > 2;
         ++turn) {
        EXPECT_TRUE(guard->IsBot());
        game.RunTurn();
    }
    EXPECT_LE(guard->GetSquare()->DistanceSquaredTo(ward->GetSquare()), 2);
    EXPECT_FALSE(guard->IsBot());
}

TEST_F(JusticeTest, TheWardsDeathFreesTheGuardianAfterHelper4260) {
    CGroup* ward = game.Group(game.Red(), 5, 5, 1);
    ASSERT_TRUE(game.CastOn(537, game.Red(), ward));
    CGroup* guard = Guard();
    // The capture has to start before the kill, as the lines looked for are written during it.
    qvtest::LogCapture log(5);
    KillAll(ward);
    const std::string text = log.Text();
    std::size_t helper = text.find("[<4260>]");
    ASSERT_NE(helper, std::string::npos) << text;
    EXPECT_NE(text.find(": Dispels."), std::string::npos);
    EXPECT_EQ(guard->GetFirstCreature()->FindSpell(4207), nullptr);
    // The guardian survives its ward: the relation 4207 is gone and 4260 stands on it instead.
    EXPECT_TRUE(guard->GetFirstCreature()->FindSpell(4260));
    EXPECT_FALSE(guard->IsBot());
}

TEST_F(JusticeTest, JusticarsClearTheSquareTheGroupEnters) {
    CGroup* group = game.Group(game.Red(), 5, 5, 2);
    ASSERT_TRUE(game.CastOn(194, game.Blue(), game.At(5, 6)));
    // Blue's spell must really lie on the square first, or its absence at the end would prove
    // nothing.
    ASSERT_TRUE(game.At(5, 6)->FindSpell(194));
    ASSERT_TRUE(game.CastOn(538, game.Red(), group));
    CompleteGroupMoveTo(group, game.At(5, 6));
    game.RunTurn();
    EXPECT_EQ(game.At(5, 6)->GetGroup(), group);
    EXPECT_EQ(game.At(5, 6)->FindSpell(194), nullptr);
}

// The talisman adds nothing when cast; only Alterations that come after it count, at two hit
// points each.
TEST_F(JusticeTest, TalismanOfSoulsGrowsWithEveryLaterAlteration) {
    CGroup* group = game.Group(game.Red(), 5, 5, 1);
    QVCreature* bearer = group->GetFirstCreature();
    const int max = bearer->GetMaxHitPoints();
    ASSERT_TRUE(game.CastOn(539, game.Red(), bearer));
    EXPECT_EQ(bearer->GetMaxHitPoints(), max);
    // The bearer is wounded first, to show that current hit points rise with the maximum but the
    // wound stays. A bearer 3 short of its maximum would still be 3 short after both Alterations,
    // with each value 4 higher.
    bearer->Ding(nullptr, nullptr, 5, 8);
    const int hurt = bearer->GetHitPoints();
    ASSERT_TRUE(game.CastOn(78, game.Red(), bearer));
    EXPECT_EQ(bearer->GetMaxHitPoints(), max + 2);
    EXPECT_EQ(bearer->GetHitPoints(), hurt + 2);
    ASSERT_TRUE(game.CastOn(129, game.Red(), bearer));
    EXPECT_EQ(bearer->GetMaxHitPoints(), max + 4);
    EXPECT_EQ(bearer->GetHitPoints(), hurt + 4);
    // A Conjuration is not counted.
    ASSERT_TRUE(game.CastOn(542, game.Red(), bearer));
    EXPECT_EQ(bearer->GetMaxHitPoints(), max + 4);
}

TEST_F(JusticeTest, ObeisanceRaisesItsBearerOverItsMates) {
    CGroup* group = game.Group(game.Red(), 5, 5, 4);
    std::vector<QVCreature*> members = group->Walk();
    const int level = members[0]->GetLevel();
    CSpell* obeisance = game.CastOn(540, game.Red(), members[0]);
    ASSERT_TRUE(obeisance);
    // One level for each mate: four members leave three mates, so the bearer gains three.
    EXPECT_EQ(members[0]->GetLevel(), level + 3);
    for (int i = 1; i < 4; ++i) EXPECT_EQ(members[i]->GetLevel(), 0) << i;
    // One Obeisance in the group bars a second, even on another member.
    EXPECT_FALSE(game.CastOn(540, game.Red(), members[2]));
    // One mate fewer, one level fewer.
    members[3]->Kick(nullptr, nullptr, 3);
    EXPECT_EQ(members[0]->GetLevel(), level + 2);
    // The children end with it.
    obeisance->Expire();
    // Both the bearer's gain and the mates' loss must be undone, so every remaining member is back
    // at the starting level.
    for (QVCreature* c : group->Walk()) {
        EXPECT_EQ(c->FindSpell(4205), nullptr);
        EXPECT_EQ(c->GetLevel(), level);
    }
}

TEST_F(JusticeTest, NemesisArmoursItsBearerAndBansHeroSpells) {
    CGroup* group = game.Group(game.Red(), 5, 5, 1);
    QVCreature* bearer = group->GetFirstCreature();
    const int armour = bearer->GetArmor();
    CSpell* nemesis = game.CastOn(541, game.Red(), bearer);
    ASSERT_TRUE(nemesis);
    EXPECT_EQ(bearer->GetArmor(), armour + 1);
    // The ban is a child spell on the world, not on the bearer, which is why it reaches both
    // players' casts.
    CSpell* child = game.kernel.GetWorld()->FindSpell(4206);
    ASSERT_TRUE(child);
    for (CPlayer* caster : {game.Red(), game.Blue()}) {
        // The spell is of no hero card; its type is simply set to hero, so the refusal must come
        // from the type.
        SpellRef hero(MakeRestoreOnlySpell(4206, caster));
        hero->SetSpellType(CSpell::kHero);
        ReasonList reasons;
        // The ban answers 4 and gives its own name as the only reason; the plain spell below gets
        // 5 and is let through.
        EXPECT_EQ(child->OnAllowEnchant(hero.get(), &reasons), 4);
        ASSERT_EQ(reasons.size(), 1u);
        EXPECT_EQ(reasons[0], child->GetName());
    }
    SpellRef plain(CreateSpell(78, game.Blue()));
    EXPECT_EQ(child->OnAllowEnchant(plain.get(), nullptr), 5);
    // A legend of either player is refused while it lasts.
    CGroup* redDeath = game.Group(game.Red(), 3, 5, 1, 0, 128);
    CGroup* blueDeath = game.Group(game.Blue(), 8, 5, 1, 0, 128);
    EXPECT_FALSE(game.CastOn(416, game.Red(), redDeath));
    EXPECT_FALSE(game.CastOn(416, game.Blue(), blueDeath));
    // Ending the card must take its child off the world too. Blue's cast, refused a moment ago on
    // the same group, then succeeds.
    nemesis->Expire();
    EXPECT_EQ(game.kernel.GetWorld()->FindSpell(4206), nullptr);
    EXPECT_EQ(bearer->GetArmor(), armour);
    EXPECT_TRUE(game.CastOn(416, game.Blue(), blueDeath));
}

// The house goes to the attackers' group when it is made; the flag says whether the log must then
// name Cleansing Light.
struct ChamberlainCase {
    int attackerHouse;
    bool light;
};

class ChamberlainTest : public JusticeTest,
                        public ::testing::WithParamInterface<ChamberlainCase> {};

TEST_P(ChamberlainTest, TheFirstWoundEndsItAndWithdrawsTheGroup) {
    CGroup* group = game.Group(game.Red(), 5, 5, 2);
    CGroup* attackers = game.Group(game.Blue(), 5, 6, 1, 0, GetParam().attackerHouse);
    // The recruit joins as the second member and strikes the blow in both cases, so the outcome
    // can differ only through the group it stands in.
    MakeRecruitForGroup(attackers, game.At(5, 6), 1, 0x1000, 1);
    QVCreature* bearer = group->GetFirstCreature();
    CSpell* chamberlain = game.CastOn(542, game.Red(), bearer);
    ASSERT_TRUE(chamberlain);
    // The reference keeps the card at hand after its bearer has dropped it, so that HasEnded can
    // still be asked.
    SpellRef hold(chamberlain);
    group->SetOpponent(attackers);
    attackers->SetOpponent(group);
    qvtest::LogCapture log(5);
    QVCreature* attacker = attackers->CreatureAt(1);
    bearer->Ding(attacker, nullptr, 1, 8);
    const std::string text = log.Text();
    // Compares two truths, so the log must name the light in the one case and must not in the
    // other.
    EXPECT_EQ(text.find("[Cleansing Light]") != std::string::npos, GetParam().light) << text;
    EXPECT_TRUE(chamberlain->HasEnded());
    EXPECT_EQ(bearer->FindSpell(542), nullptr);
    // The whole group gets 4267, not just the wounded bearer.
    for (QVCreature* c : group->Walk()) EXPECT_TRUE(c->FindSpell(4267)) << text;
    // Without an attacker nothing happens.
    CSpell* second = game.CastOn(542, game.Red(), group->CreatureAt(1));
    ASSERT_TRUE(second);
    group->CreatureAt(1)->Ding(nullptr, nullptr, 1, 8);
    EXPECT_FALSE(second->HasEnded());
}

// The same wound is played twice: attackers of house 32 bring the light, those of house 1 do not.
// The card ends in both.
INSTANTIATE_TEST_SUITE_P(AttackerGroups, ChamberlainTest,
                         ::testing::Values(ChamberlainCase{32, true}, ChamberlainCase{1, false}));

} // namespace
