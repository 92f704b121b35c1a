#pragma once
// The game window: the fifth full-window view, which owns one game (its
// players, board, agents and turn loop) and answers for it through the
// kernel facet and the smaller facets (mage_facets.h). Its window messages
// 1529 (launch), 1530 (return to the lobby) and 1531 (run the turn) are
// queued events. The drawn game screen plugs in as an IMageScreen; without
// one the window runs headless.
#include <functional>
#include <memory>
#include <string>

#include "foundation/ui/wnd.h"
#include "gamewindow/mage_facets.h"
#include "gamewindow/mage_kernel_host.h"
#include "gamewindow/mage_turn_host.h"
#include "gamewindow/window_timers.h"
#include "interfaces/game_context.h"
#include "kernel/game/mage_flags.h"
#include "windowing/view_bases.h"

class QPushButton;
class CAuthErrAgent;
class CBattle;
class CDeck;
class CMageChatAgent;
class CGameAgent;
class CGameKernel;
class CKernelTurnSteps;
class CVictoryAgent;
class CRuleTarget;
class CSummaryCheck;
class IMageHost;
class IMageScreen;
struct SFWPlayData;

class CMageDlg : public CFWSwapDlg {
public:
    // Controls.
    enum : int {
        MAGE_CLOSETOWN = 163,
        MAGE_ENDTURN = 164,
        MAGE_EXIT = 165,
        MAGE_MENU = 166,
        kChatEditId = 167,
        kGroupBarId = 168,
        kLocalClockId = 169,
        kRemoteClockId = 170,
        kChatDisplayId = 264,
        kTurnCounterId = 265,
    };
    // Timers: the battle step, and the lowest id the reset kills.
    enum : int { kBattleTimer = 0x68, kBattleTimerMs = 350, kLowestResetTimer = 105 };
    // The animation step timer, and the battle animation's timer and period.
    enum : int { kStepTimer = 0x67, kBattleAnimationTimer = 0x69, kBattleAnimationMs = 50 };
    // Dialog levels: 1 the menu and help windows and the ponder dialog; 2
    // also the mana and choose-minion dialogs; 3 all of them.
    enum : int { kDialogsAll = 3 };

    CMageDlg(IMageHost& host, std::unique_ptr<IMageScreen> screen, QWidget* parent = nullptr);
    ~CMageDlg() override;
    CMageDlg(const CMageDlg&) = delete;
    CMageDlg& operator=(const CMageDlg&) = delete;

    // --- What the window is made of.
    CGameContext& Context() { return m_context; }
    IMageHost& Host() { return m_host; }
    IMageScreen& Screen() { return *m_screen; }
    // The screen shows nothing to a player (a test's recording screen).
    bool IsHeadless() const;
    CMageFlags& Flags() { return m_flags; }
    const CMageFlags& Flags() const { return m_flags; }
    CWindowTimers& Timers() { return m_timers; }
    // 115 (captioned) above a 600-pixel screen, else 114.
    int TemplateId() const { return m_template; }
    QPushButton* Button(int id) const;
    bool IsEndTurnEnabled() const;
    void EnableEndTurn(bool enable);

    // --- Facets.
    IFWKernel* Kernel() const { return m_kernel; }
    void AttachKernel(IFWKernel* kernel);
    // A game kernel (not owned): attached as the kernel, its host is the
    // window, and the window's turns run the model's steps on it.
    void AttachGameKernel(CGameKernel* kernel);
    CGameKernel* GameKernel() const { return m_gameKernel; }
    CKernelTurnSteps* TurnSteps() const { return m_steps.get(); }
    // The world target on which world-wide spells sit; the game kernel's.
    CRuleTarget* World() const { return m_world.get(); }
    IKernelHost& KernelHost() { return m_kernelHost; }
    IFWUI& UI() { return m_ui; }
    IMD& MD() { return m_md; }
    IBattle& BattleView() { return m_battleView; }
    IMenuDialog& MenuFacet() { return m_menu; }
    IMinionHelp& MinionHelpFacet() { return m_minionHelp; }
    ISpellHelp& SpellHelpFacet() { return m_spellHelp; }
    IDragManager& DragFacet() { return m_drag; }
    IChooseDialog& ChooserFacet() { return m_chooser; }
    IGroupBar& GroupBarHost() { return m_groupBarHost; }
    ISpellSubscriber& SpellSubscriber() { return m_spellSubscriber; }
    ISprite& SpriteFacet() { return m_sprite; }
    IStrategicMap& MapFacet() { return m_map; }
    ISideBar& SideBarFacet() { return m_sideBar; }
    IChatEdit& ChatEditFacet() { return m_chatEdit; }
    IClockText& ClockFacet() { return m_clock; }
    IOrderAgent& OrderFacet() { return m_orders; }
    IChatAgent& ChatFacet() { return m_chat; }
    IAuthErrAgent& AuthErrFacet() { return m_authErr; }
    IVictoryAgent& VictoryFacet() { return m_victory; }
    ISheetLogViewer& LogViewerFacet() { return m_logViewer; }

