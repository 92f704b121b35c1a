// The first lesson's map in a game window with the drawn screen, offscreen:
// pictures grabbed from the window are checked against the board model.
#include <gtest/gtest.h>

#include <QImage>
#include <QPushButton>
#include <QTest>
#include <filesystem>

#include "foundation/folders.h"
#include "gamescreen/assets/interface_assets.h"
#include "gamescreen/board/animated_sprite.h"
#include "gamescreen/board/board_layout.h"
#include "gamescreen/board/board_stores.h"
#include "gamescreen/board/board_surface.h"
#include "gamescreen/board/phase_strip.h"
#include "gamescreen/board/sprite.h"
#include "gamescreen/board/tests/built_media.h"
#include "gamescreen/screen/mage_board_screen.h"
#include "graphics/dib.h"
#include "graphics/image_dc.h"
#include "kernel/game_agent.h"
#include "kernel/game_kernel.h"
#include "kernel/game_loopback.h"
#include "kernel/game_player.h"
#include "kernel/game_summary.h"
#include "kernel/saved_game.h"
#include "kernel/window/fw_messages.h"
#include "kernel/window/tests/window_fixture.h"
#include "model/group.h"
#include "model/group_move.h"
#include "model/square.h"
#include "model/square_array.h"
#include "model/rules_players.h"
#include "spells/scenarios.h"
#include "testsupport/test_dirs.h"

namespace qvtest {
namespace {

namespace fs = std::filesystem;

class NoLessonDialogs : public IScenarioDialogs {
public:
    int ShowHints(const std::vector<std::string>&) override { return IDOK; }
    int AskQuestion(const std::string&) override { return IDYES; }
};

class DrawnTutorial : public BuiltMediaTest {
protected:
    void SetUp() override {
        BuiltMediaTest::SetUp();
        SetScenarioDialogs(&lessons);
        fs::path maps = FreshDir("maps");
        ASSERT_EQ(BuildLessonMaps(maps, 2), "");
        SetDirRoot(kDirMaps, maps.string());
        host.playData.gameMode = 2;
        host.playData.scenarioPath = (maps / "scenario1.map").string();
        host.playData.opponentName = "Trainer";
        host.onMakeGame = [this] { kernel.MakeGame(); };
        host.onLoadScenario = [this](const std::string& path) {
            return LoadScenarioMap(path, kernel, nullptr);
        };
        dlg.AttachGameKernel(&kernel);
        dlg.AttachAgents(&agent, &check);
        link.SetContext(0, &dlg.Context());
        dlg.resize(800, 600);
        dlg.show();
        PostFWMessage(&dlg, WM_FW_LAUNCH_GAME);
        DrainEvents();
    }
    void TearDown() override {
        SetScenarioDialogs(nullptr);
        {
            SGameSentry scope(dlg.Context());
            dlg.AttachAgents(nullptr, nullptr);
            screen->DropBoardView();
            kernel.ClearGame();
            dlg.AttachGameKernel(nullptr);
        }
        BuiltMediaTest::TearDown();
    }
    CSquare* At(int x, int y) { return kernel.GetBoard()->SquareAtIfOwned({x, y}); }
    QImage Grab() { return dlg.grab().toImage().convertToFormat(QImage::Format_RGB32); }
    // The picture's pixel as the window shows it (the same conversion).
    static QRgb Shown(CDIB* dib, CPoint p) {
        return DibToQImage(*dib).convertToFormat(QImage::Format_RGB32).pixel(p.x, p.y);
    }

