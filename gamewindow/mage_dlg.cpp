/*
 * Runs the game window from launch to the return to the lobby, passing work between kernel, host,
 * screen and agents. Posted messages, button commands and mouse events enter through Qt handlers,
 * which make this window's game context current with SGameSentry before touching game state. A
 * launch builds the game and its agents, EndTurn submits the orders, and a posted run message
 * carries out the turn. OnExit may be asked early, but posts the return only when m_flags shows no
 * launch or turn in progress. Code that pumps events keeps a weak pointer to m_alive, because the
 * window can be destroyed meanwhile.
 */
#include "gamewindow/mage_dlg.h"

#include <QPainter>

#include <algorithm>

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QToolTip>

#include "carddata/card_data.h"
#include "carddata/deck.h"
#include "foundation/assay.h"
#include "foundation/folders.h"
#include "foundation/logstream.h"
#include "foundation/squawk.h"
#include "foundation/system_helpers.h"
#include "foundation/ui/window_utils.h"
#include "foundation/word_map.h"
#include "gamewindow/fw_messages.h"
#include "gamewindow/mage_host.h"
#include "gamewindow/mage_screen.h"
#include "interfaces/fw_kernel.h"
#include "kernel/agents/auth_err_agent.h"
#include "kernel/agents/chat_agent.h"
#include "kernel/agents/game_agent.h"
#include "kernel/agents/victory_agent.h"
#include "kernel/game/board_generation.h"
#include "kernel/game/game_kernel.h"
#include "kernel/game/game_modes.h"
#include "kernel/game/game_player.h"
#include "kernel/orders/game_summary.h"
#include "kernel/orders/turn_steps.h"
#include "model/battle.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/recruit_factory.h"
#include "model/rules_creatures.h"
#include "model/square.h"
#include "model/square_array.h"
#include "model/trainee_scope.h"
#include "model/vocabulary.h"
#include "spells/card_pool.h"
#include "spells/event_codes.h"
#include "spells/spell_target.h"

namespace {

const char* IsOrNot(bool b) {
    return b ? "is" : "not";
}

// A set-up failure: the squawk, and false.
bool SetUpFails(const char* id) {
    // The sentry is a temporary and ends with this statement, before false is returned. Callers
    // can therefore write return SetUpFails(...) or chain it behind ||.
    KZ::SSquawkLogSentry(1, MB_OK | MB_ICONEXCLAMATION) << MakeSquawkKey(id);
    return false;
}

// The local orders go to the game agent.
class SAgentSubmitter final : public IOrderSubmitter {
public:
    // Holds the agent by reference, so a submitter must not outlive it. EndTurn makes one on the
    // stack for the length of its own call.
    explicit SAgentSubmitter(CGameAgent& agent) : m_agent(agent) {}
    bool SubmitOrders(const std::vector<const QVCreature*>& trainees, const CSpellNode* potents,
                      const QVNode<CGroup>* moves, const std::string& nick) override {
        return m_agent.SubmitOrders(trainees, potents, moves, nick);
    }

private:
    CGameAgent& m_agent;
};

// One hook for the whole process, shared by all windows and made on first use. AnimateUntilStill
// calls it once the animations have settled.
std::function<void(CMageDlg&)>& StillHook() {
    static std::function<void(CMageDlg&)> hook;
    return hook;
}

} // namespace

// The window owns the rule world, the deck and the m_alive token. The host is only referenced and
// must outlive the window, since the destructor still asks it for the dispatcher.
CMageDlg::CMageDlg(IMageHost& host, std::unique_ptr<IMageScreen> screen, QWidget* parent)
    : CFWSwapDlg(114, parent), m_host(host), m_screen(std::move(screen)),
      m_world(std::make_unique<CRuleTarget>()), m_alive(std::make_shared<bool>(true)),
      m_deck(std::make_unique<CDeck>()) {
    m_context.SetUI(&m_ui);
    m_timers.SetGameContext(&m_context);
    // A primary screen taller than 600 pixels selects template 115, a smaller one 114: a height of
    // 768 gives 115, exactly 600 gives 114.
    if (QScreen* primary = QGuiApplication::primaryScreen())
        m_template = primary->geometry().height() > 600 ? 115 : 114;
    if (m_template == 115) KZUI::GiveProgramTitle(this);
    KZUI::SetControlId(this, 0);

    struct SButton {
        QPushButton** member;
        int id;
        const char* caption;
    };
    const SButton buttons[] = {{&m_endTurn, MAGE_ENDTURN, "MAGE_ENDTURN"},
                               {&m_closeTown, MAGE_CLOSETOWN, "MAGE_CLOSETOWN"},
                               {&m_menuButton, MAGE_MENU, "MAGE_MENU"},
                               {&m_exitButton, MAGE_EXIT, "MAGE_EXIT"}};
    for (const SButton& b : buttons) {
        auto* button = new QPushButton(QString::fromLatin1(b.caption), this);
        KZUI::SetControlId(button, b.id);
        // The id is copied because the lambda outlives the table that b refers to. Clicks take the
        // same route through OnCommand as posted command events.
        int id = b.id;
        QObject::connect(button, &QPushButton::clicked, this, [this, id] { OnCommand(id); });
        *b.member = button;
    }
    // The dialog's initialisation: the end-turn button waits for the orders
    // phase, and the exit button and the close-town button start hidden.
    m_closeTown->hide();
    m_endTurn->setEnabled(false);
    // The lessons call the end-turn button by what it does.
    m_endTurn->setToolTip("Confirm Orders: end your turn and carry out your orders");
    m_menuButton->setToolTip("Menu: help, about, offering a draw or conceding the game");
    m_exitButton->hide();
    m_screen->SetChatEditColour(2 + (m_kernel && m_kernel->IsViewTurned() ? 0 : 1));
}

CMageDlg::~CMageDlg() {
    *m_alive = false;
    // Timers are stopped first, since their callbacks capture this window. The agents are detached
    // while the host and the context are still there, and the context lets go of the UI and the
    // kernel last, because the steps before run inside it.
    SGameSentry scope(m_context);
    m_timers.KillAll();
    DropAgents();
    // The world goes with the window: a kernel that outlives it forgets it.
    if (m_gameKernel) m_gameKernel->SetWorld(nullptr);
    m_context.SetUI(nullptr);
    m_context.SetKernel(nullptr);
}

bool CMageDlg::IsHeadless() const {
    return !m_screen->IsDrawn();
}

QPushButton* CMageDlg::Button(int id) const {
    switch (id) {
    case MAGE_ENDTURN:
        return m_endTurn;
    case MAGE_CLOSETOWN:
        return m_closeTown;
    case MAGE_MENU:
        return m_menuButton;
    case MAGE_EXIT:
        return m_exitButton;
    default:
        return nullptr;
    }
}

bool CMageDlg::IsEndTurnEnabled() const {
    return m_endTurn && m_endTurn->isEnabled();
}

// This is more than appearance: EndTurn, SetExclusive, WaitOnChoice and ClockState read the
// enabled state as the sign that the local orders are still open.
void CMageDlg::EnableEndTurn(bool enable) {
    if (m_endTurn) m_endTurn->setEnabled(enable);
}

// Sets only the general kernel interface and the context. AttachGameKernel calls this and adds the
// turn steps, the world and the deck.
void CMageDlg::AttachKernel(IFWKernel* kernel) {
    m_kernel = kernel;
    m_context.SetKernel(kernel);
}

void CMageDlg::AttachGameKernel(CGameKernel* kernel) {
    // A kernel that is being replaced must forget the world, which belongs to this window.
    // Attaching the same kernel again skips this and goes on to rebuild the steps.
    if (m_gameKernel && m_gameKernel != kernel) m_gameKernel->SetWorld(nullptr);
    m_gameKernel = kernel;
    AttachKernel(kernel);
    // The host drops its pointer before the steps are destroyed. Steps are built from one
    // particular kernel, so each attachment makes new ones, and a null kernel leaves the window
    // without any.
    m_turnHost.SetSteps(nullptr);
    m_steps.reset();
    if (!kernel) return;
    // The kernel borrows these objects; the window keeps the ownership.
    kernel->SetOrderAgent(&m_orders);
    kernel->SetWorld(m_world.get());
    kernel->SetDeck(m_deck.get());
    // Battles are shown through the fight display, which asks the window
    // to run them (RunBattle).
    m_steps = std::make_unique<CKernelTurnSteps>(
        *kernel, [this] { return m_flags.IsExiting(); },
        [](CGroup* a, CGroup* b) { FightDisplay(a, b, 1); });
    // The next tutorial scenario replaces the game: a fresh board and
    // players, loaded from the scenario's file.
    m_steps->SetScenarioLoader([this](const std::string& file) {
        ResetGameState();
        m_host.MakeGame();
        return m_host.LoadScenario(file);
    });
    m_turnHost.SetSteps(m_steps.get());
}

