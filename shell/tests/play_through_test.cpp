// Play-throughs of the real client as a new user meets it: a fresh home,
// settings and data folder, every option at its default ("Zooms" on among
// them), no server reachable for the lessons; the first lesson runs at
// the game's own intervals, and only the environment's time scale runs the
// other play-throughs' timers faster. The input script plays as the
// lesson texts instruct and clicks away what a player sees (the hints, the
// spell zooms); a run fails on an "Error:" or "Can't find" line in any log,
// on a message box no step expects, and on a stall (a script step that
// times out ends the client with status 3). The scripts, the logs, the
// boxes (the client's standard error) and the grabbed pictures stay in
// play-through/<test> below the working folder.
#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

#include <QImage>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/process.h"
#include "shell/tests/program_homes.h"
#include "testsupport/env_scope.h"
#include "testsupport/test_dirs.h"

namespace {

namespace fs = std::filesystem;
using qvtest::LinesWith;
using qvtest::ReadFile;

class PlayThrough : public ::testing::Test {
protected:
    void SetUp() override {
        const char* b = std::getenv("QV_BUILD_HOME");
        ASSERT_NE(b, nullptr);
        built = b;
        out = fs::current_path() / "play-through" /
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(out);
        fs::create_directories(out);
        env.Set("QT_QPA_PLATFORM", "offscreen");
        env.Set("QV_CHILD_INPUT_SCRIPT");
        env.Set("QV_BOX_ANSWERS");
        // No server answers: a lesson asks nothing of one.
        env.Set("QV_CONFIG_SITES", "127.0.0.1:1");
        env.Set("QV_TIME_SCALE", qvtest::kProgramTimeScale);
    }
    void TearDown() override { env.Restore(); }

