/*
 * Checks how recruits are made and how creatures leave, join, split off and change places between
 * groups, also in the middle of a battle, and how novices are removed. The fixture holds a second
 * randomizer with the game's seed; a test predicts the draws in the order the rules make them and
 * then compares the creatures made. Named lineups show where a creature ends up in its group.
 * Spells that kill their creature while it leaves, and spies that listen for the end of combat,
 * expose the states in the middle of an exchange that the final board would hide.
 */
#include "model/rules_recruits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "foundation/randomizer.h"
#include "model/battle.h"
#include "model/rules_groups.h"
#include "model/tests/play_fixture.h"

namespace qvtest {
namespace {

using K = QVCreature;

// The game and the reference randomizer start level, so a test must predict exactly as many draws
// as the game makes, in the same order and with the same ranges. One draw too many spoils the
// later predictions.
class RecruitRulesTest : public ::testing::Test {
protected:
    int Draws() { return g.game.context.SharedRandomizer()->GetDrawCount(); }
    // What SharedRandom(n) answers next (n > 1), from a randomizer seeded
    // like the game's.
    int Predict(unsigned n) { return static_cast<int>(reference.Draw(n - 1, "ref")); }
    // Picks among the eleven houses other than the given one. Bits from the current house upwards
    // move up by one place: for house 4, a draw of 1 gives 2, a draw of 2 gives 8 instead of 4,
    // and a draw of 10 gives 2048.
    int PredictOtherHouse(int house) {
        int c = 1 << Predict(11);
        return c >= house ? c * 2 : c;
    }

    // Names each creature of the group ("r0", "r1", ...) for lineup checks.
    void Name(CGroup* group, const std::string& prefix) {
        std::vector<QVCreature*> walk = group->Walk();
        for (std::size_t i = 0; i < walk.size(); ++i) names[walk[i]] = prefix + std::to_string(i);
    }
    // Lists the group's creatures by name in group order. A creature that nobody named shows as
    // "?", so an unexpected newcomer makes the comparison fail.
    std::vector<std::string> Lineup(CGroup* group) {
        std::vector<std::string> out;
        for (QVCreature* c : group->Walk()) out.push_back(names.count(c) ? names[c] : "?");
        return out;
    }

    PlayGame g;
    // Must keep the seed of the game's own randomizer.
    QVRandomizer reference{12345};
    // Keyed by the creature itself, so a name goes along when the creature changes its group.
    std::map<QVCreature*, std::string> names;
};

// --- Making recruits.

TEST_F(RecruitRulesTest, RandomRecruitDrawsForEachRandomChoice) {
    // A house or kind of 0 asks for a random one. The last row, with a change chance of 1, draws
    // twice: once over 100 to decide and once for the new house.
    struct Case {
        int house, kind;
        double change, swordsman;
        int draws;
    };
    // The card calls, and the fixed house and kind that draw nothing.
    const Case cases[] = {
        {0, 0, 0.0, 0.7, 2},      {256, 0, 0.0, 0.7, 1},    {0, 0x1000, 0.0, 0.5, 1},
        {4, 0x2000, 0.0, 0.0, 0}, {4, 0x1000, 1.0, 0.0, 2},
    };
    CGroup* group = g.MakeGroup(g.red, g.At(5, 5), {K::kSwordsman});
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "house " << c.house << " kind " << c.kind);
        // The predictions repeat the order of the rule: first the house, then the kind. They use
        // the reference alone, so the game's count is not touched before the call.
        int house = c.house, kind = c.kind;
        if (house == 0)
            house = 1 << Predict(12);
        else if (c.change > 0 && Predict(100) < c.change * 100)
            house = PredictOtherHouse(house);
        if (kind == 0) kind = Predict(100) < c.swordsman * 100 ? 0x1000 : 0x2000;

        const int before = Draws();
        QVCreature* recruit = MakeRandomRecruit(group, c.house, c.kind, c.change, c.swordsman, -1);
        ASSERT_NE(recruit, nullptr);
        EXPECT_EQ(Draws() - before, c.draws);
        EXPECT_EQ(recruit->GetHouseBit(), house);
        // The request gives the kind as a high bit, the creature as a small number: 0x1000 >> 12
        // is 1 and 0x2000 >> 12 is 2.
        EXPECT_EQ(recruit->GetKind(), kind >> 12);
        EXPECT_EQ(recruit->GetGroup(), group);
        EXPECT_EQ(recruit->GetController(), &g.red);
        // Takes the recruit out again, so the group does not fill up from case to case.
        recruit->Kick(nullptr, nullptr, 4);
    }
    // Without a group nothing is made and nothing drawn, so the total stays at 2 + 1 + 1 + 0 + 2 =
    // 6.
    EXPECT_EQ(MakeRandomRecruit(nullptr, 0, 0, 0.5, 0.5, -1), nullptr);
    EXPECT_EQ(Draws(), 6);
}

