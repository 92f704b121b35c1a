#pragma once
// The dispatcher: the one hub between the chat-server connection and the
// agents that talk over it. Agents register handlers for numeric replies,
// commands, private-message keywords and game-message types; they join and
// leave the game channel, send raw lines, private messages and game
// messages, and receive game messages with a side (-1 this client's own, 0
// the other party's). The chat-server client implements it over the chat
// connection; CGameLoopback (with CChatLoopback for the lines) joins two
// games in one process.
//
// Messages from outside are checked against their sender before any
// handler sees them: the opponent's messages only from the opponent's nick,
// the game server's only from "#Quorvel".
#include <functional>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "foundation/string_list.h"

class CGameContext;

namespace XQ {

class JDispAgent;
class IDispatcher;
class CIrcMessage;
class CIrcPrivMsg;
class ServerAddress;
struct SIrcAccount;

// A handler of a game message: a member function of an agent, called with
// the message and its side. The call casts the agent back to the class the
// member belongs to, so the member is always called on an object of its
// own class (a member pointer cast to the base would not be).
class GmsgHandler {
public:
    using Call = std::function<void(JDispAgent&, const QVStringList&, int)>;
    GmsgHandler() = default;
    explicit GmsgHandler(Call call) : m_call(std::move(call)) {}
    explicit operator bool() const { return static_cast<bool>(m_call); }
    void operator()(JDispAgent& agent, const QVStringList& message, int from) const {
        m_call(agent, message, from);
    }

private:
    Call m_call;
};

// An agent's member function as a handler.
template <class Agent> GmsgHandler AsGmsgHandler(void (Agent::*f)(const QVStringList&, int)) {
    return GmsgHandler([f](JDispAgent& agent, const QVStringList& message, int from) {
        (static_cast<Agent&>(agent).*f)(message, from);
    });
}

// A handler of a numeric reply or a command line, and of a private-message
// keyword: a member function of an agent, called on the agent's own class.
class MsgHandler {
public:
    using Call = std::function<void(JDispAgent&, const CIrcMessage&)>;
    MsgHandler() = default;
    explicit MsgHandler(Call call) : m_call(std::move(call)) {}
    explicit operator bool() const { return static_cast<bool>(m_call); }
    void operator()(JDispAgent& agent, const CIrcMessage& message) const { m_call(agent, message); }

private:
    Call m_call;
};

class PrivHandler {
public:
    using Call = std::function<void(JDispAgent&, const CIrcPrivMsg&)>;
    PrivHandler() = default;
    explicit PrivHandler(Call call) : m_call(std::move(call)) {}
    explicit operator bool() const { return static_cast<bool>(m_call); }
    void operator()(JDispAgent& agent, const CIrcPrivMsg& message) const { m_call(agent, message); }

private:
    Call m_call;
};

template <class Agent> MsgHandler AsMsgHandler(void (Agent::*f)(const CIrcMessage&)) {
    return MsgHandler([f](JDispAgent& agent, const CIrcMessage& message) {
        (static_cast<Agent&>(agent).*f)(message);
    });
}

template <class Agent> PrivHandler AsPrivHandler(void (Agent::*f)(const CIrcPrivMsg&)) {
    return PrivHandler([f](JDispAgent& agent, const CIrcPrivMsg& message) {
        (static_cast<Agent&>(agent).*f)(message);
    });
}

// Rows of an agent's tables of handlers: numeric replies, commands from a
// nick, private-message keywords and game-message types.
struct SDispRegServ {
    int numeric;
    MsgHandler handler;
};
struct SDispRegNick {
    const char* command;
    MsgHandler handler;
};
struct SDispRegPriv {
    const char* keyword;
    PrivHandler handler;
};
struct SDispRegGmsg {
    int type;
    GmsgHandler handler;
};

class IDispAgent {
public:
    virtual ~IDispAgent() = default;
    // Numeric replies and commands.
    virtual void OnMessage(MsgHandler handler, const CIrcMessage& message) = 0;
    // Private-message keywords.
    virtual void OnPrivMsg(PrivHandler handler, const CIrcPrivMsg& message) = 0;
    virtual void OnGameMessage(GmsgHandler handler, const QVStringList& message, int from) = 0;
};

// Send modes.
enum : int { kSendOnly = 0, kSendAndDeliver = 1 };

// The hub between the chat-server connection and everything that talks
// over it. Operations that need the connection answer false (or 1, or null)
// when there is none.
class IDispatcher {
public:
    virtual ~IDispatcher() = default;