    struct SRun {
        fs::path home;
        int rc = -1;
        std::string logs, boxes;
    };
    // A new user's client: its own home (the build's programs, pictures and
    // cache), settings and data; `debug` are values under the settings'
    // "Debug" key (the lesson the tutorial button starts with).
    SRun Play(const std::string& name, const std::vector<std::string>& script,
              const std::vector<std::pair<std::string, std::string>>& debug = {}) {
        SRun run;
        run.home = qvtest::FreshDir(name);
        qvtest::MakeClientHome(built, run.home);
        const fs::path config = qvtest::FreshDir(name + "-config");
        env.Set("XDG_CONFIG_HOME", config.string());
        env.Set("XDG_DATA_HOME", qvtest::FreshDir(name + "-data").string());
        if (!debug.empty()) {
            // The settings file as the programs write it.
            fs::create_directories(config / "quorvel");
            std::ofstream settings(config / "quorvel" / "settings.txt");
            settings << "[SOFTWARE\\Ombrek\\Quorvel\\Debug]\n";
            for (const auto& [value, text] : debug)
                settings << "\"" << value << "\"=\"" << text << "\"\n";
        }
        const fs::path scriptFile = out / (name + "-script.txt");
        {
            std::ofstream file(scriptFile);
            // The pictures go beside the logs.
            for (const std::string& line : script)
                file << (line.rfind("grab ", 0) == 0 ? "grab " + (out / line.substr(5)).string()
                                                     : line)
                     << "\n";
        }
        env.Set("QV_INPUT_SCRIPT", scriptFile.string());
        const fs::path boxes = out / (name + "-boxes.txt");
        const int kept = ::dup(2);
        const int file = ::open(boxes.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(file, 2);
        const long pid = qvplatform::SpawnProcess((run.home / "bin" / "quorvel").string(), {});
        ::dup2(kept, 2);
        ::close(kept);
        ::close(file);
        EXPECT_GT(pid, 0);
        if (pid > 0) {
            run.rc = qvplatform::WaitProcess(pid, 240000);
            if (run.rc < 0) {
                ::kill(static_cast<pid_t>(pid), SIGKILL);
                qvplatform::WaitProcess(pid, 10000);
            }
        }
        for (const fs::path& dir : {run.home / "Logs", run.home / "bin"})
            if (fs::exists(dir))
                for (const auto& e : fs::directory_iterator(dir))
                    if (e.path().extension() == ".txt") {
                        run.logs += "==== " + e.path().filename().string() + "\n" +
                                    ReadFile(e.path());
                        std::error_code ec;
                        fs::copy_file(e.path(), out / (name + "-" + e.path().filename().string()),
                                      fs::copy_options::overwrite_existing, ec);
                    }
        run.boxes = ReadFile(boxes);
        return run;
    }
    // No stall, no error line, and only the boxes the steps expect (each
    // box's text holds one of `expected`).
    static void ExpectClean(const SRun& run, const std::vector<std::string>& expected) {
        EXPECT_EQ(run.rc, 0) << "the client stalled or failed:\n" << run.logs;
        for (const std::string& line : LinesWith(run.logs, {"Error:", "Can't find"}))
            ADD_FAILURE() << "error line: " << line;
        std::istringstream in(run.boxes);
        for (std::string line; std::getline(in, line);) {
            if (line.rfind("[box]", 0) != 0) continue;
            bool known = false;
            for (const std::string& e : expected) known = known || line.find(e) != std::string::npos;
            if (!known) ADD_FAILURE() << "unexpected box: " << line;
        }
    }

    fs::path built, out;
    qvtest::EnvScope env;
};

// The lesson's start from the splash: its opening spell's zoom, clicked
// away as a player clicks it; then its hints (a box the player reads).
std::vector<std::string> StartLesson(int lesson) {
    std::vector<std::string> lines = {"wait SplashView",
                                      "click VS_TRAINER",
                                      "wait GameWindow 60000",
                                      "wait SpellZoom 30000",
                                      "grab lesson" + std::to_string(lesson) + "-zoom.png",
                                      "click SpellZoom",
                                      "gone SpellZoom 30000"};
    // The last lesson is an ordinary game: it has no hints.
    if (lesson < 7) lines.push_back("log 60000 BS::CM_()");
    lines.insert(lines.end(),
                 {"turn 0 60000", "grab lesson" + std::to_string(lesson) + ".png"});
    return lines;
}

// The next lesson began: its spell ran, its zoom was clicked away and its
// hints were shown. A turn that was watched out (its zooms, the next
// lesson's among them, clicked away as they grew) has clicked it already.
std::vector<std::string> NextLessonBegins(int lesson, bool watched) {
    std::vector<std::string> lines = {"log 90000 SPELLEXECUTE :[<" +
                                      std::to_string(8192 + lesson) + ">]"};
    if (!watched)
        lines.insert(lines.end(),
                     {"wait SpellZoom 30000", "click SpellZoom", "gone SpellZoom 30000"});
    // The game's turns go on counting across its lessons.
    lines.insert(lines.end(), {"log 60000 BS::CM_()", "turn 1 60000",
                               "grab lesson" + std::to_string(lesson) + "-next.png"});
    return lines;
}

// The end of a lesson run: the close box's concession, back at the splash.
const std::vector<std::string> kLeaveLesson = {"answer 6", "close GameWindow",
                                               "log 60000 Returning to Lobby",
                                               "wait SplashView 60000", "quit"};

// The boxes a lesson shows: its hints, the retry question and the word of
// success (all titled so) and the close box's concession question.
const std::vector<std::string> kLessonBoxes = {"Quorvel Tutorial", "concede this game"};

struct SLesson {
    int number;
    // The first turns, as the lesson's hints instruct.
    std::vector<std::string> turns;
    // The lesson after it begins (its objective met, no retry question).
    bool advances;
    // A line the client's log holds once the turns ran (none: nothing asked).
    const char* logged = nullptr;
};

const SLesson kLessons[] = {
    {1,
     {// The group of five out of the desert, the group of two into the
      // forest, the group of three out of its town.
      "drag 8 6 8 7", "drag 6 10 6 9", "drag 9 6 9 5", "grab lesson1-orders.png",
      "click MAGE_ENDTURN", "moved 60000"},
     true},
    {2,
     {// The town's novices as Archers, moved out; a Swordsman and one
      // Clarity mana in the Quorvel.
      "train 8 6 archer all", "drag 8 6 8 5", "train 8 9 swordsman 1", "train 8 9 clarity 1",
      "grab lesson2-orders.png", "click MAGE_ENDTURN"},
     true},
    {3,
     {// More mana in the Quorvel, then the spell that makes a town of the
      // injured recruits in the desert; the rules take it.
      "train 8 9 mana1 1", "cast 6 11 Encampment", "log 10000 Game step: \"Encampment\" cast",
      "sleep 1000", "grab lesson3-orders.png", "click MAGE_ENDTURN",
      // The spell's zoom as the turn runs; the new town asks which mana it
      // is to make.
      "wait SpellZoom 60000", "click SpellZoom", "gone SpellZoom 30000", "wait MANA_OK 30000",
      "grab lesson3-town-mana.png", "click MANA_STRIFE", "click MANA_OK", "gone MANA_OK 30000",
      "clearzooms 1 90000"},
     true},
    {4,
     {// World mana in the Quorvel; the card no town pays for discarded on
      // the whirlpool and the others cast on, beside and (a recruit's spell,
      // on its tile in the group's bar) into the group, which stays: the
      // hand is empty.
      "train 8 9 world 1", "cast whirlpool Power", "log 10000 Game step: \"Power\" cast",
      "cast 7 7 Fortitude", "log 10000 Game step: \"Fortitude\" cast",
      "cast 7 7 Cleansing Light", "log 10000 Game step: \"Cleansing Light\" cast",
      "cast 6 7 Fountain of Youth", "log 10000 Game step: \"Fountain of Youth\" cast",
      "cast 7 7 #0 Dryad's Favors", "log 10000 Game step: \"Dryad's Favors\" cast",
      "sleep 1000", "grab lesson4-orders.png", "click MAGE_ENDTURN", "clearzooms 1 90000"},
     true},
    {5,
     {// Cleansing Light on the enemy group, then into the centre town; the
      // opponent's spells zoom out as the turn runs.
      "cast 4 5 Cleansing Light", "log 10000 Game step: \"Cleansing Light\" cast",
      "drag 6 6 6 5", "grab lesson5-orders.png", "click MAGE_ENDTURN", "clearzooms 1 90000"},
     true,
     // The spell the lesson ordered for the opponent on its own group.
     "SPELLEXECUTE :[Gifts of the Fallen]"},
    {6,
     {// Towards the opponent's Quorvel, two turns.
      "drag 2 3 3 3", "click MAGE_ENDTURN", "clearzooms 1 90000", "moved", "move",
      "click MAGE_ENDTURN", "clearzooms 2 90000"},
     false},
    {7,
     {// An ordinary game: a recruit, then a move.
      "recruit", "click MAGE_ENDTURN", "clearzooms 1 90000", "move", "click MAGE_ENDTURN",
      "clearzooms 2 90000"},
     false},
};

class EveryLesson : public PlayThrough, public ::testing::WithParamInterface<SLesson> {};

TEST_P(EveryLesson, StartsFromTheSplashAndPlaysItsFirstTurns) {
    const SLesson& lesson = GetParam();
    // Lesson 1, the tutorial button's own, runs at the game's own intervals
    // as a new user meets it (its groups walk to their squares before the
    // next lesson's map replaces the board); the others run their timers
    // scaled.
    if (lesson.number == 1) env.Set("QV_TIME_SCALE");
    std::vector<std::string> script = StartLesson(lesson.number);
    script.insert(script.end(), lesson.turns.begin(), lesson.turns.end());
    if (lesson.advances) {
        const bool watched = lesson.turns.back().rfind("clearzooms", 0) == 0;
        const std::vector<std::string> next = NextLessonBegins(lesson.number + 1, watched);
        script.insert(script.end(), next.begin(), next.end());
    }
    script.insert(script.end(), kLeaveLesson.begin(), kLeaveLesson.end());
    const std::string name = "lesson" + std::to_string(lesson.number);
    // Lesson 1 is the tutorial button's own; the others are started the
    // way the program lets a lesson be chosen.
    std::vector<std::pair<std::string, std::string>> debug;
    if (lesson.number != 1)
        debug.push_back({"TrainerScenario", "scenario" + std::to_string(lesson.number) + ".map"});
    const SRun run = Play(name, script, debug);
    ExpectClean(run, kLessonBoxes);
    EXPECT_NE(run.logs.find("Script: done: quit"), std::string::npos);
    // Nothing was asked of a server before a log-on.
    EXPECT_EQ(run.boxes.find("trouble connecting"), std::string::npos);
    EXPECT_EQ(run.logs.find("No player name given"), std::string::npos);
    if (lesson.advances) {
        EXPECT_EQ(run.boxes.find("try again"), std::string::npos) << run.boxes;
        EXPECT_NE(run.boxes.find("Quorvel Tutorial: Well done!"), std::string::npos) << run.boxes;
    }
    if (lesson.logged) EXPECT_NE(run.logs.find(lesson.logged), std::string::npos) << lesson.logged;
    // Every order a lesson gives for the opponent is taken.
    EXPECT_EQ(run.logs.find("could not be ordered"), std::string::npos);
    EXPECT_EQ(run.logs.find("orders refused"), std::string::npos);
}

// The player quits while the lesson's opening zoom is up, and while its
// orders are open: either way the client ends, at once and cleanly (the
// close ends the open dialogs, never waiting out the main frame's limit).
TEST_F(PlayThrough, AQuitDuringALessonEndsTheClient) {
    for (const bool zoomOpen : {true, false}) {
        SCOPED_TRACE(zoomOpen ? "zoom open" : "orders open");
        std::vector<std::string> script = {"wait SplashView", "click VS_TRAINER",
                                           "wait GameWindow 60000", "wait SpellZoom 30000"};
        if (!zoomOpen)
            script.insert(script.end(), {"click SpellZoom", "gone SpellZoom 30000",
                                         "log 60000 BS::CM_()", "turn 0 60000"});
        script.push_back("quit");
        const SRun run = Play(zoomOpen ? "quit-zoom" : "quit-orders", script);
        ExpectClean(run, kLessonBoxes);
        EXPECT_NE(run.logs.find("Script: done: quit"), std::string::npos);
        EXPECT_EQ(run.logs.find("the open dialogs did not end"), std::string::npos) << run.logs;
    }
}

// The game menu's Help and About in a lesson, as a player finds them: Help
// opens the game's help page (in the program's own page window, this
// machine having no browser), About the window with the game's terms.
TEST_F(PlayThrough, TheGameMenusHelpAndAboutOpenTheirWindows) {
    std::vector<std::string> script = StartLesson(1);
    script.insert(script.end(),
                  {"click MAGE_MENU", "wait MENU_HELP 10000", "click MENU_HELP",
                   "wait PageWindow 10000", "grab help.png PageWindow", "close PageWindow",
                   "gone PageWindow 10000", "click MAGE_MENU", "wait MENU_ABOUT 10000",
                   "click MENU_ABOUT", "wait ChallengePonderDlg 10000",
                   "grab about.png ChallengePonderDlg", "click CHALLENGE_DECLINE",
                   "gone ChallengePonderDlg 10000"});
    script.insert(script.end(), kLeaveLesson.begin(), kLeaveLesson.end());
    const SRun run = Play("menu", script);
    ExpectClean(run, kLessonBoxes);
    EXPECT_NE(run.logs.find("Script: done: quit"), std::string::npos);
    EXPECT_NE(run.logs.find("Page window: file://"), std::string::npos);
    EXPECT_NE(run.logs.find("/HelpGamePlay.htm"), std::string::npos);
    EXPECT_EQ(run.boxes.find("Unable to launch"), std::string::npos) << run.boxes;
}

INSTANTIATE_TEST_SUITE_P(Lessons, EveryLesson, ::testing::ValuesIn(kLessons),
                         [](const ::testing::TestParamInfo<SLesson>& info) {
                             return "Lesson" + std::to_string(info.param.number);
                         });

// What a grabbed picture shows: its size, its number of colours, the share
// of its most common colour and whether the pictures' key colour shows.
struct SShades {
    QSize size;
    std::size_t colours = 0;
    double most = 0;
    bool key = false;
};

SShades ShadesOf(const fs::path& png) {
    SShades shades;
    const QImage image = QImage(QString::fromStdString(png.string())).convertToFormat(QImage::Format_RGB32);
    shades.size = image.size();
    std::unordered_map<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) ++counts[row[x] & 0xFFFFFFu];
    }
    int most = 0;
    for (const auto& [c, n] : counts) most = std::max(most, n);
    shades.colours = counts.size();
    shades.most = image.isNull() ? 1.0 : double(most) / (image.width() * image.height());
    shades.key = counts.count(0xFF00FFu) > 0;
    return shades;
}

