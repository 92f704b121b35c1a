/*
 * Draws and runs the game window's board for one strategic map. CGroupSpriteScreen keeps an
 * animated sprite for a group and steps its slides; CMageBoardScreen owns that together with the
 * board surface, the side panes, the window's controls and the dialogs. MakeBoardView builds the
 * drawn part and DropBoardView takes it down; in between, a set m_surface tells the methods that
 * there is a board to draw on, and a set m_dlg that it stands in a game window. Code that draws
 * opens an SScreenStateScope on the sprite screen's State() first, so that the shared drawing
 * functions work on this screen's state.
 */
#include "gamescreen/screen/mage_board_screen.h"

#include <QPushButton>
#include <utility>

#include "gamescreen/panes/minion_tile.h"
#include "gamescreen/panes/side_bar.h"
#include "gamescreen/panes/spell_button.h"
#include "gamescreen/panes/spell_list.h"
#include "gamescreen/panes/structure_pane.h"
#include "gamewindow/mage_dlg.h"
#include "gamewindow/mage_host.h"

#include <QPainter>
#include <QTimer>
#include <sstream>

#include "cards/ambervale_i/card_layer_support.h"
#include "chat/disp_reconn.h"
#include "foundation/logstream.h"
#include "foundation/ui/bitmap_button.h"
#include "foundation/ui/window_utils.h"
#include "foundation/ui/wnd.h"
#include "gamescreen/assets/interface_assets.h"
#include "gamescreen/board/animated_sprite.h"
#include "gamescreen/board/board_layout.h"
#include "gamescreen/board/board_stores.h"
#include "gamescreen/board/board_surface.h"
#include "gamescreen/board/phase_strip.h"
#include "gamescreen/board/screen_timers.h"
#include "gamescreen/board/sprite.h"
#include "gamescreen/screen/choose_minion_dialog.h"
#include "gamescreen/screen/disp_reconn_dlg.h"
#include "gamescreen/screen/mana_dialog.h"
#include "gamescreen/screen/mana_panel.h"
#include "gamescreen/screen/menu_dialog.h"
#include "gamescreen/screen/minion_help.h"
#include "gamescreen/screen/spell_help.h"
#include "gamewindow/mage_dlg.h"
#include "gamewindow/mage_host.h"
#include "graphics/chat_display.h"
#include "kernel/game/game_player.h"
#include "graphics/dib.h"
#include "graphics/dib_draw.h"
#include "graphics/media_caches.h"
#include "graphics/sound.h"
#include "graphics/tables/colour_tables.h"
#include "graphics/tables/font_table.h"
#include "graphics/tables/layout_table.h"
#include "graphics/tables/tables_startup.h"
#include "graphics/timer_text.h"
#include "graphics/tool_tip.h"
#include "interfaces/fw_kernel.h"
#include "interfaces/game_context.h"
#include "interfaces/player.h"
#include "interfaces/screen_facets.h"
#include "kernel/agents/game_messages.h"
#include "kernel/agents/victory_agent.h"
#include "interfaces/fw_ui.h"
#include "model/board_shape.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/group_move.h"
#include "model/recruit_factory.h"
#include "model/rules_players.h"
#include "model/square.h"
#include "model/square_array.h"
#include "platform/event_pump.h"
#include "platform/time_scale.h"
#include "spells/spell.h"
#include "spells/spell_links.h"

namespace {

// The card layers' art, from the interface pictures, while a drawn screen
// lives; the pictures belong to the image caches.
class CScreenCardArt : public CardLayers::ICardArtImages {
public:
    CDIB* ImageById(int id) override { return GetImageById(id); }
    CDIB* NationExtraImage(const std::string& file, int kind) override {
        return LoadImageOfKind(file, kind);
    }
};
// One instance serves however many screens are alive. Its address is also the mark by which the
// last screen's destructor recognises that its own source is still the installed one.
CScreenCardArt g_cardArt;
// Counts the living CMageBoardScreen objects. The step from 0 to 1 installs the art sources and
// the step from 1 to 0 puts the earlier ones back, so screens whose lives overlap do not undo each
// other.
int g_screensShowingArt = 0;
// What was installed before the first screen came. It belongs to whoever installed it; here it is
// just kept to be put back.
CardLayers::ICardArtImages* g_artBefore = nullptr;

// The players' pictures from the interface picture cache.
const SPlayerImageSource g_playerImages{
    [](int house, bool mask) { return HouseKeepImage(house, mask); },
    [](int colourIndex) { return GetImageById(209 + colourIndex); },
    [](int houseBit, int action, int direction) {
        return LoadNationStrip(houseBit, action, direction);
    }};
const SPlayerImageSource* g_playerImagesBefore = nullptr;

// The window's buttons, in the order their bitmap buttons are kept.
constexpr int kWindowButtons[] = {CMageDlg::MAGE_ENDTURN, CMageDlg::MAGE_CLOSETOWN,
                                  CMageDlg::MAGE_MENU, CMageDlg::MAGE_EXIT};

// A monster's own strip (its tile art, else its inspection card's), else
// the stand-in creature's.
CDIB* MonsterStrip(QVCreature* creature, int mode, int axis) {
    // The tile number is tried first, then the inspection card. A number of 0 or less means there
    // is no such art, and a strip that fails to load also passes on to the next candidate.
    for (int n : {creature->GetTileNumber(), creature->GetInspectionCard()})
        if (n > 0)
            if (CDIB* own = LoadStrip(MonsterImageStem(n), mode, axis, 2)) return own;
    return LoadCreatureStrip(60, mode, axis);
}

// Gives null both without a map and when the map's window is no CMageDlg, so callers need a single
// test before they open a dialog.
CMageDlg* GameOf(IStrategicMap* map) {
    return map ? dynamic_cast<CMageDlg*>(map->GetWnd()) : nullptr;
}

// Turns a board position into the one the local view shows. Without a kernel there is no view to
// turn by, and the position stays as it is.
CPoint ViewOf(CPoint canonical) {
    IFWKernel* kernel = GetKernel();
    return kernel ? kernel->ViewPosition(canonical) : canonical;
}

} // namespace

// The sprites go through DropSprites and not by plain member destruction, so that their going does
// not redraw the board around them.
CGroupSpriteScreen::~CGroupSpriteScreen() {
    DropSprites();
}

void CGroupSpriteScreen::DropSprites() {
    KUI::SScreenStateScope scope(&State());
    // Without a host the sprites go without redrawing the board.
    ISprite* host = KUI::SpriteHost();
    // The host is taken away just for the two clears and put back after them. A caller that wants
    // no host afterwards has to unset it once this has returned, as DropBoardView does.
    KUI::SetSpriteHost(nullptr);
    m_sprites.clear();
    m_traceOf.clear();
    KUI::SetSpriteHost(host);
}

// Counts the frames of a strip whose frames are one tile wide. Were a tile 60 wide, a picture 240
// wide would give 4, while one 250 wide gives 0 because it does not divide evenly. A missing
// picture gives 0 too.
int CGroupSpriteScreen::ArtFrameCount(int imageId) {
    CDIB* image = GetImageById(imageId);
    int w = image ? image->GetWidth() : 0;
    return w > 0 && w % KUI::TileSize().cx == 0 ? w / KUI::TileSize().cx : 0;
}

// The id is handed out even when there is no surface. No square timer runs then, but the caller
// still holds an id that it can pass to KillSquareTimer without harm, since that does nothing
// without a surface.
int CGroupSpriteScreen::StartSquareTimer(CSquare* square, int period) {
    KUI::SScreenStateScope scope(&State());
    int id = NextTimerId();
    if (BoardSurface* surface = State().surface) surface->AddSquareTimer(square, id, period);
    return id;
}

void CGroupSpriteScreen::PumpMessages() {
    // The caller asks again until its picture is done: a short wait for the
    // next event instead of a spin.
    qvplatform::WaitPumpingMs(5);
}

void CGroupSpriteScreen::KillSquareTimer(CSquare* square, int timerId) {
    KUI::SScreenStateScope scope(&State());
    if (BoardSurface* surface = State().surface) surface->RemoveSquareTimer(square, timerId);
}

std::unique_ptr<BSubscriber> CGroupSpriteScreen::MakeMinionSubscriber(QVCreature* creature,
                                                                      int mode) {
    return creature ? std::make_unique<CMinionSubscriber>(creature, mode != 0) : nullptr;
}

CRect CGroupSpriteScreen::CreaturePaneRect() {
    return KUI::GroupPaneRect();
}

CRect CGroupSpriteScreen::BoardAreaRect() {
    return KUI::BoardAreaRect();
}

// The two corner areas are tested first and everything else counts as the board, even a point
// beside it. Whether a square lies there is for SquareAtPoint to say.
int CGroupSpriteScreen::BoardPlaceAt(CPoint clientPoint) {
    KUI::SScreenStateScope scope(&State());
    if (KUI::HitCornerAreaA(clientPoint)) return kPlaceWhirlpool;
    if (KUI::HitCornerAreaB(clientPoint)) return kPlaceWorld;
    return kPlaceBoard;
}

