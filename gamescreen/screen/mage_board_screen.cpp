#include "gamescreen/screen/mage_board_screen.h"

#include <QPainter>
#include <sstream>

#include "foundation/logstream.h"
#include "foundation/ui/wnd.h"
#include "gamescreen/assets/interface_assets.h"
#include "gamescreen/board/animated_sprite.h"
#include "gamescreen/board/board_layout.h"
#include "gamescreen/board/board_stores.h"
#include "gamescreen/board/board_surface.h"
#include "gamescreen/board/screen_timers.h"
#include "gamescreen/board/sprite.h"
#include "gamescreen/screen/disp_reconn_dlg.h"
#include "gamescreen/screen/mana_dialog.h"
#include "gamescreen/screen/menu_dialog.h"
#include "graphics/dib.h"
#include "kernel/game_messages.h"
#include "kernel/iface/disp_reconn.h"
#include "kernel/iface/fw_kernel.h"
#include "kernel/iface/game_context.h"
#include "kernel/iface/player.h"
#include "kernel/iface/screen_facets.h"
#include "kernel/victory_agent.h"
#include "kernel/window/mage_dlg.h"
#include "model/board_shape.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/square.h"
#include "model/square_array.h"

namespace {

// A monster's own strip (its tile art, else its inspection card's), else
// the stand-in creature's.
CDIB* MonsterStrip(QVCreature* creature, int mode, int axis) {
    for (int n : {creature->GetTileNumber(), creature->GetInspectionCard()})
        if (n > 0)
            if (CDIB* own = LoadStrip(MonsterImageStem(n), mode, axis, 2)) return own;
    return LoadCreatureStrip(60, mode, axis);
}

CPoint ViewOf(CPoint canonical) {
    IFWKernel* kernel = GetKernel();
    return kernel ? kernel->ViewPosition(canonical) : canonical;
}

} // namespace

CGroupSpriteScreen::~CGroupSpriteScreen() {
    DropSprites();
}

void CGroupSpriteScreen::DropSprites() {
    KUI::SScreenStateScope scope(&State());
    // Without a host the sprites go without redrawing the board.
    ISprite* host = KUI::SpriteHost();
    KUI::SetSpriteHost(nullptr);
    m_sprites.clear();
    m_traceOf.clear();
    KUI::SetSpriteHost(host);
}

int CGroupSpriteScreen::ArtFrameCount(int imageId) {
    CDIB* image = GetImageById(imageId);
    int w = image ? image->GetWidth() : 0;
    return w > 0 && w % KUI::TileSize().cx == 0 ? w / KUI::TileSize().cx : 0;
}

int CGroupSpriteScreen::StartSquareTimer(CSquare* square, int period) {
    KUI::SScreenStateScope scope(&State());
    int id = NextTimerId();
    if (BoardSurface* surface = State().surface) surface->AddSquareTimer(square, id, period);
    return id;
}

void CGroupSpriteScreen::KillSquareTimer(CSquare* square, int timerId) {
    KUI::SScreenStateScope scope(&State());
    if (BoardSurface* surface = State().surface) surface->RemoveSquareTimer(square, timerId);
}

CAnimatedSprite* CGroupSpriteScreen::SpriteOf(CGroup* group) const {
    auto it = m_sprites.find(group);
    return it == m_sprites.end() ? nullptr : it->second.get();
}

CDIB* CGroupSpriteScreen::GroupArt(CGroup* group, int mode, const std::string& fileName) {
    QVCreature* first = group ? group->GetFirstCreature() : nullptr;
    if (!first) return nullptr;
    int axis = group->GetFacing().axis == 1 ? 1 : 0;
    if (!fileName.empty()) return LoadStrip(fileName, mode, axis, 3);
    if (first->IsMonster()) return MonsterStrip(first, mode, axis);
    // Neutral recruits show their own house; a player's show the player's.
    CPlayer* controller = group->GetController();
    IFWKernel* kernel = GetKernel();
    bool neutral = !controller || (kernel && kernel->GetPlayerIndex(controller) == 2);
    int houseBit = neutral || !controller ? first->GetHouseBit() : controller->GetHouseBit();
    if (CDIB* nation = LoadNationStrip(houseBit, mode, axis)) return nation;
    return LoadCreatureStrip(60, mode, axis);
}

