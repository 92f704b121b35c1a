#pragma once
// A PostgreSQL server of the test process's own: a new cluster and the
// server in a new temporary folder, listening on a free loopback port,
// started on first use (or before, see StartSoon) and stopped (its folder
// removed) when the process ends; it also ends with the process if that
// dies. The cluster is a copy of one that initdb made once for the user and
// that PostgreSQL, kept in the temporary folder (qvtest-pg-template-*),
// which is much quicker than initdb. initdb refuses to run as root, so
// under root the server runs as "nobody".
#include <filesystem>
#include <string>

namespace qvtest {

class PostgresServer {
public:
    // The server of this process, started on its first call (or by
    // StartSoon) and ready.
    static PostgresServer& Shared();
    // Starts it without waiting for it to be ready, so that what runs
    // before its first use runs meanwhile.
    static void StartSoon();
    ~PostgresServer();
    PostgresServer(const PostgresServer&) = delete;
    PostgresServer& operator=(const PostgresServer&) = delete;

    // False where PostgreSQL is not installed: tests of it then skip.
    bool Installed() const { return m_installed; }
    bool Running() const { return m_pid > 0; }
    // Why it is not installed or not running, or why the last database
    // could not be made.
    const std::string& Problem() const { return m_problem; }
    int Port() const { return m_port; }
    const std::string& User() const { return m_user; }
    const std::string& Password() const { return m_password; }

    // A new, empty database, and the URI that names it with the user and
    // password (escaped as a URI needs). Empty, with Problem(), on failure.
    std::string NewDatabase(const std::string& prefix);

private:
    PostgresServer();
    static PostgresServer& Instance();
    // The process's folder and the template, made first when there is
    // none; its password becomes the server's.
    bool Prepare();
    bool MakeTemplate(const std::filesystem::path& dir);
    // The server on `port` (copying the template first, once): its pid,
    // or -1.
    int Launch(int port);
    void AwaitStart();
    bool AwaitReady(int pid, int port);
    void Stop();
    // The connection to the server's own database that makes the new ones.
    bool OpenAdmin();
    void CloseAdmin();

    bool m_installed = false;
    std::string m_bin;      // the folder of initdb and postgres
    std::string m_folder;   // the temporary folder: data, socket, logs
    std::string m_template; // the template's cluster
    std::string m_user = "qvtest";
    std::string m_password;
    int m_port = 0;
    int m_pid = 0;
    int m_launched = 0; // the first launch, and its port
    int m_launchPort = 0;
    bool m_awaited = false;
    int m_serial = 0;
    bool m_fileCopy = true; // CREATE DATABASE ... STRATEGY = FILE_COPY is understood
    std::string m_problem;
};

} // namespace qvtest

// Skips the test where PostgreSQL is not installed and fails it where it is
// but its server did not start.
#define QV_NEED_POSTGRES()                                                                         \
    do {                                                                                           \
        ::qvtest::PostgresServer& pg_ = ::qvtest::PostgresServer::Shared();                        \
        if (!pg_.Installed()) GTEST_SKIP() << pg_.Problem();                                       \
        if (!pg_.Running()) FAIL() << pg_.Problem();                                               \
    } while (false)
