#include "shell/contents_view.h"

#include <map>

#include "carddata/web_pages.h"
#include "foundation/logstream.h"
#include "foundation/settings.h"
#include "platform/message_box.h"

namespace {

using Table = std::map<std::string, CFWContentsView::Handler>;

const Table& CommandTable() {
    static const Table table = [] {
        Table t;
        const std::pair<const char*, CFWContentsView::Handler> rows[] = {
            {"btnBuildDeck", &CFWContentsView::BuildDeckCommand},
            {"btnTrainer", &CFWContentsView::TrainerCommand},
            {"btnAI", &CFWContentsView::AICommand},
            {"btnPlay", &CFWContentsView::PlayCommand},
            {"btnBuyCards", &CFWContentsView::BuyCardsCommand},
            {"btnTrading", &CFWContentsView::TradingCommand},
            {"btnHelp", &CFWContentsView::HelpCommand},
            {"btnBack", &CFWContentsView::BackCommand},
        };
        for (const auto& [name, handler] : rows) t.emplace(name, handler);
        return t;
    }();
    return table;
}

// Built before main runs, as the page may be clicked from the first view on.
const Table& g_builtAtStart = CommandTable();

const char kBrowserFailed[] =
    "Unable to launch your web browser. Please check your browser\'s configuration.";

} // namespace

bool IContentsHost::OpenPage(const std::string& key) {
    return OpenWebPage(key, false, 2);
}

CFWContentsView::Handler CFWContentsView::FindButtonHandler(const std::string& name) {
    auto it = CommandTable().find(name);
    return it == CommandTable().end() ? nullptr : it->second;
}

std::unique_ptr<CFWContentsView> CFWContentsView::CreateObject() {
    return std::make_unique<CFWContentsView>();
}

bool CFWContentsView::OnElementCommand(const char* name) {
    Handler handler = FindButtonHandler(name ? std::string(name) : std::string());
    if (!handler) return false;
    (this->*handler)();
    return true;
}

IContentsHost* CFWContentsView::Shell(const char* command) {
    if (!m_host) Log(2) << "Contents: no shell for " << command << std::endl;
    return m_host;
}

void CFWContentsView::PlayCommand() {
    // A second click while the first entry still pumps messages does nothing.
    if (!m_enabled) return;
    IContentsHost* host = Shell("Play");
    if (!host) return;
    m_enabled = false;
    host->EnterLobby();
    m_enabled = true;
}

void CFWContentsView::TrainerCommand() {
    IContentsHost* host = Shell("Trainer");
    if (!host) return;
    if (!SRegistry(nullptr, "Debug", 2).QueryString("TrainerLogViewer", "").empty())
        host->ToggleLogViewer();
    else
        host->LaunchTrainer(1);
}

void CFWContentsView::AICommand() {
    if (IContentsHost* host = Shell("AI")) host->LaunchAI(1);
}

void CFWContentsView::BuildDeckCommand() {
    if (IContentsHost* host = Shell("BuildDeck")) host->LaunchDeckEditor();
}

void CFWContentsView::OpenPage(const char* key) {
    IContentsHost* host = Shell(key);
    if (host && !host->OpenPage(key)) qvplatform::MessageBox(kBrowserFailed, "", MB_OK);
}

void CFWContentsView::BuyCardsCommand() {
    OpenPage("BuyCards");
}

void CFWContentsView::TradingCommand() {
    OpenPage("Trading");
}

void CFWContentsView::HelpCommand() {
    OpenPage("HelpContents");
}

void CFWContentsView::BackCommand() {
    if (IContentsHost* host = Shell("Back")) host->Swap(1, 1);
}
