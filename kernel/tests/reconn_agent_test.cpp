#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chat/disp_reconn.h"
#include "chat/reconn_agent.h"

namespace {

// A dispatcher that keeps what it sent and the marks it resent from.
struct Wire : XQ::CGameDispatcher {
    bool SendGameTo(const QVStringList& message, const std::string&, int) override {
        sent.push_back(message.GetGmsgType());
        return true;
    }
    int ResendUnacknowledged(const QVStringList& fromPeer) override {
        resentFrom.push_back(fromPeer.GetMax() + 1);
        return 0;
    }
    std::vector<int> sent;
    std::vector<int> resentFrom;
};

struct Listener : XQ::SNull_Reconn_ {
    void PeerLost(const std::string& login, int seconds) override {
        calls.push_back("lost " + login + " " + std::to_string(seconds));
    }
    void WaitExpired() override { calls.push_back("expired"); }
    void PeerBack() override { calls.push_back("back"); }
    void GameOver() override { calls.push_back("over"); }
    std::vector<std::string> calls;
};

// The wire installed with Ann against Bob, and a listener.
struct Installed {
    Installed() {
        wire.SetNicks("Ann", "Bob");
        XQ::SetDispatcher(&wire);
        XQ::SetDispReconn(&listener);
    }
    ~Installed() {
        XQ::SetDispReconn(nullptr);
        XQ::SetDispatcher(nullptr);
    }
    Wire wire;
    Listener listener;
};

QVStringList Marked(int type, int mark) {
    QVStringList m(type);
    m.SetMax(mark);
    return m;
}

TEST(ReconnAgent, FollowsTheInstalledDispatcherAndComesBackWhenItGoes) {
    XQ::CReconnAgent* agent = XQ::CReconnAgent::Instance();
    ASSERT_NE(agent, nullptr);
    XQ::IDispatcher* fallback = &XQ::GetDispatcher();
    EXPECT_EQ(agent->RegisteredWith(), fallback);
    {
        Wire wire;
        XQ::SetDispatcher(&wire);
        EXPECT_EQ(agent->RegisteredWith(), &wire);
        for (int type = 990; type <= 995; ++type) EXPECT_TRUE(wire.HasHandler(type)) << type;
        EXPECT_FALSE(fallback == &XQ::GetDispatcher());
        // Destroyed while installed: nothing routes to it afterwards.
    }
    EXPECT_EQ(&XQ::GetDispatcher(), fallback);
    EXPECT_EQ(agent->RegisteredWith(), fallback);
}

TEST(ReconnAgent, HandshakeResendsFromThePeersMarkAndAnswers) {
    Installed in;
    // 992 from the peer: the listener hears it is back, this side resends
    // what the peer missed and answers 993.
    EXPECT_TRUE(in.wire.ReceiveFrom("Bob", Marked(992, 4)));
    EXPECT_EQ(in.listener.calls, (std::vector<std::string>{"back"}));
    EXPECT_EQ(in.wire.resentFrom, (std::vector<int>{5}));
    EXPECT_EQ(in.wire.sent, (std::vector<int>{993}));
    // 993: resend from its mark + 1, then 994; 994 does nothing.
    EXPECT_TRUE(in.wire.ReceiveFrom("Bob", Marked(993, 7)));
    EXPECT_EQ(in.wire.resentFrom, (std::vector<int>{5, 8}));
    EXPECT_EQ(in.wire.sent, (std::vector<int>{993, 994}));
    EXPECT_TRUE(in.wire.ReceiveFrom("Bob", Marked(994, 9)));
    EXPECT_EQ(in.wire.sent, (std::vector<int>{993, 994}));
    EXPECT_EQ(in.wire.resentFrom.size(), 2u);
    EXPECT_EQ(in.listener.calls.size(), 1u);
}

TEST(ReconnAgent, LocalNoticesReachTheListenerAndTheOpponentCannotForgeThem) {
    Installed in;
    QVStringList lost(990);
    lost.AddTail("Bob+Lee*90");
    // Over the wire from the opponent's nick: refused, the dialog stays shut.
    EXPECT_FALSE(in.wire.ReceiveFrom("Bob", lost));
    EXPECT_FALSE(in.wire.ReceiveFrom("Bob", QVStringList(991)));
    EXPECT_FALSE(in.wire.ReceiveFrom("Bob", QVStringList(995)));
    EXPECT_TRUE(in.listener.calls.empty());
    // The handshake is the opponent's alone.
    EXPECT_FALSE(in.wire.ReceiveFrom("#Quorvel", QVStringList(992)));
    EXPECT_TRUE(in.wire.sent.empty());
    // Delivered locally as from the game server.
    in.wire.DeliverAs(XQ::GameServerNick(), lost);
    in.wire.DeliverAs(XQ::GameServerNick(), QVStringList(991));
    in.wire.DeliverAs(XQ::GameServerNick(), QVStringList(995));
    // A body without its "*" changes nothing.
    QVStringList broken(990);
    broken.AddTail("Bob");
    in.wire.DeliverAs(XQ::GameServerNick(), broken);
    EXPECT_EQ(in.listener.calls, (std::vector<std::string>{"lost Bob Lee 90", "expired", "over"}));
}

TEST(ReconnAgent, WithoutAListenerTheHandshakeIsStillAnswered) {
    Wire wire;
    wire.SetNicks("Ann", "Bob");
    XQ::SetDispatcher(&wire);
    EXPECT_TRUE(wire.ReceiveFrom("Bob", Marked(993, 0)));
    EXPECT_EQ(wire.resentFrom, (std::vector<int>{1}));
    EXPECT_EQ(wire.sent, (std::vector<int>{994}));
    XQ::SetDispatcher(nullptr);
}

} // namespace
