// The tutorial maps: each one reads, builds into a game, holds what its
// lesson names, and its objective is checked as the lesson says.
#include "kernel/game/scenario_map.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <sstream>

#include "kernel/game/board_generation.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/model_rules.h"
#include "model/recruit_factory.h"
#include "model/square.h"
#include "model/square_array.h"
#include "platform/message_box.h"
#include "spells/scenarios.h"
#include "spells/spell_registry.h"
#include "spells/spell_target.h"
#include "testsupport/fake_board_game.h"

namespace {

// Builds the tutorial maps on a fake board game, compares them with what the lessons rely on, then
// brings the board to a lesson's goal and asks the scenario spell whether its objective is met.
// Load fills the fixture with the parsed map, the game, the world target and the spell; At,
// GroupAt, Move and Add work on that game, so Load has to come first. Malformed map text is tested
// apart, from strings and without a game. The dialogs class answers at once, so a scenario spell
// that shows hints or asks a question does not wait for a person.
class AnswerOk : public IScenarioDialogs {
public:
    int ShowHints(const std::vector<std::string>&) override { return IDOK; }
    int AskQuestion(const std::string&) override { return IDNO; }
    void TellSuccess(const std::string&) override {}
};

class ScenarioMapTest : public ::testing::Test {
protected:
    void SetUp() override { SetScenarioDialogs(&dialogs); }
    // Drop runs while the dialogs are still set, so a spell being released can still reach them.
    // The pointer is cleared afterwards because the dialogs object belongs to the fixture and dies
    // with it.
    void TearDown() override {
        Drop();
        SetScenarioDialogs(nullptr);
    }
    // The world and its spells go while their owners live.
    void Drop() {
        // The order is spell, world, game. Plain member destruction would run against the order of
        // declaration and take the game before the world.
        spell = nullptr;
        world.reset();
        gamePtr.reset();
    }

    // Reads and builds scenario n's map in a new game; answers its scenario spell.
    BScenario* Load(int n) {
        // Lets a test load several scenarios in turn; pointers into the earlier game, its groups
        // and its spell are no longer valid after this.
        Drop();
        gamePtr = std::make_unique<qvtest::FakeBoardGame>(false); // the player is blue
        // Without QV_SOURCE_DIR the path is relative, so the test then has to run from the
        // directory that holds data/maps.
        const char* root = std::getenv("QV_SOURCE_DIR");
        const std::string path =
            std::string(root ? root : ".") + "/data/maps/scenario" + std::to_string(n) + ".txt";
        std::string error;
        // EXPECT rather than ASSERT, since ASSERT can only be used in a function returning void. A
        // map that fails to read therefore does not stop Load.
        EXPECT_TRUE(ReadScenarioMapFile(path, map, error)) << error;
        EXPECT_EQ(map.scenario, n);
        EXPECT_TRUE(BuildScenarioBoard(map, *gamePtr->board, error)) << error;
        world = std::make_unique<CRuleTarget>();
        gamePtr->game.kernel.world = world.get();
        spell = MakeHelperSpell(8192 + n, &gamePtr->blue);
        // Null if the helper spell is not a BScenario, which is why the lesson tests assert the
        // result before using it.
        return dynamic_cast<BScenario*>(spell.get());
    }
    CSquare* At(int x, int y) { return gamePtr->board->SquareAtIfOwned({x, y}); }
    // Null both for a point without a square and for a square without a group.
    CGroup* GroupAt(int x, int y) { return At(x, y) ? At(x, y)->GetGroup() : nullptr; }
    // Places the group directly, with no move order or turn run. Both links are changed, the
    // square's group and the group's square, so that they agree. The ASSERT leaves only this
    // helper, not the test that called it.
    void Move(CPoint from, CPoint to) {
        CGroup* g = GroupAt(from.x, from.y);
        ASSERT_TRUE(g) << from.x << "," << from.y;
        At(from.x, from.y)->RemoveGroup(g);
        At(to.x, to.y)->SetGroup(g);
        g->SetSquare(At(to.x, to.y));
    }
    // Builds a group of the player with recruits of the classes.
    void Add(int x, int y, const std::string& classes, const char* player = "blue") {
        ScenarioMap extra;
        std::string error;
        ScenarioMapGroup g;
        // The map's player index: 0 is red, 1 is blue. Any name but "red" counts as blue.
        g.player = std::string(player) == "red" ? 0 : 1;
        g.at = CPoint(x, y);
        for (char c : classes) g.classes.push_back(c == 's' ? 1 : 2);
        extra.scenario = map.scenario;
        // One entry for each cell of a 12 by 12 grid, with terrain 0 and a blank mark throughout.
        extra.terrain.assign(144, 0);
        extra.marks.assign(144, ' ');
        extra.groups.push_back(g);
        ASSERT_TRUE(BuildScenarioBoard(extra, *gamePtr->board, error)) << error;
    }

