/*
 * Checks the choice of whom a creature fights and the pruning and scoring of hunt candidates. The
 * victim tests link two opposing groups, start a round, call a chooser and read the victim it
 * stored on the creature. Since ties and shuffles use the game's shared randomizer, they also
 * count its draws or replay them with a second randomizer of seed 12345, so an extra or reordered
 * draw fails a test even when the victim is right. The hunt tests hand-build entries, scorers and
 * a reach tree, then compare scores, surviving entries and logged text.
 */
#include "model/hunt_scores.h"
#include "model/victim_choice.h"

#include "foundation/randomizer.h"
#include "model/tests/log_capture.h"
#include "model/tests/model_fixture.h"

namespace qvtest {
namespace {

class VictimTest : public ::testing::Test {
protected:
    // An attacker at (5,5) facing a group at (5,6) with one creature per stat block.
    QVCreature* Setup(StatBlock attackerStats, std::vector<StatBlock> defenders) {
        // Returns the attackers' first creature and leaves both groups in the fixture. Defenders
        // must be added in vector order, because the tests read a victim's index as the position
        // of its stat block.
        attackers = m.MakeGroup(m.red, m.At(5, 5), {QVCreature::kSwordsman}, attackerStats);
        foes = m.MakeGroup(m.blue, m.At(5, 6), {});
        for (const StatBlock& s : defenders)
            foes->AddCreature(m.MakeCreature(m.blue, QVCreature::kSwordsman, s).release(), -1);
        attackers->SetOpponent(foes);
        foes->SetOpponent(attackers);
        // Only creatures present now start the round; those a test adds to the groups later do not
        // pass through here.
        for (CGroup* g : {attackers, foes})
            for (QVCreature* c : g->Walk()) c->StartRound(1);
        return attackers->GetFirstCreature();
    }
    // The count runs from the start of the game, so a test that has already chosen victims must
    // compare it with an earlier reading.
    int Draws() { return m.game.context.SharedRandomizer()->GetDrawCount(); }
    // The victim's place in the opposing group.
    int Chosen(QVCreature* attacker) {
        ChooseVictim(attacker);
        return attacker->GetVictim() ? attacker->GetVictim()->IndexInGroup() : -1;
    }