const SFWPlayData* CMageDlg::PlayData() const {
    return m_host.PlayData();
}

int CMageDlg::GameMode() const {
    const SFWPlayData* data = PlayData();
    return data ? data->gameMode : 0;
}

// Changes only the window's copies. InitGame is what hands the kinds of the chosen mode to the
// kernel.
void CMageDlg::SetKinds(int storedKind, int ordersKind) {
    m_storedKind = storedKind;
    m_ordersKind = ordersKind;
}

// --- Window messages and commands

bool CMageDlg::event(QEvent* e) {
    // MessageOf gives -1 for a type that is no window message, so ordinary Qt events go on to the
    // tests below. Only the number is handed on, not the two parameters. A number that OnFWMessage
    // does not know is logged and still counts as handled.
    int message = CFWMessageEvent::MessageOf(e->type());
    if (message > 0) {
        SGameSentry scope(m_context);
        OnFWMessage(message);
        return true;
    }
    if (e->type() == KZUI::CCommandEvent::EventType()) {
        auto* command = static_cast<KZUI::CCommandEvent*>(e);
        OnCommand(command->Id());
        return true;
    }
    if (e->type() == QEvent::ToolTip) {
        // What the board draws says what it is when the pointer rests on it.
        auto* help = static_cast<QHelpEvent*>(e);
        CRect area;
        std::string text;
        {
            // The context is needed only for the lookup. HoverTextAt also fills in the area, which
            // Qt uses to take the tip away when the pointer leaves it.
            SGameSentry scope(m_context);
            text = m_screen->HoverTextAt({help->pos().x(), help->pos().y()}, &area);
        }
        if (text.empty()) {
            QToolTip::hideText();
            e->ignore();
        } else {
            QToolTip::showText(help->globalPos(), QString::fromStdString(text), this,
                               QRect(area.left, area.top, area.Width(), area.Height()));
        }
        return true;
    }
    return CWnd::event(e);
}

void CMageDlg::OnFWMessage(int message) {
    switch (message) {
    case WM_FW_LAUNCH_GAME:
        OnLaunchGame();
        break;
    case WM_FW_RETURN_TO_LOBBY:
        OnReturnToLobby();
        break;
    case WM_FW_RUN_TURN:
        OnRunTurn();
        break;
    case WM_FW_OPPONENT_LOST:
        OnOpponentLost();
        break;
    case WM_FW_OPPONENT_BACK:
        OnOpponentBack();
        break;
    default:
        Log(2) << "CMD: unknown window message " << message << std::endl;
        break;
    }
}

void CMageDlg::OnCommand(int id) {
    SGameSentry scope(m_context);
    switch (id) {
    case MAGE_ENDTURN:
        EndTurn();
        break;
    case MAGE_CLOSETOWN:
        ClosePane(m_rightBar);
        break;
    case MAGE_MENU:
        // The menu button works as a toggle, but is refused while a launch is still pondering.
        if (m_flags.IsPondering()) break;
        if (m_screen->IsMenuOpen())
            CloseMenu();
        else {
            LogLine(5, "  { // CMD: create menu: ");
            m_screen->OpenMenu(&m_menu);
            LogLine(5, "  } // CMD: create menu: ");
        }
        break;
    case MAGE_EXIT:
        OnExit();
        break;
    default:
        break;
    }
}

void CMageDlg::closeEvent(QCloseEvent* e) {
    // The window does not close itself: leaving goes through the swap
    // manager once the game has ended.
    e->ignore();
    SGameSentry scope(m_context);
    if (m_flags.IsExiting()) OnExit();
    AskConcede();
}

void CMageDlg::OnOpponentLost() {
    // The dialog runs modally inside this call. A message that the opponent is back is therefore
    // handled by the nested event loop, and reaches OnOpponentBack before this call returns.
    LogLine(5, "CMD::ODR()");
    if (m_screen->HasReconnectDialog()) m_screen->RunReconnectDialog();
}

void CMageDlg::OnOpponentBack() {
    if (m_screen->HasReconnectDialog()) m_screen->OpponentBack();
}

void CMageDlg::OnLaunchGame() {
    // The order matters: the game and its agents must exist before InitGame, because a network
    // game prepares and joins through m_chatAgent. Clearing m_tornDown arms TearDownGame for the
    // game that is about to be made.
    m_tornDown = false;
    m_host.ProgressReset();
    m_host.ProgressStep(2);
    // A return that arrives during the launch is deferred.
    m_flags.Set(CMageFlags::kPondering);
    ReadDebugFlags();
    m_screen->ResetRegistrations(&m_sideBar, &m_sprite);
    m_host.MakeGame();
    m_screen->MakeBoardView(&m_map);
    m_screen->MakeReconnectDialog(&m_chat);
    MakeAgents();
    // The sound count starts at -1, which passes as silently as 0 below; another value is logged
    // as a number of failures.
    int failedImages = 0, failedSounds = -1;
    m_screen->LoadMedia(failedImages, failedSounds);
    if (failedImages)
        Log(1) << "CMD::ID_(): Failed to load " << failedImages << " images." << std::endl;
    if (failedSounds != 0 && failedSounds != -1)
        Log(1) << "CMD::ID_(): Failed to load " << failedSounds << " sounds." << std::endl;
    // The card data table is the card library's own: every registered card
    // and helper, then the card texts over it. The spells it makes to read
    // them are the table's, not the game's: they take no shared numbers.
    {
        STraineeScope tableOnly;
        GetCardDataManager().RecordRegisteredSpells();
    }
    bool ok = InitGame();
    // The opponent of a network game would wait for this side in vain.
    if (!ok && m_storedKind == 2 && m_chatAgent) m_chatAgent->ReportStartFailure();
    m_host.ChatAgentStart();
    update();
    // Pondering must end before OnExit is called. With the flag still set, OnExit would only note
    // the wish to leave and post nothing, and this is the place that picks up such a wish from the
    // launch.
    m_flags.Clear(CMageFlags::kPondering);
    if (!ok || m_flags.IsExiting()) OnExit();
}

// Works through the mode's table row: first the view, then the world, then the commence. The
// stored kind is set before the world is loaded, so that OnLaunchGame can tell a network opponent
// about a failure that happens after it.
bool CMageDlg::InitGame() {
    if (!m_host.HasDocument() || !m_kernel) return SetUpFails("GameNoDocument");
    const SGameModeRow* row = FindGameMode(GameMode());
    if (!row) return false; // refused with its squawk
    const SFWPlayData* data = PlayData();
    // This machine hosts the game's card sets unless the start data of a
    // network game names others at the commence.
    ::SetGameCardSets(LiveCardSetMask());
    m_storedKind = row->storedKind;
    if (m_gameKernel) m_gameKernel->SetKinds(row->storedKind, row->ordersKind);
    switch (row->redInit) {
    case 1:
        m_kernel->SetView(false);
        break;
    case 2:
        m_kernel->SetView(true);
        break;
    case 3:
        // The start data decides the side. Without data the view is false, as in case 1.
        m_kernel->SetView(data && data->red);
        break;
    default:
        return SetUpFails("GameCantInitRed");
    }
    if (!WorldInit(row->worldInit)) return SetUpFails("GameCantInitWorld");
    m_host.ProgressStep(64);
    m_ordersKind = row->ordersKind;
    if (!CommenceAtLaunch(row->commence)) return SetUpFails("GameCantCommence");
    return true;
}

// Kind 1 loads the costs and a scenario, kind 2 only the costs, and kinds 3 and 4 a collection
// with a choice of deck. All need start data and a server text that is not empty. A step that
// fails squawks its own key, and InitGame then squawks GameCantInitWorld as well.
bool CMageDlg::WorldInit(int kind) {
    const SFWPlayData* data = PlayData();
    if (!data || m_host.ServerPlayDataText().empty()) return false;
    if (auto* local = dynamic_cast<CGamePlayer*>(m_kernel->GetLocalPlayer()))
        local->SetName(m_host.LoginName());
    switch (kind) {
    case 1:
        m_host.ProgressStep(128);
        if (!m_host.FetchCosts()) return SetUpFails("WorldCantLoadCosts");
        if (!m_host.LoadScenario(data->scenarioPath)) return SetUpFails("WorldCantLoadScenario");
        return true;
    case 2:
        // SetUpFails gives false, so the squawk comes only when the fetch fails, and the whole
        // expression is false in that case alone.
        return m_host.FetchCosts() || SetUpFails("WorldCantLoadCosts");
    case 3:
        return CollectionWorld(3);
    case 4:
        return CollectionWorld(1);
    default:
        return false;
    }
}

