// The deck editor: the start-up sequence, the main frame with its deck
// windows, the command line (a login, its password through a pipe on
// standard input), and the shut-down.
#include <QApplication>
#include <QScreen>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>

#include "carddata/card_data.h"
#include "carddata/server_host_pool.h"
#include "cards/card_sets.h"
#include "editor/bars/bar_resources.h"
#include "editor/decks/deck_doc.h"
#include "editor/editor_statics.h"
#include "editor/frame/frame_resources.h"
#include "editor/frame/key_filter.h"
#include "editor/frame/main_frame.h"
#include "editor/frame/shell_registration.h"
#include "editor/frame/sort_editor.h"
#include "editor/pref_texts.h"
#include "editor/widgets/filter_bar_resources.h"
#include "foundation/folders.h"
#include "foundation/logstream.h"
#include "foundation/shared_file.h"
#include "foundation/startup.h"
#include "gamescreen/assets/interface_assets.h"
#include "gamescreen/decklook/media_deck_look.h"
#include "platform/gui_start.h"
#include "platform/terminate_request.h"
#include "platform/version_block.h"
#include "shell/input_script.h"
#include "windowing/just_message_dlg.h"

namespace {

const char* const kHyphens = "--------------------------------";

// True when standard input is a pipe (the client's hand-over); a terminal
// or nothing is never read.
bool StdinIsPipe() {
    struct stat st {};
    return ::fstat(STDIN_FILENO, &st) == 0 && S_ISFIFO(st.st_mode);
}

std::string ReadStdinToEnd() {
    std::string text;
    char buffer[256];
    for (;;) {
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n > 0)
            text.append(buffer, static_cast<std::size_t>(n));
        else if (n == 0 || errno != EINTR)
            break;
    }
    return text;
}

void ProcessCommandLine(CQMMainFrame& frame, const QStringList& args) {
    if (args.size() < 2 || args[1].isEmpty()) {
        frame.ShowLoginDialog();
        return;
    }
    const std::string word = args[1].toStdString();
    // A file from the desktop: opened as a document once a player has
    // logged on (the document refuses what is not a deck).
    if (IsShellFileArgument(word)) {
        frame.ShowLoginDialog();
        frame.OpenFromShell(word);
        return;
    }
    const std::string login = word.substr(0, word.find(' '));
    if (!StdinIsPipe()) {
        LogLine(4, "CSMA: no password handed over.");
        frame.ShowLoginDialog();
        return;
    }
    Log(4) << "CSMA: log-on from the command line for \"" << login << "\"." << std::endl;
    frame.LoginFromCommandLine(login, ReadStdinToEnd());
}

// Test switch: QV_TEST_DECK_SAVE_HOLD_MS=<ms> keeps each deck save holding
// the deck's path mutex that long before the file is written, so a test can
// read the deck from another process in the middle of the save. With
// QV_TEST_DECK_SAVE_RELEASE=<file> a hold ends as soon as that file appears;
// the hold takes it away, so the next save holds again.
void InstallSaveHoldSwitch() {
    const char* value = std::getenv("QV_TEST_DECK_SAVE_HOLD_MS");
    if (!value || !*value) return;
    const int ms = std::atoi(value);
    if (ms <= 0) return;
    const char* release = std::getenv("QV_TEST_DECK_SAVE_RELEASE");
    const std::string releaseFile = release ? release : "";
    Log(2) << "CSMA: test switch: deck saves hold their lock " << ms << " ms." << std::endl;
    SetSharedFileStoreHook([ms, releaseFile](const std::string& path) {
        if (PathExtension(path) != ".dck") return;
        Log(4) << "CSMA: test switch: holding " << path << std::endl;
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        std::error_code ec;
        while (std::chrono::steady_clock::now() < until &&
               !(!releaseFile.empty() && std::filesystem::remove(releaseFile, ec)))
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        Log(4) << "CSMA: test switch: writing " << path << std::endl;
    });
}

} // namespace

