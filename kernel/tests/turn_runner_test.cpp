// The turn run on three kernel players under a fake kernel: the phase
// order and its records, the player order, the potents, the combat answer,
// the halt predicate, the edge from the initiative deltas, the end-of-game
// test and the switch to a next tutorial scenario.
#include "kernel/orders/turn_runner.h"

#include "kernel/game/board_generation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "foundation/tests/test_log.h"
#include "kernel/tests/player_fixture.h"
#include "model/group_move.h"
#include "model/recruit_factory.h"
#include "spells/event_codes.h"
#include "spells/spell_node.h"
#include "testsupport/call_log.h"

namespace {

using namespace qvtest;

// A spell of a player that answers the turn's events as a test says.
class PhaseCard : public TestCard {
public:
    explicit PhaseCard(CPlayer* owner)
        : TestCard(kTestWorld, owner, CSpell::kConjuration, CSpell::kWorld) {}
    int OnPreCombatPhase() override { return preCombat; }
    void AlterScenarioString(std::string* text) override {
        if (!scenario.empty()) *text = scenario;
    }
    int preCombat = 5;
    std::string scenario;
};

class TurnHost : public ITurnHost, public CallLog {
public:
    explicit TurnHost(IFWKernel& kernel, CGamePlayer* const* players)
        : m_kernel(kernel), m_players(players) {}

    IFWKernel& Kernel() override { return m_kernel; }
    bool IsExiting() override { return exiting; }
    void SetPhase(int phase) override {
        phases.push_back(phase);
        Note("Phase" + std::to_string(phase));
    }
    void ShowTurn(int turn) override { shownTurn = turn; }
    void ResetSelectedDisplay() override { Note("ResetSelectedDisplay"); }
    void ReselectCurrent() override { Note("ReselectCurrent"); }
    void RefreshPanes() override { Note("RefreshPanes"); }
    void RedrawMana() override { Note("RedrawMana"); }
    void SetLocalHasEdge(bool hasEdge) override {
        Note(hasEdge ? "EdgeLocal" : "EdgeOther");
        edgeSet.push_back(hasEdge);
    }
    bool PlayDataRed() override { return red; }
    void WaitForBoardView() override { Note("WaitForBoardView"); }
    void ClearDrawOffered() override { Note("ClearDrawOffered"); }
    void RereadDebugSwitches() override { Note("RereadDebugSwitches"); }
    void FactoriesExecute() override { Note("FactoriesExecute"); }
    void FactoriesCommence(int flag) override { Note("FactoriesCommence" + std::to_string(flag)); }
    void SetControllerOfGroups(CGamePlayer& p) override { Step("SetController", p); }
    bool MoveBotGroups(CGamePlayer& p) override { return Step("MoveBot", p); }
    bool MovePostMoveGroups(CGamePlayer& p) override { return Step("PostMove", p); }
    bool ResolveMoveOrders(CGamePlayer& p) override { return Step("Resolve", p); }
    void SpreadInfections(CGamePlayer& p) override { Step("Spread", p); }
    bool FightBattles(CGamePlayer& p) override { return Step("Fight", p); }
    void CollectMana(CGamePlayer& p) override { Step("Collect", p); }
    void DiscardPending() override { Note("DiscardPending"); }
    void RefillHand() override { Note("RefillHand"); }
    int NextTurn() override { return ++turn; }
    int CurrentTurn() override { return turn; }
    void ContinueReplay() override { Note("ContinueReplay"); }
    void GameDecided(int outcome) override { outcomes.push_back(outcome); }
    void SendSummary() override { Note("SendSummary"); }
    void HandOverClocks() override { Note("HandOverClocks"); }
    void EnableEndTurn(bool enable) override { Note(enable ? "EndTurnOn" : "EndTurnOff"); }
    bool LoadNextScenario(const std::string& file) override {
        Note("Load " + file);
        return loadResult;
    }
    std::string FindScenarioFile(const std::string& name) override {
        auto it = files.find(name);
        return it == files.end() ? std::string() : it->second;
    }
    void CastScenarioSpell() override { Note("CastScenarioSpell"); }
    void Exit() override {
        Note("Exit");
        exiting = true;
    }

    // The step's call, named with the player's colour ("MoveBot1"); the
    // halting step sets exiting and answers true.
    bool Step(const std::string& name, CGamePlayer& p) {
        std::string call = name + std::to_string(p.GetColourIndex());
        Note(call);
        if (call == haltAt) {
            exiting = true;
            return true;
        }
        return false;
    }
    // The calls of one step name, in order.
    std::vector<std::string> Steps(const std::string& name) const {
        std::vector<std::string> out;
        for (const auto& c : calls)
            if (c.rfind(name, 0) == 0 && c.size() == name.size() + 1) out.push_back(c);
        return out;
    }
    int IndexOf(const std::string& call) const {
        auto it = std::find(calls.begin(), calls.end(), call);
        return it == calls.end() ? -1 : static_cast<int>(it - calls.begin());
    }