// The house changes with the house-change chance, not the swordsman
// chance; the draw over 100 is made whatever it decides.
TEST_F(RecruitRulesTest, HouseChangeFollowsTheHouseChangeChance) {
    CGroup* group = g.MakeGroup(g.red, g.At(5, 5), {K::kSwordsman});
    int changed = 0, keptAgainstSwordsmanChance = 0;
    for (int i = 0; i < 60; ++i) {
        // One number over 100 decides: 0 to 8 change the house at a chance of 0.09, and 9 or more
        // keep it. The second prediction is made only after a change, just as the game draws.
        const int r = Predict(100);
        const int expected = r < 9 ? PredictOtherHouse(4) : 4;
        const int before = Draws();
        QVCreature* recruit = MakeRandomRecruit(group, 4, 0x1000, 0.09, 0.7, -1);
        ASSERT_NE(recruit, nullptr);
        EXPECT_EQ(Draws() - before, r < 9 ? 2 : 1);
        EXPECT_EQ(recruit->GetHouseBit(), expected) << "draw " << r;
        changed += r < 9;
        // Counts the draws from 9 to 69. These keep the house at 0.09 but would change it if the
        // swordsman chance of 0.7 were used by mistake.
        keptAgainstSwordsmanChance += r >= 9 && r < 70;
        // Sixty recruits would not fit into one group, so each leaves before the next is made.
        recruit->Kick(nullptr, nullptr, 4);
    }
    // Both kinds of draw have to occur, or the loop would prove nothing. With a fixed seed the
    // outcome is the same in each run.
    EXPECT_GT(changed, 0);
    EXPECT_GT(keptAgainstSwordsmanChance, 0);
}

TEST_F(RecruitRulesTest, GroupOfRecruitsSharesOneRandomHouse) {
    // Drawn once before the kinds, since the house is chosen for the whole group and not for each
    // recruit.
    const int house = 1 << Predict(12);
    std::vector<int> kinds;
    for (int i = 0; i < 3; ++i) kinds.push_back(Predict(100) < 70 ? K::kSwordsman : K::kArcher);

    CGroup* group = CreateGroupWithRecruits(&g.red, g.At(4, 4), kAnyHouseForGroup, 0, 0, 0.7, 3);
    ASSERT_NE(group, nullptr);
    // One draw for the house and one for each of the three kinds.
    EXPECT_EQ(Draws(), 4);
    EXPECT_EQ(g.At(4, 4)->GetGroups(), std::vector<CGroup*>{group});
    EXPECT_EQ(group->GetController(), &g.red);
    EXPECT_TRUE(g.red.OwnsGroup(group));
    std::vector<int> made;
    for (QVCreature* c : group->Walk()) {
        EXPECT_EQ(c->GetHouseBit(), house);
        made.push_back(c->GetKind());
    }
    EXPECT_EQ(made, kinds);
    // Without a player or without a square there is nobody to own the group or nowhere to put it,
    // so the result is null.
    EXPECT_EQ(CreateGroupWithRecruits(nullptr, g.At(4, 5), 1, 0x1000, 0, 0, 1), nullptr);
    EXPECT_EQ(CreateGroupWithRecruits(&g.red, nullptr, 1, 0x1000, 0, 0, 1), nullptr);
}

TEST_F(RecruitRulesTest, GroupWhoseRecruitsAllFailLeavesTheBoard) {
    // Every recruit born on this square dies at once.
    Record(g.At(4, 4))->onCreate = [](QVCreature* c) { c->SetHitPoints(0); };
    // Both recruits are dead as soon as they are made. A group without a living creature must not
    // stay behind, so the caller gets null.
    EXPECT_EQ(CreateGroupWithRecruits(&g.red, g.At(4, 4), 2, 0x1000, 0, 0, 2), nullptr);
    EXPECT_EQ(g.At(4, 4)->GetGroup(), nullptr);
    // No recruits asked for: no group stays either.
    EXPECT_EQ(CreateGroupWithRecruits(&g.red, g.At(4, 5), 2, 0x1000, 0, 0, 0), nullptr);
    EXPECT_EQ(g.At(4, 5)->GetGroup(), nullptr);
    // Checks the owner's list as well as the squares: a group left in either place would be found.
    EXPECT_TRUE(g.red.groups.empty());
}