// The rectangle is in global screen coordinates, not those of the game window. It is empty when
// the creature has no tile, or when the tile's button is not visible at the moment.
CRect CGroupSpriteScreen::CreatureButtonRect(QVCreature* creature) {
    auto* tile = creature ? dynamic_cast<CMinionSubscriber*>(creature->PeekSubscriber()) : nullptr;
    QWidget* button = tile ? tile->Button() : nullptr;
    if (!button || !button->isVisible()) return {};
    QPoint at = button->mapToGlobal(QPoint(0, 0));
    return CRect(CPoint(at.x(), at.y()), CSize(button->width(), button->height()));
}

// Works on the pane by way of the square the group stands on now. A group that has already left
// the square shown there releases nothing, so this has to come before the group moves.
void CGroupSpriteScreen::ReleaseGroup(CGroup* group) {
    CGroupBar* pane = m_owner.GroupBar();
    CSquare* square = group ? group->GetSquare() : nullptr;
    if (pane && square && pane->Square() == square) pane->ReleaseTiles(group);
}

CAnimatedSprite* CGroupSpriteScreen::SpriteOf(CGroup* group) const {
    auto it = m_sprites.find(group);
    return it == m_sprites.end() ? nullptr : it->second.get();
}

CDIB* CGroupSpriteScreen::GroupArt(CGroup* group, int mode, const std::string& fileName) {
    QVCreature* first = group ? group->GetFirstCreature() : nullptr;
    if (!first) return nullptr;
    // Narrows the facing to the two axes the strips are kept for: 1 stays 1 and whatever else
    // comes counts as 0.
    int axis = group->GetFacing().axis == 1 ? 1 : 0;
    if (!fileName.empty()) return LoadStrip(fileName, mode, axis, 3);
    if (first->IsMonster()) return MonsterStrip(first, mode, axis);
    // Neutral recruits show their own house; a player's show the player's.
    CPlayer* controller = group->GetController();
    IFWKernel* kernel = GetKernel();
    // A group counts as neutral without a controller or when its controller has player index 2.
    // Without a kernel the index can't be asked, and a group with a controller is then drawn as
    // that player's.
    bool neutral = !controller || (kernel && kernel->GetPlayerIndex(controller) == 2);
    int houseBit = neutral || !controller ? first->GetHouseBit() : controller->GetHouseBit();
    if (CDIB* nation = LoadNationStrip(houseBit, mode, axis)) return nation;
    return LoadCreatureStrip(60, mode, axis);
}

// Brings a group's sprite up to date, or makes it if the group has none yet. Bit 8 of the flags
// asks for new art; without it just the badges and the place are looked after. A group that stands
// on no placed square is left alone.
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
        // The place is compared once the job has finished. During a slide the sprite is rightly
        // between two squares, and moving it then would make it jump to the end.
        if (sprite->Job().IsFinished() && sprite->Sprite() && sprite->Sprite()->Position() != at)
            sprite->MoveTo(at);
        else
            sprite->Redraw();
        return;
    }
    // Made on the group's first update; it shows itself on its square.
    CDIB* art = group->GetArt(0);
    // A group without art gets no entry in the table, so the next update tries again.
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

// Puts the sprite on the square at once, without a job and without a trace, unlike SlideGroup.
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
    // The link from the group to its trace goes, but the trace itself stays in m_traces. Taking it
    // out would shift the ones behind it and make the indexes kept for other groups wrong.
    m_traceOf.erase(group);
    // Out of the table before it goes: its hiding redraws the squares around.
    std::unique_ptr<CAnimatedSprite> sprite = std::move(it->second);
    m_sprites.erase(it);
    sprite.reset();
}

// Starts a slide between two canonical board positions, which ViewOf turns to the local view
// before they become sprite points. If either end is NoPosition, no slide starts and no trace is
// recorded. A framed slide plays the walk, the other glides.
void CGroupSpriteScreen::SlideGroup(CGroup* group, CPoint from, CPoint to, bool framed) {
    KUI::SScreenStateScope scope(&State());
    CAnimatedSprite* sprite = SpriteOf(group);
    if (!sprite || from == NoPosition() || to == NoPosition()) return;
    CPoint a = SpritePointOnSquare(ViewOf(from));
    CPoint b = SpritePointOnSquare(ViewOf(to));
    // The rectangle is used as a pair of points: left and top are the start, right and bottom the
    // end. A move from (300, 200) to (240, 170) gives a width of -60, so it must not be
    // normalised, or the slide would lose its direction.
    CRect path(a.x, a.y, b.x, b.y);
    if (framed)
        sprite->StartWalk(path);
    else
        sprite->StartSlide(path, 6);
    ++m_slides;
    // The index is taken before the trace is added: with three traces stored it is 3, the place of
    // the fourth. A later slide of the same group points the entry at its own trace and leaves the
    // older one in the list.
    m_traceOf[group] = m_traces.size();
    m_traces.push_back({a, b, {}});
}

// Direction of the frames: -1 plays as -1 and other modes as 1. The last argument has no influence
// here.
void CGroupSpriteScreen::StartGroupAnimation(CGroup* group, int mode, bool) {
    KUI::SScreenStateScope scope(&State());
    if (CAnimatedSprite* sprite = SpriteOf(group)) sprite->StartFrames(mode == -1 ? -1 : 1);
}

bool CGroupSpriteScreen::IsGroupAnimating(CGroup* group) {
    CAnimatedSprite* sprite = SpriteOf(group);
    return sprite && !sprite->Job().IsFinished();
}

// The two colons choose the global function. Without them the call would find this class's own
// overload, which takes a loop flag and a pan.
void CGroupSpriteScreen::PlaySoundById(int soundId) {
    ::PlaySoundById(soundId, 0, 0);
}

// The answer doubles as a success flag: the sound's own id when it was started, 0 when there is no
// such sound or it did not play.
int CGroupSpriteScreen::PlaySoundById(int soundId, bool loop, int pan) {
    CDirectXSound* sound = GetSound(soundId, 0);
    if (!sound || !sound->PlayIfEnabled(loop ? sndkit::kPlayLooping : 0, pan)) return 0;
    return soundId;
}

// The two colons are needed here as well, or this method would call itself without end.
void CGroupSpriteScreen::StopSoundById(int soundId) {
    ::StopSoundById(soundId);
}

void CGroupSpriteScreen::CloseStructureBar(CRecruitFactory* structure) {
    m_owner.ForgetStructurePane(structure);
}

// Asks MadePaneOf, which does not create a pane, so a change on the square of a structure that was
// not opened costs nothing. The refresh is queued and not done on the spot, for the reason given
// in QueuePaneRefresh.
void CGroupSpriteScreen::RefreshStructureBar(CSquare* square) {
    CRecruitFactory* structure = square ? square->GetFactory() : nullptr;
    CStructurePane* pane = structure ? m_owner.MadePaneOf(structure) : nullptr;
    if (pane && pane->IsShown()) m_owner.QueuePaneRefresh(structure);
}

void CGroupSpriteScreen::ShowPlayerMessage(const std::string& text, int kind, int duration) {
    ShowAnonymousMessage(text.c_str(), kind, duration);
}

void CGroupSpriteScreen::ShowTargetEffect(CSpell* spell, CSpellTarget* target) {
    ::ShowTargetEffect(spell, target);
}

namespace {
// A creature's subscriber need not be a tile. The cast gives null for other kinds, and the callers
// treat that as having no tile on show.
CMinionSubscriber* TileOf(QVCreature* creature) {
    return creature ? dynamic_cast<CMinionSubscriber*>(creature->PeekSubscriber()) : nullptr;
}
} // namespace

// The bits of 0x21 are added to what the caller asks for: 4 goes out as 0x25, and 0 still goes out
// as 0x21.
void CGroupSpriteScreen::ShowCreatureEffect(QVCreature* creature, int effectBits) {
    if (IFWUI* ui = GetGameUI()) ui->AnimateCreature(creature, 1, effectBits | 0x21);
}

void CGroupSpriteScreen::RefreshCreatureTile(QVCreature* creature) {
    if (CMinionSubscriber* tile = TileOf(creature)) tile->Refresh();
}

// The counterpart of AnimateTile. It finds that method's timer by its name among the direct
// children of the tile's button. A timer that is not running means that no flash is on, and the
// tile's look is then left as it is.
void CGroupSpriteScreen::StopCreatureTimer(QVCreature* creature) {
    CMinionSubscriber* tile = TileOf(creature);
    CMinionButton* button = tile ? tile->Button() : nullptr;
    auto* timer =
        button ? button->findChild<QTimer*>("tileLook", Qt::FindDirectChildrenOnly) : nullptr;
    if (!timer || !timer->isActive()) return;
    // The flash ends now: the tile shows its own look again.
    timer->stop();
    // A stopped timer sends no timeout, and the restore connected to it would not come, so it is
    // called here by hand.
    tile->RestoreTileLook();
}

// Marks are kept by square together with the group they belong to. DropMoveMark therefore needs
// both to find the right one when several groups head for the same square.
void CGroupSpriteScreen::AddMoveMark(CSquare* square, CGroup* group) {
    if (!square) return;
    State().moveMarks.emplace(square, group);
    RedrawSquare(square, 0);
}

// Takes away one mark and redraws the square just when no other is left on it. If two groups mark
// a square, dropping the first changes nothing on screen and dropping the second clears it.
void CGroupSpriteScreen::DropMoveMark(CSquare* square, CGroup* group) {
    auto& marks = State().moveMarks;
    auto [first, last] = marks.equal_range(square);
    for (auto it = first; it != last; ++it)
        if (it->second == group) {
            // Erasing makes the iterator invalid, so the loop can't go on with it and the method
            // returns from within.
            marks.erase(it);
            if (!marks.count(square)) RedrawSquare(square, 0);
            return;
        }
}