// The splash and the first lesson's board with its creatures, grabbed from
// the screen as a new player sees them: painted in many shades, no colour
// covering a large flat area, and the pictures' key colour nowhere.
TEST_F(PlayThrough, TheSplashAndTheBoardArePaintedInManyShades) {
    const fs::path splash = out / "splash.png", board = out / "board.png";
    std::vector<std::string> script = {"wait SplashView", "sleep 300",
                                       "grab " + splash.string() + " SplashView"};
    std::vector<std::string> start = StartLesson(1);
    script.insert(script.end(), start.begin() + 1, start.end());
    script.insert(script.end(), {"sleep 1000", "grab " + board.string() + " GameWindow"});
    script.insert(script.end(), kLeaveLesson.begin(), kLeaveLesson.end());
    const SRun run = Play("shades", script);
    ExpectClean(run, kLessonBoxes);
    for (const fs::path& picture : {splash, board}) {
        const SShades shades = ShadesOf(picture);
        ASSERT_EQ(shades.size, QSize(800, 600)) << picture;
        std::printf("%s: %zu colours, the most common %.2f %%\n", picture.filename().c_str(), shades.colours,
                    100 * shades.most);
        EXPECT_GE(shades.colours, 20000u) << picture;
        EXPECT_LE(shades.most, 0.08) << picture;
        EXPECT_FALSE(shades.key) << picture;
    }
}

