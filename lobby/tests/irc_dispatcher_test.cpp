/*
 * Puts the chat dispatcher through its work, partly alone and partly over a local connection to a
 * scripted peer. Incoming lines are written at the peer, or handed in through DeliverAs, and end
 * up in a recording agent that the tests then read; outgoing messages are read back from the lines
 * the peer collected. Delivery over the socket needs the event loop, so those tests pump until the
 * record has grown, while direct calls can be checked at once. An agent is a local that dies
 * before its dispatcher, so its handlers are taken out of the tables at the end of the test. The
 * pool, the listener and the installed dispatcher outlive a test and are put back as well.
 */
#include <gtest/gtest.h>

#include "carddata/server_host_pool.h"
#include "chat/irc_privmsg.h"
#include "chat/lobby_parsers.h"
#include "chat/reconn_agent.h"
#include "foundation/tests/test_log.h"
#include "lobby/disp_reconn.h"
#include "lobby/irc_dispatcher.h"
#include "lobby/tests/chat_peer.h"
#include "testsupport/event_wait.h"

using qvtest::ChatPeer;

namespace {

// The login is the same name that the tests pass to SetNicks as the client's own, so a chunk
// coming from it counts as an echo.
const XQ::SIrcAccount kAnn{"Ann", "ann", "pw-ann", ""};

// Records what reaches it. The word before the colon tells which handler ran, not what kind of
// message came, so a line that went to the wrong table shows up in the text.
class Agent : public XQ::JDispAgent {
public:
    explicit Agent(XQ::IDispatcher* d) : JDispAgent(d) {}
    void OnNum(const XQ::CIrcMessage& m) { got.push_back("num:" + m.Command()); }
    void OnOther(const XQ::CIrcMessage& m) { got.push_back("other:" + m.Command()); }
    void OnCmd(const XQ::CIrcMessage& m) { got.push_back("cmd:" + m.Command()); }
    void OnPriv(const XQ::CIrcPrivMsg& m) { got.push_back("priv:" + m.Arguments()); }
    // Messages pile up in games, but lines holds only the latest one, so it has to be checked
    // before another message arrives.
    void OnGame(const QVStringList& m, int from) {
        games.emplace_back(m.GetGmsgType(), from);
        lines = m.Lines();
    }
    std::vector<std::string> got;
    std::vector<std::pair<int, int>> games;
    std::vector<std::string> lines;
};

// With a condition that stays false this becomes a plain wait of ms milliseconds, which the tests
// use to let late lines arrive before they check that nothing more came.
bool Pump(const std::function<bool()>& until, int ms = 3000) {
    return qvtest::WaitUntil(until, ms);
}

// An online dispatcher against a scripted peer, in the game channel #gc1.
struct Online {
    // Declared before the dispatcher so that its address exists when Open runs, and so that it is
    // destroyed after the dispatcher has gone.
    ChatPeer peer;
    XQ::CIrcDispatcher d;
    // Waiting for the JOIN at the peer means that a test starts with the log-on finished and the
    // channel entered. The checks are EXPECT because the fatal ASSERT forms cannot be used in a
    // constructor.
    Online() {
        EXPECT_EQ(d.Open(peer.Address(), kAnn), 0);
        d.SetNicks("Ann", "bob");
        EXPECT_TRUE(d.JoinGameChannel("gc1"));
        EXPECT_TRUE(peer.WaitFor("JOIN #gc1"));
    }
    // A chunk line from a nick, as the server relays it (scrambled with
    // this client's key when asked).
    void Chunk(const std::string& nick, const std::string& chunk, bool scramble = true) {
        // The keyword G goes in front of the chunk, giving a body such as G_20_2__ and so on. An
        // empty key makes Compose write a clear PRIVMSG instead of a GMSG.
        XQ::CIrcPrivMsg r("#gc1", "", "G", chunk, scramble);
        peer.Write(":" + nick + "!u@h " + r.Compose(scramble ? peer.SessionKey() : "") + "\n");
    }
};

TEST(IrcDispatcher, OneHandlerPerKeyAndTheDispatchersOwnKeys) {
    XQ::CIrcDispatcher d;
    {
        Agent a(&d), b(&d);
        EXPECT_TRUE(d.RegisterServ(5, &a, XQ::AsMsgHandler(&Agent::OnNum)));
        // A taken key is refused to a second agent and stays with the first. Registering a null
        // agent frees it, and freeing a key that nobody holds returns false.
        EXPECT_FALSE(d.RegisterServ(5, &b, XQ::AsMsgHandler(&Agent::OnOther)));
        // These three keys are refused although nothing here registered them: the dispatcher needs
        // them for private and game messages. A null agent cannot free them either.
        EXPECT_FALSE(d.RegisterNick("PRIVMSG", &a, XQ::AsMsgHandler(&Agent::OnCmd)));
        EXPECT_FALSE(d.RegisterNick("GMSG", &a, XQ::AsMsgHandler(&Agent::OnCmd)));
        EXPECT_FALSE(d.RegisterPriv("G", &a, XQ::AsPrivHandler(&Agent::OnPriv)));
        EXPECT_FALSE(d.RegisterNick("PRIVMSG", nullptr, {}));
        EXPECT_TRUE(d.RegisterServ(5, nullptr, {}));
        EXPECT_FALSE(d.RegisterServ(5, nullptr, {}));
        EXPECT_TRUE(d.RegisterServ(5, &b, XQ::AsMsgHandler(&Agent::OnOther)));
        EXPECT_TRUE(d.RegisterServ(5, nullptr, {}));
    }
}

TEST(IrcDispatcher, LinesGoToTheirHandlersAndServerNoticesOnlyToNumericZero) {
    Online o;
    Agent a(&o.d);
    ASSERT_TRUE(o.d.RegisterServ(0, &a, XQ::AsMsgHandler(&Agent::OnNum)));
    ASSERT_TRUE(o.d.RegisterNick("NOTICE", &a, XQ::AsMsgHandler(&Agent::OnCmd)));
    ASSERT_TRUE(o.d.RegisterNick("JOIN", &a, XQ::AsMsgHandler(&Agent::OnCmd)));
    ASSERT_TRUE(o.d.RegisterPriv("CHAT", &a, XQ::AsPrivHandler(&Agent::OnPriv)));
    // The notice is from a server, so it goes to numeric 0 and not to the NOTICE entry of the nick
    // table, which would have recorded cmd:NOTICE. The private message is routed by the word
    // before the first underscore, and the handler gets the rest, "hello there".
    o.peer.Write(":srv NOTICE Ann :URGENT maintenance\n:bob!b@h JOIN :#gc1\n"
                 ":bob!b@h PRIVMSG Ann :CHAT_hello there\n");
    ASSERT_TRUE(Pump([&] { return a.got.size() == 3; }));
    EXPECT_EQ(a.got, (std::vector<std::string>{"num:NOTICE", "cmd:JOIN", "priv:hello there"}));
    // A reconnection announces itself as numeric 1.
    ASSERT_TRUE(o.d.RegisterServ(1, &a, XQ::AsMsgHandler(&Agent::OnNum)));
    o.d.OnRegisteredAgain();
    // The announcement carries a number but no command text, so nothing follows the colon. The
    // call delivers directly and needs no pumping.
    EXPECT_EQ(a.got.back(), "num:");
    o.d.RegisterServ(0, nullptr, {});
    o.d.RegisterServ(1, nullptr, {});
    o.d.RegisterNick("NOTICE", nullptr, {});
    o.d.RegisterNick("JOIN", nullptr, {});
    o.d.RegisterPriv("CHAT", nullptr, {});
}

TEST(IrcDispatcher, GameMessagesTravelScrambledAndComeBackWhole) {
    Online o;
    QVStringList m;
    m.SetGmsgTypeMultiLine(20);
    m.AddTail("orders*1*2");
    // 700 characters cannot fit in one IRC line, so the message has to be split into at least two
    // chunks.
    m.AddTail(std::string(700, 'q'));
    ASSERT_TRUE(o.d.SendGame(m, XQ::kSendOnly));
    ASSERT_TRUE(Pump([&] { return o.peer.Got("GMSG #gc1 :"); })) << o.peer.Lines().back();
    // The wait above ends with the first chunk; this one gives the rest time to arrive before they
    // are counted.
    Pump([&] { return false; }, 100);
    // The peer reads the chunks with the session key.
    XQ::CGmsgManager reader;
    int chunks = 0;
    for (const auto& line : o.peer.Lines()) {
        if (line.rfind("GMSG #gc1 :", 0) != 0) continue;
        ++chunks;
        // A client sends its lines without a prefix. One is put in front here, as the server would
        // do, so that the line parses as coming from a nick.
        XQ::CIrcPrivMsg pm(XQ::CIrcMessage(":Ann!a@h " + line), o.peer.SessionKey());
        ASSERT_TRUE(pm.Ok());
        ASSERT_NE(reader.AddChunk("Ann", pm.Body()), nullptr);
        // The server's prefix in front of a relayed chunk keeps it in a line.
        std::string relayed = ":Ann!ann@" + o.d.Source()->Logon().HostName() + " " + line;
        // An IRC line may have 512 bytes including CR and LF, which leaves 510 for the text.
        EXPECT_LE(relayed.size(), 510u);
        // The 2 takes off "G_", since the capacity counts only the chunk text behind the keyword.
        EXPECT_LE(static_cast<int>(pm.Body().size()) - 2, o.d.ChunkCapacity());
    }
    EXPECT_GE(chunks, 2);
    ASSERT_TRUE(reader.Front("Ann").IsReady());
    EXPECT_EQ(reader.Front("Ann").Lines(), m.Lines());
    // Each chunk sent stays in the buffer so that it can be sent again on request.
    EXPECT_EQ(o.d.Manager().BufferSize(), static_cast<std::size_t>(chunks));

    // Chunks from the opponent, scrambled by the server with Ann's key.
    Agent a(&o.d);
    ASSERT_TRUE(o.d.RegisterGmsg(20, &a, XQ::AsGmsgHandler(&Agent::OnGame)));
    ASSERT_TRUE(o.d.RegisterGmsg(30, &a, XQ::AsGmsgHandler(&Agent::OnGame)));
    o.Chunk("bob", "20_2__!0.0*1*0__first_");
    Pump([&] { return false; }, 100);
    EXPECT_TRUE(a.games.empty()); // not before the message is whole
    o.Chunk("bob", "20_1__!1.0*2*0__second_");
    ASSERT_TRUE(Pump([&] { return a.games.size() == 1; }));
    EXPECT_EQ(a.games[0], (std::pair<int, int>(20, 0)));
    EXPECT_EQ(a.lines, (std::vector<std::string>{"first", "second"}));
    // The own login in any letter case gives -1.
    o.Chunk("ANN", "20_0__!0.0*1*0__", false);
    ASSERT_TRUE(Pump([&] { return a.games.size() == 2; }));
    EXPECT_EQ(a.games[1], (std::pair<int, int>(20, -1)));
    // A type its sender may not send is dropped: 30 only from "#Quorvel",
    // 20 only from the opponent.
    o.Chunk("bob", "30_0__!0.0*0*0__");
    // All three lines use one connection and keep their order, so once the last one has been
    // delivered the first two have already been dealt with. The short wait that follows would
    // still catch a stray delivery.
    o.Chunk("carl", "20_0__!0.0*1*0__");
    o.Chunk("#Quorvel", "30_0__!0.0*0*0__");
    ASSERT_TRUE(Pump([&] { return a.games.size() == 3; }));
    Pump([&] { return false; }, 100);
    EXPECT_EQ(a.games.size(), 3u);
    EXPECT_EQ(a.games[2], (std::pair<int, int>(30, 0)));
    o.d.RegisterGmsg(20, nullptr, {});
    o.d.RegisterGmsg(30, nullptr, {});
}

// Only a message whose type is scrambled goes as GMSG under the session key;
// the others go as plain PRIVMSG lines, and the peer reads both.
TEST(IrcDispatcher, TheMessagesScrambleFlagDecidesHowItTravels) {
    Online o;
    // With an empty key a scrambled type would go in clear too, and the test would show nothing
    // about the flag.
    ASSERT_FALSE(o.peer.SessionKey().empty());
    QVStringList chat;
    chat.SetGmsgType(3);
    chat.AddTail("Ann*good+luck");
    QVStringList orders;
    orders.SetGmsgTypeMultiLine(20);
    orders.AddTail("0*1");
    ASSERT_TRUE(o.d.SendGame(chat, XQ::kSendOnly));
    ASSERT_TRUE(o.d.SendGame(orders, XQ::kSendOnly));
    // The orders are sent second, so their arrival means the chat line is already among the peer's
    // lines.
    ASSERT_TRUE(Pump([&] { return o.peer.Got("GMSG #gc1 :"); }));
    std::vector<std::string> sent;
    for (const auto& line : o.peer.Lines())
        if (line.rfind("GMSG ", 0) == 0 || line.rfind("PRIVMSG #gc1 ", 0) == 0) sent.push_back(line);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].rfind("PRIVMSG #gc1 :G_3_", 0), 0u) << sent[0];
    EXPECT_NE(sent[0].find("Ann*good+luck"), std::string::npos) << sent[0];
    EXPECT_EQ(sent[1].rfind("GMSG #gc1 :", 0), 0u) << sent[1];
    // The text of the orders must not be readable on the wire, whereas the chat text above is.
    EXPECT_EQ(sent[1].find("0*1"), std::string::npos) << sent[1];
    XQ::CIrcPrivMsg back(XQ::CIrcMessage(":Ann!a@h " + sent[1]), o.peer.SessionKey());
    ASSERT_TRUE(back.Ok());
    XQ::CGmsgManager reader;
    ASSERT_NE(reader.AddChunk("Ann", back.Body()), nullptr);
    EXPECT_EQ(reader.Front("Ann").Lines(), orders.Lines());
}

