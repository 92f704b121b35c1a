#pragma once
// The chat server of the game client's dialect: log-on challenge with the
// SQLite accounts, places and game channels, private and channel messages
// relayed under the server's own prefix, scrambled game messages
// re-scrambled for each recipient, and the game server's party "#Quorvel".
//
// Commands, private-message keywords and service targets are looked up in
// tables, so that the lobby's features plug in without touching the core.
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QThreadPool>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "server/chat_line.h"
#include "server/logon_throttle.h"

namespace XQ {
struct SGmsgHeader;
}

class QHostAddress;
class QTcpServer;
class QTcpSocket;
class QTimer;

namespace qvserver {

class GameLog;
class GameParty;
struct GameEnd;
class ServerStore;

struct ChatLimits {
    std::size_t maxLineBytes = 4096; // a longer line is refused
    int floodBurst = 400;            // lines taken at once ...
    int floodPerSecond = 40;         // ... then this many a second; the rest waits
    int idlePingMs = 90 * 1000;      // a PING after this long without a line
    int pingTimeoutMs = 60 * 1000;   // then the PONG must come within this
    int logonTimeoutMs = 10 * 1000;  // from connecting to a finished log-on
    int maxClients = 1000;
    // One address may hold this many connections; of all connections only
    // maxPending may be still logging on, maxPendingPerAddress of them from
    // one address, so that no host can take the slots of the others.
    int maxPerAddress = 32;
    int maxPending = 64;
    int maxPendingPerAddress = 8;
    LogonLimits logonThrottle; // its waits run at the time scale
    int maxChannelsPerClient = 20;
    int maxRefusedLines = 20;           // more refused lines close the connection
    qint64 maxSendQueueBytes = 1 << 20; // a client that reads slower is dropped
    std::size_t maxChannelNameLength = 50;
    // The work a client's lines make the server do (ChatServer::k...Work,
    // units of about a microsecond): this much at once, then this much a
    // second; past it, its lines wait.
    int workBurst = 50000;
    int workPerSecond = 10000;
    // What one client's lines may have waiting in another client's send
    // queue; past it, its lines wait until that one has read some, and a
    // receiver that reads none of it in shareWaitMs is dropped.
    qint64 maxQueuedForOne = 64 * 1024;
    int shareWaitMs = 10 * 1000;
};

// The message of the day quorvel-server sends unless told otherwise.
extern const char kDefaultMotd[];

// The 372 lines of a message of the day: cut after each "~~" (which stays,
// for the client to turn into a line break) and within long stretches, never
// before a blank (the client strips blanks at the ends of lines).
std::vector<std::string> MotdLines(const std::string& text, std::size_t width = 300);

struct ChatOptions {
    std::string serverName = "quorvel";
    // The message of the day: "~~" marks its line breaks; none when empty.
    // A file, when named, gives it instead, line by line.
    std::string motdText;
    std::string motdFile;
    std::string maintenanceText;  // when set, every log-on is answered with 900 and it
    int dropGraceMs = 90 * 1000;  // how long a dropped player may take to come back
    int gameStartMs = 150 * 1000; // how long a new game waits for its handshake
    // Logins that may send the operator commands OPNOTICE, OPKILL, OPDROP
    // and OPREFUSE (in any case); nobody when empty.
    std::set<std::string> operators;
    ChatLimits limits;
};

// One client connection and its log-on state.
class ChatSession {
public:
    // kCheck: the password is being checked, or its refusal waits.
    enum class Stage { kNick, kPong, kPass, kUser, kCheck, kOnline };

