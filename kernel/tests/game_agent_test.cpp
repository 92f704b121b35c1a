/*
 * Drives two lockstep clients, red (side 0, "Ann") and blue (side 1, "Bob"), through whole turns
 * of orders. A client's own orders reach its store at once, while those for the other side wait in
 * the link until Pump delivers them. A turn runs on a client when the orders of both sides are
 * there, so the order of Submit and Pump decides which client runs first. Orders that break a rule
 * are refused and stop the agent, whereas plain duplicates are only logged. Results are read from
 * what each client's orders object recorded: calls, refusals and clock events.
 */
#include <gtest/gtest.h>

#include "foundation/message_dictionary.h"
#include "foundation/string_list.h"
#include "kernel/agents/game_agent.h"
#include "kernel/tests/lockstep_fixture.h"

namespace {

using qvtest::KernelLog;
using qvtest::LockstepClient;
using qvtest::LockstepPair;

const std::vector<const QVCreature*> kNoTrainees;

class GameAgent : public testing::Test {
protected:
    void SetUp() override {
        // ATurnCompletedWhileOneRunsIsKept looks for this text in the log.
        TheMessageDictionary().Entries()["ReceivedWhileExec"] = "Arrived while executing.";
        // SentTo and the tests that resend a message read the link's sent list, which must still
        // hold messages after Pump has delivered them.
        pair.link.KeepSent(true);
        // Opens turn 1 on both clients, so the first Submit of each test is for turn 1.
        for (int side : {0, 1}) pair.Client(side).agent.NextTurn();
    }
    // Submits the client's own orders, with moves as their only optional content. The result is
    // false when this client has already submitted for the turn.
    bool Submit(LockstepClient& c, const QVNode<CGroup>* moves = nullptr) {
        return c.Run([&] { return c.agent.SubmitOrders(kNoTrainees, nullptr, moves, {}); });
    }
    // Counts over the whole game, not per turn: after two completed turns it gives 2.
    int Executed(LockstepClient& c) { return c.orders.Count("OrdersExecuted"); }
    // Counts the messages of one type addressed to a side, whether or not Pump has delivered them
    // yet. Type 20 carries a turn's orders.
    int SentTo(int side, int type) {
        int n = 0;
        for (const auto& m : pair.link.Sent())
            if (m.to == side && m.message.GetGmsgType() == type) ++n;
        return n;
    }

    LockstepPair pair;
};

TEST_F(GameAgent, TheSecondOrdersOfATurnRunIt) {
    KernelLog log(6);
    // The opponent is faster: its orders wait for ours.
    EXPECT_TRUE(Submit(pair.blue));
    EXPECT_EQ(Executed(pair.blue), 0);
    pair.link.Pump();
    EXPECT_EQ(Executed(pair.red), 0);
    // Red has submitted nothing yet, so the entry found here can only be blue's: the 0 asks for
    // the remote side.
    EXPECT_TRUE(pair.red.agent.Store().HasOrders(1, 0));
    EXPECT_TRUE(Submit(pair.red)); // the local delivery completes the turn at once
    EXPECT_EQ(Executed(pair.red), 1);
    // Red's orders are still in the link after red has run its turn; blue can run only once they
    // arrive.
    pair.link.Pump();
    EXPECT_EQ(Executed(pair.blue), 1);
    for (int side : {0, 1}) {
        const auto& calls = pair.Client(side).orders.calls;
        // The orders of both sides are handed over in a single call per turn, not one call for
        // each side.
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "SetMovesBoth"), 1);
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "SetSpellsBoth"), 1);
    }
    EXPECT_TRUE(log.Has("GAMEAGENT(1): Received remote game msg for turn 1."));
    EXPECT_TRUE(log.Has("GAMEAGENT(1): Received local game msg for turn 1."));
    EXPECT_TRUE(log.Has("** LOCAL PLAYER SUBMITS ORDERS FOR TURN 1."));
    EXPECT_TRUE(log.Has("GAMEAGENT(1): { // Training orders"));
    EXPECT_TRUE(log.Has("GAMEAGENT(1): } // Move orders"));
    EXPECT_EQ(log.CountOf(":kernel ORDERS :1"), 2);
}

