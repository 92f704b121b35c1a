/*
 * Runs a private PostgreSQL server for the tests and makes a fresh database on it for each
 * request. The single instance finds the programs, copies a cluster template kept in the temporary
 * folder between runs, and launches the server without waiting. The wait comes with the first
 * Shared call, so other work can go on during the start. From then on, NewDatabase creates
 * databases over one kept administrator connection and returns connection strings. A failing step
 * leaves its reason in m_problem instead of throwing, and the destructor stops the server and
 * removes its folder.
 */
#include "testsupport/postgres_server.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <netinet/in.h>
#include <pwd.h>
#include <random>
#include <spawn.h>
#include <sstream>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "testsupport/test_app.h"

extern char** environ;

namespace qvtest {
namespace {

namespace fs = std::filesystem;

// Where Debian keeps the server's programs, newest version first; a PATH
// entry (or QV_PG_BINDIR) may name another.
std::string FindBinFolder() {
    // Order decides: the first folder holding both programs wins, so the environment variable
    // beats PATH, and PATH beats the versioned folders.
    std::vector<fs::path> candidates;
    if (const char* dir = std::getenv("QV_PG_BINDIR")) candidates.emplace_back(dir);
    if (const char* path = std::getenv("PATH")) {
        std::stringstream parts(path);
        std::string dir;
        while (std::getline(parts, dir, ':')) {
            std::error_code ec;
            // Links are resolved first, because an initdb linked into a general folder may have no
            // postgres beside it, while its real folder does. A PATH entry without initdb sets ec
            // and is passed over.
            const fs::path initdb = fs::canonical(fs::path(dir) / "initdb", ec);
            if (!ec) candidates.push_back(initdb.parent_path());
        }
    }
    std::vector<fs::path> versions;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator("/usr/lib/postgresql", ec))
        versions.push_back(e.path() / "bin");
    // Compares the version folder's name as a number: 16 comes before 9, which a comparison of
    // text would turn round.
    std::sort(versions.begin(), versions.end(), [](const fs::path& a, const fs::path& b) {
        return std::atoi(a.parent_path().filename().c_str()) >
               std::atoi(b.parent_path().filename().c_str());
    });
    candidates.insert(candidates.end(), versions.begin(), versions.end());
    for (const fs::path& dir : candidates)
        if (::access((dir / "initdb").c_str(), X_OK) == 0 &&
            ::access((dir / "postgres").c_str(), X_OK) == 0)
            return dir.string();
    return {};
}

const QString kAdminConnection = QStringLiteral("qvtest-postgres-admin");

// initdb's options besides the folder, the user and the password file.
// Write-ahead log segments of a megabyte, not sixteen: less to copy.
const char kInitdbRecipe[] = "-A scram-sha-256 -E UTF8 --locale=C --no-sync --wal-segsize=1";

// Binding to port 0 lets the system choose, and getsockname tells what it chose. The port is
// released before the server takes it, so another process can get there first; AwaitStart
// therefore tries again with a new one. Returns 0 on failure, which Launch turns down.
int FreePort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return 0;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    ::close(fd);
    return port;
}

// True when something on this machine accepts a TCP connection on the port. It can't tell who
// answers, so AwaitReady also looks at the log.
bool Accepts(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return false;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(port));
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    ::close(fd);
    return ok;
}

// A file that can't be opened gives an empty string, so a log can be polled before it exists.
std::string FileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The end of a log, for error messages. The newline that closes the text counts as one step, hence
// the <= in the loop: with a count of 5 in a longer log, the sixth newline from the end is the one
// just before the last five lines.
std::string LastLines(const fs::path& path, std::size_t count = 5) {
    const std::string text = FileText(path);
    std::size_t pos = text.size();
    for (std::size_t n = 0; n <= count && pos > 0; ++n) pos = text.rfind('\n', pos - 1);
    return pos == std::string::npos ? text : text.substr(pos + 1);
}

