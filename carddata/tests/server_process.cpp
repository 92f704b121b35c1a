/*
 * Starts the real server program for a test and finds out which port it listens on. The
 * constructor blocks until the server prints its address, ends, or stays silent too long; the text
 * read so far is kept in m_output to explain a failed start. The destructor ends the process.
 */
#include "carddata/tests/server_process.h"

#include <QProcessEnvironment>
#include <QRegularExpression>

#include <cstdlib>

#include "testsupport/test_dirs.h"

namespace qvcarddatatest {

std::string TestDataPath(const std::string& name) {
    const char* source = std::getenv("QV_SOURCE_DIR");
    return std::string(source ? source : ".") + "/carddata/tests/data/" + name;
}

ServerProcess::ServerProcess(const QStringList& args) {
    const char* home = std::getenv("QV_BUILD_HOME");
    QString program = QString::fromLocal8Bit(home ? home : ".") + "/bin/quorvel-server";
    QString db = QString::fromStdString((qvtest::FreshDir("server") / "db.sqlite").string());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QV_SEED_PASSWORD", kSeedPassword);
    m_process.setProcessEnvironment(env);
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    // Port 0 lets the system choose a free port, so servers running side by side do not collide.
    // The caller's arguments come last.
    m_process.start(program, QStringList{"--db", db, "--port", "0", "--chat-port", "0", "--quiet",
                                         "--seed-login", "guest"} +
                                 args);
    if (!m_process.waitForStarted(10000)) {
        m_output = "cannot start " + program.toStdString();
        return;
    }
    static const QRegularExpression listening("listening on http://127\\.0\\.0\\.1:(\\d+)");
    // Goes on after the process has ended while output is left to read, so its last messages are
    // not lost.
    while (m_process.state() == QProcess::Running || m_process.bytesAvailable() > 0) {
        // A complete line may already be buffered, and waiting then would block for new data. The
        // 10 seconds apply to each wait, not to the whole start.
        if (!m_process.canReadLine() && !m_process.waitForReadyRead(10000)) break;
        while (m_process.canReadLine()) {
            QString line = QString::fromLocal8Bit(m_process.readLine());
            m_output += line.toStdString();
            auto match = listening.match(line);
            if (match.hasMatch()) {
                m_port = match.captured(1).toInt();
                return;
            }
        }
    }
    // Reached when no address was printed; this adds the remaining output, including an unfinished
    // last line.
    m_output += m_process.readAll().toStdString();
}

ServerProcess::~ServerProcess() {
    if (m_process.state() != QProcess::NotRunning) {
        // Waits after the kill so that the process is gone before the QProcess member is
        // destroyed.
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

std::string ServerProcess::Address() const {
    return "127.0.0.1:" + std::to_string(m_port);
}

} // namespace qvcarddatatest