    int Id() const { return m_id; }
    Stage GetStage() const { return m_stage; }
    bool IsOnline() const { return m_stage == Stage::kOnline && !m_closing; }
    const std::string& Nick() const { return m_nick; }
    const std::string& User() const { return m_user; }
    // The tag line the USER line carried, decoded.
    const std::string& TagLine() const { return m_tagLine; }
    const std::string& SessionKey() const { return m_sessionKey; }
    // ":nick!user@host", the prefix of every line relayed from this client.
    std::string Prefix() const;
    // For log lines: the nick, or the peer address before log-on.
    std::string Who() const;
    const std::set<std::string>& Channels() const { return m_channels; } // folded names

private:
    friend class ChatServer;
    int m_id = 0;
    QTcpSocket* m_socket = nullptr;
    Stage m_stage = Stage::kNick;
    bool m_closing = false;
    bool m_overflow = false;
    std::string m_address;
    std::string m_peerHost; // the address without the port
    std::string m_login;    // as the client sent it, until the log-on ends
    std::string m_nick;
    std::string m_user;
    std::string m_tagLine;
    std::string m_host;
    std::string m_nonce;
    std::string m_sessionKey;
    std::string m_password; // decoded, held only between PASS and USER
    bool m_passRead = false;
    std::set<std::string> m_channels;
    std::string m_input;
    bool m_discarding = false; // inside an overlong line, up to its LF
    bool m_resumePending = false;
    double m_tokens = 0;
    double m_work = 0; // the work budget left
    QElapsedTimer m_refill;
    // The send queue's parts in order, each with the session whose line put
    // it there (0: the server's own), and what each session has in it.
    std::deque<std::pair<int, qint64>> m_segments;
    std::map<int, qint64> m_queuedFrom;
    int m_overIn = 0;     // the last line put more than its share in this session's queue
    int m_waitingFor = 0; // until that session reads, this one's lines wait
    int m_refused = 0;
    std::string m_pingToken; // the idle PING not yet answered
    QTimer* m_idleTimer = nullptr;
    QTimer* m_pongTimer = nullptr;
    QTimer* m_logonTimer = nullptr;
};

struct ChatChannel {
    std::string name; // as first joined
    bool game = false;
    std::vector<ChatSession*> members; // in join order
    std::unique_ptr<GameParty> party;  // game channels only
    long long gameId = 0;              // its row in the store's game log
    ~ChatChannel();
};

// A PRIVMSG or GMSG line as the server reads it; the body is in clear.
struct PrivateLine {
    std::string command; // "PRIVMSG" or "GMSG"
    std::string target;
    std::string urgent; // the leading URGENT words, each with a blank after it
    std::string body;
    std::string keyword; // the body's first word (delimited by '_' or blank)
};

class ChatServer : public QObject {
public:
    using Logger = std::function<void(const std::string&)>;
    using CommandHandler = std::function<void(ChatSession&, const ChatLine&)>;
    enum class KeywordResult { kRelay, kTaken };
    using KeywordHandler = std::function<KeywordResult(ChatSession&, const PrivateLine&)>;
    using ServiceHandler = std::function<void(ChatSession&, const PrivateLine&)>;

    static constexpr const char* kGameServerNick = "#Quorvel";

    ChatServer(ServerStore& store, ChatOptions options, QObject* parent = nullptr);
    ~ChatServer() override;

    bool Listen(const QHostAddress& address, quint16 port);
    quint16 Port() const;
    QString ErrorString() const;
    void SetLogger(Logger logger) { m_logger = std::move(logger); }
    const ChatOptions& Options() const { return m_options; }

    // Table entries; false when the key already has one. `beforeLogon`
    // commands run in every stage, the others only once logged on.
    bool RegisterCommand(const std::string& command, bool beforeLogon, CommandHandler handler);
    bool RegisterKeyword(const std::string& keyword, KeywordHandler handler);
    bool RegisterService(const std::string& target, ServiceHandler handler);
    // The joiner's record, carried after the channel in the JOIN line's
    // trailing text; none when unset or empty.
    void SetJoinRecord(std::function<std::string(const ChatSession&)> record) {
        m_joinRecord = std::move(record);
    }
    // Told of every session that has just logged on, before its welcome.
    void SetLogonHook(std::function<void(const ChatSession&)> hook) { m_logonHook = std::move(hook); }
    // Which channels besides the game channels a NAMES without a channel
    // lists (the realms); none when unset.
    // Private messages to "#Quorvel" other than game messages (typed
    // commands, the matchmaker's keywords); true when taken.
    void SetGameServerHandler(std::function<bool(ChatSession&, const PrivateLine&)> handler) {
        m_gameServerHandler = std::move(handler);
    }
    // Writes an agreed game result into the players' tallies, in the
    // transaction that closes the game's row in the log (false undoes both).
    using GameRecorder = std::function<bool(const GameEnd&)>;
    void SetGameRecorder(GameRecorder r) { m_gameRecorder = std::move(r); }
    // Makes a game channel for the two players the matchmaker paired: only
    // they may join it, and no client can make one. False when the name is
    // not a game channel's or is taken.
    bool OpenGame(const std::string& channel, const std::string& first, const std::string& second);
    // The same on a channel named for the game's row in the log; the
    // channel's name, or empty when none could be made.
    std::string OpenNewGame(const std::string& first, const std::string& second);
    // The game not yet over that `nick` is a player of, if any.
    const ChatChannel* OpenGameOf(const std::string& nick) const;
    GameLog& Games() { return *m_gameLog; }