// Escapes all but the characters a URI allows unescaped, so that a password can stand in a
// connection string: '@' (0x40) becomes %40 and '/' becomes %2F. The loop takes unsigned char
// because a negative value would index outside the hex table.
std::string PercentEncode(const std::string& text) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// Runs `args` with its output to `log`. Under root it runs as nobody; it
// is sent SIGINT (PostgreSQL's fast shut-down) when this process ends.
pid_t Spawn(std::vector<std::string> args, const fs::path& log) {
    // setpriv replaces itself with the program it is given, so the pid returned here is that
    // program's own. A valid pid only says that setpriv started; a program that can't run shows up
    // as an early exit, which the callers see through waitpid.
    std::vector<std::string> full = {"/usr/bin/setpriv", "--pdeathsig", "SIGINT"};
    if (::geteuid() == 0) {
        const passwd* nobody = ::getpwnam("nobody");
        if (!nobody) return -1;
        // PostgreSQL refuses to run as root, so both the user and the group change, and root's
        // extra groups are dropped.
        full.insert(full.end(), {"--reuid=" + std::to_string(nobody->pw_uid),
                                 "--regid=" + std::to_string(nobody->pw_gid), "--clear-groups"});
    }
    full.insert(full.end(), args.begin(), args.end());
    // These pointers lead into the strings of `full`, which must not change from here until the
    // spawn.
    std::vector<char*> argv;
    for (std::string& a : full) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    // Appending keeps the output of earlier launches when the server is started again on the same
    // log.
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = -1;
    const int rc = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
}

// Makes `path` the server's user's (nobody's under root).
void HandOver(const fs::path& path) {
    // Without root the programs run as the current user, who owns the files already.
    if (::geteuid() != 0) return;
    // A failure shows as initdb's own error.
    if (const passwd* nobody = ::getpwnam("nobody")) [[maybe_unused]]
        const int rc = ::chown(path.c_str(), nobody->pw_uid, nobody->pw_gid);
}

} // namespace

// Made on the first call, constructor and launch included, and destroyed at the normal end of the
// process, which stops the server.
PostgresServer& PostgresServer::Instance() {
    static PostgresServer server;
    return server;
}

// May return a server that failed to start; callers have to check that it runs.
PostgresServer& PostgresServer::Shared() {
    PostgresServer& server = Instance();
    server.AwaitStart();
    return server;
}

// Returns without waiting for the server to accept connections, but the first call may still take
// the time of an initdb, or of waiting for another process's, when no template exists yet.
void PostgresServer::StartSoon() {
    Instance();
}

// Each early return leaves m_launched without a process, so AwaitStart has nothing to wait for.
// m_installed is set as soon as the programs are found, which keeps "not installed" apart from
// later failures.
PostgresServer::PostgresServer() {
    // The application object comes before anything of Qt's SQL: it cleans
    // up the driver's globals when it ends, so it must outlive them. So
    // must Qt's table of connections, which the kept connection leaves
    // when this object goes: it is made now, before this object is.
    App();
    QSqlDatabase::contains(kAdminConnection);
    m_bin = FindBinFolder();
    if (m_bin.empty()) {
        m_problem = "PostgreSQL is not installed (no initdb and postgres in PATH or "
                    "/usr/lib/postgresql/*/bin): the tests on PostgreSQL are skipped";
        return;
    }
    m_installed = true;
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL"))) {
        m_problem = "Qt's PostgreSQL driver is not installed (Debian libqt6sql6-psql)";
        return;
    }
    if (!Prepare()) return;
    m_launchPort = FreePort();
    m_launched = Launch(m_launchPort);
}

PostgresServer::~PostgresServer() {
    Stop();
}

