#pragma once
// The game window's drawn screen: the board view is a board surface whose
// bitmap the window paints, every group on the board has an animated
// sprite, and moves and fights animate; the window's controls, panes and
// hand tiles sit on their layout rectangles, and the reconnection, menu and
// mana dialogs, the menu, the choose-minion dialog and the help windows are
// its own.
#include <QPointer>
#include <map>
#include <set>
#include <memory>
#include <string>
#include <vector>

#include "gamescreen/board/animated_sprite.h"
#include "gamescreen/board/drag_manager.h"
#include "gamescreen/board/drawn_board_screen.h"
#include "gamewindow/mage_screen.h"
#include "windowing/just_image_dlg.h"
#include "interfaces/screen_facets.h"

#include <array>

class BoardSurface;
class CAnimatedSprite;
class CBitmapButton;
namespace KUI {
class CDispReconnDlg;
}
class CMageBoardScreen;
class CMenuDialog;
class CManaDialog;
class CMinionHelp;
class CSpellHelp;
class CChooseMinionDialog;
class CChatDisplay;
class CChatEdit;
class CColorText;
class CMageDlg;
class CJustImageDlg;
class CStructurePane;
class CToolTipWnd;
class TwoClockTexts;

// The model's side of the drawn screen: the groups' sprites.
class CGroupSpriteScreen : public CDrawnBoardScreen {
public:
    explicit CGroupSpriteScreen(CMageBoardScreen& owner) : m_owner(owner) {}
    ~CGroupSpriteScreen() override;

    int ArtFrameCount(int imageId) override;
    int StartSquareTimer(CSquare* square, int period) override;
    void KillSquareTimer(CSquare* square, int timerId) override;
    // The group's strip: a named file, a monster's own art, else the
    // pictures of the house its recruits fight for.
    CDIB* GroupArt(CGroup* group, int mode, const std::string& fileName) override;
    void UpdateGroupSprite(CGroup* group, int flags) override;
    bool IsGroupShown(CGroup* group) override;
    void ShowGroupSprite(CGroup* group, bool shown) override;
    void MoveGroupSprite(CGroup* group, CSquare* square) override;
    void DeleteGroupSprite(CGroup* group) override;
    void SlideGroup(CGroup* group, CPoint from, CPoint to, bool framed) override;
    void StartGroupAnimation(CGroup* group, int mode, bool combatArt) override;
    bool IsGroupAnimating(CGroup* group) override;
    void PlaySoundById(int soundId) override;
    // The cue of the sound table, looping until stopped when `loop` is
    // set; answers the cue played, 0 when it cannot be had or sound is off.
    int PlaySoundById(int soundId, bool loop, int pan) override;
    void StopSoundById(int soundId) override;
    // Dispatches the window's events, waiting a moment for one, so that a
    // terrain picture waited for advances on its timer.
    void PumpMessages() override;
    // A structure leaving the board takes its pane along.
    void CloseStructureBar(CRecruitFactory* structure) override;
    // The pane of the square's structure is drawn again while it shows.
    void RefreshStructureBar(CSquare* square) override;
    // The line goes to the window's chat display (kind: colour, duration:
    // display flags).
    void ShowPlayerMessage(const std::string& text, int kind, int duration) override;
    // The spell's zoom at the target (none: its own target's square).
    void ShowTargetEffect(CSpell* spell, CSpellTarget* target) override;
    // A creature's tile: an effect shown for a moment, a redraw, and the
    // end of its flash (the tile's own look again).
    void ShowCreatureEffect(QVCreature* creature, int effectBits) override;
    void RefreshCreatureTile(QVCreature* creature) override;
    void StopCreatureTimer(QVCreature* creature) override;
    // Move marks: a square a group passes through this move shows the
    // reach mark while the pair is listed.
    void AddMoveMark(CSquare* square, CGroup* group) override;
    void DropMoveMark(CSquare* square, CGroup* group) override;
    // The group's planned-move arrow goes, and a pane showing it is drawn
    // again.
    void ClearMoveDisplay(CGroup* group) override;
    // The opponent's Quorvel: its squares are drawn again.
    void SetOpponentQuorvel(CPoint position) override;
    // A creature's side-pane tile.
    std::unique_ptr<BSubscriber> MakeMinionSubscriber(QVCreature* creature, int mode) override;
    // A group leaving the square the group pane shows takes its tiles along.
    void ReleaseGroup(CGroup* group) override;
    // Where spells find their targets: the group pane and the board in the
    // window, and a creature's tile on the screen.
    CRect CreaturePaneRect() override;
    CRect BoardAreaRect() override;
    CRect CreatureButtonRect(QVCreature* creature) override;
    // The board's two corner areas hold the whirlpool and the world.
    int BoardPlaceAt(CPoint clientPoint) override;