void CGroupSpriteScreen::UpdateGroupSprite(CGroup* group, int flags) {
    CSquare* square = group ? group->GetSquare() : nullptr;
    if (!square || !square->IsPlaced()) return;
    KUI::SScreenStateScope scope(&State());
    if (CAnimatedSprite* sprite = SpriteOf(group)) {
        // New art: the attack pose while the group has an opponent, turned
        // its current way.
        if (flags & 8)
            if (CDIB* art = group->GetArt(group->GetOpponent() ? 1 : 0))
                sprite->ChangeStrip(art, group->GetFacing().sign, -2);
        sprite->RefreshBadges(group);
        // A group that changed squares outside an animation: its sprite
        // follows it there.
        CPoint at = SpritePointOnSquare(ScreenPositionOf(square));
        if (sprite->Job().IsFinished() && sprite->Sprite() && sprite->Sprite()->Position() != at)
            sprite->MoveTo(at);
        else
            sprite->Redraw();
        return;
    }
    // Made on the group's first update; it shows itself on its square.
    CDIB* art = group->GetArt(0);
    if (!art) return;
    m_sprites[group] = std::make_unique<CAnimatedSprite>(group, art, group->GetFacing().sign);
}

bool CGroupSpriteScreen::IsGroupShown(CGroup* group) {
    CAnimatedSprite* sprite = SpriteOf(group);
    return sprite && sprite->IsShown();
}

void CGroupSpriteScreen::ShowGroupSprite(CGroup* group, bool shown) {
    KUI::SScreenStateScope scope(&State());
    if (CAnimatedSprite* sprite = SpriteOf(group)) shown ? sprite->Show() : sprite->Hide();
}

void CGroupSpriteScreen::MoveGroupSprite(CGroup* group, CSquare* square) {
    KUI::SScreenStateScope scope(&State());
    CAnimatedSprite* sprite = SpriteOf(group);
    if (sprite && square && square->IsPlaced())
        sprite->MoveTo(SpritePointOnSquare(ScreenPositionOf(square)));
}

void CGroupSpriteScreen::DeleteGroupSprite(CGroup* group) {
    KUI::SScreenStateScope scope(&State());
    auto it = m_sprites.find(group);
    if (it == m_sprites.end()) return;
    m_traceOf.erase(group);
    // Out of the table before it goes: its hiding redraws the squares around.
    std::unique_ptr<CAnimatedSprite> sprite = std::move(it->second);
    m_sprites.erase(it);
    sprite.reset();
}

void CGroupSpriteScreen::SlideGroup(CGroup* group, CPoint from, CPoint to, bool framed) {
    KUI::SScreenStateScope scope(&State());
    CAnimatedSprite* sprite = SpriteOf(group);
    if (!sprite || from == NoPosition() || to == NoPosition()) return;
    CPoint a = SpritePointOnSquare(ViewOf(from));
    CPoint b = SpritePointOnSquare(ViewOf(to));
    CRect path(a.x, a.y, b.x, b.y);
    if (framed)
        sprite->StartWalk(path);
    else
        sprite->StartSlide(path, 6);
    ++m_slides;
    m_traceOf[group] = m_traces.size();
    m_traces.push_back({a, b, {}});
}

void CGroupSpriteScreen::StartGroupAnimation(CGroup* group, int mode, bool) {
    KUI::SScreenStateScope scope(&State());
    if (CAnimatedSprite* sprite = SpriteOf(group)) sprite->StartFrames(mode == -1 ? -1 : 1);
}

bool CGroupSpriteScreen::IsGroupAnimating(CGroup* group) {
    CAnimatedSprite* sprite = SpriteOf(group);
    return sprite && !sprite->Job().IsFinished();
}

void CGroupSpriteScreen::PlaySoundById(int soundId) {
    ::PlaySoundById(soundId, 0, 0);
}

bool CGroupSpriteScreen::IsAnyAnimating() const {
    for (const auto& [group, sprite] : m_sprites)
        if (!sprite->Job().IsFinished()) return true;
    return false;
}