void CGroupSpriteScreen::ClearMoveDisplay(CGroup* group) {
    if (!group) return;
    // The arrow stands on the square the move leaves (the group's own once
    // the move is gone).
    CGroupMove* move = group->PeekMove();
    CSquare* source = move && move->GetSource() ? move->GetSource() : group->GetSquare();
    if (source && source->GetArrowFlags()) {
        // The batch ends with this block, so it is closed before the group's pane is refreshed
        // below.
        SpriteDrawBatch batch;
        source->ClearArrows();
    }
    if (IFWUI* ui = GetGameUI()) ui->RefreshPaneOf(group);
}

// Notes where the opponent's Quorvel stands and redraws the centre square with those of its four
// neighbours that are parts of it. The position is stored first, so the redraws find the new
// value; it stays stored even if no square can be found for it.
void CGroupSpriteScreen::SetOpponentQuorvel(CPoint position) {
    State().opponentQuorvel = position;
    IFWKernel* kernel = GetKernel();
    CSquare* centre = kernel ? kernel->SquareAt(position, false) : nullptr;
    if (!centre) return;
    SpriteDrawBatch batch;
    RedrawSquare(centre, 0);
    for (int direction : {1, 2, 3, 4})
        if (CSquare* part = centre->Neighbour(direction); part && part->IsQuorvelPart())
            RedrawSquare(part, 0);
}

bool CGroupSpriteScreen::IsAnyAnimating() const {
    for (const auto& [group, sprite] : m_sprites)
        if (!sprite->Job().IsFinished()) return true;
    return false;
}

// Takes every unfinished job one step further and tells whether one of them still has steps to go.
// This is the one place where jobs advance, so the slides stand still when nobody calls it.
bool CGroupSpriteScreen::StepJobs() {
    KUI::SScreenStateScope scope(&State());
    bool running = false;
    SpriteDrawBatch batch;
    for (auto& [group, sprite] : m_sprites)
        if (!sprite->Job().IsFinished()) {
            // Read before the step, since the step may finish the job. A job that just plays
            // frames has a null path and adds nothing to a trace.
            bool sliding = !sprite->Job().path.IsRectNull();
            sprite->Job().Step();
            ++m_steps;
            auto trace = m_traceOf.find(group);
            if (sliding && sprite->Sprite() && trace != m_traceOf.end())
                m_traces[trace->second].steps.push_back(sprite->Sprite()->Position());
            // Asked again after the step: if the last open job has just taken its final step, the
            // answer is false and the caller need not come back.
            running = running || !sprite->Job().IsFinished();
        }
    return running;
}

// The first screen installs the interface pictures for the card layers and the players, and
// remembers what was there. Later screens merely raise the count.
CMageBoardScreen::CMageBoardScreen() : m_groups(*this) {
    if (g_screensShowingArt++ == 0) {
        g_artBefore = CardLayers::CardArtImages();
        CardLayers::SetCardArtImages(&g_cardArt);
        // Setting the source returns the one before it, so no separate query is needed.
        g_playerImagesBefore = SetPlayerImageSource(&g_playerImages);
    }
}

// The dialogs go before the board view, and the shared art sources last, once the panes and
// sprites that draw with them are gone.
CMageBoardScreen::~CMageBoardScreen() {
    // The pointer is null if the menu has already been destroyed, and deleting null does nothing.
    delete m_menuDialog.data();
    DropReconnectDialog();
    DropBoardView();
    // The last screen puts the earlier sources back, if its own are still in place. For the card
    // art this can be asked beforehand. For the players' pictures it is the return value of the
    // swap that tells, and a source of someone else's is put straight back.
    if (--g_screensShowingArt == 0) {
        if (CardLayers::CardArtImages() == &g_cardArt) CardLayers::SetCardArtImages(g_artBefore);
        // A source installed since stays.
        if (const SPlayerImageSource* now = SetPlayerImageSource(g_playerImagesBefore);
            now != &g_playerImages)
            SetPlayerImageSource(now);
    }
}

// The side bar host takes effect at once, but the sprite host is just kept: MakeBoardView is what
// hands it to the drawing code. It therefore has to be given before the board view is made.
void CMageBoardScreen::ResetRegistrations(ISideBar* sideBar, ISprite* sprite) {
    m_spriteHost = sprite;
    SetCurrentSideBarHost(sideBar);
}

void CMageBoardScreen::DropRegistrations() {
    SetCurrentSideBarHost(nullptr);
    // The board is cleared next, while its squares can no longer reach this
    // screen: none of them may stay listed for a timer.
    if (m_surface) m_surface->ForgetSquareTimers();
    // The marks name squares and groups of the board that goes.
    m_groups.State().moveMarks.clear();
}

// Builds the drawn board for a map. The surface comes first because the sprite screen is given its
// two bitmaps, and the sprite host is set after that. A window that is no CMageDlg still gets a
// board, but neither panes nor controls.
void CMageBoardScreen::MakeBoardView(IStrategicMap* map) {
    m_phase = -1;
    KUI::SScreenStateScope scope(&m_groups.State());
    m_map = map;
    m_surface = std::make_unique<BoardSurface>(map);
    m_groups.Install();
    m_groups.SetBoardBitmaps(m_surface->GetBitmap(), m_surface->GetBackground(),
                             map ? map->GetWnd() : nullptr);
    KUI::SetSpriteHost(m_spriteHost);
    KUI::SetCurrentPane(nullptr);
    // The whole board is drawn by the next Paint, not here, as the game behind the map may not be
    // set up yet.
    m_painted = false;
    // The game window keeps a fixed group pane with its spell list.
    m_dlg = dynamic_cast<CMageDlg*>(map ? map->GetWnd() : nullptr);
    if (CMageDlg* dlg = m_dlg) {
        m_groupPane = std::make_unique<CGroupBar>(&dlg->GroupBarHost(), KUI::GroupPaneRect(), 0);
        m_groupPane->BindSpellList(dlg);
        // This setting is shared and not a member of the screen. DropBoardView takes it back under
        // the same condition, a set m_dlg.
        SetSpellSubscriberMaker(&MakeSpellTileSubscriber);
        PlaceControls();
    }
}

// A negative slot refreshes the spell's tile where it is; 0 and up put the spell into that slot of
// the hand.
void CMageBoardScreen::ShowHandTile(CSpell* spell, int slot, ISpellSubscriber* host) {
    if (!m_dlg) return;
    if (slot < 0)
        RefreshSpellInHand(spell, host);
    else
        PutSpellInHand(spell, slot, host);
}

// The buttons and kWindowButtons run in parallel: entry i of one belongs to entry i of the other,
// so a change of order or length has to be made in both. Gives null for an id outside the list and
// for a button not taken over yet.
CBitmapButton* CMageBoardScreen::BitmapButton(int id) const {
    for (std::size_t i = 0; i < m_buttons.size(); ++i)
        if (kWindowButtons[i] == id) return m_buttons[i].get();
    return nullptr;
}

// Takes over the window's buttons and makes the chat, the clocks, the turn counter and the tip.
// The layout tables are registered first because the controls get their places from them.
void CMageBoardScreen::PlaceControls() {
    RegisterGameScreenTables();
    CMageDlg* dlg = m_dlg;
    // The window's buttons become bitmap buttons named by their captions,
    // on their layout rectangles; a button already taken over only moves.
    for (std::size_t i = 0; i < m_buttons.size(); ++i) {
        const int id = kWindowButtons[i];
        QPushButton* button = dlg->Button(id);
        if (!button) continue;
        std::unique_ptr<CBitmapButton>& bitmap = m_buttons[i];
        // The bitmap buttons outlive DropControls, so a second board view in the same window finds
        // them here. The window pointer is compared too, since a new window brings new buttons
        // that have to be taken over afresh.
        if (bitmap && bitmap->GetWindow() == button) {
            MoveControlToLayout(button, id, 0);
            continue;
        }
        bitmap = std::make_unique<CBitmapButton>();
        SubclassBitmapButton(*bitmap, id, dlg);
    }
    // The chat display and its edit line.
    m_chatDisplay = std::make_unique<CChatDisplay>();
    // The number 264 is passed here and again to the layout call, so the two must be changed
    // together. The edit line does the same with 167.
    m_chatDisplay->Create(dlg, 264);
    m_chatDisplay->Init(10, false, GetUIColourByIndex(0));
    MoveControlToLayout(m_chatDisplay.get(), 264, 0);
    m_chatDisplay->show();
    m_chatEdit = std::make_unique<CChatEdit>(&dlg->ChatEditFacet());
    m_chatEdit->setParent(dlg);
    KZUI::SetControlId(m_chatEdit.get(), 167);
    // The colour may have been chosen before the edit line existed or in an earlier view. It was
    // remembered then and is applied now.
    SetChatEditColour(m_chatEditColour);
    MoveControlToLayout(m_chatEdit.get(), 167, 0);
    m_chatEdit->show();
    // The clocks and the turn counter stay hidden until the game sets them up.
    m_clocks = std::make_unique<TwoClockTexts>(&dlg->ClockFacet());
    // Side 0 is the other player's clock and -1 the local one's, throughout the clock methods.
    for (int side : {0, -1}) {
        CClockText* text = m_clocks->ClockFor(side);
        int id = side == 0 ? CMageDlg::kRemoteClockId : CMageDlg::kLocalClockId;
        // Made with an empty rectangle; its real place comes from the layout call two steps on.
        text->Create(dlg, CRect(), id, false);
        text->setObjectName(side == 0 ? "OtherClock" : "LocalClock");
        MoveControlToLayout(text, id, 0);
    }
    m_turnText = std::make_unique<CColorText>();
    m_turnText->Create(dlg, CRect(), CMageDlg::kTurnCounterId, false);
    MoveControlToLayout(m_turnText.get(), CMageDlg::kTurnCounterId, 0);
    m_tip = std::make_unique<CToolTipWnd>();
    m_tip->Create(dlg, nullptr);
    m_tip->Hide();
}

