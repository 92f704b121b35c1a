#include <gtest/gtest.h>

#include <algorithm>

#include "foundation/randomizer.h"
#include "model/battle.h"
#include "model/board_screen.h"
#include "model/tests/play_fixture.h"

namespace {

using qvtest::PlayGame;
using K = QVCreature;

// The battle log lines among the captured ones.
std::vector<std::string> BattleLines(const qvtest::LogCapture& log) {
    std::vector<std::string> out;
    for (const std::string& line : log.Lines())
        if (line.size() > 6 && line[3] == '.' && line[6] == ' ' && line[2] >= 'a' && line[2] <= 'e')
            out.push_back(line);
    return out;
}

int Count(const std::vector<std::string>& lines, const std::string& tag) {
    return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
        return l.compare(2, tag.size(), tag) == 0;
    }));
}

// Runs a battle to its end the way the game window does: the fight display
// first (each group faces the other), then the battle.
void Fight(PlayGame& g, CBattle& battle) {
    FightDisplay(battle.GetGroup(0), battle.GetGroup(1), 1);
    g.kernel.battle = &battle;
    EXPECT_TRUE(battle.RunToEnd());
    g.kernel.battle = nullptr;
    EXPECT_EQ(battle.GetState(), CBattle::kEnded);
}

// Two swordsmen of 3 damage and 5 hit points: no strike in round 1, each
// wounds the other in round 2, and the edge player's kills in round 3.
std::vector<std::string> DuelLog(bool withoutPause) {
    PlayGame g;
    g.kernel.localHasEdge = true;
    g.kernel.battlesWithoutPause = withoutPause;
    StatBlock stats{3, 0, 5, 0, 1, 0, 1};
    CGroup* blue = g.MakeGroup(g.blue, g.At(5, 6), {K::kSwordsman}, stats);
    CGroup* red = g.MakeGroup(g.red, g.At(5, 5), {K::kSwordsman}, stats);
    qvtest::LogCapture log(6);
    CBattle battle(nullptr, blue, red);
    EXPECT_EQ(battle.GetGroup(0), red);
    Fight(g, battle);
    EXPECT_FALSE(blue->HasLivingCreature());
    return BattleLines(log);
}

TEST(Battle, DuelLogRoundByRound) {
    std::vector<std::string> expected = {
        " 1e.-- {3|0|05|0@- } {3|0|05|0@- }",   " 1a.SR {3|0|05|0@- } {3|0|05|0@- }",
        " 2a.SR {[3|0|05|1@0]} {(3|0|05|1@0)}", " 2c.NA {(3|0|05|0@0)} {[3|0|02|1@0]}",
        " 2e.-- {3|0|02|0@0 } {3|0|02|0@0 }",   " 3a.SR {[3|0|02|1@0]} {(3|0|02|1@0)}",
        " 3e.-- {3|0|02|0@- } {___dead___ }",
    };
    EXPECT_EQ(DuelLog(false), expected);
    // However the display slices it, the battle takes the same steps.
    EXPECT_EQ(DuelLog(true), expected);
}

// A mixed battle of fours with a fixed seed, in a game of its own.
struct SkirmishResult {
    std::vector<std::string> lines;
    int draws = 0;
    int survivors = 0;
};
SkirmishResult Skirmish(bool withoutPause) {
    PlayGame g;
    g.game.context.CreateSharedRandomizer(424242);
    g.kernel.battlesWithoutPause = withoutPause;
    CGroup* red =
        g.MakeGroup(g.red, g.At(5, 5), {K::kSwordsman, K::kArcher, K::kSwordsman, K::kArcher},
                    {2, 2, 9, 1, 2, 1, 8});
    CGroup* blue =
        g.MakeGroup(g.blue, g.At(6, 5), {K::kArcher, K::kSwordsman, K::kSwordsman, K::kSwordsman},
                    {3, 2, 8, 0, 1, 0, 4});
    for (CGroup* group : {red, blue})
        for (QVCreature* c : group->Walk())
            if (c->GetKind() == K::kArcher) g.Give(c, 4097)->bow = true;
    qvtest::LogCapture log(6);
    CBattle battle(nullptr, red, blue);
    Fight(g, battle);
    SkirmishResult result;
    result.lines = BattleLines(log);
    result.draws = g.game.context.SharedRandomizer()->GetDrawCount();
    for (CGroup* group : {red, blue}) result.survivors += group->CountLiving();
    return result;
}

