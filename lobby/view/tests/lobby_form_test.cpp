// The lobby view against the real chat server with its realms: one view's
// realm selector, toggles, summary, hot zones and tag editor, then two
// views that see each other, chat, and challenge and accept by mouse.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QColorDialog>
#include <QComboBox>
#include <QHostAddress>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "carddata/server_host_pool.h"
#include "foundation/folders.h"
#include "foundation/settings.h"
#include "foundation/ui/window_utils.h"
#include "foundation/version_info.h"
#include "gamescreen/assets/cursors.h"
#include "gamescreen/assets/interface_assets.h"
#include "graphics/chat_display.h"
#include "foundation/qt_geometry.h"
#include "graphics/dib.h"
#include "graphics/draw_dc.h"
#include "graphics/image_dc.h"
#include "graphics/media_caches.h"
#include "graphics/named_picture.h"
#include "graphics/tables/colour_tables.h"
#include "graphics/tables/font_table.h"
#include "graphics/tables/window_layout.h"
#include "lobby/irc_dispatcher.h"
#include "lobby/irc_reconn.h"
#include "lobby/lobby_mediator.h"
#include "lobby/lobby_statics.h"
#include "lobby/local_chat.h"
#include "lobby/person.h"
#include "lobby/tests/test_server.h"
#include "lobby/view/challenge_dialogs.h"
#include "lobby/view/lobby_form.h"
#include "lobby/view/lobby_widgets.h"
#include "lobby/view/tests/combo_steps.h"
#include "platform/event_pump.h"
#include "platform/message_box.h"
#include "platform/shell_open.h"
#include "server/chat_realms.h"
#include "server/chat_server.h"
#include "server/server_store.h"
#include "shell/core/fenwarden_doc.h"
#include "shell/core/swap_manager.h"
#include "testsupport/event_wait.h"
#include "testsupport/ink_contrast.h"
#include "testsupport/test_dirs.h"
#include "testsupport/widget_steps.h"
#include "windowing/edit_dialog.h"

namespace {

bool Pump(const std::function<bool()>& until, int ms = 15000) {
    return qvtest::WaitUntil(until, ms);
}

// A view that only notes that it was entered (the splash, the contents
// page and the game window of these tests).
class NoteView : public ISwapVw {
public:
    NoteView(QWidget* main, int* entered) : m_entered(entered) {
        m_window = new QWidget(main);
        m_window->hide();
    }
    ~NoteView() override { delete m_window; }
    QWidget* Window() override { return m_window; }
    void Destroy() override { delete this; }
    bool MayEnter() override {
        if (m_entered) ++*m_entered;
        return true;
    }

private:
    QWidget* m_window;
    int* m_entered;
};

// One client: its main window, document, dispatcher, manager and views.
struct Client {
    Client(const std::string& login, const std::string& lastRealm) {
        main.resize(800, 600);
        SetShellMainWindow(&main);
        doc.SetLogonFields(login, login + "-pw1", "tag of " + login);
        doc.SetRealm(lastRealm);
        SSwapManagerSetup setup;
        setup.factories[2] = [this] {
            return static_cast<ISwapVw*>(new NoteView(&main, &contents));
        };
        setup.factories[3] = [this] {
            view = new CFWLobbyView(&dispatcher);
            return static_cast<ISwapVw*>(view);
        };
        setup.factories[4] = [this] { return static_cast<ISwapVw*>(new NoteView(&main, &games)); };
        manager = std::make_unique<CFWSwapVwManager>(new NoteView(&main, nullptr), &main, &doc,
                                                     std::move(setup));
        main.show();
    }
    ~Client() {
        if (view) view->MayLeave();
        for (int i = 4; i >= 0; --i)
            if (ISwapVw* v = manager->ViewAt(i)) {
                manager->FreeView(i);
                (void)v;
            }
        manager.reset();
        SetShellMainWindow(nullptr);
    }
    // In once the realm's listing of who is there has ended ("You have
    // entered ..."): the listing adds everyone again, the own person
    // included, and an entry added again loses its selection, so a person
    // clicked before it ends may be unselected by it.
    bool Enter() {
        if (!manager->Swap(3, 0)) return false;
        return Pump([&] {
            return view->Mediator()->CurrentPlace() != nullptr &&
                   ChatText().find("You have entered ") != std::string::npos;
        });
    }
    XQ::CPerson* Person(const std::string& login) const {
        return view->Mediator()->LocalData()->People().Find(login);
    }
    void ClickPerson(const std::string& login) {
        CLobbyListCtrl* list = view->People();
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->text().toStdString() == login)
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                                  list->visualItemRect(list->item(i)).center());
    }
    std::string ChatText() const { return view->ChatDisplay()->toPlainText().toStdString(); }

    QWidget main;
    CFenwardenDoc doc;
    XQ::CIrcDispatcher dispatcher;
    std::unique_ptr<CFWSwapVwManager> manager;
    CFWLobbyView* view = nullptr;
    int contents = 0;
    int games = 0;
};

