/*
 * Serves the game window with play data, log-on details, cards, chat and progress, taken from the
 * document, the card data and the swap manager. The manager and the window come and go during the
 * host's life, so calls test their pointers and fall back to an empty or failing answer.
 * CClientGameWindow enters itself in the host when made and withdraws when destroyed. A game
 * against the computer runs from AiSetUp, which stores the terms in the document, to StartAiGame,
 * which plays the opponent's and the server's part of the opening messages.
 */
#include "shell/game_host.h"

#include <chrono>
#include <sstream>

#include "carddata/card_collection.h"
#include "carddata/card_data.h"
#include "carddata/card_request.h"
#include "carddata/deck.h"
#include "carddata/deck_tools.h"
#include "chat/game_dispatch.h"
#include "chat/irc_logon.h"
#include "foundation/logstream.h"
#include "gamewindow/mage_screen.h"
#include "interfaces/game_context.h"
#include "kernel/agents/chat_agent.h"
#include "kernel/agents/game_loopback.h"
#include "kernel/agents/game_messages.h"
#include "kernel/agents/victory_agent.h"
#include "kernel/records/saved_game.h"
#include "lobby/challenge_data.h"
#include "lobby/view/challenge_dialogs.h"
#include "platform/message_box.h"
#include "shell/core/fenwarden_doc.h"
#include "shell/core/swap_manager.h"
#include "shell/logviewer/sheet/log_viewer_sheet.h"
#include "windowing/just_message_dlg.h"

namespace {

// The host kind of the chat servers a game's link opens to.
constexpr int kGameHostKind = 4;

// The numbers are shared with the window that receives these commands, so both sides must change
// together.
enum : unsigned {
    kProgressShow = WM_APP + 1,
    kProgressReset = WM_APP + 4,
    kProgressNext = WM_APP + 7,
};

} // namespace

// Without a play record the result keeps its defaults; without a challenge only the clock, realm,
// ranking and board fields do.
SFWPlayData BuildPlayData(const CFenwardenDoc& document) {
    SFWPlayData data;
    const KZ::SServerPlayData* play = document.Play();
    if (!play) return data;
    data.gameMode = play->m_mode;
    // In mode 2 the server record's host field carries the scenario's path, not a server name.
    if (play->m_mode == 2) data.scenarioPath = play->m_server.Host();
    data.red = play->m_initiative;
    data.opponentName = play->m_trainer;
    data.channelText = play->m_channel;
    if (const KZ::SChallengeData* challenge = document.Challenge()) {
        if (challenge->m_clock) {
            std::ostringstream out;
            // The classic locale keeps digit grouping and decimal commas of the user's locale out
            // of the record.
            out.imbue(std::locale::classic());
            KZ::WriteClock(out, challenge->m_clock.get());
            data.clockRecord = out.str();
        }
        data.realm = challenge->m_terrain;
        // Only bit 1 counts: a rank of 2 or 3 is ranked, 0 or 1 is not.
        data.ranked = (challenge->m_rank & 2) != 0;
        data.boardOptions = challenge->m_layout == 1 ? 1 : 0;
    }
    return data;
}

CShellGameHost::CShellGameHost(CFenwardenDoc& document) : m_document(document) {}
CShellGameHost::~CShellGameHost() = default;

// Rebuilt from the document on each call into one member, so an earlier pointer stays usable but
// its contents change with the next call.
const SFWPlayData* CShellGameHost::PlayData() {
    if (!m_document.Play()) return nullptr;
    m_playData = BuildPlayData(m_document);
    return &m_playData;
}

std::string CShellGameHost::ServerPlayDataText() {
    return m_document.Play() ? m_document.PlayDescription() : std::string();
}

std::string CShellGameHost::LoginName() {
    return m_document.Login();
}

std::string CShellGameHost::Password() {
    return m_document.Password();
}

std::string CShellGameHost::DefaultText() {
    return m_document.DefaultText();
}

int CShellGameHost::Rights() {
    return m_document.Rights();
}

std::string CShellGameHost::Realm() {
    return m_document.Realm();
}

void CShellGameHost::ReturnToLobbyStep() {
    m_document.ReturnToLobby();
}

void CShellGameHost::ProgressReset() {
    if (m_manager) m_manager->SendBefore(kProgressReset, 0, 0);
}

void CShellGameHost::ProgressStep(int stage) {
    if (m_manager) m_manager->Post(kProgressNext, 0, stage);
}

void CShellGameHost::ProgressShow(bool show) {
    if (m_manager) m_manager->SendBefore(kProgressShow, 0, show ? 5 : 0);
}

std::string CShellGameHost::ProgressEnd(const std::string& caption) {
    return m_manager ? m_manager->End(0, caption) : std::string();
}