TEST_F(GameAgent, DuplicatesAreRefused) {
    KernelLog log(5);
    EXPECT_TRUE(Submit(pair.red));
    EXPECT_FALSE(Submit(pair.red));
    EXPECT_TRUE(log.Has("**** GLITCH: CGA::SO(L, turn 1): Already received, ignoring duplicate"));
    // The refused second submission sent nothing: blue is still due just one set of orders.
    EXPECT_EQ(SentTo(1, 20), 1);
    Submit(pair.blue);
    pair.link.Pump();
    ASSERT_EQ(Executed(pair.red), 1);
    // A resent copy of the opponent's orders changes nothing.
    QVStringList again;
    for (const auto& m : pair.link.Sent())
        if (m.to == 0 && m.message.GetGmsgType() == 20) again = m.message;
    // Hands the copy straight to red's endpoint under blue's name, without passing through the
    // link.
    pair.red.Run([&] { pair.red.endpoint.ReceiveFrom("Bob", again); });
    EXPECT_TRUE(
        log.Has("**** GLITCH: SGH_::AO(R, turn 1): Already received, parsing a duplicate!"));
    EXPECT_EQ(Executed(pair.red), 1);
}

TEST_F(GameAgent, ALateDuplicateOfAnExecutedTurnIsLoggedAndTheGameGoesOn) {
    KernelLog log(5);
    Submit(pair.red);
    Submit(pair.blue);
    pair.link.Pump();
    QVStringList turnOne;
    for (const auto& m : pair.link.Sent())
        if (m.to == 0 && m.message.GetGmsgType() == 20) turnOne = m.message;
    // Both clients move on to turn 2 first, so the copy belongs to a turn that is already over,
    // unlike in DuplicatesAreRefused.
    for (int side : {0, 1}) {
        ASSERT_EQ(Executed(pair.Client(side)), 1);
        pair.Client(side).agent.NextTurn();
    }
    // Turn 1's orders of blue arrive again on red during turn 2.
    pair.red.Run([&] { pair.red.endpoint.ReceiveFrom("Bob", turnOne); });
    EXPECT_TRUE(
        log.Has("**** GLITCH: SGH_::AO(R, turn 1): Already received, parsing a duplicate!"));
    // An old turn already received is harmless, while orders for a turn not yet reached stop the
    // agent, as OrdersOutsideTheTurnsInPlayAreRefused shows.
    EXPECT_FALSE(pair.red.agent.IsStopped());
    EXPECT_TRUE(pair.red.orders.refusals.empty());
    EXPECT_EQ(Executed(pair.red), 1);
    // Turn 2 runs on both clients as usual.
    Submit(pair.red);
    Submit(pair.blue);
    pair.link.Pump();
    for (int side : {0, 1}) EXPECT_EQ(Executed(pair.Client(side)), 2) << side;
}

TEST_F(GameAgent, AComputerOpponentsOrdersArriveAsTheOpponents) {
    LockstepClient& red = pair.red;
    // Red holds the edge, so the orders made here for "Bob" show whether the edge is turned along
    // with the colour.
    red.orders.localHasEdge = true;
    EXPECT_TRUE(
        red.Run([&] { return red.agent.SubmitOrders(kNoTrainees, nullptr, nullptr, "Bob"); }));
    EXPECT_TRUE(pair.link.IsIdle()); // nothing goes out
    const auto* entry = red.agent.Store().Find(1);
    ASSERT_TRUE(entry && entry->remote);
    EXPECT_EQ(entry->remote->colour, 1); // turned to the other player
    EXPECT_FALSE(entry->remote->edge);
    // The opponent's place for turn 1 is taken, so a second set under its name is refused just as
    // a second local one would be.
    EXPECT_FALSE(
        red.Run([&] { return red.agent.SubmitOrders(kNoTrainees, nullptr, nullptr, "Bob"); }));
    EXPECT_TRUE(Submit(red));
    EXPECT_EQ(Executed(red), 1);
    // The entry was looked up before red submitted; the store still holds it at the same address
    // after the turn has run.
    EXPECT_EQ(entry->local->colour, 0);
    EXPECT_TRUE(entry->local->edge);
}