TEST_F(RecruitRulesTest, RecruitOnSquareGoesToItsGroupOrStructure) {
    CGroup* blue = g.MakeGroup(g.blue, g.At(5, 5), {K::kSwordsman});
    // An existing group decides: the recruit joins it and takes its controller, blue.
    QVCreature* joined = MakeRecruitOnSquare(g.At(5, 5), 8, 0x2000, 0, 0);
    ASSERT_NE(joined, nullptr);
    EXPECT_EQ(joined->GetGroup(), blue);
    EXPECT_EQ(joined->GetController(), &g.blue);
    EXPECT_EQ(blue->CountLivingCreatures(), 2);

    PlaceTown(g.At(3, 3), 0);
    // Makes sure the square is empty first, so that a group found afterwards must come from the
    // call below.
    ASSERT_EQ(g.At(3, 3)->GetGroup(), nullptr);
    QVCreature* fresh = MakeRecruitOnSquare(g.At(3, 3), 8, 0x1000, 0, 0);
    ASSERT_NE(fresh, nullptr);
    CGroup* made = g.At(3, 3)->GetGroup();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetFirstCreature(), fresh);
    // The new group belongs to red, the player for whom the town was placed.
    EXPECT_EQ(made->GetController(), &g.red);

    // Neither group nor structure: none, and no draw.
    const int before = Draws();
    // House and kind are both left to chance, which would normally cost two draws. The unchanged
    // count shows that the square is checked before anything is drawn.
    EXPECT_EQ(MakeRecruitOnSquare(g.At(7, 7), 0, 0, 0.5, 0.5), nullptr);
    EXPECT_EQ(MakeRecruitOnSquare(nullptr, 0, 0, 0.5, 0.5), nullptr);
    EXPECT_EQ(g.At(7, 7)->GetGroup(), nullptr);
    EXPECT_EQ(Draws(), before);
}

TEST_F(RecruitRulesTest, RecruitIfRoom) {
    // A group holds at most eight, so there is room for exactly one more.
    CGroup* seven = g.MakeGroup(g.blue, g.At(5, 5), std::vector<int>(7, K::kSwordsman));
    QVCreature* eighth = AddRecruitToGroupIfRoom(seven, 16, 0x2000);
    ASSERT_NE(eighth, nullptr);
    EXPECT_EQ(eighth->GetHouseBit(), 16);
    EXPECT_EQ(eighth->GetKind(), K::kArcher);
    EXPECT_EQ(eighth->GetController(), &g.blue);
    // Full, then refused by a spell of the group.
    EXPECT_EQ(AddRecruitToGroupIfRoom(seven, 16, 0x2000), nullptr);
    EXPECT_EQ(seven->CountLivingCreatures(), 8);
    CGroup* small = g.MakeGroup(g.red, g.At(6, 6), {K::kSwordsman});
    // The recorder on the group's own creature answers a join with 4, which keeps the recruit out
    // although there is room.
    Record(small->GetFirstCreature())->joinAnswer = 4;
    EXPECT_EQ(AddRecruitToGroupIfRoom(small, 16, 0x1000), nullptr);
    EXPECT_EQ(small->CountLivingCreatures(), 1);
    EXPECT_EQ(AddRecruitToGroupIfRoom(nullptr, 16, 0x1000), nullptr);
}

// --- Leaving and joining.

