/*
 * Passes calls on the window's facets to the game window that owns them, and from there to its
 * screen, kernel, timers, deck or turn host. Methods with logic of their own mostly turn a
 * creature or group into the square the panes show, keep selection and group bar in step, or take
 * in exchanged orders. A kernel may not be attached yet, so lookups test for it and answer null,
 * false, 0 or -1. Timer ids from different facets share the window's one set of timers. The replay
 * methods enter the game's context before they touch the model, then act on recorded slots and
 * squares.
 */
#include "gamewindow/mage_facets.h"

#include <array>

#include "carddata/card_data.h"
#include "carddata/deck.h"
#include "foundation/folders.h"
#include "foundation/logstream.h"
#include "foundation/settings.h"
#include "foundation/squawk.h"
#include "gamewindow/fw_messages.h"
#include "gamewindow/mage_dlg.h"
#include "gamewindow/mage_host.h"
#include "gamewindow/mage_screen.h"
#include "graphics/dib.h"
#include "interfaces/fw_kernel.h"
#include "kernel/agents/chat_agent.h"
#include "kernel/agents/victory_agent.h"
#include "kernel/game/game_kernel.h"
#include "kernel/game/game_player.h"
#include "kernel/orders/game_summary.h"
#include "kernel/orders/order_packets.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/kernel_records.h"
#include "model/recruit_factory.h"
#include "model/rules_casting.h"
#include "model/rules_groups.h"
#include "model/square.h"
#include "model/town.h"
#include "spells/spell.h"
#include "spells/spell_node.h"
#include "spells/spell_target.h"

namespace {

// The interfaces ask for a CWnd pointer; the conversion from the window's own type is made here
// once. The result is never null.
CWnd* WndOf(CMageDlg& dlg) {
    return &dlg;
}

// The square an object stands for in the panes: a square itself, a
// group's square, a creature's group's square.
CSpellTarget* SquareKeyOf(CSpellTarget* object) {
    // A creature without a group gives null, not the creature itself, so callers see it as
    // standing on no square. A null object fails both casts and comes back as null.
    if (auto* creature = dynamic_cast<QVCreature*>(object))
        return creature->GetGroup() ? creature->GetGroup()->GetSquare() : nullptr;
    if (auto* group = dynamic_cast<CGroup*>(object)) return group->GetSquare();
    return object;
}

// The whirlpool as a spell target: the board's discard pile.
CSpellTarget* WhirlpoolTarget(IFWKernel* kernel) {
    return kernel ? kernel->GetWhirlpool() : nullptr;
}

} // namespace

// --- IFWUI

void CMageUI::Invalidate(bool) {
    // Qt's update() only queues a paint, so several calls before the event loop runs again merge
    // into one. The erase flag has no use here. Update() below is the one that paints at once.
    m_dlg.update();
}

void CMageUI::InvalidateRect(const CRect& rect, bool) {
    // Qt wants a corner and a size where CRect holds two corners: left 10, top 20, right 110,
    // bottom 70 becomes update(10, 20, 100, 50).
    m_dlg.update(rect.left, rect.top, rect.Width(), rect.Height());
}

void CMageUI::KillTimer(int timerId) {
    m_dlg.Timers().Kill(timerId);
}

CPoint CMageUI::ScreenToClient(CPoint p) {
    QPoint q = m_dlg.mapFromGlobal(QPoint(p.x, p.y));
    return {q.x(), q.y()};
}

void CMageUI::Update() {
    // repaint() paints before it returns, which callers need when the next step must find the
    // picture already on screen. A hidden window is passed over.
    if (m_dlg.isVisible()) m_dlg.repaint();
}

BoardSurface* CMageUI::GetBoardView() {
    return m_dlg.Screen().BoardView();
}
CGroupBar* CMageUI::GetGroupBar() {
    return m_dlg.Screen().GroupBar();
}

void CMageUI::ShowMinionHelpFor(QVCreature* creature) {
    // Creature and house bit are alternatives for the one window method: this call gives a
    // creature with bit 0, the next a null creature with a bit.
    m_dlg.ShowMinionHelp(creature, 0);
}
void CMageUI::ShowMinionHelp(int houseBit) {
    m_dlg.ShowMinionHelp(nullptr, houseBit);
}

CChooseMinionDialog* CMageUI::GetChooseMinionDialog() {
    return m_dlg.Screen().ChooseMinionDialog();
}

bool CMageUI::ChooseMinion(CGroup* group, CSpell* spell) {
    return m_dlg.ChooseMinion(group, spell);
}

void CMageUI::SetClockValue(int value) {
    m_dlg.Screen().SetClockValue(value);
}
bool CMageUI::StopBattleTimer() {
    return m_dlg.StopBattleTimer();
}
bool CMageUI::StartBattleTimer() {
    return m_dlg.StartBattleTimer();
}

bool CMageUI::PaneAddSpell(CSpellTarget* paneKey, CSpell* spell) {
    // The key must be the very object the current pane shows. Unlike PaneRemoveSpell, this does
    // not turn a creature or group into its square first, so passing one while the pane shows its
    // square answers false.
    if (!paneKey || paneKey != m_dlg.CurrentPaneKey()) return false;
    return m_dlg.Screen().PaneAddSpell(paneKey, spell);
}

bool CMageUI::PaneRemoveSpell(CSpellTarget* object, CSpell* spell) {
    CSpellTarget* key = m_dlg.CurrentPaneKey();
    if (!object || !key) return false;
    // A spell on a creature or group is also taken out of the pane that shows its square. The
    // screen is then given the pane's key, not the object, since the key is what it knows the pane
    // by.
    if (object != key && SquareKeyOf(object) != key) return false;
    return m_dlg.Screen().PaneRemoveSpell(key, spell);
}

