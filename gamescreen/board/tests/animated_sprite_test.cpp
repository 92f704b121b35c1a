/*
 * Checks sprite animation on bitmaps built in memory, then the timers that drive it. Pattern fills
 * a bitmap with values that depend on position, and SameArea holds a composed frame against the
 * stretch of strip it must show, so a wrong offset turns up as a wrong pixel. Frame and slide jobs
 * are stepped by hand in a loop, and the one tick counted comes from an explicit Fire call. Timer
 * ids are counted in whichever screen state a scope has made current.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "gamescreen/board/animated_sprite.h"
#include "gamescreen/board/screen_timers.h"
#include "gamescreen/board/sprite.h"
#include "gamescreen/board/tests/board_fixture.h"
#include "gamewindow/window_timers.h"

using namespace qvtest;

namespace {

// A 16-bit bitmap whose pixel (x, y) is a value made of x, y and a seed.
void Pattern(CDIB& dib, CSize size, int seed) {
    dib.Create(size, 16);
    // Rows are padded to a multiple of four bytes: a width of 5 needs 10 bytes and takes 12, while
    // a width of 40 takes exactly 80.
    int stride = ((size.cx * 2 + 3) & ~3);
    for (int y = 0; y < size.cy; ++y)
        for (int x = 0; x < size.cx; ++x) {
            // One column adds 7 and one row adds 3, more than the forced low bit can hide, so
            // neighbouring pixels differ. That bit also keeps every pixel from being 0.
            std::uint16_t v = static_cast<std::uint16_t>(((x * 7 + y * 3 + seed) & 0x7FFF) | 1);
            // Rows are stored bottom up: in a bitmap 50 high, row 0 goes to storage row 49.
            std::memcpy(dib.GetBits() + (size.cy - 1 - y) * stride + x * 2, &v, 2);
        }
}

// With mirrored set, column x of a is compared with column size.cx - 1 - x of b: for a width of
// 40, column 0 meets column 39.
bool SameArea(CDIB& a, CPoint pa, CDIB& b, CPoint pb, CSize size, bool mirrored = false) {
    for (int y = 0; y < size.cy; ++y)
        for (int x = 0; x < size.cx; ++x) {
            int bx = mirrored ? size.cx - 1 - x : x;
            if (a.GetPixelColour(pa + CSize(x, y)) != b.GetPixelColour(pb + CSize(bx, y)))
                return false;
        }
    return true;
}

}  // namespace

TEST(AnimatedSprite, FramesOfAFortyPixelCell) {
    CDIB strip;
    Pattern(strip, {200, 50}, 0);
    CAnimatedSprite s(nullptr, &strip, 1, 40);
    EXPECT_EQ(s.FrameCount(), 5u);
    EXPECT_EQ(s.CurrentFrame(), 0u);
    EXPECT_EQ(s.FrameBitmap()->GetSize(), CSize(40, 50));
    EXPECT_EQ(s.SetFrame(-1, 1), 4);
    EXPECT_EQ(s.CurrentFrame(), 4u);
    EXPECT_TRUE(SameArea(*s.FrameBitmap(), {}, strip, {160, 0}, {40, 50}));
    // The result is not the frame shown: a number past the end comes back as given, while frame 4
    // stays up.
    EXPECT_EQ(s.SetFrame(5, 1), 5);
    EXPECT_EQ(s.CurrentFrame(), 4u);
}

TEST(AnimatedSprite, ChangeStripKeepsTheFrameOrTakesTheLast) {
    CDIB five, four;
    Pattern(five, {200, 50}, 0);
    Pattern(four, {160, 50}, 99);
    CAnimatedSprite s(nullptr, &five, 1, 40);
    s.SetFrame(2, 1);
    // -2 keeps the frame number across the change, so frame 2 is now cut from the new strip at 2 x
    // 40 = 80.
    EXPECT_EQ(s.ChangeStrip(&four, 1, -2), 2);
    EXPECT_EQ(s.CurrentFrame(), 2u);
    EXPECT_TRUE(SameArea(*s.FrameBitmap(), {}, four, {80, 0}, {40, 50}));
    // The last frame shown: the new strip's last.
    s.ChangeStrip(&five, 1, -1);
    EXPECT_EQ(s.CurrentFrame(), 4u);
    // Frame 4 is up, but a strip of 160 pixels has only frames 0 to 3, so the number cannot be
    // kept.
    s.ChangeStrip(&four, 1, -2);
    EXPECT_EQ(s.CurrentFrame(), 3u);
}

TEST(AnimatedSprite, AMirrorOfMinusOneDrawsTheFrameTurned) {
    CDIB strip;
    Pattern(strip, {120, 30}, 5);
    CDIB before;
    before.CopyFrom(&strip, {}, 0);
    CAnimatedSprite s(nullptr, &strip, -1, 40);
    s.SetFrame(1, 1);
    EXPECT_TRUE(SameArea(*s.FrameBitmap(), {}, strip, {40, 0}, {40, 30}, true));
    // Turning the frame must leave the caller's strip byte for byte as it was.
    EXPECT_EQ(std::memcmp(before.GetBits(), strip.GetBits(), strip.BitsAvailable()), 0);
}

TEST(AnimatedSprite, BadgesAreCentredAboveTheBottom) {
    CDIB strip, badge;
    Pattern(strip, {40, 50}, 0);
    Pattern(badge, {8, 6}, 1234);
    CAnimatedSprite s(nullptr, &strip, 1, 40);
    EXPECT_TRUE(s.SetBadges(&badge, 3));
    EXPECT_FALSE(s.SetBadges(&badge, 3));
    s.ComposeFrame(0);
    // (40 - 9 * 3) >> 1 = 6, one badge width apart, 15 above the bottom.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(SameArea(*s.FrameBitmap(), {6 + 8 * i, 35}, badge, {}, {8, 6})) << i;
    // One pixel further left must not match, which pins the start at 6. The strip's values end at
    // 421 and the badge's begin at 1235, so a chance match is ruled out.
    EXPECT_FALSE(SameArea(*s.FrameBitmap(), {5, 35}, badge, {}, {8, 6}));
    // Six badges start left of the frame: (40 - 54) >> 1 = -7.
    s.SetBadges(&badge, 6);
    s.ComposeFrame(0);
    // This is the second badge, at -7 + 8 = 1, the first one that lies wholly inside the frame.
    EXPECT_TRUE(SameArea(*s.FrameBitmap(), {1, 35}, badge, {0, 0}, {8, 6}));
}

TEST(AnimatedSprite, FrameJobsPlayEveryFrameOnce) {
    CDIB strip;
    Pattern(strip, {160, 20}, 0);
    CAnimatedSprite s(nullptr, &strip, 1, 40);
    // -1 plays the frames backwards. The frame is read after each step, so the first step must
    // already show frame 3 and the job must finish on frame 0.
    s.StartFrames(-1);
    std::vector<unsigned> shown;
    while (!s.Job().IsFinished()) {
        s.Job().Step();
        shown.push_back(s.CurrentFrame());
    }
    EXPECT_EQ(shown, (std::vector<unsigned>{3, 2, 1, 0}));
}

TEST_F(BoardTest, ASlideMovesInEvenStepsToTheEndOfThePath) {
    CountingHost host;
    KUI::SetSpriteHost(&host);
    CDIB strip;
    Pattern(strip, {90, 90}, 0);
    CGroup* g = m.MakeGroup(m.red, m.At(5, 5), {QVCreature::kSwordsman});
    {
        // The inner block ends the sprite's life while its host is still set.
        CAnimatedSprite s(g, &strip, 1);
        ASSERT_NE(s.Sprite(), nullptr);
        EXPECT_EQ(s.Sprite()->Position(), SpritePointOnSquare({5, 5}));
        s.StartSlide(CRect(100, 40, 180, 80), 6);
        std::vector<CPoint> at;
        while (!s.Job().IsFinished()) {
            s.Job().Step();
            at.push_back(s.Sprite()->Position());
        }
        // The rectangle is a path from its top-left to its bottom-right corner, and the start
        // counts as a position, so six steps give seven. Each is worked out from the whole path
        // and rounded down: 100 + 80 x 2 / 6 = 126. Adding a rounded 13 six times would end at
        // 178.
        std::vector<CPoint> want = {{100, 40}, {113, 46}, {126, 53}, {140, 60},
                                    {153, 66}, {166, 73}, {180, 80}};
        EXPECT_EQ(at, want);
    }
    KUI::SetSpriteHost(nullptr);
}

TEST(AnimatedSprite, StripNamesAndFacings) {
    EXPECT_EQ(StripSuffix(0, 0), "-walk-up.bmp");
    EXPECT_EQ(StripSuffix(1, 1), "-attack-down.bmp");
    EXPECT_EQ(StripSuffix(1, 2), "-attack-down.bmp");
    EXPECT_EQ(StripSuffix(2, 5), "--.bmp");
    for (int kind = 0; kind < 4; ++kind) {
        SSpriteFacing f = FacingFromKind(kind);
        EXPECT_EQ(KindFromFacing(f.variant, f.mirror), kind);
    }
    // The round trip would hold for any consistent pairing, so this pins one mirrored kind.
    EXPECT_EQ(FacingFromKind(2).mirror, -1);
}

TEST(ScreenTimers, IdsCountPerScreenFrom106) {
    KUI::CScreenState a, b;
    {
        KUI::SScreenStateScope scope(&a);
        EXPECT_EQ(NextTimerId(), 106);
        EXPECT_EQ(NextTimerId(), 107);
    }
    KUI::SScreenStateScope scope(&b);
    EXPECT_EQ(NextTimerId(), 106);
}

namespace {
int g_ticks = 0;
void CountTick(CWindowTimers*, int, void*, int) { ++g_ticks; }
}  // namespace

TEST(ScreenTimers, TheAnimationTimerPausesResumesAndDrops) {
    KUI::CScreenState state;
    KUI::SScreenStateScope scope(&state);
    CWindowTimers timers;
    int object = 0;
    SetAnimationTimer(&object, 50, &CountTick, &timers);
    EXPECT_TRUE(timers.IsRunning(kAnimationTimerId));
    EXPECT_EQ(timers.Interval(kAnimationTimerId), 50);
    g_ticks = 0;
    EXPECT_TRUE(timers.Fire(kAnimationTimerId));
    EXPECT_EQ(g_ticks, 1);
    // Without a shown view, pause changes nothing.
    PauseAnimationTimer();
    EXPECT_TRUE(timers.IsRunning(kAnimationTimerId));
    SetCurrentViewWindow(&timers);
    PauseAnimationTimer();
    EXPECT_FALSE(timers.IsRunning(kAnimationTimerId));
    ResumeAnimationTimer();
    EXPECT_TRUE(timers.IsRunning(kAnimationTimerId));
    // Dropping a paused timer forgets it, so the resume that follows has nothing to restart.
    PauseAnimationTimer();
    DropAnimationTimer();
    ResumeAnimationTimer();
    EXPECT_FALSE(timers.IsRunning(kAnimationTimerId));
    EXPECT_FALSE(StopAnimationTimer(&timers));
    SetAnimationTimer(&object, 100, &CountTick, &timers);
    EXPECT_TRUE(StopAnimationTimer(&timers));
    EXPECT_FALSE(timers.IsRunning(kAnimationTimerId));
}

TEST(ScreenTimers, TheBattleTimerIsRefusedWithoutPauses) {
    CWindowTimers timers;
    EXPECT_FALSE(StartBattleTimer(&timers, true, true));
    EXPECT_FALSE(StartBattleTimer(&timers, false, false));
    // A refused start must not leave a timer registered.
    EXPECT_EQ(timers.Count(), 0);
    EXPECT_TRUE(StartBattleTimer(&timers, false, true));
    EXPECT_EQ(timers.Interval(kBattleStepTimerId), 350);
    EXPECT_TRUE(StopBattleTimer(&timers));
    EXPECT_FALSE(StopBattleTimer(&timers));
}
