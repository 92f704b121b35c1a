/*
 * Runs the side panels of the game window, from a plain picture pane to the creature pane with its
 * tiles and the group pane with its spell list. A pane paints its own copy of a named picture; one
 * that covers the board has the host save what lies beneath and gives it back on hiding. A
 * creature pane follows a square, whose terrain picks the picture and whose group fills the tiles,
 * while the selected index decides whose spells the controller lists. The group pane is its own
 * controller, so those requests return to its list.
 */
#include "gamescreen/panes/side_bar.h"

#include <QPainter>

#include "foundation/archive.h"
#include "foundation/ui/wnd.h"
#include "gamescreen/assets/interface_assets.h"
#include "gamescreen/board/board_layout.h"
#include "gamescreen/board/square_picture.h"
#include "gamescreen/panes/spell_list.h"
#include "graphics/dib.h"
#include "graphics/dib_draw.h"
#include "graphics/draw_dc.h"
#include "graphics/image_dc.h"
#include "interfaces/screen_facets.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/pane_form.h"
#include "model/square.h"
#include "model/vocabulary.h"
#include "spells/spell.h"

namespace {

// Copied into m_host when a pane is default-constructed, so it has to be set before an archive
// makes panes; a later change leaves existing panes with their old host.
ISideBar* g_sideBarHost = nullptr;

XQ::CObject* MakeSideBar() {
    return new CSideBar;
}
const XQ::CRuntimeClass kSideBarClass = {"CSideBar", CSideBar::kSchema, &MakeSideBar};

CWnd* WndOf(ISideBar* host) {
    return host ? host->GetWnd() : nullptr;
}

} // namespace

ISideBar* CurrentSideBarHost() {
    return g_sideBarHost;
}
void SetCurrentSideBarHost(ISideBar* host) {
    g_sideBarHost = host;
}

// --- CSideBar

CSideBar::CSideBar() : m_host(g_sideBarHost) {}

CSideBar::CSideBar(ISideBar* host, const CRect& rect)
    : m_host(host), m_rect(rect), m_position(rect.right, rect.top) {}

CSideBar::~CSideBar() = default;

const XQ::CRuntimeClass* CSideBar::RuntimeClass() {
    return &kSideBarClass;
}
const XQ::CRuntimeClass* CSideBar::GetRuntimeClass() const {
    return &kSideBarClass;
}

// Both directions go through one SPaneForm: it starts with the pane's present values, is written
// or overwritten by the archive, and is put back only on loading.
void CSideBar::Serialize(XQ::CArchive& ar) {
    SPaneForm form = Form();
    form.Serialize(ar);
    if (ar.IsLoading()) SetForm(form);
}

SPaneForm CSideBar::Form() const {
    return {m_imageName, m_state, m_rect, m_position.x};
}

void CSideBar::SetForm(const SPaneForm& form) {
    m_imageName = form.imageName;
    m_state = form.state;
    m_rect = form.rect;
    // A loaded pane waits at its hidden place until the game shows it.
    m_position = CPoint(m_rect.right, m_rect.top);
}

// The pane draws on its own copy, leaving the interface image untouched for RestoreBackgroundRect
// to copy from. On a failure the previous background stays.
bool CSideBar::LoadImage() {
    if (m_imageName.empty()) return false;
    CDIB* picture = GetInterfaceImage(m_imageName);
    if (!picture) return false;
    auto copy = std::make_unique<CDIB>();
    if (!copy->CopyFrom(picture, picture->GetSize(), 16)) return false;
    m_background = std::move(copy);
    InvalidatePane();
    return true;
}

bool CSideBar::IsShown() const {
    return m_state == kShown;
}

// The width runs from the current position to the right edge, clamped at 0. With a rectangle from
// x 500 to 700, a shown pane at 500 gives 200 and a hidden one at 700 gives 0.
CSize CSideBar::GetVisibleSize() const {
    return CSize(std::max(0, m_rect.right - m_position.x), m_rect.bottom - m_position.y);
}