class LobbyForm : public ::testing::Test {
protected:
    void SetUp() override {
        qvplatform::SetHeadlessMode(1);
        qvplatform::ClearShownBoxes();
        ReadVersionInfo();
        const char* h = std::getenv("QV_BUILD_HOME");
        const std::filesystem::path home = h ? h : "";
        SetDirRoot(kDirBitmaps, (home / "bin" / "bitmaps").string());
        SetDirRoot(kDirImages, (home / "bin" / "images").string());
        SetDirRoot(kDirDecks, qvtest::FreshDir("decks").string());
        KZ::InitMediaLibrary();
        RegisterGameScreenFonts();
        RegisterWindowLayout();
        m_opened.clear();
        m_oldOpener = qvplatform::SetShellOpener([this](const std::string& url) {
            m_opened.push_back(url);
            return true;
        });
        std::string error;
        m_store = qvtest::StoreWithAccounts("lobbyform", {"alice", "bob", "carol"}, &error);
        ASSERT_TRUE(m_store) << error;
        m_server =
            std::make_unique<qvserver::ChatServer>(*m_store, qvtest::LobbyTestServerOptions());
        m_realms = std::make_unique<qvserver::ChatRealms>(*m_server, *m_store);
        ASSERT_TRUE(m_realms->Install(&error)) << error;
        ASSERT_TRUE(m_server->Listen(QHostAddress::LocalHost, 0));
        XQ::ServerHostPool& pool = XQ::GetServerHostPool();
        m_savedHosts = pool.List(4);
        m_savedWeb = pool.List(2);
        m_configured = pool.IsConfigured();
        pool.Clear(4);
        pool.Add(4, "127.0.0.1:" + std::to_string(m_server->Port()));
        // The web pages' host; the pages are only handed to the opener.
        pool.Clear(2);
        pool.Add(2, "127.0.0.1:8");
        pool.SetConfigured(true);
    }
    void TearDown() override {
        m_clients.clear();
        XQ::SetDispatcher(nullptr);
        XQ::GetIrcReconn().Enable(false);
        XQ::ServerHostPool& pool = XQ::GetServerHostPool();
        pool.Clear(4);
        for (const auto& a : m_savedHosts) pool.Add(4, a.Host() + ":" + std::to_string(a.Port()));
        pool.Clear(2);
        for (const auto& a : m_savedWeb) pool.Add(2, a.Host() + ":" + std::to_string(a.Port()));
        pool.SetConfigured(m_configured);
        qvplatform::SetShellOpener(m_oldOpener);
        SRegistry vendor("Vendor");
        vendor.WriteString("VendorAdTitle", "");
        vendor.WriteDword("VendorAdQuit", 0);
        // The numbered image slots point into the caches.
        ClearImageSlots();
        KZ::ClearMediaCaches();
        // A compose dialog read the clock presets of this test's folders.
        ForgetClockPresets();
        ResetFolderTable();
        qvplatform::ClearShownBoxes();
        qvplatform::SetHeadlessMode(-1);
    }
    Client& Make(const std::string& login, const std::string& lastRealm = "Veldt") {
        m_clients.push_back(std::make_unique<Client>(login, lastRealm));
        if (m_clients.size() == 1) XQ::SetDispatcher(&m_clients.back()->dispatcher);
        return *m_clients.back();
    }

    std::unique_ptr<qvserver::ServerStore> m_store;
    std::unique_ptr<qvserver::ChatServer> m_server;
    std::unique_ptr<qvserver::ChatRealms> m_realms;
    std::vector<XQ::ServerAddress> m_savedHosts, m_savedWeb;
    bool m_configured = false;
    std::vector<std::unique_ptr<Client>> m_clients;
    std::vector<std::string> m_opened;
    qvplatform::ShellOpener m_oldOpener;
};

using qvtest::WhenReady;