// Takes down what PlaceControls made, in reverse order, but leaves the bitmap buttons. The edit
// line is a child of the game window and yet owned here, so this has to run while the window still
// stands, or Qt would delete it a second time.
void CMageBoardScreen::DropControls() {
    m_tip.reset();
    m_turnText.reset();
    m_clocks.reset();
    m_chatEdit.reset();
    m_chatDisplay.reset();
}

// A colour of -7 shows interface colour 7, 0 shows entry 2, 1 shows entry 3, and 2 or more is
// white. Interface colour 0 can't be asked for this way, because 0 already has its own meaning.
void CMageBoardScreen::AddChatLine(const std::string& sender, const std::string& text, int colour) {
    if (!m_chatDisplay) return;
    // Red and blue are the chat colours of the interface table; neutral
    // lines are white, and a negative index names an interface colour.
    COLORREF shown = colour < 0    ? GetUIColourByIndex(-colour)
                     : colour == 0 ? GetUIColourByIndex(2)
                     : colour == 1 ? GetUIColourByIndex(3)
                                   : RGB(255, 255, 255);
    m_chatDisplay->AppendLine(sender, text, shown);
}

void CMageBoardScreen::ClearChat() {
    if (m_chatDisplay) m_chatDisplay->clear();
}

// Remembered even while there is no edit line, so that PlaceControls can apply it. The background
// colour is passed through unchanged.
void CMageBoardScreen::SetChatEditColour(int entry) {
    m_chatEditColour = entry;
    if (m_chatEdit) m_chatEdit->SetColors(m_chatEdit->BackColor(), GetUIColourByIndex(entry));
}

// Reading empties the line, so a second call gives an empty string until the player types again.
std::string CMageBoardScreen::TakeChatEditLine() {
    if (!m_chatEdit) return {};
    std::string line = m_chatEdit->text().toStdString();
    m_chatEdit->clear();
    return line;
}

namespace {
// The clock texts' window timer: the game window they stand in ticks both.
void ClockTimerProc(QWidget* window, std::uintptr_t id) {
    // The climb begins at the window the timer belongs to and ends at the first game window above
    // it. A window outside a game ticks nothing.
    for (QWidget* w = window; w; w = w->parentWidget())
        if (auto* game = dynamic_cast<CMageDlg*>(w)) {
            // Either text's timer ticks both: while both run, the local
            // one's alone does, so that neither counts twice a period.
            auto* screen = dynamic_cast<CMageBoardScreen*>(&game->Screen());
            TwoClockTexts* clocks = screen ? screen->Clocks() : nullptr;
            if (clocks && window == clocks->ClockFor(0) && clocks->IsRunning(-1)) return;
            // The tick reaches into the game, so it runs with that window's own context in force.
            SGameSentry scope(game->Context());
            game->UI().TickClocks(static_cast<int>(id));
            return;
        }
}
} // namespace

// Sets up both clocks in a needed order: the font, the names and the timer, then the challenge's
// clock if there is one, and the texts are shown last. An empty challenge clock is no error; the
// clocks then run without one attached.
void CMageBoardScreen::SetUpClocks(const std::string& localName, const std::string& otherName,
                                   bool live, bool red, const std::string& challengeClock) {
    if (!m_clocks) return;
    m_clocks->SetFont(GetFontById(27));
    // The other player's name goes in first here, the reverse of the order in which this method
    // takes the two.
    m_clocks->Init(&ClockTimerProc, live, red, otherName, localName);
    if (!challengeClock.empty()) {
        std::istringstream in(challengeClock);
        // The clock's text is read by the rules of the classic locale, so the player's own number
        // format can't change what it means.
        in.imbue(std::locale::classic());
        KZ::ClockPtr clock;
        KZ::ReadClock(in, clock);
        // A text that can't be read leaves the pointer empty. That is logged, and the game goes on
        // with plain clocks.
        if (clock)
            m_clocks->AttachClock(*clock);
        else
            Log(2) << "CMBS::SUC(): no clock in \"" << challengeClock << "\"" << std::endl;
    }
    for (int side : {0, -1}) m_clocks->ClockFor(side)->show();
}

// Just the states "L" and "M" have an effect; another text is passed over in silence.
void CMageBoardScreen::SetClockState(int clock, const std::string& state) {
    if (!m_clocks) return;
    if (state == "L")
        m_clocks->Excite(clock);
    else if (state == "M")
        m_clocks->Mark(clock);
}

void CMageBoardScreen::ShowClockTime(int clock, int time) {
    if (m_clocks) m_clocks->Sync(clock, time);
}

// Without clocks the answer is 0, the same as for a clock that shows no time.
int CMageBoardScreen::ClockTime(int clock) const {
    return m_clocks ? m_clocks->GetShown(clock) : 0;
}

// The first timing operation starts the side's clock, the second stops it.
void CMageBoardScreen::ClockTiming(int clock, int which, int value) {
    // An operation other than 1 or 2 changes nothing.
    if (!m_clocks) return;
    if (which == 1)
        m_clocks->StartClock(clock, static_cast<std::uintptr_t>(value));
    else if (which == 2)
        m_clocks->StopClock(clock, static_cast<std::uintptr_t>(value));
}

bool CMageBoardScreen::IsClockBound(int clock) const {
    CClockText* text = m_clocks ? m_clocks->ClockFor(clock) : nullptr;
    return text && text->Clock() != nullptr;
}

// The game's first phase: a clock that runs for the whole game starts.
void CMageBoardScreen::StartLocalClock(int period) {
    if (m_clocks) m_clocks->Begin(-1, static_cast<std::uintptr_t>(period));
}

void CMageBoardScreen::SetClockValue(int value) {
    if (m_clocks) m_clocks->Tick(static_cast<std::uintptr_t>(value));
}

void CMageBoardScreen::ShowTurn(int turn) {
    if (!m_turnText) return;
    // Being hidden serves as the sign that the counter has not been set up, as PlaceControls
    // leaves it. After that, calls just change the number.
    if (m_turnText->isHidden())
        SetUpTurnCounter(m_turnText.get(), turn);
    else
        SetTurnText(m_turnText.get(), turn);
}

// Shows a tip near a point given in global screen coordinates, kept within the play area. An empty
// text or a point outside that area hides it.
void CMageBoardScreen::ShowTip(const std::string& text, CPoint screenPoint) {
    if (!m_tip || !m_dlg) return;
    // The tip stays inside the play area.
    QPoint p = m_dlg->mapFromGlobal(QPoint(screenPoint.x, screenPoint.y));
    const CRect area = KUI::PlayAreaRect();
    if (text.empty() || !area.PtInRect(CPoint(p.x(), p.y()))) {
        m_tip->Hide();
        return;
    }
    // A tip with the same text stays where it is, so it does not jump after the mouse while that
    // moves within one thing.
    if (m_tip->isVisible() && m_tip->Text() == text) return;
    m_tip->Hide();
    m_tip->SetText(text);
    // The size can be asked once the text is set. With the area's right edge at 800 and a tip 120
    // wide, x is held to 679 or less: one pixel further and 120 wide, the tip then ends at 800.
    CSize size = m_tip->TipSize();
    // The tip draws one pixel right of and below its point.
    int x = std::min(p.x(), static_cast<int>(area.right - size.cx - 1));
    int y = std::min(p.y(), static_cast<int>(area.bottom - size.cy - 1));
    // The left and top edges are applied last and so win: a tip larger than the area begins at its
    // corner and runs over on the far side.
    m_tip->Show(CPoint(std::max<int>(x, area.left), std::max<int>(y, area.top)));
}

// The rectangle is written just when a text is found, and it may be null for a caller who does not
// want it. With it the caller can tell when the mouse leaves the cell.
std::string CMageBoardScreen::HoverTextAt(CPoint windowPoint, CRect* area) {
    if (!m_surface) return {};
    // The turn-phase strip's cells say which phase each one shows.
    const PhaseStrip& strip = m_surface->Strip();
    const int cell = strip.CellAt(windowPoint);
    if (cell < 0) return {};
    if (area) *area = strip.CellWindowRect(cell);
    return PhaseTipText(cell);
}

