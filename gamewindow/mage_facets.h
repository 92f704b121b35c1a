/*
 * Gives other parts of the game narrow ways into the one game window. A call arrives through an
 * interface's virtual method, lands in the facet that implements it and can go on to the window
 * through the reference in the shared base. The facets declare no data of their own, so what they
 * have in common is the window. They are built from it and stay bound to it, so it has to exist
 * before them and outlive their last call.
 */
#pragma once
// The game window's facets: each a small object the window owns, answering
// for one interface by forwarding to the window. The slot order of each
// interface is the interface's own (interfaces/).
#include "interfaces/agent_facets.h"
#include "interfaces/fw_ui.h"
#include "interfaces/screen_facets.h"
#include "interfaces/sheet_log_viewer.h"

class CMageDlg;

// The facets inherit this base privately, by the default for a class, so outside code cannot
// convert a facet to CMageFacet and reaches it as its interface.
class CMageFacet {
public:
    // Binds the reference and calls nothing on the window, so the window may pass itself while its
    // own constructor is still running. The facets take this constructor over with their using
    // lines.
    explicit CMageFacet(CMageDlg& dlg) : m_dlg(dlg) {}

protected:
    // A reference cannot be reseated, so a facet serves one window for its whole life and cannot
    // be assigned from another facet.
    CMageDlg& m_dlg;
};

// The drawing and pane facet.
class CMageUI final : public IFWUI, CMageFacet {
public:
    using CMageFacet::CMageFacet;
    void Invalidate(bool erase) override;
    void InvalidateRect(const CRect& rect, bool erase) override;
    // Returns nothing, while the map, order and chat facets have a KillTimer with the same
    // parameter that returns bool. C++ does not let one class override both, so these interfaces
    // cannot be merged into one object.
    void KillTimer(int timerId) override;
    // Takes the point by value, so the caller's variable keeps the screen position and the result
    // must be used. The Windows function of this name changes the point in place instead.
    CPoint ScreenToClient(CPoint screenPoint) override;
    void Update() override;
    BoardSurface* GetBoardView() override;
    CGroupBar* GetGroupBar() override;
    void ShowMinionHelpFor(QVCreature* creature) override;
    // Takes a house bit, but CMageMD has a method of this name that takes a creature. A literal 0
    // compiles for both: house bit 0 here, a null creature there.
    void ShowMinionHelp(int houseBit) override;
    CChooseMinionDialog* GetChooseMinionDialog() override;
    bool ChooseMinion(CGroup* group, CSpell* spell) override;
    void SetClockValue(int value) override;
    bool StopBattleTimer() override;
    bool StartBattleTimer() override;
    bool PaneAddSpell(CSpellTarget* paneKey, CSpell* spell) override;
    bool PaneRemoveSpell(CSpellTarget* object, CSpell* spell) override;
    void PaneRemoves(CSpellTarget* object) override;
    void AnimatePlayer(CPlayer* player) override;
    void RunBattle(CGroup* a, CGroup* b) override;
    void RedrawMana() override;
    void RedrawPlayerMana(CPlayer* player) override;
    int RefreshHand(CPlayer* player, int kind) override;
    void PutButtonBack(CSpell* spell) override;
    int ChooseManaFor(CSpellTarget* target, int sphereSet) override;
    void ShowSpellZoom(CSpell* spell, CSpellTarget* target, int zoomFlags) override;
    CSpellTarget* GetPaneObject() override;
    CSideBar* FindPaneShowing(CSpellTarget* object) override;
    CSideBar* FindPaneWithKey(CSpellTarget* key) override;
    void DrawOnBoard(CDIB* image, CPoint point) override;
    bool CloseRightBarIf(CSideBar* pane) override;
    bool GroupBarShows(CSpellTarget* object) override;
    bool IsShown(CSpellTarget* object) override;
    void SetGroupBarValue(int value) override;
    void ToggleSelection(CSpellTarget* object) override;
    void SelectGroupOf(CSpellTarget* object) override;
    void SelectCreature(QVCreature* creature) override;
    void RefreshPaneOf(CGroup* group) override;
    void RefreshGroupBar() override;
    bool AnimateCreature(QVCreature* creature, int flag, int timer) override;
    bool FlashCreature(QVCreature* creature, int timer) override;
    void AddChatText(const CPlayer* speaker, const std::string& text, int colourSpec,
                     int flags) override;
    void AddChatLine(const std::string& speaker, const std::string& text, int colourSpec,
                     int flags) override;
    void ClearChat() override;
    void TickClocks(int timerId) override;
    void AnimateBattle(CGroup* group, CGroup* foe) override;
    int ShowHostedBox(const std::string& text, const std::string& title) override;
    void TakeSquarePicture(CSquare* square) override;
    void ShowSideBar(int page) override;
    void RefreshTerrainBar(int kind) override;
    void BoardCornerAddArt(int corner, CSpell* spell, const std::string& picture) override;
    void BoardCornerRemoveArt(int corner, CSpell* spell) override;
};

