#pragma once
// A group's board picture: one frame of a strip of frames with a row of
// badges counting the group's living creatures (and the arrow of its move
// when the group would hide it), shown through a board sprite, and the
// animation job that walks, slides or plays it.
#include <memory>
#include <string>

#include "foundation/geometry.h"

class CDIB;
class CGroup;
class CPlayer;
class CSprite;
class CAnimatedSprite;

struct AnimationJob {
    int reserved = 0;
    CAnimatedSprite* sprite = nullptr;
    // 1 frames forward, -1 backward, 0 the frame stays.
    int mode = 0;
    // Top-left: the start; size: the whole displacement; all zero: no move.
    CRect path;
    // Steps in all; 0 when finished.
    unsigned total = 0;
    unsigned step = 0;

    void Step();
    bool IsFinished() const { return total == 0; }
};

class CAnimatedSprite {
public:
    // With a group the sprite is made and shown on the group's square. The
    // cell width is the width of one frame of the strip.
    CAnimatedSprite(CGroup* group, CDIB* strip, int mirror, int cellWidth = 90);
    virtual ~CAnimatedSprite();
    CAnimatedSprite(const CAnimatedSprite&) = delete;
    CAnimatedSprite& operator=(const CAnimatedSprite&) = delete;

    unsigned FrameCount() const { return m_frameCount; }
    CDIB* FrameBitmap() const { return m_frame.get(); }
    unsigned CurrentFrame() const { return m_current; }
    int Mirror() const { return m_mirror; }
    CDIB* Strip() const { return m_strip; }
    CSprite* Sprite() const { return m_sprite.get(); }
    const AnimationJob& Job() const { return m_job; }
    AnimationJob& Job() { return m_job; }

    void SetStrip(CDIB* strip, int mirror);
    int ChangeStrip(CDIB* strip, int mirror, int frame);
    int SetFrame(int frame, int mode);
    void ComposeFrame(int mode);
    bool UpdateBadges(CGroup* group);
    void RefreshBadges(CGroup* group);
    // Badges given directly (the player's badge and a count).
    bool SetBadges(CDIB* badge, unsigned count);

    void Hide();
    void Show();
    void Redraw();
    void MoveTo(CPoint position);
    bool IsShown() const;

    void StartFrames(int mode);
    void StartWalk(const CRect& path);
    void StartSlide(const CRect& path, unsigned steps);

private:
    std::unique_ptr<CSprite> m_sprite;
    CDIB* m_strip = nullptr;
    unsigned m_frameCount = 0;
    int m_mirror = 1;
    unsigned m_current = static_cast<unsigned>(-1);
    std::unique_ptr<CDIB> m_frame;
    AnimationJob m_job;
    CDIB* m_badge = nullptr;
    unsigned m_badgeCount = 0;
    // The group's planned-move arrow drawn over it (up the screen it would
    // lie behind the group), and where in the frame.
    CDIB* m_arrow = nullptr;
    CPoint m_arrowAt;
    int m_cellWidth;
};

// The top-left corner of a sprite cell standing on a square (board point).
CPoint SpritePointOnSquare(CPoint screenPosition);

// Strip files: base + "-walk|attack-up|down.bmp".
std::string StripSuffix(int action, int direction);
CDIB* LoadStrip(const std::string& base, int action, int direction, int reportMode);
CDIB* LoadCreatureStrip(int creatureNumber, int action, int direction);
CDIB* LoadNationStrip(int house, int action, int direction);

// A player's figure: the house and the four strips (action * 2 + direction).
struct SNationStrips {
    int house = 0;
    CDIB* strips[4] = {};
};
void LoadNationStrips(SNationStrips& record, int house);
CDIB* NationStrip(const SNationStrips& record, int action, int direction);

struct SSpriteFacing {
    int variant;
    int mirror;
};
SSpriteFacing FacingFromKind(int kind);
int KindFromFacing(int variant, int mirror);
