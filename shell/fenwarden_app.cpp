/*
 * Brings the client up, runs the Qt event loop and takes everything down again. InitInstance
 * builds the document, the game host and the frame, then the swap manager that works on them, and
 * installs the event filter last. ExitInstance releases them so that the manager goes before the
 * frame, the host and the document it was given. m_started makes the shut-down run once for each
 * start, whether Run or the destructor asks for it.
 */
#include "shell/fenwarden_app.h"

#include "carddata/ui/deck_dialogs.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>

#include "foundation/logstream.h"
#include "foundation/squawk.h"
#include "foundation/startup.h"
#include "foundation/system_helpers.h"
#include "gamescreen/screen/mage_board_screen.h"
#include "gamewindow/mage_dlg.h"
#include "gamewindow/mage_screen.h"
#include "lobby/view/lobby_form.h"
#include "platform/event_pump.h"
#include "platform/message_box.h"
#include "shell/contents_view.h"
#include "shell/core/fenwarden_doc.h"
#include "shell/game_host.h"
#include "shell/intro_views.h"
#include "shell/main_frame.h"
#include "windowing/just_message_dlg.h"
#include "windowing/view_bases.h"

namespace {

CFenwardenApp* g_app = nullptr;

void* CurrentViewOwner() {
    return GetCurrentViewTopWindow();
}

} // namespace

void RegisterShellStrings() {
    SetStringResource(2, "Quorvel");
    SetStringResource(11, "Couldn't create view!");
    SetStringResource(
        790, "Unable to launch your web browser. Please check your browser\'s configuration.");
}

CFenwardenApp* GetFenwardenApp() {
    return g_app;
}

CFenwardenApp::CFenwardenApp(SClientSetup setup) : m_setup(std::move(setup)) {
    g_app = this;
}

CFenwardenApp::~CFenwardenApp() {
    if (m_started) ExitInstance();
    if (g_app == this) g_app = nullptr;
}

bool CFenwardenApp::InitInstance() {
    // Set before the start-up is tried, so that ExitInstance still runs the shut-down sequence
    // after a failure.
    m_started = true;
    RegisterShellStrings();
    const bool ok = m_setup.startup ? m_setup.startup() : ClientInit();
    if (!ok) {
        LogLine(1, "Start-up failed; the client ends");
        return false;
    }
    // The deck chooser of a game's launch.
    qvdeckui::InstallDeckDialogs();
    m_document = std::make_unique<CFenwardenDoc>();
    m_gameHost = std::make_unique<CShellGameHost>(*m_document);
    m_frame = std::make_unique<CFWMainFrame>(m_document.get());
    m_frame->setObjectName("MainFrame");
    m_frame->PreCreateWindow();
    SetShellMainWindow(m_frame.get());
    qvplatform::SetMainWindow(m_frame.get());
    // The first view, shown by the frame from the start.
    m_splash = new CFWSplashView;
    SetDefaultOwnerProvider(&CurrentViewOwner);
    SeedRunTimeRandom();

    SSwapManagerSetup managerSetup;
    managerSetup.factories = m_setup.factories;
    managerSetup.progressFactory = m_setup.progressFactory;
    managerSetup.editorPath = m_setup.editorPath;
    // The raw frame and host pointers captured by the lambdas below rely on ExitInstance deleting
    // the manager before either of them.
    CFWMainFrame* frame = m_frame.get();
    managerSetup.aiSetUp = [frame](CFenwardenDoc& document) { return AiSetUp(document, frame); };
    // Refers to the manager's own copy, so filling empty slots leaves m_setup as the caller gave
    // it.
    auto& f = managerSetup.factories;
    if (!f[1]) f[1] = [] { return static_cast<ISwapVw*>(new CFWLoginView); };
    if (!f[2]) f[2] = [] { return static_cast<ISwapVw*>(new CFWContentsView); };
    if (!f[3]) f[3] = [] { return static_cast<ISwapVw*>(new CFWLobbyView); };
    if (!f[4]) {
        CShellGameHost* host = m_gameHost.get();
        f[4] = [host] {
            return static_cast<ISwapVw*>(
                new CClientGameWindow(*host, std::make_unique<CMageBoardScreen>()));
        };
    }
    m_manager = std::make_unique<CFWSwapVwManager>(m_splash, m_frame.get(), m_document.get(),
                                                   std::move(managerSetup));
    // The host is made before the manager and learns of it only here; until then its progress
    // calls do nothing.
    m_gameHost->SetManager(m_manager.get());
    m_splash->show();
    m_frame->show();
    qApp->installEventFilter(this);
    return true;
}

int CFenwardenApp::ExitInstance() {
    if (!m_started) return 0;
    m_started = false;
    qApp->removeEventFilter(this);
    // Cleared first, so that nothing the closing game window asks of the host reaches a manager on
    // its way out. The host itself must outlive that window, whose destructor still calls it.
    if (m_gameHost) m_gameHost->SetManager(nullptr);
    // The game window is a top-level window: it goes before the manager.
    if (m_manager) delete m_manager->GameWindow();
    m_manager.reset();
    SetDefaultOwnerProvider(nullptr);
    qvplatform::SetMainWindow(nullptr);
    SetShellMainWindow(nullptr);
    m_frame.reset();
    m_splash = nullptr;
    m_gameHost.reset();
    m_document.reset();
    qvdeckui::UninstallDeckDialogs();
    ++m_shutdowns;
    if (m_setup.shutdown)
        m_setup.shutdown();
    else
        ClientExit();
    return 0;
}

int CFenwardenApp::Run() {
    if (!InitInstance()) {
        // m_started is already set after a failed start, so this runs the shut-down sequence too.
        ExitInstance();
        return 1;
    }
    const int code = QApplication::exec();
    ExitInstance();
    return code;
}

int CFenwardenApp::DoMessageBox(const std::string& prompt, unsigned type, unsigned helpId,
                                const std::string& title) {
    int result = 0;
    if (ShowAppMessageBox(prompt, static_cast<int>(type & MB_TYPEMASK), result, "CFWA::DMB"))
        return result;
    return qvplatform::SystemMessageBox(prompt, title, type, nullptr, helpId);
}

// Returning true swallows the event. What neither test below catches, such as F12 while a modal
// dialog is open, goes on to the manager.
bool CFenwardenApp::eventFilter(QObject* watched, QEvent* event) {
    if (!event || !m_manager) return false;
    if (event->type() == QEvent::KeyRelease &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_F12 && ModalDepth() == 0) {
        if (m_frame) m_frame->showMinimized();
        return true;
    }
    if (CViewMessageEvent::MessageOf(event) == WM_SYSCOMMAND_MESSAGE &&
        m_manager->CurrentIndex() != 4) {
        // A burst of commands leads to one restore, 250 ms after the first; later ones are
        // swallowed without extending the wait.
        if (!m_restorePending) {
            m_restorePending = true;
            // The frame may be deleted before the timer fires, which the QPointer shows as null;
            // passing `this` as context drops the call when the application object goes.
            QPointer<CFWMainFrame> frame = m_frame.get();
            QTimer::singleShot(250, this, [this, frame] {
                m_restorePending = false;
                if (frame) frame->showNormal();
            });
        }
        return true;
    }
    return m_manager->FilterMessage(watched, event);
}
