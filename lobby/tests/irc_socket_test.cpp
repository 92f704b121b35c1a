/*
 * Drives XQ::CIrcSource through log-on, sending, reconnection and release, with a scripted
 * ChatPeer at the other end where a connection has to succeed. Received lines reach Sink, which
 * keeps their trailing text and can run a hook from inside the delivery, while connection and send
 * reports reach Watcher. Delivery depends on running events, so tests wait through Pump for a
 * condition before they compare. Wherever a test has a peer or a watcher, Source is declared after
 * it and so is torn down first.
 */
#include <gtest/gtest.h>

#include <QEventLoop>
#include <QTimer>

#include <memory>

#include "foundation/name_tables.h"
#include "foundation/settings.h"
#include "foundation/tests/test_log.h"
#include "lobby/irc_reconn.h"
#include "lobby/irc_socket.h"
#include "lobby/tests/chat_peer.h"
#include "platform/message_box.h"
#include "testsupport/event_wait.h"

using qvtest::ChatPeer;

namespace {

// The first field comes out in the NICK line and the second in USER. The third is distinctive
// enough to search the log for.
const XQ::SIrcAccount kAnn{"Ann", "ann", "pw-ann", "hi"};

// Records what the socket delivers; a line's hook runs inside its delivery.
class Sink : public XQ::IIrcSink {
public:
    void OnIrcLine(const XQ::CIrcMessage& line) override {
        lines.push_back(line.Trailing());
        // The line is stored before its hook runs, so a hook finds its own line already in
        // `lines`.
        auto it = hooks.find(line.Trailing());
        if (it != hooks.end()) it->second();
    }
    void OnRegisteredAgain() override { ++registeredAgain; }
    bool Has(const std::string& t) const {
        return std::find(lines.begin(), lines.end(), t) != lines.end();
    }
    std::vector<std::string> lines;
    std::map<std::string, std::function<void()>> hooks;
    int registeredAgain = 0;
};

// Records the socket's reports.
class Watcher : public ChatSocketWatcher {
public:
    // Registration is global and the destructor clears it instead of restoring an earlier watcher,
    // so two of them must not overlap.
    Watcher() { SetSocketWatcher(this); }
    ~Watcher() override { SetSocketWatcher(nullptr); }
    void Enable(bool e) override { enabled = e; }
    void ConnectionLost(XQ::CIrcSocket&) override { ++lost; }
    void SocketError(XQ::CIrcSocket&, const std::string& where, unsigned) override {
        errors.push_back(where);
    }
    void SendError(XQ::CIrcSocket&, const std::string& line, unsigned code) override {
        sendErrors.emplace_back(line, code);
    }
    void IrcError(XQ::CIrcSocket&, const std::string&, const std::string&) override {}
    bool enabled = false;
    int lost = 0;
    std::vector<std::string> errors;
    std::vector<std::pair<std::string, unsigned>> sendErrors;
};

// A socket the test owns until it releases it.
struct Source {
    Sink sink;
    XQ::CIrcSource* source = new XQ::CIrcSource(0, &sink);
    bool destroyed = false;
    Source() {
        // The callback keeps `this`, so a Source must stay where it was built and not be copied or
        // moved.
        source->SetOnDestroyed([this] { destroyed = true; });
    }
    // Once a test's own release has led to destruction, the flag prevents a second Release(). This
    // runs before the members go, so the callback can still set `destroyed`.
    ~Source() {
        if (!destroyed) source->Release();
    }
};

// The result tells whether the condition came true in time. A condition that stays false makes
// this a fixed wait, used to show that something does not arrive.
bool Pump(const std::function<bool()>& until, int ms = 3000) {
    return qvtest::WaitUntil(until, ms);
}

// A modal box's nested loop: runs until `until` or 3 s.
void ModalBox(const std::function<bool()>& until) {
    Pump(until);
}

TEST(IrcSocket, LogsOnAgainstAScriptedPeerAndAnswersPingOnline) {
    qvtest::LogCapture log(7);
    Watcher watcher;
    ChatPeer peer;
    Source s;
    ASSERT_EQ(s.source->ConnectAndLogOn(peer.Address(), kAnn), 0) << s.source->ErrorText();
    EXPECT_TRUE(s.source->IsOnline());
    EXPECT_TRUE(watcher.enabled);
    EXPECT_EQ(std::string(s.source->SessionKey()), peer.SessionKey());
    // The test has sent no PING yet, so this PONG belongs to the log-on itself.
    ASSERT_TRUE(peer.Got("PONG :"));
    ASSERT_TRUE(peer.Got("PASS :"));
    ASSERT_TRUE(peer.Got("USER ann@somewhere "));
    // The PASS line is on the wire but in no log line.
    std::string pass;
    // Takes the argument as it went out, after the six characters of "PASS :". The log is searched
    // for it as well as for the configured password, so the check holds whether or not the two are
    // the same text.
    for (const auto& l : peer.Lines())
        if (l.rfind("PASS :", 0) == 0) pass = l.substr(6);
    std::string text = log.Text();
    EXPECT_NE(text.find("IrcSend :NICK Ann :"), std::string::npos);
    EXPECT_NE(text.find("IrcSend :USER ann@somewhere"), std::string::npos);
    EXPECT_EQ(text.find("PASS"), std::string::npos);
    EXPECT_EQ(text.find(pass), std::string::npos);
    EXPECT_EQ(text.find("pw-ann"), std::string::npos);

    peer.Write("PING :tok en 7\r\n");
    ASSERT_TRUE(peer.WaitFor("PONG :tok en 7"));
    peer.Write("PING\n"); // shorter than "PING :": an empty token
    ASSERT_TRUE(peer.WaitFor("PONG :"));
}

TEST(IrcSocket, LinesSplitOverReceivesComeOutWholeWithEitherLineEnd) {
    ChatPeer peer;
    Source s;
    ASSERT_EQ(s.source->ConnectAndLogOn(peer.Address(), kAnn), 0);
    peer.Write(":bob!u@h PRIVMSG Ann :hel");
    // The first write ends inside a word with no LF, so even after 100 ms of events nothing may
    // have been delivered.
    Pump([&] { return false; }, 100);
    EXPECT_TRUE(s.sink.lines.empty());
    peer.Write("lo there\r\n:bob!u@h PRIVMSG Ann :second\n");
    ASSERT_TRUE(Pump([&] { return s.sink.lines.size() == 2; }));
    EXPECT_EQ(s.sink.lines, (std::vector<std::string>{"hello there", "second"}));
}

TEST(IrcSocket, UrgentLinesOvertakeWhileAHandlerHoldsABoxUp) {
    ChatPeer peer;
    Source s;
    ASSERT_EQ(s.source->ConnectAndLogOn(peer.Address(), kAnn), 0);
    std::vector<std::string> duringBox;
    s.sink.hooks["box"] = [&] {
        // Three of these four lines may pass the blocked handler: KILL, NOTICE and the PRIVMSG
        // marked URGENT. "plain" was sent first but has to wait until the handler returns.
        peer.Write(":bob!u@h PRIVMSG Ann :plain\n:srv KILL Ann :bye\n"
                   ":srv NOTICE Ann :note\n:bob!u@h PRIVMSG Ann :URGENT now\n");
        // Four entries are "box" itself plus the three overtaking lines, so the box stays up until
        // all of those are in.
        ModalBox([&] { return s.sink.lines.size() >= 4; });
        Pump([&] { return false; }, 100); // the plain line has every chance to slip through
        duringBox = s.sink.lines;
    };
    peer.Write(":bob!u@h PRIVMSG Ann :box\n");
    ASSERT_TRUE(Pump([&] { return s.sink.Has("plain"); }));
    // The overtaking lines keep their order among themselves, and the word URGENT is gone from the
    // delivered text.
    EXPECT_EQ(duringBox, (std::vector<std::string>{"box", "bye", "note", "now"}));
    EXPECT_EQ(s.sink.lines.back(), "plain");

    // Within one receive an urgent line comes before the plain ones before it.
    s.sink.lines.clear();
    peer.Write(":bob!u@h PRIVMSG Ann :first\n:bob!u@h PRIVMSG Ann :URGENT second\n");
    ASSERT_TRUE(Pump([&] { return s.sink.lines.size() == 2; }));
    EXPECT_EQ(s.sink.lines, (std::vector<std::string>{"second", "first"}));
}

TEST(IrcSocket, ABadTokenRunsTheWaitOutWithTheIncompatibilityText) {
    ChatPeer peer;
    peer.SetBadToken(true);
    Source s;
    // The wait's time is up once the token has been read.
    qvtest::ClockPastWhen clock([&] { return !s.source->ErrorText().empty(); });
    EXPECT_EQ(s.source->ConnectAndLogOn(peer.Address(), kAnn), 1);
    EXPECT_EQ(s.source->ErrorText(),
              "Your client is incompatible with this server. Please download an updated version.");
    // The state stays at registering, unlike the refusals in the next test, which move it on. Only
    // the error text tells what happened.
    EXPECT_EQ(s.source->State(), XQ::kIrcRegistering);
    // The log-on goes no further than the token: no answer to it and no credentials reach the
    // peer.
    EXPECT_FALSE(peer.Got("PONG"));
    EXPECT_FALSE(peer.Got("PASS"));
    EXPECT_FALSE(peer.Got("USER"));
}

TEST(IrcSocket, RefusalsEndTheWaitEarlyWithTheirTexts) {
    struct Case {
        const char* answer;
        int state;
        const char* text;
    } cases[] = {
        {":srv 464 Ann :no", XQ::kIrcBadPassword,
         "Incorrect password. Please check your spelling and try again. Note: Your password is "
         "case-sensitive."},
        {":srv 468 Ann :no", XQ::kIrcBadPassword,
         "Your login doesn't exist on this server. Please check your spelling and try again."},
        {":srv 433 Ann :no", XQ::kIrcConnectionFailed,
         "Login `Ann` is already in use. Please wait a couple of minutes, then try again."},
        {":srv 432 Ann :no", XQ::kIrcConnectionFailed, "Ann is an invalid user name."},
    };
    // Peer and source are new for each row, so no state or error text carries over from the row
    // before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        // A clock that never moves: only the reply can end the wait.
        qvtest::SteppingClock clock(0);
        ChatPeer peer;
        peer.SetAnswer(c.answer);
        Source s;
        // All four refusals return 1, so a caller has to tell them apart by state and text.
        EXPECT_EQ(s.source->ConnectAndLogOn(peer.Address(), kAnn), 1);
        EXPECT_EQ(s.source->State(), c.state);
        EXPECT_EQ(s.source->ErrorText(), c.text);
    }
}

