// The orders store: potents, moves and trainees, the withdrawal of potents
// whose target is gone, and what the turn's end hands over.
#include "kernel/orders/orders.h"

#include <gtest/gtest.h>

#include "foundation/tests/test_log.h"
#include "kernel/tests/player_fixture.h"
#include "model/qv_node.h"
#include "spells/spell_node.h"

namespace {

using namespace qvtest;

// The search resumes one character past each hit, so overlapping matches count too: "aa" is found
// twice in "aaa".
int Count(const std::string& text, const std::string& piece) {
    int n = 0;
    for (auto at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
    return n;
}

// Flattens a spell list into plain pointers in list order, skipping empty and dead nodes. A null
// head gives an empty vector, so a cleared list compares like any other.
std::vector<CSpell*> Spells(const CSpellNode* head) {
    std::vector<CSpell*> out;
    for (const CSpellNode* n = head; n; n = n->Next())
        if (n->Spell() && !n->IsDead()) out.push_back(n->Spell());
    return out;
}

// Receives what SendOrders hands over and copies the three lists during the call, so a test can
// inspect them afterwards. The answer field is the verdict returned to the orders; setting it to
// false plays a failed submission.
struct Submitter : IOrderSubmitter {
    std::vector<const QVCreature*> trainees;
    std::vector<CSpell*> potents;
    std::vector<CGroup*> moves;
    std::string nick;
    bool answer = true;
    bool SubmitOrders(const std::vector<const QVCreature*>& t, const CSpellNode* p,
                      const QVNode<CGroup>* m, const std::string& n) override {
        trainees = t;
        potents = Spells(p);
        // The move list may come as null when no group moves; it is recorded as an empty vector.
        moves = m ? m->Values() : std::vector<CGroup*>{};
        nick = n;
        return answer;
    }
};

struct OrdersTest : ::testing::Test, PlayerGame {
    // Bound to red's own orders. The reference is valid because the PlayerGame base, which holds
    // red, is built before this member.
    COrders& orders = red.GetOrders();
};

TEST_F(OrdersTest, PotentsAreUniqueInOrderAndLeaveTheirTargetWhenCancelled) {
    CSquare* square = At(5, 5);
    SpellRef a = MakePotent(red, square, 1, 1), b = MakePotent(red, square, 1, 1);
    // The square keeps a pending list apart from the orders' list. Both are filled here, since a
    // cancel has to take the spell out of both.
    ASSERT_TRUE(square->AddPending(a.get()));
    ASSERT_TRUE(square->AddPending(b.get()));
    EXPECT_TRUE(orders.AddPotent(a.get()));
    EXPECT_TRUE(orders.AddPotent(b.get()));
    // A repeated potent is refused and keeps its place: the list stays a, b.
    EXPECT_FALSE(orders.AddPotent(a.get()));
    EXPECT_EQ(Spells(orders.GetPotents()), (std::vector<CSpell*>{a.get(), b.get()}));

    LogCapture log;
    EXPECT_TRUE(orders.CancelPotent(a.get()));
    EXPECT_EQ(Spells(square->GetPendingList()), std::vector<CSpell*>{b.get()});
    EXPECT_EQ(Spells(orders.GetPotents()), std::vector<CSpell*>{b.get()});
    // The first cancel already took a out, so this one finds nothing and returns false; b is not
    // touched.
    EXPECT_FALSE(orders.CancelPotent(a.get()));
    EXPECT_TRUE(log.Has("Cancelling ("));
    EXPECT_TRUE(log.Has("  not found!\n"));

    orders.ClearSpellOrders();
    // An emptied list is a null head, not a node without a spell, and the square's pending list is
    // emptied along with it.
    EXPECT_EQ(orders.GetPotents(), nullptr);
    EXPECT_EQ(square->GetPendingList(), nullptr);
}

TEST_F(OrdersTest, ClearingNoPotentsOnlyTraces) {
    LogCapture log;
    orders.ClearSpellOrders();
    EXPECT_TRUE(log.Has("CO::CSO(): clearing potents\n"));
    EXPECT_TRUE(log.Has("Potent: {\n"));
    EXPECT_TRUE(log.Has("}\n"));
    // The braces of the trace are printed even for an empty list, but no cancel may be attempted.
    EXPECT_FALSE(log.Has("Cancelling"));
}

// Two potents lose their target: each is withdrawn once, through the
// kernel's cancel (which lists the potents again), with one CAST record.
TEST_F(OrdersTest, PotentsWithoutTargetAreWithdrawnOnce) {
    CSquare* square = At(5, 5);
    SpellRef kept = MakePotent(red, square, 1, 1);
    SpellRef lost1 = MakePotent(red, square, 1, 1), lost2 = MakePotent(red, square, 1, 1);
    for (auto* s : {kept.get(), lost1.get(), lost2.get()}) ASSERT_TRUE(orders.AddPotent(s));
    // The targets go only after filing, so the listing below is what discovers the loss.
    lost1->SetTarget(nullptr);
    lost2->SetTarget(nullptr);

    LogCapture log;
    orders.ListSpellOrders();
    std::string text = log.Text();
    // Each cancel lists the potents again while the first listing is still at work. The count of
    // one shows that these inner listings do not report or withdraw the same spells a second time.
    EXPECT_EQ(Count(text, "CO::LSO_(): 2 spells have null target!"), 1) << text;
    EXPECT_EQ(Count(text, ":kernel CAST :"), 2) << text;
    EXPECT_EQ(Count(text, "uncast."), 2) << text;
    // One kernel call per lost spell. The fixture's kernel counts the call, then cancels in the
    // local player's orders, here red's.
    EXPECT_EQ(kernel.Count("CancelPotent"), 2);
    EXPECT_EQ(Spells(orders.GetPotents()), std::vector<CSpell*>{kept.get()});
}

// A spell filed for the other side (the local player is red) is in play
// while it waits; when its target goes, the kernel's cancel, which serves
// the local hand, cannot take it: its own orders withdraw it, with no CAST
// record of a hand slot, or the exchange would refuse it as aimed at
// nothing.
TEST_F(OrdersTest, AFiledSpellIsInPlayAndWithdrawnByItsOwnOrdersWhenItsTargetGoes) {
    SpellRef filed = MakePotent(blue, At(5, 5), 1, 1);
    ASSERT_TRUE(blue.FileSpell(filed.get()));
    // Filing the same spell again is refused, and the list below still holds it once.
    EXPECT_FALSE(blue.FileSpell(filed.get()));
    EXPECT_TRUE(filed->IsInPlay());
    EXPECT_EQ(Spells(blue.GetPotents()), std::vector<CSpell*>{filed.get()});

    filed->SetTarget(nullptr);
    LogCapture log;
    // The listing is asked of blue's orders while red is the local player, so a cancel through the
    // kernel would search red's list and miss the spell.
    blue.GetOrders().ListSpellOrders();
    EXPECT_EQ(blue.GetPotents(), nullptr);
    EXPECT_FALSE(filed->IsInPlay());
    EXPECT_FALSE(log.Has(":kernel CAST :")) << log.Text();
    EXPECT_EQ(red.GetPotents(), nullptr);
}

TEST_F(OrdersTest, MovesListGroupsThatGoSomewhere) {
    CGroup* g1 = MakeGroup(red, At(5, 5), 1);
    CGroup* g2 = MakeGroup(red, At(6, 6), 1);
    EXPECT_FALSE(orders.SetMove(g1)); // stays on its square
    EXPECT_EQ(orders.GetMoves(), nullptr);

    g1->GetMove()->SetDestination(At(5, 6));
    g2->GetMove()->SetDestination(At(6, 7));
    EXPECT_TRUE(orders.SetMove(g1));
    EXPECT_TRUE(orders.SetMove(g2));
    EXPECT_TRUE(orders.SetMove(g1)); // re-filed: now last
    // Filing g1 again moves it to the end instead of adding it twice: g1, g2 becomes g2, g1 and
    // the count stays 2.
    EXPECT_EQ(orders.GetMoves()->Values(), (std::vector<CGroup*>{g2, g1}));
    EXPECT_EQ(orders.CountMoves(), 2);

    g1->GetMove()->SetDestination(At(5, 5)); // back to staying
    // A refused SetMove also drops the group's earlier filing, so g1 is no longer moving
    // afterwards.
    EXPECT_FALSE(orders.SetMove(g1));
    EXPECT_FALSE(orders.IsMoving(g1));
    orders.RemoveMove(g2); // the only one left
    EXPECT_EQ(orders.GetMoves(), nullptr);
    EXPECT_FALSE(orders.IsMoving(g2));

    CGroup* bot = MakeGroup(red, At(7, 7), 1);
    bot->SetBotFlag(true);
    EXPECT_TRUE(orders.SetMove(bot)); // moves by itself, even when staying
    EXPECT_TRUE(orders.IsMoving(bot));
}

TEST_F(OrdersTest, TraineesGoByGroupThenOrderOfAddition) {
    CGroup* first = MakeGroup(red, At(5, 5), 1);
    CGroup* second = MakeGroup(red, At(6, 6), 2);
    // The expected order rests on the group made first having the lower index, so this is checked
    // before anything else.
    ASSERT_LT(first->GetInstanceIndex(), second->GetInstanceIndex());
    QVCreature* s1 = second->CreatureAt(0);
    QVCreature* s2 = second->CreatureAt(1);
    QVCreature* f1 = first->CreatureAt(0);
    // Added as s2, s1, f1 but handed over as f1, s2, s1: the lower group index goes first, and
    // within a group the order of addition holds, not the creature's position.
    EXPECT_TRUE(orders.AddTrainee(s2));
    EXPECT_TRUE(orders.AddTrainee(s1));
    EXPECT_TRUE(orders.AddTrainee(f1));
    EXPECT_FALSE(orders.AddTrainee(s1));

    Submitter agent;
    // The lists are handed over before the verdict is known, so they can be checked although
    // SendOrders returns false.
    agent.answer = false;
    LogCapture log;
    EXPECT_FALSE(orders.SendOrders(&agent, "rival"));
    EXPECT_EQ(agent.trainees, (std::vector<const QVCreature*>{f1, s2, s1}));
    EXPECT_EQ(agent.nick, "rival");
    EXPECT_TRUE(log.Has("CO::SO(): Sending 3 trainees, 0 spells, 0 moves.\n"));

    orders.ClearTrainees();
    // Clearing also forgets who was listed, so s1 is accepted again.
    EXPECT_TRUE(orders.AddTrainee(s1));
    EXPECT_TRUE(orders.RemoveTrainee(s1));
    EXPECT_FALSE(orders.RemoveTrainee(s1));
}

TEST_F(OrdersTest, SendingHandsOverAllThreeLists) {
    CGroup* g = MakeGroup(red, At(5, 5), 2);
    orders.AddTrainee(g->CreatureAt(0));
    orders.AddTrainee(g->CreatureAt(1));
    SpellRef p = MakePotent(red, At(6, 6), 1, 1);
    orders.AddPotent(p.get());

    Submitter agent;
    LogCapture log;
    EXPECT_TRUE(orders.SendOrders(&agent, ""));
    // A count of one takes the singular "spell", while zero takes the plural.
    EXPECT_TRUE(log.Has("CO::SO(): Sending 2 trainees, 1 spell, 0 moves.\n"));
    EXPECT_EQ(agent.potents, std::vector<CSpell*>{p.get()});
    EXPECT_TRUE(agent.moves.empty());
    // Sending clears nothing, and a second send gives the same trainees.
    EXPECT_TRUE(orders.SendOrders(&agent, ""));
    EXPECT_EQ(agent.trainees.size(), 2u);
    EXPECT_EQ(orders.CountPotents(), 1);

    // Orders with nothing in them can still be sent and succeed; only the null submitter below
    // makes the send fail.
    COrders empty;
    EXPECT_TRUE(empty.SendOrders(&agent, ""));
    EXPECT_TRUE(log.Has("CO::SO(): Sending 0 trainees, 0 spells, 0 moves.\n"));
    EXPECT_FALSE(empty.SendOrders(nullptr, ""));
}

} // namespace
