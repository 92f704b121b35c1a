// quorvel-chat-load: a bounded load test of the chat server on loopback.
// It makes a store of load accounts (with a player record each), starts
// quorvel-server on it, logs on a few thousand clients (each from one of
// many loopback addresses), times WHO and JOIN, has the clients chat in
// rooms and play challenge rounds through the matchmaker (optionally while
// two hostile clients flood the server: one with WHO and JOIN/PART as fast
// as it is let, one with private messages to one bystander named eight
// times over), then floods the server with idle connections and wrong
// passwords from other addresses while it times a real log-on and HTTP
// answers. It prints what it measured.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QNetworkProxy>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QVariant>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "chat/irc_logon.h"
#include "chat/irc_message.h"
#include "chat/irc_privmsg.h"
#include "platform/time_scale.h"
#include "server/load/load_players.h"
#include "server/server_store.h"

namespace {

constexpr int kMaxClients = 5000;
constexpr int kPerAddress = 8; // below the server's pending share per address
constexpr int kInFlight = 48;  // log-ons at once, below its pending share
const char kPassword[] = "load-pw1";

QElapsedTimer g_clock;

qint64 NowUs() {
    return g_clock.nsecsElapsed() / 1000;
}

// Runs the event loop until `done()` holds or `ms` have passed, asleep
// until an event or a socket wakes it (at most a millisecond apart, for
// conditions no event announces).
bool WaitFor(const std::function<bool()>& done, int ms) {
    if (done()) return true;
    QDeadlineTimer deadline(ms, Qt::PreciseTimer);
    QTimer beat;
    beat.setTimerType(Qt::PreciseTimer);
    beat.start(1);
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        if (done()) return true;
    }
    return done();
}

void Pump(int ms) {
    WaitFor([] { return false; }, ms);
}

