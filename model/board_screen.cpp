/*
 * Supplies the do-nothing answers of the screen interface, finds the screen that belongs to the
 * current game, and runs the two drawing batches. Model code asks BoardScreen() for its screen and
 * gets either the one stored in the game's slot or a shared silent one, so it needs no null check.
 * The batches work through the display flags: the outermost clears its flag, nested ones see it
 * cleared and stay passive, and the outermost restores it and flushes the queue when it ends.
 */
#include "model/board_screen.h"

#include "interfaces/game_context.h"
#include "spells/subscriber.h"

IBoardScreen::~IBoardScreen() = default;

int IBoardScreen::DisplayFlags() {
    return 0;
}
bool IBoardScreen::TerrainAnimationsOn() {
    return false;
}
void IBoardScreen::RedrawSquare(CSquare*, int) {}
void IBoardScreen::RepaintQueuedSquares() {}
void IBoardScreen::DrawQueuedSprites() {}
int IBoardScreen::ArtFrameCount(int) {
    return 0;
}
int IBoardScreen::StartSquareTimer(CSquare*, int) {
    return -1;
}
void IBoardScreen::KillSquareTimer(CSquare*, int) {}
void IBoardScreen::ReleaseGroup(CGroup*) {}
void IBoardScreen::SetOpponentQuorvel(CPoint) {}
void IBoardScreen::RefreshStructureBar(CSquare*) {}
void IBoardScreen::CloseStructureBar(CRecruitFactory*) {}
void IBoardScreen::PlaySoundById(int) {}
// Goes through the virtual one-argument overload, so a screen that overrides just that one still
// plays the sound here.
int IBoardScreen::PlaySoundById(int soundId, bool, int) {
    PlaySoundById(soundId);
    return 0;
}
void IBoardScreen::StopSoundById(int) {}
void IBoardScreen::ShowPlayerMessage(const std::string&, int, int) {}
void IBoardScreen::PumpMessages() {}
std::unique_ptr<BSubscriber> IBoardScreen::MakeMinionSubscriber(QVCreature*, int) {
    return nullptr;
}
void IBoardScreen::ShowCreatureEffect(QVCreature*, int) {}
void IBoardScreen::RefreshCreatureTile(QVCreature*) {}
void IBoardScreen::StopCreatureTimer(QVCreature*) {}
void IBoardScreen::UpdateGroupSprite(CGroup*, int) {}
bool IBoardScreen::IsGroupShown(CGroup*) {
    return false;
}
void IBoardScreen::ShowGroupSprite(CGroup*, bool) {}
void IBoardScreen::MoveGroupSprite(CGroup*, CSquare*) {}
void IBoardScreen::DeleteGroupSprite(CGroup*) {}
void IBoardScreen::DropMoveMark(CSquare*, CGroup*) {}
void IBoardScreen::AddMoveMark(CSquare*, CGroup*) {}
void IBoardScreen::ClearMoveDisplay(CGroup*) {}
CDIB* IBoardScreen::GroupArt(CGroup*, int, const std::string&) {
    return nullptr;
}
void IBoardScreen::StartGroupAnimation(CGroup*, int, bool) {}
void IBoardScreen::SlideGroup(CGroup*, CPoint, CPoint, bool) {}
bool IBoardScreen::IsGroupAnimating(CGroup*) {
    return false;
}
void IBoardScreen::ShowTargetEffect(CSpell*, CSpellTarget*) {}
void IBoardScreen::SetDisplayFlags(int) {}
CRect IBoardScreen::CreaturePaneRect() {
    return {};
}
CRect IBoardScreen::BoardAreaRect() {
    return {};
}
CRect IBoardScreen::CreatureButtonRect(QVCreature*) {
    return {};
}
int IBoardScreen::BoardPlaceAt(CPoint) {
    return kPlaceBoard;
}

namespace {
struct BoardScreenSlot {
    IBoardScreen* screen = nullptr;
};
IBoardScreen& SilentScreen() {
    static IBoardScreen silent;
    return silent;
}
} // namespace

// The lookup runs afresh on each call, so the answer follows a change of current game or of
// installed screen.
IBoardScreen& BoardScreen() {
    if (CGameContext* game = CurrentGame())
        if (BoardScreenSlot* slot = game->FindSlot<BoardScreenSlot>(); slot && slot->screen)
            return *slot->screen;
    return SilentScreen();
}

void SetBoardScreen(IBoardScreen* screen) {
    if (CGameContext* game = GameFor("SetBoardScreen"))
        game->Slot<BoardScreenSlot>().screen = screen;
}

// The flags must be read before they are cleared, since m_opened is what tells the destructor that
// this object is the outermost. On the silent screen the flags are 0, so the batch does nothing.
SSpriteDrawSentry::SSpriteDrawSentry()
    : m_screen(BoardScreen()), m_opened(m_screen.DisplayFlags() & IBoardScreen::kSpritesAtOnce) {
    if (m_opened) m_screen.SetDisplayFlags(m_screen.DisplayFlags() & ~IBoardScreen::kSpritesAtOnce);
}
// The current flags are read again, so other bits changed during the scope survive. The flag goes
// back on before the queue is drawn.
SSpriteDrawSentry::~SSpriteDrawSentry() {
    if (!m_opened) return;
    m_screen.SetDisplayFlags(m_screen.DisplayFlags() | IBoardScreen::kSpritesAtOnce);
    m_screen.DrawQueuedSprites();
}

// The sentry member is built first and clears 8, then this body clears 4: flags 15 become 7, then
// 3. At the end they go back in reverse, 3 to 7 with the repaint, then 7 to 15 with the sprites.
SpriteDrawBatch::SpriteDrawBatch()
    : m_screen(BoardScreen()), m_opened(m_screen.DisplayFlags() & IBoardScreen::kImmediateRepaint) {
    if (m_opened)
        m_screen.SetDisplayFlags(m_screen.DisplayFlags() & ~IBoardScreen::kImmediateRepaint);
}
SpriteDrawBatch::~SpriteDrawBatch() {
    if (m_opened) {
        m_screen.SetDisplayFlags(m_screen.DisplayFlags() | IBoardScreen::kImmediateRepaint);
        m_screen.RepaintQueuedSquares();
    }
    // The sprite sentry (a member) ends after the repaint.
}