    ModelGame m;
    CGroup* attackers = nullptr;
    CGroup* foes = nullptr;
};

// The victim's place among the defenders, in a game of its own, and
// whether a draw was made.
std::pair<int, int> ChosenIn(StatBlock attackerStats, std::vector<StatBlock> defenders) {
    // A game per call starts the draw count afresh, so one table row cannot affect the next.
    ModelGame g;
    CGroup* a = g.MakeGroup(g.red, g.At(5, 5), {QVCreature::kSwordsman}, attackerStats);
    CGroup* d = g.MakeGroup(g.blue, g.At(5, 6), {});
    for (const StatBlock& s : defenders)
        d->AddCreature(g.MakeCreature(g.blue, QVCreature::kSwordsman, s).release(), -1);
    a->SetOpponent(d);
    d->SetOpponent(a);
    for (CGroup* group : {a, d})
        for (QVCreature* c : group->Walk()) c->StartRound(1);
    QVCreature* attacker = a->GetFirstCreature();
    ChooseVictim(attacker);
    QVCreature* victim = attacker->GetVictim();
    // The result is an index, not a pointer, because the creatures belong to the local game and
    // are gone once this returns.
    return {victim ? victim->IndexInGroup() : -1,
            g.game.context.SharedRandomizer()->GetDrawCount()};
}

// {melee, missile, max hp, armour, attacks, level, house}
TEST(VictimOrder, FiveTestsInTurn) {
    struct Case {
        const char* name;
        std::vector<StatBlock> defenders;
        int expected;
    };
    // Apart from the killable row, no defender dies from the blow of 3: in the armour before hit
    // points row the first keeps 5 + 2 - 3 = 4, so armour 3 beats armour 2 despite its 9 hit
    // points. In the last row the better armour, 3 against 1, stands in front and must not be
    // displaced by a later candidate.
    const Case cases[] = {
        // A blow of 3 kills the second (2 + 0 - 3 < 1), not the armoured first.
        {"killable first", {{1, 0, 10, 5, 1, 0, 1}, {1, 0, 2, 0, 1, 0, 1}}, 1},
        {"more armour", {{1, 0, 9, 1, 1, 0, 1}, {1, 0, 9, 2, 1, 0, 1}}, 1},
        {"fewer hit points", {{1, 0, 9, 1, 1, 0, 1}, {1, 0, 8, 1, 1, 0, 1}}, 1},
        {"more damage", {{1, 0, 9, 1, 1, 0, 1}, {4, 0, 9, 1, 1, 0, 1}}, 1},
        {"armour before hit points", {{1, 0, 5, 2, 1, 0, 1}, {1, 0, 9, 3, 1, 0, 1}}, 1},
        {"first of equals stays first", {{1, 0, 9, 3, 1, 0, 1}, {1, 0, 9, 1, 1, 0, 1}}, 0},
    };
    for (const Case& c : cases) {
        auto [chosen, draws] = ChosenIn({3, 0, 5, 0, 1, 0, 1}, c.defenders);
        EXPECT_EQ(chosen, c.expected) << c.name;
        EXPECT_EQ(draws, 0) << c.name; // a single best: no draw
    }
}

// Armour counts as spells alter it: a creature whose armour has absorbed
// blows this round keeps its rank, and a spell's armour raises it.
TEST_F(VictimTest, ArmourAsSpellsAlterIt) {
    QVCreature* attacker =
        Setup({3, 0, 5, 0, 1, 0, 1}, {{1, 0, 9, 3, 1, 0, 1}, {1, 0, 9, 2, 1, 0, 1}});
    EXPECT_EQ(Chosen(attacker), 0);
    QVCreature* first = foes->GetFirstCreature();
    QVCreature* second = foes->Walk()[1];
    first->SetCurrentArmor(0);
    EXPECT_EQ(Chosen(attacker), 0);
    // Armour becomes 2 + 2 = 4, which passes the first creature's 3.
    m.Give(second, 9102)->armourDelta = 2;
    EXPECT_EQ(Chosen(attacker), 1);
    // Altered below 0 it counts as 0: equal to a creature without armour,
    // and one draw between the two.
    m.Give(first, 9103)->armourDelta = -5;
    // The first comes to 3 - 5 = -2 and the second to 2 + 2 - 9 = -5. Both count as 0, and with
    // equal hit points and damage nothing separates them but the draw.
    m.Give(second, 9104)->armourDelta = -9;
    const int before = Draws();
    ChooseVictim(attacker);
    EXPECT_EQ(Draws(), before + 1);
}

// Two equivalent candidates: one draw over 2 decides.
TEST_F(VictimTest, TieBrokenByOneDraw) {
    // The third defender has armour 0 against 1, so it drops out before the tie and the draw
    // covers only the first two.
    QVCreature* attacker =
        Setup({3, 0, 5, 0, 1, 0, 1},
              {{1, 0, 9, 1, 1, 0, 1}, {1, 0, 9, 1, 1, 0, 1}, {1, 0, 9, 0, 1, 0, 1}});
    QVRandomizer reference(12345);
    // The fixture's randomizer has drawn nothing yet.
    ASSERT_EQ(Draws(), 0);
    // The argument of Draw is the highest result, not the number of results: Draw(1) gives 0 or 1,
    // which serves directly as the index.
    const int expected = static_cast<int>(reference.Draw(1, "ref"));
    EXPECT_EQ(Chosen(attacker), expected);
    EXPECT_EQ(Draws(), 1);
}

// An archer's attack puts covered creatures last, even killable ones.
TEST_F(VictimTest, CoverAgainstMissiles) {
    // Uncovered, the first would win as killable, 2 + 0 - 3 = -1, while the second keeps 9 + 1 - 3
    // = 7. The cover must outrank that test.
    QVCreature* attacker =
        Setup({3, 3, 5, 0, 1, 0, 1}, {{1, 0, 2, 0, 1, 0, 1}, {1, 0, 9, 1, 1, 0, 1}});
    m.Give(attacker, 4097)->bow = true;
    m.Give(foes->GetFirstCreature(), 124);
    EXPECT_EQ(Chosen(attacker), 1);
}

// Three attackers meet five foes. The three are shuffled and paired with the first three foes in
// group order, each becoming the other's victim; the two foes left over keep the victims they had.
TEST_F(VictimTest, PairingShufflesTheShorterList) {
    Setup({3, 0, 5, 0, 1, 0, 1}, {});
    for (int i = 0; i < 2; ++i)
        attackers->AddCreature(
            m.MakeCreature(m.red, QVCreature::kSwordsman, {1, 0, 5, 0, 1, 0, 1}).release(), -1);
    for (int i = 0; i < 5; ++i)
        foes->AddCreature(
            m.MakeCreature(m.blue, QVCreature::kSwordsman, {1, 0, 5, 0, 1, 0, 1}).release(), -1);
    std::vector<QVCreature*> a = attackers->Walk(), b = foes->Walk();
    b[3]->SetVictim(b[0]);
    b[4]->SetVictim(b[1]);
    QVRandomizer reference(12345);
    // The shuffle of the three: element 1 with 0..1, element 2 with 0..2.
    std::vector<QVCreature*> shuffled = a;
    // The replay must draw in the same order and with the same bounds as the code under test, one
    // draw for each element after the first, hence two draws for three creatures.
    for (std::size_t i = 1; i < shuffled.size(); ++i)
        std::swap(shuffled[i], shuffled[reference.Draw(static_cast<std::uint32_t>(i), "ref")]);
    PairUpCombatants(attackers, foes);
    EXPECT_EQ(Draws(), 2);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(shuffled[i]->GetVictim(), b[i]);
        EXPECT_EQ(b[i]->GetVictim(), shuffled[i]);
    }
    EXPECT_EQ(b[3]->GetVictim(), b[0]);
    EXPECT_EQ(b[4]->GetVictim(), b[1]);
}

TEST_F(VictimTest, EnsureAndRandomVictims) {
    QVCreature* attacker = Setup({3, 0, 5, 0, 2, 0, 1}, {{1, 0, 9, 1, 1, 0, 1}});
    QVCreature* foe = foes->GetFirstCreature();
    // A hand fighter nobody attacks finds no victim and loses its attacks.
    attacker->SetAttacksLeft(2);
    EXPECT_FALSE(EnsureVictim(attacker));
    EXPECT_EQ(attacker->GetAttacksLeft(), 0);
    // Being attacked is what gives the hand fighter a victim: it turns on the foe that has chosen
    // it.
    foe->SetVictim(attacker);
    EXPECT_TRUE(EnsureVictim(attacker));
    EXPECT_EQ(attacker->GetVictim(), foe);

    EXPECT_EQ(SetSureHits(attacker)->GetMisses(), 5);
    // Clearing the victim here means the next check sees what SetRandomVictim stored, not the foe
    // left from EnsureVictim.
    ResetVictimSureHits(attacker);
    EXPECT_EQ(attacker->GetVictim(), nullptr);
    // Only the foe is a swordsman other than the attacker itself.
    EXPECT_TRUE(SetRandomVictim(attacker, 4095, 0x1000));
    EXPECT_EQ(attacker->GetVictim(), foe);
    EXPECT_FALSE(SetRandomVictim(attacker, 4095, 0x4000));
    EXPECT_EQ(ChooseCreatureTarget(attacker, 4095, 0x1000), foe);
    EXPECT_EQ(ChooseCreatureTarget(attacker, 2, 0x1000), nullptr);
}

class HuntTest : public ::testing::Test {
protected:
    HuntEntry Entry(CPoint at, int score, int cost, unsigned char valid = 1) {
        HuntEntry e;
        e.candidate = m.At(at.x, at.y);
        e.score = score;
        e.cost = cost;
        e.valid = valid;
        return e;
    }
    ModelGame m;
};

TEST_F(HuntTest, PruneKeepsTheBestInPositionOrder) {
    // The highest score wins first and the lowest cost second: 5 at cost 1 beats 5 at cost 2, and
    // cost 0 does not save a score of 3.
    std::vector<HuntEntry> entries{Entry({5, 5}, 5, 2), Entry({6, 5}, 5, 1), Entry({4, 4}, 3, 0)};
    PruneHuntEntries(entries);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].score, 5);
    EXPECT_EQ(entries[0].cost, 1);

    // The invalid 9 is dropped before the best is sought, so 4 at cost 1 is best and all three
    // such entries stay. They are sorted by y, then x: (8,3), (3,7), (6,7).
    entries = {Entry({3, 7}, 4, 1), Entry({9, 2}, 9, 0, 0), Entry({6, 7}, 4, 1),
               Entry({8, 3}, 4, 1), Entry({5, 5}, 2, 0)};
    PruneHuntEntries(entries);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].candidate, m.At(8, 3));
    EXPECT_EQ(entries[1].candidate, m.At(3, 7));
    EXPECT_EQ(entries[2].candidate, m.At(6, 7));

    entries = {Entry({3, 7}, 4, 1, 0)};
    PruneHuntEntries(entries);
    EXPECT_TRUE(entries.empty());
}