bool Contains(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

// The address of the n-th client: 127.3.x.y, kPerAddress clients each.
QHostAddress ClientAddress(int n) {
    const int host = n / kPerAddress;
    return QHostAddress(QStringLiteral("127.3.%1.%2").arg(host / 250).arg(host % 250 + 1));
}

struct Stats {
    std::vector<qint64> latencyUs;
    std::vector<qint64> gameLatencyUs; // of the game messages between two players
    long long relayed = 0;
    int rounds = 0;
};

// One client with the client's own log-on lines.
class LoadClient : public QObject {
public:
    LoadClient(int id, std::string login, std::string password, Stats& stats)
        : m_id(id), m_login(std::move(login)), m_password(std::move(password)), m_stats(stats) {
        m_socket.setProxy(QNetworkProxy::NoProxy); // loopback: no lookup of the system's proxy
        connect(&m_socket, &QTcpSocket::readyRead, this, [this] { Read(); });
        connect(&m_socket, &QTcpSocket::disconnected, this, [this] { m_closed = true; });
    }

    void Start(const QHostAddress& from, quint16 port) {
        m_socket.bind(from);
        m_socket.connectToHost(QHostAddress::LocalHost, port);
        m_logon.SetAccount({m_login, m_login, m_password, ""},
                           {"loadhost", "Linux-6.1", "1024x768", 1, 1});
        connect(&m_socket, &QTcpSocket::connected, this, [this] { Line(m_logon.NickLine()); });
    }
    void Line(const std::string& line) { m_socket.write(QByteArray::fromStdString(line + "\n")); }
    void Raw(const std::string& bytes) { m_socket.write(QByteArray::fromStdString(bytes)); }
    void Priv(const std::string& target, const std::string& keyword, const std::string& args) {
        Line(XQ::CIrcPrivMsg(target, "", keyword, args, false).Compose(m_logon.SessionKey()));
    }

    // Called with every line once online (before the client's own reading).
    void Watch(std::function<void(const std::string&)> watch) { m_watch = std::move(watch); }
    qint64 Unsent() const { return m_socket.bytesToWrite(); }

    bool Online() const { return m_online; }
    bool Done() const { return m_online || m_refused || m_closed; }
    bool Closed() const { return m_closed; }
    bool Refused() const { return m_refused; }
    bool Joined() const { return m_joined; }
    const std::string& Login() const { return m_login; }
    void SetRoom(std::string room) { m_room = std::move(room); }
    void Say() { Line("PRIVMSG " + m_room + " :CHAT_" + std::to_string(NowUs())); }
    // Challenge rounds against `peer`; the one with `lead` challenges.
    void PlayWith(LoadClient* peer, bool lead, int rounds) {
        m_peer = peer;
        m_lead = lead;
        m_roundsLeft = rounds;
        if (lead && rounds > 0) Challenge();
    }
    // One game that goes on until EndGame: after the handshake, each
    // player sends a game message every `everyMs`, as turns go.
    void PlayOneGame(LoadClient* peer, bool lead, int everyMs) {
        m_turnMs = everyMs;
        PlayWith(peer, lead, 1);
    }
    // The results of a game under way go in (it then ends as any round);
    // no new round starts.
    void EndGame() {
        m_roundsLeft = 0;
        if (!m_turnMs) return;
        m_turnMs = 0;
        m_turns.stop();
        if (m_started) SendResult();
    }
    bool Idle() const { return !m_challenging && m_game.empty(); }

private:
    void Challenge() {
        m_challenging = true;
        Priv(m_peer->Login(), "CHAL", m_login + "_Veldt_-1_N_S_N_1747_4_N_Veldt");
    }

    void Read() {
        m_buffer += m_socket.readAll().toStdString();
        std::size_t nl;
        while ((nl = m_buffer.find('\n')) != std::string::npos) {
            std::string line = m_buffer.substr(0, nl);
            m_buffer.erase(0, nl + 1);
            Handle(line);
        }
    }

    void Handle(const std::string& line) {
        if (line.rfind("PING :", 0) == 0) {
            if (!m_online && m_logon.CheckChallenge(line.substr(6))) {
                for (const std::string& l :
                     {m_logon.PongLine(), m_logon.PassLine(), m_logon.UserLine()})
                    Line(l);
            } else if (m_online) {
                Line("PONG :" + line.substr(6));
            }
            return;
        }
        if (m_online && m_watch) m_watch(line);
        if (!m_online) {
            if (Contains(line, " 001 ")) m_online = true;
            // (the JOIN echo comes once online)
            if (Contains(line, " 464 ") || Contains(line, "ERROR")) m_refused = true;
            return;
        }
        if (!m_joined && !m_room.empty() && line.rfind(":" + m_login + "!", 0) == 0 &&
            Contains(line, (" JOIN :" + m_room).c_str()))
            m_joined = true;
        const std::size_t chat = line.find(" :CHAT_");
        if (chat != std::string::npos && Contains(line, " PRIVMSG #load")) {
            const qint64 sent = std::atoll(line.c_str() + chat + 7);
            m_stats.latencyUs.push_back(NowUs() - sent);
            ++m_stats.relayed;
            return;
        }
        if (!m_peer) return;
        if (Contains(line, " :CHAL_") && !m_lead) {
            Priv(m_peer->Login() + ",#Quorvel", "ACPT", m_peer->Login() + "_Veldt_N_N_1747");
        } else if (Contains(line, " :TIMEOUT_")) {
            m_challenging = false;
            if (m_lead && m_roundsLeft > 0) QTimer::singleShot(20, this, [this] { Challenge(); });
        } else if (Contains(line, " :PLAY_")) {
            m_challenging = false;
            const std::string play = line.substr(line.find(" :PLAY_") + 7);
            m_game = XQ::WordOf(play, 4, "_");
            Line("JOIN " + m_game);
        } else if (!m_game.empty() && Contains(line, (" 366 " + m_login + " " + m_game).c_str())) {
            Line("PRIVMSG " + m_game + " :" +
                 (m_lead ? "G_8_2__!0.0*0*0__" + m_login + "_3 1 2 99_"
                         : "G_7_2__!0.0*0*0__" + m_login + "_3 1 2_"));
        } else if (!m_game.empty() && Contains(line, (m_game + " :G_30_").c_str())) {
            m_started = true;
            if (!m_turnMs) {
                SendResult();
            } else {
                QObject::connect(&m_turns, &QTimer::timeout, this, [this] {
                    m_sentAt.push_back(NowUs());
                    Line("PRIVMSG " + m_game + " :G_20_0__");
                });
                m_turns.start(m_turnMs);
            }
        } else if (!m_game.empty() && Contains(line, (m_game + " :G_20_0__").c_str())) {
            if (!m_peer->m_sentAt.empty()) {
                m_stats.gameLatencyUs.push_back(NowUs() - m_peer->m_sentAt.front());
                m_peer->m_sentAt.pop_front();
            }
        } else if (!m_game.empty() && Contains(line, (m_game + " :G_60_").c_str())) {
            Line("PART " + m_game);
            m_game.clear();
            m_started = false;
            if (m_lead) ++m_stats.rounds;
            if (--m_roundsLeft > 0 && m_lead) QTimer::singleShot(20, this, [this] { Challenge(); });
        }
    }

    void SendResult() { Line("PRIVMSG " + m_game + " :" + (m_lead ? "G_40_0__" : "G_41_0__")); }

    int m_id;
    std::string m_login, m_password;
    Stats& m_stats;
    QTcpSocket m_socket;
    XQ::CIrcLogon m_logon;
    std::string m_buffer;
    bool m_online = false, m_refused = false, m_closed = false, m_joined = false;
    std::string m_room;
    LoadClient* m_peer = nullptr;
    bool m_lead = false;
    bool m_challenging = false;
    int m_roundsLeft = 0;
    bool m_started = false; // the game under way got its ready message
    int m_turnMs = 0;       // a game of turns: a message this often
    QTimer m_turns;
    std::deque<qint64> m_sentAt; // the game messages on their way to the peer
    std::string m_game;
    std::function<void(const std::string&)> m_watch;
};

int Option(const QStringList& args, const char* name, int fallback, int low, int high) {
    const int at = static_cast<int>(args.indexOf(QString::fromLatin1(name)));
    if (at < 0 || at + 1 >= args.size()) return fallback;
    return std::clamp(args[at + 1].toInt(), low, high);
}

qint64 Percentile(std::vector<qint64> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size())))];
}

