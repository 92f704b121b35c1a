// The deck editor. Until its windows exist it runs the shared start-up
// sequence to the end, says so in the log and shuts down again.
#include <QApplication>

#include "carddata/server_host_pool.h"
#include "cards/card_sets.h"
#include "editor/editor_statics.h"
#include "editor/widgets/filter_bar_resources.h"
#include "foundation/logstream.h"
#include "foundation/startup.h"
#include "gamescreen/decklook/media_deck_look.h"
#include "platform/gui_start.h"
#include "platform/version_block.h"
#include "shell/dialogs/just_message_dlg.h"

int main(int argc, char** argv) {
    if (!qvplatform::PrepareGuiStart()) return 1;
    QApplication app(argc, argv);
    qvplatform::SetOwnModule("quillmark");
    // Every card file registers when the registries are first used.
    InstallCardSets();
    InitMediaAndTables();
    // OK and Yes/No boxes show the application's message dialog.
    InstallAppMessageBox();
    // The filter bars' buttons, menus and texts, and the stored hot-zone
    // option until the options sheet keeps it.
    RegisterFilterBarResources();
    SetHotZoneOptionHook(HotZonesOptionFromSettings);
    StartupServices().initServerHostPool = [] { return InitServerHostPool(); };
    if (!LibraryInit("Quillmark", nullptr, nullptr)) {
        LogLine(1, "Start-up failed; the deck editor ends");
        LibraryExit();
        return 1;
    }
    LogLine(5, "Start-up complete; no windows are built yet, so the deck editor ends here");
    LibraryExit();
    return 0;
}
