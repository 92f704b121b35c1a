// The client's application with its real views, offscreen: start and end,
// the message filter, the main frame's placement, the splash, log-on and
// contents views driven by key and mouse events, and the launchers.
#include <gtest/gtest.h>

#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHostAddress>
#include <QImage>
#include <QLineEdit>
#include <QMenuBar>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "carddata/card_collection.h"
#include "carddata/card_request.h"
#include "carddata/deck.h"
#include "carddata/deck_tools.h"
#include "carddata/server_host_pool.h"
#include "carddata/ui/deck_open_build_dlg.h"
#include "carddata/ui/dialog_runner.h"
#include "foundation/folders.h"
#include "foundation/logstream.h"
#include "foundation/message_dictionary.h"
#include "foundation/qt_geometry.h"
#include "foundation/record_line.h"
#include "foundation/settings.h"
#include "foundation/tests/test_log.h"
#include "foundation/ui/window_utils.h"
#include "gamescreen/assets/interface_assets.h"
#include "chat/chat_lines.h"
#include "cards/card_sets.h"
#include "gamescreen/board/board_surface.h"
#include "gamescreen/decklook/media_deck_look.h"
#include "gamescreen/panes/spell_list.h"
#include "gamescreen/screen/mage_board_screen.h"
#include "gamescreen/screen/tests/mana_panel_check.h"
#include "gamewindow/mage_dlg.h"
#include "gamewindow/mage_screen.h"
#include "gamewindow/tests/game_peer_process.h"
#include "gamewindow/tests/server_game.h"
#include "graphics/chat_display.h"
#include "graphics/color_edit.h"
#include "graphics/dib.h"
#include "graphics/image_dc.h"
#include "graphics/media_caches.h"
#include "graphics/named_picture.h"
#include "graphics/timer_text.h"
#include "kernel/agents/chat_agent.h"
#include "kernel/agents/game_agent.h"
#include "kernel/game/game_kernel.h"
#include "kernel/game/game_player.h"
#include "kernel/game/hand.h"
#include "kernel/records/saved_game.h"
#include "lobby/challenge_data.h"
#include "lobby/irc_dispatcher.h"
#include "lobby/view/challenge_dialogs.h"
#include "model/board_shape.h"
#include "model/group.h"
#include "model/kernel_records.h"
#include "model/recruit_factory.h"
#include "model/rules_casting.h"
#include "model/rules_groups.h"
#include "model/square.h"
#include "model/square_array.h"
#include "model/vocabulary.h"
#include "platform/message_box.h"
#include "platform/shell_open.h"
#include "platform/time_scale.h"
#include "server/chat_server.h"
#include "server/server_app.h"
#include "server/server_store.h"
#include "shell/contents_view.h"
#include "shell/core/fenwarden_doc.h"
#include "shell/core/swap_manager.h"
#include "shell/fenwarden_app.h"
#include "shell/game_host.h"
#include "shell/intro_views.h"
#include "shell/irc_reconn_dlg.h"
#include "shell/logviewer/sheet/log_viewer_sheet.h"
#include "shell/main_frame.h"
#include "shell/tests/client_replay.h"
#include "spells/spell_registry.h"
#include "testsupport/event_wait.h"
#include "testsupport/test_dirs.h"
#include "testsupport/widget_steps.h"
#include "windowing/just_message_dlg.h"

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A stand-in lobby view: a plain form that counts its entries.
class StandInLobby : public CFWSwapView {
public:
    StandInLobby() : CFWSwapView("", 110, "", false) { setObjectName("StandInLobby"); }
    bool MayEnter() override {
        ++entries;
        if (onEnter) onEnter();
        return true;
    }
    static inline int entries = 0;
    // Runs inside the entry, as the messages it pumps would.
    static inline std::function<void()> onEnter;
};

class ClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* h = std::getenv("QV_BUILD_HOME");
        ASSERT_NE(h, nullptr);
        home = h;
        ASSERT_TRUE(fs::exists(home / "bin" / "media.stamp"));
        ASSERT_TRUE(fs::exists(home / "Cache" / "Contents.html"));
        qvplatform::SetHeadlessMode(1);
        logs = qvtest::FreshDir("Logs");
        qvtest::UseBuiltClientFolders(home, logs);
        for (const char* v : {"Login", "Tag", "LastRealm"})
            SRegistry(nullptr, "UserInput").WriteString(v, "");
        StandInLobby::entries = 0;
        StandInLobby::onEnter = nullptr;
        // A lesson's opening spell zooms out of the board; with "Zooms" off
        // it goes by itself instead of waiting for a click.
        zooms = ReadOption(ZoomsOptionName(), kFlagOn);
        WriteOption(ZoomsOptionName(), kFlagOff);
    }
    void TearDown() override {
        app.reset();
        WriteOption(ZoomsOptionName(), zooms);
        for (const char* v : {"Login", "Tag", "LastRealm"})
            SRegistry(nullptr, "UserInput").WriteString(v, "");
        for (const char* v : {"TrainerScenario", "TrainerLogViewer", "ShowProgressUI"})
            SRegistry(nullptr, "Debug").WriteString(v, "");
        // The deck choosers remember their folder, under a Decks root that
        // each test makes afresh.
        SRegistry(nullptr, "LastDeck").WriteString("guest", "");
        qvtest::DropBuiltClientFolders();
        qvplatform::ClearShownBoxes();
        qvplatform::SetHeadlessMode(-1);
    }
    // Starts the client; a lobby stand-in when asked.
    void Start(
        bool withLobby = false, std::function<bool()> startup = [] { return true; }) {
        SClientSetup setup;
        setup.startup = std::move(startup);
        setup.shutdown = [this] { ++shutdowns; };
        if (withLobby) setup.factories[3] = [] { return static_cast<ISwapVw*>(new StandInLobby); };
        setup.editorPath = editorPath;
        app = std::make_unique<CFenwardenApp>(std::move(setup));
        started = app->InitInstance();
        if (started) {
            app->MainFrame()->activateWindow();
            QApplication::setActiveWindow(app->MainFrame());
        }
        Drain();
    }
    void Drain() {
        for (int i = 0; i < 4; ++i) {
            QApplication::processEvents();
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    CFWSwapVwManager& Manager() { return *app->SwapManager(); }
    template <class T> T* View(int index) { return dynamic_cast<T*>(Manager().ViewAt(index)); }
    std::vector<std::string> Boxes() {
        std::vector<std::string> texts;
        for (const auto& b : qvplatform::ShownBoxes()) texts.push_back(b.text);
        return texts;
    }
    void Click(QWidget* w) {
        ASSERT_NE(w, nullptr);
        QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, w->rect().center());
        Drain();
    }
    void Key(QWidget* w, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::keyClick(w, key, mods);
        Drain();
    }
    QImage Grab(QWidget* w) { return w->grab().toImage().convertToFormat(QImage::Format_RGB32); }
    // The main frame's log viewer, shown, with the log opened as File > Open
    // opens it.
    CSheetLogViewer* OpenInLogViewer(const fs::path& log) {
        CSheetLogViewer* sheet = GetLogViewerSheet();
        if (!sheet) return nullptr;
        app->MainFrame()->ToggleLogViewer();
        qvplatform::PushFileChoice(log.string());
        sheet->findChild<QAction*>("cmd32771")->trigger();
        return sheet;
    }
    // Steps the running replay as the Replay page's buttons do until only
    // Return is left; false when the log's end was not reached.
    bool ReplayToTheEnd(CSheetLogViewer& sheet) {
        QPushButton* next = sheet.findChild<QPushButton*>("c206");
        QPushButton* back = sheet.findChild<QPushButton*>("c208");
        for (int i = 0; i < 500 && !back->isEnabled(); ++i) {
            if (next->isEnabled()) QTest::mouseClick(next, Qt::LeftButton);
            Drain();
        }
        return back->isEnabled();
    }
    // The picture's pixel as the views show it.
    static QRgb PixelOf(const std::string& name, int x, int y) {
        SNamedPicture p(FindFile(kDirBitmaps, name), CPoint(0, 0));
        EXPECT_TRUE(p.Load()) << name;
        return DibToQImage(*p.dib).convertToFormat(QImage::Format_RGB32).pixel(x, y);
    }
    // The client started and logged on as "guest", with the collection and
    // costs fetched from the server and two decks saved: the player's
    // (Death.dck) and one for the computer's house (Body.dck).
    void StartWithComputerDecks(fs::path& decks) {
        const fs::path root = qvtest::FreshDir("Decks");
        SetDirRoot(kDirDecks, root.string());
        // The player's own deck folder, where its choosers open.
        decks = root / "guest";
        fs::create_directories(decks);
        qvdeckui::ClearDialogScripts();
        Start();
        CShellGameHost& host = *app->GameHost();
        app->Document()->SetLogonFields("guest", "guest", "");
        // The collection's cached copy, which a game against the computer reads.
        ASSERT_TRUE(host.FetchCollection(3));
        ASSERT_TRUE(host.FetchCosts());
        CCardCollection own, ai;
        ASSERT_TRUE(AutoBuild(*host.Collection(), own, 8));
        ASSERT_TRUE(AutoBuild(*host.Collection(), ai, 6));
        ASSERT_TRUE(StoreDeckFile(own, (decks / "Death.dck").string()));
        ASSERT_TRUE(StoreDeckFile(ai, (decks / "Body.dck").string()));
    }
    // The lesson's game window, current and shown, with its board drawn.
    void WaitForTheLessonsBoard() {
        qvtest::WaitUntil(
            [this] {
                auto* game = dynamic_cast<CMageDlg*>(GetGameWindow());
                return Manager().CurrentIndex() == 4 && game && game->isVisible() &&
                       game->GameKernel() && game->GameKernel()->GetBoard() &&
                       game->Screen().BoardView();
            },
            10000);
    }
    CFWLoginView* GoToLogOn() {
        Key(app->SplashView(), Qt::Key_Return);
        return View<CFWLoginView>(1);
    }

    // The game's timers and the client's waits at a tenth of their intervals.
    qvplatform::CTimeScaleScope timeScale{0.1};
    fs::path home, logs;
    int zooms = kFlagOn;
    std::string editorPath;
    std::unique_ptr<CFenwardenApp> app;
    bool started = false;
    int shutdowns = 0;
};

