#pragma once
// The real quorvel-server, started by a test on 127.0.0.1 with a free port
// and a fresh database, and stopped at the end of the test.
#include <QProcess>
#include <QStringList>

#include <string>

namespace qvcarddatatest {

inline constexpr const char* kSeedPassword = "Seed-Pass1";

class ServerProcess {
public:
    // `args` are added to the program's own: --db, --port 0, --quiet.
    explicit ServerProcess(const QStringList& args = {});
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    bool Started() const { return m_port != 0; }
    int Port() const { return m_port; }
    // "127.0.0.1:<port>", as a host pool entry.
    std::string Address() const;
    const std::string& Output() const { return m_output; }

private:
    QProcess m_process;
    int m_port = 0;
    std::string m_output;
};

// The path of a file in carddata/tests/data.
std::string TestDataPath(const std::string& name);

} // namespace qvcarddatatest