void CMageUI::PaneRemoves(CSpellTarget* object) {
    if (object && object == m_dlg.CurrentPaneKey()) m_dlg.Screen().PaneDrop(object);
}

void CMageUI::AnimatePlayer(CPlayer* player) {
    // The flag is cleared before the animation starts, because the next call returns only when no
    // group animates any more, or the window or kernel is gone. Nothing may be done with the
    // window after it for that reason.
    if (auto* p = dynamic_cast<CGamePlayer*>(player)) p->SetBattleAnimationFlag(0);
    m_dlg.AnimateUntilStill(IsAnimationOn() ? 50 : 100);
}

void CMageUI::RunBattle(CGroup* a, CGroup* b) {
    m_dlg.RunBattle(a, b);
}
void CMageUI::RedrawMana() {
    m_dlg.RedrawMana();
}

void CMageUI::RedrawPlayerMana(CPlayer* player) {
    IFWKernel* kernel = m_dlg.Kernel();
    // Mana changes of the other player, a null player or a missing kernel leave the panel alone.
    if (kernel && player && player == kernel->GetLocalPlayer()) m_dlg.RedrawMana();
}

int CMageUI::RefreshHand(CPlayer* player, int kind) {
    // The hand is the local player's alone.
    CGameKernel* kernel = m_dlg.GameKernel();
    if (!kernel) return 0;
    // A null player counts as the local one. For the other player the answer is 0, the same as
    // without a game kernel.
    if (player && player != kernel->GetLocalPlayer()) return 0;
    return kernel->Hand().RefreshKind(kind);
}
void CMageUI::PutButtonBack(CSpell* spell) {
    // A spell of the local hand sits at its slot; anything else only
    // repaints the window.
    CGameKernel* kernel = m_dlg.GameKernel();
    // CHand::kSize doubles as "no slot": it is used when there is no game kernel or no spell, and
    // any slot from it upward takes the repaint branch.
    int slot = kernel && spell ? kernel->Hand().IndexOf(spell) : CHand::kSize;
    if (slot < CHand::kSize)
        m_dlg.Screen().ShowHandTile(spell, slot, &m_dlg.SpellSubscriber());
    else
        m_dlg.update();
}

void CMageUI::BoardCornerAddArt(int corner, CSpell* spell, const std::string& picture) {
    m_dlg.Screen().BoardCornerAddArt(corner, spell, picture);
}

void CMageUI::BoardCornerRemoveArt(int corner, CSpell* spell) {
    m_dlg.Screen().BoardCornerRemoveArt(corner, spell);
}

int CMageUI::ChooseManaFor(CSpellTarget* target, int sphereSet) {
    return m_dlg.ChooseManaFor(target, sphereSet);
}

void CMageUI::ShowSpellZoom(CSpell* spell, CSpellTarget* target, int zoomFlags) {
    m_dlg.ShowSpellZoom(spell, target, zoomFlags);
}

CSpellTarget* CMageUI::GetPaneObject() {
    return m_dlg.CurrentPaneKey();
}

namespace {
// The three panes in the order they are asked: the current pane (the open
// choose-minion dialog's bar, else the group bar), the group bar, the
// battle bar; each with the object it shows.
struct SPaneKey {
    CSideBar* pane;
    CSpellTarget* key;
};
std::array<SPaneKey, 3> PanesOf(IMageScreen& screen) {
    // A null answer means the choose-minion dialog shows nothing. The group bar then fills the
    // first place as well as the second, so the array keeps its three entries and a search merely
    // asks the group bar twice.
    CSpellTarget* chosen = screen.ChooseMinionShows();
    SPaneKey group{screen.PaneOf(kPaneGroupBar), screen.GroupBarKey()};
    SPaneKey current = chosen ? SPaneKey{screen.PaneOf(kPaneChooseMinion), chosen} : group;
    return {current, group, SPaneKey{screen.PaneOf(kPaneBattleBar), screen.BattleBarKey()}};
}
} // namespace

CSideBar* CMageUI::FindPaneShowing(CSpellTarget* object) {
    // Panes show squares; a group or a creature is shown on its square.
    CSpellTarget* square = SquareKeyOf(object);
    if (!object) return nullptr;
    // The order of the panes decides when two show the same square: the group bar is found before
    // the battle bar. The test on p.key also keeps a null square, from a creature without a group,
    // from matching an empty pane.
    for (const SPaneKey& p : PanesOf(m_dlg.Screen()))
        if (p.pane && p.key && (p.key == object || p.key == square)) return p.pane;
    return nullptr;
}

// Compares the key as it is given, so a group or creature is not found by its square here;
// FindPaneShowing does that.
CSideBar* CMageUI::FindPaneWithKey(CSpellTarget* key) {
    if (!key) return nullptr;
    for (const SPaneKey& p : PanesOf(m_dlg.Screen()))
        if (p.pane && p.key == key) return p.pane;
    return nullptr;
}

void CMageUI::DrawOnBoard(CDIB* image, CPoint point) {
    m_dlg.Screen().DrawImage(image, point);
}

bool CMageUI::CloseRightBarIf(CSideBar* pane) {
    // The answer tells the caller whether the pane was closed: a pane that is not the current
    // right bar stays open and gives false.
    if (!pane || pane != m_dlg.RightBar()) return false;
    m_dlg.ClosePane(pane);
    return true;
}