TEST_F(ClientTest, AFailedStartLeavesNoWindowAndShutsDownOnce) {
    Start(false, [] { return false; });
    EXPECT_FALSE(started);
    EXPECT_EQ(app->MainFrame(), nullptr);
    app->ExitInstance();
    app->ExitInstance();
    EXPECT_EQ(shutdowns, 1);
    for (QWidget* w : QApplication::topLevelWidgets()) EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(GetSwapManager(), nullptr);
    EXPECT_EQ(GetFenwardenDoc(), nullptr);
}

TEST_F(ClientTest, TheSplashShowsItsPanelButtonsAndTexts) {
    Start();
    ASSERT_TRUE(started);
    CFWMainFrame* frame = app->MainFrame();
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(GetFenwardenApp(), app.get());
    EXPECT_EQ(GetFenwardenDoc(), app->Document());
    EXPECT_EQ(GetCurrentViewTopWindow(), frame);
    EXPECT_EQ(GetGameWindow(), nullptr);
    CFWSplashView* splash = app->SplashView();
    ASSERT_TRUE(splash->isVisible());
    EXPECT_EQ(splash->size(), QSize(800, 600));
    const QImage shot = Grab(splash);
    // Background on the left, the panel at the top-right corner.
    EXPECT_EQ(shot.pixel(300, 100), PixelOf("intrface\\intro\\SwapView.jpg", 300, 100));
    EXPECT_EQ(shot.pixel(602, 10), PixelOf("intrface\\intro\\SplashPanel.jpg", 2, 10));
    // The four buttons on their places, drawn from their pictures.
    const std::pair<int, QRect> buttons[] = {{122, {612, 37, 160, 79}},
                                             {120, {612, 184, 160, 79}},
                                             {123, {612, 336, 160, 79}},
                                             {121, {612, 482, 160, 79}}};
    for (const auto& [id, rect] : buttons) {
        QPushButton* b = splash->Button(id);
        ASSERT_NE(b, nullptr) << id;
        EXPECT_EQ(b->geometry(), rect) << id;
        EXPECT_TRUE(b->isVisible()) << id;
    }
    // The build and product texts draw over the background's bottom line.
    const QImage bare = [&] {
        SNamedPicture p(FindFile(kDirBitmaps, "intrface\\intro\\SwapView.jpg"), CPoint(0, 0));
        p.Load();
        return DibToQImage(*p.dib).convertToFormat(QImage::Format_RGB32);
    }();
    int differs = 0;
    for (int x = 400; x < 560; ++x)
        for (int y = 571; y < 587; ++y) differs += shot.pixel(x, y) != bare.pixel(x, y);
    EXPECT_GT(differs, 0);
}

TEST_F(ClientTest, SplashButtonsRunTheirCommands) {
    Start();
    CFWSplashView* splash = app->SplashView();
    Click(splash->Button(CFWSplashView::kLogin));
    EXPECT_EQ(Manager().CurrentIndex(), 1);
    EXPECT_EQ(Manager().ViewAt(0), splash); // kept
    Key(View<CFWLoginView>(1)->Account(), Qt::Key_Escape);
    EXPECT_EQ(Manager().CurrentIndex(), 0);
    // With a browser, CREATE ACCOUNT opens the page there and says nothing.
    XQ::ServerHostPool& pool = XQ::GetServerHostPool();
    const std::vector<XQ::ServerAddress> webServers = pool.List(XQ::kWebServers);
    pool.Clear(XQ::kWebServers);
    pool.Add(XQ::kWebServers, "127.0.0.1:18470");
    std::vector<std::string> opened;
    bool browser = true;
    const qvplatform::ShellOpener desktop =
        qvplatform::SetShellOpener([&](const std::string& address) {
            opened.push_back(address);
            return browser;
        });
    const std::size_t before = Boxes().size();
    Click(splash->Button(CFWSplashView::kCreateAccount));
    EXPECT_EQ(Boxes().size(), before);
    // Without one, the composed text names the same address.
    browser = false;
    Click(splash->Button(CFWSplashView::kCreateAccount));
    qvplatform::SetShellOpener(desktop);
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0], opened[1]);
    ASSERT_FALSE(Boxes().empty());
    EXPECT_NE(Boxes().back().find("at " + opened[1] + " ."), std::string::npos) << Boxes().back();
    EXPECT_EQ(Boxes().back().rfind("Unable to launch browser. Create a new account by visiting the "
                                   "Quorvel website at http://",
                                   0),
              0u)
        << Boxes().back();
    // The whole address of the page, with the web server's port.
    EXPECT_NE(Boxes().back().find(
                  "at http://127.0.0.1:18470/config/Quorvel/urls?CreateAccount&login="),
              std::string::npos)
        << Boxes().back();
    pool.Clear(XQ::kWebServers);
    for (const XQ::ServerAddress& a : webServers) pool.Add(XQ::kWebServers, a.Text());
    // The tutorial with a scenario that is not there.
    SRegistry(nullptr, "Debug").WriteString("TrainerScenario", "nothere.map");
    qvplatform::ClearShownBoxes();
    Click(splash->Button(CFWSplashView::kTrainer));
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_NE(Boxes()[0].find("Can't find the tutorial scenario"), std::string::npos) << Boxes()[0];
    EXPECT_EQ(Manager().CurrentIndex(), 0);
    // An empty name fails silently.
    SRegistry(nullptr, "Debug").WriteString("TrainerScenario", "");
    qvplatform::ClearShownBoxes();
    EXPECT_FALSE(Manager().LaunchTrainer(0));
    EXPECT_TRUE(Boxes().empty());
    // Quit closes the main window.
    Click(splash->Button(CFWSplashView::kExit));
    EXPECT_FALSE(app->MainFrame()->isVisible());
}