    // With an agent: enters the handler, false when the key has one. With
    // a null agent: removes the key's entry, false when there is none.
    virtual bool RegisterServ(int numeric, IDispAgent* agent, MsgHandler handler) = 0;
    virtual bool RegisterNick(const std::string& command, IDispAgent* agent,
                              MsgHandler handler) = 0;
    virtual bool RegisterPriv(const std::string& keyword, IDispAgent* agent,
                              PrivHandler handler) = 0;
    virtual bool RegisterGmsg(int type, IDispAgent* agent, GmsgHandler handler) = 0;
    // The session key won at log-on; null without a connection.
    virtual const char* SessionKey() const = 0;
    // The connected server's address and port; false (and empty) without.
    virtual bool PeerAddress(std::string& host, int& port) const = 0;
    virtual const std::string& GameChannel() const = 0;
    virtual std::string LastError() const = 0;
    virtual bool IsOnline() const = 0;
    bool InGameChannel() const { return IsOnline() && !GameChannel().empty(); }
    virtual bool Close() = 0;
    bool AlwaysFalse(int) const { return false; }
    // 0 online, 1 refused or failed, 3 no connection.
    virtual int Open(const ServerAddress& address, const SIrcAccount& account) = 0;
    // Tries the host pool's addresses of the kind: 0, 1, 2 (none) or 3.
    virtual int OpenByKind(const SIrcAccount& account, int hostKind,
                           const std::string& configuration) = 0;
    virtual int Reregister() = 0;
    // Stores the name and starts the game-message numbering afresh.
    virtual void SetGameChannel(const std::string& name) = 0;
    virtual bool RejoinGameChannel() = 0;
    virtual bool JoinGameChannel(const std::string& name) = 0;
    virtual bool PartGameChannel() = 0;
    virtual bool Quit() = 0;
    virtual int ResendUnacknowledged(const QVStringList& fromPeer) = 0;
    virtual bool SendRaw(const std::string& text) = 0;
    virtual void SetDeliveryPolicy(int policy) = 0;
    virtual bool Brag(const std::string& target, const std::string& text) = 0;
    virtual bool SendPrivMsg(const std::string& target, const std::string& keyword,
                             const std::string& arguments) = 0;
    // Mode 0 sends; mode 1 sends and then delivers locally with side -1,
    // whether or not the sending worked; other modes do nothing. Whether
    // every part of the message went out.
    virtual bool SendGameTo(const QVStringList& message, const std::string& target, int mode) = 0;
    bool SendGame(const QVStringList& message, int mode) {
        return SendGameTo(message, GameChannel(), mode);
    }
    // Delivers the message locally as if that nick had sent it (side 0
    // unless the nick is the own one); nothing is sent. A message of type 0
    // carries a raw line in its first line, routed as a line from the nick.
    virtual void DeliverAs(const std::string& nick, const QVStringList& message) = 0;
    // Calls the handler registered for the message's type; nothing when none.
    virtual void DeliverLocal(const QVStringList& message, int from) = 0;
};

// The dispatcher in use: the installed one, else one that sends nothing
// and delivers locally only.
IDispatcher& GetDispatcher();
// Installs a dispatcher; null restores the default.
void SetDispatcher(IDispatcher* dispatcher);

// The nick of the game server on the game channel.
const std::string& GameServerNick();

// The tables (numerics, commands, keywords routed by RouteLine and
// RoutePriv; game-message types), the game channel, the send modes, local
// delivery and the sender check that every dispatcher shares. The
// transports are the implementing class's Transmit (game messages, whose
// receiver hands them to ReceiveFrom) and TransmitLine (chat-server lines);
// without them nothing is sent and the dispatcher is never on line.
class CGameDispatcher : public IDispatcher {
public:
    CGameDispatcher() = default;
    ~CGameDispatcher() override;
    CGameDispatcher(const CGameDispatcher&) = delete;
    CGameDispatcher& operator=(const CGameDispatcher&) = delete;

    bool RegisterServ(int numeric, IDispAgent* agent, MsgHandler handler) override;
    bool RegisterNick(const std::string& command, IDispAgent* agent, MsgHandler handler) override;
    bool RegisterPriv(const std::string& keyword, IDispAgent* agent, PrivHandler handler) override;
    bool RegisterGmsg(int type, IDispAgent* agent, GmsgHandler handler) override;
    const char* SessionKey() const override { return nullptr; }
    bool PeerAddress(std::string& host, int& port) const override;
    const std::string& GameChannel() const override { return m_channel; }
    std::string LastError() const override { return {}; }
    bool IsOnline() const override { return false; }
    bool Close() override { return false; }
    int Open(const ServerAddress&, const SIrcAccount&) override { return 3; }
    int OpenByKind(const SIrcAccount&, int, const std::string&) override { return 3; }
    int Reregister() override { return 1; }
    void SetGameChannel(const std::string& name) override { m_channel = name; }
    // The JOIN, PART and QUIT lines and the private messages go through
    // TransmitLine while on line.
    bool RejoinGameChannel() override;
    bool JoinGameChannel(const std::string& name) override;
    bool PartGameChannel() override;
    bool Quit() override;
    int ResendUnacknowledged(const QVStringList&) override { return 0; }
    bool SendRaw(const std::string& text) override;
    void SetDeliveryPolicy(int) override {}
    bool Brag(const std::string&, const std::string&) override { return false; }
    bool SendPrivMsg(const std::string& target, const std::string& keyword,
                     const std::string& arguments) override;
    bool SendGameTo(const QVStringList& message, const std::string& target, int mode) override;
    void DeliverAs(const std::string& nick, const QVStringList& message) override;
    void DeliverLocal(const QVStringList& message, int from) override;