int main(int argc, char** argv) {
    if (!qvplatform::PrepareGuiStart()) return 1;
    QApplication app(argc, argv);
    qvplatform::SetOwnModule("quillmark");
    InstallCardSets();
    InitMediaAndTables();
    InstallAppMessageBox();
    RegisterFilterBarResources();
    RegisterFrameResources();
    RegisterEditorBarResources();
    SetHotZoneOptionHook(HotZonesOptionFromSettings);
    StartupServices().initServerHostPool = [] { return InitServerHostPool(); };
    CInputScript script;
    // "fits NAME W H": NAME's window is at most W x H and on the screen.
    CInputScript::AddCommand("fits", [](const std::string& args, std::function<void()>&,
                                        std::string& why) {
        std::istringstream in(args);
        std::string name;
        int w = 0, h = 0;
        if (!(in >> name >> w >> h)) {
            why = "fits wants a name, a width and a height";
            return -1;
        }
        QWidget* widget = CInputScript::Find(name);
        if (!widget) return 0;
        const QRect frame = widget->window()->frameGeometry();
        const QScreen* screen = widget->screen();
        const bool onScreen = !screen || screen->geometry().contains(frame);
        Log(5) << "Script: " << name << " is " << frame.width() << " x " << frame.height()
               << " at " << frame.x() << ", " << frame.y() << std::endl;
        if (frame.width() <= w && frame.height() <= h && onScreen) return 1;
        why = name + " is " + std::to_string(frame.width()) + " x " +
              std::to_string(frame.height()) + (onScreen ? "" : ", off the screen");
        return -1;
    });
    if (!script.LoadFromEnvironment()) return 2;
    if (!LibraryInit("Quillmark", ClientFolderSetup, nullptr)) {
        LogLine(1, "Start-up failed; the deck editor ends");
        LibraryExit();
        return 1;
    }
    LogLine(4, "CSMA: Loading card images.");
    // The card blanks, and the sphere icons and house pictures of the
    // status bar's mana and house tiles.
    if (const int failed = LoadDeckEditorImages())
        Log(1) << "CSMA: Failed to load " << failed << " images." << std::endl;
    LoadToolBarPictures();
    LogLine(4, "CSMA: Loading card manager.");
    // The card definitions (a revision's base card among them, which the
    // deck rules count as one family) from the linked card library, then
    // the card texts.
    GetCardDataManager().FillFromRegistries();
    LogLine(4, "CSMA: Loading preferences.");
    LoadPreferenceTexts();
    LogLine(4, "CSMA: Enabling HTML Help.");
    const std::string helpPath = HelpFilePath();
    InstallSaveHoldSwitch();
    int code = 1;
    {
        LogLine(4, "CSMA: Loading main frame.");
        CQMMainFrame frame;
        if (frame.Create()) {
            frame.SetHelpFilePath(helpPath);
            CKeyReleaseFilter keys;
            app.installEventFilter(&keys);
            // Decks open with the editor from the desktop.
            RegisterDeckDocumentType(QApplication::applicationFilePath().toStdString());
            LogLine(4, "CSMA: Loading app settings.");
            SerializeAppSettings(frame, true);
            frame.PlaceOnScreen();
            frame.show();
            LogLine(4, "CSMA: Executing command line.");
            ProcessCommandLine(frame, QApplication::arguments());
            LogLine(4, "CSMA: ok.");
            LogLine(4, kHyphens);
            // SIGTERM (the session ends) closes the frame as its close box does.
            qvplatform::CloseOnTerminateRequest([&frame] { frame.close(); });
            script.Start();
            code = QApplication::exec();
            app.removeEventFilter(&keys);
        }
    }
    LogLine(4, kHyphens);
    LogLine(4, "CSMA: Terminating.");
    SavePreferenceTexts();
    LogLine(4, "CSMA: Uninitializing HTML Help.");
    SetSharedFileStoreHook({});
    LibraryExit();
    LogLine(4, "CSMA: Exiting.");
    return script.Failed() ? 3 : code;
}