void CShellGameHost::LeaveGameView() {
    if (m_manager) m_manager->ReturnFromGame();
}

void CShellGameHost::MakeGame() {
    if (m_window) m_window->GameKernelObject().MakeGame();
}

bool CShellGameHost::FetchCosts() {
    const std::string login = m_document.Login();
    CardDataManager& cards = GetCardDataManager();
    // Before a log-on (a tutorial from the splash) nothing is asked of the
    // server: the copy in the cache serves.
    if (login.empty()) return cards.LoadCosts(login, m_document.Password(), 0);
    if (cards.LoadCosts(login, m_document.Password(), KZ::kRefreshFromServer)) return true;
    // The copy of an earlier run serves when the server cannot be reached.
    return cards.LoadCosts(login, m_document.Password(), 0);
}

bool CShellGameHost::LoadScenario(const std::string& path) {
    return m_window && LoadScenarioMap(path, m_window->GameKernelObject(), nullptr);
}

bool CShellGameHost::FetchCollection(int kind) {
    // The kind is the request's flags: a network game (3) downloads a fresh
    // copy. A game against the computer (1) downloads one too, since a new
    // account has no cached copy until something fetched it, and plays from
    // the cached copy when no server answers.
    auto collection = std::make_unique<CCardCollection>();
    // The old collection goes before the load, so after a failure there is none and ChooseDeck
    // answers -1 instead of offering outdated cards.
    m_collection.reset();
    const std::string login = m_document.Login();
    auto load = [&](int flags) {
        return collection->LoadFromServer(login, m_document.Password(), m_document.Realm(), flags);
    };
    // A kind that has the refresh flag gets a single try. Another, such as 1, is tried with the
    // flag added and, only if that fails, again as it came.
    const bool fetched = (kind & KZ::kRefreshFromServer) ? load(kind)
                                                          : load(kind | KZ::kRefreshFromServer) ||
                                                                load(kind);
    if (!fetched) {
        Log(2) << "CSGH: the collection of " << m_document.Login() << " could not be loaded"
               << std::endl;
        return false;
    }
    m_collection = std::move(collection);
    return true;
}

bool CShellGameHost::OpenChatLink() {
    // The lobby's link closes as the lobby view goes; the game logs on
    // again to a chat server of the game-server kind with the log-on record.
    XQ::IDispatcher& dispatcher = XQ::GetDispatcher();
    const SLogonFields fields = m_document.LogonFields();
    // A link that is already online is kept, whatever kind of server it was opened to; the nicks
    // below are set in either case.
    if (!dispatcher.IsOnline()) {
        const XQ::SIrcAccount account{fields.login, fields.nick, fields.password, fields.tag};
        const int r = dispatcher.OpenByKind(account, kGameHostKind, std::string());
        if (r != 0) {
            Log(2) << "CSGH: no chat server for the game (" << r << "): " << dispatcher.LastError()
                   << std::endl;
            return false;
        }
    }
    // The opponent's game messages are taken from the opponent's nick only.
    if (auto* games = dynamic_cast<XQ::CGameDispatcher*>(&dispatcher))
        games->SetNicks(fields.login, m_document.PlayOpponent());
    // A zero result from opening is not taken as enough; the link's present state decides.
    return dispatcher.IsOnline();
}

void CShellGameHost::ChatAgentStart() {
    // In a network game the chat link delivers held lines only from
    // un-nested receive steps, so that a box a game message opens never lets
    // the next game message overtake it.
    if (m_document.GameMode() != 1) return;
    XQ::IDispatcher& dispatcher = XQ::GetDispatcher();
    if (dispatcher.IsOnline()) dispatcher.SetDeliveryPolicy(0);
}

int CShellGameHost::ChooseDeck(const std::string& title, CDeck& deck, std::string& deckText) {
    if (!m_collection) {
        LogLine(2, "CSGH: no collection to choose a deck from");
        return -1;
    }
    QWidget* parent = m_window;
    const int result =
        ChooseOrBuildDeck(parent, m_document.Login(), *m_collection, deck, deckText, title);
    // The result is a set of flags. A cancelled choice becomes -1, the same answer as a missing
    // collection; other results pass through unchanged.
    return (result & kCheckCancelled) ? -1 : result;
}

bool CShellGameHost::StartComputerGame(const std::string& opponent, const std::string& channel) {
    return m_window && StartAiGame(*m_window, m_collection.get(), opponent, channel);
}

// Null unless the window has a loopback link, which it makes only in game mode 2; endpoint 0 is
// the player's side, tied to the window's context.
XQ::IDispatcher* CShellGameHost::GameDispatcher() {
    CGameLoopback* link = m_window ? m_window->Link() : nullptr;
    return link ? &link->Endpoint(0) : nullptr;
}