bool CSideBar::WouldCover(CPoint squarePoint) const {
    CRect tile(KUI::SquareToWindow(squarePoint), KUI::TileSize());
    CRect meet;
    return meet.IntersectRect(tile, m_rect);
}

// The board beneath is saved before the pane becomes the current one. m_shifted records whether
// the pane would lie over the square at squarePoint; the same value goes to SaveUnder here and to
// RestoreUnder in Hide, so the two calls match.
void CSideBar::Show(CPoint squarePoint) {
    m_state = kShowing;
    if (CoversBoard()) {
        m_savedUnder.reset();
        m_shifted = WouldCover(squarePoint);
        if (m_host) m_savedUnder = m_host->SaveUnder(m_rect, m_shifted);
        KUI::SetCurrentPane(this);
    }
    m_position = CPoint(m_rect.left, m_rect.top);
    LoadImage();
    m_state = kShown;
}

// The current pane is cleared before the host restores the board, and m_shifted is reset only
// after RestoreUnder has read it.
void CSideBar::Hide() {
    m_state = kHiding;
    m_background.reset();
    InvalidatePane();
    m_position = CPoint(m_rect.right, m_rect.top);
    m_state = kHidden;
    if (CoversBoard()) {
        KUI::SetCurrentPane(nullptr);
        if (m_host) m_host->RestoreUnder(m_rect, m_shifted, std::move(m_savedUnder));
        m_savedUnder.reset();
        m_shifted = false;
    }
}

void CSideBar::Paint(QPainter& painter) {
    if (!m_background) return;
    CPoint at = m_paintInPlace ? m_rect.TopLeft() : m_position;
    painter.drawImage(at.x, at.y, DibToQImage(*m_background));
}

void CSideBar::InvalidatePane() {
    CSize seen = GetVisibleSize();
    CRect visible(m_position, seen);
    // A pane at its hidden place has an empty visible rectangle, so its full area is redrawn
    // instead.
    if (visible.IsRectEmpty()) visible = m_rect;
    if (CWnd* wnd = WndOf(m_host)) wnd->update(ToQRect(visible));
}

void CSideBar::InvalidatePaneRect(const CRect& paneRect) {
    CRect r = paneRect;
    r.OffsetRect(m_rect.left, m_rect.top);
    if (CWnd* wnd = WndOf(m_host)) wnd->update(ToQRect(r));
}

bool CSideBar::BlitOntoBackground(CDIB* source, CPoint point, CPoint sourceOrigin) {
    if (!source || !m_background) return false;
    // Copies what remains of the source right of and below sourceOrigin: 100 by 80 with origin
    // (10, 20) gives 90 by 60.
    CSize size = source->GetSize() - CSize(sourceOrigin.x, sourceOrigin.y);
    return BlitCopy(source, m_background.get(), point, sourceOrigin, size) != CSize();
}

bool CSideBar::BlitPlacedOntoBackground(CDIB* source, CPoint point, const CRect& sourceRect) {
    if (!source || !m_background) return false;
    return BlitCopy(source, m_background.get(), point, sourceRect.TopLeft(), sourceRect.Size()) !=
           CSize();
}

bool CSideBar::RestoreBackgroundRect(const CRect& paneRect) {
    if (!m_background || m_imageName.empty()) return false;
    CDIB* picture = GetInterfaceImage(m_imageName);
    if (!picture) return false;
    return BlitCopy(picture, m_background.get(), paneRect.TopLeft(), paneRect.TopLeft(),
                    paneRect.Size()) != CSize();
}

// --- Tiles

