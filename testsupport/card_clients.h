#pragma once
// Both clients of one game: red's and blue's, each a real kernel with its own
// view of the board, on one seed. A step runs on both, each in its own
// game's scope, and the two then compare every summary category and their
// shared draws. Header-only, like the card game it pairs.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

#include "foundation/randomizer.h"
#include "foundation/string_list.h"
#include "kernel/agents/game_messages.h"
#include "kernel/orders/game_summary.h"
#include "kernel/orders/order_batches.h"
#include "model/recruit_factory.h"
#include "platform/message_box.h"
#include "testsupport/card_game.h"

namespace qvtest {

class CardClients : public ::testing::Test {
protected:
    CardClients() { qvplatform::SetHeadlessMode(1); }
    ~CardClients() override {
        qvplatform::ClearShownBoxes();
        qvplatform::SetHeadlessMode(-1);
    }

    CardGame& Client(int side) { return side == 0 ? red : blue; }
    template <class F> void In(CardGame& g, F&& step) {
        SGameSentry scope(g.context);
        step(g);
    }
    // The same step on both clients; Both then compares them.
    template <class F> void Each(F step) {
        In(red, step);
        In(blue, step);
    }
    template <class F> void Both(const std::string& what, F step) {
        Each(step);
        EXPECT_EQ(State(red), State(blue)) << what;
    }
    // What Both compares; a fixture adds what its cards change beyond the summary.
    virtual std::string State(CardGame& g) { return Summary(g); }
    void Turns(int count) {
        for (int turn = 1; turn <= count; ++turn) {
            ExchangeManaChoices();
            Both("turn " + std::to_string(turn), [](CardGame& g) { g.RunTurn(); });
        }
    }

    // Both clients take part in an exchange of orders: a sphere a user
    // chooses then waits for that player's next orders.
    void ExchangeOrders() {
        Each([](CardGame& g) { g.kernel.SetKinds(2, 1); });
    }
    // The orders' mana choices: each client's queued choices travel as
    // orders text to both, and both apply them; answers the refusals of
    // each client (red, blue), which must be alike. A tap may change a
    // side's orders (0 red, 1 blue) before they are written.
    std::pair<SBatchResult, SBatchResult>
    ExchangeManaChoices(const std::function<void(int, CMsgGameOrders&)>& tap = {}) {
        QVStringList sent[2];
        for (int side : {0, 1}) {
            CardGame& g = Client(side);
            SGameSentry scope(g.context);
            AimOrders(g);
            CMsgGameOrders orders;
            orders.choices = CManaChoiceBatch(g.orders).MakeChain(g.kernel.GetLocalPlayer());
            if (tap) tap(side, orders);
            WriteMsg(sent[side], orders);
        }
        SBatchResult results[2];
        for (int side : {0, 1}) {
            CardGame& g = Client(side);
            SGameSentry scope(g.context);
            CMsgGameOrders local, remote;
            SListReader own(sent[side]), other(sent[1 - side]);
            ReadMsg(own, local);
            ReadMsg(other, remote);
            EXPECT_TRUE(local.wellFormed && remote.wellFormed);
            results[side] =
                CManaChoiceBatch(g.orders).Execute(local.choices.get(), remote.choices.get());
        }
        return {results[0], results[1]};
    }
    static void AimOrders(CardGame& g) {
        g.orders.localPlayer = g.kernel.GetLocalPlayer();
        g.orders.otherPlayer = g.kernel.GetRemotePlayer();
        bool red = g.kernel.GetLocalPlayer() == g.Red();
        g.orders.squareAt = [&g, red](int x, int y, int side) {
            return OrderSquareAt(g.kernel.GetBoard(), {x, y}, side, red);
        };
    }

    // What the clients compare: every summary category as each sums its own
    // view of the board, and, unless left out, the shared draws.
    static std::string Summary(CardGame& g, bool draws = true) {
        SGameSentry scope(g.context);
        SGameSum_ sum(g.kernel.IsViewTurned());
        sum.Compute(g.kernel.GetBoard());
        sum.AddPlayers(g.kernel);
        std::string text = sum.TerseText();
        for (int category = 1; category < SGameSum_::kCategories; ++category)
            text += "\n" + sum.DetailText(category);
        if (draws)
            text += "\ndraws " + std::to_string(g.context.SharedRandomizer()->GetDrawCount());
        return text;
    }

    // The player's recruits at the structure: on the player's own client while
    // orders are entered, on the other when the turn's orders arrive.
    void Train(int side, CPoint town, int count, int kind = 0x1000) {
        for (int client : {side, 1 - side}) {
            CardGame& g = Client(client);
            SGameSentry scope(g.context);
            CRecruitFactory* factory = g.At(town.x, town.y)->GetFactory();
            ASSERT_TRUE(factory);
            for (int i = 0; i < count; ++i) {
                QVCreature* made = client == side
                                       ? factory->TrainBySlot(-1, 1, 1, kind)
                                       : CKernelTurnSteps::TrainRemoteRecruit(*factory, 1, kind);
                ASSERT_TRUE(made) << "client " << client;
            }
        }
    }

    CardGame red{4242, true};
    CardGame blue{4242, false};
};

// The clients' summary without the draw count: a reloaded game's draws are
// the session's, not the game's.
inline std::string SummaryWithoutDraws(CardGame& g) {
    struct Access : CardClients {
        using CardClients::Summary;
    };
    return Access::Summary(g, false);
}

} // namespace qvtest