TEST(IrcDispatcher, SendModesAndDeliverAs) {
    qvtest::LogCapture log(5);
    XQ::CIrcDispatcher d;
    d.SetNicks("Ann", "bob");
    d.SetGameChannel("#gc1");
    Agent a(&d);
    ASSERT_TRUE(d.RegisterGmsg(30, &a, XQ::AsGmsgHandler(&Agent::OnGame)));
    // No connection: mode 1 still delivers locally with -1.
    EXPECT_FALSE(d.SendGame(QVStringList(30), XQ::kSendAndDeliver));
    ASSERT_EQ(a.games.size(), 1u);
    EXPECT_EQ(a.games[0], (std::pair<int, int>(30, -1)));
    // A mode that is neither of the two constants does nothing, not even the local delivery.
    EXPECT_FALSE(d.SendGame(QVStringList(30), 2));
    EXPECT_EQ(a.games.size(), 1u);

    // DeliverAs sends nothing and logs the chunk as received from the nick.
    qvtest::LogCapture delivered(5);
    d.DeliverAs("#Quorvel", QVStringList(30));
    ASSERT_EQ(a.games.size(), 2u);
    EXPECT_EQ(a.games[1], (std::pair<int, int>(30, 0)));
    // The target is the channel given to SetGameChannel. Type 30 takes no sequence number, so its
    // fields are all zero.
    EXPECT_TRUE(delivered.Has(":xqcomm IrcParse ::#Quorvel PRIVMSG #gc1 :G_30_0__!0.0*0*0__\n"));
    EXPECT_FALSE(delivered.Has("IrcSend"));
    d.RegisterGmsg(30, nullptr, {});

    // A raw line (type 0) delivered as from a nick reaches the command
    // table, logged as received.
    ASSERT_TRUE(d.RegisterNick("JOIN", &a, XQ::AsMsgHandler(&Agent::OnCmd)));
    QVStringList join(0);
    join.AddTail("JOIN #gc1");
    d.DeliverAs("Computer", join);
    EXPECT_EQ(a.got, (std::vector<std::string>{"cmd:JOIN"}));
    EXPECT_TRUE(delivered.Has("IrcParse ::Computer JOIN #gc1\n"));
    d.RegisterNick("JOIN", nullptr, {});
}

