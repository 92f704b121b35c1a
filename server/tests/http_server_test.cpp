#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QHostAddress>
#include <QNetworkProxy>
#include <QTcpSocket>

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "server/http_server.h"
#include "server/tests/http_wire.h"
#include "testsupport/event_wait.h"
#include "testsupport/test_app.h"

namespace {

using qvserver::HttpRequest;
using qvserver::HttpResponse;
using qvserver::HttpServer;

using qvtest::Exchange;

class HttpServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        qvtest::App();
        m_server = std::make_unique<HttpServer>([this](const HttpRequest& r) {
            m_last = r;
            HttpResponse out;
            out.body = "hello\n";
            return out;
        });
        ASSERT_TRUE(m_server->Listen(QHostAddress::LocalHost, 0));
    }
    std::unique_ptr<HttpServer> m_server;
    HttpRequest m_last;
};

TEST_F(HttpServerTest, AnswersGetAndHead) {
    std::string answer =
        Exchange(m_server->Port(), "GET /config/a%20b?x=1&y=a+b%26c&flag HTTP/1.1\r\n"
                                   "Host: here:1\r\n\r\n");
    EXPECT_EQ(answer.substr(0, 15), "HTTP/1.1 200 OK");
    EXPECT_NE(answer.find("Content-Length: 6\r\n"), std::string::npos);
    EXPECT_EQ(answer.substr(answer.size() - 6), "hello\n");
    EXPECT_EQ(m_last.path, "/config/a b");
    ASSERT_EQ(m_last.query.size(), 3u);
    EXPECT_EQ(*m_last.Value("y"), "a b&c");
    EXPECT_EQ(*m_last.Value("flag"), "");
    EXPECT_EQ(m_last.host, "here:1");
    EXPECT_EQ(m_last.localAddress, "127.0.0.1:" + std::to_string(m_server->Port()));

    answer = Exchange(m_server->Port(), "HEAD / HTTP/1.1\r\n\r\n");
    EXPECT_EQ(answer.substr(0, 15), "HTTP/1.1 200 OK");
    EXPECT_EQ(answer.find("hello"), std::string::npos);
}

TEST_F(HttpServerTest, RefusesMalformedRequests) {
    struct Case {
        QByteArray request;
        const char* status;
    } cases[] = {
        {"GARBAGE\r\n\r\n", "400"},
        {"GET relative HTTP/1.1\r\n\r\n", "400"},
        {"GET / FTP/1.0\r\n\r\n", "400"},
        {"GET / HTTP/1.1\r\nno colon here\r\n\r\n", "400"},
        {"GET / HTTP/1.1\r\nContent-Length: 3\r\n\r\nabc", "400"},
        {"PUT / HTTP/1.1\r\nContent-Length: 3\r\n\r\nabc", "405"},
        {"POST / HTTP/1.1\r\n\r\nabc", "411"},
        {"POST / HTTP/1.1\r\nContent-Length: 5000\r\n\r\nabc", "413"},
        {"GET /" + QByteArray(20000, 'a') + " HTTP/1.1\r\n\r\n", "431"},
        // Heads that two readers could take apart differently: a body told
        // two ways or twice, a bare CR, a blank before the colon, a length
        // that is not plain digits, a version with more after it.
        {"GET / HTTP/1.1\r\nTransfer-Encoding: chunked\r\nContent-Length: 0\r\n\r\n", "400"},
        {"GET / HTTP/1.1\r\nContent-Length: 0\r\nContent-Length: 0\r\n\r\n", "400"},
        {"GET / HTTP/1.1\r\nHost: a\rX-Other: b\r\n\r\n", "400"},
        {"GET / HTTP/1.1\r\nHost : a\r\n\r\n", "400"},
        {"GET / HTTP/1.1\r\nContent-Length: +0\r\n\r\n", "400"},
        {"GET / HTTP/1.1 extra\r\n\r\n", "400"},
        {"GET / HTTP/1.1\r\n\r\n", "200"},
        {"GET / HTTP/1.0\r\nContent-Length: 0\r\n\r\n", "200"},
        {"GET / HTTP/9.9\r\n\r\n", "505"},
        {"GET / HTTP/2.0\r\n\r\n", "505"},
    };
    for (const Case& c : cases) {
        std::string answer = Exchange(m_server->Port(), c.request);
        EXPECT_EQ(answer.substr(0, 12), std::string("HTTP/1.1 ") + c.status)
            << c.request.left(40).toStdString();
    }
}

