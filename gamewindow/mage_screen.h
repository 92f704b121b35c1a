#pragma once
// The game screen as the game window drives it: the main board view, the
// group and battle bars, the right bar, the chat controls, the clock pair,
// the turn counter, the game dialogs, the drag manager, the mana panel and
// the sounds. The game window owns one screen: the drawn screen of the
// game screen implements every operation; tests give a window a recording
// screen of their own instead.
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

    // The screen shows the game to a player: battles pause between
    // attacks for the eye.
    virtual bool IsDrawn() const = 0;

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
    // Where the pane stands in the window.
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
    // The hover text of what is drawn at a window point (empty: none) and
    // the rectangle it holds for.
    virtual std::string HoverTextAt(CPoint windowPoint, CRect* area) = 0;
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