    CAnimatedSprite* SpriteOf(CGroup* group) const;
    bool IsAnyAnimating() const;
    // Steps every running job; true when one still runs.
    bool StepJobs();
    void DropSprites();
    // How many slides started and job steps ran (display counts).
    int SlidesStarted() const { return m_slides; }
    int StepsRun() const { return m_steps; }
    // Each slide started: where its sprite set off and was headed, and
    // where each step put it (display records for tests).
    struct SSlideTrace {
        CPoint start, end;
        std::vector<CPoint> steps;
    };
    const std::vector<SSlideTrace>& Slides() const { return m_traces; }

private:
    int m_slides = 0;
    int m_steps = 0;
    std::vector<SSlideTrace> m_traces;
    // The trace each sliding group's steps go to.
    std::map<CGroup*, std::size_t> m_traceOf;
    CMageBoardScreen& m_owner;
    std::map<CGroup*, std::unique_ptr<CAnimatedSprite>> m_sprites;
};

class CMageBoardScreen : public IMageScreen {
public:
    CMageBoardScreen();
    ~CMageBoardScreen() override;

    bool IsDrawn() const override { return true; }
    void ResetRegistrations(ISideBar* sideBar, ISprite* sprite) override;
    void DropRegistrations() override;
    // The interface pictures and the window's sound cues, loaded once per
    // process; the counts that failed (-1 sounds: no sound device).
    void LoadMedia(int& failedImages, int& failedSounds) override;
    void MakeBoardView(IStrategicMap* map) override;
    void DropBoardView() override;
    bool HasBoardView() const override { return m_surface != nullptr; }
    BoardSurface* BoardView() override { return m_surface.get(); }
    void DrawBoardWholeOnNextPaint() override;
    void SetPhase(int phase) override;
    int Phase() const override { return m_phase; }
    CSpellTarget* Selection() const override { return m_selection; }
    // The selected square drawn plain while groups move, and selected again.
    void ResetSelectedDisplay() override;
    void ReselectCurrent() override;
    void ClearHighlight() override;
    void MarkPress(CPoint point) override;
    void DrawImage(CDIB* image, CPoint point) override;
    // A replayed move's arrow on its source square.
    void DrawMoveArrow(CSquare* from, CSquare* to) override;
    bool IsAnimating() const override;
    void StepAnimation() override;
    CSquare* SquareAtPoint(CPoint windowPoint) override;
    CPoint ScreenPointOf(const CSquare* square) override;
    void SetSelection(CSpellTarget* object) override;
    void ClearSelection() override;
    void UpdateEdgeMarkers(bool localHasEdge, bool viewTurned) override;
    void DragBegin(CPoint point, CSquare* square) override;
    void DragFollow(CPoint point, CPlayer* local) override;
    int DragEnd(CSquare* square, int flags) override;
    void DragDoubleClick(CSquare* square, CPlayer* local) override;
    void DragReset() override;
    std::string DragState() const override;
    void Paint(QPainter& painter) override;
    CDIB* BoardBitmap() override;
    // The fixed group pane on the window's left.
    CGroupBar* GroupBar() override { return m_groupPane.get(); }
    CSpellTarget* GroupBarKey() const override { return m_groupKey; }
    void SetGroupBarKey(CSpellTarget* key) override;
    int GroupBarMark() const override;
    void SetGroupBarMark(int position) override;
    bool GroupBarContains(CPoint windowPoint) const override;
    CRect GroupBarRect() const override;
    bool HasBattleBar() const override { return m_battleBarOpen; }
    CSpellTarget* BattleBarKey() const override { return m_battleKey; }
    // The current pane's spell list gains or loses the spell's line in
    // place; the pane lets a leaving object go, redraws a group, marks a
    // creature.
    bool PaneAddSpell(CSpellTarget* key, CSpell* spell) override;
    bool PaneRemoveSpell(CSpellTarget* object, CSpell* spell) override;
    void PaneDrop(CSpellTarget* object) override;
    void RefreshPane(CSpellTarget* key) override;
    void MarkInPane(CSpellTarget* key, int position) override;
    void SetGroupBarValue(int value) override;
    void RefreshTerrainBar(int kind) override;
    // The battle bar: a covering group pane over the board's right, made
    // for a battle and dropped with it.
    bool OpenBattleBar(IGroupBar* host, CSpellTarget* key, CPoint point) override;
    void CloseBattleBar() override;
    void DropBattleBar() override;
    CGroupBar* BattleBar() override { return m_battlePane.get(); }
    bool IsBattleBarReady() const override;
    CRect BattleBarRect() const override;
    void ClearBattleBar() override;
    CSideBar* PaneOf(int which) override;
    void ClearGroupBar() override;
    void RefreshGroupBar() override;
    // Structure panes: made on first use, shown over the board's right.
    CSideBar* PaneOfStructure(CRecruitFactory* structure) override;
    // The structure's pane when one was made, else none.
    CStructurePane* MadePaneOf(CRecruitFactory* structure) const;
    // The structure's open pane is drawn again once the events being
    // handled are done.
    void QueuePaneRefresh(CRecruitFactory* structure);
    // Closes the structure's pane if it is open and drops it: the pane
    // points at the structure, which is leaving or going.
    void ForgetStructurePane(CRecruitFactory* structure);
    void OpenPane(CSideBar* pane, CPoint point) override;
    void ClosePane(CSideBar* pane) override;
    bool PaneContains(CSideBar* pane, CPoint windowPoint) const override;
    CRect PaneRect(CSideBar* pane) const override;
    CSideBar* OpenPaneShown() const { return m_openPane; }
    // The hand's spells are spell tiles while a board is shown.
    void ShowHandTile(CSpell* spell, int slot, ISpellSubscriber* host) override;
    // Chat, clocks, turn counter and tip: the window's controls showing them.
    void AddChatLine(const std::string& sender, const std::string& text, int colour) override;
    void ClearChat() override;
    void SetChatEditColour(int entry) override;
    std::string TakeChatEditLine() override;
    // The clock pair: set up with the challenge clock the game names, each
    // clock text ticking once a second on its own window timer.
    void SetUpClocks(const std::string& localName, const std::string& otherName, bool live,
                     bool red, const std::string& challengeClock) override;
    void SetClockState(int clock, const std::string& state) override;
    void ShowClockTime(int clock, int time) override;
    int ClockTime(int clock) const override;
    void ClockTiming(int clock, int which, int value) override;
    bool IsClockBound(int clock) const override;
    void StartLocalClock(int period) override;
    void SetClockValue(int value) override;
    void ShowTurn(int turn) override;
    void ShowTip(const std::string& text, CPoint screenPoint) override;
    std::string HoverTextAt(CPoint windowPoint, CRect* area) override;
    // A creature tile shown with a temporary look for 200 ms (look -1 only
    // stops a running one).
    bool AnimateTile(CSpellTarget* key, QVCreature* creature, int flag, int look) override;
    CColorText* TurnText() const { return m_turnText.get(); }
    TwoClockTexts* Clocks() const { return m_clocks.get(); }
    CChatDisplay* ChatDisplay() const { return m_chatDisplay.get(); }
    CChatEdit* ChatEdit() const { return m_chatEdit.get(); }
    // The bitmap button over one of the window's four buttons, or none.
    CBitmapButton* BitmapButton(int id) const;
    CToolTipWnd* Tip() const { return m_tip.get(); }
    int SpriteVisibility(CDIB* image, CPoint boardPoint) override;
    int DrawOnBoard(CDIB* image, CPoint boardPoint) override;
    std::unique_ptr<CDIB> SaveUnderPane(const CRect& rect, bool shifted) override;
    void RestoreUnderPane(const CRect& rect, bool shifted, std::unique_ptr<CDIB> saved) override;

