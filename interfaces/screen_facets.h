#pragma once
// The game window's smaller facets for the game screen: the drag manager,
// battle display, dialogs, panes, sprites and the board view. Operations are
// in slot order; a facet of a dialog begins with its parent window.
#include <memory>

#include "interfaces/kernel_types.h"

class IFWKernel;
class ISideBar;
class ISpellSubscriber;

// Queries of the drag manager.
class IMD {
public:
    virtual ~IMD() = default;
    virtual CPlayer* GetLocalPlayer() = 0;
    virtual bool CanGiveOrders() = 0;
    virtual bool IsBattleRunning() = 0;
    // 6 for 9 while the world carries the spell shown as 548; else the code.
    virtual int AdjustDropCode(int code) = 0;
    // The hand's pending discard for the whirlpool; null for other targets.
    virtual CSpell* PendingSpellOf(CSpellTarget* target) = 0;
    virtual CPoint ScreenToClient(CPoint screenPoint) = 0;
    virtual void ClosePopups() = 0;
    virtual void ShowMinionHelp(QVCreature* creature) = 0;
    virtual void ShowSpellHelp(CSpell* spell) = 0;
    // 8 the whirlpool, 9 the world, null otherwise.
    virtual CSpellTarget* TargetOfKind(int kind) = 0;
    // Clears the board view's highlight, then TargetOfKind.
    virtual CSpellTarget* SelectTargetOfKind(int kind) = 0;
    // Hides the tip for an empty text.
    virtual void ShowTip(const std::string& text, CPoint screenPoint) = 0;
};

// The battle display.
class IBattle {
public:
    virtual ~IBattle() = default;
    virtual void Redraw() = 0;
    virtual void Ended() = 0;
    virtual bool FlashCreature(QVCreature* creature, int timer) = 0;
};

// The window facet that sprites, the board view and panes begin with.
class IWnd {
public:
    virtual ~IWnd() = default;
    virtual CWnd* GetWnd() = 0;
};

class IMenuDialog {
public:
    virtual ~IMenuDialog() = default;
    virtual CWnd* GetParentWindow() = 0;
    virtual void CloseMenu() = 0;
    virtual void ShowPonderMenu() = 0;
    virtual void AskConcede() = 0;
    virtual void AskOfferDraw() = 0;
};

class IMinionHelp {
public:
    virtual ~IMinionHelp() = default;
    virtual CWnd* GetParentWindow() = 0;
    virtual void CloseMinionHelp() = 0;
};

class ISpellHelp {
public:
    virtual ~ISpellHelp() = default;
    virtual CWnd* GetParentWindow() = 0;
    virtual void CloseSpellHelp() = 0;
    virtual bool IsExclusiveAtLeast(int level) = 0;
};

class IDragManager {
public:
    virtual ~IDragManager() = default;
    virtual CWnd* GetParentWindow() = 0;
    virtual CSquare* SquareAtPoint(CPoint windowPoint) = 0;
    virtual BoardSurface* GetBoardView() = 0;
};

class IChooseDialog {
public:
    virtual ~IChooseDialog() = default;
    virtual IMD* GetMD() = 0;
    virtual ISpellSubscriber* GetSpellSubscriber() = 0;
};

class IGroupBar {
public:
    virtual ~IGroupBar() = default;
    virtual IMD* GetMD() = 0;
    virtual ISideBar* GetSideBar() = 0;
};

// The game window as host of the hand's spell buttons.
class ISpellSubscriber : public IWnd {
public:
    virtual IMD* GetMD() = 0;
    virtual bool OnSpellCast() = 0;
};

class ISprite : public IWnd {
public:
    virtual CDIB* GetBoardBitmap() = 0;
    // 2 when no battle runs; else 2 wholly inside the window, 1 partly, 0 outside.
    virtual int Visibility(CDIB* image, CPoint point) = 0;
    virtual int DrawOnBoard(CDIB* image, CPoint point) = 0;
};

class IStrategicMap : public IWnd {
public:
    virtual void SetTimer(int timerId, int milliseconds, FWTimerProc proc) = 0;
    virtual bool KillTimer(int timerId) = 0;
    // The group bar takes the key when it differs or bit 1 of `force` is set.
    virtual void SetGroupBarKey(CSpellTarget* key, int force) = 0;
    virtual void SetGroupBarValue(int value) = 0;
};

class ISideBar : public IWnd {
public:
    // The board picture under a covering pane, slid aside by the pane's
    // width when `shifted` (null when the host keeps none).
    virtual std::unique_ptr<CDIB> SaveUnder(const CRect& rect, bool shifted) = 0;
    // Puts the saved picture back and takes it over.
    virtual void RestoreUnder(const CRect& rect, bool shifted, std::unique_ptr<CDIB> saved) = 0;
    // Records the pane as the right bar and shows or hides the side-bar window.
    virtual void SetRightBar(CSideBar* pane) = 0;
};

// A chat line typed by the local player.
class IChatEdit {
public:
    virtual ~IChatEdit() = default;
    virtual void OnChatLine(const std::string& text) = 0;
};