// Kind 3 opens the chat link as well; kind 1 does without it. The deck is asked for last, after
// the fetches and the link have succeeded. A negative answer from the choice and an empty deck
// both refuse the start.
bool CMageDlg::CollectionWorld(int kind) {
    m_host.ProgressStep(4);
    if (!m_host.FetchCollection(kind)) return SetUpFails("WorldCantGetColl");
    m_host.ProgressStep(8);
    if (!m_host.FetchCosts()) return SetUpFails("WorldCantGetCosts");
    if (kind == 3) {
        m_host.ProgressStep(16);
        if (!m_host.OpenChatLink()) return SetUpFails("WorldCantOpenIrc");
    }
    m_host.ProgressStep(32);
    std::string deckText;
    if (m_host.ChooseDeck("Choose Your Deck!", *m_deck, deckText) < 0)
        return SetUpFails("WorldCantOpenDeck");
    if (m_deck->Count() == 0) return SetUpFails("WorldDeckEmpty");
    m_host.ProgressReset();
    // The login and the deck are handed to the agent now, before CommenceAtLaunch joins the
    // channel and the handshake begins. Only the red side also prepares the red initialisation,
    // from the deck's house.
    if (m_chatAgent) {
        const std::string login = m_host.LoginName();
        m_chatAgent->PrepareScry(login, deckText);
        if (m_chat.IsLocalRed()) m_chatAgent->PrepareRedInit(login, m_deck->House());
    }
    return true;
}

// The answer tells whether the start was set going, not whether the game has begun: for kind 3 it
// is true once the channel is joined, and the handshake starts the game afterwards. Kinds 3 and 4
// are refused without start data.
bool CMageDlg::CommenceAtLaunch(int kind) {
    const SFWPlayData* data = PlayData();
    m_screen->SetPhase(CTurnRunner::kPhaseLaunch);
    m_screen->ShowTurn(m_turnHost.CurrentTurn());
    switch (kind) {
    case 1:
        CommenceScenario();
        return true;
    case 2:
        m_host.StartReplay(m_kernel, &m_logViewer);
        return true;
    case 3:
        // The chat agent runs the handshake and starts the game.
        return data && m_chatAgent && m_chatAgent->JoinGameChannel(data->channelText);
    case 4:
        return data && m_host.StartComputerGame(data->opponentName, data->channelText);
    default:
        return false;
    }
}

// A loaded scenario's first turn: it starts after the commence.
void CMageDlg::CommenceScenario() {
    // Used for a scenario loaded at launch and for one loaded by StartFromScenario. The edge is
    // cleared before the commence, and the orders phase opens only after it.
    m_runner.SetEdge(nullptr);
    std::string shown = m_host.ProgressEnd("Launching");
    // Flags of 0 are turned into 20 by AddChatLine, so the line is shown here and not sent to the
    // opponent.
    if (!shown.empty()) AddChatLine(shown, "", 2, 0);
    m_runner.CommenceAfterScenario();
    m_runner.OpenOrdersPhase();
}

// Runs one turn if kExecuting is set; a message that finds the flag clear is dropped.
// m_runningTurn is set only after the early returns, so none of them has to undo it.
void CMageDlg::OnRunTurn() {
    // Battles and animations pump events in the middle of a turn: a run
    // message that arrives then waits for the running turn to end.
    if (m_runningTurn) {
        LogLine(6, "CMD::ORT(): a turn is running; the run waits for it.");
        m_runPending = true;
        return;
    }
    if (!m_flags.IsExecuting()) return;
    if (m_flags.IsExiting()) {
        // The game is being left: its turn is not run any more.
        LogLine(6, "CMD::ORT(): exiting; the turn is not run.");
        // The flag goes first, because OnExit posts the return only when no turn is executing.
        m_flags.Clear(CMageFlags::kExecuting);
        OnExit();
        return;
    }
    m_runningTurn = true;
    std::weak_ptr<bool> alive = m_alive;
    if (m_screen->HasBattleBar())
        m_battleView.Ended();
    else
        ClosePane(m_rightBar);
    CloseDialogs(kDialogsAll);
    m_screen->PlaySound(1);
    RunPhases();
    // The phases pump events, so the window may be gone by now. In that case no member may be
    // touched, not even the flags.
    if (alive.expired()) return;
    // Every battle of the turn is over: its step timer goes too.
    StopBattleTimer();
    // Cleared before TurnEnded, so that a next turn set going from there keeps its own kExecuting.
    // The pending run is posted and not called directly, and it does its work only if the flag is
    // set when it arrives.
    m_flags.Clear(CMageFlags::kExecuting);
    m_runningTurn = false;
    // Orders of the next turn that came in during the run go now.
    if (m_gameAgent) m_gameAgent->TurnEnded();
    if (m_runPending) {
        m_runPending = false;
        PostFWMessage(this, WM_FW_RUN_TURN);
    }
    if (m_flags.IsExiting()) OnExit();
}

void CMageDlg::RunPhases() {
    // A function in m_turnPhases replaces the runner's phases entirely; without it and without a
    // kernel the turn has no phases.
    if (m_turnPhases)
        m_turnPhases();
    else if (m_kernel)
        m_runner.RunPhases();
}

void CMageDlg::MakeAgents() {
    // Makes only the agents that are missing, so game and victory agents attached beforehand stay
    // in use. The m_own pointers hold the ones made here, while m_gameAgent and m_victoryAgent are
    // plain pointers that may name somebody else's. The game agent waits for a kernel, which its
    // summary check needs.
    XQ::IDispatcher* games = m_host.GameDispatcher();
    // The chat connection delivers into this game.
    if (auto* deliveries = dynamic_cast<XQ::CGameDispatcher*>(games ? games : &XQ::GetDispatcher()))
        deliveries->SetGameContext(&m_context);
    if (!m_chatAgent) m_chatAgent = std::make_unique<CMageChatAgent>(m_chat, games);
    if (!m_victoryAgent) {
        m_ownVictoryAgent = std::make_unique<CVictoryAgent>(m_victory, games);
        AttachVictoryAgent(m_ownVictoryAgent.get());
    }
    if (!m_authErrAgent) m_authErrAgent = std::make_unique<CAuthErrAgent>(m_authErr, games);
    if (!m_gameAgent && m_kernel) {
        m_ownGameAgent = std::make_unique<CGameAgent>(m_orders, games);
        m_ownSummaryCheck = std::make_unique<CSummaryCheck>(*m_kernel, *m_ownGameAgent);
        AttachAgents(m_ownGameAgent.get(), m_ownSummaryCheck.get());
    }
}

// The plain pointers are cleared through the Attach calls before the owned agents are deleted, so
// they do not dangle. TearDownGame calls this and the destructor calls it again; after a teardown
// there is nothing left to delete.
void CMageDlg::DropAgents() {
    // In the reverse order of their making; attached agents stay their
    // owner's.
    if (m_ownGameAgent) AttachAgents(nullptr, nullptr);
    m_ownSummaryCheck.reset();
    m_ownGameAgent.reset();
    m_authErrAgent.reset();
    if (m_ownVictoryAgent) AttachVictoryAgent(nullptr);
    m_ownVictoryAgent.reset();
    m_chatAgent.reset();
    XQ::IDispatcher* games = m_host.GameDispatcher();
    auto* deliveries = dynamic_cast<XQ::CGameDispatcher*>(games ? games : &XQ::GetDispatcher());
    // The dispatcher may serve another game by now, so its context is cleared only if it is still
    // this window's.
    if (deliveries && deliveries->GameContext() == &m_context) deliveries->SetGameContext(nullptr);
}

// Borrows both objects; null for both detaches them. The callback sets kSummaryCompared when a
// check is finished, and EndTurn clears it again for the next turn.
void CMageDlg::AttachAgents(CGameAgent* agent, CSummaryCheck* check) {
    m_gameAgent = agent;
    m_summaryCheck = check;
    if (check) check->SetOnFinished([this] { m_flags.Set(CMageFlags::kSummaryCompared); });
    // The opponent's trainees are trained here at its factories.
    if (agent) agent->TrainBatch().SetTrainer(&CKernelTurnSteps::TrainRemoteRecruit);
}

void CMageDlg::AttachVictoryAgent(CVictoryAgent* agent) {
    m_victoryAgent = agent;
    if (!agent) return;
    // Whether the game is ranked is read at this moment, so the start data must be in place before
    // the agent is attached. No data counts as unranked.
    const SFWPlayData* data = PlayData();
    agent->SetRanked(data && data->ranked);
    agent->SetPictureFunction(
        [this](const std::string& picture, const std::string& overlay, CPoint at,
               const char* label) { m_screen->ShowEndPicture(picture, overlay, at, label); });
}

