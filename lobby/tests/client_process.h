#pragma once
// One lobby_test_client process, driven line by line through its standard
// input; its output lines as they come.
#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

#include <string>
#include <vector>

#include "testsupport/event_wait.h"

namespace qvtest {

// The QV_TIME_SCALE the client processes run at: the challenge machine's
// time-outs and the send delay come at a tenth of their intervals.
inline constexpr double kClientTimeScale = 0.1;

// `ms` of a client's interval as the client runs it.
inline int ClientMs(int ms) {
    return static_cast<int>(ms * kClientTimeScale + 0.5);
}

class ClientProcess {
public:
    // The program's arguments after the server's address and port.
    ClientProcess(quint16 port, const QStringList& args) {
        const QString program = QCoreApplication::applicationDirPath() + "/lobby_test_client";
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QV_TIME_SCALE", QString::number(kClientTimeScale));
        m_process.setProcessEnvironment(env);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(program, QStringList{"127.0.0.1", QString::number(port)} + args);
    }
    ~ClientProcess() {
        if (m_process.state() != QProcess::NotRunning) {
            Command("quit");
            if (!m_process.waitForFinished(3000)) m_process.kill();
            m_process.waitForFinished(1000);
        }
    }
    ClientProcess(const ClientProcess&) = delete;
    ClientProcess& operator=(const ClientProcess&) = delete;

    void Command(const std::string& line) {
        m_process.write(QByteArray::fromStdString(line + "\n"));
        m_process.waitForBytesWritten(1000);
    }
    // The next line starting with `head` (earlier ones are passed over), or
    // "" after the wait.
    std::string Next(const std::string& head, int ms = 8000) {
        std::string found;
        WaitUntil(
            [&] {
                Collect();
                while (m_read < m_lines.size()) {
                    const std::string& line = m_lines[m_read++];
                    if (line.rfind(head, 0) == 0) {
                        found = line;
                        return true;
                    }
                }
                return false;
            },
            ms);
        return found;
    }
    // Whether a line starting with `head` came since the last Mark.
    bool SawSinceMark(const std::string& head) {
        Collect();
        for (std::size_t i = m_mark; i < m_lines.size(); ++i)
            if (m_lines[i].rfind(head, 0) == 0) return true;
        return false;
    }
    void Mark() {
        Collect();
        m_mark = m_lines.size();
        m_read = m_lines.size();
    }
    bool Finished(int ms = 5000) {
        return WaitUntil([&] { return m_process.state() == QProcess::NotRunning; }, ms);
    }
    std::string Dump() {
        Collect();
        std::string all;
        for (const auto& l : m_lines) all += l + "\n";
        return all;
    }

private:
    void Collect() {
        m_buffer += m_process.readAllStandardOutput().toStdString();
        std::size_t nl;
        while ((nl = m_buffer.find('\n')) != std::string::npos) {
            m_lines.push_back(m_buffer.substr(0, nl));
            m_buffer.erase(0, nl + 1);
        }
    }

    QProcess m_process;
    std::string m_buffer;
    std::vector<std::string> m_lines;
    std::size_t m_read = 0, m_mark = 0;
};

} // namespace qvtest
