/*
 * Plays one game on two linked clients and checks that both compute the same state. Each turn
 * calls NextTurn on both, exchanges summaries, submits each client's scripted orders and pumps the
 * link, after which the turn has run on both sides. The orders depend only on the turn number and
 * on the client's own board, so a difference between the boards soon shows in the summaries. One
 * test expects fifty turns of agreement, one pins the summary's content to a digest, and one
 * changes a creature on a single client and expects both to report it.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kernel/orders/game_summary.h"
#include "kernel/tests/lockstep_fixture.h"
#include "platform/message_box.h"

namespace {

using qvtest::FakePlayer;
using qvtest::KernelLog;
using qvtest::LockstepClient;
using qvtest::LockstepPair;

// Red's factory and blue's, in canonical positions.
const CPoint kRedFactory{5, 2};
// Blue's place is red's turned about the middle of the board, each coordinate taken from 11: (5,
// 2) becomes (6, 9).
const CPoint kBlueFactory{6, 9};

class Lockstep : public testing::Test {
protected:
    void SetUp() override {
        qvplatform::SetHeadlessMode(1);
        // The list of shown boxes outlives a test, and the tests below count its entries.
        qvplatform::ClearShownBoxes();
        for (int side : {0, 1}) {
            LockstepClient& c = pair.Client(side);
            c.MakeFactory(c.red, c.At(kRedFactory.x, kRedFactory.y));
            c.MakeFactory(c.blue, c.At(kBlueFactory.x, kBlueFactory.y));
            for (int x = 3; x < 9; x += 2) {
                // Three groups a side: red at x 3, 5 and 7 in row 3, blue at 4, 6 and 8 in row 8.
                // Both clients must build them alike and in the same order, or they start out of
                // step.
                c.MakeGroup(c.red, c.At(x, 3), {1, 2, 1});
                c.MakeGroup(c.blue, c.At(x + 1, 8), {2, 1, 1});
            }
            // The turn runs from inside the order exchange, as soon as a client has executed the
            // orders, so no test calls RunTurn itself.
            c.orders.onExecuted = [&c] { c.RunTurn(); };
        }
    }
    void TearDown() override { qvplatform::SetHeadlessMode(-1); }

    static FakePlayer& Me(LockstepClient& c) { return c.orders.localColour == 0 ? c.red : c.blue; }

    // The client orders its own groups from what it sees, in square order:
    // toward the other side (back again in every other ten turns), and
    // sideways on every third.
    static std::unique_ptr<QVNode<CGroup>> OrderMoves(LockstepClient& c, int turn) {
        FakePlayer& me = Me(c);
        int forward = (&me == &c.red ? 1 : -1) * ((turn / 10) % 2 ? -1 : 1);
        std::unique_ptr<QVNode<CGroup>> list;
        int i = 0;
        for (CSquare* s : BoardSquares(c.board.get())) {
            CGroup* g = s->GetGroup();
            if (!g || g->GetController() != &me) continue;
            ++i;
            CPoint p = s->GetPosition();
            // The running number i spreads the directions over the groups. When turn + i divides
            // by 3 the step is sideways, right if the sum is odd and left if even: turn 1 sends
            // the second group right (3), turn 4 sends it left (6).
            CPoint to = (turn + i) % 3 == 0 ? CPoint(p.x + ((turn + i) % 2 ? 1 : -1), p.y)
                                            : CPoint(p.x, p.y + forward);
            CSquare* destination = c.At(to.x, to.y);
            if (!destination) continue;
            c.Run([&] { g->GetMove()->SetDestination(destination); });
            // The list is made with the first group that gets an order, so a turn without moves
            // returns null rather than an empty list.
            if (!list) list = std::make_unique<QVNode<CGroup>>();
            list->Append(g);
        }
        return list;
    }

    // Every fourth turn the factory trains a recruit, swordsman and archer
    // in turn.
    static std::vector<const QVCreature*> OrderTrainees(LockstepClient& c, int turn) {
        std::vector<const QVCreature*> trainees;
        if (turn % 4 != 0) return trainees;
        FakePlayer& me = Me(c);
        CPoint at = &me == &c.red ? kRedFactory : kBlueFactory;
        // Turn 4 asks for an archer, turn 8 for kind 1, turn 12 for an archer again. Train may
        // return null, and then nothing is ordered.
        int kind = (turn / 4) % 2 ? QVCreature::kArcher : 1;
        if (QVCreature* r = c.Train(me, c.At(at.x, at.y), me.GetHouseBit(), kind))
            trainees.push_back(r);
        return trainees;
    }

    void ExchangeSummaries() {
        // Both summaries are on their way before the link is pumped, so one pump lets each client
        // finish its comparison for the turn.
        pair.red.SendSummary();
        pair.blue.SendSummary();
        pair.link.Pump();
    }

    LockstepPair pair;
};

TEST_F(Lockstep, FiftyTurnsOfScriptedOrdersStayInStep) {
    KernelLog log(4);
    const int kTurns = 50;
    for (int turn = 1; turn <= kTurns; ++turn) {
        for (int side : {0, 1}) pair.Client(side).Run([&] { pair.Client(side).agent.NextTurn(); });
        ExchangeSummaries();
        for (int side : {0, 1}) {
            LockstepClient& c = pair.Client(side);
            ASSERT_EQ(c.check.Finished(), turn) << "turn " << turn << " side " << side;
            ASSERT_EQ(c.check.Reported(), 0) << "turn " << turn << " side " << side;
        }

        // The blue client is faster on odd turns.
        for (int side : turn % 2 ? std::vector{1, 0} : std::vector{0, 1}) {
            LockstepClient& c = pair.Client(side);
            auto moves = OrderMoves(c, turn);
            auto trainees = OrderTrainees(c, turn);
            ASSERT_TRUE(
                c.Run([&] { return c.agent.SubmitOrders(trainees, nullptr, moves.get(), {}); }));
        }
        pair.link.Pump();
        for (int side : {0, 1}) {
            ASSERT_EQ(pair.Client(side).turnsRun, turn) << "turn " << turn << " side " << side;
            ASSERT_FALSE(pair.Client(side).agent.IsStopped());
        }
        ASSERT_EQ(pair.red.DrawCount(), pair.blue.DrawCount()) << "turn " << turn;
    }
    // The summary after the last turn agrees as well.
    for (int side : {0, 1}) pair.Client(side).Run([&] { pair.Client(side).agent.NextTurn(); });
    ExchangeSummaries();
    // Fifty summaries inside the loop and one after it, each compared on two clients: 2 * 51 = 102
    // lines.
    EXPECT_EQ(log.CountOf("CHECKSUM: ok"), 2 * (kTurns + 1));
    EXPECT_FALSE(log.Has("CHECKSUM: error!"));
    EXPECT_TRUE(qvplatform::ShownBoxes().empty());

    // The script made the game busy: recruits of both sides were trained on
    // both clients (each trainee once per client), groups fought, and
    // creatures died, in the same numbers on both clients.
    for (int side : {0, 1}) {
        LockstepClient& c = pair.Client(side);
        // Training is tried on the 12 turns up to 50 that divide by 4, so a client sees at most 24
        // trainees of both sides. The bound of 20 leaves room for a few that fail.
        EXPECT_GE(c.trained, 2 * 10) << side;
        EXPECT_GE(c.battles, 5) << side;
        EXPECT_GE(c.deaths, 10) << side;
    }
    EXPECT_EQ(pair.red.trained, pair.blue.trained);
    EXPECT_EQ(pair.red.battles, pair.blue.battles);
    EXPECT_EQ(pair.red.deaths, pair.blue.deaths);
    EXPECT_GT(pair.red.DrawCount(), 100);
}

// Every item of red's summary over the fifty turns, digested: the summary's
// walk may be made faster, but what it sums must not change.
TEST_F(Lockstep, ARecordedGameSumsUpAsItAlwaysDid) {
    std::uint64_t digest = 14695981039346656037ull;
    auto Digest = [&digest](const std::string& text) {
        for (unsigned char ch : text) digest = (digest ^ ch) * 1099511628211ull;
        // The byte 0xFF closes each text, so that "ab" and "c" digest differently from "a" and
        // "bc".
        digest = (digest ^ 0xFF) * 1099511628211ull;
    };
    for (int turn = 1; turn <= 50; ++turn) {
        for (int side : {0, 1}) pair.Client(side).Run([&] { pair.Client(side).agent.NextTurn(); });
        ExchangeSummaries();
        pair.red.Run([&] {
            SGameSum_ sum(true);
            sum.Compute(pair.red.board.get());
            sum.AddPlayers(pair.red.game.kernel);
            Digest(sum.TerseText());
            for (int c = 0; c < SGameSum_::kCategories; ++c) Digest(sum.DetailText(c));
        });
        for (int side : turn % 2 ? std::vector{1, 0} : std::vector{0, 1}) {
            LockstepClient& c = pair.Client(side);
            auto moves = OrderMoves(c, turn);
            auto trainees = OrderTrainees(c, turn);
            ASSERT_TRUE(
                c.Run([&] { return c.agent.SubmitOrders(trainees, nullptr, moves.get(), {}); }));
        }
        pair.link.Pump();
    }
    // The value depends on the whole script: changing the starting groups, the rules for moves and
    // trainees, the number of turns or the order of the Digest calls changes it even when the
    // summary code is untouched.
    EXPECT_EQ(digest, 567544490722676132ull);
}

TEST_F(Lockstep, ADivergenceInTheGameIsFoundAtTheNextSummary) {
    KernelLog log(4);
    for (int turn = 1; turn <= 3; ++turn) {
        for (int side : {0, 1}) pair.Client(side).Run([&] { pair.Client(side).agent.NextTurn(); });
        ExchangeSummaries();
        if (turn == 3) break;
        for (int side : {0, 1}) {
            LockstepClient& c = pair.Client(side);
            auto moves = OrderMoves(c, turn);
            c.Run([&] { return c.agent.SubmitOrders({}, nullptr, moves.get(), {}); });
        }
        pair.link.Pump();
        if (turn == 2) {
            // After the turn ran, one of the blue client's creatures loses a
            // hit point that the red client's does not.
            CGroup* g = nullptr;
            for (CSquare* s : BoardSquares(pair.blue.board.get()))
                if (!g && s->GetGroup()) g = s->GetGroup();
            ASSERT_TRUE(g);
            QVCreature* c = g->GetFirstCreature();
            // Only the blue board is touched, after turn 2 has run on both, so the third exchange
            // is the first that can disagree.
            c->SetHitPoints(c->GetStoredHitPoints() - 1);
        }
    }
    // Turns 1 and 2 agree on both clients, 2 * 2 = 4. The third exchange fails once on each, which
    // gives two errors, two OOS blocks, one chat line per client and two boxes.
    EXPECT_EQ(log.CountOf("CHECKSUM: ok"), 4);
    EXPECT_EQ(log.CountOf("CHECKSUM: error!"), 2);
    EXPECT_EQ(log.CountOf("OOS{"), 2);
    EXPECT_EQ(log.CountOf("OOS}"), 2);
    for (int side : {0, 1}) {
        const auto& chat = pair.Client(side).game.ui.chat;
        ASSERT_EQ(chat.size(), 1u) << side;
        EXPECT_EQ(chat[0].speaker, "Checksum Error");
        EXPECT_EQ(chat[0].text.rfind("[Turn 3]: Minion HP differs by ", 0), 0u) << chat[0].text;
        EXPECT_EQ(pair.Client(side).check.Reported(), 1);
    }
    EXPECT_EQ(qvplatform::ShownBoxes().size(), 2u);
}

} // namespace