TEST(Battle, SameSeedSameBattleWithOrWithoutPauses) {
    SkirmishResult paused = Skirmish(false);
    SkirmishResult straight = Skirmish(true);
    EXPECT_GT(paused.draws, 0);
    EXPECT_GT(Count(paused.lines, "d.GR"), 0);
    EXPECT_EQ(paused.lines, straight.lines);
    EXPECT_EQ(paused.draws, straight.draws);
    EXPECT_EQ(paused.survivors, straight.survivors);
}

// The battle's animation glue: both living groups face each other in the
// attack pose and join the animating groups, then the game window plays the
// battle; a group with no living creature stays as it stood.
TEST(Battle, AnimateBattleStartFacesBothGroups) {
    PlayGame g;
    CGroup* red = g.MakeGroup(g.red, g.At(5, 5), {K::kSwordsman});
    CGroup* blue = g.MakeGroup(g.blue, g.At(6, 5), {K::kSwordsman});
    AnimateBattleStart(red, blue, 1);
    EXPECT_EQ(red->GetOpponent(), blue);
    EXPECT_EQ(blue->GetOpponent(), red);
    EXPECT_EQ(red->GetFacing(), FacingFromCode(FacingBetween(g.At(5, 5), g.At(6, 5))));
    EXPECT_EQ(blue->GetFacing(), FacingFromCode(FacingBetween(g.At(6, 5), g.At(5, 5))));
    EXPECT_NE(red->GetFacing(), blue->GetFacing());
    EXPECT_EQ(red->GetAnimationKind(), 1);
    const std::vector<CGroup*>& animating = g.game.context.AnimatingGroups();
    EXPECT_EQ(animating, (std::vector<CGroup*>{red, blue}));
    EXPECT_EQ(g.game.ui.Count("AnimateBattle"), 1);

    CGroup* empty = g.MakeGroup(g.red, g.At(7, 7), {});
    FaceForBattle(empty, blue, 1);
    EXPECT_EQ(empty->GetOpponent(), nullptr);
    EXPECT_EQ(empty->GetAnimationKind(), 0);
    EXPECT_EQ(g.game.context.AnimatingGroups().size(), 2u);
}

TEST(Battle, TenRoundsWithoutAWinner) {
    PlayGame g;
    StatBlock harmless{0, 0, 5, 0, 1, 0, 1};
    CGroup* red = g.MakeGroup(g.red, g.At(5, 5), {K::kSwordsman}, harmless);
    CGroup* blue = g.MakeGroup(g.blue, g.At(5, 6), {K::kSwordsman}, harmless);
    auto* near = qvtest::Record(g.At(5, 5));
    qvtest::LogCapture log(6);
    CBattle battle(nullptr, red, blue);
    Fight(g, battle);
    std::vector<std::string> lines = BattleLines(log);
    EXPECT_EQ(Count(lines, "a.SR"), 10);
    EXPECT_NE(lines.back().find("10e.--"), std::string::npos);
    EXPECT_TRUE(red->HasLivingCreature());
    EXPECT_TRUE(blue->HasLivingCreature());
    EXPECT_EQ(std::count(near->seen.begin(), near->seen.end(), "win"), 0);
    EXPECT_GE(std::count(near->seen.begin(), near->seen.end(), "end"), 1);
    EXPECT_EQ(std::count(near->seen.begin(), near->seen.end(), "post"), 1);
    EXPECT_EQ(red->GetOpponent(), nullptr); // the fight display has ended
}

