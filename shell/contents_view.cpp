/*
 * Turns clicks on the main menu page into shell actions. A click arrives as an element name, the
 * command table gives the member function for it, and that command asks a host to act. The host is
 * the one given to SetHost or, without one, a built-in host that forwards to the view's swap
 * manager and the main frame. Page-key commands go through the host's OpenPage to the browser, and
 * a failure there ends in a message box.
 */
#include "shell/contents_view.h"

#include <map>

#include <QPointer>

#include <QUrl>

#include "carddata/web_pages.h"
#include "foundation/folders.h"
#include "foundation/logstream.h"
#include "foundation/settings.h"
#include "platform/message_box.h"
#include "shell/core/swap_manager.h"
#include "shell/main_frame.h"

namespace {

using Table = std::map<std::string, CFWContentsView::Handler>;

// The table is a function-local static, so it is complete for whichever caller comes first, even
// another static initialiser.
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
        // emplace keeps the first row of a name; a second row with the same name would be ignored.
        for (const auto& [name, handler] : rows) t.emplace(name, handler);
        return t;
    }();
    return table;
}

// Built before main runs, as the page may be clicked from the first view on.
const Table& g_builtAtStart = CommandTable();

const char kBrowserFailed[] =
    "Unable to launch your web browser. Please check your browser\'s configuration.";

// The commands through the view's swap manager and the main frame.
class SManagerHost : public IContentsHost {
public:
    // Only the reference is stored, because the view is still under construction here. The view
    // owns this host, so the reference stays valid, and the manager is looked up afresh on each
    // call.
    explicit SManagerHost(CFWContentsView& view) : m_view(view) {}
    void EnterLobby() override {
        if (CFWSwapVwManager* m = Manager()) m->EnterLobby();
    }
    void LaunchTrainer(int release) override {
        if (CFWSwapVwManager* m = Manager()) m->LaunchTrainer(release);
    }
    void LaunchAI(int release) override {
        if (CFWSwapVwManager* m = Manager()) m->LaunchAI(release);
    }
    void LaunchDeckEditor() override {
        if (CFWSwapVwManager* m = Manager()) m->LaunchDeckEditor();
    }
    void Swap(int index, int release) override {
        // Needs only the base manager, so Back works even where the cast in Manager() gives null
        // and the launches do nothing.
        if (BSwapVwManager* m = m_view.Manager()) m->Swap(index, release);
    }
    void ToggleLogViewer() override {
        if (auto* frame = dynamic_cast<CFWMainFrame*>(ShellMainWindow())) frame->ToggleLogViewer();
    }

private:
    CFWSwapVwManager* Manager() { return dynamic_cast<CFWSwapVwManager*>(m_view.Manager()); }
    CFWContentsView& m_view;
};

} // namespace

CFWContentsView::CFWContentsView() : m_managerHost(std::make_unique<SManagerHost>(*this)) {
    setObjectName("ContentsView");
}

CFWContentsView::~CFWContentsView() = default;

void CFWContentsView::OnInitialUpdate() {
    CFWHtmlView::OnInitialUpdate();
    const std::string path = FindAppFile(kDirCache, "Contents.html", "CantFindContentsHtml");
    // Without the file the view stays empty, but its commands still work.
    if (path.empty()) return;
    // The page's own folder becomes the search path, for example "/a/Cache" for
    // "/a/Cache/Contents.html", and must be set before the source is loaded so that relative names
    // resolve.
    setSearchPaths({QString::fromStdString(path.substr(0, path.find_last_of('/')))});
    setSource(QUrl::fromLocalFile(QString::fromStdString(path)));
}

bool CFWContentsView::OnElementCommand(const std::string& name) {
    Handler handler = FindButtonHandler(name);
    if (!handler) return false;
    (this->*handler)();
    return true;
}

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
    // Null becomes an empty name, which has no row in the table, so the answer is false.
    return OnElementCommand(name ? std::string(name) : std::string());
}

// The command name does not affect the choice. The built-in host is made in the constructor, so
// there is one to fall back on.
IContentsHost* CFWContentsView::Shell(const char*) {
    return m_host ? m_host : m_managerHost.get();
}

void CFWContentsView::PlayCommand() {
    // A second click while the first entry still pumps messages does nothing.
    if (!isEnabled()) return;
    IContentsHost* host = Shell("Play");
    if (!host) return;
    // EnterLobby pumps messages and may swap this view out. The QPointer turns null if the view is
    // destroyed meanwhile, and the member access after the call is then skipped.
    QPointer<CFWContentsView> alive(this);
    setEnabled(false);
    host->EnterLobby();
    // The entry may have released this view; it is deleted only later.
    if (alive) setEnabled(true);
}

void CFWContentsView::TrainerCommand() {
    IContentsHost* host = Shell("Trainer");
    if (!host) return;
    // Any non-empty text in this setting, even "0", makes the button toggle the log viewer instead
    // of starting the trainer.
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
    // Slot 1 is also where the swap manager falls back when the lobby or a network game cannot be
    // entered.
    if (IContentsHost* host = Shell("Back")) host->Swap(1, 1);
}
