/*
 * Builds a group's board picture in an off-screen frame bitmap and shows it through a board
 * sprite. Setting a strip divides it into cells, setting a frame picks one, and composing copies
 * that cell, turns it if mirrored and lays badges and arrow on top. A start method fills the
 * animation job, which repeated steps then carry forward by moving the sprite and changing its
 * frame. The free functions at the end turn actions, directions and facings into strip files and
 * kind codes.
 */
#include "gamescreen/board/animated_sprite.h"

#include "gamescreen/assets/interface_assets.h"
#include "gamescreen/board/board_layout.h"
#include "gamescreen/board/board_stores.h"
#include "gamescreen/board/sprite.h"
#include "gamescreen/board/square_picture.h"
#include "graphics/dib.h"
#include "graphics/dib_draw.h"
#include "graphics/media_caches.h"
#include "model/group.h"
#include "model/rules_players.h"
#include "model/square.h"

void AnimationJob::Step() {
    if (IsFinished())
        return;
    bool hasPath = !(path.left == 0 && path.top == 0 && path.right == 0 && path.bottom == 0);
    if (hasPath && sprite) {
        // The displacement is negative for a move left or up, and long long keeps it signed when
        // multiplied by the unsigned step.
        long long w = path.Width(), h = path.Height();
        CPoint at(path.left + static_cast<int>(w * step / total),
                  path.top + static_cast<int>(h * step / total));
        sprite->MoveTo(at);
    }
    if (sprite) {
        if (mode == -1)
            sprite->SetFrame(static_cast<int>(total - step - 1), 1);
        else if (mode == 1)
            sprite->SetFrame(step < total ? static_cast<int>(step) : 0, 1);
    }
    ++step;
    // A path needs one call more than total: with total 8, steps 0 to 7 cover the eighths before
    // the end and step 8 lands exactly on it. Without a path the job ends after step 7.
    if (step > total || (step == total && !hasPath)) {
        total = 0;
        step = 0;
    }
}

// For square (2, 2) the top vertex is (280, 40), and the 90 by 90 cell moves it to (235, -10).
CPoint SpritePointOnSquare(CPoint screenPosition) {
    return KUI::ImagePointOnSquare(screenPosition, KUI::SpriteCellSize());
}

// The order matters: the strip creates the frame bitmap, the badges are stored, and frame 0 is
// composed with them before the sprite takes the bitmap. Without a group there is no sprite, only
// the composed frame.
CAnimatedSprite::CAnimatedSprite(CGroup* group, CDIB* strip, int mirror, int cellWidth)
    : m_cellWidth(cellWidth > 0 ? cellWidth : 90) {
    SetStrip(strip, mirror);
    UpdateBadges(group);
    SetFrame(0, 1);
    if (group) {
        CSquare* square = group->GetSquare();
        CPoint at = square ? SpritePointOnSquare(ScreenPositionOf(square)) : CPoint();
        m_sprite = std::make_unique<CSprite>(m_frame.get(), at, group);
    }
}

CAnimatedSprite::~CAnimatedSprite() = default;

void CAnimatedSprite::SetStrip(CDIB* strip, int mirror) {
    m_strip = strip;
    CSize size = strip ? strip->GetSize() : CSize();
    m_frameCount = size.cx > 0 ? static_cast<unsigned>(size.cx / m_cellWidth) : 0;
    m_mirror = mirror;
    // No valid frame has this number, so the next SetFrame composes even if it asks for the same
    // index as before.
    m_current = static_cast<unsigned>(-1);
    if (!m_frame)
        m_frame = std::make_unique<CDIB>();
    m_frame->Create({m_cellWidth, size.cy > 0 ? size.cy : 1}, 16);
}

int CAnimatedSprite::ChangeStrip(CDIB* strip, int mirror, int frame) {
    // Frame -2 keeps the current frame. It must be read before SetStrip resets it, and a picture
    // on its last frame goes to the new strip's last: from 7 of 8 to 5 of 6, while 3 stays 3.
    if (frame == -2 && m_current < m_frameCount - 1)
        frame = static_cast<int>(m_current);
    SetStrip(strip, mirror);
    if (frame == -2 || static_cast<unsigned>(frame) >= m_frameCount)
        frame = -1;
    return SetFrame(frame, 0);
}

// Frame -1 means the last one. A frame out of range changes nothing and returns the frame count,
// which is 0 for an empty strip.
int CAnimatedSprite::SetFrame(int frame, int mode) {
    if (frame == -1)
        frame = static_cast<int>(m_frameCount) - 1;
    unsigned f = static_cast<unsigned>(frame);
    if (f >= m_frameCount)
        return static_cast<int>(m_frameCount);
    if (f == m_current)
        return frame;
    m_current = f;
    ComposeFrame(mode);
    return frame;
}

