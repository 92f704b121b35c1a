// The Life cards in a real game: cast through the kernel's cast path,
// turns run by the turn runner.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cards/ambervale_i/card_layer_support.h"
#include "cards/ambervale_ii/life.h"
#include "cards/ambervale_ii/tests/life_nature_support.h"
#include "model/recruit_factory.h"
#include "model/rules_groups.h"
#include "spells/spell_cost.h"
#include "spells/spell_registry.h"

namespace {

using namespace lifenature;
using qvtest::CardGame;

// Runs each card against a live headless game and reads the result straight from the squares,
// groups and creatures. A test first sets up terrain, towns or groups, casts by card number, and
// then checks either at once or after running turns when the effect needs a turn to act. Some
// tests call a spell's combat hooks directly and compare the answer instead of fighting a battle.
// Each test gets its own fixture and so its own game, but the source of card art is set outside
// the game and has to be put back by the test that changes it.
struct LifeTest : ::testing::Test {
    // Declared ahead of the game so that it is constructed first and destroyed last, and is there
    // for the game's whole life.
    HeadlessBoxes boxes;
    CardGame game;
};

// Notes the weapon images asked for.
class ArtNames : public CardLayers::ICardArtImages {
public:
    CDIB* ImageById(int) override { return nullptr; }
    // Keeps the name and hands back no image, so the test needs no bitmap files.
    CDIB* NationExtraImage(const std::string& file, int) override {
        asked.push_back(file);
        return nullptr;
    }
    // In the order of the requests; the art test compares the whole list, so an extra or repeated
    // request fails it too.
    std::vector<std::string> asked;
};

TEST_F(LifeTest, EveryCardAndHelperOfTheThreeFilesAnswersItsNumberNameTypeAndTargets) {
    struct Case {
        int number;
        const char* name;
        // In the tests below, cards with 1 here are cast on a creature, with 4 on a group, with 16
        // on a square and with 64 on a square that holds a town.
        int type, targets;
    } cases[] = {
        {681, "Allies", 2, 64},
        {199, "Caravan", 3, 4},
        {148, "Cleansing Light", 2, 12},
        {220, "Faerie Circle", 3, 16},
        {30, "Faerie Fire", 4, 4},
        {708, "Faerie Knight", 3, 1},
        {371, "Flight", 3, 4},
        {175, "Fountain of Youth", 3, 16},
        {13, "Healing Hands", 3, 1},
        {159, "Lienna's Sigil", 3, 4},
        {26, "Oasis", 3, 64},
        {713, "Pacifism", 3, 1},
        {223, "Prismatic Serpent", 1, 16},
        {330, "Pyx", 2, 12},
        {213, "Redeemer's Sword", 3, 1},
        {276, "Sylph", 1, 16},
        {684, "Abatement", 2, 16},
        {10, "Barkskin", 3, 3},
        {9, "Deluge", 4, 128},
        {25, "Dryad's Favors", 2, 1},
        {89, "Forestation", 2, 16},
        {77, "Healing Spring", 3, 16},
        {130, "Huntsman", 1, 16},
        {209, "Ill Winds", 3, 64},
        {87, "Inundate", 2, 16},
        {294, "Jaguar's Blood", 3, 3},
        {75, "Lightning Bolt", 2, 3},
        {36, "Pixie Dust", 3, 3},
        {208, "Primeval Forest", 3, 16},
        {69, "Tree Man", 1, 16},
        {83, "Water Breathing", 3, 12},
        {342, "Will o' the Wisp", 4, 4},
        {676, "Wolf Pack", 1, 16},
        {338, "Burst of Order", 2, 128},
        {336, "Burst of World", 2, 128},
        {224, "Pact of Mystery", 2, 128},
        {287, "Threshold of Order", 3, 128},
        {678, "Source of World", 3, 128},
        {280, "Citadel", 3, 64},
        {284, "World Dance", 3, 64},
        {139, "Astronomic Clock", 3, 64},
        {145, "The Star Chamber", 3, 64},
        {711, "Dracha's Trade", 3, 64},
        {190, "Prophet", 3, 1},
        {195, "Kumatru Library", 3, 16},
        {142, "Limbo", 3, 16},
    };
    for (const Case& c : cases) {
        SpellRef spell(CreateSpell(c.number, game.Red()));
        // A card that cannot be created ends the test here, because the lines below use the spell;
        // a wrong name, type or target is only noted and the remaining rows still run.
        ASSERT_TRUE(spell) << c.number;
        EXPECT_EQ(spell->GetNumber(), c.number);
        EXPECT_EQ(spell->GetName(), c.name);
        EXPECT_EQ(spell->GetSpellType(), c.type) << c.name;
        EXPECT_EQ(spell->GetTargetType(), c.targets) << c.name;
    }
    // Helpers of a card are enchantments and stack; the others are neither.
    struct Helper {
        int number;
        // One flag drives both expectations below: 4124 must be an enchantment and stack, 4268
        // must be neither. A helper that is one without the other would need a second field.
        bool ofCard;
    } helpers[] = {{4124, true},  {4137, true}, {4268, false}, {4148, false}, {4278, false},
                   {4151, false}, {4115, true}, {4136, true},  {4128, false}};
    for (const Helper& h : helpers) {
        SpellRef spell(CreateSpell(h.number, game.Red()));
        ASSERT_TRUE(spell) << h.number;
        EXPECT_EQ(spell->GetEnchantFlag(), h.ofCard) << h.number;
        EXPECT_EQ(spell->IsStackable(), h.ofCard) << h.number;
    }
    // Made by their mothers alone.
    EXPECT_EQ(CreateSpell(4122, game.Red()), nullptr);
    EXPECT_EQ(CreateSpell(4116, game.Red()), nullptr);
    EXPECT_FALSE(IsHelperRegistered(4122));
    EXPECT_FALSE(IsHelperRegistered(4116));
    struct Id {
        // Two cards may name the same helper, as 9 and 87 both do with 4100, so a helper id does
        // not tell which card it came from.
        int card, helper;
    } ids[] = {{220, 4124}, {175, 4137}, {26, 4118}, {9, 4100},
               {89, 4104},  {87, 4100},  {208, 4136}};
    // Each card here is also in the first table, whose ASSERT has already shown that it can be
    // created, so the result is used without a null check.
    for (const Id& id : ids) {
        SpellRef spell(CreateSpell(id.card, game.Red()));
        EXPECT_EQ(spell->GetHelperId(), id.helper) << id.card;
    }
    for (int stacks : {10, 208, 287, 677})
        EXPECT_TRUE(SpellRef(CreateSpell(stacks, game.Red()))->IsStackable()) << stacks;
    EXPECT_FALSE(SpellRef(CreateSpell(280, game.Red()))->IsStackable());
}

// --- Faerie Circle.

struct FaerieCircleTest : LifeTest {
    // Runs before each test body, so the circle's square is already forest when a test casts on
    // it.
    FaerieCircleTest() { SetTerrain(game.At(5, 5), 1); }
    CSquare* Home() { return game.At(5, 5); }
    // Turns run until the group stands on the home square again; the count.
    int TurnsUntilBack(CGroup* group, int most = 12) {
        int turns = 0;
        // Compares with the very group that left, so another group standing on the square still
        // counts as absent. The limit ends the loop when the group never returns.
        while (Home()->GetGroup() != group && turns < most) {
            game.RunTurn();
            ++turns;
        }
        // Zero if the group was already home. A result equal to the limit may mean a return on the
        // last turn or none at all, so callers check the square as well.
        return turns;
    }
};

TEST_F(FaerieCircleTest, IsRefusedOffForest) {
    EXPECT_FALSE(CastOnSquare(game, 220, game.Red(), game.At(6, 6)));
    // Terrain of another kind is refused just like the untouched square. The accepted cast on the
    // home square then shows that the terrain caused both refusals, not the way of casting.
    SetTerrain(game.At(6, 6), 3);
    EXPECT_FALSE(CastOnSquare(game, 220, game.Red(), game.At(6, 6)));
    EXPECT_TRUE(CastOnSquare(game, 220, game.Red(), Home()));
}

TEST_F(FaerieCircleTest, TakesTheGroupForTwoToSixTurnsAndReturnsItBlessedOnce) {
    CGroup* red = game.Group(game.Red(), 5, 5, 2);
    std::vector<QVCreature*> c = Creatures(red);
    int level = c[0]->GetLevel();
    // Hurt before the circle takes it, so that full hit points on its return can be told from
    // never having been harmed.
    c[0]->SetHitPoints(1);
    CSpell* circle = CastOnSquare(game, 220, game.Red(), Home());
    ASSERT_TRUE(circle);
    SpellRef held(circle);
    // The first hop step comes at the next commence phase.
    game.RunTurn();
    EXPECT_EQ(Home()->GetGroup(), nullptr);
    // Counted from after the turn that took the group. A result of 2 means it is back after the
    // third turn run since the cast.
    int away = TurnsUntilBack(red);
    EXPECT_GE(away, 2);
    EXPECT_LE(away, 6);
    ASSERT_EQ(Home()->GetGroup(), red);
    EXPECT_EQ(CountWithSpell(red, 4124), 2);
    EXPECT_EQ(c[0]->GetHitPoints(), c[0]->GetMaxHitPoints());
    EXPECT_EQ(c[0]->GetLevel(), level + 1);
    EXPECT_EQ(c[1]->FindSpell(4124)->GetOwner(), game.Red());
    // Blessed, it is never taken again.
    for (int turn = 0; turn < 8; ++turn) {
        game.RunTurn();
        // Checked inside the loop, because a group taken again and returned within the eight turns
        // would look untouched at the end.
        ASSERT_EQ(Home()->GetGroup(), red) << turn;
    }
    EXPECT_EQ(CountWithSpell(red, 4124), 2);
}

TEST_F(FaerieCircleTest, ADropThatMayNotHappenIsRetriedEveryTurn) {
    CGroup* red = game.Group(game.Red(), 5, 5, 1);
    SpellRef circle(CastOnSquare(game, 220, game.Red(), Home()));
    ASSERT_TRUE(circle);
    game.RunTurn();
    ASSERT_EQ(Home()->GetGroup(), nullptr);
    // Another group takes the square while the first is away.
    CGroup* blue = game.Group(game.Blue(), 5, 5, 1);
    // Eight turns outlast the longest absence of six, so the countdown has run out while the
    // square is occupied and the return has been blocked at least once. The check on each turn
    // also shows that the circle does not take the second group while it holds the first.
    for (int turn = 0; turn < 8; ++turn) {
        game.RunTurn();
        ASSERT_EQ(Home()->GetGroup(), blue) << turn;
    }
    CompleteGroupMoveTo(blue, game.At(6, 5));
    // One turn is enough once the square is free: the overdue return is tried again at once, not
    // after a new countdown.
    game.RunTurn();
    EXPECT_EQ(Home()->GetGroup(), red);
    EXPECT_EQ(CountWithSpell(red, 4124), 1);
}

TEST_F(FaerieCircleTest, NoGroupLeavesWhileNoneStandsThere) {
    SpellRef circle(CastOnSquare(game, 220, game.Red(), Home()));
    ASSERT_TRUE(circle);
    for (int turn = 0; turn < 3; ++turn) game.RunTurn();
    // Three turns with nobody to take must not use the circle up.
    EXPECT_FALSE(circle->HasEnded());
    // The hop keeps trying: a group that arrives is taken at the next step.
    game.Group(game.Red(), 5, 5, 1);
    game.RunTurn();
    EXPECT_EQ(Home()->GetGroup(), nullptr);
}

// --- Fountain of Youth, Healing Hands, Lienna's Sigil.

TEST_F(LifeTest, FountainOfYouthHealsEveryEntryAndTakesALevelOncePerCreature) {
    SpellRef fountain(game.CastOn(175, game.Red(), game.At(5, 5)));
    ASSERT_TRUE(fountain);
    // Placed next to the fountain, not on it, so that each pass below is a real entry by movement.
    CGroup* red = game.Group(game.Red(), 5, 4, 2);
    std::vector<QVCreature*> c = Creatures(red);
    int level = c[0]->GetLevel();
    for (int pass = 0; pass < 2; ++pass) {
        for (QVCreature* creature : c) creature->SetHitPoints(1);
        CompleteGroupMoveTo(red, game.At(5, 5));
        game.RunTurn();
        // The checks below mean something only if the group is still on the fountain after the
        // turn.
        ASSERT_EQ(red->GetSquare(), game.At(5, 5)) << pass;
        for (QVCreature* creature : c) {
            EXPECT_EQ(creature->GetHitPoints(), creature->GetMaxHitPoints()) << pass;
            // Still exactly one after the second entry; a second helper would mean a second level
            // taken.
            EXPECT_EQ(SpellsOn(creature, 4137), 1) << pass;
        }
        // Measured from the starting level on both passes, not from the pass before. A creature of
        // level 3 must read 2 both times, where a second loss would give 1; one of level 0 stays
        // at 0.
        EXPECT_EQ(c[0]->GetLevel(), std::max(level - 1, 0)) << pass;
        // The group has to leave, or the next pass would not be a new entry.
        CompleteGroupMoveTo(red, game.At(5, 4));
        game.RunTurn();
    }
}

TEST_F(LifeTest, HealingHandsHealsEachCreatureOfTheGroupByAtMostOneATurn) {
    CGroup* red = game.Group(game.Red(), 4, 4, 3);
    // The same size and hit points but no spell: whatever this group regains is ordinary healing,
    // which the comparison takes as its base.
    CGroup* control = game.Group(game.Red(), 8, 8, 3);
    for (CGroup* g : {red, control})
        for (QVCreature* c : Creatures(g)) c->SetHitPoints(1);
    CGroup* whole = game.Group(game.Red(), 2, 8, 2);
    ASSERT_TRUE(game.CastOn(13, game.Red(), red->GetFirstCreature()));
    ASSERT_TRUE(game.CastOn(13, game.Red(), whole->GetFirstCreature()));
    for (int turn = 1; turn <= 2; ++turn) {
        game.RunTurn();
        // The card was cast on one creature, yet each member must gain. If a control creature
        // still has 1 hit point, its counterpart must have 2 after the first turn and 3 after the
        // second, capped at its maximum.
        std::vector<QVCreature*> r = Creatures(red), k = Creatures(control);
        for (std::size_t i = 0; i < r.size(); ++i)
            EXPECT_EQ(r[i]->GetHitPoints(),
                      std::min(k[i]->GetHitPoints() + turn, r[i]->GetMaxHitPoints()))
                << turn;
    }
    // This group was never hurt, so the card must leave it at its maximum and not above.
    for (QVCreature* c : Creatures(whole)) EXPECT_EQ(c->GetHitPoints(), c->GetMaxHitPoints());
}

TEST_F(LifeTest, LiennasSigilWithdrawsAgainstAGroupWithAMonsterOnly) {
    CGroup* red = game.Group(game.Red(), 4, 4, 2);
    CGroup* recruits = game.Group(game.Blue(), 4, 5, 2, 1);
    ASSERT_TRUE(game.CastOn(159, game.Red(), red));
    // Cast on the group but looked up on its first creature, which is where the hooks below are
    // called.
    CSpell* sigil = red->GetFirstCreature()->FindSpell(159);
    ASSERT_TRUE(sigil);
    Fight(red, recruits);
    // From the hooks, 5 means fight on and 4 means withdraw. Both are called directly, so no
    // battle has to be played out.
    EXPECT_EQ(sigil->OnBeginCombat(), 5);
    EXPECT_EQ(sigil->OnNewCombatRound(1), 5);
    // Blue's card puts a group on the empty square, and that group serves as the monster.
    ASSERT_TRUE(game.CastOn(64, game.Blue(), game.At(3, 4)));
    CGroup* monster = game.At(3, 4)->GetGroup();
    Fight(red, monster);
    EXPECT_EQ(sigil->OnBeginCombat(), 4);
    // The withdrawal is answered in later rounds as well, not only when the battle begins.
    for (int round = 1; round <= 3; ++round) EXPECT_EQ(sigil->OnNewCombatRound(round), 4);
    // Outside a battle there is nothing to withdraw from.
    red->SetOpponent(nullptr);
    EXPECT_EQ(sigil->OnBeginCombat(), 5);
}

// --- Art names.

TEST_F(LifeTest, TheArtNamesOfPacifismAndRedeemersSwordAreEachOneString) {
    // Compares addresses, not text: two calls must give the same string object, not equal copies.
    EXPECT_EQ(&PacifismArtName(), &PacifismArtName());
    EXPECT_EQ(&RedeemersSwordArtName(), &RedeemersSwordArtName());
    EXPECT_EQ(PacifismArtName(), "flower");
    EXPECT_EQ(RedeemersSwordArtName(), "redeemer");
    CGroup* red = game.Group(game.Red(), 4, 4, 2);
    std::vector<QVCreature*> c = Creatures(red);
    CSpell* pacifism = game.CastOn(713, game.Red(), c[0]);
    CSpell* sword = game.CastOn(213, game.Red(), c[1]);
    ASSERT_TRUE(pacifism && sword);
    ArtNames images;
    // Points the card layers at a local object, so it must be cleared before this test returns. An
    // ASSERT between here and the reset would leave the function early and keep a dangling pointer
    // for later tests.
    CardLayers::SetCardArtImages(&images);
    pacifism->GetWeaponArt(0, 0);
    sword->GetWeaponArt(1, 2);
    CardLayers::SetCardArtImages(nullptr);
    // The names follow the order of the two calls. Pacifism's is used as it stands, while the
    // sword's "redeemer" becomes "redeemerswing" for the arguments given.
    EXPECT_EQ(images.asked, (std::vector<std::string>{"nations\\extra\\flower.bmp",
                                                      "nations\\extra\\redeemerswing.bmp"}));
}

// --- The other cards, each cast and its effect seen.

TEST_F(LifeTest, TheOtherLifeCardsTakeEffect) {
    // Allies: two novices for the structure.
    PlaceTown(game.At(6, 6), game.Red());
    // No turn is run in this test, so each effect checked is there as soon as the card is cast.
    // Each group stands on a square of its own to keep the cards from mixing.
    CRecruitFactory* town = game.At(6, 6)->GetFactory();
    int novices = town->NoviceCount();
    ASSERT_TRUE(game.CastOn(681, game.Red(), game.At(6, 6)));
    EXPECT_EQ(town->NoviceCount(), novices + 2);

    // Caravan and Flight: the whole group walks the desert, or flies.
    CGroup* walkers = game.Group(game.Red(), 2, 2, 2);
    CGroup* fliers = game.Group(game.Red(), 2, 4, 2);
    ASSERT_TRUE(game.CastOn(199, game.Red(), walkers));
    ASSERT_TRUE(game.CastOn(371, game.Red(), fliers));
    for (QVCreature* c : Creatures(walkers)) EXPECT_TRUE(c->HasWalkAbility(1));
    for (QVCreature* c : Creatures(fliers)) EXPECT_TRUE(c->HasWalkAbility(32));

    // Faerie Fire: archers only, +2 missile while they fight.
    EXPECT_FALSE(game.CastOn(30, game.Red(), game.Group(game.Red(), 8, 2, 1, 1)));
    // Archers alone. The group refused above had one swordsman beside its archer, so a single
    // swordsman is enough for a refusal.
    CGroup* bowmen = game.Group(game.Red(), 7, 3, 0, 2);
    QVCreature* archer = bowmen->GetFirstCreature();
    int missile = archer->GetMissile();
    ASSERT_TRUE(game.CastOn(30, game.Red(), bowmen));
    EXPECT_EQ(archer->GetMissile(), missile + 2);

    // Faerie Knight: +4 maximum and current hit points, and no harm from an
    // unenchanted swordsman.
    CGroup* knights = game.Group(game.Red(), 8, 4, 1);
    CGroup* enemy = game.Group(game.Blue(), 8, 5, 1);
    QVCreature* knight = knights->GetFirstCreature();
    // Both are read before the cast, since the card raises the current hit points along with the
    // maximum.
    int max = knight->GetMaxHitPoints(), hp = knight->GetHitPoints();
    CSpell* faerie = game.CastOn(708, game.Red(), knight);
    ASSERT_TRUE(faerie);
    EXPECT_EQ(knight->GetMaxHitPoints(), max + 4);
    EXPECT_EQ(knight->GetHitPoints(), hp + 4);
    // This 4 is the hook's answer that the blow does no harm, not the four hit points gained
    // above; the Sylph's ward is expected to answer the same.
    EXPECT_EQ(faerie->OnTakeDamage(enemy->GetFirstCreature(), 3), 4);

    // Pacifism: no melee, no missile, no attacks.
    CGroup* pacified = game.Group(game.Red(), 3, 8, 0, 1);
    QVCreature* peaceful = pacified->GetFirstCreature();
    ASSERT_TRUE(game.CastOn(713, game.Red(), peaceful));
    EXPECT_EQ(peaceful->GetMelee(), 0);
    EXPECT_EQ(peaceful->GetMissile(), 0);
    EXPECT_EQ(peaceful->GetAttacksPerTurn(), 0);

    // Pyx: the whole group heals fully.
    CGroup* hurt = game.Group(game.Red(), 9, 6, 2);
    for (QVCreature* c : Creatures(hurt)) c->SetHitPoints(1);
    ASSERT_TRUE(game.CastOn(330, game.Red(), hurt));
    for (QVCreature* c : Creatures(hurt)) EXPECT_EQ(c->GetHitPoints(), c->GetMaxHitPoints());

    // Cleansing Light: the group's enchantments end.
    CGroup* enchanted = game.Group(game.Red(), 6, 9, 2);
    // Gives Cleansing Light something to end; without it the count of zero would hold even if the
    // card did nothing.
    ASSERT_TRUE(game.CastOn(10, game.Red(), enchanted->GetFirstCreature()));
    ASSERT_TRUE(game.CastOn(148, game.Red(), enchanted));
    EXPECT_EQ(CountWithSpell(enchanted, 10), 0);

    // Redeemer's Sword: swordsmen only, +2 melee.
    CGroup* armed = game.Group(game.Red(), 4, 9, 1, 1);
    std::vector<QVCreature*> a = Creatures(armed);
    // The second creature is the group's archer, so the card is refused although a swordsman
    // stands beside it.
    EXPECT_FALSE(game.CastOn(213, game.Red(), a[1]));
    int melee = a[0]->GetMelee();
    ASSERT_TRUE(game.CastOn(213, game.Red(), a[0]));
    EXPECT_EQ(a[0]->GetMelee(), melee + 2);
}

TEST_F(LifeTest, OasisPavesAroundItsStructureAndRaisesHealing) {
    PlaceTown(game.At(6, 6), game.Red());
    ASSERT_TRUE(game.CastOn(26, game.Red(), game.At(6, 6)));
    int desert = 0;
    // The four orthogonal neighbours of the town, each adding one when its terrain is of kind 4. A
    // total of 3 would mean one side was left unpaved.
    for (CPoint p : {CPoint{5, 6}, CPoint{7, 6}, CPoint{6, 5}, CPoint{6, 7}})
        desert += game.At(p.x, p.y)->GetTerrainKind() == 4;
    EXPECT_EQ(desert, 4);
}

TEST_F(LifeTest, PrismaticSerpentAndSylphSummonWardedMonsters) {
    ASSERT_TRUE(game.CastOn(223, game.Red(), game.At(4, 4)));
    CGroup* serpent = game.At(4, 4)->GetGroup();
    ASSERT_TRUE(serpent);
    QVCreature* s = serpent->GetFirstCreature();
    EXPECT_TRUE(s->FindSpell(4268));
    // A Death or Despair minion spell cannot touch it; one of Hope can.
    for (int house : {8, 9, 3}) {
        CSpell* spell = CreateSpell(24, game.Blue());
        CSpellCost cost;
        // The same spell is tried each time and only the sphere of its cost changes, so the cost
        // alone decides whether the ward refuses it.
        cost.Set(house, 2, 0);
        spell->SetCost(cost);
        // The spell is aimed at the serpent before the cast, because the kernel is given only the
        // spell.
        if (auto* minion = dynamic_cast<QVCreatureSpell*>(spell)) minion->SetCreature(s);
        EXPECT_EQ(game.Cast(spell) != nullptr, house == 3) << house;
    }

    ASSERT_TRUE(game.CastOn(276, game.Red(), game.At(8, 8)));
    CGroup* sylph = game.At(8, 8)->GetGroup();
    ASSERT_TRUE(sylph);
    QVCreature* y = sylph->GetFirstCreature();
    EXPECT_TRUE(y->FindSpell(4148));
    EXPECT_TRUE(y->FindSpell(4097));
    EXPECT_TRUE(y->HasMissileWeapon());
    // A plain swordsman to name as the attacker; the ward is asked directly and no battle is
    // fought.
    CGroup* blue = game.Group(game.Blue(), 8, 9, 1);
    EXPECT_EQ(y->FindSpell(4148)->OnTakeDamage(blue->GetFirstCreature(), 3), 4);
}

} // namespace