// The parser alone: framing, refusals and what a served request carries.
TEST(HttpParse, ReadsAndRefusesRequestHeads) {
    using qvserver::HttpParseResult;
    struct Case {
        std::string bytes;
        HttpParseResult::Kind kind;
        int status;
    } cases[] = {
        {"GET / HTTP/1.1\r\nHost: x", HttpParseResult::kIncomplete, 0},
        {"", HttpParseResult::kIncomplete, 0},
        {"GET /a HTTP/1.1\n\n", HttpParseResult::kRequest, 0},
        // The first empty line ends the head, though the bytes after it
        // end in a blank line of the other kind.
        {"GET /a HTTP/1.1\n\nGET /b HTTP/1.1\r\n\r\n", HttpParseResult::kRequest, 0},
        {"GET /a HTTP/1.1\nHost: a\n\nno colon\r\n\r\n", HttpParseResult::kRequest, 0},
        {"HEAD /a HTTP/1.0\r\n\r\n", HttpParseResult::kRequest, 0},
        {"\r\n\r\n", HttpParseResult::kRefused, 400},
        {"GET /a\tb HTTP/1.1\r\n\r\n", HttpParseResult::kRefused, 400},
        {"GET / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n", HttpParseResult::kRefused, 400},
        // A POST is whole with its body, whose length it must give once.
        {"POST /f HTTP/1.1\r\nContent-Length: 4\r\n\r\na=", HttpParseResult::kIncomplete, 0},
        {"POST /f HTTP/1.1\r\nContent-Length: 0\r\n\r\n", HttpParseResult::kRequest, 0},
        {"POST /f HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n", HttpParseResult::kRefused,
         411},
        {"POST /f HTTP/1.1\r\nTransfer-Encoding: chunked\r\nContent-Length: 2\r\n\r\nab",
         HttpParseResult::kRefused, 400},
        {"POST /f HTTP/1.1\r\nContent-Length: 2\r\nContent-Length: 3\r\n\r\nabc",
         HttpParseResult::kRefused, 400},
        {"POST /f HTTP/1.1\r\nContent-Length: +2\r\n\r\nab", HttpParseResult::kRefused, 400},
        {"DELETE / HTTP/1.1\r\n\r\n", HttpParseResult::kRefused, 405},
        {"GET /" + std::string(20000, 'a'), HttpParseResult::kRefused, 431},
    };
    for (const Case& c : cases) {
        HttpRequest request;
        const HttpParseResult r = qvserver::ParseHttpRequest(c.bytes, request);
        EXPECT_EQ(r.kind, c.kind) << c.bytes.substr(0, 40);
        EXPECT_EQ(r.status, c.status) << c.bytes.substr(0, 40);
    }
    HttpRequest request;
    ASSERT_EQ(qvserver::ParseHttpRequest("GET /p%41th?a=1+2&b HTTP/1.1\r\nHOST:  h:9 \r\n\r\nrest",
                                         request)
                  .kind,
              HttpParseResult::kRequest);
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.path, "/pAth");
    EXPECT_EQ(request.rawQuery, "a=1+2&b");
    EXPECT_EQ(*request.Value("a"), "1 2");
    EXPECT_EQ(request.host, "h:9");

    // A form's body ends where its length says; what follows is no part of it.
    HttpRequest post;
    ASSERT_EQ(qvserver::ParseHttpRequest("POST /signup HTTP/1.1\nContent-Length: 21\n\n"
                                         "login=a%2Bb&pw=x+y&z=GET / HTTP/1.1",
                                         post)
                  .kind,
              HttpParseResult::kRequest);
    EXPECT_EQ(post.body, "login=a%2Bb&pw=x+y&z=");
    EXPECT_EQ(*post.FormValue("login"), "a+b");
    EXPECT_EQ(*post.FormValue("pw"), "x y");
    EXPECT_EQ(*post.FormValue("z"), "");
    EXPECT_EQ(post.Value("login"), nullptr) << "the form is not the query";
}

TEST(HttpDecode, PercentAndPlus) {
    EXPECT_EQ(qvserver::PercentDecode("a%2Fb+c%zz%4", false), "a/b+c%zz%4");
    EXPECT_EQ(qvserver::PercentDecode("a%2fb+c", true), "a/b c");
}

} // namespace

