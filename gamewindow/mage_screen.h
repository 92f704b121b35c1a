#pragma once
// The game screen as the game window drives it: the main board view, the
// group and battle bars, the right bar, the chat controls, the clock pair,
// the turn counter, the game dialogs, the drag manager, the mana panel and
// the sounds. The game window owns one screen; the drawn screen plugs in
// here, and CHeadlessScreen stands in for it in headless games: nothing is
// drawn, animations are over at once, and modal dialogs answer from a
// script.
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "foundation/geometry.h"
#include "interfaces/board_corners.h"
#include "interfaces/kernel_types.h"

class IChatAgent;
class IStrategicMap;
class ISideBar;
class ISpellSubscriber;
class ISprite;
class IMenuDialog;
class IGroupBar;
class QPainter;

class IMageScreen {
public:
    virtual ~IMageScreen();

    // --- Registrations of a new game (the side-bar and sprite facets).
    virtual void ResetRegistrations(ISideBar* sideBar, ISprite* sprite) = 0;
    virtual void DropRegistrations() = 0;
    // Images and sounds of the game window: the counts that failed (-1
    // sounds: not attempted).
    virtual void LoadMedia(int& failedImages, int& failedSounds) = 0;

    // --- The main board view.
    virtual void MakeBoardView(IStrategicMap* map) = 0;
    virtual void DropBoardView() = 0;
    virtual bool HasBoardView() const = 0;
    // The drawn board (null when the screen draws none).
    virtual BoardSurface* BoardView() = 0;
    // The next paint draws every square of the board again, then every
    // sprite: a game loaded into the view (the next lesson's map) draws no
    // square it leaves alone.
    virtual void DrawBoardWholeOnNextPaint() = 0;
    virtual void SetPhase(int phase) = 0;
    virtual int Phase() const = 0;
    virtual CSpellTarget* Selection() const = 0;
    virtual void SetSelection(CSpellTarget* object) = 0;
    virtual void ClearSelection() = 0;
    // The selected square's display off, and on again, around a movement.
    virtual void ResetSelectedDisplay() = 0;
    virtual void ReselectCurrent() = 0;
    virtual void ClearHighlight() = 0;
    virtual void MarkPress(CPoint point) = 0;
    virtual void DrawImage(CDIB* image, CPoint point) = 0;
    virtual void DrawMoveArrow(CSquare* from, CSquare* to) = 0;
    virtual void UpdateEdgeMarkers(bool localHasEdge, bool viewTurned) = 0;
    // A board animation (moves, battle approach) is running.
    virtual bool IsAnimating() const = 0;
    // Steps the board's animations; the window's timer calls it.
    virtual void StepAnimation() = 0;
    // The square under a window point, and a square's point on the screen.
    virtual CSquare* SquareAtPoint(CPoint windowPoint) = 0;
    virtual CPoint ScreenPointOf(const CSquare* square) = 0;
    // The window's picture: the board bitmap and what is drawn on it.
    virtual void Paint(QPainter& painter) = 0;
    // The sprite host's drawing: the board bitmap (null when none is drawn),
    // how much of a picture at a board point would be seen (2 all, 1 part,
    // 0 nothing), and the keyed drawing of a picture at a board point.
    virtual CDIB* BoardBitmap() = 0;
    virtual int SpriteVisibility(CDIB* image, CPoint boardPoint) = 0;
    virtual int DrawOnBoard(CDIB* image, CPoint boardPoint) = 0;
    // The board picture under a covering pane (slid aside when shifted),
    // and its return; a screen that draws no board keeps none.
    virtual std::unique_ptr<CDIB> SaveUnderPane(const CRect& rect, bool shifted) = 0;
    virtual void RestoreUnderPane(const CRect& rect, bool shifted, std::unique_ptr<CDIB> saved) = 0;

