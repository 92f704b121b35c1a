/*
 * Accepts sockets, cuts their bytes into lines and takes each client through the log-on to a table
 * of command handlers. Pump reads the input, pays for each line from the session's budgets and
 * passes it to HandleLine; the handlers answer through Send, which counts queued bytes to the
 * client that caused them. Stages advance in one order, NICK, PONG, PASS, USER, password check,
 * online. A session ends in two steps: Drop marks it closing, and Reap erases it later from the
 * event loop, so deferred work keeps an id and looks the session up again.
 */
#include "server/chat_server.h"

#include <QFile>
#include <QHostAddress>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdio>

#include "chat/irc_logon.h"
#include "chat/irc_message.h"
#include "chat/irc_privmsg.h"
#include "foundation/word_map.h"
#include "platform/time_scale.h"
#include "server/chat_logon.h"
#include "server/game_log.h"
#include "server/game_party.h"
#include "server/server_store.h"

namespace qvserver {
namespace {

// Numerics go out with three digits: 1 becomes "001".
std::string Three(int code) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%03d", code);
    return buf;
}

// A login that may be a nick: the store's rule, and nothing that would
// let it pose as a service ('@...'), a channel or the game server ('#...'),
// or change how a relayed line's prefix reads.
bool IsValidNick(const std::string& login) {
    if (!ServerStore::IsValidLogin(login)) return false;
    if (login[0] == '@' || login[0] == '#') return false;
    return login.find_first_of("!@:,") == std::string::npos;
}

// The game messages only the game server sends.
bool IsGameServerType(int type) {
    // OnPrivate refuses a client's chunk of one of these types, whatever target it names.
    return type == 30 || type == 60 || type == 61 || type == 70 || type == 80;
}

// The address of a peer without its port, IPv4 in its plain form.
std::string HostOf(const QHostAddress& a) {
    // An IPv4 peer on a dual-stack socket shows up as a mapped IPv6 address. Both forms must give
    // one string, because the connection limits and the log-on throttle count by it.
    bool ok = false;
    const quint32 v4 = a.toIPv4Address(&ok);
    return ok ? QHostAddress(v4).toString().toStdString() : a.toString().toStdString();
}

// The throttle's waits at the programs' time scale: a test's server refuses
// and paces guesses sooner. Its windows and every time-out stay.
LogonLimits ScaledWaits(LogonLimits limits) {
    // Works on a copy; m_options keeps the unscaled numbers.
    limits.baseDelayMs = qvplatform::ScaledMs(limits.baseDelayMs);
    limits.maxDelayMs = qvplatform::ScaledMs(limits.maxDelayMs);
    limits.maxBacklogMs = qvplatform::ScaledMs(limits.maxBacklogMs);
    return limits;
}

// What a session hears when its login logs on again elsewhere.
const char kLoggedOnElsewhereText[] =
    "Your login was used to log on again from another place, so this connection is closed.";

} // namespace

// Each "~~" ends a line in MotdLines and is itself sent as part of that line.
const char kDefaultMotd[] =
    "Welcome to the Quorvel lobby.~~"
    "Challenge a player from the people list, or join a realm to meet new rivals.~~"
    "Be courteous in chat: the mages of the realm are watching.";

// Splits after each "~~" and cuts what is still longer than `width`. With width 6, "Hello brave
// world" becomes "Hell", "o brav", "e worl" and "d": the first cut moves back from 6 to 4 so that
// no piece begins or ends with the blank. Put together again, the pieces are the text unchanged.
std::vector<std::string> MotdLines(const std::string& text, std::size_t width) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t brk = text.find("~~", at);
        std::size_t end = brk == std::string::npos ? text.size() : brk + 2;
        if (end - at > width) {
            // Cut where neither side has a blank at the cut.
            end = at + width;
            while (end > at + 1 && (text[end - 1] == ' ' || text[end] == ' ')) --end;
            // A run of blanks offers no good cut. Taking the full width then keeps the pieces from
            // shrinking to one character each.
            if (end <= at + 1) end = at + width;
        }
        lines.push_back(text.substr(at, end - at));
        at = end;
    }
    return lines;
}

// --- ChatSession

std::string ChatSession::Prefix() const {
    // m_host holds the server's name, set when the client connected, so relayed lines do not tell
    // others the peer's address.
    return ":" + m_nick + "!" + m_user + "@" + m_host;
}

// Names the client in log lines, by the best name known so far. The login is excerpted because
// OnNick stores it before checking it.
std::string ChatSession::Who() const {
    if (!m_nick.empty()) return LogExcerpt(m_nick, 40);
    if (!m_login.empty()) return LogExcerpt(m_login, 40) + " (" + m_address + ")";
    return m_address;
}

// Defined here, where GameParty is a complete type, as destroying the channel's party needs.
ChatChannel::~ChatChannel() = default;

// --- ChatServer

void ChatServer::RecheckHeldServers(int delayMs) {
    // A server killed just before this one started can keep its lock on a
    // database server until that notices the connection gone.
    constexpr int kLastDelayMs = 16000;
    QTimer::singleShot(delayMs, this, [this, delayMs] {
        std::vector<long long> held;
        const int closed = m_gameLog->CloseGone(&held);
        if (closed > 0)
            Log("chat: closed " + std::to_string(closed) +
                " game(s) left open by a server that has stopped");
        // The wait doubles from the constructor's 250 ms up to 16000, which makes at most seven
        // checks over about 32 seconds; what is still held then is left alone.
        if (!held.empty() && delayMs < kLastDelayMs) RecheckHeldServers(delayMs * 2);
    });
}

// Nothing is accepted before Listen, so other parts can register their handlers in between. The
// throttle reads m_options because `options` has already been moved from.
ChatServer::ChatServer(ServerStore& store, ChatOptions options, QObject* parent)
    : QObject(parent), m_store(store), m_options(std::move(options)),
      m_server(new QTcpServer(this)), m_gameLog(std::make_unique<GameLog>(store)),
      m_throttle(ScaledWaits(m_options.limits.logonThrottle)) {
    connect(m_server, &QTcpServer::newConnection, this, &ChatServer::OnNewConnection);
    m_server->setMaxPendingConnections(64);
    std::string why;
    // A failure is not fatal: when the log gives no id, OpenNewGame opens games unrecorded.
    if (!m_gameLog->Install(&why))
        Log("chat: games are not recorded: " + why);
    else if (!m_gameLog->HeldAtInstall().empty())
        RecheckHeldServers(250);
    // Unknown logins are checked against a hash of a password nobody knows,
    // of the store's cost.
    std::string unguessable(14, 'a');
    // bounded(90) gives 0 to 89, so the characters run from '!' (33) to 'z' (122), all printable.
    for (char& c : unguessable)
        c = static_cast<char>('!' + QRandomGenerator::system()->bounded(90));
    m_unknownSecret = m_store.NewSecret(unguessable);
    // Half the cores at most: a burst of log-ons leaves the others to the
    // event loop and the rest of the host.
    m_checks.setMaxThreadCount(std::max(2, QThread::idealThreadCount() / 2));
    RegisterCoreCommands();
    std::string motd = m_options.motdText;
    // A file that opens replaces the configured text; one that does not leaves that text in use.
    if (!m_options.motdFile.empty()) {
        QFile file(QString::fromStdString(m_options.motdFile));
        if (file.open(QIODevice::ReadOnly)) {
            motd.clear();
            int lines = 0;
            // At most 200 kept lines. A line over the read limit comes in several pieces, and each
            // piece counts as a line.
            while (!file.atEnd() && lines < 200) {
                std::string line = file.readLine(400).toStdString();
                while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
                    line.pop_back();
                ChatLine probe;
                // Parsed just for the control character test: a blank line gives another fault and
                // is kept as an empty line of the message.
                if (ParseChatLine(line, probe) == LineFault::kBinary) continue;
                // Counted after the test above, so a skipped line leaves no separator behind.
                if (lines++ > 0) motd += "~~";
                motd += line;
            }
        } else {
            Log("chat: cannot read the message of the day file " + m_options.motdFile);
        }
    }
    ChatLine probe;
    // The configured text has had no check until here. A line break in it is a control character
    // too and silences the whole message.
    if (!motd.empty() && ParseChatLine(motd, probe) == LineFault::kBinary) {
        Log("chat: the message of the day holds control characters; none is sent");
        motd.clear();
    }
    m_motd = MotdLines(motd);
}

ChatServer::~ChatServer() {
    // A check still running posts to this object; it must be done first.
    m_checks.waitForDone();
    // The channels go before the sessions, as their member lists point at them and their parties
    // hold callbacks into this object.
    m_channels.clear();
    for (auto& [id, s] : m_sessions)
        if (s->m_socket) {
            // Disconnected first, or the signal that abort raises would run Drop in the middle of
            // the destruction.
            s->m_socket->disconnect(this);
            s->m_socket->abort();
        }
    m_sessions.clear();
}

bool ChatServer::Listen(const QHostAddress& address, quint16 port) {
    return m_server->listen(address, port);
}

quint16 ChatServer::Port() const {
    return m_server->serverPort();
}

QString ChatServer::ErrorString() const {
    return m_server->errorString();
}