bool CMageUI::GroupBarShows(CSpellTarget* object) {
    return object && object == m_dlg.Screen().GroupBarKey();
}

bool CMageUI::IsShown(CSpellTarget* object) {
    // Covers the group bar and the battle bar but not the choose-minion dialog, and wants the
    // shown object itself, not something standing on it.
    return GroupBarShows(object) || (object && object == m_dlg.Screen().BattleBarKey());
}

void CMageUI::SetGroupBarValue(int value) {
    m_dlg.Screen().SetGroupBarValue(value);
}

void CMageUI::ToggleSelection(CSpellTarget* object) {
    IMageScreen& screen = m_dlg.Screen();
    // Selection and group bar key change together in both branches, so that the bar shows what is
    // selected. Choosing the selected object again clears both; a null object takes the other
    // branch and clears them too.
    if (object && object == screen.Selection()) {
        screen.ClearSelection();
        screen.SetGroupBarKey(nullptr);
    } else {
        screen.SetSelection(object);
        screen.SetGroupBarKey(object);
    }
}

void CMageUI::SelectGroupOf(CSpellTarget* object) {
    IMageScreen& screen = m_dlg.Screen();
    CSpellTarget* square = SquareKeyOf(object);
    // Unlike ToggleSelection, a second call for the same square keeps the selection and just
    // refreshes the bar. An object without a square sets both selection and key to null.
    if (square && square == screen.Selection()) {
        screen.RefreshGroupBar();
    } else {
        screen.SetSelection(square);
        screen.SetGroupBarKey(square);
    }
}

void CMageUI::SelectCreature(QVCreature* creature) {
    if (!creature) return;
    IMageScreen& screen = m_dlg.Screen();
    // While the choose-minion dialog is open or its bar shows something, the selection and the
    // group bar behind it stay as they are, and the creature is merely marked in the dialog's bar.
    if (!screen.ChooseMinionDialog() && !screen.ChooseMinionShows()) {
        CSpellTarget* square = SquareKeyOf(creature);
        screen.SetSelection(square);
        screen.SetGroupBarKey(square);
    }
    // The pane's key is read after the lines above, as they may just have changed what the group
    // bar shows.
    screen.MarkInPane(m_dlg.CurrentPaneKey(), creature->IndexInGroup());
}

void CMageUI::RefreshPaneOf(CGroup* group) {
    // The search matches the group through its square, and the refresh is asked for by that
    // square, since panes are keyed by squares.
    if (group && FindPaneShowing(group)) m_dlg.Screen().RefreshPane(group->GetSquare());
}

void CMageUI::RefreshGroupBar() {
    m_dlg.Screen().RefreshGroupBar();
}

bool CMageUI::AnimateCreature(QVCreature* creature, int flag, int timer) {
    if (!creature || !creature->GetGroup()) return false;
    CSpellTarget* key = SquareKeyOf(creature);
    IMageScreen& screen = m_dlg.Screen();
    // A tile can move only where it is drawn: the creature's square must be shown by the group
    // bar, the battle bar or the choose-minion dialog. Otherwise the answer is false and no
    // animation is begun.
    if (key != screen.GroupBarKey() && key != screen.BattleBarKey() &&
        key != screen.ChooseMinionShows())
        return false;
    return screen.AnimateTile(key, creature, flag, timer);
}

bool CMageUI::FlashCreature(QVCreature* creature, int timer) {
    // The or keeps the caller's own bits and forces those of 0x21 on: a timer value of 0x100 goes
    // on as 0x121.
    return AnimateCreature(creature, 1, timer | 0x21);
}

void CMageUI::AddChatText(const CPlayer* speaker, const std::string& text, int colourSpec,
                          int flags) {
    // The name stays empty without a speaker or a kernel, and for a speaker who is neither of the
    // two players. The speaker object is passed on in any case.
    std::string name;
    IFWKernel* kernel = m_dlg.Kernel();
    if (speaker && kernel) {
        IAuthErrAgent& names = m_dlg.AuthErrFacet();
        if (speaker == kernel->GetLocalPlayer())
            name = names.PlayerName(true);
        else if (speaker == kernel->GetRemotePlayer())
            name = names.PlayerName(false);
    }
    m_dlg.AddChatLine(name, text, colourSpec, flags, speaker);
}

void CMageUI::AddChatLine(const std::string& speaker, const std::string& text, int colourSpec,
                          int flags) {
    // No speaker object is given here, so the window gets its default of null and has the name
    // alone to go by.
    m_dlg.AddChatLine(speaker, text, colourSpec, flags);
}

void CMageUI::ClearChat() {
    m_dlg.Screen().ClearChat();
}

void CMageUI::TickClocks(int timerId) {
    m_dlg.Screen().SetClockValue(timerId);
}

void CMageUI::AnimateBattle(CGroup* group, CGroup* foe) {
    // Without a board view there is nothing to play the poses on, so the call returns at once.
    // With one it lasts until both groups are still.
    if (!m_dlg.Screen().HasBoardView()) return;
    m_dlg.AnimateBattle(group, foe);
}

int CMageUI::ShowHostedBox(const std::string& text, const std::string& title) {
    // No box is opened and nobody is waited for: the text becomes a chat line with the title in
    // the speaker's place, and the answer is 0 straight away.
    m_dlg.AddChatLine(title, text, 2, 0);
    return 0;
}

void CMageUI::TakeSquarePicture(CSquare* square) {
    // The square's picture is composed anew at its place, with the
    // neighbours its picture and sprite overlap.
    if (square && m_dlg.Screen().HasBoardView()) square->RedrawAround();
}