TEST_F(RecruitRulesTest, LeaveGroupThenJoinAtAPosition) {
    CGroup* red = g.MakeGroup(g.red, g.At(5, 5), {K::kSwordsman, K::kArcher, K::kSwordsman});
    CGroup* blue = g.MakeGroup(g.blue, g.At(6, 5), {K::kSwordsman, K::kSwordsman});
    Name(red, "r");
    Name(blue, "b");
    QVCreature* leaver = red->CreatureAt(1);
    TestCreatureSpell* groupSpell = g.Give(leaver, 501);
    // Given to the creature but aimed at its group, in contrast to ownSpell, so the two must part
    // ways when the creature leaves.
    groupSpell->SetTargetType(CSpell::kGroup);
    TestCreatureSpell* ownSpell = g.Give(leaver, 502);
    // These references keep both spells readable after the leaving, when one of them has ended.
    SpellRef holdGroup(groupSpell), holdOwn(ownSpell);

    int position = -1;
    EXPECT_EQ(LeaveGroup(leaver, nullptr, &position), red);
    // The place the creature had before it left, counted from zero.
    EXPECT_EQ(position, 1);
    EXPECT_EQ(leaver->GetGroup(), nullptr);
    EXPECT_EQ(Lineup(red), (std::vector<std::string>{"r0", "r2"}));
    // The group's spell stays with the group; the creature's own goes along.
    EXPECT_TRUE(groupSpell->HasEnded());
    EXPECT_FALSE(ownSpell->HasEnded());

    // Position 1 puts the creature between b0 and b1 instead of at the end.
    EXPECT_TRUE(JoinGroup(leaver, blue, 1));
    EXPECT_EQ(Lineup(blue), (std::vector<std::string>{"b0", "r1", "b1"}));
    EXPECT_EQ(leaver->GetController(), &g.blue);
    // An ordinary leaving and joining is silent; a message belongs to a creature that dies on the
    // way.
    EXPECT_EQ(g.game.ui.chat.size(), 0u);

    // Stays owned by the test, since the refused join must not take it over.
    std::unique_ptr<QVCreature> dead = g.MakeCreature(g.red, K::kSwordsman, {2, 0, 4, 0, 1, 0, 1});
    dead->SetRemoved();
    EXPECT_FALSE(JoinGroup(dead.get(), blue, -1));
    EXPECT_FALSE(JoinGroup(nullptr, blue, -1));
    EXPECT_EQ(LeaveGroup(nullptr, nullptr, &position), nullptr);
}

// A group-mother spell whose update of its children ends the creature.
class FatalMother : public TestCreatureSpell {
public:
    // The type kGroup ties the spell to the group, so it is affected when its creature leaves.
    FatalMother() : TestCreatureSpell(503, kGroup) {}
    bool IsMother() const override { return true; }
    // Runs in the middle of the leaving and kills the very creature that is being moved, so the
    // caller must check again whether it is still in play.
    void UpdateChildren() override {
        ++updates;
        GetCreature()->Kick(nullptr, nullptr, 4);
    }
    // Lets a test check that the update ran, and ran just once.
    int updates = 0;
};

TEST_F(RecruitRulesTest, CreatureThatDiesWhileLeavingIsNamed) {
    CGroup* red = g.MakeGroup(g.red, g.At(5, 5), {K::kSwordsman, K::kSwordsman});
    QVCreature* doomed = red->CreatureAt(1);
    auto* mother = new FatalMother;
    mother->SetCreature(doomed);
    mother->SetState(CSpell::kInEffect);
    doomed->AttachDirect(mother);
    // Keeps the spell alive after its creature is gone, because updates is read below.
    SpellRef hold(mother);
    // Taken while the creature is still in play, as the message is compared after its death.
    const std::string name = CreatureNameText(doomed);

    EXPECT_EQ(SplitCreatureIntoNewGroup(doomed, nullptr), nullptr);
    EXPECT_EQ(mother->updates, 1);
    EXPECT_TRUE(doomed->IsRemoved());
    ASSERT_EQ(g.game.ui.chat.size(), 1u);
    EXPECT_EQ(g.game.ui.chat[0].text, name + " died while leaving its group!");
    EXPECT_EQ(g.game.ui.chat[0].colourSpec, 2);
    EXPECT_EQ(g.game.ui.chat[0].flags, 20);
    // No empty new group may be left on the square after the failed split.
    EXPECT_EQ(g.At(5, 5)->GetGroups(), std::vector<CGroup*>{red});
    EXPECT_EQ(red->CountLivingCreatures(), 1);
}