void ChatServer::Log(const std::string& text) const {
    // Names and texts from clients are excerpted where they are put in;
    // this keeps any that is not to its one line.
    if (m_logger) m_logger(OneLogLine(text));
}

// The first registration of a name wins and a later one returns false, so the core commands,
// registered in the constructor, cannot be replaced. Names are folded to match the upper case that
// ParseChatLine gives.
bool ChatServer::RegisterCommand(const std::string& command, bool beforeLogon,
                                 CommandHandler handler) {
    return m_commands.emplace(FoldCase(command), CommandEntry{beforeLogon, std::move(handler)})
        .second;
}

// Unlike commands and services, keywords are compared exactly as written, with their case.
bool ChatServer::RegisterKeyword(const std::string& keyword, KeywordHandler handler) {
    return m_keywords.emplace(keyword, std::move(handler)).second;
}

// Compares addresses and reads the session only after a match, so a caller may ask about one that
// a handler has dropped. A closing session counts as gone.
bool ChatServer::FindSession(const ChatSession& session) const {
    for (const auto& entry : m_sessions)
        if (entry.second.get() == &session) return !session.m_closing;
    return false;
}

std::string ChatServer::LocalAddressOf(const ChatSession& session) const {
    if (!session.m_socket) return "127.0.0.1";
    return HostOf(session.m_socket->localAddress());
}

// A registered target is also closed to JOIN, and PrivateToOne looks here before it considers
// channels and nicks.
bool ChatServer::RegisterService(const std::string& target, ServiceHandler handler) {
    return m_services.emplace(FoldCase(target), std::move(handler)).second;
}

// Null for a name that is not fully logged on. The pointer holds for the current turn of the event
// loop; keep the id for anything later.
ChatSession* ChatServer::FindNick(const std::string& nick) const {
    auto it = m_byNick.find(FoldCase(nick));
    return it != m_byNick.end() && it->second->IsOnline() ? it->second : nullptr;
}

ChatChannel* ChatServer::FindChannel(const std::string& name) const {
    auto it = m_channels.find(FoldCase(name));
    return it == m_channels.end() ? nullptr : it->second.get();
}

std::vector<std::string> ChatServer::OnlineNicks() const {
    std::vector<std::string> out;
    for (const auto& [id, s] : m_sessions)
        if (s->IsOnline()) out.push_back(s->m_nick);
    return out;
}

// At least '#' and one more byte. A comma would split the name in a JOIN list and a colon could
// begin a trailing parameter; bytes above 0x7f pass.
bool ChatServer::IsValidChannelName(const std::string& name) const {
    if (name.size() < 2 || name.size() > m_options.limits.maxChannelNameLength) return false;
    if (name[0] != '#') return false;
    for (char ch : name) {
        const auto c = static_cast<unsigned char>(ch);
        if (c <= 0x20 || c == 0x7f || ch == ',' || ch == ':') return false;
    }
    return true;
}

bool ChatServer::IsGameChannelName(const std::string& name) {
    // Without case, as channel names compare: "#GC1" reads as a game channel.
    const std::size_t p = !name.empty() && name[0] == '#' ? 1 : 0;
    // Looks at the two letters after the '#', or at the first two when there is none. Any name
    // that begins so counts, "#gcafe" as well as "#gc12", and JoinOne then treats it as a game
    // channel.
    const std::string kind = FoldCase(name.substr(std::min(p, name.size()), 2));
    return kind == "GC" || kind == "DG";
}

// --- connections, input and output

void ChatServer::OnNewConnection() {
    // One signal can stand for several waiting sockets, hence the loop.
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        const std::string host = HostOf(socket->peerAddress());
        // Closing sessions still count until they are reaped. When the server is full
        // AdmitConnection is not asked, so nobody is dropped for a newcomer that is refused
        // anyway.
        const bool full = static_cast<int>(m_sessions.size()) >= m_options.limits.maxClients;
        if (full || !AdmitConnection(host)) {
            Log("chat: connection from " + host + " refused: " +
                (full ? "too many clients" : "too many connections from the address"));
            socket->write(full ? "ERROR :Closing link: the server is full\n"
                               : "ERROR :Closing link: too many connections from your address\n");
            socket->disconnectFromHost();
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            // Not parented and never connected past this point: it goes when
            // the peer has the line, or at once when the socket is gone.
            if (socket->state() == QAbstractSocket::UnconnectedState) socket->deleteLater();
            continue;
        }
        auto session = std::make_unique<ChatSession>();
        ChatSession& s = *session;
        s.m_id = m_nextId++;
        s.m_socket = socket;
        s.m_peerHost = host;
        s.m_address = host + ":" + std::to_string(socket->peerPort());
        s.m_host = m_options.serverName;
        // Both budgets start full, so the lines of a log-on are not held up.
        s.m_tokens = m_options.limits.floodBurst;
        s.m_work = m_options.limits.workBurst;
        s.m_refill.start();
        socket->setParent(this);
        // Bounded input: a client that sends faster than the flood limit is
        // held back by TCP instead of filling the server's memory.
        socket->setReadBufferSize(64 * 1024);
        // Lines go out as they are written: a chat answer of several lines
        // is not held back for the client's delayed acknowledgement.
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        const int id = s.m_id;
        // The timers are children of the socket and are deleted with it; the session just borrows
        // them.
        s.m_idleTimer = new QTimer(socket);
        s.m_idleTimer->setSingleShot(true);
        s.m_pongTimer = new QTimer(socket);
        s.m_pongTimer->setSingleShot(true);
        s.m_logonTimer = new QTimer(socket);
        s.m_logonTimer->setSingleShot(true);
        // The signal handlers keep the id, not a pointer, since the session may be erased before
        // the socket is. Null also stands for a closing session, which takes no more input.
        auto find = [this, id]() -> ChatSession* {
            auto it = m_sessions.find(id);
            return it == m_sessions.end() || it->second->m_closing ? nullptr : it->second.get();
        };
        connect(socket, &QTcpSocket::readyRead, this, [this, find] {
            if (ChatSession* c = find()) Pump(*c);
        });
        connect(socket, &QTcpSocket::disconnected, this, [this, find] {
            if (ChatSession* c = find()) Drop(*c, "Connection closed");
        });
        // Looked up without the closing test: a closing client's queue still drains, and its bytes
        // are still counted off.
        connect(socket, &QTcpSocket::bytesWritten, this, [this, id](qint64 bytes) {
            auto it = m_sessions.find(id);
            if (it != m_sessions.end()) OnWritten(*it->second, bytes);
        });
        connect(s.m_idleTimer, &QTimer::timeout, this, [this, find] {
            ChatSession* c = find();
            if (!c || !c->IsOnline()) return;
            // The serial number makes each token new, so a late answer to an earlier PING does not
            // pass for this one.
            c->m_pingToken = m_options.serverName + "-" + std::to_string(++m_pingSerial);
            Send(*c, "PING :" + c->m_pingToken);
            c->m_pongTimer->start(m_options.limits.pingTimeoutMs);
        });
        connect(s.m_pongTimer, &QTimer::timeout, this, [this, find] {
            if (ChatSession* c = find()) {
                Log("chat: " + c->Who() + " did not answer the PING");
                Drop(*c, "Ping timeout");
            }
        });
        connect(s.m_logonTimer, &QTimer::timeout, this, [this, find] {
            if (ChatSession* c = find(); c && !c->IsOnline()) {
                Log("chat: " + c->Who() + " did not finish the log-on in time");
                Drop(*c, "Log-on timeout");
            }
        });
        // One timer covers the whole log-on and is not renewed by traffic, so sending slowly gains
        // no time.
        s.m_logonTimer->start(m_options.limits.logonTimeoutMs);
        Log("chat: connection " + std::to_string(id) + " from " + s.m_address);
        m_sessions.emplace(id, std::move(session));
        // Bytes that came before readyRead was connected would raise no signal. The reference `s`
        // stays good, as moving the unique_ptr does not move the session.
        if (socket->bytesAvailable() > 0) Pump(s);
    }
}

// Refills both budgets for the time since the last call and returns how many ms to wait, 0 when a
// line may be handled now. With floodPerSecond 4, half a second returns two tokens and an empty
// budget waits 250 ms. With workPerSecond 100, a debt of 50 waits 501 ms. The longer wait counts.
int ChatServer::BudgetWait(ChatSession& s) {
    const ChatLimits& l = m_options.limits;
    const double ms = static_cast<double>(s.m_refill.restart());
    s.m_tokens = std::min<double>(l.floodBurst, s.m_tokens + ms * l.floodPerSecond / 1000.0);
    s.m_work = std::min<double>(l.workBurst, s.m_work + ms * l.workPerSecond / 1000.0);
    int wait = 0;
    // The inner max guards against division by zero, the outer one against a rate above 1000,
    // whose wait would round down to 0 and read as permission.
    if (s.m_tokens < 1) wait = std::max(1, 1000 / std::max(1, l.floodPerSecond));
    if (s.m_work < 0)
        wait = std::max(wait, static_cast<int>(-s.m_work * 1000 / std::max(1, l.workPerSecond)) + 1);
    return wait;
}

