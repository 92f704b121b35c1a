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
#include <string>

#include "server/server_app.h"
#include "server/server_store.h"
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
        return o;
    }
    void WriteCosts(const std::string& text) const {
        std::ofstream(home / "Server" / "costs.txt", std::ios::binary) << text;
    }
    fs::path Db() const { return home / "Server" / "quorvel-server.sqlite"; }
    // The files of the Server folder other than the costs file.
    std::vector<std::string> StoreFiles() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(home / "Server"))
            if (e.path().filename() != "costs.txt") names.push_back(e.path().filename().string());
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
    Outcome next = Run({"--add-account", "bold"}, "pw\n");
    EXPECT_EQ(next.code, 0) << next.text;
    EXPECT_TRUE(fs::exists(Db()));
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
        for (int i = 0; i < 200 && !fs::exists(portFile); ++i) p.waitForFinished(50);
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
