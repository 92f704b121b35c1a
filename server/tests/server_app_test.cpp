// The server's start: the costs file, the store it makes and the options
// it refuses, in-process and as the program.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>

#include "server/server_app.h"
#include "server/server_store.h"
#include "server/tests/chat_wire.h"
#include "server/tests/store_engines.h"
#include "testsupport/event_wait.h"
#include "testsupport/postgres_server.h"
#include "testsupport/test_app.h"
#include "testsupport/test_dirs.h"

namespace {

namespace fs = std::filesystem;
using qvserver::CardCost;
using qvserver::ServerApp;
using qvserver::ServerOptions;

class ServerStartTest : public ::testing::Test {
protected:
    void SetUp() override {
        qvtest::App();
        home = qvtest::FreshDir("server-home");
        fs::create_directories(home / "Server");
    }
    ServerOptions Options() const {
        ServerOptions o;
        o.home = home.string();
        o.port = 0;
        o.site.chatPort = 0; // parallel test processes must not share a fixed port
        o.quiet = true;
        o.seedPassword = "seed-pw";
        o.hashIterations = qvtest::kTestHashIterations;
        return o;
    }
    void WriteCosts(const std::string& text) const {
        std::ofstream(home / "Server" / "costs.txt", std::ios::binary) << text;
    }
    fs::path Db() const { return home / "Server" / "quorvel-server.sqlite"; }
    // The files of the Server folder other than the costs file and the
    // lock by which a running server is seen alive.
    std::vector<std::string> StoreFiles() const {
        std::vector<std::string> names;
        const std::string lock = Db().filename().string() + "-server-";
        for (const auto& e : fs::directory_iterator(home / "Server")) {
            const std::string name = e.path().filename().string();
            if (name != "costs.txt" && name.rfind(lock, 0) != 0) names.push_back(name);
        }
        return names;
    }

    fs::path home;
};

TEST_F(ServerStartTest, ABadCostsFileOnFirstStartLeavesNoStoreBehind) {
    WriteCosts("12,1,0,3,2\n12 1 0 3 2\n");
    {
        ServerApp server(Options());
        std::string error;
        EXPECT_FALSE(server.Start(&error));
        EXPECT_NE(error.find("bad costs file"), std::string::npos) << error;
        EXPECT_NE(error.find("line 2"), std::string::npos) << error;
    }
    EXPECT_EQ(StoreFiles(), std::vector<std::string>{});

    // The next start with a good file makes the whole store.
    WriteCosts("12,1,0,3,2\n43,2,1,5,3\n");
    ServerApp server(Options());
    std::string error;
    ASSERT_TRUE(server.Start(&error)) << error;
    EXPECT_EQ(server.Store().Costs(), (std::vector<CardCost>{{12, 1, 0, 3, 2}, {43, 2, 1, 5, 3}}));
    EXPECT_TRUE(server.Store().CheckPassword("guest", "seed-pw"));
    EXPECT_EQ(server.Store().Collection("guest"),
              (std::vector<std::pair<int, int>>{{12, 4}, {43, 4}}));
    EXPECT_EQ(StoreFiles(), std::vector<std::string>{Db().filename().string()});
}

TEST_F(ServerStartTest, TheCostsFileIsReadOnEveryStart) {
    WriteCosts("12,1,0,3,2\n");
    {
        ServerApp server(Options());
        std::string error;
        ASSERT_TRUE(server.Start(&error)) << error;
        ASSERT_TRUE(server.Store().AddAccount("Ardent", "pw", &error)) << error;
        EXPECT_EQ(server.Store().Collection("ardent"), (std::vector<std::pair<int, int>>{{12, 1}}))
            << "the starter collection";
    }
    WriteCosts("12,2,0,3,2\n650,1,1,9,3\n");
    {
        ServerApp server(Options());
        std::string error;
        ASSERT_TRUE(server.Start(&error)) << error;
        EXPECT_EQ(server.Store().Costs(),
                  (std::vector<CardCost>{{12, 2, 0, 3, 2}, {650, 1, 1, 9, 3}}));
        EXPECT_TRUE(server.Store().HasAccount("ardent")) << "the store itself is kept";
        // The seed account gets the new card too, the old count stays.
        EXPECT_EQ(server.Store().Collection("guest"),
                  (std::vector<std::pair<int, int>>{{12, 4}, {650, 4}}));
    }
    // A bad file later is refused and changes nothing.
    WriteCosts("not a cost line\n");
    {
        ServerApp server(Options());
        std::string error;
        EXPECT_FALSE(server.Start(&error));
    }
    ServerApp server(Options());
    std::string error;
    fs::remove(home / "Server" / "costs.txt");
    ASSERT_TRUE(server.Start(&error)) << error;
    EXPECT_EQ(server.Store().Costs().size(), 2u);
}

// A run killed while it made its store, or a writer killed before its
// rename, leaves temporary files; the next start removes those of runs that
// have ended, and keeps the store and everything else.
TEST_F(ServerStartTest, AStartRemovesWhatAKilledRunLeft) {
    {
        ServerApp server(Options());
        std::string error;
        ASSERT_TRUE(server.Start(&error)) << error;
    }
    const std::string dead = "999999999"; // above any pid the system gives
    const std::vector<std::string> leftovers = {"quorvel-server.sqlite.new-" + dead,
                                                "quorvel-server.sqlite.new-" + dead + "-journal",
                                                "collection.tmp" + dead, "motd.txt.tmp-" + dead};
    for (const std::string& name : leftovers) {
        std::ofstream(home / "Server" / name) << "half made";
        fs::last_write_time(home / "Server" / name,
                            fs::file_time_type::clock::now() - std::chrono::hours(1));
    }
    std::ofstream(home / "Server" / "notes.tmp") << "not a temporary of a run";
    ServerApp server(Options());
    std::string error;
    ASSERT_TRUE(server.Start(&error)) << error;
    EXPECT_TRUE(server.Store().CheckPassword("guest", "seed-pw"));
    std::vector<std::string> files = StoreFiles();
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"notes.tmp", Db().filename().string()}));
}