    bool exiting = false;
    bool red = true;
    bool loadResult = true;
    int turn = 0;
    int shownTurn = -1;
    std::string haltAt;
    std::vector<int> phases;
    std::vector<bool> edgeSet;
    std::vector<int> outcomes;
    std::map<std::string, std::string> files;

private:
    IFWKernel& m_kernel;
    CGamePlayer* const* m_players;
};

struct TurnRunnerTest : ::testing::Test, PlayerGame {
    TurnRunnerTest() {
        kernel.localHasEdge = true; // red, the local player, moves first
    }
    // A spell of the player's list that answers the turn's events.
    PhaseCard* AddPhaseCard(CGamePlayer& p) {
        SpellRef s(new PhaseCard(&p));
        p.AttachSpell(s.get());
        return static_cast<PhaseCard*>(s.get());
    }
    CGamePlayer* players[3] = {&red, &blue, &neutral};
    TurnHost host{kernel, players};
    CTurnRunner runner{host};
};

TEST_F(TurnRunnerTest, PhasesRunInOrderAndWriteTheTurnRecords) {
    LogCapture log(6);
    runner.RunPhases();
    EXPECT_EQ(host.phases, (std::vector<int>{3, 4, 5, 6, 1, 2}));
    EXPECT_EQ(host.turn, 1);
    EXPECT_EQ(host.shownTurn, 1);
    // Structures first, then the spells' discard; the orders phase last.
    EXPECT_LT(host.IndexOf("FactoriesExecute"), host.IndexOf("Phase3"));
    EXPECT_LT(host.IndexOf("Phase3"), host.IndexOf("DiscardPending"));
    EXPECT_LT(host.IndexOf("ResetSelectedDisplay"), host.IndexOf("Phase4"));
    EXPECT_LT(host.IndexOf("ReselectCurrent"), host.IndexOf("Phase1"));
    EXPECT_LT(host.IndexOf("HandOverClocks"), host.IndexOf("EndTurnOn"));
    // Every player walk goes edge player, other player, neutral player.
    EXPECT_EQ(host.Steps("MoveBot"),
              (std::vector<std::string>{"MoveBot0", "MoveBot1", "MoveBot2"}));
    EXPECT_EQ(host.Steps("Fight"), (std::vector<std::string>{"Fight0", "Fight1", "Fight2"}));
    // Mana is collected twice, around the structures' commence steps.
    EXPECT_EQ(host.Count("Collect0"), 2);
    int commence = host.IndexOf("FactoriesCommence1");
    EXPECT_LT(host.IndexOf("RefillHand"), commence);
    EXPECT_EQ(host.Count("SendSummary"), 1);
    std::string text = log.Text();
    std::size_t c = text.find(":kernel COMMENCE :1");
    std::size_t a = text.find(":kernel SPELLANCHOR :1");
    std::size_t p = text.find(":kernel PLAYER :1");
    ASSERT_NE(c, std::string::npos);
    ASSERT_NE(a, std::string::npos);
    ASSERT_NE(p, std::string::npos);
    EXPECT_LT(c, a);
    EXPECT_LT(a, p);
    for (const char* line : {"Before movement phase", "Edge Player Moves", "Non-Edge Player Moves",
                             "Neutral Player PostMoves", "Sync after movement", "Movement ends",
                             "Combat phase", "Combat ends", "Collect ends"})
        EXPECT_NE(text.find(line), std::string::npos) << line;
}

// A group that stood still may hold a move to its own square after the
// turn's run (the post-move question made one, an arrival beside it or a
// battle's end): none reaches the orders phase, or the next turn's hunts
// would read it as the group's move, which a reloaded game, keeping no
// plans, would not.
TEST_F(TurnRunnerTest, NoMovePlanOutlivesTheTurn) {
    CGroup* still = MakeGroup(red, At(5, 5), 1);
    CGroup* other = MakeGroup(blue, At(7, 7), 1);
    still->GetMove()->SetDestination(At(5, 5));
    other->GetMove()->SetDestination(At(7, 7));
    runner.RunPhases();
    EXPECT_FALSE(still->PeekMove());
    EXPECT_FALSE(other->PeekMove());
}

TEST_F(TurnRunnerTest, TheOtherPlayerMovesFirstWithoutTheEdge) {
    kernel.localHasEdge = false;
    runner.RunPhases();
    EXPECT_EQ(host.Steps("PostMove"),
              (std::vector<std::string>{"PostMove1", "PostMove0", "PostMove2"}));
}

TEST_F(TurnRunnerTest, PotentsAreCastInPlayerAndListOrderThenEmptied) {
    kernel.localHasEdge = false; // blue casts first
    SpellRef r1 = MakePotent(red, At(5, 5), 1, 1);
    SpellRef r2 = MakePotent(red, At(5, 6), 1, 1);
    SpellRef b1 = MakePotent(blue, At(6, 6), 1, 1);
    red.AddPotent(r1.get());
    red.AddPotent(r2.get());
    blue.AddPotent(b1.get());
    runner.RunPhases();
    ASSERT_EQ(kernel.casts.size(), 3u);
    EXPECT_EQ(std::get<0>(kernel.casts[0]), b1.get());
    EXPECT_EQ(std::get<0>(kernel.casts[1]), r1.get());
    EXPECT_EQ(std::get<0>(kernel.casts[2]), r2.get());
    for (const auto& cast : kernel.casts) {
        EXPECT_EQ(std::get<1>(cast), 0);
        EXPECT_EQ(std::get<2>(cast), nullptr);
    }
    EXPECT_EQ(red.GetPotents(), nullptr);
    EXPECT_EQ(blue.GetPotents(), nullptr);
}

// A spell the game files among a player's orders (through the model's
// player, as a lesson does) is cast in that player's next spell phase; one
// cancelled before it is out of play, has let go of its target and is
// never cast.
TEST_F(TurnRunnerTest, AFiledSpellIsCastInTheNextSpellPhaseUnlessCancelled) {
    SpellRef kept = MakePotent(blue, At(4, 5), 1, 1);
    SpellRef cancelled = MakePotent(blue, At(6, 6), 1, 1);
    CPlayer& player = blue;
    ASSERT_TRUE(player.FileSpell(kept.get()));
    ASSERT_TRUE(player.FileSpell(cancelled.get()));
    EXPECT_TRUE(kept->IsInPlay());
    EXPECT_TRUE(cancelled->IsInPlay());
    EXPECT_TRUE(blue.CancelPotent(cancelled.get()));
    EXPECT_FALSE(cancelled->IsInPlay());
    EXPECT_EQ(cancelled->GetTarget(), nullptr);
    EXPECT_TRUE(kernel.casts.empty());

    runner.RunPhases();
    ASSERT_EQ(kernel.casts.size(), 1u);
    EXPECT_EQ(std::get<0>(kernel.casts[0]), kept.get());
    EXPECT_EQ(blue.GetPotents(), nullptr);
}

TEST_F(TurnRunnerTest, PreCombatAnswersDecideWhetherBattlesAreFought) {
    struct Case {
        int red, blue;
        bool fought;
    } cases[] = {{5, 5, true}, {4, 5, false}, {5, 6, true}, {6, 2, false}, {1, 5, false}};
    for (const Case& c : cases) {
        PhaseCard* r = AddPhaseCard(red);
        PhaseCard* b = AddPhaseCard(blue);
        r->preCombat = c.red;
        b->preCombat = c.blue;
        host.Clear();
        runner.RunPhases();
        EXPECT_EQ(host.Count("Fight0") == 1, c.fought) << c.red << " " << c.blue;
        EXPECT_EQ(host.Count("Phase6"), 1) << "collection runs either way";
        red.ExpireSpell(r);
        blue.ExpireSpell(b);
        red.PurgeDeadSpells();
        blue.PurgeDeadSpells();
    }
}

TEST_F(TurnRunnerTest, ExitingStopsTheTurnAtTheNextHaltTest) {
    // Exit during a battle: the combat ends after it, no collection, no
    // commence.
    host.haltAt = "Fight0";
    runner.RunPhases();
    EXPECT_EQ(host.Count("Fight1"), 0);
    EXPECT_EQ(host.Count("Phase6"), 0);
    EXPECT_EQ(host.turn, 0);
    EXPECT_EQ(host.Count("EndTurnOn"), 0);

    // Exit in the movement: the post-moves and the closing lines are skipped.
    host.Clear();
    host.exiting = false;
    host.haltAt = "MoveBot1";
    runner.RunPhases();
    EXPECT_EQ(host.Count("Resolve1"), 0);
    EXPECT_EQ(host.Count("PostMove0"), 0);
    EXPECT_EQ(host.Count("Spread0"), 0);
    EXPECT_EQ(host.Count("Phase5"), 0);
}

TEST_F(TurnRunnerTest, TheEdgeFollowsTheInitiativeDeltas) {
    struct Case {
        int local, other;
        bool localHasEdge;
        std::vector<bool> set;
    } cases[] = {
        {0, 0, true, {}},       // equal: the edge stays
        {1, 1, false, {}},      // equal
        {1, 0, false, {true}},  // the larger delta takes it
        {1, 0, true, {}},       // already has it
        {1, -1, false, {true}}, // a town taken from the opponent
        {0, 1, true, {false}},  {-1, 0, false, {}},
    };
    for (const Case& c : cases) {
        kernel.localHasEdge = c.localHasEdge;
        red.AddInitiativeDelta(c.local);
        blue.AddInitiativeDelta(c.other);
        neutral.AddInitiativeDelta(3);
        host.edgeSet.clear();
        runner.EdgeFromInitiative();
        EXPECT_EQ(host.edgeSet, c.set) << c.local << " " << c.other;
        EXPECT_EQ(red.GetInitiativeDelta(), 0);
        EXPECT_EQ(blue.GetInitiativeDelta(), 0);
    }
    EXPECT_EQ(neutral.GetInitiativeDelta(), 3 * 7); // never read nor zeroed
}

TEST_F(TurnRunnerTest, EdgeSpellsAndTheNeutralPlayer) {
    SpellRef s(new TestCard(kTestWorld, &blue, CSpell::kConjuration, CSpell::kWorld));
    blue.AttachSpell(s.get());
    static_cast<TestCard*>(s.get())->edgeOverride = 1; // blue keeps the edge
    runner.SetEdge(&red);
    EXPECT_EQ(host.edgeSet, (std::vector<bool>{false}));
    {
        LogCapture log(4);
        runner.SetEdge(&neutral);
        EXPECT_TRUE(log.Has("CMD::SE: Ignoring neutral player."));
    }
    EXPECT_EQ(host.edgeSet.size(), 1u);
    // No player: the local player when the play data says red.
    static_cast<TestCard*>(s.get())->edgeOverride = -1;
    host.red = false;
    runner.SetEdge(nullptr);
    EXPECT_EQ(host.edgeSet.back(), false);
    host.red = true;
    runner.SetEdge(nullptr);
    EXPECT_EQ(host.edgeSet.back(), true);
}

TEST_F(TurnRunnerTest, QuorvelsTakenDecideTheGame) {
    runner.TestForEnd(); // no Quorvels: nothing happens
    EXPECT_TRUE(host.outcomes.empty());
    CSquare* redHome = At(5, 3);
    CSquare* blueHome = At(6, 8);
    PlaceBoardQuorvel(redHome, 0);
    PlaceBoardQuorvel(blueHome, 1);
    bool exists = false;
    EXPECT_FALSE(CTurnRunner::IsQuorvelTaken(red, exists));
    EXPECT_TRUE(exists);
    MakeGroup(red, redHome, 1); // its own group guards it
    runner.TestForEnd();
    EXPECT_TRUE(host.outcomes.empty());

    CGroup* raider = MakeGroup(red, blueHome, 1);
    runner.TestForEnd();
    EXPECT_EQ(host.outcomes, (std::vector<int>{1})); // victory
    // Both Quorvels taken at one commence: a draw, not a victory.
    redHome->RemoveGroup(redHome->GetGroup());
    MakeGroup(blue, redHome, 1);
    host.outcomes.clear();
    runner.TestForEnd();
    EXPECT_EQ(host.outcomes, (std::vector<int>{0}));
    blueHome->RemoveGroup(raider);
    host.outcomes.clear();
    runner.TestForEnd();
    EXPECT_EQ(host.outcomes, (std::vector<int>{-1})); // defeat
}

TEST_F(TurnRunnerTest, ANamedScenarioIsLoadedAndCommencedAfterLoading) {
    PhaseCard* card = AddPhaseCard(neutral);
    card->scenario = "scenario2.map";
    host.files["scenario2.map"] = "/maps/scenario2.map";
    runner.Commence();
    EXPECT_EQ(host.Count("Load /maps/scenario2.map"), 1);
    EXPECT_EQ(host.Count("FactoriesCommence0"), 1);
    EXPECT_EQ(host.Count("FactoriesCommence1"), 0);
    EXPECT_LT(host.IndexOf("WaitForBoardView"), host.IndexOf("CastScenarioSpell"));
    EXPECT_EQ(host.edgeSet.front(), true);

    // A scenario that fails to load exits and commences normally.
    host.Clear();
    host.loadResult = false;
    runner.Commence();
    EXPECT_EQ(host.Count("Exit"), 1);
    EXPECT_EQ(host.Count("FactoriesCommence1"), 1);
    EXPECT_EQ(host.Count("CastScenarioSpell"), 0);

    // A missing file is no scenario at all.
    host.Clear();
    host.exiting = false;
    host.files.clear();
    runner.Commence();
    EXPECT_EQ(host.Count("Exit"), 0);
    EXPECT_EQ(host.Count("FactoriesCommence1"), 1);
}

TEST_F(TurnRunnerTest, AReplayKeepsTheEndTurnButtonOff) {
    kernel.ordersLive = false;
    runner.RunPhases();
    EXPECT_EQ(host.Count("ContinueReplay"), 1);
    EXPECT_EQ(host.Count("EndTurnOff"), 1);
    EXPECT_EQ(host.Count("EndTurnOn"), 0);
}

} // namespace
