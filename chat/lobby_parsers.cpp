/*
 * Turns server notices into chat lines, boxes and closing, and typed "#" commands into game
 * messages. Notices and kills arrive through two dispatch tables, have their sender checked and
 * end in Act, which picks the effect by kind. A typed command is looked up by word; its handler
 * fills a message, which is sent to the current channel when its type is not 0. The "#spa" handler
 * also arms the hook shared with the private-message code, and OnSpacesTest measures at the other
 * end what arrived.
 */
#include "chat/lobby_parsers.h"

#include <locale>

#include "chat/irc_privmsg.h"
#include "chat/socket_watcher.h"
#include "foundation/name_tables.h"
#include "foundation/version_info.h"
#include "foundation/word_map.h"
#include "platform/message_box.h"

namespace XQ {

namespace {

std::string TrimBlanks(const std::string& s) {
    std::size_t first = s.find_first_not_of(" \t");
    // Text of blanks alone ends here; past this point the search for the last non-blank must
    // succeed. For " a b" and a tab, first is 1 and last is 3, giving the three characters "a b".
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

constexpr int kSpacesTestType = 998;

// A game message of that type without lines.
STestCommand::Handler Bare(int type) {
    // The type is captured by value because the handler lives on in the static table after this
    // call has returned.
    return [type](IParseTest&, std::istringstream&, QVStringList& message) {
        message.SetGmsgType(type);
    };
}

void SpacesTest(IParseTest& sink, std::istringstream& in, QVStringList& message) {
    // Without a position there is nowhere to put the test text. The message stays as it came and
    // the hook is not armed, so a later line is not affected.
    if (TrailingBlanksPosition() < 0) {
        sink.ShowBillboardLine(in.str(), "Unable to test with current session key.");
        return;
    }
    message.SetGmsgTypeMultiLine(kSpacesTestType);
    // One empty line, to which the armed hook then adds its marker and test characters when the
    // line is composed.
    message.AddTail(std::string());
    ArmTrailingBlanksTest();
}

void BeginWait(IParseTest& sink, std::istringstream& in, QVStringList& message) {
    in.imbue(std::locale::classic());
    int seconds = 5;
    // A failed read stores 0 in seconds, so the default has to be set again: "#dbe 30" asks for 30
    // seconds, "#dbe" alone for 5.
    if (!(in >> seconds)) seconds = 5;
    message = Make990(sink.OwnLogin(), seconds);
}

const SDispRegGmsg kParseTestRegs[] = {
    {kSpacesTestType, AsGmsgHandler(&CParseTest::OnSpacesTest)},
};

} // namespace

std::pair<std::string, std::string> STestCommand::HelpLine() const {
    return {word + " " + argument + "\t", help};
}

// The map is filled once, and references to its records stay valid for the rest of the run. If two
// rows had the same word, emplace would keep the first.
const std::map<std::string, STestCommand>& TestCommands() {
    static const std::map<std::string, STestCommand> table = [] {
        std::map<std::string, STestCommand> t;
        const STestCommand rows[] = {
            {"#spa", "", "GMSG round-trip trailing-spaces test.", &SpacesTest},
            {"#dbe", "<t>", "Begins remote's waiting dialog, with time <t> seconds.", &BeginWait},
            {"#dch", "", "Ends remote's waiting period, as if expired.", Bare(991)},
            {"#ihr", "", "Closes remote's waiting dialog, as if reconnected.", Bare(992)},
            {"#wb", "", "Sends an ack of remote's reconnection.", Bare(993)},
            {"#go", "", "Tells remote that he reconnected too late.", Bare(995)},
        };
        for (const STestCommand& row : rows) t.emplace(row.word, row);
        return t;
    }();
    return table;
}

// As it is not in the table, CParseTest::TryCommand does not find "#?" and PostBillboard does not
// list it.
const STestCommand& ListCommandsRecord() {
    static const STestCommand record{
        "#?", "", "Prints a list of all test commands.",
        [](IParseTest& sink, std::istringstream&, QVStringList&) { sink.ListTestCommands(); }};
    return record;
}

QVStringList Make990(const std::string& login, int seconds) {
    QVStringList m(990);
    // A login "kim" with 5 seconds gives "kim*5". CReconnAgent::ReadPeerLost splits at the first
    // star, so the order of the two parts must stay.
    m.AddTail(GetPlusSpaceCodec().Apply(login) + "*" + std::to_string(seconds));
    return m;
}

void DisableReconnection() {
    if (ChatSocketWatcher* watcher = GetSocketWatcher()) watcher->Enable(false);
}

// --- CParseNotice

namespace {
// Lines from the server itself are routed by their numeric, 0.
const SDispRegServ kNoticeServs[] = {
    {0, AsMsgHandler(&CParseNotice::OnServerLine)},
};
const SDispRegNick kNoticeNicks[] = {
    {"NOTICE", AsMsgHandler(&CParseNotice::OnNotice)},
    {"KILL", AsMsgHandler(&CParseNotice::OnKill)},
};
} // namespace

CParseNotice::CParseNotice(IParseNotice& sink, IDispatcher* dispatcher)
    : CLogNoun("parse notice"), JDispAgent(dispatcher), m_sink(sink) {
    RegisterServs(kNoticeServs);
    RegisterNicks(kNoticeNicks);
}

void CParseNotice::OnServerLine(const CIrcMessage& message) {
    // Lines under numeric 0 can hold other commands too; those match neither test and are passed
    // over.
    if (SameCommand(message.Command(), "NOTICE")) OnNotice(message);
    if (SameCommand(message.Command(), "KILL")) OnKill(message);
}

// "Closing soon*2" gives the text "Closing soon" and kind 2. The first star ends the text; without
// one, substr takes the whole string and the kind stays 0.
void CParseNotice::ReadNotice(const std::string& trailing, std::string& text, int& kind) {
    std::size_t star = trailing.find('*');
    text = GetNoticeCodec().ApplyReverse(trailing.substr(0, star));
    kind = 0;
    if (star == std::string::npos) return;
    std::istringstream in(trailing.substr(star + 1));
    in.imbue(std::locale::classic());
    // A number too large for an int leaves a limit value behind, so kind is put back to 0 on
    // failure.
    if (!(in >> kind)) kind = 0;
}

std::string CParseNotice::KillText() {
    return "This copy of " + GetProductName() + " has been killed by a QUORVEL mag.";
}

void CParseNotice::OnNotice(const CIrcMessage& message) {
    // Only the server, or a special name, speaks with authority.
    if (!message.IsFromServer()) {
        Log(4) << "Notice from " << message.SenderName() << " ignored" << std::endl;
        return;
    }
    std::string text;
    int kind = 0;
    ReadNotice(message.Trailing(), text, kind);
    Act(kind, text);
}

void CParseNotice::OnKill(const CIrcMessage& message) {
    // A KILL counts only from the server itself.
    if (message.Kind() != 1) {
        Log(2) << "KILL from " << message.SenderName() << " ignored" << std::endl;
        return;
    }
    Act(3, KillText());
}

void CParseNotice::Act(int kind, const std::string& text) {
    // "Server: down at noon" gives the title "Server" and the body "down at noon"; without a colon
    // the whole text is the title. An empty title drops the chat line, but the box still appears
    // with the full text.
    auto titled = [&] {
        std::size_t colon = text.find(':');
        std::string title = TrimBlanks(colon == std::string::npos ? text : text.substr(0, colon));
        std::string body = colon == std::string::npos ? "" : TrimBlanks(text.substr(colon + 1));
        if (!title.empty()) m_sink.ShowNotice(title, body);
        qvplatform::MessageBox(text, "", MB_OK);
    };
    switch (kind) {
    case 0:
        m_sink.ShowNotice(GetCompanyName() + " HQ", text);
        break;
    case 1:
        titled();
        break;
    case 2:
        // Comes before leaving, so that the watcher is already off when the connection goes down.
        DisableReconnection();
        m_sink.LeaveLobby();
        qvplatform::MessageBox(text, "", MB_OK);
        break;
    case 3:
        // Kills take this path as well. The text is shown before the application is asked to
        // close.
        DisableReconnection();
        titled();
        m_sink.CloseApplication();
        break;
    default:
        Log(4) << "Notice of kind " << kind << " ignored" << std::endl;
        break;
    }
}

// --- CParseTest

CParseTest::CParseTest(IParseTest& sink, IDispatcher* dispatcher)
    : CLogNoun("parse test"), JDispAgent(dispatcher), m_sink(sink) {
    RegisterGmsgs(kParseTestRegs);
}

// True means the word was known, even if sending failed, which is only logged. The "#" must be the
// very first character and the whole word must match, so " #go" and "#gone" are both refused. The
// handler gets the stream placed just after the word and reads its argument from there.
bool CParseTest::TryCommand(const std::string& text) {
    if (text.empty() || text[0] != '#') return false;
    std::istringstream in(text);
    std::string word;
    in >> word;
    const auto& table = TestCommands();
    auto it = table.find(word);
    if (it == table.end()) return false;
    QVStringList message;
    it->second.handler(m_sink, in, message);
    if (message.GetGmsgType() != 0) {
        const std::string channel = m_sink.CurrentChannel();
        if (!Dispatcher().SendGameTo(message, channel, kSendOnly))
            Log(2) << "CPT: " << word << " could not be sent to " << channel << std::endl;
    }
    return true;
}

void CParseTest::PostBillboard() {
    if (!IsShown('t')) return;
    std::vector<std::pair<std::string, std::string>> lines;
    for (const auto& [word, record] : TestCommands()) lines.push_back(record.HelpLine());
    PostTo(m_sink, "Test commands", lines);
}

// Expects a line such as ">16=" followed by the test characters. Reading c skips fill blanks, n
// stops at "=", second takes that sign, and the rest is counted. The billboard shows "16 == 16" if
// all came through, "16 != 12" if four were lost.
void CParseTest::OnSpacesTest(const QVStringList& message, int from) {
    if (message.IsEmpty()) return;
    const std::string& line = message.GetAt(0);
    std::istringstream in(line);
    in.imbue(std::locale::classic());
    char c = 0, second = 0;
    int n = -1;
    in >> c >> n;
    in.get(second);
    std::string rest;
    std::getline(in, rest);
    const int length = static_cast<int>(rest.size());
    m_sink.ShowBillboardLine("GMSG spaces test", std::to_string(n) + " " +
                                                     (n == length ? "=" : "!") + "= " +
                                                     std::to_string(length));
    // An answer must not be answered, or two clients would send the line back and forth without
    // end.
    if (c == '<' || from == -1) return;
    // A request: the same line back, marked as the answer.
    std::string answer = line;
    std::size_t first = answer.find_first_not_of(' ');
    if (first == std::string::npos) return;
    // Only the mark changes, ">16=" to "<16="; the characters after it go back as they arrived,
    // since the hook is not armed again here.
    answer[first] = '<';
    QVStringList reply;
    reply.SetGmsgTypeMultiLine(kSpacesTestType);
    reply.AddTail(answer);
    Dispatcher().SendGameTo(reply, m_sink.CurrentChannel(), kSendOnly);
}

// --- CParseBillboard

bool CParseBillboard::TryCommand(const std::string& text) {
    // Compares the whole text, so "#?" followed by a blank or a word is not taken.
    if (text != "#?") return false;
    m_sink.ListTestCommands();
    return true;
}

} // namespace XQ
