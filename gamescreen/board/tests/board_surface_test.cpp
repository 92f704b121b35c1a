#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "foundation/settings.h"
#include "foundation/tests/test_log.h"
#include "gamescreen/board/board_surface.h"
#include "gamescreen/board/phase_strip.h"
#include "gamescreen/board/tests/board_fixture.h"
#include "gamescreen/board/tests/built_media.h"
#include "graphics/sound.h"
#include "kernel/iface/screen_facets.h"

using namespace qvtest;

namespace {

class FakeMap : public IStrategicMap {
public:
    CWnd* GetWnd() override { return nullptr; }
    void SetTimer(int id, int ms, FWTimerProc proc) override { timers.push_back({id, ms}); }
    bool KillTimer(int id) override { return killed.push_back(id), true; }
    void SetGroupBarKey(CSpellTarget* key, int force) override { keys.push_back(key); }
    void SetGroupBarValue(int value) override { pages.push_back(value); }
    std::vector<std::pair<int, int>> timers;
    std::vector<int> killed, pages;
    std::vector<CSpellTarget*> keys;
};

class BoardSurfaceTest : public BuiltMediaTest {
protected:
    void SetUp() override {
        BuiltMediaTest::SetUp();
        screen.Install();
        surface = std::make_unique<BoardSurface>(&map);
        screen.SetBoardBitmaps(surface->GetBitmap(), surface->GetBackground(), nullptr);
    }
    void TearDown() override {
        surface.reset();
        screen.Uninstall();
        SetBoardScreen(&m.screen);
        BuiltMediaTest::TearDown();
    }
    static bool Same(CDIB& a, CDIB& b) {
        return a.GetSize() == b.GetSize() &&
               std::memcmp(a.GetBits(), b.GetBits(), a.BitsAvailable()) == 0;
    }
    ModelGame m;
    BatchingScreen screen;
    KUI::SScreenStateScope scope{&screen.State()};
    FakeMap map;
    std::unique_ptr<BoardSurface> surface;
};

}  // namespace

TEST_F(BoardSurfaceTest, TheBoardBitmapIsTheMainBoard) {
    ASSERT_EQ(surface->GetBitmap()->GetSize(), CSize(800, 600));
    EXPECT_EQ(screen.State().surface, surface.get());
}

TEST_F(BoardSurfaceTest, SelectingTheSelectedSquareAgainChangesNothing) {
    FreshSettings settings;
    WriteOption("Sound", kFlagOn);
    ASSERT_EQ(LoadGameSounds(nullptr), 0);
    auto selectCues = [] {
        CDirectXSound* cue = PeekSoundSlot(9);
        return cue && cue->Sound() ? cue->Sound()->Starts() : 0;
    };
    CSquare* s = m.At(5, 5);
    EXPECT_EQ(surface->Select(s, 2), 1);
    EXPECT_EQ(s->GetMarkFlags(), 1);
    EXPECT_EQ(map.keys, std::vector<CSpellTarget*>{s});
    EXPECT_EQ(selectCues(), 1);
    size_t painted = screen.painted.size();
    EXPECT_EQ(surface->Select(s, 2), 0);
    EXPECT_EQ(screen.painted.size(), painted);
    EXPECT_EQ(map.keys.size(), 1u);
    EXPECT_EQ(selectCues(), 1);
    // With flag 1 it redraws and tells the owner again, still silent.
    EXPECT_EQ(surface->Select(s, 1), 1);
    EXPECT_GT(screen.painted.size(), painted);
    EXPECT_EQ(map.keys.size(), 2u);
    EXPECT_EQ(selectCues(), 1);
    // Another square: the old one loses its mark.
    surface->Select(m.At(4, 4), 0);
    EXPECT_EQ(s->GetMarkFlags(), 0);
}

TEST_F(BoardSurfaceTest, OnlyTheLocalPlayersGroupsGetMoveMarks) {
    m.MakeGroup(m.blue, m.At(5, 5), {QVCreature::kSwordsman});
    surface->Select(m.At(5, 5), 0);
    for (CPoint p : {CPoint(5, 4), CPoint(4, 5), CPoint(6, 5), CPoint(5, 6)})
        EXPECT_FALSE(m.At(p.x, p.y)->GetReachMark());
    m.MakeGroup(m.red, m.At(7, 7), {QVCreature::kSwordsman});
    surface->Select(m.At(7, 7), 0);
    EXPECT_EQ(surface->ShownMoves(), m.At(7, 7));
}

