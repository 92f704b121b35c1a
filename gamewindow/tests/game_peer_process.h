#pragma once
// The blue client's peer program as the tests start it: told the chat
// server, the game channel, its report file and a scenario, and killed when
// its holder goes if it still runs.
#include <QProcess>
#include <QProcessEnvironment>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "gamewindow/tests/server_game.h"

namespace qvtest {

class CGamePeer {
public:
    CGamePeer() { m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel); }
    ~CGamePeer() { Stop(); }
    CGamePeer(const CGamePeer&) = delete;
    CGamePeer& operator=(const CGamePeer&) = delete;

    bool Start(const char* program, const std::string& address, const std::string& channel,
               const std::filesystem::path& report, const char* scenario = nullptr) {
        m_report = report;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(kPeerServerVar, QString::fromStdString(address));
        env.insert(kPeerChannelVar, QString::fromStdString(channel));
        env.insert(kPeerReportVar, QString::fromStdString(report.string()));
        if (scenario) env.insert(kPeerScenarioVar, scenario);
        // The peer is a test program of its own: a shard of the test binary
        // that starts it must not filter out its one game.
        for (const char* shard :
             {"GTEST_TOTAL_SHARDS", "GTEST_SHARD_INDEX", "GTEST_SHARD_STATUS_FILE"})
            env.remove(QString::fromLatin1(shard));
        m_process.setProcessEnvironment(env);
        m_process.start(QString::fromUtf8(program), {});
        return m_process.waitForStarted(10000);
    }
    void Stop() {
        if (m_process.state() == QProcess::NotRunning) return;
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    QProcess& Process() { return m_process; }
    std::vector<std::string> ReportLines() const {
        std::vector<std::string> lines;
        std::ifstream in(m_report);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    // Whether the peer has written a line that is the key or starts with it
    // and a blank.
    bool Said(const std::string& key) const {
        for (const std::string& line : ReportLines())
            if (line == key || line.rfind(key + " ", 0) == 0) return true;
        return false;
    }
    // The value of the first report line that starts with the key.
    std::string ReportAfter(const std::string& key) const {
        for (const std::string& line : ReportLines())
            if (line.rfind(key + " ", 0) == 0) return line.substr(key.size() + 1);
        return {};
    }

private:
    QProcess m_process;
    std::filesystem::path m_report;
};

} // namespace qvtest