    // --- The play data's views.
    const SFWPlayData* PlayData() const;
    int GameMode() const;
    // 0 none or replay, 1 local game, 2 network game.
    int StoredKind() const { return m_storedKind; }
    // 1 live orders, 2 a replay.
    int OrdersKind() const { return m_ordersKind; }
    void SetKinds(int storedKind, int ordersKind);

    // --- The deck for play: made with the window, filled when a deck is
    // chosen (or a game is loaded); the game kernel draws from it.
    CDeck& Deck() { return *m_deck; }

    // --- The agents. The launch makes the window's own (the chat agent,
    // the victory agent, the authorisation-error agent, the game agent and
    // its summary check) on the host's dispatchers, unless agents were
    // attached before; the tear-down deletes them.
    void MakeAgents();
    void DropAgents();
    CMageChatAgent* ChatAgent() const { return m_chatAgent.get(); }
    CAuthErrAgent* AuthErrAgent() const { return m_authErrAgent.get(); }

    // --- The turn loop.
    CTurnRunner& Runner() { return m_runner; }
    CMageTurnHost& TurnHost() { return m_turnHost; }
    // The game agent and summary check of the game (not owned).
    void AttachAgents(CGameAgent* agent, CSummaryCheck* check);
    CGameAgent* GameAgent() const { return m_gameAgent; }
    // The victory agent of a network game (not owned): the game's end, a
    // concession and the draw offer go through it.
    void AttachVictoryAgent(CVictoryAgent* agent);
    CVictoryAgent* VictoryAgent() const { return m_victoryAgent; }
    CSummaryCheck* SummaryCheck() const { return m_summaryCheck; }
    bool LocalHasEdge() const { return m_localHasEdge; }
    void SetLocalHasEdge(bool hasEdge);
    // Told of every change of the edge (the kernel keeps it too).
    void SetEdgeSink(std::function<void(bool)> sink) { m_edgeSink = std::move(sink); }
    // The end of the game found at a commence: 1 victory, -1 defeat, 0 a
    // draw; the victory agent sends it.
    void GameDecided(int outcome);
    void SetDecisionSink(std::function<void(int)> sink) { m_decisionSink = std::move(sink); }
    // The network start once the handshake is done: clocks, the board from
    // the seed, the edge, the first commence and the orders phase.
    // The card sets of the game's start data (-1: the default sets).
    void SetGameCardSets(int mask);
    void StartGame(std::uint32_t boardSeed);
    // Starts the game from a tutorial map, as a lesson starts (the replay of
    // a lesson's log). False when the map does not load.
    bool StartFromScenario(const std::string& path);

    // --- Leaving the game.
    // The exit request: sets exiting and, once nothing is pending, posts
    // the return to the lobby. 1 when it posted.
    int OnExit();
    // Tears the game down (true); once per game.
    bool TearDownGame();
    // The tear-down, then the document's return-to-lobby step.
    void DestroyView();
    // The swap contract: leaving tears the game down; destroying runs the
    // return-to-lobby step and deletes the window later.
    bool MayLeave() override { return TearDownGame(); }
    void Destroy() override;
    // The program's key filter hands Return to the window, not to the chat
    // edit: the edit's line is sent as the edit sends it.
    void OnEnterKey() override;
    void ResetGameState();

    // --- Commands of the buttons (and posted commands).
    void OnCommand(int id);
    // MAGE_ENDTURN and the turn clock's end of turn.
    void EndTurn();

    // --- Exclusive level and waits on a choice.
    void SetExclusive(int level);
    void WaitOnChoice(int level, const std::string& text);
    // Battles run without timer pauses (the clocks press, or headless).
    bool BattlesWithoutPause() const;