void ChatServer::ResumeLater(ChatSession& s, int ms) {
    // One pending timer is enough, because Pump works out afresh what may be done when it fires.
    if (s.m_resumePending) return;
    s.m_resumePending = true;
    const int id = s.m_id;
    // Tied to the socket, so the timer ends with it. The session is still looked up, as it can be
    // erased while its socket is flushing.
    QTimer::singleShot(ms, s.m_socket, [this, id] {
        auto it = m_sessions.find(id);
        if (it == m_sessions.end()) return;
        // Cleared before Pump runs, or Pump could not ask for another wait.
        it->second->m_resumePending = false;
        Pump(*it->second);
    });
}

// Handles complete lines already in m_input and reads from the socket only when none is left, so
// m_input never exceeds the line limit plus one chunk of 4096. The rest stays in the socket's
// bounded buffer. It returns when there is no more data, a budget is spent, the turn's quantum is
// used up, or the session closes or waits for a slow receiver.
void ChatServer::Pump(ChatSession& s) {
    const std::size_t cap = m_options.limits.maxLineBytes;
    double turn = 0; // the work of this turn: past a quantum, the others have theirs
    while (!s.m_closing && s.m_waitingFor == 0) {
        const std::size_t nl = s.m_input.find('\n');
        if (nl == std::string::npos) {
            // An unfinished line over the limit is given up at once, without waiting for its end.
            if (s.m_input.size() > cap) {
                Refuse(s, "line longer than " + std::to_string(cap) + " bytes", s.m_input);
                SendNumeric(s, 417, ":Input line was too long");
                s.m_input.clear();
                // The remainder up to the LF must be thrown away too, or the tail of the long line
                // would be read as a command.
                s.m_discarding = true;
                continue;
            }
            const QByteArray more = s.m_socket->read(4096);
            if (more.isEmpty()) return;
            std::string chunk(more.constData(), static_cast<std::size_t>(more.size()));
            if (s.m_discarding) {
                const std::size_t end = chunk.find('\n');
                if (end == std::string::npos) continue;
                // What follows the LF is the start of the next line and is kept.
                chunk.erase(0, end + 1);
                s.m_discarding = false;
            }
            s.m_input += chunk;
            continue;
        }
        // Over the line or the work budget: the rest waits until it
        // refills, and meanwhile TCP holds the sender back.
        if (const int wait = BudgetWait(s)) {
            ResumeLater(s, wait);
            return;
        }
        // With a delay of 0 the event loop serves the other sockets before this client's next
        // line.
        if (turn >= kTurnWork) {
            ResumeLater(s, 0);
            return;
        }
        // Paid before the line is looked at, so blank and refused lines cost a token too.
        s.m_tokens -= 1;
        std::string line = s.m_input.substr(0, nl);
        s.m_input.erase(0, nl + 1);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        ChatSession* outer = m_actor;
        // While m_actor is set, Charge and Send put their work and the queued bytes on this
        // client's account.
        m_actor = &s;
        m_actorWork = kLineWork;
        // The test above sees unfinished lines only; a long one whose LF came with its last chunk
        // is caught here.
        if (line.size() > cap) {
            Refuse(s, "line longer than " + std::to_string(cap) + " bytes", line);
            SendNumeric(s, 417, ":Input line was too long");
        } else {
            HandleLine(s, line);
        }
        // The cost is known only after the line has run, so m_work may fall below zero; BudgetWait
        // then makes the client wait off the debt.
        s.m_work -= m_actorWork;
        turn += m_actorWork;
        m_actor = outer;
        // Looked at after the handler has finished, so a line that overfills a receiver is still
        // carried out whole.
        if (s.m_overIn != 0) WaitForShare(s);
    }
}

// Work done outside a client's line, from a timer for example, is charged to nobody.
void ChatServer::Charge(int units) {
    if (m_actor) m_actorWork += units;
}

// Stops a sender whose bytes pile up at one receiver. Send noted that receiver in m_overIn, the
// last one if the line overfilled several. The share is checked again here, because the receiver
// may have closed or its queue may have drained.
void ChatServer::WaitForShare(ChatSession& s) {
    const int to = s.m_overIn;
    s.m_overIn = 0;
    auto it = m_sessions.find(to);
    if (it == m_sessions.end() || it->second->m_closing) return;
    const auto queued = it->second->m_queuedFrom.find(s.m_id);
    if (queued == it->second->m_queuedFrom.end() ||
        queued->second <= m_options.limits.maxQueuedForOne)
        return;
    // The receiver reads slower than this sender writes to it: the sender
    // waits, not the receiver's queue. A receiver that reads nothing of it
    // for long is not reading at all, and goes.
    s.m_waitingFor = to;
    const int id = s.m_id;
    // Pump stands still while m_waitingFor is set. A sender released in the meantime, and not
    // waiting for the same client again, is left alone when this fires.
    QTimer::singleShot(m_options.limits.shareWaitMs, s.m_socket, [this, id, to] {
        auto from = m_sessions.find(id);
        if (from == m_sessions.end() || from->second->m_waitingFor != to) return;
        auto slow = m_sessions.find(to);
        if (slow != m_sessions.end() && !slow->second->m_closing) {
            Log("chat: " + slow->second->Who() + " does not read its lines; dropped");
            Drop(*slow->second, "SendQ exceeded");
        }
        // Drop has already released the senders it found. This call frees the sender when the
        // receiver was gone before, and does nothing when it is free already.
        Release(*from->second, to);
    });
}

// Ignores a release by a client this one does not wait for. It resumes from the event loop,
// because callers may be in the middle of a Drop or of counting written bytes.
void ChatServer::Release(ChatSession& sender, int receiver) {
    if (sender.m_waitingFor != receiver) return;
    sender.m_waitingFor = 0;
    if (!sender.m_closing) ResumeLater(sender, 0);
}

// Takes the written bytes off m_segments from the front. With segments of 100 bytes from client 3
// and 50 from the server, 120 written bytes clear the first, take 20 from the second and leave 30.
void ChatServer::OnWritten(ChatSession& s, qint64 bytes) {
    // The queue's bytes leave in the order they were put in, each part
    // counted to the client whose line put it there.
    const qint64 share = m_options.limits.maxQueuedForOne;
    while (bytes > 0 && !s.m_segments.empty()) {
        auto& [from, size] = s.m_segments.front();
        const qint64 gone = std::min(bytes, size);
        size -= gone;
        bytes -= gone;
        // An id of 0 marks bytes that no client caused; they belong to nobody's share.
        if (from != 0) {
            auto it = s.m_queuedFrom.find(from);
            if (it != s.m_queuedFrom.end()) {
                // The sender is released when its share falls from above the limit to the limit or
                // below, not at each later write.
                const bool was = it->second > share;
                it->second -= gone;
                if (was && it->second <= share) {
                    auto sender = m_sessions.find(from);
                    if (sender != m_sessions.end()) Release(*sender->second, s.m_id);
                }
                // The iterator is still valid here, since Release schedules work and does not
                // touch this map.
                if (it->second <= 0) s.m_queuedFrom.erase(it);
            }
        }
        if (size == 0) s.m_segments.pop_front();
    }
}

// Not while a PING is unanswered: other traffic does not replace the PONG, and a new PING would
// overwrite the token still expected.
void ChatServer::RestartIdle(ChatSession& s) {
    if (s.IsOnline() && s.m_pingToken.empty()) s.m_idleTimer->start(m_options.limits.idlePingMs);
}

// Sorts a line out in steps: blank ones are passed over without a reply, then come syntax, known
// command and log-on state, each with its own refusal, and at last the handler. A blank line does
// not count as activity for the idle timer.
void ChatServer::HandleLine(ChatSession& s, const std::string& raw) {
    if (raw.find_first_not_of(" \t") == std::string::npos) return;
    RestartIdle(s);
    ChatLine line;
    const LineFault fault = ParseChatLine(raw, line);
    if (fault != LineFault::kNone) {
        Refuse(s, LineFaultText(fault), raw);
        return;
    }
    auto it = m_commands.find(line.command);
    if (it == m_commands.end()) {
        Refuse(s, "unknown command " + LogExcerpt(line.command, 20), raw);
        SendNumeric(s, 421, LogExcerpt(line.command, 20) + " :Unknown command");
        return;
    }
    if (!it->second.beforeLogon && !s.IsOnline()) {
        Refuse(s, line.command + " before the log-on", raw);
        SendNumeric(s, 451, ":You have not registered");
        return;
    }
    it->second.handler(s, line);
}

// Logs and counts a bad line but tells the client nothing; callers add a numeric where there is
// one. It may drop the session, after which their Send returns false. With a limit of 10, the
// eleventh refusal drops.
void ChatServer::Refuse(ChatSession& s, const std::string& why, const std::string& raw) {
    std::string text = "chat: refused from " + s.Who() + ": " + why;
    if (!IsPassLine(raw)) text += ": " + LogExcerpt(raw);
    Log(text);
    if (++s.m_refused > m_options.limits.maxRefusedLines) {
        Log("chat: " + s.Who() + " sent too many refused lines");
        Drop(s, "Too many bad lines");
    }
}

