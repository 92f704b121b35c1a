#pragma once
// The game window's drawing and pane facet, as the rules and the model see
// the screen. Operations are in slot order.
#include "interfaces/kernel_types.h"

class IFWUI {
public:
    virtual ~IFWUI() = default;

    virtual void Invalidate(bool erase) = 0;
    virtual void InvalidateRect(const CRect& rect, bool erase) = 0;
    virtual void KillTimer(int timerId) = 0;
    virtual CPoint ScreenToClient(CPoint screenPoint) = 0;
    virtual void Update() = 0;
    virtual BoardSurface* GetBoardView() = 0;
    virtual CGroupBar* GetGroupBar() = 0;
    virtual void ShowMinionHelpFor(QVCreature* creature) = 0;
    // The help of a novice of the house.
    virtual void ShowMinionHelp(int houseBit) = 0;
    virtual CChooseMinionDialog* GetChooseMinionDialog() = 0;
    virtual bool ChooseMinion(CGroup* group, CSpell* spell) = 0;
    virtual void SetClockValue(int value) = 0;
    // Answers whether the timer was running.
    virtual bool StopBattleTimer() = 0;
    virtual bool StartBattleTimer() = 0;
    virtual bool PaneAddSpell(CSpellTarget* paneKey, CSpell* spell) = 0;
    virtual bool PaneRemoveSpell(CSpellTarget* object, CSpell* spell) = 0;
    virtual void PaneRemoves(CSpellTarget* object) = 0;
    virtual void AnimatePlayer(CPlayer* player) = 0;
    virtual void RunBattle(CGroup* a, CGroup* b) = 0;
    virtual void RedrawMana() = 0;
    virtual void RedrawPlayerMana(CPlayer* player) = 0;
    // Null means the local player; 0 for any other player.
    virtual int RefreshHand(CPlayer* player, int kind) = 0;
    virtual void PutButtonBack(CSpell* spell) = 0;
    // The sphere chosen next to the target (null: the default place).
    virtual int ChooseManaFor(CSpellTarget* target, int sphereSet) = 0;
    virtual void ShowSpellZoom(CSpell* spell, CSpellTarget* target, int zoomFlags) = 0;
    virtual CSpellTarget* GetPaneObject() = 0;
    virtual CSideBar* FindPaneShowing(CSpellTarget* object) = 0;
    virtual CSideBar* FindPaneWithKey(CSpellTarget* key) = 0;
    virtual void DrawOnBoard(CDIB* image, CPoint point) = 0;
    virtual bool CloseRightBarIf(CSideBar* pane) = 0;
    virtual bool GroupBarShows(CSpellTarget* object) = 0;
    virtual bool IsShown(CSpellTarget* object) = 0;
    virtual void SetGroupBarValue(int value) = 0;
    virtual void ToggleSelection(CSpellTarget* object) = 0;
    virtual void SelectGroupOf(CSpellTarget* object) = 0;
    virtual void SelectCreature(QVCreature* creature) = 0;
    virtual void RefreshPaneOf(CGroup* group) = 0;
    virtual void RefreshGroupBar() = 0;
    // -1 stops the creature button's timer, other non-zero values start one.
    virtual bool AnimateCreature(QVCreature* creature, int flag, int timer) = 0;
    virtual bool FlashCreature(QVCreature* creature, int timer) = 0;
    virtual void AddChatText(const CPlayer* speaker, const std::string& text, int colourSpec,
                             int flags) = 0;
    virtual void AddChatLine(const std::string& speaker, const std::string& text, int colourSpec,
                             int flags) = 0;
    virtual void ClearChat() = 0;

    // Ticks the two clock texts for a timer of theirs.
    virtual void TickClocks(int timerId) = 0;
    // Plays the approach of a battle between two groups.
    virtual void AnimateBattle(CGroup* group, CGroup* foe) = 0;
    // A text and title in the game window's own message pane, not modal; 0.
    virtual int ShowHostedBox(const std::string& text, const std::string& title) = 0;
    virtual void TakeSquarePicture(CSquare* square) = 0;
    // Shows a side-bar page (9: the world).
    virtual void ShowSideBar(int page) = 0;
    // When the terrain side bar shows the terrain kind, it shows it again,
    // reloading and redrawing its picture.
    virtual void RefreshTerrainBar(int kind) = 0;
    // A spell's picture on top of a board corner's stack (1 lower left,
    // 2 upper right, 3 lower right), and the spell's entry taken out again;
    // the corner redraws itself when its first entry changes.
    virtual void BoardCornerAddArt(int corner, CSpell* spell, const std::string& picture) = 0;
    virtual void BoardCornerRemoveArt(int corner, CSpell* spell) = 0;
};