    // The mana dialog, modal, grown out of the square's point; it answers
    // the mask left in place.
    int RunManaDialog(int sphereSet, int defaultSphere, CPoint point) override;
    void EndModal(int which) override;
    bool IsModalOpen(int which) const override;
    bool IsChoiceWaiting() const override;
    CManaDialog* ManaDialog() const;

    // The game menu, modeless over the game window.
    void OpenMenu(IMenuDialog* owner) override;
    void CloseMenu() override;
    bool IsMenuOpen() const override { return !m_menuDialog.isNull(); }
    // The challenge's ponder dialog, which the shell around the window owns.
    int RunPonder() override;
    CMenuDialog* MenuDialog() const;

    // The creature and spell helps, modeless over the game window, and the
    // spell help grown out of a square, modal.
    void OpenMinionHelp(QVCreature* creature, int houseBit) override;
    void CloseMinionHelp() override;
    bool IsMinionHelpOpen() const override;
    void OpenSpellHelp(CSpell* spell) override;
    void CloseSpellHelp() override;
    bool IsSpellHelpOpen() const override;
    void RunSpellZoom(CSpell* spell, CPoint point, int zoomFlags) override;
    CMinionHelp* MinionHelp() const;
    // The choose-minion dialog, modal over the game window.
    int RunChooseMinion(CGroup* group, CSpell* spell) override;
    CChooseMinionDialog* ChooseMinionDialog() override { return m_choose; }
    CSpellTarget* ChooseMinionShows() const override { return m_chooseGroup; }
    CSpellHelp* SpellHelp() const;
    // Where the last spell zoom or mana dialog grew out of, and the zoom's
    // flags (-1 before the first).
    CPoint LastDialogPoint() const { return m_dialogPoint; }
    int LastZoomFlags() const { return m_zoomFlags; }
    CSpellHelp* SpellZoom() const;