// Queues one line, adding its LF, so `line` must hold none. False means it was not queued: the
// client is closing, disconnected or too far behind.
bool ChatServer::Send(ChatSession& s, const std::string& line) {
    if (s.m_closing || !s.m_socket || s.m_socket->state() != QAbstractSocket::ConnectedState)
        return false;
    // Tested before the new line is added, so the queue can pass the limit by one line.
    if (s.m_socket->bytesToWrite() > m_options.limits.maxSendQueueBytes) {
        // Dropped from the event loop, not from inside whatever is sending.
        if (!s.m_overflow) {
            s.m_overflow = true;
            Log("chat: " + s.Who() + " does not read its lines; dropped");
            const int id = s.m_id;
            QTimer::singleShot(0, this, [this, id] {
                auto it = m_sessions.find(id);
                if (it != m_sessions.end()) Drop(*it->second, "SendQ exceeded");
            });
        }
        return false;
    }
    QByteArray bytes(line.data(), static_cast<qsizetype>(line.size()));
    bytes += '\n';
    const qint64 size = bytes.size();
    // Counted to the client whose line this answers or relays.
    const int from = m_actor ? m_actor->m_id : 0;
    // The receiver's queue is charged to whoever caused the line, so a client that asks for much
    // and reads slowly fills its own share.
    if (m_actor) {
        m_actorWork += kSendWork + static_cast<double>(size) / kSendBytesPerWork;
        qint64& queued = s.m_queuedFrom[from];
        queued += size;
        // Noted only. Pump acts on it after the line, as stopping here would cut a handler short.
        if (queued > m_options.limits.maxQueuedForOne) m_actor->m_overIn = s.m_id;
    }
    // Neighbouring lines from one client are merged, which keeps the list short. The segment is
    // recorded before the write, so OnWritten finds it when the bytes leave.
    if (!s.m_segments.empty() && s.m_segments.back().first == from)
        s.m_segments.back().second += size;
    else
        s.m_segments.emplace_back(from, size);
    return s.m_socket->write(bytes) == size;
}

// Addressed to the nick, before log-on to the login, and to "*" when neither is known. The caller
// puts the colon into `rest` itself where its text holds blanks.
bool ChatServer::SendNumeric(ChatSession& s, int code, const std::string& rest) {
    const std::string& target = !s.m_nick.empty() ? s.m_nick : !s.m_login.empty() ? s.m_login : "*";
    return Send(s, ":" + m_options.serverName + " " + Three(code) + " " + target + " " + rest);
}

// With a null `except` every member gets the line, as a joiner does with its own JOIN.
void ChatServer::SendToChannel(const ChatChannel& channel, const std::string& line,
                               const ChatSession* except) {
    // Copy: a send may drop a member and so change the list.
    const std::vector<ChatSession*> members = channel.members;
    for (ChatSession* m : members)
        if (m != except) Send(*m, line);
}

// Ends a session in a fixed order: last words, closing mark, nick freed, waiting senders released,
// timers stopped, channels told and left, socket closed after its queue. `deliberate` tells a game
// party that the player chose to go and did not just lose the connection.
void ChatServer::Drop(ChatSession& s, const std::string& reason, bool deliberate) {
    // Steps below can lead back here, through signals or a second timer; the work is done once.
    if (s.m_closing) return;
    const bool online = s.IsOnline();
    // A refused log-on has had its numeric; a logged-on client hears why.
    if (online) Send(s, "ERROR :Closing link: " + reason);
    // Set after the ERROR line, because Send refuses a closing session.
    s.m_closing = true;
    // The pointer is compared, so an entry that belongs to another session of the same name stays.
    if (auto it = m_byNick.find(FoldCase(s.m_nick)); it != m_byNick.end() && it->second == &s)
        m_byNick.erase(it);
    // Who waited for this client to read goes on.
    for (const auto& [from, bytes] : s.m_queuedFrom)
        if (auto sender = m_sessions.find(from); sender != m_sessions.end())
            Release(*sender->second, s.m_id);
    // Overwritten before it is cleared, since clear alone leaves the characters in the buffer.
    s.m_password.assign(s.m_password.size(), '\0');
    s.m_password.clear();
    s.m_idleTimer->stop();
    s.m_pongTimer->stop();
    s.m_logonTimer->stop();
    if (online) {
        Log("chat: " + s.m_nick + " quit: " + reason);
        const std::string quit = s.Prefix() + " QUIT :" + reason;
        // Everyone who shares a channel hears it once.
        std::set<ChatSession*> peers;
        for (const std::string& name : s.m_channels)
            if (ChatChannel* c = FindChannel(name))
                for (ChatSession* m : c->members)
                    if (m != &s) peers.insert(m);
        for (ChatSession* m : peers) Send(*m, quit);
        // A copy, because Leave takes names out of s.m_channels while the loop runs. The empty
        // line means no PART is sent; the QUIT has said it.
        const std::set<std::string> names = s.m_channels;
        for (const std::string& name : names)
            if (ChatChannel* c = FindChannel(name)) Leave(s, *c, std::string(), !deliberate);
    } else {
        Log("chat: connection " + std::to_string(s.m_id) + " (" + s.Who() + ") closed: " + reason);
    }
    QTcpSocket* socket = s.m_socket;
    socket->disconnectFromHost(); // after what is still to be written
    const int id = s.m_id;
    // The session must outlive this call, as handlers further up the stack still hold references
    // to it.
    QTimer::singleShot(0, this, [this, id] { Reap(id); });
}

bool ChatServer::DropClient(const std::string& nick) {
    ChatSession* s = FindNick(nick);
    if (!s) return false;
    Log("chat: cutting " + s->m_nick + "'s connection (test control)");
    const int id = s->m_id;
    // A reset, as a failing network gives: nothing queued goes out, no ERROR
    // line. The disconnection handler drops the session with its QUIT.
    s->m_socket->abort();
    // abort reports the disconnection at once, and its handler has then dropped the session
    // already. This covers the case where it has not.
    auto it = m_sessions.find(id);
    if (it != m_sessions.end() && !it->second->m_closing) Drop(*it->second, "Connection lost");
    return true;
}

// The kind follows the coded text after a star, so a notice of kind 2 ends in "*2".
bool ChatServer::NoticeOfKind(const std::string& nick, const std::string& text, int kind) {
    return Notice(nick, GetNoticeCodec().Apply(text) + "*" + std::to_string(kind));
}

// Two maps under one folded key hold when the refusal began and how long it lasts. They are filled
// and emptied together, on which the at() in IsRefusingLogons relies. Zero or less lifts a
// refusal.
void ChatServer::RefuseLogons(const std::string& login, int ms) {
    const std::string folded = FoldCase(login);
    if (ms <= 0) {
        m_refusedLogins.erase(folded);
        m_refusedFor.erase(folded);
        return;
    }
    m_refusedLogins[folded].start();
    m_refusedFor[folded] = ms;
    Log("chat: refusing log-ons of " + login + " for " + std::to_string(ms) + " ms (test control)");
}

// An entry whose time has run out stays in the maps and simply reads as false.
bool ChatServer::IsRefusingLogons(const std::string& login) const {
    auto it = m_refusedLogins.find(FoldCase(login));
    if (it == m_refusedLogins.end()) return false;
    return it->second.elapsed() < m_refusedFor.at(it->first);
}

// Erases the session and leaves the socket to finish alone. An id that is already gone is ignored,
// so a second call does nothing.
void ChatServer::Reap(int id) {
    auto it = m_sessions.find(id);
    if (it == m_sessions.end()) return;
    QTcpSocket* socket = it->second->m_socket;
    // From here no signal of the socket may reach this object's handlers.
    socket->disconnect(this);
    if (socket->state() == QAbstractSocket::UnconnectedState) {
        socket->deleteLater();
    } else {
        // Still flushing: it goes when the peer has it, or after a while.
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        // The socket is the timer's context: if it goes earlier, the timer goes with it.
        QTimer::singleShot(5000, socket, [socket] {
            socket->abort();
            socket->deleteLater();
        });
    }
    m_sessions.erase(it);
}

// --- server lines

bool ChatServer::Notice(const std::string& nick, const std::string& text) {
    // A line break in the text would reach the client as a second line of the server's, so such a
    // text is turned down.
    ChatSession* s = FindNick(nick);
    if (!s || text.find_first_of("\r\n") != std::string::npos) return false;
    Log("chat: notice to " + s->m_nick);
    return Send(*s, ":" + m_options.serverName + " NOTICE " + s->m_nick + " :" + text);
}

// The client gets the KILL line first and then Drop's ERROR; both are still flushed before the
// socket closes.
bool ChatServer::Kill(const std::string& nick, const std::string& reason) {
    ChatSession* s = FindNick(nick);
    if (!s || reason.find_first_of("\r\n") != std::string::npos) return false;
    Log("chat: killing " + s->m_nick + ": " + reason);
    Send(*s, ":" + m_options.serverName + " KILL " + s->m_nick + " :" + reason);
    Drop(*s, "Killed: " + reason);
    return true;
}

// --- the command table

