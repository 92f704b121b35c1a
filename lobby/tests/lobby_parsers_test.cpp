// The lobby's text parsers with fake sinks: notices and kills, the test
// commands and their game messages, the "#?" billboard, the spaces test.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "chat/irc_message.h"
#include "chat/irc_privmsg.h"
#include "chat/lobby_parsers.h"
#include "foundation/name_tables.h"
#include "foundation/settings.h"
#include "foundation/version_info.h"
#include "lobby/irc_reconn.h"
#include "platform/message_box.h"

namespace {

using XQ::CIrcMessage;
using Lines = std::vector<std::pair<std::string, std::string>>;

// Flattens the three callbacks into one ordered list of strings, so a case can check the order as
// well as the content: kind 3 must give "line Shutdown|now" before "close".
struct NoticeSink : XQ::IParseNotice {
    std::vector<std::string> events;
    void ShowNotice(const std::string& title, const std::string& text) override {
        events.push_back("line " + title + "|" + text);
    }
    void LeaveLobby() override { events.push_back("leave"); }
    void CloseApplication() override { events.push_back("close"); }
};

// A dispatcher that only routes what a test delivers.
struct Routes : XQ::CGameDispatcher {
    // Reports success without sending anything, so a caller sees its line as delivered.
    bool TransmitLine(const std::string&) override { return true; }
};

// Records the reconnection switch.
struct Watcher : ChatSocketWatcher {
    std::vector<bool> enabled;
    // The watcher is registered globally, so it lives for one case only; the destructor puts null
    // back, or the next lost connection would call a dead object.
    Watcher() { SetSocketWatcher(this); }
    ~Watcher() override { SetSocketWatcher(nullptr); }
    void Enable(bool e) override { enabled.push_back(e); }
    void ConnectionLost(XQ::CIrcSocket&) override {}
    void SocketError(XQ::CIrcSocket&, const std::string&, unsigned) override {}
    void SendError(XQ::CIrcSocket&, const std::string&, unsigned) override {}
    void IrcError(XQ::CIrcSocket&, const std::string&, const std::string&) override {}
};

struct Boxes {
    Boxes() {
        // The list of shown boxes outlives this object, so it is emptied at both ends; otherwise a
        // box from one case would be counted in the next.
        qvplatform::SetHeadlessMode(1);
        qvplatform::ClearShownBoxes();
    }
    ~Boxes() {
        qvplatform::ClearShownBoxes();
        qvplatform::SetHeadlessMode(-1);
    }
    std::vector<std::string> Texts() const {
        std::vector<std::string> out;
        for (const auto& b : qvplatform::ShownBoxes()) out.push_back(b.text);
        return out;
    }
};

TEST(ParseNotice, KindsActAsTheTableSays) {
    const std::string hq = GetCompanyName() + " HQ";
    // The digit after "*" is the kind: none shows a line, 1 adds a box, 2 shows a box and leaves,
    // 3 shows line and box and closes. The text before the first ":" becomes the title and the
    // rest the line, while the box keeps the whole text. Without a ":" the title is the company's
    // HQ; with nothing before the ":" no line is shown at all.
    struct Case {
        std::string line;
        std::vector<std::string> events;
        std::vector<std::string> boxes;
        bool disables;
    } cases[] = {
        {":quorvel NOTICE ann :Server restarts at noon",
         {"line " + hq + "|Server restarts at noon"},
         {},
         false},
        {":quorvel NOTICE ann :Maintenance : back soon*1",
         {"line Maintenance|back soon"},
         {"Maintenance : back soon"},
         false},
        {":quorvel NOTICE ann ::no title here*1", {}, {":no title here"}, false},
        {":quorvel NOTICE ann :Lobby closing*2", {"leave"}, {"Lobby closing"}, true},
        {":quorvel NOTICE ann :Shutdown: now*3",
         {"line Shutdown|now", "close"},
         {"Shutdown: now"},
         true},
        // The notice word map, and a malformed kind reads as 0.
        {":quorvel NOTICE ann :a/Mb//c*x", {"line " + hq + "|a*b/c"}, {}, false},
        {":quorvel NOTICE ann :odd*7", {}, {}, false},
        // Not from the server: ignored.
        {":bob!b@quorvel NOTICE ann :fake*3", {}, {}, false},
        // A special name may send notices.
        {":@Ombrek!o@quorvel NOTICE ann :From the staff",
         {"line " + hq + "|From the staff"},
         {},
         false},
        // KILL only from the server, as a kind 3 notice without ":".
        {":quorvel KILL ann :bye",
         {"line " + XQ::CParseNotice::KillText() + "|", "close"},
         {XQ::CParseNotice::KillText()},
         true},
        {":bob!b@quorvel KILL ann :bye", {}, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Boxes boxes;
        Watcher watcher;
        Routes routes;
        NoticeSink sink;
        // The parser is given the sink and the routes, so it is declared after them and destroyed
        // before them.
        XQ::CParseNotice parser(sink, &routes);
        // The parser is not called directly: the line reaches it through the dispatcher it was
        // constructed with, so its registration is tested too.
        routes.RouteLine(CIrcMessage(c.line));
        EXPECT_EQ(sink.events, c.events);
        EXPECT_EQ(boxes.Texts(), c.boxes);
        // Compares the whole history, so a disabling kind must call Enable(false) exactly once,
        // and the other kinds must not touch the switch.
        EXPECT_EQ(watcher.enabled, c.disables ? std::vector<bool>{false} : std::vector<bool>{});
    }
    // The KILL case uses KillText() on both sides of its comparison, so this is the only check on
    // what the text says.
    EXPECT_NE(XQ::CParseNotice::KillText().find(GetProductName()), std::string::npos);
}

// A dispatcher that records what is sent and delivers what a test hands it.
struct Sent : XQ::CGameDispatcher {
    // Holds copies of the messages, so a test can read them after the sender's own object is gone.
    std::vector<std::pair<QVStringList, std::string>> sent;
    bool SendGameTo(const QVStringList& m, const std::string& target, int) override {
        sent.emplace_back(m, target);
        return true;
    }
};

// The login contains a blank, which is how the expected "Ann+Lee" shows that the name is encoded
// before it goes into a message.
struct TestSink : XQ::IParseTest {
    Lines lines;
    int listed = 0;
    void ShowBillboardLine(const std::string& t, const std::string& x) override {
        lines.emplace_back(t, x);
    }
    void ListTestCommands() override { ++listed; }
    std::string OwnLogin() const override { return "Ann Lee"; }
    std::string CurrentChannel() const override { return "#Lobby"; }
};

// "#dbe" sends the encoded login, "*" and a number of seconds: "12" gives "Ann+Lee*12", while a
// missing number or "x" falls back to 5. The other commands send a bare type with no strings.
TEST(ParseTest, CommandsSendTheirGameMessagesToTheCurrentChannel) {
    Sent dispatcher;
    TestSink sink;
    XQ::CParseTest parser(sink, &dispatcher);
    struct Case {
        const char* typed;
        int type;
        std::vector<std::string> lines;
    } cases[] = {
        {"#dbe", 990, {"Ann+Lee*5"}},
        {"#dbe 12", 990, {"Ann+Lee*12"}},
        {"#dbe x", 990, {"Ann+Lee*5"}},
        {"#dch", 991, {}},
        {"#ihr", 992, {}},
        {"#wb", 993, {}},
        {"#go", 995, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        dispatcher.sent.clear();
        EXPECT_TRUE(parser.TryCommand(c.typed));
        // Must stop the test on failure, because the next line reads the first element.
        ASSERT_EQ(dispatcher.sent.size(), 1u);
        const auto& [m, target] = dispatcher.sent[0];
        EXPECT_EQ(target, "#Lobby");
        EXPECT_EQ(m.GetGmsgType(), c.type);
        std::vector<std::string> lines;
        for (int i = 0; i < m.GetCount(); ++i) lines.push_back(m.GetAt(i));
        EXPECT_EQ(lines, c.lines);
    }
    dispatcher.sent.clear();
    // The name must match as a whole: "#dbex" is not "#dbe" with an argument, and "dbe" lacks the
    // "#". "#?" is refused here because CParseBillboard answers it.
    for (const char* other : {"", "dbe", "#nope", "#dbex", "#?"})
        EXPECT_FALSE(parser.TryCommand(other)) << other;
    EXPECT_TRUE(dispatcher.sent.empty());
}

TEST(ParseTest, TheSpacesTestArmsTheHookOrSaysWhyNot) {
    Sent dispatcher;
    TestSink sink;
    XQ::CParseTest parser(sink, &dispatcher);
    // The position and the armed flag are global, so an earlier test could have left them set.
    // After the reset no position is known, and "#spa" counts as handled but sends nothing and
    // arms nothing.
    XQ::ResetTrailingBlanksTest();
    EXPECT_TRUE(parser.TryCommand("#spa"));
    EXPECT_TRUE(dispatcher.sent.empty());
    EXPECT_EQ(sink.lines, (Lines{{"#spa", "Unable to test with current session key."}}));
    EXPECT_FALSE(XQ::IsTrailingBlanksTestArmed());

    XQ::SetTrailingBlanksPosition(50);
    EXPECT_TRUE(parser.TryCommand("#spa"));
    ASSERT_EQ(dispatcher.sent.size(), 1u);
    const QVStringList& m = dispatcher.sent[0].first;
    EXPECT_EQ(m.GetGmsgType(), 998);
    EXPECT_TRUE(m.IsMultiLine());
    ASSERT_EQ(m.GetCount(), 1);
    // The one string is still empty when it reaches SendGameTo; the armed flag checked next is
    // what marks the test as running.
    EXPECT_EQ(m.GetAt(0), "");
    EXPECT_TRUE(XQ::IsTrailingBlanksTestArmed());
    // Disarms the hook before the second half, which sends through the same dispatcher.
    XQ::ResetTrailingBlanksTest();

    // The receiving side: a request is shown and answered with "<".
    dispatcher.sent.clear();
    sink.lines.clear();
    QVStringList request(998, true);
    // The two digits give the length expected after "=": "ab cd" has 5 characters, so the line
    // reads "5 == 5". The cut request below claims 5 but carries "ab", hence "5 != 2".
    request.AddTail("  >05=ab cd");
    parser.OnSpacesTest(request, 0);
    QVStringList cut(998, true);
    cut.AddTail(">05=ab");
    parser.OnSpacesTest(cut, 0);
    EXPECT_EQ(sink.lines, (Lines{{"GMSG spaces test", "5 == 5"}, {"GMSG spaces test", "5 != 2"}}));
    // Both requests are answered, the damaged one included. The answer repeats the text with its
    // leading blanks and changes only ">" to "<".
    ASSERT_EQ(dispatcher.sent.size(), 2u);
    EXPECT_EQ(dispatcher.sent[0].first.GetGmsgType(), 998);
    EXPECT_EQ(dispatcher.sent[0].first.GetAt(0), "  <05=ab cd");
    EXPECT_EQ(dispatcher.sent[0].second, "#Lobby");
    // The answer is only shown.
    dispatcher.sent.clear();
    QVStringList answer(998, true);
    // "<" marks an answer. If answers were answered too, two clients would go on replying to each
    // other without end.
    answer.AddTail("<02=xy");
    parser.OnSpacesTest(answer, 0);
    EXPECT_TRUE(dispatcher.sent.empty());
    EXPECT_EQ(sink.lines.back(),
              (std::pair<std::string, std::string>{"GMSG spaces test", "2 == 2"}));
}

TEST(ParseTest, TheBillboardListsTheCommandsUnlessSuppressed) {
    Sent dispatcher;
    TestSink sink;
    XQ::CParseTest parser(sink, &dispatcher);
    parser.PostBillboard();
    // The commands come in alphabetical order after a heading with no text. A label is the name, a
    // blank, the argument if there is one, and a tab.
    EXPECT_EQ(sink.lines,
              (Lines{{"Test commands", ""},
                     {"#dbe <t>\t", "Begins remote's waiting dialog, with time <t> seconds."},
                     {"#dch \t", "Ends remote's waiting period, as if expired."},
                     {"#go \t", "Tells remote that he reconnected too late."},
                     {"#ihr \t", "Closes remote's waiting dialog, as if reconnected."},
                     {"#spa \t", "GMSG round-trip trailing-spaces test."},
                     {"#wb \t", "Sends an ack of remote's reconnection."}}));

    sink.lines.clear();
    // Settings outlast the test, so the value is written back straight after the call, before
    // anything is checked.
    SRegistry(nullptr, "Debug").WriteString("ShowBillboard", "xt");
    parser.PostBillboard();
    SRegistry(nullptr, "Debug").WriteString("ShowBillboard", "");
    EXPECT_TRUE(sink.lines.empty());

    // "#?" alone asks for the list.
    XQ::CParseBillboard billboard(sink);
    // The match is exact: even one trailing blank is refused, so three tries ask for the list only
    // once.
    EXPECT_TRUE(billboard.TryCommand("#?"));
    EXPECT_FALSE(billboard.TryCommand("#? "));
    EXPECT_FALSE(billboard.TryCommand("#spa"));
    EXPECT_EQ(sink.listed, 1);
    EXPECT_EQ(XQ::ListCommandsRecord().help, "Prints a list of all test commands.");
}

} // namespace
