// The tutorial scenario spells: objectives, retries, labels, setups.
#include "spells/scenarios.h"

#include <gtest/gtest.h>

#include "model/group_move.h"
#include "platform/message_box.h"
#include "spells/spell_registry.h"
#include "spells/tests/framework_fixture.h"

namespace {

// Records the hint pages and questions and answers them as scripted; while
// the hints are open it asks the world's spells for the label string.
class ScriptedDialogs : public IScenarioDialogs {
public:
    int ShowHints(const std::vector<std::string>& hints) override {
        pages += static_cast<int>(hints.size());
        labelDuringHints = "";
        if (world) world->AlterString(ALTER_LABEL_STRING, &labelDuringHints);
        return hintAnswer;
    }
    int AskQuestion(const std::string& text) override {
        questions.push_back(text);
        return yes ? IDYES : IDNO;
    }
    void TellSuccess(const std::string& text) override { successes.push_back(text); }
    CSpellTarget* world = nullptr;
    int pages = 0;
    int hintAnswer = IDOK;
    bool yes = false;
    std::string labelDuringHints;
    std::vector<std::string> questions;
    std::vector<std::string> successes;
};

class ScenarioTest : public ::testing::Test, public qvtest::FrameworkGame {
protected:
    void SetUp() override {
        game.kernel.world = &world;
        game.kernel.squareAt = [this](CPoint p, bool turn) {
            return board->SquareAtView(p, !turn || game.kernel.IsViewTurned());
        };
        dialogs.world = &world;
        SetScenarioDialogs(&dialogs);
    }
    void TearDown() override { SetScenarioDialogs(nullptr); }

    // The scenario spell made by number and executed on the world.
    BScenario* Start(int number) {
        CSpell* spell = MakeHelperSpell(number, &red);
        EXPECT_TRUE(spell) << number;
        spell->SetTarget(&world);
        EXPECT_TRUE(qvtest::CastLikeTheKernel(spell, 0, nullptr));
        return dynamic_cast<BScenario*>(spell);
    }
    std::string NextMap() {
        std::string map;
        world.AlterString(ALTER_SCENARIO_STRING, &map);
        return map;
    }
    CGroup* Put(CSquare* square, std::vector<int> kinds, qvtest::FakePlayer* player = nullptr) {
        return MakeGroup(player ? *player : red, square, std::move(kinds));
    }

