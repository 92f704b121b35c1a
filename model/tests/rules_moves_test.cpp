/*
 * Checks which groups are hostile, whether a planned move is valid, where a displaced group leaps
 * and how a random destination is chosen. The tests set up a PlayGame with groups, and make
 * squares unavailable with other groups, structures, recorders that refuse entry or a spell that
 * refuses the move. They then call one rule and inspect board, chat and draw count. The fixed
 * rules must draw nothing and the random one exactly once for a real choice, so the draw count is
 * part of the tested result.
 */
#include "model/rules_moves.h"

#include "foundation/randomizer.h"
#include "model/monster_templates.h"
#include "model/rules_groups.h"
#include "model/target_selection.h"
#include "model/tests/play_fixture.h"
#include "model/vocabulary.h"

namespace qvtest {
namespace {

using K = QVCreature;

// A creature spell whose group may not move anywhere.
class Rooted : public TestCreatureSpell {
public:
    Rooted() : TestCreatureSpell(9100) {}
    // Refuses with 4 for whatever group and square it is asked about, the same value the recorders
    // use below to refuse an entry.
    int OnPlanMove(CGroup*, CSquare*) override { return 4; }
};

class MoveRulesTest : public ::testing::Test {
protected:
    int Draws() { return g.game.context.SharedRandomizer()->GetDrawCount(); }
    // Puts a one-creature monster group of the player on the square. The relation flags decide
    // whom it fights, so the player's own groups can become its enemies.
    CGroup* Monsters(FakePlayer& player, CSquare* square, int relationFlags) {
        MoveDescriptor d = DefaultMoveDescriptor();
        d.relationFlags = relationFlags;
        CGroup* group = CGroup::ConstructMonsterGroup(&player, square, d, 7, nullptr);
        square->SetGroup(group);
        group->AddCreature(g.MakeCreature(player, K::kMonster, {3, 0, 6, 0, 1, 1, 1}).release(),
                           -1);
        return group;
    }
    // Any structure would do here; the tests just need the square to be closed to a moving group.
    void Town(int x, int y) {
        g.At(x, y)->SetStructure(std::make_unique<CRecruitFactory>(nullptr, 4));
    }
    PlayGame g;
};

TEST_F(MoveRulesTest, Hostility) {
    CGroup* red = g.MakeGroup(g.red, g.At(5, 5), {K::kSwordsman});
    CGroup* red2 = g.MakeGroup(g.red, g.At(5, 6), {K::kArcher});
    CGroup* blue = g.MakeGroup(g.blue, g.At(4, 5), {K::kSwordsman});
    CGroup* neutral = g.MakeGroup(g.neutral, g.At(6, 5), {K::kSwordsman});
    // A computer-driven group of red that turns on its own side (bit 2).
    CGroup* rogue = Monsters(g.red, g.At(7, 7), 2);
    // Gets no creature at all, unlike blue below, whose only creature is killed.
    CGroup* empty = CGroup::ConstructForPlayer(&g.blue, g.At(3, 3));

    struct Case {
        CGroup* a;
        CGroup* b;
        // sameController is true only for a pair that is also hostile: red and red2 share a
        // controller but do not fight, so their row says false.
        bool hostile, sameController;
    } cases[] = {
        {red, blue, true, false},
        {blue, red, true, false},
        {red, red2, false, false},
        {red, neutral, true, false},
        {red, rogue, true, true},
        {rogue, red2, true, true},
        {red, nullptr, false, false},
        {nullptr, red, false, false},
        {nullptr, nullptr, false, false},
        // A group without a living creature fights nobody.
        {empty, red, false, false},
        {red, empty, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << GroupNameText(c.a) << " / " << GroupNameText(c.b));
        EXPECT_EQ(GroupsHostile(c.a, c.b), c.hostile);
        EXPECT_EQ(GroupsHostileSameController(c.a, c.b), c.sameController);
    }
    // The last creature dead: no longer hostile.
    blue->GetFirstCreature()->SetRemoved();
    // Uses the blue group that was hostile in the table, so this has to come after the loop.
    EXPECT_FALSE(GroupsHostile(red, blue));
}

TEST_F(MoveRulesTest, SquareGroupHasValidMove) {
    CGroup* group = g.MakeGroup(g.red, g.At(5, 5), {K::kSwordsman});
    g.MakeGroup(g.blue, g.At(4, 5), {K::kSwordsman});
    g.MakeGroup(g.red, g.At(6, 5), {K::kSwordsman});
    Town(5, 4);
    // The recorder on this square answers an entry with 4, which closes the square although it
    // stands empty.
    Record(g.At(6, 6))->enterAnswer = 4;

    EXPECT_FALSE(SquareGroupHasValidMove(nullptr));
    EXPECT_FALSE(SquareGroupHasValidMove(g.At(2, 5))); // no group
    EXPECT_FALSE(SquareGroupHasValidMove(g.At(5, 5))); // no planned move yet
    EXPECT_EQ(group->PeekMove(), nullptr);             // and asking made none

    struct Case {
        CPoint to;
        bool valid;
    } cases[] = {
        {{5, 5}, false}, // stays
        {{5, 6}, true},  // an empty square
        {{5, 4}, false}, // a structure
        {{4, 5}, false}, // an enemy group
        {{6, 5}, false}, // a friendly group
        {{6, 6}, false}, // the square's spell refuses the entry
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.to.x << "," << c.to.y);
        // GetMove makes the move on first use, which is why the check above looks with PeekMove.
        // The same group is then aimed at one square after the other.
        group->GetMove()->SetDestination(g.At(c.to.x, c.to.y));
        EXPECT_EQ(SquareGroupHasValidMove(g.At(5, 5)), c.valid);
    }
    // Judging a move is no random matter: not one of the calls above may draw.
    EXPECT_EQ(Draws(), 0);
}

TEST_F(MoveRulesTest, MoonwalkLeapsToTheNearestSquareFirstInBoardOrder) {
    CSquare* origin = g.At(5, 5);
    // Both groups stand on the origin. The leaper was placed first, yet it is the one that has to
    // go.
    CGroup* leaper = g.MakeGroup(g.red, origin, {K::kSwordsman, K::kArcher});
    CGroup* taker = g.MakeGroup(g.blue, origin, {K::kArcher});
    // The four squares at distance 1 are taken; eight squares lie at
    // distance 2, and (5, 3) is the first of them row by row (before
    // (4, 4), which is nearer by squared distance).
    g.MakeGroup(g.blue, g.At(5, 6), {K::kSwordsman});
    g.MakeGroup(g.red, g.At(4, 5), {K::kSwordsman});
    Town(5, 4);
    // Closes the last of the four neighbours; the others hold a blue group, a red group and a
    // town.
    Record(g.At(6, 5))->enterAnswer = 4;
    // The names are taken before the leap because the expected message is built from them. The
    // assertions below keep two empty names from matching unnoticed.
    const std::string leaperName = GroupNameText(leaper), takerName = GroupNameText(taker);
    ASSERT_FALSE(leaperName.empty());
    ASSERT_FALSE(takerName.empty());

    EXPECT_TRUE(Moonwalk(leaper));
    // Distance adds the steps in both directions: (5,3) is 0 + 2 and (4,4) is 1 + 1, so they tie
    // at 2. Row 3 comes before row 4, which decides for (5,3).
    EXPECT_EQ(leaper->GetSquare(), g.At(5, 3));
    // The group's own square and the lists of both squares have to agree after the leap.
    EXPECT_TRUE(g.At(5, 3)->HasGroup(leaper));
    EXPECT_FALSE(origin->HasGroup(leaper));
    EXPECT_EQ(origin->GetGroup(), taker);
    ASSERT_EQ(g.game.ui.chat.size(), 1u);
    const ChatLine& line = g.game.ui.chat[0];
    EXPECT_EQ(line.text, "Moonwalk: " + leaperName + " leaps from (5,5) to (5,3) because " +
                             takerName + " took its square!");
    EXPECT_EQ(line.speaker, "");
    EXPECT_EQ(line.flags, 4);
    EXPECT_EQ(Draws(), 0);
}

TEST_F(MoveRulesTest, MoonwalkWithoutALegalSquareRemovesTheGroup) {
    CSquare* origin = g.At(5, 5);
    CGroup* stuck = g.MakeGroup(g.red, origin, {K::kSwordsman, K::kArcher});
    g.MakeGroup(g.blue, origin, {K::kArcher});
    // Collected beforehand, since the group is removed and its creatures are examined afterwards.
    std::vector<QVCreature*> creatures = stuck->Walk();
    // One rooted creature is enough to hold back the whole group, although the archer carries no
    // such spell.
    auto* rooted = new Rooted;
    rooted->SetCreature(creatures[0]);
    rooted->SetState(CSpell::kInEffect);
    creatures[0]->AttachDirect(rooted);
    const std::string name = GroupNameText(stuck);

    EXPECT_FALSE(Moonwalk(stuck));
    for (QVCreature* c : creatures) EXPECT_FALSE(c->IsAlive());
    // The blue group is the one left on the square.
    EXPECT_EQ(origin->CountGroups(), 1);
    ASSERT_EQ(g.game.ui.chat.size(), 1u);
    EXPECT_EQ(g.game.ui.chat[0].text,
              "Moonwalk: " + name + " at (5,5) has no legal move, and is removed from the game!");
    EXPECT_EQ(g.game.ui.chat[0].flags, 4);
    // Null is accepted: no leap and no second message.
    EXPECT_FALSE(Moonwalk(nullptr));
    EXPECT_EQ(g.game.ui.chat.size(), 1u);
}

TEST_F(MoveRulesTest, RandomDestinationIsOneDrawAmongTheAllowedSquares) {
    // Has the game's seed and is drawn from once for each draw of the game, so both stay in step.
    QVRandomizer reference(12345);
    CGroup* group = g.MakeGroup(g.red, g.At(5, 5), {K::kSwordsman});
    g.MakeGroup(g.blue, g.At(5, 6), {K::kSwordsman});
    Town(4, 5);
    // Its second argument matches the terrain bit in the filter below, so the filter rejects (6,6)
    // while the step test lets it pass.
    auto* forest = new TestTerrain(4104, 1);
    forest->SetTarget(g.At(6, 6));
    forest->SetState(CSpell::kInEffect);
    g.At(6, 6)->AttachDirect(forest);
    // Algorithm 8 lists (4,4) (4,5) (5,4) (4,6) (6,4) (5,6) (6,5) (6,6): the
    // town and the group fail the step test, the forest fails the filter.
    const int noForest = SquareFilter::kNotTerrain | TerrainFilterBit(1);
    // The order matters because the draw is an index into it: a draw of 0 means (4,4) and 4 means
    // (6,5).
    const std::vector<CSquare*> allowed = {g.At(4, 4), g.At(5, 4), g.At(4, 6), g.At(6, 4),
                                           g.At(6, 5)};
    // Several rounds show that a call uses exactly one draw and leaves the candidates as they
    // were.
    for (int i = 0; i < 4; ++i) {
        const int before = Draws();
        CSquare* picked = RandomDestinationSquare(group, 8, noForest);
        EXPECT_EQ(Draws(), before + 1);
        EXPECT_EQ(picked, allowed[reference.Draw(4, "ref")]);
    }
    // One square left: no draw.
    Record(g.At(4, 4))->enterAnswer = 4;
    // Together with the refusal at (4,4) this closes the five squares allowed above. What remains
    // is (6,6), open only when the filter does not exclude the forest.
    for (CPoint p : {CPoint{5, 4}, CPoint{4, 6}, CPoint{6, 4}, CPoint{6, 5}})
        g.MakeGroup(g.blue, g.At(p.x, p.y), {K::kSwordsman});
    const int before = Draws();
    EXPECT_EQ(RandomDestinationSquare(group, 8, 0), g.At(6, 6));
    // None: null and no draw, as for an unknown algorithm or no group.
    EXPECT_EQ(RandomDestinationSquare(group, 8, noForest), nullptr);
    EXPECT_EQ(RandomDestinationSquare(group, 4, 0), nullptr);
    EXPECT_EQ(RandomDestinationSquare(group, 0, 0), nullptr);
    EXPECT_EQ(RandomDestinationSquare(nullptr, 8, 0), nullptr);
    // Covers the single candidate as well as the null results since the count was taken.
    EXPECT_EQ(Draws(), before);
}

} // namespace
} // namespace qvtest