// A spell may put another group in a side's place during a fight. The group
// it took out still held the other side as its opponent after the fight,
// and once that side had left the game and been freed, the taken group's
// next merge read the freed group's creatures.
TEST(Battle, AGroupTakenOutOfASidesPlaceHoldsNoOpponentAfterTheFight) {
    PlayGame g;
    StatBlock harmless{0, 0, 5, 0, 1, 0, 1};
    CGroup* taken = g.MakeGroup(g.red, g.At(5, 5), {K::kSwordsman}, harmless);
    CGroup* blue = g.MakeGroup(g.blue, g.At(5, 6), {K::kSwordsman}, harmless);
    CBattle battle(nullptr, taken, blue);
    // As the turn's battles begin a fight: the two hold each other.
    taken->SetOpponent(blue);
    blue->SetOpponent(taken);
    // The red side's square gets another group before the first round.
    g.At(5, 5)->RemoveGroup(taken);
    taken->SetSquare(g.At(4, 4));
    g.At(4, 4)->SetGroup(taken);
    CGroup* stand = g.MakeGroup(g.red, g.At(5, 5), {K::kSwordsman}, harmless);
    Fight(g, battle);
    EXPECT_TRUE(battle.GetGroup(0) == stand || battle.GetGroup(1) == stand);
    EXPECT_EQ(taken->GetOpponent(), nullptr);
    EXPECT_EQ(blue->GetOpponent(), nullptr);
    EXPECT_EQ(stand->GetOpponent(), nullptr);
    // The blue group goes for good; the taken group then merges.
    g.blue.groups.erase(std::find(g.blue.groups.begin(), g.blue.groups.end(), blue));
    g.At(5, 6)->RemoveGroup(blue);
    delete blue;
    CGroup* home = g.MakeGroup(g.red, g.At(3, 3), {K::kSwordsman});
    taken->MergeInto(home);
    EXPECT_EQ(home->CountLiving(), 2);
}

// A screen whose end-of-fight animation is still playing when the battle ends.
class StillAnimatingScreen : public IBoardScreen {
public:
    bool IsGroupAnimating(CGroup*) override { return true; }
};

// Whether the screen has finished the fight's end or not, a battle that ends
// leaves no opponent link and no victim behind: rules read them later (a
// last death's reward, a strike back), so both clients must agree.
TEST(Battle, TheEndUnlinksTheFightersWhateverTheScreenStillPlays) {
    for (bool animating : {false, true}) {
        SCOPED_TRACE(animating ? "still animating" : "a screen that plays nothing");
        PlayGame g;
        StillAnimatingScreen screen;
        if (animating) SetBoardScreen(&screen);
        StatBlock harmless{0, 0, 5, 0, 1, 0, 1};
        CGroup* red = g.MakeGroup(g.red, g.At(5, 5), {K::kSwordsman, K::kArcher}, harmless);
        CGroup* blue = g.MakeGroup(g.blue, g.At(5, 6), {K::kSwordsman}, harmless);
        CBattle battle(nullptr, red, blue);
        Fight(g, battle);
        EXPECT_EQ(red->GetOpponent(), nullptr);
        EXPECT_EQ(blue->GetOpponent(), nullptr);
        for (CGroup* group : {red, blue})
            for (QVCreature* c : group->Walk()) EXPECT_EQ(c->GetVictim(), nullptr);
        SetBoardScreen(nullptr);
    }
}

TEST(Battle, SidesByPrecedence) {
    PlayGame g;
    CGroup* red = g.MakeGroup(g.red, g.At(5, 5), {K::kSwordsman});
    CGroup* blue = g.MakeGroup(g.blue, g.At(5, 6), {K::kSwordsman});
    CGroup* neutral = g.MakeGroup(g.neutral, g.At(6, 5), {K::kMonster});
    g.kernel.localHasEdge = true; // red has the edge
    EXPECT_EQ(CBattle(nullptr, blue, red).GetGroup(0), red);
    EXPECT_EQ(CBattle(nullptr, neutral, red).GetGroup(0), red);
    // The neutral player comes before the player without the edge.
    EXPECT_EQ(CBattle(nullptr, blue, neutral).GetGroup(0), neutral);
    g.kernel.localHasEdge = false;
    EXPECT_EQ(CBattle(nullptr, red, blue).GetGroup(0), blue);
}