// Gives a creature's tile another look for a short while. False means that this screen had nothing
// to animate: the key is not that of the group pane or the battle pane, or the creature has no
// tile.
bool CMageBoardScreen::AnimateTile(CSpellTarget* key, QVCreature* creature, int flag, int look) {
    if (!key || (key != m_groupKey && key != m_battleKey)) return false;
    auto* tile = creature ? dynamic_cast<CMinionSubscriber*>(creature->PeekSubscriber()) : nullptr;
    CMinionButton* button = tile ? tile->Button() : nullptr;
    if (!button) return false;
    // The timer lives on the tile's button, so it goes with the tile.
    auto* timer = button->findChild<QTimer*>("tileLook", Qt::FindDirectChildrenOnly);
    // A look of -1 ends the waiting without restoring the tile, so the look it has stays.
    // StopCreatureTimer stops the same timer but does restore it.
    if (look == -1) {
        if (timer) timer->stop();
        return true;
    }
    tile->Update(nullptr, flag, look, tile->Position());
    if (!timer) {
        timer = new QTimer(button);
        timer->setObjectName("tileLook");
        timer->setSingleShot(true);
        // The button is the context of the connection, so the call is gone once the button is, and
        // the tile captured here is not reached after that.
        QObject::connect(timer, &QTimer::timeout, button, [tile] { tile->RestoreTileLook(); });
    }
    // Starting a timer that is running begins its time anew. A second flash 150 ms after the
    // first, at unscaled time, ends at 350 ms and not at 200.
    timer->start(qvplatform::ScaledMs(200));
    return true;
}

// Takes down what MakeBoardView made, users before the things they use: panes, controls, drag and
// sprites, and then the surface they drew on. It can be called without a board, and then finds
// little to do.
void CMageBoardScreen::DropBoardView() {
    // The open pane is a plain pointer into one of the owners below, so it is hidden and forgotten
    // before they are emptied.
    if (m_openPane) ClosePane(m_openPane);
    m_battlePane.reset();
    // A refresh still waiting in the event queue then finds an empty set and touches no pane.
    m_panesToRefresh.clear();
    m_structurePanes.clear();
    m_groupPane.reset();
    if (m_dlg) SetSpellSubscriberMaker(nullptr);
    DropControls();
    m_dlg = nullptr;
    if (m_surface) {
        {
            KUI::SScreenStateScope scope(&m_groups.State());
            // A drag holds on to squares and to the mouse; both are let go while the surface is
            // still there.
            m_drag.Reset();
            SetMouseCapture(nullptr);
        }
        // The sprites draw into the surface's bitmaps, so they go first.
        m_groups.DropSprites();
        KUI::SScreenStateScope scope(&m_groups.State());
        // DropSprites has put the host back at its end, so it is unset here, after that call.
        KUI::SetSpriteHost(nullptr);
        m_surface.reset();
        m_groups.Uninstall();
    }
    m_selection = nullptr;
}

void CMageBoardScreen::SetPhase(int phase) {
    m_phase = phase;
    KUI::SScreenStateScope scope(&m_groups.State());
    if (m_surface) m_surface->SetPhase(phase);
}

bool CMageBoardScreen::IsAnimating() const {
    return m_groups.IsAnyAnimating();
}

void CMageBoardScreen::StepAnimation() {
    m_groups.StepJobs();
}

// Turns a window point into the square seen there. The point is checked against the visible board
// before it is converted, so a click beside the board gives null and not the nearest square.
CSquare* CMageBoardScreen::SquareAtPoint(CPoint windowPoint) {
    IFWKernel* kernel = GetKernel();
    if (!kernel || !m_surface) return nullptr;
    KUI::SScreenStateScope scope(&m_groups.State());
    if (!KUI::VisibleBoardRect().PtInRect(windowPoint)) return nullptr;
    return SquareAtScreenPosition(kernel->GetBoard(), KUI::WindowToSquare(windowPoint));
}

// The reverse of SquareAtPoint: the middle of the square's diamond in window coordinates. A square
// that is not on the board gets the default point of the help zoom, so something can still be
// opened from it.
CPoint CMageBoardScreen::ScreenPointOf(const CSquare* square) {
    if (!square || !square->IsPlaced()) return KUI::HelpZoomDefaultPoint();
    KUI::SScreenStateScope scope(&m_groups.State());
    return KUI::DiamondCentre(KUI::SquareToWindow(ScreenPositionOf(square)));
}

// What is selected need not be a square. It is remembered as it is, but the surface then gets
// null, so no square stays selected on the board.
void CMageBoardScreen::SetSelection(CSpellTarget* object) {
    m_selection = object;
    KUI::SScreenStateScope scope(&m_groups.State());
    if (m_surface) m_surface->Select(dynamic_cast<CSquare*>(object), 2);
}

void CMageBoardScreen::ClearSelection() {
    m_selection = nullptr;
    KUI::SScreenStateScope scope(&m_groups.State());
    if (m_surface) m_surface->Select(nullptr, 0);
}

void CMageBoardScreen::UpdateEdgeMarkers(bool localHasEdge, bool viewTurned) {
    KUI::SScreenStateScope scope(&m_groups.State());
    IFWKernel* kernel = GetKernel();
    ShowTurnIndicator(localHasEdge, kernel && kernel->GetView() == 0);
}

// The drag code asks this host and does not hold parts of the screen. The answers are looked up at
// the time of asking, so after the board view has gone they are a null surface and null squares.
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
    if (!m_surface) return;
    // A press selects what is under it, then may start a drag.
    KUI::SScreenStateScope scope(&m_groups.State());
    m_selection = square;
    m_surface->ClickAt(point, square);
    m_drag.Begin(m_dragHost, point, square);
}

void CMageBoardScreen::DragFollow(CPoint point, CPlayer* local) {
    if (!m_surface) return;
    KUI::SScreenStateScope scope(&m_groups.State());
    m_drag.Move(m_dragHost, point, local);
}

int CMageBoardScreen::DragEnd(CSquare* square, int flags) {
    if (!m_surface) return 0;
    KUI::SScreenStateScope scope(&m_groups.State());
    return m_drag.End(m_dragHost, square, flags);
}

void CMageBoardScreen::DragDoubleClick(CSquare* square, CPlayer* local) {
    if (!m_surface) return;
    KUI::SScreenStateScope scope(&m_groups.State());
    m_drag.Select(m_dragHost, square, local);
}

// Unlike the other drag steps this needs no surface, so a drag can be broken off at a time when
// the board is being changed. The mouse is released as well, since the drag may have captured it.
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

// Draws the whole board into the surface's bitmap. Paint calls it when the bitmap is out of date,
// and so do the pane methods that save or restore a part of it.
void CMageBoardScreen::RepaintBoard() {
    KUI::SScreenStateScope scope(&m_groups.State());
    IFWKernel* kernel = GetKernel();
    if (!m_surface || !kernel || !kernel->GetBoard()) return;
    m_surface->SetPhase(-1);
    {
        SpriteDrawBatch batch;
        for (CSquare* s : BoardSquares(kernel->GetBoard())) {
            QueueSquareRepaint(s);
            // The update also makes a sprite that does not exist yet. This is how groups that were
            // on the board before the view was made get theirs.
            if (s->HasGroup())
                for (CGroup* g : s->GetGroups()) m_groups.UpdateGroupSprite(g, 0);
            QueueSpritesOverObject(s);
        }
    }
    // Back to front, the squares beside a Quorvel's parts come after them,
    // and their pictures do not hold it: they cut through its side towers
    // and its base. The squares whose pictures hold it go on top.
    kernel->GetBoard()->RedrawQuorvels();
    // The edge squares' pictures put the frame's corners over the phase
    // strip; every change of phase draws the strip over them again.
    m_surface->SetPhase(-1);
    // The mana panel lies in the same bitmap and has just been drawn over, so it is put back from
    // the counts last given.
    if (!m_manaCounts.empty())
        ::DrawManaPanel(m_surface->GetBitmap(), KUI::ManaPanelRect().TopLeft(), m_manaCounts,
                        m_manaScale);
    // Set at the very end. If there was no kernel or no board, the method has returned earlier and
    // the next Paint tries again.
    m_painted = true;
}

// The counts are kept even without a surface, so RepaintBoard can draw the panel later. With one,
// the window is asked to update just the rectangle that was really drawn.
void CMageBoardScreen::DrawManaPanel(const std::vector<int>& counts, int scale) {
    m_manaCounts = counts;
    m_manaScale = scale;
    if (!m_surface) return;
    CRect drawn = ::DrawManaPanel(m_surface->GetBitmap(), KUI::ManaPanelRect().TopLeft(), counts,
                                  scale);
    if (m_dlg && !drawn.IsRectEmpty())
        m_dlg->update(drawn.left, drawn.top, drawn.Width(), drawn.Height());
}

// Marks the bitmap as out of date and leaves the work to Paint, so several such calls before one
// paint cost a single drawing.
void CMageBoardScreen::DrawBoardWholeOnNextPaint() {
    if (!m_surface) return;
    m_painted = false;
    if (m_dlg) m_dlg->update();
}

// The layers go from back to front: the board with the overlay, the fixed group pane, then the
// open pane, which may cover both.
void CMageBoardScreen::Paint(QPainter& painter) {
    if (!m_surface) return;
    if (!m_painted) RepaintBoard();
    KUI::SScreenStateScope scope(&m_groups.State());
    m_surface->Paint(painter, m_overlay);
    if (m_groupPane) m_groupPane->Paint(painter);
    if (m_openPane) m_openPane->Paint(painter);
}

