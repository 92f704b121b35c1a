// The Justice cards in a real game: cast through the kernel's cast path,
// turns run by the turn runner.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cards/ambervale_i/tests/town_support.h"
#include "cards/ambervale_i/tests/virtue_support.h"
#include "model/group_move.h"
#include "model/model_rules.h"
#include "model/recruit_factory.h"
#include "model/rules_groups.h"
#include "model/vocabulary.h"
#include "spells/spell.h"
#include "spells/spell_layers.h"
#include "spells/spell_registry.h"
#include "testsupport/card_game.h"

namespace {

using namespace virtue;
using qvtest::CardGame;

// These are bit flags and are combined with |, so a piercing melee hit is 1 | 8, which is 9.
constexpr int kMelee = 1, kMissile = 2, kPierce = 8;

struct JusticeTest : ::testing::Test {
    HeadlessBoxes boxes;
    CardGame game;
    // A Justice card of the player held in hand, costing first and second
    // of the Justice pair.
    SpellRef InHand(CPlayer* owner, int first, int second) {
        // Any card would do as a carrier: its cost is replaced just below, so the tests know the
        // exact numbers, and it is put in the hand without being cast.
        SpellRef spell(CreateSpell(78, owner));
        CSpellCost cost;
        cost.Set(HouseIndexFromBit(16), first, second);
        spell->SetCost(cost);
        spell->SetState(CSpell::kInHand);
        return spell;
    }
    // Reads the first mana of the pair that belongs to the cost's own house, the part the Codex
    // lowers.
    static int First(const CSpellCost& c) { return c.GetCount(HouseManaPair(c.GetHouse()).first); }
};

TEST_F(JusticeTest, EveryCardAndHelperAnswersItsNumberAndName) {
    struct Case {
        int number;
        const char* name;
    } cases[] = {{129, "Codex of Order"},   {131, "Dracha's Sphere"}, {177, "Golem"},
                 {359, "Intercession"},     {78, "Minion of Order"},  {67, "Obsidian Dragon"},
                 {189, "Parted Sea"},       {23, "Pyrrhic Victory"},  {147, "Restoration"},
                 {115, "Retribution"},      {702, "Second Chance"},   {34, "Sentinel"},
                 {122, "Spawn of Toganni"}, {296, "True Aim"}};
    for (const Case& c : cases) {
        SpellRef spell(CreateSpell(c.number, game.Red()));
        ASSERT_TRUE(spell) << c.number;
        EXPECT_EQ(spell->GetNumber(), c.number);
        EXPECT_EQ(spell->GetName(), c.name);
    }
    for (int helper : {4149, 4150, 4152}) {
        SpellRef spell(CreateSpell(helper, game.Red()));
        ASSERT_TRUE(spell) << helper;
        EXPECT_EQ(spell->GetNumber(), helper);
    }
    SpellRef scale(CreateSpell(4152, game.Red()));
    // The helper has its own number, 4152, but identifies itself by 67, the number of the Obsidian
    // Dragon that casts it.
    EXPECT_EQ(scale->GetIdentityNumber(), 67);
    EXPECT_TRUE(scale->GetEnchantFlag());
    EXPECT_TRUE(scale->IsStackable());
    SpellRef dragonWalk(CreateSpell(4150, game.Red()));
    // 4150 sits on the dragon itself and, unlike 4152, is not flagged as an enchantment.
    EXPECT_FALSE(dragonWalk->GetEnchantFlag());
    SpellRef dragon(CreateSpell(67, game.Red()));
    EXPECT_EQ(dragon->GetHelperId(), 4152);
}

TEST_F(JusticeTest, CodexOfOrderLowersTheOwnersJusticeCostsOnly) {
    CGroup* group = game.Group(game.Red(), 4, 4, 1);
    SpellRef mine = InHand(game.Red(), 2, 1);
    SpellRef poor = InHand(game.Red(), 0, 2);
    SpellRef theirs = InHand(game.Blue(), 2, 1);
    ASSERT_EQ(First(mine->GetEffectiveCost()), 2);

    game.ui.Clear();
    CSpell* codex = game.CastOn(129, game.Red(), group->GetFirstCreature());
    ASSERT_TRUE(codex);
    SpellRef held(codex);
    // The display is refreshed once when the Codex arrives and once more when it ends, so the
    // count since Clear goes from 1 to 2.
    EXPECT_EQ(game.ui.Count("RefreshGroupBar"), 1);
    CSpellCost lowered = mine->GetEffectiveCost();
    EXPECT_EQ(First(lowered), 1);
    // 2 and 1 make 3; with one off the first part it is 1 and 1, so the total is 2.
    EXPECT_EQ(lowered.Total(), 2);
    // A sphere at 0 stays at 0; the opponent's costs are untouched.
    EXPECT_EQ(poor->GetEffectiveCost().Total(), 2);
    EXPECT_EQ(First(theirs->GetEffectiveCost()), 2);

    codex->Expire();
    // The card in hand was never changed: its effective cost is worked out when asked for, so it
    // returns to 2 once the Codex has ended.
    EXPECT_EQ(First(mine->GetEffectiveCost()), 2);
    EXPECT_EQ(game.ui.Count("RefreshGroupBar"), 2);
}

TEST_F(JusticeTest, DrachasSphereFliesAndShrugsOffMissiles) {
    CGroup* group = game.Group(game.Red(), 4, 4, 2);
    // No swordsmen and one archer, so the first creature is the one that shoots.
    CGroup* blue = game.Group(game.Blue(), 4, 5, 0, 1);
    ASSERT_TRUE(game.CastOn(131, game.Red(), group));
    QVCreature* archer = blue->GetFirstCreature();
    for (QVCreature* c : Creatures(group)) {
        EXPECT_TRUE(c->HasWalkAbility(32));
        // The card was cast on the group, and each creature must carry the spell itself.
        CSpell* sphere = c->FindSpell(131);
        ASSERT_TRUE(sphere);
        // Each value starts at 3 and is changed in place. A plain missile hit drops to 2; a melee
        // hit stays 3, and so does a missile hit that also has the bit 4, so the flags must match
        // exactly and not merely include the missile bit.
        int missile = 3, melee = 3, plain = 3;
        sphere->AlterDamageTaken(archer, &missile, kMissile);
        sphere->AlterDamageTaken(archer, &melee, kMelee);
        sphere->AlterDamageTaken(archer, &plain, kMissile | 4);
        EXPECT_EQ(missile, 2);
        EXPECT_EQ(melee, 3);
        EXPECT_EQ(plain, 3);
    }
}

TEST_F(JusticeTest, IntercessionRefusesEverySpellForTwoTurns) {
    SpellRef intercession(CreateSpell(359, game.Red()));
    // The SpellRef made before the cast keeps the spell readable after its second turn, when it
    // has ended.
    ASSERT_TRUE(game.Cast(intercession.get()));
    SpellRef other(CreateSpell(78, game.Blue()));
    ReasonList reasons;
    EXPECT_EQ(intercession->OnAllowEnchant(other.get(), &reasons), 4);
    // The refused player gets the card's name as the reason, and it must be the only entry.
    EXPECT_EQ(reasons, ReasonList{"Intercession"});
    game.RunTurn();
    EXPECT_FALSE(intercession->HasEnded());
    game.RunTurn();
    EXPECT_TRUE(intercession->HasEnded());
}

TEST_F(JusticeTest, MinionOfOrderOnceAndTrueAimStacksOnArchersOnly) {
    CGroup* group = game.Group(game.Red(), 4, 4, 1, 1);
    QVCreature* swordsman = group->GetFirstCreature();
    QVCreature* archer = swordsman->GetNext();
    int level = swordsman->GetLevel();
    ASSERT_TRUE(game.CastOn(78, game.Red(), swordsman));
    EXPECT_EQ(swordsman->GetLevel(), level + 1);
    // A second Minion of Order is refused while the first is still on the creature.
    EXPECT_FALSE(game.CastOn(78, game.Red(), swordsman));

    int missile = archer->GetMissile();
    EXPECT_FALSE(game.CastOn(296, game.Red(), swordsman));
    ASSERT_TRUE(game.CastOn(296, game.Red(), archer));
    ASSERT_TRUE(game.CastOn(296, game.Red(), archer));
    // Each of the two casts adds 1, so True Aim stacks where Minion of Order does not.
    EXPECT_EQ(archer->GetMissile(), missile + 2);
}

TEST_F(JusticeTest, ObsidianDragonArmsTheRecruitsOfTheGroupItFought) {
    ASSERT_TRUE(game.CastOn(67, game.Red(), game.At(4, 4)));
    CGroup* dragons = GroupOnSquare(game.At(4, 4), game.Red());
    ASSERT_TRUE(dragons);
    QVCreature* dragon = dragons->GetFirstCreature();
    ASSERT_TRUE(dragon->FindSpell(4150));
    EXPECT_TRUE(dragon->HasWalkAbility(4));
    EXPECT_TRUE(dragon->HasWalkAbility(16));

    // A mixed enemy: two recruits, then a monster.
    CGroup* blue = game.Group(game.Blue(), 4, 5, 1, 1);
    // The monster forms a group of its own on another square, so the two kinds of enemy can be
    // fought one after the other with the same dragon.
    ASSERT_TRUE(game.CastOn(64, game.Blue(), game.At(5, 5)));
    CGroup* iron = GroupOnSquare(game.At(5, 5), game.Blue());
    ASSERT_TRUE(iron);
    std::vector<QVCreature*> c = Creatures(blue);
    int armour = c[0]->GetArmor();

    // Outside a battle the death casts nothing.
    CSpell* death = dragon->FindSpell(4150);
    // The death hook is called directly while the dragon still lives. Without a battle there is no
    // enemy group, so naming a killer is not enough to cast anything.
    death->OnDies(c[0]);
    EXPECT_EQ(CountWithSpell(blue, 4152), 0);

    // Recruits only, once each.
    Fight(dragons, iron);
    death->OnDies(iron->GetFirstCreature());
    EXPECT_EQ(CountWithSpell(iron, 4152), 0);
    // The dragon's opponent is now the recruit group, so the real death below must arm both of
    // them, not only the killer c[1].
    Fight(dragons, blue);
    KillAll(dragons, c[1]);
    EXPECT_EQ(CountWithSpell(blue, 4152), 2);
    EXPECT_EQ(c[0]->GetArmor(), armour + 1);
    EXPECT_EQ(c[0]->FindSpell(4152)->GetOwner(), game.Red());
    // A repeated call must not arm them again. 4152 is stackable, so the unchanged armour shows
    // that no second cast took place.
    death->OnDies(c[1]);
    EXPECT_EQ(c[0]->GetArmor(), armour + 1);
}

// A square spell that makes its square Water.
class OtherWater : public ESpell<CSpell, 4, 16> {
public:
    explicit OtherWater(CPlayer* owner) : ESpell(owner) {}
    // Different from 4100, the number under which the ordinary Water spell is found on the square,
    // so a search for that number does not find this one.
    int GetNumber() const override { return 4099; }
    int GetTerrainKind() const override { return 2; }
};

struct PartedSeaTest : JusticeTest {
    PartedSeaTest() {
        // Terrain kind 2 is Water. It is laid in the constructor, so every Parted Sea test starts
        // with the same wet square.
        AddTerrainToSquare(game.At(5, 5), 2, nullptr, false, true);
        sea = game.At(5, 5);
    }
    CSquare* sea = nullptr;
};

TEST_F(PartedSeaTest, OnlyOnWaterAndAFriendlyGroupIsNeverDrowned) {
    EXPECT_FALSE(game.CastOn(189, game.Red(), game.At(3, 3)));
    CSpell* parted = game.CastOn(189, game.Red(), sea);
    ASSERT_TRUE(parted);
    SpellRef held(parted);
    CGroup* red = game.Group(game.Red(), 5, 4, 2);
    CompleteGroupMoveTo(red, sea);
    game.RunTurn();
    EXPECT_EQ(red->GetSquare(), sea);
    EXPECT_EQ(Living(red), 2);
    // A second turn spent on the square, so that staying there is checked as well as entering.
    game.RunTurn();
    EXPECT_EQ(Living(red), 2);
    EXPECT_FALSE(parted->HasEnded());
}

TEST_F(PartedSeaTest, AnEnemyGroupEnteringDrownsAndTheSeaCloses) {
    CSpell* parted = game.CastOn(189, game.Red(), sea);
    ASSERT_TRUE(parted);
    SpellRef held(parted);
    CGroup* blue = game.Group(game.Blue(), 5, 4, 2);
    CompleteGroupMoveTo(blue, sea);
    game.RunTurn();
    // Drowned: the group has left the board.
    EXPECT_EQ(GroupOnSquare(sea, game.Blue()), nullptr);
    // The group is not on its starting square either, so it was really drowned and not just
    // stopped from entering.
    EXPECT_EQ(GroupOnSquare(game.At(5, 4), game.Blue()), nullptr);
    EXPECT_TRUE(parted->HasEnded());
}

TEST_F(PartedSeaTest, WithoutAWaterSpellItShowsItsEffectAndStays) {
    CSpell* parted = game.CastOn(189, game.Red(), sea);
    ASSERT_TRUE(parted);
    SpellRef held(parted);
    // Water of another kind of spell than the Water terrain.
    auto* other = new OtherWater(game.Red());
    other->SetTarget(sea);
    ASSERT_TRUE(game.Cast(other));
    // The Water terrain laid by the fixture. It may only be ended after the other water spell is
    // in place, so that the square is Water throughout and Parted Sea keeps its ground.
    CSpell* water = sea->FindSpell(4100);
    ASSERT_TRUE(water);
    water->ExpireNow();
    // Everything below depends on this: the square is still Water, but no longer through spell
    // 4100.
    ASSERT_EQ(sea->GetTerrainKind(), 2);
    CGroup* blue = game.Group(game.Blue(), 5, 4, 1);
    CompleteGroupMoveTo(blue, sea);
    game.ui.Clear();
    game.RunTurn();
    EXPECT_EQ(blue->GetSquare(), sea);
    // The enemy enters and lives, though the same entry drowned blue in the test above: the card
    // shows itself but finds no Water spell to close the sea with.
    EXPECT_EQ(Living(blue), 1);
    EXPECT_GE(game.ui.Count("ShowSpellZoom"), 1);
    EXPECT_FALSE(parted->HasEnded());
}

TEST_F(PartedSeaTest, AGroupLeavesOnlyTowardsASquareItCouldEnterWithoutTheGrant) {
    CSpell* parted = game.CastOn(189, game.Red(), sea);
    ASSERT_TRUE(parted);
    AddTerrainToSquare(game.At(5, 6), 2, nullptr, false, true);
    CGroup* red = game.Group(game.Red(), 5, 5, 1);
    EXPECT_EQ(parted->OnPlanEnter(red, game.At(5, 4)), 6);
    // The group stands on the parted square. Towards more Water on (5, 6) it gets 1, and towards
    // dry ground on (5, 4) it gets 6, so the card does not help a group to cross from one Water
    // square to the next.
    EXPECT_EQ(parted->OnPlanExit(red, game.At(5, 6)), 1);
    EXPECT_EQ(parted->OnPlanExit(red, game.At(5, 4)), 6);
    // The grant is back after each question.
    EXPECT_TRUE(red->GetFirstCreature()->HasWalkAbility(2));
}

TEST_F(JusticeTest, PyrrhicVictoryTakesTheOpponentWithItsLastDeathInBattle) {
    CGroup* red = game.Group(game.Red(), 4, 4, 2);
    CGroup* blue = game.Group(game.Blue(), 4, 5, 3);
    ASSERT_TRUE(game.CastOn(23, game.Red(), red));
    Fight(red, blue);
    std::vector<QVCreature*> r = Creatures(red);
    // The first death changes nothing because r[1] still lives. Only the second, which empties the
    // group, takes all three opponents.
    r[0]->Kick(blue->GetFirstCreature(), nullptr, 3);
    EXPECT_EQ(Living(blue), 3);
    r[1]->Kick(blue->GetFirstCreature(), nullptr, 3);
    EXPECT_EQ(Living(blue), 0);
}

TEST_F(JusticeTest, PyrrhicVictoryDoesNothingOutsideABattle) {
    CGroup* red = game.Group(game.Red(), 4, 4, 1);
    CGroup* blue = game.Group(game.Blue(), 4, 5, 2);
    ASSERT_TRUE(game.CastOn(23, game.Red(), red));
    // The whole group dies, but without a Fight call there is no opponent to take along, so the
    // neighbouring blue group is untouched.
    KillAll(red, nullptr);
    EXPECT_EQ(Living(blue), 2);
}

TEST_F(JusticeTest, TwoPyrrhicVictoriesEndTheExchange) {
    CGroup* red = game.Group(game.Red(), 4, 4, 1);
    CGroup* blue = game.Group(game.Blue(), 4, 5, 2);
    CSpell* mine = game.CastOn(23, game.Red(), red);
    ASSERT_TRUE(mine);
    // Both groups carry the card, so each one's last death could set off the other.
    ASSERT_TRUE(game.CastOn(23, game.Blue(), blue));
    SpellRef held(blue->GetFirstCreature()->FindSpell(23));
    Fight(red, blue);
    // Red's last death takes blue; blue's last death finds red gone.
    red->GetFirstCreature()->Kick(nullptr, nullptr, 3);
    // Getting here at all is part of the check: the two cards must not call each other without
    // end.
    EXPECT_EQ(Living(red), 0);
    EXPECT_EQ(Living(blue), 0);
}

TEST_F(JusticeTest, RestorationDispelsOnlyAFriendlyGroup) {
    CGroup* red = game.Group(game.Red(), 4, 4, 2);
    CGroup* blue = game.Group(game.Blue(), 4, 5, 1);
    // Blue's spell on red's creature: Restoration has to remove spells whoever cast them.
    ASSERT_TRUE(game.CastOn(78, game.Blue(), red->GetFirstCreature()));
    EXPECT_FALSE(game.CastOn(147, game.Red(), blue));
    ASSERT_TRUE(game.CastOn(147, game.Red(), red));
    EXPECT_EQ(red->GetFirstCreature()->FindSpell(78), nullptr);
}

TEST_F(JusticeTest, RetributionKillsTheFirstAttackerThatDoesDamage) {
    CGroup* red = game.Group(game.Red(), 4, 4, 1);
    CGroup* blue = game.Group(game.Blue(), 4, 5, 2);
    QVCreature* guarded = red->GetFirstCreature();
    std::vector<QVCreature*> b = Creatures(blue);
    CSpell* spell = game.CastOn(115, game.Red(), guarded);
    ASSERT_TRUE(spell);
    SpellRef held(spell);
    // All absorbed by armour: nothing.
    int armour = guarded->GetArmor();
    // With no armour there is nothing to absorb a hit, so this part is skipped. Otherwise the
    // damage equals the armour, for example 2 against 2, and nothing gets through.
    if (armour > 0) {
        guarded->Ding(b[0], nullptr, armour, kMelee);
        EXPECT_TRUE(b[0]->IsAlive());
        EXPECT_FALSE(spell->HasEnded());
    }
    // The piercing bit carries a single point past the armour, which makes this the first hit that
    // does damage.
    guarded->Ding(b[0], nullptr, 1, kMelee | kPierce);
    EXPECT_FALSE(b[0]->IsAlive());
    EXPECT_TRUE(spell->HasEnded());
    guarded->Ding(b[1], nullptr, 1, kMelee | kPierce);
    // The spell was used up on the first attacker, so the second one strikes unpunished.
    EXPECT_TRUE(b[1]->IsAlive());
}

TEST_F(JusticeTest, SecondChanceDispelsAndHealsFully) {
    CGroup* red = game.Group(game.Red(), 4, 4, 1);
    QVCreature* c = red->GetFirstCreature();
    ASSERT_TRUE(game.CastOn(78, game.Blue(), c));
    // One point less than the maximum, so the creature is wounded as far as possible but cannot
    // die before the card is cast.
    c->Ding(nullptr, nullptr, c->GetMaxHitPoints() - 1, 12);
    ASSERT_TRUE(game.CastOn(702, game.Red(), c));
    EXPECT_EQ(c->GetWounds(), 0);
    EXPECT_EQ(c->FindSpell(78), nullptr);
}

TEST_F(JusticeTest, SentinelHoldsTheMinionAndStopsMeleeOfFighters) {
    CGroup* red = game.Group(game.Red(), 4, 4, 1);
    CGroup* blue = game.Group(game.Blue(), 8, 8, 1, 1);
    QVCreature* guard = red->GetFirstCreature();
    std::vector<QVCreature*> b = Creatures(blue);
    // The move is ordered before the cast, so the next check shows that Sentinel cancels an order
    // already given; the plan question after it covers new orders.
    CompleteGroupMoveTo(red, game.At(4, 3));
    CSpell* sentinel = game.CastOn(34, game.Red(), guard);
    ASSERT_TRUE(sentinel);
    SpellRef held(sentinel);
    EXPECT_TRUE(red->GetMove()->Stays());
    EXPECT_EQ(sentinel->OnPlanMove(red, game.At(4, 3)), 4);
    // All four start at 3. Melee drops to 0 with or without the piercing bit, a missile keeps its
    // 3, and so does a melee hit that also has the bit 4.
    int melee = 3, missile = 3, pierce = 3, special = 3;
    sentinel->AlterDamageTaken(b[0], &melee, kMelee);
    sentinel->AlterDamageTaken(b[1], &missile, kMissile);
    sentinel->AlterDamageTaken(b[0], &pierce, kMelee | kPierce);
    sentinel->AlterDamageTaken(b[0], &special, kMelee | 4);
    EXPECT_EQ(melee, 0);
    EXPECT_EQ(missile, 3);
    EXPECT_EQ(pierce, 0);
    EXPECT_EQ(special, 3);
    // Three turns.
    for (int turn = 0; turn < 3; ++turn) game.RunTurn();
    EXPECT_TRUE(sentinel->HasEnded());

    // Never inside a structure.
    PlaceTestTown(game.At(6, 6), game.Red());
    CGroup* inside = game.Group(game.Red(), 6, 6, 1);
    EXPECT_FALSE(game.CastOn(34, game.Red(), inside->GetFirstCreature()));
}

TEST_F(JusticeTest, SpawnOfToganniAddsTwoJusticeNovices) {
    PlaceTestTown(game.At(6, 6), game.Red());
    CRecruitFactory* town = game.At(6, 6)->GetFactory();
    // Only the gain is checked, so the town's starting number does not matter.
    int before = town->NoviceCount();
    ASSERT_TRUE(game.CastOn(122, game.Red(), game.At(6, 6)));
    EXPECT_EQ(town->NoviceCount(), before + 2);
}

} // namespace