TEST(Battle, ThreeAttacksInARowAgainstDrawnVictims) {
    PlayGame g;
    g.kernel.localHasEdge = true;
    CGroup* red = g.MakeGroup(g.red, g.At(5, 5), {K::kSwordsman}, {1, 0, 20, 0, 3, 0, 1});
    CGroup* blue = g.MakeGroup(g.blue, g.At(5, 6), {K::kSwordsman, K::kSwordsman, K::kSwordsman},
                               {0, 0, 20, 0, 1, 0, 1});
    qvtest::LogCapture log(6);
    CBattle battle(nullptr, red, blue);
    Fight(g, battle);
    std::vector<std::string> lines = BattleLines(log);
    // Rounds 2 to 10: after each first strike two more, each at a drawn victim.
    EXPECT_EQ(Count(lines, "d.GR"), 2 * 9);
    auto round2 = std::find_if(lines.begin(), lines.end(),
                               [](const std::string& l) { return l.rfind(" 2a.SR", 0) == 0; });
    ASSERT_NE(round2, lines.end());
    EXPECT_EQ((round2 + 1)->substr(0, 6), " 2d.GR");
    EXPECT_EQ((round2 + 2)->substr(0, 6), " 2d.GR");
}

TEST(Battle, RefusedBeginEndsAtOnce) {
    PlayGame g;
    CGroup* red = g.MakeGroup(g.red, g.At(5, 5), {K::kSwordsman});
    CGroup* blue = g.MakeGroup(g.blue, g.At(5, 6), {K::kSwordsman});
    auto* square = qvtest::Record(g.At(5, 5));
    square->beginAnswer = 4;
    qvtest::LogCapture log(6);
    CBattle battle(nullptr, red, blue);
    Fight(g, battle);
    EXPECT_TRUE(BattleLines(log).empty());
    EXPECT_EQ(battle.GetRound(), 0);
    EXPECT_EQ(square->seen,
              (std::vector<std::string>{"create battle", "begin", "end", "end", "post"}));
}

// A spell that, as a round starts, hands its creature to the other player.
class Defection : public qvtest::TestCreatureSpell {
public:
    Defection(CPlayer* to) : TestCreatureSpell(977), to(to) {}
    int OnNewCombatRound(int) override {
        GetCreature()->SetController(to);
        return 5;
    }
    CPlayer* to;
};

TEST(Battle, GroupsThatBecomeFriendsBreakOff) {
    PlayGame g;
    CGroup* red = g.MakeGroup(g.red, g.At(5, 5), {K::kArcher}, {0, 2, 5, 0, 1, 0, 1});
    CGroup* blue = g.MakeGroup(g.blue, g.At(5, 6), {K::kArcher}, {0, 2, 5, 0, 1, 0, 1});
    auto* defect = new Defection(&g.blue);
    defect->SetCreature(red->GetFirstCreature());
    defect->SetState(CSpell::kInEffect);
    red->GetFirstCreature()->AttachDirect(defect);
    qvtest::LogCapture log(6);
    CBattle battle(nullptr, red, blue);
    Fight(g, battle);
    EXPECT_TRUE(BattleLines(log).empty());
    EXPECT_EQ(red->GetFirstCreature()->GetStoredHitPoints(), 5);
    EXPECT_EQ(blue->GetFirstCreature()->GetStoredHitPoints(), 5);
}

TEST(Battle, CombatantsFollowChangesOfGroup) {
    PlayGame g;
    CGroup* red = g.MakeGroup(g.red, g.At(5, 5), {K::kSwordsman, K::kSwordsman});
    CGroup* blue = g.MakeGroup(g.blue, g.At(5, 6), {K::kSwordsman});
    CBattle battle(nullptr, red, blue);
    int side = battle.GetGroup(0) == red ? 0 : 1;
    QVCreature* leaving = red->CreatureAt(1);
    red->RemoveCreature(leaving);
    EXPECT_EQ(battle.UpdateCombatant(leaving), -1);
    EXPECT_EQ(battle.GetCombatants(side)[1], nullptr);
    QVCreature* joining = g.MakeCreature(g.red, K::kArcher, {0, 2, 5, 0, 1, 0, 1}).release();
    red->AddCreature(joining, -1);
    EXPECT_EQ(battle.UpdateCombatant(joining), 1);
    EXPECT_EQ(battle.GetCombatants(side).back(), joining);
    EXPECT_EQ(battle.UpdateCombatant(joining), 0);
    EXPECT_NE(battle.LogLine("a.SR").find("{2|0|04|0@- ~~~left~~~ 0|0|05|0@- }"),
              std::string::npos);
    delete leaving;
}

} // namespace
