// The built programs, started from a copy of the build tree's home folder
// with their own settings and data folders.
#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <thread>
#include <vector>

#include "carddata/card_collection.h"
#include "carddata/deck_tools.h"
#include "foundation/logstream.h"
#include "foundation/settings.h"
#include "foundation/shared_file.h"
#include "platform/gui_start.h"
#include "platform/process.h"
#include "shell/tests/program_homes.h"
#include "testsupport/env_scope.h"
#include "testsupport/test_dirs.h"

namespace {

namespace fs = std::filesystem;

using qvtest::AllLogs;
using qvtest::LinkOrCopy;
using qvtest::MakeClientHome;
using qvtest::ReadFile;

class ProgramsTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* built = std::getenv("QV_BUILD_HOME");
        ASSERT_NE(built, nullptr);
        fs::path src = built;
        home = qvtest::FreshDir("Quorvel");
        for (const char* d : {"bin", "Cache", "Decks"}) fs::create_directories(home / d);
        for (const char* p : {"quorvel", "quillmark"})
            LinkOrCopy(src / "bin" / p, home / "bin" / p);
        fs::copy_file(src / "Cache" / "Quorvel Messages.xml",
                      home / "Cache" / "Quorvel Messages.xml");
        // The client's pictures and pages, shared with the build.
        fs::create_directory_symlink(src / "bin" / "bitmaps", home / "bin" / "bitmaps");
        // The editor's help pages.
        fs::create_directories(home / "Help");
        fs::create_directory_symlink(src / "Help" / "Quillmark", home / "Help" / "Quillmark");
        for (const auto& e : fs::directory_iterator(src / "Cache"))
            if (e.path().extension() == ".html" || e.path().extension() == ".bmp")
                LinkOrCopy(e.path(), home / "Cache" / e.path().filename());
        // Settings and data of this test only; the lock folder is shared.
        Env("XDG_CONFIG_HOME", qvtest::FreshDir("config").string());
        Env("XDG_DATA_HOME", qvtest::FreshDir("data").string());
        // A lesson's opening spell zooms out of the board: with "Zooms" off
        // it goes by itself instead of waiting for a click.
        WriteOption(ZoomsOptionName(), kFlagOff);
        Env("QT_QPA_PLATFORM", "offscreen");
        Env("QV_TIME_SCALE", qvtest::kProgramTimeScale);
        // The client runs until its window closes: a script quits it.
        Script({"wait SplashView", "quit"});
    }
    // The client's input script for this test.
    void Script(const std::vector<std::string>& lines) {
        const fs::path path = home / "script.txt";
        std::ofstream out(path);
        for (const std::string& line : lines) out << line << "\n";
        Env("QV_INPUT_SCRIPT", path.string());
    }
    void TearDown() override {
        env.Restore();
    }
    // Sets (or, without a value, unsets) a variable until the test ends.
    void Env(const std::string& name, std::optional<std::string> value = std::nullopt) {
        env.Set(name, std::move(value));
    }
    long Start(const char* program, const std::vector<std::string>& args = {},
               const std::string* stdinText = nullptr) {
        long pid = qvplatform::SpawnProcess((home / "bin" / program).string(), args, stdinText);
        EXPECT_GT(pid, 0);
        return pid;
    }
    int Run(const char* program, const std::vector<std::string>& args = {},
            const std::string* stdinText = nullptr) {
        return qvplatform::WaitProcess(Start(program, args, stdinText), 180000);
    }
    // The local server, as ./run starts it, with the seeded player "guest".
    long StartServer(const std::string& password) {
        Env("QV_SEED_PASSWORD", password);
        const qvtest::SLocalServer server =
            qvtest::StartLocalServer(std::getenv("QV_BUILD_HOME"), home);
        EXPECT_GT(server.pid, 0);
        EXPECT_FALSE(server.port.empty());
        Env("QV_CONFIG_SITES", "127.0.0.1:" + server.port);
        return server.pid;
    }
    std::string EditorLog() { return ReadFile(home / "Logs" / "Quillmark01.txt"); }
    void ClearLogs() { fs::remove_all(home / "Logs"); }
    // Runs a program to its end; its standard output and error in `out`.
    int RunCapturing(const char* program, std::string& out) {
        const std::string command = "exec '" + (home / "bin" / program).string() + "' 2>&1";
        out.clear();
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe) return -1;
        char buffer[512];
        while (std::size_t n = fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
        int rc = pclose(pipe);
        return WIFEXITED(rc) ? WEXITSTATUS(rc) : 128 + WTERMSIG(rc);
    }

    fs::path home;
    qvtest::EnvScope env;
};