class CMageMD final : public IMD, CMageFacet {
public:
    using CMageFacet::CMageFacet;
    CPlayer* GetLocalPlayer() override;
    bool CanGiveOrders() override;
    bool IsBattleRunning() override;
    int AdjustDropCode(int code) override;
    CSpell* PendingSpellOf(CSpellTarget* target) override;
    CPoint ScreenToClient(CPoint screenPoint) override;
    void ClosePopups() override;
    void ShowMinionHelp(QVCreature* creature) override;
    void ShowSpellHelp(CSpell* spell) override;
    CSpellTarget* TargetOfKind(int kind) override;
    CSpellTarget* SelectTargetOfKind(int kind) override;
    void ShowTip(const std::string& text, CPoint screenPoint) override;
};

class CMageBattleView final : public IBattle, CMageFacet {
public:
    using CMageFacet::CMageFacet;
    void Redraw() override;
    void Ended() override;
    // CMageUI has the same signature, but this is a separate override, so a change to one body
    // does not reach the other.
    bool FlashCreature(QVCreature* creature, int timer) override;
};

class CMageMenu final : public IMenuDialog, CMageFacet {
public:
    using CMageFacet::CMageFacet;
    CWnd* GetParentWindow() override;
    void CloseMenu() override;
    void ShowPonderMenu() override;
    void AskConcede() override;
    void AskOfferDraw() override;
};

class CMageMinionHelp final : public IMinionHelp, CMageFacet {
public:
    using CMageFacet::CMageFacet;
    CWnd* GetParentWindow() override;
    void CloseMinionHelp() override;
};

class CMageSpellHelp final : public ISpellHelp, CMageFacet {
public:
    using CMageFacet::CMageFacet;
    CWnd* GetParentWindow() override;
    void CloseSpellHelp() override;
    bool IsExclusiveAtLeast(int level) override;
};

class CMageDrag final : public IDragManager, CMageFacet {
public:
    using CMageFacet::CMageFacet;
    CWnd* GetParentWindow() override;
    CSquare* SquareAtPoint(CPoint windowPoint) override;
    BoardSurface* GetBoardView() override;
};

// Hands out interfaces rather than the window, so the dialog can work without knowing CMageDlg. In
// this header CMageMD and CMageSpellSubscriber implement the two interfaces.
class CMageChooser final : public IChooseDialog, CMageFacet {
public:
    using CMageFacet::CMageFacet;
    IMD* GetMD() override;
    ISpellSubscriber* GetSpellSubscriber() override;
};

class CMageGroupBarHost final : public IGroupBar, CMageFacet {
public:
    using CMageFacet::CMageFacet;
    IMD* GetMD() override;
    ISideBar* GetSideBar() override;
};

class CMageSpellSubscriber final : public ISpellSubscriber, CMageFacet {
public:
    using CMageFacet::CMageFacet;
    CWnd* GetWnd() override;
    IMD* GetMD() override;
    // Answers true at once without consulting the window. The body can stand inline because it
    // does not touch m_dlg, whose class is only declared in this header.
    bool OnSpellCast() override { return true; }
};

class CMageSprite final : public ISprite, CMageFacet {
public:
    using CMageFacet::CMageFacet;
    CWnd* GetWnd() override;
    CDIB* GetBoardBitmap() override;
    int Visibility(CDIB* image, CPoint point) override;
    int DrawOnBoard(CDIB* image, CPoint point) override;
};

class CMageMap final : public IStrategicMap, CMageFacet {
public:
    using CMageFacet::CMageFacet;
    CWnd* GetWnd() override;
    // The interval is in milliseconds, but in seconds in the SetTimer of the order and chat
    // facets. The parameter types are the same, so the compiler cannot catch a mix-up: two seconds
    // is 2000 here and 2 there.
    void SetTimer(int timerId, int milliseconds, FWTimerProc proc) override;
    bool KillTimer(int timerId) override;
    void SetGroupBarKey(CSpellTarget* key, int force) override;
    void SetGroupBarValue(int value) override;
};

