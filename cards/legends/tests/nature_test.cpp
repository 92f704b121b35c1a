// The Nature legend cards in a real game: cast through the kernel's cast
// path, battles driven through the groups' events, turns run for real.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cards/ambervale_i/tests/virtue_support.h"
#include "cards/legends/nature_layers.h"
#include "foundation/randomizer.h"
#include "model/battle.h"
#include "model/board_choice.h"
#include "model/creation.h"
#include "model/monster_templates.h"
#include "model/rules_terrain.h"
#include "model/square_array.h"
#include "spells/event_codes.h"
#include "spells/mother_layers.h"
#include "spells/spell_registry.h"
#include "testsupport/card_game.h"

namespace {

using namespace virtue;
using qvtest::CardGame;

// Gives -1 for a spell without a child list, so a test can tell that case from a mother whose list
// is empty, which gives 0.
int ChildCount(CSpell* mother) {
    BChildList* list = ChildListOf(mother);
    return list ? static_cast<int>(list->Children().size()) : -1;
}

// Each test gets a fresh fixture. The boxes are declared before the game, so they are set up first
// and outlive it.
struct NatureLegendTest : ::testing::Test {
    HeadlessBoxes boxes;
    CardGame game;

    // A square card cast as a player's card is: with the default flags.
    CSpell* CastOnSquare(int number, CPlayer* owner, CSquare* square) {
        CSpell* spell = CreateSpell(number, owner);
        if (spell) spell->SetTarget(square);
        return game.Cast(spell, 7);
    }
    // Red's Diomesia on a group of two swordsmen and an archer at (4, 4).
    CGroup* HeroGroup() {
        // The group is returned even if the cast fails, because an ASSERT cannot be used in a
        // function that returns a value. A test that goes on to use the hero has to check Hero()
        // for null.
        CGroup* group = game.Group(game.Red(), 4, 4, 2, 1);
        EXPECT_TRUE(game.CastOn(450, game.Red(), group));
        return group;
    }
    // Finds the hero by its helper 4175 rather than by its place in the group; null when no
    // creature carries that helper.
    QVCreature* Hero(CGroup* group) {
        for (QVCreature* c : Creatures(group))
            if (c->FindSpell(4175)) return c;
        return nullptr;
    }
    // A running total, so tests compare two readings instead of expecting a fixed number.
    unsigned Draws() { return game.context.SharedRandomizer()->GetDrawCount(); }
};

// --- Diomesia.

TEST_F(NatureLegendTest, DiomesiasHeroAndItsGroupsSwordsmenFightWithoutMelee) {
    CGroup* group = game.Group(game.Red(), 4, 4, 2, 1);
    std::vector<QVCreature*> before = Creatures(group);
    // Both melee values are read before the cast, as the swordsmen's is gone afterwards.
    const int swordMelee = before[0]->GetMelee();
    const int archerMelee = before[2]->GetMelee();
    // Without a positive melee to begin with, the later check for zero or less would prove
    // nothing.
    ASSERT_GT(swordMelee, 0);
    ASSERT_TRUE(game.CastOn(450, game.Red(), group));
    std::vector<QVCreature*> cs = Creatures(group);
    // The cast adds one creature behind the three that were there, so the hero is at index 3.
    ASSERT_EQ(cs.size(), 4u);
    QVCreature* hero = cs[3];
    CSpell* helper = hero->FindSpell(4175);
    ASSERT_TRUE(helper);
    EXPECT_EQ(helper->GetSpellType(), 5);
    EXPECT_EQ(GetCreatureHouseBit(hero), 512);
    EXPECT_EQ(hero->GetKillState(), 3);
    EXPECT_TRUE(hero->FindSpell(4106));
    // Armour is set after the promotion, so nothing gives it back.
    EXPECT_EQ(hero->GetStats().armor, 0);
    // The child stays on the swordsmen, the hero among them; the archer's
    // copy is dropped.
    for (QVCreature* c : {cs[0], cs[1], hero}) {
        EXPECT_TRUE(c->FindSpell(4176));
        EXPECT_LE(c->GetMelee(), 0);
    }
    EXPECT_FALSE(cs[2]->FindSpell(4176));
    EXPECT_EQ(cs[2]->GetMelee(), archerMelee);
    // Two swordsmen and the hero make three; the archer's dropped copy must not stay in the
    // mother's list.
    EXPECT_EQ(ChildCount(helper), 3);
    // A full turn must neither end the helper nor add or drop children.
    game.RunTurn();
    EXPECT_FALSE(helper->HasEnded());
    EXPECT_EQ(CountWithSpell(group, 4176), 3);
    // Once per game.
    CGroup* blue = game.Group(game.Blue(), 8, 8, 1);
    // Another player with another group is refused too, so the limit belongs to the game and not
    // to the caster.
    EXPECT_FALSE(game.CastOn(450, game.Blue(), blue));
}

TEST_F(NatureLegendTest, EachBattleTakesTheEnemySwordsmensMeleeUntilItEnds) {
    CGroup* red = HeroGroup();
    QVCreature* hero = Hero(red);
    ASSERT_TRUE(hero);
    CGroup* blue = game.Group(game.Blue(), 4, 5, 2, 1);
    std::vector<QVCreature*> bs = Creatures(blue);
    const int melee = bs[0]->GetMelee();
    // The second pass shows that a new mother is made for each battle and that the first one left
    // nothing behind.
    for (int battle = 0; battle < 2; ++battle) {
        Fight(red, blue);
        // The events are sent by hand so that the state between the start and the end of a battle
        // can be looked at.
        red->SendEvent(ON_BEGIN_COMBAT);
        CSpell* mother = hero->FindSpell(4279);
        ASSERT_TRUE(mother) << battle;
        EXPECT_EQ(ChildCount(mother), 2);
        EXPECT_TRUE(bs[0]->FindSpell(4176));
        EXPECT_TRUE(bs[1]->FindSpell(4176));
        EXPECT_FALSE(bs[2]->FindSpell(4176));
        EXPECT_LE(bs[0]->GetMelee(), 0);
        // Keeps the mother alive after it leaves the hero, so that HasEnded can still be asked.
        SpellRef held(mother);
        red->SendEvent(ON_END_COMBAT);
        EXPECT_TRUE(mother->HasEnded());
        EXPECT_FALSE(hero->FindSpell(4279));
        EXPECT_EQ(CountWithSpell(blue, 4176), 0);
        EXPECT_EQ(bs[0]->GetMelee(), melee);
        // The hero's own children stay.
        EXPECT_EQ(CountWithSpell(red, 4176), 3);
    }
    // A whole battle ends with no mother left and the enemy as it was.
    Fight(red, blue);
    CBattle battle(nullptr, red, blue);
    game.kernel.SetBattle(&battle);
    EXPECT_TRUE(battle.RunToEnd());
    // The battle is a local object, so the kernel must let go of its pointer before the test
    // returns.
    game.kernel.SetBattle(nullptr);
    EXPECT_FALSE(hero->FindSpell(4279));
    EXPECT_EQ(CountWithSpell(blue, 4176), 0);
}

TEST_F(NatureLegendTest, ABattleMotherAgainstNoSwordsmenEndsAtOnce) {
    CGroup* red = HeroGroup();
    QVCreature* hero = Hero(red);
    // No swordsmen and two archers: the enemy has nobody who could keep a child.
    CGroup* blue = game.Group(game.Blue(), 4, 5, 0, 2);
    Fight(red, blue);
    red->SendEvent(ON_BEGIN_COMBAT);
    EXPECT_FALSE(hero->FindSpell(4279));
    EXPECT_EQ(CountWithSpell(blue, 4176), 0);
    // The end event now finds no battle mother, and the hero's own three children must come
    // through it untouched.
    red->SendEvent(ON_END_COMBAT);
    EXPECT_EQ(CountWithSpell(red, 4176), 3);
}

// --- Karillian Arrows.

TEST_F(NatureLegendTest, KarillianVenomCountsEveryHitAndStrikesEachRound) {
    CGroup* red = game.Group(game.Red(), 4, 4, 1, 1);
    // The first creature is the swordsman, on whom the card is refused; the archer comes next in
    // the list.
    EXPECT_FALSE(game.CastOn(410, game.Red(), red->GetFirstCreature()));
    QVCreature* archer = red->GetFirstCreature()->GetNext();
    ASSERT_TRUE(game.CastOn(410, game.Red(), archer));
    CGroup* blue = game.Group(game.Blue(), 4, 5, 1);
    QVCreature* victim = blue->GetFirstCreature();
    StatBlock stats = victim->GetStats();
    // Two rounds of 3 points take 6 of these 30, so the victim lives through every check.
    stats.maxHitPoints = 30;
    stats.armor = 0;
    victim->SetStatBlock(stats);
    victim->SetHitPoints(30);
    Fight(red, blue);
    // Three wounding hits of the archer on the same creature.
    for (int hit = 0; hit < 3; ++hit) {
        // The damage result holds only an outcome and a number, so the creature hit has to be set
        // as the victim first. Calling the handler directly fixes the number of hits at three,
        // with no battle rolls.
        archer->SetVictim(victim);
        archer->HandleDamage_(SDamageResult{kWounded, 1});
    }
    // Repeated hits raise the counter of one venom to 3 instead of adding two more spells.
    ASSERT_EQ(CountWithSpell(blue, 4157), 1);
    CSpell* venom = victim->FindSpell(4157);
    int quantity = 0;
    std::string label;
    venom->GetCounter(quantity, label);
    EXPECT_EQ(quantity, 3);
    SpellRef held(venom);
    for (int round = 1; round <= 2; ++round) {
        // Read anew each round, so the loss must be 3 every time and not grow.
        const int hp = victim->GetHitPoints();
        blue->StartRoundForAll(round);
        EXPECT_EQ(victim->GetHitPoints(), hp - 3) << round;
    }
    blue->SendEvent(ON_END_COMBAT);
    EXPECT_TRUE(venom->HasEnded());
    const int hp = victim->GetHitPoints();
    // The ended venom must take nothing at a further round start.
    blue->StartRoundForAll(3);
    EXPECT_EQ(victim->GetHitPoints(), hp);
}

TEST(NatureLegendLayers, TileLetterGoesBeforeTheFirstBmpOrAtTheEnd) {
    struct Case {
        const char* path;
        const char* expected;
    } cases[] = {{"a\\b.bmp", "a\\bc.bmp"},
                 {"x.bmp.bmp", "xc.bmp.bmp"},
                 {"no picture", "no picturec"},
                 {"", "c"}};
    for (const Case& c : cases) {
        // The letter is inserted into the string itself, so each case works on its own copy. In
        // "x.bmp.bmp" only the first ".bmp" counts, giving "xc.bmp.bmp".
        std::string path = c.path;
        NatureLegendLayers::InsertTileLetter(&path, 'c');
        EXPECT_EQ(path, c.expected) << c.path;
    }
}

// Another count and step: the numbers follow card number + step * index,
// and the spells go one to each monster.
class SMixedStandIn
    : public TAddOneSpell<
          TMakeSpell<4193, 0>,
          TAddOneSpell<TMakeSpell<4192, 0>,
                       TCreateMonsterMixed<1, 2, 20, THasSeed<ESpell<CSpell, 1, 16>>>>> {
public:
    using TAddOneSpell::TAddOneSpell;
    // The base for the monsters' numbers: with a step of 20 the two are 451 + 20 * 0 = 451 and 451
    // + 20 * 1 = 471.
    int GetNumber() const override { return 451; }
    std::string GetName() const override { return "Simian Warriors"; }
};

TEST_F(NatureLegendTest, MixedMonstersFollowCountAndStep) {
    // This class exists only in the test, so it is built directly and then cast with the same
    // flags, 7, as a square card.
    SpellRef spell(new SMixedStandIn(game.Red()));
    spell->SetTarget(game.At(6, 6));
    ASSERT_TRUE(game.kernel.CastSpell(spell.get(), 7, nullptr));
    CGroup* group = game.At(6, 6)->GetGroup();
    ASSERT_TRUE(group);
    std::vector<QVCreature*> cs = Creatures(group);
    ASSERT_EQ(cs.size(), 2u);
    EXPECT_EQ(cs[0]->GetStats().maxHitPoints, FindMonsterTemplate(451)->stats.maxHitPoints);
    EXPECT_EQ(cs[1]->GetStats().maxHitPoints, FindMonsterTemplate(471)->stats.maxHitPoints);
    EXPECT_TRUE(cs[0]->FindSpell(4193));
    EXPECT_TRUE(cs[1]->FindSpell(4192));
    EXPECT_FALSE(cs[1]->FindSpell(4193));
}

// --- Stone Circle.

TEST_F(NatureLegendTest, StoneCircleRaisesLevelsAndRefusesSpellsOnItsSquare) {
    CGroup* group = game.Group(game.Red(), 5, 5, 1, 1);
    std::vector<QVCreature*> cs = Creatures(group);
    // Kept per creature, since the swordsman and the archer need not start at the same level.
    const int levels[] = {cs[0]->GetLevel(), cs[1]->GetLevel()};
    CSpell* circle = CastOnSquare(459, game.Red(), game.At(5, 5));
    ASSERT_TRUE(circle);
    EXPECT_EQ(cs[0]->GetLevel(), levels[0] + 1);
    EXPECT_EQ(cs[1]->GetLevel(), levels[1] + 1);
    // A minion and a group spell are refused by the kernel.
    EXPECT_FALSE(game.CastOn(10, game.Red(), cs[0]));
    EXPECT_FALSE(game.CastOn(212, game.Blue(), group));
    // Elsewhere the same spells pass.
    CGroup* other = game.Group(game.Red(), 7, 7, 1);
    EXPECT_TRUE(game.CastOn(10, game.Red(), other->GetFirstCreature()));
    struct Case {
        int number, answer;
    } cases[] = {{10, 4}, {212, 4}, {89, 4}, {460, 5}, {9, 5}};
    for (const Case& c : cases) {
        SpellRef spell(CreateSpell(c.number, game.Blue()));
        ASSERT_TRUE(spell);
        // A fresh list for each case, so that a reason from an earlier refusal cannot carry over.
        // Answer 4 comes with the circle's name, answer 5 with no reason at all.
        ReasonList reasons;
        EXPECT_EQ(circle->OnAllowEnchant(spell.get(), &reasons), c.answer) << c.number;
        EXPECT_EQ(reasons, c.answer == 4 ? ReasonList{"Stone Circle"} : ReasonList{}) << c.number;
    }
    // A terrain spell (mask 32) is refused too.
    SpellRef terrain(MakeTerrainSpell(1, game.Red(), false));
    ASSERT_TRUE(terrain);
    terrain->SetTargetType(32);
    // The reasons are optional: with a null list the answer must still be 4.
    EXPECT_EQ(circle->OnAllowEnchant(terrain.get(), nullptr), 4);
    game.RunTurn();
    // Still one level up after a turn: the bonus neither lapses nor adds up.
    EXPECT_EQ(cs[0]->GetLevel(), levels[0] + 1);
}

// --- Geomancy.

TEST_F(NatureLegendTest, GeomancyRollsEverySquareInBoardOrderWithSharedDraws) {
    // Both boards get their zones in the same way before any roll, so that the two games start
    // from equal states.
    game.kernel.GetBoard()->AssignTerrainZones(2);
    CardGame twin;
    {
        // Two games are alive here, so work on the twin runs under its own context; the block
        // closes that scope before the first game's is opened.
        SGameSentry scope(twin.context);
        twin.kernel.GetBoard()->AssignTerrainZones(2);
    }
    SGameSentry scope(game.context);
    // Read after the setup, so that the difference covers the cast alone.
    const unsigned draws = Draws();
    ASSERT_TRUE(game.Cast(CreateSpell(460, game.Red())));
    const unsigned used = Draws() - draws;
    // The board's own independent roll, from the same randomizer state,
    // gives the same terrain square by square with as many draws.
    std::string cast, rolledTwin;
    // One string of terrain kinds in board order, so a single comparison covers both the values
    // and their places.
    for (CSquare* s : BoardSquares(game.kernel.GetBoard()))
        cast += std::to_string(s->GetTerrainKind());
    {
        SGameSentry twinScope(twin.context);
        const unsigned twinDraws = twin.context.SharedRandomizer()->GetDrawCount();
        // The twin never sees the card; it makes the board's roll directly, as the yardstick for
        // the cast.
        RollTerrainIndependent(twin.kernel.GetBoard());
        EXPECT_EQ(twin.context.SharedRandomizer()->GetDrawCount() - twinDraws, used);
        for (CSquare* s : BoardSquares(twin.kernel.GetBoard()))
            rolledTwin += std::to_string(s->GetTerrainKind());
    }
    // Equal draw counts would also match if nothing had been rolled, so a lower bound is checked
    // as well.
    EXPECT_GT(used, 80u);
    EXPECT_EQ(cast, rolledTwin);
    // Likewise, two boards left wholly at kind 0 would compare equal; at least one square must
    // have another terrain.
    EXPECT_NE(cast.find_first_not_of('0'), std::string::npos);
    game.RunTurn();
}

} // namespace