    // The opponent-lost dialog, installed as the reconnection listener.
    void MakeReconnectDialog(IChatAgent* agent) override;
    bool HasReconnectDialog() const override;
    void RunReconnectDialog() override;
    void OpponentBack() override;
    void DropReconnectDialog() override;
    KUI::CDispReconnDlg* ReconnectDialog() const;

    // The local player's mana panel, drawn into the board bitmap above the
    // group pane; it is drawn again whenever the board is drawn whole.
    void DrawManaPanel(const std::vector<int>& counts, int scale) override;
    const std::vector<int>& ManaShown() const { return m_manaCounts; }

    // The tutorial's overlay over the board (none for an empty path).
    void DrawOverlay(const std::string& imagePath) override;
    // The sound layer's cues; stopping stops every cue loaded.
    void PlaySound(int id) override;
    void StopSounds() override;
    // The window runs the step timer; the screen keeps its interval.
    void StartStepAnimation(int interval) override;
    void StopStepAnimation() override;
    bool IsStepAnimating() const override { return m_stepInterval > 0; }
    int StepInterval() const { return m_stepInterval; }
    // The victory or defeat picture, modal over the window, closing by
    // itself after 10 seconds or at a click.
    void ShowEndPicture(const std::string& picture, const std::string& overlay, CPoint at,
                        const std::string& label) override;
    CJustImageDlg* EndPicture() const { return m_endPicture.data(); }
    // A spell's picture on a board corner, and its removal.
    void BoardCornerAddArt(int corner, CSpell* spell, const std::string& picture) override;
    void BoardCornerRemoveArt(int corner, CSpell* spell) override;