const std::regex kLine(R"(\d{4}/\d\d/\d\d \d\d:\d\d:\d\d  .*)");

void ExpectEveryLineStamped(const std::string& text) {
    std::istringstream in(text);
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
        EXPECT_TRUE(std::regex_match(line, kLine)) << line;
        ++n;
    }
    EXPECT_GT(n, 0);
}

TEST_F(ProgramsTest, TheClientStartsAndEndsCleanly) {
    ASSERT_EQ(Run("quorvel"), 0);
    std::string init = ReadFile(home / "bin" / "Init-Lobby01.txt");
    std::string real = ReadFile(home / "Logs" / "Lobby01.txt");
    ExpectEveryLineStamped(init);
    ExpectEveryLineStamped(real);
    EXPECT_NE(init.find("   Initializing Lobby in "), std::string::npos);
    EXPECT_NE(init.find("   Version 1.74.7 (1.70.46d)\n"), std::string::npos);
    EXPECT_EQ(real.find("  --------- Launching Quorvel 1.74.7 (1.70.46d) ---------\n"), 19u);
    EXPECT_NE(real.find("  Start-up complete\n"), std::string::npos);
    EXPECT_NE(real.find("Script: done: quit"), std::string::npos);
    EXPECT_TRUE(fs::is_directory(home / "Help"));
}

// The script's screen grab shows the splash (not a blank screen); a file
// that cannot be written fails the script.
TEST_F(ProgramsTest, TheScriptGrabsTheScreenWithTheSplashOnIt) {
    const fs::path picture = home / "splash.png";
    Script({"wait SplashView", "sleep 300", "grab " + picture.string(), "quit"});
    ASSERT_EQ(Run("quorvel"), 0);
    QImage grabbed(QString::fromStdString(picture.string()));
    ASSERT_FALSE(grabbed.isNull());
    std::set<QRgb> colours;
    for (int y = 0; y < grabbed.height(); y += 4)
        for (int x = 0; x < grabbed.width(); x += 4) colours.insert(grabbed.pixel(x, y));
    EXPECT_GT(colours.size(), 10u);
    Script({"wait SplashView", "grab " + (home / "no" / "such" / "x.png").string(), "quit"});
    EXPECT_EQ(Run("quorvel"), 3);
}

TEST_F(ProgramsTest, TwoClientsStartedTogetherGetDifferentNumbers) {
    long a = Start("quorvel");
    long b = Start("quorvel");
    EXPECT_EQ(qvplatform::WaitProcess(a, 60000), 0);
    EXPECT_EQ(qvplatform::WaitProcess(b, 60000), 0);
    for (const char* f :
         {"bin/Init-Lobby01.txt", "bin/Init-Lobby02.txt", "Logs/Lobby01.txt", "Logs/Lobby02.txt"})
        EXPECT_TRUE(fs::exists(home / f)) << f;
    EXPECT_FALSE(fs::exists(home / "Logs/Lobby03.txt"));
}

TEST_F(ProgramsTest, AMissingDictionaryEndsTheStartupWithItsSquawk) {
    fs::remove(home / "Cache" / "Quorvel Messages.xml");
    EXPECT_EQ(Run("quorvel"), 1); // an exit, not a crash
    std::string real = ReadFile(home / "Logs" / "Lobby01.txt");
    EXPECT_NE(real.find("  Error: Can't find dictionary file Quorvel Messages.xml!\n"),
              std::string::npos);
    EXPECT_NE(real.find("  Start-up failed; the client ends\n"), std::string::npos);
}

TEST_F(ProgramsTest, AHomeThatCannotBeFoundEndsTheStartup) {
    fs::remove_all(home / "Decks");
    EXPECT_EQ(Run("quorvel"), 1); // the locate dialog is cancelled headless
    EXPECT_NE(ReadFile(home / "bin" / "Init-Lobby01.txt").find("CRD::Validate() ====> blocks"),
              std::string::npos);
}