bool CGroupSpriteScreen::StepJobs() {
    KUI::SScreenStateScope scope(&State());
    bool running = false;
    SpriteDrawBatch batch;
    for (auto& [group, sprite] : m_sprites)
        if (!sprite->Job().IsFinished()) {
            bool sliding = !sprite->Job().path.IsRectNull();
            sprite->Job().Step();
            ++m_steps;
            auto trace = m_traceOf.find(group);
            if (sliding && sprite->Sprite() && trace != m_traceOf.end())
                m_traces[trace->second].steps.push_back(sprite->Sprite()->Position());
            running = running || !sprite->Job().IsFinished();
        }
    return running;
}

CMageBoardScreen::CMageBoardScreen() : m_groups(*this) {}

CMageBoardScreen::~CMageBoardScreen() {
    delete m_menuDialog.data();
    DropReconnectDialog();
    DropBoardView();
}

void CMageBoardScreen::ResetRegistrations(ISideBar* sideBar, ISprite* sprite) {
    CHeadlessScreen::ResetRegistrations(sideBar, sprite);
    m_spriteHost = sprite;
}

void CMageBoardScreen::DropRegistrations() {
    CHeadlessScreen::DropRegistrations();
}

void CMageBoardScreen::MakeBoardView(IStrategicMap* map) {
    CHeadlessScreen::MakeBoardView(map);
    KUI::SScreenStateScope scope(&m_groups.State());
    m_map = map;
    m_surface = std::make_unique<BoardSurface>(map);
    m_groups.Install();
    m_groups.SetBoardBitmaps(m_surface->GetBitmap(), m_surface->GetBackground(),
                             map ? map->GetWnd() : nullptr);
    KUI::SetSpriteHost(m_spriteHost);
    KUI::SetCurrentPane(nullptr);
    m_painted = false;
}

void CMageBoardScreen::DropBoardView() {
    if (m_surface) {
        {
            KUI::SScreenStateScope scope(&m_groups.State());
            m_drag.Reset();
            SetMouseCapture(nullptr);
        }
        m_groups.DropSprites();
        KUI::SScreenStateScope scope(&m_groups.State());
        KUI::SetSpriteHost(nullptr);
        m_surface.reset();
        m_groups.Uninstall();
    }
    CHeadlessScreen::DropBoardView();
}

void CMageBoardScreen::SetPhase(int phase) {
    CHeadlessScreen::SetPhase(phase);
    KUI::SScreenStateScope scope(&m_groups.State());
    if (m_surface) m_surface->SetPhase(phase);
}

bool CMageBoardScreen::IsAnimating() const {
    return m_groups.IsAnyAnimating();
}

void CMageBoardScreen::StepAnimation() {
    m_groups.StepJobs();
}

CSquare* CMageBoardScreen::SquareAtPoint(CPoint windowPoint) {
    IFWKernel* kernel = GetKernel();
    if (!kernel || !m_surface) return CHeadlessScreen::SquareAtPoint(windowPoint);
    KUI::SScreenStateScope scope(&m_groups.State());
    if (!KUI::VisibleBoardRect().PtInRect(windowPoint)) return nullptr;
    return SquareAtScreenPosition(kernel->GetBoard(), KUI::WindowToSquare(windowPoint));
}

CPoint CMageBoardScreen::ScreenPointOf(const CSquare* square) {
    if (!square || !square->IsPlaced()) return KUI::HelpZoomDefaultPoint();
    KUI::SScreenStateScope scope(&m_groups.State());
    return KUI::DiamondCentre(KUI::SquareToWindow(ScreenPositionOf(square)));
}

void CMageBoardScreen::SetSelection(CSpellTarget* object) {
    CHeadlessScreen::SetSelection(object);
    KUI::SScreenStateScope scope(&m_groups.State());
    if (m_surface) m_surface->Select(dynamic_cast<CSquare*>(object), 2);
}

void CMageBoardScreen::ClearSelection() {
    CHeadlessScreen::ClearSelection();
    KUI::SScreenStateScope scope(&m_groups.State());
    if (m_surface) m_surface->Select(nullptr, 0);
}

