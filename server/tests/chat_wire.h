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
#include "testsupport/line_reader.h"
#include "testsupport/test_app.h"

namespace qvtest {

class ChatWire {
public:
    ChatWire(quint16 port, const std::string& login, const std::string& password,
             const std::string& tagLine = "") {
        m_socket.setProxy(QNetworkProxy::NoProxy); // loopback: no lookup of the system's proxy
        m_socket.connectToHost(QHostAddress::LocalHost, port);
        m_socket.waitForConnected(5000);
        // The log-on's lines go out at once, not held for the previous
        // line's acknowledgement.
        m_socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
        m_logon.SetAccount({login, login, password, tagLine},
                           {"host", "Linux-6.1", "1024x768", 1, 1});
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
        return m_in.Next([&](const std::string& l) { return Has(l, part); }, ms);
    }
    // Waits until the server has handled every line sent so far.
    void Sync() {
        m_in.Sync([this](const std::string& l) { Line(l); });
    }
    // Every line this client was sent until the server handled what it has
    // sent so far, not yet read; all count as read now.
    std::vector<std::string> Heard() {
        Sync();
        return m_in.TakeUnread();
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

    QTcpSocket m_socket;
    XQ::CIrcLogon m_logon;
    LineReader m_in{m_socket};
    bool m_online = false;
};

} // namespace qvtest
