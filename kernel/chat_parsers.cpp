/*
 * Turns chat text into calls on a sink. The billboard parser recognises one command, while the
 * notice parser receives NOTICE and KILL messages from the dispatcher, decodes a notice into a
 * text and a kind number, and lets Act choose what the sink and the player see.
 */
#include "kernel/chat_parsers.h"

#include <sstream>

#include "foundation/version_info.h"
#include "foundation/word_map.h"
#include "platform/message_box.h"

namespace XQ {

namespace {
std::string TrimBlanks(const std::string& s) {
    std::size_t first = s.find_first_not_of(" \t");
    // Text of blanks alone ends here, since substr would throw on npos.
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}
} // namespace

bool CParseBillboard::TryCommand(const std::string& text) {
    // Only the exact text matches; false leaves anything else to the caller.
    if (text != "#?") return false;
    m_sink.ListCommands();
    return true;
}

namespace {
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
    if (message.Command() == "NOTICE") OnNotice(message);
    if (message.Command() == "KILL") OnKill(message);
}

void CParseNotice::OnNotice(const CIrcMessage& message) {
    // Only the server speaks with authority.
    if (!message.Nick().empty()) {
        Log(4) << "Notice from " << message.Nick() << " ignored" << std::endl;
        return;
    }
    const std::string& body = message.Trailing();
    std::size_t star = body.find('*');
    // The first star splits the body: "abc*2" gives "abc" to the codec and kind 2, read undecoded.
    // Without a star the whole body is text and the kind stays 0.
    std::string text = GetNoticeCodec().ApplyReverse(body.substr(0, star));
    int kind = 0;
    if (star != std::string::npos) {
        std::istringstream in(body.substr(star + 1));
        // An overflowing number would otherwise leave the largest int in kind; this makes it 0 as
        // well.
        if (!(in >> kind)) kind = 0;
    }
    Act(kind, text);
}

void CParseNotice::OnKill(const CIrcMessage& message) {
    if (!message.Nick().empty()) return;
    Act(3, "This copy of " + GetProductName() + " has been killed by a QUORVEL mag.");
}

void CParseNotice::Act(int kind, const std::string& text) {
    // Splits at the first colon: "News: Hello" becomes the pair "News" and "Hello". With an empty
    // title the pair is skipped, but the box still shows the whole text.
    auto titled = [&] {
        std::size_t colon = text.find(':');
        std::string title = TrimBlanks(colon == std::string::npos ? text : text.substr(0, colon));
        std::string body = colon == std::string::npos ? "" : TrimBlanks(text.substr(colon + 1));
        if (!title.empty()) m_sink.ParsePair(title, body);
        qvplatform::MessageBox(text, "", MB_OK);
    };
    switch (kind) {
    case 0:
        m_sink.ParsePair(GetCompanyName() + " HQ", text);
        break;
    case 1:
        titled();
        break;
    case 2:
        m_sink.LeaveGame();
        qvplatform::MessageBox(text, "", MB_OK);
        break;
    case 3:
        titled();
        // Closing comes last, after the pair and the box have been given the text.
        m_sink.CloseProgram();
        break;
    default:
        break;
    }
}

} // namespace XQ