TEST(IrcDispatcher, AfterCloseOfflineWithoutKeyOrError) {
    Online o;
    EXPECT_TRUE(o.d.IsOnline());
    EXPECT_NE(o.d.SessionKey(), nullptr);
    std::string host;
    int port = 0;
    EXPECT_TRUE(o.d.PeerAddress(host, port));
    EXPECT_EQ(port, o.peer.Port());
    // Closing says goodbye in order, PART before QUIT, and leaves no error because it was asked
    // for. A second Close has nothing to end and returns false.
    EXPECT_TRUE(o.d.Close());
    ASSERT_TRUE(o.peer.WaitFor("PART #gc1"));
    ASSERT_TRUE(o.peer.WaitFor("QUIT"));
    EXPECT_FALSE(o.d.IsOnline());
    EXPECT_EQ(o.d.SessionKey(), nullptr);
    EXPECT_EQ(o.d.LastError(), "");
    EXPECT_FALSE(o.d.SendRaw("PRIVMSG x :y"));
    EXPECT_FALSE(o.d.Close());
}

TEST(IrcDispatcher, OpenByKindTriesAddressesInOrder) {
    XQ::ServerHostPool& pool = XQ::GetServerHostPool();
    const int kind = XQ::kLobbyServers;
    XQ::CIrcDispatcher d;
    pool.Clear(kind);
    // 2 means that the pool has no address to try.
    EXPECT_EQ(d.OpenByKind(kAnn, kind, ""), 2);

    int refusedPort;
    {
        // The listener is there only to obtain a port number. It closes at the end of the block,
        // so a connection to that port is then refused.
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        refusedPort = probe.serverPort();
    }
    {
        ChatPeer good;
        pool.Add(kind, "127.0.0.1:" + std::to_string(refusedPort));
        pool.Add(kind, "127.0.0.1:" + std::to_string(good.Port()));
        EXPECT_EQ(d.OpenByKind(kAnn, kind, ""), 0);
        EXPECT_TRUE(d.IsOnline());
        ASSERT_EQ(pool.List(kind).size(), 2u);
        // The address that worked has moved to the front, past the dead one that was added before
        // it, so a later attempt starts with it.
        EXPECT_EQ(pool.List(kind)[0].Port(), good.Port());
        d.Close();
    }
    {
        qvtest::SteppingClock clock(0);
        ChatPeer refusing, never;
        refusing.SetAnswer(":srv 464 Ann :no");
        pool.Clear(kind);
        pool.Add(kind, "127.0.0.1:" + std::to_string(refusing.Port()));
        pool.Add(kind, "127.0.0.1:" + std::to_string(never.Port()));
        // A server that answers and turns the log-on down ends the search with 1, unlike a refused
        // connection, which moves on to the next address. The second peer must therefore see no
        // line at all.
        EXPECT_EQ(d.OpenByKind(kAnn, kind, ""), 1);
        EXPECT_FALSE(never.Got("NICK"));
        Pump([&] { return false; }, 50);
        EXPECT_TRUE(never.Lines().empty());
    }
    // The pool is shared with other tests, so its default list is put back.
    pool.ResetToDefaults(kind);
}