void MoveMouse(QWidget* w, QPoint at) {
    QMouseEvent move(QEvent::MouseMove, QPointF(at), QPointF(w->mapToGlobal(at)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &move);
}

// Press, release and the double click of a second press, as a user makes.
void DoubleClick(QWidget* w, QPoint at) {
    const QPointF local(at), global(w->mapToGlobal(at));
    for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                           QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}) {
        QMouseEvent e(t, local, global, Qt::LeftButton,
                      t == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                      Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
}

// Whether a message box showed a text holding `part`.
bool Boxed(const std::string& part) {
    for (const auto& b : qvplatform::ShownBoxes())
        if (b.text.find(part) != std::string::npos) return true;
    return false;
}

using qvtest::ButtonOf;

// The machine's states in which a view hid or showed its Return button and
// disabled or enabled its realm selector, as the events arrive.
class BusyLog : public QObject {
public:
    explicit BusyLog(CFWLobbyView* view) : m_view(view) {
        view->Button(CFWLobbyView::kReturn)->installEventFilter(this);
        view->Realms()->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        const int state = m_view->Fsm() ? m_view->Fsm()->State() : -1;
        if (watched == m_view->Realms()) {
            if (event->type() == QEvent::EnabledChange)
                (m_view->Realms()->isEnabled() ? enabled : disabled).insert(state);
        } else if (event->type() == QEvent::Hide) {
            hidden.insert(state);
        } else if (event->type() == QEvent::Show) {
            shown.insert(state);
        }
        return false;
    }
    void Clear() { hidden.clear(), shown.clear(), disabled.clear(), enabled.clear(); }
    // Return hidden and the selector disabled together in that state.
    bool Busy(int state) const { return hidden.count(state) && disabled.count(state); }
    bool Free(int state) const { return shown.count(state) && enabled.count(state); }

    std::set<int> hidden, shown, disabled, enabled;

private:
    CFWLobbyView* m_view;
};

// Clicks the entry of a combo box's drop-down list as a user does: press
// on the box, then a click in the opened list.
void ChooseByMouse(QComboBox* box, const QString& text) {
    QTest::mouseClick(box, Qt::LeftButton);
    QAbstractItemView* list = box->view();
    ASSERT_TRUE(Pump([&] { return list->isVisible(); }));
    const int at = box->findText(text);
    ASSERT_GE(at, 0) << text.toStdString();
    const QRect r = list->visualRect(list->model()->index(at, 0));
    qvtest::MoveIntoOpenedList(list, r.center());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
}

TEST_F(LobbyForm, TheRealmSelectorFollowsTheLastRealmAndAnEmptyListLeaves) {
    Client& alice = Make("alice", "fRoSt");
    ASSERT_TRUE(alice.Enter());
    QComboBox* realms = alice.view->Realms();
    EXPECT_EQ(realms->currentText().toStdString(), "Frost");
    EXPECT_TRUE(Pump(
        [&] { return alice.ChatText().find("You have entered Frost.") != std::string::npos; }));

    // A last realm that is not listed selects the first entry.
    XQ::PlaceList places;
    for (int i = 0; i < realms->count(); ++i)
        places.emplace_back(realms->itemText(i).toStdString(),
                            static_cast<XQ::CPlace*>(realms->itemData(i).value<void*>()));
    alice.doc.SetRealm("Nowhere");
    alice.view->SetPlaces(places);
    EXPECT_EQ(realms->currentIndex(), 0);
    EXPECT_TRUE(Pump([&] { return alice.doc.Realm() == realms->itemText(0).toStdString(); }));

    // The summary's first line runs its numbers together.
    alice.view->ShowSummary({{"a", "x"}, {"b", "y"}},
                            {{"g1", "one"}, {"g2", "two"}, {"g3", "three"}}, 7);
    EXPECT_NE(alice.ChatText().find("3 games in progress, 7 players in 2 realms."),
              std::string::npos);

    // An empty list leaves the lobby once the call is done, selector untouched.
    const int count = realms->count();
    alice.view->SetPlaces({});
    EXPECT_EQ(realms->count(), count);
    EXPECT_EQ(alice.manager->CurrentIndex(), 3);
    EXPECT_TRUE(Pump([&] { return alice.manager->CurrentIndex() == 2; }));
    EXPECT_EQ(alice.view->Mediator(), nullptr);
}

TEST_F(LobbyForm, WhosOnHelpTheRealmByMouseAndTheVendorPicture) {
    Client& alice = Make("alice");
    ASSERT_TRUE(alice.Enter());
    CFWLobbyView& v = *alice.view;

    // The vendor picture is copied onto the background at (466, 531).
    {
        SNamedPicture ad(FindFile(kDirBitmaps, "intrface\\Lobby\\Link\\Gorsley.bm_"), CPoint());
        ASSERT_TRUE(ad.Load());
        SNamedPicture plain(FindFile(kDirBitmaps, "intrface\\Lobby\\LobbyView.jpg"), CPoint());
        ASSERT_TRUE(plain.Load());
        const QImage picture = DibToQImage(*ad.dib).convertToFormat(QImage::Format_RGB32);
        const QImage bare = DibToQImage(*plain.dib).convertToFormat(QImage::Format_RGB32);
        const QImage shown = v.grab().toImage().convertToFormat(QImage::Format_RGB32);
        ASSERT_GE(shown.width(), 466 + picture.width());
        ASSERT_GE(shown.height(), 531 + picture.height());
        auto near = [](QRgb a, QRgb b) {
            return std::abs(qRed(a) - qRed(b)) <= 8 && std::abs(qGreen(a) - qGreen(b)) <= 8 &&
                   std::abs(qBlue(a) - qBlue(b)) <= 8;
        };
        // The version line of every view is written over the picture.
        const QRect version(400, 571, 160, 16);
        int same = 0, differs = 0, total = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                if (version.contains(466 + x, 531 + y)) continue;
                ++total;
                same += near(shown.pixel(466 + x, 531 + y), picture.pixel(x, y));
                differs += !near(bare.pixel(466 + x, 531 + y), picture.pixel(x, y));
            }
        EXPECT_EQ(same, total);
        // The bare background looks different there: the copy is what shows.
        EXPECT_GT(differs, total / 4);
    }

    // Who's On asks the server for the names: the summary lists the realm.
    QTest::mouseClick(ButtonOf(&v, CFWLobbyView::kWhosOn), Qt::LeftButton);
    EXPECT_TRUE(Pump([&] {
        return alice.ChatText().find("0 games in progress, 1 players in 1 realms.") !=
               std::string::npos;
    }));
    EXPECT_NE(alice.ChatText().find("Veldt"), std::string::npos);

    // Help opens its page; a browser that fails gives the message box.
    QTest::mouseClick(ButtonOf(&v, CFWLobbyView::kHelp), Qt::LeftButton);
    ASSERT_FALSE(m_opened.empty());
    EXPECT_NE(m_opened.back().find("urls?HelpFenwarden"), std::string::npos) << m_opened.back();
    EXPECT_TRUE(qvplatform::ShownBoxes().empty());
    qvplatform::SetShellOpener([](const std::string&) { return false; });
    QTest::mouseClick(ButtonOf(&v, CFWLobbyView::kHelp), Qt::LeftButton);
    ASSERT_EQ(qvplatform::ShownBoxes().size(), 1u);
    EXPECT_EQ(qvplatform::ShownBoxes()[0].text,
              "Unable to launch your web browser. Please check your browser's configuration.");

    // Another realm chosen with the mouse is entered and remembered.
    ChooseByMouse(v.Realms(), "Frost");
    EXPECT_TRUE(Pump([&] {
        XQ::CPlace* place = v.Mediator()->CurrentPlace();
        return place && place->Name() == "Frost" &&
               alice.ChatText().find("You have entered Frost.") != std::string::npos;
    }));
    EXPECT_EQ(alice.doc.Realm(), "Frost");
}