// The pixels of the window rectangle that two grabs of it show alike, as
// a share of its area.
double SameShare(const fs::path& a, const fs::path& b, const QRect& area) {
    const QImage x =
        QImage(QString::fromStdString(a.string())).convertToFormat(QImage::Format_RGB32);
    const QImage y =
        QImage(QString::fromStdString(b.string())).convertToFormat(QImage::Format_RGB32);
    if (x.size() != y.size() || !x.rect().contains(area)) return 1.0;
    int same = 0;
    for (int j = area.top(); j <= area.bottom(); ++j)
        for (int i = area.left(); i <= area.right(); ++i) same += x.pixel(i, j) == y.pixel(i, j);
    return double(same) / (area.width() * area.height());
}

// Lesson 5's battle for the centre town as the player sees it: the enemy
// group steps up beside the town the player's group takes, the two fight,
// and the battle bar shows the enemy's recruits over the board's right
// while the player's stay in the group pane; the turn then goes on.
TEST_F(PlayThrough, ABattleIsShownBesideTheBoard) {
    const fs::path before = out / "battle-before.png", battle = out / "battle.png";
    std::vector<std::string> script = StartLesson(5);
    script.insert(script.end(),
                  {"cast 4 5 Cleansing Light", "log 10000 Game step: \"Cleansing Light\" cast",
                   "drag 6 6 6 5", "sleep 500", "grab " + before.string() + " GameWindow",
                   "click MAGE_ENDTURN",
                   // The opponent's spell on its group zooms out before the
                   // battle: the player clicks it away.
                   "log 60000 SPELLEXECUTE :[Gifts of the Fallen]", "wait SpellZoom 30000",
                   "click SpellZoom", "gone SpellZoom 30000", "battle 90000",
                   "grab " + battle.string() + " GameWindow",
                   "clearzooms 1 120000"});
    script.insert(script.end(), kLeaveLesson.begin(), kLeaveLesson.end());
    const SRun run = Play("battle", script, {{"TrainerScenario", "scenario5.map"}});
    ExpectClean(run, kLessonBoxes);
    EXPECT_NE(run.logs.find("Game step: a battle shown between (6,5) and (5,5)"),
              std::string::npos);
    const SShades shades = ShadesOf(battle);
    ASSERT_EQ(shades.size, QSize(800, 600));
    std::printf("battle.png: %zu colours, the most common %.2f %%\n", shades.colours,
                100 * shades.most);
    EXPECT_FALSE(shades.key);
    EXPECT_GE(shades.colours, 20000u);
    // The bar covers what the board showed on the right.
    const double same = SameShare(before, battle, QRect(QPoint(576, 162), QPoint(793, 594)));
    std::printf("battle bar: %.1f %% of its pixels as before\n", 100 * same);
    EXPECT_LT(same, 0.2);
}