TEST_F(ServerStartTest, AStoreLeftWithoutAccountsGetsTheSeedAccount) {
    {
        qvserver::ServerStore store(QString::fromStdString(Db().string()));
        std::string error;
        ASSERT_TRUE(store.Open(&error)) << error;
    }
    ServerApp server(Options());
    std::string error;
    ASSERT_TRUE(server.Start(&error)) << error;
    EXPECT_TRUE(server.Store().CheckPassword("guest", "seed-pw"));
}

TEST_F(ServerStartTest, APortOutOfRangeIsRefusedWithItsReason) {
    for (int port : {99999, -1, 65536}) {
        ServerOptions o = Options();
        o.port = port;
        ServerApp server(o);
        std::string error;
        EXPECT_FALSE(server.Start(&error)) << port;
        EXPECT_EQ(error, "port " + std::to_string(port) + " is not in 0..65535");
    }
    EXPECT_EQ(StoreFiles(), std::vector<std::string>{});
}

// The program itself: its exit code and what it says.
struct Outcome {
    int code = -1;
    std::string text;
};

class ServerProgramTest : public ServerStartTest {
protected:
    Outcome Run(const QStringList& args, const QByteArray& input = {}) const {
        const char* built = std::getenv("QV_BUILD_HOME");
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QString::fromLocal8Bit(built ? built : ".") + "/bin/quorvel-server",
                QStringList{"--home", QString::fromStdString(home.string()), "--quiet"} + args);
        Outcome out;
        if (!p.waitForStarted(10000)) return out;
        p.write(input);
        p.closeWriteChannel();
        if (!p.waitForFinished(30000)) {
            p.kill();
            p.waitForFinished(5000);
            return out;
        }
        out.text = p.readAll().toStdString();
        out.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        return out;
    }
};