// Sets up what Launch needs: a folder of this process's own, the template to copy and the password
// that belongs to it.
bool PostgresServer::Prepare() {
    std::string tmpl = (fs::temp_directory_path() / "qvtest-pg-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) {
        m_problem = std::string("cannot make a folder for PostgreSQL: ") + std::strerror(errno);
        return false;
    }
    m_folder = tmpl;
    HandOver(m_folder);
    // What makes the cluster, in the template's name: another PostgreSQL
    // or another recipe gets a template of its own.
    const std::string recipe = m_bin + "|" + m_user + "|" + kInitdbRecipe;
    std::ostringstream name;
    name << "qvtest-pg-template-" << ::geteuid() << "-" << std::hex
         << std::hash<std::string>{}(recipe);
    const fs::path dir = fs::temp_directory_path() / name.str();
    // One process makes it; the others starting meanwhile wait for it.
    const int lock = ::open((dir.string() + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lock < 0) {
        m_problem = "cannot lock the PostgreSQL template: " + std::string(std::strerror(errno));
        return false;
    }
    ::flock(lock, LOCK_EX);
    // The mark is looked for under the lock, so a process that waited finds the finished template
    // and skips initdb. Closing the descriptor releases the lock.
    const bool made = fs::exists(dir / "ready") || MakeTemplate(dir);
    ::close(lock);
    if (!made) return false;
    // The password was fixed when the template was made, and each copy of the cluster expects it.
    // Reading with >> drops the newline at the end of the file.
    std::istringstream(FileText(dir / "password")) >> m_password;
    m_template = (dir / "data").string();
    return true;
}

// The caller must hold the template's lock. All is built in a neighbouring folder and renamed at
// the end, so `dir` appears only when it is complete; a process killed halfway leaves nothing
// under that name.
bool PostgresServer::MakeTemplate(const fs::path& dir) {
    std::error_code ec;
    fs::remove_all(dir, ec); // a template without its mark is not whole
    std::string tmpl = dir.string() + ".new-XXXXXX";
    if (!::mkdtemp(tmpl.data())) {
        m_problem = std::string("cannot make a PostgreSQL template: ") + std::strerror(errno);
        return false;
    }
    const fs::path made = tmpl;
    HandOver(made);
    // A password that the connection string must escape.
    std::random_device rd;
    std::stringstream pw;
    pw << "Qv-" << std::hex << rd() << rd() << "@:/%";
    const fs::path pwfile = made / "password";
    { std::ofstream(pwfile) << pw.str() << "\n"; }
    ::chmod(pwfile.c_str(), 0600);
    // initdb reads this file as the server's user, and mode 0600 shuts out everyone but its owner.
    HandOver(pwfile);
    const fs::path log = made / "initdb.log";
    std::vector<std::string> args = {m_bin + "/initdb", "-D", (made / "data").string()};
    args.insert(args.end(), {"-U", m_user, "--pwfile=" + pwfile.string()});
    std::istringstream recipe(kInitdbRecipe);
    for (std::string word; recipe >> word;) args.push_back(word);
    const pid_t pid = Spawn(args, log);
    int status = 0;
    if (pid <= 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0) {
        // The log lies inside the folder, so its last lines are taken before the folder is
        // removed.
        m_problem = "initdb failed: " + LastLines(log);
        fs::remove_all(made, ec);
        return false;
    }
    { std::ofstream(made / "ready") << "made by initdb\n"; }
    if (::rename(made.c_str(), dir.c_str()) != 0) {
        m_problem = "cannot keep the PostgreSQL template: " + std::string(std::strerror(errno));
        fs::remove_all(made, ec);
        return false;
    }
    return true;
}

// Starts the server on the port and returns its pid, or -1 or less than 1 with m_problem set. It
// doesn't wait: AwaitReady finds out whether the start succeeded.
int PostgresServer::Launch(int port) {
    if (port <= 0) {
        m_problem = "no free port";
        return -1;
    }
    const std::string data = m_folder + "/data";
    // The template's cluster is copied on the first launch, by the shell
    // that then becomes the server.
    const char copyThenRun[] =
        "test -d \"$2\" || cp -a \"$1\" \"$2\" || exit 1; shift 2; exec \"$@\"";
    // After -c the shell takes "sh" as $0, the template as $1 and the data folder as $2. "shift 2"
    // leaves only the server's command, and exec keeps the pid, so later signals reach postgres
    // itself.
    std::vector<std::string> args = {"/bin/sh", "-c", copyThenRun, "sh", m_template, data};
    // The cluster is thrown away at the end, so it gives up surviving a crash for speed. The
    // socket goes into the test's own folder, where the server's user can write.
    args.insert(args.end(), {m_bin + "/postgres", "-D", data, "-p", std::to_string(port), "-k",
                             m_folder, "-c", "listen_addresses=127.0.0.1", "-c", "fsync=off", "-c",
                             "synchronous_commit=off", "-c", "full_page_writes=off"});
    const pid_t pid = Spawn(args, fs::path(m_folder) / "server.log");
    if (pid <= 0) m_problem = "cannot start postgres";
    return pid;
}

// Runs once, whatever the outcome: after a failure later calls return at once and m_problem keeps
// the reason. With the constructor's launch there are at most three tries, each waiting up to 30
// seconds.
void PostgresServer::AwaitStart() {
    if (m_awaited) return;
    m_awaited = true;
    if (m_launched <= 0) return;
    if (AwaitReady(m_launched, m_launchPort)) return;
    for (int attempt = 0; attempt < 2; ++attempt) {
        const int port = FreePort();
        const pid_t pid = Launch(port);
        if (pid > 0 && AwaitReady(pid, port)) return;
    }
}

// Only success sets m_pid and m_port. On both failing paths the process has already been reaped,
// so its pid must not be signalled again.
bool PostgresServer::AwaitReady(int pid, int port) {
    const fs::path log = fs::path(m_folder) / "server.log";
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < until) {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            m_problem = "postgres ended at start: " + LastLines(log);
            return false;
        }
        // Both signs are needed: the log may hold the line of an earlier launch, and the port may
        // be answered by another process.
        if (FileText(log).find("ready to accept connections") != std::string::npos &&
            Accepts(port)) {
            m_pid = pid;
            m_port = port;
            // Drops the message that a failed earlier try may have left.
            m_problem.clear();
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::kill(pid, SIGQUIT);
    ::waitpid(pid, nullptr, 0);
    m_problem = "postgres did not start in 30 s: " + LastLines(log);
    return false;
}

// The connection closes before its server goes. A launch that was awaited in vain is not taken up
// here, because AwaitReady has reaped it and the system may have given its pid to another process.
void PostgresServer::Stop() {
    CloseAdmin();
    // One launched but never awaited (no test came to need it).
    if (m_pid <= 0 && m_launched > 0 && !m_awaited) m_pid = m_launched;
    if (m_pid > 0) {
        // Its folder goes with it: an immediate shut-down, without the
        // checkpoint of a fast one.
        ::kill(m_pid, SIGQUIT);
        int status = 0;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // waitpid gives 0 while the server still runs; after 20 seconds it is killed outright, so
        // the end of the tests can't hang on it.
        while (::waitpid(m_pid, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > until) {
                ::kill(m_pid, SIGKILL);
                ::waitpid(m_pid, &status, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        m_pid = 0;
    }
    // Setting the variable keeps the data and the log for a look afterwards. The template stays in
    // either case, for the next run.
    if (!m_folder.empty() && !std::getenv("QV_KEEP_TEST_DIR")) {
        std::error_code ec;
        fs::remove_all(m_folder, ec);
    }
}

bool PostgresServer::OpenAdmin() {
    App();
    // The false stops Qt from opening the connection by itself, before the settings below are in
    // place.
    QSqlDatabase db = QSqlDatabase::contains(kAdminConnection)
                          ? QSqlDatabase::database(kAdminConnection, false)
                          : QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), kAdminConnection);
    if (db.isOpen()) return true;
    db.setHostName(QStringLiteral("127.0.0.1"));
    db.setPort(m_port);
    db.setDatabaseName(QStringLiteral("postgres"));
    db.setUserName(QString::fromStdString(m_user));
    db.setPassword(QString::fromStdString(m_password));
    if (db.open()) return true;
    m_problem = "cannot connect to the test's PostgreSQL: " + db.lastError().text().toStdString();
    return false;
}

// Does nothing when no connection was made, so Stop can call it at any stage. The next OpenAdmin
// registers a new one.
void PostgresServer::CloseAdmin() {
    if (!QSqlDatabase::contains(kAdminConnection)) return;
    QSqlDatabase::database(kAdminConnection, false).close();
    QSqlDatabase::removeDatabase(kAdminConnection);
}

// Returns the connection string, or an empty string on failure. The serial number rises even when
// creation fails, so one server never tries a name twice: the prefix "a" gives a_1, then a_2 or,
// for another prefix "b", b_2.
std::string PostgresServer::NewDatabase(const std::string& prefix) {
    if (!Running()) return {};
    const std::string name = prefix + "_" + std::to_string(++m_serial);
    // Copied file by file: for a small database much quicker than through
    // the write-ahead log (PostgreSQL 15's default; older ones know no
    // strategy and copy files anyway).
    const QString create =
        QStringLiteral("CREATE DATABASE \"%1\"").arg(QString::fromStdString(name));
    bool ok = false;
    // The connection is kept for the next one; one cut meanwhile is opened again.
    for (int attempt = 0; attempt < 2 && !ok; ++attempt) {
        if (!OpenAdmin()) return {};
        QSqlQuery q(QSqlDatabase::database(kAdminConnection, false));
        ok = m_fileCopy && q.exec(create + QStringLiteral(" STRATEGY = FILE_COPY"));
        // The plain statement is tried when the one with a strategy fails. If it works, the server
        // is taken not to know the option, and later calls go straight to the plain form.
        if (!ok && q.exec(create)) {
            m_fileCopy = false;
            ok = true;
        }
        if (!ok) {
            m_problem = "cannot make database " + name + ": " + q.lastError().text().toStdString();
            // Without this, the second round would find the old connection and might reuse it
            // although it was cut.
            CloseAdmin();
        }
    }
    if (!ok) return {};
    return "postgresql://" + m_user + ":" + PercentEncode(m_password) +
           "@127.0.0.1:" + std::to_string(m_port) + "/" + name;
}

} // namespace qvtest