    // --- Group bar (always there) and battle bar (during a battle).
    virtual CGroupBar* GroupBar() = 0;
    virtual CSpellTarget* GroupBarKey() const = 0;
    virtual void SetGroupBarKey(CSpellTarget* key) = 0;
    virtual void ClearGroupBar() = 0;
    virtual void RefreshGroupBar() = 0;
    virtual void SetGroupBarValue(int value) = 0;
    virtual int GroupBarMark() const = 0;
    virtual void SetGroupBarMark(int position) = 0;
    virtual bool GroupBarContains(CPoint windowPoint) const = 0;
    virtual CRect GroupBarRect() const = 0;
    virtual bool OpenBattleBar(IGroupBar* host, CSpellTarget* key, CPoint point) = 0;
    virtual void CloseBattleBar() = 0;
    virtual void DropBattleBar() = 0;
    virtual bool HasBattleBar() const = 0;
    virtual CGroupBar* BattleBar() = 0;
    virtual CSpellTarget* BattleBarKey() const = 0;
    virtual bool IsBattleBarReady() const = 0;
    virtual CRect BattleBarRect() const = 0;
    virtual void ClearBattleBar() = 0;
    // Lines of a pane's spell list.
    virtual bool PaneAddSpell(CSpellTarget* key, CSpell* spell) = 0;
    virtual bool PaneRemoveSpell(CSpellTarget* object, CSpell* spell) = 0;
    virtual void PaneDrop(CSpellTarget* object) = 0;
    virtual void RefreshPane(CSpellTarget* key) = 0;
    virtual void MarkInPane(CSpellTarget* key, int position) = 0;
    // A creature tile's animation in the pane showing the key.
    virtual bool AnimateTile(CSpellTarget* key, QVCreature* creature, int flag, int timer) = 0;

    // --- The right bar: a structure's pane shown at a point.
    virtual void OpenPane(CSideBar* pane, CPoint point) = 0;
    virtual void ClosePane(CSideBar* pane) = 0;
    virtual bool PaneContains(CSideBar* pane, CPoint windowPoint) const = 0;
    virtual CRect PaneRect(CSideBar* pane) const = 0;
    virtual CSideBar* PaneOfStructure(CRecruitFactory* structure) = 0;
    // The bars as panes: the group bar, the battle bar (null unless one is
    // open) and the open choose-minion dialog's bar (null unless open).
    virtual CSideBar* PaneOf(int which) = 0;
    // The group bar, when it shows the terrain kind, shows it again: its
    // picture is loaded and drawn anew.
    virtual void RefreshTerrainBar(int kind) = 0;

    // --- The hand: the spell's tile at hand slot n of the host (again at
    // its place for slot -1).
    virtual void ShowHandTile(CSpell* spell, int slot, ISpellSubscriber* host) = 0;

    // --- Chat.
    // A line in the colour of a colour index (0 red, 1 blue, 2 neutral;
    // negative: interface colour -n, the turn separator's gray).
    virtual void AddChatLine(const std::string& sender, const std::string& text, int colour) = 0;
    virtual void ClearChat() = 0;
    virtual void SetChatEditColour(int entry) = 0;
    // The chat edit's line, as typed (the edit is emptied).
    virtual std::string TakeChatEditLine() = 0;
    // While a pane shows over the board's right the chat display and edit
    // end before window x `right`; -1 gives them their places back.
    virtual void FitChatBefore(int right) = 0;

    // --- Clocks: index -1 the local clock, 0 the remote clock.
    virtual void SetUpClocks(const std::string& localName, const std::string& otherName, bool live,
                             bool red, const std::string& challengeClock) = 0;
    virtual void SetClockState(int clock, const std::string& state) = 0;
    virtual void ShowClockTime(int clock, int time) = 0;
    virtual int ClockTime(int clock) const = 0;
    virtual void ClockTiming(int clock, int which, int value) = 0;
    virtual bool IsClockBound(int clock) const = 0;
    virtual void StartLocalClock(int period) = 0;
    virtual void SetClockValue(int value) = 0;
    virtual void ShowTurn(int turn) = 0;

    // --- Game dialogs.
    virtual void OpenMenu(IMenuDialog* owner) = 0;
    virtual void CloseMenu() = 0;
    virtual bool IsMenuOpen() const = 0;
    // A minion help for a creature, or for the novice of a house bit.
    virtual void OpenMinionHelp(QVCreature* creature, int houseBit) = 0;
    virtual void CloseMinionHelp() = 0;
    virtual bool IsMinionHelpOpen() const = 0;
    virtual void OpenSpellHelp(CSpell* spell) = 0;
    virtual void CloseSpellHelp() = 0;
    virtual bool IsSpellHelpOpen() const = 0;
    // Modal: the card of a spell at a point; the mana dialog (answers the
    // sphere chosen, the default when none); the choose-minion dialog (a
    // creature position, -1 cancelled); the challenge ponder dialog.
    virtual void RunSpellZoom(CSpell* spell, CPoint point, int zoomFlags) = 0;
    virtual int RunManaDialog(int sphereSet, int defaultSphere, CPoint point) = 0;
    virtual int RunChooseMinion(CGroup* group, CSpell* spell) = 0;
    virtual int RunPonder() = 0;
    // The open modal dialog ends (mana, choose-minion, ponder).
    virtual void EndModal(int which) = 0;
    virtual bool IsModalOpen(int which) const = 0;
    // The open mana or choose-minion dialog waits on the player.
    virtual bool IsChoiceWaiting() const = 0;
    virtual CChooseMinionDialog* ChooseMinionDialog() = 0;
    virtual CSpellTarget* ChooseMinionShows() const = 0;

