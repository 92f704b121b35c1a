/*
 * Moves the client between its five view slots and starts games, the lobby and the deck editor.
 * Slot 0 is the splash view, 3 the lobby and 4 the game, which has a window of its own while the
 * others share the main window. A launch first puts the play data in the document, then swaps to
 * slot 4 and posts the mode to the game window: 1 for network, 2 for trainer, 3 for replay, 4 for
 * AI. The mode kept in the document later decides where ReturnFromGame goes. Progress commands go
 * to an optional window on its own thread and do nothing without it.
 */
#include "shell/core/swap_manager.h"

#include <QApplication>
#include <QWidget>

#include <sstream>

#include "foundation/folders.h"
#include "foundation/logstream.h"
#include "foundation/settings.h"
#include "foundation/squawk.h"
#include "foundation/startup.h"
#include "foundation/text_helpers.h"
#include "platform/message_box.h"
#include "platform/process.h"
#include "shell/core/fenwarden_doc.h"
#include "windowing/connecting_dlg.h"
#include "windowing/view_bases.h"

namespace {

// Set at the end of the constructor; the accessors at the end answer null before that and after
// the manager is gone.
CFWSwapVwManager* g_manager = nullptr;

enum : int { kSwHide = 0, kSwShow = 5 };
enum : unsigned {
    kProgressShow = WM_APP + 1,
    kProgressToTop = WM_APP + 2,
    kProgressPlace = WM_APP + 3,
    kProgressReset = WM_APP + 4,
    kProgressStart = WM_APP + 5,
    kProgressStop = WM_APP + 8,
    kProgressElapsed = WM_APP + 9,
};
constexpr int kWmFwLaunchGame = 1529;

void Squawk(const char* id) {
    KZ::SSquawkLogSentry(1, MB_OK | MB_ICONEXCLAMATION) << MakeSquawkKey(id);
}

// The connecting window for the length of a call; without its pictures
// it simply does not show.
class SConnecting {
public:
    explicit SConnecting(int kind) : m_dlg(kind, false, true) { m_dlg.Show(); }

private:
    CConnectingDlg m_dlg;
};

} // namespace

// Cuts to whole seconds before splitting: 125,999 ms is 125 seconds, which gives 2 minutes and 5
// seconds.
std::string ElapsedText(const std::string& label, long long milliseconds) {
    const long long seconds = milliseconds / 1000;
    std::ostringstream out;
    out << label << " took ";
    PutPlural(out, static_cast<long>((seconds / 60) % 60), "minute");
    out << ", ";
    PutPlural(out, static_cast<long>(seconds % 60), "second");
    out << ".";
    return out.str();
}

CFWSwapVwManager::CFWSwapVwManager(ISwapVw* splash, QWidget* main, CFenwardenDoc* document,
                                   SSwapManagerSetup setup)
    : m_main(main), m_document(document), m_splash(splash), m_setup(std::move(setup)) {
    // Slots 0 to 4, the same range that CreateView and SetViewFactory check against.
    SetSlotCount(5);
    EnsureView(0, true);
    if (m_document) m_document->SetSwapManager(this);
    // The progress window is off unless the setting turns it on and the setup brings a factory for
    // it.
    if (ReadRegistryFlagValue("Debug", "ShowProgressUI", kFlagOff) != kFlagOff &&
        m_setup.progressFactory) {
        m_progress = std::make_unique<CHasWndThread>(m_setup.progressFactory, nullptr);
        if (!m_progress->CreateThread()) {
            LogLine(2, "CSVM: the progress window's thread did not start");
            // A thread that failed to start is treated like a progress window that was never
            // wanted: the helpers below test only this pointer.
            m_progress.reset();
        }
    }
    g_manager = this;
}

CFWSwapVwManager::~CFWSwapVwManager() {
    // If a newer manager has taken the global pointer, it stays in place.
    if (g_manager == this) g_manager = nullptr;
    if (m_progress) m_progress->Stop();
    m_progress.reset();
    // The document does not own its manager and would otherwise ask a destroyed one in
    // CanCloseFrame.
    if (m_document) m_document->SetSwapManager(nullptr);
}

// Slot 0 hands out the splash view given at construction; slots 1 to 4 come from their factories.
// An index out of range, an empty factory and a factory that returns null all end in the same
// message and a null result.
ISwapVw* CFWSwapVwManager::CreateView(int index) {
    ISwapVw* view = nullptr;
    if (index == 0) {
        view = m_splash;
    } else if (index > 0 && index < 5 && m_setup.factories[static_cast<std::size_t>(index)]) {
        view = m_setup.factories[static_cast<std::size_t>(index)]();
    }
    if (!view) {
        const std::string text = LoadStringResource(11);
        qvplatform::MessageBox(text, "", MB_OK);
        Log(0) << text << std::endl;
    }
    return view;
}