TEST_F(ProgramsTest, TheEditorStartsAndEndsCleanly) {
    Script({"wait MainFrame", "quit"});
    ASSERT_EQ(Run("quillmark"), 0);
    std::string real = ReadFile(home / "Logs" / "Quillmark01.txt");
    ExpectEveryLineStamped(real);
    EXPECT_NE(real.find("  --------- Launching Quillmark 1.74.7 (1.70.46d) ---------\n"),
              std::string::npos);
    EXPECT_TRUE(fs::exists(home / "bin" / "Init-Quillmark01.txt"));
    // The card images (the default tile among them) and the skins load.
    EXPECT_NE(real.find("CSMA: Loading card images."), std::string::npos);
    EXPECT_EQ(real.find("CSMA: Failed to load"), std::string::npos) << real;
    EXPECT_EQ(real.find("filterbars"), std::string::npos) << "no skin file is missing";
}

// A desktop's log-out or a host's kill sends SIGTERM: each program ends as
// when its main window is closed, with its usual exit and its end logged;
// the client too while a lesson plays (its sound is up by then).
TEST_F(ProgramsTest, EachProgramEndsCleanlyOnSigterm) {
    const fs::path built = std::getenv("QV_BUILD_HOME");
    fs::copy(built / "bin" / "maps", home / "bin" / "maps", fs::copy_options::recursive);
    fs::copy_file(built / "Cache" / "Quorvel.nsc", home / "Cache" / "Quorvel.nsc");
    Env("QV_CONFIG_SITES", "127.0.0.1:1");
    const struct {
        const char* program;
        std::vector<std::string> script;
        const char* ending;
    } cases[] = {
        {"quorvel", {"wait SplashView"}, "The client ends"},
        {"quorvel",
         {"wait SplashView", "click VS_TRAINER", "wait GameWindow 60000",
          "log 60000 :kernel PLAYER :0"},
         "The client ends"},
        {"quillmark", {"wait MainFrame"}, "CSMA: Exiting."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script.back());
        ClearLogs();
        Script(c.script);
        const long pid = Start(c.program);
        const std::string ready = "Script: done: " + c.script.back();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
        while (AllLogs(home).find(ready) == std::string::npos &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ::kill(static_cast<pid_t>(pid), SIGTERM);
        const int rc = qvplatform::WaitProcess(pid, 30000);
        if (rc == -1) {
            ::kill(static_cast<pid_t>(pid), SIGKILL);
            qvplatform::WaitProcess(pid, 10000);
        }
        const std::string logs = AllLogs(home);
        EXPECT_NE(logs.find(ready), std::string::npos) << logs;
        EXPECT_EQ(rc, 0) << logs;
        EXPECT_NE(logs.find(c.ending), std::string::npos) << logs;
    }
}

TEST_F(ProgramsTest, WithoutADisplayEachProgramEndsWithTheMessage) {
    Env("QT_QPA_PLATFORM");
    Env("DISPLAY");
    Env("WAYLAND_DISPLAY");
    const std::string message = std::string(qvplatform::kNoDisplayMessage) + "\n";
    for (const char* program : {"quorvel", "quillmark"}) {
        std::string out;
        EXPECT_EQ(RunCapturing(program, out), 1) << program; // an exit, not Qt's abort
        EXPECT_EQ(out, message) << program;
    }
    // It ends before the start-up sequence: no log is begun.
    EXPECT_FALSE(fs::exists(home / "Logs" / "Lobby01.txt"));
    // ./run prints the same text.
    const char* source = std::getenv("QV_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    EXPECT_NE(ReadFile(fs::path(source) / "run").find(qvplatform::kNoDisplayMessage),
              std::string::npos);
}

TEST_F(ProgramsTest, ADisplayThatCannotBeOpenedEndsWithTheMessageToo) {
    Env("QT_QPA_PLATFORM");
    Env("WAYLAND_DISPLAY");
    Env("DISPLAY", ":987"); // no such server
    const std::string message = std::string(qvplatform::kNoDisplayMessage) + "\n";
    for (const char* program : {"quorvel", "quillmark"}) {
        std::string out;
        EXPECT_EQ(RunCapturing(program, out), 1) << program;
        ASSERT_GE(out.size(), message.size()) << program;
        EXPECT_EQ(out.substr(out.size() - message.size()), message) << out;
    }
}

TEST_F(ProgramsTest, WithoutARuntimeFolderTheProgramsMakeTheirOwnAndSayNothing) {
    const fs::path tmp = qvtest::FreshDir("tmp");
    Env("TMPDIR", tmp.string());
    Env("XDG_RUNTIME_DIR");
    for (const char* program : {"quorvel", "quillmark"}) {
        std::string out;
        if (std::string(program) == "quillmark") {
            // The editor's window draws offscreen, and Qt says so; nothing
            // about the runtime folder.
            Script({"wait MainFrame", "quit"});
            EXPECT_EQ(RunCapturing(program, out), 0) << program;
            EXPECT_EQ(out.find("XDG_RUNTIME_DIR"), std::string::npos) << out;
            EXPECT_EQ(out.find("runtime"), std::string::npos) << out;
            continue;
        }
        EXPECT_EQ(RunCapturing(program, out), 0) << program;
        EXPECT_EQ(out, "") << program;
    }
    struct stat st {};
    const fs::path own = tmp / ("quorvel-" + std::to_string(::getuid()));
    ASSERT_EQ(::lstat(own.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 07777, 0700u);
}

TEST_F(ProgramsTest, TheInputScriptDrivesTheClientThroughLogOnAndTheTutorial) {
    const fs::path built = std::getenv("QV_BUILD_HOME");
    fs::copy(built / "bin" / "maps", home / "bin" / "maps", fs::copy_options::recursive);
    // The local server, as ./run starts it, for the card costs.
    Env("QV_SEED_PASSWORD", "guest");
    const qvtest::SLocalServer local = qvtest::StartLocalServer(built, home);
    ASSERT_GT(local.pid, 0);
    ASSERT_FALSE(local.port.empty());
    const long server = local.pid;
    Env("QV_CONFIG_SITES", "127.0.0.1:" + local.port);
    Script({"wait SplashView", "click VS_LOGIN", "wait LoginView", "type Account guest",
            "type Password guest", "key Password Return", "wait ContentsView",
            "key ContentsView Escape", "wait LoginView", "key Password Return", "wait ContentsView",
            "link ContentsView btnTrainer", "wait GameWindow 60000",
            // The lesson's hints box takes the first answer: wait until it is gone.
            "log 60000 BS::CM_()", "log 60000 :kernel PLAYER :0", "answer 6", "close GameWindow",
            "log 60000 Returning to Lobby", "wait SplashView 60000", "quit"});
    const int rc = Run("quorvel");
    ::kill(static_cast<pid_t>(server), SIGTERM);
    qvplatform::WaitProcess(server, 10000);
    if (rc != 0)
        for (const auto& e : fs::directory_iterator(home / "Logs"))
            ADD_FAILURE() << e.path() << "\n" << ReadFile(e.path());
    ASSERT_EQ(rc, 0);
    // The game switched the log to a file of its own and back to a new one.
    std::string real;
    for (const char* file : {"Lobby01.txt", "Trainer01.txt", "Lobby02.txt"})
        real += ReadFile(home / "Logs" / file);
    EXPECT_NE(real.find("Script: done: wait ContentsView"), std::string::npos);
    EXPECT_NE(real.find("Script: done: wait GameWindow 60000"), std::string::npos);
    EXPECT_NE(real.find("Script: done: log 60000 Returning to Lobby"), std::string::npos);
    EXPECT_NE(real.find("Script: done: quit"), std::string::npos);
    // The tutorial logged into a file of its own and came back.
    bool trainer = false;
    for (const auto& e : fs::directory_iterator(home / "Logs"))
        trainer = trainer || e.path().filename().string().rfind("Trainer", 0) == 0;
    EXPECT_TRUE(trainer);
    for (const auto& e : fs::recursive_directory_iterator(home / "Logs"))
        EXPECT_EQ(ReadFile(e.path()).find("type Password guest"), std::string::npos)
            << "typed text is not logged";
}

// --- A network game between two clients ---------------------------------------------

// The script of one client: log on, enter the lobby, the lobby steps, then
// the game's start (offscreen the deck chooser closes unanswered, three
// times, and a deck is built for the player), the steps of the game and
// back in the lobby.
std::vector<std::string> NetworkScript(const std::string& login, const std::string& password,
                                       const std::vector<std::string>& lobby,
                                       const std::vector<std::string>& game) {
    std::vector<std::string> lines = {"wait SplashView",
                                      "click VS_LOGIN",
                                      "wait LoginView",
                                      "type Account " + login,
                                      "type Password " + password,
                                      "key Password Return",
                                      "wait ContentsView 30000",
                                      "link ContentsView btnPlay",
                                      "wait LobbyView 30000"};
    lines.insert(lines.end(), lobby.begin(), lobby.end());
    lines.insert(lines.end(), {"wait GameWindow 60000", "log 90000 kernel PLAYER"});
    lines.insert(lines.end(), game.begin(), game.end());
    lines.insert(lines.end(),
                 {"log 60000 Returning to Lobby", "wait LobbyView 60000", "sleep 500", "quit"});
    return lines;
}

TEST_F(ProgramsTest, TwoClientsChallengeInTheLobbyPlayAndComeBackToIt) {
    const fs::path built = std::getenv("QV_BUILD_HOME");
    const fs::path serverHome = qvtest::FreshDir("netserver");
    fs::create_directories(serverHome / "Server");
    const std::string server = (built / "bin" / "quorvel-server").string();
    const std::string costs = (built / "Server" / "costs.txt").string();
    // Two accounts, each owning every card: the second is made first, and
    // a start with it as the seed login gives it the cards.
    const std::string bobPassword = "bob-pw1\n";
    ASSERT_EQ(
        qvplatform::WaitProcess(qvplatform::SpawnProcess(server,
                                                         {"--home", serverHome.string(), "--costs",
                                                          costs, "--add-account", "bob"},
                                                         &bobPassword),
                                30000),
        0);
    auto startServer = [&](const char* seed) {
        const fs::path portFile = serverHome / "Server" / "port";
        fs::remove(portFile);
        Env("QV_SEED_PASSWORD", "guest");
        const long pid =
            qvplatform::SpawnProcess(server, {"--home", serverHome.string(), "--port", "0",
                                              "--chat-port", "0", "--port-file", portFile.string(),
                                              "--costs", costs, "--seed-login", seed, "--quiet"});
        std::string port;
        for (int i = 0; i < 500 && port.empty(); ++i) {
            std::istringstream(ReadFile(portFile)) >> port;
            if (port.empty()) usleep(20000);
        }
        return std::make_pair(pid, port);
    };
    auto [grant, unused] = startServer("bob");
    ASSERT_GT(grant, 0);
    ::kill(static_cast<pid_t>(grant), SIGTERM);
    qvplatform::WaitProcess(grant, 10000);
    // The store has accounts now: "guest" is made by hand, then seeded.
    const std::string guestPassword = "guest\n";
    ASSERT_EQ(
        qvplatform::WaitProcess(qvplatform::SpawnProcess(server,
                                                         {"--home", serverHome.string(), "--costs",
                                                          costs, "--add-account", "guest"},
                                                         &guestPassword),
                                30000),
        0);
    auto [pid, port] = startServer("guest");
    ASSERT_GT(pid, 0);
    ASSERT_FALSE(port.empty());
    Env("QV_CONFIG_SITES", "127.0.0.1:" + port);

    // Guest challenges bob; bob accepts. Guest concedes the game; bob is
    // told and wins. Both come back to the lobby.
    struct SClient {
        fs::path home;
        long pid = 0;
    } clients[2];
    const std::vector<std::string> scripts[2] = {
        NetworkScript("guest", "guest",
                      {"item People bob", "click VY_CHALLENGE", "wait ChallengeComposeDlg",
                       "click CHALLENGE_SEND"},
                      // Guest concedes once bob's game has begun too.
                      {"checked 1 60000", "answer 6", "close GameWindow"}),
        NetworkScript("bob", "bob-pw1", {"wait ChallengePonderDlg 60000", "click CHALLENGE_ACCEPT"},
                      {"answer 1"})};
    for (int i = 0; i < 2; ++i) {
        clients[i].home = qvtest::FreshDir(i == 0 ? "guest" : "bob");
        MakeClientHome(built, clients[i].home);
        Env("XDG_CONFIG_HOME", qvtest::FreshDir(i == 0 ? "guestcfg" : "bobcfg").string());
        const fs::path script = clients[i].home / "script.txt";
        std::ofstream out(script);
        for (const std::string& line : scripts[i]) out << line << "\n";
        out.close();
        Env("QV_INPUT_SCRIPT", script.string());
        clients[i].pid =
            qvplatform::SpawnProcess((clients[i].home / "bin" / "quorvel").string(), {});
        ASSERT_GT(clients[i].pid, 0);
    }
    int rc[2];
    for (int i = 0; i < 2; ++i) rc[i] = qvplatform::WaitProcess(clients[i].pid, 240000);
    ::kill(static_cast<pid_t>(pid), SIGTERM);
    qvplatform::WaitProcess(pid, 10000);
    for (int i = 0; i < 2; ++i) {
        const std::string logs = AllLogs(clients[i].home);
        EXPECT_EQ(rc[i], 0) << logs;
        // The game got a log of its own; the lobby's came back after it.
        EXPECT_NE(logs.find("==== Game01.txt"), std::string::npos) << i;
        const auto game = logs.find("==== Game01.txt");
        const auto back = logs.find("==== Lobby02.txt");
        ASSERT_NE(back, std::string::npos) << i;
        EXPECT_LT(game, back);
        EXPECT_NE(logs.find("Returning to Lobby", back), std::string::npos);
        EXPECT_NE(logs.find("Script: done: wait LobbyView 60000", back), std::string::npos);
        // Both reached the started game.
        EXPECT_NE(logs.find("Script: done: log 90000 kernel PLAYER"), std::string::npos) << i;
        EXPECT_EQ(logs.find("bob-pw1"), std::string::npos) << "no password in a log";
    }
    const std::string guest = AllLogs(clients[0].home), bob = AllLogs(clients[1].home);
    EXPECT_NE(guest.find("Sending Concede Message"), std::string::npos);
    EXPECT_NE(guest.find("Local player has lost"), std::string::npos);
    EXPECT_NE(bob.find("Local player has won"), std::string::npos);
    // Both played the game the server paired them for, on its channel.
    EXPECT_NE(guest.find("ServerPlayData :guest bob "), std::string::npos);
    EXPECT_NE(bob.find("ServerPlayData :bob guest "), std::string::npos);
    // Bob saw guest in the game channel (joined, or there before him).
    EXPECT_NE(bob.find("CHATAGENT: guest "), std::string::npos);
}

// --- The deck editor ---------------------------------------------------------------

TEST_F(ProgramsTest, TheEditorKeepsItsLayoutInQuillmarkDat) {
    // A first start: the file-error report, the default layout, the file at exit.
    Script({"wait MainFrame", "wait LoginDialog", "quit"});
    ASSERT_EQ(Run("quillmark"), 0);
    std::string log = EditorLog();
    EXPECT_NE(log.find("Couldn't open in mode 1: "), std::string::npos) << log;
    EXPECT_NE(log.find("  serialized app: failed!"), std::string::npos);
    EXPECT_NE(log.find("Script: done: wait LoginDialog"), std::string::npos);
    EXPECT_NE(log.find("CSMA: ok.\n"), std::string::npos);
    const fs::path dat = home / "Decks" / "Quillmark.dat";
    ASSERT_TRUE(fs::exists(dat));
    const auto stored = fs::file_size(dat);
    EXPECT_GT(stored, 4u);

    // The next start reads it back.
    ClearLogs();
    ASSERT_EQ(Run("quillmark"), 0);
    log = EditorLog();
    EXPECT_NE(log.find("  dock state: setting"), std::string::npos) << log;
    EXPECT_EQ(log.find("caught an exception"), std::string::npos);
    EXPECT_EQ(log.find("Couldn't open in mode"), std::string::npos);

    // A damaged state keeps the default layout and the program runs on.
    {
        std::ofstream out(dat, std::ios::binary | std::ios::trunc);
        out << std::string("\x10\x00\x00\x00garbage-garbage!", 20);
    }
    ClearLogs();
    ASSERT_EQ(Run("quillmark"), 0);
    log = EditorLog();
    EXPECT_NE(log.find("  caught an exception!"), std::string::npos) << log;
    EXPECT_NE(log.find("Script: done: quit"), std::string::npos);
    EXPECT_GT(fs::file_size(dat), 20u) << "stored afresh at exit";
}

TEST_F(ProgramsTest, TheEditorStartedWithALoginAndNoPipeShowsTheLogOnDialog) {
    // Standard input of the child: /dev/null, not a pipe.
    const int saved = ::dup(0);
    const int null = ::open("/dev/null", O_RDONLY);
    ::dup2(null, 0);
    Script({"wait LoginDialog", "quit"});
    const int rc = Run("quillmark", {"guest"});
    ::dup2(saved, 0);
    ::close(saved);
    ::close(null);
    ASSERT_EQ(rc, 0);
    const std::string log = EditorLog();
    EXPECT_NE(log.find("CSMA: no password handed over."), std::string::npos) << log;
    EXPECT_EQ(log.find("logged in as"), std::string::npos);
}

// A desktop file name that is no deck and no file at all is still no login
// name: it waits for the log-on, even with something on a pipe.
TEST_F(ProgramsTest, TheEditorStartedWithAFileNameThatIsNoLoginWaitsForTheLogOn) {
    const std::string stdinText = "not-a-password";
    Script({"wait LoginDialog", "quit"});
    const int rc = Run("quillmark", {"Nature.dck.bak"}, &stdinText);
    ASSERT_EQ(rc, 0);
    const std::string log = EditorLog();
    EXPECT_NE(log.find("CSMA: \"Nature.dck.bak\" opens after the log-on."), std::string::npos)
        << log;
    EXPECT_EQ(log.find("log-on from the command line"), std::string::npos);
    EXPECT_EQ(log.find("no password handed over"), std::string::npos);
}

TEST_F(ProgramsTest, TheEditorStartedAsTheClientStartsItLogsInAtOnce) {
    const std::string password = "Pipe-Pass9";
    const long server = StartServer(password);
    // The first log-on opens a new deck.
    Script({"wait MainFrame", "wait DeckWindow 20000", "sleep 300", "quit"});
    const int rc = Run("quillmark", {"guest"}, &password);
    const std::string log = EditorLog();
    EXPECT_EQ(rc, 0) << log;
    EXPECT_NE(log.find("Main frame: logged in as \"guest\""), std::string::npos) << log;
    EXPECT_NE(log.find("CSMA: new deck."), std::string::npos);
    EXPECT_EQ(log.find(password), std::string::npos) << "the password is never logged";
    EXPECT_TRUE(fs::exists(home / "Cache" / "guest.dacl"));

    // An empty password through the pipe is tried too, and refused.
    ClearLogs();
    const std::string empty;
    Script({"wait MainFrame", "sleep 300", "quit"});
    EXPECT_EQ(Run("quillmark", {"guest"}, &empty), 0);
    const std::string second = EditorLog();
    EXPECT_NE(second.find("CSMA: log-on from the command line for \"guest\"."), std::string::npos)
        << second;
    EXPECT_NE(second.find("could not be fetched from the server"), std::string::npos);
    EXPECT_EQ(second.find("logged in as"), std::string::npos);
    ::kill(static_cast<pid_t>(server), SIGTERM);
    qvplatform::WaitProcess(server, 10000);
}

TEST_F(ProgramsTest, ReleasingF11ReloadsTheCardTextsAndTheSkins) {
    Script({"wait LoginDialog", "key LoginDialog F11", "wait LoginDialog", "quit"});
    ASSERT_EQ(Run("quillmark"), 0);
    const std::string log = EditorLog();
    EXPECT_NE(log.find("CSMA: F11, reloading card texts and skins."), std::string::npos) << log;
    EXPECT_NE(log.find("Script: done: quit"), std::string::npos);
}

// The editor saves a deck while the test reads it as the client's deck
// choice does: the read waits for the save's lock and gets the new deck; a
// shorter wait gives up with the log line. Each save holds its lock until
// the test lets it go on.
TEST_F(ProgramsTest, TheClientsDeckReadWaitsForTheEditorsSave) {
    const std::string password = "Pipe-Pass9";
    const long server = StartServer(password);
    // The first log-on opens Deck1; Build Me a Deck opens Deck2, saved twice.
    const std::string path = (home / "Decks" / "guest" / "Deck2.dck").string();
    const fs::path release = home / "save-goes-on";
    Env("QV_FILE_CHOICES", path);
    Env("QV_TEST_DECK_SAVE_HOLD_MS", "30000");
    Env("QV_TEST_DECK_SAVE_RELEASE", release.string());
    auto letTheSaveGoOn = [&release] { std::ofstream(release).put('\n'); };
    Script({"wait MainFrame", "wait DeckWindow 20000", "click 123", "sleep 500", "click 57603",
            "log 20000 CSMA: test switch: writing", "sleep 500", "click 57603",
            "log 20000 CSMA: test switch: writing", "sleep 500", "quit"});
    const long editor = Start("quillmark", {"guest"}, &password);
    auto holds = [this, &path] {
        const std::string log = EditorLog();
        int n = 0;
        for (std::size_t at = log.find("CSMA: test switch: holding " + path); at != std::string::npos;
             at = log.find("CSMA: test switch: holding " + path, at + 1))
            ++n;
        return n;
    };
    auto waitForHold = [&](int n) {
        for (int i = 0; i < 1500 && holds() < n; ++i) usleep(20000);
        return holds() >= n;
    };
    const fs::path ownLog = qvtest::FreshDir("client-log") / "log.txt";
    LogStream().OpenFile(ownLog.string());
    const int threshold = LogStream().GetThreshold();
    LogStream().SetThreshold(6);

    ASSERT_TRUE(waitForHold(1)) << EditorLog();
    EXPECT_FALSE(fs::exists(path)) << "the save has not written yet";
    // The read is still waiting a while into the hold, and ends with the
    // deck once the save has gone on.
    CCardCollection during;
    std::string why;
    std::atomic<bool> read{false}, loaded{false};
    std::thread reader([&] {
        loaded = LoadDeckFile(during, path, 30, &why);
        read = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(read) << "the read did not wait for the save";
    letTheSaveGoOn();
    reader.join();
    EXPECT_TRUE(loaded) << why;
    EXPECT_GT(during.Total(), 0);

    ASSERT_TRUE(waitForHold(2)) << EditorLog();
    SetSharedFileWaitMs(300);
    CCardCollection refused;
    EXPECT_FALSE(LoadDeckFile(refused, path, 30, &why));
    SetSharedFileWaitMs(-1);
    letTheSaveGoOn();
    LogStream().flush();
    EXPECT_NE(ReadFile(ownLog).find("Timed out waiting for: " + path), std::string::npos)
        << ReadFile(ownLog);
    LogStream().SetThreshold(threshold);
    LogStream().CloseFile();

    EXPECT_EQ(qvplatform::WaitProcess(editor, 120000), 0) << EditorLog();
    // What the read got is the deck as the editor left it.
    CCardCollection after;
    ASSERT_TRUE(LoadDeckFile(after, path, 30, &why)) << why;
    EXPECT_EQ(during.Name(), after.Name());
    EXPECT_EQ(during.House(), after.House());
    EXPECT_NE(during.House(), 0);
    EXPECT_EQ(during.Total(), after.Total());
    for (const auto& [card, entry] : after.Entries()) {
        const CollectionEntry* e = during.FindEntry(card);
        ASSERT_NE(e, nullptr) << card;
        EXPECT_EQ(e->copies, entry.copies) << card;
    }
    ::kill(static_cast<pid_t>(server), SIGTERM);
    qvplatform::WaitProcess(server, 10000);
}

// A first run: no server answers and nobody has logged on; the tutorial runs
// from the splash on the costs the build ships in the Cache folder.
TEST_F(ProgramsTest, TheTutorialRunsFromTheSplashBeforeAnyLogOn) {
    const fs::path built = std::getenv("QV_BUILD_HOME");
    fs::copy(built / "bin" / "maps", home / "bin" / "maps", fs::copy_options::recursive);
    fs::copy_file(built / "Cache" / "Quorvel.nsc", home / "Cache" / "Quorvel.nsc");
    Env("QV_CONFIG_SITES", "127.0.0.1:1");
    Script({"log Start-up complete", "wait SplashView", "click VS_TRAINER", "wait GameWindow 60000",
            "log 60000 BS::CM_()", "log 60000 :kernel PLAYER :0", "answer 6", "close GameWindow",
            "log 60000 Returning to Lobby", "wait SplashView 60000", "quit"});
    const int rc = Run("quorvel");
    if (rc != 0)
        for (const auto& e : fs::directory_iterator(home / "Logs"))
            ADD_FAILURE() << e.path() << "\n" << ReadFile(e.path());
    ASSERT_EQ(rc, 0);
    std::string logs;
    for (const auto& e : fs::directory_iterator(home / "Logs")) logs += ReadFile(e.path());
    EXPECT_NE(logs.find("Script: done: wait GameWindow 60000"), std::string::npos);
    EXPECT_EQ(logs.find("could not be loaded"), std::string::npos);
}

} // namespace