void CMageUI::ShowSideBar(int page) {
    m_dlg.Screen().SetGroupBarValue(page);
}

void CMageUI::RefreshTerrainBar(int kind) {
    m_dlg.Screen().RefreshTerrainBar(kind);
}

// --- IMD

CPlayer* CMageMD::GetLocalPlayer() {
    return m_dlg.Kernel() ? m_dlg.Kernel()->GetLocalPlayer() : nullptr;
}

bool CMageMD::CanGiveOrders() {
    return m_dlg.Kernel() && m_dlg.Kernel()->CanGiveOrders();
}

bool CMageMD::IsBattleRunning() {
    return m_dlg.IsBattleRunning();
}

int CMageMD::AdjustDropCode(int code) {
    IFWKernel* kernel = m_dlg.Kernel();
    // While the world carries spell 548, drop code 9 turns into 6. Without that spell, a world or
    // a kernel, 9 stays 9, and other codes pass through unchanged.
    if (code == 9 && kernel && kernel->GetWorld() && kernel->GetWorld()->FindSpell(548)) return 6;
    return code;
}

CSpell* CMageMD::PendingSpellOf(CSpellTarget* target) {
    IFWKernel* kernel = m_dlg.Kernel();
    if (!kernel || !target) return nullptr;
    // The pending discard belongs to the whirlpool, so any other target has no pending spell here
    // and gets null.
    if (target != WhirlpoolTarget(kernel)) return nullptr;
    return kernel->GetPendingDiscard();
}

CPoint CMageMD::ScreenToClient(CPoint screenPoint) {
    return m_dlg.UI().ScreenToClient(screenPoint);
}
void CMageMD::ClosePopups() {
    // Level 1 closes the menu, the help windows and the ponder dialog. The mana and choose-minion
    // dialogs stay open, as a choice may still be awaited from them.
    m_dlg.CloseDialogs(1);
}
void CMageMD::ShowMinionHelp(QVCreature* creature) {
    m_dlg.ShowMinionHelp(creature, 0);
}
void CMageMD::ShowSpellHelp(CSpell* spell) {
    m_dlg.ShowSpellHelp(spell);
}

CSpellTarget* CMageMD::TargetOfKind(int kind) {
    IFWKernel* kernel = m_dlg.Kernel();
    if (!kernel) return nullptr;
    // Kind 8 is the whirlpool and kind 9 the world, neither of which needs a square to be found.
    // Other kinds give null.
    if (kind == 8) return WhirlpoolTarget(kernel);
    if (kind == 9) return kernel->GetWorld();
    return nullptr;
}

CSpellTarget* CMageMD::SelectTargetOfKind(int kind) {
    // The highlight goes first and goes in any case, even when the kind then yields no target.
    m_dlg.Screen().ClearHighlight();
    return TargetOfKind(kind);
}

void CMageMD::ShowTip(const std::string& text, CPoint screenPoint) {
    m_dlg.Screen().ShowTip(text, screenPoint);
}

// --- IBattle

void CMageBattleView::Redraw() {
    IMageScreen& screen = m_dlg.Screen();
    // Both bars are first marked and then painted by the single Update() at the end, so the two
    // sides of a fight change in one paint. In a hidden window the marks are all that happens.
    m_dlg.UI().InvalidateRect(screen.GroupBarRect(), false);
    if (screen.HasBattleBar()) m_dlg.UI().InvalidateRect(screen.BattleBarRect(), false);
    m_dlg.UI().Update();
}

void CMageBattleView::Ended() {
    IMageScreen& screen = m_dlg.Screen();
    screen.SetGroupBarKey(nullptr);
    if (screen.HasBattleBar()) {
        LogLine(5, "{ // CMD: close right bar");
        screen.CloseBattleBar();
        // The battle bar covers the place of the End Turn and menu buttons and the chat controls.
        // They were moved aside when it opened and would stay so without this call.
        m_dlg.GiveRoomBack();
        LogLine(5, "} // CMD: close right bar");
    }
}

bool CMageBattleView::FlashCreature(QVCreature* creature, int timer) {
    return m_dlg.UI().FlashCreature(creature, timer);
}

// --- Dialog facets

CWnd* CMageMenu::GetParentWindow() {
    return WndOf(m_dlg);
}
void CMageMenu::CloseMenu() {
    m_dlg.CloseMenu();
}
void CMageMenu::ShowPonderMenu() {
    m_dlg.ShowPonderMenu();
}
void CMageMenu::AskConcede() {
    m_dlg.AskConcede();
}
void CMageMenu::AskOfferDraw() {
    m_dlg.AskOfferDraw();
}

CWnd* CMageMinionHelp::GetParentWindow() {
    return WndOf(m_dlg);
}
void CMageMinionHelp::CloseMinionHelp() {
    m_dlg.Screen().CloseMinionHelp();
}

CWnd* CMageSpellHelp::GetParentWindow() {
    return WndOf(m_dlg);
}
void CMageSpellHelp::CloseSpellHelp() {
    m_dlg.Screen().CloseSpellHelp();
}
bool CMageSpellHelp::IsExclusiveAtLeast(int level) {
    return m_dlg.Flags().ExclusiveLevel() >= level;
}

CWnd* CMageDrag::GetParentWindow() {
    return WndOf(m_dlg);
}
CSquare* CMageDrag::SquareAtPoint(CPoint windowPoint) {
    return m_dlg.Kernel() ? m_dlg.Kernel()->SquareAtPoint(windowPoint) : nullptr;
}
BoardSurface* CMageDrag::GetBoardView() {
    return m_dlg.Screen().BoardView();
}