void ChatServer::RegisterOperatorCommands() {
    // Operators are known by their nick, compared without case. The refusal logs the command word
    // without its arguments and counts toward the client's limit.
    auto allowed = [this](ChatSession& s, const ChatLine& l) {
        for (const std::string& op : m_options.operators)
            if (FoldCase(op) == FoldCase(s.m_nick)) return true;
        Refuse(s, "operator command from a user", l.command);
        SendNumeric(s, 481, ":Permission Denied- You're not an IRC operator");
        return false;
    };
    auto done = [this](ChatSession& s, const ChatLine& l, bool ok) {
        Log("chat: " + s.m_nick + " " + l.command + " " + LogExcerpt(l.Arg(0), 40) +
            (ok ? "" : " (no such client)"));
        if (!ok) SendNumeric(s, 401, LogExcerpt(l.Arg(0), 40) + " :No such nick/channel");
    };
    // The two helpers are locals of this method and are captured by copy, since the handlers run
    // long after it has returned. Here the parameters are nick, kind and text.
    RegisterCommand("OPNOTICE", false, [=, this](ChatSession& s, const ChatLine& l) {
        if (!allowed(s, l)) return;
        int kind = 0;
        // stoi throws on an empty or non-numeric parameter, and the kind becomes 0; "12abc" reads
        // as 12.
        try {
            kind = std::stoi(l.Arg(1));
        } catch (...) {
            kind = 0;
        }
        done(s, l, NoticeOfKind(l.Arg(0), l.Arg(2), kind));
    });
    RegisterCommand("OPKILL", false, [=, this](ChatSession& s, const ChatLine& l) {
        if (allowed(s, l)) done(s, l, Kill(l.Arg(0), l.Arg(1)));
    });
    RegisterCommand("OPDROP", false, [=, this](ChatSession& s, const ChatLine& l) {
        if (allowed(s, l)) done(s, l, DropClient(l.Arg(0)));
    });
    RegisterCommand("OPREFUSE", false, [=, this](ChatSession& s, const ChatLine& l) {
        if (!allowed(s, l)) return;
        int ms = 0;
        // A missing or unreadable number gives 0, which lifts an earlier refusal.
        try {
            ms = std::stoi(l.Arg(1));
        } catch (...) {
            ms = 0;
        }
        RefuseLogons(l.Arg(0), ms);
        done(s, l, true);
    });
}

void ChatServer::RegisterCoreCommands() {
    using namespace std::placeholders;
    // The `true` lets a command run before the log-on is finished. The order NICK, PONG, PASS,
    // USER is kept by the handlers, each of which checks the session's stage.
    RegisterCommand("NICK", true, [this](ChatSession& s, const ChatLine& l) { OnNick(s, l); });
    RegisterCommand("PONG", true, [this](ChatSession& s, const ChatLine& l) { OnPong(s, l); });
    RegisterCommand("PASS", true, [this](ChatSession& s, const ChatLine& l) { OnPass(s, l); });
    RegisterCommand("USER", true, [this](ChatSession& s, const ChatLine& l) { OnUser(s, l); });
    RegisterCommand("PING", true, [this](ChatSession& s, const ChatLine& l) {
        Send(s, ":" + m_options.serverName + " PONG " + m_options.serverName + " :" + l.Arg(0));
    });
    RegisterCommand("QUIT", true, [this](ChatSession& s, const ChatLine& l) {
        // The one place that passes `true` for deliberate: a game party is told that the player
        // left and was not cut off.
        Drop(s, l.Count() && !l.Arg(0).empty() ? "Quit: " + l.Arg(0) : "Client quit", true);
    });
    RegisterCommand("JOIN", false, [this](ChatSession& s, const ChatLine& l) { OnJoin(s, l); });
    RegisterCommand("PART", false, [this](ChatSession& s, const ChatLine& l) { OnPart(s, l); });
    RegisterCommand("NAMES", false, [this](ChatSession& s, const ChatLine& l) { OnNames(s, l); });
    RegisterOperatorCommands();
    // PRIVMSG and GMSG share a handler; the command word kept in PrivateLine decides in Deliver
    // whether the body is scrambled.
    RegisterCommand("PRIVMSG", false,
                    [this](ChatSession& s, const ChatLine& l) { OnPrivate(s, l); });
    RegisterCommand("GMSG", false, [this](ChatSession& s, const ChatLine& l) { OnPrivate(s, l); });
    // Only the server speaks these; a client's are refused and relayed to nobody.
    for (const char* only : {"NOTICE", "KILL"})
        RegisterCommand(only, true, [this, only](ChatSession& s, const ChatLine& l) {
            // Handlers get the parsed line, so the text for the log is put together again from its
            // parts.
            std::string raw = std::string(only) + " " + l.Arg(0) + " :" +
                              (l.Count() > 1 ? l.Arg(l.Count() - 1) : std::string());
            Refuse(s, std::string(only) + " comes only from the server", raw);
        });
    RegisterService(kGameServerNick,
                    [this](ChatSession& s, const PrivateLine& m) { OnGameServer(s, m); });
    RegisterService("#LaunchErr", [this](ChatSession& s, const PrivateLine& m) {
        Log("chat: game start failure reported by " + s.m_nick + ": " + LogExcerpt(m.body, 300));
        // Found by the player's name, so the report also counts when the player has left the game
        // channel.
        if (const ChatChannel* game = OpenGameOf(s.m_nick)) game->party->OnStartFailed(s.m_nick);
    });
}

// --- log-on

void ChatServer::OnNick(ChatSession& s, const ChatLine& line) {
    if (s.m_stage != ChatSession::Stage::kNick) {
        Refuse(s, "a second NICK", "NICK " + line.Arg(0));
        SendNumeric(s, 462, ":You may not reregister");
        return;
    }
    // Read from the middle parameters; a name sent as the trailing parameter counts as none given.
    s.m_login = line.params.empty() ? std::string() : line.params[0];
    const std::string& nonceForm = line.Arg(1);
    if (s.m_login.empty()) {
        RefuseLogon(s, 431, ":No nickname given", "no login");
        return;
    }
    if (!IsValidNick(s.m_login)) {
        // The excerpt replaces the login because SendNumeric and Who both use m_login, and the raw
        // bytes should reach neither the reply nor the log.
        const std::string login = LogExcerpt(s.m_login, 40);
        s.m_login = login;
        RefuseLogon(s, 432, login + " :Erroneous nickname", "invalid login");
        return;
    }
    // Checked before the challenge, so a client turned away here is not asked for its password.
    if (!m_options.maintenanceText.empty()) {
        RefuseLogon(s, 900, ":" + m_options.maintenanceText, "maintenance");
        return;
    }
    if (IsRefusingLogons(s.m_login)) {
        Log("chat: log-on of " + s.Who() + " refused for a while (test control)");
        Send(s, "ERROR :Closing link: Try again later");
        Drop(s, "Log-on refused for a while");
        return;
    }
    LogonChallenge challenge;
    if (!MakeLogonChallenge(nonceForm, challenge)) {
        Log("chat: log-on of " + s.Who() + " refused: the NICK line carries no nonce");
        Send(s, "ERROR :Closing link: Incompatible log-on");
        Drop(s, "Incompatible log-on");
        return;
    }
    s.m_nonce = challenge.nonce;
    // The key serves the whole session: it checks the PONG, reads the password and later scrambles
    // and unscrambles this client's GMSG bodies.
    s.m_sessionKey = challenge.sessionKey;
    s.m_stage = ChatSession::Stage::kPong;
    Send(s, "PING :" + challenge.token);
}

void ChatServer::OnPong(ChatSession& s, const ChatLine& line) {
    // The last parameter carries the payload, whatever a client puts before it.
    const std::string& payload = line.Arg(line.Count() ? line.Count() - 1 : 0);
    if (s.m_stage == ChatSession::Stage::kOnline) {
        // A PONG nobody asked for, or one with an old token, is ignored without counting as
        // refused.
        if (!s.m_pingToken.empty() && payload == s.m_pingToken) {
            s.m_pingToken.clear();
            s.m_pongTimer->stop();
            RestartIdle(s);
        }
        return;
    }
    if (s.m_stage != ChatSession::Stage::kPong) {
        Refuse(s, "PONG out of turn", "PONG");
        return;
    }
    if (!XQ::CheckPongPayload(payload, s.m_sessionKey)) {
        Log("chat: log-on of " + s.Who() + " refused: the PONG does not match the challenge");
        Send(s, "ERROR :Closing link: Incompatible log-on");
        Drop(s, "Incompatible log-on");
        return;
    }
    s.m_stage = ChatSession::Stage::kPass;
}

// A password that does not decode is not answered here. m_passRead keeps the result until USER,
// where the client gets the same reply as for a wrong password.
void ChatServer::OnPass(ChatSession& s, const ChatLine& line) {
    if (s.m_stage != ChatSession::Stage::kPass) {
        Refuse(s, "password line out of turn", "PASS");
        return;
    }
    // Neither the line nor what it decodes to is ever logged.
    s.m_passRead = XQ::ReadPassPayload(line.Arg(line.Count() ? line.Count() - 1 : 0),
                                       s.m_sessionKey, s.m_password);
    s.m_stage = ChatSession::Stage::kUser;
}