CPoint TilePosition(int index, bool mirrored) {
    // Four tiles go down a column before the next begins. Index 5 is row 1, in column 1 when
    // mirrored and column 0 when not. Two columns hold indices 0 to 7; an unmirrored index 8 would
    // give column -1, left of the pane.
    int row = index % 4;
    int column = mirrored ? index / 4 : 1 - index / 4;
    const CSize cell = KUI::MinionTileSize();
    return CPoint(7 + column * (cell.cx + 8), 8 + row * (cell.cy + 7));
}

// --- CCreatureBar

CCreatureBar::CCreatureBar(ICreatureBar* controller, ISideBar* host, const CRect& rect, int mode)
    : CSideBar(host, rect), m_controller(controller), m_mode(mode) {
    // A fixed pane is marked shown here, though it has no image name yet and loads nothing; that
    // state lets the first SetTerrain load its picture.
    if (m_mode != 1) CCreatureBar::Show(CPoint(0, 0));
}

CCreatureBar::~CCreatureBar() {
    // Releasing the tiles asks the controller for the window and, with a selection, to list
    // spells, so the controller must still be alive while a square is held.
    if (m_square) ReleaseTiles(m_square->GetGroup());
    if (KUI::CurrentPane() == this) KUI::SetCurrentPane(nullptr);
}

bool CCreatureBar::LoadImage() {
    if (!CSideBar::LoadImage()) return false;
    // Each load starts from a fresh copy, so a reload does not flip the picture back.
    if (m_mode == 1) m_background->MirrorX();
    return true;
}

bool CCreatureBar::IsShown() const {
    return !CoversBoard() || CSideBar::IsShown();
}

// Terrain comes first: on a hidden pane SetTerrain changes just the image name, and CSideBar::Show
// then loads the right picture once. The tiles come last, since LayoutAll does nothing on a
// covering pane until it counts as shown.
void CCreatureBar::Show(CPoint squarePoint) {
    SetTerrainFromSquare(m_square);
    CSideBar::Show(squarePoint);
    LayoutAll();
}

void CCreatureBar::Hide() {
    ClearSquare(nullptr);
    CSideBar::Hide();
}

CWnd* CCreatureBar::GetWnd() {
    ISideBar* bar = m_controller ? m_controller->GetSideBar() : nullptr;
    return bar ? bar->GetWnd() : nullptr;
}

IMD* CCreatureBar::GetMD() {
    return m_controller ? m_controller->GetMD() : nullptr;
}

void CCreatureBar::OnMinionClick(QVCreature* creature) {
    if (creature) SelectIfChanged(creature->IndexInGroup());
}

// Has to run while the creature is still in the group, since its index is read from there. Taking
// out index 1 while 3 is selected moves the selection to 2, which is the same creature once the
// group has closed up.
void CCreatureBar::OnMinionRemoved(QVCreature* creature) {
    if (m_selected < 0 || !creature || !m_square || creature->GetGroup() != m_square->GetGroup())
        return;
    int index = creature->IndexInGroup();
    if (index == m_selected)
        Deselect();
    else if (index < m_selected)
        --m_selected;
}

// The old square's tiles are released while m_square still names it. A null square leaves the pane
// without tiles and passes null on to the controller.
void CCreatureBar::ShowSquare(CSquare* square) {
    if (square == m_square) return;
    ClearSquare(nullptr);
    m_square = square;
    SetTerrainFromSquare(square);
    LayoutAll();
    if (m_controller) m_controller->ShowTargetSpells(square);
}

void CCreatureBar::ClearSquare(CGroup* group) {
    if (!m_square) return;
    ReleaseTiles(group ? group : m_square->GetGroup());
    m_square = nullptr;
}

// The selection goes first, so the spell list falls back from the creature to the square before
// the tiles are dropped.
void CCreatureBar::ReleaseTiles(CGroup* group) {
    if (m_selected >= 0) Deselect();
    if (group)
        for (QVCreature* c = group->GetFirstCreature(); c; c = c->GetNext())
            if (c->PeekSubscriber()) c->DropSubscriber();
    if (CWnd* wnd = GetWnd()) wnd->repaint();
}

