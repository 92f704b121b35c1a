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
#include "testsupport/line_reader.h"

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
        return m_out.Next([&](const std::string& l) { return l.rfind(head, 0) == 0; }, ms);
    }
    // Whether a line starting with `head` came since the last Mark.
    bool SawSinceMark(const std::string& head) {
        m_out.Collect();
        const std::vector<std::string>& lines = m_out.Lines();
        for (std::size_t i = m_mark; i < lines.size(); ++i)
            if (lines[i].rfind(head, 0) == 0) return true;
        return false;
    }
    void Mark() {
        m_out.Collect();
        m_mark = m_out.Lines().size();
        m_out.SkipAll();
    }
    bool Finished(int ms = 5000) {
        return WaitUntil([&] { return m_process.state() == QProcess::NotRunning; }, ms);
    }
    std::string Dump() {
        m_out.Collect();
        std::string all;
        for (const auto& l : m_out.Lines()) all += l + "\n";
        return all;
    }

private:
    QProcess m_process;
    LineReader m_out{m_process};
    std::size_t m_mark = 0;
};

} // namespace qvtest