// Completes the client's side of the log-on and starts the password check. Lock-out, an unreadable
// password and a full booking are refused without a hash; the rest goes to a worker, whose result
// comes back through OnPasswordChecked.
void ChatServer::OnUser(ChatSession& s, const ChatLine& line) {
    if (s.m_stage != ChatSession::Stage::kUser) {
        Refuse(s, "USER out of turn", "USER");
        return;
    }
    s.m_user = PrefixUserName(line.Arg(0));
    s.m_tagLine = line.hasTrailing ? GetUnderscoreSpaceCodec().ApplyReverse(line.trailing) : "";
    // No log-on command is accepted in this stage, so a session has one check under way at most.
    s.m_stage = ChatSession::Stage::kCheck;
    const std::string account = FoldCase(s.m_login);
    std::string password;
    // After the swap the session holds no password; the local copy is the one handed on.
    password.swap(s.m_password);
    // Counted by address and account together. The refusal still waits, for the delay that the
    // throttle has reached.
    if (m_throttle.IsLockedOut(s.m_peerHost, account)) {
        password.assign(password.size(), '\0');
        Log("chat: log-on of " + s.Who() + " refused unchecked: too many failures");
        RefusePassword(s, m_throttle.Delay(s.m_peerHost, account));
        return;
    }
    if (!s.m_passRead) {
        Log("chat: log-on of " + s.Who() + " refused: the password line does not read");
        RefusePassword(s, m_throttle.Failed(s.m_peerHost, account));
        return;
    }
    // Checks of one account are paced whatever address they come from.
    const int wait = m_throttle.BookCheck(account);
    // BookCheck answers with a wait in ms: 0 checks at once, and a negative value means there is
    // no place left.
    if (wait < 0) {
        password.assign(password.size(), '\0');
        Log("chat: log-on of " + s.Who() + " refused unchecked: the account's checks are booked");
        RefusePassword(s, m_throttle.Turned(s.m_peerHost, account));
        return;
    }
    // The hash is slow by design: it runs on a worker, and the event loop
    // serves the other clients meanwhile. An unknown login is checked too,
    // so that its answer takes as long as a wrong password's.
    const std::optional<std::string> canonical = m_store.CanonicalLogin(s.m_login);
    const std::optional<std::string> secret =
        canonical ? m_store.PasswordSecret(*canonical) : std::nullopt;
    const int id = s.m_id;
    // Empty for an unknown login. The check then ends in false whatever the hash says, and
    // OnPasswordChecked uses it to word the log line.
    const std::string name = secret ? *canonical : std::string();
    // Owns copies of all it needs, as the session may be gone when it runs. It is mutable so that
    // the password can be moved on or overwritten.
    auto check = [this, id, name, against = secret ? *secret : m_unknownSecret,
                  password = std::move(password)]() mutable {
        // This part runs on the event loop, perhaps after a wait. A client that has left meanwhile
        // costs no hash.
        if (m_sessions.find(id) == m_sessions.end()) {
            password.assign(password.size(), '\0');
            return;
        }
        // The worker must not touch m_sessions, which belongs to the event loop's thread; it works
        // on its captured values.
        m_checks.start([this, id, name, against = std::move(against),
                        password = std::move(password)]() mutable {
            // The hash stands first on purpose of timing: with the name tested first, an unknown
            // login would skip it and be answered sooner.
            const bool ok = ServerStore::SecretMatches(against, password) && !name.empty();
            password.assign(password.size(), '\0');
            // Queued, so the result is handled on this object's thread and not on the worker's.
            QMetaObject::invokeMethod(
                this, [this, id, name, ok] { OnPasswordChecked(id, name, ok); },
                Qt::QueuedConnection);
        });
    };
    if (wait == 0)
        check();
    else
        QTimer::singleShot(wait, this, std::move(check));
}

// A client that left during the check gets no answer, and neither a failure nor a success is
// counted for it.
void ChatServer::OnPasswordChecked(int id, const std::string& canonical, bool ok) {
    auto it = m_sessions.find(id);
    if (it == m_sessions.end() || it->second->m_closing) return;
    ChatSession& s = *it->second;
    const std::string account = FoldCase(s.m_login);
    if (!ok) {
        // The log tells the two apart; the client is not told.
        Log("chat: log-on of " + s.Who() +
            " failed: " + (canonical.empty() ? "no such login" : "wrong password"));
        RefusePassword(s, m_throttle.Failed(s.m_peerHost, account));
        return;
    }
    m_throttle.Succeeded(s.m_peerHost, account);
    // The web side lifts a digest lock-out of this account.
    m_store.PasswordAccepted(canonical);
    FinishLogon(s, canonical);
}

// All refusals of a password end here with the same numeric and text, so the reply does not tell
// why. Until the delay is over the session stays in its check stage, where the log-on timer can
// still close it first.
void ChatServer::RefusePassword(ChatSession& s, int delayMs) {
    const int id = s.m_id;
    QTimer::singleShot(std::max(0, delayMs), this, [this, id] {
        auto it = m_sessions.find(id);
        if (it == m_sessions.end() || it->second->m_closing) return;
        RefuseLogon(*it->second, 464, ":Password incorrect", "wrong password or no such login");
    });
}

void ChatServer::FinishLogon(ChatSession& s, const std::string& canonical) {
    // The account's owner takes the name back at once: the session holding
    // it is most likely one whose connection was lost unnoticed. It hears
    // why (a notice that stops its reconnection) and is closed as a lost
    // connection, so a game it was in keeps its time to come back.
    if (ChatSession* old = FindNick(canonical)) {
        Log("chat: " + old->m_nick + " logged on again from " + s.m_address +
            "; the older session goes");
        NoticeOfKind(old->m_nick, kLoggedOnElsewhereText, 2);
        Drop(*old, "Logged on again elsewhere");
    }
    // Drop has taken the old session out of m_byNick. This test stands guard against two sessions
    // under one name.
    if (FindNick(canonical)) {
        RefuseLogon(s, 433, s.m_login + " :Nickname is already in use", "login in use");
        return;
    }
    // The nick is the account's spelling from the store, not the one typed.
    s.m_nick = canonical;
    s.m_stage = ChatSession::Stage::kOnline;
    m_byNick[FoldCase(canonical)] = &s;
    s.m_logonTimer->stop();
    // Before the welcome, so a tag line stored by the hook is in place when the client joins its
    // first channel.
    if (m_logonHook) m_logonHook(s);
    Welcome(s);
}

// Decides before the new session exists, so its counts leave the newcomer out. With every slot
// taken, three held by one host and one by the newcomer's, 3 is more than 1 + 1 and the first
// host's oldest goes. Had it held two, the newcomer would be refused.
bool ChatServer::AdmitConnection(const std::string& host) {
    const ChatLimits& l = m_options.limits;
    int fromHost = 0;
    int waitingFromHost = 0;
    int waiting = 0;
    std::map<std::string, std::pair<int, int>> waitingBy; // host -> (count, oldest id)
    for (const auto& [id, s] : m_sessions) {
        // A closing session no longer holds a place.
        if (s->m_closing) continue;
        const bool loggingOn = s->m_stage != ChatSession::Stage::kOnline;
        if (s->m_peerHost == host) {
            ++fromHost;
            if (loggingOn) ++waitingFromHost;
        }
        if (loggingOn) {
            ++waiting;
            auto& entry = waitingBy[s->m_peerHost];
            // The first session met for a host is taken as its oldest, which relies on m_sessions
            // running in id order.
            if (entry.first++ == 0) entry.second = id;
        }
    }
    // The limits per address come first, so a host at its own limit cannot push out another's
    // connection.
    if (fromHost >= l.maxPerAddress || waitingFromHost >= l.maxPendingPerAddress) return false;
    if (waiting < l.maxPending) return true;
    // Every log-on slot is taken: the host that holds the most gives up its
    // oldest, unless the newcomer's host would then hold as many.
    auto most =
        std::max_element(waitingBy.begin(), waitingBy.end(), [](const auto& a, const auto& b) {
            return a.second.first < b.second.first;
        });
    if (most == waitingBy.end() || most->second.first <= waitingFromHost + 1) return false;
    auto oldest = m_sessions.find(most->second.second);
    Log("chat: connection " + std::to_string(oldest->first) + " from " + most->first +
        " closed to make room for a log-on from " + host);
    Drop(*oldest->second, "Log-on slots full");
    return true;
}

// `rest` goes to the client and `why` to the log, which may say more.
void ChatServer::RefuseLogon(ChatSession& s, int code, const std::string& rest,
                             const std::string& why) {
    Log("chat: log-on of " + s.Who() + " refused (" + std::to_string(code) + "): " + why);
    SendNumeric(s, code, rest);
    Drop(s, "Log-on refused");
}

void ChatServer::Welcome(ChatSession& s) {
    Log("chat: " + s.m_nick + " logged on from " + s.m_address);
    SendNumeric(s, 1, ":Welcome to " + m_options.serverName + ", " + s.m_nick);
    if (!m_motd.empty()) {
        SendNumeric(s, 375, ":- " + m_options.serverName + " message of the day");
        // No blank is added after the dash, so the pieces from MotdLines reach the client
        // unchanged.
        for (const std::string& text : m_motd) SendNumeric(s, 372, ":-" + text);
        SendNumeric(s, 376, ":End of message of the day");
    }
    RestartIdle(s);
}

// --- channels

