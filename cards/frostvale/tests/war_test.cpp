// The Frostvale War cards in a real game: cast through the kernel's cast
// path, turns (and their battles) run by the turn runner.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cards/frostvale/war_layers.h"
#include "model/board_screen.h"
#include "model/board_shape.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/model_rules.h"
#include "model/rules_creatures.h"
#include "model/rules_recruits.h"
#include "model/rules_terrain.h"
#include "model/square.h"
#include "model/square_array.h"
#include "model/town.h"
#include "spells/layer_state.h"
#include "spells/spell.h"
#include "spells/spell_registry.h"
#include "spells/terrain_spell.h"
#include "testsupport/card_game.h"
#include "testsupport/card_identities.h"
#include "testsupport/card_test_support.h"

namespace {

using qvtest::CardGame;

constexpr int kForest = 1, kLava = 11, kBarren = 12;
// Both are by-products: 4337 goes on a square when a creature with Flaming Arrows strikes, 4338 on
// the creature that Swashbuckler is cast on. The tests look them up with FindSpell and do not cast
// them directly.
constexpr int kBurningForest = 4337, kSwashbuckled = 4338;

// Stands in for the board screen and records sound ids instead of playing them. The list is not
// cleared during a test, so a count is the total since the fixture was set up: the Firewyrm test
// expects 1 after the first landing and 2 after the second.
class SoundScreen : public IBoardScreen {
public:
    void PlaySoundById(int id) override { sounds.push_back(id); }
    int Count(int id) const {
        return static_cast<int>(std::count(sounds.begin(), sounds.end(), id));
    }
    std::vector<int> sounds;
};

// Makes a group of one on the square, a swordsman unless archer is set, and returns that creature.
// Group takes the number of swordsmen first and of archers second, and Walk lists them in that
// order.
QVCreature* Recruit(CardGame& g, CPlayer* owner, int x, int y, bool archer = false) {
    return g.Group(owner, x, y, archer ? 0 : 1, archer ? 1 : 0)->GetFirstCreature();
}
// The assertion needs a void function and leaves this helper alone: a test that calls it runs on
// after a failed paving, with the failure recorded.
void Pave(CardGame& g, int x, int y, int kind) {
    AddHelperToTarget(g.At(x, y), kind, nullptr, false, true);
    ASSERT_EQ(g.At(x, y)->GetTerrainKind(), kind);
}
// The square takes ownership of the new town and is returned, so that a caller can change its
// structure kind in the same statement.
CSquare* Town(CardGame& g, int x, int y, CPlayer* owner) {
    CSquare* square = g.At(x, y);
    square->TakeStructure(std::make_unique<CTown>(square, owner, 0, 0));
    return square;
}
// A spell of the number made for the owner, aimed at the creature.
SpellRef Aimed(int number, CPlayer* owner, QVCreature* creature) {
    SpellRef spell(CreateSpell(number, owner));
    // A spell that is not a creature spell passes through without a target. Nothing is cast here,
    // so the result can be offered to OnAllowEnchant without taking effect on the creature.
    if (auto* cs = dynamic_cast<QVCreatureSpell*>(spell.get())) cs->SetCreature(creature);
    return spell;
}
// Counts the spells still running: one that has ended but is still attached adds 0. The const_cast
// is needed because the helper takes a mutable target, though this loop only reads.
int CountOn(const CSpellTarget* target, int number) {
    int count = 0;
    for (const SpellRef& s : AttachedSpells(const_cast<CSpellTarget*>(target)))
        count += s->GetNumber() == number && !s->HasEnded();
    return count;
}
// Equal counts before and after a call show that it took nothing from the shared randomizer, which
// would otherwise shift the later random choices of the game.
unsigned Draws(CardGame& g) {
    return g.context.SharedRandomizer()->GetDrawCount();
}

// The members are built before the constructor body, so the screen exists when its address is
// handed out, and sounds made while the game is being built are not recorded. The destructor body
// runs before the members go, so the global pointer is cleared before the screen it names is
// destroyed.
struct FrostvaleWarTest : ::testing::Test {
    FrostvaleWarTest() { SetBoardScreen(&screen); }
    ~FrostvaleWarTest() override { SetBoardScreen(nullptr); }
    qvtest::Headless headless;
    SoundScreen screen;
    CardGame game;
};

TEST_F(FrostvaleWarTest, EveryCardAnswersItsNumberNameTypeAndTarget) {
    // Each row gives number, name, spell type and target type. These are the values of a card not
    // yet cast: the Firewyrm has type 1 here and reports 4 once it is in play.
    qvtest::ExpectCardIdentities(game.Red(), {{918, "Field Surgery", 2, 4},
                                              {919, "Firewyrm", 1, 128},
                                              {920, "Flaming Arrows", 3, 1},
                                              {921, "Fog of War", 4, 128},
                                              {922, "Good of the Many", 2, 1},
                                              {923, "Lone Wolf", 3, 1},
                                              {924, "Marksman", 3, 1},
                                              {925, "Palisade", 3, 16},
                                              {926, "Shattering Blow", 3, 1},
                                              {927, "Swashbuckler", 2, 1}});
    // 4155 is the terrain spell that the Firewyrm tests look for on the landing square.
    EXPECT_EQ(SpellRef(CreateSpell(919, game.Red()))->GetHelperId(), 4155);
    // Field Surgery's cast-on interface comes first: the factory hands out
    // its CSpell part, which does not start the object.
    SpellRef surgery(CreateSpell(918, game.Red()));
    // A dynamic_cast to void* gives the start of the whole object, the static_cast the address of
    // its CSpell part. They differ only when another base lies in front, so code must not take a
    // CSpell pointer for the start of the object.
    EXPECT_NE(dynamic_cast<void*>(surgery.get()), static_cast<void*>(surgery.get()));
    // Both helpers are made by their cards alone; a saved game makes them back.
    for (int helper : {kBurningForest, kSwashbuckled}) {
        EXPECT_FALSE(IsHelperRegistered(helper)) << helper;
        SpellRef restored(MakeRestoreOnlySpell(helper, game.Red()));
        ASSERT_TRUE(restored) << helper;
        EXPECT_EQ(restored->GetNumber(), helper);
        // The flag must be off on a restored helper too, as it is on the fire and the trade that
        // the cards make in play.
        EXPECT_FALSE(restored->GetEnchantFlag()) << helper;
    }
    // The remaining turn is what times the fire: it is there while the turn's combat is fought,
    // and one RunTurn ends it.
    SpellRef fire(MakeRestoreOnlySpell(kBurningForest, game.Red()));
    EXPECT_EQ(fire->GetSpellType(), 4);
    EXPECT_EQ(fire->GetTargetType(), 16);
    EXPECT_EQ(fire->GetRemainingTurns(), 1);
}

// ------------------------------------------------------------ Pure compositions

// The cards that only compose layers: each row casts the card in a game of
// its own, checks what the layers do and, where the card has one, its
// refusal.
TEST(FrostvaleWarTable, TheComposedCardsDoWhatTheirLayersSay) {
    // Declared before the loop, so it outlives the games that the rows create.
    qvtest::Headless headless;
    // An empty refused compares as false and is skipped. A failed ASSERT inside effect leaves just
    // that lambda, so the row's refusal is still tried in the same game.
    struct Row {
        int number;
        std::function<void(CardGame&)> effect;
        std::function<bool(CardGame&)> refused;
    };
    const Row rows[] = {
        {921,
         [](CardGame& g) {
             // For three turns no creature of either side is seen by anyone.
             QVCreature* red = Recruit(g, g.Red(), 2, 2);
             QVCreature* blue = Recruit(g, g.Blue(), 8, 8);
             // Both must be visible beforehand, or the checks under the fog would pass without it
             // doing anything.
             ASSERT_TRUE(red->IsVisibleTo(g.Blue()) && blue->IsVisibleTo(g.Red()));
             const int refreshes = g.ui.Count("RefreshGroupBar");
             // The reference keeps the spell object alive, so that HasEnded can still be asked
             // after the third turn has ended it.
             SpellRef fog(g.CastOn(921, g.Red(), &g.world));
             ASSERT_TRUE(fog);
             EXPECT_GT(g.ui.Count("RefreshGroupBar"), refreshes) << "the pane is shown again";
             // The check comes before the turn is run, so it covers the moment after the cast and
             // the states after one and two turns. The third RunTurn ends the fog.
             for (int turn = 0; turn < 3; ++turn) {
                 // The viewers include the creature's own player, so all four pairs of creature
                 // and viewer must fail.
                 for (QVCreature* c : {red, blue})
                     for (CPlayer* viewer : {g.Red(), g.Blue()})
                         EXPECT_FALSE(c->IsVisibleTo(viewer)) << "turn " << turn;
                 g.RunTurn();
             }
             EXPECT_TRUE(fog->HasEnded());
             EXPECT_TRUE(red->IsVisibleTo(g.Blue()) && blue->IsVisibleTo(g.Red()));
         },
         {}},
        {922,
         [](CardGame& g) {
             CGroup* group = g.Group(g.Red(), 4, 4, 2);
             // The target is the creature given up: it dies at the cast, leaving 1 of 2 alive.
             // After the turn the group is fetched again through its square, which shows that the
             // survivor still stands there.
             QVCreature* martyr = group->GetFirstCreature();
             ASSERT_TRUE(g.CastOn(922, g.Red(), martyr));
             EXPECT_FALSE(martyr->IsAlive());
             EXPECT_EQ(group->CountLiving(), 1);
             g.RunTurn();
             EXPECT_EQ(g.At(4, 4)->GetGroup()->CountLiving(), 1);
         },
         [](CardGame& g) { return g.CastOn(922, g.Red(), Recruit(g, g.Blue(), 8, 8)) == nullptr; }},
        {924,
         [](CardGame& g) {
             QVCreature* archer = Recruit(g, g.Red(), 4, 4, true);
             // The figures are read before the cast, so the test depends on the differences and
             // not on a recruit's basic values.
             const int missile = archer->GetMissile(), attacks = archer->GetAttacksPerTurn();
             const int max = archer->GetMaxHitPoints(), hp = archer->GetHitPoints();
             ASSERT_TRUE(g.CastOn(924, g.Red(), archer));
             EXPECT_EQ(archer->GetMissile(), missile + 1);
             EXPECT_EQ(archer->GetAttacksPerTurn(), attacks + 1);
             EXPECT_EQ(archer->GetMaxHitPoints(), max + 4);
             EXPECT_EQ(archer->GetHitPoints(), hp + 4) << "healed by 4 when cast";
             g.RunTurn();
             EXPECT_EQ(archer->GetMaxHitPoints(), max + 4);
         },
         [](CardGame& g) { return g.CastOn(924, g.Red(), Recruit(g, g.Red(), 8, 8)) == nullptr; }},
        {925,
         [](CardGame& g) {
             // Archers of either side on the square: +1 armour; a swordsman
             // there and an archer elsewhere keep theirs.
             ASSERT_TRUE(g.CastOn(925, g.Blue(), g.At(5, 5)));
             CGroup* mixed = g.Group(g.Red(), 5, 5, 1, 1);
             QVCreature* sword = mixed->GetFirstCreature();
             QVCreature* bow = mixed->Walk()[1];
             QVCreature* far = Recruit(g, g.Red(), 8, 8, true);
             // The archer on the palisade already has its bonus when first read, so a like group
             // on another square supplies the plain values: a for a swordsman, b for an archer.
             CGroup* plain = g.Group(g.Red(), 3, 3, 1, 1);
             const int a = plain->Walk()[0]->GetArmor(), b = plain->Walk()[1]->GetArmor();
             const int c = far->GetArmor();
             EXPECT_EQ(bow->GetArmor(), b + 1);
             EXPECT_EQ(sword->GetArmor(), a);
             EXPECT_EQ(far->GetArmor(), c);
             g.RunTurn();
             EXPECT_EQ(bow->GetArmor(), b + 1);
         },
         {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.number);
        // A new game for each row keeps one card's lasting spells and creatures out of the next
        // row's figures.
        CardGame g;
        row.effect(g);
        // The refusal runs after the effect in the same game, so its recruit is placed on a square
        // that the effect left empty.
        if (row.refused) {
            EXPECT_TRUE(row.refused(g));
        }
    }
}

// ------------------------------------------------------------ Field Surgery

TEST_F(FrostvaleWarTest, FieldSurgeryHealsTheGroupFullyAtThePriceOfAPointOfEachWound) {
    // Indexes 0 and 1 are swordsmen and 2 is the archer. The maxima are taken before any damage,
    // and index 1 stays unhurt to show that the price falls on the wounded alone.
    CGroup* group = game.Group(game.Red(), 4, 4, 2, 1);
    std::vector<QVCreature*> c = group->Walk();
    std::vector<int> max;
    for (QVCreature* creature : c) max.push_back(creature->GetMaxHitPoints());
    c[0]->Ding(nullptr, nullptr, 2, 12);
    c[2]->Ding(nullptr, nullptr, 1, 12);
    ASSERT_GT(c[0]->GetWounds(), 0);
    ASSERT_GT(c[2]->GetWounds(), 0);
    ASSERT_EQ(c[1]->GetWounds(), 0);
    EXPECT_FALSE(game.CastOn(918, game.Red(), game.Group(game.Blue(), 8, 8, 2)))
        << "not an enemy's";
    ASSERT_TRUE(game.CastOn(918, game.Red(), group));
    for (std::size_t i = 0; i < c.size(); ++i) {
        const bool wounded = i != 1;
        // The price is 1 for a wounded creature whatever the size of its wound: the damage dealt
        // was 2 and 1, yet both maxima fall by 1. Spell 4256 marks those who paid, and the unhurt
        // one carries none.
        EXPECT_EQ(c[i]->GetMaxHitPoints(), max[i] - (wounded ? 1 : 0)) << i;
        EXPECT_EQ(c[i]->GetWounds(), 0) << i;
        EXPECT_EQ(c[i]->FindSpell(4256) != nullptr, wounded) << i;
        EXPECT_FALSE(c[i]->FindSpell(918)) << "a manifestation ends at once";
    }
    game.RunTurn();
    EXPECT_EQ(c[0]->GetMaxHitPoints(), max[0] - 1) << "for good";

    // A group without wounds: nothing changes.
    CGroup* whole = game.Group(game.Red(), 6, 6, 3);
    std::vector<int> before;
    for (QVCreature* creature : whole->Walk()) before.push_back(creature->GetMaxHitPoints());
    // The cast succeeds on an unhurt group as well. Having no wounds is no ground for refusal; it
    // just leaves nothing to heal and nothing to pay.
    ASSERT_TRUE(game.CastOn(918, game.Red(), whole));
    std::vector<QVCreature*> w = whole->Walk();
    for (std::size_t i = 0; i < w.size(); ++i) {
        EXPECT_EQ(w[i]->GetMaxHitPoints(), before[i]);
        EXPECT_EQ(w[i]->GetHitPoints(), before[i]);
        EXPECT_FALSE(w[i]->FindSpell(4256));
    }
}

// ------------------------------------------------------------ Firewyrm

struct FirewyrmTest : FrostvaleWarTest {
    CSpell* card = nullptr;
    // The card is cast on the world, not on a square, so the cast itself puts no creature on the
    // board. OnPreCombatPhase does that later.
    void Summon() {
        card = game.CastOn(919, game.Red(), &game.world);
        ASSERT_TRUE(card);
        ASSERT_FALSE(OnBoard()) << "it waits off the board";
    }
    // The square the wyrm stands on; none while it waits.
    CSquare* OnBoard() {
        // The wyrm is known by spell 607 on the first creature of a group, so one standing behind
        // another creature would not be found. The scan goes row by row and skips coordinates
        // without a square.
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 12; ++x)
                if (CSquare* s = game.At(x, y); s && s->GetGroup() &&
                                                s->GetGroup()->GetFirstCreature() &&
                                                s->GetGroup()->GetFirstCreature()->FindSpell(607))
                    return s;
        return nullptr;
    }
    static bool WaitFlag(CSquare* square) {
        // A square without the terrain spell gives a null that the cast passes on, so false means
        // either no such spell or a flag that is off.
        auto* terrain = dynamic_cast<BTerrainSpell*>(square->FindSpell(4155));
        return terrain && terrain->GetWaitFlag();
    }
};

TEST_F(FirewyrmTest, ItRisesOnABarrenSquareBeforeEachCombatTurnsItToLavaAndLeavesAfter) {
    Summon();
    // The card ends later in this test, and the reference keeps the object valid for the checks
    // after that.
    SpellRef held(card);
    EXPECT_EQ(card->GetSpellType(), 4) << "a conjuration once cast";
    // No Lava or Barren square free: it stays off the board.
    card->OnPreCombatPhase();
    EXPECT_FALSE(OnBoard());
    EXPECT_EQ(screen.Count(37), 0);

    // The wyrm picks by its hunting rules: a square with a group beside it.
    Pave(game, 6, 6, kBarren);
    game.Group(game.Red(), 6, 7, 1);
    // A Barren square with a group on it is no landing place.
    Pave(game, 2, 8, kBarren);
    game.Group(game.Blue(), 2, 8, 1);
    // One turn runs both the landing and the departure, so what is left to check is the trace: the
    // cue, the lava and its flag.
    game.RunTurn();
    EXPECT_FALSE(OnBoard()) << "off again after all combat";
    EXPECT_EQ(screen.Count(37), 1);
    EXPECT_EQ(game.At(6, 6)->GetTerrainKind(), kLava);
    EXPECT_TRUE(WaitFlag(game.At(6, 6))) << "the landing's lava carries marker 1";
    EXPECT_EQ(game.At(2, 8)->GetTerrainKind(), kBarren);

    // Watched within the turn: on the board for the combat, a fire-walker.
    CSpell* lava = game.At(6, 6)->FindSpell(4155);
    ASSERT_TRUE(lava);
    // The two phase hooks are called by hand here, since RunTurn would have taken the wyrm off
    // again before it could be looked at.
    card->OnPreCombatPhase();
    ASSERT_EQ(OnBoard(), game.At(6, 6));
    std::vector<QVCreature*> wyrm = game.At(6, 6)->GetGroup()->Walk();
    ASSERT_EQ(wyrm.size(), 1u);
    EXPECT_TRUE(wyrm[0]->IsMonster());
    EXPECT_EQ(wyrm[0]->GetController(), game.Red());
    EXPECT_TRUE(wyrm[0]->HasWalkAbility(16));
    // Comparing pointers shows that the terrain spell is the same object and was not replaced by
    // an equal one. The count of 1 shows that no second one was laid beside it.
    EXPECT_EQ(game.At(6, 6)->FindSpell(4155), lava) << "a Lava square keeps its terrain spell";
    EXPECT_EQ(CountOn(game.At(6, 6), 4155), 1);
    EXPECT_EQ(screen.Count(37), 2) << "the cue still plays";
    EXPECT_EQ(wyrm[0]->GetHitPoints(), wyrm[0]->GetMaxHitPoints()) << "the lava spares it";
    card->OnAllCombatOver();
    EXPECT_FALSE(OnBoard());
    EXPECT_FALSE(card->HasEnded());

    // The card ends with its last creature.
    card->OnPreCombatPhase();
    ASSERT_TRUE(OnBoard());
    // The pointer comes from the earlier landing: the same creature leaves and returns, and is not
    // made anew each time. Its death must therefore end the card, and the next turn brings nothing
    // back.
    wyrm[0]->Kick(nullptr, nullptr, 3);
    EXPECT_TRUE(card->HasEnded());
    game.RunTurn();
    EXPECT_FALSE(OnBoard());
}

// ------------------------------------------------------------ Flaming Arrows

TEST_F(FrostvaleWarTest, FlamingArrowsMissileFollowsWhetherTheVictimStandsWhereFireCatches) {
    EXPECT_FALSE(game.CastOn(920, game.Red(), Recruit(game, game.Red(), 2, 2))) << "archers only";
    QVCreature* archer = Recruit(game, game.Red(), 4, 4, true);
    const int missile = archer->GetMissile();
    CSpell* arrows = game.CastOn(920, game.Red(), archer);
    ASSERT_TRUE(arrows);
    EXPECT_EQ(archer->GetMissile(), missile + 1) << "no victim";
    // The condition behind the larger bonus is asked directly as well as through the missile
    // value, so a failure shows which of the two is wrong. Without a victim it is false.
    EXPECT_FALSE(SVictimIsFlammable::Test(arrows));

    Pave(game, 5, 5, kForest);
    Town(game, 7, 7, game.Blue());
    Town(game, 9, 5, game.Blue())->SetStructureKind(CSquare::kColonyTown);
    Town(game, 2, 6, game.Blue())->SetStructureKind(CSquare::kQuorvel);
    // The bonus is 4 where fire catches and 1 elsewhere, never the two added together. The forest
    // at 5,5 and the towns at 7,7 and 9,5 give missile + 4; the Quorvel at 2,6 and the open square
    // at 8,3 give missile + 1.
    struct Case {
        int x, y;
        int bonus;
    } cases[] = {{5, 5, 4}, {7, 7, 4}, {9, 5, 4}, {2, 6, 1}, {8, 3, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        QVCreature* victim = Recruit(game, game.Blue(), c.x, c.y);
        // The bonus is worked out from the current victim whenever the missile is read, so
        // changing the victim is enough and the card is not cast again.
        archer->SetVictim(victim);
        const unsigned draws = Draws(game);
        EXPECT_EQ(archer->GetMissile(), missile + c.bonus);
        EXPECT_EQ(SVictimIsFlammable::Test(arrows), c.bonus == 4);
        EXPECT_EQ(Draws(game), draws) << "it only reads";
        // Reading the value must not set anything alight or change the ground: the forest stays a
        // forest and the other squares keep kind 0.
        EXPECT_EQ(game.At(c.x, c.y)->GetTerrainKind(), c.x == 5 ? kForest : 0);
    }
    // A victim gone from its group gives nothing more.
    QVCreature* loose = Recruit(game, game.Blue(), 5, 6);
    archer->SetVictim(loose);
    // The creature loses its group while still being the archer's victim, so the value must fall
    // back to the + 1 of having no victim. The group it left is kept for the rejoining below.
    CGroup* home = LeaveGroup(loose, nullptr, nullptr);
    EXPECT_EQ(archer->GetMissile(), missile + 1);
    archer->SetVictim(nullptr);
    // Back in its group, so that the game lets go of it.
    EXPECT_TRUE(JoinGroup(loose, home, -1));
}

TEST_F(FrostvaleWarTest, FlamingArrowsSetAForestBurningOnceAndItTurnsBarrenAfterCombat) {
    QVCreature* archer = Recruit(game, game.Red(), 4, 4, true);
    CSpell* arrows = game.CastOn(920, game.Red(), archer);
    ASSERT_TRUE(arrows);
    SpellRef held(arrows);
    Pave(game, 6, 6, kForest);
    CGroup* enemies = game.Group(game.Blue(), 6, 6, 3);
    // The strike hook is called directly, so the fire can be examined before any turn runs. Three
    // strikes on one square must not stack three fires.
    for (QVCreature* enemy : enemies->Walk()) arrows->OnStrikeEnemy(enemy);
    EXPECT_EQ(CountOn(game.At(6, 6), kBurningForest), 1) << "one fire however many are struck";
    CSpell* fire = game.At(6, 6)->FindSpell(kBurningForest);
    ASSERT_TRUE(fire);
    // The fire belongs to the player who owns the arrows, not to the side standing in it.
    EXPECT_EQ(fire->GetOwner(), game.Red());
    EXPECT_FALSE(fire->GetEnchantFlag());
    EXPECT_EQ(game.At(6, 6)->GetTerrainKind(), kForest) << "burning until the combat is over";

    // Off a forest and off the board nothing burns.
    Pave(game, 8, 8, kBarren);
    QVCreature* onPlains = Recruit(game, game.Blue(), 2, 6);
    QVCreature* onBarren = Recruit(game, game.Blue(), 8, 8);
    arrows->OnStrikeEnemy(onPlains);
    arrows->OnStrikeEnemy(onBarren);
    // A strike without a victim is a permitted call and must change nothing.
    arrows->OnStrikeEnemy(nullptr);
    // The board array has squares beyond the playable area. This one is made a forest so that its
    // position is the one thing left to stop a fire.
    CSquare* corner = game.kernel.GetBoard()->SquareAt({0, 0});
    ASSERT_TRUE(corner);
    ASSERT_FALSE(IsOnBoard(corner->GetPosition()));
    AddHelperToTarget(corner, kForest, nullptr, false, true);
    // A group of blue's there, which the square does not hold.
    CGroup* stray = CGroup::ConstructForPlayer(game.Blue(), corner);
    QVCreature* outside = MakeRecruitForGroup(stray, corner, 1, 0x1000, 0);
    ASSERT_TRUE(outside);
    arrows->OnStrikeEnemy(outside);
    EXPECT_FALSE(corner->FindSpell(kBurningForest));
    for (CPoint at : {CPoint{2, 6}, CPoint{8, 8}})
        EXPECT_FALSE(game.At(at.x, at.y)->FindSpell(kBurningForest)) << at.x << "," << at.y;
    // Kept from before the turn, to show that the strike on open ground had no delayed effect
    // either.
    const int plains = game.At(2, 6)->GetTerrainKind();

    game.RunTurn();
    EXPECT_EQ(game.At(6, 6)->GetTerrainKind(), kBarren);
    EXPECT_TRUE(fire->HasEnded()) << "after its one turn";
    EXPECT_FALSE(game.At(6, 6)->FindSpell(kBurningForest));
    EXPECT_EQ(game.At(2, 6)->GetTerrainKind(), plains);
    EXPECT_EQ(game.At(8, 8)->GetTerrainKind(), kBarren);
}

TEST_F(FrostvaleWarTest, FlamingArrowsInARealBattleBurnTheForestTheEnemyHolds) {
    // Neighbouring enemies fight in the combat phase: the archers shoot at
    // the foes on their forest.
    Pave(game, 4, 6, kForest);
    CGroup* archers = game.Group(game.Red(), 4, 5, 0, 3);
    // The arrows go on all three archers, so the test does not depend on which of them strikes.
    // Here the battle itself has to call the strike hook.
    for (QVCreature* a : archers->Walk()) ASSERT_TRUE(game.CastOn(920, game.Red(), a));
    game.Group(game.Blue(), 4, 6, 3);
    const int terrain = game.At(4, 5)->GetTerrainKind();
    game.RunTurn();
    EXPECT_EQ(game.At(4, 6)->GetTerrainKind(), kBarren);
    EXPECT_FALSE(game.At(4, 6)->FindSpell(kBurningForest)) << "ended after its turn";
    EXPECT_EQ(game.At(4, 5)->GetTerrainKind(), terrain) << "the archers' own square";
}

// ------------------------------------------------------------ Lone Wolf

TEST_F(FrostvaleWarTest, LoneWolfGoesOnlyOnASwordsmanAlone) {
    EXPECT_FALSE(game.CastOn(923, game.Red(), game.Group(game.Red(), 2, 2, 2)->GetFirstCreature()));
    EXPECT_FALSE(game.CastOn(923, game.Red(), Recruit(game, game.Red(), 3, 3, true)));
    // Two in the group, one of them dead: alone enough.
    CGroup* pair = game.Group(game.Red(), 5, 5, 2);
    // Killing the second of the pair leaves 1 living creature. The condition counts the living, so
    // a dead comrade still listed does not stand in the way.
    pair->Walk()[1]->Kick(nullptr, nullptr, 3);
    ASSERT_EQ(pair->CountLiving(), 1);
    EXPECT_TRUE(game.CastOn(923, game.Red(), pair->GetFirstCreature()));
}

TEST_F(FrostvaleWarTest, LoneWolfRefusesItsOwnSidesSpellsAndEveryComrade) {
    QVCreature* wolf = Recruit(game, game.Red(), 4, 4);
    // The values before the cast are the base for the checks: melee + 3, armour + 1, and maximum
    // and current hit points + 6.
    const int melee = wolf->GetMelee(), armour = wolf->GetArmor();
    const int max = wolf->GetMaxHitPoints(), hp = wolf->GetHitPoints();
    CSpell* card = game.CastOn(923, game.Red(), wolf);
    ASSERT_TRUE(card);
    EXPECT_EQ(wolf->GetMelee(), melee + 3);
    EXPECT_EQ(wolf->GetArmor(), armour + 1);
    EXPECT_EQ(wolf->GetMaxHitPoints(), max + 6);
    EXPECT_EQ(wolf->GetHitPoints(), hp + 6) << "healed by 6 when cast";

    // The caster's own creature and group spells are refused with its name.
    for (int number : {926, 918}) {
        SCOPED_TRACE(number);
        SpellRef own(CreateSpell(number, game.Red()));
        if (auto* cs = dynamic_cast<QVCreatureSpell*>(own.get())) cs->SetCreature(wolf);
        ReasonList reasons;
        // An answer of 4 refuses the spell and 5 lets it pass. On refusal the list receives
        // exactly one reason, the card's name; further down the list is null, which the call
        // accepts.
        EXPECT_EQ(card->OnAllowEnchant(own.get(), &reasons), 4);
        EXPECT_EQ(reasons, ReasonList{"Lone Wolf"});
    }
    // The same refusal seen through the real cast: the cast returns null and nothing is left on
    // the wolf.
    EXPECT_FALSE(game.CastOn(926, game.Red(), wolf));
    EXPECT_FALSE(game.CastOn(918, game.Red(), wolf->GetGroup()));
    EXPECT_FALSE(wolf->FindSpell(926));
    // The caster's world spells pass it by; the opponent's minion spells reach it.
    SpellRef world(CreateSpell(921, game.Red()));
    EXPECT_EQ(card->OnAllowEnchant(world.get(), nullptr), 5);
    SpellRef theirs = Aimed(926, game.Blue(), wolf);
    EXPECT_EQ(card->OnAllowEnchant(theirs.get(), nullptr), 5);
    EXPECT_TRUE(game.CastOn(907, game.Blue(), wolf)) << "Cruel Greaves";

    // No comrade joins it.
    CGroup* group = wolf->GetGroup();
    // The ban is checked both as a question and as an act: the group says it can take no recruit,
    // making one returns null, and the living count stays at 1. After a turn it still holds.
    EXPECT_FALSE(GroupCanTakeRecruit(group));
    EXPECT_FALSE(MakeRecruitForGroup(group, group->GetSquare(), 1, 0x1000, -1));
    EXPECT_EQ(group->CountLivingCreatures(), 1);
    game.RunTurn();
    EXPECT_TRUE(wolf->FindSpell(923));
    EXPECT_FALSE(GroupCanTakeRecruit(group));
}

TEST_F(FrostvaleWarTest, LoneWolfOnAnOpponentsSwordsmanRefusesThatOpponentsOwnSpells) {
    // The refusal compares each spell's owner with the player of its
    // target: on blue's swordsman it is blue's spells that are refused.
    QVCreature* wolf = Recruit(game, game.Blue(), 4, 4);
    CSpell* card = game.CastOn(923, game.Red(), wolf);
    ASSERT_TRUE(card);
    SpellRef blue = Aimed(926, game.Blue(), wolf);
    SpellRef red = Aimed(926, game.Red(), wolf);
    // With red as the caster and blue as the wolf's player, the answers are the reverse of the
    // test above. The side refused follows the creature's player, not the one who cast the card.
    EXPECT_EQ(card->OnAllowEnchant(blue.get(), nullptr), 4);
    EXPECT_EQ(card->OnAllowEnchant(red.get(), nullptr), 5);
}

// ------------------------------------------------------------ Shattering Blow

TEST_F(FrostvaleWarTest, ShatteringBlowKillsTheFirstEnemyStruckAndThenTheSwordIsShattered) {
    EXPECT_FALSE(game.CastOn(926, game.Red(), Recruit(game, game.Red(), 2, 2, true)));
    QVCreature* sword = Recruit(game, game.Red(), 4, 4);
    const int melee = sword->GetMelee();
    CSpell* blow = game.CastOn(926, game.Red(), sword);
    ASSERT_TRUE(blow);
    SpellRef held(blow);
    EXPECT_EQ(sword->GetMelee(), melee);
    // The foes stand far from the swordsman, so the turn at the end brings no battle between them
    // and the strikes are just the two made by hand.
    CGroup* foes = game.Group(game.Blue(), 9, 9, 2);
    std::vector<QVCreature*> f = foes->Walk();
    blow->OnStrikeEnemy(f[0]);
    EXPECT_FALSE(f[0]->IsAlive()) << "killed outright";
    EXPECT_EQ(screen.Count(40), 1);
    // The loss stops at 0: a melee of 3 becomes 2, while a melee of 0 stays 0.
    EXPECT_EQ(sword->GetMelee(), std::max(melee - 1, 0));
    EXPECT_EQ(blow->GetName(), "Shattered Sword");
    // The card does not end with the blow. The same spell stays on under its new name and carries
    // the -1, which is also in its saved state so that a loaded game keeps the loss.
    EXPECT_TRUE(blow->IsInEffect());
    CLayerState state;
    blow->SaveLayerState(state);
    EXPECT_NE(state.Text().find("-1"), std::string::npos) << state.Text();

    // The spent blow must stay spent: no kill, no second cue and no further loss of melee.
    blow->OnStrikeEnemy(f[1]);
    EXPECT_TRUE(f[1]->IsAlive()) << "the second enemy struck lives";
    EXPECT_EQ(screen.Count(40), 1);
    EXPECT_EQ(sword->GetMelee(), std::max(melee - 1, 0)) << "1 lower, not 2";
    game.RunTurn();
    EXPECT_EQ(sword->GetMelee(), std::max(melee - 1, 0)) << "for good";
}

TEST_F(FrostvaleWarTest, ShatteringBlowInARealBattleKillsOnItsFirstStrike) {
    QVCreature* sword = Recruit(game, game.Red(), 4, 4);
    CSpell* blow = game.CastOn(926, game.Red(), sword);
    ASSERT_TRUE(blow);
    SpellRef held(blow);
    // Armoured neighbours that one ordinary blow would not bring down.
    CGroup* foes = game.Group(game.Blue(), 4, 5, 2);
    for (QVCreature* f : foes->Walk()) ASSERT_TRUE(game.CastOn(293, game.Blue(), f));
    game.RunTurn();
    // The cue counts the special blow and not ordinary strikes, so it stays at 1 however long the
    // battle lasts.
    EXPECT_EQ(screen.Count(40), 1) << "one blow struck";
    EXPECT_EQ(blow->GetName(), "Shattered Sword");
    // The square may hold no group if both foes fell, which counts as 0 living. The test asks for
    // at least one death, since ordinary strikes may kill the other as well.
    CGroup* left = game.At(4, 5)->GetGroup();
    EXPECT_LT(left ? left->CountLiving() : 0, 2);
}

// ------------------------------------------------------------ Swashbuckler

TEST_F(FrostvaleWarTest, SwashbucklerTradesTheSwordsmansArmourForLevels) {
    EXPECT_FALSE(game.CastOn(927, game.Red(), Recruit(game, game.Red(), 2, 2, true)));
    QVCreature* armoured = Recruit(game, game.Red(), 4, 4);
    ASSERT_TRUE(game.CastOn(293, game.Red(), armoured)) << "Carapace, +1 armour";
    QVCreature* bare = Recruit(game, game.Red(), 6, 6);
    ASSERT_TRUE(game.CastOn(49, game.Red(), bare)) << "Armor to Meat, -3 armour";
    ASSERT_EQ(bare->GetArmor(), 0);
    // The two recruits cover both cases: armour to trade, and armour of 0, where the trade spell
    // is still laid but the level does not change.
    for (QVCreature* c : {armoured, bare}) {
        const int armour = c->GetArmor(), level = c->GetLevel();
        SCOPED_TRACE(armour);
        ASSERT_TRUE(game.CastOn(927, game.Blue(), c)) << "any player's swordsman";
        EXPECT_EQ(c->GetArmor(), 0);
        // The level rises by the armour given up and stops at 5: level 1 with armour 2 becomes 3,
        // level 4 with armour 3 becomes 5. Both values are therefore read before the cast.
        EXPECT_EQ(c->GetLevel(), std::min(level + armour, 5));
        CSpell* trade = c->FindSpell(kSwashbuckled);
        ASSERT_TRUE(trade);
        // The trade belongs to the player who cast the card, here blue, although the swordsman is
        // red's.
        EXPECT_EQ(trade->GetOwner(), game.Blue());
        EXPECT_FALSE(trade->GetEnchantFlag());
        EXPECT_FALSE(c->FindSpell(927)) << "a manifestation ends at once";
        game.RunTurn();
        EXPECT_EQ(c->GetArmor(), 0);
        EXPECT_EQ(c->GetLevel(), std::min(level + armour, 5));
    }
}

} // namespace