TEST(IrcSocket, ConnectFailuresMapOntoTheResults) {
    int port;
    {
        // Port 0 lets the system pick a free port. The probe closes at the end of the block, which
        // leaves a port number where a connection should be refused.
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        port = probe.serverPort();
    }
    Source refused;
    EXPECT_EQ(refused.source->ConnectTo(XQ::ServerAddress("127.0.0.1:" + std::to_string(port), 0)),
              3);
    EXPECT_EQ(refused.source->State(), XQ::kIrcConnectionFailed);
    Source unknown;
    // The .invalid domain is reserved and never resolves, so this fails at the name lookup and
    // gives 1, where the refused connection gave 3.
    EXPECT_EQ(unknown.source->ConnectTo(XQ::ServerAddress("no-such-host.invalid:6667", 0)), 1);
}

TEST(IrcSocket, SendWhileClosedFailsAndReportsCodeZero) {
    Watcher watcher;
    Source s;
    EXPECT_FALSE(s.source->Send("PRIVMSG x :y"));
    ASSERT_EQ(watcher.sendErrors.size(), 1u);
    EXPECT_EQ(watcher.sendErrors[0], (std::pair<std::string, unsigned>("PRIVMSG x :y", 0)));
    // A PASS line is reported by its command alone, so its argument does not reach the watcher.
    EXPECT_FALSE(s.source->Send("PASS :secret"));
    EXPECT_EQ(watcher.sendErrors[1].first, "PASS");
}

