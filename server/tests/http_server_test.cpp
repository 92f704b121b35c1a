#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QHostAddress>
#include <QTcpSocket>

#include "server/http_server.h"
#include "testsupport/test_app.h"

namespace {

using qvserver::HttpRequest;
using qvserver::HttpResponse;
using qvserver::HttpServer;

// Sends raw bytes and collects the answer until the server closes.
std::string Exchange(quint16 port, const QByteArray& bytes) {
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    QElapsedTimer t;
    t.start();
    while (socket.state() != QAbstractSocket::ConnectedState && t.elapsed() < 5000)
        qvtest::App().processEvents(QEventLoop::AllEvents, 20);
    socket.write(bytes);
    QByteArray answer;
    while (t.elapsed() < 5000) {
        qvtest::App().processEvents(QEventLoop::AllEvents, 20);
        answer += socket.readAll();
        if (socket.state() == QAbstractSocket::UnconnectedState) break;
    }
    answer += socket.readAll();
    return answer.toStdString();
}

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
        {"POST / HTTP/1.1\r\nContent-Length: 3\r\n\r\nabc", "405"},
        {"GET /" + QByteArray(20000, 'a') + " HTTP/1.1\r\n\r\n", "431"},
    };
    for (const Case& c : cases) {
        std::string answer = Exchange(m_server->Port(), c.request);
        EXPECT_EQ(answer.substr(0, 12), std::string("HTTP/1.1 ") + c.status)
            << c.request.left(40).toStdString();
    }
}

TEST(HttpDecode, PercentAndPlus) {
    EXPECT_EQ(qvserver::PercentDecode("a%2Fb+c%zz%4", false), "a/b+c%zz%4");
    EXPECT_EQ(qvserver::PercentDecode("a%2fb+c", true), "a/b c");
}

} // namespace