TEST_F(ServerProgramTest, AddAccountRefusesAnEmptyPasswordAndATakenLogin) {
    Outcome empty = Run({"--add-account", "bold"}, "\n");
    EXPECT_EQ(empty.code, 1);
    EXPECT_EQ(empty.text, "quorvel-server: cannot add bold: the password (read from standard "
                          "input) is empty\n");
    EXPECT_EQ(StoreFiles(), std::vector<std::string>{}) << "a refusal makes no store";

    Outcome added = Run({"--add-account", "Bold"}, "s3cret\n");
    EXPECT_EQ(added.code, 0) << added.text;
    Outcome again = Run({"--add-account", "bold"}, "other\n");
    EXPECT_EQ(again.code, 1);
    EXPECT_EQ(again.text, "quorvel-server: cannot add bold: there is already an account Bold\n");

    Outcome blank = Run({"--add-account", "two words"}, "pw\n");
    EXPECT_EQ(blank.code, 1);
    EXPECT_NE(blank.text.find("1 to 32 characters without blanks"), std::string::npos)
        << blank.text;
}

TEST_F(ServerProgramTest, APortOutOfRangeIsRefusedWithItsReason) {
    for (const char* port : {"99999", "-1"}) {
        Outcome out = Run({"--port", port});
        EXPECT_NE(out.code, 0) << port;
        EXPECT_EQ(out.text, std::string("quorvel-server: --port must be from 0 to 65535, not ") +
                                port + "\n");
    }
    EXPECT_EQ(StoreFiles(), std::vector<std::string>{});
}

TEST_F(ServerProgramTest, ABadCostsFileOnFirstStartExitsAndTheNextStartWorks) {
    WriteCosts("12,1,0,3\n");
    Outcome bad = Run({"--port", "0"});
    EXPECT_EQ(bad.code, 1);
    EXPECT_NE(bad.text.find("bad costs file"), std::string::npos) << bad.text;
    EXPECT_EQ(StoreFiles(), std::vector<std::string>{});
    WriteCosts("12,1,0,3,2\n");
    WriteCosts("12,1,0,3,2\n43,2,1,5,0\n");
    Outcome next = Run({"--add-account", "bold"}, "pw\n");
    EXPECT_EQ(next.code, 0) << next.text;
    ASSERT_TRUE(fs::exists(Db()));
    // The account it made owns the starter collection.
    qvserver::ServerStore store(QString::fromStdString(Db().string()));
    std::string error;
    ASSERT_TRUE(store.Open(&error)) << error;
    EXPECT_EQ(store.Collection("bold"), (std::vector<std::pair<int, int>>{{12, 1}, {43, 4}}));
}

} // namespace

namespace {

// The store holds password hashes and digests: the server's user alone may
// read it or its folder, also when an older server left it readable.
TEST_F(ServerStartTest, TheStoreAndItsFolderAreTheServersUsersAlone) {
    fs::permissions(home / "Server", fs::perms::all);
    {
        ServerApp server(Options());
        std::string error;
        ASSERT_TRUE(server.Start(&error)) << error;
    }
    EXPECT_EQ(fs::status(Db()).permissions() & fs::perms::all, fs::perms(0600));
    EXPECT_EQ(fs::status(home / "Server").permissions() & fs::perms::all, fs::perms(0700));
    fs::permissions(Db(), fs::perms(0644));
    ServerApp again(Options());
    std::string error;
    ASSERT_TRUE(again.Start(&error)) << error;
    EXPECT_EQ(fs::status(Db()).permissions() & fs::perms::all, fs::perms(0600));
}

// The program makes the seed account only when asked for one.
TEST_F(ServerProgramTest, TheSeedAccountIsMadeOnlyWhenAsked) {
    for (bool asked : {false, true}) {
        fs::remove(Db());
        const fs::path portFile = home / "port";
        fs::remove(portFile);
        const char* built = std::getenv("QV_BUILD_HOME");
        QProcess p;
        QStringList args{
            "--home",      QString::fromStdString(home.string()),    "--quiet", "--port", "0",
            "--port-file", QString::fromStdString(portFile.string())};
        if (asked)
            args << "--seed-login"
                 << "guest";
        p.start(QString::fromLocal8Bit(built ? built : ".") + "/bin/quorvel-server", args);
        ASSERT_TRUE(p.waitForStarted(10000));
        qvtest::WaitUntil([&] { return fs::exists(portFile) || p.state() == QProcess::NotRunning; },
                          10000);
        p.kill();
        p.waitForFinished(5000);
        ASSERT_TRUE(fs::exists(portFile)) << asked;
        qvserver::ServerStore store(QString::fromStdString(Db().string()));
        std::string error;
        ASSERT_TRUE(store.Open(&error)) << error;
        EXPECT_EQ(store.HasAccount("guest"), asked);
    }
}

} // namespace

