/*
 * Connects chat-server lines and numbered game messages with the agents that handle them. An agent
 * enters tables of handlers with a dispatcher, which keeps one agent and handler per numeric,
 * command, keyword or message type. Incoming game messages pass a check of their sender in
 * ReceiveFrom before DeliverLocal looks up the handler; lines and private messages are looked up
 * by RouteLine and RoutePriv. Outgoing traffic ends in Transmit and TransmitLine, which send
 * nothing in this class. Agents remember which dispatcher took their rows, because the installed
 * one can change in the meantime.
 */
#include "chat/game_dispatch.h"

#include <cctype>
#include <optional>

#include "chat/reconn_agent.h"

#include "chat/irc_message.h"
#include "chat/irc_privmsg.h"
#include "foundation/logstream.h"
#include "foundation/text_helpers.h"
#include "interfaces/game_context.h"

namespace XQ {

namespace {

// Not owned; null means that the fallback answers.
IDispatcher* g_installed = nullptr;

} // namespace

IDispatcher& GetDispatcher() {
    // Outside a network game the agents' messages still reach their own
    // handlers through the local delivery.
    static CGameDispatcher fallback;
    return g_installed ? *g_installed : fallback;
}

void SetDispatcher(IDispatcher* dispatcher) {
    g_installed = dispatcher;
    CReconnAgent::DispatcherChanged(nullptr);
}

const std::string& GameServerNick() {
    static const std::string nick = "#Quorvel";
    return nick;
}

// Answers who may send a type: 1 the opponent, 2 the game server, 3 either of them. Type 45 gives
// 1, type 60 gives 2, and type 26, which is in neither list, gives 3.
int GmsgSenderRule(int type) {
    // The reconnection handshake (992..994) is the peer's; the notices that
    // open or end this client's waiting dialog (990, 991, 995) are the game
    // server's or this client's own, never the opponent's.
    if (type == 4 || type == 7 || type == 8 || (type >= 20 && type <= 25) ||
        (type >= 40 && type <= 52) || (type >= 992 && type <= 994))
        return 1;
    if (type == 30 || type == 60 || type == 61 || type == 70 || type == 80 || type == 990 ||
        type == 991 || type == 995)
        return 2;
    return 3;
}

bool IsGmsgSenderAllowed(int type, const std::string& sender, const std::string& opponent) {
    // Without a known opponent nobody counts as one, not even a sender with an empty name, so
    // types of rule 1 are refused until SetNicks has named the opponent.
    bool fromOpponent = !opponent.empty() && EqualsNoCase(sender, opponent);
    bool fromServer = EqualsNoCase(sender, GameServerNick());
    switch (GmsgSenderRule(type)) {
    case 1:
        return fromOpponent;
    case 2:
        return fromServer;
    default:
        return fromOpponent || fromServer;
    }
}

// --- CGameDispatcher

CGameDispatcher::~CGameDispatcher() {
    // Nothing may go on routing to a dispatcher that is gone.
    if (g_installed == this) g_installed = nullptr;
    CReconnAgent::DispatcherChanged(this);
}

// A null agent removes the row and answers whether there was one. Otherwise the first agent to
// enter a type keeps it: emplace does not overwrite, and a second entry answers false. The other
// three Register methods follow the same rule.
bool CGameDispatcher::RegisterGmsg(int type, IDispAgent* agent, GmsgHandler handler) {
    if (!agent) return m_table.erase(type) != 0;
    return m_table.emplace(type, SEntry{agent, handler}).second;
}

bool CGameDispatcher::RegisterServ(int numeric, IDispAgent* agent, MsgHandler handler) {
    if (!agent) return m_numerics.erase(numeric) != 0;
    return m_numerics.emplace(numeric, SMsgEntry{agent, std::move(handler)}).second;
}

bool CGameDispatcher::RegisterNick(const std::string& command, IDispAgent* agent,
                                   MsgHandler handler) {
    if (!agent) return m_commands.erase(command) != 0;
    return m_commands.emplace(command, SMsgEntry{agent, std::move(handler)}).second;
}

bool CGameDispatcher::RegisterPriv(const std::string& keyword, IDispAgent* agent,
                                   PrivHandler handler) {
    if (!agent) return m_keywords.erase(keyword) != 0;
    return m_keywords.emplace(keyword, SPrivEntry{agent, std::move(handler)}).second;
}

// There is no peer connection here, so the outputs are cleared and the answer is false.
bool CGameDispatcher::PeerAddress(std::string& host, int& port) const {
    host.clear();
    port = 0;
    return false;
}

// Numeric replies and named commands have separate tables; a line of another kind, or one without
// an entry, is dropped silently.
void CGameDispatcher::RouteLine(const CIrcMessage& message) {
    SMsgEntry entry{nullptr, {}};
    if (message.Kind() == 1) {
        auto it = m_numerics.find(message.Numeric());
        if (it == m_numerics.end()) return;
        entry = it->second;
    } else if (message.Kind() == 2) {
        auto it = m_commands.find(message.Command());
        if (it == m_commands.end()) return;
        entry = it->second;
    } else {
        return;
    }
    // A copy: the entry may go while its handler runs.
    std::optional<SGameSentry> scope;
    // The sentry lasts until the handler returns, and is left out when no game is attached.
    if (m_game) scope.emplace(*m_game);
    entry.agent->OnMessage(entry.handler, message);
}

void CGameDispatcher::RoutePriv(const CIrcPrivMsg& message) {
    auto it = m_keywords.find(message.Keyword());
    if (it == m_keywords.end()) return;
    SPrivEntry entry = it->second;
    std::optional<SGameSentry> scope;
    if (m_game) scope.emplace(*m_game);
    entry.agent->OnPrivMsg(entry.handler, message);
}

// The answer tells only whether the message went out. With kSendAndDeliver the own handlers run
// even when sending failed, which is how the fallback dispatcher still serves agents outside a
// network game.
bool CGameDispatcher::SendGameTo(const QVStringList& message, const std::string& target, int mode) {
    if (mode != kSendOnly && mode != kSendAndDeliver) return false;
    bool sent = Transmit(message, target);
    if (mode == kSendAndDeliver) DeliverLocal(message, -1);
    return sent;
}

bool CGameDispatcher::Transmit(const QVStringList&, const std::string&) {
    return false;
}

bool CGameDispatcher::TransmitLine(const std::string&) {
    return false;
}

namespace {
// Puts "#" before a name that lacks it: both "duel" and "#duel" give "JOIN #duel".
std::string JoinLine(const std::string& name) {
    return !name.empty() && name[0] == '#' ? "JOIN " + name : "JOIN #" + name;
}
} // namespace

// Joins the remembered channel again without changing it, so a failed attempt can be repeated.
bool CGameDispatcher::RejoinGameChannel() {
    return IsOnline() && !GameChannel().empty() && TransmitLine(JoinLine(GameChannel()));
}

bool CGameDispatcher::JoinGameChannel(const std::string& name) {
    // Cleaned before the test for emptiness, so a name made up of line breaks alone is refused.
    std::string clean = StripLineBreaks(name);
    if (!IsOnline() || clean.empty() || !TransmitLine(JoinLine(clean))) return false;
    // The channel as joined, so that game messages and PART name the channel
    // rather than a nick.
    SetGameChannel(clean[0] == '#' ? clean : "#" + clean);
    return true;
}

// The channel is forgotten only after the line went out; a failed PART leaves the client in its
// channel.
bool CGameDispatcher::PartGameChannel() {
    if (!InGameChannel() || !TransmitLine("PART " + GameChannel())) return false;
    SetGameChannel("");
    return true;
}

bool CGameDispatcher::Quit() {
    if (!IsOnline() || !TransmitLine("QUIT")) return false;
    SetGameChannel("");
    return true;
}

bool CGameDispatcher::SendRaw(const std::string& text) {
    // A line break would end the IRC line early and turn the rest into a command of its own.
    return IsOnline() && TransmitLine(StripLineBreaks(text));
}

// The underscore parts keyword and arguments and stays when the keyword is empty: target
// "#Quorvel", no keyword and "hi" give "PRIVMSG #Quorvel :_hi".
bool CGameDispatcher::SendPrivMsg(const std::string& target, const std::string& keyword,
                                  const std::string& arguments) {
    return SendRaw("PRIVMSG " + target + " :" + keyword + "_" + arguments);
}

void CGameDispatcher::DeliverAs(const std::string& nick, const QVStringList& message) {
    if (message.GetGmsgType() == 0) {
        // A raw line, routed as a line from the nick; nothing is sent.
        if (message.IsEmpty()) return;
        std::string line = StripLineBreaks(message.GetAt(0));
        Log(6) << "IRC: delivered as from " << nick << ": " << line << std::endl;
        // The prefix gives the line the form of one received from that nick. Only named commands
        // go on to RouteLine; a numeric is dropped.
        CIrcMessage parsed(":" + nick + "!" + nick + "@somewhere " + line);
        if (parsed.Kind() == 2) RouteLine(parsed);
        return;
    }
    Log(6) << "GMSG: type " << message.GetGmsgType() << " delivered as from " << nick << std::endl;
    // Goes through the same sender check as a received message, so the nick must be allowed to
    // send this type.
    ReceiveFrom(nick, message);
}

// `from` reaches the handler unchanged: -1 for this client's own messages, 0 for those of the
// opponent or the server. A type without a handler is ignored.
void CGameDispatcher::DeliverLocal(const QVStringList& message, int from) {
    auto it = m_table.find(message.GetGmsgType());
    if (it == m_table.end()) return;
    // The entry may go while its handler runs (an agent destroyed by it).
    SEntry entry = it->second;
    std::optional<SGameSentry> scope;
    if (m_game) scope.emplace(*m_game);
    entry.agent->OnGameMessage(entry.handler, message, from);
}

void CGameDispatcher::SetNicks(std::string own, std::string opponent) {
    m_ownNick = std::move(own);
    m_opponentNick = std::move(opponent);
}

bool CGameDispatcher::ReceiveFrom(const std::string& sender, const QVStringList& message) {
    int type = message.GetGmsgType();
    // Own messages are recognised first and skip the sender rule, which knows only the opponent
    // and the server. True means that the message was accepted, even if no handler is entered for
    // its type.
    if (!m_ownNick.empty() && EqualsNoCase(sender, m_ownNick)) {
        DeliverLocal(message, -1);
        return true;
    }
    if (!IsGmsgSenderAllowed(type, sender, m_opponentNick)) {
        Log(2) << "GMSG: refused message of type " << type << " from \"" << sender << "\""
               << std::endl;
        return false;
    }
    DeliverLocal(message, 0);
    return true;
}

// --- JDispAgent

JDispAgent::JDispAgent(IDispatcher* dispatcher) : m_dispatcher(dispatcher) {}

// Removes the agent's rows so that no table keeps a pointer to it. The dispatchers that took the
// rows must still exist here.
JDispAgent::~JDispAgent() {
    UnregisterGmsgs();
    if (IDispatcher* d = m_linesWith) {
        for (int numeric : m_numerics) d->RegisterServ(numeric, nullptr, {});
        for (const std::string& command : m_commands) d->RegisterNick(command, nullptr, {});
        for (const std::string& keyword : m_keywords) d->RegisterPriv(keyword, nullptr, {});
    }
}

// Without a dispatcher of its own the agent asks for the installed one at each call, so two calls
// may give different ones.
IDispatcher& JDispAgent::Dispatcher() const {
    return m_dispatcher ? *m_dispatcher : GetDispatcher();
}

void JDispAgent::OnMessage(MsgHandler handler, const CIrcMessage& message) {
    if (handler) handler(*this, message);
}

void JDispAgent::OnPrivMsg(PrivHandler handler, const CIrcPrivMsg& message) {
    if (handler) handler(*this, message);
}

void JDispAgent::OnGameMessage(GmsgHandler handler, const QVStringList& message, int from) {
    if (handler) handler(*this, message, from);
}

// The line tables go to one dispatcher: the one of the first table.
int JDispAgent::RegisterServs(std::span<const SDispRegServ> table) {
    IDispatcher& dispatcher = m_linesWith ? *m_linesWith : Dispatcher();
    m_linesWith = &dispatcher;
    int entered = 0;
    for (const SDispRegServ& row : table)
        if (dispatcher.RegisterServ(row.numeric, this, row.handler)) {
            // Only rows that were entered are noted; the destructor removes by key alone and would
            // otherwise erase another agent's row.
            m_numerics.push_back(row.numeric);
            ++entered;
        } else {
            Log(2) << "JDispAgent: numeric " << row.numeric << " has a handler already"
                   << std::endl;
        }
    return entered;
}

int JDispAgent::RegisterNicks(std::span<const SDispRegNick> table) {
    IDispatcher& dispatcher = m_linesWith ? *m_linesWith : Dispatcher();
    m_linesWith = &dispatcher;
    int entered = 0;
    for (const SDispRegNick& row : table)
        if (dispatcher.RegisterNick(row.command, this, row.handler)) {
            m_commands.emplace_back(row.command);
            ++entered;
        } else {
            Log(2) << "JDispAgent: command " << row.command << " has a handler already"
                   << std::endl;
        }
    return entered;
}

// Unlike RegisterGmsgs, a further call adds to the rows entered earlier.
int JDispAgent::RegisterPrivs(std::span<const SDispRegPriv> table) {
    IDispatcher& dispatcher = m_linesWith ? *m_linesWith : Dispatcher();
    m_linesWith = &dispatcher;
    int entered = 0;
    for (const SDispRegPriv& row : table)
        if (dispatcher.RegisterPriv(row.keyword, this, row.handler)) {
            m_keywords.emplace_back(row.keyword);
            ++entered;
        } else {
            Log(2) << "JDispAgent: keyword " << row.keyword << " has a handler already"
                   << std::endl;
        }
    return entered;
}

int JDispAgent::RegisterGmsgs(std::span<const SDispRegGmsg> table) {
    // The old rows go first, since a type that this agent still held would be refused as taken.
    UnregisterGmsgs();
    IDispatcher& dispatcher = Dispatcher();
    for (const SDispRegGmsg& row : table)
        if (dispatcher.RegisterGmsg(row.type, this, row.handler))
            m_types.push_back(row.type);
        else
            Log(2) << "JDispAgent: game message " << row.type << " has a handler already"
                   << std::endl;
    // Kept so that the rows are later removed from this dispatcher, even if another has been
    // installed by then.
    m_registeredWith = &dispatcher;
    return static_cast<int>(m_types.size());
}

int JDispAgent::UnregisterGmsgs() {
    if (!m_registeredWith) return 0;
    // Only the rows this agent entered: a type taken by another agent stays.
    int removed = 0;
    // Counts the rows that were really still there. With the pointer and the list cleared
    // afterwards, a second call does nothing and answers 0.
    for (int type : m_types)
        if (m_registeredWith->RegisterGmsg(type, nullptr, {})) ++removed;
    m_registeredWith = nullptr;
    m_types.clear();
    return removed;
}

// Drops the characters without putting a blank in their place: "a\r\nb" becomes "ab".
std::string StripLineBreaks(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        if (c != '\r' && c != '\n') out += c;
    return out;
}

} // namespace XQ