// Gives the log viewer's sheet a set of callbacks into the game. They capture the host and look up
// m_window at each call, so after the window has gone they do nothing or report failure.
// ForgetReplay detaches the sheet again.
bool CShellGameHost::StartReplay(IFWKernel* kernel, ISheetLogViewer* viewer) {
    CSheetLogViewer* sheet = GetLogViewerSheet();
    if (!sheet) {
        LogLine(2, "CSGH: no log viewer to replay from");
        return false;
    }
    SReplayGameLink link;
    link.currentTurn = [this] {
        // -1 stands for no turn, and also covers a window that still exists but is already
        // exiting.
        if (!m_window || m_window->Flags().IsExiting()) return -1;
        return m_window->TurnHost().CurrentTurn();
    };
    link.sendResult = [this](int type) {
        CVictoryAgent* agent = m_window ? m_window->VictoryAgent() : nullptr;
        if (!agent) return;
        // 40 sends a victory and 41 a defeat; any other number ends as a draw.
        if (type == 40)
            agent->SendVictory();
        else if (type == 41)
            agent->SendDefeat();
        else
            agent->SendDraw();
    };
    link.inGame = [this](const std::function<void()>& step) {
        if (!m_window) return;
        // The sentry lives until `step` returns, so the whole step runs within this window's game
        // context.
        SGameSentry scope(m_window->Context());
        step();
    };
    link.startLesson = [this](const std::string& map) {
        return m_window && m_window->StartFromScenario(map);
    };
    // Unlike the callbacks, this is a copy of the pointer as it stands now.
    link.window = m_window;
    sheet->AttachGame(kernel, viewer, std::move(link));
    return true;
}

void CShellGameHost::ContinueReplay() {
    if (CSheetLogViewer* sheet = GetLogViewerSheet()) sheet->ContinueReplay();
}

void CShellGameHost::ForgetReplay() {
    if (CSheetLogViewer* sheet = GetLogViewerSheet()) sheet->DetachGame();
}

// Runs the dialog modally and returns its answer, or 2 when there is no challenge or a ponder
// dialog is already open.
int CShellGameHost::RunPonder(QWidget* owner) {
    const KZ::SChallengeData* challenge = m_document.Challenge();
    if (!challenge || m_ponder) {
        Log(4) << "CMD::imdPo: " << (m_ponder ? "a ponder dialog is open" : "no challenge")
               << std::endl;
        return 2;
    }
    // The dialog may change what it shows; the game's terms stay.
    KZ::SChallengeData terms(*challenge);
    CChallengePonderDlg dialog(terms, SLobbyRecords{}, owner);
    // Points at a dialog on this stack frame, so it must be null again before the function
    // returns. While set, it lets EndPonder reach the dialog and turns away a second RunPonder.
    m_ponder = &dialog;
    dialog.OnInitDialog();
    const int answer = dialog.exec();
    m_ponder = nullptr;
    return answer;
}

void CShellGameHost::EndPonder() {
    // Closes the dialog from outside its own loop; the waiting RunPonder then returns 1.
    if (m_ponder) m_ponder->done(1);
}

// --- The game window of slot 4

CClientGameWindow::CClientGameWindow(CShellGameHost& host, std::unique_ptr<IMageScreen> screen)
    : CMageDlg(host, std::move(screen)), m_shellHost(host), m_kernel(&KernelHost()) {
    setObjectName("GameWindow");
    AttachGameKernel(&m_kernel);
    m_shellHost.SetWindow(this);
    const SFWPlayData* data = host.PlayData();
    if (data && data->gameMode == 2) {
        // A tutorial's orders go round in the process, on its own channel,
        // and its log holds them as a network game's does, so that the log
        // viewer can replay the lesson turn by turn.
        const std::string channel = data->channelText.empty() ? "#tr" : data->channelText;
        // A tutorial can start before any log-on, so an empty login name is replaced by "Player".
        m_link = std::make_unique<CGameLoopback>(
            host.LoginName().empty() ? "Player" : host.LoginName(), data->opponentName, channel);
        m_link->SetContext(0, &Context());
        m_link->Endpoint(0).SetLogged(true);
        // Messages are pumped from the event loop every 20 ms, so this window's orders move only
        // while an event loop runs, modal ones included.
        connect(&m_pump, &QTimer::timeout, this, [this] { m_link->Pump(); });
        m_pump.start(20);
    }
}