void CFWSwapVwManager::SetViewFactory(int index, ViewFactory factory) {
    // Slot 0 is left out because the splash view does not come from a factory. Other indexes are
    // ignored.
    if (index > 0 && index < 5)
        m_setup.factories[static_cast<std::size_t>(index)] = std::move(factory);
}

QWidget* CFWSwapVwManager::WindowFor(int index) {
    if (index == 4) return GameWindow();
    return m_main;
}

// Null until slot 4 has a view, so WindowFor(4) can be null as well.
QWidget* CFWSwapVwManager::GameWindow() {
    ISwapVw* game = ViewAt(4);
    return game ? game->Window() : nullptr;
}

// The main window is hidden while the game shows its own; for the other slots the main window is
// brought back.
void CFWSwapVwManager::ShowFor(int index) {
    if (index == 4) {
        if (m_main) m_main->hide();
        if (QWidget* game = GameWindow()) game->show();
        return;
    }
    if (ISwapVw* view = ViewAt(index))
        if (QWidget* w = view->Window()) w->update();
    if (m_main) m_main->show();
}

bool CFWSwapVwManager::Launch(int release, int mode) {
    // Started before the swap, so that the progress window also covers the building of the game
    // view.
    Begin(1);
    if (!Swap(4, release)) return false;
    // After the swap the current slot is 4, so the message reaches the game window. A failed swap
    // returns earlier and posts nothing.
    PostViewMessage(WindowFor(CurrentIndex()), kWmFwLaunchGame, mode);
    return true;
}

bool CFWSwapVwManager::LaunchTrainer(int release) {
    std::string name = SRegistry(nullptr, "Debug").QueryString("TrainerScenario", "scenario1.map");
    // Checked before the document is touched, so a scenario that is not found leaves the earlier
    // play data in place.
    if (!FindTrainerScenario(name)) return false;
    if (m_document) m_document->SetTrainerPlay(name);
    return Launch(release, 2);
}

bool CFWSwapVwManager::LaunchAI(int release) {
    // The callback fills in the document and may refuse; in each failing case no view has been
    // swapped yet.
    if (!m_document || !m_setup.aiSetUp || !m_setup.aiSetUp(*m_document)) return false;
    return Launch(release, 4);
}

// On failure the user is told and taken to slot 1. The answer stays false even if that swap works.
bool CFWSwapVwManager::LaunchNetworkGame() {
    if (Launch(1, 1)) return true;
    Squawk("CantLaunchGame");
    Swap(1, 1);
    return false;
}

SLogonFields CFWSwapVwManager::LobbyLogonFields() {
    return m_document ? m_document->LogonFields() : SLogonFields{};
}

// Returns the tag as stored, which can differ from the one typed because SetTag filters it.
// Without a document the text comes back unchanged.
std::string CFWSwapVwManager::StoreLobbyTag(const std::string& tag) {
    if (!m_document) return tag;
    m_document->SetTag(tag);
    return m_document->Tag();
}

std::string CFWSwapVwManager::LobbyRealm() {
    return m_document ? m_document->Realm() : std::string();
}

void CFWSwapVwManager::SetLobbyRealm(const std::string& realm) {
    if (m_document) m_document->SetRealm(realm);
}

bool CFWSwapVwManager::StartNetworkGame(std::unique_ptr<KZ::SChallengeData> challenge,
                                        const std::string& playBody,
                                        const SPersonRecordPair& records) {
    // The play data has to be in place before the launch; ReturnFromGame reads its mode from
    // there.
    if (m_document) m_document->SetNetworkPlay(std::move(challenge), playBody, records);
    return LaunchNetworkGame();
}

bool CFWSwapVwManager::LaunchReplay() {
    if (Launch(1, 3)) return true;
    Squawk("CantLaunchGame");
    // A failed replay goes to slot 2, the slot a finished replay also returns to.
    Swap(2, 1);
    return false;
}

bool CFWSwapVwManager::EnterLobby() {
    // Lives until the function returns, so the connecting window also covers the swap back to slot
    // 1.
    SConnecting connecting(2);
    if (Swap(3, 1)) return true;
    Swap(1, 1);
    return false;
}