    // Whether the session still belongs to the server and is not closing.
    bool FindSession(const ChatSession& session) const;
    // The address the session reached the server on.
    std::string LocalAddressOf(const ChatSession& session) const;
    static constexpr std::size_t kMaxTargets = 8;
    void SetListedChannels(std::function<bool(const std::string&)> listed) {
        m_listedChannel = std::move(listed);
    }

    // Lines from the server itself (only the server sends NOTICE and KILL).
    bool Notice(const std::string& nick, const std::string& text);
    bool Kill(const std::string& nick, const std::string& reason);
    // A notice of a kind: the text through the notice word map, "*" and the
    // kind (the client's notice parser reads them back).
    bool NoticeOfKind(const std::string& nick, const std::string& text, int kind);

    // Test controls. DropClient cuts a client's connection as a network
    // failure would (no ERROR line; its channels see it QUIT "Connection
    // lost"). RefuseLogons turns the login away at NICK, with an ERROR line,
    // for `ms` milliseconds (0 lifts it).
    bool DropClient(const std::string& nick);
    void RefuseLogons(const std::string& login, int ms);
    bool IsRefusingLogons(const std::string& login) const;

    ChatSession* FindNick(const std::string& nick) const;
    ChatChannel* FindChannel(const std::string& name) const;
    std::vector<std::string> OnlineNicks() const;
    std::size_t ConnectionCount() const { return m_sessions.size(); }

    // The work units the budget counts: every line read, every line sent
    // out for it (and a unit for every kSendBytesPerWork of it), every
    // player record built; a client's lines run in turns of kTurnWork.
    static constexpr double kLineWork = 5;
    static constexpr double kSendWork = 2;
    static constexpr double kSendBytesPerWork = 256;
    static constexpr int kRecordWork = 50;
    static constexpr double kTurnWork = 2000;
    // Counts work to the client whose line is being handled.
    void Charge(int units);

    // Sends one line (the LF is added); false when it could not go out.
    bool Send(ChatSession& session, const std::string& line);
    // ":server NNN target rest".
    bool SendNumeric(ChatSession& session, int code, const std::string& rest);
    // The line to every member but `except`.
    void SendToChannel(const ChatChannel& channel, const std::string& line,
                       const ChatSession* except);
    // Closes the connection; a logged-on client's channels see it QUIT.
    // `deliberate` for the client's own QUIT: a game it leaves so is left at
    // once, while a lost connection has the grace time to come back.
    void Drop(ChatSession& session, const std::string& reason, bool deliberate = false);
    // Logs and counts a refused line (its text is left out for PASS lines).
    void Refuse(ChatSession& session, const std::string& why, const std::string& raw);
    void Log(const std::string& text) const;

    // Channel names: '#' and up to the length limit of printable characters
    // without blanks, commas or colons.
    bool IsValidChannelName(const std::string& name) const;
    static bool IsGameChannelName(const std::string& name);

private:
    void OnNewConnection();
    // Looks again, `delayMs` from now and then at doubling times, at the
    // servers that held their lock over open games at the start, and
    // closes the games of those that are gone.
    void RecheckHeldServers(int delayMs);
    void Pump(ChatSession& session);
    void HandleLine(ChatSession& session, const std::string& line);
    // 0 when the session's next line may run; else how long it waits.
    int BudgetWait(ChatSession& session);
    void ResumeLater(ChatSession& session, int ms);
    void WaitForShare(ChatSession& session);
    void Release(ChatSession& sender, int receiver);
    void OnWritten(ChatSession& session, qint64 bytes);
    void RestartIdle(ChatSession& session);
    void Reap(int id);
    void RegisterCoreCommands();
    // OPNOTICE <nick> <kind> :<text>, OPKILL <nick> :<reason>, OPDROP <nick>,
    // OPREFUSE <login> <ms>: the server's notices and test controls, for the
    // logins of ChatOptions::operators only (481 for anyone else).
    void RegisterOperatorCommands();