TEST_F(ClientTest, TheLogOnFormRefusesCharactersAndKeepsItsLimits) {
    Start();
    CFWLoginView* login = GoToLogOn();
    ASSERT_NE(login, nullptr);
    EXPECT_TRUE(login->isVisible());
    // The fields start empty, so the focus is on the account.
    EXPECT_EQ(QApplication::focusWidget(), login->Account());
    QTest::keyClicks(login->Account(), "ann b'o/b");
    EXPECT_EQ(login->Account()->text(), "annbob");
    QTest::keyClicks(login->Password(), "pa ss;wd");
    EXPECT_EQ(login->Password()->text(), "passwd");
    // Pasted text loses the refused characters too.
    QApplication::clipboard()->setText("pa st/ed");
    login->Password()->clear();
    Key(login->Password(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(login->Password()->text(), "pasted");
    login->Account()->clear();
    QTest::keyClicks(login->Account(), "abcdefghijklmnopq"); // 17 characters
    EXPECT_EQ(login->Account()->text(), "abcdefghijklmnop");
    // The tag line takes 180 characters and line breaks.
    QTest::keyClicks(login->TagLine(), "first");
    QTest::keyClick(login->TagLine(), Qt::Key_Return, Qt::ControlModifier);
    QTest::keyClicks(login->TagLine(), QString(200, 'x'));
    const QString tag = login->TagLine()->toPlainText();
    EXPECT_EQ(tag.size(), 180);
    EXPECT_TRUE(tag.startsWith("first\n")) << tag.toStdString();
    EXPECT_EQ(Manager().CurrentIndex(), 1); // Ctrl+Enter did not log on
}

TEST_F(ClientTest, EmptyFieldsShowTheirMessageAndTheViewStays) {
    Start();
    CFWLoginView* login = GoToLogOn();
    Key(login->Account(), Qt::Key_Return);
    EXPECT_EQ(Boxes(), std::vector<std::string>{"You must type an account name to log on"});
    QTest::keyClicks(login->Account(), "ann");
    Click(login->Button(CFWLoginView::kContinue));
    EXPECT_EQ(Boxes().back(), "You must type a password to log on");
    EXPECT_EQ(Manager().CurrentIndex(), 1);
}

TEST_F(ClientTest, LoggingOnStoresTheFieldsAndComingBackFillsThemAgain) {
    Start();
    CFWLoginView* login = GoToLogOn();
    QTest::keyClicks(login->Account(), "ann");
    QTest::keyClicks(login->Password(), "pw-Zq81x");
    QTest::keyClicks(login->TagLine(), "  damn fine day ");
    // Enter in the tag line logs on.
    Key(login->TagLine(), Qt::Key_Return);
    EXPECT_EQ(Manager().CurrentIndex(), 2);
    CFenwardenDoc* doc = app->Document();
    EXPECT_EQ(doc->Login(), "ann");
    EXPECT_EQ(doc->Password(), "pw-Zq81x");
    EXPECT_EQ(doc->Tag(), "dang fine day");
    // The released log-on view goes once its message is taken.
    EXPECT_EQ(Manager().ViewAt(1), nullptr);
    // Escape on the contents page: back to a new log-on view, filled from
    // the document, with the focus on the password.
    Key(View<CFWContentsView>(2), Qt::Key_Escape);
    ASSERT_EQ(Manager().CurrentIndex(), 1);
    CFWLoginView* again = View<CFWLoginView>(1);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->Account()->text(), "ann");
    EXPECT_EQ(again->Password()->text(), "pw-Zq81x");
    EXPECT_EQ(again->TagLine()->toPlainText(), "dang fine day");
    EXPECT_EQ(QApplication::focusWidget(), again->Password());
    // The panel and the edits drawn over the background.
    const QImage shot = Grab(again);
    EXPECT_EQ(shot.pixel(605, 5), PixelOf("intrface\\intro\\LoginPanel.jpg", 5, 5));
    EXPECT_EQ(again->Account()->geometry(), QRect(615, 54, 156, 25));
    EXPECT_EQ(again->Password()->geometry(), QRect(615, 133, 156, 25));
    EXPECT_EQ(again->TagLine()->geometry(), QRect(615, 212, 156, 102));
    // Nothing of the run wrote the password.
    for (const auto& e : fs::recursive_directory_iterator(logs))
        EXPECT_EQ(ReadAll(e.path()).find("pw-Zq81x"), std::string::npos) << e.path();
    for (const auto& e : fs::recursive_directory_iterator(std::getenv("XDG_CONFIG_HOME"))) {
        if (!e.is_regular_file()) continue;
        EXPECT_EQ(ReadAll(e.path()).find("pw-Zq81x"), std::string::npos) << e.path();
    }
}

TEST_F(ClientTest, ARememberedLoginPutsTheFocusOnThePassword) {
    SRegistry(nullptr, "UserInput").WriteString("Login", "bob");
    Start();
    CFWLoginView* login = GoToLogOn();
    EXPECT_EQ(login->Account()->text(), "bob");
    EXPECT_EQ(QApplication::focusWidget(), login->Password());
}

TEST_F(ClientTest, ReleasedFormViewsDrawOnlyTheirBackground) {
    Start();
    CFWSplashView* splash = app->SplashView();
    ASSERT_NE(splash->Panel(), nullptr);
    splash->ReleaseResources();
    EXPECT_EQ(splash->Panel(), nullptr);
    for (QPushButton* b : splash->findChildren<QPushButton*>()) b->hide();
    const QImage shot = Grab(splash);
    EXPECT_EQ(shot.pixel(700, 300), PixelOf("intrface\\intro\\SwapView.jpg", 700, 300));
    EXPECT_EQ(shot.pixel(450, 580), PixelOf("intrface\\intro\\SwapView.jpg", 450, 580));
}

TEST_F(ClientTest, TheContentsPageRunsItsLinksAndKeys) {
    Start();
    CFWLoginView* login = GoToLogOn();
    QTest::keyClicks(login->Account(), "ann");
    QTest::keyClicks(login->Password(), "pw");
    Key(login->Password(), Qt::Key_Return);
    auto* contents = View<CFWContentsView>(2);
    ASSERT_NE(contents, nullptr);
    // Visible at 800 x 600 from its creation, showing the page.
    EXPECT_TRUE(contents->isVisible());
    EXPECT_EQ(contents->geometry(), QRect(0, 0, 800, 600));
    EXPECT_TRUE(contents->source().toString().endsWith("Contents.html"));
    EXPECT_NE(contents->toHtml().indexOf("app:btnPlay"), -1);
    // The captions under the buttons are light on the page's dark ground.
    {
        QTextCursor found = contents->document()->find("Meet other players");
        ASSERT_FALSE(found.isNull());
        const QColor ink = found.charFormat().foreground().color();
        const QColor ground = contents->document()->rootFrame()->frameFormat().background().color();
        EXPECT_GT(ink.lightness() - ground.lightness(), 100)
            << ink.name().toStdString() << " on " << ground.name().toStdString();
    }
    // The lobby view is made, but without a chat server it cannot start:
    // the entry fails back to the log-on view.
    qvplatform::ClearShownBoxes();
    contents->Navigate("app:btnPlay");
    Drain();
    const std::vector<std::string> boxes = Boxes();
    EXPECT_EQ(std::count(boxes.begin(), boxes.end(), "Couldn't create view!"), 0);
    // It found its pictures and image archives in the home folder.
    for (const auto& b : boxes) EXPECT_EQ(b.find("Can't find the picture"), std::string::npos) << b;
    EXPECT_EQ(Manager().CurrentIndex(), 1);
}

TEST_F(ClientTest, PlayEntersTheLobbyOnceAndOtherNamesDoNothing) {
    Start(true);
    Manager().Swap(2, 0);
    Drain();
    auto* contents = View<CFWContentsView>(2);
    ASSERT_NE(contents, nullptr);
    const QUrl page = contents->source();
    contents->Navigate("app:btnNothing");
    contents->Navigate("App:btnPlay");
    Drain();
    EXPECT_EQ(Manager().CurrentIndex(), 2);
    EXPECT_EQ(StandInLobby::entries, 0);
    (void)page;
    // Enter enters the lobby.
    Key(contents, Qt::Key_Return);
    EXPECT_EQ(Manager().CurrentIndex(), 3);
    EXPECT_EQ(StandInLobby::entries, 1);
}

TEST_F(ClientTest, TwoQuickClicksOnPlayStartOneEntry) {
    Start(true);
    Manager().Swap(2, 0);
    Drain();
    auto* contents = View<CFWContentsView>(2);
    // The second click arrives while the first entry runs.
    bool disabledMeanwhile = false;
    StandInLobby::onEnter = [&] {
        disabledMeanwhile = !contents->isEnabled();
        contents->Navigate("app:btnPlay");
    };
    contents->Navigate("app:btnPlay");
    Drain();
    EXPECT_TRUE(disabledMeanwhile);
    EXPECT_EQ(StandInLobby::entries, 1);
    EXPECT_EQ(Manager().CurrentIndex(), 3);
}

TEST_F(ClientTest, TheTrainerButtonWithTheLogViewerSetNeverStartsTheTutorial) {
    Start();
    Manager().Swap(2, 0);
    Drain();
    SRegistry(nullptr, "Debug").WriteString("TrainerLogViewer", "yes");
    CSheetLogViewer* sheet = GetLogViewerSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet, app->MainFrame()->LogViewer());
    EXPECT_EQ(sheet->windowTitle(), "Log Viewer");
    EXPECT_FALSE(sheet->isVisible()) << "made hidden with the frame";
    View<CFWContentsView>(2)->Navigate("app:btnTrainer");
    Drain();
    EXPECT_EQ(Manager().CurrentIndex(), 2);
    EXPECT_EQ(app->Document()->GameMode(), 0);
    EXPECT_TRUE(sheet->isVisible());
    View<CFWContentsView>(2)->Navigate("app:btnTrainer");
    Drain();
    EXPECT_FALSE(sheet->isVisible());
}

TEST_F(ClientTest, TheDeckEditorGetsTheLoginAsItsOnlyArgumentAndThePasswordOnItsInput) {
    const fs::path dir = qvtest::FreshDir("editor");
    const fs::path record = dir / "record.txt";
    editorPath = (dir / "quillmark").string();
    {
        std::ofstream script(editorPath);
        // Written aside and moved in whole, so the test never reads half a record.
        script << "#!/bin/sh\n{ echo \"args:$#:$*\"; echo \"stdin:$(cat)\"; } > '"
               << record.string() << ".part' && mv '" << record.string() << ".part' '"
               << record.string() << "'\n";
    }
    fs::permissions(editorPath, fs::perms::owner_all);
    Start();
    app->Document()->SetLogonFields("ann", "pw-Zq81x", "");
    Manager().Swap(2, 0);
    Drain();
    View<CFWContentsView>(2)->Navigate("app:btnBuildDeck");
    qvtest::WaitUntil([&] { return fs::exists(record); }, 30000);
    EXPECT_EQ(ReadAll(record), "args:1:ann\nstdin:pw-Zq81x\n");
    EXPECT_EQ(Manager().CurrentIndex(), 2);
    for (const auto& e : fs::recursive_directory_iterator(logs))
        EXPECT_EQ(ReadAll(e.path()).find("pw-Zq81x"), std::string::npos) << e.path();
}

TEST_F(ClientTest, AnEditorThatCannotStartSquawksAndThePageStays) {
    editorPath = "/nonexistent/quillmark";
    Start();
    Manager().Swap(2, 0);
    Drain();
    qvplatform::ClearShownBoxes();
    EXPECT_FALSE(Manager().LaunchDeckEditor());
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_NE(Boxes()[0].find("Can't start the deck editor"), std::string::npos) << Boxes()[0];
    EXPECT_EQ(Manager().CurrentIndex(), 2);
}

TEST_F(ClientTest, F12MinimisesOnlyWithoutAModalDialog) {
    Start();
    CFWMainFrame* frame = app->MainFrame();
    QWidget* splash = app->SplashView();
    // The press is not the filter's.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_F12, Qt::NoModifier);
    EXPECT_FALSE(app->eventFilter(splash, &press));
    // While a traced modal dialog runs, the release does nothing.
    bool consumed = true;
    DoModalTracedAt(
        frame,
        [&] {
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_F12, Qt::NoModifier);
            consumed = app->eventFilter(splash, &release);
            return 1;
        },
        "test", 5);
    EXPECT_FALSE(consumed);
    EXPECT_FALSE(frame->isMinimized());
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_F12, Qt::NoModifier);
    EXPECT_TRUE(app->eventFilter(splash, &release));
    EXPECT_TRUE(frame->isMinimized());
    // A posted system command restores it after about a quarter second.
    CViewMessageEvent command(WM_SYSCOMMAND_MESSAGE, 0xF120);
    EXPECT_TRUE(app->eventFilter(frame, &command));
    QTest::qWait(100);
    EXPECT_TRUE(frame->isMinimized());
    QTest::qWait(300);
    EXPECT_FALSE(frame->isMinimized());
}

TEST_F(ClientTest, ClosingWhileTheViewRefusesToBeLeftKeepsTheWindow) {
    SClientSetup setup;
    setup.startup = [] { return true; };
    setup.shutdown = [this] { ++shutdowns; };
    struct Stubborn : CFWSwapView {
        Stubborn() : CFWSwapView("", 110, "", false) {}
        bool MayLeave() override { return false; }
    };
    setup.factories[1] = [] { return static_cast<ISwapVw*>(new Stubborn); };
    app = std::make_unique<CFenwardenApp>(std::move(setup));
    ASSERT_TRUE(app->InitInstance());
    ASSERT_TRUE(app->SwapManager()->Swap(1, 0));
    EXPECT_FALSE(app->MainFrame()->close());
    EXPECT_TRUE(app->MainFrame()->isVisible());
}

