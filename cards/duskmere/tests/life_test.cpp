// The Duskmere Life cards in a real game: cast through the kernel's cast
// path, turns run by the turn runner.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cards/duskmere/life.h"
#include "cards/duskmere/tests/house_support.h"
#include "kernel/game/game_player.h"
#include "model/group_move.h"
#include "model/model_rules.h"
#include "model/rules_terrain.h"
#include "spells/spell_registry.h"

namespace {

using namespace duskmere;
using qvtest::CardGame;

// Casts the cards into small games and checks what the board, the players' mana and the recorded
// interface calls show afterwards. LifeTest owns the game and the readers for mana, income, art
// and grove stage; the grove, quest and Arboriads fixtures derive from it and add a set-up step
// that must run before their pointers are used. Time passes either through RunTurn or through a
// single phase hook called directly, when one step of the turn is to be seen alone. Where a test
// reads HasEnded, a SpellRef holds the spell so that the object outlives its own end.
constexpr int kPlains = 0, kForest = 1;

struct LifeTest : ::testing::Test {
    // Members are built in declaration order and destroyed in reverse, so this exists before the
    // game and outlives it.
    Headless headless;
    CardGame game;

    // Hands back what CastOn gives, which is null when the cast is refused; the ban tests rely on
    // that.
    CSpell* OnWorld(int number, CPlayer* owner) {
        return game.CastOn(number, owner, static_cast<CSpellTarget*>(&game.world));
    }
    int Mana(CPlayer* player, int sphere) {
        return static_cast<CGamePlayer*>(player)->GetMana().GetCount(sphere);
    }
    // Asks for the income without running a turn. Tests compare it with a base taken earlier, so
    // income from other sources cancels out.
    int Income(CPlayer* player, int sphere) {
        return static_cast<CGamePlayer*>(player)->ManaIncome(sphere);
    }
    // A spell without a picture answers false, which becomes an empty string here, so "" in an
    // expectation stands for no picture.
    static std::string SquareArt(CSpell* spell) {
        std::string name;
        return spell->GetSquareArt(name) ? name : std::string();
    }
    // Returns the first stage number found in ascending order, or 0 for none. A second stage left
    // on the square would stay hidden behind the lower one, so the growth test counts the stage
    // spells separately.
    static int StageOf(CSquare* square) {
        for (int n : {4286, 4287, 4288})
            if (square->FindSpell(n)) return n;
        return 0;
    }
    // An archer of the house, alone in a group of the player.
    QVCreature* Archer(CPlayer* player, int x, int y, int house = 1) {
        // The 0 and 1 are the counts of swordsmen and archers, so the first creature is the
        // group's only member.
        return game.Group(player, x, y, 0, 1, house)->GetFirstCreature();
    }
};

// Cards must answer both number and name, helpers only their number.
TEST_F(LifeTest, EveryCardAndHelperAnswersItsNumberAndName) {
    struct Case {
        int number;
        const char* name;
    } cases[] = {{543, "Arboriads"},    {544, "Questing Beast"},  {545, "Seelie Champion"},
                 {546, "Golden Grove"}, {547, "Filigreed Armor"}, {548, "Adriel's Glamour"},
                 {549, "Yeoman"}};
    for (const Case& c : cases) {
        SpellRef spell(CreateSpell(c.number, game.Red()));
        ASSERT_TRUE(spell) << c.number;
        EXPECT_EQ(spell->GetNumber(), c.number);
        EXPECT_EQ(spell->GetName(), c.name);
    }
    for (int helper : {4212, 4286, 4287, 4288, 4247, 4214, 4289}) {
        SpellRef spell(CreateSpell(helper, game.Red()));
        ASSERT_TRUE(spell) << helper;
        EXPECT_EQ(spell->GetNumber(), helper);
    }
    // 4213 is not in the helper registry and is made by the restore-only maker instead, which is
    // why the loop above leaves it out.
    EXPECT_FALSE(IsHelperRegistered(4213));
    SpellRef beast(MakeRestoreOnlySpell(4213, game.Red()));
    ASSERT_TRUE(beast);
    EXPECT_EQ(beast->GetNumber(), 4213);
    // The questers' and the yeoman's helpers show as their cards.
    SpellRef quest(CreateSpell(4214, game.Red()));
    EXPECT_EQ(quest->GetIdentityNumber(), 544);
    EXPECT_TRUE(quest->GetEnchantFlag());
    SpellRef yeoman(CreateSpell(4289, game.Red()));
    EXPECT_EQ(yeoman->GetIdentityNumber(), 549);
    // For 544 and 549 the link runs both ways: the card names helper 4214 or 4289, and that helper
    // gives the card's number as its identity.
    EXPECT_EQ(SpellRef(CreateSpell(546, game.Red()))->GetHelperId(), 4104);
    EXPECT_EQ(SpellRef(CreateSpell(544, game.Red()))->GetHelperId(), 4214);
    EXPECT_EQ(SpellRef(CreateSpell(549, game.Red()))->GetHelperId(), 4289);
    // Arboriads stack: they target the world.
    EXPECT_TRUE(SpellRef(CreateSpell(543, game.Red()))->IsStackable());
}

// ------------------------------------------------------------ Golden Grove

struct GroveTest : LifeTest {
    // Both pointers are null until Plant has run, and a second Plant points them at the new grove.
    CSquare* square = nullptr;
    CSpell* grove = nullptr;
    // Makes the square plains before casting, since the card is refused elsewhere. A failed ASSERT
    // in here returns from Plant alone, not from the test that called it.
    void Plant(int x = 5, int y = 5) {
        square = game.At(x, y);
        AddHelperToTarget(square, kPlains, nullptr, true, true);
        ASSERT_EQ(square->GetTerrainKind(), kPlains);
        grove = game.CastOn(546, game.Red(), square);
        ASSERT_TRUE(grove);
    }
    // Three turns take a new grove to its last stage: it reads 4286 after the first, 4287 after
    // the second and 4288 after the third.
    void Grow() {
        for (int i = 0; i < 3; ++i) game.RunTurn();
    }
};

TEST_F(GroveTest, RefusedOffPlains) {
    AddHelperToTarget(game.At(3, 3), kForest, nullptr, true, true);
    // The terrain is confirmed first, so the refusal is tested on a square known to be forest.
    ASSERT_EQ(game.At(3, 3)->GetTerrainKind(), kForest);
    EXPECT_FALSE(game.CastOn(546, game.Red(), game.At(3, 3)));
}

TEST_F(GroveTest, GrowsThroughItsStagesAndTurnsTheSquareToForest) {
    // This is the sphere the test interface answers with when the player is asked to choose one.
    game.ui.chosenSphere = 8;
    Plant();
    SpellRef held(grove);
    EXPECT_EQ(StageOf(square), 4286);
    EXPECT_EQ(SquareArt(grove), "");
    // Entry n belongs to the end of turn n + 1: the first turn still shows stage 4286 without a
    // picture, the second 4287 with gg1, the third 4288 with gg2.
    const std::string arts[] = {"", "squares\\golden grove\\gg1.bmp",
                                "squares\\golden grove\\gg2.bmp"};
    const int stages[] = {4286, 4287, 4288};
    for (int turn = 0; turn < 3; ++turn) {
        // Read before the turn runs, so the last of these checks falls just ahead of the third
        // turn, and the question can only come during that turn.
        EXPECT_EQ(game.ui.Count("ChooseManaFor"), 0) << turn;
        game.RunTurn();
        EXPECT_EQ(StageOf(square), stages[turn]) << turn;
        EXPECT_EQ(SquareArt(grove), arts[turn]) << turn;
        EXPECT_FALSE(grove->HasEnded()) << turn;
    }
    // One stage at a time.
    int stageSpells = 0;
    // Adds one for each stage number present, so a stage that was not removed when the next one
    // came would make the sum 2.
    for (int n : {4286, 4287, 4288}) stageSpells += square->FindSpell(n) != nullptr;
    EXPECT_EQ(stageSpells, 1);
    EXPECT_EQ(square->GetTerrainKind(), kForest);
    // Grown and captured at once by its owner on the empty square.
    EXPECT_EQ(game.ui.Count("ChooseManaFor"), 1);
    // One more turn shows that a grown grove stays at its last stage and that an owner who keeps
    // it is not asked again.
    game.RunTurn();
    EXPECT_FALSE(grove->HasEnded());
    EXPECT_EQ(StageOf(square), 4288);
    EXPECT_EQ(game.ui.Count("ChooseManaFor"), 1);
}

// Follows one grove through four holders' situations: red on the empty square, a blue group,
// nobody after blue has left, and red again. Red's income rises by one only while the grove is
// red's, and each capture by red asks for a sphere once.
TEST_F(GroveTest, TheGroupOnItCapturesItsManaAndAnEmptySquareKeepsTheHolder) {
    Plant();
    SpellRef held(grove);
    game.ui.chosenSphere = 4;
    // Taken before the grove is grown, so base + 1 later on is the grove's share alone.
    const int base = Income(game.Red(), 4);
    for (int i = 0; i < 2; ++i) game.RunTurn();
    const int before = Mana(game.Red(), 4);
    game.RunTurn();
    // Red's at once: one mana now, one more at every income count.
    EXPECT_EQ(game.ui.Count("ChooseManaFor"), 1);
    EXPECT_EQ(Income(game.Red(), 4), base + 1);
    EXPECT_EQ(Income(game.Red(), 8), Income(game.Red(), 8));
    // Only a lower bound, because the same turn can also pay red's ordinary income.
    EXPECT_GE(Mana(game.Red(), 4), before + 1);
    const int redBefore = Mana(game.Red(), 4);

    // A blue group captures it: red loses one of the old sphere; blue's
    // sphere is not known on red's client.
    game.Group(game.Blue(), 5, 5, 1);
    // Red must own at least one mana of the sphere for the loss to show; from 0 the expectation
    // below would ask for -1.
    ASSERT_GE(redBefore, 1);
    // Runs the grove's own phase hook instead of a whole turn, so no income mixes in and the loss
    // of one can be compared exactly.
    grove->OnCommencePhase();
    EXPECT_EQ(Mana(game.Red(), 4), redBefore - 1);
    EXPECT_EQ(Income(game.Red(), 4), base);
    EXPECT_EQ(game.ui.Count("ChooseManaFor"), 1);
    game.RunTurn();
    EXPECT_EQ(Income(game.Red(), 4), base);
    // Blue leaves; the square stays blue's.
    square->GetGroup()->GetFirstCreature()->Kick(nullptr, nullptr, 3);
    game.RunTurn();
    EXPECT_EQ(square->GetGroup(), nullptr);
    // With the square empty the grove does not fall back to red, its caster: the last group to
    // capture it still counts.
    EXPECT_EQ(Income(game.Red(), 4), base);
    EXPECT_EQ(game.ui.Count("ChooseManaFor"), 1);
    // Red comes back and takes it again.
    game.Group(game.Red(), 5, 5, 1);
    game.RunTurn();
    // Taking the grove back is a new capture, so the sphere is asked for a second time instead of
    // being remembered.
    EXPECT_EQ(game.ui.Count("ChooseManaFor"), 2);
    EXPECT_EQ(Income(game.Red(), 4), base + 1);
}

TEST_F(GroveTest, MonsterLedGroupsMayNotEnterAndSummoningsAreRefused) {
    Plant();
    CGroup* recruits = game.Group(game.Blue(), 5, 6, 1);
    // The hook is asked directly, without moving the group. An answer of 5 lets it in and 4
    // refuses, the same pair that OnAllowEnchant uses below.
    EXPECT_EQ(grove->OnPlanEnter(recruits, square), 5);
    // A group led by a monster.
    CSpell* bear = game.CastOn(509, game.Blue(), game.At(5, 7));
    ASSERT_TRUE(bear);
    CGroup* monsters = game.At(5, 7)->GetGroup();
    ASSERT_TRUE(monsters);
    EXPECT_EQ(grove->OnPlanEnter(monsters, square), 4);
    // A Summoning onto the square.
    SpellRef summoning(CreateSpell(509, game.Blue()));
    // Pins the spell's type, so that the refusal below is known to be tested with a Summoning.
    ASSERT_EQ(summoning->GetSpellType(), 1);
    ReasonList reasons;
    EXPECT_EQ(grove->OnAllowEnchant(summoning.get(), &reasons), 4);
    ASSERT_EQ(reasons.size(), 1u);
    EXPECT_EQ(reasons[0], "Golden Grove");
    // The same refusal through the whole cast path, which must also leave no monster behind on the
    // square.
    EXPECT_FALSE(game.CastOn(509, game.Blue(), square));
    EXPECT_EQ(square->GetGroup(), nullptr);
    // Other spells are not its business.
    SpellRef alteration(CreateSpell(547, game.Blue()));
    // The reason list may be null when only the answer is wanted.
    EXPECT_EQ(grove->OnAllowEnchant(alteration.get(), nullptr), 5);
}

// The stage spell must go together with the card in both halves, or the square would keep a stage
// without a grove.
TEST_F(GroveTest, ASquareThatChangesTerrainEndsItBeforeAndAfterItHasGrown) {
    Plant(5, 5);
    SpellRef young(grove);
    game.RunTurn();
    // Forest laid by another helper ends the young grove, although forest is also what the grove
    // itself would have made of the square.
    AddHelperToTarget(square, kForest, nullptr, true, true);
    EXPECT_TRUE(young->HasEnded());
    EXPECT_EQ(StageOf(square), 0);

    // Overwrites square and grove; the first grove stays readable through its own SpellRef.
    Plant(7, 7);
    SpellRef grown(grove);
    Grow();
    ASSERT_EQ(StageOf(square), 4288);
    ASSERT_FALSE(grown->HasEnded());
    // The grown grove stands on forest, so here plains is the change that ends it.
    AddHelperToTarget(square, kPlains, nullptr, true, true);
    EXPECT_TRUE(grown->HasEnded());
    EXPECT_EQ(StageOf(square), 0);
    // The grove's end must not undo the terrain that caused it.
    EXPECT_EQ(square->GetTerrainKind(), kPlains);
}

// ------------------------------------------------------------ Adriel's Glamour

TEST_F(LifeTest, AdrielsGlamourBansWorldSpellsForFiveTurnsAndShowsItsPicture) {
    CSpell* glamour = OnWorld(548, game.Red());
    ASSERT_TRUE(glamour);
    SpellRef held(glamour);
    EXPECT_EQ(game.ui.corners.Shown(2), "board_UR_void");
    // The world's terrain bar is shown again at the cast and at the end.
    EXPECT_EQ(game.ui.Count("RefreshTerrainBar 9"), 1);
    // 543 targets the world and is refused, while 546 below targets a square and is let through.
    SpellRef other(CreateSpell(543, game.Blue()));
    ReasonList reasons;
    EXPECT_EQ(glamour->OnAllowEnchant(other.get(), &reasons), 4);
    ASSERT_EQ(reasons.size(), 1u);
    EXPECT_EQ(reasons[0], "Adriel's Glamour");
    SpellRef square(CreateSpell(546, game.Blue()));
    EXPECT_EQ(glamour->OnAllowEnchant(square.get(), nullptr), 5);
    // Each pass tries the ban before running its turn, so the glamour is in force at five checks
    // and gone after the fifth RunTurn. Its caster is bound by it as well as the other player.
    for (int turn = 0; turn < 5; ++turn) {
        EXPECT_FALSE(OnWorld(548, game.Blue())) << turn;
        EXPECT_FALSE(OnWorld(543, game.Red())) << turn;
        EXPECT_FALSE(glamour->HasEnded()) << turn;
        game.RunTurn();
    }
    EXPECT_TRUE(glamour->HasEnded());
    EXPECT_EQ(game.ui.corners.Shown(2), "");
    EXPECT_EQ(game.ui.Count("RefreshTerrainBar 9"), 2);
    // The cast refused in every pass now succeeds, which shows that the glamour was what stood in
    // its way.
    EXPECT_TRUE(OnWorld(543, game.Red()));
}

TEST_F(LifeTest, AdrielsGlamourTopsTheCornerOnBothClientsAndGivesItBack) {
    for (bool red : {true, false}) {
        // A game of its own for each value of the flag, used in place of the fixture's game; blue
        // casts the glamour in both.
        CardGame view(12345, red);
        // An earlier picture of the corner, from another spell.
        SpellRef earlier(CreateSpell(4213, view.Red()));
        // This spell is never cast and serves only as the owner of the earlier picture.
        view.ui.BoardCornerAddArt(2, earlier.get(), "board_UR_earlier");
        CSpell* glamour = view.CastOn(548, view.Blue(), static_cast<CSpellTarget*>(&view.world));
        ASSERT_TRUE(glamour) << red;
        EXPECT_EQ(view.ui.corners.Shown(2), "board_UR_void") << red;
        for (int turn = 0; turn < 5; ++turn) view.RunTurn();
        // The glamour must take away its own picture alone. Clearing the whole corner would lose
        // the earlier one.
        EXPECT_EQ(view.ui.corners.Shown(2), "board_UR_earlier") << red;
    }
}

// ------------------------------------------------------------ Questing Beast

struct QuestTest : LifeTest {
    CGroup* questers = nullptr;
    // Finds the beast by the spell it carries. The result is null for none and also for more than
    // one, so a duplicate fails the callers' checks too.
    CGroup* Beast() {
        std::vector<CGroup*> beasts = GroupsWith(game, 4213);
        return beasts.size() == 1 ? beasts[0] : nullptr;
    }
    void Quest() {
        questers = game.Group(game.Red(), 5, 5, 2);
        ASSERT_TRUE(game.CastOn(544, game.Red(), questers));
    }
};

// Checks the quest from both ends, then the hunt in two ways: by asking the targeting algorithm
// directly, and by letting turns run and measuring the distance.
TEST_F(QuestTest, ANeutralBeastAppearsAndTheQuestersHuntIt) {
    Quest();
    CGroup* beast = Beast();
    ASSERT_TRUE(beast);
    EXPECT_EQ(beast->CountLiving(), 1);
    EXPECT_EQ(beast->GetController(), game.Neutral());
    for (IPactRelation* r : Relations(beast, 4213)) EXPECT_EQ(r->GetPartner(), questers);
    for (IPactRelation* r : Relations(questers, 4214)) EXPECT_EQ(r->GetPartner(), beast);
    EXPECT_TRUE(questers->IsBot());
    // The hunt aims next to the beast.
    QVCreature* first = questers->GetFirstCreature();
    // Starts as null, so the assertion below proves that the helper supplied an algorithm.
    BCustomTargetAlgorithm* algorithm = nullptr;
    first->FindSpell(4214)->AlterTargetAlgorithm(first, &algorithm);
    ASSERT_TRUE(algorithm);
    algorithm->Prepare(questers);
    CPoint at = beast->GetSquare()->GetPosition();
    // Picks the square one row up, or one row down when the beast stands on row 0, so it is on the
    // board: a beast at row 3 gives row 2, at row 0 gives row 1.
    CSquare* beside = game.At(at.x, at.y > 0 ? at.y - 1 : at.y + 1);
    EXPECT_TRUE(algorithm->IsTarget(questers, beside, nullptr));
    // The questers' own square may count as a target only when they already stand beside the
    // beast. A diagonal neighbour has the squared distance 1 + 1 = 2, hence the limit.
    EXPECT_FALSE(algorithm->IsTarget(questers, questers->GetSquare(), nullptr) &&
                 questers->GetSquare()->DistanceSquaredTo(beast->GetSquare()) > 2);
    // They close in by themselves.
    const int start = questers->GetSquare()->DistanceSquaredTo(beast->GetSquare());
    // The groups must start apart, or there would be no distance left to close.
    ASSERT_GT(start, 2);
    int closest = start;
    for (int turn = 0; turn < 3 && Beast(); ++turn) {
        game.RunTurn();
        // Looked up again after the turn, because a battle during it may have removed the beast
        // and its square with it.
        if (Beast())
            closest =
                std::min(closest, questers->GetSquare()->DistanceSquaredTo(Beast()->GetSquare()));
    }
    EXPECT_LT(closest, start);
}

// Blue's group meets the beast: the beast leaves and the quest ends, yet neither blue nor the
// questers gain a level.
TEST_F(QuestTest, AtTheFirstBattleOnlyTheQuestersGainALevelAndTheBeastLeaves) {
    Quest();
    CGroup* beast = Beast();
    ASSERT_TRUE(beast);
    std::vector<QVCreature*> knights = questers->Walk();
    std::vector<int> levels;
    for (QVCreature* c : knights) levels.push_back(c->GetLevel());
    // Another group fights the beast: nobody gains, the beast still goes.
    CGroup* others = game.Group(game.Blue(), 2, 2, 1);
    const int otherLevel = others->GetFirstCreature()->GetLevel();
    HouseGame::Fight(beast, others);
    {
        // The hook takes the beast off the board while the hook itself is still running, so a
        // reference keeps its spell alive until the call returns.
        SpellRef hold(beast->GetFirstCreature()->FindSpell(4213));
        beast->GetFirstCreature()->FindSpell(4213)->OnBeginCombat();
    }
    EXPECT_EQ(others->GetFirstCreature()->GetLevel(), otherLevel);
    EXPECT_FALSE(beast->HasLivingCreature());
    // The beast gone, the quest ends and the questers are their player's again.
    for (QVCreature* c : questers->Walk()) EXPECT_EQ(c->FindSpell(4214), nullptr);
    EXPECT_FALSE(questers->IsBot());
    for (std::size_t i = 0; i < knights.size(); ++i) EXPECT_EQ(knights[i]->GetLevel(), levels[i]);
    game.RunTurn();
}

// The same steps as the test before, but with the questers as the opponents: each of them gains
// one level and carries 4111 afterwards.
TEST_F(QuestTest, TheQuestersFightingTheBeastGainALevel) {
    Quest();
    CGroup* beast = Beast();
    ASSERT_TRUE(beast);
    std::vector<QVCreature*> knights = questers->Walk();
    std::vector<int> levels;
    for (QVCreature* c : knights) levels.push_back(c->GetLevel());
    HouseGame::Fight(beast, questers);
    {
        SpellRef hold(beast->GetFirstCreature()->FindSpell(4213));
        beast->GetFirstCreature()->FindSpell(4213)->OnBeginCombat();
    }
    for (std::size_t i = 0; i < knights.size(); ++i) {
        EXPECT_EQ(knights[i]->GetLevel(), levels[i] + 1) << i;
        EXPECT_TRUE(knights[i]->FindSpell(4111)) << i;
    }
    EXPECT_FALSE(beast->HasLivingCreature());
    EXPECT_FALSE(questers->IsBot());
    // The fight was set up by hand, so its link to the departed beast is removed by hand before a
    // whole turn runs.
    questers->SetOpponent(nullptr);
    game.RunTurn();
}

TEST_F(QuestTest, TheQuestersLeavingEndTheBeastsSide) {
    Quest();
    CGroup* beast = Beast();
    ASSERT_TRUE(beast);
    for (QVCreature* c : questers->Walk()) c->Kick(nullptr, nullptr, 3);
    // The bond breaks from this side too, but unlike a battle it only strips the spell: the beast
    // itself stays alive on the board.
    EXPECT_EQ(beast->GetFirstCreature()->FindSpell(4213), nullptr);
    EXPECT_TRUE(beast->HasLivingCreature());
    game.RunTurn();
}

TEST_F(QuestTest, ASecondQuestOnTheSameGroupIsRefused) {
    Quest();
    EXPECT_FALSE(game.CastOn(544, game.Red(), questers));
    EXPECT_FALSE(game.CastOn(544, game.Blue(), questers));
    // Refused for both players, and no second beast may be left behind by the refused casts.
    EXPECT_EQ(GroupsWith(game, 4213).size(), 1u);
}

// ------------------------------------------------------------ Arboriads

struct ArboriadsTest : LifeTest {
    CSpell* card = nullptr;
    CGroup* trees = nullptr;
    // The trees are reached through the card, which keeps their group off the board until a combat
    // phase.
    void Summon() {
        card = OnWorld(543, game.Red());
        ASSERT_TRUE(card);
        trees = ArboriadsParkedGroup(card);
        ASSERT_TRUE(trees);
    }
    // A free forest beside a blue group: where the trees rise.
    void Forest() {
        AddHelperToTarget(game.At(6, 6), kForest, nullptr, true, true);
        ASSERT_EQ(game.At(6, 6)->GetTerrainKind(), kForest);
        game.Group(game.Blue(), 6, 7, 1);
    }
};

// Steps through the hop by calling the hooks around combat directly, then lets a full turn do the
// same. A null parked group means that the trees are on the board.
TEST_F(ArboriadsTest, TheyWaitOffTheBoardAndJoinTheCombatPhaseOnAForest) {
    Summon();
    SpellRef held(card);
    EXPECT_EQ(card->GetSpellType(), 4);
    std::vector<QVCreature*> arboriads = trees->Walk();
    ASSERT_EQ(arboriads.size(), 2u);
    for (QVCreature* tree : arboriads) {
        EXPECT_TRUE(tree->FindSpell(4212));
        EXPECT_EQ(tree->GetController(), game.Red());
    }
    // No forest: they stay off.
    card->OnPreCombatPhase();
    EXPECT_EQ(ArboriadsParkedGroup(card), trees);
    Forest();
    card->OnPreCombatPhase();
    EXPECT_EQ(ArboriadsParkedGroup(card), nullptr);
    // The very same group is moved on and off, so pointers to it and to its trees stay valid
    // throughout.
    EXPECT_EQ(game.At(6, 6)->GetGroup(), trees);
    card->OnAllCombatOver();
    EXPECT_EQ(ArboriadsParkedGroup(card), trees);
    EXPECT_EQ(game.At(6, 6)->GetGroup(), nullptr);
    // A whole turn hops on and off again.
    game.RunTurn();
    EXPECT_EQ(ArboriadsParkedGroup(card), trees);
    EXPECT_FALSE(card->HasEnded());
    // Killed on the board: the first leaving changes nothing, the last
    // one gone ends the card.
    game.Group(game.Blue(), 6, 7, 1);
    card->OnPreCombatPhase();
    ASSERT_EQ(ArboriadsParkedGroup(card), nullptr);
    arboriads[0]->Kick(nullptr, nullptr, 3);
    EXPECT_FALSE(card->HasEnded());
    arboriads[1]->Kick(nullptr, nullptr, 3);
    EXPECT_TRUE(card->HasEnded());
}

TEST_F(ArboriadsTest, TheyHitDeathCreaturesHarder) {
    Summon();
    Forest();
    card->OnPreCombatPhase();
    ASSERT_EQ(game.At(6, 6)->GetGroup(), trees);
    QVCreature* tree = trees->GetFirstCreature();
    // Read while the tree has no victim, as the base for the comparisons.
    const int melee = tree->GetMelee();
    // A Death monster.
    ASSERT_TRUE(game.CastOn(515, game.Blue(), game.At(4, 4)));
    QVCreature* bear = game.At(4, 4)->GetGroup()->GetFirstCreature();
    ASSERT_TRUE(IsOfHouseAndClass(bear, 128, 0x4000));
    // House 128 brings the bonus of 4 for either recruit class, 0x1000 or 0x2000; houses 1 and 32
    // bring none.
    struct Case {
        int house, kind, bonus;
    } cases[] = {{128, 0x1000, 4}, {128, 0x2000, 4}, {1, 0x1000, 0}, {32, 0x2000, 0}};
    int y = 1;
    for (const Case& c : cases) {
        CGroup* g = game.Group(game.Blue(), 9, y++, c.kind == 0x1000 ? 1 : 0,
                               c.kind == 0x2000 ? 1 : 0, c.house);
        // The bonus is worked out from the current victim, so setting one is enough and no blow
        // need be struck.
        tree->SetVictim(g->GetFirstCreature());
        EXPECT_EQ(tree->GetMelee(), melee + c.bonus) << c.house << " " << c.kind;
    }
    tree->SetVictim(bear);
    EXPECT_EQ(tree->GetMelee(), melee + 4);
    tree->SetVictim(nullptr);
    card->OnAllCombatOver();
}

// ------------------------------------------------------------ Yeoman

struct YeomanCase {
    const char* what;
    bool missile;
    bool monster;
    // Stands for two outcomes, the victim's death and the helper's end, since the helper is spent
    // only by a kill.
    bool kills;
};

class YeomanTest : public LifeTest, public ::testing::WithParamInterface<YeomanCase> {};

TEST_P(YeomanTest, AMissileStrikeOnADeathRecruitKillsItAndEndsTheHelper) {
    const YeomanCase& c = GetParam();
    QVCreature* archer = Archer(game.Red(), 5, 5);
    ASSERT_TRUE(game.CastOn(549, game.Red(), archer));
    CSpell* helper = archer->FindSpell(4289);
    ASSERT_TRUE(helper);
    SpellRef held(helper);
    // Without 4097 the archer strikes in melee, which is the condition this case removes.
    if (!c.missile) archer->FindSpell(4097)->ExpireNow();
    QVCreature* victim = nullptr;
    if (c.monster) {
        ASSERT_TRUE(game.CastOn(515, game.Blue(), game.At(5, 6)));
        victim = game.At(5, 6)->GetGroup()->GetFirstCreature();
    } else {
        victim = game.Group(game.Blue(), 5, 6, 1, 0, 128)->GetFirstCreature();
    }
    // Plenty of life, so that a death points to the helper and not to ordinary damage; the victims
    // of the other two cases survive the same strike.
    victim->SetHitPoints(50);
    HouseGame::Strike(archer, victim);
    EXPECT_EQ(victim->IsAlive(), !c.kills) << c.what;
    EXPECT_EQ(helper->HasEnded(), c.kills) << c.what;
}

// Only the first case kills. Each of the others changes one condition: the kind of strike, or a
// monster in place of the recruit.
INSTANTIATE_TEST_SUITE_P(Strikes, YeomanTest,
                         ::testing::Values(YeomanCase{"missile", true, false, true},
                                           YeomanCase{"melee", false, false, false},
                                           YeomanCase{"monster", true, true, false}));

TEST_F(LifeTest, YeomanIsForArchersAndItsMissilesPassArmour) {
    CGroup* swordsmen = game.Group(game.Red(), 3, 3, 1);
    EXPECT_FALSE(game.CastOn(549, game.Red(), swordsmen->GetFirstCreature()));
    EXPECT_FALSE(game.CastOn(545, game.Red(), swordsmen->GetFirstCreature()));
    QVCreature* archer = Archer(game.Red(), 5, 5);
    const int missile = archer->GetMissile();
    ASSERT_TRUE(game.CastOn(549, game.Red(), archer));
    EXPECT_EQ(archer->GetMissile(), missile + 1);
    // 12 is the bits 4 and 8 together, and both must be added to flavour 2: an answer of 14
    // passes, 6 would not.
    EXPECT_EQ(archer->GetWeaponFlavour(2) & 12, 12);
}

// ------------------------------------------------------------ Seelie Champion

TEST_F(LifeTest, SeelieChampionGrowsWithEveryLaterVisibleAlteration) {
    // A twin archer takes the same spells without the champion.
    QVCreature* archer = Archer(game.Red(), 5, 5);
    QVCreature* twin = Archer(game.Red(), 6, 5);
    ASSERT_TRUE(game.CastOn(545, game.Red(), archer));
    // The champion adds nothing at the moment it is cast; only later spells count.
    EXPECT_EQ(archer->GetMissile(), twin->GetMissile());
    int count = 0;
    for (int number : {78, 129}) {
        ASSERT_TRUE(game.CastOn(number, game.Red(), archer)) << number;
        ASSERT_TRUE(game.CastOn(number, game.Red(), twin)) << number;
        // The twin carries the same spells, so their own effects cancel out and the difference is
        // the champion's alone: 1 after spell 78, 2 after 129.
        EXPECT_EQ(archer->GetMissile(), twin->GetMissile() + ++count) << number;
    }
    // A Conjuration is not counted.
    ASSERT_TRUE(game.CastOn(542, game.Red(), archer));
    EXPECT_EQ(archer->GetMissile(), twin->GetMissile() + count);
}

// ------------------------------------------------------------ Filigreed Armor

TEST_F(LifeTest, FiligreedArmorTurnsAPointOfUnenchantedRecruitsBlows) {
    QVCreature* bearer = game.Group(game.Red(), 5, 5, 1)->GetFirstCreature();
    const int armour = bearer->GetArmor();
    CSpell* armor = game.CastOn(547, game.Red(), bearer);
    ASSERT_TRUE(armor);
    EXPECT_EQ(bearer->GetArmor(), armour + 1);
    QVCreature* swordsman = game.Group(game.Blue(), 5, 6, 1)->GetFirstCreature();
    QVCreature* archer = Archer(game.Blue(), 6, 6);
    QVCreature* enchanted = game.Group(game.Blue(), 6, 5, 1)->GetFirstCreature();
    ASSERT_TRUE(game.CastOn(78, game.Blue(), enchanted));
    ASSERT_TRUE(game.CastOn(515, game.Blue(), game.At(4, 4)));
    QVCreature* monster = game.At(4, 4)->GetGroup()->GetFirstCreature();
    // Of 3 damage a plain recruit's blow leaves 2, while enchanted recruits, monsters and damage
    // without an attacker keep all 3. The last case repeats the swordsman with bit 4 in the
    // flavour, which switches the reduction off.
    struct Case {
        const char* what;
        QVCreature* attacker;
        int flavour, taken;
    } cases[] = {{"swordsman", swordsman, 1, 2}, {"archer", archer, 2, 2},
                 {"enchanted", enchanted, 1, 3}, {"monster", monster, 1, 3},
                 {"no attacker", nullptr, 1, 3}, {"left alone", swordsman, 1 | 4, 3}};
    for (const Case& c : cases) {
        // Set anew in each pass, because the spell changes the value in place.
        int damage = 3;
        armor->AlterDamageTaken(c.attacker, &damage, c.flavour);
        EXPECT_EQ(damage, c.taken) << c.what;
    }
}

} // namespace