    void OnNick(ChatSession& s, const ChatLine& line);
    void OnPong(ChatSession& s, const ChatLine& line);
    void OnPass(ChatSession& s, const ChatLine& line);
    void OnUser(ChatSession& s, const ChatLine& line);
    void OnPasswordChecked(int id, const std::string& canonical, bool ok);
    void FinishLogon(ChatSession& s, const std::string& canonical);
    // A refused log-on answers alike for an unknown login and a wrong
    // password, after the throttle's wait.
    void RefusePassword(ChatSession& s, int delayMs);
    // Whether a new connection from `host` may be taken; may close the
    // oldest log-on of the host that holds the most.
    bool AdmitConnection(const std::string& host);
    void RefuseLogon(ChatSession& s, int code, const std::string& rest, const std::string& why);
    void Welcome(ChatSession& s);
    void OnJoin(ChatSession& s, const ChatLine& line);
    void JoinOne(ChatSession& s, const std::string& name);
    void OnPart(ChatSession& s, const ChatLine& line);
    void Leave(ChatSession& s, ChatChannel& channel, const std::string& line, bool dropped);
    void OnNames(ChatSession& s, const ChatLine& line);
    void SendNames(ChatSession& s, const ChatChannel& channel);
    void SendNameLines(ChatSession& s, const ChatChannel& channel);
    void OnPrivate(ChatSession& s, const ChatLine& line);
    void PrivateToOne(ChatSession& s, const PrivateLine& m, const XQ::SGmsgHeader& header);
    void Deliver(ChatSession& from, ChatSession& to, const PrivateLine& message);
    void OnGameServer(ChatSession& s, const PrivateLine& message);
    void SendPartyMessage(const std::string& channel, int type, const std::string& nick);
    bool OpenGameChannel(const std::string& name, const std::string& first,
                         const std::string& second, long long id);
    // The result, both tallies and the game's row in one transaction.
    void RecordEnd(const std::string& channel, long long id, const GameEnd& end);
    // Removes the channel from the event loop once it is empty and, for a
    // game channel, the game is over.
    void SweepLater(const std::string& folded);

    struct CommandEntry {
        bool beforeLogon;
        CommandHandler handler;
    };

    ServerStore& m_store;
    ChatOptions m_options;
    Logger m_logger;
    QTcpServer* m_server;
    int m_nextId = 1;
    unsigned m_pingSerial = 0;
    std::map<int, std::unique_ptr<ChatSession>> m_sessions;
    std::map<std::string, ChatSession*> m_byNick;                     // online, by folded nick
    std::map<std::string, std::unique_ptr<ChatChannel>> m_channels; // by folded name
    ChatSession* m_actor = nullptr; // whose line is being handled
    double m_actorWork = 0;
    std::map<std::string, CommandEntry> m_commands;                 // by upper-case command
    std::map<std::string, KeywordHandler> m_keywords;               // exact
    std::map<std::string, ServiceHandler> m_services;               // by folded target
    std::vector<std::string> m_motd;
    std::function<std::string(const ChatSession&)> m_joinRecord;
    std::function<void(const ChatSession&)> m_logonHook;
    std::function<bool(const std::string&)> m_listedChannel;
    std::function<bool(ChatSession&, const PrivateLine&)> m_gameServerHandler;
    GameRecorder m_gameRecorder;
    int m_fallbackGame = 0; // game channel numbers while the log cannot give them
    std::map<std::string, QElapsedTimer> m_refusedLogins; // folded login -> since
    std::map<std::string, qint64> m_refusedFor;           // folded login -> ms
    std::unique_ptr<GameLog> m_gameLog;
    LogonThrottle m_throttle;
    std::string m_unknownSecret; // checked for unknown logins, so they take as long
    QThreadPool m_checks;        // password checks, off the event loop
};

} // namespace qvserver