    CRuleTarget world;
    ScriptedDialogs dialogs;
};

TEST_F(ScenarioTest, NumbersTextsAndRegistration) {
    for (int n = 8193; n <= 8199; ++n) {
        SpellRef spell(MakeHelperSpell(n, &red));
        ASSERT_TRUE(spell) << n;
        EXPECT_EQ(spell->GetNumber(), n);
        EXPECT_FALSE(spell->GetEnchantFlag());
        EXPECT_EQ(spell->GetTargetType(), CSpell::kWorld);
    }
    EXPECT_EQ(ScenarioObjectiveText(3), "Objective: Turn recruit in the desert into a town.");
    EXPECT_EQ(ScenarioFailureText(6), "You didn't capture your opponent's Quorvel.");
}

TEST_F(ScenarioTest, MetMissedAndRetriedObjectives) {
    BScenario* s = Start(8193);
    ASSERT_TRUE(s);
    EXPECT_EQ(dialogs.pages, 4);
    // Missed: the question decides between the same map and the next.
    EXPECT_EQ(NextMap(), "scenario2.map");
    ASSERT_EQ(dialogs.questions.size(), 1u);
    EXPECT_EQ(dialogs.questions[0],
              "You didn't move your groups as instructed.  Would you like to try again?");
    dialogs.yes = true;
    EXPECT_EQ(NextMap(), "scenario1.map");
    EXPECT_TRUE(dialogs.successes.empty());
    // Met: the next map without a question, after the word of success.
    Put(At(6, 9), {1});
    Put(At(8, 7), {1});
    EXPECT_EQ(NextMap(), "scenario2.map");
    EXPECT_EQ(dialogs.questions.size(), 2u);
    ASSERT_EQ(dialogs.successes.size(), 1u);
    EXPECT_EQ(dialogs.successes[0], ScenarioSuccessText(1));
    EXPECT_EQ(dialogs.successes[0].rfind("Well done!", 0), 0u);
    Put(At(8, 6), {1});
    EXPECT_EQ(NextMap(), "scenario1.map");
    EXPECT_EQ(dialogs.successes.size(), 1u);
}

TEST_F(ScenarioTest, LabelsOnlyWhileTheHintsAreOpen) {
    std::string before;
    world.AlterString(ALTER_LABEL_STRING, &before);
    EXPECT_EQ(before, "");
    Start(8195);
    EXPECT_EQ(dialogs.labelDuringHints, "labels\\scenario3.bm_");
    std::string after = "other";
    world.AlterString(ALTER_LABEL_STRING, &after);
    EXPECT_EQ(after, "other");
    // The game ends when the player closes the hints.
    dialogs.hintAnswer = 8;
    Start(8196);
    EXPECT_EQ(std::count(game.kernel.calls.begin(), game.kernel.calls.end(), "OnExit"), 1);
}

TEST_F(ScenarioTest, ScenarioTwoCountsExactlyOneClarity) {
    game.kernel.ownMana[4] = 3;
    Start(8194);
    QVCreature* keeper = Put(At(8, 9), {QVCreature::kSwordsman})->CreatureAt(0);
    ASSERT_TRUE(keeper);
    Put(At(8, 5), {2, 2, 2, 2}); // north of the town (8, 6): the first neighbour listed
    struct Case {
        int clarity;
        bool met;
    } cases[] = {{3, false}, {4, true}, {5, false}};
    for (auto c : cases) {
        game.kernel.ownMana[4] = c.clarity;
        dialogs.questions.clear();
        NextMap();
        EXPECT_EQ(dialogs.questions.empty(), c.met) << c.clarity;
    }
}

TEST_F(ScenarioTest, ScenarioTwoNeedsFourArchersOnTheFirstNeighbourWithAGroup) {
    game.kernel.ownMana[4] = 0;
    Start(8194);
    game.kernel.ownMana[4] = 1;
    Put(At(8, 9), {QVCreature::kSwordsman});
    Put(At(8, 7), {2, 2, 2}); // three are too few
    dialogs.questions.clear();
    NextMap();
    EXPECT_EQ(dialogs.questions.size(), 1u);
    At(8, 7)->GetGroup()->AddCreature(MakeCreature(red, 2, {}).release(), -1);
    dialogs.questions.clear();
    NextMap();
    EXPECT_TRUE(dialogs.questions.empty());
}

TEST_F(ScenarioTest, ScenarioSixAdvancesAfterTheThirdMovePhase) {
    Put(At(2, 3), {1, 1});
    Put(At(6, 2), {1, 1, 1, 1, 1}, &blue);
    BScenario* s = Start(8198);
    ASSERT_TRUE(s);
    for (int turn = 1; turn <= 2; ++turn) {
        world.SendEvent(ON_PRE_MOVE_PHASE);
        EXPECT_EQ(NextMap(), "") << turn;
    }
    world.SendEvent(ON_PRE_MOVE_PHASE);
    EXPECT_EQ(NextMap(), "scenario7.map");
    EXPECT_EQ(dialogs.questions.size(), 1u); // always through the question
}

TEST_F(ScenarioTest, ScenarioFiveMovesTheOpponentBeforeTheMoves) {
    CGroup* enemy = Put(At(4, 5), {1, 1}, &blue);
    Start(8197);
    world.SendEvent(ON_PRE_MOVE_PHASE);
    ASSERT_TRUE(enemy->PeekMove());
    EXPECT_EQ(enemy->PeekMove()->GetDestination(), At(5, 5));
    // Listed with its controller's orders, which the movement phase runs.
    EXPECT_EQ(blue.moves, std::vector<CGroup*>{enemy});
    dialogs.yes = true; // the centre town is not taken: try again
    EXPECT_EQ(NextMap(), "scenario5.map");
    Put(At(6, 5), {1});
    EXPECT_EQ(NextMap(), "scenario6.map");
}

TEST_F(ScenarioTest, SetupsSkipMissingGroups) {
    // No groups on the setup squares: nothing is cast, the hints show.
    Start(8197);
    Start(8198);
    EXPECT_EQ(dialogs.pages, 5 + 2);
}

} // namespace