// One HTTP GET of the configuration answer; its time in microseconds, or
// -1 when it did not answer.
qint64 TimeHttp(quint16 port) {
    QTcpSocket s;
    s.setProxy(QNetworkProxy::NoProxy);
    const qint64 start = NowUs();
    s.connectToHost(QHostAddress::LocalHost, port);
    if (!s.waitForConnected(2000)) return -1;
    s.write("GET /config/servers HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
    QByteArray got;
    while (!got.contains("\r\n\r\n") && s.waitForReadyRead(2000)) got += s.readAll();
    return got.contains(" 200 ") ? NowUs() - start : -1;
}

// In a quiet moment: one WHO of a channel of six, and one JOIN of it, each
// from the line sent to its last answer (a loopback round trip with it),
// many times over.
bool TimeRecords(std::vector<std::unique_ptr<LoadClient>>& all, int clients) {
    if (clients < 8 || !all[6]->Online()) return true;
    constexpr int kTimes = 50;
    int joined = 0;
    for (int i = 0; i < 6; ++i) {
        all[i]->Watch([&joined](const std::string& line) { joined += Contains(line, " #six :End"); });
        all[i]->Line("JOIN #six");
    }
    if (!WaitFor([&] { return joined == 6; }, 10000)) return false;
    bool answered = false;
    all[0]->Watch([&](const std::string& line) { answered = answered || Contains(line, " 315 "); });
    all[6]->Watch([&](const std::string& line) {
        answered = answered || Contains(line, " #six :End") || Contains(line, " PART #six");
    });
    std::vector<qint64> who, join;
    auto timed = [&](LoadClient& c, const std::string& line, std::vector<qint64>* into) {
        answered = false;
        const qint64 start = NowUs();
        c.Line(line);
        if (!WaitFor([&] { return answered; }, 5000)) return false;
        if (into) into->push_back(NowUs() - start);
        return true;
    };
    bool ok = true;
    for (int n = 0; n < kTimes && ok; ++n) ok = timed(*all[0], "WHO #six", &who);
    for (int n = 0; n < kTimes && ok; ++n)
        ok = timed(*all[6], "JOIN #six", &join) && timed(*all[6], "PART #six", nullptr);
    for (int i = 0; i < 7; ++i) all[i]->Watch({});
    for (int i = 0; i < 6; ++i) all[i]->Line("PART #six");
    std::printf("records: one WHO of a six-member channel median %.2f ms, 90th percentile %.2f ms; "
                "one JOIN of it median %.2f ms, 90th percentile %.2f ms (%d of each)\n",
                Percentile(who, 0.5) / 1000.0, Percentile(who, 0.9) / 1000.0,
                Percentile(join, 0.5) / 1000.0, Percentile(join, 0.9) / 1000.0, kTimes);
    if (!ok) std::printf("records: FAILED, an answer did not come\n");
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    g_clock.start();
    std::setvbuf(stdout, nullptr, _IOLBF, 0); // each figure as soon as it is measured
    const QStringList args = app.arguments();
    if (args.contains(QStringLiteral("--help"))) {
        std::printf("quorvel-chat-load [--clients N] [--accounts N] [--seconds S] [--rate LINES]\n"
                    "                  [--rounds R] [--attack] [--flood N] [--guesses N]\n"
                    "                  [--server PATH]\n"
                    "Starts quorvel-server on loopback with load accounts and measures it.\n"
                    "--accounts: accounts (and player records) in the store, at least the\n"
                    "clients; --attack: two hostile clients flood the server while the others\n"
                    "chat and two of them play.\n");
        return 0;
    }
    const int clients = Option(args, "--clients", 2000, 2, kMaxClients);
    const int seconds = Option(args, "--seconds", 10, 1, 60);
    const int rate = Option(args, "--rate", 1000, 1, 20000); // chat lines sent a second, in all
    const int rounds = Option(args, "--rounds", 3, 0, 10);
    const int flood = Option(args, "--flood", 1000, 0, 2000);
    const int guesses = Option(args, "--guesses", 300, 0, 1000);
    const bool attack = args.contains(QStringLiteral("--attack"));
    // The clients, then the two hostile ones.
    const int accounts = std::max(Option(args, "--accounts", 0, 0, 200000), clients + 2);
    QString server = QCoreApplication::applicationDirPath() + QStringLiteral("/quorvel-server");
    if (const int at = static_cast<int>(args.indexOf(QStringLiteral("--server")));
        at > 0 && at + 1 < args.size())
        server = args[at + 1];

    QTemporaryDir dir;
    if (!dir.isValid()) return 1;
    const QString db = dir.filePath(QStringLiteral("load.sqlite"));
    {
        // One hash for every load account: log-ons still check each one.
        qvserver::ServerStore store(db);
        std::string error;
        if (!store.Open(&error) || !store.AddAccount("load0", kPassword, &error) ||
            !store.AddAccount("probe", kPassword, &error)) {
            std::fprintf(stderr, "quorvel-chat-load: %s\n", error.c_str());
            return 1;
        }
        QSqlDatabase sql = QSqlDatabase::database(store.ConnectionName());
        sql.transaction();
        for (int i = 1; i < accounts; ++i) {
            QSqlQuery q(sql);
            q.prepare(QStringLiteral(
                "INSERT INTO accounts (login, secret, digest_secret, created)"
                " SELECT ?, secret, digest_secret, created FROM accounts WHERE login = 'load0'"));
            q.addBindValue(QStringLiteral("load%1").arg(i));
            if (!q.exec()) {
                std::fprintf(stderr, "quorvel-chat-load: cannot make the load accounts: %s\n",
                             qPrintable(q.lastError().text()));
                return 1;
            }
        }
        sql.commit();
    }

    const QString portFile = dir.filePath(QStringLiteral("ports"));
    QProcess proc;
    quint16 httpPort = 0, chatPort = 0;
    auto start = [&] {
        QFile::remove(portFile);
        proc.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        proc.start(server,
                   {QStringLiteral("--db"), db, QStringLiteral("--port"), QStringLiteral("0"),
                    QStringLiteral("--chat-port"), QStringLiteral("0"),
                    QStringLiteral("--port-file"), portFile, QStringLiteral("--quiet"),
                    QStringLiteral("--max-clients"), QString::number(clients + flood + 200)});
        if (!proc.waitForStarted(5000) ||
            !WaitFor([&] { return QFile(portFile).size() > 0; }, 20000)) {
            std::fprintf(stderr, "quorvel-chat-load: cannot start %s\n", qPrintable(server));
            return false;
        }
        QFile ports(portFile);
        ports.open(QIODevice::ReadOnly);
        const QList<QByteArray> numbers = ports.readAll().split('\n');
        httpPort = static_cast<quint16>(numbers.value(0).toInt());
        chatPort = static_cast<quint16>(numbers.value(1).toInt());
        return true;
    };
    auto stop = [&] {
        proc.terminate();
        if (!proc.waitForFinished(5000)) proc.kill();
    };
    // A first start makes the server's tables; then every account gets a
    // player record, rated and ranked, as on a server where all have played.
    if (!start()) return 1;
    stop();
    {
        qvserver::ServerStore store(db);
        std::string error;
        if (!store.Open(&error)) {
            std::fprintf(stderr, "quorvel-chat-load: %s\n", error.c_str());
            return 1;
        }
        if (!qvload::AddLoadPlayers(store, accounts, &error)) {
            std::fprintf(stderr, "quorvel-chat-load: cannot make the player records: %s\n",
                         error.c_str());
            return 1;
        }
    }
    if (!start()) return 1;

    std::printf("machine: %d cores; store: %d accounts with player records\n",
                QThread::idealThreadCount(), accounts);
    bool failed = false; // something a user would notice: the exit status tells
    Stats stats;
    std::vector<std::unique_ptr<LoadClient>> all;
    QElapsedTimer phase;
    phase.start();
    for (int i = 0; i < clients; ++i) {
        WaitFor(
            [&] {
                int flying = 0;
                for (const auto& c : all) flying += !c->Done();
                return flying < kInFlight;
            },
            120000);
        all.push_back(
            std::make_unique<LoadClient>(i, "load" + std::to_string(i), kPassword, stats));
        all.back()->Start(ClientAddress(i), chatPort);
        QCoreApplication::processEvents();
    }
    WaitFor(
        [&] {
            return std::all_of(all.begin(), all.end(), [](const auto& c) { return c->Done(); });
        },
        120000);
    const int held = static_cast<int>(
        std::count_if(all.begin(), all.end(), [](const auto& c) { return c->Online(); }));
    std::printf("log-on: %d of %d clients online in %.1f s\n", held, clients,
                phase.elapsed() / 1000.0);
    failed |= held != clients;

    // Rooms of twenty; the chat starts once every client is in.
    phase.restart();
    for (int i = 0; i < clients; ++i) {
        all[i]->SetRoom("#load" + std::to_string(i / 20));
        all[i]->Line("JOIN #load" + std::to_string(i / 20));
    }
    WaitFor([&] {
        return std::all_of(all.begin(), all.end(),
                           [](const auto& c) { return !c->Online() || c->Joined(); });
    }, 300000);
    const int in = static_cast<int>(
        std::count_if(all.begin(), all.end(), [](const auto& c) { return c->Joined(); }));
    std::printf("rooms: %d clients in %d rooms of 20 in %.1f s\n", in, (clients + 19) / 20,
                phase.elapsed() / 1000.0);
    failed |= in != held;

    failed |= !TimeRecords(all, clients);

    // The hostile two: one sends WHO of a full room and JOIN/PART of
    // another as fast as the server reads them, one private messages of
    // 3,900 bytes to a bystander named eight times over. Both read what
    // they are sent.
    std::vector<std::unique_ptr<LoadClient>> hostile;
    Stats hostileStats;
    long long whoAnswers = 0, floodHeard = 0;
    QTimer feed;
    if (attack && held >= 2) {
        for (int i = 0; i < 2; ++i) {
            hostile.push_back(std::make_unique<LoadClient>(
                clients + i, "load" + std::to_string(clients + i), kPassword, hostileStats));
            hostile.back()->Start(QHostAddress(QStringLiteral("127.4.0.1")), chatPort);
        }
        WaitFor([&] { return hostile[0]->Done() && hostile[1]->Done(); }, 20000);
        failed |= !hostile[0]->Online() || !hostile[1]->Online();
        hostile[0]->Watch([&](const std::string& line) { whoAnswers += Contains(line, " 315 "); });
        LoadClient* target = all[1].get();
        target->Watch([&](const std::string& line) { floodHeard += Contains(line, ":flood"); });
        std::string targets = target->Login();
        for (int i = 1; i < 8; ++i) targets += "," + target->Login();
        const std::string who = "WHO #load0\nJOIN #load1\nPART #load1\n";
        const std::string message = "PRIVMSG " + targets + " :flood" + std::string(3900, 'z');
        // Kept ahead of what the server reads, so that TCP holds them back.
        QObject::connect(&feed, &QTimer::timeout, [&, who, message] {
            if (hostile[0]->Online())
                while (hostile[0]->Unsent() < 64 * 1024) hostile[0]->Raw(who);
            if (hostile[1]->Online())
                while (hostile[1]->Unsent() < 256 * 1024) hostile[1]->Line(message);
        });
        feed.start(1);
    }
    stats = Stats{};
    // Two of them play a game while the others chat: a turn's message each
    // way every 100 ms, the results when the chat ends.
    const bool playing = rounds > 0 && held >= 4;
    if (playing) {
        all[2]->PlayOneGame(all[3].get(), true, 100);
        all[3]->PlayOneGame(all[2].get(), false, 100);
    }
    phase.restart();
    // The chat and its drain follow the time scale: a smoke run is short.
    const qint64 sendEnd = qvplatform::ScaledMs(seconds * 1000LL);
    long long sent = 0;
    long long due = 0; // the relays the lines sent make: one to each other member
    std::vector<int> members((clients + 19) / 20, 0);
    for (int i = 0; i < clients; ++i) members[i / 20] += all[i]->Joined();
    while (phase.elapsed() < sendEnd) {
        const long long now = phase.elapsed() * rate / 1000;
        for (; sent < now; ++sent) {
            const int i = static_cast<int>(sent % clients);
            all[static_cast<std::size_t>(i)]->Say();
            if (all[static_cast<std::size_t>(i)]->Joined()) due += members[i / 20] - 1;
        }
        Pump(2);
    }
    // The last lines' relays, a second at most.
    WaitFor([&] { return stats.relayed >= due; }, 1000);
    const double span = phase.elapsed() / 1000.0;
    std::printf("chat: %lld lines sent, %lld relayed in %.1f s: %.0f relayed lines a second; "
                "relay latency median %.2f ms, 99th percentile %.2f ms\n",
                sent, stats.relayed, span, stats.relayed / span,
                Percentile(stats.latencyUs, 0.5) / 1000.0,
                Percentile(stats.latencyUs, 0.99) / 1000.0);
    if (playing) {
        all[2]->EndGame();
        all[3]->EndGame();
        WaitFor([&] { return all[2]->Idle() && all[3]->Idle(); }, 5000);
        std::printf("game: %s and %s played through the chat, %zu game messages relayed between "
                    "them, latency median %.2f ms, 99th percentile %.2f ms; %s\n",
                    all[2]->Login().c_str(), all[3]->Login().c_str(),
                    stats.gameLatencyUs.size(), Percentile(stats.gameLatencyUs, 0.5) / 1000.0,
                    Percentile(stats.gameLatencyUs, 0.99) / 1000.0,
                    stats.rounds == 1 ? "its result agreed" : "NO RESULT");
        failed |= stats.rounds != 1;
    }
    const int dropped = static_cast<int>(
        std::count_if(all.begin(), all.end(), [](const auto& c) { return c->Closed(); }));
    failed |= dropped > 0;
    if (attack && hostile.size() == 2) {
        feed.stop();
        std::printf("attack: %lld WHO answered and %lld flood messages heard by %s in %.1f s; "
                    "WHO flooder %s, message flooder %s; bystanders dropped: %d\n",
                    whoAnswers, floodHeard, all[1]->Login().c_str(), span,
                    hostile[0]->Closed() ? "dropped" : "still on",
                    hostile[1]->Closed() ? "dropped" : "still on", dropped);
        for (auto& h : hostile) h->Line("QUIT");
    } else if (dropped > 0) {
        std::printf("chat: %d clients dropped\n", dropped);
    }

    if (rounds > 0) {
        const int pairs = std::min(100, held / 2);
        stats.rounds = 0;
        phase.restart();
        for (int p = 0; p < pairs; ++p) {
            all[2 * p]->PlayWith(all[2 * p + 1].get(), true, rounds);
            all[2 * p + 1]->PlayWith(all[2 * p].get(), false, rounds);
        }
        WaitFor([&] { return stats.rounds >= pairs * rounds; }, 180000);
        failed |= stats.rounds < pairs * rounds;
        std::printf(
            "challenges: %d of %d rounds (challenge, accept, play, ready, results, game over) "
            "by %d pairs in %.1f s\n",
            stats.rounds, pairs * rounds, pairs, phase.elapsed() / 1000.0);
    }

    if (flood > 0) {
        std::vector<std::unique_ptr<QTcpSocket>> idle;
        for (int i = 0; i < flood; ++i) {
            idle.push_back(std::make_unique<QTcpSocket>());
            idle.back()->setProxy(QNetworkProxy::NoProxy);
            idle.back()->bind(QHostAddress(QStringLiteral("127.1.0.1")));
            idle.back()->connectToHost(QHostAddress::LocalHost, chatPort);
        }
        // Every idle one connected (or turned away) before the log-on starts.
        WaitFor(
            [&] {
                return std::none_of(idle.begin(), idle.end(), [](const auto& s) {
                    return s->state() == QAbstractSocket::HostLookupState ||
                           s->state() == QAbstractSocket::ConnectingState;
                });
            },
            500);
        Stats probeStats;
        LoadClient probe(-1, "probe", kPassword, probeStats);
        phase.restart();
        probe.Start(QHostAddress::LocalHost, chatPort);
        WaitFor([&] { return probe.Done(); }, 10000);
        failed |= !probe.Online();
        std::printf(
            "flood: %d idle connections from one address; a log-on from another %s in %.0f ms\n",
            flood, probe.Online() ? "succeeded" : "FAILED", static_cast<double>(phase.elapsed()));
        probe.Line("QUIT");
        WaitFor([&] { return probe.Closed(); }, 200);
    }

    if (guesses > 0) {
        // Wrong passwords from one address, 16 at a time, while HTTP
        // answers are timed.
        Stats guessStats;
        std::vector<std::unique_ptr<LoadClient>> tries;
        std::vector<qint64> http;
        int started = 0;
        phase.restart();
        while (started < guesses ||
               std::any_of(tries.begin(), tries.end(), [](const auto& c) { return !c->Done(); })) {
            int flying = 0;
            for (const auto& c : tries) flying += !c->Done();
            while (started < guesses && flying < 16) {
                tries.push_back(std::make_unique<LoadClient>(
                    started, "probe", "wrong" + std::to_string(started), guessStats));
                tries.back()->Start(QHostAddress(QStringLiteral("127.2.0.1")), chatPort);
                ++started;
                ++flying;
            }
            // HTTP requests back to back, the guesses' lines between them.
            const qint64 t = TimeHttp(httpPort);
            if (t >= 0) http.push_back(t);
            QCoreApplication::processEvents();
            if (phase.elapsed() > 120000) break;
        }
        const int refused = static_cast<int>(
            std::count_if(tries.begin(), tries.end(), [](const auto& c) { return c->Refused(); }));
        const double guessSpan = phase.elapsed() / 1000.0;
        Stats probeStats;
        LoadClient probe(-1, "probe", kPassword, probeStats);
        phase.restart();
        probe.Start(QHostAddress::LocalHost, chatPort);
        WaitFor([&] { return probe.Done(); }, 10000);
        failed |= !probe.Online() || refused != guesses;
        std::printf(
            "guesses: %d wrong passwords from one address in %.1f s, %d refused; HTTP answers "
            "meanwhile: %zu, median %.2f ms, 99th percentile %.2f ms; the right password from "
            "another address then %s in %.0f ms\n",
            guesses, guessSpan, refused, http.size(), Percentile(http, 0.5) / 1000.0,
            Percentile(http, 0.99) / 1000.0, probe.Online() ? "logged on" : "FAILED",
            static_cast<double>(phase.elapsed()));
    }
    stop();
    return failed ? 1 : 0;
}