// The other side's orders made on this client (the computer's in a local
// game) name their squares as that side sees the board: its group's move
// is applied to its group, not refused as a move of the group standing on
// the mirrored square.
TEST_F(GameAgent, AComputerOpponentsMoveNamesItsOwnGroup) {
    LockstepClient& red = pair.red;
    red.orders.localHasEdge = true;
    CGroup* theirs = red.MakeGroup(red.blue, red.At(4, 5), {1});
    // This is the mirror of the square (4, 5): 11 - 4 = 7 and 11 - 5 = 6. If the squares were not
    // turned back, the move would name this red group and be refused.
    red.MakeGroup(red.red, red.At(7, 6), {1});
    // The destination is set on the group's own move before submitting, because the node list only
    // names the groups.
    red.Run([&] { theirs->GetMove()->SetDestination(red.At(5, 5)); });
    auto moves = std::make_unique<QVNode<CGroup>>(theirs);
    EXPECT_TRUE(red.Run(
        [&] { return red.agent.SubmitOrders(kNoTrainees, nullptr, moves.get(), "Bob"); }));
    EXPECT_TRUE(Submit(red));
    ASSERT_EQ(Executed(red), 1);
    EXPECT_TRUE(red.orders.refusals.empty());
    ASSERT_TRUE(red.orders.remoteMoves);
    EXPECT_EQ(red.orders.remoteMoves->Values(), std::vector<CGroup*>{theirs});
}

TEST_F(GameAgent, ATurnCompletedWhileOneRunsIsKept) {
    KernelLog log(1);
    Submit(pair.blue);
    pair.link.Pump();
    pair.red.orders.executing = true;
    // Blue's orders are already in, so this completes the turn; since red is marked as executing,
    // the turn is held back instead of run.
    Submit(pair.red);
    EXPECT_EQ(Executed(pair.red), 0);
    EXPECT_TRUE(log.Has("Arrived while executing."));
    pair.red.orders.executing = false;
    pair.red.Run([&] { pair.red.agent.TurnEnded(); });
    EXPECT_EQ(Executed(pair.red), 1);
    // The held turn is used up by the first TurnEnded, so a second call has nothing left to run.
    pair.red.Run([&] { pair.red.agent.TurnEnded(); });
    EXPECT_EQ(Executed(pair.red), 1);
}

TEST_F(GameAgent, AForgedMoveIsRefusedOnBothClients) {
    for (int side : {0, 1}) {
        LockstepClient& c = pair.Client(side);
        // Both boards get the same groups on the same squares, so the squares named in the orders
        // mean the same group on each client.
        c.MakeGroup(c.red, c.At(3, 4), {1});
        c.MakeGroup(c.blue, c.At(8, 7), {1});
    }
    // Blue's orders move red's group.
    CGroup* redGroup = pair.blue.At(3, 4)->GetGroup();
    pair.blue.Run([&] { redGroup->GetMove()->SetDestination(pair.blue.At(3, 5)); });
    QVNode<CGroup> forged(redGroup);
    Submit(pair.blue, &forged);
    Submit(pair.red);
    pair.link.Pump();
    for (int side : {0, 1}) {
        LockstepClient& c = pair.Client(side);
        // Blue refuses its own orders as well, so both clients stop at the same turn instead of
        // drifting apart.
        EXPECT_EQ(Executed(c), 0) << side;
        ASSERT_EQ(c.orders.refusals.size(), 1u) << side;
        EXPECT_EQ(c.orders.refusals[0], "move of a group its sender does not control");
        EXPECT_TRUE(c.agent.IsStopped());
    }
    // Not applied: on the red client the red group keeps its square.
    EXPECT_EQ(pair.red.At(3, 4)->GetGroup()->GetMove()->GetDestination(), pair.red.At(3, 4));
}