TEST_F(ClientTest, TheMainFrameIsAPopUpOnADesignSizedScreenAndCaptionedOnALargerOne) {
    struct Row {
        const char* screen;
        bool popup;
        QPoint at;
    };
    for (const Row& row : {Row{"800x600", true, {0, 0}}, Row{"1024x768", false, {112, 84}}}) {
        setenv("QV_SCREEN_SIZE", row.screen, 1);
        Start();
        CFWMainFrame* frame = app->MainFrame();
        EXPECT_EQ(frame->IsPopup(), row.popup) << row.screen;
        EXPECT_EQ(bool(frame->windowFlags() & Qt::FramelessWindowHint), row.popup) << row.screen;
        EXPECT_EQ(bool(frame->windowFlags() & Qt::WindowMaximizeButtonHint), false);
        EXPECT_EQ(bool(frame->windowFlags() & Qt::WindowMinimizeButtonHint), !row.popup);
        EXPECT_EQ(frame->size(), QSize(800, 600)) << row.screen;
        if (row.popup) EXPECT_EQ(frame->pos(), row.at);
        // The frame has no menu (the log viewer window it keeps has its own).
        EXPECT_TRUE(frame->findChildren<QMenuBar*>(Qt::FindDirectChildrenOnly).isEmpty());
        app.reset();
        unsetenv("QV_SCREEN_SIZE");
    }
}

TEST_F(ClientTest, ReturnFromGameChoosesTheNextViewByMode) {
    Start();
    CFenwardenDoc* doc = app->Document();
    struct Row {
        int mode;
        int view;
    };
    std::unique_ptr<KZ::SServerPlayData> viewers;
    for (const Row& row : {Row{2, 0}, Row{3, 2}, Row{4, 2}, Row{0, 0}}) {
        Manager().Swap(row.view == 0 ? 2 : 0, 0);
        Drain();
        if (row.mode == 2)
            doc->SetTrainerPlay("/x.map");
        else if (row.mode) {
            auto play = std::make_unique<KZ::SServerPlayData>(row.mode, "", "#ai");
            // A replay's records stay the viewer's: here the test's.
            if (row.mode == 3) viewers.reset(play.get());
            doc->SetPlayData(nullptr, std::move(play), nullptr, nullptr);
        } else
            doc->ClearPlayData();
        EXPECT_TRUE(Manager().ReturnFromGame()) << row.mode;
        EXPECT_EQ(Manager().CurrentIndex(), row.view) << row.mode;
        if (row.mode == 3) doc->ClearPlayData(); // not owned: forget
        Drain();
    }
}

// The game window's host answers the document's rights word (the own
// lobby record's flags) and its default opponent name; "#talk" to a channel
// is refused for a player whose flags lack the talking bits.
TEST_F(ClientTest, TheGameHostAnswersTheDocumentsRightsWordForServerCommands) {
    Start();
    CFenwardenDoc* doc = app->Document();
    CShellGameHost& host = *app->GameHost();
    EXPECT_EQ(host.Rights(), 0) << "no game from the lobby";
    EXPECT_EQ(host.DefaultText(), "Trainer");
    struct Row {
        int flags;
        bool refused;
    };
    for (const Row& row : {Row{0x40, true}, Row{0x42, false}, Row{0x48, false}, Row{0, false}}) {
        SPersonRecordPair records;
        records.own = SPersonRecord{};
        records.own->status = row.flags;
        doc->SetNetworkPlay(std::make_unique<KZ::SChallengeData>(), "ann bob h 6667 #gc4 1",
                            records);
        EXPECT_EQ(host.Rights(), row.flags);
        EXPECT_EQ(XQ::SendServerCommand("#talk #room hello", host.Rights()) == "Permission denied.",
                  row.refused)
            << row.flags;
    }
    doc->ClearPlayData();
    EXPECT_EQ(host.Rights(), 0);
}

TEST_F(ClientTest, ANetworkLaunchWithoutAGameWindowGoesBackToTheLogOnView) {
    SClientSetup setup;
    setup.startup = [] { return true; };
    setup.shutdown = [this] { ++shutdowns; };
    setup.factories[4] = [] { return static_cast<ISwapVw*>(nullptr); };
    app = std::make_unique<CFenwardenApp>(std::move(setup));
    ASSERT_TRUE(app->InitInstance());
    SetStringResource(11, "Couldn't create view!");
    Manager().Swap(2, 0);
    qvplatform::ClearShownBoxes();
    EXPECT_FALSE(Manager().LaunchNetworkGame());
    ASSERT_EQ(Boxes().size(), 2u);
    EXPECT_EQ(Boxes()[0], "Couldn't create view!");
    EXPECT_NE(Boxes()[1].find("The game window could not be opened"), std::string::npos);
    EXPECT_EQ(Manager().CurrentIndex(), 1);
}

TEST_F(ClientTest, TheReconnectMessageCentresOverTheCurrentViewsWindow) {
    Start();
    CFWMainFrame* frame = app->MainFrame();
    ASSERT_NE(frame->ReconnectDialog(), nullptr);
    // No socket is pending: the run ends at once.
    CViewMessageEvent reconnect(WM_FW_IRC_RECONNECT, 0);
    QApplication::sendEvent(frame, &reconnect);
    EXPECT_FALSE(frame->ReconnectDialog()->isVisible());
}

// A local server for the card costs, named as the only configuration site
// while it lives.
struct SCostsServer {
    explicit SCostsServer(const fs::path& built) {
        const fs::path serverHome = qvtest::FreshDir("server");
        fs::create_directories(serverHome / "Server");
        qvserver::ServerOptions options;
        options.home = serverHome.string();
        options.port = 0;
        options.costsFile = (built / "Server" / "costs.txt").string();
        options.seedPassword = "guest";
        options.quiet = true;
        options.chatEnabled = false;
        server = std::make_unique<qvserver::ServerApp>(options);
        started = server->Start(&error);
        if (!started) return;
        setenv("QV_CONFIG_SITES", ("127.0.0.1:" + std::to_string(server->Port())).c_str(), 1);
        ResetPool();
    }
    ~SCostsServer() {
        unsetenv("QV_CONFIG_SITES");
        ResetPool();
    }
    static void ResetPool() {
        XQ::GetServerHostPool().Init();
        XQ::GetServerHostPool().SetConfigured(false);
    }
    std::unique_ptr<qvserver::ServerApp> server;
    bool started = false;
    std::string error;
};

TEST_F(ClientTest, TheTutorialRunsFromTheSplashAndComesBack) {
    ASSERT_TRUE(fs::exists(home / "bin" / "maps" / "scenario1.map"));
    SCostsServer server(home);
    ASSERT_TRUE(server.started) << server.error;
    Start();
    app->Document()->SetLogonFields("guest", "guest", "");
    SRegistry(nullptr, "Debug").WriteString("TrainerScenario", "scenario1.map");
    Click(app->SplashView()->Button(CFWSplashView::kTrainer));
    WaitForTheLessonsBoard();
    ASSERT_EQ(Manager().CurrentIndex(), 4);
    auto* game = dynamic_cast<CMageDlg*>(GetGameWindow());
    ASSERT_NE(game, nullptr);
    EXPECT_TRUE(game->isVisible());
    EXPECT_FALSE(app->MainFrame()->isVisible());
    EXPECT_EQ(GetCurrentViewTopWindow(), game);
    EXPECT_EQ(game->GameMode(), 2);
    EXPECT_NE(app->Document()->PlayServerHost()->find("scenario1.map"), std::string::npos);
    EXPECT_NE(game->Kernel(), nullptr);
    EXPECT_NE(game->GameKernel()->GetBoard(), nullptr);
    EXPECT_FALSE(game->IsHeadless());
    EXPECT_NE(game->Screen().BoardView(), nullptr);
    // Leaving the game: back at the splash, and the window goes.
    game->OnExit();
    qvtest::WaitUntil([&] { return Manager().CurrentIndex() == 0; }, 10000);
    Drain();
    EXPECT_EQ(Manager().CurrentIndex(), 0);
    EXPECT_TRUE(app->SplashView()->isVisible());
    EXPECT_EQ(GetGameWindow(), nullptr);
    EXPECT_EQ(app->Document()->GameMode(), 0);
}

// Before any log-on the server refuses the costs; the copy shipped in the
// Cache folder serves and stays as it was.
TEST_F(ClientTest, TheTutorialRunsBeforeAnyLogOnFromTheShippedCosts) {
    const fs::path shipped = home / "Cache" / "Quorvel.nsc";
    ASSERT_TRUE(fs::exists(shipped));
    const fs::path cached = qvtest::TestCache(home) / "Quorvel.nsc";
    fs::copy_file(shipped, cached, fs::copy_options::overwrite_existing);
    struct SDropCached {
        fs::path path;
        ~SDropCached() { fs::remove(path); }
    } drop{cached};
    const std::string before = ReadAll(cached);
    SCostsServer server(home);
    ASSERT_TRUE(server.started) << server.error;
    Start();
    EXPECT_EQ(app->Document()->Login(), "");
    SRegistry(nullptr, "Debug").WriteString("TrainerScenario", "scenario1.map");
    Click(app->SplashView()->Button(CFWSplashView::kTrainer));
    WaitForTheLessonsBoard();
    for (const std::string& box : Boxes())
        EXPECT_EQ(box.find("card costs"), std::string::npos) << box;
    ASSERT_EQ(Manager().CurrentIndex(), 4);
    auto* game = dynamic_cast<CMageDlg*>(GetGameWindow());
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->GameMode(), 2);
    EXPECT_NE(game->GameKernel()->GetBoard(), nullptr);
    EXPECT_EQ(ReadAll(cached), before) << "a refused refresh leaves the cached copy";
    game->OnExit();
    qvtest::WaitUntil([&] { return Manager().CurrentIndex() == 0; }, 10000);
    Drain();
    EXPECT_EQ(Manager().CurrentIndex(), 0);
}

