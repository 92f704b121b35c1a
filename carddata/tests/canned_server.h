#pragma once
// An in-process HTTP peer that answers every request with the same bytes,
// or never answers, for the cases the real server does not make.
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

#include <string>

namespace qvcarddatatest {

class CannedServer {
public:
    // Empty `answer`: accepts and never answers.
    explicit CannedServer(QByteArray answer) : m_answer(std::move(answer)) {
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* s = m_server.nextPendingConnection()) {
                ++m_connections;
                QObject::connect(s, &QTcpSocket::readyRead, s, [this, s] {
                    m_request += s->readAll();
                    if (!m_request.contains("\r\n\r\n") || m_answer.isEmpty()) return;
                    s->write(m_answer);
                    s->disconnectFromHost();
                });
            }
        });
        m_server.listen(QHostAddress::LocalHost, 0);
    }
    // A plain 200 answer with `body`.
    CannedServer(const CannedServer&) = delete;
    CannedServer& operator=(const CannedServer&) = delete;
    // A plain 200 answer with `body`.
    static QByteArray Ok(const QByteArray& body) {
        return "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(body.size()) +
               "\r\nConnection: close\r\n\r\n" + body;
    }
    std::string Address() const { return "127.0.0.1:" + std::to_string(m_server.serverPort()); }
    std::string Url(const char* path = "/x") const { return "http://" + Address() + path; }
    int connections() const { return m_connections; }
    const QByteArray& request() const { return m_request; }

private:
    QTcpServer m_server;
    QByteArray m_answer;
    QByteArray m_request;
    int m_connections = 0;
};

// A port on 127.0.0.1 with nothing listening.
inline int DeadPort() {
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    return s.serverPort();
}

} // namespace qvcarddatatest