namespace {

// A connection from another loopback address, begun without waiting: a
// plain socket, as a flood's would be (its descriptor, or -1).
int QuickConnectFrom(const char* from, quint16 port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    ::inet_pton(AF_INET, from, &a.sin_addr);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    to.sin_port = htons(port);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        (::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0 && errno != EINPROGRESS)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Connections from another loopback address.
std::unique_ptr<QTcpSocket> ConnectFrom(const char* from, quint16 port) {
    auto s = std::make_unique<QTcpSocket>();
    s->setProxy(QNetworkProxy::NoProxy);
    s->bind(QHostAddress(QString::fromLatin1(from)), 0);
    s->connectToHost(QHostAddress::LocalHost, port);
    return s;
}

// 200 slow clients of one address, each sending a header that never ends,
// and a normal client of another address is still answered well before the
// slow ones' header deadline (a shut-out client would wait for it, so the
// margin leaves room for a loaded machine); a header that does not end by
// the deadline from the connection's start is dropped.
TEST_F(HttpServerTest, SlowClientsOfOneAddressDoNotShutOutOthers) {
    const int deadline = 600;
    m_server->SetHeaderDeadline(deadline);
    std::vector<std::unique_ptr<QTcpSocket>> slow;
    for (int i = 0; i < 200; ++i) slow.push_back(ConnectFrom("127.0.0.2", m_server->Port()));
    // The open ones write a little every 20 ms.
    QElapsedTimer beat;
    beat.start();
    auto trickle = [&](const char* bytes) {
        const bool write = beat.elapsed() >= 20;
        if (write) beat.restart();
        int open = 0;
        for (auto& s : slow)
            if (s->state() == QAbstractSocket::ConnectedState) {
                ++open;
                if (write) s->write(bytes);
            }
        return open;
    };
    QElapsedTimer t;
    t.start();
    qvtest::WaitUntil(
        [&] {
            trickle("GET / HTTP/1.1\r\nX: ");
            return false;
        },
        deadline / 3);
    t.restart();
    std::string answer = Exchange(m_server->Port(), "GET / HTTP/1.1\r\n\r\n");
    EXPECT_LT(t.elapsed(), deadline - deadline / 3);
    EXPECT_EQ(answer.substr(0, 15), "HTTP/1.1 200 OK");

    // Past the header deadline every slow one is closed, however it writes.
    int open = 0;
    qvtest::WaitUntil(
        [&] {
            open = trickle("a");
            return open == 0;
        },
        2 * deadline);
    EXPECT_EQ(open, 0);
}

// 10,000 quick connections that send nothing and go: the server serves the
// next client at once.
TEST_F(HttpServerTest, AFloodOfQuickConnectionsLeavesItServing) {
    QElapsedTimer t;
    t.start();
    for (int round = 0; round < 100 && t.elapsed() < 60000; ++round) {
        std::vector<int> batch;
        for (int i = 0; i < 100; ++i)
            batch.push_back(QuickConnectFrom("127.0.0.3", m_server->Port()));
        qvtest::App().processEvents(QEventLoop::AllEvents, 5);
        for (int fd : batch)
            if (fd >= 0) ::close(fd);
    }
    qvtest::App().processEvents(QEventLoop::AllEvents, 50);
    t.restart();
    std::string answer = Exchange(m_server->Port(), "GET / HTTP/1.1\r\n\r\n");
    EXPECT_LT(t.elapsed(), 2000);
    EXPECT_EQ(answer.substr(0, 15), "HTTP/1.1 200 OK");
}

// 1,100 idle connections from 100 addresses, each dropped one opened again
// at once: the server never holds more than its limit, gives way to new
// connections, and a normal client is served within two seconds (well
// inside a second on an idle machine; sanitizers and a loaded machine have
// taken 1.2 s).
TEST_F(HttpServerTest, IdleConnectionsOfManyAddressesDoNotShutOutOthers) {
    std::vector<QByteArray> from;
    for (int i = 0; i < 100; ++i) from.push_back("127.0.1." + QByteArray::number(i + 1));
    std::vector<std::unique_ptr<QTcpSocket>> idle;
    for (int i = 0; i < 1100; ++i) idle.push_back(ConnectFrom(from[i % 100], m_server->Port()));
    int reopened = 0;
    auto hold = [&] {
        for (std::size_t i = 0; i < idle.size(); ++i)
            if (idle[i]->state() == QAbstractSocket::UnconnectedState) {
                idle[i] = ConnectFrom(from[i % 100], m_server->Port());
                ++reopened;
            }
        EXPECT_LE(m_server->OpenConnections(), HttpServer::kMaxConnections);
    };
    // Until the server is full of them and has given way to new ones.
    qvtest::WaitUntil(
        [&] {
            hold();
            return reopened > 0 && m_server->OpenConnections() >= HttpServer::kMaxWaiting - 100;
        },
        1500);
    EXPECT_GT(reopened, 0) << "the server gave way to new connections";
    EXPECT_GE(m_server->OpenConnections(), HttpServer::kMaxWaiting - 100);

    QTcpSocket normal;
    normal.setProxy(QNetworkProxy::NoProxy);
    normal.connectToHost(QHostAddress::LocalHost, m_server->Port());
    QElapsedTimer t;
    t.start();
    QByteArray answer;
    bool sent = false;
    qvtest::WaitUntil(
        [&] {
            hold();
            if (!sent && normal.state() == QAbstractSocket::ConnectedState) {
                normal.write("GET / HTTP/1.1\r\n\r\n");
                sent = true;
            }
            answer += normal.readAll();
            return answer.endsWith("hello\n");
        },
        3000);
    EXPECT_LT(t.elapsed(), 2000);
    EXPECT_EQ(answer.left(15).toStdString(), "HTTP/1.1 200 OK");
}

} // namespace
