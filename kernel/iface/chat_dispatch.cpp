/*
 * Routes chat lines to handlers registered by numeric or command, and passes outgoing lines to the
 * Transmit of the concrete dispatcher. Line breaks are stripped on the way out, so one call cannot
 * become two protocol lines. Sending needs m_online, but routing does not look at it, which is why
 * DeliverAs works off line. Agents register through CChatRegistrations, whose stored tokens undo
 * the registrations when it is destroyed.
 */
#include "kernel/iface/chat_dispatch.h"

#include <algorithm>
#include <cctype>

#include "foundation/logstream.h"
#include "foundation/word_map.h"

namespace XQ {

namespace {

// Never on line: the dispatcher before a chat connection exists, which
// still routes lines delivered locally.
class CLocalChat final : public CChatDispatchBase {
public:
    CLocalChat() { SetOnline(false); }

protected:
    bool Transmit(const std::string&) override { return false; }
};

IChatDispatch*& Installed() {
    static IChatDispatch* installed = nullptr;
    return installed;
}

// Moves `at` past the word it returns, so repeated calls walk through the text; at the end the
// result is empty.
std::string FirstWord(const std::string& text, std::size_t& at) {
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
    std::size_t start = at;
    while (at < text.size() && !std::isspace(static_cast<unsigned char>(text[at]))) ++at;
    return text.substr(start, at - start);
}

bool EqualNoCase(const std::string& a, const std::string& b) {
    // The sizes are compared first because this form of std::equal would read past the end of a
    // shorter b.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

} // namespace

bool IChatDispatch::SendPrivMsg(const std::string& target, const std::string& keyword,
                                const std::string& arguments) {
    return SendRaw("PRIVMSG " + target + " :" + keyword + "_" + arguments);
}

IChatDispatch& GetChatDispatch() {
    static CLocalChat local;
    return Installed() ? *Installed() : local;
}

void SetChatDispatch(IChatDispatch* dispatch) {
    // Only the pointer is kept, so the owner must install another or null before the dispatcher is
    // destroyed.
    Installed() = dispatch;
}

std::string StripLineBreaks(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        if (c != '\r' && c != '\n') out += c;
    return out;
}

bool CChatDispatchBase::JoinGameChannel(const std::string& channel) {
    if (!m_online) return false;
    std::string name = StripLineBreaks(channel);
    if (name.empty()) return false;
    if (!Transmit(name[0] == '#' ? "JOIN " + name : "JOIN #" + name)) return false;
    // Stored as given, without an added "#": "duel" goes out as "JOIN #duel" but stays "duel"
    // here, and RejoinGameChannel adds the sign again. A failed send leaves the former channel in
    // place.
    m_channel = name;
    OnGameChannel(m_channel);
    return true;
}

bool CChatDispatchBase::RejoinGameChannel() {
    if (!m_online || m_channel.empty()) return false;
    return Transmit(m_channel[0] == '#' ? "JOIN " + m_channel : "JOIN #" + m_channel);
}

bool CChatDispatchBase::SendRaw(const std::string& line) {
    return m_online && Transmit(StripLineBreaks(line));
}

int CChatDispatchBase::RegisterServ(int numeric, IrcHandler handler) {
    for (const SEntry& e : m_entries)
        if (e.numeric && e.number == numeric) return 0;
    // The counter is raised before use, so tokens start at 1 and 0 is free to mean a refused
    // registration.
    m_entries.push_back({++m_nextToken, true, numeric, {}, std::move(handler)});
    return m_nextToken;
}

int CChatDispatchBase::RegisterNick(const std::string& command, IrcHandler handler) {
    for (const SEntry& e : m_entries)
        if (!e.numeric && e.command == command) return 0;
    m_entries.push_back({++m_nextToken, false, 0, command, std::move(handler)});
    return m_nextToken;
}

void CChatDispatchBase::Unregister(int token) {
    std::erase_if(m_entries, [token](const SEntry& e) { return e.token == token; });
}

void CChatDispatchBase::Route(const CIrcMessage& message) {
    // Copies: a handler may register or unregister while the line is routed.
    if (message.Kind() == 0) return;
    std::vector<std::pair<int, IrcHandler>> matching;
    bool fromServer = message.Kind() == 1;
    for (const SEntry& e : m_entries) {
        bool match = fromServer ? e.numeric && e.number == message.Numeric()
                                : !e.numeric && e.command == message.Command();
        if (match) matching.emplace_back(e.token, e.handler);
    }
    for (auto& [token, handler] : matching) {
        // The copy keeps a handler alive even if it unregisters itself while running. Looking the
        // token up again skips a handler removed since the copy was made.
        bool stillThere = std::any_of(m_entries.begin(), m_entries.end(),
                                      [t = token](const SEntry& e) { return e.token == t; });
        if (stillThere && handler) handler(message);
    }
}

void CChatDispatchBase::DeliverAs(const std::string& nick, const std::string& line) {
    // With nick "Red" and line "JOIN #duel" the parser sees ":Red!Red@somewhere JOIN #duel", the
    // shape of a line from a user.
    CIrcMessage m = ParseIrcLine(":" + nick + "!" + nick + "@somewhere " + StripLineBreaks(line));
    Log(6) << "IRC: delivered as from " << nick << ": " << line << std::endl;
    Route(m);
}

// Without an argument it binds to the dispatcher in use now; a later SetChatDispatch does not move
// it. That dispatcher must outlive this object.
CChatRegistrations::CChatRegistrations(IChatDispatch* dispatch)
    : m_dispatch(dispatch ? dispatch : &GetChatDispatch()) {}

CChatRegistrations::~CChatRegistrations() {
    for (int token : m_tokens) m_dispatch->Unregister(token);
}

void CChatRegistrations::Serv(int numeric, IrcHandler handler) {
    // A refused key yields 0 and is not stored, so the destructor cannot remove another agent's
    // handler.
    if (int token = m_dispatch->RegisterServ(numeric, std::move(handler)))
        m_tokens.push_back(token);
    else
        Log(2) << "IRC: numeric " << numeric << " has a handler already" << std::endl;
}

void CChatRegistrations::Nick(const std::string& command, IrcHandler handler) {
    if (int token = m_dispatch->RegisterNick(command, std::move(handler)))
        m_tokens.push_back(token);
    else
        Log(2) << "IRC: command " << command << " has a handler already" << std::endl;
}

std::string SendServerCommand(const std::string& text, int rights) {
    std::size_t at = 0;
    std::string first = FirstWord(text, at);
    std::string second = FirstWord(text, at);
    // The mask is 10: rights 6 passes through bit 2, while rights 5 (bits 1 and 4) does not.
    bool privileged = rights == 0 || (rights & (2 | 8)) != 0;
    if (!privileged && EqualNoCase(first, "#talk") && !second.empty() && second[0] == '#')
        return "Permission denied.";
    // The game server's channel.
    if (!GetChatDispatch().SendPrivMsg("#Quorvel", "", GetPlusSpaceCodec().Apply(text)))
        return "Send failed!";
    return {};
}

std::pair<std::string, std::string> FormatChatLine(const std::string& sender,
                                                   const std::string& text) {
    // "/e waves" from Ann gives "Ann waves" with empty text; the blank comes from the typed line.
    if (text.compare(0, 2, "/e") == 0) return {sender + text.substr(2), {}};
    if (text.size() >= 2) {
        std::string code = text.substr(0, 2);
        std::string meaning = GetChatEmoteMap().Apply(code);
        // A code that comes back unchanged has no emote, and the line falls through to plain
        // speech.
        if (meaning != code) return {sender + " " + meaning, text.substr(2)};
    }
    return {sender, text};
}

} // namespace XQ
