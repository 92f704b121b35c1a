/*
 * Checks the creature rules on a small model board: how attacks are split and printed, how stat
 * blocks are replaced or swapped, how a class change moves stats and bow, and how a spell leads to
 * its creature, group and square. Creatures are made through MakeGroup, which also places their
 * group on the board, and spells are attached with Give where a rule depends on them. The class
 * change runs on PlayGame instead, because there casting has to really attach a spell.
 */
#include "model/rules_creatures.h"

#include "model/tests/model_fixture.h"
#include "model/tests/play_fixture.h"

namespace qvtest {
namespace {

class CreatureRulesTest : public ::testing::Test {
protected:
    // The creature stands alone in a red group on (5, 5), and the game member m keeps the board it
    // stands on.
    QVCreature* One(int kind, StatBlock stats) {
        return m.MakeGroup(m.red, m.At(5, 5), {kind}, stats)->GetFirstCreature();
    }
    ModelGame m;
};

TEST_F(CreatureRulesTest, SplitAttacksAndTheirText) {
    struct Case {
        int attacks, type;
        bool bow;
        std::pair<int, int> split;
    };
    // Type 3 halves the attacks and gives the odd one to the second number, so 3 becomes {1, 2}
    // and 1 becomes {0, 1}. With type -1 they stay together, and the bow decides which side gets
    // them.
    const Case cases[] = {
        {3, 3, false, {1, 2}}, {1, 3, false, {0, 1}},  {4, 3, true, {2, 2}},
        {2, -1, true, {0, 2}}, {2, -1, false, {2, 0}},
    };
    for (const Case& c : cases) {
        // A new game for each case keeps the spell of one case from affecting the split of the
        // next.
        ModelGame g;
        QVCreature* q =
            g.MakeGroup(g.red, g.At(5, 5), {QVCreature::kSwordsman}, {3, 1, 5, 0, c.attacks, 0, 1})
                ->GetFirstCreature();
        TestCreatureSpell* s = g.Give(q, 9);
        s->typeOverride = c.type;
        s->bow = c.bow;
        EXPECT_EQ(SplitAttacks(q), c.split) << c.attacks << "/" << c.type << "/" << c.bow;
    }
    // A pair is a count and a damage. The count is printed only above 1, and a count of 0 prints
    // nothing.
    EXPECT_EQ(FormatAttackPair({2, 3}), "3(x2)");
    EXPECT_EQ(FormatAttackPair({1, 3}), "3");
    EXPECT_EQ(FormatAttackPair({0, 3}), "");
    EXPECT_EQ(FormatDamageAndArmor({{1, 3}, {0, 0}}, 2), "3/2");
    // Here the count is left out even when it is 2, and a pair with count 0 is skipped. If neither
    // pair has an attack, the damage is still shown, but in brackets.
    EXPECT_EQ(FormatDamageAndArmor({{1, 3}, {2, 2}}, 0), "3,2/0");
    EXPECT_EQ(FormatDamageAndArmor({{0, 4}, {0, 0}}, 1), "(4)/1");
    EXPECT_EQ(FormatDamageAndArmor({{0, 0}, {0, 0}}, 5), "(0)/5");
}

TEST_F(CreatureRulesTest, StatBlocksKeepWounds) {
    QVCreature* c = One(QVCreature::kSwordsman, {2, 0, 10, 0, 1, 0, 1});
    c->SetHitPoints(6);
    // The wounds are carried over, not the hit points: 10 - 6 = 4 wounds, and 12 - 4 = 8 hit
    // points under the new maximum.
    ApplyStatBlock(c, {4, 0, 12, 1, 2, 1, 2});
    EXPECT_EQ(c->GetHitPoints(), 8);
    EXPECT_EQ(c->GetMelee(), 4);
    EXPECT_EQ(c->GetHouseBit(), 2);
    // A smaller maximum than the wounds leaves the creature at 0 or below.
    ApplyStatBlock(c, {4, 0, 3, 1, 2, 1, 2});
    // The same 4 wounds against a maximum of 3 give -1, so a caller has to expect a creature that
    // does not survive the change.
    EXPECT_LE(c->GetStoredHitPoints(), 0);

    QVCreature* d =
        m.MakeGroup(m.blue, m.At(6, 6), {QVCreature::kSwordsman}, {2, 0, 10, 0, 1, 0, 1})
            ->GetFirstCreature();
    const StatBlock before = d->CopyStatBlock();
    StatBlock block{5, 5, 20, 3, 2, 2, 4};
    // The swap writes the old stats back into the caller's block, so a second call with the same
    // block undoes the first.
    CreatureSwapStats(d, block);
    EXPECT_EQ(block, before);
    EXPECT_EQ(d->GetMelee(), 5);
    CreatureSwapStats(d, block);
    EXPECT_EQ(d->CopyStatBlock(), before);
}

TEST(CreatureClassTest, ClassChangesMoveTheStatBlockAndTheBow) {
    // The casting kernel attaches the bow, so the creature holds (and frees) it.
    PlayGame g;
    QVCreature* s = g.MakeGroup(g.red, g.At(5, 5), {QVCreature::kSwordsman},
                                RecruitClassStats(1) + StatBlock{0, 0, 0, 0, 0, 0, 1})
                        ->GetFirstCreature();
    EXPECT_TRUE(SwapSwordsmanArcher(s));
    EXPECT_EQ(s->GetKind(), QVCreature::kArcher);
    // The swordsman's block is exchanged for the archer's while the house bit, which belongs to
    // neither, stays. The bow, spell 4097, comes with the archer class and goes when the class
    // changes back.
    EXPECT_EQ(s->CopyStatBlock(), (RecruitClassStats(2) + StatBlock{0, 0, 0, 0, 0, 0, 1}));
    EXPECT_NE(s->FindSpell(4097), nullptr);
    EXPECT_TRUE(SwapSwordsmanArcher(s));
    EXPECT_EQ(s->CopyStatBlock(), (RecruitClassStats(1) + StatBlock{0, 0, 0, 0, 0, 0, 1}));
    EXPECT_EQ(s->FindSpell(4097), nullptr);
    QVCreature* both =
        g.MakeGroup(g.red, g.At(6, 6), {QVCreature::kBoth}, {1, 1, 5, 0, 1, 0, 1})->GetFirstCreature();
    // A creature that is already both classes has no other class to change to, and a monster has
    // none at all. Both are refused, and the monster's kind is left alone.
    EXPECT_FALSE(SwapSwordsmanArcher(both));
    QVCreature* monster = g.MakeGroup(g.red, g.At(7, 7), {QVCreature::kMonster}, {1, 1, 5, 0, 1, 0, 0})
                              ->GetFirstCreature();
    EXPECT_FALSE(SwapSwordsmanArcher(monster));
    EXPECT_EQ(monster->GetKind(), QVCreature::kMonster);
}

TEST_F(CreatureRulesTest, SpellTargets) {
    CGroup* g = m.MakeGroup(m.blue, m.At(5, 5), {QVCreature::kSwordsman});
    TestCreatureSpell* s = m.Give(g->GetFirstCreature(), 1);
    EXPECT_EQ(GroupOfSpellTarget(s), g);
    EXPECT_EQ(SquareOfSpellTarget(s), m.At(5, 5));
    EXPECT_EQ(SquareOfSpellByKind(s), m.At(5, 5));
    EXPECT_EQ(GroupOfCreatureSpell(s), g);
    TestSquareSpell square(2, CSpell::kSquare, CSpell::kAlteration);
    square.SetTarget(m.At(6, 6));
    EXPECT_EQ(SquareOfSpellOrWorld(&square), m.At(6, 6));
    // Mask 0 asks for no particular kind and passes, while 3 names kinds that do not include a
    // square.
    EXPECT_TRUE(HasAnyTargetKind(&square, 0));
    EXPECT_FALSE(HasAnyTargetKind(&square, 3));
    EXPECT_EQ(SpellDisplayName(&square), "<2>");
    EXPECT_EQ(SpellDisplayName(nullptr), "");
    // A square spell without a target skips the target check.
    TestSquareSpell loose(3, CSpell::kSquare, CSpell::kAlteration);
    EXPECT_TRUE(CanCastNow(&loose));
    EXPECT_EQ(GroupRelationLetter(m.MakeGroup(m.neutral, m.At(6, 5), {QVCreature::kSwordsman})),
              'n');
    EXPECT_EQ(CountHousesInGroup(g), 1);
    // MakeGroup links the group from both sides, on its square and in its player's list, and these
    // queries check those links separately.
    EXPECT_TRUE(IsGroupOnItsSquare(g));
    EXPECT_TRUE(IsListedOnItsSquare(g));
    EXPECT_TRUE(IsGroupListedByAnyPlayer(g));
    EXPECT_FALSE(IsSpellCreatureOffBoard(s));
    EXPECT_TRUE(GroupCanTakeRecruit(g));
    EXPECT_TRUE(IsLastAndUnflagged(g->GetFirstCreature()));
}

} // namespace
} // namespace qvtest
