/*
 * Runs pact spells, attack-cancelling spells and edge targeting on a small real game with groups
 * on a board. The pact tests hand notices straight to the relation and read the partner pointer,
 * the creature's fate and the log text. The cancel tests attach or cast a spell, start rounds one
 * by one and read the attacks left to the creature, so the order of battle events, casts and
 * rounds decides their results.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <vector>

#include "model/board_shape.h"
#include "model/model_rules.h"
#include "model/monster_templates.h"
#include "model/tests/play_fixture.h"
#include "spells/cancel_attacks.h"
#include "spells/custom_targeting.h"
#include "spells/pact_relation.h"
#include "spells/spell_registry.h"

namespace {

using qvtest::PlayGame;
using K = QVCreature;

// A pact-bearing creature spell as the card layers make them.
class TestPact : public QVCreatureSpell, public IPactRelation {
public:
    // The state is set to in effect here because GivePact attaches the spell directly and no cast
    // runs that would bring it there.
    TestPact(int number, int partnerNumber, int mode)
        : QVCreatureSpell(kAlteration, nullptr, kMinion), number(number),
          partnerNumber(partnerNumber), mode(mode) {
        SetState(kInEffect);
    }
    int GetNumber() const override { return number; }
    CSpell* GetSpell() override { return this; }
    bool IsSoleCarrier() override { return true; }
    int GetPartnerNumber() override { return partnerNumber; }
    CGroup* GetPartner() override { return partner; }
    void SetPartner(CGroup* group) override { partner = group; }
    // Answers with the mode stored in this spell, so a notice that arrives through the interface
    // is treated by the receiver's own mode, not the sender's.
    bool NotifyPartner(CGroup* from, CGroup* to, bool offBoard) override {
        return BSuicidePactRelation::OnPactNotice(this, from, to, offBoard, mode);
    }
    // The log checks below look for this text followed by a colon, as in "TSPR<>(980): Dispels.",
    // so the two must change together.
    std::ostream& Describe(std::ostream& out) override { return out << "TSPR<>(" << number << ")"; }

    int number, partnerNumber, mode;
    CGroup* partner = nullptr;
};

// Sets up one side only: the partner group gets no pact in return. A mutual pact takes a second
// call with the two numbers swapped, as with 984 and 985 below.
TestPact* GivePact(QVCreature* c, int number, int partnerNumber, int mode, CGroup* partner) {
    auto* pact = new TestPact(number, partnerNumber, mode);
    pact->SetCreature(c);
    pact->partner = partner;
    c->AttachDirect(pact);
    return pact;
}

TEST(Pact, DispelledInModeTwoTheGroupStopsAttacking) {
    PlayGame g;
    CGroup* group = g.MakeGroup(g.red, g.At(5, 5), {K::kSwordsman});
    CGroup* partner = g.MakeGroup(g.blue, g.At(7, 7), {K::kSwordsman});
    TestPact* pact = GivePact(group->GetFirstCreature(), 980, 981, 2, partner);
    // Priority 3 and limit 5 are put in first so that the later 9 and 0 show a change made by the
    // notice and not values the group began with.
    group->SetPriorityAlgorithm(3);
    group->SetDistanceLimit(5);
    qvtest::LogCapture log(5);
    // A null new group reports that the partner is gone. In mode 2 the pact then ends and lets go
    // of its partner, and the answer is true even though the notice came from the board.
    EXPECT_TRUE(BSuicidePactRelation::OnPactNotice(pact, partner, nullptr, false, 2));
    EXPECT_EQ(group->GetMoveDescriptor()->priority, 9);
    EXPECT_EQ(group->GetMoveDescriptor()->reachLimit, 0);
    EXPECT_EQ(pact->partner, nullptr);
    EXPECT_TRUE(pact->HasEnded());
    EXPECT_TRUE(log.Has("TSPR<>(980): Dispels."));
}

TEST(Pact, ModeZeroKillsTheCreatureOnlyWhileThePartnerIsOnTheBoard) {
    PlayGame g;
    CGroup* partner = g.MakeGroup(g.blue, g.At(7, 7), {K::kSwordsman});
    CGroup* onBoard = g.MakeGroup(g.red, g.At(5, 5), {K::kSwordsman});
    CGroup* offBoard = g.MakeGroup(g.red, g.At(4, 5), {K::kSwordsman});
    TestPact* dies = GivePact(onBoard->GetFirstCreature(), 982, 983, 0, partner);
    TestPact* lives = GivePact(offBoard->GetFirstCreature(), 982, 983, 0, partner);
    // Both creatures are fetched before any notice, so the later checks do not depend on a group
    // still listing a creature that has died.
    QVCreature* doomed = onBoard->GetFirstCreature();
    QVCreature* spared = offBoard->GetFirstCreature();
    qvtest::LogCapture log(5);
    // The two calls differ in the offBoard flag alone. With false the creature dies and the answer
    // is false; with true the pact is merely dispelled, the creature lives and the answer is true.
    EXPECT_FALSE(BSuicidePactRelation::OnPactNotice(dies, partner, nullptr, false, 0));
    EXPECT_TRUE(doomed->IsRemoved());
    EXPECT_TRUE(log.Has("TSPR<>(982): Commits suicide!"));
    EXPECT_TRUE(BSuicidePactRelation::OnPactNotice(lives, partner, nullptr, true, 0));
    EXPECT_TRUE(spared->IsAlive());
    EXPECT_TRUE(log.Has("TSPR<>(982): Dispels (Off the board)."));
}

TEST(Pact, PartnerChangeIsFollowedAndOthersIgnored) {
    PlayGame g;
    CGroup* group = g.MakeGroup(g.red, g.At(5, 5), {K::kSwordsman});
    CGroup* replacement = g.MakeGroup(g.red, g.At(4, 5), {K::kSwordsman});
    CGroup* partner = g.MakeGroup(g.blue, g.At(7, 7), {K::kSwordsman, K::kSwordsman});
    TestPact* mine = GivePact(group->GetFirstCreature(), 984, 985, 0, partner);
    // The answering pact sits on the partner's second creature, so the change has to be carried
    // past the first one to reach it.
    TestPact* theirs = GivePact(partner->CreatureAt(1), 985, 984, 0, group);
    qvtest::LogCapture log(5);
    // The change is that of the pact's own group, from group to replacement. The spell reports it
    // to the partner's side, where the pact numbered 985 now points at replacement.
    EXPECT_FALSE(BSuicidePactRelation::OnPartnerChanged(mine, group, replacement));
    EXPECT_EQ(theirs->partner, replacement);
    EXPECT_TRUE(log.Has("TSPR<>(984): PRNG Group $"));
    EXPECT_TRUE(log.Has("TSPR<>(985): Updated Group $"));
    // A notice about a group that is not the partner changes nothing.
    EXPECT_FALSE(BSuicidePactRelation::OnPactNotice(theirs, group, partner, false, 0));
    // Their partner is replacement by now, so a notice naming the old group finds no match, and
    // even mode 0 kills nobody.
    EXPECT_EQ(theirs->partner, replacement);
    // Without a partner nothing is told.
    mine->partner = nullptr;
    EXPECT_FALSE(BSuicidePactRelation::OnPartnerChanged(mine, group, nullptr));
}

TEST(CancelAttacks, PresentAtTheBattlesStartItCancelsRoundOne) {
    PlayGame g;
    CGroup* group = g.MakeGroup(g.red, g.At(5, 5), {K::kSwordsman});
    QVCreature* c = group->GetFirstCreature();
    auto* cancel = new HCancelAttacks(&g.red);
    EXPECT_EQ(cancel->GetCurrentRound(), -1); // no battle runs
    cancel->SetCreature(c);
    cancel->SetState(CSpell::kInEffect);
    c->AttachDirect(cancel);
    // The spell must be attached before this event: being present at the start is what makes it
    // act in round 1. A swordsman has one attack a round, hence 0, 1, 1.
    group->SendEvent(ON_BEGIN_COMBAT);
    std::vector<int> attacks;
    for (int round = 1; round <= 3; ++round) {
        group->StartRoundForAll(round);
        attacks.push_back(c->GetAttacksLeft());
    }
    EXPECT_EQ(attacks, (std::vector<int>{0, 1, 1}));
    // This reference keeps the spell alive after the battle's end takes it off the creature;
    // without it HasEnded could read freed memory.
    SpellRef held(cancel);
    group->SendEvent(ON_END_COMBAT);
    EXPECT_TRUE(cancel->HasEnded());
}

TEST(CancelAttacks, CastDuringARoundItCancelsTheNextOne) {
    PlayGame g;
    CGroup* group = g.MakeGroup(g.red, g.At(5, 5), {K::kSwordsman});
    QVCreature* c = group->GetFirstCreature();
    auto* cancel = new HCancelAttacks(&g.red);
    // Tells the spell that round 3 is running before it is cast. The cast then picks 3 + 1 = 4, so
    // rounds 3, 4 and 5 leave 1, 0 and 1 attacks.
    cancel->OnNewCombatRound(3);
    ASSERT_NE(CastSpellOnCreatureObject(cancel, c, nullptr, 0), nullptr);
    EXPECT_EQ(cancel->GetRoundToActIn(), 4);
    std::vector<int> attacks;
    for (int round = 3; round <= 5; ++round) {
        group->StartRoundForAll(round);
        attacks.push_back(c->GetAttacksLeft());
    }
    EXPECT_EQ(attacks, (std::vector<int>{1, 0, 1}));
    // Two more units raise the quantity from 1 to 3 and push the round to act in from 4 to 6, one
    // round for each unit.
    cancel->AddQuantity(2);
    EXPECT_EQ(cancel->GetQuantity(), 3);
    EXPECT_EQ(cancel->GetRoundToActIn(), 6);
}

TEST(CancelAttacks, OtherAttacksOfTheGroupAreCancelledButNotItsOwn) {
    PlayGame g;
    CGroup* group = g.MakeGroup(g.red, g.At(5, 5), std::vector<int>(4, K::kSwordsman));
    auto* mother = new HCancelOtherAttacks(&g.red);
    // The cast on one creature makes a child for each of the group's four, in group order, the
    // mother's own creature included. That child exists but leaves its attacks alone, so index 0
    // keeps 1 while the others drop to 0.
    ASSERT_NE(CastSpellOnCreatureObject(mother, group->GetFirstCreature(), nullptr, 0), nullptr);
    SpellRef held(mother);
    ASSERT_EQ(mother->Children().size(), 4u);
    for (int i = 0; i < 4; ++i) {
        QVCreature* c = group->CreatureAt(i);
        EXPECT_EQ(mother->Children()[static_cast<std::size_t>(i)]->GetCreature(), c);
        EXPECT_EQ(c->GetAttacksPerTurn(), i == 0 ? 1 : 0) << i;
    }
    // The battle's end takes the mother and every child with it.
    group->SendEvent(ON_END_COMBAT);
    EXPECT_TRUE(mother->HasEnded());
    EXPECT_TRUE(mother->Children().empty());
    for (QVCreature* c : group->Walk()) {
        EXPECT_EQ(c->FindSpell(HCancelOtherAttacksChild::kNumber), nullptr);
        EXPECT_EQ(c->GetAttacksPerTurn(), 1);
    }
}

// A child made by number has no mother (a reloaded spell list makes it so):
// it cancels nobody's attacks.
TEST(CancelAttacks, AChildWithoutAMotherCancelsNothing) {
    PlayGame g;
    CGroup* group = g.MakeGroup(g.red, g.At(5, 5), std::vector<int>(3, K::kSwordsman));
    // The child spell is infectious, so one cast on the group puts a child on each of its three
    // creatures.
    ASSERT_NE(CastSpellOnGroupObject(MakeHelperSpell(HCancelOtherAttacksChild::kNumber, &g.red),
                                     group, nullptr, 0),
              nullptr);
    for (QVCreature* c : group->Walk()) {
        auto* child = dynamic_cast<HCancelOtherAttacksChild*>(
            c->FindSpell(HCancelOtherAttacksChild::kNumber));
        ASSERT_NE(child, nullptr);
        EXPECT_EQ(child->GetMother(), nullptr);
        EXPECT_EQ(c->GetAttacksPerTurn(), 1);
    }
}

TEST(CancelAttacks, HelpersAreRegisteredByNumber) {
    // After the framework's own helpers, in this order.
    const std::vector<int>& order = HelperRegistrationOrder();
    auto at = std::find(order.begin(), order.end(), 4261);
    ASSERT_NE(at, order.end());
    // Three entries must remain from this point, or building the vector below would read past the
    // end of the list. The order checked is not numeric: 4263 comes before 4262.
    ASSERT_GE(order.end() - at, 3);
    EXPECT_EQ(std::vector<int>(at, at + 3), (std::vector<int>{4261, 4263, 4262}));
    for (int number : {4261, 4262, 4263}) {
        // The reference owns the new spell and releases it at the end of each pass, since it is
        // never attached to a target.
        SpellRef spell(MakeHelperSpell(number, nullptr));
        ASSERT_NE(spell.get(), nullptr) << number;
        EXPECT_EQ(spell->GetNumber(), number);
        EXPECT_FALSE(spell->GetEnchantFlag());
        EXPECT_FALSE(spell->IsStackable());
    }
    SpellRef child(MakeHelperSpell(4263, nullptr));
    EXPECT_TRUE(child->IsInfectious());
}

TEST(EdgeTargeting, EdgeSquaresOfTheCurrentBoard) {
    PlayGame g;
    CEdgeTargeting& edge = CEdgeTargeting::Instance();
    // A false answer here does not mean an empty list, as the next check shows.
    EXPECT_FALSE(edge.Refresh());
    EXPECT_FALSE(edge.Squares().empty());
    // Ring 0 is the outermost ring of squares.
    for (CSquare* s : edge.Squares()) EXPECT_EQ(GetRing(s->GetPosition().x, s->GetPosition().y), 0);
    EXPECT_EQ(edge.Squares().front(), g.At(4, 0));
    EXPECT_TRUE(edge.IsTarget(nullptr, g.At(4, 0), nullptr));
    EXPECT_FALSE(edge.IsTarget(nullptr, g.At(5, 5), nullptr));
    // A null reach node sets no limit, but a penalty of 100 rules out even a true edge square.
    SReachNode blocked;
    blocked.penalty = 100;
    EXPECT_FALSE(edge.IsTarget(nullptr, g.At(4, 0), &blocked));
}

} // namespace