// Makes the structure's pane on the first request and hands out the same one afterwards, until
// ForgetStructurePane or DropBoardView destroys it. Callers get a borrowed pointer.
CSideBar* CMageBoardScreen::PaneOfStructure(CRecruitFactory* structure) {
    if (!structure || !m_dlg) return nullptr;
    // The reference is to the slot in the table, which the lookup makes if it is missing, so
    // filling it below stores the pane.
    auto& pane = m_structurePanes[structure];
    if (!pane)
        pane = std::make_unique<CStructurePane>(&m_dlg->SideBarFacet(), structure, &m_dlg->MD());
    return pane.get();
}

void CMageBoardScreen::QueuePaneRefresh(CRecruitFactory* structure) {
    if (!m_dlg) return;
    // The change may come from inside a handler of one of the pane's novice
    // buttons, which the refresh makes anew: it runs once that is done.
    const bool queued = !m_panesToRefresh.empty();
    m_panesToRefresh.insert(structure);
    if (queued) return;
    // One timer serves a whole batch: a set that is not empty means that one is already waiting,
    // and a structure added twice is refreshed once. The window is the timer's context, so nothing
    // is called once the window is gone.
    QTimer::singleShot(0, m_dlg, [this] {
        std::set<CRecruitFactory*> due;
        // The set is emptied before the work. A change that a refresh itself causes then goes into
        // a fresh set with a new timer and does not alter the one being walked through.
        due.swap(m_panesToRefresh);
        KUI::SScreenStateScope scope(&m_groups.State());
        for (CRecruitFactory* structure : due)
            if (CStructurePane* pane = MadePaneOf(structure); m_dlg && pane && pane->IsShown()) {
                SGameSentry game(m_dlg->Context());
                pane->Refresh();
            }
    });
}

// Searches without making an entry, unlike PaneOfStructure, so it can also be used to ask whether
// a pane was made.
CStructurePane* CMageBoardScreen::MadePaneOf(CRecruitFactory* structure) const {
    auto it = m_structurePanes.find(structure);
    return it == m_structurePanes.end() ? nullptr : it->second.get();
}

void CMageBoardScreen::ForgetStructurePane(CRecruitFactory* structure) {
    auto it = m_structurePanes.find(structure);
    if (it == m_structurePanes.end()) return;
    CSideBar* pane = it->second.get();
    // If the window holds this pane as its right bar, the closing goes through the window so that
    // it forgets the pointer too. Otherwise closing it here is enough. The table entry goes last,
    // as that destroys the pane.
    if (m_dlg && m_dlg->RightBar() == pane)
        m_dlg->ClosePane(pane);
    else if (m_openPane == pane)
        ClosePane(pane);
    m_structurePanes.erase(it);
}

// There is one open pane at a time: another one is hidden before the new pane takes its place. The
// point is a window point, and the pane is told the square position under it.
void CMageBoardScreen::OpenPane(CSideBar* pane, CPoint point) {
    if (!pane || !m_surface) return;
    KUI::SScreenStateScope scope(&m_groups.State());
    if (m_openPane && m_openPane != pane) m_openPane->Hide();
    m_openPane = pane;
    pane->Show(KUI::WindowToSquare(point));
    if (m_dlg) m_dlg->update();
}

void CMageBoardScreen::ClosePane(CSideBar* pane) {
    if (!pane || pane != m_openPane) return;
    KUI::SScreenStateScope scope(&m_groups.State());
    // Forgotten before it is hidden, so whatever the hiding calls finds no open pane. A pane that
    // is not the open one has been turned away above.
    m_openPane = nullptr;
    pane->Hide();
    if (m_dlg) m_dlg->update();
}

bool CMageBoardScreen::PaneContains(CSideBar* pane, CPoint windowPoint) const {
    if (!m_surface) return false;
    return pane && pane == m_openPane && pane->GetRect().PtInRect(windowPoint);
}

CRect CMageBoardScreen::PaneRect(CSideBar* pane) const {
    // Without the board surface no pane is shown.
    if (!m_surface || !pane) return CRect{};
    return pane->GetRect();
}

// The key is kept even without a pane, because AnimateTile compares against it. A square is shown
// and null clears the pane; a key of another kind changes nothing in the picture.
void CMageBoardScreen::SetGroupBarKey(CSpellTarget* key) {
    m_groupKey = key;
    if (!m_groupPane) return;
    KUI::SScreenStateScope scope(&m_groups.State());
    if (auto* square = dynamic_cast<CSquare*>(key))
        m_groupPane->ShowSquare(square);
    else if (!key)
        m_groupPane->ClearSquare(nullptr);
}

// Pages 8 and 9 show the whirlpool's and the world's spells in the group pane.
void CMageBoardScreen::SetGroupBarValue(int value) {
    if (!m_groupPane || (value != 8 && value != 9)) return;
    KUI::SScreenStateScope scope(&m_groups.State());
    if (m_groupPane->Square()) m_groupPane->ClearSquare(nullptr);
    m_groupPane->ShowSpecial(value);
}

void CMageBoardScreen::RefreshTerrainBar(int kind) {
    if (m_groupPane && m_groupPane->Terrain() == kind) m_groupPane->ReloadTerrain();
}

// Opens the pane for a battle. The flag and the key are set first, so that without a drawn board
// the battle bar still counts as open, which is what IsBattleBarReady goes by in that case.
bool CMageBoardScreen::OpenBattleBar(IGroupBar* host, CSpellTarget* key, CPoint point) {
    m_battleBarOpen = true;
    m_battleKey = key;
    if (!m_surface || !m_dlg || !host) return true;
    KUI::SScreenStateScope scope(&m_groups.State());
    // A pane left from the battle before goes first, or the open pane could point to one that is
    // destroyed by the assignment below.
    DropBattleBarPane();
    m_battlePane = std::make_unique<CGroupBar>(host, KUI::BattlePaneRect(), 1);
    if (auto* square = dynamic_cast<CSquare*>(key)) m_battlePane->ShowSquare(square);
    OpenPane(m_battlePane.get(), point);
    // Its spell list stands in the pane, as the group pane's does.
    m_battlePane->BindSpellList(m_dlg);
    return true;
}

// Hides the battle pane but keeps it, its key and the open flag. DropBattleBar is the one that
// ends them.
void CMageBoardScreen::CloseBattleBar() {
    if (!m_battlePane) return;
    m_battlePane->SpellList()->hide();
    ClosePane(m_battlePane.get());
}

void CMageBoardScreen::DropBattleBarPane() {
    if (!m_battlePane) return;
    KUI::SScreenStateScope scope(&m_groups.State());
    // The pane is closed before it is destroyed, otherwise m_openPane would be left pointing to
    // it.
    if (m_openPane == m_battlePane.get()) ClosePane(m_battlePane.get());
    m_battlePane.reset();
}

void CMageBoardScreen::DropBattleBar() {
    m_battleBarOpen = false;
    m_battleKey = nullptr;
    DropBattleBarPane();
}

// Without a surface the flag alone decides. With one, the pane must really exist and be on show,
// so the answer can be false although the bar was opened.
bool CMageBoardScreen::IsBattleBarReady() const {
    if (!m_surface) return m_battleBarOpen;
    return HasBattleBar() && m_battlePane && m_battlePane->IsShown();
}

CRect CMageBoardScreen::BattleBarRect() const {
    if (!m_battlePane) return {};
    return m_battlePane->GetRect();
}

void CMageBoardScreen::ClearBattleBar() {
    m_battleKey = nullptr;
    if (!m_battlePane) return;
    KUI::SScreenStateScope scope(&m_groups.State());
    m_battlePane->ClearSquare(nullptr);
}

void CMageBoardScreen::ClearGroupBar() {
    m_groupKey = nullptr;
    if (!m_groupPane) return;
    m_groupPane->ClearSquare(nullptr);
    // A game set up anew (the next lesson) shows no square yet: the pane's
    // plain picture, not the terrain of a square of the game before.
    KUI::SScreenStateScope scope(&m_groups.State());
    if (m_groupPane->SetTerrain(-1) && m_dlg) m_dlg->update();
}

void CMageBoardScreen::RefreshGroupBar() {
    if (!m_groupPane) return;
    KUI::SScreenStateScope scope(&m_groups.State());
    m_groupPane->LayoutAll();
}

CDIB* CMageBoardScreen::BoardBitmap() {
    return m_surface ? m_surface->GetBitmap() : nullptr;
}

// Tells how much of a picture would be seen on the board: 2 for the whole, 1 for a part, 0 for
// nothing. If the visible board ended at x 600, a picture 50 wide at 500 could give 2, one at 580
// gives 1 at best, and one at 610 gives 0.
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
    // There is one listener for the whole process, so the dialog before is unregistered and taken
    // away before the new one takes that place.
    DropReconnectDialog();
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

// Runs the dialog and afterwards sends the claim the player chose. The sending waits for the end
// of the modal run, when the dialog's own handlers are no longer at work.
void CMageBoardScreen::RunReconnectDialog() {
    // A guarded pointer of its own: the dialog may be destroyed during its run, by
    // DropReconnectDialog for one, and the test after the run then finds null.
    QPointer<KUI::CDispReconnDlg> dialog = m_reconnect;
    // A second loss while it is up only changes its text.
    if (!dialog || dialog->isVisible()) return;
    DoModalTracedAt(
        dialog.data(), [&] { return dialog->exec(); }, "CMD::ODR()", LogStream().GetThreshold());
    if (!dialog) return;
    // Taking the claim also clears it, so it can't be sent a second time by the next run. 0 means
    // that the dialog ended without one.
    int claim = dialog->TakePendingClaim();
    if (!claim) return;
    auto* game = m_map ? dynamic_cast<CMageDlg*>(m_map->GetWnd()) : nullptr;
    CVictoryAgent* victory = game ? game->VictoryAgent() : nullptr;
    if (!victory) {
        Log(2) << "CMD::ODR(): no victory agent for the claim " << claim << std::endl;
        return;
    }
    // Victory and draw are told apart by name; a claim with another number is sent as a defeat.
    if (claim == kGmsgVictory)
        victory->SendVictory();
    else if (claim == kGmsgDraw)
        victory->SendDraw();
    else
        victory->SendDefeat();
}