IMD* CMageChooser::GetMD() {
    return &m_dlg.MD();
}
ISpellSubscriber* CMageChooser::GetSpellSubscriber() {
    return &m_dlg.SpellSubscriber();
}

IMD* CMageGroupBarHost::GetMD() {
    return &m_dlg.MD();
}
ISideBar* CMageGroupBarHost::GetSideBar() {
    return &m_dlg.SideBarFacet();
}

CWnd* CMageSpellSubscriber::GetWnd() {
    return WndOf(m_dlg);
}
IMD* CMageSpellSubscriber::GetMD() {
    return &m_dlg.MD();
}

CWnd* CMageSprite::GetWnd() {
    return WndOf(m_dlg);
}
CDIB* CMageSprite::GetBoardBitmap() {
    return m_dlg.Screen().BoardBitmap();
}

int CMageSprite::Visibility(CDIB* image, CPoint point) {
    // Sprites are clipped only while a battle bar covers part of the board.
    if (!m_dlg.IsBattleRunning()) return 2;
    return m_dlg.Screen().SpriteVisibility(image, point);
}

int CMageSprite::DrawOnBoard(CDIB* image, CPoint point) {
    return m_dlg.Screen().DrawOnBoard(image, point);
}

CWnd* CMageMap::GetWnd() {
    return WndOf(m_dlg);
}

void CMageMap::SetTimer(int timerId, int milliseconds, FWTimerProc proc) {
    // The period is in milliseconds here, while the order and chat facets take seconds. The id is
    // looked up in the window's common set of timers, so it must not clash with one used through
    // another facet.
    m_dlg.Timers().Set(timerId, milliseconds, std::move(proc));
}

bool CMageMap::KillTimer(int timerId) {
    return m_dlg.Timers().Kill(timerId);
}

void CMageMap::SetGroupBarKey(CSpellTarget* key, int force) {
    IMageScreen& screen = m_dlg.Screen();
    // Setting the key already shown is skipped unless bit 2 of force is on: force 1 leaves the bar
    // alone, 2 or 3 sets the key again. A null key empties the bar without asking for a repaint.
    if (key != screen.GroupBarKey() || (force & 2)) {
        screen.SetGroupBarKey(key);
        if (key) m_dlg.update();
    }
}

void CMageMap::SetGroupBarValue(int value) {
    m_dlg.Screen().SetGroupBarValue(value);
}

CWnd* CMageSideBar::GetWnd() {
    return WndOf(m_dlg);
}
std::unique_ptr<CDIB> CMageSideBar::SaveUnder(const CRect& rect, bool shifted) {
    // The picture under the pane is taken before the area is marked for painting. The caller owns
    // it and hands it back through RestoreUnder when the pane closes.
    std::unique_ptr<CDIB> saved = m_dlg.Screen().SaveUnderPane(rect, shifted);
    m_dlg.UI().InvalidateRect(rect, false);
    return saved;
}
void CMageSideBar::RestoreUnder(const CRect& rect, bool shifted, std::unique_ptr<CDIB> saved) {
    // Ownership of the saved picture passes to the screen here; the caller's pointer is empty
    // afterwards. The area is marked for painting once the picture is back.
    m_dlg.Screen().RestoreUnderPane(rect, shifted, std::move(saved));
    m_dlg.UI().InvalidateRect(rect, false);
}
void CMageSideBar::SetRightBar(CSideBar* pane) {
    m_dlg.SetRightBar(pane);
}

// --- Chat edit and clocks

void CMageChatEdit::OnChatLine(const std::string& text) {
    // The typed line is shown under the local login name, without a speaker object.
    m_dlg.AddChatLine(m_dlg.ChatFacet().LoginName(), text, -1, 28);
}

void CMageClockText::OnClockStarted() {
    m_dlg.Screen().PlaySound(1);
}

void CMageClockText::OnGraceExpired(int level) {
    // The level can only rise here: with level 2 in force, a grace period that ends with 1 or 2
    // changes nothing, and one that ends with 3 sets 3.
    if (level > m_dlg.Flags().ExclusiveLevel()) m_dlg.SetExclusive(level);
}

void CMageClockText::OnChessExpired() {
    // The three expiries differ in what they end: this one gives up the game without the question
    // AskConcede puts, OnTimeUp ends just the turn, and OnLimitExpired takes a draw.
    m_dlg.Concede();
}
void CMageClockText::OnTimeUp() {
    m_dlg.EndTurn();
}
void CMageClockText::OnLimitExpired() {
    m_dlg.AcceptDraw();
}

// --- IOrderAgent

int CMageOrderAgent::LocalColour() {
    return m_dlg.Kernel() ? m_dlg.Kernel()->GetView() : -1;
}

bool CMageOrderAgent::LocalHasEdge() {
    // The kernel's own record of the edge is asked, not the copy the window keeps. Without a
    // kernel nobody has it.
    return m_dlg.Kernel() && m_dlg.Kernel()->LocalHasEdge();
}

bool CMageOrderAgent::IsExecuting() {
    return m_dlg.Flags().IsExecuting();
}

CSquare* CMageOrderAgent::SquareAt(int x, int y, int side) {
    // Orders carry the positions their sender sees; the board is kept in
    // the canonical orientation on both clients.
    IFWKernel* kernel = m_dlg.Kernel();
    return kernel ? OrderSquareAt(kernel->GetBoard(), {x, y}, side, kernel->IsViewTurned())
                  : nullptr;
}

