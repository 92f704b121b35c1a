/*
 * Checks how the contents page turns button names and keys into calls on its host. Each test that
 * clicks gives a view a recording Host, sends commands through OnElementCommand or the key
 * handlers, and compares the recorded strings with the calls expected. The name lookup is also
 * tested by itself, once with results gathered during static initialisation. The host must be set,
 * and its view pointer filled in, before a play command, because EnterLobby calls back into the
 * view.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/settings.h"
#include "platform/message_box.h"
#include "shell/contents_view.h"

namespace {

struct Host : IContentsHost {
    std::vector<std::string> calls;
    bool pageOpens = true;
    CFWContentsView* view = nullptr;
    // Starts true so that the play test can only see false if EnterLobby ran and found the view
    // disabled.
    bool enabledDuringEntry = true;

    void EnterLobby() override {
        calls.push_back("EnterLobby");
        // The entry pumps messages: a second click arrives meanwhile.
        enabledDuringEntry = view->IsEnabled();
        // The nested command must be held off by the view; if it were let through, EnterLobby
        // would call itself without end.
        view->OnElementCommand("btnPlay");
    }
    void LaunchTrainer(int mode) override { calls.push_back("Trainer" + std::to_string(mode)); }
    void LaunchAI(int mode) override { calls.push_back("AI" + std::to_string(mode)); }
    void LaunchDeckEditor() override { calls.push_back("DeckEditor"); }
    void Swap(int index, int release) override {
        // The two numbers are joined without a separator, so Swap(1, 1) is recorded as "Swap11".
        calls.push_back("Swap" + std::to_string(index) + std::to_string(release));
    }
    void ToggleLogViewer() override { calls.push_back("ToggleLogViewer"); }
    bool OpenPage(const std::string& key) override {
        calls.push_back("Page " + key);
        return pageOpens;
    }
};

// Read while this file's statics are made, in no fixed order with the
// view's own.
const std::vector<std::pair<std::string, CFWContentsView::Handler>> g_readAtStart = [] {
    std::vector<std::pair<std::string, CFWContentsView::Handler>> seen;
    for (const char* name : {"btnBuildDeck", "btnTrainer", "btnAI", "btnPlay", "btnBuyCards",
                             "btnTrading", "btnHelp", "btnBack"})
        seen.emplace_back(name, CFWContentsView::FindButtonHandler(name));
    return seen;
}();

} // namespace

TEST(ContentsView, TheTableIsWholeWhenReadFromAnotherFilesStatics) {
    const std::vector<std::pair<std::string, CFWContentsView::Handler>> expected = {
        {"btnBuildDeck", &CFWContentsView::BuildDeckCommand},
        {"btnTrainer", &CFWContentsView::TrainerCommand},
        {"btnAI", &CFWContentsView::AICommand},
        {"btnPlay", &CFWContentsView::PlayCommand},
        {"btnBuyCards", &CFWContentsView::BuyCardsCommand},
        {"btnTrading", &CFWContentsView::TradingCommand},
        {"btnHelp", &CFWContentsView::HelpCommand},
        {"btnBack", &CFWContentsView::BackCommand},
    };
    // Compares names and member pointers in order, so a lookup that came too early and gave null
    // would fail here.
    EXPECT_EQ(g_readAtStart, expected);
}

TEST(ContentsView, EveryButtonRunsItsCommand) {
    const std::pair<const char*, const char*> rows[] = {
        {"btnBuildDeck", "DeckEditor"},
        {"btnTrainer", "Trainer1"},
        {"btnAI", "AI1"},
        {"btnPlay", "EnterLobby"},
        {"btnBuyCards", "Page BuyCards"},
        {"btnTrading", "Page Trading"},
        {"btnHelp", "Page HelpContents"},
        {"btnBack", "Swap11"},
    };
    for (const auto& [name, call] : rows) {
        // A new view and host for each row keep the calls of one button out of the next row's
        // comparison.
        auto view = CFWContentsView::CreateObject();
        Host host;
        host.view = view.get();
        view->SetHost(&host);
        EXPECT_NE(CFWContentsView::FindButtonHandler(name), nullptr) << name;
        EXPECT_TRUE(view->OnElementCommand(name)) << name;
        // The whole list is compared, so an extra call fails too; for btnPlay this also covers the
        // second click made inside EnterLobby.
        EXPECT_EQ(host.calls, std::vector<std::string>{call}) << name;
    }
}

TEST(ContentsView, OtherNamesAreNotHandled) {
    CFWContentsView view;
    Host host;
    host.view = &view;
    view.SetHost(&host);
    // Names must match exactly: a change of case or a trailing space is enough to miss.
    for (const char* name : {"btnplay", "BTNBACK", "btnPlay ", "", "btnLobby"}) {
        EXPECT_EQ(CFWContentsView::FindButtonHandler(name), nullptr) << name;
        EXPECT_FALSE(view.OnElementCommand(name)) << name;
    }
    EXPECT_FALSE(view.OnElementCommand(nullptr));
    EXPECT_TRUE(host.calls.empty());
}

TEST(ContentsView, PlayRunsOnceWhileAnEntryIsUnderWay) {
    CFWContentsView view;
    Host host;
    host.view = &view;
    view.SetHost(&host);
    view.OnEnterKey();
    EXPECT_EQ(host.calls, std::vector<std::string>{"EnterLobby"});
    EXPECT_FALSE(host.enabledDuringEntry);
    EXPECT_TRUE(view.IsEnabled());
    view.OnEscapeKey();
    // Only the last entry is compared, as "EnterLobby" is still in the list.
    EXPECT_EQ(host.calls.back(), "Swap11");
}

TEST(ContentsView, TrainerLogViewerSettingAndBrowserFailure) {
    CFWContentsView view;
    Host host;
    host.view = &view;
    view.SetHost(&host);
    // The same view follows the setting from click to click: with "yes" the button toggles the log
    // viewer and launches no trainer.
    SRegistry(nullptr, "Debug").WriteString("TrainerLogViewer", "yes");
    view.OnElementCommand("btnTrainer");
    SRegistry(nullptr, "Debug").WriteString("TrainerLogViewer", "");
    view.OnElementCommand("btnTrainer");
    EXPECT_EQ(host.calls, (std::vector<std::string>{"ToggleLogViewer", "Trainer1"}));

    // Emptied first so that the single box counted below comes from the failed help page.
    qvplatform::ClearShownBoxes();
    host.pageOpens = false;
    view.OnElementCommand("btnHelp");
    // Asserted, not just expected, because the next check indexes the first box.
    ASSERT_EQ(qvplatform::ShownBoxes().size(), 1u);
    EXPECT_EQ(qvplatform::ShownBoxes()[0].text,
              "Unable to launch your web browser. Please check your browser's configuration.");
}