// Keeps the kernel, the sink and the screen's markers in agreement with m_localHasEdge, so a
// change of the edge should go through here.
void CMageDlg::SetLocalHasEdge(bool hasEdge) {
    m_localHasEdge = hasEdge;
    if (m_gameKernel) m_gameKernel->SetLocalHasEdge(hasEdge);
    if (m_edgeSink) m_edgeSink(hasEdge);
    m_screen->UpdateEdgeMarkers(hasEdge, m_kernel && m_kernel->IsViewTurned());
}

// A negative outcome is a defeat of the local side, 0 a draw and a positive one a victory. The
// sink is preferred to the agent, and exactly one of the three branches acts.
void CMageDlg::GameDecided(int outcome) {
    static const char* const kLines[] = {"Sending Defeat Message", "Sending Draw Message",
                                         "Sending Victory Message"};
    if (m_decisionSink) {
        m_decisionSink(outcome);
    } else if (m_victoryAgent) {
        // The agent shows the result and then makes the window leave.
        if (outcome > 0)
            m_victoryAgent->SendVictory();
        else if (outcome < 0)
            m_victoryAgent->SendDefeat();
        else
            m_victoryAgent->SendDraw();
    } else {
        // The clamp lets an outcome of any size pick a line: -5 becomes -1 and index 0, 0 gives
        // index 1, and 3 becomes 1 and index 2.
        LogLine(4, kLines[std::clamp(outcome, -1, 1) + 1]);
        // Without an agent to show the result the game ends here.
        OnExit();
    }
}

void CMageDlg::SetGameCardSets(int mask) {
    // A negative mask asks for the default sets, while 0 is passed on as it is. The leading :: is
    // needed, because the plain name would find this member again.
    SGameSentry scope(m_context);
    ::SetGameCardSets(mask < 0 ? DefaultCardSetMask() : mask);
}

void CMageDlg::StartGame(std::uint32_t boardSeed) {
    SGameSentry scope(m_context);
    if (!m_kernel) return;
    // Without start data the opponent's name and the clock record are empty, the realm is -1 and
    // the board options are 0. The board is made before the commence, and the local clock is
    // started before the orders phase opens.
    const SFWPlayData* data = PlayData();
    std::string other = data ? data->opponentName : std::string();
    m_screen->SetUpClocks(m_host.LoginName(), other, m_kernel->AreOrdersLive(), data && data->red,
                          data ? data->clockRecord : std::string());
    m_host.ProgressStep(128);
    if (CSquareArray* board = m_kernel->GetBoard()) {
        CreateTerrainRandomizer(boardSeed);
        CreateBoard(*board, m_kernel->IsViewTurned(), data ? data->realm : -1,
                    data ? data->boardOptions : 0);
    }
    m_screen->ClearSelection();
    m_runner.SetEdge(nullptr);
    std::string shown = m_host.ProgressEnd("Launching");
    if (!shown.empty()) AddChatLine(shown, "", 2, 0);
    m_runner.Commence();
    m_screen->StartLocalClock(100);
    m_runner.OpenOrdersPhase();
}

bool CMageDlg::StartFromScenario(const std::string& path) {
    SGameSentry scope(m_context);
    // The kernel is tested before the file is loaded, and a failure of either leaves the game
    // uncommenced.
    if (!m_kernel || !m_host.LoadScenario(path)) return false;
    CommenceScenario();
    return true;
}

// --- Leaving the game

int CMageDlg::OnExit() {
    SGameSentry scope(m_context);
    Log(7) << "CMD::RTL(): " << IsOrNot(m_flags.IsPondering()) << " pondering"
           << ", " << IsOrNot(m_flags.IsExecuting()) << " executing" << std::endl;
    // Set before the tests, so that a launch or a turn in progress finds it at its end and calls
    // OnExit again. Repeated calls are harmless to the queue: 1 comes back only from the call that
    // posts the return, and 0 when it is deferred or already posted.
    m_flags.Set(CMageFlags::kExiting);
    if (m_flags.IsPondering()) return 0;
    CloseDialogs(kDialogsAll);
    // A running turn stops at its next halt test and calls back at its end.
    if (m_flags.IsExecuting()) return 0;
    if (m_flags.IsReturnPosted()) return 0;
    m_flags.Set(CMageFlags::kReturnPosted);
    LogLine(4, "CMD::RTL(): Posting R_T_L.");
    PostFWMessage(this, WM_FW_RETURN_TO_LOBBY);
    return 1;
}

void CMageDlg::OnReturnToLobby() {
    LogLine(7, "CMD::ORTL(): yielding");
    // Waiting events are handled before the window leaves. They may destroy it or take back the
    // posted flag, so both are looked at again afterwards.
    std::weak_ptr<bool> alive = m_alive;
    PumpMessages();
    if (alive.expired()) return;
    LogLine(7, "CMD::ORTL(): resuming");
    if (m_victory.IsPondering()) {
        LogLine(4, "CMD::ORTL(): Deferring R_T_L.");
        // With the flag cleared, a later OnExit can post the return again; left set, it would
        // block each further attempt.
        m_flags.Clear(CMageFlags::kReturnPosted);
        return;
    }
    if (!m_flags.IsReturnPosted()) return;
    m_host.ForgetReplay();
    m_host.LeaveGameView();
}

bool CMageDlg::TearDownGame() {
    // Runs once for each launch. The mark is set before the work starts, so a nested call returns
    // at once. The game state is reset while the agents still exist, and the reconnection dialog
    // is dropped after them.
    if (m_tornDown) return true;
    m_tornDown = true;
    SGameSentry scope(m_context);
    // The game's channel goes with the game.
    XQ::IDispatcher* games = m_host.GameDispatcher();
    (games ? *games : XQ::GetDispatcher()).PartGameChannel();
    ResetGameState();
    m_screen->DropBattleBar();
    LogLine(7, "CMD::Destroy(): Deleting agents.");
    DropAgents();
    m_screen->DropReconnectDialog();
    m_screen->StopSounds();
    return true;
}

void CMageDlg::DestroyView() {
    // A game already torn down makes this first step empty, but the host's step back to the lobby
    // is taken on each call.
    TearDownGame();
    m_host.ReturnToLobbyStep();
}

void CMageDlg::Destroy() {
    DestroyView();
    LogLine(7, "CMD::OD() { // bubbling");
    CFWSwapDlg::Destroy();
    LogLine(7, "CMD::OD() } // bubbled");
}

void CMageDlg::OnEnterKey() {
    // The line is taken out of the edit field, and an empty one goes no further. The word filter
    // is applied before the chat edit sees the line.
    const std::string line = m_screen ? m_screen->TakeChatEditLine() : std::string();
    if (!line.empty()) m_chatEdit.OnChatLine(GetChatWordFilter().Apply(line));
}

void CMageDlg::ResetGameState() {
    // Empties the window for another game while the window itself stays; teardown and the scenario
    // loader both use it. m_resetting turns a nested call into nothing. The screen gives up its
    // bars, selection and registrations before ClearGame removes the groups and squares they are
    // about.
    if (m_resetting) return;
    m_resetting = true;
    m_host.ProgressShow(true);
    LogLine(7, "CMD: timers.");
    m_timers.KillDownTo(kLowestResetTimer);
    LogLine(7, "CMD: modal dialogs.");
    CloseDialogs(kDialogsAll);
    LogLine(7, "CMD: zeroing factory bar.");
    m_rightBar = nullptr;
    LogLine(7, "CMD: clearing group bar.");
    m_screen->ClearGroupBar();
    m_screen->ClearSelection();
    if (m_screen->HasBattleBar()) {
        LogLine(7, "CMD: clearing battle bar.");
        m_screen->ClearBattleBar();
    }
    m_screen->DropRegistrations();
    // The players, their groups and spells, and the board.
    if (m_gameKernel) m_gameKernel->ClearGame();
    std::string shown = m_host.ProgressEnd("Resetting");
    if (!shown.empty()) AddChatLine(shown, "", 2, 0);
    LogLine(7, "CMD: Done.");
    m_resetting = false;
}

// --- Ending the turn and the exclusive level

