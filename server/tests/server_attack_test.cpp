// The server attacked through real sockets: digests guessed from many
// addresses, and a flood of made-up names against the program's memory and
// log.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QNetworkProxy>
#include <QProcess>
#include <QTcpSocket>

#include <arpa/inet.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>
#include <vector>

#include "carddata/password_digest.h"
#include "platform/time_scale.h"
#include "server/digest_throttle.h"
#include "server/server_app.h"
#include "server/server_store.h"
#include "server/tests/store_engines.h"
#include "testsupport/event_wait.h"
#include "testsupport/test_app.h"
#include "testsupport/test_dirs.h"

namespace {

namespace fs = std::filesystem;

// A request from a loopback address of its own, answered while the event
// loop runs.
struct Try {
    std::unique_ptr<QTcpSocket> socket = std::make_unique<QTcpSocket>();
    QByteArray answer;
    bool done = false;
};

std::unique_ptr<Try> Start(const QString& from, quint16 port, const std::string& target) {
    auto t = std::make_unique<Try>();
    t->socket->setProxy(QNetworkProxy::NoProxy);
    t->socket->bind(QHostAddress(from), 0);
    t->socket->connectToHost(QHostAddress::LocalHost, port);
    t->socket->write(QByteArray::fromStdString("GET " + target + " HTTP/1.1\r\n\r\n"));
    return t;
}

// Runs the event loop until every try is answered (or closed).
void Finish(std::vector<std::unique_ptr<Try>>& tries, int timeoutMs) {
    qvtest::WaitUntil(
        [&] {
            bool open = false;
            for (auto& x : tries) {
                if (x->done) continue;
                x->answer += x->socket->readAll();
                if (x->socket->state() == QAbstractSocket::UnconnectedState)
                    x->done = true;
                else
                    open = true;
            }
            return !open;
        },
        timeoutMs);
}

std::string Body(const Try& t) {
    const int at = t.answer.indexOf("\r\n\r\n");
    return at < 0 ? std::string() : t.answer.mid(at + 4).toStdString();
}

// 300 guesses at the seed account's digest, 64 at a time, each from an
// address of its own, with the right digest among the last ones: only the
// account's budget of digests is ever checked, so the right one is refused;
// a right password log-on lifts the lock-out. The answers' delays run at a
// fifth of theirs.
TEST(ServerAttack, DigestGuessesSpreadOverAddressesSpendOneBudget) {
    qvtest::App();
    qvplatform::CTimeScaleScope timeScale{0.2};
    const fs::path home = qvtest::FreshDir("attack-guess");
    qvserver::ServerOptions o;
    o.home = home.string();
    o.port = 0;
    o.site.chatPort = 0;
    o.quiet = true;
    o.seedPassword = "seed-pw";
    o.hashIterations = qvtest::kTestHashIterations;
    qvserver::ServerApp server(o);
    std::string error;
    ASSERT_TRUE(server.Start(&error)) << error;
    const quint16 port = static_cast<quint16>(server.Port());
    const int right = KZ::PasswordDigest("seed-pw");
    auto target = [](int digest) {
        return "/config/Quorvel/coll?player=guest&pass=" + std::to_string(digest) + "&key=1";
    };
    const std::string served = "** Quorvel collection of guest";

    std::vector<int> guesses;
    for (int d = 0; static_cast<int>(guesses.size()) < 299; ++d)
        if (d != right) guesses.push_back(d);
    guesses.insert(guesses.begin() + 250, right);
    int checkedServed = 0, refused = 0;
    QElapsedTimer t;
    t.start();
    qint64 laterBatchesMs = 0;
    for (std::size_t at = 0; at < guesses.size(); at += 64) {
        QElapsedTimer batchTime;
        batchTime.start();
        std::vector<std::unique_ptr<Try>> batch;
        for (std::size_t i = at; i < std::min(guesses.size(), at + 64); ++i)
            batch.push_back(
                Start(QStringLiteral("127.0.4.%1").arg(i % 250 + 1), port, target(guesses[i])));
        Finish(batch, 20000);
        if (at > 0) laterBatchesMs += batchTime.elapsed();
        for (const auto& x : batch) {
            const std::string body = Body(*x);
            if (body.rfind(served, 0) == 0) ++checkedServed;
            if (body == "!Unknown player or wrong password.\n") ++refused;
        }
    }
    EXPECT_EQ(checkedServed, 0);
    EXPECT_EQ(refused, static_cast<int>(guesses.size()));
    // The budget's delays run side by side, so the whole attack is quick
    // (one after the other they would take 23.75 s at full scale); it is the
    // budget that stops it. The budget is spent in the first batch: the
    // later ones are refused unchecked, without a delay, so their time is
    // only the machine's and is left out (at a fifth of the delays it is
    // most of the whole on a slow machine).
    EXPECT_LT(t.elapsed() - laterBatchesMs, qvplatform::ScaledMs(15000));

    std::vector<std::unique_ptr<Try>> again;
    again.push_back(Start(QStringLiteral("127.0.5.1"), port, target(right)));
    Finish(again, 10000);
    EXPECT_EQ(Body(*again[0]), "!Unknown player or wrong password.\n");

    EXPECT_TRUE(server.Store().CheckPassword("guest", "seed-pw")); // the chat log-on's check
    again.clear();
    again.push_back(Start(QStringLiteral("127.0.5.1"), port, target(right)));
    Finish(again, 10000);
    EXPECT_EQ(Body(*again[0]).rfind(served, 0), 0u) << Body(*again[0]);
}

long RssKb(qint64 pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return -1;
}

// One blocking request to the program, from `from`, on a plain socket
// (six thousand of them: Qt's socket would cost more than the answer).
std::string Ask(const QString& from, quint16 port, const std::string& target) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return {};
    // Connecting, sending and each read give up after five seconds.
    const timeval limit{5, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    ::inet_pton(AF_INET, from.toLatin1().constData(), &a.sin_addr);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    to.sin_port = htons(port);
    std::string answer;
    const std::string request = "GET " + target + " HTTP/1.1\r\n\r\n";
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        ::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0 &&
        ::send(fd, request.data(), request.size(), MSG_NOSIGNAL) ==
            static_cast<ssize_t>(request.size())) {
        char buffer[4096];
        for (ssize_t n; (n = ::recv(fd, buffer, sizeof buffer, 0)) > 0;)
            answer.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return answer;
}

// The program under 6,000 requests for distinct made-up players, half of
// them with 12 KB names: its memory hardly grows, and its log, rotated at
// 64 KB and keeping two old files, stays within three files of that size.
TEST(ServerAttack, MemoryAndLogStayBoundedUnderManyNames) {
    qvtest::App();
    const fs::path home = qvtest::FreshDir("attack-names");
    const fs::path portFile = home / "port";
    const fs::path log = home / "server.log";
    const char* built = std::getenv("QV_BUILD_HOME");
    QProcess p;
    // Under AddressSanitizer freed memory waits in a quarantine and counts
    // as resident: without one the figure is the server's own again.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QString asan = env.value(QStringLiteral("ASAN_OPTIONS"));
    env.insert(QStringLiteral("ASAN_OPTIONS"),
               (asan.isEmpty() ? QString() : asan + QLatin1Char(':')) +
                   QStringLiteral("quarantine_size_mb=0:thread_local_quarantine_size_kb=0"));
    p.setProcessEnvironment(env);
    p.start(QString::fromLocal8Bit(built ? built : ".") + "/bin/quorvel-server",
            {"--home", QString::fromStdString(home.string()), "--port", "0", "--chat-port", "0",
             "--port-file", QString::fromStdString(portFile.string()), "--log",
             QString::fromStdString(log.string()), "--log-max-kb", "64", "--log-keep", "2"});
    ASSERT_TRUE(p.waitForStarted(10000));
    qvtest::WaitUntil([&] { return fs::exists(portFile) || p.state() == QProcess::NotRunning; },
                      10000);
    std::ifstream in(portFile);
    int port = 0;
    in >> port;
    ASSERT_GT(port, 0);

    auto attack = [&](int from, int to) {
        for (int i = from; i < to; ++i) {
            const std::string name = i % 2 ? std::string(12000, 'a' + i % 26) + std::to_string(i)
                                           : "made" + std::to_string(i);
            const QString address = QStringLiteral("127.0.6.%1").arg(i % 200 + 1);
            Ask(address, static_cast<quint16>(port),
                "/config/Quorvel/coll?player=" + name + "&pass=1234&key=1");
        }
    };
    attack(0, 300);
    const long before = RssKb(p.processId());
    attack(300, 6000);
    const long after = RssKb(p.processId());
    const std::string answer =
        Ask(QStringLiteral("127.0.0.1"), static_cast<quint16>(port), "/config/servers");
    p.kill();
    p.waitForFinished(5000);

    EXPECT_NE(answer.find("200 OK"), std::string::npos) << "still serving";
    ASSERT_GT(before, 0);
    EXPECT_LT(after - before, 16 * 1024) << before << " kB before, " << after << " kB after";
    std::printf("memory: %ld kB after 300 requests, %ld kB after 6,000\n", before, after);
    std::uintmax_t total = 0;
    for (const char* tail : {"", ".1", ".2"}) {
        const fs::path f = log.string() + tail;
        ASSERT_TRUE(fs::exists(f)) << f;
        EXPECT_LE(fs::file_size(f), 64u * 1024 + 1024) << f;
        total += fs::file_size(f);
    }
    EXPECT_FALSE(fs::exists(log.string() + ".3"));
    std::printf("log: %ju bytes in three files\n", total);
    // Each line is cut; the names are not logged whole.
    std::ifstream text(log);
    for (std::string line; std::getline(text, line);) EXPECT_LT(line.size(), 400u);
}

} // namespace