    AnswerOk dialogs;
    std::unique_ptr<CRuleTarget> world;
    std::unique_ptr<qvtest::FakeBoardGame> gamePtr;
    ScenarioMap map;
    SpellRef spell;
};

TEST_F(ScenarioMapTest, EveryMapHoldsBothQuorvelsAndTheLessonsSquares) {
    // Squares each lesson names that hold a group at the start: 0 the
    // player's, 1 the opponent's.
    struct Case {
        int scenario;
        std::vector<std::pair<CPoint, int>> groups;
    } cases[] = {
        {1, {{{8, 6}, 0}, {{6, 10}, 0}, {{9, 6}, 0}}},
        {2, {}},
        {3, {{{6, 11}, 0}}},
        {4, {{{7, 7}, 0}}},
        {5, {{{6, 6}, 0}, {{4, 5}, 1}, {{6, 2}, 1}}},
        {6, {{{2, 3}, 0}, {{6, 2}, 1}}},
        {7, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scenario);
        Load(c.scenario);
        ASSERT_TRUE(spell);
        EXPECT_EQ(spell->GetNumber(), 8192 + c.scenario);
        EXPECT_EQ(gamePtr->board->GetScenarioNumber(), c.scenario);
        EXPECT_EQ(At(8, 9)->GetKeepPart(), 0);
        EXPECT_EQ(At(3, 2)->GetKeepPart(), 0);
        EXPECT_EQ(At(8, 9)->GetFactory()->GetOwner(), &gamePtr->blue);
        EXPECT_EQ(At(3, 2)->GetFactory()->GetOwner(), &gamePtr->red);
        // A map's Quorvel holds only the groups the map lists there.
        for (CPoint keep : {CPoint(8, 9), CPoint(3, 2)}) {
            // Only an unlisted keep is tested for being empty; a map may put a group there on
            // purpose.
            bool listed = false;
            for (const ScenarioMapGroup& g : map.groups) listed = listed || g.at == keep;
            if (!listed) EXPECT_EQ(GroupAt(keep.x, keep.y), nullptr) << keep.x << "," << keep.y;
        }
        for (auto [p, player] : c.groups) {
            CGroup* g = GroupAt(p.x, p.y);
            ASSERT_TRUE(g) << p.x << "," << p.y;
            EXPECT_EQ(g->GetController(), player == 0 ? &gamePtr->blue : &gamePtr->red);
        }
        EXPECT_EQ(map.hand.size(), 5u);
    }
}

TEST_F(ScenarioMapTest, LessonOneMovesTheThreeGroups) {
    BScenario* s = Load(1);
    ASSERT_TRUE(s);
    EXPECT_EQ(map.TerrainAt({8, 6}), 4); // the desert
    EXPECT_EQ(map.TerrainAt({6, 9}), 1); // the forest
    EXPECT_EQ(At(9, 6)->GetStructureKind(), CSquare::kTown);
    EXPECT_EQ(GroupAt(8, 6)->CountLiving(), 5);
    EXPECT_EQ(GroupAt(6, 10)->CountLiving(), 2);
    EXPECT_EQ(GroupAt(9, 6)->CountLiving(), 3);
    EXPECT_FALSE(s->ObjectiveMet());
    // The hints' moves leave a player no other choice than the squares the
    // objective looks at: one forest beside the group of two, and one way
    // out of the desert for the group of five that is neither desert nor
    // its town.
    auto around = [&](CPoint p, auto keep) {
        std::vector<CPoint> found;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const CPoint n(p.x + dx, p.y + dy);
                if ((dx || dy) && At(n.x, n.y) && keep(n)) found.push_back(n);
            }
        return found;
    };
    EXPECT_EQ(around({6, 10}, [&](CPoint n) { return map.TerrainAt(n) == 1; }),
              std::vector<CPoint>{CPoint(6, 9)});
    // The town at (9, 6) is itself a neighbour of (8, 6), so squares bearing a mark are left out
    // as well as desert.
    EXPECT_EQ(around({8, 6},
                     [&](CPoint n) { return map.TerrainAt(n) != 4 && map.MarkAt(n) == ' '; }),
              std::vector<CPoint>{CPoint(8, 7)});
    Move({8, 6}, {8, 7});
    Move({6, 10}, {6, 9});
    Move({9, 6}, {10, 6});
    EXPECT_TRUE(s->ObjectiveMet());
}

