// The basic helpers on real creatures: house abilities, the promotion
// bonus, damage wards, control changes and computer control.
#include <gtest/gtest.h>

#include "model/group_move.h"
#include "model/monster_templates.h"
#include "spells/basic_helpers.h"
#include "spells/spell_cost.h"
#include "spells/spell_links.h"
#include "spells/tests/framework_fixture.h"

namespace {

class HelpersOnCreaturesTest : public ::testing::Test, public qvtest::FrameworkGame {
protected:
    // A recruit of the house on its own square.
    QVCreature* Recruit(int kind, int houseBit, int x = 5, int y = 5) {
        CGroup* g = MakeGroup(red, At(x, y), {kind}, {2, 2, 7, 1, 1, 1, houseBit});
        QVCreature* c = g->CreatureAt(0);
        c->SetHitPoints(5);
        return c;
    }
    // A spell attached to the creature and executed, as a cast leaves it.
    template <class Spell = CSpell> Spell* Attach(QVCreature* c, int number, CPlayer* owner) {
        CSpell* spell = MakeHelperSpell(number, owner);
        auto* creatureSpell = dynamic_cast<QVCreatureSpell*>(spell);
        EXPECT_TRUE(creatureSpell) << number;
        creatureSpell->SetCreature(c);
        spell->SetState(CSpell::kInEffect);
        c->AttachDirect(spell);
        spell->Execute();
        return dynamic_cast<Spell*>(spell);
    }
    void Round(QVCreature* c, int round) {
        if (round == 0)
            c->SendEvent(ON_BEGIN_COMBAT);
        else
            c->SendIntEvent(ON_NEW_COMBAT_ROUND, round);
    }
};

TEST_F(HelpersOnCreaturesTest, HouseAbilities) {
    QVCreature* justice = Recruit(QVCreature::kSwordsman, 16);
    justice->SetHitPoints(4);
    Attach(justice, 4135, &red);
    EXPECT_EQ(justice->GetMaxHitPoints(), 9); // a base of 7
    EXPECT_EQ(justice->GetHitPoints(), 6);    // healed by 2 on execution

    QVCreature* dwarf = Recruit(QVCreature::kSwordsman, 4, 6, 6);
    Attach(dwarf, 4135, &red);
    EXPECT_TRUE(dwarf->HasWalkAbility(4));
    EXPECT_FALSE(dwarf->HasWalkAbility(2));
    QVCreature* djinn = Recruit(QVCreature::kArcher, 2, 4, 4);
    Attach(djinn, 4135, &red);
    EXPECT_TRUE(djinn->HasWalkAbility(2));

    // War: +1 hand damage in round 2, for swordsmen only.
    QVCreature* sword = Recruit(QVCreature::kSwordsman, 32, 7, 7);
    QVCreature* bowman = Recruit(QVCreature::kArcher, 32, 3, 5);
    Attach(sword, 4135, &red);
    Attach(bowman, 4135, &red);
    for (int round : {0, 1, 2, 3}) {
        Round(sword, round);
        Round(bowman, round);
        EXPECT_EQ(sword->GetMelee(), round == 2 ? 3 : 2) << round;
        EXPECT_EQ(bowman->GetMelee(), 2) << round;
    }
    // Life: +1 missile damage in round 1, for archers.
    QVCreature* elf = Recruit(QVCreature::kArcher, 8, 8, 4);
    Attach(elf, 4135, &red);
    for (int round : {0, 1, 2}) {
        Round(elf, round);
        EXPECT_EQ(elf->GetMissile(), round == 1 ? 3 : 2) << round;
    }
    elf->SendEvent(ON_END_COMBAT);
    EXPECT_EQ(elf->GetMissile(), 2);
}

// The catalogue names the promotion bonus for the length of a test.
const CSpellCost& NoCost(int) {
    static const CSpellCost none;
    return none;
}
std::string BonusName(int number) {
    return number == 4106 ? "Promotion" : std::string();
}
std::string NoText(int, int) {
    return {};
}
void NoUse(int) {}
int NoEquivalent(int) {
    return 0;
}
struct SNamedBonus {
    SNamedBonus() {
        static const SpellCatalogue::SProvider names{NoCost, BonusName, NoText, NoUse,
                                                     NoEquivalent};
        SpellCatalogue::SetProvider(&names);
    }
    ~SNamedBonus() { SpellCatalogue::SetProvider(nullptr); }
};

TEST_F(HelpersOnCreaturesTest, PromotionBonusOncePerCreature) {
    SNamedBonus named;
    QVCreature* c = Recruit(QVCreature::kSwordsman, 16);
    EXPECT_EQ(c->GetLevel(), 1);
    CSpell* bonus = CastHelperOn(c, 4106);
    ASSERT_TRUE(bonus);
    EXPECT_EQ(c->GetLevel(), 2);
    // A second bonus, as made (no enchant flag, being of no card), meets the
    // first one's refusal with its name as the reason.
    SpellRef second(MakeHelperSpell(4106, &red));
    ASSERT_FALSE(second->GetEnchantFlag());
    SpellVerdict verdict;
    EXPECT_FALSE(c->IsCastable(second.get(), 0, &verdict));
    EXPECT_EQ(verdict.verdict, 4);
    EXPECT_EQ(verdict.text, "Promotion");
    // Cast-mode bit 0 (every cast a rule makes on behalf of a spell) skips
    // the asking altogether.
    SpellVerdict unasked;
    EXPECT_TRUE(c->IsCastable(second.get(), 1, &unasked));
    EXPECT_EQ(unasked.verdict, 2); // untouched
    // A second promotion does not make a second bonus: the level stays.
    c->Promote();
    EXPECT_EQ(c->GetLevel(), 2);
    EXPECT_EQ(CSpellNode::Count(c->GetSpellList()), 1);
    // Another creature takes its own bonus.
    QVCreature* other = Recruit(QVCreature::kArcher, 16, 6, 6);
    ASSERT_TRUE(CastHelperOn(other, 4106));
    EXPECT_EQ(other->GetLevel(), 2);
    // A charge-based level helper adds its charge, also below zero.
    CSpell* charged = MakeHelperSpell(4111, &red);
    charged->SetCharge(-1);
    CastSpellOnCreatureObject(charged, c, nullptr, 0);
    EXPECT_EQ(c->GetLevel(), 1);
}

TEST_F(HelpersOnCreaturesTest, DamageWards) {
    QVCreature* monster = MakeGroup(blue, At(6, 6), {QVCreature::kMonster})->CreatureAt(0);
    QVCreature* attacker = Recruit(QVCreature::kArcher, 8);
    Attach(monster, 4269, &blue);
    struct Case {
        int amount, flavour, expected;
    } cases[] = {{3, 1, 3}, {1, 2, -1}, {3, 2, 1}, {3, 2 | 4, 3}};
    for (auto c : cases) {
        int v = c.amount;
        monster->AlterDamageOf(ALTER_DAMAGE_TAKEN, monster, attacker, &v, c.flavour);
        EXPECT_EQ(v, c.expected) << c.amount << "/" << c.flavour;
    }
    int v = 3;
    monster->AlterDamageOf(ALTER_DAMAGE_TAKEN, monster, nullptr, &v, 2);
    EXPECT_EQ(v, 3); // no attacker: unchanged

    QVCreature* grounded = MakeGroup(blue, At(2, 6), {QVCreature::kMonster})->CreatureAt(0);
    Attach(grounded, 4270, &blue);
    v = 3;
    grounded->AlterDamageOf(ALTER_DAMAGE_TAKEN, grounded, attacker, &v, 1);
    EXPECT_EQ(v, 2); // the attacker cannot fly
}

TEST_F(HelpersOnCreaturesTest, ControlChangeKeepsTheFilingOfTheSameController) {
    QVCreature* c = Recruit(QVCreature::kSwordsman, 16);
    CGroup* group = c->GetGroup();
    group->GetMove()->SetDestination(At(5, 6));
    Attach(c, 4258, &red);
    EXPECT_EQ(group->PeekMove(), nullptr); // a group not driven by the computer
    EXPECT_TRUE(red.OwnsGroup(group));
    EXPECT_TRUE(game.kernel.forgotten.empty());
    int owner = -1;
    c->AlterCreatureInt(ALTER_OWNER, c, &owner);
    EXPECT_EQ(owner, 0);

    // Another player's helper hands the group over; undoing gives it back.
    CSpell* taken = Attach(c, 4258, &blue);
    EXPECT_EQ(c->GetController(), &blue);
    EXPECT_TRUE(blue.OwnsGroup(group));
    EXPECT_EQ(game.kernel.forgotten.size(), 1u);
    taken->Undo();
    owner = -1;
    c->AlterCreatureInt(ALTER_OWNER, c, &owner);
    EXPECT_EQ(owner, 0); // the first helper's record stands
}

TEST_F(HelpersOnCreaturesTest, ComputerControlAndCantMove) {
    QVCreature* c = Recruit(QVCreature::kSwordsman, 16);
    CGroup* group = c->GetGroup();
    EXPECT_FALSE(group->IsBot());
    CSpell* bot = Attach(c, 4259, &red);
    bot->SetIdentityNumber(433);
    EXPECT_TRUE(group->IsBot());
    MoveDescriptor d;
    c->AlterMoveDescriptor(ALTER_MOVE_DESCRIPT, c, &d);
    const MoveDescriptor* expected = FindMoveDescriptor(433);
    ASSERT_TRUE(expected);
    EXPECT_EQ(d.huntStyle, expected->huntStyle);
    EXPECT_EQ(d.targetMask, expected->targetMask);
    Attach(c, 4260, &red); // suspended
    EXPECT_FALSE(group->IsBot());

    CSpell* stuck = Attach(c, 4253, &red);
    EXPECT_EQ(stuck->OnPlanMove(group, At(5, 6)), 4);
}

} // namespace