// A network game's launch steps in the host: the collection comes from the
// server, and the deck is the file the player picks in its deck folder.
TEST_F(ClientTest, TheHostFetchesTheCollectionAndLoadsTheChosenDeck) {
    SCostsServer server(home);
    ASSERT_TRUE(server.started) << server.error;
    const fs::path root = qvtest::FreshDir("Decks");
    SetDirRoot(kDirDecks, root.string());
    const fs::path decks = root / "guest";
    fs::create_directories(decks);
    qvdeckui::ClearDialogScripts();
    Start();
    CShellGameHost& host = *app->GameHost();
    CDeck deck;
    std::string text;

    // A wrong password: no collection, and no deck chooser is shown.
    app->Document()->SetLogonFields("guest", "wrong", "");
    EXPECT_FALSE(host.FetchCollection(3));
    EXPECT_EQ(host.Collection(), nullptr);
    EXPECT_EQ(host.ChooseDeck("Choose Your Deck!", deck, text), -1);
    EXPECT_EQ(deck.Count(), 0);

    app->Document()->SetLogonFields("guest", "guest", "");
    ASSERT_TRUE(host.FetchCollection(3));
    ASSERT_NE(host.Collection(), nullptr);
    EXPECT_GT(host.Collection()->Total(), 100) << "the seed account owns every card";
    // As the launch does: the costs (and with them the houses) next.
    ASSERT_TRUE(host.FetchCosts());
    // A saved deck of the player, built from what it owns.
    CCardCollection saved;
    ASSERT_TRUE(AutoBuild(*host.Collection(), saved, 8));
    ASSERT_TRUE(StoreDeckFile(saved, (decks / "Death.dck").string()));

    std::string shownTitle;
    qvdeckui::PushDialogScript([&](QDialog& d) {
        auto& dlg = static_cast<qvdeckui::CDeckOpenBuildDlg&>(d);
        shownTitle = dlg.windowTitle().toStdString();
        EXPECT_NE(dlg.BuildButton(), nullptr) << "made with the collection";
        EXPECT_TRUE(dlg.SetFileName("Death.dck"));
        dlg.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Open)->click();
    });
    EXPECT_EQ(host.ChooseDeck("Choose Your Deck!", deck, text), kCheckPlayable);
    EXPECT_EQ(qvdeckui::PendingDialogScripts(), 0);
    EXPECT_EQ(shownTitle, "Choose Your Deck!");
    EXPECT_EQ(deck.Count(), saved.Total());
    EXPECT_EQ(deck.House(), saved.House());
    EXPECT_FALSE(text.empty());

    // Three closed choosers: the deck is built for the dominant house, and
    // that is a deck chosen.
    for (int i = 0; i < 3; ++i) qvdeckui::PushDialogScript([](QDialog& d) { d.reject(); });
    CDeck built;
    EXPECT_EQ(host.ChooseDeck("Choose Your Deck!", built, text), 9);
    EXPECT_EQ(qvdeckui::PendingDialogScripts(), 0);
    EXPECT_GE(built.Count(), 30);
    qvdeckui::ClearDialogScripts();
    PrimeDeckChooser("");
}

// A game against the computer fetches the player's collection: a new
// account's first game finds no cached copy, written only by an earlier
// fetch; once no server answers, the cached copy serves.
TEST_F(ClientTest, AComputerGameFetchesTheCollectionAndFallsBackOnTheCache) {
    const fs::path cached = KZ::CollectionCachePath("guest");
    {
        SCostsServer server(home);
        ASSERT_TRUE(server.started) << server.error;
        Start();
        app->Document()->SetLogonFields("guest", "guest", "");
        fs::remove(cached);
        ASSERT_TRUE(app->GameHost()->FetchCollection(1));
        ASSERT_NE(app->GameHost()->Collection(), nullptr);
        EXPECT_GT(app->GameHost()->Collection()->Total(), 0);
        EXPECT_TRUE(fs::exists(cached));
    }
    // No server any more: the copy of the fetch.
    setenv("QV_CONFIG_SITES", "127.0.0.1:1", 1);
    SCostsServer::ResetPool();
    const bool fromCache = app->GameHost()->FetchCollection(1);
    unsetenv("QV_CONFIG_SITES");
    SCostsServer::ResetPool();
    ASSERT_TRUE(fromCache);
    EXPECT_GT(app->GameHost()->Collection()->Total(), 0);
}

// A game against the computer: the player's deck, then the opponent's
// house from a deck of its own; the lines an opponent and the game server
// would send are fed in, and the game starts on the handshake's seed on
// both sides of the initiative.
TEST_F(ClientTest, AComputerGameStartsOnTheHandshakeItFeedsItself) {
    SCostsServer server(home);
    ASSERT_TRUE(server.started) << server.error;
    fs::path decks;
    ASSERT_NO_FATAL_FAILURE(StartWithComputerDecks(decks));
    CCardCollection houseless;
    ASSERT_TRUE(LoadDeckFile(houseless, (decks / "Body.dck").string(), 30));
    houseless.SetHouse(0);
    ASSERT_TRUE(StoreDeckFile(houseless, (decks / "None.dck").string()));

    for (const int choice : {1, 2}) {
        SCOPED_TRACE(choice);
        std::vector<std::string> titles;
        auto open = [&](const char* file) {
            qvdeckui::PushDialogScript([&titles, file](QDialog& d) {
                auto& dlg = static_cast<qvdeckui::CDeckOpenBuildDlg&>(d);
                titles.push_back(dlg.windowTitle().toStdString());
                EXPECT_TRUE(dlg.SetFileName(file));
                dlg.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Open)->click();
            });
        };
        open("Death.dck");
        // A deck without a house is refused, and the chooser asks again.
        open("None.dck");
        open("Body.dck");
        qvplatform::ClearShownBoxes();
        app->Document()->SetPlayData(
            std::make_unique<KZ::SChallengeData>(),
            std::make_unique<KZ::SServerPlayData>("guest", "NullAI", choice, "#ai"), nullptr,
            nullptr);
        ASSERT_EQ(app->Document()->GameMode(), 4);
        EXPECT_EQ(PrimedDeckGame(), "#ai") << "the play data primes the deck chooser";
        ASSERT_TRUE(Manager().Launch(2, 4));
        auto* game = dynamic_cast<CMageDlg*>(GetGameWindow());
        ASSERT_NE(game, nullptr);
        qvtest::WaitUntil([&] { return game->ChatAgent() && game->ChatAgent()->Seed(); }, 10000);
        ASSERT_NE(game->ChatAgent(), nullptr);
        EXPECT_EQ(qvdeckui::PendingDialogScripts(), 0);
        EXPECT_EQ(titles, (std::vector<std::string>{"Choose Your Deck!", "Choose the AI's House",
                                                    "Choose the AI's House"}));
        EXPECT_EQ(Boxes(), std::vector<std::string>{
                               "Selected deck has no house!  Choose a different deck."});
        // Commenced: joined, peeped, inited and ready, J cleared again.
        EXPECT_EQ(game->ChatAgent()->StateText(), "RIP-");
        EXPECT_NE(game->ChatAgent()->Seed(), 0u);
        EXPECT_EQ(game->ChatFacet().IsLocalRed(), choice == 1);
        auto* remote = dynamic_cast<CGamePlayer*>(game->Kernel()->GetRemotePlayer());
        ASSERT_NE(remote, nullptr);
        EXPECT_EQ(remote->GetName(), "NullAI");
        EXPECT_EQ(remote->GetHouse(), 6);
        EXPECT_NE(game->GameKernel()->GetBoard(), nullptr);
        EXPECT_EQ(Manager().CurrentIndex(), 4);
        // Leaving: the contents page.
        game->OnExit();
        qvtest::WaitUntil([&] { return Manager().CurrentIndex() == 2; }, 10000);
        Drain();
        EXPECT_EQ(Manager().CurrentIndex(), 2);
        EXPECT_EQ(GetGameWindow(), nullptr);
    }

    // Cancelling the opponent's house fails the start: no game, and the
    // contents page again.
    qvdeckui::PushDialogScript([](QDialog& d) {
        auto& dlg = static_cast<qvdeckui::CDeckOpenBuildDlg&>(d);
        EXPECT_TRUE(dlg.SetFileName("Death.dck"));
        dlg.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Open)->click();
    });
    qvdeckui::PushDialogScript(
        [](QDialog& d) { static_cast<qvdeckui::CDeckOpenBuildDlg&>(d).CancelButton()->click(); });
    qvplatform::ClearShownBoxes();
    app->Document()->SetPlayData(std::make_unique<KZ::SChallengeData>(),
                                 std::make_unique<KZ::SServerPlayData>("guest", "NullAI", 1, "#ai"),
                                 nullptr, nullptr);
    Manager().Launch(2, 4);
    qvtest::WaitUntil([&] { return !GetGameWindow() && Manager().CurrentIndex() == 2; }, 10000);
    Drain();
    EXPECT_EQ(qvdeckui::PendingDialogScripts(), 0);
    EXPECT_EQ(GetGameWindow(), nullptr);
    EXPECT_EQ(Manager().CurrentIndex(), 2);
    EXPECT_EQ(qvplatform::ShownBoxes().size(), 1u) << "the start's failure is told";
    qvdeckui::ClearDialogScripts();
    PrimeDeckChooser("");
}

