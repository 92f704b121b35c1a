/*
 * Exercises CGameDispatcher and the CGameLoopback that joins two of them. Agents enter their
 * handler tables on construction, keyed by message type, numeric, command or keyword; the first
 * agent to take a key keeps it, and an agent's end frees only its own keys. A handler is told the
 * side a message came from: -1 for the own side, 0 for the opponent or the server. Dispatchers and
 * links are declared before their agents, because the agents must end first.
 */
#include <gtest/gtest.h>

#include "chat/irc_message.h"
#include "chat/irc_privmsg.h"
#include "interfaces/game_context.h"
#include "kernel/agents/game_loopback.h"
#include "kernel/agents/game_messages.h"

namespace {

// An agent that records what reaches it.
class RecordingAgent : public XQ::JDispAgent {
public:
    explicit RecordingAgent(XQ::IDispatcher* d, std::vector<int> types) : XQ::JDispAgent(d) {
        for (int t : types) m_rows.push_back({t, XQ::AsGmsgHandler(&RecordingAgent::On)});
        // The count covers only rows that were accepted; a type already held by another agent is
        // left out.
        entered = RegisterGmsgs(m_rows);
    }
    void On(const QVStringList& m, int from) {
        got.emplace_back(m.GetGmsgType(), from);
        // Noted during the call, since the current game may be a different one, or none, by the
        // time a test looks.
        game = CurrentGame();
    }
    std::vector<std::pair<int, int>> got;
    CGameContext* game = nullptr;
    int entered = 0;

private:
    std::vector<XQ::SDispRegGmsg> m_rows;
};

QVStringList Msg(int type) {
    QVStringList m;
    m.SetGmsgType(type);
    return m;
}

TEST(GameDispatch, RegistrationIsOnePerTypeAndEndsWithTheAgent) {
    XQ::CGameDispatcher d;
    RecordingAgent first(&d, {20, 22});
    EXPECT_EQ(first.entered, 2);
    {
        RecordingAgent second(&d, {22, 23});
        EXPECT_EQ(second.entered, 1); // 22 stays with the first agent
        // Goes to the first agent, which is why the second ends up with 23 alone.
        d.DeliverLocal(Msg(22), -1);
        d.DeliverLocal(Msg(23), -1);
        EXPECT_EQ(second.got, (std::vector<std::pair<int, int>>{{23, -1}}));
    }
    // The second agent took only 23 away with it.
    EXPECT_FALSE(d.HasHandler(23));
    d.DeliverLocal(Msg(22), 0);
    d.DeliverLocal(Msg(99), 0); // no handler: nothing
    EXPECT_EQ(first.got, (std::vector<std::pair<int, int>>{{22, -1}, {22, 0}}));
}

// An agent with tables of line handlers: numerics, commands, keywords.
class LineAgent : public XQ::JDispAgent {
public:
    explicit LineAgent(XQ::IDispatcher* d) : XQ::JDispAgent(d) {
        // Static tables can serve every LineAgent because the rows name member functions, not
        // objects. Row 0 is where the NOTICE line lands; a numeric without a row of its own, such
        // as 366, does not fall back to it.
        static const XQ::SDispRegServ servs[] = {{353, XQ::AsMsgHandler(&LineAgent::On)},
                                                 {0, XQ::AsMsgHandler(&LineAgent::On)}};
        static const XQ::SDispRegNick nicks[] = {{"JOIN", XQ::AsMsgHandler(&LineAgent::On)}};
        static const XQ::SDispRegPriv privs[] = {{"CHAT", XQ::AsPrivHandler(&LineAgent::OnPriv)}};
        // 2 + 1 + 1 rows, so 4 when all keys are free and 0 when another agent holds them.
        entered = RegisterServs(servs) + RegisterNicks(nicks) + RegisterPrivs(privs);
    }
    void On(const XQ::CIrcMessage& m) { got.push_back(m.Command()); }
    void OnPriv(const XQ::CIrcPrivMsg& m) { got.push_back("CHAT " + m.Arguments()); }
    std::vector<std::string> got;
    int entered = 0;
};

TEST(GameDispatch, LineTablesTakeOneEntryPerKeyAndEndWithTheAgent) {
    XQ::CGameDispatcher d;
    LineAgent first(&d);
    EXPECT_EQ(first.entered, 4);
    {
        LineAgent second(&d); // every key is the first agent's
        EXPECT_EQ(second.entered, 0);
        d.RouteLine(XQ::CIrcMessage(":srv 353 me = #gc1 :a b"));
        d.RouteLine(XQ::CIrcMessage(":srv NOTICE me :hi"));
        d.RouteLine(XQ::CIrcMessage(":bob!b@h JOIN #gc1"));
        // The underscore parts the keyword from the rest: CHAT picks the handler and "hello"
        // arrives as its arguments.
        d.RoutePriv(XQ::CIrcPrivMsg(XQ::CIrcMessage(":bob!b@h PRIVMSG me :CHAT_hello"), ""));
        d.RouteLine(XQ::CIrcMessage(":srv 366 me #gc1 :end")); // nobody's: dropped
        EXPECT_TRUE(second.got.empty());
    }
    // The second agent's end removed none of the first's entries.
    EXPECT_TRUE(d.HasServ(353) && d.HasServ(0) && d.HasNick("JOIN"));
    EXPECT_EQ(first.got, (std::vector<std::string>{"353", "NOTICE", "JOIN", "CHAT hello"}));
    // A raw line delivered as from a nick is routed, nothing is sent.
    QVStringList join(0);
    // The text has no sender prefix of its own; the name is given beside it in DeliverAs.
    join.AddTail("JOIN #gc2");
    d.DeliverAs("Computer", join);
    // The last entry was "CHAT hello" before this, so a JOIN here must be the new line.
    EXPECT_EQ(first.got.back(), "JOIN");
}

TEST(GameDispatch, LineTablesAreFreedWhenTheAgentEnds) {
    XQ::CGameDispatcher d;
    { LineAgent agent(&d); }
    EXPECT_FALSE(d.HasServ(353) || d.HasServ(0) || d.HasNick("JOIN"));
    LineAgent again(&d);
    // All 4 rows are accepted again, which also covers the CHAT keyword that the check above
    // leaves out.
    EXPECT_EQ(again.entered, 4);
}

TEST(GameDispatch, SendModes) {
    XQ::CGameDispatcher d; // no transport
    RecordingAgent agent(&d, {20});
    // The return value speaks only of the wire, so without a transport it is false in each mode,
    // delivered locally or not.
    EXPECT_FALSE(d.SendGame(Msg(20), XQ::kSendOnly));
    EXPECT_TRUE(agent.got.empty());
    // Delivered locally even though nothing went out.
    EXPECT_FALSE(d.SendGame(Msg(20), XQ::kSendAndDeliver));
    EXPECT_FALSE(d.SendGame(Msg(20), 7));
    // Of the three sends only kSendAndDeliver left a copy; mode 7 delivers nothing.
    EXPECT_EQ(agent.got, (std::vector<std::pair<int, int>>{{20, -1}}));
}

// The type decides whose message it may be: 20 is taken from the opponent but not from the server,
// 30 the other way round. Neighbouring numbers can differ: 992 and 994 are the opponent's, 990 and
// 995 the server's. Nicks match in either letter case, and the third party Eve is refused even
// where Bob is accepted.
TEST(GameDispatch, SendersAreCheckedByType) {
    struct Case {
        int type;
        const char* sender;
        bool accepted;
    } cases[] = {
        {20, "Bob", true},        {20, "BOB", true},      {20, "#Quorvel", false},
        {20, "Eve", false},       {4, "Eve", false},      {7, "Bob", true},
        {8, "#quorvel", false},   {25, "Bob", true},      {40, "#Quorvel", false},
        {52, "Bob", true},        {30, "#Quorvel", true}, {30, "Bob", false},
        {60, "Bob", false},       {61, "#Quorvel", true}, {70, "#Quorvel", true},
        {80, "Bob", false},       {80, "#Quorvel", true}, {990, "#Quorvel", true},
        {992, "Bob", true},       {992, "Eve", false},    {990, "Bob", false},
        {991, "Bob", false},      {995, "Bob", false},    {995, "#Quorvel", true},
        {993, "#Quorvel", false}, {994, "Bob", true},
    };
    for (const Case& c : cases) {
        XQ::CGameDispatcher d;
        // The own nick comes first, the opponent's second.
        d.SetNicks("Ann", "Bob");
        RecordingAgent agent(&d, {c.type});
        EXPECT_EQ(d.ReceiveFrom(c.sender, Msg(c.type)), c.accepted) << c.type << " " << c.sender;
        EXPECT_EQ(agent.got.size(), c.accepted ? 1u : 0u);
        if (c.accepted) {
            EXPECT_EQ(agent.got[0].second, 0);
        }
    }
    // The own nick is the own side, whatever the type.
    XQ::CGameDispatcher d;
    d.SetNicks("Ann", "Bob");
    RecordingAgent agent(&d, {30});
    // Type 30 was refused from Bob above, yet it passes under the own nick and arrives as -1.
    EXPECT_TRUE(d.ReceiveFrom("ann", Msg(30)));
    EXPECT_EQ(agent.got, (std::vector<std::pair<int, int>>{{30, -1}}));
    // Without an opponent's nick no opponent message is taken.
    XQ::CGameDispatcher blind;
    RecordingAgent blindAgent(&blind, {20});
    EXPECT_FALSE(blind.ReceiveFrom("Bob", Msg(20)));
}

TEST(GameLoopback, JoinsTwoGamesOnAChannel) {
    CGameContext redGame("red"), blueGame("blue");
    CGameLoopback link("Ann", "Bob");
    // Ties each endpoint to its game, so that a pumped message is handled with the receiver's game
    // current.
    link.SetContext(0, &redGame);
    link.SetContext(1, &blueGame);
    RecordingAgent red(&link.Endpoint(0), {20, 30});
    RecordingAgent blue(&link.Endpoint(1), {20, 30});
    std::vector<std::string> serverSaw;
    link.SetServer([&](const CGameLoopback::SInFlight& m) {
        serverSaw.push_back(m.sender + ">" + m.target + ":" +
                            std::to_string(m.message.GetGmsgType()));
    });

    // Without a named target the message goes to the channel, which the server's record shows as
    // #gc1.
    EXPECT_TRUE(link.Endpoint(0).SendGame(Msg(20), XQ::kSendAndDeliver));
    // The own copy at once, the peer's when the link is pumped.
    EXPECT_EQ(red.got, (std::vector<std::pair<int, int>>{{20, -1}}));
    EXPECT_TRUE(blue.got.empty());
    // Two deliveries for one message: blue's copy and the server's.
    EXPECT_EQ(link.Pump(), 2);
    EXPECT_EQ(blue.got, (std::vector<std::pair<int, int>>{{20, 0}}));
    EXPECT_EQ(blue.game, &blueGame);
    EXPECT_EQ(serverSaw, (std::vector<std::string>{"Ann>#gc1:20"}));

    // To the server only; then the server speaks to both.
    EXPECT_TRUE(link.Endpoint(1).SendGameTo(Msg(11), "#Quorvel", XQ::kSendOnly));
    link.ServerSend(Msg(30));
    link.Pump();
    EXPECT_EQ(serverSaw.back(), "Bob>#Quorvel:11");
    // A server message arrives as 0, just as a peer's does; the number alone does not tell them
    // apart.
    EXPECT_EQ(red.got.back(), std::make_pair(30, 0));
    EXPECT_EQ(blue.got.back(), std::make_pair(30, 0));
    EXPECT_EQ(red.game, &redGame);

    // A peer posing as the server is refused.
    QVStringList ready = Msg(30);
    // Sending succeeds, because the check is made by the receiver when the link is pumped: type 30
    // is not accepted from Bob.
    EXPECT_TRUE(link.Endpoint(1).SendGameTo(ready, "Ann", XQ::kSendOnly));
    std::size_t before = red.got.size();
    link.Pump();
    EXPECT_EQ(red.got.size(), before);

    // Cut: nothing goes out, the local delivery still happens.
    link.SetConnected(false);
    EXPECT_FALSE(link.Endpoint(0).SendGame(Msg(20), XQ::kSendAndDeliver));
    EXPECT_EQ(red.got.back(), std::make_pair(20, -1));
    // A message refused while cut is not queued for later.
    EXPECT_TRUE(link.IsIdle());
    EXPECT_FALSE(link.Endpoint(0).SendGameTo(Msg(20), "Nobody", XQ::kSendOnly));
}

// DeliverAs takes effect at once, without a pump, but under the same sender check: 60 is accepted
// from the server and refused from Bob, so two of the three arrive. The link stays idle because
// nothing was put on it.
TEST(GameLoopback, DeliverAsIsLocalAndChecked) {
    CGameLoopback link("Ann", "Bob");
    RecordingAgent red(&link.Endpoint(0), {20, 60});
    link.Endpoint(0).DeliverAs("Bob", Msg(20));
    link.Endpoint(0).DeliverAs("#Quorvel", Msg(60));
    link.Endpoint(0).DeliverAs("Bob", Msg(60));
    EXPECT_EQ(red.got, (std::vector<std::pair<int, int>>{{20, 0}, {60, 0}}));
    EXPECT_TRUE(link.IsIdle());
}

} // namespace