    // --- The opponent-lost dialog.
    virtual void MakeReconnectDialog(IChatAgent* agent) = 0;
    virtual bool HasReconnectDialog() const = 0;
    virtual void RunReconnectDialog() = 0;
    virtual void OpponentBack() = 0;
    virtual void DropReconnectDialog() = 0;

    // --- Drag manager.
    virtual void DragBegin(CPoint point, CSquare* square) = 0;
    virtual void DragFollow(CPoint point, CPlayer* local) = 0;
    // 1: open the pane of the structure on the square.
    virtual int DragEnd(CSquare* square, int flags) = 0;
    virtual void DragDoubleClick(CSquare* square, CPlayer* local) = 0;
    virtual void DragReset() = 0;
    virtual std::string DragState() const = 0;

    // --- Tool tip, mana panel, overlay, sounds.
    virtual void ShowTip(const std::string& text, CPoint screenPoint) = 0;
    virtual void DrawManaPanel(const std::vector<int>& counts, int scale) = 0;
    virtual void DrawOverlay(const std::string& imagePath) = 0;
    virtual void PlaySound(int id) = 0;
    virtual void StopSounds() = 0;
    // Step animations (battle approach, moves): the step timer runs.
    virtual void StartStepAnimation(int interval) = 0;
    virtual void StopStepAnimation() = 0;
    virtual bool IsStepAnimating() const = 0;

    // --- The end of the game: the victory or defeat picture (and the
    // ranked overlay) at a point; the label names the result.
    virtual void ShowEndPicture(const std::string& picture, const std::string& overlay, CPoint at,
                                const std::string& label) = 0;

    // --- Board corners: a spell's picture pushed on a corner's stack, and
    // the spell's entry taken out (the next one shows when it was first).
    virtual void BoardCornerAddArt(int corner, CSpell* spell, const std::string& picture) = 0;
    virtual void BoardCornerRemoveArt(int corner, CSpell* spell) = 0;
};

// Which modal dialog EndModal and IsModalOpen mean.
enum : int { kModalMana = 1, kModalChooseMinion = 2, kModalPonder = 3 };
// Which bar PaneOf means.
enum : int { kPaneGroupBar = 1, kPaneBattleBar = 2, kPaneChooseMinion = 3 };

// The screen of a headless game. It keeps what a drawn screen would show
// (phase, selection, bar keys, chat lines, clocks, turn) for tests to read,
// and takes the answers of modal dialogs from scripts.
class CHeadlessScreen : public IMageScreen {
public:
    struct SChatLine {
        std::string sender;
        std::string text;
        int colour;
    };

    CHeadlessScreen();
    ~CHeadlessScreen() override;

    // Scripts of the modal dialogs; an empty script answers the default
    // sphere, -1 (cancelled) and OK.
    std::deque<int> manaAnswers;
    std::deque<int> chooseAnswers;
    std::deque<int> ponderAnswers;
    // What a drag ends with when a test does not say.
    int dragEndAnswer = 0;
    // Square lookups for window points (none by default).
    CSquare* (*squareAtPoint)(CPoint) = nullptr;

    std::vector<SChatLine> chat;
    std::vector<std::string> clockStates[2]; // [0] local, [1] remote
    int clockTimes[2] = {0, 0};
    std::vector<int> sounds;
    std::vector<std::string> events; // every other call, by name
    int turnShown = -1;
    int localClockPeriod = 0;
    std::string challengeClock;
    int reconnectRuns = 0;
    int opponentBackCount = 0;
    std::vector<int> manaCounts;
    int manaScale = 0;
    std::string overlay;
    std::string tip;
    int chatEditColour = 0;
    std::string chatEditLine;
    int groupBarValue = 0;
    int zoomFlags = -1;
    // Where the spell zoom and the mana dialog were placed, and the mana
    // dialog's default sphere.
    CPoint zoomPoint{-1, -1};
    CPoint manaPoint{-1, -1};
    int manaDefault = -1;
    // The interval of each step animation started.
    std::vector<int> stepIntervals;
    // The labels of the end pictures shown ("won", "lost").
    std::vector<std::string> endPictures;
    // The corner stacks; a drawn screen draws each corner's first entry.
    CBoardCorners corners;