TEST_F(GameAgent, OrdersOutsideTheTurnsInPlayAreRefused) {
    CMsgGameOrders orders;
    // Colour 1 is the right one for Bob, which leaves turn 5, while turn 1 is open, as the reason
    // for the refusal.
    orders.colour = 1;
    orders.turn = 5;
    QVStringList list;
    WriteMsg(list, orders);
    pair.red.Run([&] { pair.red.endpoint.ReceiveFrom("Bob", list); });
    ASSERT_EQ(pair.red.orders.refusals.size(), 1u);
    EXPECT_TRUE(pair.red.agent.IsStopped());
    // And a damaged one.
    QVStringList damaged;
    damaged.SetGmsgTypeMultiLine(20);
    damaged.AddTail("1*0");
    // The damaged orders go to blue, whose agent is still running; red's has just been stopped.
    pair.blue.Run([&] { pair.blue.endpoint.ReceiveFrom("Ann", damaged); });
    EXPECT_EQ(pair.blue.orders.refusals.size(), 1u);
}

TEST_F(GameAgent, ClockMarksPairPerTurn) {
    pair.red.Run([&] { pair.red.agent.SendClockAtM(30, {}); });
    pair.link.Pump();
    using Event = std::tuple<std::string, int, int, int>;
    // An event holds the kind, the side, the time and a last number. The side is -1 on the client
    // that sent the mark and 0 on the one that received it; the last number is 1 for the turn's
    // first M mark and 0 for the one that follows from the other side.
    EXPECT_EQ(pair.red.orders.clockEvents, (std::vector<Event>{{"M", -1, 30, 1}}));
    EXPECT_EQ(pair.blue.orders.clockEvents, (std::vector<Event>{{"M", 0, 30, 1}}));
    pair.blue.Run([&] { pair.blue.agent.SendClockAtM(20, {}); });
    pair.link.Pump();
    EXPECT_EQ(pair.blue.orders.clockEvents.back(), Event("M", -1, 20, 0));
    EXPECT_EQ(pair.red.orders.clockEvents.back(), Event("M", 0, 20, 0));

    pair.red.Run([&] {
        pair.red.agent.SendClockAtL(55);
        pair.red.agent.SendClock(44, 3, 2, "low time");
    });
    pair.link.Pump();
    // Blue's events 0 and 1 are the two M marks above, so the L mark and the clock state come at 2
    // and 3.
    EXPECT_EQ(pair.blue.orders.clockEvents[2], Event("L", 0, 55, 0));
    EXPECT_EQ(pair.blue.orders.clockEvents[3], Event("state", 0, 44, 2));
    // A computer opponent's end-of-turn mark is delivered as its own.
    pair.red.Run([&] { pair.red.agent.SendClockAtM(10, "Bob"); });
    // Sent by red under Bob's name, the mark is recorded with side 0, as if it had come from the
    // other client.
    EXPECT_EQ(pair.red.orders.clockEvents.back(), Event("M", 0, 10, 0));
}

} // namespace

namespace {

// The opponent's orders under our colour, or claiming the edge we hold,
// are refused before anything of them is kept.
TEST_F(GameAgent, OrdersUnderAForgedColourOrEdgeAreRefused) {
    // Each case breaks one rule: the first uses red's own colour, the second has the right colour
    // but claims the edge.
    const struct {
        int colour;
        bool edge;
        const char* refusal;
    } cases[] = {
        {0, false, "orders of the remote side under colour 0"},
        {1, true, "orders of the remote side claiming the edge it does not have"},
    };
    for (const auto& c : cases) {
        // A refusal stops the agent, so each case needs its own pair; SetUp prepared only the
        // fixture's pair, hence the NextTurn calls here.
        LockstepPair fresh;
        CMsgGameOrders orders;
        orders.colour = c.colour;
        orders.edge = c.edge;
        orders.turn = 1;
        for (int side : {0, 1}) fresh.Client(side).agent.NextTurn();
        QVStringList list;
        WriteMsg(list, orders);
        fresh.red.Run([&] { fresh.red.endpoint.ReceiveFrom("Bob", list); });
        ASSERT_EQ(fresh.red.orders.refusals.size(), 1u) << c.refusal;
        EXPECT_EQ(fresh.red.orders.refusals[0], c.refusal);
        EXPECT_EQ(fresh.red.agent.Store().Find(1), nullptr) << c.refusal;
    }
}

} // namespace