TEST_F(BoardSurfaceTest, AClickOnNothingAnswersMinusOneAndKeepsTheSelection) {
    surface->Select(m.At(5, 5), 0);
    EXPECT_EQ(surface->ClickAt({100, 100}, nullptr), -1);
    EXPECT_EQ(surface->Selected(), m.At(5, 5));
    EXPECT_TRUE(map.pages.empty());
    // The hot corners: the whirlpool page and the world page.
    EXPECT_EQ(surface->ClickAt(CPoint(559, 359) + CSize(232, 162), nullptr), 8);
    EXPECT_EQ(surface->Selected(), nullptr);
    EXPECT_EQ(surface->ClickAt(CPoint(500, 20) + CSize(232, 162), nullptr), 9);
    EXPECT_EQ(map.pages, (std::vector<int>{8, 9}));
}

TEST_F(BoardSurfaceTest, EdgesAndCornersOverEdgeSquares) {
    auto draw = [&](CPoint p, CDIB& picture) {
        picture.Create(KUI::SpriteCellSize(), 16);
        CRect r(KUI::ImagePointOnSquare(p, KUI::SpriteCellSize()), KUI::SpriteCellSize());
        return surface->DrawEdges(&picture, r, p);
    };
    CDIB a, b, c, plain;
    EXPECT_EQ(draw({0, 5}, a), 0x0E000000);
    EXPECT_EQ(draw({11, 5}, b), static_cast<int>(0xCC000000));
    EXPECT_EQ(draw({5, 5}, plain), 0);
    // (5, 11): the left frame piece, then the lower-left corner.
    EXPECT_EQ(draw({5, 11}, c), static_cast<int>(0xAA000000));
    CDIB blank;
    blank.Create(KUI::SpriteCellSize(), 16);
    EXPECT_TRUE(Same(plain, blank));
    ShowTurnIndicator(true, false);
    CDIB c2;
    draw({5, 11}, c2);
    EXPECT_FALSE(Same(c2, c));
}

TEST_F(BoardSurfaceTest, TurnIndicatorsAndCornerStacks) {
    ShowTurnIndicator(true, false);
    EXPECT_EQ(CornerShows(1), "board_LL_YourBlue");
    ShowTurnIndicator(false, false);
    EXPECT_EQ(CornerShows(1), "board_LL_FoesRed");
    EXPECT_EQ(screen.State().corners[1].size(), 1u);
    ShowTurnIndicator(false, false);
    EXPECT_EQ(screen.State().corners[1].size(), 1u);
    // Corner 2 covered by a spell's art and shown again.
    EXPECT_EQ(CornerShows(2), "board_UR_globe");
    int spell = 0;
    PushCorner(2, &spell, "board_UR_storm");
    EXPECT_EQ(CornerShows(2), "board_UR_storm");
    RemoveCorner(2, &spell);
    EXPECT_EQ(CornerShows(2), "board_UR_globe");
    // The globe is drawn on the board at its point.
    CDIB* globe = GetInterfaceImage(InterfaceImagePath("game\\board_UR_globe", "bmp"));
    ASSERT_NE(globe, nullptr);
    CPoint at = KUI::UpperRightCornerPoint();
    CPoint inside(globe->GetWidth() / 2, globe->GetHeight() / 2);
    if (globe->GetPixelColour(inside) != globe->GetPixelColour({0, 0}))
        EXPECT_EQ(surface->GetBitmap()->GetPixelColour(at + CSize(inside.x, inside.y)),
                  globe->GetPixelColour(inside));
}

TEST_F(BoardSurfaceTest, APaneSlidesTheBoardAsideAndBack) {
    CDIB before;
    before.CopyFrom(surface->GetBitmap(), {}, 0);
    CRect pane = KUI::BattlePaneRect();
    auto saved = surface->SaveUnderPane(pane, true);
    EXPECT_FALSE(KUI::SquareTimersOn());
    EXPECT_FALSE(Same(before, *surface->GetBitmap()));
    // A square queued while the pane covered it is redrawn when it goes.
    QueuePendingSquare(m.At(6, 6));
    screen.painted.clear();
    surface->RestoreFromPane(pane, true, std::move(saved));
    EXPECT_TRUE(KUI::SquareTimersOn());
    bool redrawn = false;
    for (const auto& p : screen.painted)
        redrawn = redrawn || p.first == CPoint(6, 6);
    EXPECT_TRUE(redrawn);
    // Only the corner redraw differs from the board as it was.
    ClearCorner(1);
    CDIB again;
    again.CopyFrom(&before, {}, 0);
    EXPECT_TRUE(Same(before, *surface->GetBitmap()));
}

TEST_F(BoardSurfaceTest, SquareTimersTickOnlyWhileTheyAreOn) {
    CSquare* s = m.At(5, 5);
    surface->AddSquareTimer(s, 130, 80);
    EXPECT_EQ(map.timers, (std::vector<std::pair<int, int>>{{130, 80}}));
    EXPECT_EQ(surface->FindTimerSquare(130), nullptr);  // the square owns no timer
    surface->RemoveSquareTimer(s, -1);
    EXPECT_TRUE(map.killed.empty());
    surface->RemoveSquareTimer(s, 130);
    EXPECT_EQ(map.killed, std::vector<int>{130});
}
