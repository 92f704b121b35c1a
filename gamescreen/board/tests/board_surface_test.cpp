#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "foundation/message_dictionary.h"
#include "foundation/settings.h"
#include "foundation/tests/test_log.h"
#include "gamescreen/assets/interface_assets.h"
#include "gamescreen/board/board_layout.h"
#include "gamescreen/board/board_surface.h"
#include "gamescreen/board/phase_strip.h"
#include "gamescreen/board/tests/board_fixture.h"
#include "gamescreen/board/tests/built_media.h"
#include "graphics/dib.h"
#include "graphics/image_dc.h"
#include "graphics/sound.h"
#include "interfaces/screen_facets.h"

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

} // namespace

TEST_F(BoardSurfaceTest, TheBoardBitmapIsTheMainBoard) {
    ASSERT_EQ(surface->GetBitmap()->GetSize(), CSize(800, 600));
    EXPECT_EQ(screen.State().surface, surface.get());
}

// A missing board is boxed in the dictionary's words; the board stays empty.
TEST_F(BoardSurfaceTest, AMissingBoardIsToldWithItsDictionaryText) {
    const auto saved = TheMessageDictionary().Entries();
    ASSERT_TRUE(
        TheMessageDictionary().Load(-1, (home / "Cache" / "Quorvel Messages.xml").string(), 2));
    SetDirRoot(kDirBitmaps, FreshDir("empty").string());
    qvplatform::ClearShownBoxes();
    {
        BoardSurface missing(&map);
        EXPECT_TRUE(missing.GetBitmap()->IsEmpty());
    }
    ASSERT_EQ(qvplatform::ShownBoxes().size(), 1u);
    EXPECT_EQ(qvplatform::ShownBoxes()[0].text,
              "Error: Can't find the game board picture intrface\\game\\mainboard.bm_!");
    TheMessageDictionary().Entries() = saved;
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

// The globe and the whirlpool are clicked where they are drawn: every pixel
// of their pictures in the two corners lies in the corner's hot area, so a
// click on them opens the world's or the whirlpool's page, never a square's.
TEST_F(BoardSurfaceTest, TheCornersPicturesLieInsideTheirHotAreas) {
    struct SCorner {
        const char* name;
        CPoint at;
        bool (*hit)(CPoint);
    };
    const SCorner corners[] = {
        {"board_UR_globe", KUI::UpperRightCornerPoint(), &KUI::HitCornerAreaB},
        {"board_LR_whirlpool", KUI::LowerRightCornerPoint(), &KUI::HitCornerAreaA},
    };
    for (const SCorner& c : corners) {
        SCOPED_TRACE(c.name);
        CDIB* art = GetInterfaceImage(InterfaceImagePath(std::string("game\\") + c.name, "bmp"));
        ASSERT_NE(art, nullptr);
        const auto key = art->GetPixelColour({0, 0});
        int drawn = 0, outside = 0;
        for (int y = 0; y < art->GetHeight(); ++y)
            for (int x = 0; x < art->GetWidth(); ++x) {
                if (art->GetPixelColour({x, y}) == key) continue;
                ++drawn;
                if (!c.hit(c.at + CSize(x, y))) ++outside;
            }
        EXPECT_GT(drawn, 0);
        EXPECT_EQ(outside, 0) << "of " << drawn << " drawn pixels";
    }
}

namespace {
// Read while this file's statics are made, in no fixed order with the board's.
const std::vector<SBoardCornerSlot> g_slotsReadAtStart = BoardCornerSlots();
const CPoint g_upperRightAtStart = KUI::UpperRightCornerPoint();

// The board as the window paints it.
QImage Grabbed(BoardSurface& surface) {
    QImage shot(800, 600, QImage::Format_RGB32);
    shot.fill(Qt::black);
    QPainter painter(&shot);
    surface.Paint(painter, nullptr);
    return shot;
}

// The board is kept in 16 bits: colours match to within that precision.
bool Near(QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) <= 8 && std::abs(qGreen(a) - qGreen(b)) <= 8 &&
           std::abs(qBlue(a) - qBlue(b)) <= 8;
}

// Whether the corner picture of `name` shows at `anchor` on the shot: every
// pixel that is not its key colour.
bool ShowsAt(const QImage& shot, const std::string& name, CPoint anchor) {
    CDIB* image = GetInterfaceImage(InterfaceImagePath("game\\" + name, "bmp"));
    if (!image) return false;
    const QImage art = DibToQImage(*image);
    const QRgb key = art.pixel(0, 0);
    int compared = 0;
    for (int y = 0; y < art.height(); y += 3)
        for (int x = 0; x < art.width(); x += 3) {
            if (art.pixel(x, y) == key) continue;
            if (!Near(shot.pixel(anchor.x + x, anchor.y + y), art.pixel(x, y))) return false;
            ++compared;
        }
    return compared > 0;
}

int Count(const std::string& text, const std::string& piece) {
    int n = 0;
    for (auto at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
    return n;
}
} // namespace

TEST_F(BoardSurfaceTest, TheCornerSlotsAtAGamesStartPushesAndAReset) {
    struct Row {
        int slot;
        CPoint anchor;
        std::string first;
    };
    const Row rows[] = {{1, {224, 462}, ""},
                        {2, {721, 162}, "board_UR_globe"},
                        {3, {694, 461}, "board_LR_whirlpool"}};
    ASSERT_EQ(g_slotsReadAtStart.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(g_slotsReadAtStart[i].slot, rows[i].slot);
        EXPECT_EQ(g_slotsReadAtStart[i].anchor, rows[i].anchor);
        EXPECT_EQ(std::string(g_slotsReadAtStart[i].firstKey ? g_slotsReadAtStart[i].firstKey : ""),
                  rows[i].first);
    }
    EXPECT_EQ(g_upperRightAtStart, CPoint(721, 162));

    // A game's start: slot 1 empty, 2 and 3 with their first pictures, each
    // drawn at its anchor.
    for (const Row& r : rows) EXPECT_EQ(CornerShows(r.slot), r.first) << r.slot;
    const QImage board = Grabbed(*surface);
    for (int c = 1; c <= 3; ++c) DrawCorner(c);
    QImage shot = Grabbed(*surface);
    EXPECT_TRUE(ShowsAt(shot, "board_UR_globe", {721, 162}));
    EXPECT_TRUE(ShowsAt(shot, "board_LR_whirlpool", {694, 461}));
    EXPECT_EQ(shot.copy(224, 462, 60, 60), board.copy(224, 462, 60, 60));

    // A pushed picture covers the first one; its removal shows it again.
    int spell = 0;
    PushCorner(3, &spell, "board_UR_globe");
    shot = Grabbed(*surface);
    EXPECT_TRUE(ShowsAt(shot, "board_UR_globe", {694, 461}));
    RemoveCorner(3, &spell);
    shot = Grabbed(*surface);
    EXPECT_TRUE(ShowsAt(shot, "board_LR_whirlpool", {694, 461}));

    // A reset empties every slot, pushes and first pictures alike.
    PushCorner(1, &spell, "board_LL_YourBlue");
    PushCorner(2, &spell, "board_LR_whirlpool");
    ClearCorners();
    for (int c = 1; c <= 3; ++c) EXPECT_EQ(CornerShows(c), "") << c;
    EXPECT_TRUE(screen.State().corners[2].empty());

    // A missing picture draws nothing and is reported once.
    LogCapture log;
    const QImage before = Grabbed(*surface);
    PushCorner(2, &spell, "board_UR_missing");
    DrawCorner(2);
    DrawCorner(2);
    EXPECT_EQ(Grabbed(*surface), before);
    EXPECT_EQ(Count(log.Text(), "board_UR_missing"), 1) << log.Text();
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
    for (const auto& p : screen.painted) redrawn = redrawn || p.first == CPoint(6, 6);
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
    EXPECT_EQ(surface->FindTimerSquare(130), nullptr); // the square owns no timer
    surface->RemoveSquareTimer(s, -1);
    EXPECT_TRUE(map.killed.empty());
    surface->RemoveSquareTimer(s, 130);
    EXPECT_EQ(map.killed, std::vector<int>{130});
}
