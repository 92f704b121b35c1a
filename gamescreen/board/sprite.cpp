/*
 * Draws one picture over the board through the sprite host and takes it off again. Show saves the
 * board pixels underneath and then draws the composite, a cell-sized bitmap with the image centred
 * in it. Hide puts those pixels back or has the owner's square redrawn. Position and image should
 * change only while the sprite is hidden, since erasing relies on the old ones; MoveTo and
 * ChangeImage use SpriteHideGuard for this.
 */
#include "gamescreen/board/sprite.h"

#include "foundation/logstream.h"
#include "foundation/qt_geometry.h"
#include "foundation/ui/wnd.h"
#include "gamescreen/board/board_layout.h"
#include "gamescreen/board/board_stores.h"
#include "graphics/dib.h"
#include "graphics/dib_draw.h"
#include "interfaces/screen_facets.h"
#include "model/group.h"
#include "model/group_move.h"
#include "model/square.h"

namespace {

constexpr std::uint32_t kAutoKey = static_cast<std::uint32_t>(-1);

void InvalidateOnHost(CPoint boardPoint, CSize size) {
    ISprite* host = KUI::SpriteHost();
    CWnd* wnd = host ? host->GetWnd() : nullptr;
    if (wnd)
        wnd->update(ToQRect(CRect(KUI::BoardToWindow(boardPoint), size)));
}

}  // namespace

CSprite::CSprite(CDIB* image, CPoint position, CGroup* owner)
    : m_composite(std::make_unique<CDIB>()), m_background(std::make_unique<CDIB>()),
      m_owner(owner) {
    // The image goes first: SetPosition centres a free sprite by the size of the composite made
    // here.
    SetImage(image);
    SetPosition(position);
    Show();
    InvalidateOnHost(m_position, m_composite->GetSize());
}

CSprite::~CSprite() { Hide(0); }

// Draws nothing on the board. The pixels are copied into the composite, centred: a 40 wide image
// in a 64 wide cell starts at x 12. A null image leaves the composite without a picture.
void CSprite::SetImage(CDIB* image) {
    m_image = image;
    m_composite = std::make_unique<CDIB>();
    m_composite->Create(KUI::SpriteCellSize(), 16);
    if (!image)
        return;
    CSize cell = m_composite->GetSize();
    CSize size = image->GetSize();
    CPoint offset((cell.cx - size.cx) / 2, (cell.cy - size.cy) / 2);
    BlitKeyed(image, m_composite.get(), offset, CPoint(), CSize(), kAutoKey);
}

// A free sprite with a 60 by 50 composite put at (100, 100) is stored at (70, 75).
void CSprite::SetPosition(CPoint position) {
    m_position = position;
    if (!m_owner) {
        CSize s = m_composite->GetSize();
        m_position -= CSize(s.cx / 2, s.cy / 2);
    }
}

int CSprite::DrawAt(CDIB* bitmap) {
    ISprite* host = KUI::SpriteHost();
    return host ? host->DrawOnBoard(bitmap, m_position) : 0;
}

// The background has to be saved before drawing, or the sprite would save its own pixels. With the
// left edge at x -10, board column 0 is saved at x 10 of the background.
int CSprite::Show() {
    if (m_shown)
        return 0;
    m_shown = true;
    if (m_background->GetWidth() == 0)
        m_background->Create(m_composite->GetSize(), 16);
    if (ISprite* host = KUI::SpriteHost()) {
        // Only the part over the board bitmap: the blits count negative
        // points from the far edge.
        CDIB* board = host->GetBoardBitmap();
        CRect placed(KUI::BoardToWindow(m_position), m_background->GetSize());
        CRect shown;
        if (board && shown.IntersectRect(placed, CRect(CPoint(), board->GetSize())))
            BlitCopy(board, m_background.get(), CPoint() + (shown.TopLeft() - placed.TopLeft()),
                     shown.TopLeft(), shown.Size());
    }
    return DrawAt(m_composite.get());
}

// Answers 0 without a host, leaving the sprite marked as shown, and 2 if it was hidden already.
// Otherwise the host's visibility answer decides: 0 only queues the owner's square, 1 queues it
// and also takes the sprite off now.
int CSprite::Hide(int mode) {
    ISprite* host = KUI::SpriteHost();
    if (!host)
        return 0;
    if (!m_shown)
        return 2;
    m_shown = false;
    int v = host->Visibility(m_background.get(), m_position);
    if (v == 0) {
        QueuePendingSquare(OwnerSquare());
        return 0;
    }
    if (v == 1)
        QueuePendingSquare(OwnerSquare());
    // A free sprite has no square to redraw, so it is erased from the saved pixels in either mode.
    if (mode == 1 || !m_owner)
        return Erase_();
    if (CSquare* square = OwnerSquare())
        square->RedrawAround();
    return v;
}

int CSprite::Erase_() {
    ISprite* host = KUI::SpriteHost();
    if (!host) {
        LogLine(5, "  CSprite::Erase_(): skipping.");
        return 0;
    }
    CDIB temp;
    // Starting from the composite limits the restoring to pixels the picture covered, so whatever
    // was drawn beside it since stays.
    temp.CopyFrom(m_composite.get(), CSize(), 16);
    BlitKeyedMix(m_background.get(), &temp, CPoint(), CPoint(), CSize(), kAutoKey);
    return host->DrawOnBoard(&temp, m_position);
}

// The guard erases at the old position now and shows at the new one when it goes out of scope,
// after SetPosition.
void CSprite::MoveTo(CPoint position) {
    if (!KUI::SpriteHost())
        return;
    SpriteHideGuard guard(this, 1, nullptr);
    SetPosition(position);
}

// Only a free sprite skips an unchanged image; an owned one is hidden and shown again regardless.
void CSprite::ChangeImage(CDIB* image, int mode) {
    if (!m_owner && image == m_image)
        return;
    ISprite* host = KUI::SpriteHost();
    if (!host) {
        LogLine(5, "  CSprite::ChangeImage(): skipping.");
        return;
    }
    SpriteHideGuard guard(this, mode, host->GetWnd());
    SetImage(image);
}

int CSprite::Redraw() { return m_shown ? DrawAt(m_composite.get()) : 0; }

// While the group has a move, its source square counts, not the square the group reports.
CSquare* CSprite::OwnerSquare() const {
    if (!m_owner)
        return nullptr;
    CGroupMove* move = m_owner->PeekMove();
    return move ? move->GetSource() : m_owner->GetSquare();
}

// A sprite that is already hidden stays hidden at the end. The sprite must outlive the guard.
SpriteHideGuard::SpriteHideGuard(CSprite* sprite, int mode, CWnd* window)
    : m_sprite(sprite), m_mode(mode), m_window(window), m_wasShown(sprite->IsShown()) {
    if (m_wasShown)
        m_sprite->Hide(mode);
}

SpriteHideGuard::~SpriteHideGuard() {
    if (!m_wasShown)
        return;
    m_sprite->Show();
    // Unlike update(), repaint() paints before returning.
    if (m_mode == 0 && m_window)
        m_window->repaint();
}