bool CCreatureBar::ForgetSquare(CSquare* square) {
    if (!square || square != m_square) return false;
    ReleaseTiles(square->GetGroup());
    return true;
}

void CCreatureBar::RelayoutGroup(CGroup* group) {
    if (IsShown() && m_square && group && group == m_square->GetGroup()) LayoutTiles(group, 0);
}

void CCreatureBar::LayoutAll() {
    if (IsShown() && m_square) LayoutTiles(m_square->GetGroup(), 1);
}

// The index counts creatures whose subscriber is no CMinionSubscriber too, so cells and m_selected
// both follow the group's order. A group with no living creature is left alone, without a redraw.
void CCreatureBar::LayoutTiles(CGroup* group, int flags) {
    if (!group || group->CountLivingCreatures() == 0) return;
    int i = 0;
    for (QVCreature* c = group->GetFirstCreature(); c; c = c->GetNext(), ++i) {
        auto* tile = dynamic_cast<CMinionSubscriber*>(c->GetSubscriber(CoversBoard() ? 1 : 0));
        if (tile)
            tile->ShowInBar(this, i == m_selected, flags, 1,
                            m_rect.TopLeft() + TilePosition(i, CoversBoard()));
    }
    InvalidatePane();
    if (CWnd* wnd = GetWnd()) wnd->repaint();
}

// RefreshSelected finds the tile through m_selected, so the old one is switched off before the
// index changes and the new one on after. The spells are requested even when the index is the
// same.
void CCreatureBar::Select(int index) {
    if (index != m_selected) {
        RefreshSelected(false);
        m_selected = index;
        RefreshSelected(true);
    }
    if (m_controller) m_controller->ShowTargetSpells(SelectedOrSquare());
}

void CCreatureBar::SelectIfChanged(int index) {
    if (index == m_selected) return;
    if (m_square && m_square->GetGroup()) Select(index);
}

void CCreatureBar::Deselect() {
    m_selected = -1;
    if (m_controller) m_controller->ShowTargetSpells(SelectedOrSquare());
}

void CCreatureBar::RefreshSelected(bool on) {
    QVCreature* c = SelectedCreature();
    if (!c) return;
    if (auto* tile = dynamic_cast<CMinionSubscriber*>(c->GetSubscriber(CoversBoard() ? 1 : 0)))
        tile->ShowInBar(this, on, 1, CoversBoard() ? 33 : 1);
}

// A false return means the terrain was already set and nothing was loaded; ReloadTerrain loads the
// same one again. While the state is kHidden only the name changes, and Show loads the picture.
bool CCreatureBar::SetTerrain(int index) {
    if (index == m_terrain) return false;
    m_terrain = index;
    SetImageName(TerrainSidebarImage(index));
    if (m_state != kHidden) LoadImage();
    return true;
}

void CCreatureBar::ReloadTerrain() {
    if (m_terrain < 0) return;
    SetImageName(TerrainSidebarImage(m_terrain));
    if (m_state != kHidden) {
        LoadImage();
        InvalidatePane();
    }
}

void CCreatureBar::SetTerrainFromSquare(CSquare* square) {
    if (square) SetTerrain(square->GetTerrainKind());
}

void CCreatureBar::ShowSpecial(int terrainIndex) {
    SetTerrain(terrainIndex);
    // Set directly rather than through Deselect, which would first request the spells of the
    // square.
    m_selected = -1;
    IMD* md = GetMD();
    if (m_controller)
        m_controller->ShowTargetSpells(md ? md->SelectTargetOfKind(terrainIndex) : nullptr);
}

QVCreature* CCreatureBar::SelectedCreature() const {
    if (m_selected < 0 || !m_square || !m_square->GetGroup()) return nullptr;
    return m_square->GetGroup()->CreatureAt(m_selected);
}

CSpellTarget* CCreatureBar::SelectedOrSquare() const {
    if (QVCreature* c = SelectedCreature()) return c;
    return m_square;
}