TEST(IrcSocket, AReleasedSourceIsDeletedWhenItsDeliveryReturns) {
    ChatPeer peer;
    Source s;
    ASSERT_EQ(s.source->ConnectAndLogOn(peer.Address(), kAnn), 0);
    // Starts as true so that a hook that never ran fails the check below.
    bool destroyedInside = true;
    s.sink.hooks["release"] = [&] {
        s.source->Release();
        destroyedInside = s.destroyed;
    };
    // Both lines go out in one write. The release in the first must also stop the second from
    // being delivered.
    peer.Write(":bob!u@h PRIVMSG Ann :release\n:bob!u@h PRIVMSG Ann :never\n");
    ASSERT_TRUE(Pump([&] { return s.destroyed; }));
    EXPECT_FALSE(destroyedInside);
    EXPECT_FALSE(s.sink.Has("never"));
}

TEST(IrcSocket, AnOverlongLineClosesTheConnectionAsBroken) {
    qvtest::LogCapture log(2);
    Watcher watcher;
    ChatPeer peer;
    Source s;
    ASSERT_EQ(s.source->ConnectAndLogOn(peer.Address(), kAnn), 0);
    // There is no line end here, so the limit has to apply to an unfinished line, not just to
    // complete ones.
    peer.Write(std::string(XQ::kIrcMaxReceivedLine + 10, 'x'));
    ASSERT_TRUE(Pump([&] { return s.source->State() == XQ::kIrcBroken; }));
    EXPECT_EQ(watcher.lost, 1);
    EXPECT_TRUE(log.Has("Received a line longer than"));
}

