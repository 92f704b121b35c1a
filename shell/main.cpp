// The game client: the start-up sequence, then the main frame with the
// splash view, until the player quits.
#include <QApplication>

#include "carddata/deck.h"
#include "carddata/server_host_pool.h"
#include "cards/card_sets.h"
#include "foundation/folders.h"
#include "foundation/logstream.h"
#include "foundation/startup.h"
#include "foundation/system_helpers.h"
#include "gamescreen/assets/interface_assets.h"
#include "gamescreen/decklook/media_deck_look.h"
#include "graphics/media_caches.h"
#include "lobby/irc_dispatcher.h"
#include "lobby/irc_reconn.h"
#include "model/kernel_records.h"
#include "model/vocabulary.h"
#include "platform/gui_start.h"
#include "platform/shell_open.h"
#include "platform/terminate_request.h"
#include "platform/version_block.h"
#include "shell/app_boxes.h"
#include "shell/fenwarden_app.h"
#include "shell/input_script.h"
#include "shell/main_frame.h"
#include "shell/page_window.h"
#include "shell/progress_dlg.h"
#include "shell/script_game_steps.h"

int main(int argc, char** argv) {
    if (!qvplatform::PrepareGuiStart()) return 1;
    QApplication app(argc, argv);
    qvplatform::SetOwnModule("quorvel");
    // Every card file registers when the registries are first used.
    InstallCardSets();
    InitMediaAndTables();
    // OK and Yes/No boxes show the application's message dialog.
    InstallShellDialogs();
    // Without a browser on the desktop, pages open in the program's own window.
    qvplatform::SetShellFallback(&CPageWindow::Open);
    // Every deck the game loads goes into the game log, for replays.
    SetDefaultDeckRecordWriter(&WriteDeckRecord);
    SStartupServices& services = StartupServices();
    services.initServerHostPool = [] { return InitServerHostPool(); };
    services.resetCardSetSwitches = [] { ResetCardSetSwitches(); };
    services.parseCardSetSwitches = [](const std::string& text) {
        return ParseCardSetSwitches(text);
    };

    SClientSetup setup;
    setup.startup = [] {
        if (!ClientInit()) return false;
        // From here on the agents reach the chat connection's dispatcher.
        XQ::InstallIrcDispatcher();
        // The plain reconnection driver watches every chat socket until the
        // main frame installs its reconnect dialog.
        XQ::GetIrcReconn();
        // The game screen's pictures: the interface images and the
        // groups' sprites.
        SetSpriteFolder(kDirSprites);
        if (const int failed = LoadAllImages())
            Log(1) << "Failed to load " << failed << " interface images" << std::endl;
        return true;
    };
    setup.shutdown = [] {
        ClearImageSlots();
        ClientExit();
    };
    setup.progressFactory = &MageProgressFactory;
    CFenwardenApp client(std::move(setup));
    // SIGTERM or SIGINT ends the client as its main window's close box does; before
    // the main window is up it just quits.
    qvplatform::CloseOnTerminateRequest([&client] {
        LogLine(4, "Asked to end: closing the main window");
        if (CFWMainFrame* frame = client.MainFrame())
            frame->close();
        else
            QCoreApplication::quit();
    });
    // A script of user actions, when one is named, drives the real widgets.
    AddGameScriptCommands();
    CInputScript script;
    if (!script.LoadFromEnvironment()) return 2;
    if (!client.InitInstance()) {
        client.ExitInstance();
        return 1;
    }
    LogLine(5, "Start-up complete");
    // A window without a title of its own (the end pictures, the game's
    // terms) shows the application's title, not the file name "quorvel".
    QCoreApplication::setApplicationName(QString::fromStdString(LoadStringResource(2)));
    if (CFWMainFrame* frame = client.MainFrame()) frame->SetEndsProgram(true);
    script.Start();
    const int code = QApplication::exec();
    LogLine(4, "The client ends");
    client.ExitInstance();
    return script.Failed() ? 3 : code;
}
