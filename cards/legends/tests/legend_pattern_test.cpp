// The legend pattern through real casts by both players: one promoted hero
// of the legend's house and class, the once-per-game record, its refusals,
// and the hero's art answers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cards/legends/tests/legend_game.h"
#include "kernel/game/game_player.h"
#include "spells/event_codes.h"
#include "spells/spell_target.h"

namespace {

using namespace legendtest;
using qvtest::CardGame;

// Refuses every recruit that would join its creature's group, while the
// group as such still admits joiners.
class RefuseJoiners : public QVCreatureSpell {
public:
    explicit RefuseJoiners(CPlayer* owner) : QVCreatureSpell(3, owner, kMinion) {}
    int GetNumber() const override { return 993; }
    // Answered for each recruit, after the cast itself has been accepted: with this rule in place
    // the legend is still cast and recorded, yet no hero arrives.
    int OnPlanRecruitJoinGroupOf(QVCreature*) override { return 4; }
};

// Side 0 is red and any other value blue, the same order as the kernel's players 0 and 1 used
// further down.
CPlayer* Caster(CardGame& game, int side) {
    return side == 0 ? game.Red() : game.Blue();
}

TEST(LegendPatternTest, ALegendMakesOnePromotedHeroOfItsHouseAndClassInTheGroup) {
    for (int side : {0, 1}) {
        SCOPED_TRACE(side);
        LegendTest::ScopedBoxes boxes;
        // Each side needs a game of its own: the first pass records 400, and in a shared game that
        // record would refuse the second cast.
        CardGame game;
        CPlayer* caster = Caster(game, side);
        // Seven creatures take an eighth.
        CGroup* group = game.Group(caster, 5, 5, 4, 3);
        CSpell* legend = game.CastOn(400, caster, group);
        ASSERT_TRUE(legend);
        std::vector<QVCreature*> c = Creatures(group);
        ASSERT_EQ(c.size(), 8u);
        int heroes = 0, settled = 0;
        for (QVCreature* creature : c) {
            // Each comparison adds 0 or 1, so this counts creatures that carry the helper. A total
            // of 1 among eight also shows that none of the seven mates got it.
            heroes += creature->FindSpell(4171) != nullptr;
            settled += creature->FindSpell(400) != nullptr;
        }
        EXPECT_EQ(heroes, 1);
        EXPECT_EQ(settled, 0); // ended once executed, copied to no one
        EXPECT_TRUE(legend->HasEnded());
        QVCreature* hero = Carrier(group, 4171);
        ASSERT_TRUE(hero);
        EXPECT_EQ(hero->GetHouseBit(), 64);
        EXPECT_EQ(hero->GetKind(), QVCreature::kSwordsman);
        EXPECT_EQ(hero->GetController(), caster);
        // Promoted: kill state 3 and the level helper.
        EXPECT_EQ(hero->GetKillState(), 3);
        EXPECT_TRUE(hero->FindSpell(4106));
        // The hero helper stays, with the legend's identity and art.
        CSpell* helper = hero->FindSpell(4171);
        EXPECT_TRUE(helper->IsInEffect());
        EXPECT_EQ(helper->GetOwner(), caster);
        EXPECT_EQ(helper->GetIdentityNumber(), 400);
        EXPECT_EQ(helper->GetArtNumber(), 400);
        std::string folder = "nations\\abomination\\";
        // Asked through the creature rather than the helper, so the answer must travel from the
        // helper to its bearer. The text starts as another folder to show that it is replaced, not
        // just filled in.
        hero->AlterString(ALTER_RECRUIT_TILE, &folder);
        EXPECT_EQ(folder, "nations\\heroes\\400\\");
        int card = 0;
        hero->AlterInt(ALTER_RECRUIT_INSPECTION_CARD_ID, &card);
        EXPECT_EQ(card, 400);
        std::string picture;
        hero->AlterString(ALTER_GROUP_BMP_STRING, &picture);
        EXPECT_EQ(picture, "");
        EXPECT_EQ(Recorded(game.world), std::vector<int>{400});
    }
}

// Adds nothing to the fixture; each test below gets a new game, and so starts with an empty
// record.
struct LegendRecordTest : LegendTest {};

TEST_F(LegendRecordTest, AFullGroupRefusesTheLegendWithFourAndRecordsNothing) {
    CGroup* full = game.Group(game.Red(), 5, 5, 8);
    SpellRef legend(CreateSpell(400, game.Red()));
    legend->SetGroup(full);
    // CastOn shows a refusal only as null, so the reason code is read from a separate copy that
    // has been given its group first.
    EXPECT_EQ(legend->CheckRequirementsOn(game.At(5, 5)), 4);
    EXPECT_EQ(game.CastOn(400, game.Red(), full), nullptr);
    EXPECT_EQ(Creatures(full).size(), 8u);
    // An empty list differs from {-1}, which Recorded gives when the world has no record spell:
    // the record is there and holds nothing.
    EXPECT_EQ(Recorded(game.world), std::vector<int>{});
}

TEST_F(LegendRecordTest, TheNumberIsRecordedEvenWhenNoRecruitCanJoin) {
    CGroup* group = game.Group(game.Blue(), 5, 5, 2);
    auto* refuse = new RefuseJoiners(game.Blue());
    // One bearer is enough to close the whole group: it stays at two creatures although only the
    // first carries the rule.
    refuse->SetCreature(group->GetFirstCreature());
    ASSERT_TRUE(game.Cast(refuse));
    ASSERT_TRUE(game.CastOn(400, game.Blue(), group));
    EXPECT_EQ(Creatures(group).size(), 2u);
    EXPECT_EQ(Carrier(group, 4171), nullptr);
    EXPECT_EQ(Recorded(game.world), std::vector<int>{400});
    // Recorded all the same: the other player cannot have it either.
    CGroup* red = game.Group(game.Red(), 7, 7, 1);
    // This group has room and no RefuseJoiners, which leaves the record as the cause of the
    // refusal.
    EXPECT_EQ(game.CastOn(400, game.Red(), red), nullptr);
}

TEST_F(LegendRecordTest, AfterOnePlayersLegendTheOthersCopyIsRefusedWithTheRecordsName) {
    CGroup* red = game.Group(game.Red(), 3, 3, 2);
    CGroup* blue = game.Group(game.Blue(), 8, 8, 2);
    ASSERT_TRUE(game.CastOn(400, game.Red(), red));
    SpellRef copy(CreateSpell(400, game.Blue()));
    copy->SetGroup(blue);
    ReasonList reasons;
    // The same refusal is followed through three levels: the record answers 3 and adds its name to
    // the reasons, the creature turns that into verdict 4 with the same text, and CastOn returns
    // null.
    EXPECT_EQ(HOneInSet::Find()->OnAllowEnchant(copy.get(), &reasons), 3);
    EXPECT_EQ(reasons, (ReasonList{"Once per Game"}));
    SpellVerdict verdict;
    EXPECT_FALSE(blue->GetFirstCreature()->IsCastable(copy.get(), 0, &verdict));
    EXPECT_EQ(verdict.verdict, 4);
    EXPECT_EQ(verdict.text, "Once per Game");
    EXPECT_EQ(game.CastOn(400, game.Blue(), blue), nullptr);
    // The caster's own second copy fares no better.
    CGroup* again = game.Group(game.Red(), 5, 6, 1);
    EXPECT_EQ(game.CastOn(400, game.Red(), again), nullptr);
    EXPECT_EQ(Creatures(blue).size(), 2u);
    EXPECT_EQ(Creatures(again).size(), 1u);
}

TEST_F(LegendRecordTest, ACopyOrderedInTheSameTurnIsSquanderedWhenItsCastComes) {
    CGroup* red = game.Group(game.Red(), 3, 3, 2);
    CGroup* blue = game.Group(game.Blue(), 8, 8, 2);
    SpellRef first(CreateSpell(400, game.Red()));
    SpellRef second(CreateSpell(400, game.Blue()));
    first->SetGroup(red);
    second->SetGroup(blue);
    // Both orders are accepted because nothing is recorded until a legend is cast; the second is
    // stopped only during the turn.
    ASSERT_TRUE(game.kernel.Player(0)->AddPotent(first.get()));
    ASSERT_TRUE(game.kernel.Player(1)->AddPotent(second.get()));
    game.RunTurn();
    // Red has the edge and casts first.
    EXPECT_TRUE(Carrier(red, 4171));
    EXPECT_EQ(Creatures(blue).size(), 2u);
    EXPECT_EQ(Carrier(blue, 4171), nullptr);
    // The reference taken before the turn lets the squandered copy still be asked here. Blue's
    // group of two had room, so its unchanged size comes from the refusal.
    EXPECT_FALSE(second->IsInEffect());
    EXPECT_EQ(Recorded(game.world), std::vector<int>{400});
}

} // namespace