void ChatServer::OnJoin(ChatSession& s, const ChatLine& line) {
    const std::string list = line.Arg(0);
    if (list.empty()) {
        Refuse(s, "JOIN without a channel", "JOIN");
        SendNumeric(s, 461, "JOIN :Not enough parameters");
        return;
    }
    std::size_t p = 0;
    // Walks the comma list and passes over empty entries: "#a,,#b" joins two channels. p ends one
    // past the size, and a refusal that drops the client ends the loop early.
    while (p <= list.size() && !s.m_closing) {
        std::size_t comma = list.find(',', p);
        if (comma == std::string::npos) comma = list.size();
        if (comma > p) JoinOne(s, list.substr(p, comma - p));
        p = comma + 1;
    }
}

// Checks the name, membership and the client's limit before it touches the channel table, so a
// refused join leaves no empty channel behind.
void ChatServer::JoinOne(ChatSession& s, const std::string& name) {
    const std::string folded = FoldCase(name);
    if (!IsValidChannelName(name) || m_services.count(folded)) {
        Log("chat: " + s.m_nick + " cannot join " + LogExcerpt(name, 60) + ": no such channel");
        SendNumeric(s, 403, LogExcerpt(name, 60) + " :No such channel");
        return;
    }
    // Joining twice changes nothing and sends nothing. It is tested before the limit, so a client
    // at its limit gets no error for a channel it is on.
    if (s.m_channels.count(folded)) return;
    if (static_cast<int>(s.m_channels.size()) >= m_options.limits.maxChannelsPerClient) {
        SendNumeric(s, 405, name + " :You have joined too many channels");
        return;
    }
    ChatChannel* channel = FindChannel(name);
    // Names compare without case: "#GC1" is the game channel "#gc1" too.
    if (IsGameChannelName(name) || (channel && channel->party)) {
        // Game channels are the matchmaker's, each for its two players.
        if (!channel || !channel->party || !channel->party->Admits(s.m_nick)) {
            // A missing game channel and one closed to this player get the same reply.
            Refuse(s, "JOIN of a game channel it does not play in", "JOIN " + LogExcerpt(name, 60));
            SendNumeric(s, 473, LogExcerpt(name, 60) + " :Cannot join channel (+i)");
            return;
        }
    } else if (channel && channel->members.empty()) { // left by all, not yet swept: start afresh
        // The old channel is replaced, so the new one takes the spelling of its first member.
        m_channels.erase(folded);
        channel = nullptr;
    }
    if (!channel) {
        auto made = std::make_unique<ChatChannel>();
        made->name = name;
        channel = made.get();
        m_channels.emplace(folded, std::move(made));
    }
    // Added before the JOIN line goes out, so the joiner hears it too.
    channel->members.push_back(&s);
    s.m_channels.insert(folded);
    std::string join = s.Prefix() + " JOIN :" + channel->name;
    if (m_joinRecord) {
        const std::string record = m_joinRecord(s);
        if (!record.empty()) join += " " + record;
    }
    SendToChannel(*channel, join, nullptr);
    SendNames(s, *channel);
    // Told last, so whatever the party sends comes after the JOIN and the names.
    if (channel->party) channel->party->OnJoin(s.m_nick);
}

void ChatServer::OnPart(ChatSession& s, const ChatLine& line) {
    const std::string name = line.Arg(0);
    ChatChannel* channel = FindChannel(name);
    if (!channel || !s.m_channels.count(FoldCase(name))) {
        SendNumeric(s, 442, LogExcerpt(name, 60) + " :You're not on that channel");
        return;
    }
    // The `false` marks a departure by choice, unlike a lost connection.
    Leave(s, *channel, s.Prefix() + " PART " + channel->name, false);
}

// The line goes out while the client is still a member, so it hears its own PART. Drop passes an
// empty one. The party is told after the member list has changed.
void ChatServer::Leave(ChatSession& s, ChatChannel& channel, const std::string& line,
                       bool dropped) {
    if (!line.empty()) SendToChannel(channel, line, nullptr);
    auto& m = channel.members;
    m.erase(std::remove(m.begin(), m.end(), &s), m.end());
    s.m_channels.erase(FoldCase(channel.name));
    if (channel.party) channel.party->OnLeave(s.m_nick, dropped);
    if (m.empty()) SweepLater(FoldCase(channel.name));
}

void ChatServer::SweepLater(const std::string& folded) {
    // From the event loop, so that nothing still running for the channel
    // (its party, a caller's loop) loses it underneath. A game channel stays
    // while its game is open: a dropped player may come back to it.
    QTimer::singleShot(0, this, [this, folded] {
        // Checked when the timer fires: someone may have joined since, or the channel may be gone.
        auto it = m_channels.find(folded);
        if (it == m_channels.end() || !it->second->members.empty()) return;
        // When the game ends, the callback set in OpenGameChannel calls SweepLater again, so a
        // channel kept here is not forgotten.
        if (it->second->party && !it->second->party->IsOver()) return;
        m_channels.erase(it);
    });
}

// Opens a game under a name given by the caller; false when the name is invalid, not a game
// channel's, or taken.
bool ChatServer::OpenGame(const std::string& name, const std::string& first,
                          const std::string& second) {
    const std::string folded = FoldCase(name);
    if (!IsValidChannelName(name) || !IsGameChannelName(name) || m_channels.count(folded))
        return false;
    return OpenGameChannel(name, first, second, m_gameLog->Made(name, first, second));
}

std::string ChatServer::OpenNewGame(const std::string& first, const std::string& second) {
    // A name a test or a direct game took is passed by: its row closes
    // as never played.
    for (int attempt = 0; attempt < 4; ++attempt) {
        // The log chooses the name along with the row's id. An id of 0 means it could not make a
        // row, and trying again is pointless.
        auto [id, name] = m_gameLog->MadeNew(first, second);
        if (id == 0) break;
        if (!m_channels.count(FoldCase(name)) && OpenGameChannel(name, first, second, id))
            return name;
        // The row exists but its name is in use, so it is closed before the next attempt and does
        // not stay open.
        StoreWrite tx(m_store);
        if (tx.Ok() && m_gameLog->Ended(id, {"unplayed", ""})) tx.Commit();
    }
    // Unrecorded, while the log cannot take it.
    for (;;) {
        // Names run "#gc0-1", "#gc0-2" and so on, and read as game channels. The loop ends at the
        // first one that is free.
        const std::string name = "#gc0-" + std::to_string(++m_fallbackGame);
        if (!m_channels.count(FoldCase(name)))
            return OpenGameChannel(name, first, second, 0) ? name : std::string();
    }
}

// Puts the channel and its party in the table before anybody joins; JoinOne then admits those the
// party accepts. An id of 0 stands for a game without a row in the log.
bool ChatServer::OpenGameChannel(const std::string& name, const std::string& first,
                                 const std::string& second, long long id) {
    const std::string folded = FoldCase(name);
    auto made = std::make_unique<ChatChannel>();
    ChatChannel& channel = *made;
    channel.name = name;
    channel.game = true;
    // The callbacks hold the channel's name and look it up when they run, since a reference could
    // outlive the channel.
    channel.party = std::make_unique<GameParty>(
        name, first, second,
        [this, name](int type, const std::string& nick) { SendPartyMessage(name, type, nick); },
        [this](const std::string& text) { Log("chat: " + text); }, m_options.dropGraceMs,
        m_options.gameStartMs);
    channel.gameId = id;
    channel.party->SetReady([this, id] { m_gameLog->Ready(id); });
    // This runs inside the party, which a direct erase would destroy under its own feet;
    // SweepLater leaves that to the event loop.
    channel.party->SetEnded([this, id, name, folded](const GameEnd& end) {
        RecordEnd(name, id, end);
        SweepLater(folded);
    });
    m_channels.emplace(folded, std::move(made));
    Log("chat: game " + name + " opened for " + first + " and " + second);
    return true;
}

void ChatServer::RecordEnd(const std::string& channel, long long id, const GameEnd& end) {
    // All or nothing: a crash at any point leaves the tallies and the log
    // agreeing (a row left open is closed as interrupted at the next start).
    StoreWrite tx(m_store);
    bool ok = tx.Ok();
    // The recorder's writes belong to this transaction. An end that does not count skips the
    // recorder but is still logged as ended.
    if (ok && end.counted && m_gameRecorder) ok = m_gameRecorder(end);
    ok = ok && m_gameLog->Ended(id, end) && tx.Commit();
    if (!ok)
        Log("chat: the end of game " + channel + " is not recorded" +
            (tx.Error().empty() ? std::string() : ": " + tx.Error()));
}

// Goes by the names of the two players, not by who is in the channel, so a player who has dropped
// out is still found.
const ChatChannel* ChatServer::OpenGameOf(const std::string& nick) const {
    const std::string folded = FoldCase(nick);
    for (const auto& [name, c] : m_channels)
        if (c->party && !c->party->IsOver() &&
            (FoldCase(c->party->First()) == folded || FoldCase(c->party->Second()) == folded))
            return c.get();
    return nullptr;
}