TEST_F(LobbyForm, TogglesHotZonesAndTheTagEditorByTheSelection) {
    Client& alice = Make("alice");
    ASSERT_TRUE(alice.Enter());
    Client& bob = Make("bob");
    ASSERT_TRUE(bob.Enter());
    ASSERT_TRUE(Pump([&] { return alice.view->People()->count() == 2; }));
    CFWLobbyView& v = *alice.view;
    auto shown = [&](int id) { return ButtonOf(&v, id)->isVisible(); };
    v.show();

    alice.ClickPerson("alice");
    ASSERT_EQ(v.Mediator()->SelectedPerson(), alice.Person("alice"));
    EXPECT_EQ(v.ToggleLabels(),
              (std::vector<std::string>{"Decline all challenges", "Away from keyboard"}));
    EXPECT_TRUE(shown(CFWLobbyView::kDeclineAll) && shown(CFWLobbyView::kAway));
    EXPECT_FALSE(shown(CFWLobbyView::kPrivate) || shown(CFWLobbyView::kMute));
    EXPECT_EQ(v.ChallengeButton()->State(), 0);
    // The tag zone answers the own entry with the pointing hand.
    const CRect tag = XQ::TagRect();
    MoveMouse(&v, QPoint(tag.left + 5, tag.top + 5));
    EXPECT_EQ(CursorIdOf(&v), 410);

    // The tag editor takes at most 180 characters; Enter ends it as OK.
    WhenReady(&v, [&] {
        auto* editor = dynamic_cast<CEditDialog*>(ModalSlot(EModalSlot::kTagEditor));
        if (!editor || !editor->Edit()) return false;
        EXPECT_EQ(editor->Edit()->maxLength(), 180);
        QTest::keyClicks(editor->Edit(), QString(200, 'x'));
        v.OnEnterKey();
        return true;
    });
    QTest::mouseClick(&v, Qt::LeftButton, {}, QPoint(tag.left + 5, tag.top + 5));
    EXPECT_EQ(alice.Person("alice")->BragText(), std::string(180, 'x'));
    EXPECT_EQ(alice.doc.Tag(), std::string(180, 'x'));
    // Another person: the private-chat and mute labels with the login, and
    // the mediator's check states.
    v.Mediator()->SelectPerson(alice.Person("bob"));
    v.Mediator()->SetOption(4, true);
    alice.ClickPerson("bob");
    ASSERT_EQ(v.Mediator()->SelectedPerson(), alice.Person("bob"));
    EXPECT_EQ(v.ToggleLabels(), (std::vector<std::string>{"Whisper to bob", "Mute bob"}));
    EXPECT_TRUE(shown(CFWLobbyView::kPrivate) && shown(CFWLobbyView::kMute));
    EXPECT_FALSE(shown(CFWLobbyView::kDeclineAll) || shown(CFWLobbyView::kAway));
    EXPECT_EQ(v.ChallengeButton()->Caption(), "Challenge bob");
    EXPECT_TRUE(v.Toggle(CFWLobbyView::kMute)->GetCheck());
    EXPECT_FALSE(v.Toggle(CFWLobbyView::kPrivate)->GetCheck());
    // With nothing changing, the view stops painting: a paint that set
    // the checks again would repaint them and the view under them.
    struct SPaints : QObject {
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Paint) ++count;
            return false;
        }
        int count = 0;
    } paints;
    v.installEventFilter(&paints);
    // The last changes painted: 50 ms without a paint.
    for (int i = 0; i < 40; ++i) {
        paints.count = 0;
        qvtest::WaitMs(50);
        if (paints.count == 0) break;
    }
    paints.count = 0;
    qvtest::WaitMs(150);
    v.removeEventFilter(&paints);
    EXPECT_EQ(paints.count, 0);
    // Each check follows its own state code: private chat (8) on, mute (4) off.
    v.Mediator()->SetOption(8, true);
    v.Mediator()->SetOption(4, false);
    v.Refresh();
    EXPECT_TRUE(v.Toggle(CFWLobbyView::kPrivate)->GetCheck());
    EXPECT_FALSE(v.Toggle(CFWLobbyView::kMute)->GetCheck());
    v.Mediator()->SetOption(8, false);
    v.Mediator()->SetOption(4, true);
    v.Refresh();
    QTest::mouseClick(ButtonOf(&v, CFWLobbyView::kMute), Qt::LeftButton);
    EXPECT_FALSE(v.Mediator()->GetOption(4));
    EXPECT_FALSE(v.Toggle(CFWLobbyView::kMute)->GetCheck());
    // Not the own entry: the tag zone is plain.
    MoveMouse(&v, QPoint(tag.left + 6, tag.top + 6));
    EXPECT_EQ(v.cursor().shape(), Qt::ArrowCursor);

    // Bob declines everything: a double click on him does nothing.
    bob.view->Mediator()->SelectPerson(bob.Person("bob"));
    bob.view->Mediator()->SetSelectedPublicFlag(1, true);
    ASSERT_TRUE(Pump([&] { return alice.Person("bob")->HasFlags(1); }));
    v.Refresh();
    EXPECT_EQ(v.ChallengeButton()->Caption(), "bob declines");
    bool composed = false;
    WhenReady(&v, [&] {
        QDialog* compose = ModalSlot(EModalSlot::kCompose);
        if (!compose) return false;
        composed = true;
        EndDialogWith(compose, 2);
        return true;
    });
    ASSERT_EQ(v.People()->PersonAt(0), alice.Person("bob"));
    DoubleClick(v.People()->viewport(), v.People()->visualItemRect(v.People()->item(0)).center());
    EXPECT_EQ(v.Mediator()->SelectedPerson(), alice.Person("bob"));
    QTest::qWait(100);
    EXPECT_FALSE(composed);
    EXPECT_EQ(v.Fsm()->State(), KZ::kStateIdle);

    // The own entry's double click opens the chat-colour chooser.
    bool chooser = false;
    XQ::CLocalChat::SetColourScript([&](COLORREF&) {
        chooser = true;
        return false;
    });
    for (int i = 0; i < v.People()->count(); ++i)
        if (v.People()->item(i)->text() == "alice")
            DoubleClick(v.People()->viewport(),
                        v.People()->visualItemRect(v.People()->item(i)).center());
    EXPECT_TRUE(chooser);
    XQ::CLocalChat::SetColourScript(nullptr);

    // Nobody selected: no toggles.
    v.SelectPerson(nullptr);
    EXPECT_TRUE(v.ToggleLabels().empty());
    EXPECT_FALSE(shown(CFWLobbyView::kPrivate) || shown(CFWLobbyView::kAway));
    // The tag editor again, with typed keys: Escape cancels, Return keeps
    // the text.
    v.People()->clearSelection();
    alice.ClickPerson("alice");
    ASSERT_EQ(v.Mediator()->SelectedPerson(), alice.Person("alice"));
    for (Qt::Key key : {Qt::Key_Escape, Qt::Key_Return}) {
        WhenReady(&v, [&] {
            auto* editor = dynamic_cast<CEditDialog*>(ModalSlot(EModalSlot::kTagEditor));
            if (!editor || !editor->Edit()) return false;
            editor->Edit()->clear();
            QTest::keyClicks(editor->Edit(), "new tag");
            QTest::keyClick(editor->Edit(), key);
            return true;
        });
        QTest::mouseClick(&v, Qt::LeftButton, {}, QPoint(tag.left + 5, tag.top + 5));
        EXPECT_TRUE(Pump([&] { return !ModalSlot(EModalSlot::kTagEditor); }, 3000)) << key;
        EXPECT_EQ(alice.doc.Tag(), key == Qt::Key_Escape ? std::string(180, 'x') : "new tag");
    }
}