// --- CGroupBar

CGroupBar::CGroupBar(IGroupBar* host, const CRect& rect, int mode)
    : CCreatureBar(nullptr, host ? host->GetSideBar() : nullptr, rect, mode), m_groupHost(host),
      m_list(std::make_unique<CSpellListBox>(host ? host->GetSideBar() : nullptr)) {
    // The pane is its own controller.
    m_controller = this;
}

// The square is cleared while the list exists, because deselecting calls ShowTargetSpells, which
// writes to it. It also leaves the base destructor no square to release, so that makes no call
// through m_controller into this already destroyed part.
CGroupBar::~CGroupBar() {
    ClearSquare(nullptr);
    m_list.reset();
}

void CGroupBar::BindSpellList(QWidget* parent) {
    m_list->setParent(parent);
    PositionSpellList();
    // Qt hides a widget when its parent changes, so it has to be shown again.
    m_list->show();
}

void CGroupBar::PositionSpellList() {
    CRect r = KUI::SpellListRect();
    r.OffsetRect(m_rect.left, m_rect.top);
    m_list->setGeometry(ToQRect(r));
    m_list->update();
}

// Falls back in steps: the selected creature, the square, then the rules' target for the current
// terrain kind.
CSpellTarget* CGroupBar::CurrentTarget() const {
    if (CSpellTarget* t = SelectedOrSquare()) return t;
    IMD* md = m_groupHost ? m_groupHost->GetMD() : nullptr;
    return md ? md->TargetOfKind(m_terrain) : nullptr;
}

// Adds to the list without emptying it, so callers clear it first. A pending spell is listed
// alone, in place of the target's other spells.
void CGroupBar::ListSpellsOf(CSpellTarget* target) {
    if (!target) return;
    IMD* md = GetMD();
    if (CSpell* pending = md ? md->PendingSpellOf(target) : nullptr) {
        m_list->AddSpell(pending, true);
        return;
    }
    m_list->ShowSpellsOf(target);
}

bool CGroupBar::RefreshSpellsOf(CSpellTarget* target) {
    if (!target || target != CurrentTarget()) return false;
    ClearSpellList();
    ListSpellsOf(target);
    return true;
}

bool CGroupBar::AddSpellIfCurrent(CSpellTarget* target, CSpell* spell) {
    if (!target || target != CurrentTarget()) return false;
    m_list->AddSpell(spell, true);
    return true;
}

bool CGroupBar::RemoveSpellIfCurrent(CSpellTarget* target, CSpell* spell) {
    CSpellTarget* current = CurrentTarget();
    bool isCurrent = target && target == current;
    // With a creature selected, a spell on its group counts as current too.
    if (!isCurrent)
        if (auto* c = dynamic_cast<QVCreature*>(current))
            isCurrent = target && target == c->GetGroup();
    if (!isCurrent) return false;
    return m_list->RemoveSpell(spell) >= 0;
}

void CGroupBar::OnSpellListSelect() {
    IMD* md = GetMD();
    if (md) md->ShowSpellHelp(m_list->GetSelectedSpell());
    InvalidatePane();
    if (CWnd* wnd = CCreatureBar::GetWnd()) wnd->setFocus();
}

// Answers from m_groupHost, because m_controller is this same pane and asking it would call back
// here.
IMD* CGroupBar::GetMD() {
    return m_groupHost ? m_groupHost->GetMD() : nullptr;
}

ISideBar* CGroupBar::GetSideBar() {
    return m_groupHost ? m_groupHost->GetSideBar() : nullptr;
}

void CGroupBar::ClearSpellList() {
    m_list->ResetContent();
    m_list->update();
    if (CWnd* wnd = CCreatureBar::GetWnd()) wnd->update();
}

void CGroupBar::ShowTargetSpells(CSpellTarget* target) {
    ClearSpellList();
    ListSpellsOf(target);
}