void CMageDlg::EndTurn() {
    SGameSentry scope(m_context);
    if (m_flags.IsExiting()) return;
    if (m_flags.IsExecuting()) {
        LogLine(6, "SOI_: busy executing.");
        return;
    }
    // The button is the orders phase's token: an enabled button means the
    // local orders of this turn are still open. It is checked before it is
    // disabled, so a second request of the same turn (the clock's and the
    // player's) finds it taken and submits nothing.
    if (!IsEndTurnEnabled()) {
        LogLine(6, "SOI_: busy ordering.");
        return;
    }
    EnableEndTurn(false);
    // The mark belongs to the summary of the turn before, so it is cleared before the new orders
    // go out.
    m_flags.Clear(CMageFlags::kSummaryCompared);
    m_screen->SetClockState(-1, "M");
    // Without an agent or a kernel nothing is submitted, and the button stays disabled.
    if (!m_gameAgent || !m_kernel) return;
    m_gameAgent->SendClockAtM(m_screen->ClockTime(-1), "");
    const SFWPlayData* data = PlayData();
    std::string opponent = data ? data->opponentName : std::string();
    // Clock -1 is the local one and clock 0 the opponent's. In a local game, stored kind 1, this
    // machine reports both.
    if (m_storedKind == 1) m_gameAgent->SendClockAtM(m_screen->ClockTime(0), opponent);
    SAgentSubmitter submitter(*m_gameAgent);
    if (auto* local = dynamic_cast<CGamePlayer*>(m_kernel->GetLocalPlayer()))
        local->SendOrders(&submitter, "");
    // A local game sends the other side's orders as from its nick.
    if (m_storedKind == 1)
        if (auto* other = dynamic_cast<CGamePlayer*>(m_kernel->GetRemotePlayer()))
            other->SendOrders(&submitter, opponent);
}

// Level 0 or less lifts the exclusive state. Above that the end-turn button decides: a call with 1
// while it is enabled only sends a clock message, but the same call after the orders are in stores
// level 1, which makes battles run without pauses, and closes the dialogs of that level.
void CMageDlg::SetExclusive(int level) {
    if (level <= 0) {
        m_flags.SetExclusiveLevel(0);
        return;
    }
    if (IsEndTurnEnabled()) {
        // The local player is still ordering: level 1 is told to the other
        // side, level 2 ends the turn. The level is not stored.
        if (level == 1)
            SendClockMessage(1, "Set(EXC)");
        else
            EndTurn();
        return;
    }
    m_flags.SetExclusiveLevel(level);
    CloseDialogs(level);
    // Level 1 leaves a mana or minion choice open, since CloseDialogs ends those only from level
    // 2. The other side is told that a choice is still being made.
    if (level == 1 && m_screen->IsChoiceWaiting()) SendClockMessage(1, "Set(EXC): IsWaiting_");
}

// Called with level 1 before a choice dialog and with 0 after it, and without effect unless the
// game is exclusive. The message is sent unless the local player is both still ordering and at a
// choice. In that case level 1 only sets the timing of the local clock, and other levels are just
// logged.
void CMageDlg::WaitOnChoice(int level, const std::string& text) {
    if (!m_flags.IsExclusive()) return;
    if (!IsEndTurnEnabled() || !m_screen->IsChoiceWaiting())
        SendClockMessage(level, text);
    else if (level == 1)
        m_screen->ClockTiming(-1, 1, 100);
    else
        Log(7) << "WC_: eliding " << level << ", " << text << "." << std::endl;
}

void CMageDlg::SendClockMessage(int level, const std::string& text) {
    if (!m_gameAgent) return;
    // The phase is the kernel's board index; the screen's phase stands in when there is no kernel.
    int phase = m_kernel ? m_kernel->GetBoardIndex() : m_screen->Phase();
    m_gameAgent->SendClock(m_screen->ClockTime(-1), phase, level, text);
}

bool CMageDlg::BattlesWithoutPause() const {
    // Exclusive play and a screen that draws nothing both skip the timed battle: RunBattle then
    // finishes in one go, and StartBattleTimer refuses.
    return m_flags.IsExclusive() || IsHeadless();
}

// --- Game dialogs

void CMageDlg::CloseDialogs(int level) {
    // Level 1 takes down the menu, both help windows and the ponder dialog. Level 2 and above also
    // end the mana and choose-minion dialogs, whose callers are blocked until an answer comes.
    // Level 0 closes nothing.
    if (level >= 1) {
        if (m_screen->IsMenuOpen()) {
            LogLine(5, "  { // CMD: destroy menu: ");
            m_screen->CloseMenu();
            LogLine(5, "  } // CMD: destroy menu: ");
        }
        if (m_screen->IsMinionHelpOpen()) {
            LogLine(5, "  { // CMD: destroy minion help: ");
            m_screen->CloseMinionHelp();
            LogLine(5, "  } // CMD: destroy minion help: ");
        }
        if (m_screen->IsSpellHelpOpen()) {
            LogLine(5, "  { // CMD: destroy spell help: ");
            m_screen->CloseSpellHelp();
            LogLine(5, "  } // CMD: destroy spell help: ");
        }
        m_screen->EndModal(kModalPonder);
    }
    if (level >= 2) {
        if (m_screen->IsModalOpen(kModalMana)) {
            LogLine(5, "  { // CMD: destroy mana dialog: ");
            m_screen->EndModal(kModalMana);
            LogLine(5, "  } // CMD: destroy mana dialog: ");
        }
        if (m_screen->IsModalOpen(kModalChooseMinion)) {
            LogLine(5, "  { // CMD: destroy choose minion dialog: ");
            m_screen->EndModal(kModalChooseMinion);
            LogLine(5, "  } // CMD: destroy choose minion dialog: ");
        }
    }
}

void CMageDlg::CloseMenu() {
    if (!m_screen->IsMenuOpen()) return;
    LogLine(5, "  { // CMD: destroy menu: ");
    m_screen->CloseMenu();
    LogLine(5, "  } // CMD: destroy menu: ");
}

void CMageDlg::AskConcede() {
    int answer = 0;
    {
        // The inner block ends the sentry before the answer is tested below.
        KZ::SSquawkLogSentry s(4, MB_YESNO | MB_ICONQUESTION);
        s << MakeSquawkKey("MenuConcede") << ResultTo(&answer);
    }
    if (answer != IDNO) Concede();
}

void CMageDlg::AskOfferDraw() {
    CloseMenu();
    // Once an offer has been made, a further one only brings a notice. The flag is set after the
    // player has agreed, so a declined question can be asked again.
    if (m_flags.IsDrawOffered()) {
        KZ::SSquawkLogSentry(7, MB_OK) << MakeSquawkKey("MenuOfferedDraw");
        return;
    }
    int answer = 0;
    {
        KZ::SSquawkLogSentry s(4, MB_YESNO | MB_ICONQUESTION);
        s << MakeSquawkKey("MenuOfferDraw") << ResultTo(&answer);
    }
    if (answer == IDNO) return;
    m_flags.Set(CMageFlags::kDrawOffered);
    // Only a network game, stored kind 2, sends the offer to an opponent; in the other kinds the
    // window simply leaves.
    if (m_storedKind != 2)
        OnExit();
    else if (m_victoryAgent)
        m_victoryAgent->SendOfferDraw();
}

void CMageDlg::ShowPonderMenu() {
    std::function<int()> run = [this] { return m_screen->RunPonder(); };
    DoModalTracedAt(&m_menu, run, "CMD::imdPo", LogStream().GetThreshold());
}

void CMageDlg::Concede() {
    CloseMenu();
    // In a network game the agent sends the concession and the window does not leave from here. A
    // local game records the concession first, and then leaves like the remaining kinds.
    if (m_storedKind == 2) {
        if (m_victoryAgent) m_victoryAgent->SendConcede();
        return;
    }
    if (m_storedKind == 1 && m_victoryAgent) m_victoryAgent->RecordConcede();
    OnExit();
}

void CMageDlg::AcceptDraw() {
    CloseMenu();
    if (m_storedKind != 2)
        OnExit();
    else if (m_victoryAgent)
        m_victoryAgent->SendDraw();
}

void CMageDlg::ShowMinionHelp(QVCreature* creature, int houseBit) {
    // A house bit is enough without a creature. Closing at level 1 replaces a help window that is
    // already open, but spares a mana or minion choice in progress.
    if (!creature && !houseBit) return;
    CloseDialogs(1);
    LogLine(5, "  { // CMD: create minion help: ");
    m_screen->OpenMinionHelp(creature, houseBit);
    LogLine(5, "  } // CMD: create minion help: ");
}

void CMageDlg::ShowSpellHelp(CSpell* spell) {
    if (!spell) return;
    CloseDialogs(1);
    LogLine(5, "  { // CMD: create spell help: ");
    m_screen->OpenSpellHelp(spell);
    LogLine(5, "  } // CMD: create spell help: ");
}

CPoint CMageDlg::DialogPointOf(const CSquare* square) {
    // A target without a square on the board gets the fixed point 755, 200.
    return square ? m_screen->ScreenPointOf(square) : CPoint{755, 200};
}

// The square an object stands on: a square itself, a group's, a creature's
// group's; none for other targets.
static const CSquare* SquareUnder(const CSpellTarget* target) {
    // A cast of a null pointer gives null, so a null target passes through the three tests and
    // gives no square. ChooseManaFor passes its target on untested and depends on this.
    if (auto* square = dynamic_cast<const CSquare*>(target)) return square;
    if (auto* group = dynamic_cast<const CGroup*>(target)) return group->GetSquare();
    if (auto* creature = dynamic_cast<const QVCreature*>(target))
        return creature->GetGroup() ? creature->GetGroup()->GetSquare() : nullptr;
    return nullptr;
}