// The program on a path folder, or "" when there is none.
std::string OnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::istringstream folders(path ? path : "");
    for (std::string folder; std::getline(folders, folder, ':');)
        if (!folder.empty() && ::access((fs::path(folder) / program).c_str(), X_OK) == 0)
            return (fs::path(folder) / program).string();
    return {};
}

// A real X server with a window manager that frames windows as a desktop's
// does (Xvfb on a free display, openbox), for one test; DISPLAY names it
// while it runs.
class CManagedDisplay {
public:
    explicit CManagedDisplay(qvtest::EnvScope& env) : m_env(env) {}
    ~CManagedDisplay() {
        for (long pid : {m_wm, m_server})
            if (pid > 0) {
                ::kill(static_cast<pid_t>(pid), SIGTERM);
                qvplatform::WaitProcess(pid, 10000);
            }
    }
    // False when Xvfb or openbox is missing or does not start.
    bool Start(const fs::path& dir) {
        const std::string xvfb = OnPath("Xvfb"), openbox = OnPath("openbox");
        if (xvfb.empty() || openbox.empty()) return false;
        for (int n = 140; n < 200 && m_server <= 0; ++n) {
            const std::string number = std::to_string(n);
            if (fs::exists("/tmp/.X" + number + "-lock")) continue;
            long pid = qvplatform::SpawnProcess(
                xvfb, {":" + number, "-screen", "0", "1024x768x24", "-nolisten", "tcp"});
            if (pid <= 0) return false;
            const fs::path socket = "/tmp/.X11-unix/X" + number;
            // The display is ours once our server holds its lock and listens:
            // another test's server may have taken the number meanwhile (ours
            // then ends, finding the display taken).
            const fs::path lock = "/tmp/.X" + number + "-lock";
            auto ours = [&] { return LockHolder(lock) == pid && fs::exists(socket); };
            for (int i = 0; i < kStartWaits && pid > 0 && !ours(); ++i) {
                if (qvplatform::WaitProcess(pid, 20) >= 0) pid = 0;
            }
            if (pid > 0 && ours()) {
                m_server = pid;
                m_env.Set("DISPLAY", ":" + number);
                // The X keyboard library hands strndup a name that is not
                // terminated within its buffer, which strict string checks
                // report inside the platform plug-in before our code runs.
                if (const char* asan = std::getenv("ASAN_OPTIONS"); asan && *asan)
                    m_env.Set("ASAN_OPTIONS", std::string(asan) + ":strict_string_checks=0");
            } else if (pid > 0) {
                ::kill(static_cast<pid_t>(pid), SIGTERM);
                qvplatform::WaitProcess(pid, 10000);
            }
        }
        if (m_server <= 0) return false;
        // The manager runs its start-up command once it manages the screen.
        const fs::path ready = dir / "window-manager-ready";
        fs::remove(ready);
        m_wm = qvplatform::SpawnProcess(openbox, {"--startup", "touch " + ready.string()});
        for (int i = 0; i < kStartWaits && m_wm > 0 && !fs::exists(ready); ++i)
            if (qvplatform::WaitProcess(m_wm, 20) >= 0) m_wm = 0;
        return m_wm > 0 && fs::exists(ready);
    }

private:
    // The looks, 20 ms apart, that the server and the manager have to start
    // in (a loaded machine is slow to start them).
    static constexpr int kStartWaits = 3000;

