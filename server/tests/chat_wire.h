#pragma once
// A chat client on the wire for the server's tests: it logs on with the
// client's own log-on lines, sends lines and waits for answers.
#include <gtest/gtest.h>

#include <QHostAddress>
#include <QNetworkProxy>
#include <QTcpSocket>

#include <string>
#include <vector>

#include "chat/irc_logon.h"
#include "chat/irc_privmsg.h"
#include "testsupport/event_wait.h"
#include "testsupport/test_app.h"

namespace qvtest {

class ChatWire {
public:
    ChatWire(quint16 port, const std::string& login, const std::string& password) {
        m_socket.setProxy(QNetworkProxy::NoProxy); // loopback: no lookup of the system's proxy
        m_socket.connectToHost(QHostAddress::LocalHost, port);
        m_socket.waitForConnected(5000);
        // The log-on's lines go out at once, not held for the previous
        // line's acknowledgement.
        m_socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
        m_logon.SetAccount({login, login, password, ""}, {"host", "Linux-6.1", "1024x768", 1, 1});
        Line(m_logon.NickLine());
        const std::string ping = Next("PING :");
        if (!m_logon.CheckChallenge(ping.substr(6))) return;
        for (const std::string& l : {m_logon.PongLine(), m_logon.PassLine(), m_logon.UserLine()})
            Line(l);
        m_online = Has(Next(" 001 "), " 001 ");
    }
    bool Online() const { return m_online; }
    void Line(const std::string& line) {
        m_socket.write(QByteArray::fromStdString(line + "\n"));
        m_socket.flush();
    }
    void Priv(const std::string& target, const std::string& keyword, const std::string& args) {
        Line(XQ::CIrcPrivMsg(target, "", keyword, args, false).Compose(m_logon.SessionKey()));
    }
    std::string Next(const std::string& part, int ms = 3000) {
        std::string found;
        WaitUntil(
            [&] {
                Collect();
                while (m_read < m_lines.size()) {
                    const std::string& line = m_lines[m_read++];
                    if (Has(line, part)) {
                        found = line;
                        return true;
                    }
                }
                return false;
            },
            ms);
        return found;
    }
    // Waits for the answer to a PING of its own: the server has handled
    // every line this client sent before it, and every line the server sent
    // this client before that has arrived. Reads nothing; the answer itself
    // is not kept.
    void Sync() {
        static int serial = 0;
        const std::string token = "sync-" + std::to_string(++serial);
        Line("PING :" + token);
        const std::size_t from = m_read;
        const bool answered = WaitUntil([&] {
            Collect();
            for (std::size_t i = from; i < m_lines.size(); ++i)
                if (Has(m_lines[i], " PONG ") && m_lines[i].ends_with(" :" + token)) {
                    m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(i));
                    return true;
                }
            return false;
        });
        EXPECT_TRUE(answered) << "no answer to " << token;
    }
    // Every line this client was sent until the server handled what it has
    // sent so far, not yet read; all count as read now.
    std::vector<std::string> Heard() {
        Sync();
        std::vector<std::string> lines(m_lines.begin() + static_cast<std::ptrdiff_t>(m_read),
                                       m_lines.end());
        m_read = m_lines.size();
        return lines;
    }
    // The lines holding `part` up to and including the first that holds
    // `end`.
    std::vector<std::string> Until(const std::string& end, const std::string& part = "") {
        std::vector<std::string> lines;
        for (;;) {
            const std::string line = Next("");
            if (line.empty()) return lines;
            if (Has(line, part) || Has(line, end)) lines.push_back(line);
            if (Has(line, end)) return lines;
        }
    }

private:
    static bool Has(const std::string& text, const std::string& part) {
        return text.find(part) != std::string::npos;
    }
    void Collect() {
        m_buffer += m_socket.readAll().toStdString();
        std::size_t nl;
        while ((nl = m_buffer.find('\n')) != std::string::npos) {
            m_lines.push_back(m_buffer.substr(0, nl));
            m_buffer.erase(0, nl + 1);
        }
    }

    QTcpSocket m_socket;
    XQ::CIrcLogon m_logon;
    std::string m_buffer;
    std::vector<std::string> m_lines;
    std::size_t m_read = 0;
    bool m_online = false;
};

} // namespace qvtest