namespace {

TEST_F(JusticeTest, PyrrhicVictoryInARealBattle) {
    CGroup* red = game.Group(game.Red(), 4, 4, 1);
    CGroup* blue = game.Group(game.Blue(), 4, 5, 3);
    ASSERT_TRUE(game.CastOn(23, game.Red(), red));
    (void)blue;
    // Unlike the tests that set up a Fight by hand, this leaves the battle to the turn runner. One
    // red creature against three makes its death, and so the exchange, the expected course.
    game.RunTurn();
    // Both wiped out: both have left the board.
    EXPECT_EQ(GroupOnSquare(game.At(4, 4), game.Red()), nullptr);
    EXPECT_EQ(GroupOnSquare(game.At(4, 5), game.Blue()), nullptr);
}

} // namespace

namespace {

TEST_F(JusticeTest, GolemStandsBesideTheCastersStructureAndShrugsOffSwords) {
    EXPECT_FALSE(game.CastOn(177, game.Red(), game.At(5, 5)));
    PlaceTestTown(game.At(5, 6), game.Blue());
    // A structure beside the square is not enough; this one belongs to the opponent.
    EXPECT_FALSE(game.CastOn(177, game.Red(), game.At(5, 5)));
    // (6, 6) touches (5, 5) only at a corner, so a diagonal neighbour counts as beside.
    PlaceTestTown(game.At(6, 6), game.Red());
    ASSERT_TRUE(game.CastOn(177, game.Red(), game.At(5, 5)));
    CGroup* golems = GroupOnSquare(game.At(5, 5), game.Red());
    ASSERT_TRUE(golems);
    CSpell* skin = golems->GetFirstCreature()->FindSpell(4149);
    ASSERT_TRUE(skin);
    CGroup* blue = game.Group(game.Blue(), 8, 8, 1, 1);
    std::vector<QVCreature*> b = Creatures(blue);
    int sword = 3, arrow = 3;
    // A sword hit of 3 becomes 2, while an arrow keeps its 3.
    skin->AlterDamageTaken(b[0], &sword, kMelee);
    skin->AlterDamageTaken(b[1], &arrow, kMissile);
    EXPECT_EQ(sword, 2);
    EXPECT_EQ(arrow, 3);
}

} // namespace