CGroup* CMageOrderAgent::GroupAt(int x, int y, int side) {
    // Goes through SquareAt so that the sender's position is first brought into the board's
    // orientation. Null stands both for a position without a square and for a square without a
    // group.
    CSquare* square = SquareAt(x, y, side);
    return square ? square->GetGroup() : nullptr;
}

CPlayer* CMageOrderAgent::PlayerFor(int side) {
    IFWKernel* kernel = m_dlg.Kernel();
    if (!kernel) return nullptr;
    // Sides are -1 for the local player and 0 for the remote one; any other number gives null.
    if (side == -1) return kernel->GetLocalPlayer();
    if (side == 0) return kernel->GetRemotePlayer();
    return nullptr;
}

void CMageOrderAgent::SetMovesBoth(GroupNodeList&& local, GroupNodeList&& remote) {
    if (IFWKernel* kernel = m_dlg.Kernel()) {
        // A list is moved into its player, so the caller must not use it afterwards. The cast
        // skips a player who is missing or is no CGamePlayer.
        if (auto* p = dynamic_cast<CGamePlayer*>(kernel->GetLocalPlayer()))
            p->SetMoves(std::move(local));
        if (auto* p = dynamic_cast<CGamePlayer*>(kernel->GetRemotePlayer()))
            p->SetMoves(std::move(remote));
    }
    // Raised last, when both players hold their moves, so that whoever sees the flag finds the
    // lists in place. It is raised without a kernel too.
    m_dlg.Flags().Set(CMageFlags::kMovesIn);
}

void CMageOrderAgent::SetSpellsBoth(SpellNodeList&& local, SpellNodeList&& remote) {
    if (IFWKernel* kernel = m_dlg.Kernel()) {
        // The exchanged potents replace the ones the local player ordered:
        // those leave the hand, and their targets forget them. The target
        // is the holder the spell's kind names (a creature spell's creature,
        // a group spell's group), where the spell waits pending; a copy
        // cast there would otherwise meet it as a second of its number.
        // Only the ordered spell leaves: whatever else waits there (a
        // group's infection shared with a recruit) waits on the other
        // client too.
        if (auto* p = dynamic_cast<CGamePlayer*>(kernel->GetLocalPlayer())) {
            // The ordered spells are gathered before SetPotents replaces the list they are read
            // from. Nodes without a spell are left out, so the loop below need not test for one.
            std::vector<SpellRef> previous;
            for (CSpellNode* n = p->GetPotents(); n; n = n->Next())
                if (n->Spell()) previous.emplace_back(n->Spell());
            p->SetPotents(std::move(local));
            for (const SpellRef& spell : previous) {
                if (CGameKernel* game = m_dlg.GameKernel()) game->Hand().Remove(spell.get());
                // A spell whose kind names no holder has left the hand by now and has nothing more
                // to be cleared. Otherwise the pending entry goes first and the pane showing it
                // follows.
                if (CSpellTarget* target = TargetOfSpellByKindEx(spell.get())) {
                    target->RemovePending(spell.get());
                    m_dlg.Screen().PaneRemoveSpell(target, spell.get());
                }
            }
        }
        if (auto* p = dynamic_cast<CGamePlayer*>(kernel->GetRemotePlayer()))
            p->SetPotents(std::move(remote));
        // Both clients now hold the same potents: both settle the same mana.
        if (CGameKernel* game = m_dlg.GameKernel()) game->SettleOrderedMana();
    }
    // Comes after the hand, the targets and the mana are settled, so that a turn step which sees
    // the flag does not meet the old potents.
    m_dlg.Flags().Set(CMageFlags::kSpellsIn);
}

void CMageOrderAgent::OrdersExecuted() {
    // Posted, not called: the turn goes on from the event queue after the present handler has
    // returned, and not nested inside the agent's own call.
    PostFWMessage(&m_dlg, WM_FW_RUN_TURN);
}

void CMageOrderAgent::CompareSummaries(int category, const std::string& local,
                                       const std::string& remote) {
    // Without a summary check attached the two summaries are dropped unread.
    if (CSummaryCheck* check = m_dlg.SummaryCheck())
        check->CompareSummaries(category, local, remote);
}

void CMageOrderAgent::SetTimer(int timerId, int seconds, FWTimerProc proc) {
    // The agent counts in seconds and the window's timers in milliseconds: 3 becomes 3000.
    m_dlg.Timers().Set(timerId, seconds * 1000, std::move(proc));
}

bool CMageOrderAgent::KillTimer(int timerId) {
    return m_dlg.Timers().Kill(timerId);
}

void CMageOrderAgent::ClockAtL(int clock, int time) {
    m_dlg.ClockAtL(clock, time);
}

void CMageOrderAgent::ClockAtM(int clock, int time, bool waiting) {
    m_dlg.ClockAtM(clock, time, waiting);
}

void CMageOrderAgent::ClockState(int clock, int time, int state) {
    m_dlg.ClockState(clock, time, state);
}

int CMageOrderAgent::GetTurn() {
    return m_dlg.TurnHost().CurrentTurn();
}

void CMageOrderAgent::SetTurn(int turn) {
    m_dlg.TurnHost().SetTurn(turn);
}

// --- IChatAgent

void CMageChatFacet::ShowChatLine(const std::string& sender, const std::string& text, int flags) {
    m_dlg.ShowChatLine(sender, text, flags);
}

void CMageChatFacet::ClearChatInput() {
    m_dlg.Screen().ClearChat();
}

bool CMageChatFacet::IsLocalRed() {
    // Red is read off the view: the local player counts as red when the kernel keeps the view
    // turned, and not as red while there is no kernel.
    return m_dlg.Kernel() && m_dlg.Kernel()->IsViewTurned();
}