    // --- Game dialogs.
    void CloseDialogs(int level);
    void CloseMenu();
    void AskConcede();
    void AskOfferDraw();
    void ShowPonderMenu();
    void Concede();
    void AcceptDraw();
    void ShowSpellHelp(CSpell* spell);
    void ShowMinionHelp(QVCreature* creature, int houseBit);
    void ShowSpellZoom(CSpell* spell, CSpellTarget* target, int zoomFlags);
    int ChooseManaFor(CSpellTarget* target, int sphereSet);
    bool ChooseMinion(CGroup* group, CSpell* spell);

    // --- Panes.
    CSideBar* RightBar() const { return m_rightBar; }
    void SetRightBar(CSideBar* pane) { m_rightBar = pane; }
    void OpenPane(CSideBar* pane, CPoint point);
    // The structure's pane becomes the right bar.
    void OpenStructurePane(CRecruitFactory* structure, CPoint point);
    void ClosePane(CSideBar* pane);
    // A pane over the board's right covers where End Turn, the menu (or
    // exit) button and the chat controls stand: while one is open those
    // buttons hide and the chat controls end one pixel short of its left
    // edge; closing the last one puts them back as they were.
    void MakeRoomForPane(const CRect& pane);
    void GiveRoomBack();
    // The current pane shows the object (the choose-minion dialog's bar
    // while it is open, else the group bar).
    CSpellTarget* CurrentPaneKey() const;

    // --- Battles.
    // Runs the battle of two engaged groups to its end: at once when
    // battles run without pauses, else one attack per tick of the battle
    // timer while events are processed. With a battle already running only
    // its display is asked for.
    void RunBattle(CGroup* a, CGroup* b);
    // The battle bar of a fight: the covering group pane shows one group's
    // square and the fixed group pane the other's, the local player's own
    // on the left.
    void OpenBattleBar(CGroup* a, CGroup* b);
    // The two groups of a fight play their poses on the battle animation
    // timer until neither has anything left to animate.
    void AnimateBattle(CGroup* group, CGroup* foe);
    // One tick of it; false once both groups are still (the timer is gone).
    bool StepBattleAnimation();
    bool IsBattleRunning() const;
    bool StartBattleTimer();
    // Answers whether the timer was running.
    bool StopBattleTimer();

    // --- Chat.
    void AddChatLine(const std::string& speaker, const std::string& text, int colourSpec, int flags,
                     const CPlayer* speakerObject = nullptr);
    void ShowChatLine(const std::string& sender, const std::string& text, int flags);
    // The chat agent's command parsers: true when a typed line was a command.
    void SetCommandFilter(std::function<bool(const std::string&)> filter);
    // Sends a chat line to the other player; a test may replace it.
    void SetChatSender(std::function<void(const std::string&, const std::string&, int)> sender);

    // --- Clocks.
    void ClockAtL(int clock, int time);
    void ClockAtM(int clock, int time, bool waiting);
    void ClockState(int clock, int time, int state);

    // --- Mana panel: the scale of the counts (a multiple of 10, at least 10).
    static int ManaPanelScale(const int counts[6]);
    void RedrawMana();

    // The image the tutorial scenario lays over the board, or empty.
    std::string TutorialOverlay();

    // Test hooks: the game agent's clock messages and the turn's turn
    // number, until the agents are in.
    int LastChatTurn() const { return m_lastChatTurn; }
    // The phases of a turn run (the turn runner's; a test may replace them).
    void SetTurnPhases(std::function<void()> phases) { m_turnPhases = std::move(phases); }
    bool IsRunningTurn() const { return m_runningTurn; }
    // Called each time the board's animations have come to rest (a group's
    // walk has ended): the board then shows where the walk took the group,
    // which the turn's later steps may change before the event loop runs
    // again (a lesson's end loads the next map). The input script looks then.
    static void SetStillHook(std::function<void(CMageDlg&)> hook);

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    friend class CMageUI;
    friend class CMageMD;
    friend class CMageBattleView;
    friend class CMageMenu;
    friend class CMageMap;
    friend class CMageSideBar;
    friend class CMageClockText;
    friend class CMageOrderAgent;
    friend class CMageChatFacet;
    friend class CMageVictoryFacet;
    friend class CMageLogViewer;
    friend class CMageTurnHost;