    int CountEvent(const std::string& name) const;

    void ResetRegistrations(ISideBar* sideBar, ISprite* sprite) override;
    void DropRegistrations() override;
    void LoadMedia(int& failedImages, int& failedSounds) override;
    void MakeBoardView(IStrategicMap* map) override;
    void DropBoardView() override;
    bool HasBoardView() const override { return m_boardView; }
    BoardSurface* BoardView() override { return nullptr; }
    void DrawBoardWholeOnNextPaint() override {}
    void SetPhase(int phase) override { m_phase = phase; }
    int Phase() const override { return m_phase; }
    CSpellTarget* Selection() const override { return m_selection; }
    void SetSelection(CSpellTarget* object) override { m_selection = object; }
    void ClearSelection() override { m_selection = nullptr; }
    void ResetSelectedDisplay() override;
    void ReselectCurrent() override;
    void ClearHighlight() override;
    void MarkPress(CPoint point) override;
    void DrawImage(CDIB* image, CPoint point) override;
    void DrawMoveArrow(CSquare* from, CSquare* to) override;
    void UpdateEdgeMarkers(bool localHasEdge, bool viewTurned) override;
    bool IsAnimating() const override { return false; }
    void StepAnimation() override {}
    CSquare* SquareAtPoint(CPoint windowPoint) override;
    CPoint ScreenPointOf(const CSquare* square) override;
    void Paint(QPainter&) override {}
    CDIB* BoardBitmap() override { return nullptr; }
    int SpriteVisibility(CDIB*, CPoint) override { return 2; }
    int DrawOnBoard(CDIB* image, CPoint point) override {
        DrawImage(image, point);
        return 1;
    }
    std::unique_ptr<CDIB> SaveUnderPane(const CRect& rect, bool shifted) override;
    void RestoreUnderPane(const CRect& rect, bool shifted, std::unique_ptr<CDIB> saved) override;

    CGroupBar* GroupBar() override { return nullptr; }
    CSpellTarget* GroupBarKey() const override { return m_groupKey; }
    void SetGroupBarKey(CSpellTarget* key) override { m_groupKey = key; }
    void ClearGroupBar() override;
    void RefreshGroupBar() override;
    void SetGroupBarValue(int value) override { groupBarValue = value; }
    int GroupBarMark() const override { return m_groupMark; }
    void SetGroupBarMark(int position) override { m_groupMark = position; }
    bool GroupBarContains(CPoint windowPoint) const override;
    CRect GroupBarRect() const override;
    bool OpenBattleBar(IGroupBar* host, CSpellTarget* key, CPoint point) override;
    void CloseBattleBar() override;
    void DropBattleBar() override;
    bool HasBattleBar() const override { return m_battleBar; }
    CGroupBar* BattleBar() override { return nullptr; }
    CSpellTarget* BattleBarKey() const override { return m_battleKey; }
    bool IsBattleBarReady() const override { return m_battleBar; }
    CRect BattleBarRect() const override;
    void ClearBattleBar() override;
    bool PaneAddSpell(CSpellTarget* key, CSpell* spell) override;
    bool PaneRemoveSpell(CSpellTarget* object, CSpell* spell) override;
    void PaneDrop(CSpellTarget* object) override;
    void RefreshPane(CSpellTarget* key) override;
    void MarkInPane(CSpellTarget* key, int position) override;
    bool AnimateTile(CSpellTarget* key, QVCreature* creature, int flag, int timer) override;

    void OpenPane(CSideBar* pane, CPoint point) override;
    void ClosePane(CSideBar* pane) override;
    bool PaneContains(CSideBar* pane, CPoint windowPoint) const override;
    // A structure pane's place, as a drawn screen has it.
    CRect PaneRect(CSideBar* pane) const override { return pane ? CRect{566, 162, 794, 600} : CRect{}; }
    CSideBar* PaneOfStructure(CRecruitFactory* structure) override { return nullptr; }
    // Tokens that stand for the bars a drawn screen would have.
    CSideBar* PaneOf(int which) override;
    // The kinds the terrain bar was asked to show again.
    void RefreshTerrainBar(int kind) override { terrainBarRefreshes.push_back(kind); }
    std::vector<int> terrainBarRefreshes;
    void ShowHandTile(CSpell* spell, int slot, ISpellSubscriber* host) override;
    // The hand slot of each tile shown (-1: shown again in place).
    std::vector<int> handTiles;