// The toggles and banner areas, read while this file's statics are made (in
// no fixed order with the lobby's own).
namespace {
struct SReadAtStart {
    std::vector<CFWLobbyView::SToggleItem> toggles = LobbyToggleItems();
    std::vector<CFWLobbyView::SHotZone> zones = LobbyHotZones();
    const CFWLobbyView::SHotZone* at = CFWLobbyView::HotZoneAt(CPoint(6, 537));
};
const SReadAtStart g_readAtStart;
} // namespace

TEST(LobbyTables, AreWholeWhenReadFromAnotherFilesStatics) {
    struct Toggle {
        int mode, line, state, control;
        std::string label;
    };
    const Toggle toggles[] = {{1, 5, 8, 151, "Whisper to "},
                              {1, 6, 4, 148, "Mute "},
                              {2, 5, 0, 146, "Decline all challenges"},
                              {2, 6, 0, 144, "Away from keyboard"}};
    ASSERT_EQ(g_readAtStart.toggles.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        const auto& t = g_readAtStart.toggles[i];
        EXPECT_EQ(t.mode, toggles[i].mode) << i;
        EXPECT_EQ(t.line, toggles[i].line) << i;
        EXPECT_EQ(t.stateCode, toggles[i].state) << i;
        EXPECT_EQ(t.control, toggles[i].control) << i;
        EXPECT_EQ(t.label, toggles[i].label) << i;
    }
    struct Zone {
        std::string name;
        int kind;
        CRect rect;
    };
    const Zone zones[] = {{"", 0, CRect(15, 445, 447, 505)},
                          {"Learn", 1, CRect(6, 537, 229, 592)},
                          {"BuyCards", 1, CRect(240, 537, 463, 592)},
                          {"VendorAd", 2, CRect(469, 537, 799, 592)}};
    ASSERT_EQ(g_readAtStart.zones.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(g_readAtStart.zones[i].page, zones[i].name) << i;
        EXPECT_EQ(g_readAtStart.zones[i].kind, zones[i].kind) << i;
        EXPECT_EQ(g_readAtStart.zones[i].rect, zones[i].rect) << i;
    }
    ASSERT_NE(g_readAtStart.at, nullptr);
    EXPECT_EQ(std::string(g_readAtStart.at->page), "Learn");
}

// Clicks on the lobby's banners: the area under the point decides what the
// lobby does (the tag editor, a web page by key, the vendor's advert).
TEST_F(LobbyForm, BannerClicksActOnTheAreaUnderThePoint) {
    Client& alice = Make("alice");
    ASSERT_TRUE(alice.Enter());
    ASSERT_TRUE(Pump([&] { return alice.view->People()->count() == 1; }));
    CFWLobbyView& v = *alice.view;
    v.show();
    alice.ClickPerson("alice");
    ASSERT_EQ(v.Mediator()->SelectedPerson(), alice.Person("alice"));
    struct Case {
        QPoint at;
        const char* action; // "tag", the page key opened, or nothing
    } cases[] = {
        {{15, 445}, "tag"},       {{446, 504}, "tag"},      {{6, 537}, "Learn"},
        {{228, 591}, "Learn"},    {{240, 537}, "BuyCards"}, {{462, 560}, "BuyCards"},
        {{469, 537}, "VendorAd"}, {{798, 591}, "VendorAd"}, {{800, 560}, nullptr},
        {{230, 560}, nullptr},    {{229, 560}, nullptr},    {{100, 592}, nullptr},
        {{463, 560}, nullptr},    {{447, 470}, nullptr},    {{100, 505}, nullptr},
    };
    for (const Case& c : cases) {
        m_opened.clear();
        bool tag = false;
        if (c.action && std::string(c.action) == "tag")
            WhenReady(&v, [&] {
                QDialog* editor = ModalSlot(EModalSlot::kTagEditor);
                if (!editor) return false;
                tag = true;
                EndDialogWith(editor, 2);
                return true;
            });
        QTest::mouseClick(&v, Qt::LeftButton, {}, c.at);
        const std::string where = std::to_string(c.at.x()) + "," + std::to_string(c.at.y());
        if (!c.action) {
            EXPECT_TRUE(m_opened.empty()) << where;
            EXPECT_FALSE(ModalSlot(EModalSlot::kTagEditor)) << where;
        } else if (std::string(c.action) == "tag") {
            EXPECT_TRUE(tag) << where;
            EXPECT_TRUE(m_opened.empty()) << where;
        } else {
            ASSERT_EQ(m_opened.size(), 1u) << where;
            EXPECT_NE(m_opened[0].find(std::string("urls?") + c.action + "&"), std::string::npos)
                << where << " " << m_opened[0];
        }
    }
}