// Starts out as waiting for the peer and stays so until the dispatcher itself calls
// SetWaiting(false).
class AwayListener : public XQ::SNull_Reconn_ {
public:
    bool IsWaiting() override { return waiting; }
    void SetWaiting(bool w) override { waiting = w; }
    bool waiting = true;
};

TEST(IrcDispatcher, WhileThePeerIsAwaySequencedChunksWaitForTheResend) {
    Online o;
    AwayListener away;
    XQ::SetDispReconn(&away);
    // Counts game chunks in both wire forms, scrambled and clear.
    auto chunksSent = [&] {
        int n = 0;
        for (const auto& l : o.peer.Lines())
            if (l.rfind("GMSG #gc1 :", 0) == 0 || l.rfind("PRIVMSG #gc1 :G_", 0) == 0) ++n;
        return n;
    };
    QVStringList orders;
    orders.SetGmsgTypeMultiLine(20);
    orders.AddTail("a");
    // True although nothing goes out: the chunk is numbered and buffered, and the resend will
    // carry it.
    EXPECT_TRUE(o.d.SendGame(orders, XQ::kSendOnly));           // held back
    EXPECT_TRUE(o.d.SendGame(QVStringList(30), XQ::kSendOnly)); // not sequenced: sent
    ASSERT_TRUE(Pump([&] { return chunksSent() == 1; }));
    // Only the held orders are buffered; the type 30 message took neither a place nor a number.
    EXPECT_EQ(o.d.Manager().BufferSize(), 1u);
    EXPECT_EQ(o.d.Manager().Counter(), 1);
    // Above the counter nothing is due; the listener stops waiting.
    EXPECT_EQ(o.d.ResendFrom(2), 0);
    EXPECT_FALSE(away.waiting);
    EXPECT_EQ(o.d.ResendFrom(1), 1);
    ASSERT_TRUE(Pump([&] { return chunksSent() == 2; }));
    // The peer acknowledged nothing yet (mark 0): everything from 1 again.
    QVStringList fromPeer(20);
    // Resending starts one above the peer's mark: 0 + 1 = 1, which is again the single chunk.
    fromPeer.SetMax(0);
    EXPECT_EQ(o.d.ResendUnacknowledged(fromPeer), 1);
    // The listener is a local, so the global pointer to it is cleared before the test returns.
    XQ::SetDispReconn(nullptr);
}

