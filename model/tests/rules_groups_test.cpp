/*
 * Exercises the rules for groups on a model board: how groups rank, who fights whom and in which
 * order, healing and damage, moves, ownership, spell relations and random picks. A test places
 * groups and spells through the fixture's ModelGame, calls the rule functions directly and reads
 * the result back from the creatures, players, log or screen. State carries on within a test, so
 * later expectations build on earlier calls. Where chance is involved, the draws of the shared
 * randomizer are counted, and some results are predicted by a second randomizer with seed 12345;
 * an additional or missing draw therefore fails just like a wrong result.
 */
#include "model/rules_groups.h"

#include "foundation/randomizer.h"
#include "model/hunt_rules.h"
#include "model/monster_templates.h"
#include "model/random_picks.h"
#include "model/rules_creatures.h"
#include "model/rules_players.h"
#include "model/tests/log_capture.h"
#include "model/tests/model_fixture.h"
#include "model/vocabulary.h"

namespace qvtest {
namespace {

// GoogleTest makes a new fixture object for each test, so board, players and draw count start
// afresh and no test sees another's groups.
class GroupRulesTest : public ::testing::Test {
protected:
    // A running total since the game was made, not the draws since the last call; the tests below
    // compare it with growing sums such as 2, 3 and 4.
    int Draws() { return m.game.context.SharedRandomizer()->GetDrawCount(); }
    ModelGame m;
};

TEST_F(GroupRulesTest, CompareGroupsOnOneSquare) {
    CSquare* square = m.At(5, 5);
    CGroup* a = m.MakeGroup(m.red, square, {QVCreature::kSwordsman});
    CGroup* b = m.MakeGroup(m.blue, square, {QVCreature::kSwordsman, QVCreature::kArcher});
    // Both stay: the earlier in the square's list ranks higher.
    EXPECT_GT(CompareGroups(a, b), 0);
    // Swapping the arguments has to flip the sign, or sorting by this comparison would depend on
    // the input order.
    EXPECT_LT(CompareGroups(b, a), 0);
    EXPECT_EQ(BestTwoGroups({b, a}), std::make_pair(a, b));
    // A moving group ranks below a staying one.
    a->GetMove()->SetDestination(m.At(5, 6));
    // a stands first in the square's list, so this result shows that moving outweighs the list
    // position.
    EXPECT_LT(CompareGroups(a, b), 0);
    EXPECT_EQ(CompareGroups(nullptr, nullptr), 0);
    // Null ranks below a real group, even one that is about to move, as a is here.
    EXPECT_EQ(CompareGroups(nullptr, a), -1);
    // Both moving, different controllers: the edge player's ranks higher.
    b->GetMove()->SetDestination(m.At(5, 4));
    m.game.kernel.localHasEdge = true; // red has the edge
    // a has one creature and b has two, so a can win only if the edge is weighed before the size.
    EXPECT_GT(CompareGroups(a, b), 0);
    m.game.kernel.localHasEdge = false;
    EXPECT_LT(CompareGroups(a, b), 0);
    // Same controller: the larger group.
    CGroup* c = m.MakeGroup(m.blue, m.At(6, 6), {QVCreature::kSwordsman});
    // c has to move as well, since a staying group would outrank b whatever the sizes. With both
    // moving and both blue, two creatures beat one.
    c->GetMove()->SetDestination(m.At(6, 7));
    EXPECT_GT(CompareGroups(b, c), 0);
    // Positions count from zero in the order of placing: a is 0 and b is 1. A planned move does
    // not change the list; null gives -1.
    EXPECT_EQ(IndexInSquareList(b), 1);
    EXPECT_EQ(IndexInSquareList(nullptr), -1);
}

// A creature spell that sets the relation flags of its group's descriptor.
class RelationSpell : public TestCreatureSpell {
public:
    // In flags(flags) the outer name is the member and the inner one the parameter.
    explicit RelationSpell(int flags) : TestCreatureSpell(9101), flags(flags) {}
    // Overwrites the flags instead of adding to them, so the relation that the group was built
    // with no longer counts while the spell applies.
    void AlterMoveDescript(QVCreature*, MoveDescriptor* d) override { d->relationFlags = flags; }
    // Left public so that a test can change the relation while the spell is attached.
    int flags;
};

// Enmity must be the same from both sides, while the fighting order must pick one side. The table
// covers both, then a spell and the edge are varied on the same groups.
TEST_F(GroupRulesTest, WhoFightsAndInWhichOrder) {
    CGroup* r = m.MakeGroup(m.red, m.At(5, 5), {QVCreature::kSwordsman});
    CGroup* r2 = m.MakeGroup(m.red, m.At(5, 6), {QVCreature::kSwordsman});
    CGroup* b = m.MakeGroup(m.blue, m.At(4, 5), {QVCreature::kSwordsman});
    CGroup* n = m.MakeGroup(m.neutral, m.At(6, 5), {QVCreature::kSwordsman});
    // A red monster group that keeps a home area (the descriptor's second
    // field 2) but hunts only other sides' groups (relation 1): not an
    // enemy of red's recruits.
    MoveDescriptor d = DefaultMoveDescriptor();
    d.areaMode = 2;
    d.relationFlags = 1;
    CGroup* rm = CGroup::ConstructMonsterGroup(&m.red, m.At(6, 6), d, 7, nullptr);
    m.At(6, 6)->SetGroup(rm);
    rm->AddCreature(m.MakeCreature(m.red, QVCreature::kMonster, {3, 0, 6, 0, 1, 1, 1}).release(),
                    -1);
    using hunt_rules::AreEnemies;
    using hunt_rules::ShouldFight;
    // One row gives a pair and whether it is hostile. The loop asks in both orders, so a pair
    // needs just one row.
    struct Case {
        CGroup *x, *y;
        bool enemies;
    } cases[] = {
        {r, b, true},    {r, r2, false}, {r, n, true},        {b, n, true},        {r, rm, false},
        {rm, r2, false}, {rm, b, true},  {r, nullptr, false}, {nullptr, r, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << GroupNameText(c.x) << " / " << GroupNameText(c.y));
        // The two null rows reach this point too: null has no enemies and fights in neither order.
        EXPECT_EQ(AreEnemies(c.x, c.y), c.enemies);
        EXPECT_EQ(AreEnemies(c.y, c.x), c.enemies);
        // Of two enemies exactly one order fights; friends fight in neither.
        EXPECT_EQ(ShouldFight(c.x, c.y) + ShouldFight(c.y, c.x), c.enemies ? 1 : 0);
    }
    // A spell on the monster's leader turns it on its own side: the
    // effective descriptor decides.
    RelationSpell* turn = new RelationSpell(2);
    // The spell is bound to the monster and put in effect before it is attached. The raw pointer
    // is kept because its flags change again below.
    turn->SetCreature(rm->GetFirstCreature());
    turn->SetState(CSpell::kInEffect);
    rm->GetFirstCreature()->AttachDirect(turn);
    // r and rm have the same controller, red, so the enmity comes from the flags alone.
    EXPECT_TRUE(AreEnemies(r, rm));
    EXPECT_TRUE(AreEnemies(rm, r2));
    EXPECT_EQ(ShouldFight(r, rm) + ShouldFight(rm, r), 1);
    // Nothing is attached anew, yet the answer changes: the relation is worked out from the spell
    // when the question is asked, not remembered from earlier.
    turn->flags = 0;
    EXPECT_FALSE(AreEnemies(r, rm));
    // The edge player's groups sort first ('i' before 'o' before 'n').
    m.game.kernel.localHasEdge = true;
    EXPECT_EQ(GroupRelationLetter(r), 'i');
    EXPECT_EQ(GroupRelationLetter(b), 'o');
    EXPECT_EQ(GroupRelationLetter(n), 'n');
    EXPECT_TRUE(hunt_rules::GroupPrecedes(r, b));
    // The group that sorts first is the one for which ShouldFight answers true, so r against b
    // fights and b against r does not.
    EXPECT_TRUE(ShouldFight(r, b));
    EXPECT_FALSE(ShouldFight(b, r));
}

// The hit points are carried from step to step. The three creatures start at 10 of 10, the third
// number in the stat list.
TEST_F(GroupRulesTest, HealingAndDamage) {
    CGroup* g = m.MakeGroup(
        m.red, m.At(5, 5), {QVCreature::kSwordsman, QVCreature::kSwordsman, QVCreature::kSwordsman},
        {2, 0, 10, 0, 1, 0, 1});
    std::vector<QVCreature*> c = g->Walk();
    // A creature at full health gains nothing, so the result is 0 and no animation is started.
    EXPECT_EQ(HealCreature(c[0], 3), 0);
    EXPECT_EQ(m.game.ui.Count("AnimateCreature"), 0);
    c[0]->SetHitPoints(5);
    EXPECT_EQ(HealCreature(c[0], 0), 0);
    // The result is the number of points restored: 5 + 3 = 8, still below the maximum of 10.
    EXPECT_EQ(HealCreature(c[0], 3), 3);
    EXPECT_EQ(c[0]->GetHitPoints(), 8);
    EXPECT_EQ(m.game.ui.Count("AnimateCreature"), 1);
    // c[1] now lacks 6 points while c[0] lacks 2, which makes it the most wounded.
    c[1]->SetHitPoints(4);
    EXPECT_EQ(MostWoundedCreature(g, nullptr), c[1]);
    c[2]->SetHitPoints(4);
    EXPECT_EQ(MostWoundedCreature(g, nullptr), c[1]); // ties go to the first
    // The creature asked about is left out, so with c[1] and c[2] both at 4 the answer is c[2].
    EXPECT_EQ(MostWoundedGroupMate(c[1]), c[2]);
    // The amount -1 heals completely: 8, 4 and 4 rise to 10, which restores 14 in total.
    EXPECT_EQ(HealGroup(g, -1), 2 + 6 + 6);
    // A negative amount hurts: 10 - 3 = 7. The result counts healing, so it is 0.
    EXPECT_EQ(HealOrHurtCreature(c[0], nullptr, -3), 0);
    EXPECT_EQ(c[0]->GetHitPoints(), 7);
    // A new base maximum keeps the wounds: 7 of 10 becomes 4 of 7.
    EXPECT_EQ(SetMaxHitPointsKeepWounds(c[0], 7), 3);
    EXPECT_EQ(c[0]->GetStats().maxHitPoints, 7);
    EXPECT_EQ(c[0]->GetHitPoints(), 4);
    // The 3 missing points are kept on the way up too, so 4 of 7 turns into 7 of 10.
    EXPECT_EQ(SetMaxHitPointsKeepWounds(c[0], 10), 3);
    EXPECT_EQ(c[0]->GetHitPoints(), 7);

    // Spread 0 draws nothing; spread 2 one draw over 3 per creature hit.
    DamageGroupCreatures(g, 1, 0, nullptr, c[1], 0);
    EXPECT_EQ(Draws(), 0);
    // The creature passed as the fifth argument is spared: c[1] stays at 10, while c[0] drops from
    // 7 to 6 and c[2] from 10 to 9.
    EXPECT_EQ(c[1]->GetHitPoints(), 10);
    // Predicts the game's first draw, which works only because nothing in this test has drawn so
    // far. Draw takes the highest value, so 2 means 0 to 2.
    QVRandomizer reference(12345);
    const int d0 = static_cast<int>(reference.Draw(2, "ref"));
    DamageGroupCreatures(g, 1, 2, nullptr, c[2], 0);
    // Two draws for the two creatures hit, c[0] and c[1]. The first belongs to c[0], which ends at
    // 5, 4 or 3.
    EXPECT_EQ(Draws(), 2);
    EXPECT_EQ(c[0]->GetHitPoints(), 6 - 1 - d0);
    EXPECT_EQ(c[2]->GetHitPoints(), 9);
}

TEST_F(GroupRulesTest, NamesAndStats) {
    CGroup* g = m.MakeGroup(m.red, m.At(5, 5), {QVCreature::kSwordsman}, {3, 0, 10, 2, 1, 0, 1});
    CGroup* w = m.MakeGroup(m.blue, m.At(5, 6), {QVCreature::kMonster});
    EXPECT_EQ(GroupNameText(w), "Wyrm");
    EXPECT_EQ(CreatureNameText(g->GetFirstCreature()), RaceNameOfHouseBit(1));
    // The enemies table above relies on this empty name when it prints its rows with a null group.
    EXPECT_EQ(GroupNameText(nullptr), "");
    // The text joins the first and the fourth number of the stat list, 3 and 2.
    EXPECT_EQ(CreatureStatsText(g->GetFirstCreature()), "3/2");
}

TEST_F(GroupRulesTest, MovesAreFiledAndRecorded) {
    CGroup* g = m.MakeGroup(m.red, m.At(5, 5), {QVCreature::kSwordsman});
    // Has to exist before the first move, because the text read at the end must hold both records.
    LogCapture log;
    CompleteGroupMoveTo(g, m.At(5, 6));
    EXPECT_EQ(m.red.moves, std::vector<CGroup*>{g});
    EXPECT_EQ(g->GetMove()->GetDestination(), m.At(5, 6));
    // Cancelling has to undo both halves: the entry in the player's list of moves and the
    // destination held by the group.
    CancelGroupMoveLogged(g);
    EXPECT_TRUE(m.red.moves.empty());
    EXPECT_TRUE(g->GetMove()->Stays());
    CompleteGroupMoveTo(nullptr, m.At(5, 6));
    const std::string text = log.Text();
    EXPECT_NE(text.find("MOVE :<05, 05> to <05, 06>."), std::string::npos) << text;
    // A cancelled move is recorded as a move from the square to itself.
    EXPECT_NE(text.find("MOVE :<05, 05> to <05, 05>."), std::string::npos) << text;
}

TEST_F(GroupRulesTest, GiveGroupToPlayer) {
    CGroup* g = m.MakeGroup(m.red, m.At(5, 5), {QVCreature::kSwordsman});
    QVCreature* c = g->GetFirstCreature();
    // The group is named either directly or through a creature. Both at once are refused, and so
    // is neither; ownership stays unchanged.
    EXPECT_FALSE(GiveGroupToPlayer(c, g, &m.blue));
    EXPECT_FALSE(GiveGroupToPlayer(nullptr, nullptr, &m.blue));
    EXPECT_TRUE(m.red.OwnsGroup(g));
    // The creature's own controller already lists it.
    EXPECT_FALSE(GiveGroupToPlayer(c, nullptr, nullptr));
    EXPECT_TRUE(GiveGroupToPlayer(nullptr, g, &m.blue));
    EXPECT_FALSE(m.red.OwnsGroup(g));
    EXPECT_TRUE(m.blue.OwnsGroup(g));
    // A group that no player lists cannot be given.
    auto loose = m.blue.Release(g);
    EXPECT_FALSE(GiveGroupToPlayer(nullptr, g, &m.red));
    // Puts the group back in a player's hands before loose goes out of scope and would destroy it.
    m.blue.AddGroup(loose.release());
}

TEST_F(GroupRulesTest, RelationsOfSpells) {
    CGroup* g = m.MakeGroup(m.blue, m.At(5, 5), {QVCreature::kSwordsman});
    TestCreatureSpell* s = m.Give(g->GetFirstCreature(), 1);
    // The spell sits on blue's creature but belongs to red, so that target and owner can be told
    // apart below.
    s->SetOwner(&m.red);
    EXPECT_EQ(PlayerOfSpellTarget(s), &m.blue);
    // Codes 1 and 32 lead to blue, the target's player. Codes 2 and 16 lead to red, who is both
    // blue's opponent and the spell's owner.
    EXPECT_EQ(PlayerForRelation(1, s), &m.blue);
    EXPECT_EQ(PlayerForRelation(2, s), &m.red);
    EXPECT_EQ(PlayerForRelation(16, s), &m.red);
    EXPECT_EQ(PlayerForRelation(32, s), &m.blue);
    EXPECT_TRUE(SpellPlayersRelate(2, s));
    EXPECT_TRUE(SpellTargetMatchesRelation(2, s));
    {
        ScopedSpellOwner same(s, &m.red, 0);
        // Code 1 leaves the owner as it is, although PlayerForRelation gives blue for it.
        ScopedSpellOwner one(s, nullptr, 1);
        EXPECT_EQ(s->GetOwner(), &m.red);
    }
    {
        ScopedSpellOwner other(s, nullptr, 1 << 1);
        EXPECT_EQ(s->GetOwner(), &m.red); // code 2: the opponent of the target's player
        ScopedSpellOwner target(s, nullptr, 32);
        EXPECT_EQ(s->GetOwner(), &m.blue);
    }
    // The guards are destroyed in reverse order, so the nested changes are undone one by one until
    // red owns the spell again.
    EXPECT_EQ(s->GetOwner(), &m.red);
}

TEST_F(GroupRulesTest, KillCreatureBySpell) {
    CGroup* g = m.MakeGroup(m.blue, m.At(5, 5), {QVCreature::kSwordsman, QVCreature::kSwordsman});
    QVCreature* c = g->GetFirstCreature();
    // With nothing to kill the result is 0.
    EXPECT_EQ(KillCreatureBySpell(nullptr, nullptr, nullptr, nullptr, nullptr), 0);
    KillCreatureWithSound(nullptr, c, 7, nullptr);
    EXPECT_FALSE(c->IsAlive());
    EXPECT_EQ(m.screen.sounds, std::vector<int>{7});
}

TEST_F(GroupRulesTest, RandomPicksDrawOnlyWhenChoosing) {
    // k at least the number found: the whole selection, no draw.
    SquareList all = PickRandomSelection(9, 4, m.At(5, 5), 0, nullptr);
    // Nine squares are asked for, but selection 4 around (5, 5) yields just four, so there is
    // nothing to choose.
    ASSERT_TRUE(all);
    EXPECT_EQ(all->Values().size(), 4u);
    EXPECT_EQ(Draws(), 0);
    // Two out of four is a real choice and costs one draw for each square picked; a square already
    // picked is not picked again.
    SquareList two = PickRandomSelection(2, 4, m.At(5, 5), 0, nullptr);
    ASSERT_TRUE(two);
    std::vector<CSquare*> picked = two->Values();
    ASSERT_EQ(picked.size(), 2u);
    EXPECT_NE(picked[0], picked[1]);
    EXPECT_EQ(Draws(), 2);
    // No player has a pending potent yet, so the answer is null and the count stays at 2.
    EXPECT_EQ(RandomPendingPotent(), nullptr);
    EXPECT_EQ(Draws(), 2);
    EXPECT_NE(PickOneOnBoard(0x1, nullptr, true), nullptr);
    EXPECT_EQ(Draws(), 3);
    // A world spell gets a random square, which takes the total from 3 to 4.
    TestCreatureSpell world(5, CSpell::kWorld);
    EXPECT_NE(SquareOfSpellOrWorld(&world), nullptr);
    EXPECT_EQ(Draws(), 4);
}

TEST_F(GroupRulesTest, RandomPendingPotentByEdge) {
    SpellRef a(new TestCreatureSpell(1)), b(new TestCreatureSpell(2)), c(new TestCreatureSpell(3));
    CSpellNode::Append(m.red.potents, a.get());
    CSpellNode::Append(m.blue.potents, b.get());
    CSpellNode::Append(m.blue.potents, c.get());
    m.game.kernel.localHasEdge = false; // blue's potents count first
    QVRandomizer reference(12345);
    const int r = static_cast<int>(reference.Draw(2, "ref"));
    // Candidates in the order the draw indexes them: blue's two in list order, then red's. A draw
    // of 0 gives b and 2 gives a.
    CSpell* expected[] = {b.get(), c.get(), a.get()};
    EXPECT_EQ(RandomPendingPotent(), expected[r]);
}

} // namespace
} // namespace qvtest