TEST_F(LobbyForm, TheVendorAdvertFindsOnlyLowerCaseTitlesAndMayQuit) {
    Client& alice = Make("alice");
    ASSERT_TRUE(alice.Enter());
    CFWLobbyView& v = *alice.view;
    const QPoint ad(500, 560);
    QWidget other;
    other.setWindowTitle("The Gorsley Card Shop");
    other.showMinimized();
    SRegistry vendor("Vendor");
    vendor.WriteString("VendorAdTitle", "Gorsley");
    // A capital letter never matches: the window stays as it was and the
    // vendor's page opens.
    QTest::mouseClick(&v, Qt::LeftButton, {}, ad);
    EXPECT_TRUE(other.windowState() & Qt::WindowMinimized);
    ASSERT_EQ(m_opened.size(), 1u);
    EXPECT_NE(m_opened[0].find("urls?VendorAd&"), std::string::npos) << m_opened[0];
    vendor.WriteString("VendorAdTitle", "gorsley card");
    QTest::mouseClick(&v, Qt::LeftButton, {}, ad);
    EXPECT_FALSE(other.windowState() & Qt::WindowMinimized);
    EXPECT_EQ(m_opened.size(), 1u);

    // Quitting closes the client's main window.
    QWidget frame;
    frame.show();
    qvplatform::SetMainWindow(&frame);
    vendor.WriteDword("VendorAdQuit", 1);
    // Only with a title set.
    vendor.WriteString("VendorAdTitle", "");
    QTest::mouseClick(&v, Qt::LeftButton, {}, ad);
    QTest::qWait(100);
    EXPECT_TRUE(frame.isVisible());
    // Also when no window matches.
    vendor.WriteString("VendorAdTitle", "Gorsley");
    QTest::mouseClick(&v, Qt::LeftButton, {}, ad);
    EXPECT_TRUE(Pump([&] { return !frame.isVisible(); }));
    qvplatform::SetMainWindow(nullptr);
}