TEST(IrcSocket, QuitAndErrorLines) {
    Watcher watcher;
    ChatPeer peer;
    Source s;
    ASSERT_EQ(s.source->ConnectAndLogOn(peer.Address(), kAnn), 0);
    peer.Write("ERROR :Closing link\n");
    ASSERT_TRUE(Pump([&] { return s.source->State() == XQ::kIrcBroken; }));
    EXPECT_GE(watcher.lost, 1);
    // RI() takes no account, so the NICK compared below must come from what the first log-on left
    // in the source.
    ASSERT_EQ(s.source->RI(), 0);
    EXPECT_EQ(s.sink.registeredAgain, 1);
    // The reconnection sent the same NICK as the first log-on.
    std::vector<std::string> nicks;
    for (const auto& l : peer.Lines())
        if (l.rfind("NICK ", 0) == 0) nicks.push_back(l);
    // The peer's list spans both connections: one NICK from each.
    ASSERT_EQ(nicks.size(), 2u);
    EXPECT_EQ(nicks[0], nicks[1]);
    EXPECT_TRUE(s.source->Quit());
    // Quit() ends the log-on but leaves the state at connected, and the watcher is told to
    // disable.
    EXPECT_EQ(s.source->State(), XQ::kIrcConnected);
    EXPECT_FALSE(watcher.enabled);
    ASSERT_TRUE(peer.WaitFor("QUIT"));
}

} // namespace

namespace {

TEST(IrcSocket, TheFirstQuiesceBracketLogsNameDeltaAndDepth) {
    ChatPeer peer;
    Source s;
    qvtest::LogCapture log(5);
    ASSERT_EQ(s.source->ConnectAndLogOn(peer.Address(), kAnn), 0);
    const std::string text = log.Text();
    const std::size_t first = text.find("CIS::Q(");
    ASSERT_NE(first, std::string::npos) << text;
    // The 23 characters are the whole log line with its LF. The delta takes two columns, so 1
    // appears as " 1" and lines up with "-1".
    EXPECT_EQ(text.substr(first, 23), "CIS::Q( 1) to depth 1.\n") << text.substr(first, 40);
    EXPECT_NE(text.find("CIS::Q(-1) to depth 0."), std::string::npos);
}

// A release asked for while the message of the day is up waits for the
// receive step that showed it; the rest of its chunk is not delivered.
TEST(IrcSocket, AReleaseDuringTheMessageOfTheDayWaitsForItsReceiveStep) {
    ChatPeer peer;
    Source s;
    ASSERT_EQ(s.source->ConnectAndLogOn(peer.Address(), kAnn), 0);
    SRegistry(nullptr, "Options").WriteString("MessageOfTheDay", "on");
    qvplatform::SetHeadlessMode(1);
    bool destroyedInBox = true;
    bool boxShown = false;
    qvplatform::SetScriptedBoxHook([&](const qvplatform::ShownBox& box) {
        // The hook sees other boxes too, and only this title counts.
        if (box.title != "Message of the Day") return;
        boxShown = true;
        // The leading "-" and the trailing "~~ " are dropped, the two 372 texts are joined by CR
        // LF, and the 375 text is left out.
        EXPECT_EQ(box.text, "Hello\r\nmages");
        s.source->Release();
        // Gives a destruction that comes too early the chance to show while the box is still up.
        Pump([] { return false; }, 50); // nested steps may run
        destroyedInBox = s.destroyed;
    });
    peer.Write(":srv 375 Ann :- motd\n:srv 372 Ann :-Hello~~ \n:srv 372 Ann :-mages\n"
               ":srv 376 Ann :End\n:bob!u@h PRIVMSG Ann :after\n");
    // EXPECT rather than ASSERT, so that the clean-up below runs even when the wait fails.
    EXPECT_TRUE(Pump([&] { return s.destroyed; }));
    // The hook refers to locals of this test and must be gone before they are. Headless mode and
    // the option would outlast the test as well.
    qvplatform::SetScriptedBoxHook({});
    qvplatform::SetHeadlessMode(-1);
    SRegistry(nullptr, "Options").WriteString("MessageOfTheDay", "once");
    EXPECT_TRUE(boxShown);
    EXPECT_FALSE(destroyedInBox);
    EXPECT_FALSE(s.sink.Has("after"));
}

} // namespace