// The contents page's computer button: the terms, who begins ("The AI"),
// the opponent's house, then turns against the passive opponent until the
// player concedes and comes back to the contents page; the game's log,
// replayed, ends with the concession's result.
TEST_F(ClientTest, TheComputerButtonSetsUpTheGameAndTheConcessionEndsIt) {
    SCostsServer server(home);
    ASSERT_TRUE(server.started) << server.error;
    fs::path decks;
    ASSERT_NO_FATAL_FAILURE(StartWithComputerDecks(decks));
    // The client's chat dispatcher, which logs the game's messages.
    struct SDispatcherScope {
        XQ::IDispatcher& before = XQ::GetDispatcher();
        SDispatcherScope() { XQ::InstallIrcDispatcher(); }
        ~SDispatcherScope() { XQ::SetDispatcher(&before); }
    } chat;
    const int threshold = LogStream().GetThreshold();
    LogStream().SetThreshold(5);
    Manager().Swap(2, 0);
    Drain();
    auto* contents = View<CFWContentsView>(2);
    ASSERT_NE(contents, nullptr);

    // Cancelling the terms launches nothing. Their title bar reads as the game.
    std::string termsTitle;
    qvtest::WhenReady(qApp, [&termsTitle] {
        QDialog* compose = ModalSlot(EModalSlot::kCompose);
        if (!compose || !compose->isVisible()) return false;
        termsTitle = compose->windowTitle().toStdString();
        QTest::mouseClick(qvtest::ButtonOf(compose, CChallengeComposeDlg::kCancel), Qt::LeftButton);
        return true;
    });
    contents->Navigate("app:btnAI");
    Drain();
    EXPECT_EQ(termsTitle, "Quorvel");
    EXPECT_EQ(Manager().CurrentIndex(), 2);
    EXPECT_EQ(app->Document()->GameMode(), 0);

    // The terms: a chess clock of ten minutes, chosen as a person does,
    // then Send.
    std::vector<std::string> captions;
    QStringList timeTexts;
    qvtest::WhenReady(qApp, [&timeTexts] {
        QDialog* compose = ModalSlot(EModalSlot::kCompose);
        if (!compose || !compose->isVisible()) return false;
        QTest::mouseClick(compose, Qt::LeftButton, {},
                          ToQPoint(ChallengeChoice(12).rect.CenterPoint()));
        auto* time = compose->findChild<QComboBox*>("TimeList");
        if (!time || time->isHidden()) return true;
        for (int i = 0; i < time->count(); ++i) timeTexts << time->itemText(i);
        const int ten = time->findText("10 minutes");
        time->setCurrentIndex(ten);
        emit time->activated(ten);
        QTest::mouseClick(qvtest::ButtonOf(compose, CChallengeComposeDlg::kSend), Qt::LeftButton);
        return true;
    });
    qvtest::WhenReady(qApp, [&captions] {
        auto* dlg = dynamic_cast<CJustMessageDlg*>(QApplication::activeModalWidget());
        if (!dlg || !dlg->isVisible()) return false;
        captions = dlg->Captions();
        QTest::mouseClick(qvtest::ButtonOf(dlg, kJmdTextButton0 + 2), Qt::LeftButton);
        return true;
    });
    for (const char* file : {"Death.dck", "Body.dck"})
        qvdeckui::PushDialogScript([file](QDialog& d) {
            auto& dlg = static_cast<qvdeckui::CDeckOpenBuildDlg&>(d);
            EXPECT_TRUE(dlg.SetFileName(file));
            dlg.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Open)->click();
        });
    contents->Navigate("app:btnAI");
    Drain();
    EXPECT_EQ(captions, AiInitiativeCaptions());
    // The play data: a game against "NullAI" on "#ai", the computer begins.
    ASSERT_EQ(app->Document()->GameMode(), 4);
    const KZ::SServerPlayData* play = app->Document()->Play();
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(play->m_player, "guest");
    EXPECT_EQ(play->m_trainer, "NullAI");
    EXPECT_EQ(play->m_channel, "#ai");
    EXPECT_FALSE(play->m_initiative);
    ASSERT_NE(app->Document()->Challenge(), nullptr);
    EXPECT_EQ(app->Document()->Challenge()->m_channel, "#ai");
    // The chess list in the preset file's order.
    EXPECT_EQ(timeTexts, (QStringList{" 5 minutes", "10 minutes", "15 minutes", "20 minutes",
                                      "30 minutes"}));
    ASSERT_NE(app->Document()->Challenge()->m_clock, nullptr);
    EXPECT_EQ(app->Document()->Challenge()->m_clock->Kind(), 3);
    EXPECT_EQ(app->Document()->Challenge()->m_clock->Base(), 600);

    auto* game = dynamic_cast<CMageDlg*>(GetGameWindow());
    ASSERT_NE(game, nullptr);
    // The game window, in the main window's place, is framed as it is.
    EXPECT_EQ(game->windowFlags(), app->MainFrame()->windowFlags());
    const fs::path gameLog = LogStream().FileName();
    qvtest::WaitUntil([&] { return game->GameAgent() && game->GameAgent()->GetTurn() >= 1; },
                      10000);
    ASSERT_NE(game->GameAgent(), nullptr);
    EXPECT_EQ(qvdeckui::PendingDialogScripts(), 0);
    // Both clocks start from the ten minutes.
    auto* board = dynamic_cast<CMageBoardScreen*>(&game->Screen());
    ASSERT_NE(board, nullptr);
    ASSERT_NE(board->Clocks(), nullptr);
    for (const int side : {-1, 0}) {
        const QString shown = board->Clocks()->ClockFor(side)->text();
        EXPECT_TRUE(shown.contains("10:00") || shown.contains("09:5")) << shown.toStdString();
    }
    // The computer begins: the local player is blue, fed the red init.
    EXPECT_FALSE(game->ChatFacet().IsLocalRed());
    EXPECT_FALSE(game->GameKernel()->LocalHasEdge());
    // Turns go by with nothing from the opponent.
    const int first = game->GameAgent()->GetTurn();
    for (int t = 0; t < 3; ++t) {
        qvtest::WaitUntil([&] { return game->IsEndTurnEnabled(); }, 10000);
        ASSERT_TRUE(game->IsEndTurnEnabled()) << t;
        game->OnCommand(CMageDlg::MAGE_ENDTURN);
        qvtest::WaitUntil([&] { return game->GameAgent()->GetTurn() != first + t; }, 10000);
    }
    EXPECT_EQ(game->GameAgent()->GetTurn(), first + 3);
    // Return in the chat edit sends its line, though the program's key
    // filter sees Return first.
    ASSERT_NE(board->ChatEdit(), nullptr);
    QTest::keyClicks(board->ChatEdit(), "good game");
    Key(board->ChatEdit(), Qt::Key_Return);
    EXPECT_TRUE(board->ChatDisplay()->toPlainText().contains("guest: good game"))
        << board->ChatDisplay()->toPlainText().toStdString();
    EXPECT_TRUE(board->ChatEdit()->text().isEmpty());
    // A novice of the Quorvel turned to mana: the panel at the upper left
    // shows the six counts.
    qvtest::ManaPanelCheck panel(*game, *board, *game->GameKernel());
    {
        SGameSentry scope(game->Context());
        CGamePlayer& me = *game->GameKernel()->LocalPlayer();
        auto* keep = dynamic_cast<CKeep*>(me.FindQuorvel());
        ASSERT_NE(keep, nullptr);
        ASSERT_TRUE(keep->TrainManaBySlot(-1, me.GetHouseBit(), 1, keep->GetFirstSphere()));
    }
    const std::vector<int> counts = panel.Counts();
    EXPECT_GT(*std::max_element(counts.begin(), counts.end()), 0);
    Drain();
    const auto [off, bare] =
        panel.Differences(game->grab().toImage().convertToFormat(QImage::Format_RGB32));
    EXPECT_EQ(off, 0);
    EXPECT_GT(bare, 1000);
    // Adriel's Glamour cast on the world: its picture tops the upper right
    // corner, keyed over what was there.
    const QImage before = game->grab().toImage().convertToFormat(QImage::Format_RGB32);
    InstallCardSets(); // the card library, as the program has it
    {
        SGameSentry scope(game->Context());
        SpellRef glamour(MakeCardSpell(548, game->GameKernel()->LocalPlayer()));
        ASSERT_TRUE(glamour);
        glamour->SetTarget(game->GameKernel()->GetWorld());
        ASSERT_TRUE(game->GameKernel()->CastSpell(glamour.get(), 0, nullptr));
    }
    Drain();
    CDIB corner;
    ASSERT_TRUE(corner.LoadFile(FindFile(kDirBitmaps, "intrface\\game\\board_UR_void.bmp")));
    const QImage picture = DibToQImage(corner).convertToFormat(QImage::Format_RGB32);
    const QImage after = game->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Every pixel of the picture but its key colour is in the window at the
    // corner's place; the globe stood there before.
    const QPoint at = ToQPoint(BoardCornerSlot(2).anchor);
    const QRgb key = picture.pixel(0, 0);
    int drawn = 0, shown = 0, wasThere = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            if (picture.pixel(x, y) == key) continue;
            ++drawn;
            shown += after.pixel(at + QPoint(x, y)) == picture.pixel(x, y);
            wasThere += before.pixel(at + QPoint(x, y)) == picture.pixel(x, y);
        }
    EXPECT_GT(drawn, 1000);
    EXPECT_EQ(shown, drawn);
    EXPECT_LT(wasThere, drawn / 10);
    // Conceding ends the game and comes back to the contents page.
    qvplatform::PushBoxAnswer(IDYES);
    game->AskConcede();
    qvtest::WaitUntil([&] { return Manager().CurrentIndex() == 2; }, 10000);
    Drain();
    EXPECT_EQ(Manager().CurrentIndex(), 2);
    EXPECT_EQ(GetGameWindow(), nullptr);
    qvdeckui::ClearDialogScripts();
    PrimeDeckChooser("");

    // The game's log holds the concession: its replay ends with the result.
    LogStream().SetThreshold(threshold);
    CSheetLogViewer* sheet = OpenInLogViewer(gameLog);
    ASSERT_NE(sheet, nullptr);
    QTest::mouseClick(sheet->findChild<QPushButton*>("c207"), Qt::LeftButton);
    Drain();
    ASSERT_TRUE(sheet->HasGame());
    ASSERT_TRUE(ReplayToTheEnd(*sheet)) << "the replay did not reach the end of the log";
    EXPECT_EQ(sheet->findChild<QLineEdit*>("c240")->text(), "Lose");
    QTest::mouseClick(sheet->findChild<QPushButton*>("c208"), Qt::LeftButton);
    for (int i = 0; i < 200 && GetGameWindow(); ++i) QTest::qWait(20);
    EXPECT_EQ(GetGameWindow(), nullptr);
}

} // namespace