    void AddChatLine(const std::string& sender, const std::string& text, int colour) override;
    void ClearChat() override { chat.clear(); }
    void SetChatEditColour(int entry) override { chatEditColour = entry; }
    std::string TakeChatEditLine() override;
    void FitChatBefore(int right) override { chatRight = right; }
    int chatRight = -1;

    void SetUpClocks(const std::string& localName, const std::string& otherName, bool live,
                     bool red, const std::string& challengeClock) override;
    void SetClockState(int clock, const std::string& state) override;
    void ShowClockTime(int clock, int time) override;
    int ClockTime(int clock) const override;
    void ClockTiming(int clock, int which, int value) override;
    bool IsClockBound(int clock) const override { return !challengeClock.empty(); }
    void StartLocalClock(int period) override { localClockPeriod = period; }
    void SetClockValue(int value) override;
    void ShowTurn(int turn) override { turnShown = turn; }

    void OpenMenu(IMenuDialog* owner) override { m_menu = true; }
    void CloseMenu() override { m_menu = false; }
    bool IsMenuOpen() const override { return m_menu; }
    void OpenMinionHelp(QVCreature* creature, int houseBit) override { m_minionHelp = true; }
    void CloseMinionHelp() override { m_minionHelp = false; }
    bool IsMinionHelpOpen() const override { return m_minionHelp; }
    void OpenSpellHelp(CSpell* spell) override { m_spellHelp = true; }
    void CloseSpellHelp() override { m_spellHelp = false; }
    bool IsSpellHelpOpen() const override { return m_spellHelp; }
    void RunSpellZoom(CSpell* spell, CPoint point, int zoomFlags) override;
    int RunManaDialog(int sphereSet, int defaultSphere, CPoint point) override;
    int RunChooseMinion(CGroup* group, CSpell* spell) override;
    int RunPonder() override;
    void EndModal(int which) override;
    bool IsModalOpen(int which) const override { return m_modal == which; }
    bool IsChoiceWaiting() const override;
    CChooseMinionDialog* ChooseMinionDialog() override { return nullptr; }
    CSpellTarget* ChooseMinionShows() const override { return nullptr; }

    void MakeReconnectDialog(IChatAgent* agent) override { m_reconnect = true; }
    bool HasReconnectDialog() const override { return m_reconnect; }
    void RunReconnectDialog() override { ++reconnectRuns; }
    void OpponentBack() override { ++opponentBackCount; }
    void DropReconnectDialog() override { m_reconnect = false; }

    void DragBegin(CPoint point, CSquare* square) override;
    void DragFollow(CPoint point, CPlayer* local) override;
    int DragEnd(CSquare* square, int flags) override;
    void DragDoubleClick(CSquare* square, CPlayer* local) override;
    void DragReset() override;
    std::string DragState() const override { return m_dragging ? "dragging" : "idle"; }

    void ShowTip(const std::string& text, CPoint screenPoint) override { tip = text; }
    void DrawManaPanel(const std::vector<int>& counts, int scale) override;
    void DrawOverlay(const std::string& imagePath) override { overlay = imagePath; }
    void PlaySound(int id) override { sounds.push_back(id); }
    void StopSounds() override;
    void StartStepAnimation(int interval) override;
    void StopStepAnimation() override;
    bool IsStepAnimating() const override { return m_stepping; }
    void ShowEndPicture(const std::string&, const std::string&, CPoint,
                        const std::string& label) override {
        endPictures.push_back(label);
    }
    void BoardCornerAddArt(int corner, CSpell* spell, const std::string& picture) override {
        corners.Add(corner, spell, picture);
    }
    void BoardCornerRemoveArt(int corner, CSpell* spell) override { corners.Remove(corner, spell); }

private:
    void Note(const std::string& name) { events.push_back(name); }

    bool m_boardView = false;
    int m_phase = -1;
    CSpellTarget* m_selection = nullptr;
    CSpellTarget* m_groupKey = nullptr;
    int m_groupMark = -1;
    bool m_battleBar = false;
    CSpellTarget* m_battleKey = nullptr;
    CSideBar* m_pane = nullptr;
    bool m_menu = false;
    bool m_minionHelp = false;
    bool m_spellHelp = false;
    int m_modal = 0;
    bool m_reconnect = false;
    bool m_dragging = false;
    bool m_stepping = false;
};
