// The small tests and conversions the card library asks of the model.
#include "model/rule_queries.h"

#include <gtest/gtest.h>

#include "model/tests/model_fixture.h"
#include "model/vocabulary.h"

namespace {

using namespace qvtest;

// Town must set two things on a square, the recruit factory and the structure kind, before the
// structure queries are asked about it.
struct RuleQueriesTest : ::testing::Test, ModelGame {
    void Town(CSquare* s) {
        s->SetStructure(std::make_unique<CRecruitFactory>(s, CRecruitFactory::kTown));
        s->SetStructureKind(CSquare::kTown);
    }
};

// Being inside needs two facts at once: the group's square holds a structure, and that square
// lists the group. The group on (4, 5) fails the first, the stray group below fails the second.
TEST_F(RuleQueriesTest, InsideAStructureTakesAGroupOfTheStructuresSquare) {
    Town(At(4, 4));
    CGroup* inside = MakeGroup(red, At(4, 4), {1});
    CGroup* outside = MakeGroup(red, At(4, 5), {1});
    EXPECT_TRUE(IsGroupInStructure(inside));
    EXPECT_TRUE(IsInStructure(inside->CreatureAt(0)));
    EXPECT_FALSE(IsGroupInStructure(outside));
    EXPECT_FALSE(IsInStructure(outside->CreatureAt(0)));
    // A group that names the square but is not among its groups.
    CGroup* stray = MakeGroup(red, nullptr, {1});
    stray->SetSquare(At(4, 4));
    EXPECT_FALSE(IsGroupInStructure(stray));
    EXPECT_FALSE(IsInStructure(nullptr));
    EXPECT_FALSE(IsGroupInStructure(nullptr));
}

TEST_F(RuleQueriesTest, StatesWeaponsAndClasses) {
    SpellRef s(new TestSquareSpell(770, CSpell::kSquare, CSpell::kAlteration));
    struct Case {
        int state, mask;
        bool in;
    };
    // Mask 0 still accepts a new spell and one in hand, while a nonzero mask has to cover the
    // state: kInEffect passes with 8 but not with 16 | 4 = 20, which covers kEnded.
    const Case cases[] = {{CSpell::kNew, 0, true},        {CSpell::kNew, 8, false},
                          {CSpell::kInEffect, 8, true},   {CSpell::kInEffect, 16 | 4, false},
                          {CSpell::kEnded, 16 | 4, true}, {CSpell::kInHand, 0, true}};
    for (const Case& c : cases) {
        s->SetState(c.state);
        EXPECT_EQ(HasStateIn(c.mask, s.get()), c.in) << c.state << " " << c.mask;
    }
    // Null is refused even with mask 0, the mask that accepts a new spell.
    EXPECT_FALSE(HasStateIn(0, nullptr));

    // The two lowest bits decide and higher ones are ignored: 13 is 8 + 4 + 1 and counts as a
    // weapon, 12 is 8 + 4 and does not.
    for (int flags : {1, 2, 3, 5, 6, 13}) EXPECT_TRUE(IsWeaponDamage(flags)) << flags;
    for (int flags : {0, 4, 8, 12}) EXPECT_FALSE(IsWeaponDamage(flags)) << flags;
    // The result is the complement within the two low bits, so 1 and 2 swap, both weapons (3)
    // leave 0, and no weapon gives 3.
    EXPECT_EQ(OtherWeaponClass(1), 2);
    EXPECT_EQ(OtherWeaponClass(2), 1);
    EXPECT_EQ(OtherWeaponClass(3), 0);
    EXPECT_EQ(OtherWeaponClass(0), 3);
}

TEST_F(RuleQueriesTest, AnswerRanksCombineAsTheAnswersDo) {
    // The round trip shows that no two answers from 0 to 6 share a rank. Without that, taking the
    // larger rank below could not be turned back into one definite answer.
    for (int a = 0; a <= 6; ++a) EXPECT_EQ(RankToAnswer(AnswerToRank(a)), a);
    for (int a = 1; a <= 6; ++a)
        for (int b = 1; b <= 6; ++b)
            EXPECT_EQ(RankToAnswer(std::max(AnswerToRank(a), AnswerToRank(b))),
                      CombineAnswers(a, b))
                << a << " " << b;
    // Answer 5 is the fallback in both directions: the unknown answer 9 takes its rank, and the
    // unknown rank -1 turns back into it.
    EXPECT_EQ(AnswerToRank(9), AnswerToRank(5));
    EXPECT_EQ(RankToAnswer(-1), 5);
}

TEST_F(RuleQueriesTest, SquareAtDeltaIsSeenFromThePlayersSide) {
    // The local board is turned round on blue's client, so there the
    // delta runs the other way for the same canonical square.
    const int delta = (2 << 16) | (0xFFFF & -1); // dx -1, dy +2
    struct Case {
        int view;
        FakePlayer* player;
        CPoint expected;
    };
    // From (5, 5) the plain delta leads to (4, 7) and the reversed one to (6, 3). Changing the
    // view reverses the result for each player, and neutral sees what red sees.
    const Case cases[] = {
        {0, &red, {4, 7}}, {0, &blue, {6, 3}}, {0, &neutral, {4, 7}},
        {1, &red, {6, 3}}, {1, &blue, {4, 7}}, {1, &neutral, {6, 3}},
    };
    for (const Case& c : cases) {
        game.kernel.view = c.view;
        CSquare* s = SquareAtDelta(At(5, 5), delta, c.player);
        ASSERT_TRUE(s);
        EXPECT_EQ(s->GetPosition(), c.expected) << c.view;
    }
    // The loop ends with view 1, so the view goes back to red's side before the edge cases, whose
    // results depend on it.
    game.kernel.view = 0;
    const int up = static_cast<int>(0xFFFFu << 16);        // dx 0, dy -1
    EXPECT_EQ(SquareAtDelta(At(5, 0), up, &red), nullptr); // off the board
    // Blue's delta is reversed, so dy -1 becomes +1 and stays on the board where red's step would
    // reach row -1.
    EXPECT_EQ(SquareAtDelta(At(5, 0), up, &blue), At(5, 1));
    EXPECT_EQ(SquareAtDelta(At(5, 5), up, nullptr), nullptr);
    EXPECT_EQ(SquareAtDelta(nullptr, delta, &red), nullptr);
    EXPECT_TRUE(HasValidPosition(At(5, 0)));
    EXPECT_FALSE(HasValidPosition(nullptr));
}

TEST_F(RuleQueriesTest, HouseAndClassOfTheSpellsCreature) {
    CGroup* g = MakeGroup(red, At(2, 2), {QVCreature::kSwordsman});
    QVCreature* c = g->CreatureAt(0);
    TestCreatureSpell* s = Give(c, 771);
    // The house bit is read from the creature, so the test does not depend on the fixture's
    // default stats.
    const int house = c->GetHouseBit();
    EXPECT_TRUE(CreatureOfSpellIsOfHouseAndClass(s, 4095, 0x1000));
    EXPECT_FALSE(CreatureOfSpellIsOfHouseAndClass(s, 4095, 0x2000));
    // Only the creature's own house is taken out of the twelve-bit mask. The class still matches,
    // so the refusal shows that both conditions must hold.
    EXPECT_FALSE(CreatureOfSpellIsOfHouseAndClass(s, 4095 & ~house, 0x1000));
    EXPECT_FALSE(CreatureOfSpellIsOfHouseAndClass(nullptr, 4095, 0x1000));
}

} // namespace