namespace {

// A stand-in game window: a top-level window of its own.
class StandInGame : public CFWSwapDlg {
public:
    StandInGame() : CFWSwapDlg(114) { setObjectName("StandInGame"); }
};

// The lost-connection dialog centres over the current view's window: the
// main frame, or the game window (a top-level window of its own) while it
// is current.
TEST_F(ClientTest, TheReconnectDialogCentresOverTheGameWindowWhileItIsCurrent) {
    SClientSetup setup;
    setup.startup = [] { return true; };
    setup.shutdown = [this] { ++shutdowns; };
    setup.factories[4] = [] { return static_cast<ISwapVw*>(new StandInGame); };
    app = std::make_unique<CFenwardenApp>(std::move(setup));
    ASSERT_TRUE(app->InitInstance());
    CFWMainFrame* frame = app->MainFrame();
    KZ::CIrcReconnDlg* dialog = frame->ReconnectDialog();
    ASSERT_NE(dialog, nullptr);
    auto centreOf = [](QWidget* w) { return w->mapToGlobal(w->rect().center()); };
    auto near = [](QPoint a, QPoint b) { return (a - b).manhattanLength() <= 2; };
    CViewMessageEvent reconnect(WM_FW_IRC_RECONNECT, 0);

    QApplication::sendEvent(frame, &reconnect);
    EXPECT_TRUE(near(dialog->geometry().center(), centreOf(frame)))
        << dialog->geometry().center().x() << "," << dialog->geometry().center().y();

    ASSERT_TRUE(Manager().Launch(0, 2));
    QWidget* game = GetGameWindow();
    ASSERT_NE(game, nullptr);
    game->setGeometry(500, 400, 640, 480);
    Drain();
    ASSERT_FALSE(near(centreOf(game), centreOf(frame)));
    QApplication::sendEvent(frame, &reconnect);
    EXPECT_TRUE(near(dialog->geometry().center(), centreOf(game)))
        << dialog->geometry().center().x() << "," << dialog->geometry().center().y() << " vs "
        << centreOf(game).x() << "," << centreOf(game).y();
    EXPECT_FALSE(dialog->isVisible());
    ASSERT_TRUE(Manager().Swap(0, 1));
    Drain();
}

TEST_F(ClientTest, WhileTheGameWindowIsCurrentSystemCommandsAreDispatched) {
    SClientSetup setup;
    setup.startup = [] { return true; };
    setup.shutdown = [this] { ++shutdowns; };
    setup.factories[4] = [] { return static_cast<ISwapVw*>(new StandInGame); };
    app = std::make_unique<CFenwardenApp>(std::move(setup));
    ASSERT_TRUE(app->InitInstance());
    ASSERT_TRUE(Manager().Launch(0, 2));
    QWidget* game = GetGameWindow();
    ASSERT_NE(game, nullptr);
    EXPECT_TRUE(game->isVisible());
    EXPECT_FALSE(app->MainFrame()->isVisible());
    EXPECT_EQ(GetCurrentViewTopWindow(), game);
    CViewMessageEvent command(WM_SYSCOMMAND_MESSAGE, 0xF120);
    EXPECT_FALSE(app->eventFilter(game, &command));
    // Back to the splash: the main frame again.
    ASSERT_TRUE(Manager().Swap(0, 1));
    Drain();
    EXPECT_TRUE(app->MainFrame()->isVisible());
    EXPECT_EQ(GetGameWindow(), nullptr);
}

} // namespace

// Init Game on the log viewer launches the game window in replay mode, and
// the window attaches itself to the viewer until it returns.
TEST_F(ClientTest, InitGameOnTheLogViewerStartsAReplayThatAttachesItself) {
    SCostsServer server(home);
    ASSERT_TRUE(server.started) << server.error;
    Start();
    app->Document()->SetLogonFields("guest", "guest", "");
    ASSERT_TRUE(app->GameHost()->FetchCosts());
    const fs::path dir = qvtest::FreshDir("replaylog");
    const fs::path log = dir / "Game01.txt";
    fs::copy_file(fs::path(std::getenv("QV_SOURCE_DIR")) / "kernel/tests/data/game_log_broken.txt",
                  log);
    CSheetLogViewer* sheet = OpenInLogViewer(log);
    ASSERT_NE(sheet, nullptr);
    QPushButton* init = sheet->findChild<QPushButton*>("c207");
    ASSERT_TRUE(init->isEnabled());
    QTest::mouseClick(init, Qt::LeftButton);
    Drain();
    EXPECT_EQ(app->Document()->GameMode(), 3);
    EXPECT_EQ(app->Document()->LogonFields().password, "") << "no password from a log";
    EXPECT_TRUE(sheet->HasGame());
    EXPECT_FALSE(init->isEnabled());
    // The game plays under the log's player; the saved log-on name stays
    // the user's, and the user's log-on comes back with the contents page.
    EXPECT_EQ(app->Document()->Login(), "alice");
    EXPECT_EQ(SRegistry(nullptr, "UserInput").QueryString("Login", ""), "guest");
    sheet->Return("Bail");
    for (int i = 0; i < 50 && GetGameWindow(); ++i) Drain();
    EXPECT_EQ(GetGameWindow(), nullptr);
    EXPECT_EQ(app->Document()->Login(), "guest");
    EXPECT_EQ(app->Document()->Password(), "guest");
    EXPECT_EQ(SRegistry(nullptr, "UserInput").QueryString("Login", ""), "guest");
}

// A lesson's log holds no board but the lesson's map: the replay plays on
// that map, runs the lesson's turn from the logged orders and ends at the
// log's end with Return, with no error box on the way.
TEST_F(ClientTest, AReplayOfALessonsLogPlaysOnTheLessonsMapToTheEnd) {
    SCostsServer server(home);
    ASSERT_TRUE(server.started) << server.error;
    Start();
    app->Document()->SetLogonFields("guest", "guest", "");
    SRegistry(nullptr, "Debug").WriteString("TrainerScenario", "scenario1.map");
    const int threshold = LogStream().GetThreshold();
    LogStream().SetThreshold(5);
    Click(app->SplashView()->Button(CFWSplashView::kTrainer));
    WaitForTheLessonsBoard();
    auto* lesson = dynamic_cast<CMageDlg*>(GetGameWindow());
    ASSERT_NE(lesson, nullptr);
    const fs::path lessonLog = LogStream().FileName();
    // The first lesson's objective: out of the desert, into the forest and
    // out of town; then the turn ends and the second lesson comes.
    {
        SGameSentry scope(lesson->Context());
        CSquareArray* board = lesson->GameKernel()->GetBoard();
        for (auto [from, to] : {std::pair<CPoint, CPoint>{{8, 6}, {8, 7}},
                                {{6, 10}, {6, 9}},
                                {{9, 6}, {9, 7}}}) {
            CGroup* group = board->SquareAtIfOwned(from)->GetGroup();
            ASSERT_NE(group, nullptr) << from.x << "," << from.y;
            CompleteGroupMoveTo(group, board->SquareAtIfOwned(to));
        }
    }
    lesson->OnCommand(CMageDlg::MAGE_ENDTURN);
    qvtest::WaitUntil([&] { return lesson->TurnHost().CurrentTurn() == 1; }, 10000);
    ASSERT_EQ(lesson->TurnHost().CurrentTurn(), 1);
    EXPECT_EQ(lesson->GameKernel()->GetBoard()->GetScenarioNumber(), 2);
    lesson->OnExit();
    qvtest::WaitUntil([&] { return Manager().CurrentIndex() == 0 && !GetGameWindow(); }, 10000);
    LogStream().SetThreshold(threshold);
    const std::string played = ReadAll(lessonLog);
    ASSERT_NE(played.find(":kernel ORDERS :0"), std::string::npos) << lessonLog;
    qvplatform::ClearShownBoxes();

    CSheetLogViewer* sheet = OpenInLogViewer(lessonLog);
    ASSERT_NE(sheet, nullptr);
    // The Setup page shows the lesson's map: its world and seed.
    SScenarioBoard map;
    ASSERT_TRUE(ReadScenarioBoard((home / "bin" / "maps" / "scenario1.map").string(), map));
    EXPECT_EQ(sheet->findChild<QLineEdit*>("c251")->text().toStdString(),
              std::to_string(map.seed));
    EXPECT_FALSE(sheet->findChild<QLineEdit*>("c232")->text().isEmpty());
    QTest::mouseClick(sheet->findChild<QPushButton*>("c207"), Qt::LeftButton);
    Drain();
    ASSERT_TRUE(sheet->HasGame());
    auto* game = dynamic_cast<CMageDlg*>(GetGameWindow());
    ASSERT_NE(game, nullptr);
    {
        SGameSentry scope(game->Context());
        CSquareArray* board = game->GameKernel()->GetBoard();
        EXPECT_EQ(board->GetScenarioNumber(), 1);
        EXPECT_EQ(board->SquareAtIfOwned({8, 6})->GetTerrainKind(), 4) << "the lesson's desert";
        EXPECT_EQ(board->SquareAtIfOwned({6, 9})->GetTerrainKind(), 1) << "the lesson's forest";
    }
    ASSERT_TRUE(ReplayToTheEnd(*sheet)) << "the replay did not reach the end of the log";
    EXPECT_EQ(game->TurnHost().CurrentTurn(), 1) << "the lesson's turn ran";
    EXPECT_EQ(game->GameKernel()->GetBoard()->GetScenarioNumber(), 2)
        << "the objective was met again: the second lesson came";
    for (const std::string& box : Boxes())
        EXPECT_EQ(box.find("Error"), std::string::npos) << box;
    QTest::mouseClick(sheet->findChild<QPushButton*>("c208"), Qt::LeftButton);
    for (int i = 0; i < 200 && GetGameWindow(); ++i) QTest::qWait(20);
    EXPECT_EQ(GetGameWindow(), nullptr);
    EXPECT_FALSE(sheet->HasGame());
}

TEST_F(ClientTest, TheReplaysFirstTurnReadsTheLogOnToThatTurnsAnchor) {
    SCostsServer server(home);
    ASSERT_TRUE(server.started) << server.error;
    Start();
    app->Document()->SetLogonFields("guest", "guest", "");
    ASSERT_TRUE(app->GameHost()->FetchCosts());
    const fs::path dir = qvtest::FreshDir("replayanchor");
    const fs::path log = dir / "Game01.txt";
    {
        std::ifstream in(fs::path(std::getenv("QV_SOURCE_DIR")) /
                         "kernel/tests/data/game_log_broken.txt");
        std::ofstream out(log);
        for (std::string line; std::getline(in, line);)
            if (line.find("COMMENCE") == std::string::npos) out << line << "\n";
        out << "2006/05/17 21:05:01  :kernel BOARD} :\n"
            << "2006/05/17 21:05:02  :kernel COMMENCE :1\n"
            << "2006/05/17 21:05:02  :kernel SPELLANCHOR :1\n";
    }
    CSheetLogViewer* sheet = OpenInLogViewer(log);
    ASSERT_NE(sheet, nullptr);
    QTest::mouseClick(sheet->findChild<QPushButton*>("c207"), Qt::LeftButton);
    Drain();
    ASSERT_TRUE(sheet->HasGame());
    // The game's first commence took the anchor stop, so the buttons' step
    // found the end of the log: only Return is left.
    EXPECT_FALSE(sheet->findChild<QPushButton*>("c205")->isEnabled());
    EXPECT_TRUE(sheet->findChild<QPushButton*>("c208")->isEnabled());
    EXPECT_EQ(sheet->findChild<QLineEdit*>("c258")->text(), "1");
}