bool CMageChatFacet::IsDeckEmpty() {
    return m_dlg.Deck().Count() == 0;
}
int CMageChatFacet::LocalHouse() {
    return m_dlg.Deck().House();
}

std::string CMageChatFacet::LoginName() {
    return m_dlg.Host().LoginName();
}

std::string CMageChatFacet::OpponentName() {
    const SFWPlayData* data = m_dlg.PlayData();
    // Before there is play data, the host's default text stands in for the name. The other facets
    // ask for the opponent's name here and so share that fallback.
    return data ? data->opponentName : m_dlg.Host().DefaultText();
}

void CMageChatFacet::SetPlayer(int colour, const std::string& name, int house) {
    if (m_dlg.Kernel()) m_dlg.Kernel()->SetPlayer(colour, name, house);
}

void CMageChatFacet::SetTimer(int timerId, int seconds, FWTimerProc proc) {
    m_dlg.Timers().Set(timerId, seconds * 1000, std::move(proc));
}

bool CMageChatFacet::KillTimer(int timerId) {
    return m_dlg.Timers().Kill(timerId);
}

std::string CMageChatFacet::PlayDataText() {
    std::string text = m_dlg.Host().ServerPlayDataText();
    // Empty data is spelled out, so the caller always gets a text it can show or send.
    return text.empty() ? "(null)" : text;
}

void CMageChatFacet::StartGame(std::uint32_t boardSeed) {
    m_dlg.StartGame(boardSeed);
}

void CMageChatFacet::SetGameCardSets(int mask) {
    m_dlg.SetGameCardSets(mask);
}

void CMageChatFacet::Exit() {
    m_dlg.OnExit();
}
int CMageChatFacet::Rights() {
    return m_dlg.Host().Rights();
}
namespace {
// Puts the one card whose name the text begins (trimmed of spaces) on top
// of the deck for play `count` times and records it; no match and more
// than one are told in the chat.
bool AddNamedCards(CMageDlg& dlg, const std::string& text, int count) {
    // Only spaces are trimmed. For "  Oak " first is 2 and last is 4, so three characters are
    // kept. Text of nothing but spaces gives npos, which must be caught before substr, as that
    // would throw on such a start.
    std::size_t first = text.find_first_not_of(' ');
    std::size_t last = text.find_last_not_of(' ');
    std::string query = first == std::string::npos ? "" : text.substr(first, last - first + 1);
    std::vector<const CardDataEntry*> found = GetCardDataManager().FindByName(query);
    if (found.empty()) {
        dlg.AddChatLine("Game", "No match.", 2, 0);
        return false;
    }
    if (found.size() > 1) {
        dlg.AddChatLine("Game", "Ambiguous input, append #<i> to disambiguate:", 2, 0);
        for (std::size_t i = 0; i < found.size(); ++i) {
            std::string number = std::to_string(i);
            // Pads the number to two places so that the names line up: 7 becomes " 7" and 12
            // stays. The test matters, as 2 minus a longer size would wrap round to a huge count.
            if (number.size() < 2) number.insert(0, 2 - number.size(), ' ');
            dlg.AddChatLine("", number + ": " + found[i]->record.name, 2, 0);
        }
        return false;
    }
    const CardRecord& card = found.front()->record;
    for (int i = 0; i < count; ++i) dlg.Deck().PutOnTop(card.number, 0);
    // The trimmed query is recorded, not the card's name, because AddCards runs the same search
    // again when the record is replayed.
    LogKernelRecord(SKioAddCard(query, count));
    dlg.AddChatLine("Game", "Added " + std::to_string(count) + " " + card.name + ".", 2, 0);
    return true;
}
} // namespace

bool CMageChatFacet::AddCardsToDeck(const std::string& text, int count) {
    // A development command: only where the product has a root folder.
    if (GetProductRoot().empty()) return false;
    return AddNamedCards(m_dlg, text, count);
}

void CMageChatFacet::OnOpponentLeft() {
    // A game without a victory agent has nobody to tell, and the call does nothing.
    if (CVictoryAgent* victory = m_dlg.VictoryAgent()) victory->OnOpponentLeft();
}

// --- IAuthErrAgent and IVictoryAgent

std::string CMageAuthErrFacet::PlayerName(bool local) {
    if (local) return m_dlg.Host().LoginName();
    return m_dlg.ChatFacet().OpponentName();
}

std::string CMageVictoryFacet::OpponentName() {
    return m_dlg.ChatFacet().OpponentName();
}
bool CMageVictoryFacet::IsPondering() {
    return m_dlg.Flags().IsPondering();
}
void CMageVictoryFacet::SetPondering(bool pondering) {
    m_dlg.Flags().Assign(CMageFlags::kPondering, pondering);
}
void CMageVictoryFacet::Exit() {
    m_dlg.OnExit();
}
bool CMageVictoryFacet::HasGameBegun() {
    // A game without a chat agent counts as not begun, since it is that agent which knows of the
    // commence.
    return m_dlg.ChatAgent() && m_dlg.ChatAgent()->HasCommenced();
}

// --- ISheetLogViewer