TEST(IrcDispatcher, ReconnectionNoticesReachTheListenerThroughTheRunsAgent) {
    struct Listener : XQ::SNull_Reconn_ {
        void PeerLost(const std::string& login, int seconds) override {
            lost.emplace_back(login, seconds);
        }
        void GameOver() override { ++over; }
        std::vector<std::pair<std::string, int>> lost;
        int over = 0;
    } listener;
    XQ::SetDispReconn(&listener);
    ASSERT_NE(XQ::CReconnAgent::Instance(), nullptr);
    EXPECT_EQ(XQ::CReconnAgent::Instance()->RegisteredWith(), &XQ::GetDispatcher());
    // The name has both a space and a plus sign, so a coding that confuses the two would be
    // noticed here and in the round trip below.
    XQ::Notify990("Ann Lee+x", 45);
    EXPECT_EQ(listener.lost, (std::vector<std::pair<std::string, int>>{{"Ann Lee+x", 45}}));
    XQ::Notify995();
    EXPECT_EQ(listener.over, 1);
    // The wire form reads back alike.
    std::string name;
    int seconds = 0;
    ASSERT_TRUE(XQ::Read990(XQ::Make990("Ann Lee+x", 45), name, seconds));
    EXPECT_EQ(name, "Ann Lee+x");
    EXPECT_EQ(seconds, 45);
    XQ::SetDispReconn(nullptr);
    // With no listener set, a stand-by object that is not waiting answers, so callers need no null
    // test.
    EXPECT_FALSE(XQ::GetDispReconn().IsWaiting());
}

} // namespace

namespace {

TEST(IrcDispatcher, StartUpInstallsTheDispatcher) {
    XQ::CIrcDispatcher& d = XQ::InstallIrcDispatcher();
    EXPECT_EQ(&XQ::GetDispatcher(), static_cast<XQ::IDispatcher*>(&d));
    EXPECT_FALSE(XQ::GetDispatcher().IsOnline());
    // Null brings back another dispatcher object, so GetDispatcher still has something to refer
    // to.
    XQ::SetDispatcher(nullptr);
    EXPECT_NE(&XQ::GetDispatcher(), static_cast<XQ::IDispatcher*>(&d));
}

} // namespace
