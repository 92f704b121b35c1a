// The game client. Until its views exist it runs the start-up sequence to
// the end, says so in the log and shuts down again.
#include <QApplication>

#include "carddata/server_host_pool.h"
#include "cards/card_sets.h"
#include "foundation/logstream.h"
#include "foundation/startup.h"
#include "foundation/system_helpers.h"
#include "gamescreen/decklook/media_deck_look.h"
#include "lobby/irc_dispatcher.h"
#include "lobby/irc_reconn.h"
#include "model/vocabulary.h"
#include "platform/gui_start.h"
#include "platform/version_block.h"
#include "shell/app_boxes.h"

int main(int argc, char** argv) {
    if (!qvplatform::PrepareGuiStart()) return 1;
    QApplication app(argc, argv);
    qvplatform::SetOwnModule("quorvel");
    // Every card file registers when the registries are first used.
    InstallCardSets();
    InitMediaAndTables();
    // OK and Yes/No boxes show the application's message dialog.
    InstallShellDialogs();
    SStartupServices& services = StartupServices();
    services.initServerHostPool = [] { return InitServerHostPool(); };
    services.resetCardSetSwitches = [] { ResetCardSetSwitches(); };
    services.parseCardSetSwitches = [](const std::string& text) {
        return ParseCardSetSwitches(text);
    };
    if (!ClientInit()) {
        LogLine(1, "Start-up failed; the client ends");
        ClientExit();
        return 1;
    }
    SeedRunTimeRandom();
    // From here on the agents reach the chat connection's dispatcher.
    XQ::InstallIrcDispatcher();
    // The plain reconnection driver watches every chat socket until the main
    // frame installs its reconnect dialog.
    XQ::GetIrcReconn();
    LogLine(5, "Start-up complete; no views are built yet, so the client ends here");
    ClientExit();
    return 0;
}