void CMageLogViewer::SetBusy(bool busy) {
    // Sets the level outright, unlike OnGraceExpired: false brings it to 0 whatever level was in
    // force before.
    m_dlg.SetExclusive(busy ? 2 : 0);
}
int CMageLogViewer::OnExit() {
    return m_dlg.OnExit();
}
void CMageLogViewer::Forward(int a, int b, int c) {
    // Entered before any other call so that the work below runs in this game's context; the
    // destructor leaves it at return. The three values go on as clock, time and state.
    SGameSentry scope(m_dlg.Context());
    m_dlg.OrderFacet().ClockState(a, b, c);
}
void CMageLogViewer::AddCards(const std::string& cardName, int count) {
    SGameSentry scope(m_dlg.Context());
    // A recorded "#add" is replayed wherever the game was recorded.
    AddNamedCards(m_dlg, cardName, count);
}
// The records hold board positions as the rules keep them, never turned for
// a view, so they are found again as they are. The log viewer calls from
// outside the window's events: each replayed order runs in the game's scope.
bool CMageLogViewer::ReplayCast(const SKioCastPotent& record) {
    SGameSentry scope(m_dlg.Context());
    IFWKernel* kernel = m_dlg.Kernel();
    CGameKernel* game = m_dlg.GameKernel();
    if (!kernel || !game) return false;
    CSpell* spell = game->Hand().SpellAt(record.handIndex);
    // The recorded slot must hold a spell of the recorded name. A mismatch means the hand no
    // longer agrees with the recording, and the cast is refused before anything changes.
    if (!spell || spell->GetName() != record.spellName) return false;
    // Held from here to the return, through withdrawal, binding and casting alike.
    SSpellHold hold(spell);
    if (record.withdrawn) {
        Uncast(spell);
        return true;
    }
    CSpellTarget* target = nullptr;
    // The whirlpool needs no square. Other kinds above 0 are bound from the recorded square and
    // minion, and a kind of 0 or less leaves the target null, which leads to the case without a
    // target below.
    if (record.locator.kind == STargetLocator::kWhirlpool) {
        target = kernel->GetWhirlpool();
    } else if (record.locator.kind > 0) {
        // The position (-1, -1) stands for "no square" and must not be looked up on the board. The
        // binding then gets null and has the minion number and the spell's target type to go by.
        CSquare* square = record.locator.square == CPoint(-1, -1)
                              ? nullptr
                              : kernel->SquareAt(record.locator.square, false);
        target = BindPotentTarget(spell, square, record.locator.minion, spell->GetTargetType());
    }
    if (!target) {
        // Kept as a potent without a target: the viewer decides what follows.
        kernel->AddPotent(spell);
        // False means something else here than further up: the spell has already been added to the
        // potents and is marked as in play, so the caller must not take the order as untouched.
        spell->SetInPlay(true);
        return false;
    }
    return CMD::CastPotent(spell, target);
}
bool CMageLogViewer::ReplayTrainMana(const SKioTrainMana& record) {
    SGameSentry scope(m_dlg.Context());
    CGameKernel* game = m_dlg.GameKernel();
    CGamePlayer* local = game ? game->LocalPlayer() : nullptr;
    // The factory is found through the local player, not by a recorded square as in
    // ReplayTrainRecruit. Without a game, a local player or such a factory the answer is false.
    CRecruitFactory* quorvel = local ? local->FindQuorvel() : nullptr;
    if (!quorvel) return false;
    return quorvel->TrainManaBySlot(record.noviceIndex, record.houseBit, record.amount,
                                    record.mana);
}
bool CMageLogViewer::ReplayTrainRecruit(const SKioTrainRecruit& record) {
    SGameSentry scope(m_dlg.Context());
    IFWKernel* kernel = m_dlg.Kernel();
    CSquare* square = kernel ? kernel->SquareAt(record.factory, false) : nullptr;
    // HasStructure is asked first, so a bare square ends as null here and as false on the next
    // line.
    CRecruitFactory* structure = square && square->HasStructure() ? square->GetFactory() : nullptr;
    if (!structure) return false;
    // A structure that is not the local player's is no failure: nothing is trained, yet the record
    // counts as replayed. The kernel needs no test, as the square came from it.
    if (structure->GetOwner() != kernel->GetLocalPlayer()) return true;
    return structure->TrainBySlot(record.noviceIndex, record.houseBit, record.amount,
                                  record.unitClass) != nullptr;
}
bool CMageLogViewer::ReplayMove(const SKioMoveGroup& record) {
    SGameSentry scope(m_dlg.Context());
    IFWKernel* kernel = m_dlg.Kernel();
    CSquare* from = kernel ? kernel->SquareAt(record.from, false) : nullptr;
    if (!from) return false;
    CGroup* group = from->GetGroup();
    // A start square without a group counts as replayed, with nothing moved, while a start or end
    // position without a square is a failure.
    if (!group) return true;
    CSquare* to = kernel->SquareAt(record.to, false);
    if (!to) return false;
    CompleteGroupMoveTo(group, to);
    // Drawn between the two recorded squares after the move has been made, so it does not depend
    // on where the group now stands.
    m_dlg.Screen().DrawMoveArrow(from, to);
    return true;
}
bool CMageLogViewer::ReplayMana(const SKioChooseMana& record) {
    SGameSentry scope(m_dlg.Context());
    CGameKernel* game = m_dlg.GameKernel();
    return game && game->ReplayManaChoice(record.mana, record.position);
}

void CMageOrderAgent::OrdersRefused(const std::string& cause) {
    // Both clients refuse alike: the game cannot go on in step.
    Log(1) << "CMD::OR(): orders refused: " << cause << std::endl;
    m_dlg.AddChatLine("Game", cause, 2, 4);
    // The cause is logged and shown in the chat before this. OnExit merely asks for the return to
    // the lobby, which is posted once nothing is pending, so the window still stands when this
    // method returns.
    m_dlg.OnExit();
}