namespace {

// Every Hope and Justice card cast in one game, then turns run.
TEST_F(JusticeTest, EveryHopeAndJusticeCardCastsAndTheTurnsRunOn) {
    CPlayer* red = game.Red();
    CPlayer* blue = game.Blue();
    CSquare* redTown = game.At(2, 5);
    CSquare* neutralTown = game.At(7, 2);
    PlaceTestTown(redTown, red);
    PlaceTestTown(neutralTown, game.Neutral());
    game.Group(red, 2, 5, 1, 1);
    AddTerrainToSquare(game.At(5, 8), 3, nullptr, false, true);
    AddTerrainToSquare(game.At(4, 7), 2, nullptr, false, true);
    int x = 3, y = 3;
    // A fresh red group for each card, on its own square in rows 3, 4 and 6.
    auto fresh = [&](CPlayer* owner) {
        CGroup* g = game.Group(owner, x, y, 1, 1);
        // Steps through x 3 to 8, then starts the next row: row 3, row 4, then row 6, leaving out
        // row 5, which holds the red town and the Golem. The 14 calls below fill rows 3 and 4 and
        // end on (4, 6), clear of the blue group on (6, 6).
        if (++x > 8) x = 3, y = y == 4 ? 6 : y + 1;
        return g;
    };
    struct Cast {
        int number;
        CSpell* spell;
    };
    std::vector<Cast> casts;
    // Results are only collected here, so one failed cast does not stop the others; the loop at
    // the end reports each failure by its number.
    auto on = [&](int number, CSpell* spell) { casts.push_back({number, spell}); };
    for (int number : {47, 300, 214, 110, 129, 78, 115, 702, 34})
        on(number, game.CastOn(number, red, fresh(red)->GetFirstCreature()));
    // True Aim needs an archer, which is the second creature of a fresh group.
    on(296, game.CastOn(296, red, fresh(red)->GetFirstCreature()->GetNext()));
    for (int number : {22, 131, 23, 147}) on(number, game.CastOn(number, red, fresh(red)));
    on(301, game.CastOn(301, red, game.Group(blue, 6, 6, 2)));
    on(64, game.CastOn(64, red, game.At(3, 8)));
    on(67, game.CastOn(67, red, game.At(4, 8)));
    on(194, game.CastOn(194, red, game.At(3, 7)));
    on(90, game.CastOn(90, red, game.At(5, 8)));
    // (5, 7) lies beside the Mountain laid on (5, 8), which Pegasus needs.
    on(318, game.CastOn(318, red, game.At(5, 7)));
    on(189, game.CastOn(189, red, game.At(4, 7)));
    // (3, 5) lies beside the red town on (2, 5), which the Golem needs.
    on(177, game.CastOn(177, red, game.At(3, 5)));
    for (int number : {154, 306, 28, 122}) on(number, game.CastOn(number, red, redTown));
    on(18, game.CastOn(18, red, neutralTown));
    on(118, game.CastOn(118, red, game.At(8, 7)));
    // Intercession refuses every later spell: it comes last.
    on(359, game.Cast(CreateSpell(359, red)));
    for (const Cast& c : casts) EXPECT_TRUE(c.spell) << c.number;
    // 14 casts on fresh groups, 8 on the blue group and single squares, 4 on the red town, then
    // Change of Heart, Bella's Sigil and Intercession: 29. A card added above must raise this
    // number.
    EXPECT_EQ(casts.size(), 29u);
    int turn = game.orders.turn;
    for (int i = 0; i < 3; ++i) game.RunTurn();
    // Measured from the turn before the loop, so it shows that all three turns ran through with
    // every lasting spell in play.
    EXPECT_EQ(game.orders.turn, turn + 3);
}

} // namespace