class CMageSideBar final : public ISideBar, CMageFacet {
public:
    using CMageFacet::CMageFacet;
    CWnd* GetWnd() override;
    // Ownership of the saved image passes to the caller, who must keep it until RestoreUnder;
    // dropping the pointer destroys the image.
    std::unique_ptr<CDIB> SaveUnder(const CRect& rect, bool shifted) override;
    // Takes the image by value, so the caller has to std::move it and is left with a null pointer:
    // one saved image serves one restore. The rect and flag are passed again because SaveUnder
    // gives back nothing but the image.
    void RestoreUnder(const CRect& rect, bool shifted, std::unique_ptr<CDIB> saved) override;
    void SetRightBar(CSideBar* pane) override;
};

class CMageChatEdit final : public IChatEdit, CMageFacet {
public:
    using CMageFacet::CMageFacet;
    void OnChatLine(const std::string& text) override;
};

class CMageClockText final : public IClockText, CMageFacet {
public:
    using CMageFacet::CMageFacet;
    void OnClockStarted() override;
    void OnGraceExpired(int level) override;
    void OnChessExpired() override;
    void OnTimeUp() override;
    void OnLimitExpired() override;
};

class CMageOrderAgent final : public IOrderAgent, CMageFacet {
public:
    using CMageFacet::CMageFacet;
    int LocalColour() override;
    bool LocalHasEdge() override;
    bool IsExecuting() override;
    CSquare* SquareAt(int x, int y, int side) override;
    CGroup* GroupAt(int x, int y, int side) override;
    CPlayer* PlayerFor(int side) override;
    // Both sides' lists come in one call and by rvalue reference, so the callee may empty them. A
    // named list needs std::move, and its contents must not be relied on afterwards. SetSpellsBoth
    // works the same way.
    void SetMovesBoth(GroupNodeList&& local, GroupNodeList&& remote) override;
    void SetSpellsBoth(SpellNodeList&& local, SpellNodeList&& remote) override;
    void OrdersExecuted() override;
    void CompareSummaries(int category, const std::string& local,
                          const std::string& remote) override;
    void SetTimer(int timerId, int seconds, FWTimerProc proc) override;
    bool KillTimer(int timerId) override;
    void ClockAtL(int clock, int time) override;
    void ClockAtM(int clock, int time, bool waiting) override;
    void ClockState(int clock, int time, int state) override;
    int GetTurn() override;
    void SetTurn(int turn) override;
    void OrdersRefused(const std::string& cause) override;
};

class CMageChatFacet final : public IChatAgent, CMageFacet {
public:
    using CMageFacet::CMageFacet;
    void ShowChatLine(const std::string& sender, const std::string& text, int flags) override;
    void ClearChatInput() override;
    bool IsLocalRed() override;
    bool IsDeckEmpty() override;
    int LocalHouse() override;
    std::string LoginName() override;
    std::string OpponentName() override;
    void SetPlayer(int colour, const std::string& name, int house) override;
    void SetTimer(int timerId, int seconds, FWTimerProc proc) override;
    bool KillTimer(int timerId) override;
    std::string PlayDataText() override;
    void StartGame(std::uint32_t boardSeed) override;
    void Exit() override;
    int Rights() override;
    bool AddCardsToDeck(const std::string& text, int count) override;
    void OnOpponentLeft() override;
    void SetGameCardSets(int mask) override;
};

class CMageAuthErrFacet final : public IAuthErrAgent, CMageFacet {
public:
    using CMageFacet::CMageFacet;
    // One query serves both sides: true asks for the local player's name, false for the
    // opponent's.
    std::string PlayerName(bool local) override;
};

class CMageVictoryFacet final : public IVictoryAgent, CMageFacet {
public:
    using CMageFacet::CMageFacet;
    std::string OpponentName() override;
    bool IsPondering() override;
    void SetPondering(bool pondering) override;
    void Exit() override;
    bool HasGameBegun() override;
};

class CMageLogViewer final : public ISheetLogViewer, CMageFacet {
public:
    using CMageFacet::CMageFacet;
    void SetBusy(bool busy) override;
    int OnExit() override;
    void Forward(int a, int b, int c) override;
    void AddCards(const std::string& cardName, int count) override;
    // Each replay method takes its own record type, so the viewer must know a record's kind before
    // it picks the call. The const reference leaves the record with the viewer.
    bool ReplayCast(const SKioCastPotent& record) override;
    bool ReplayTrainMana(const SKioTrainMana& record) override;
    bool ReplayTrainRecruit(const SKioTrainRecruit& record) override;
    bool ReplayMove(const SKioMoveGroup& record) override;
    bool ReplayMana(const SKioChooseMana& record) override;
};