namespace {

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The server on a PostgreSQL database that --database names: the first
// start makes it whole, a second server beside it uses the same one, and
// the home folder holds no store file.
TEST(ServerOnPostgres, ServersStartingOnOneDatabaseShareIt) {
    QV_NEED_POSTGRES();
    qvtest::App();
    qvtest::PostgresServer& pg = qvtest::PostgresServer::Shared();
    const std::string uri = pg.NewDatabase("shared_start");
    ASSERT_FALSE(uri.empty()) << pg.Problem();
    auto options = [&](const fs::path& home, const std::string& costs) {
        fs::create_directories(home / "Server");
        std::ofstream(home / "Server" / "costs.txt") << costs;
        ServerOptions o;
        o.home = home.string();
        o.database = uri;
        o.port = 0;
        o.site.chatPort = 0;
        o.quiet = true;
        o.seedPassword = "seed-pw";
        o.hashIterations = qvtest::kTestHashIterations;
        return o;
    };
    const fs::path homeA = qvtest::FreshDir("pg-home-a"), homeB = qvtest::FreshDir("pg-home-b");
    ServerApp a(options(homeA, "12,1,0,3,2\n"));
    std::string error;
    ASSERT_TRUE(a.Start(&error)) << error;
    EXPECT_TRUE(a.Store().CheckPassword("guest", "seed-pw"));
    EXPECT_EQ(a.Store().Collection("guest"), (std::vector<std::pair<int, int>>{{12, 4}}));
    EXPECT_FALSE(fs::exists(homeA / "Server" / "quorvel-server.sqlite"));

    // The costs table is one for both: the later start's file holds.
    ServerApp b(options(homeB, "12,1,0,3,2\n43,2,1,5,3\n"));
    ASSERT_TRUE(b.Start(&error)) << error;
    EXPECT_EQ(a.Store().Costs(), (std::vector<CardCost>{{12, 1, 0, 3, 2}, {43, 2, 1, 5, 3}}));
    EXPECT_EQ(a.Store().Collection("guest"), (std::vector<std::pair<int, int>>{{12, 4}, {43, 4}}));
    ASSERT_TRUE(b.Store().AddAccount("Ardent", "pw", &error)) << error;
    EXPECT_TRUE(a.Store().CheckPassword("ardent", "pw"));
    EXPECT_EQ(b.Realms()->RecordOf("dora").stats.rank, 1) << "the seed players went in once";
    EXPECT_EQ(a.Realms()->Realms().size(), 6u);
}

TEST(ServerOnPostgres, ABadDatabaseTextIsRefusedWithoutRepeatingIt) {
    qvtest::App();
    const fs::path home = qvtest::FreshDir("bad-database");
    struct Case {
        std::string database, db, why;
    } cases[] = {
        {"postgresql://qv:s3cret@h:99999/db", "", "cannot read --database: the port"},
        {"host=h password='s3cret", "", "cannot read --database: an unclosed quote"},
        {"sqlite:" + (home / "a.sqlite").string(), (home / "b.sqlite").string(),
         "give --db or --database, not both"},
        // Nothing listens on port 1: the refusal names the database, masked.
        {"postgresql://qv:s3cret@127.0.0.1:1/db?connect_timeout=5", "",
         "cannot open database postgresql://qv:***@127.0.0.1:1/db?connect_timeout=5: "},
    };
    for (const Case& c : cases) {
        ServerOptions o;
        o.home = home.string();
        o.database = c.database;
        o.db = c.db;
        o.port = 0;
        o.site.chatPort = 0;
        o.quiet = true;
        ServerApp server(o);
        std::string error;
        EXPECT_FALSE(server.Start(&error)) << c.database;
        EXPECT_EQ(error.rfind(c.why, 0), 0u) << error;
        EXPECT_EQ(error.find("s3cret"), std::string::npos) << error;
    }
    EXPECT_FALSE(fs::exists(home / "Server" / "quorvel-server.sqlite"));
}

// Two server processes on one PostgreSQL database serve the same accounts
// and records: an account made on the shared store logs on at both, a brag
// sent through one is in the record the other hands out, and neither log
// shows the database password.
TEST(ServerOnPostgres, TwoServerProcessesServeTheSameAccounts) {
    QV_NEED_POSTGRES();
    qvtest::App();
    qvtest::PostgresServer& pg = qvtest::PostgresServer::Shared();
    const std::string uri = pg.NewDatabase("two_servers");
    ASSERT_FALSE(uri.empty()) << pg.Problem();
    const char* built = std::getenv("QV_BUILD_HOME");
    const QString program = QString::fromLocal8Bit(built ? built : ".") + "/bin/quorvel-server";
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QV_SEED_PASSWORD", "seed-pw1");

    struct Running {
        fs::path home;
        std::unique_ptr<QProcess> process = std::make_unique<QProcess>();
        int chatPort = 0;
    } servers[2];
    // Both at once, so that they meet making the new database's tables.
    for (Running& s : servers) {
        s.home = qvtest::FreshDir("two-servers");
        s.process->setProcessEnvironment(env);
        s.process->setProcessChannelMode(QProcess::MergedChannels);
        s.process->start(
            program, {"--home", QString::fromStdString(s.home.string()), "--database",
                      QString::fromStdString(uri), "--port", "0", "--chat-port", "0", "--port-file",
                      QString::fromStdString((s.home / "port").string()), "--seed-login", "guest"});
        ASSERT_TRUE(s.process->waitForStarted(10000));
    }
    for (Running& s : servers) {
        qvtest::WaitUntil(
            [&] {
                return fs::exists(s.home / "port") || s.process->state() == QProcess::NotRunning;
            },
            10000);
        std::istringstream ports(ReadAll(s.home / "port"));
        int http = 0;
        ports >> http >> s.chatPort;
        ASSERT_GT(s.chatPort, 0) << s.process->readAll().toStdString();
    }

    // The account is made on the store by the program, as a host adds one.
    QProcess add;
    add.setProcessChannelMode(QProcess::MergedChannels);
    add.start(program, {"--home", QString::fromStdString(qvtest::FreshDir("adder").string()),
                        "--database", QString::fromStdString(uri), "--add-account", "Newbie"});
    ASSERT_TRUE(add.waitForStarted(10000));
    add.write("nb-pass1\n");
    add.closeWriteChannel();
    ASSERT_TRUE(add.waitForFinished(30000));
    const std::string added = add.readAll().toStdString();
    EXPECT_EQ(add.exitCode(), 0) << added;
    EXPECT_NE(added.find("added account Newbie"), std::string::npos) << added;

    qvtest::ChatWire atFirst(static_cast<quint16>(servers[0].chatPort), "Newbie", "nb-pass1");
    qvtest::ChatWire atSecond(static_cast<quint16>(servers[1].chatPort), "Newbie", "nb-pass1");
    qvtest::ChatWire guest(static_cast<quint16>(servers[1].chatPort), "guest", "seed-pw1");
    ASSERT_TRUE(atFirst.Online());
    ASSERT_TRUE(atSecond.Online());
    ASSERT_TRUE(guest.Online()) << "the seed account, made by whichever started first";

    atFirst.Line("JOIN #Frost");
    ASSERT_FALSE(atFirst.Next(" 366 ").empty());
    atFirst.Priv("#Frost", "BRAG", "Hello_from_the_first");
    atFirst.Line("WHO #Frost");
    ASSERT_FALSE(atFirst.Next(" 315 ").empty());
    guest.Line("JOIN #Veldt");
    ASSERT_FALSE(guest.Next(" 366 ").empty());
    atSecond.Line("JOIN #Veldt");
    const std::string joined = guest.Next(":Newbie!");
    EXPECT_NE(joined.find(",Hello_from_the_first"), std::string::npos) << joined;

    for (Running& s : servers) {
        s.process->terminate();
        ASSERT_TRUE(s.process->waitForFinished(10000));
        const std::string log = s.process->readAll().toStdString();
        EXPECT_NE(log.find("quorvel-server: store postgresql://" + pg.User() + ":***@127.0.0.1:"),
                  std::string::npos)
            << log;
        EXPECT_EQ(log.find(pg.Password()), std::string::npos);
        EXPECT_EQ(log.find(uri), std::string::npos);
    }
}

} // namespace
