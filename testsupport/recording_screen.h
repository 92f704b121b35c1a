#pragma once
// The recording stand-in for the game window's drawn screen.
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gamewindow/mage_dlg.h"
#include "gamewindow/mage_screen.h"

// A game window's screen for tests of the rules and the window's facets: it
// draws nothing and keeps what the window asked it to show (phase,
// selection, bar keys, chat lines, clocks, turn, every other call by name)
// for tests to read; animations are over at once, and modal dialogs answer
// from scripts.
class CRecordingScreen : public IMageScreen {
public:
    struct SChatLine {
        std::string sender;
        std::string text;
        int colour;
    };

    CRecordingScreen();
    ~CRecordingScreen() override;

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
    // The labels of the end pictures shown ("won", "lost"), and what a test
    // has happen while one is up (a drawn screen runs it modally).
    std::vector<std::string> endPictures;
    std::function<void(const std::string& label)> duringEndPicture;
    // The corner stacks; a drawn screen draws each corner's first entry.
    CBoardCorners corners;

    int CountEvent(const std::string& name) const;

    // A test that wants the pauses of a drawn window says so.
    bool drawn = false;
    bool IsDrawn() const override { return drawn; }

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
    CRect PaneRect(CSideBar* pane) const override;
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
    std::string HoverTextAt(CPoint, CRect*) override { return {}; }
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
        if (duringEndPicture) duringEndPicture(label);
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

// The window's screen when it is a recording one, else null.
inline CRecordingScreen* RecorderOf(CMageDlg& dlg) {
    return dynamic_cast<CRecordingScreen*>(&dlg.Screen());
}