    // The process id an X server's lock file holds, or 0.
    static long LockHolder(const fs::path& lock) {
        std::ifstream in(lock);
        long pid = 0;
        return in >> pid ? pid : 0;
    }

    qvtest::EnvScope& m_env;
    long m_server = 0, m_wm = 0;
};

// Where the script's "place" steps found the windows, in their order:
// (window name, frame and client rectangles as logged).
struct SPlaced {
    std::string window, frame, client;
};
std::vector<SPlaced> Placements(const std::string& logs) {
    std::vector<SPlaced> out;
    const std::regex line(R"(Script: place (\S+): frame (\S+ \S+), client (\S+ \S+))");
    for (std::sregex_iterator it(logs.begin(), logs.end(), line), end; it != end; ++it)
        out.push_back({(*it)[1], (*it)[2], (*it)[3]});
    return out;
}

// Under a window manager, as on a desktop: the main window and the game
// window take each other's place at every change between them, so the
// title bar stays where it was through ten changes; and a window asked to
// be maximised keeps its fixed design size and place.
TEST_F(PlayThrough, UnderAWindowManagerTheWindowsKeepTheirPlace) {
    CManagedDisplay display(env);
    if (!display.Start(out)) GTEST_SKIP() << "no Xvfb and openbox to play under";
    env.Set("QT_QPA_PLATFORM");
    // Boxes stay the script's to answer on a real display too.
    env.Set("QV_HEADLESS", "1");
    std::vector<std::string> script = {"wait SplashView", "place MainFrame 5000"};
    for (int round = 0; round < 5; ++round)
        script.insert(script.end(),
                      {"click VS_TRAINER", "wait GameWindow 60000", "place GameWindow 5000",
                       "wait SpellZoom 30000", "click SpellZoom", "gone SpellZoom 30000",
                       "log 60000 BS::CM_()", "answer 6", "close GameWindow",
                       "log 60000 Returning to Lobby", "wait SplashView 60000",
                       "place MainFrame 5000"});
    script.insert(script.end(), {"maximize MainFrame", "sleep 2000", "place MainFrame 5000",
                                 "quit"});
    const SRun run = Play("window-manager", script);
    ExpectClean(run, kLessonBoxes);
    const std::vector<SPlaced> placed = Placements(run.logs);
    ASSERT_EQ(placed.size(), 12u) << run.logs;
    // A window manager framed the windows (a loaded machine may measure the
    // first window before its frame is known: framed ones are compared).
    std::map<std::string, std::string> frames;
    for (std::size_t i = 0; i < placed.size(); ++i) {
        SCOPED_TRACE("place " + std::to_string(i) + " of " + placed[i].window);
        EXPECT_EQ(placed[i].client, placed.front().client);
        if (placed[i].frame == placed[i].client) continue;
        auto [first, added] = frames.emplace(placed[i].window, placed[i].frame);
        if (!added) EXPECT_EQ(placed[i].frame, first->second);
    }
    EXPECT_EQ(frames.size(), 2u) << "both windows framed";
}

} // namespace