void ChatServer::OnNames(ChatSession& s, const ChatLine& line) {
    const std::string name = line.Arg(0);
    if (name.empty()) {
        // Every game channel and every listed channel (the realms) with
        // people in it, then one end.
        for (const auto& entry : m_channels) {
            const ChatChannel& channel = *entry.second;
            if (channel.members.empty()) continue;
            // A plain channel that is no realm is left out here, though it can be asked for by
            // name.
            if (channel.game || (m_listedChannel && m_listedChannel(channel.name)))
                SendNameLines(s, channel);
        }
        SendNumeric(s, 366, "* :End of /NAMES list.");
        return;
    }
    if (ChatChannel* channel = FindChannel(name)) {
        SendNames(s, *channel);
        return;
    }
    // A channel that does not exist gets the end line alone, not an error.
    SendNumeric(s, 366, LogExcerpt(name, 60) + " :End of /NAMES list.");
}

void ChatServer::SendNames(ChatSession& s, const ChatChannel& channel) {
    SendNameLines(s, channel);
    SendNumeric(s, 366, channel.name + " :End of /NAMES list.");
}

void ChatServer::SendNameLines(ChatSession& s, const ChatChannel& channel) {
    // Several 353 lines when the names do not fit in one. The game server
    // is on every game channel, as an operator.
    std::string names = channel.party ? std::string("@") + kGameServerNick : std::string();
    for (const ChatSession* m : channel.members) {
        // Counted before the nick is added: 395 bytes and a nick of 10 would make 405, so the line
        // goes first and the nick begins the next one.
        if (!names.empty() && names.size() + m->m_nick.size() > 400) {
            SendNumeric(s, 353, "= " + channel.name + " :" + names);
            names.clear();
        }
        if (!names.empty()) names += ' ';
        names += m->m_nick;
    }
    if (!names.empty()) SendNumeric(s, 353, "= " + channel.name + " :" + names);
}

// --- private messages

void ChatServer::OnPrivate(ChatSession& s, const ChatLine& line) {
    if (line.params.empty()) {
        Refuse(s, line.command + " without a target", line.command);
        SendNumeric(s, 411, ":No recipient given (" + line.command + ")");
        return;
    }
    if (!line.hasTrailing || line.trailing.empty()) {
        Refuse(s, line.command + " without text", line.command + " " + line.params[0]);
        SendNumeric(s, 412, ":No text to send");
        return;
    }
    // Read under the prefix the recipients will see, with the reader they
    // use, so that target, urgent words and body are what they will read.
    const XQ::CIrcMessage relayed(s.Prefix() + " " + line.command + " " + line.params[0] + " :" +
                                  line.trailing);
    // A GMSG body is unscrambled with the sender's key here, and Deliver scrambles it again with
    // each receiver's.
    const XQ::CIrcPrivMsg read(relayed, s.m_sessionKey);
    PrivateLine m;
    m.command = line.command;
    m.target = line.params[0];
    if (!read.Ok()) {
        Log("chat: GMSG from " + s.m_nick + " to " + LogExcerpt(m.target, 60) +
            " does not unscramble; dropped");
        Refuse(s, "GMSG body does not unscramble", "GMSG " + m.target);
        return;
    }
    // Kept with its blank, or empty, so Deliver can put it in front of the body without a test.
    m.urgent = read.UrgentMark().empty() ? std::string() : read.UrgentMark() + " ";
    m.body = read.Body();
    m.keyword = read.Keyword();
    XQ::SGmsgHeader header;
    // The header is filled in for the keyword "G" only; with any other keyword nothing reads it.
    if (m.keyword == "G" && !ReadChunkHeader(m.body, header)) {
        Refuse(s, "a game message chunk with a malformed header",
               m.command + " " + m.target + " :" + m.body);
        return;
    }
    if (m.keyword == "G" && IsGameServerType(header.type)) {
        Refuse(s, "game message " + std::to_string(header.type) + " is the game server's",
               m.command + " " + m.target + " :" + m.body);
        return;
    }
    // A comma-separated list of targets: each gets the message as its own,
    // once however often it is named (names compare without case).
    std::vector<std::string> targets;
    std::set<std::string> named;
    // "bob,BOB,,alice" gives bob and alice: the first spelling is kept and empty entries are
    // skipped.
    for (std::size_t at = 0; at <= line.params[0].size();) {
        const std::size_t comma = std::min(line.params[0].find(',', at), line.params[0].size());
        if (comma > at) {
            std::string target = line.params[0].substr(at, comma - at);
            if (named.insert(FoldCase(target)).second) targets.push_back(std::move(target));
        }
        at = comma + 1;
    }
    // Beyond the limit the message goes to nobody, not to the first few.
    if (targets.empty() || targets.size() > kMaxTargets) {
        Refuse(s, "a private message to " + std::to_string(targets.size()) + " targets",
               m.command + " " + LogExcerpt(line.params[0], 60));
        SendNumeric(s, 407, LogExcerpt(line.params[0], 60) + " :Too many targets");
        return;
    }
    for (const std::string& target : targets) {
        m.target = target;
        PrivateToOne(s, m, header);
        if (!FindSession(s)) return; // dropped meanwhile
    }
}

void ChatServer::PrivateToOne(ChatSession& s, const PrivateLine& m, const XQ::SGmsgHeader& header) {
    // The target first: a keyword's handler sees only messages that go
    // somewhere, so nothing is noted or stored for a refused one.
    auto service = m_services.find(FoldCase(m.target));
    const bool toService = service != m_services.end();
    // Services are tried first because some, like "#LaunchErr", begin with '#' and would otherwise
    // be taken for a channel.
    const bool toChannel = !toService && !m.target.empty() && m.target[0] == '#';
    if (toChannel) {
        ChatChannel* channel = FindChannel(m.target);
        if (!channel) {
            SendNumeric(s, 403, LogExcerpt(m.target, 60) + " :No such channel");
            return;
        }
        if (!s.m_channels.count(FoldCase(m.target))) {
            Refuse(s, "message to a channel it is not on", m.command + " " + m.target);
            SendNumeric(s, 404, channel->name + " :Cannot send to channel");
            return;
        }
    } else if (!toService && !FindNick(m.target)) {
        SendNumeric(s, 401, LogExcerpt(m.target, 60) + " :No such nick/channel");
        return;
    }

    // The handler sees the message before it is delivered and may keep it to itself with kTaken.
    auto keyword = m_keywords.find(m.keyword);
    if (keyword != m_keywords.end() && keyword->second(s, m) == KeywordResult::kTaken) return;
    if (!FindSession(s)) return;

    if (toService) {
        service->second(s, m);
        return;
    }
    if (toChannel) {
        // Looked up again, as the keyword's handler may have changed the table since the check
        // above.
        ChatChannel* channel = FindChannel(m.target);
        if (!channel) return;
        const std::vector<ChatSession*> members = channel->members;
        for (ChatSession* to : members)
            if (to != &s) Deliver(s, *to, m);
        // The members have the chunk by now, so anything the party sends in answer follows it.
        if (channel->party && m.keyword == "G") channel->party->OnChannelChunk(s.m_nick, header);
        return;
    }
    if (ChatSession* to = FindNick(m.target)) Deliver(s, *to, m);
}

// Works on a copy of the body, because each receiver of a GMSG has a key of its own. The urgent
// mark stays outside the scrambled part.
void ChatServer::Deliver(ChatSession& from, ChatSession& to, const PrivateLine& m) {
    std::string body = m.body;
    if (m.command == "GMSG" && !XQ::ScrambleBody(body, to.m_sessionKey)) {
        Log("chat: GMSG from " + from.m_nick + " cannot be scrambled for " + to.m_nick);
        return;
    }
    Send(to, from.Prefix() + " " + m.command + " " + m.target + " :" + m.urgent + body);
}

// Words other than "G" go to the registered handler first and are logged if it does not take them.
// Game chunks go to the party of the channel the sender is on.
void ChatServer::OnGameServer(ChatSession& s, const PrivateLine& m) {
    if (m.keyword != "G" && m_gameServerHandler && m_gameServerHandler(s, m)) return;
    if (m.keyword != "G") {
        Log("chat: to " + std::string(kGameServerNick) + " from " + s.m_nick + ": " +
            LogExcerpt(m.body, 200));
        return;
    }
    XQ::SGmsgHeader header;
    // The result needs no test: OnPrivate has already refused a "G" message whose header does not
    // read.
    ReadChunkHeader(m.body, header);
    // The first channel with a party takes the chunk and ends the search.
    for (const std::string& name : s.m_channels)
        if (ChatChannel* c = FindChannel(name); c && c->party) {
            c->party->OnDirectChunk(s.m_nick, header);
            return;
        }
    Log("chat: game message " + std::to_string(header.type) + " to " + kGameServerNick + " from " +
        s.m_nick + ", who is in no game channel");
}

// Speaks for the game server in one channel, to a single player or, with an empty nick, to all
// members. A channel that is gone by now is passed over.
void ChatServer::SendPartyMessage(const std::string& channelName, int type,
                                  const std::string& nick) {
    ChatChannel* channel = FindChannel(channelName);
    if (!channel) return;
    const std::string line = ":" + std::string(kGameServerNick) + "!server@" +
                             m_options.serverName + " PRIVMSG " + channel->name + " :" +
                             EmptyGameMessageBody(type);
    const std::vector<ChatSession*> members = channel->members;
    for (ChatSession* m : members)
        if (nick.empty() || FoldCase(m->m_nick) == FoldCase(nick)) Send(*m, line);
}

} // namespace qvserver
