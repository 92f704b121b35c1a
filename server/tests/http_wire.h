#pragma once
// Raw HTTP on the wire for the server's tests.
#include <QByteArray>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QNetworkProxy>
#include <QTcpSocket>

#include <string>

#include "testsupport/event_wait.h"

namespace qvtest {

// Sends raw bytes and collects the answer until the server closes.
inline std::string Exchange(quint16 port, const QByteArray& bytes) {
    QTcpSocket socket;
    socket.setProxy(QNetworkProxy::NoProxy);
    socket.connectToHost(QHostAddress::LocalHost, port);
    QElapsedTimer t;
    t.start();
    WaitUntil([&] { return socket.state() == QAbstractSocket::ConnectedState; }, 5000);
    socket.write(bytes);
    QByteArray answer;
    WaitUntil(
        [&] {
            answer += socket.readAll();
            return socket.state() == QAbstractSocket::UnconnectedState;
        },
        5000 - static_cast<int>(t.elapsed()));
    answer += socket.readAll();
    return answer.toStdString();
}

} // namespace qvtest
