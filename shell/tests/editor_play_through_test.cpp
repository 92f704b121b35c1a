// The deck editor as a new user meets it: a fresh home, settings and data
// folder with every option at its default, the local server, the client
// logged on and the editor started from the contents page. The editor's
// script logs it on (the client's hand-over), sorts and filters the
// collection, builds a deck, saves it, closes it and opens it again, and
// checks the window's size on the 800 x 600 screen all along. A run fails
// on an "Error:" or "Can't find" line in any log, on a box no step expects
// (both programs' boxes go to the client's standard error), and on a stall.
// Scripts, logs and boxes stay in play-through/<test> below the working
// folder.
#include <gtest/gtest.h>

#include <QImage>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "carddata/card_collection.h"
#include "carddata/deck_tools.h"
#include "platform/process.h"
#include "shell/tests/program_homes.h"
#include "testsupport/env_scope.h"
#include "testsupport/test_dirs.h"

namespace {

namespace fs = std::filesystem;
using qvtest::LinesWith;
using qvtest::ReadFile;

void WriteLines(const fs::path& path, const std::vector<std::string>& lines) {
    std::ofstream out(path);
    for (const std::string& line : lines) out << line << "\n";
}

TEST(EditorPlayThrough, ANewUserBuildsSavesAndReopensADeckFromTheContentsPage) {
    const char* b = std::getenv("QV_BUILD_HOME");
    ASSERT_NE(b, nullptr);
    const fs::path built = b;
    const fs::path out = fs::current_path() / "play-through" / "Editor";
    fs::remove_all(out);
    fs::create_directories(out);
    qvtest::EnvScope env;
    const fs::path home = qvtest::FreshDir("editor-play");
    qvtest::MakeClientHome(built, home);
    qvtest::LinkOrCopy(built / "bin" / "quillmark", home / "bin" / "quillmark");
    env.Set("XDG_CONFIG_HOME", qvtest::FreshDir("editor-play-config").string());
    env.Set("XDG_DATA_HOME", qvtest::FreshDir("editor-play-data").string());
    env.Set("QT_QPA_PLATFORM", "offscreen");
    env.Set("QV_BOX_ANSWERS");
    env.Set("QV_TIME_SCALE", qvtest::kProgramTimeScale);

    // The local server, as ./run starts it, with the seeded player.
    env.Set("QV_SEED_PASSWORD", "guest");
    const qvtest::SLocalServer local = qvtest::StartLocalServer(built, home);
    ASSERT_GT(local.pid, 0);
    ASSERT_FALSE(local.port.empty());
    const long server = local.pid;
    env.Set("QV_CONFIG_SITES", "127.0.0.1:" + local.port);

    // The deck Save As names, the one File Open opens again.
    const fs::path deck = home / "Decks" / "guest" / "Tried.dck";
    env.Set("QV_FILE_CHOICES", deck.string() + ";" + deck.string());
    const std::string blank = "-- Click to edit --";
    WriteLines(out / "editor-script.txt",
               {"wait MainFrame 30000",
                // The first log-on opens a new deck and, over it, the help
                // on keys and mouse, which the user reads and closes.
                "log 60000 Main frame: logged in as \"guest\"", "wait DeckWindow 30000",
                "wait OptionsSheet", "close OptionsSheet", "gone OptionsSheet",
                "fits MainFrame 800 600", "grab " + (out / "editor-start.png").string(),
                // A sort key built in the sort editor: dearest first.
                "click 59409", "wait SortEditor", "wait KeyNameEdit", "type KeyNameEdit Dearest first",
                "key KeyNameEdit Return", "gone KeyNameEdit",
                "ritem SortEditor/170 " + blank, "wait 116", "type 116/172 Total",
                "type 116/173 >", "type 116/174 0", "click 116/1", "gone 116",
                "item SortEditor/170 Total > 0", "click SortEditor/31009",
                "log Main frame: the collection is in a new order", "close SortEditor",
                // A house filter, then a deck built of what it leaves.
                "click 32700", "log Main frame: the collection shows",
                "fits MainFrame 800 600", "grab " + (out / "editor-filtered.png").string(),
                "click 123", "log CSMA: new deck.", "sleep 500", "click 57603",
                "log 20000 saved to", "file " + deck.string(),
                // Both decks closed, the saved one opened again.
                "close DeckWindow", "sleep 300", "close DeckWindow", "gone DeckWindow",
                "click 57601", "wait DeckWindow 20000",
                "log CSMA: opening deck", "sleep 500", "fits MainFrame 800 600",
                "grab " + (out / "editor-reopened.png").string(),
                // A right click on the collection's first tile opens its card.
                "rclick MainFrame 75 180", "wait CardHelp",  "sleep 300",
                "grab " + (out / "editor-card.png").string() + " CardHelp", "close CardHelp",
                "gone CardHelp", "quit"});
    env.Set("QV_CHILD_INPUT_SCRIPT", (out / "editor-script.txt").string());
    // The client logs on, starts the editor and waits until it has ended
    // (it stores its settings as it closes).
    WriteLines(out / "client-script.txt",
               {"wait SplashView", "click VS_LOGIN", "wait LoginView", "type Account guest",
                "type Password guest", "key Password Return", "wait ContentsView 30000",
                "link ContentsView btnBuildDeck",
                "file " + (home / "Decks" / "Quillmark.dat").string() + " 240000", "sleep 500",
                "quit"});
    env.Set("QV_INPUT_SCRIPT", (out / "client-script.txt").string());

    const fs::path boxes = out / "boxes.txt";
    const int kept = ::dup(2);
    const int file = ::open(boxes.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(file, 2);
    const long client = qvplatform::SpawnProcess((home / "bin" / "quorvel").string(), {});
    ::dup2(kept, 2);
    ::close(kept);
    ::close(file);
    ASSERT_GT(client, 0);
    int rc = qvplatform::WaitProcess(client, 300000);
    if (rc < 0) {
        ::kill(static_cast<pid_t>(client), SIGKILL);
        qvplatform::WaitProcess(client, 10000);
    }
    // The editor ends on its own after its script's quit.
    std::string editorLog;
    for (int i = 0; i < 300; ++i) {
        editorLog = ReadFile(home / "Logs" / "Quillmark01.txt");
        if (editorLog.find("CSMA: Exiting.") != std::string::npos) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ::kill(static_cast<pid_t>(server), SIGTERM);
    qvplatform::WaitProcess(server, 10000);

    std::string logs;
    for (const fs::path& dir : {home / "Logs", home / "bin"})
        if (fs::exists(dir))
            for (const auto& e : fs::directory_iterator(dir))
                if (e.path().extension() == ".txt") {
                    logs += "==== " + e.path().filename().string() + "\n" + ReadFile(e.path());
                    std::error_code ec;
                    fs::copy_file(e.path(), out / e.path().filename(),
                                  fs::copy_options::overwrite_existing, ec);
                }
    EXPECT_EQ(rc, 0) << "the client stalled or failed:\n" << logs;
    EXPECT_NE(editorLog.find("Script: done: quit"), std::string::npos)
        << "the editor's script stalled:\n"
        << editorLog;
    EXPECT_NE(editorLog.find("CSMA: Exiting."), std::string::npos);
    for (const std::string& line : LinesWith(logs, {"Error:", "Can't find", "no current game"}))
        ADD_FAILURE() << "error line: " << line;
    // The one box a step expects: the note that the deck was saved.
    std::istringstream shown(ReadFile(boxes));
    for (std::string line; std::getline(shown, line);)
        if (line.rfind("[box]", 0) == 0 && line.find("Your deck has been saved.") == std::string::npos)
            ADD_FAILURE() << "unexpected box: " << line;

    // The saved deck holds the cards of the house the filter left.
    CCardCollection saved;
    std::string why;
    ASSERT_TRUE(LoadDeckFile(saved, deck.string(), 30, &why)) << why;
    EXPECT_GT(saved.Total(), 0);
    EXPECT_NE(editorLog.find("CSMA: opening deck \"" + deck.string() + "\""), std::string::npos);
    // The window opened at a size that fits the screen and kept it.
    EXPECT_NE(editorLog.find("Main frame: opening at "), std::string::npos);
    EXPECT_EQ(editorLog.find("failed:"), std::string::npos);
    // The card window was grabbed: its frame, art and text, not one flat ground.
    const QImage card(QString::fromStdString((out / "editor-card.png").string()));
    ASSERT_FALSE(card.isNull());
    std::set<QRgb> colours;
    for (int y = 0; y < card.height(); ++y)
        for (int x = 0; x < card.width(); ++x) colours.insert(card.pixel(x, y));
    EXPECT_GE(colours.size(), 1000u);
}

} // namespace