// The order matters: the timer stops first so that no order arrives half-way, and the agents and
// the board view go before the game they work on is cleared. The sentry holds this window's
// context until the body ends.
CClientGameWindow::~CClientGameWindow() {
    m_pump.stop();
    SGameSentry scope(Context());
    DropAgents();
    Screen().DropBoardView();
    m_kernel.ClearGame();
    // m_kernel is a member and is destroyed before the base class's destructor runs, so the base
    // must let go of it here.
    AttachGameKernel(nullptr);
    // The link was given the address of this window's context and must not keep it while the
    // window is taken apart.
    if (m_link) m_link->SetContext(0, nullptr);
    m_shellHost.SetWindow(nullptr);
}

CGameLoopback* CClientGameWindow::Link() {
    return m_link.get();
}

// --- Games against the computer

int ChooseAiHouse(QWidget* window, const std::string& player, CCardCollection* owned) {
    // Asks again until a deck with a house is chosen or the user cancels. A house of 0 is refused,
    // so a returned 0 can only mean cancelled. Each round starts with a fresh deck, so nothing of
    // a refused one is left over.
    for (;;) {
        CCardCollection deck;
        if (OpenDeckFile(window, player, deck, "Choose the AI's House", owned) & kCheckCancelled)
            return 0;
        if (deck.House() != 0) return deck.House();
        qvplatform::MessageBox("Selected deck has no house!  Choose a different deck.", "", MB_OK);
    }
}

// AiSetUp passes the box's answer on as a number without looking at the text, so the order of
// these captions matters.
const std::vector<std::string>& AiInitiativeCaptions() {
    static const std::vector<std::string> captions{"Random", "Myself", "The AI"};
    return captions;
}

// The document is changed only at the end, so leaving the compose dialog with anything but 1 keeps
// its earlier challenge and play data.
bool AiSetUp(CFenwardenDoc& document, QWidget* owner) {
    auto challenge = std::make_unique<KZ::SChallengeData>();
    {
        // The dialog works directly on the challenge; the inner block destroys it before the
        // challenge is moved into the document.
        CChallengeComposeDlg compose(*challenge, SLobbyRecords{}, owner);
        if (RunModalInSlot(EModalSlot::kCompose, compose, "AISGD()") != 1) return false;
    }
    int choice = 0;
    {
        CJustMessageDlg initiative("Choose which side begins with Initiative!",
                                   AiInitiativeCaptions(), 0, nullptr, 7);
        // There is no way out at this point: whatever the box returns is taken as the choice.
        choice = ExecTraced(initiative, "AISGD()");
    }
    auto play = std::make_unique<KZ::SServerPlayData>(document.Login(), "NullAI", choice, "#ai");
    // Copied from the play record so that both records name the same channel, here "#ai".
    challenge->m_channel = play->m_channel;
    document.SetPlayData(std::move(challenge), std::move(play), nullptr, nullptr);
    return true;
}

// Opens a game with no remote opponent by feeding the dispatcher the messages that one would send.
// The house is asked for first, so a cancelled choice leaves the dispatcher and the chat agent
// untouched.
bool StartAiGame(CClientGameWindow& window, CCardCollection* owned, const std::string& opponent,
                 const std::string& channel) {
    const int house = ChooseAiHouse(&window, window.Host().LoginName(), owned);
    if (house == 0) return false;
    XQ::IDispatcher& dispatcher = XQ::GetDispatcher();
    dispatcher.SetGameChannel(channel);
    if (auto* games = dynamic_cast<XQ::CGameDispatcher*>(&dispatcher))
        games->SetNicks(window.Host().LoginName(), opponent);
    CMageChatAgent* agent = window.ChatAgent();
    if (!agent) return false;
    // The agent must start from a clean handshake before the messages below arrive, or the state
    // of an earlier game would mix with this one.
    agent->ResetHandshake();
    agent->MarkJoined();
    // What an opponent and the game server would send: the arrival in the
    // channel, the opponent's init and the server's ready.
    QVStringList join(0);
    // With the channel "#ai" the line reads "JOIN :#ai".
    join.AddTail("JOIN :" + channel);
    dispatcher.DeliverAs(opponent, join);
    QVStringList init;
    // The opponent takes the side the local player does not have: a local red player receives a
    // blue init, which is built from the current time in seconds, and a local blue player a red
    // one.
    if (window.ChatFacet().IsLocalRed()) {
        SMsgBlueInit_ blue =
            SMsgBlueInit_::ForSending(std::chrono::duration_cast<std::chrono::seconds>(
                                          std::chrono::system_clock::now().time_since_epoch())
                                          .count());
        blue.name = opponent;
        blue.house = house;
        WriteMsg(init, blue);
    } else {
        SMsgRedInit_ red;
        red.name = opponent;
        red.house = house;
        WriteMsg(init, red);
    }
    dispatcher.DeliverAs(opponent, init);
    // Comes last and under the game server's nick, not the opponent's.
    dispatcher.DeliverAs(XQ::GameServerNick(), QVStringList(kGmsgReady));
    return true;
}