TEST_F(RecruitRulesTest, SplitIntoNewGroupOnTheSameSquare) {
    CGroup* red = g.MakeGroup(g.red, g.At(5, 5), {K::kSwordsman, K::kArcher});
    QVCreature* archer = red->CreatureAt(1);
    CGroup* split = SplitCreatureIntoNewGroup(archer, nullptr);
    ASSERT_NE(split, nullptr);
    // The new group goes behind the old one in the square's list, which matters to rules that rank
    // staying groups by position.
    EXPECT_EQ(g.At(5, 5)->GetGroups(), (std::vector<CGroup*>{red, split}));
    EXPECT_EQ(split->GetController(), &g.red);
    EXPECT_EQ(split->Walk(), std::vector<QVCreature*>{archer});
    EXPECT_EQ(red->Walk().size(), 1u);

    // A creature alone: its old group leaves the board, the new one stays.
    CGroup* lone = g.MakeGroup(g.blue, g.At(6, 6), {K::kSwordsman});
    QVCreature* single = lone->GetFirstCreature();
    // The old group loses its only creature and goes, so blue must end up listing the new group
    // and not the old.
    CGroup* again = SplitCreatureIntoNewGroup(single, nullptr);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(g.At(6, 6)->GetGroups(), std::vector<CGroup*>{again});
    EXPECT_FALSE(g.blue.OwnsGroup(lone));
    EXPECT_TRUE(g.blue.OwnsGroup(again));
    EXPECT_EQ(SplitCreatureIntoNewGroup(nullptr, nullptr), nullptr);
}

// --- Exchanges.

struct ExchangeCase {
    int a, b;
    std::vector<std::string> xGroup, yGroup;
};

// GoogleTest finds this function by its name and the argument's namespace, and uses it to describe
// the case when a test fails.
void PrintTo(const ExchangeCase& c, std::ostream* out) {
    *out << "groups of " << c.a << " and " << c.b;
}

// Carries the parameter only; the test body builds its own game.
class ExchangeTest : public ::testing::TestWithParam<ExchangeCase> {};

// Hears a creature leave the running fight, which it does each time it
// leaves a group, and notes whether either group stood empty then.
class EmptinessSpy : public EventRecorder {
public:
    EmptinessSpy(CGroup* a, CGroup* b) : groups{a, b} {}
    // Looks at the moment of leaving, when the finished exchange is still to come. A group that is
    // empty for a moment and filled again later would not show on the board.
    void OnEndCombat() override {
        ++heard;
        for (CGroup* group : groups) emptied += group->IsEmpty();
    }
    CGroup* groups[2];
    int heard = 0, emptied = 0;
};

// x (red) is the second creature of a group of two or more, else the only
// one; y (blue) the first of its group.
TEST_P(ExchangeTest, KeepsBothGroupsStanding) {
    const ExchangeCase& c = GetParam();
    PlayGame g;
    std::map<QVCreature*, std::string> names;
    // Names the creatures and returns them in group order, so x and y can be picked from the
    // result.
    auto name = [&](CGroup* group, const std::string& prefix) {
        std::vector<QVCreature*> walk = group->Walk();
        for (std::size_t i = 0; i < walk.size(); ++i) names[walk[i]] = prefix + std::to_string(i);
        return walk;
    };
    auto lineup = [&](CGroup* group) {
        std::vector<std::string> out;
        for (QVCreature* m : group->Walk()) out.push_back(names.count(m) ? names[m] : "?");
        return out;
    };
    CGroup* gx = g.MakeGroup(g.red, g.At(5, 5), std::vector<int>(c.a, K::kSwordsman));
    CGroup* gy = g.MakeGroup(g.blue, g.At(5, 6), std::vector<int>(c.b, K::kArcher));
    QVCreature* x = name(gx, "x")[c.a >= 2 ? 1 : 0];
    QVCreature* y = name(gy, "y")[0];
    // A fight between the two groups lets the spies hear every leaving.
    CBattle battle(nullptr, gx, gy);
    g.kernel.battle = &battle;
    std::vector<SpellRef> spies;
    // Each creature gets its own spy, as a spy hears only about the creature it is attached to.
    // The references keep the spies readable after the exchange.
    for (QVCreature* m : {x, y}) {
        auto* spy = new EmptinessSpy(gx, gy);
        spy->SetTarget(m);
        m->AttachDirect(spy);
        spies.emplace_back(spy);
    }

    // Neither group may run empty, so the order depends on the sizes. With 2 and 1, x has to leave
    // and join blue before y can go; with 1 and 2 it is the other way round.
    ExchangeCreatures(x, y, nullptr);
    // The battle is a local object, so the kernel must not keep pointing at it.
    g.kernel.battle = nullptr;
    int heard = 0, emptied = 0;
    for (const SpellRef& spy : spies) {
        heard += static_cast<EmptinessSpy*>(spy.get())->heard;
        emptied += static_cast<EmptinessSpy*>(spy.get())->emptied;
    }
    // Proves that the spies heard both creatures leave; otherwise the zero below would mean
    // nothing.
    EXPECT_GE(heard, 2);
    EXPECT_EQ(emptied, 0);
    EXPECT_EQ(lineup(gx), c.xGroup);
    EXPECT_EQ(lineup(gy), c.yGroup);
    // The creatures change sides along with their groups, so each takes the other's controller.
    EXPECT_EQ(x->GetController(), &g.blue);
    EXPECT_EQ(y->GetController(), &g.red);
    // Neither group was ever emptied and tidied away.
    EXPECT_EQ(g.red.Count("BuryGroup") + g.blue.Count("BuryGroup"), 0);
    EXPECT_EQ(g.At(5, 5)->GetGroups(), std::vector<CGroup*>{gx});
    EXPECT_EQ(g.At(5, 6)->GetGroups(), std::vector<CGroup*>{gy});
    // Only two single creatures need the placeholder, which then leaves play.
    EXPECT_EQ(g.red.Count("BuryCreature"), c.a == 1 && c.b == 1 ? 1 : 0);
    // An exchange leaves nothing to chance, whatever the group sizes.
    EXPECT_EQ(g.game.context.SharedRandomizer()->GetDrawCount(), 0);
}