    NoLessonDialogs lessons;
    CGameLoopback link{"Ann", "Trainer"};
    TestHost host;
    CMageBoardScreen* screen = new CMageBoardScreen;
    CMageDlg dlg{host, std::unique_ptr<IMageScreen>(screen)};
    CGameKernel kernel{&dlg.KernelHost()};
    CGameAgent agent{dlg.OrderFacet(), &link.Endpoint(0)};
    CSummaryCheck check{kernel, agent};
};

TEST_F(DrawnTutorial, GroupsStandOnTheirSquaresWithTheirBadges) {
    ASSERT_NE(screen->BoardView(), nullptr);
    QImage shot = Grab();
    SGameSentry scope(dlg.Context());
    KUI::SScreenStateScope state(&screen->Groups().State());
    int checked = 0;
    for (CSquare* s : BoardSquares(kernel.GetBoard()))
        for (CGroup* g : s->GetGroups()) {
            CAnimatedSprite* sprite = screen->Groups().SpriteOf(g);
            ASSERT_NE(sprite, nullptr);
            CPoint at = SpritePointOnSquare(ScreenPositionOf(s));
            EXPECT_EQ(sprite->Sprite()->Position(), at);
            // The first badge, in the controller's colour, where the count
            // puts it.
            CDIB* badge = GroupDotImage(GetPlayerIndex(g->GetController()));
            ASSERT_NE(badge, nullptr);
            int count = g->CountLiving();
            int x = (90 - (badge->GetWidth() + 1) * count) >> 1;
            CPoint window = KUI::BoardToWindow(at) + CSize(x + badge->GetWidth() / 2, 90 - 15 + 3);
            // A sprite in front may cover it; those standing free show it.
            CSquare* front = SquareAtScreenPosition(s->OwningBoard(), ScreenPositionOf(s) + CSize(1, 1));
            if (front && front->HasGroup())
                continue;
            EXPECT_EQ(shot.pixel(window.x, window.y), Shown(badge, {badge->GetWidth() / 2, 3}))
                << s->GetPosition().x << "," << s->GetPosition().y;
            ++checked;
        }
    EXPECT_GT(checked, 0);
}

TEST_F(DrawnTutorial, ThePhaseStripAndTheEdgeIndicator) {
    QImage shot = Grab();
    SGameSentry scope(dlg.Context());
    KUI::SScreenStateScope state(&screen->Groups().State());
    BoardSurface* surface = screen->BoardView();
    EXPECT_EQ(surface->GetPhase(), screen->Phase());
    int phase = surface->GetPhase();
    ASSERT_GE(phase, 0);
    CDIB* down = GetPhaseSkyImage(phase, 1);
    CPoint cell = KUI::BoardToWindow(surface->Strip().CellPoint(phase));
    CPoint mid(down->GetWidth() / 2, down->GetHeight() / 2);
    EXPECT_EQ(shot.pixel(cell.x + mid.x, cell.y + mid.y), Shown(down, mid));
    // The lower-left corner shows who moves first.
    std::string name = CornerShows(1);
    ASSERT_FALSE(name.empty());
    CDIB* indicator = GetInterfaceImage(InterfaceImagePath("game\\" + name, "bmp"));
    ASSERT_NE(indicator, nullptr);
    CPoint p = KUI::LowerLeftCornerPoint();
    CPoint in(indicator->GetWidth() / 2, indicator->GetHeight() / 2);
    EXPECT_EQ(shot.pixel(p.x + in.x, p.y + in.y), Shown(indicator, in));
}

TEST_F(DrawnTutorial, AClickSelectsTheSquare) {
    CSquare* square = nullptr;
    CPoint centre;
    {
        SGameSentry scope(dlg.Context());
        KUI::SScreenStateScope state(&screen->Groups().State());
        // A plain square with no group near enough for a sprite to cover it.
        for (CSquare* s : BoardSquares(kernel.GetBoard())) {
            if (s->IsCluttered(true) || s->GetTerrainKind() != 0)
                continue;
            bool free = true;
            for (int dx = -2; dx <= 2; ++dx)
                for (int dy = -2; dy <= 2; ++dy)
                    if (CSquare* n = At(s->GetPosition().x + dx, s->GetPosition().y + dy))
                        free = free && !n->HasGroup();
            if (free) {
                square = s;
                break;
            }
        }
        ASSERT_NE(square, nullptr);
        centre = KUI::DiamondCentre(KUI::SquareToWindow(ScreenPositionOf(square)));
    }
    QTest::mouseClick(&dlg, Qt::LeftButton, {}, QPoint(centre.x, centre.y));
    DrainEvents();
    SGameSentry scope(dlg.Context());
    KUI::SScreenStateScope state(&screen->Groups().State());
    EXPECT_EQ(screen->BoardView()->Selected(), square);
    EXPECT_EQ(screen->Selection(), square);
    EXPECT_EQ(square->GetMarkFlags(), 1);
    // The side bar is told.
    EXPECT_EQ(screen->GroupBarKey(), square);
    // The outline picture is drawn there.
    QImage shot = Grab();
    CDIB* mark = GetImageById(square->IsCluttered(true) ? 90 : 89);
    // Inside the mark's diamond, left of where the square in front stands.
    CPoint in(15, 70);
    CPoint img = KUI::BoardToWindow(KUI::ImagePointOnSquare(ScreenPositionOf(square), mark->GetSize()));
    EXPECT_EQ(shot.pixel(img.x + in.x, img.y + in.y), Shown(mark, in));
}

TEST_F(DrawnTutorial, ATerrainStripAdvancesOnItsTimer) {
    SGameSentry scope(dlg.Context());
    KUI::SScreenStateScope state(&screen->Groups().State());
    // Start a terrain's picture strip on a square, as a terrain spell does.
    CSquare* square = At(8, 6);
    ASSERT_NE(square, nullptr);
    square->StartTerrainArt(1, 100, false, true, 1);
    int id = square->GetArt().timerId;
    ASSERT_NE(id, -1);
    EXPECT_TRUE(dlg.Timers().IsRunning(id));
    EXPECT_EQ(dlg.Timers().Interval(id), 100);
    int before = square->GetArt().frame;
    EXPECT_TRUE(dlg.Timers().Fire(id));
    EXPECT_EQ(square->GetArt().frame, before + 1);
    // While a pane saves the board the ticks are ignored.
    KUI::SetSquareTimersOn(false);
    dlg.Timers().Fire(id);
    EXPECT_EQ(square->GetArt().frame, before + 1);
    KUI::SetSquareTimersOn(true);
    square->StopArtTimer(0x10000);
    EXPECT_FALSE(dlg.Timers().IsRunning(id));
}

TEST_F(DrawnTutorial, ASpriteFollowsItsGroupAndSlidesAlongAPath) {
    SGameSentry scope(dlg.Context());
    KUI::SScreenStateScope state(&screen->Groups().State());
    CGroup* g = At(8, 6)->GetGroup();
    ASSERT_NE(g, nullptr);
    CAnimatedSprite* sprite = screen->Groups().SpriteOf(g);
    ASSERT_NE(sprite, nullptr);
    g->MoveTo(At(8, 7));
    EXPECT_EQ(sprite->Sprite()->Position(), SpritePointOnSquare(ScreenPositionOf(At(8, 7))));
    // A slide back, stepped by the window's animation step.
    screen->Groups().SlideGroup(g, {8, 7}, {8, 6}, false);
    EXPECT_TRUE(screen->Groups().IsGroupAnimating(g));
    for (int i = 0; i < 7; ++i)
        screen->StepAnimation();
    EXPECT_FALSE(screen->Groups().IsGroupAnimating(g));
    EXPECT_EQ(sprite->Sprite()->Position(), SpritePointOnSquare(ScreenPositionOf(At(8, 6))));
}

TEST_F(DrawnTutorial, TheFirstLessonPlayedInTheDrawnWindow) {
    struct SMove {
        CPoint from, to;
    } moves[] = {{{8, 6}, {8, 7}}, {{6, 10}, {6, 9}}, {{9, 6}, {9, 7}}};
    {
        SGameSentry scope(dlg.Context());
        for (const SMove& mv : moves) {
            CGroup* g = At(mv.from.x, mv.from.y)->GetGroup();
            ASSERT_NE(g, nullptr);
            g->GetMove()->SetDestination(At(mv.to.x, mv.to.y));
            kernel.LocalPlayer()->SetMove(g);
        }
    }
    QPushButton* endTurn = dlg.Button(CMageDlg::MAGE_ENDTURN);
    ASSERT_NE(endTurn, nullptr);
    QTest::mouseClick(endTurn, Qt::LeftButton);
    for (int i = 0; i < 10; ++i) {
        link.Pump();
        DrainEvents();
    }
    SGameSentry scope(dlg.Context());
    KUI::SScreenStateScope state(&screen->Groups().State());
    EXPECT_EQ(agent.GetTurn(), 1);
    // The objective was met and the next lesson is on.
    EXPECT_EQ(kernel.GetBoard()->GetScenarioNumber(), 2);
    bool loaded = false;
    for (const std::string& step : host.steps)
        loaded = loaded || step.find("scenario2.map") != std::string::npos;
    EXPECT_TRUE(loaded);
    // Every group of the new board has its sprite on its square.
    for (CSquare* s : BoardSquares(kernel.GetBoard()))
        for (CGroup* g : s->GetGroups()) {
            CAnimatedSprite* sprite = screen->Groups().SpriteOf(g);
            if (!sprite)
                continue;
            EXPECT_TRUE(sprite->Job().IsFinished());
            EXPECT_EQ(sprite->Sprite()->Position(), SpritePointOnSquare(ScreenPositionOf(s)));
        }
}

}  // namespace
}  // namespace qvtest