void CMageBoardScreen::UpdateEdgeMarkers(bool localHasEdge, bool viewTurned) {
    CHeadlessScreen::UpdateEdgeMarkers(localHasEdge, viewTurned);
    KUI::SScreenStateScope scope(&m_groups.State());
    IFWKernel* kernel = GetKernel();
    ShowTurnIndicator(localHasEdge, kernel && kernel->GetView() == 0);
}

CWnd* CMageBoardScreen::CDragHost::GetParentWindow() {
    return m_owner.m_map ? m_owner.m_map->GetWnd() : nullptr;
}

CSquare* CMageBoardScreen::CDragHost::SquareAtPoint(CPoint windowPoint) {
    return m_owner.SquareAtPoint(windowPoint);
}

BoardSurface* CMageBoardScreen::CDragHost::GetBoardView() {
    return m_owner.m_surface.get();
}

void CMageBoardScreen::DragBegin(CPoint point, CSquare* square) {
    CHeadlessScreen::DragBegin(point, square);
    if (!m_surface) return;
    // A press selects what is under it, then may start a drag.
    KUI::SScreenStateScope scope(&m_groups.State());
    CHeadlessScreen::SetSelection(square);
    m_surface->ClickAt(point, square);
    m_drag.Begin(m_dragHost, point, square);
}

void CMageBoardScreen::DragFollow(CPoint point, CPlayer* local) {
    if (!m_surface) return;
    KUI::SScreenStateScope scope(&m_groups.State());
    m_drag.Move(m_dragHost, point, local);
}

int CMageBoardScreen::DragEnd(CSquare* square, int flags) {
    if (!m_surface) return CHeadlessScreen::DragEnd(square, flags);
    KUI::SScreenStateScope scope(&m_groups.State());
    return m_drag.End(m_dragHost, square, flags);
}

void CMageBoardScreen::DragDoubleClick(CSquare* square, CPlayer* local) {
    if (!m_surface) return;
    KUI::SScreenStateScope scope(&m_groups.State());
    m_drag.Select(m_dragHost, square, local);
}

void CMageBoardScreen::DragReset() {
    KUI::SScreenStateScope scope(&m_groups.State());
    m_drag.Reset();
    SetMouseCapture(nullptr);
}

std::string CMageBoardScreen::DragState() const {
    std::ostringstream out;
    m_drag.LogState(out);
    return out.str();
}

void CMageBoardScreen::RepaintBoard() {
    KUI::SScreenStateScope scope(&m_groups.State());
    IFWKernel* kernel = GetKernel();
    if (!m_surface || !kernel || !kernel->GetBoard()) return;
    m_surface->SetPhase(-1);
    SpriteDrawBatch batch;
    for (CSquare* s : BoardSquares(kernel->GetBoard())) {
        QueueSquareRepaint(s);
        if (s->HasGroup())
            for (CGroup* g : s->GetGroups()) m_groups.UpdateGroupSprite(g, 0);
        QueueSpritesOverObject(s);
    }
    m_painted = true;
}

void CMageBoardScreen::Paint(QPainter& painter) {
    if (!m_surface) return;
    if (!m_painted) RepaintBoard();
    KUI::SScreenStateScope scope(&m_groups.State());
    m_surface->Paint(painter, nullptr);
}

CDIB* CMageBoardScreen::BoardBitmap() {
    return m_surface ? m_surface->GetBitmap() : nullptr;
}

int CMageBoardScreen::SpriteVisibility(CDIB* image, CPoint boardPoint) {
    if (!image) return 0;
    KUI::SScreenStateScope scope(&m_groups.State());
    CRect placed(KUI::BoardToWindow(boardPoint), image->GetSize());
    CRect seen;
    if (!seen.IntersectRect(placed, KUI::VisibleBoardRect())) return 0;
    return seen == placed ? 2 : 1;
}

int CMageBoardScreen::DrawOnBoard(CDIB* image, CPoint boardPoint) {
    if (!m_surface) return 0;
    KUI::SScreenStateScope scope(&m_groups.State());
    return m_surface->DrawAt(image, boardPoint, KUI::VisibleBoardRect(),
                             static_cast<std::uint32_t>(-1));
}

// --- The opponent-lost dialog