// In the first case x is x1 and y is y0. Each takes the other's place, so red reads x0, y0, x2 and
// blue x1, y1.
INSTANTIATE_TEST_SUITE_P(GroupSizes, ExchangeTest,
                         ::testing::Values(ExchangeCase{3, 2, {"x0", "y0", "x2"}, {"x1", "y1"}},
                                           ExchangeCase{2, 1, {"x0", "y0"}, {"x1"}},
                                           ExchangeCase{1, 2, {"y0"}, {"x0", "y1"}},
                                           ExchangeCase{1, 1, {"y0"}, {"x0"}}),
                         [](const auto& info) {
                             // Gives the cases readable names such as 3With2. GoogleTest accepts
                             // letters, digits and underscores here, and each name must be unique.
                             return std::to_string(info.param.a) + "With" +
                                    std::to_string(info.param.b);
                         });

// A partner that leaves play on leaving ends the exchange, and the creature
// that had already left goes back to its place instead of into a group that
// left the board.
TEST_F(RecruitRulesTest, ExchangeStopsWhenAPartnerDiesLeaving) {
    CGroup* red = g.MakeGroup(g.red, g.At(5, 5), {K::kSwordsman, K::kSwordsman, K::kSwordsman});
    CGroup* blue = g.MakeGroup(g.blue, g.At(5, 6), {K::kArcher});
    Name(red, "x");
    QVCreature* x = red->CreatureAt(1);
    QVCreature* y = blue->GetFirstCreature();
    // Makes y die in the act of leaving. y is alone in its group, so the group x was meant to join
    // disappears with it.
    auto* mother = new FatalMother;
    mother->SetCreature(y);
    mother->SetState(CSpell::kInEffect);
    y->AttachDirect(mother);
    SpellRef hold(mother);

    SwapCreatures(x, y, nullptr);
    EXPECT_TRUE(y->IsRemoved());
    EXPECT_EQ(x->GetGroup(), red);
    // x is back in the middle and not at the end, so its old position has to be remembered while
    // the exchange is under way.
    EXPECT_EQ(Lineup(red), (std::vector<std::string>{"x0", "x1", "x2"}));
    EXPECT_EQ(x->GetController(), &g.red);
    EXPECT_FALSE(g.blue.OwnsGroup(blue));
    EXPECT_EQ(g.At(5, 6)->GetGroup(), nullptr);

    // The same for a move: the mover stays where it is.
    CGroup* other = g.MakeGroup(g.blue, g.At(6, 6), {K::kArcher});
    QVCreature* z = other->GetFirstCreature();
    auto* second = new FatalMother;
    second->SetCreature(z);
    second->SetState(CSpell::kInEffect);
    z->AttachDirect(second);
    SpellRef holdSecond(second);
    // z dies while making room, and the result 0 reports that nothing was moved.
    EXPECT_EQ(MoveCreatureInto(x, z, nullptr), 0);
    EXPECT_EQ(Lineup(red), (std::vector<std::string>{"x0", "x1", "x2"}));
}