TEST_F(LobbyForm, TwoViewsChatChallengeByMouseAndLaunchBothGames) {
    Client& alice = Make("alice");
    ASSERT_TRUE(alice.Enter());
    Client& bob = Make("bob");
    ASSERT_TRUE(bob.Enter());
    ASSERT_TRUE(Pump(
        [&] { return alice.view->People()->count() == 2 && bob.view->People()->count() == 2; }));

    QTest::keyClicks(alice.view->ChatEdit(), "hello bob");
    QTest::keyClick(alice.view->ChatEdit(), Qt::Key_Return);
    EXPECT_TRUE(Pump([&] { return bob.ChatText().find("hello bob") != std::string::npos; }));
    QTest::keyClicks(bob.view->ChatEdit(), "hi alice");
    QTest::mouseClick(ButtonOf(bob.view, CFWLobbyView::kSend), Qt::LeftButton);
    EXPECT_TRUE(Pump([&] { return alice.ChatText().find("hi alice") != std::string::npos; }));

    BusyLog aliceBusy(alice.view), bobBusy(bob.view);
    // Sends the compose dialog by mouse once it is open.
    auto sendCompose = [](QObject* context) {
        WhenReady(context, [] {
            QDialog* compose = ModalSlot(EModalSlot::kCompose);
            if (!compose) return false;
            QTest::mouseClick(ButtonOf(compose, CChallengeComposeDlg::kSend), Qt::LeftButton);
            return true;
        });
    };

    // Alice challenges bob by mouse; his ponder dialog opens; she withdraws.
    alice.ClickPerson("bob");
    ASSERT_EQ(alice.view->ChallengeButton()->Caption(), "Challenge bob");
    QPushButton* challenge = ButtonOf(alice.view, CFWLobbyView::kChallenge);
    sendCompose(alice.view);
    bool pondered = false;
    int withdrawn = 0;
    WhenReady(bob.view, [&] {
        QDialog* ponder = ModalSlot(EModalSlot::kPonder);
        if (!ponder) return false;
        pondered = true;
        QObject::connect(ponder, &QDialog::finished, [&](int r) { withdrawn = r; });
        QTest::mouseClick(ButtonOf(alice.view, CFWLobbyView::kChallenge), Qt::LeftButton);
        return true;
    });
    QTest::mouseClick(challenge, Qt::LeftButton);
    ASSERT_TRUE(Pump([&] { return pondered && alice.view->Fsm()->IsIdle(); }, 30000));
    EXPECT_TRUE(aliceBusy.Busy(KZ::kStateChal));
    EXPECT_TRUE(aliceBusy.Free(KZ::kStateIdle));
    EXPECT_TRUE(ButtonOf(alice.view, CFWLobbyView::kReturn)->isVisible());
    EXPECT_TRUE(alice.view->Realms()->isEnabled());
    ASSERT_TRUE(Pump([&] { return bob.view->Fsm()->IsIdle() && !ModalSlot(EModalSlot::kPonder); }));
    // The withdrawal ended bob's ponder dialog with 5.
    EXPECT_EQ(withdrawn, 5);
    EXPECT_NE(bob.ChatText().find("alice has withdrawn the challenge."), std::string::npos);

    // Again; bob counters by mouse and alice declines the counter.
    aliceBusy.Clear();
    bobBusy.Clear();
    sendCompose(alice.view);
    std::string counterTitle;
    WhenReady(bob.view, [&] {
        QDialog* ponder = ModalSlot(EModalSlot::kPonder);
        if (!ponder) return false;
        sendCompose(bob.view);
        QTest::mouseClick(ButtonOf(ponder, CChallengePonderDlg::kCounter), Qt::LeftButton);
        // Alice ponders the counter once it comes.
        WhenReady(alice.view, [&] {
            // Bob's own ponder dialog may still be closing.
            auto* counter = dynamic_cast<CChallengePonderDlg*>(ModalSlot(EModalSlot::kPonder));
            if (!counter || counter->Title().rfind("bob ", 0) != 0) return false;
            counterTitle = counter->Title();
            QTest::mouseClick(ButtonOf(counter, CChallengePonderDlg::kDecline), Qt::LeftButton);
            return true;
        });
        return true;
    });
    QTest::mouseClick(challenge, Qt::LeftButton);
    ASSERT_TRUE(Pump(
        [&] {
            return !counterTitle.empty() && alice.view->Fsm()->IsIdle() &&
                   bob.view->Fsm()->IsIdle();
        },
        30000));
    EXPECT_EQ(counterTitle, "bob counters, preferring:");
    EXPECT_TRUE(bobBusy.Busy(KZ::kStateCounter));
    EXPECT_TRUE(bobBusy.Free(KZ::kStateIdle));
    EXPECT_TRUE(ButtonOf(bob.view, CFWLobbyView::kReturn)->isVisible());
    EXPECT_TRUE(bob.view->Realms()->isEnabled());

    // Once more, and bob accepts by mouse: both games launch.
    bobBusy.Clear();
    sendCompose(alice.view);
    WhenReady(bob.view, [&] {
        QDialog* ponder = ModalSlot(EModalSlot::kPonder);
        if (!ponder) return false;
        QTest::mouseClick(ButtonOf(ponder, CChallengePonderDlg::kAccept), Qt::LeftButton);
        return true;
    });
    QTest::mouseClick(challenge, Qt::LeftButton);
    EXPECT_TRUE(Pump([&] { return alice.games == 1 && bob.games == 1; }, 30000));
    // Accepted, waiting for the game: busy too.
    EXPECT_TRUE(bobBusy.Busy(KZ::kStateAcpt));
    ASSERT_NE(alice.doc.Challenge(), nullptr);
    EXPECT_EQ(alice.doc.Challenge()->m_sl, "bob");
    ASSERT_NE(bob.doc.Challenge(), nullptr);
    EXPECT_EQ(bob.doc.Challenge()->m_sl, "alice");
}