void CMageBoardScreen::OpponentBack() {
    if (m_reconnect) m_reconnect->Reconnected();
}

void CMageBoardScreen::DropReconnectDialog() {
    if (!m_reconnect) return;
    KUI::CDispReconnDlg* dialog = m_reconnect.data();
    // The pointer is cleared before the rest, so the screen already counts as having no such
    // dialog while the old one is ending.
    m_reconnect.clear();
    // Another listener may have been registered since; it is left in place.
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
    m_menuDialog = new CMenuDialog(owner);
}

void CMageBoardScreen::CloseMenu() {
    if (!m_menuDialog) return;
    CMenuDialog* menu = m_menuDialog.data();
    // Cleared before the closing, so a second call that comes out of it finds no menu and returns.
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
    // Without a game window there is nowhere to ask: the default stands.
    if (!game) return defaultSphere;
    m_dialogPoint = point;
    // The dialog is given the address of this local and writes the choice into it. It starts as
    // the default, so that is the answer if the dialog leaves it unchanged.
    int mask = defaultSphere;
    const QPoint at = game->mapToGlobal(QPoint(point.x, point.y));
    // The dialog deletes itself once it has shrunk away.
    m_manaDialog = new CManaDialog(at.x(), at.y(), 0, &mask, &game->SpellHelpFacet(), game);
    m_manaDialog->OnInitDialog();
    m_manaDialog->exec();
    // The dialog may live a little longer while it shrinks away. Clearing the pointer now makes
    // IsChoiceWaiting false as soon as the choice is made.
    m_manaDialog.clear();
    return mask;
}

// --- The choose-minion dialog

int CMageBoardScreen::RunChooseMinion(CGroup* group, CSpell* spell) {
    CMageDlg* game = GameOf(m_map);
    // Without a window or a group nobody is asked, and the answer is -1, the same as when EndModal
    // breaks the choice off.
    if (!game || !group) return -1;
    CChooseMinionDialog dialog(&game->ChooserFacet(), group->GetSquare(), spell, game);
    // This points to a local object. It is there for PaneOf and EndModal to reach during the run,
    // and must be null again before the method returns.
    m_choose = &dialog;
    m_chooseGroup = group;
    dialog.OnInitDialog();
    const int answer = dialog.exec();
    m_choose = nullptr;
    m_chooseGroup = nullptr;
    return answer;
}

CSideBar* CMageBoardScreen::PaneOf(int which) {
    if (which == kPaneChooseMinion) return m_choose ? m_choose->Pane() : nullptr;
    if (which == kPaneBattleBar) return m_battlePane.get();
    if (which == kPaneGroupBar) return m_groupPane.get();
    return nullptr;
}

// Ends a dialog from outside, each in its own way: the mana dialog through its own OK handler, the
// choose-minion dialog with the answer -1, and the ponder dialog through the window's host. One
// that is not up is passed over.
void CMageBoardScreen::EndModal(int which) {
    if (which == kModalMana && m_manaDialog) {
        m_manaDialog->OnManaOK();
        return;
    }
    if (which == kModalChooseMinion && m_choose) {
        m_choose->done(-1);
        return;
    }
    if (which == kModalPonder && m_dlg) m_dlg->Host().EndPonder();
}

bool CMageBoardScreen::IsModalOpen(int which) const {
    if (which == kModalMana && m_manaDialog) return true;
    if (which == kModalChooseMinion && m_choose) return true;
    return which == kModalPonder && m_dlg && m_dlg->Host().IsPonderOpen();
}

// A choice waits on the player while the mana or choose-minion dialog is up.
bool CMageBoardScreen::IsChoiceWaiting() const {
    return m_manaDialog || m_choose;
}

CManaDialog* CMageBoardScreen::ManaDialog() const {
    return m_manaDialog.data();
}

// --- The help windows

void CMageBoardScreen::OpenMinionHelp(QVCreature* creature, int houseBit) {
    CloseMinionHelp();
    CMageDlg* game = GameOf(m_map);
    if (!game) return;
    // Without a creature the help is made for the house given by its bit.
    if (creature)
        m_minionHelp = new CMinionHelp(creature, &game->MinionHelpFacet(), 0);
    else
        m_minionHelp = new CMinionHelp(houseBit, &game->MinionHelpFacet(), 0);
}

void CMageBoardScreen::CloseMinionHelp() {
    if (!m_minionHelp) return;
    CMinionHelp* help = m_minionHelp.data();
    // Cleared first, so the help counts as closed while it is still waiting for its deferred
    // deletion.
    m_minionHelp.clear();
    help->hide();
    // The help's own click may be what closes it.
    help->deleteLater();
}

bool CMageBoardScreen::IsMinionHelpOpen() const {
    return !m_minionHelp.isNull();
}

CMinionHelp* CMageBoardScreen::MinionHelp() const {
    return m_minionHelp.data();
}

void CMageBoardScreen::OpenSpellHelp(CSpell* spell) {
    CloseSpellHelp();
    CMageDlg* game = GameOf(m_map);
    if (!game || !spell) return;
    m_spellHelp = new CSpellHelp(spell, 0, &game->SpellHelpFacet(), KUI::HelpZoomDefaultPoint());
}

void CMageBoardScreen::CloseSpellHelp() {
    // The help grown out of the board shrinks away and goes by itself.
    if (m_spellZoom) m_spellZoom->Close();
    if (!m_spellHelp) return;
    CSpellHelp* help = m_spellHelp.data();
    m_spellHelp.clear();
    help->Close();
    help->deleteLater();
}

bool CMageBoardScreen::IsSpellHelpOpen() const {
    return !m_spellHelp.isNull();
}

CSpellHelp* CMageBoardScreen::SpellHelp() const {
    return m_spellHelp.data();
}

CSpellHelp* CMageBoardScreen::SpellZoom() const {
    return m_spellZoom.data();
}

void CMageBoardScreen::RunSpellZoom(CSpell* spell, CPoint point, int zoomFlags) {
    CMageDlg* game = GameOf(m_map);
    if (!game || !spell) return;
    // The run below is modal, so that flag is added whatever the caller asked for.
    zoomFlags = zoomFlags | CSpellHelp::kModal;
    m_zoomFlags = zoomFlags;
    m_dialogPoint = point;
    const QPoint at = game->mapToGlobal(QPoint(point.x, point.y));
    // It deletes itself once it has shrunk away.
    m_spellZoom = new CSpellHelp(spell, zoomFlags, &game->SpellHelpFacet(), CPoint(at.x(), at.y()));
    // The name a script clicks it away by, as a player does.
    m_spellZoom->setObjectName("SpellZoom");
    m_spellZoom->OnInitDialog();
    m_spellZoom->exec();
    // Forgotten as soon as the run ends, although the window may still be shrinking.
    // CloseSpellHelp then does not try to close it again.
    m_spellZoom.clear();
}

std::unique_ptr<CDIB> CMageBoardScreen::SaveUnderPane(const CRect& rect, bool shifted) {
    if (!m_surface) return nullptr;
    // What the pane covers comes back when it closes: the board drawn whole,
    // not the one a load left to the next paint.
    if (!m_painted) RepaintBoard();
    KUI::SScreenStateScope scope(&m_groups.State());
    // Begins a new watch: the flag is reset here and read by RestoreUnderPane, so it tells whether
    // something was painted under the pane in between.
    KUI::ScreenState().Stores().paintedUnderPane = false;
    return m_surface->SaveUnderPane(rect, shifted);
}

void CMageBoardScreen::RestoreUnderPane(const CRect& rect, bool shifted,
                                        std::unique_ptr<CDIB> saved) {
    if (!m_surface) return;
    KUI::SScreenStateScope scope(&m_groups.State());
    // The saved picture goes back first. Squares that changed meanwhile are out of date in it,
    // which is why a full drawing may have to follow and could not come before. The exchange also
    // resets the flag.
    m_surface->RestoreFromPane(rect, shifted, std::move(saved));
    // Squares changed under the pane: the board is drawn whole again.
    if (std::exchange(KUI::ScreenState().Stores().paintedUnderPane, false)) RepaintBoard();
}

// --- Media, selection and the board's drawings

void CMageBoardScreen::LoadMedia(int& failedImages, int& failedSounds) {
    failedImages = LoadAllImages();
    failedSounds = LoadGameSounds(m_dlg);
}

// Takes the selected square's marks off the picture but leaves it selected in the surface.
// ReselectCurrent can therefore bring the display back later.
void CMageBoardScreen::ResetSelectedDisplay() {
    KUI::SScreenStateScope scope(&m_groups.State());
    CSquare* selected = m_surface ? m_surface->Selected() : nullptr;
    if (!selected) return;
    SpriteDrawBatch batch;
    m_surface->HideMoveMarks();
    selected->SetMarks(0);
    selected->Redraw(0);
}