TEST_F(RecruitRulesTest, BattleSeesAnExchange) {
    CGroup* red = g.MakeGroup(g.red, g.At(5, 5), {K::kSwordsman, K::kSwordsman});
    CGroup* blue = g.MakeGroup(g.blue, g.At(5, 6), {K::kArcher, K::kArcher});
    QVCreature* x = red->CreatureAt(1);
    QVCreature* y = blue->CreatureAt(0);
    // Records the events that reach x; the reference below keeps the record readable for the whole
    // test.
    EventRecorder* heard = Record(x);
    SpellRef hold(heard);
    CBattle battle(nullptr, red, blue);
    // Asks the battle which side red was given instead of assuming that the first group is side 0.
    const int redSide = battle.GetGroup(0) == red ? 0 : 1;
    g.kernel.battle = &battle;

    ExchangeCreatures(x, y, nullptr);
    // Each left its side's fight; joining does not enlist it.
    EXPECT_EQ(std::count(heard->seen.begin(), heard->seen.end(), "end"), 1);
    // References, not copies: the list is read again further down, after x has been enlisted.
    const auto& redList = battle.GetCombatants(redSide);
    const auto& blueList = battle.GetCombatants(1 - redSide);
    // Leaving empties the creature's slot but does not close the gap, so the other combatants keep
    // their positions.
    EXPECT_EQ(redList, (std::vector<QVCreature*>{red->CreatureAt(0), nullptr}));
    EXPECT_EQ(blueList, (std::vector<QVCreature*>{nullptr, blue->CreatureAt(1)}));

    const int panes = g.game.ui.Count("RefreshPaneOf");
    // x already stands in blue's group, so it is added at the end of blue's list, behind the empty
    // slot, and one pane is refreshed.
    EXPECT_EQ(UpdateBattleMembership(x), 1);
    EXPECT_EQ(blueList.back(), x);
    EXPECT_EQ(g.game.ui.Count("RefreshPaneOf"), panes + 1);
    // A second call finds x enlisted and changes nothing.
    EXPECT_EQ(UpdateBattleMembership(x), 0);
    // Ends the kernel's link to the local battle. y has not been enlisted since the exchange, but
    // without a battle there is nothing to join, hence 0.
    g.kernel.battle = nullptr;
    EXPECT_EQ(UpdateBattleMembership(y), 0);
    EXPECT_EQ(UpdateBattleMembership(nullptr), 0);
}

// --- Novices.

TEST_F(RecruitRulesTest, RemoveAllNovicesEmptiesEveryStructure) {
    PlaceQuorvel(g.At(8, 9), 0);
    PlaceTown(g.At(3, 3), 1);
    PlaceTown(g.At(6, 2), 2);
    CRecruitFactory* keep = g.At(8, 9)->GetFactory();
    CRecruitFactory* town = g.At(3, 3)->GetFactory();
    // Tops up the opponent's town so that both counted structures together hold nine novices.
    town->AddNovices(3, 0, false);
    // The town at (6, 2) is not counted here, so the total returned below matches only if nothing
    // is removed from it.
    const int expected = keep->NoviceCount() + town->NoviceCount();
    ASSERT_EQ(expected, 9);

    // Forgets what was redrawn while the structures were placed, so that the list shows the effect
    // of the removal alone.
    g.screen.redrawn.clear();
    EXPECT_EQ(RemoveAllNovices(), expected);
    EXPECT_EQ(keep->NoviceCount(), 0);
    EXPECT_EQ(town->NoviceCount(), 0);
    // The slots must be empty too, not just the count.
    EXPECT_EQ(keep->NoviceAt(0), nullptr);
    // Only the local player's structure is redrawn (a Quorvel with the
    // squares its picture reaches).
    const std::vector<CSquare*>& redrawn = g.screen.redrawn;
    EXPECT_NE(std::find(redrawn.begin(), redrawn.end(), g.At(8, 9)), redrawn.end());
    EXPECT_EQ(std::find(redrawn.begin(), redrawn.end(), g.At(3, 3)), redrawn.end());
    for (CSquare* s : redrawn) {
        // The offset from the keep; a redrawn square may lie at most three squares away in either
        // direction.
        CSize d = s->GetPosition() - CPoint(8, 9);
        EXPECT_TRUE(std::abs(d.cx) <= 3 && std::abs(d.cy) <= 3) << d.cx << "," << d.cy;
    }
    // A second run finds no novices left.
    EXPECT_EQ(RemoveAllNovices(), 0);
}

} // namespace
} // namespace qvtest