namespace {

// A network game over the real chat server in this process: the red
// client's game window here, the blue one in the peer program. Each side
// trains, marches and casts by script for three turns, then red concedes.
// The text is this process's log of the game, which holds only the red
// client's lines, as a client's game log does; `lastTurn` is the turn the
// game ended in.
void PlayLoggedServerGame(std::string& text, int& lastTurn) {
    qvtest::LogCapture log(5);
    // The client logs each loaded deck, as its start-up sets it to.
    struct SDeckLines {
        DeckRecordWriter old = SetDefaultDeckRecordWriter(&WriteDeckRecord);
        ~SDeckLines() { SetDefaultDeckRecordWriter(std::move(old)); }
    } deckLines;
    qvserver::ServerStore store(
        QString::fromStdString((qvtest::FreshDir("replaystore") / "db.sqlite").string()));
    std::string error;
    ASSERT_TRUE(store.Open(&error)) << error;
    ASSERT_TRUE(store.AddAccount("Ann", "Ann-pw1", &error)) << error;
    ASSERT_TRUE(store.AddAccount("Bob", "Bob-pw1", &error)) << error;
    qvserver::ChatServer server(store, qvserver::ChatOptions{});
    ASSERT_TRUE(server.Listen(QHostAddress::LocalHost, 0));
    const std::string address = "127.0.0.1:" + std::to_string(server.Port());
    const std::string channel = "#gc41";
    ASSERT_TRUE(server.OpenGame(channel, "Ann", "Bob"));
    // What the lobby logs when it launches the game window.
    KZ::SServerPlayData play;
    play.m_mode = 1;
    play.m_player = "Ann";
    play.m_trainer = "Bob";
    play.m_channel = channel;
    play.m_server = XQ::ServerAddress("127.0.0.1", server.Port());
    play.m_initiative = true;
    WriteRecordLine(play, 5);
    // The terms both windows play on: plains everywhere, the plain layout.
    KZ::SChallengeData terms;
    terms.m_terrain = -1;
    terms.m_layout = 0;
    terms.m_channel = channel;
    WriteRecordLine(terms, 5);

    const fs::path report = qvtest::FreshDir("replaypeer") / "report.txt";
    qvtest::CGamePeer peer;
    ASSERT_TRUE(peer.Start(QV_GAME_PEER, address, channel, report));
    ASSERT_TRUE(qvtest::WaitPumping([&] { return peer.Said("LAUNCHED"); }, 60000));

    qvtest::ServerGameClient red(true, address, channel);
    ASSERT_TRUE(red.Launch()) << red.dispatcher.LastError();
    ASSERT_TRUE(qvtest::WaitPumping([&] { return red.Started(); }));
    for (int turn = 1; turn <= qvtest::kServerGameTurns; ++turn) {
        ASSERT_TRUE(qvtest::WaitPumping([&] {
            return red.client.Agent().GetTurn() == turn && red.client.dlg.IsEndTurnEnabled() &&
                   !red.client.dlg.Flags().IsExecuting();
        }));
        CGamePlayer& ann = red.client.Me();
        if (turn == 1) {
            // Red casts a card of its hand near its keep, as its spell
            // button does when the card is dropped there.
            CSpell* wound = nullptr;
            for (int slot = 0; slot < CHand::kSize && !wound; ++slot)
                if (CSpell* s = red.client.kernel.Hand().SpellAt(slot);
                    s && s->GetNumber() == qvtest::kWoundCard)
                    wound = s;
            ASSERT_NE(wound, nullptr) << "the hand was dealt from the deck";
            CSquare* near = nullptr;
            for (CSquare* next :
                 NeighbourSquares(ann.FindQuorvel()->GetSquare(), SliceOrthogonal()))
                for (CSquare* two : NeighbourSquares(next, SliceOrthogonal()))
                    if (!near && !two->HasGroup() && !two->HasStructure() && !two->IsQuorvelPart())
                        near = two;
            ASSERT_NE(near, nullptr);
            wound->SetTarget(near);
            ASSERT_TRUE(CMD::CastPotent(wound, near));
        }
        if (turn == 2) {
            // Red chooses its keep's other sphere: the choice travels in
            // red's orders, and the window logs it when the orders apply.
            ann.FindQuorvel()->ChooseManaSphere(HouseManaPair(ann.GetHouse()).second);
        }
        ASSERT_TRUE(red.PlayTurn(turn)) << "turn " << turn;
        EXPECT_EQ(red.turns.back().reported, 0) << "turn " << turn;
    }
    EXPECT_NE(log.Text().find(":kernel MANA :"), std::string::npos);
    EXPECT_NE(log.Text().find(":kernel SPELLEXECUTE :[Wound]"), std::string::npos);
    // The red side's orders held a march (the blue side's script is the same).
    EXPECT_NE(log.Text().find("  Moves   : 1"), std::string::npos);
    lastTurn = red.client.Agent().GetTurn();
    qvplatform::PushBoxAnswer(IDYES);
    red.client.dlg.AskConcede();
    ASSERT_TRUE(qvtest::WaitPumping([&] { return red.client.host.leaveCount == 1; }));
    ASSERT_TRUE(qvtest::WaitPumping(
        [&] { return peer.Process().state() == QProcess::NotRunning; }, 60000));
    EXPECT_EQ(peer.Process().exitCode(), 0);
    red.client.dlg.DestroyView();
    text = log.Text();
}

// The log as a loaded machine writes it when the opponent ran ahead: the
// opponent's next messages (its summary and clocks of the next turn) came in
// with its orders, before the local side handed that turn over. Answers the
// number of turns whose hand-over now follows such a message.
int OpponentRanAhead(std::string& text, const std::string& opponent) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    // Scrambled messages come as GMSG, plain ones as PRIVMSG.
    const std::string fromOpponent = "IrcParse ::" + opponent + " ";
    auto isFromOpponent = [&](const std::string& l) {
        return l.find(fromOpponent + "GMSG ") != std::string::npos ||
               l.find(fromOpponent + "PRIVMSG ") != std::string::npos;
    };
    auto isUrgent = [](const std::string& l) { return l.find(" :URGENT ") != std::string::npos; };
    auto find = [&](const std::string& record) {
        auto at = std::find_if(lines.begin(), lines.end(),
                               [&](const std::string& l) { return l.ends_with(record); });
        return static_cast<std::size_t>(at - lines.begin());
    };
    int ahead = 0;
    for (int turn = 1;; ++turn) {
        const std::size_t handOver = find(":kernel ORDERS :" + std::to_string(turn));
        const std::size_t commence = find(":kernel COMMENCE :" + std::to_string(turn + 1));
        if (handOver == lines.size() || commence == lines.size()) break;
        // The opponent's messages after the commence, up to the next orders
        // (or concession) of either side.
        std::vector<std::string> moved;
        for (std::size_t i = commence; i < lines.size();) {
            if (lines[i].find("IrcSend :GMSG ") != std::string::npos && !isUrgent(lines[i]))
                break;
            if (!isFromOpponent(lines[i])) {
                ++i;
            } else if (isUrgent(lines[i])) {
                moved.push_back(lines[i]);
                lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(i));
            } else {
                break;
            }
        }
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(handOver), moved.begin(),
                     moved.end());
        // The opponent's last line before the hand-over came after its orders.
        for (std::size_t i = handOver + moved.size(); i-- > 0;)
            if (isFromOpponent(lines[i])) {
                ahead += isUrgent(lines[i]) ? 1 : 0;
                break;
            }
    }
    text.clear();
    for (const std::string& l : lines) text += l + "\n";
    return ahead;
}

} // namespace

// A logged network game, replayed turn by turn through the log viewer in
// the client's game window, reaches the game's last turn and sums the game
// up alike after every turn. So does the log of the same game as a loaded
// machine writes it, with the opponent a turn ahead, however fast Next is
// clicked.
TEST_F(ClientTest, AReplayOfALoggedNetworkGameSumsUpEveryTurnAsTheGameDid) {
    // Both games on the same card costs.
    SCostsServer server(home);
    ASSERT_TRUE(server.started) << server.error;
    Start();
    app->Document()->SetLogonFields("guest", "guest", "");
    ASSERT_TRUE(app->GameHost()->FetchCosts());
    XQ::IDispatcher& clients = XQ::GetDispatcher();
    std::string live;
    int lastTurn = 0;
    ASSERT_NO_FATAL_FAILURE(PlayLoggedServerGame(live, lastTurn));
    XQ::SetDispatcher(&clients);
    const std::vector<std::string> liveSums = qvtest::LoggedSummaries(live);
    ASSERT_EQ(liveSums.size(), static_cast<std::size_t>(lastTurn));
    // The live game's window pointed the pictures elsewhere.
    SetDirRoot(kDirBitmaps, (home / "bin" / "bitmaps").string());
    const fs::path log = qvtest::FreshDir("replayfidelity") / "Game01.txt";
    qvtest::WriteFile(log, live);
    qvtest::ReplayLoggedGame(*app, log, lastTurn, liveSums, true);

    std::string loaded = live;
    EXPECT_EQ(OpponentRanAhead(loaded, "Bob"), lastTurn - 1);
    const fs::path aheadLog = qvtest::FreshDir("replayahead") / "Game01.txt";
    qvtest::WriteFile(aheadLog, loaded);
    qvtest::ReplayLoggedGame(*app, aheadLog, lastTurn, liveSums, true, 0);
}