void CMageBoardScreen::ReselectCurrent() {
    KUI::SScreenStateScope scope(&m_groups.State());
    if (CSquare* selected = m_surface ? m_surface->Selected() : nullptr)
        m_surface->Select(selected, 1);
}

void CMageBoardScreen::ClearHighlight() {
    // The board draws no target highlight of its own: a dragged spell
    // tile marks its targets and takes the marks along when it is dropped.
}

void CMageBoardScreen::MarkPress(CPoint) {
    // The press is marked where the drag begins (DragBegin selects and
    // marks what lies under it), which always follows.
}

void CMageBoardScreen::DrawImage(CDIB* image, CPoint point) {
    DrawOnBoard(image, point);
}

void CMageBoardScreen::DrawMoveArrow(CSquare* from, CSquare* to) {
    if (!from || !to || !m_surface) return;
    KUI::SScreenStateScope scope(&m_groups.State());
    SpriteDrawBatch batch;
    from->SetArrow(to);
}

// --- The panes

int CMageBoardScreen::GroupBarMark() const {
    // The -1 fits SetGroupBarMark, which reads a negative position as no selection, so a mark can
    // be read, kept and handed back.
    return m_groupPane ? m_groupPane->Selected() : -1;
}

void CMageBoardScreen::SetGroupBarMark(int position) {
    if (!m_groupPane) return;
    KUI::SScreenStateScope scope(&m_groups.State());
    if (position < 0)
        m_groupPane->Deselect();
    else
        m_groupPane->Select(position);
}

bool CMageBoardScreen::GroupBarContains(CPoint windowPoint) const {
    return GroupBarRect().PtInRect(windowPoint);
}

// Without a pane its fixed place is given, so a hit test works before the pane is made.
CRect CMageBoardScreen::GroupBarRect() const {
    return m_groupPane ? m_groupPane->GetRect() : KUI::GroupPaneRect();
}

namespace {
// The panes a pane operation looks at, the current one (the choose-minion
// dialog's while it is open, else the group pane) first.
std::vector<CGroupBar*> PanesOf(CSideBar* choose, CGroupBar* group, CGroupBar* battle) {
    // The order matters, as several callers stop at the first pane that answers. Panes that do not
    // exist are left out, so callers need no test for null.
    std::vector<CGroupBar*> panes;
    if (auto* bar = dynamic_cast<CGroupBar*>(choose)) panes.push_back(bar);
    for (CGroupBar* bar : {group, battle})
        if (bar) panes.push_back(bar);
    return panes;
}
} // namespace

// The first pane that shows this key takes the spell, and the search ends there. False means that
// no pane shows it and nothing had to be drawn.
bool CMageBoardScreen::PaneAddSpell(CSpellTarget* key, CSpell* spell) {
    KUI::SScreenStateScope scope(&m_groups.State());
    for (CGroupBar* pane : PanesOf(PaneOf(kPaneChooseMinion), m_groupPane.get(), m_battlePane.get()))
        if (pane->AddSpellIfCurrent(key, spell)) return true;
    return false;
}

bool CMageBoardScreen::PaneRemoveSpell(CSpellTarget* object, CSpell* spell) {
    KUI::SScreenStateScope scope(&m_groups.State());
    for (CGroupBar* pane : PanesOf(PaneOf(kPaneChooseMinion), m_groupPane.get(), m_battlePane.get()))
        if (pane->RemoveSpellIfCurrent(object, spell)) return true;
    return false;
}

// Lets go of an object that the panes must not hold any longer. A pane that shows it is cleared,
// and the two keys are emptied, so later comparisons do not meet a pointer to something that is
// gone.
void CMageBoardScreen::PaneDrop(CSpellTarget* object) {
    if (!object) return;
    KUI::SScreenStateScope scope(&m_groups.State());
    auto* square = dynamic_cast<CSquare*>(object);
    for (CGroupBar* pane : PanesOf(PaneOf(kPaneChooseMinion), m_groupPane.get(), m_battlePane.get()))
        if (square ? pane->ForgetSquare(square) : pane->CurrentTarget() == object)
            pane->ClearSquare(nullptr);
    if (object == m_groupKey) m_groupKey = nullptr;
    if (object == m_battleKey) m_battleKey = nullptr;
}

void CMageBoardScreen::RefreshPane(CSpellTarget* key) {
    auto* group = dynamic_cast<CGroup*>(key);
    if (!group) return;
    KUI::SScreenStateScope scope(&m_groups.State());
    for (CGroupBar* pane : PanesOf(PaneOf(kPaneChooseMinion), m_groupPane.get(), m_battlePane.get()))
        pane->RelayoutGroup(group);
}

void CMageBoardScreen::MarkInPane(CSpellTarget* key, int position) {
    KUI::SScreenStateScope scope(&m_groups.State());
    // The choose-minion dialog's pane marks its own choice.
    for (CGroupBar* pane : PanesOf(nullptr, m_groupPane.get(), m_battlePane.get())) {
        CSquare* shown = pane->Square();
        auto* creature = dynamic_cast<QVCreature*>(key);
        CGroup* group = creature ? creature->GetGroup() : dynamic_cast<CGroup*>(key);
        // The key may be the shown square itself, a group on it, or a creature whose group stands
        // on it. The first pane that fits gets the mark, the group pane before the battle pane.
        if (shown && (key == shown || (group && group->GetSquare() == shown))) {
            pane->Select(position);
            return;
        }
    }
}

// --- The ponder dialog, the overlay, sounds and the end picture

int CMageBoardScreen::RunPonder() {
    return m_dlg ? m_dlg->Host().RunPonder(m_dlg) : 2;
}

void CMageBoardScreen::DrawOverlay(const std::string& imagePath) {
    if (imagePath == m_overlayPath) return;
    // Stored before the picture is loaded, so a path that failed is not tried again at each call,
    // but first after a different one was given.
    m_overlayPath = imagePath;
    // The overlay is laid into the board bitmap as it is painted: the one
    // before leaves the board's own picture under it.
    if (m_overlay && m_surface) {
        const CPoint at(1, 0);
        BlitCopy(m_surface->GetBackground(), m_surface->GetBitmap(), at, at, m_overlay->GetSize());
        // The panel shares the bitmap and may lie in the part just restored, so it is drawn again
        // from the kept counts.
        if (!m_manaCounts.empty())
            ::DrawManaPanel(m_surface->GetBitmap(), KUI::ManaPanelRect().TopLeft(), m_manaCounts,
                            m_manaScale);
    }
    m_overlayImage.reset();
    if (!imagePath.empty()) {
        m_overlayImage = std::make_unique<CDIB>();
        if (!m_overlayImage->LoadFile(imagePath)) {
            Log(2) << "CMBS::DO(): can't load " << imagePath << std::endl;
            m_overlayImage.reset();
        }
    }
    // The plain pointer is what Paint hands to the surface. It has to follow the owner here, and
    // is null for an empty path or a picture that could not be loaded.
    m_overlay = m_overlayImage.get();
    if (m_dlg) m_dlg->update();
}

void CMageBoardScreen::PlaySound(int id) {
    ::PlaySoundById(id, 0, 0);
}

void CMageBoardScreen::StopSounds() {
    // Slot 0 is left out; 0 is also what PlaySoundById returns when no sound was started. Peeking
    // looks at a slot, and empty ones are skipped.
    for (int id = 1; id < kSoundCueCount; ++id)
        if (CDirectXSound* sound = PeekSoundSlot(id)) sound->Stop();
}

void CMageBoardScreen::StartStepAnimation(int interval) {
    m_stepInterval = interval;
    // A step now: the middle button's restart moves what stood still.
    m_groups.StepJobs();
}

void CMageBoardScreen::StopStepAnimation() {
    // An interval of 0 stands for no stepping. Jobs that are under way keep their state and go on
    // with the next step.
    m_stepInterval = 0;
}

void CMageBoardScreen::ShowEndPicture(const std::string& picture, const std::string& overlay,
                                      CPoint at, const std::string& label) {
    if (!m_dlg) return;
    auto* dialog = new CJustImageDlg(picture, overlay, at, 10, true, m_dlg, false, CPoint(-1, -1));
    // Kept in a guarded pointer for the length of the run. If the dialog is destroyed during it,
    // the deletion at the end finds null and does nothing.
    m_endPicture = dialog;
    dialog->setObjectName("EndPicture");
    // The run initialises it: its picture, its size and its ten seconds.
    DoModalTracedAt(
        dialog, [dialog] { return dialog->exec(); }, label.c_str(), LogStream().GetThreshold());
    delete m_endPicture.data();
}

void CMageBoardScreen::BoardCornerAddArt(int corner, CSpell* spell, const std::string& picture) {
    KUI::SScreenStateScope scope(&m_groups.State());
    PushCorner(corner, spell, picture);
}

void CMageBoardScreen::BoardCornerRemoveArt(int corner, CSpell* spell) {
    KUI::SScreenStateScope scope(&m_groups.State());
    // What the corner showed is noted before the removal. If one of two pictures goes and the
    // other still shows, no whole drawing is asked for; that is done when the corner changes from
    // showing something to showing nothing.
    const std::string before = CornerShows(corner);
    RemoveCorner(corner, spell);
    // A corner left empty shows the board under it again.
    if (!before.empty() && CornerShows(corner).empty()) DrawBoardWholeOnNextPaint();
}