// Mode 1 goes back into the lobby, 3 and 4 to slot 2, and the rest, such as a trainer game (2) or
// no play data (0), to the splash view.
bool CFWSwapVwManager::ReturnFromGame() {
    const int mode = m_document ? m_document->GameMode() : 0;
    bool ok;
    if (mode == 1)
        ok = EnterLobby();
    else if (mode == 3 || mode == 4)
        ok = Swap(2, 1);
    else
        ok = Swap(0, 1);
    // Done whether or not the swap worked, since the main window should be the active one after a
    // game.
    if (ITaskbarList* taskbar = GetTaskbarList()) taskbar->ActivateTab(m_main);
    return ok;
}

bool CFWSwapVwManager::LaunchDeckEditor() {
    SConnecting connecting(1);
    // A path in the setup takes precedence over the standard one.
    const std::string program = m_setup.editorPath.empty() ? EditorExePath() : m_setup.editorPath;
    const std::string login = m_document ? m_document->Login() : std::string();
    const std::string password = m_document ? m_document->Password() : std::string();
    int error = 0;
    // The password goes through the child's standard input, never its
    // command line.
    const long pid = qvplatform::SpawnProcess(program, {login}, &password, &error);
    if (pid <= 0) {
        Log(2) << "CSVM: the deck editor did not start (error " << error << ")" << std::endl;
        Squawk("CantLaunchQM");
        return false;
    }
    return true;
}

// --- Progress

void CFWSwapVwManager::Redraw() {
    if (QWidget* w = WindowFor(CurrentIndex())) w->repaint();
}

// Unlike the two Send helpers, this does not repaint the current view afterwards.
void CFWSwapVwManager::Post(unsigned message, std::uintptr_t first, std::intptr_t second) {
    if (m_progress) m_progress->PostCommand(message, first, second);
}

void CFWSwapVwManager::SendBefore(unsigned message, std::uintptr_t first, std::intptr_t second) {
    if (!m_progress) return;
    m_progress->SendBefore(message, first, second);
    Redraw();
}

void CFWSwapVwManager::SendAfter(unsigned message, std::uintptr_t first, std::intptr_t second) {
    if (!m_progress) return;
    m_progress->SendAfter(message, first, second);
    Redraw();
}

// Clears the last run before the window is shown, then raises and places it, and only then starts
// it with the first step.
void CFWSwapVwManager::Begin(int firstStep) {
    if (!m_progress) return;
    SendBefore(kProgressReset, 0, 0);
    SendBefore(kProgressShow, 0, kSwShow);
    SendBefore(kProgressToTop, 0, 0);
    CRect* place = new CRect;
    if (m_main) {
        // The right and bottom edges are computed from the size, because QRect::right() is one
        // less: a frame at 100,50 of 800 by 600 gives 100,50,900,650.
        const QRect r = m_main->frameGeometry();
        *place = CRect(r.left(), r.top(), r.left() + r.width(), r.top() + r.height());
    }
    SendBefore(kProgressPlace, 0, reinterpret_cast<std::intptr_t>(place));
    SendAfter(kProgressStart, 0, firstStep);
}

// Stops the progress before asking for the elapsed time. Without a progress window there is no
// time to report, and the text is empty.
std::string CFWSwapVwManager::End(int showCommand, const std::string& label) {
    if (!m_progress) return {};
    SendBefore(kProgressStop, 0, 0);
    SendBefore(kProgressShow, 0, showCommand);
    std::int64_t elapsed = 0;
    // The address of a local variable is handed over, so this relies on SendAfter returning only
    // once the value is written; Post would not do here.
    SendAfter(kProgressElapsed, 0, reinterpret_cast<std::intptr_t>(&elapsed));
    return ElapsedText(label, elapsed);
}

// --- Accessors

CFWSwapVwManager* GetSwapManager() {
    return g_manager;
}

CFenwardenDoc* GetFenwardenDoc() {
    return g_manager ? g_manager->Document() : nullptr;
}

QWidget* GetGameWindow() {
    return g_manager ? g_manager->GameWindow() : nullptr;
}

// Gives the game's window in slot 4 and the main window in the others, or null without a manager.
QWidget* GetCurrentViewTopWindow() {
    return g_manager ? g_manager->WindowFor(g_manager->CurrentIndex()) : nullptr;
}

// The manager itself is the progress interface, so callers get an object even when no progress
// window runs, and their calls then do nothing.
IMultiProgress* GetMultiProgress() {
    return g_manager;
}