    void OnFWMessage(int message);
    void OnLaunchGame();
    bool InitGame();
    bool WorldInit(int kind);
    bool CollectionWorld(int kind);
    bool CommenceAtLaunch(int kind);
    void CommenceScenario();
    void OnReturnToLobby();
    void OnRunTurn();
    void RunPhases();
    void OnOpponentLost();
    void OnOpponentBack();
    void SendClockMessage(int level, const std::string& text);
    void OnLButtonUpGuarded(CPoint point);
    // Pumps events until the condition holds or the window goes away.
    void PumpWhile(const std::function<bool()>& busy);
    // Steps the board's animations with the step timer at the interval
    // until no group animates, or the window or the kernel is gone.
    void AnimateUntilStill(int interval);
    void StepAnimations();
    // The screen point of a square, or (755, 200) without one.
    CPoint DialogPointOf(const CSquare* square);

    IMageHost& m_host;
    CGameContext m_context;
    // The groups the battle animation plays; only compared with the
    // animating list, never followed, as either may go while it runs.
    CGroup* m_battleAnimation[2] = {nullptr, nullptr};
    std::unique_ptr<IMageScreen> m_screen;
    // The tutorial overlay's label as last asked, and its picture's path.
    std::string m_overlayLabel;
    std::string m_overlayPath;
    CMageFlags m_flags;
    CWindowTimers m_timers;
    IFWKernel* m_kernel = nullptr;
    int m_template = 114;
    int m_storedKind = 2;
    int m_ordersKind = 0;
    int m_lastChatTurn = -1;
    CSideBar* m_rightBar = nullptr;
    bool m_resetting = false;
    bool m_tornDown = false;
    bool m_runningTurn = false;
    bool m_runPending = false;
    bool m_localHasEdge = false;
    CGameAgent* m_gameAgent = nullptr;
    CSummaryCheck* m_summaryCheck = nullptr;
    CGameKernel* m_gameKernel = nullptr;
    std::unique_ptr<CRuleTarget> m_world;
    std::unique_ptr<CKernelTurnSteps> m_steps;
    CVictoryAgent* m_victoryAgent = nullptr;
    std::function<void(bool)> m_edgeSink;
    std::function<void(int)> m_decisionSink;
    std::function<void()> m_turnPhases;
    // Set while the window lives; cleared by its destructor, so that loops
    // pumping events inside it can tell.
    std::shared_ptr<bool> m_alive;
    std::function<bool(const std::string&)> m_commandFilter;
    std::function<void(const std::string&, const std::string&, int)> m_chatSender;

    QPushButton* m_endTurn = nullptr;
    QPushButton* m_closeTown = nullptr;
    QPushButton* m_menuButton = nullptr;
    QPushButton* m_exitButton = nullptr;
    // What a pane's opening moved aside, until the pane closes.
    struct SRoomTaken {
        bool taken = false;
        QPushButton* hiddenButton = nullptr;
        QRect chatDisplay, chatEdit;
    } m_roomTaken;

    CMageUI m_ui{*this};
    CMageMD m_md{*this};
    CMageBattleView m_battleView{*this};
    CMageMenu m_menu{*this};
    CMageMinionHelp m_minionHelp{*this};
    CMageSpellHelp m_spellHelp{*this};
    CMageDrag m_drag{*this};
    CMageChooser m_chooser{*this};
    CMageGroupBarHost m_groupBarHost{*this};
    CMageSpellSubscriber m_spellSubscriber{*this};
    CMageSprite m_sprite{*this};
    CMageMap m_map{*this};
    CMageSideBar m_sideBar{*this};
    CMageChatEdit m_chatEdit{*this};
    CMageClockText m_clock{*this};
    CMageOrderAgent m_orders{*this};
    CMageChatFacet m_chat{*this};
    CMageAuthErrFacet m_authErr{*this};
    CMageVictoryFacet m_victory{*this};
    CMageLogViewer m_logViewer{*this};
    CMageTurnHost m_turnHost{*this};
    CMageKernelHost m_kernelHost{*this};
    CTurnRunner m_runner{m_turnHost};

    std::unique_ptr<CDeck> m_deck;
    // The window's own agents (after the facets they call, so that they go
    // first).
    std::unique_ptr<CMageChatAgent> m_chatAgent;
    std::unique_ptr<CVictoryAgent> m_ownVictoryAgent;
    std::unique_ptr<CAuthErrAgent> m_authErrAgent;
    std::unique_ptr<CGameAgent> m_ownGameAgent;
    std::unique_ptr<CSummaryCheck> m_ownSummaryCheck;
};