TEST_F(ScenarioMapTest, LessonTwoArchersBesideTheTownAndASwordsmanInTheQuorvel) {
    BScenario* s = Load(2);
    ASSERT_TRUE(s);
    EXPECT_EQ(At(8, 6)->GetFactory()->GetOwner(), &gamePtr->blue);
    ASSERT_EQ(map.novices.size(), 3u);
    EXPECT_EQ(map.novices[0].at, CPoint(8, 6));
    EXPECT_EQ(map.novices[0].count, 4);
    // Must run before the mana is changed: the 1 set below then counts against a noted 0 and meets
    // the objective, while 2 does not.
    s->Execute(); // notes the Clarity mana: none
    EXPECT_FALSE(s->ObjectiveMet());
    gamePtr->game.kernel.ownMana[4] = 1;
    Add(8, 9, "s");
    // Four archers at (8, 5), next to the town at (8, 6), as many as the novices listed for that
    // town.
    Add(8, 5, "aaaa");
    EXPECT_TRUE(s->ObjectiveMet());
    gamePtr->game.kernel.ownMana[4] = 2;
    EXPECT_FALSE(s->ObjectiveMet());
}

TEST_F(ScenarioMapTest, LessonsThreeAndFive) {
    BScenario* s = Load(3);
    ASSERT_TRUE(s);
    EXPECT_EQ(map.TerrainAt({6, 11}), 4);
    EXPECT_LT(GroupAt(6, 11)->CreatureAt(0)->GetHitPoints(), 2);
    // The town spell takes a group of two; the towns make its Strife.
    EXPECT_EQ(GroupAt(6, 11)->CountLiving(), 2);
    for (CPoint town : {CPoint(9, 4), CPoint(9, 6)}) {
        ASSERT_TRUE(At(town.x, town.y)->GetFactory());
        EXPECT_EQ(At(town.x, town.y)->GetFactory()->GetStructureMana().GetCount(2), 1);
    }
    EXPECT_NE(std::find(map.hand.begin(), map.hand.end(), 582), map.hand.end());
    EXPECT_FALSE(s->ObjectiveMet());
    // Puts the town down directly for player 1, blue, in place of casting the card from the hand.
    PlaceBoardTown(At(6, 11), 1);
    EXPECT_TRUE(s->ObjectiveMet());

    // Load releases the lesson 3 game and its spell, so s has to be replaced before it is used
    // again.
    s = Load(5);
    ASSERT_TRUE(s);
    EXPECT_EQ(At(6, 5)->GetStructureKind(), CSquare::kTown);
    EXPECT_GE(GroupAt(6, 6)->CountLiving(), 2); // Faerie Knight goes on recruit 1
    EXPECT_FALSE(s->ObjectiveMet());
    Move({6, 6}, {6, 5});
    EXPECT_TRUE(s->ObjectiveMet());
}