    CGroupSpriteScreen& Groups() { return m_groups; }
    CDragManager& Drag() { return m_drag; }
    // Repaints every square of the board, then every sprite, then the
    // squares that hold a Quorvel, then the phase strip.
    void RepaintBoard();

private:
    // The window's buttons onto their layout rectangles, and the chat,
    // clock, turn counter and tip controls made on theirs.
    void PlaceControls();
    void DropControls();
    // Closes the battle bar when it is shown, and deletes it.
    void DropBattleBarPane();

    // The drag manager's host: the board's window, squares and surface.
    class CDragHost final : public IDragManager {
    public:
        explicit CDragHost(CMageBoardScreen& owner) : m_owner(owner) {}
        CWnd* GetParentWindow() override;
        CSquare* SquareAtPoint(CPoint windowPoint) override;
        BoardSurface* GetBoardView() override;

    private:
        CMageBoardScreen& m_owner;
    };

    CGroupSpriteScreen m_groups;
    CDragHost m_dragHost{*this};
    CDragManager m_drag{[this](CGroup* group) { return m_groups.SpriteOf(group); }};
    std::unique_ptr<BoardSurface> m_surface;
    std::unique_ptr<CGroupBar> m_groupPane;
    std::unique_ptr<CGroupBar> m_battlePane;
    std::map<CRecruitFactory*, std::unique_ptr<CStructurePane>> m_structurePanes;
    std::set<CRecruitFactory*> m_panesToRefresh;
    CSideBar* m_openPane = nullptr;
    CMageDlg* m_dlg = nullptr;
    std::unique_ptr<CColorText> m_turnText;
    std::unique_ptr<TwoClockTexts> m_clocks;
    std::unique_ptr<CChatDisplay> m_chatDisplay;
    std::unique_ptr<CChatEdit> m_chatEdit;
    // End Turn, Close Town, Menu and Exit drawn with their pictures.
    std::array<std::unique_ptr<CBitmapButton>, 4> m_buttons;
    std::unique_ptr<CToolTipWnd> m_tip;
    ISprite* m_spriteHost = nullptr;
    IStrategicMap* m_map = nullptr;
    bool m_painted = false;
    int m_phase = -1;
    CSpellTarget* m_selection = nullptr;
    CSpellTarget* m_groupKey = nullptr;
    bool m_battleBarOpen = false;
    CSpellTarget* m_battleKey = nullptr;
    int m_chatEditColour = 0;
    int m_stepInterval = 0;
    CPoint m_dialogPoint{-1, -1};
    int m_zoomFlags = -1;
    std::string m_overlayPath;
    CDIB* m_overlay = nullptr;
    std::unique_ptr<CDIB> m_overlayImage;
    QPointer<CJustImageDlg> m_endPicture;
    std::vector<int> m_manaCounts;
    int m_manaScale = 10;
    // Owned; a game window that goes first takes it along.
    QPointer<KUI::CDispReconnDlg> m_reconnect;
    QPointer<CMenuDialog> m_menuDialog;
    QPointer<CManaDialog> m_manaDialog;
    QPointer<CMinionHelp> m_minionHelp;
    QPointer<CSpellHelp> m_spellHelp;
    QPointer<CSpellHelp> m_spellZoom;
    CChooseMinionDialog* m_choose = nullptr;
    CSpellTarget* m_chooseGroup = nullptr;
};
