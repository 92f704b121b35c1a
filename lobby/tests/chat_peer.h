#pragma once
// A scripted chat server for the socket and dispatcher tests: a QTcpServer
// on 127.0.0.1 that records the lines a client sends and answers through a
// script; by default it runs the log-on handshake and welcomes the client.
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "chat/irc_logon.h"
#include "lobby/irc_socket.h"
#include "testsupport/event_wait.h"
#include "testsupport/test_app.h"

namespace qvtest {

class ChatPeer {
public:
    // Answers a line from the client; the default script logs on.
    using Script = std::function<void(ChatPeer&, const std::string& line)>;

    ChatPeer() {
        App();
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            while (QTcpSocket* c = m_server.nextPendingConnection()) {
                m_conn = c;
                QObject::connect(c, &QTcpSocket::readyRead, c, [this, c] { Read(c); });
            }
        });
        m_script = [](ChatPeer& peer, const std::string& line) { peer.LogOnScript(line); };
    }

    int Port() const { return m_server.serverPort(); }
    XQ::ServerAddress Address() const {
        return XQ::ServerAddress("127.0.0.1:" + std::to_string(Port()), 0);
    }
    void SetScript(Script s) { m_script = std::move(s); }
    void Write(const std::string& bytes) {
        if (!m_conn) return;
        m_conn->write(bytes.data(), static_cast<qint64>(bytes.size()));
        m_conn->flush();
    }
    void CloseClient() {
        if (m_conn) m_conn->disconnectFromHost();
    }
    const std::vector<std::string>& Lines() const { return m_lines; }
    bool Got(const std::string& prefix) const {
        for (const auto& l : m_lines)
            if (l.rfind(prefix, 0) == 0) return true;
        return false;
    }
    bool WaitFor(const std::string& prefix, int ms = 3000) {
        return WaitUntil([&] { return Got(prefix); }, ms);
    }
    const std::string& SessionKey() const { return m_sessionKey; }

    // The handshake: NICK gets a PING with a token for its nonce, USER gets
    // 001 (or the reply set with SetAnswer).
    void LogOnScript(const std::string& line) {
        if (line.rfind("NICK ", 0) == 0) {
            std::string form = line.substr(line.find(" :") + 2);
            std::string nonce, token;
            if (XQ::ReadNickNonce(form, nonce) && XQ::MakeChallenge(nonce, m_sessionKey, token))
                Write("PING :" + (m_badToken ? std::string("x") + token : token) + "\r\n");
        } else if (line.rfind("USER ", 0) == 0) {
            Write(m_answer + "\r\n");
        }
    }
    void SetAnswer(std::string answer) { m_answer = std::move(answer); }
    void SetBadToken(bool bad) { m_badToken = bad; }

private:
    void Read(QTcpSocket* c) {
        m_buffer += c->readAll().toStdString();
        std::size_t lf;
        while ((lf = m_buffer.find('\n')) != std::string::npos) {
            std::string line = m_buffer.substr(0, lf);
            m_buffer.erase(0, lf + 1);
            m_lines.push_back(line);
            if (m_script) m_script(*this, line);
        }
    }

    QTcpServer m_server;
    QTcpSocket* m_conn = nullptr;
    std::string m_buffer;
    std::vector<std::string> m_lines;
    Script m_script;
    std::string m_sessionKey;
    std::string m_answer = ":srv 001 Ann :Welcome";
    bool m_badToken = false;
};

// A registration clock that moves on by a step at every reading.
class SteppingClock : public XQ::IRegistrationClock {
public:
    explicit SteppingClock(int step) : m_step(step) { m_old = XQ::SetRegistrationClock(this); }
    ~SteppingClock() override { XQ::SetRegistrationClock(m_old); }
    long long NowSeconds() override { return m_now += m_step; }

private:
    long long m_now = 0;
    int m_step;
    XQ::IRegistrationClock* m_old;
};

// A registration clock that stands still until `past()` holds (or, so that
// a fault cannot hang the test, ten seconds have gone by), and from then on
// reads a time past the end of any wait.
class ClockPastWhen : public XQ::IRegistrationClock {
public:
    explicit ClockPastWhen(std::function<bool()> past)
        : m_past(std::move(past)),
          m_giveUp(std::chrono::steady_clock::now() + std::chrono::seconds(10)) {
        m_old = XQ::SetRegistrationClock(this);
    }
    ~ClockPastWhen() override { XQ::SetRegistrationClock(m_old); }
    long long NowSeconds() override {
        return m_past() || std::chrono::steady_clock::now() >= m_giveUp ? 1000000 : 0;
    }

private:
    std::function<bool()> m_past;
    std::chrono::steady_clock::time_point m_giveUp;
    XQ::IRegistrationClock* m_old;
};

} // namespace qvtest