TEST_F(ScenarioMapTest, LessonSixPromotesTheGroupAtItsStart) {
    BScenario* s = Load(6);
    ASSERT_TRUE(s);
    // Recruit indexes start at 0, so index 4 needs at least five living creatures.
    ASSERT_GE(GroupAt(6, 2)->CountLiving(), 5); // Necromancer goes on recruit 4
    // Levels are noted before the cast, since the test is of a rise by exactly one for each
    // creature, whatever level it began with.
    std::vector<int> before;
    CGroup* g = GroupAt(2, 3);
    for (int i = 0; i < g->CountLiving(); ++i) before.push_back(g->CreatureAt(i)->GetLevel());
    spell->SetTarget(world.get());
    ASSERT_TRUE(qvtest::CastAttachAndExecute(spell.get(), 0, nullptr));
    for (int i = 0; i < g->CountLiving(); ++i)
        EXPECT_EQ(g->CreatureAt(i)->GetLevel(), before[static_cast<std::size_t>(i)] + 1);
    // Met by the cast alone, with no group moved, yet the scenario still refuses to advance.
    EXPECT_TRUE(s->ObjectiveMet());
    EXPECT_FALSE(s->MayAdvance());
}

TEST(ScenarioMapParse, MalformedMapsAreRefusedWithTheirLine) {
    const std::string board =
        "board\n        . . .\n      . . . . .\n    . . . . . . .\n  . . . . . . . . .\n"
        ". . . . . . . . . . .\n. . . . . . . . . . . .\n. . . . . . . . . . . .\n"
        "  . . . . . . . . . . .\n    . . . . . . . . .\n      . . . . . . .\n"
        "        . . . . .\n          . . .\n";
    // The error is a part of the expected message, so an entry may leave out the line number.
    // Board rows are counted from 0 in messages: a board with one row lacks "row 1".
    struct Case {
        std::string text, error;
    } cases[] = {
        {"scenario 1\n" + board, ""},
        {board, "no scenario number"},
        {"scenario 9\n" + board, "line 1: scenario number 1..7 expected"},
        {"scenario 1\n", "no board"},
        {"scenario 1\nboard\n        . . .\n", "the board has no row 1"},
        {"scenario 1\n" + board + "group green 5 5 s\n", "line 15: player red"},
        {"scenario 1\n" + board + "group red 0 0 s\n", "a square of the board expected"},
        {"scenario 1\n" + board + "group red 5 5 sx\n", "recruit class s or a expected"},
        {"scenario 1\n" + board + "group red 5 5 sssssssss\n", "1 to 8 recruits"},
        {"scenario 1\n" + board + "hand 1 2 3 4 5 6\n", "five cards"},
        {"scenario 1\n" + board + "deck 1 two\n", "card numbers expected"},
        {"scenario 1\n" + board + "novices 5 5 2\n", "without a structure"},
        {"scenario 1\n" + board + "teleport 5 5\n", "unknown line 'teleport'"},
        {"scenario 1\n" + board + "mana 5 5 Fire\n", "a mana sphere (Order ... World)"},
        {"scenario 1\n" + board + "mana 5 5 Strife\n", "mana for a square without a town"},
        {"scenario 1\n" + board + "spell 5 5 0\n", "recruit index and card number expected"},
        {"scenario 1\n" + board + "spell 5 5 -1 114\n", "recruit index and card number"},
        {"scenario 1\nboard\n        q\n", "line 3: unknown terrain 'q'"},
        {"scenario 1\nboard\n.\n", "line 3: a cell off the board is not blank"},
    };
    for (const Case& c : cases) {
        std::istringstream in(c.text);
        ScenarioMap map;
        std::string error;
        // An entry without an error text is one that has to parse.
        EXPECT_EQ(ParseScenarioMap(in, map, error), c.error.empty()) << c.text;
        EXPECT_NE(error.find(c.error), std::string::npos) << error << " / " << c.error;
    }
    ScenarioMap map;
    std::string error;
    // A file that cannot be opened is reported as such, apart from the errors about its content.
    EXPECT_FALSE(ReadScenarioMapFile("/nonexistent/scenario1.txt", map, error));
    EXPECT_NE(error.find("cannot open"), std::string::npos);
}

} // namespace