void CMageDlg::ShowSpellZoom(CSpell* spell, CSpellTarget* target, int zoomFlags) {
    // The timer is halted so that it starts no attack under the dialog, and it is restarted only
    // if it was running before. When this happens inside RunBattle, its pump looks at the timer
    // again only after the dialog is over. Should the restart be refused because play has become
    // exclusive by then, RunBattle plays the rest without pauses.
    bool paused = m_timers.IsRunning(kBattleTimer);
    StopBattleTimer();
    CloseDialogs(kDialogsAll);
    // At the target's square, else at the square the spell acts on.
    const CSquare* square = target ? SquareUnder(target) : SquareOfSpellTarget(spell);
    CPoint point = DialogPointOf(square);
    std::function<int()> run = [&] {
        m_screen->RunSpellZoom(spell, point, zoomFlags);
        return 1;
    };
    DoModalTracedAt(spell, run, "CMD::SMZ()", LogStream().GetThreshold());
    KZUI::RestoreIfIconic(this);
    if (paused) StartBattleTimer();
}

int CMageDlg::ChooseManaFor(CSpellTarget* target, int sphereSet) {
    bool paused = m_timers.IsRunning(kBattleTimer);
    StopBattleTimer();
    // The default is the first mana sphere of the deck's house.
    int sphere = HouseManaPair(m_deck->House()).first;
    CPoint point = DialogPointOf(SquareUnder(target));
    CloseDialogs(kDialogsAll);
    WaitOnChoice(1, "mana");
    std::function<int()> run = [&] {
        // The answer is written into sphere, which began as the default and is also offered to the
        // dialog as such. The function returns sphere and not the result of the traced call.
        return sphere = m_screen->RunManaDialog(sphereSet, sphere, point);
    };
    DoModalTracedAt(target, run, "CMD::mana", LogStream().GetThreshold());
    WaitOnChoice(0, "mana");
    KZUI::RestoreIfIconic(this);
    if (paused) StartBattleTimer();
    return sphere;
}

bool CMageDlg::ChooseMinion(CGroup* group, CSpell* spell) {
    // -1 stands for no choice, both as the value before the dialog runs and as its answer, and
    // makes the function return false.
    int answer = -1;
    WaitOnChoice(1, "choose minion");
    std::function<int()> run = [&] { return answer = m_screen->RunChooseMinion(group, spell); };
    DoModalTracedAt(group, run, "CMD::choose minion", LogStream().GetThreshold());
    WaitOnChoice(0, "choose minion");
    return answer != -1;
}

// --- Panes

CSpellTarget* CMageDlg::CurrentPaneKey() const {
    // What the choose-minion dialog shows takes precedence over the group bar.
    if (CSpellTarget* shown = m_screen->ChooseMinionShows()) return shown;
    return m_screen->GroupBarKey();
}

void CMageDlg::OpenPane(CSideBar* pane, CPoint point) {
    if (!pane) return;
    Log(5) << "{"
           << " // CMD: open right bar: " << point.x << "," << point.y << std::endl;
    // Room is made from the pane's own rectangle before it opens, so that the chat controls do not
    // lie under it.
    MakeRoomForPane(m_screen->PaneRect(pane));
    m_screen->OpenPane(pane, point);
    LogLine(5, "} // CMD: open right bar: done");
}

void CMageDlg::MakeRoomForPane(const CRect& pane) {
    // The mark guards the saved places: a second call would store the narrowed controls as the
    // originals, and GiveRoomBack would then restore the wrong sizes. Of the menu and exit buttons
    // only the first visible one is hidden, and it is remembered.
    if (m_roomTaken.taken) return;
    m_roomTaken.taken = true;
    m_roomTaken.hiddenButton = nullptr;
    if (m_endTurn) m_endTurn->hide();
    for (QPushButton* b : {m_menuButton, m_exitButton})
        if (b && !b->isHidden() && !m_roomTaken.hiddenButton) {
            m_roomTaken.hiddenButton = b;
            b->hide();
        }
    auto shorten = [&](int id, QRect& place) {
        QWidget* w = KZUI::GetDlgItem(this, id);
        if (!w) return;
        // The place is saved even if nothing has to be narrowed. With the pane starting at 600, a
        // control that reaches to 650 is cut to end at 599, and one that already ends at 599 is
        // left alone.
        place = w->geometry();
        if (place.right() >= pane.left)
            w->setGeometry(QRect(place.topLeft(), QPoint(pane.left - 1, place.bottom())));
    };
    shorten(kChatDisplayId, m_roomTaken.chatDisplay);
    shorten(kChatEditId, m_roomTaken.chatEdit);
}

void CMageDlg::GiveRoomBack() {
    // Callers need not know whether room was taken. A control that was not found has left an
    // invalid rectangle and is skipped. Only the remembered button is shown again, so an exit
    // button that was hidden all along stays hidden.
    if (!m_roomTaken.taken) return;
    m_roomTaken.taken = false;
    auto restore = [&](int id, const QRect& place) {
        if (QWidget* w = KZUI::GetDlgItem(this, id); w && place.isValid()) w->setGeometry(place);
    };
    restore(kChatDisplayId, m_roomTaken.chatDisplay);
    restore(kChatEditId, m_roomTaken.chatEdit);
    if (m_endTurn) m_endTurn->show();
    if (m_roomTaken.hiddenButton) m_roomTaken.hiddenButton->show();
    m_roomTaken = SRoomTaken();
    update();
}

void CMageDlg::OpenStructurePane(CRecruitFactory* structure, CPoint point) {
    CSideBar* pane = m_screen->PaneOfStructure(structure);
    if (!pane) return;
    // Closing the other pane first gives the room back, so that OpenPane measures the chat
    // controls at full size for the new pane. Opening the same pane again keeps the room already
    // taken.
    if (m_rightBar && m_rightBar != pane) ClosePane(m_rightBar);
    structure->ShowPane(point);
    OpenPane(pane, point);
    m_rightBar = pane;
}

void CMageDlg::ClosePane(CSideBar* pane) {
    if (!pane) return;
    LogLine(5, "{ // CMD: close right bar");
    // Forgotten before the screen closes it. The parameter is a copy, so it stays usable when the
    // caller passed m_rightBar itself.
    if (pane == m_rightBar) m_rightBar = nullptr;
    m_screen->ClosePane(pane);
    GiveRoomBack();
    update();
    LogLine(5, "} // CMD: close right bar");
}

// --- Battles

bool CMageDlg::IsBattleRunning() const {
    return m_kernel && m_kernel->GetBattle();
}

bool CMageDlg::StartBattleTimer() {
    if (BattlesWithoutPause() || !m_screen->HasBattleBar() || !m_screen->IsBattleBarReady())
        return false;
    // Each tick runs the kernel's battle, as the first start did.
    m_timers.Set(kBattleTimer, kBattleTimerMs, [this](int) {
        SGameSentry scope(m_context);
        // The battle is fetched on each tick and not captured, so a tick after RunBattle has
        // unregistered it finds null and does nothing.
        CBattle* battle = m_kernel ? m_kernel->GetBattle() : nullptr;
        if (battle && battle->GetState() != CBattle::kEnded) battle->Run();
    });
    return true;
}

bool CMageDlg::StopBattleTimer() {
    return m_timers.Kill(kBattleTimer);
}

// Returns only when the battle is over or the window is gone, either in one go or paced by a timer
// under a nested event loop. Without a kernel, with a group missing, or while another battle is
// registered, nothing happens.
void CMageDlg::RunBattle(CGroup* a, CGroup* b) {
    // The kernel outlives the window's turn: it is the one the battle is
    // registered with, and cleared from, whatever happens meanwhile.
    CGameKernel* kernel = m_gameKernel;
    if (!kernel || kernel->GetBattle() || !a || !b) return;
    CBattle battle(&m_battleView, a, b);
    kernel->SetBattle(&battle);
    // Unregisters the battle on each way out, including the return after the window is gone. It is
    // declared after the battle and so runs before the battle is destroyed, which leaves the
    // kernel no pointer to a dead local.
    struct SClear {
        CGameKernel* kernel;
        ~SClear() { kernel->SetBattle(nullptr); }
    } clear{kernel};
    if (BattlesWithoutPause()) {
        battle.RunToEnd();
        return;
    }
    std::weak_ptr<bool> alive = m_alive;
    // The bar is what paces the battle: the timer restarts between attacks
    // only while it is shown.
    if (!m_screen->HasBattleBar()) OpenBattleBar(a, b);
    battle.Begin();
    // The callback refers to the local battle, so the timer must not live longer than this call.
    // StopBattleTimer below sees to that, or KillAll in the destructor when the window is
    // destroyed during the pump.
    m_timers.Set(kBattleTimer, kBattleTimerMs, [&battle](int) {
        if (battle.GetState() != CBattle::kEnded) battle.Run();
    });
    PumpWhile(
        [&] { return battle.GetState() != CBattle::kEnded && m_timers.IsRunning(kBattleTimer); });
    // After the pump the members may be gone; only locals such as the kernel pointer in the
    // clearing object are still used.
    if (alive.expired()) return;
    StopBattleTimer();
    // A battle whose timer went (the clocks press) ends without pauses.
    if (battle.GetState() != CBattle::kEnded) battle.RunToEnd();
    // The battle's end closed the bar; it goes with the battle.
    m_screen->DropBattleBar();
    GiveRoomBack();
}