void CMageBoardScreen::MakeReconnectDialog(IChatAgent* agent) {
    DropReconnectDialog();
    CHeadlessScreen::MakeReconnectDialog(agent);
    QWidget* window = m_map ? m_map->GetWnd() : nullptr;
    m_reconnect = new KUI::CDispReconnDlg(agent, window);
    XQ::SetDispReconn(m_reconnect.data());
}

bool CMageBoardScreen::HasReconnectDialog() const {
    return !m_reconnect.isNull();
}

KUI::CDispReconnDlg* CMageBoardScreen::ReconnectDialog() const {
    return m_reconnect.data();
}

void CMageBoardScreen::RunReconnectDialog() {
    CHeadlessScreen::RunReconnectDialog();
    QPointer<KUI::CDispReconnDlg> dialog = m_reconnect;
    // A second loss while it is up only changes its text.
    if (!dialog || dialog->isVisible()) return;
    DoModalTracedAt(
        dialog.data(), [&] { return dialog->exec(); }, "CMD::ODR()", LogStream().GetThreshold());
    if (!dialog) return;
    int claim = dialog->TakePendingClaim();
    if (!claim) return;
    auto* game = m_map ? dynamic_cast<CMageDlg*>(m_map->GetWnd()) : nullptr;
    CVictoryAgent* victory = game ? game->VictoryAgent() : nullptr;
    if (!victory) {
        Log(2) << "CMD::ODR(): no victory agent for the claim " << claim << std::endl;
        return;
    }
    if (claim == kGmsgVictory)
        victory->SendVictory();
    else if (claim == kGmsgDraw)
        victory->SendDraw();
    else
        victory->SendDefeat();
}

void CMageBoardScreen::OpponentBack() {
    CHeadlessScreen::OpponentBack();
    if (m_reconnect) m_reconnect->Reconnected();
}

void CMageBoardScreen::DropReconnectDialog() {
    CHeadlessScreen::DropReconnectDialog();
    if (!m_reconnect) return;
    KUI::CDispReconnDlg* dialog = m_reconnect.data();
    m_reconnect.clear();
    if (&XQ::GetDispReconn() == dialog) XQ::SetDispReconn(nullptr);
    // A dialog in its modal run goes once the run is over.
    if (dialog->isVisible()) {
        dialog->reject();
        dialog->deleteLater();
    } else {
        delete dialog;
    }
}

// --- The game menu

void CMageBoardScreen::OpenMenu(IMenuDialog* owner) {
    CloseMenu();
    CHeadlessScreen::OpenMenu(owner);
    m_menuDialog = new CMenuDialog(owner);
}

void CMageBoardScreen::CloseMenu() {
    CHeadlessScreen::CloseMenu();
    if (!m_menuDialog) return;
    CMenuDialog* menu = m_menuDialog.data();
    m_menuDialog.clear();
    menu->Close();
    // Its own buttons may be what closes it.
    menu->deleteLater();
}

CMenuDialog* CMageBoardScreen::MenuDialog() const {
    return m_menuDialog.data();
}

// --- The mana dialog

int CMageBoardScreen::RunManaDialog(int sphereSet, int defaultSphere, CPoint point) {
    auto* game = m_map ? dynamic_cast<CMageDlg*>(m_map->GetWnd()) : nullptr;
    if (!game) return CHeadlessScreen::RunManaDialog(sphereSet, defaultSphere, point);
    manaPoint = point;
    manaDefault = defaultSphere;
    int mask = defaultSphere;
    const QPoint at = game->mapToGlobal(QPoint(point.x, point.y));
    // The dialog deletes itself once it has shrunk away.
    m_manaDialog = new CManaDialog(at.x(), at.y(), 0, &mask, &game->SpellHelpFacet(), game);
    m_manaDialog->OnInitDialog();
    m_manaDialog->exec();
    m_manaDialog.clear();
    return mask;
}

void CMageBoardScreen::EndModal(int which) {
    if (which == kModalMana && m_manaDialog) {
        m_manaDialog->OnManaOK();
        return;
    }
    CHeadlessScreen::EndModal(which);
}

bool CMageBoardScreen::IsModalOpen(int which) const {
    if (which == kModalMana && m_manaDialog) return true;
    return CHeadlessScreen::IsModalOpen(which);
}

CManaDialog* CMageBoardScreen::ManaDialog() const {
    return m_manaDialog.data();
}