TEST_F(HuntTest, ScoresOfTheNeighbouringGroups) {
    m.MakeGroup(m.blue, m.At(5, 6), {QVCreature::kSwordsman, QVCreature::kArcher});
    m.MakeGroup(m.blue, m.At(4, 5), {QVCreature::kMonster});
    m.MakeGroup(m.red, m.At(6, 5), {QVCreature::kSwordsman});
    HuntScorer scorer = InitHuntScorer(1, &m.red, 0);
    // Criterion 1 adds up the creatures of the neighbouring groups: 2 + 1 + 1 = 4. The third
    // argument names a square to leave out, so without (5,6) the sum is 2.
    EXPECT_EQ(AreaScore(scorer, m.At(5, 5), nullptr), (HuntScore{1, 4}));
    EXPECT_EQ(AreaScore(scorer, m.At(5, 5), m.At(5, 6)), (HuntScore{1, 2}));
    // Enemy groups only.
    scorer.flags = 0x200000;
    EXPECT_EQ(AreaScore(scorer, m.At(5, 5), nullptr), (HuntScore{1, 3}));
    scorer.criterion = 8;
    EXPECT_EQ(AreaScore(scorer, m.At(5, 5), nullptr), (HuntScore{1, 1}));
    scorer.criterion = 2;
    // Criterion 2 gives the same sum negated, so fewer neighbouring creatures score higher.
    EXPECT_EQ(AreaScore(scorer, m.At(5, 5), nullptr), (HuntScore{1, -3}));
    scorer.criterion = 9;
    EXPECT_EQ(AreaScore(scorer, m.At(5, 5), nullptr), (HuntScore{0, 0}));
    // No neighbouring group: not valid; criterion 3 is always (valid, 0).
    scorer.criterion = 1;
    EXPECT_EQ(AreaScore(scorer, m.At(8, 8), nullptr), (HuntScore{0, 0}));
    scorer.criterion = 3;
    EXPECT_EQ(ScoreCandidate(scorer, m.At(8, 8), nullptr), (HuntScore{1, 0}));

    auto tree = std::make_shared<std::vector<SReachNode>>(2);
    (*tree)[0].square = m.At(5, 5);
    (*tree)[1].square = m.At(8, 8);
    (*tree)[1].cost = 3;
    (*tree)[1].valid = true;
    // The index passed to BuildHuntEntry picks the tree node, so entry 1 takes its cost of 3 from
    // the second node.
    HuntScorer disabled = InitHuntScorer(0, tree, 1, &m.red, nullptr);
    std::vector<HuntEntry> entries{BuildHuntEntry(disabled, 0), BuildHuntEntry(disabled, 1)};
    EXPECT_EQ(entries[1].cost, 3);
    EXPECT_TRUE(entries[0].valid);
    EXPECT_TRUE(ClearLeadValidFlag(entries));
    EXPECT_FALSE(entries[0].valid);

    LogCapture log;
    // The capture must exist before this call to receive its lines. The call with an empty list
    // only has to run, as nothing is checked about its output.
    ChBP(5, entries);
    ChBP(5, {});
    const std::string text = log.Text();
    EXPECT_NE(text.find("ChBP(): 2 elements:"), std::string::npos);
    EXPECT_NE(text.find("Square <08, 08>, cost 3"), std::string::npos);
}

} // namespace
} // namespace qvtest