QImage GrabOf(QWidget* w) {
    return w->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

struct SText {
    const char* what;
    QRect area;
    QColor ink;
};

// Each text is there (pixels of its ink) and reads against its ground.
void ExpectReadable(const QImage& shot, const std::vector<SText>& texts) {
    for (const SText& t : texts) {
        const qvtest::SInkReading r = qvtest::ReadInk(shot, t.area, t.ink);
        EXPECT_GE(r.inkPixels, 12) << t.what;
        EXPECT_GE(r.contrast, 4.5) << t.what;
    }
}

// Everything the lobby writes on its picture (the own name, the realm's
// line, the selected person's card: title, play record and tag line, the
// toggles' labels), the challenge button's caption, and the texts of the
// compose and ponder dialogs stand out from the ground they are written on;
// the people list names each person whole in a tool tip; the ponder dialog
// shows the realm's picture.
TEST_F(LobbyForm, EveryTextOfTheLobbyAndItsDialogsReadsOnItsGround) {
    Client& alice = Make("alice");
    ASSERT_TRUE(alice.Enter());
    Client& bob = Make("bob");
    ASSERT_TRUE(bob.Enter());
    ASSERT_TRUE(Pump([&] {
        return alice.view->People()->count() == 2 && alice.Person("bob") &&
               alice.Person("bob")->BragText() == "tag of bob";
    }));
    CFWLobbyView& v = *alice.view;
    v.show();
    alice.ClickPerson("bob");
    ASSERT_EQ(v.Mediator()->SelectedPerson(), alice.Person("bob"));
    for (int i = 0; i < v.People()->count(); ++i)
        EXPECT_EQ(v.People()->item(i)->toolTip(), v.People()->item(i)->text());

    const QColor brown = ColourOf(GetUIColourByIndex(5)), grey = ColourOf(GetUIColourByIndex(4));
    auto row = [](int id) {
        for (const XQ::SLobbyStatusRow& r : XQ::LobbyStatusRows())
            if (r.id == id) return ToQRect(r.rect);
        return QRect();
    };
    auto cell = [](int i, CPoint origin) { return ToQRect(PlayRecordCell(i, origin)); };
    const QImage lobby = GrabOf(&v);
    lobby.save("lobby-texts.png");
    ExpectReadable(lobby, {{"own name", row(1), brown},
                           {"realm line", row(2), brown},
                           {"person's title", row(3), brown},
                           {"won share", cell(3, CPoint(10, 417)), grey},
                           {"rank", cell(4, CPoint(10, 417)), grey},
                           {"rating", cell(5, CPoint(10, 417)), grey},
                           {"tag line", row(4), grey},
                           {"whisper label", row(5).adjusted(0, 0, 0, -5), brown},
                           {"mute label", row(6), brown}});
    QPushButton* challenge = ButtonOf(&v, CFWLobbyView::kChallenge);
    ExpectReadable(GrabOf(challenge), {{"challenge caption", challenge->rect(), brown}});

    // The compose dialog: the opponent and the terms; then sent, and bob's
    // ponder dialog: the title, the challenger's record, the terms.
    bool composed = false, pondered = false;
    WhenReady(&v, [&] {
        QDialog* compose = ModalSlot(EModalSlot::kCompose);
        if (!compose) return false;
        const QImage shot = GrabOf(compose);
        shot.save("compose-texts.png");
        ExpectReadable(shot, {{"opponent", QRect(130, 17, 233, 31), grey},
                              {"terms", QRect(38, 192, 360, 162), grey}});
        composed = true;
        QTest::mouseClick(ButtonOf(compose, CChallengeComposeDlg::kSend), Qt::LeftButton);
        return true;
    });
    WhenReady(bob.view, [&] {
        QDialog* ponder = ModalSlot(EModalSlot::kPonder);
        if (!ponder) return false;
        const QImage shot = GrabOf(ponder);
        shot.save("ponder-texts.png");
        ExpectReadable(shot, {{"title", QRect(15, 15, 465, 35), grey},
                              {"terms", QRect(132, 118, 360, 162), grey},
                              {"won", cell(0, CPoint(33, 77)), grey},
                              {"rank", cell(4, CPoint(33, 77)), grey},
                              {"rating", cell(5, CPoint(33, 77)), grey}});
        // The realm's card: a picture of many colours, not an empty box.
        std::set<QRgb> colours;
        for (int y = 125; y < 230; ++y)
            for (int x = 36; x < 118; ++x) colours.insert(shot.pixel(x, y) & 0xF0F0F0);
        EXPECT_GT(colours.size(), 40u);
        pondered = true;
        QTest::mouseClick(ButtonOf(ponder, CChallengePonderDlg::kDecline), Qt::LeftButton);
        return true;
    });
    QTest::mouseClick(challenge, Qt::LeftButton);
    EXPECT_TRUE(Pump([&] { return composed && pondered && v.Fsm()->IsIdle(); }, 30000));
}

TEST_F(LobbyForm, APersonLeavingEndsThePonderButNotTheCompose) {
    Client& alice = Make("alice");
    ASSERT_TRUE(alice.Enter());
    Client& bob = Make("bob");
    ASSERT_TRUE(bob.Enter());
    Client& carol = Make("carol");
    ASSERT_TRUE(carol.Enter());
    ASSERT_TRUE(Pump([&] { return alice.view->People()->count() == 3; }));

    // Bob challenges; while alice ponders it, bob leaves the lobby.
    bob.ClickPerson("alice");
    WhenReady(bob.view, [&] {
        QDialog* compose = ModalSlot(EModalSlot::kCompose);
        if (!compose) return false;
        QTest::mouseClick(ButtonOf(compose, CChallengeComposeDlg::kSend), Qt::LeftButton);
        return true;
    });
    int ponderResult = 0;
    WhenReady(alice.view, [&] {
        QDialog* ponder = ModalSlot(EModalSlot::kPonder);
        if (!ponder) return false;
        QObject::connect(ponder, &QDialog::finished, [&](int r) { ponderResult = r; });
        bob.view->MayLeave();
        return true;
    });
    QTest::mouseClick(ButtonOf(bob.view, CFWLobbyView::kChallenge), Qt::LeftButton);
    ASSERT_TRUE(Pump(
        [&] {
            return alice.ChatText().find("bob has withdrawn the challenge.") != std::string::npos;
        },
        30000));
    EXPECT_TRUE(Pump([&] { return !ModalSlot(EModalSlot::kPonder); }));
    EXPECT_EQ(ponderResult, 3);
    EXPECT_TRUE(alice.view->Fsm()->IsIdle());
    EXPECT_EQ(alice.view->People()->FindPerson(alice.Person("bob")), -1);
    // The machine heard of it once, through the closed dialog.
    QTest::qWait(100);
    EXPECT_FALSE(Boxed("absconded"));

    // While alice composes a challenge to carol, carol leaves: the machine
    // goes on composing.
    alice.ClickPerson("carol");
    ASSERT_EQ(alice.view->Mediator()->SelectedPerson(), alice.Person("carol"));
    int stage = 0;
    int stateAfter = 0;
    WhenReady(alice.view, [&] {
        QDialog* compose = ModalSlot(EModalSlot::kCompose);
        if (!compose) return false;
        if (stage == 0) {
            stage = 1;
            carol.view->MayLeave();
            return false;
        }
        if (alice.view->People()->count() != 1) return false;
        stateAfter = alice.view->Fsm()->State();
        QTest::mouseClick(ButtonOf(compose, CChallengeComposeDlg::kCancel), Qt::LeftButton);
        return true;
    });
    QTest::mouseClick(ButtonOf(alice.view, CFWLobbyView::kChallenge), Qt::LeftButton);
    ASSERT_TRUE(Pump([&] { return stateAfter != 0 && !ModalSlot(EModalSlot::kCompose); }, 30000));
    EXPECT_EQ(stateAfter, KZ::kStateComposing);
    EXPECT_FALSE(Boxed("absconded"));
    EXPECT_TRUE(alice.view->Fsm()->IsIdle());
}

} // namespace
