#pragma once
// The contents page, the client's main menu: its buttons are "app:" links
// named after page elements, and a click finds the view's command for the
// element's name in a fixed table built once before the program starts.
#include <memory>
#include <string>

#include "windowing/view_bases.h"

// What the contents view's commands ask of the shell: the view-swap
// manager, the main frame and the browser. Without a host of its own the
// view uses its swap manager and the main frame.
class IContentsHost {
public:
    virtual ~IContentsHost() = default;
    virtual void EnterLobby() = 0;
    virtual void LaunchTrainer(int mode) = 0;
    virtual void LaunchAI(int mode) = 0;
    virtual void LaunchDeckEditor() = 0;
    // Swap to view `index`, releasing the current one when `release` is set.
    virtual void Swap(int index, int release) = 0;
    virtual void ToggleLogViewer() = 0;
    // Opens the web page of a page key in the browser; false on failure.
    // By default the page from the web servers (OpenWebPage).
    virtual bool OpenPage(const std::string& key);
};

// The page is "Contents.html" of the Cache folder; its "app:" links are
// the commands of the table.
class CFWContentsView : public CFWHtmlView {
public:
    using Handler = void (CFWContentsView::*)();

    // The command bound to an element name (compared exactly, case
    // included); null when the name is not in the table.
    static Handler FindButtonHandler(const std::string& name);
    // The view's dynamic-creation entry.
    static std::unique_ptr<CFWContentsView> CreateObject();

    CFWContentsView();
    ~CFWContentsView() override;
    CFWContentsView(const CFWContentsView&) = delete;
    CFWContentsView& operator=(const CFWContentsView&) = delete;

    // Not owned; null goes back to the swap manager's host.
    void SetHost(IContentsHost* host) { m_host = host; }
    IContentsHost* Host() const { return m_host; }

    // Loads the page (a miss squawks "CantFindContentsHtml").
    void OnInitialUpdate() override;
    // A click on a page element: runs its command and answers true, or
    // answers false when the name has none.
    bool OnElementCommand(const std::string& name) override;
    bool OnElementCommand(const char* name);

    // The eight commands of the page.
    void PlayCommand();
    void TrainerCommand();
    void AICommand();
    void BuildDeckCommand();
    void BuyCardsCommand();
    void TradingCommand();
    void HelpCommand();
    void BackCommand();

    // Enter and Escape on the page.
    void OnEnterKey() override { PlayCommand(); }
    void OnEscapeKey() override { BackCommand(); }

    // The window is disabled while an entry into the lobby runs (and pumps
    // messages).
    bool IsEnabled() const { return isEnabled(); }

private:
    IContentsHost* Shell(const char* command);
    void OpenPage(const char* key);

    IContentsHost* m_host = nullptr;
    std::unique_ptr<IContentsHost> m_managerHost;
};