    // The nicks of this client and of its opponent in the current game; the
    // opponent's messages are accepted from that nick only.
    void SetNicks(std::string own, std::string opponent);
    const std::string& OwnNick() const { return m_ownNick; }
    const std::string& OpponentNick() const { return m_opponentNick; }

    // A message that arrived from a nick: side -1 when the nick is the own
    // one, else 0 after the sender check; a message from a sender its type
    // does not allow is logged and dropped (false).
    bool ReceiveFrom(const std::string& sender, const QVStringList& message);

    bool HasHandler(int type) const { return m_table.count(type) != 0; }
    bool HasServ(int numeric) const { return m_numerics.count(numeric) != 0; }
    bool HasNick(const std::string& command) const { return m_commands.count(command) != 0; }
    bool HasPriv(const std::string& keyword) const { return m_keywords.count(keyword) != 0; }
    // How many numerics, commands and keywords have handlers.
    std::size_t LineHandlerCount() const {
        return m_numerics.size() + m_commands.size() + m_keywords.size();
    }

    // A line from the server goes by its numeric (0 for a server line that
    // is no numeric reply), a line from a nick by its command; prefix-less
    // lines and lines without a handler are dropped.
    void RouteLine(const CIrcMessage& message);
    // A private message by its keyword; nothing without a handler.
    void RoutePriv(const CIrcPrivMsg& message);

    // The game whose window takes the deliveries (null: none): every handler
    // runs with that game current, as the window's own events do, so that
    // the opponent's orders (a recruit trained, a spell cast) reach its game.
    void SetGameContext(CGameContext* game) { m_game = game; }
    CGameContext* GameContext() const { return m_game; }

protected:
    // Sends the message to the target; whether it went out.
    virtual bool Transmit(const QVStringList& message, const std::string& target);
    // Sends one chat-server line (without line end); whether it went out.
    virtual bool TransmitLine(const std::string& line);

private:
    struct SEntry {
        IDispAgent* agent;
        GmsgHandler handler;
    };
    struct SMsgEntry {
        IDispAgent* agent;
        MsgHandler handler;
    };
    struct SPrivEntry {
        IDispAgent* agent;
        PrivHandler handler;
    };
    std::map<int, SEntry> m_table;
    std::map<int, SMsgEntry> m_numerics;
    std::map<std::string, SMsgEntry> m_commands;
    std::map<std::string, SPrivEntry> m_keywords;
    std::string m_channel;
    std::string m_ownNick;
    std::string m_opponentNick;
    CGameContext* m_game = nullptr;
};

// Who may send a game message of a type: 1 the opponent only, 2 the game
// server only, 3 either of them.
int GmsgSenderRule(int type);
// The sender check: the type's rule applied to the sender's nick (nicks
// compared without case). An empty opponent nick matches no sender.
bool IsGmsgSenderAllowed(int type, const std::string& sender, const std::string& opponent);

// An agent's base: registers tables of handlers with a dispatcher and
// removes the entries it made at destruction; a line or message for a
// handler calls it on the agent.
class JDispAgent : public IDispAgent {
public:
    // Null means GetDispatcher() at the time of the call.
    explicit JDispAgent(IDispatcher* dispatcher = nullptr);
    ~JDispAgent() override;
    JDispAgent(const JDispAgent&) = delete;
    JDispAgent& operator=(const JDispAgent&) = delete;

    void OnMessage(MsgHandler handler, const CIrcMessage& message) override;
    void OnPrivMsg(PrivHandler handler, const CIrcPrivMsg& message) override;
    void OnGameMessage(GmsgHandler handler, const QVStringList& message, int from) override;
    IDispatcher& Dispatcher() const;

protected:
    // Each answers how many rows were entered (a key another agent holds is
    // logged and skipped); the rows are removed again by the destructor (or
    // by UnregisterGmsgs for the game-message rows).
    int RegisterServs(std::span<const SDispRegServ> table);
    int RegisterNicks(std::span<const SDispRegNick> table);
    int RegisterPrivs(std::span<const SDispRegPriv> table);
    int RegisterGmsgs(std::span<const SDispRegGmsg> table);
    int UnregisterGmsgs();

private:
    IDispatcher* m_dispatcher;
    std::vector<int> m_types;
    IDispatcher* m_registeredWith = nullptr;
    // The line entries this agent made, and where.
    std::vector<int> m_numerics;
    std::vector<std::string> m_commands, m_keywords;
    IDispatcher* m_linesWith = nullptr;
};

// The text with every CR and LF removed: what may go into one line.
std::string StripLineBreaks(const std::string& text);

} // namespace XQ