void CAnimatedSprite::ComposeFrame(int mode) {
    int w = m_cellWidth;
    int h = m_strip ? m_strip->GetHeight() : 0;
    if (m_strip && m_current < m_frameCount) {
        BlitCopy(m_strip, m_frame.get(), CPoint(), CPoint(w * static_cast<int>(m_current), 0),
                 CSize(w, h));
        // A mirrored facing shows the same frame turned left to right.
        if (m_mirror == -1)
            m_frame->MirrorX();
    }
    if (m_badge && m_badgeCount > 0) {
        CSize b = m_badge->GetSize();
        // Three badges 8 wide in a 90 wide frame start at (90 - 27) >> 1 = 31 and follow at 39 and
        // 47.
        int x = (m_frame->GetWidth() - (b.cx + 1) * static_cast<int>(m_badgeCount)) >> 1;
        int y = m_frame->GetHeight() - 15;
        for (unsigned i = 0; i < m_badgeCount; ++i)
            BlitCopy(m_badge, m_frame.get(), CPoint(x + static_cast<int>(i) * b.cx, y));
    }
    if (m_arrow)
        BlitKeyed(m_arrow, m_frame.get(), m_arrowAt, CPoint(), m_arrow->GetSize(),
                  static_cast<std::uint32_t>(-1));
    if (m_sprite)
        m_sprite->ChangeImage(m_frame.get(), mode);
}

bool CAnimatedSprite::SetBadges(CDIB* badge, unsigned count) {
    if (badge == m_badge && count == m_badgeCount)
        return false;
    m_badge = badge;
    m_badgeCount = count;
    return true;
}

// Only stores the new badges and arrow and tells whether either changed; the bitmap stays as it
// was until ComposeFrame runs.
bool CAnimatedSprite::UpdateBadges(CGroup* group) {
    if (!group)
        return false;
    CPlayer* controller = group->GetController();
    CDIB* badge = controller ? GroupDotImage(GetPlayerIndex(controller)) : nullptr;
    const bool badges = SetBadges(badge, static_cast<unsigned>(group->CountLiving()));
    CSquare* square = group->GetSquare();
    const KUI::SArrowOverGroup arrow = square && square->GetGroup() == group
                                           ? KUI::ArrowOverGroup(square)
                                           : KUI::SArrowOverGroup();
    if (arrow.image == m_arrow && arrow.at == m_arrowAt) return badges;
    m_arrow = arrow.image;
    m_arrowAt = arrow.at;
    return true;
}

void CAnimatedSprite::RefreshBadges(CGroup* group) {
    // SetFrame would return early for the unchanged frame, so the picture is composed directly.
    if (UpdateBadges(group))
        ComposeFrame(0);
}

void CAnimatedSprite::Hide() {
    if (m_sprite)
        m_sprite->Hide(0);
}
void CAnimatedSprite::Show() {
    if (m_sprite)
        m_sprite->Show();
}
void CAnimatedSprite::Redraw() {
    if (m_sprite)
        m_sprite->Redraw();
}
void CAnimatedSprite::MoveTo(CPoint position) {
    if (m_sprite)
        m_sprite->MoveTo(position);
}
bool CAnimatedSprite::IsShown() const { return m_sprite && m_sprite->IsShown(); }

void CAnimatedSprite::StartFrames(int mode) { m_job = {0, this, mode, CRect(), m_frameCount, 0}; }

// Takes one step per frame of the strip, so an empty strip gives a job that is already finished.
void CAnimatedSprite::StartWalk(const CRect& path) {
    m_job = {0, this, 1, path, m_frameCount, 0};
}

void CAnimatedSprite::StartSlide(const CRect& path, unsigned steps) {
    m_job = {0, this, 0, path, steps, 0};
}

std::string StripSuffix(int action, int direction) {
    // Directions 2 and 3 share the files of 1 and 0: action 1 with direction 3 gives
    // "-attack-up.bmp".
    if (direction > 1)
        direction = 3 - direction;
    const char* a = action == 0 ? "walk" : (action == 1 ? "attack" : "");
    const char* d = direction == 0 ? "up" : (direction == 1 ? "down" : "");
    return std::string("-") + a + "-" + d + ".bmp";
}

CDIB* LoadStrip(const std::string& base, int action, int direction, int reportMode) {
    return GetSprite(base + StripSuffix(action, direction), reportMode);
}

// A creature without a strip of its own borrows that of creature 60 for the same action and
// direction.
CDIB* LoadCreatureStrip(int creatureNumber, int action, int direction) {
    if (CDIB* own = LoadStrip(MonsterImageStem(creatureNumber), action, direction, 2))
        return own;
    static const std::string fallback = MonsterImageStem(60);
    return LoadStrip(fallback, action, direction, 3);
}

CDIB* LoadNationStrip(int house, int action, int direction) {
    return LoadStrip(NationImageStem(house), action, direction, 3);
}

void LoadNationStrips(SNationStrips& record, int house) {
    record.house = house;
    for (int action = 0; action < 2; ++action)
        for (int direction = 0; direction < 2; ++direction)
            record.strips[action * 2 + direction] = LoadNationStrip(house, action, direction);
}

// Unlike StripSuffix, this does not fold directions 2 and 3; they give null.
CDIB* NationStrip(const SNationStrips& record, int action, int direction) {
    if (action < 0 || action > 1 || direction < 0 || direction > 1)
        return nullptr;
    return record.strips[action * 2 + direction];
}

SSpriteFacing FacingFromKind(int kind) {
    SFacing f = FacingFromCode(kind);
    return {f.axis, f.sign};
}

// Mirrored variants 0 and 1 become kinds 3 and 2, matching the folding in StripSuffix.
int KindFromFacing(int variant, int mirror) {
    if (mirror == 1)
        return variant;
    return variant == 0 ? 3 : 2;
}