void CMageDlg::OpenBattleBar(CGroup* a, CGroup* b) {
    CSquare* squareA = a->GetSquare();
    CSquare* squareB = b->GetSquare();
    if (!squareA || !squareB || !m_gameKernel) return;
    m_screen->ClearHighlight();
    // The local side's square becomes the key of the group bar, and the other one is handed to the
    // battle bar as the covered square. If the second group is not local, the first group's square
    // is the fixed one.
    const bool secondIsLocal = b->GetController() == m_gameKernel->LocalPlayer();
    CSquare* fixed = secondIsLocal ? squareB : squareA;
    CSquare* covered = secondIsLocal ? squareA : squareB;
    // The bar opens at the square further right on the screen; on a tie,
    // at the square of the group whose controller lacks the edge.
    const CPoint pointA = m_screen->ScreenPointOf(squareA);
    const CPoint pointB = m_screen->ScreenPointOf(squareB);
    CPoint at = pointA.x > pointB.x ? pointA : pointB;
    if (pointA.x == pointB.x) {
        CPlayer* edge = m_gameKernel->GetPlayerByEdge(true);
        // With both squares at x 300 and the edge with the controller of a, the bar opens at b's
        // square; otherwise it opens at a's.
        at = a->GetController() == edge ? pointB : pointA;
    }
    m_screen->SetGroupBarKey(fixed);
    Log(5) << "{"
           << " // CMD: open right bar: " << at.x << "," << at.y << std::endl;
    m_screen->OpenBattleBar(&m_groupBarHost, covered, at);
    if (m_screen->HasBattleBar()) MakeRoomForPane(m_screen->BattleBarRect());
    LogLine(5, "} // CMD: open right bar: done");
    update();
}

void CMageDlg::StepAnimations() {
    SGameSentry scope(m_context);
    m_screen->StepAnimation();
    // A group leaves the list once its animation is over.
    std::vector<CGroup*> animating = m_context.AnimatingGroups();
    // The loop walks a copy, because a step can take its group off the context's own list.
    for (CGroup* group : animating) group->StepAnimation();
}

void CMageDlg::AnimateUntilStill(int interval) {
    // The caller is blocked until no group of this game is animating, while events go on being
    // handled. Since the first step is taken directly, the timer and the pump are needed only if
    // something still moves after it. Without a kernel all counts as still.
    auto still = [this] { return !m_kernel || m_context.AnimatingGroups().empty(); };
    m_screen->StartStepAnimation(interval);
    // A screen that plays nothing is done after the first step.
    StepAnimations();
    if (!still()) {
        m_timers.Set(kStepTimer, interval, [this](int) { StepAnimations(); });
        std::weak_ptr<bool> alive = m_alive;
        PumpWhile([&] { return !still(); });
        if (alive.expired()) return;
        m_timers.Kill(kStepTimer);
    }
    m_screen->StopStepAnimation();
    if (m_kernel && StillHook()) StillHook()(*this);
}

void CMageDlg::SetStillHook(std::function<void(CMageDlg&)> hook) {
    StillHook() = std::move(hook);
}

void CMageDlg::AnimateBattle(CGroup* group, CGroup* foe) {
    // Returns at once; the timer then steps the two groups until both are still. A new call
    // replaces the pair being watched.
    m_battleAnimation[0] = group;
    m_battleAnimation[1] = foe;
    m_timers.Set(kBattleAnimationTimer, kBattleAnimationMs, [this](int) { StepBattleAnimation(); });
}

bool CMageDlg::StepBattleAnimation() {
    SGameSentry scope(m_context);
    m_screen->StepAnimation();
    auto playing = [this] {
        // The remembered pair is only compared with the animating groups and not followed, so a
        // group that has left the list is not touched. The result is a separate vector, which
        // stays valid while the steps change the list.
        const std::vector<CGroup*>& list = m_context.AnimatingGroups();
        std::vector<CGroup*> found;
        for (CGroup* group : list)
            if (group && (group == m_battleAnimation[0] || group == m_battleAnimation[1]))
                found.push_back(group);
        return found;
    };
    // A group leaves the animating list once its sprite is still.
    for (CGroup* group : playing()) group->StepAnimation();
    if (!playing().empty()) return true;
    m_timers.Kill(kBattleAnimationTimer);
    m_battleAnimation[0] = m_battleAnimation[1] = nullptr;
    return false;
}

void CMageDlg::PumpWhile(const std::function<bool()>& busy) {
    // Handles events inside the caller until busy answers false or the window is destroyed. The
    // token is tested first, since busy usually reads the window's members. Callers need a token
    // of their own to learn which of the two ended the wait.
    std::weak_ptr<bool> alive = m_alive;
    // Sleeps until an event comes instead of spinning; the beat looks at
    // `busy` again at least every 10 ms.
    QTimer beat;
    beat.start(10);
    while (!alive.expired() && busy())
        QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

// --- Chat

void CMageDlg::SetCommandFilter(std::function<bool(const std::string&)> filter) {
    m_commandFilter = std::move(filter);
}

void CMageDlg::SetChatSender(
    std::function<void(const std::string&, const std::string&, int)> sender) {
    m_chatSender = std::move(sender);
}

void CMageDlg::AddChatLine(const std::string& speaker, const std::string& text, int colourSpec,
                           int flags, const CPlayer* speakerObject) {
    // The colour is settled first: -1 stands for the local player's, 3 for that of the speaker
    // object and 4 for the other player's, while further values are used as given. For 3, a
    // missing speaker gives no colour, and one that is not among the players gives 2.
    int colour = colourSpec;
    int local = m_kernel ? m_kernel->GetView() : -1;
    if (colourSpec == -1) {
        colour = local;
    } else if (colourSpec == 3) {
        if (!speakerObject)
            colour = -1;
        else {
            int index = m_kernel ? m_kernel->GetPlayerIndex(speakerObject) : -1;
            colour = index < 0 ? 2 : index;
        }
    } else if (colourSpec == 4) {
        colour = OtherPlayerIndex(local);
    }
    // Zero means 20, that is 16 + 4: shown with sound and not sent. The low two bits carry the
    // colour plus one, so colour 1 turns 20 into 22, and ShowChatLine reads it back as (22 & 3) -
    // 1 = 1. No colour, -1, leaves those bits at 0.
    if (flags == 0) flags = 20;
    int lineFlags = (flags & ~3) | ((colour + 1) & 3);
    if (lineFlags & 4) {
        std::string filtered = GetChatWordFilter().Apply(text);
        m_chat.ShowChatLine(speaker, filtered, lineFlags);
    }
    // Bit 8 asks for sending. The text goes out as it was typed, since the word filter above
    // changes only the line shown here. A command filter that answers true has taken the line, and
    // it is not sent.
    if ((lineFlags & 8) && !(m_commandFilter && m_commandFilter(text))) {
        if (m_chatSender)
            m_chatSender(speaker, text, lineFlags);
        else if (m_chatAgent)
            // The agent's command parsers take typed game commands first.
            m_chatAgent->SendChat(speaker, text, lineFlags);
    }
}

void CMageDlg::ShowChatLine(const std::string& sender, const std::string& text, int flags) {
    int turn = m_orders.GetTurn();
    // The first line after a change of turn is preceded by a delimiter, and m_lastChatTurn keeps
    // it from being repeated within the turn.
    if (turn != m_lastChatTurn) {
        m_lastChatTurn = turn;
        std::string line = "---- Turn " + std::to_string(turn) + ": ----";
        Log(6) << "Chatter [delim]: " << line << std::endl;
        m_screen->AddChatLine(line, "", -1);
    }
    int colour = (flags & 3) - 1;
    bool sound = flags & 16;
    Log(6) << "Chatter [" << (colour >= 0 ? PlayerColourName(colour) : std::string("none")) << "]"
           << (sound ? " [sound]" : "") << ": " << (text.empty() ? sender : text) << std::endl;
    m_screen->AddChatLine(sender, text, colour);
    int local = m_kernel ? m_kernel->GetView() : -1;
    // Lines in the local player's own colour make no sound. Searching backwards from position 0
    // tests only the start of the sender's name, and a match picks sound 4 over 3.
    if (sound && colour != local) m_screen->PlaySound(sender.rfind("QRVLD", 0) == 0 ? 4 : 3);
}

// --- Clocks

void CMageDlg::ClockAtL(int clock, int time) {
    m_screen->ShowClockTime(clock, time);
}

void CMageDlg::ClockAtM(int clock, int time, bool waiting) {
    m_screen->ShowClockTime(clock, time);
    if (m_screen->IsClockBound(clock)) m_screen->ClockTiming(clock, 2, 100);
    // The local clock lifts the exclusive level. The opponent's clock with waiting set asks for
    // level 1, which SetExclusive answers according to whether the local orders are still open.
    if (clock == -1)
        SetExclusive(0);
    else if (clock == 0 && waiting)
        SetExclusive(1);
}

void CMageDlg::ClockState(int clock, int time, int state) {
    m_screen->ShowClockTime(clock, time);
    if (state == 0) {
        m_screen->ClockTiming(clock, 2, 100);
    } else if (state == 1) {
        // While the end-turn button is enabled the local clock keeps its state, and only its
        // timing changes.
        if (clock == -1 && !IsEndTurnEnabled()) m_screen->SetClockState(-1, "L");
        m_screen->ClockTiming(clock, 1, 100);
    }
}

// --- Mana panel

int CMageDlg::ManaPanelScale(const int counts[6]) {
    // Takes the largest absolute count and rounds it up to a multiple of ten: counts between -3
    // and 12 give 12, and (12 + 9) / 10 * 10 is 20, while exactly 10 stays 10. Six zeros would
    // give 0, so that case is raised to 10.
    int low = counts[0], high = counts[0];
    for (int i = 1; i < 6; ++i) {
        low = std::min(low, counts[i]);
        high = std::max(high, counts[i]);
    }
    int magnitude = std::max(low < 0 ? -low : low, high < 0 ? -high : high);
    int scale = (magnitude + 9) / 10 * 10;
    return scale == 0 ? 10 : scale;
}

void CMageDlg::RedrawMana() {
    auto* local = m_kernel ? dynamic_cast<CGamePlayer*>(m_kernel->GetLocalPlayer()) : nullptr;
    if (!local) return;
    // Both hold the same six values in the order of kSpheres: the vector is what the screen draws,
    // the array is what the scale is worked out from.
    int counts[6];
    std::vector<int> shown;
    for (int i = 0; i < 6; ++i) {
        counts[i] = local->GetMana().GetCount(CSpellCost::kSpheres[i]);
        shown.push_back(counts[i]);
    }
    m_screen->DrawManaPanel(shown, ManaPanelScale(counts));
}

std::string CMageDlg::TutorialOverlay() {
    auto* neutral =
        m_kernel && m_screen->HasBoardView()
            ? dynamic_cast<CGamePlayer*>(m_kernel->GetNeutralPlayer())
            : nullptr;
    // Without a kernel, a board view or a neutral player there is no overlay, and the remembered
    // label and path stay as they were.
    if (!neutral) return {};
    std::string label;
    neutral->AlterString(ALTER_LABEL_STRING, &label);
    // Each label is looked up once: a missing picture squawks once, not at
    // every paint.
    if (label != m_overlayLabel) {
        m_overlayLabel = label;
        m_overlayPath =
            label.empty() ? std::string() : FindAppFile(kDirBitmaps, label, "CantFindTrainerOverlay");
    }
    return m_overlayPath;
}

// --- Mouse input

void CMageDlg::paintEvent(QPaintEvent* e) {
    CWnd::paintEvent(e);
    QPainter painter(this);
    // The region to paint, so that the board converts no more of itself.
    painter.setClipRegion(e->region());
    {
        // The label is asked for at each paint and needs the game's context.
        SGameSentry scope(m_context);
        m_screen->DrawOverlay(TutorialOverlay());
    }
    m_screen->Paint(painter);
}

void CMageDlg::mousePressEvent(QMouseEvent* e) {
    SGameSentry scope(m_context);
    if (e->button() == Qt::LeftButton && m_kernel && m_kernel->CanReconcileMana()) {
        CPoint point{static_cast<int>(e->position().x()), static_cast<int>(e->position().y())};
        // A left press closes the dialogs first, and then the group bar, a battle bar, an open
        // pane and the board are considered in that order. A press beside an open pane only closes
        // it and starts no drag; one inside it is left alone.
        CloseDialogs(kDialogsAll);
        if (m_screen->GroupBarContains(point)) {
            m_screen->SetGroupBarMark(-1);
        } else if (m_screen->HasBattleBar()) {
            // The battle bar stays open while a battle runs.
        } else if (m_rightBar) {
            if (!m_screen->PaneContains(m_rightBar, point)) ClosePane(m_rightBar);
        } else {
            CSquare* square = m_kernel->SquareAtPoint(point);
            m_screen->MarkPress(point);
            m_screen->DragBegin(point, square);
        }
    } else if (e->button() == Qt::MiddleButton) {
        m_screen->StartStepAnimation(100);
    }
    CWnd::mousePressEvent(e);
}

void CMageDlg::mouseMoveEvent(QMouseEvent* e) {
    SGameSentry scope(m_context);
    // Following a drag needs the right to give orders, while the press that begins it asks only
    // for CanReconcileMana.
    if ((e->buttons() & Qt::LeftButton) && m_kernel && m_kernel->CanGiveOrders()) {
        CPoint point{static_cast<int>(e->position().x()), static_cast<int>(e->position().y())};
        m_screen->DragFollow(point, m_kernel->GetLocalPlayer());
    }
    CWnd::mouseMoveEvent(e);
}

void CMageDlg::mouseReleaseEvent(QMouseEvent* e) {
    SGameSentry scope(m_context);
    if (e->button() == Qt::LeftButton)
        OnLButtonUpGuarded(
            {static_cast<int>(e->position().x()), static_cast<int>(e->position().y())});
    CWnd::mouseReleaseEvent(e);
}

namespace {

// The square whose structure a click opens: a Quorvel is drawn over its
// centre and the four squares around it, and a click on any of them opens
// it, as its picture invites.
CSquare* StructureSquare(CSquare* square) {
    // The number 5 - part names the neighbour that leads back to the centre: part 1 looks at
    // neighbour 4, part 2 at neighbour 3. If there is no factory there, or the square is no such
    // part, the square itself is returned, and null stays null.
    const int part = square && !square->GetFactory() ? square->GetKeepPart() : -1;
    if (part >= 1 && part <= 4)
        if (CSquare* centre = square->Neighbour(5 - part); centre && centre->GetFactory())
            return centre;
    return square;
}

} // namespace

void CMageDlg::OnLButtonUpGuarded(CPoint point) {
    if (!m_kernel) return;
    // Exceptions are stopped here, because Qt does not support them passing through its event
    // handling. Both handlers reset the drag, so that the next press does not meet a half-finished
    // one.
    try {
        CSquare* square = m_kernel->SquareAtPoint(point);
        // Both permissions travel to DragEnd as one number: 1 for mana, 2 for orders, 3 for both.
        int flags = (m_kernel->CanReconcileMana() ? 1 : 0) | (m_kernel->CanGiveOrders() ? 2 : 0);
        // A click on a structure opens its pane.
        if (m_screen->DragEnd(square, flags) == 1)
            if (CSquare* at = StructureSquare(square); at && at->GetFactory())
                OpenStructurePane(at->GetFactory(), point);
    } catch (const std::exception& ex) {
        Log(1) << "CMD::OLBU_(): std::exception: " << ex.what() << std::endl;
        Log(1) << "CMD::OLBU_(" << point.x << "," << point.y << ") " << m_screen->DragState()
               << std::endl;
        m_screen->DragReset();
    } catch (...) {
        LogLine(1, "CMD::OLBU_(): Unknown exception!");
        Log(1) << "CMD::OLBU_(" << point.x << "," << point.y << ") " << m_screen->DragState()
               << std::endl;
        m_screen->DragReset();
    }
}

void CMageDlg::mouseDoubleClickEvent(QMouseEvent* e) {
    SGameSentry scope(m_context);
    // A double click needs the right to give orders, as a drag does; without it only the base
    // class sees the event.
    if (e->button() == Qt::LeftButton && m_kernel && m_kernel->CanGiveOrders()) {
        CPoint point{static_cast<int>(e->position().x()), static_cast<int>(e->position().y())};
        m_screen->DragDoubleClick(m_kernel->SquareAtPoint(point), m_kernel->GetLocalPlayer());
    }
    CWnd::mouseDoubleClickEvent(e);
}
