// The first lesson's map in a game window with the drawn screen, offscreen:
// pictures grabbed from the window are checked against the board model.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QHelpEvent>
#include <QImage>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegion>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <algorithm>
#include <cstdlib>
#include <tuple>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "cards/ambervale_i/card_layer_support.h"
#include "foundation/qt_geometry.h"
#include "gamescreen/panes/minion_tile.h"
#include "gamescreen/screen/spell_help.h"
#include "graphics/chat_display.h"
#include "graphics/dib_draw.h"
#include "graphics/tool_tip.h"
#include "model/board_screen.h"
#include "model/rules_casting.h"
#include "model/board_shape.h"
#include "foundation/folders.h"
#include "foundation/settings.h"
#include "foundation/tests/test_log.h"
#include "foundation/ui/bitmap_button.h"
#include "gamescreen/assets/interface_assets.h"
#include "gamescreen/board/animated_sprite.h"
#include "gamescreen/board/board_layout.h"
#include "gamescreen/board/board_stores.h"
#include "gamescreen/board/board_surface.h"
#include "gamescreen/screen/tests/mana_panel_check.h"
#include "gamescreen/board/drag_manager.h"
#include "gamescreen/board/phase_strip.h"
#include "gamescreen/board/sprite.h"
#include "gamescreen/board/square_picture.h"
#include "gamescreen/board/tests/built_media.h"
#include "gamescreen/panes/novice_button.h"
#include "gamescreen/panes/spell_list.h"
#include "gamescreen/panes/structure_pane.h"
#include "gamescreen/screen/mage_board_screen.h"
#include "gamescreen/screen/mana_panel.h"
#include "gamewindow/fw_messages.h"
#include "gamewindow/tests/window_fixture.h"
#include "graphics/dib.h"
#include "graphics/image_dc.h"
#include "graphics/media_caches.h"
#include "graphics/tables/layout_table.h"
#include "graphics/sound.h"
#include "kernel/agents/game_agent.h"
#include "kernel/agents/game_loopback.h"
#include "kernel/game/game_kernel.h"
#include "kernel/game/game_player.h"
#include "kernel/orders/game_summary.h"
#include "kernel/records/saved_game.h"
#include "model/battle.h"
#include "model/creature.h"
#include "model/group.h"
#include "model/group_move.h"
#include "model/monster_templates.h"
#include "model/novice_record.h"
#include "model/rules_players.h"
#include "model/recruit_factory.h"
#include "model/rules_groups.h"
#include "model/square.h"
#include "model/square_array.h"
#include "model/town.h"
#include "model/vocabulary.h"
#include "platform/event_pump.h"
#include "platform/time_scale.h"
#include "spells/scenarios.h"
#include "spells/spell_node.h"
#include "spells/spell_cost.h"
#include "testsupport/event_wait.h"
#include "testsupport/test_dirs.h"

namespace qvtest {
namespace {

namespace fs = std::filesystem;

class NoLessonDialogs : public IScenarioDialogs {
public:
    // What happens while the hints are open.
    std::function<void()> whileOpen;
    int ShowHints(const std::vector<std::string>&) override {
        if (whileOpen) whileOpen();
        return IDOK;
    }
    int AskQuestion(const std::string&) override { return IDYES; }
    void TellSuccess(const std::string&) override {}
};

// The board as a painter draws it, in window coordinates: the clean board,
// every square's own layers back to front at its place, then the frame. No
// square's picture is cut by another's.
QImage PaintedBoard(BoardSurface* surface, CSquareArray* board) {
    CDIB canvas;
    canvas.CopyFrom(surface->GetBackground(), CSize(), 16);
    std::set<CPoint, KUI::ShIsoLess> order;
    for (CSquare* s : BoardSquares(board)) order.insert(ScreenPositionOf(s));
    for (CPoint p : order)
        DrawSquareLayers(SquareAtScreenPosition(board, p), &canvas,
                         KUI::BoardToWindow(KUI::ImagePointOnSquare(p, KUI::SpriteCellSize())), 0);
    // The move arrows lie over every square's layers.
    for (CPoint p : order)
        DrawSquareArrows(SquareAtScreenPosition(board, p), &canvas,
                         KUI::BoardToWindow(KUI::ImagePointOnSquare(p, KUI::SpriteCellSize())));
    const CRect all(KUI::WindowToBoard(CPoint()), canvas.GetSize());
    for (CPoint p : order) surface->DrawEdges(&canvas, all, p);
    return DibToQImage(canvas).convertToFormat(QImage::Format_RGB32);
}

class DrawnTutorial : public BuiltMediaTest {
protected:
    void SetUp() override {
        BuiltMediaTest::SetUp();
        // The lesson's opening spell zooms out of the board; with "Zooms"
        // off it shrinks away by itself as soon as it has grown.
        WriteOption(ZoomsOptionName(), kFlagOff);
        // The window's bitmap buttons take their pictures from the home folder.
        previousLoader = KZUI::SetNamedBitmapLoader(&LoadButtonBitmap);
        SetScenarioDialogs(&lessons);
        fs::path maps = FreshDir("maps");
        ASSERT_EQ(BuildLessonMaps(maps, std::max(3, lesson)), "");
        SetDirRoot(kDirMaps, maps.string());
        host.playData.gameMode = 2;
        host.playData.scenarioPath =
            (maps / ("scenario" + std::to_string(lesson) + ".map")).string();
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
        if (stillStrips) {
            KUI::SScreenStateScope state(&screen->Groups().State());
            KUI::SetSquareTimersOn(false);
        }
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
        KZUI::SetNamedBitmapLoader(previousLoader);
        BuiltMediaTest::TearDown();
    }
    CSquare* At(int x, int y) { return kernel.GetBoard()->SquareAtIfOwned({x, y}); }
    // The squares' pictures play their strips on timers for a while as the
    // board comes up; a test comparing pictures taken apart waits for them.
    bool ArtIsStill() {
        SGameSentry scope(dlg.Context());
        for (CSquare* s : BoardSquares(kernel.GetBoard()))
            if (s->GetArt().timerId != -1) return false;
        return true;
    }
    QImage Grab() { return dlg.grab().toImage().convertToFormat(QImage::Format_RGB32); }
    // Runs `step` from the event loop once `find` gives a shown dialog:
    // inside the modal run the caller starts next.
    template <class Find, class Step> void WhenShown(Find find, Step step) {
        QObject::disconnect(&poll, nullptr, nullptr, nullptr);
        QObject::connect(&poll, &QTimer::timeout, [this, find, step] {
            auto* d = find();
            if (!d || !d->isVisible()) return;
            poll.stop();
            step(d);
        });
        poll.start(5);
    }
    // The picture's pixel as the window shows it (the same conversion).
    static QRgb Shown(CDIB* dib, CPoint p) {
        return DibToQImage(*dib).convertToFormat(QImage::Format_RGB32).pixel(p.x, p.y);
    }
    // Where the first badge of a group whose sprite stands at `spriteAt`
    // shows in the window, in the controller's colour, as its count places
    // it; no colour without a badge picture.
    static std::pair<CPoint, std::optional<QRgb>> FirstBadge(CGroup* g, CPoint spriteAt) {
        CDIB* badge = GroupDotImage(GetPlayerIndex(g->GetController()));
        if (!badge) return {CPoint(), std::nullopt};
        const int x = (90 - (badge->GetWidth() + 1) * g->CountLiving()) >> 1;
        return {KUI::BoardToWindow(spriteAt) + CSize(x + badge->GetWidth() / 2, 90 - 15 + 3),
                Shown(badge, {badge->GetWidth() / 2, 3})};
    }
    // Where the group sprites stand, in window coordinates.
    QRegion SpriteCells() {
        QRegion cells;
        for (CSquare* s : BoardSquares(kernel.GetBoard()))
            for (CGroup* g : s->GetGroups())
                if (CAnimatedSprite* sprite = screen->Groups().SpriteOf(g); sprite && sprite->Sprite())
                    cells += ToQRect(CRect(KUI::BoardToWindow(sprite->Sprite()->Position()),
                                           KUI::SpriteCellSize()));
        return cells;
    }
    // The square's own pixels inside the region (its layers drawn alone, the
    // same over black and over the clean board), only those the painter's
    // board shows too when one is given: how many, and how many of them the
    // board bitmap does not show.
    std::pair<int, int> OwnPixelsHidden(CSquare* square, const QRegion& region,
                                        const QImage* painted = nullptr) {
        CDIB* bitmap = screen->BoardBitmap();
        const QImage shown = DibToQImage(*bitmap).convertToFormat(QImage::Format_RGB32);
        const CPoint origin = KUI::BoardToWindow(
            KUI::ImagePointOnSquare(ScreenPositionOf(square), KUI::SpriteCellSize()));
        CDIB overBlack, overBoard;
        overBlack.Create(bitmap->GetSize(), 16);
        overBoard.CopyFrom(screen->BoardView()->GetBackground(), CSize(), 16);
        DrawSquareLayers(square, &overBlack, origin, 0);
        DrawSquareLayers(square, &overBoard, origin, 0);
        const QImage a = DibToQImage(overBlack).convertToFormat(QImage::Format_RGB32);
        const QImage b = DibToQImage(overBoard).convertToFormat(QImage::Format_RGB32);
        int own = 0, hidden = 0;
        for (const QRect& r : region)
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x) {
                    if (a.pixel(x, y) != b.pixel(x, y) ||
                        (painted && painted->pixel(x, y) != a.pixel(x, y)))
                        continue;
                    ++own;
                    hidden += shown.pixel(x, y) != a.pixel(x, y);
                }
        return {own, hidden};
    }
    // The board as the window shows it, once it has painted, with its strips
    // held still since the launch: a strip's tick composes its square again,
    // and that picture need not hold a Quorvel it overlaps. Each square's
    // area is as the board drawn whole anew draws it, and each Quorvel shows
    // whole on the squares whose pictures hold it (its own and its eight
    // neighbours) wherever a painter laying the squares back to front shows
    // it.
    void ExpectBoardDrawnWhole() {
        DrainEvents();
        Grab();
        SGameSentry scope(dlg.Context());
        KUI::SScreenStateScope state(&screen->Groups().State());
        ASSERT_FALSE(KUI::SquareTimersOn());
        CSquareArray* board = kernel.GetBoard();
        CDIB* bitmap = screen->BoardBitmap();
        ASSERT_NE(bitmap, nullptr);
        const QImage shown = DibToQImage(*bitmap).convertToFormat(QImage::Format_RGB32);
        const QImage painted = PaintedBoard(screen->BoardView(), board);
        const QRegion sprites = SpriteCells();
        const QRect visible = ToQRect(KUI::VisibleBoardRect());
        const CSize cell = KUI::SpriteCellSize();
        auto cellOf = [&](CPoint p) {
            return ToQRect(CRect(KUI::BoardToWindow(KUI::ImagePointOnSquare(p, cell)), cell));
        };
        int quorvels = 0;
        for (CSquare* centre : BoardSquares(board)) {
            if (centre->GetStructureKind() != CSquare::kQuorvel) continue;
            ++quorvels;
            const CPoint at = ScreenPositionOf(centre);
            QRegion holding;
            for (int dx = -1; dx <= 1; ++dx)
                for (int dy = -1; dy <= 1; ++dy)
                    if (SquareAtScreenPosition(board, at + CSize(dx, dy)))
                        holding += cellOf(at + CSize(dx, dy));
            const auto [own, cut] = OwnPixelsHidden(centre, (holding - sprites) & visible, &painted);
            EXPECT_GT(own, 1000) << "Quorvel at screen square " << at.x << "," << at.y;
            EXPECT_EQ(cut, 0) << "Quorvel pixels cut at screen square " << at.x << "," << at.y;
        }
        EXPECT_EQ(quorvels, 2);
        screen->Groups().ForgetSquarePictures();
        screen->RepaintBoard();
        const QImage fresh = DibToQImage(*bitmap).convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(shown.size(), fresh.size());
        for (CSquare* s : BoardSquares(board)) {
            const CPoint p = ScreenPositionOf(s);
            const QRect r = cellOf(p) & QRect(QPoint(), fresh.size());
            int differ = 0;
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x)
                    differ += shown.pixel(x, y) != fresh.pixel(x, y);
            EXPECT_EQ(differ, 0) << "pixels on the picture of screen square " << p.x << "," << p.y;
        }
    }

    // The game's animations, zooms, flashes and the squares' strips at a
    // twentieth of their intervals: the launch plays the lesson's opening
    // zoom in and out, and a turn walks the groups.
    qvplatform::CTimeScaleScope timeScale{0.05};
    FreshSettings settings;
    // The lesson the game starts with.
    int lesson = 1;
    // Whether the squares' strips are held still from the launch on.
    bool stillStrips = false;
    KZUI::NamedBitmapLoader previousLoader = nullptr;
    NoLessonDialogs lessons;
    CGameLoopback link{"Ann", "Trainer"};
    TestHost host;
    CMageBoardScreen* screen = new CMageBoardScreen;
    CMageDlg dlg{host, std::unique_ptr<IMageScreen>(screen)};
    CGameKernel kernel{&dlg.KernelHost()};
    CGameAgent agent{dlg.OrderFacet(), &link.Endpoint(0)};
    CSummaryCheck check{kernel, agent};
    QTimer poll;
};

TEST_F(DrawnTutorial, GroupsStandOnTheirSquaresWithTheirBadges) {
    ASSERT_NE(screen->BoardView(), nullptr);
    struct SBadge {
        CPoint window;
        QRgb colour;
        std::string square;
    };
    std::vector<SBadge> badges;
    {
        SGameSentry scope(dlg.Context());
        KUI::SScreenStateScope state(&screen->Groups().State());
        for (CSquare* s : BoardSquares(kernel.GetBoard()))
            for (CGroup* g : s->GetGroups()) {
                CAnimatedSprite* sprite = screen->Groups().SpriteOf(g);
                ASSERT_NE(sprite, nullptr);
                CPoint at = SpritePointOnSquare(ScreenPositionOf(s));
                EXPECT_EQ(sprite->Sprite()->Position(), at);
                const auto [window, colour] = FirstBadge(g, at);
                ASSERT_TRUE(colour.has_value());
                // A sprite in front may cover it; those standing free show it.
                CSquare* front =
                    SquareAtScreenPosition(s->OwningBoard(), ScreenPositionOf(s) + CSize(1, 1));
                if (front && front->HasGroup()) continue;
                badges.push_back({window, *colour,
                                  std::to_string(s->GetPosition().x) + "," +
                                      std::to_string(s->GetPosition().y)});
            }
    }
    ASSERT_FALSE(badges.empty());
    // A loaded machine may grab the window before its last repaint has
    // landed: the badges must show once the events so far are handled.
    QImage shot;
    auto allShown = [&] {
        shot = Grab();
        return std::all_of(badges.begin(), badges.end(), [&](const SBadge& b) {
            return shot.pixel(b.window.x, b.window.y) == b.colour;
        });
    };
    // Each look grabs the whole window: once per slice of the wait.
    qvplatform::WaitPumpingMs(2000, allShown);
    for (const SBadge& b : badges)
        EXPECT_EQ(shot.pixel(b.window.x, b.window.y), b.colour) << b.square;
}

TEST_F(DrawnTutorial, EachGroupShowsTheArtOfItsOwnHouse) {
    SGameSentry scope(dlg.Context());
    KUI::SScreenStateScope state(&screen->Groups().State());
    int players = 0;
    for (CSquare* s : BoardSquares(kernel.GetBoard()))
        for (CGroup* g : s->GetGroups()) {
            CAnimatedSprite* sprite = screen->Groups().SpriteOf(g);
            ASSERT_NE(sprite, nullptr);
            QVCreature* first = g->GetFirstCreature();
            int axis = g->GetFacing().axis == 1 ? 1 : 0;
            CPlayer* controller = g->GetController();
            CDIB* expected = nullptr;
            // The map has recruits only.
            if (first->IsMonster()) continue;
            if (kernel.GetPlayerIndex(controller) != 2) {
                expected = LoadNationStrip(controller->GetHouseBit(), 0, axis);
                ++players;
            } else {
                expected = LoadNationStrip(first->GetHouseBit(), 0, axis);
            }
            ASSERT_NE(expected, nullptr);
            EXPECT_EQ(sprite->Strip(), expected) << s->GetPosition().x << "," << s->GetPosition().y;
            EXPECT_NE(sprite->Strip(), LoadCreatureStrip(60, 0, axis));
        }
    EXPECT_GT(players, 0);
}

// The players keep their house's pictures from the screen's picture cache:
// the keep and its mask, the colour picture and the figures; the neutral
// player shows the local player's opponent's figures.
TEST_F(DrawnTutorial, EachPlayerKeepsThePicturesOfItsHouse) {
    SGameSentry scope(dlg.Context());
    for (int colour : {0, 1}) {
        CGamePlayer* player = kernel.Player(colour);
        ASSERT_NE(player, nullptr);
        ASSERT_GT(player->GetHouse(), 0) << colour;
        EXPECT_EQ(player->GetKeepImage(),
                  GetInterfaceImage(KeepImagePath(player->GetHouse(), false)));
        EXPECT_NE(player->GetKeepImage(), nullptr);
        EXPECT_EQ(player->GetKeepMaskImage(),
                  GetInterfaceImage(KeepImagePath(player->GetHouse(), true)));
        EXPECT_EQ(player->GetColourImage(), GetImageById(209 + colour));
        for (int action : {0, 1})
            for (int direction : {0, 1}) {
                CDIB* figure = player->GetHouseImage(action, direction);
                EXPECT_NE(figure, nullptr);
                EXPECT_EQ(figure,
                          LoadNationStrip(player->GetHouseBit(), action, direction));
            }
    }
    CGamePlayer* neutral = kernel.Player(2);
    EXPECT_EQ(neutral->GetKeepImage(), nullptr);
    auto* remote = static_cast<CGamePlayer*>(kernel.GetRemotePlayer());
    EXPECT_EQ(neutral->GetHouseImage(1, 1), remote->GetHouseImage(1, 1));
}

TEST_F(DrawnTutorial, AMonsterGroupShowsItsOwnStripElseTheStandIn) {
    SGameSentry scope(dlg.Context());
    KUI::SScreenStateScope state(&screen->Groups().State());
    ASSERT_FALSE(MonsterTemplates().empty());
    const int own = MonsterTemplates().front().cardNumber;
    ASSERT_NE(own, 60);
    struct SCase {
        int inspectionCard, tileNumber, strip;
    } cases[] = {
        {0, own, own}, // its tile art
        {own, 0, own}, // else its inspection card's
        {0, 9999, 60}, // a strip that is not there: the stand-in's
    };
    for (const SCase& c : cases) {
        // Off the board; the player keeps it with its groups.
        CGroup* g = CGroup::ConstructForPlayer(kernel.LocalPlayer(), nullptr);
        g->AddCreature(new COtherCreature(kernel.LocalPlayer(), nullptr,
                                          StatBlock{2, 0, 4, 0, 1, 0, 1}, 0, "Wyrm",
                                          c.inspectionCard, c.tileNumber),
                       -1);
        int axis = g->GetFacing().axis == 1 ? 1 : 0;
        for (int mode : {0, 1}) {
            CDIB* expected = LoadCreatureStrip(c.strip, mode, axis);
            ASSERT_NE(expected, nullptr);
            EXPECT_EQ(screen->Groups().GroupArt(g, mode, ""), expected)
                << c.tileNumber << "/" << c.inspectionCard << " mode " << mode;
        }
    }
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

// The lesson's player sees its Quorvel at the bottom of the board, its
// picture clear of the turn-phase strip, the clocks and the turn counter
// over the board's top.
TEST_F(DrawnTutorial, ThePlayersQuorvelStandsClearOfTheStripAndTheClocks) {
    SGameSentry scope(dlg.Context());
    KUI::SScreenStateScope state(&screen->Groups().State());
    CRecruitFactory* quorvel = kernel.LocalPlayer()->FindQuorvel();
    ASSERT_NE(quorvel, nullptr);
    CSquare* keep = quorvel->GetSquare();
    ASSERT_NE(keep, nullptr);
    const CPoint shown = ScreenPositionOf(keep);
    EXPECT_GT(shown.x + shown.y, 11) << "in the board's lower half";
    std::vector<CRect> over = {screen->BoardView()->Strip().StripRect()};
    for (int id : {CMageDlg::kLocalClockId, CMageDlg::kRemoteClockId, CMageDlg::kTurnCounterId}) {
        const CRect* r = GetLayoutRect(id, 0);
        ASSERT_NE(r, nullptr) << id;
        over.push_back(*r);
    }
    // The Quorvel's picture stands on its square and its eight neighbours.
    std::vector<CSquare*> squares = NeighbourSquares(keep, SliceEight());
    squares.push_back(keep);
    const CPoint origin = KUI::BoardToWindow(CPoint(0, 0));
    for (CSquare* s : squares) {
        CRect art = KUI::SquareRect(ScreenPositionOf(s));
        art.OffsetRect(origin.x, origin.y);
        for (const CRect& r : over)
            EXPECT_FALSE(art.left < r.right && r.left < art.right && art.top < r.bottom &&
                         r.top < art.bottom)
                << s->GetPosition().x << "," << s->GetPosition().y;
    }
}

// Resting the pointer on a cell of the phase strip, where its picture is
// drawn, names the phase and what happens in it; elsewhere on the board no
// tip shows. The end-turn button says it is the lessons' Confirm Orders.
TEST_F(DrawnTutorial, EachPhaseCellNamesItsPhaseWhenThePointerRestsOnIt) {
    const QImage shot = Grab();
    std::set<std::string> texts;
    for (int n = 0; n < 7; ++n) {
        CRect cell;
        {
            SGameSentry scope(dlg.Context());
            cell = screen->BoardView()->Strip().CellWindowRect(n);
            CDIB* up = GetPhaseSkyImage(n, n == screen->Phase() ? 1 : 0);
            ASSERT_NE(up, nullptr);
            ASSERT_EQ(cell.Size(), up->GetSize()) << n;
            // Above the upper-right corner's globe, which a square of the
            // band under the strip draws over the last cell's lower half.
            CPoint probe(up->GetWidth() / 2, up->GetHeight() / 4);
            EXPECT_EQ(shot.pixel(cell.left + probe.x, cell.top + probe.y), Shown(up, probe)) << n;
        }
        const QPoint at(cell.left + cell.Width() / 2, cell.top + cell.Height() / 2);
        QHelpEvent help(QEvent::ToolTip, at, dlg.mapToGlobal(at));
        QApplication::sendEvent(&dlg, &help);
        const std::string shown = QToolTip::text().toStdString();
        EXPECT_EQ(shown, PhaseTipText(n)) << n;
        EXPECT_LE(shown.size(), 80u) << shown;
        texts.insert(shown);
    }
    EXPECT_EQ(texts.size(), 7u);
    // Off the strip, on a square of the board: no tip.
    CPoint centre;
    {
        SGameSentry scope(dlg.Context());
        centre = screen->ScreenPointOf(At(8, 6));
    }
    const QPoint square(centre.x, centre.y);
    QHelpEvent off(QEvent::ToolTip, square, dlg.mapToGlobal(square));
    QApplication::sendEvent(&dlg, &off);
    EXPECT_TRUE(WaitUntil([] { return !QToolTip::isVisible(); }));
    QPushButton* endTurn = dlg.Button(CMageDlg::MAGE_ENDTURN);
    ASSERT_NE(endTurn, nullptr);
    EXPECT_TRUE(endTurn->toolTip().startsWith("Confirm Orders")) << endTurn->toolTip().toStdString();
}

// The game window's "take a square's picture" composes the square anew at
// its place: a mark set behind the board's back shows only then.
TEST_F(DrawnTutorial, TakingASquaresPictureDrawsItAnewAtItsPlace) {
    ASSERT_TRUE(WaitUntil([this] { return ArtIsStill(); }));
    DrainEvents();
    SGameSentry scope(dlg.Context());
    KUI::SScreenStateScope state(&screen->Groups().State());
    // A terrain strip's tick composes its square's picture, and with it the
    // layers of the squares that picture overlaps: held still, only the take
    // redraws.
    KUI::SetSquareTimersOn(false);
    // A plain square whose picture nothing covers: off the board's frame and
    // corners, no sprite near enough to stand over it, and nothing tall on
    // the squares in front.
    auto plain = [](CSquare* s) {
        return !s->IsCluttered(true) && s->GetTerrainKind() == 0 && !s->IsQuorvelPart() &&
               s->GetStructureKind() == 0;
    };
    CSquare* square = nullptr;
    CSquareArray* board = kernel.GetBoard();
    for (CSquare* s : BoardSquares(board)) {
        const CPoint p = ScreenPositionOf(s);
        if (!plain(s) || KUI::IsTopEdge(p) || KUI::IsBottomEdge(p) || KUI::IsLeftEdge(p) ||
            KUI::IsRightEdge(p) || p.x == 11 || p.y == 11)
            continue;
        bool free = true;
        for (int dx = -2; dx <= 2; ++dx)
            for (int dy = -2; dy <= 2; ++dy)
                if (CSquare* n = SquareAtScreenPosition(board, p + CSize(dx, dy)))
                    free = free && !n->HasGroup();
        for (CSize front : {CSize(1, 0), CSize(0, 1), CSize(1, 1)})
            if (CSquare* n = SquareAtScreenPosition(board, p + front)) free = free && plain(n);
        if (free) {
            square = s;
            break;
        }
    }
    ASSERT_NE(square, nullptr);
    const CPoint top = KUI::SquareToWindow(ScreenPositionOf(square));
    const QRect around(top.x - 40, top.y, 80, 40);
    // The picture as a take composes it: the board's first drawing can
    // differ from it by a pixel of the background at the diamond's corner.
    dlg.UI().TakeSquarePicture(square);
    DrainEvents();
    const QImage before = Grab().copy(around);
    square->SetReachMark(true);
    DrainEvents();
    EXPECT_EQ(Grab().copy(around), before);
    dlg.UI().TakeSquarePicture(square);
    DrainEvents();
    QImage taken = Grab();
    EXPECT_NE(taken.copy(around), before);
    // The mark stands on the square: its pixel at the diamond's centre.
    CDIB* mark = GetImageById(91);
    ASSERT_NE(mark, nullptr);
    const CPoint in(mark->GetWidth() / 2, mark->GetHeight() - 20);
    ASSERT_NE(Shown(mark, in), Shown(mark, {0, 0}));
    const CPoint at =
        KUI::BoardToWindow(KUI::ImagePointOnSquare(ScreenPositionOf(square), mark->GetSize()));
    EXPECT_EQ(taken.pixel(at.x + in.x, at.y + in.y), Shown(mark, in));
    square->SetReachMark(false);
    dlg.UI().TakeSquarePicture(square);
    DrainEvents();
    EXPECT_EQ(Grab().copy(around), before);
    KUI::SetSquareTimersOn(true);
}

// While a drawn screen lives the card layers' art comes from the interface
// pictures; without one there is none.
TEST_F(DrawnTutorial, CardLayersGetTheirArtFromTheDrawnScreen) {
    ASSERT_NE(CardLayers::CardArtImages(), nullptr);
    CDIB* none = CardLayers::LoadTrophyImage("", "");
    EXPECT_NE(none, nullptr);
    EXPECT_EQ(none, GetImageById(212));
    CDIB* sword = CardLayers::LoadTrophyImage("sword", "");
    ASSERT_NE(sword, nullptr);
    EXPECT_EQ(sword, LoadImageOfKind("nations\\extra\\sword.bmp", 1));
    EXPECT_EQ(CardLayers::LoadTrophyImage("nosuchart", ""), nullptr);
    {
        // A second screen shares the service; the first keeps it after.
        CMageBoardScreen other;
        EXPECT_NE(CardLayers::CardArtImages(), nullptr);
    }
    EXPECT_NE(CardLayers::CardArtImages(), nullptr);
}

TEST(DrawnScreenArt, NoScreenNoCardArt) {
    EXPECT_EQ(CardLayers::CardArtImages(), nullptr);
    {
        CMageBoardScreen screen;
        EXPECT_NE(CardLayers::CardArtImages(), nullptr);
    }
    EXPECT_EQ(CardLayers::CardArtImages(), nullptr);
}

// The model's sounds by id play from the drawn screen's sound table: once,
// or looping until stopped; a cue that cannot be had, or sound off, gives 0.
class DrawnScreenSound : public BuiltMediaTest {
protected:
    FreshSettings settings;
};

TEST_F(DrawnScreenSound, SoundsByIdPlayOnceOrLoopUntilStopped) {
    WriteOption("Sound", kFlagOn);
    ASSERT_EQ(LoadGameSounds(nullptr), 0);
    CMageBoardScreen screen;
    IBoardScreen& facet = screen.Groups();
    auto cue = [](int id) {
        CDirectXSound* s = PeekSoundSlot(id);
        return s ? s->Sound() : nullptr;
    };
    constexpr std::uint32_t kPlaying = sndkit::kStatusPlaying, kLooping = sndkit::kStatusLooping;

    EXPECT_EQ(facet.PlaySoundById(33, true, 0), 33);
    ASSERT_TRUE(cue(33));
    EXPECT_EQ(cue(33)->Starts(), 1);
    EXPECT_EQ(cue(33)->CountBuffersWithStatus(kLooping), 1);
    EXPECT_EQ(facet.PlaySoundById(34, false, 0), 34);
    ASSERT_TRUE(cue(34));
    EXPECT_EQ(cue(34)->CountBuffersWithStatus(kLooping), 0);
    EXPECT_EQ(cue(34)->Starts(), 1);

    facet.StopSoundById(33);
    EXPECT_EQ(cue(33)->CountBuffersWithStatus(kPlaying | kLooping), 0);

    EXPECT_EQ(facet.PlaySoundById(kSoundCueCount, false, 0), 0);
    facet.StopSoundById(kSoundCueCount); // out of range: nothing to stop
    WriteOption("Sound", kFlagOff);
    EXPECT_EQ(facet.PlaySoundById(35, false, 0), 0);
}

TEST_F(DrawnTutorial, AClickSelectsTheSquare) {
    // The cues of the built home folder, played with the option on.
    FreshSettings settings;
    WriteOption("Sound", kFlagOn);
    ASSERT_EQ(LoadGameSounds(nullptr), 0);
    auto starts = [](int id) {
        CDirectXSound* cue = PeekSoundSlot(id);
        return cue && cue->Sound() ? cue->Sound()->Starts() : 0;
    };
    CSquare* square = nullptr;
    CPoint centre;
    {
        SGameSentry scope(dlg.Context());
        KUI::SScreenStateScope state(&screen->Groups().State());
        // A plain square with no group near enough for a sprite to cover it.
        for (CSquare* s : BoardSquares(kernel.GetBoard())) {
            if (s->IsCluttered(true) || s->GetTerrainKind() != 0) continue;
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
    // The side bar is told, and the select cue plays: a plain square has
    // no terrain cue.
    EXPECT_EQ(screen->GroupBarKey(), square);
    EXPECT_EQ(starts(9), 1);
    for (int id = 10; id <= 14; ++id) EXPECT_EQ(starts(id), 0) << id;
    // The outline picture is drawn there.
    QImage shot = Grab();
    CDIB* mark = GetImageById(square->IsCluttered(true) ? 90 : 89);
    // Inside the mark's diamond, left of where the square in front stands.
    CPoint in(15, 70);
    CPoint img =
        KUI::BoardToWindow(KUI::ImagePointOnSquare(ScreenPositionOf(square), mark->GetSize()));
    EXPECT_EQ(shot.pixel(img.x + in.x, img.y + in.y), Shown(mark, in));
}

TEST_F(DrawnTutorial, ACoveringPaneSlidesTheBoardAndGivesItBack) {
    ASSERT_NE(screen->BoardView(), nullptr);
    ASSERT_TRUE(WaitUntil([this] { return ArtIsStill(); }));
    DrainEvents();
    QImage before = Grab();
    const CRect pane(576, 162, 794, 595);
    std::unique_ptr<CDIB> saved;
    {
        SGameSentry scope(dlg.Context());
        saved = dlg.SideBarFacet().SaveUnder(pane, true);
    }
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->GetSize(), pane.Size());
    DrainEvents();
    // The board slid left by the pane's width.
    QImage slid = Grab();
    EXPECT_NE(slid.copy(232, 162, 560, 360), before.copy(232, 162, 560, 360));
    EXPECT_EQ(slid.copy(232, 230, 100, 100), before.copy(232 + pane.Width(), 230, 100, 100));
    {
        SGameSentry scope(dlg.Context());
        dlg.SideBarFacet().RestoreUnder(pane, true, std::move(saved));
    }
    DrainEvents();
    // Every square it covered is back as it was.
    EXPECT_EQ(Grab().copy(232, 162, 560, 360), before.copy(232, 162, 560, 360));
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

// A terrain cast that waits for its strip: the wait runs the window's
// timers until the strip has shown its last frame.
TEST_F(DrawnTutorial, WaitingForATerrainStripRunsItsTimerToTheEnd) {
    qvplatform::CTimeScaleScope fast{0.1};
    LogCapture log(2);
    SGameSentry scope(dlg.Context());
    KUI::SScreenStateScope state(&screen->Groups().State());
    CSquare* square = At(8, 6);
    ASSERT_NE(square, nullptr);
    square->StartTerrainArt(1, 100, false, true, 1);
    ASSERT_GT(square->GetArt().frameCount, 1);
    EXPECT_EQ(square->WaitForArt(), CSquare::kArtFinished);
    EXPECT_EQ(square->GetArt().frame, square->GetArt().frameCount - 1);
    EXPECT_FALSE(log.Has("did not finish"));
    square->StopArtTimer(0x10000);
}

// While a lesson's hints are open its label picture lies over the board's
// upper left; once they close the board shows again.
TEST_F(DrawnTutorial, TheLessonsLabelsLieOverTheBoardWhileItsHintsAreOpen) {
    BScenario* scenario = nullptr;
    {
        SGameSentry scope(dlg.Context());
        for (CSpellNode* n = kernel.GetNeutralPlayer()->GetSpellList(); n && !scenario;
             n = n->Next())
            scenario = dynamic_cast<BScenario*>(n->Spell());
    }
    ASSERT_NE(scenario, nullptr);
    ASSERT_EQ(scenario->ScenarioNumber(), 1);
    CDIB label;
    ASSERT_TRUE(label.LoadFile((home / "bin/bitmaps/labels/scenario1.bm_").string()));
    const QImage picture = DibToQImage(label).convertToFormat(QImage::Format_RGB32);
    const QRect at(QPoint(1, 0), picture.size());
    QImage during;
    lessons.whileOpen = [&] { during = Grab(); };
    {
        SGameSentry scope(dlg.Context());
        scenario->ShowMessage({"A hint."}, "", "");
    }
    lessons.whileOpen = nullptr;
    ASSERT_FALSE(during.isNull());
    const QImage after = Grab();
    // The label keyed over the board: its top-left colour lets the board
    // through.
    QImage keyed = after.copy(at);
    const QRgb key = picture.pixel(0, 0);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (picture.pixel(x, y) != key) keyed.setPixel(x, y, picture.pixel(x, y));
    EXPECT_EQ(during.copy(at), keyed);
    EXPECT_NE(keyed, after.copy(at)); // gone with the hints
    // Every pixel of it went back to the board's picture, to its last column.
    const QImage board = DibToQImage(*screen->BoardView()->GetBackground());
    EXPECT_EQ(after.copy(at), board.convertToFormat(QImage::Format_RGB32).copy(at));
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
    for (int i = 0; i < 7; ++i) screen->StepAnimation();
    EXPECT_FALSE(screen->Groups().IsGroupAnimating(g));
    EXPECT_EQ(sprite->Sprite()->Position(), SpritePointOnSquare(ScreenPositionOf(At(8, 6))));
}

TEST_F(DrawnTutorial, AFightsPosesPlayOnTheBattleAnimationTimer) {
    std::vector<CGroup*> groups;
    {
        SGameSentry scope(dlg.Context());
        for (CSquare* s : BoardSquares(kernel.GetBoard()))
            for (CGroup* g : s->GetGroups())
                if (g->CountLiving() > 0) groups.push_back(g);
        ASSERT_GE(groups.size(), 2u);
        AnimateBattleStart(groups[0], groups[1], 1);
    }
    CWindowTimers& timers = dlg.Timers();
    ASSERT_TRUE(timers.IsRunning(CMageDlg::kBattleAnimationTimer));
    EXPECT_EQ(timers.Interval(CMageDlg::kBattleAnimationTimer), 50);
    auto animating = [&](CGroup* g) {
        const std::vector<CGroup*>& list = dlg.Context().AnimatingGroups();
        return std::find(list.begin(), list.end(), g) != list.end();
    };
    EXPECT_TRUE(animating(groups[0]));
    EXPECT_TRUE(animating(groups[1]));
    // Each tick steps the poses; the timer ends itself once both are still.
    int ticks = 0;
    while (timers.IsRunning(CMageDlg::kBattleAnimationTimer) && ticks < 100) {
        timers.Fire(CMageDlg::kBattleAnimationTimer);
        ++ticks;
    }
    EXPECT_GT(ticks, 1);
    EXPECT_LT(ticks, 100);
    EXPECT_FALSE(animating(groups[0]));
    EXPECT_FALSE(animating(groups[1]));
    SGameSentry scope(dlg.Context());
    KUI::SScreenStateScope state(&screen->Groups().State());
    EXPECT_FALSE(screen->Groups().IsGroupAnimating(groups[0]));
    EXPECT_FALSE(screen->Groups().IsGroupAnimating(groups[1]));
}

} // namespace
} // namespace qvtest

namespace qvtest {
namespace {

// Moves by mouse on the first lesson's board, through real press, move and
// release events sent to the game window.
class DrawnDrag : public DrawnTutorial {
protected:
    // The window point at the centre of a square's diamond.
    QPoint Centre(CSquare* s) {
        SGameSentry scope(dlg.Context());
        KUI::SScreenStateScope state(&screen->Groups().State());
        CPoint c = KUI::DiamondCentre(KUI::SquareToWindow(ScreenPositionOf(s)));
        return {c.x, c.y};
    }
    void Press(QPoint p) { QTest::mousePress(&dlg, Qt::LeftButton, {}, p); }
    void MoveTo(QPoint p) {
        QMouseEvent move(QEvent::MouseMove, p, dlg.mapToGlobal(p), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(&dlg, &move);
    }
    void Release(QPoint p) { QTest::mouseRelease(&dlg, Qt::LeftButton, {}, p); }
    // Press on one square, drag in a few steps and release on another.
    void DragFromTo(CSquare* from, CSquare* to) {
        QPoint a = Centre(from), b = Centre(to);
        Press(a);
        for (int i = 1; i <= 4; ++i) MoveTo(a + (b - a) * i / 4);
        Release(b);
        DrainEvents();
    }
    CDIB* SpriteImage() {
        CSprite* sprite = screen->Drag().DragSprite();
        return sprite ? sprite->GetImage() : nullptr;
    }
    bool Ordered(CGroup* g) {
        QVNode<CGroup>* moves = kernel.LocalPlayer()->GetMoves();
        if (!moves) return false;
        for (CGroup* m : moves->Values())
            if (m == g) return true;
        return false;
    }
    // Whether most of the arrow's own pixels show in the window where the
    // square's picture puts them, raised as the arrow is.
    bool ArrowShows(const QImage& shot, CSquare* s, int id, int raise) {
        const auto [own, shown] = ArrowPixels(shot, s, id, raise);
        return own > 0 && shown * 2 > own;
    }
    // The arrow picture's own (non-key) pixels, and how many of them the
    // shot shows at the arrow's place on the square.
    std::pair<int, int> ArrowPixels(const QImage& shot, CSquare* s, int id, int raise) {
        SGameSentry scope(dlg.Context());
        KUI::SScreenStateScope state(&screen->Groups().State());
        CDIB* arrow = GetImageById(id);
        CPoint at =
            KUI::BoardToWindow(KUI::ImagePointOnSquare(ScreenPositionOf(s), arrow->GetSize())) +
            CSize(0, raise);
        QImage image = DibToQImage(*arrow).convertToFormat(QImage::Format_RGB32);
        QRgb key = image.pixel(0, 0);
        int own = 0, shown = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) != key) {
                    ++own;
                    shown += shot.pixel(at.x + x, at.y + y) == image.pixel(x, y);
                }
        return {own, shown};
    }
};

TEST_F(DrawnDrag, AGroupIsDraggedOnlyBeyondThreePixels) {
    CSquare* from = At(8, 6);
    QPoint a = Centre(from);
    Press(a);
    MoveTo(a + QPoint(3, 0));
    EXPECT_EQ(screen->Drag().DragSprite(), nullptr);
    EXPECT_FALSE(screen->Drag().IsDragging());
    MoveTo(a + QPoint(4, 0));
    ASSERT_TRUE(screen->Drag().IsDragging());
    // Over its own square the group's own picture follows the pointer.
    EXPECT_EQ(SpriteImage(), screen->Drag().DragImage());
    {
        SGameSentry scope(dlg.Context());
        KUI::SScreenStateScope state(&screen->Groups().State());
        // A free sprite is centred on the pointer.
        CSize half(KUI::SpriteCellSize().cx / 2, KUI::SpriteCellSize().cy / 2);
        EXPECT_EQ(screen->Drag().DragSprite()->Position(),
                  KUI::WindowToBoard({a.x() + 4, a.y()}) - half);
    }
    Release(a + QPoint(4, 0));
    DrainEvents();
    EXPECT_FALSE(screen->Drag().IsDragging());
    EXPECT_EQ(screen->Drag().Anchor(), nullptr);
}

TEST_F(DrawnDrag, TheSpriteTellsReachAndHidesOutsideTheBoard) {
    CSquare* from = At(8, 6);
    CGroup* g = from->GetGroup();
    ASSERT_NE(g, nullptr);
    QPoint a = Centre(from);
    Press(a);
    MoveTo(a + QPoint(10, 0));
    ASSERT_TRUE(screen->Drag().IsDragging());
    {
        SGameSentry scope(dlg.Context());
        ASSERT_EQ(g->GetNeighbourhoodKind(), 1);
    }
    // A corner neighbour is out of a one-step group's reach.
    MoveTo(Centre(At(9, 7)));
    EXPECT_EQ(SpriteImage(), GetImageById(92));
    // A side neighbour it may enter shows its own picture, centred on the
    // pointer.
    MoveTo(Centre(At(8, 7)));
    EXPECT_EQ(SpriteImage(), screen->Drag().DragImage());
    {
        SGameSentry scope(dlg.Context());
        KUI::SScreenStateScope state(&screen->Groups().State());
        QPoint c = Centre(At(8, 7));
        CSize half(KUI::SpriteCellSize().cx / 2, KUI::SpriteCellSize().cy / 2);
        EXPECT_EQ(screen->Drag().DragSprite()->Position(),
                  KUI::WindowToBoard({c.x(), c.y()}) - half);
    }
    // A side neighbour held by a foe is within reach but closed.
    CSquare* closed = At(7, 6);
    {
        SGameSentry scope(dlg.Context());
        CGroup* foe = nullptr;
        for (CSquare* s : BoardSquares(kernel.GetBoard()))
            for (CGroup* other : s->GetGroups())
                if (!foe && other->GetController() != kernel.LocalPlayer()) foe = other;
        ASSERT_NE(foe, nullptr);
        foe->MoveTo(closed);
        ASSERT_FALSE(g->CanMoveTo(from, closed));
    }
    MoveTo(Centre(closed));
    EXPECT_EQ(SpriteImage(), GetImageById(93));
    // Out of the board view the sprite hides, and shows again back in.
    MoveTo(QPoint(100, 300));
    EXPECT_FALSE(screen->Drag().DragSprite()->IsShown());
    MoveTo(Centre(At(8, 7)));
    EXPECT_TRUE(screen->Drag().DragSprite()->IsShown());
    // Releasing over the closed square still plans the move (it bounces
    // when the turn runs); over a square out of reach nothing is planned.
    MoveTo(Centre(At(9, 7)));
    Release(Centre(At(9, 7)));
    DrainEvents();
    SGameSentry scope(dlg.Context());
    EXPECT_FALSE(Ordered(g));
    EXPECT_FALSE(screen->Drag().IsDragging());
}

// A press anywhere on the diamond of the group's square takes the group;
// its unit's picture stands above the diamond, over the square behind, and
// a press there is on that square, as the first lesson's hint says.
TEST_F(DrawnDrag, APressAnywhereOnTheSquaresDiamondTakesItsGroup) {
    CSquare* from = At(8, 6);
    CSquare* to = At(8, 7);
    CGroup* g = from->GetGroup();
    ASSERT_NE(g, nullptr);
    const QPoint centre = Centre(from), target = Centre(to);
    for (QPoint offset : {QPoint(0, 0), QPoint(-30, 0), QPoint(30, 0), QPoint(0, -15),
                          QPoint(0, 15), QPoint(-15, 8), QPoint(20, -8)}) {
        SCOPED_TRACE(std::to_string(offset.x()) + "," + std::to_string(offset.y()));
        const QPoint a = centre + offset;
        Press(a);
        for (int i = 1; i <= 4; ++i) MoveTo(a + (target - a) * i / 4);
        Release(target);
        DrainEvents();
        SGameSentry scope(dlg.Context());
        ASSERT_NE(g->PeekMove(), nullptr);
        EXPECT_EQ(g->PeekMove()->GetDestination(), to);
        CancelGroupMoveLogged(g);
    }
    // The unit's head, above the diamond.
    const QPoint head = centre + QPoint(0, -30);
    {
        SGameSentry scope(dlg.Context());
        KUI::SScreenStateScope state(&screen->Groups().State());
        CSquare* behind = screen->SquareAtPoint(CPoint(head.x(), head.y()));
        ASSERT_NE(behind, nullptr);
        EXPECT_NE(behind, from);
        EXPECT_EQ(ScreenPositionOf(behind), ScreenPositionOf(from) - CSize(1, 1));
    }
}

TEST_F(DrawnDrag, ADropOnANeighbourPlansTheMoveAndShowsItsArrow) {
    CSquare* from = At(8, 6);
    CGroup* g = from->GetGroup();
    ASSERT_NE(g, nullptr);
    auto showSprites = [&](bool on) {
        SGameSentry scope(dlg.Context());
        for (CSquare* s : BoardSquares(kernel.GetBoard()))
            for (CGroup* other : s->GetGroups()) screen->Groups().ShowGroupSprite(other, on);
    };
    int planned = 0;
    bool front = false;
    for (CPoint p : {CPoint(7, 6), CPoint(8, 7), CPoint(8, 5), CPoint(9, 6)}) {
        CSquare* to = At(p.x, p.y);
        {
            SGameSentry scope(dlg.Context());
            if (!to || to->HasGroup() || !g->CanMoveTo(from, to)) continue;
        }
        DragFromTo(from, to);
        // The arrow as the screen shows it: toward a square in front it is
        // drawn by that square, else by the square the move leaves.
        CSquare* drawnOn = from;
        CSquare* beyond = nullptr;
        int base = 0, raise = -2;
        {
            SGameSentry scope(dlg.Context());
            KUI::SScreenStateScope state(&screen->Groups().State());
            ASSERT_NE(g->PeekMove(), nullptr);
            EXPECT_EQ(g->PeekMove()->GetDestination(), to);
            EXPECT_TRUE(Ordered(g));
            EXPECT_TRUE(g->PeekMove()->CanExecute());
            EXPECT_NE(from->GetArrowFlags(), 0);
            CSize view = ScreenPositionOf(to) - ScreenPositionOf(from);
            base = KUI::ArrowBase(0x10 << (AreaOffsetIndex(view) - 1));
            if (view == CSize(1, 0) || view == CSize(0, 1)) {
                drawnOn = to;
                raise = -4;
                front = true;
            }
            beyond = SquareAtScreenPosition(kernel.GetBoard(), ScreenPositionOf(drawnOn) + view);
        }
        ASSERT_NE(base, 0);
        // Once the sprites that stand over it are out of the way, the open
        // arrow shows there, and not a square further on.
        showSprites(false);
        QImage shot = Grab();
        EXPECT_TRUE(ArrowShows(shot, drawnOn, base + 1, raise)) << p.x << "," << p.y;
        EXPECT_FALSE(ArrowShows(shot, drawnOn, base, raise)) << p.x << "," << p.y;
        if (beyond) {
            EXPECT_FALSE(ArrowShows(shot, beyond, base + 1, raise)) << p.x << "," << p.y;
        }
        showSprites(true);
        // A drag back onto its own square cancels the move and its arrow.
        QPoint a = Centre(from);
        Press(a);
        MoveTo(a + QPoint(6, 0));
        MoveTo(a + QPoint(1, 0));
        Release(a + QPoint(1, 0));
        DrainEvents();
        SGameSentry scope(dlg.Context());
        EXPECT_FALSE(Ordered(g));
        EXPECT_EQ(from->GetArrowFlags(), 0);
        EXPECT_EQ(to->GetArrowFlags(), 0);
        ++planned;
    }
    EXPECT_GE(planned, 2);
    EXPECT_TRUE(front); // one of them is drawn by the square in front
}

// The first lesson sends the group of five to (8, 7), just behind a part of
// the player's Quorvel: its arrow shows whole over the Quorvel's picture, and
// stays whole when the Quorvel's square is drawn again.
TEST_F(DrawnDrag, AnArrowBehindTheQuorvelShowsWholeOverIt) {
    CSquare* from = At(8, 6);
    CSquare* to = At(8, 7);
    ASSERT_NE(to, nullptr);
    CSquare* keepPart = At(8, 8);
    {
        SGameSentry scope(dlg.Context());
        ASSERT_TRUE(keepPart && keepPart->IsQuorvelPart());
    }
    DragFromTo(from, to);
    int base = 0;
    {
        SGameSentry scope(dlg.Context());
        KUI::SScreenStateScope state(&screen->Groups().State());
        ASSERT_TRUE(Ordered(from->GetGroup()));
        base = KUI::ArrowBase(0x80);
    }
    ASSERT_NE(base, 0);
    SGameSentry scope(dlg.Context());
    for (CSquare* s : BoardSquares(kernel.GetBoard()))
        for (CGroup* other : s->GetGroups()) screen->Groups().ShowGroupSprite(other, false);
    for (bool again : {false, true}) {
        SCOPED_TRACE(again ? "after the Quorvel's part is drawn again" : "after the drop");
        if (again) {
            KUI::SScreenStateScope state(&screen->Groups().State());
            keepPart->Redraw(0);
        }
        const auto [own, shown] = ArrowPixels(Grab(), to, base + 1, -4);
        EXPECT_GT(own, 0);
        EXPECT_EQ(shown, own);
    }
}

TEST_F(DrawnDrag, RefusedDragsAndTheDoubleClick) {
    SGameSentry outer(dlg.Context());
    CSquare* from = At(8, 6);
    CGroup* g = from->GetGroup();
    // A release the window gives no flags answers nothing and plans nothing.
    QPoint a = Centre(from), b = Centre(At(8, 7));
    Press(a);
    MoveTo(b);
    ASSERT_TRUE(screen->Drag().IsDragging());
    {
        KUI::SScreenStateScope state(&screen->Groups().State());
        EXPECT_EQ(screen->DragEnd(At(8, 7), 0), 0);
    }
    EXPECT_FALSE(Ordered(g));
    EXPECT_FALSE(screen->Drag().IsDragging());
    // While another window holds the mouse, moves and the release do
    // nothing and the drag waits.
    Press(a);
    MoveTo(b);
    ASSERT_TRUE(screen->Drag().IsDragging());
    int otherWindow = 0;
    {
        KUI::SScreenStateScope state(&screen->Groups().State());
        SetMouseCapture(&otherWindow);
    }
    MoveTo(Centre(At(9, 7)));
    EXPECT_EQ(SpriteImage(), screen->Drag().DragImage());
    Release(b);
    DrainEvents();
    EXPECT_TRUE(screen->Drag().IsDragging());
    EXPECT_FALSE(Ordered(g));
    screen->DragReset();
    EXPECT_FALSE(screen->Drag().IsDragging());
    // A press without a drag on the group's square is a click on it.
    {
        KUI::SScreenStateScope state(&screen->Groups().State());
        screen->DragBegin({a.x(), a.y()}, from);
        EXPECT_EQ(screen->DragEnd(from, CDragManager::kMaySelect), CDragManager::kClick);
    }
    // An opponent's group and one that moves by itself make no sprite.
    CGroup* foe = nullptr;
    for (CSquare* s : BoardSquares(kernel.GetBoard()))
        for (CGroup* other : s->GetGroups())
            if (!foe && other->GetController() != kernel.LocalPlayer()) foe = other;
    ASSERT_NE(foe, nullptr);
    QPoint f = Centre(foe->GetSquare());
    Press(f);
    MoveTo(f + QPoint(10, 0));
    EXPECT_EQ(screen->Drag().DragSprite(), nullptr);
    Release(f + QPoint(10, 0));
    DrainEvents();
    EXPECT_EQ(CDragManager::DraggableGroup(from, kernel.LocalPlayer()), g);
    EXPECT_EQ(CDragManager::DraggableGroup(from, foe->GetController()), nullptr);
    // The player's own group, once it moves by itself, is not dragged
    // either.
    g->SetBotFlag(true);
    Press(a);
    MoveTo(a + QPoint(10, 0));
    EXPECT_EQ(screen->Drag().DragSprite(), nullptr);
    Release(a + QPoint(10, 0));
    DrainEvents();
    g->SetBotFlag(false);
    // A double-click on a group with a planned move cancels it.
    DragFromTo(from, At(8, 7));
    ASSERT_TRUE(Ordered(g));
    QTest::mouseDClick(&dlg, Qt::LeftButton, {}, a);
    DrainEvents();
    EXPECT_FALSE(Ordered(g));
    // The drag state written for an error report.
    EXPECT_EQ(screen->DragState().rfind("CDM { ds ", 0), 0u);
}

// A group of non-swimmers dropped on water: the pointer shows the question,
// the drop plans the move with its blocked arrow, and at the turn the group
// stays and the message area says why.
TEST_F(DrawnDrag, AGroupSentIntoWaterItCannotSwimStaysAndThePlayerReadsWhy) {
    CSquare* from = At(8, 6);
    CSquare* water = At(8, 7);
    CGroup* g = from->GetGroup();
    ASSERT_NE(g, nullptr);
    {
        SGameSentry scope(dlg.Context());
        ASSERT_TRUE(AddTerrainToSquare(water, 2, kernel.LocalPlayer(), false, false));
        ASSERT_FALSE(g->CanMoveTo(from, water));
    }
    QPoint a = Centre(from), b = Centre(water);
    Press(a);
    for (int i = 1; i <= 4; ++i) MoveTo(a + (b - a) * i / 4);
    EXPECT_EQ(SpriteImage(), GetImageById(93));
    Release(b);
    DrainEvents();
    int base = 0;
    {
        SGameSentry scope(dlg.Context());
        KUI::SScreenStateScope state(&screen->Groups().State());
        ASSERT_TRUE(Ordered(g));
        EXPECT_FALSE(g->PeekMove()->CanExecute());
        CSize view = ScreenPositionOf(water) - ScreenPositionOf(from);
        base = KUI::ArrowBase(0x10 << (AreaOffsetIndex(view) - 1));
    }
    auto showSprites = [&](bool on) {
        SGameSentry scope(dlg.Context());
        for (CSquare* s : BoardSquares(kernel.GetBoard()))
            for (CGroup* other : s->GetGroups()) screen->Groups().ShowGroupSprite(other, on);
    };
    showSprites(false);
    QImage shot = Grab();
    EXPECT_TRUE(ArrowShows(shot, from, base, -2) || ArrowShows(shot, water, base, -4));
    EXPECT_FALSE(ArrowShows(shot, from, base + 1, -2) || ArrowShows(shot, water, base + 1, -4));
    showSprites(true);

    const QString why = "Your Elf group stayed where it stood: every creature in it must swim to "
                        "enter the Water.";
    EXPECT_FALSE(screen->ChatDisplay()->toPlainText().contains(why));
    QTest::mouseClick(dlg.Button(CMageDlg::MAGE_ENDTURN), Qt::LeftButton);
    for (int i = 0; i < 10; ++i) {
        link.Pump();
        DrainEvents();
    }
    EXPECT_EQ(agent.GetTurn(), 1);
    EXPECT_TRUE(screen->ChatDisplay()->toPlainText().contains(why))
        << screen->ChatDisplay()->toPlainText().toStdString();
}

} // namespace
} // namespace qvtest

namespace qvtest {
namespace {

TEST_F(DrawnDrag, TheFirstLessonPlayedByMouse) {
    struct SMove {
        CPoint from, to;
    } moves[] = {{{8, 6}, {8, 7}}, {{6, 10}, {6, 9}}, {{9, 6}, {9, 7}}};
    // Where each group's sprite sets off and should arrive, in the view.
    std::vector<std::pair<CPoint, CPoint>> paths;
    for (const SMove& mv : moves) {
        CSquare* from = At(mv.from.x, mv.from.y);
        CSquare* to = At(mv.to.x, mv.to.y);
        DragFromTo(from, to);
        SGameSentry scope(dlg.Context());
        KUI::SScreenStateScope state(&screen->Groups().State());
        CGroup* g = from->GetGroup();
        ASSERT_NE(g, nullptr);
        ASSERT_TRUE(Ordered(g)) << mv.from.x << "," << mv.from.y;
        EXPECT_EQ(g->PeekMove()->GetDestination(), to);
        paths.push_back({SpritePointOnSquare(ScreenPositionOf(from)),
                         SpritePointOnSquare(ScreenPositionOf(to))});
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
    // Each dragged group walked its path in steps and stopped on its
    // destination.
    for (const auto& [start, end] : paths) {
        const CGroupSpriteScreen::SSlideTrace* walked = nullptr;
        for (const auto& trace : screen->Groups().Slides())
            if (trace.start == start && trace.end == end) walked = &trace;
        ASSERT_NE(walked, nullptr) << start.x << "," << start.y;
        ASSERT_GE(walked->steps.size(), 2u);
        CRect span(std::min(start.x, end.x), std::min(start.y, end.y), std::max(start.x, end.x) + 1,
                   std::max(start.y, end.y) + 1);
        for (CPoint p : walked->steps) EXPECT_TRUE(span.PtInRect(p)) << p.x << "," << p.y;
        EXPECT_NE(walked->steps.front(), end);
        EXPECT_EQ(walked->steps.back(), end);
    }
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
            if (!sprite) continue;
            EXPECT_TRUE(sprite->Job().IsFinished());
            EXPECT_EQ(sprite->Sprite()->Position(), SpritePointOnSquare(ScreenPositionOf(s)));
        }
}

class StillLessonOne : public DrawnDrag {
protected:
    StillLessonOne() { stillStrips = true; }
};

// The first lesson's end loads the second's map into the same view, and the
// turn then starts on it: the board shows the new map whole, with nothing of
// the first lesson's squares and its Quorvels uncut.
TEST_F(StillLessonOne, TheNextLessonsBoardIsDrawnWhole) {
    for (auto [from, to] : {std::pair{CPoint(8, 6), CPoint(8, 7)}, {CPoint(6, 10), CPoint(6, 9)},
                            {CPoint(9, 6), CPoint(9, 7)}})
        DragFromTo(At(from.x, from.y), At(to.x, to.y));
    QTest::mouseClick(dlg.Button(CMageDlg::MAGE_ENDTURN), Qt::LeftButton);
    for (int i = 0; i < 10; ++i) {
        link.Pump();
        DrainEvents();
    }
    {
        SGameSentry scope(dlg.Context());
        ASSERT_EQ(kernel.GetBoard()->GetScenarioNumber(), 2);
    }
    ExpectBoardDrawnWhole();
}

} // namespace
} // namespace qvtest

namespace qvtest {
namespace {

// The second lesson: training and mana through the structures' panes.
class DrawnLessonTwo : public DrawnDrag {
protected:
    DrawnLessonTwo() { lesson = 2; }
    void Click(CSquare* s) {
        QPoint p = Centre(s);
        Press(p);
        Release(p);
        DrainEvents();
    }
    CStructurePane* OpenPane() { return dynamic_cast<CStructurePane*>(screen->OpenPaneShown()); }
    // A novice button pressed, and released over a point of the window.
    void DropNovice(CNoviceButton* b, QPoint windowPoint) {
        QTest::mousePress(b, Qt::LeftButton, {}, QPoint(10, 10));
        QPoint local = b->mapFrom(&dlg, windowPoint);
        QMouseEvent up(QEvent::MouseButtonRelease, local, b->mapToGlobal(local), Qt::LeftButton,
                       Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(b, &up);
        DrainEvents();
    }
};

class StillLessonTwo : public DrawnLessonTwo {
protected:
    StillLessonTwo() { stillStrips = true; }
};

// Started on its own, the lesson's board is drawn whole as well.
TEST_F(StillLessonTwo, TheBoardIsDrawnWhole) {
    ExpectBoardDrawnWhole();
}

// Its novices all put to work, the Quorvel loses its outline: the board
// then looks as a fresh repaint draws it.
TEST_F(StillLessonTwo, TheQuorvelsOutlineGoesWithItsLastWaitingNovice) {
    CSquare* quorvel = At(8, 9);
    ASSERT_TRUE(quorvel && quorvel->GetFactory());
    Click(quorvel);
    CStructurePane* pane = OpenPane();
    ASSERT_NE(pane, nullptr);
    ASSERT_EQ(pane->ButtonCount(), 2);
    DropNovice(pane->ButtonAt(0), QPoint(620, 545));
    const SDropZone* clarity = ManaZoneOf(4);
    ASSERT_NE(clarity, nullptr);
    DropNovice(pane->ButtonAt(1),
               QPoint(clarity->rect.CenterPoint().x, clarity->rect.CenterPoint().y));
    {
        SGameSentry scope(dlg.Context());
        ASSERT_EQ(quorvel->GetFactory()->CountFreeNovices(), 0);
    }
    QTest::mouseClick(dlg.Button(CMageDlg::MAGE_CLOSETOWN), Qt::LeftButton);
    {
        // The closing pane sets the strips going again.
        KUI::SScreenStateScope state(&screen->Groups().State());
        KUI::SetSquareTimersOn(false);
    }
    ExpectBoardDrawnWhole();
}

TEST_F(DrawnLessonTwo, TrainingAndManaThroughThePanesMeetTheObjective) {
    ASSERT_EQ(kernel.GetBoard()->GetScenarioNumber(), 2);
    CSquare* town = At(8, 6);
    CSquare* quorvel = At(8, 9);
    ASSERT_TRUE(town && town->GetFactory() && quorvel && quorvel->GetFactory());
    // The town's pane: every novice onto the archer zone (42 pixels down).
    Click(town);
    CStructurePane* pane = OpenPane();
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->Factory(), town->GetFactory());
    int novices = pane->ButtonCount();
    ASSERT_GE(novices, 4);
    for (int i = 0; i < novices; ++i) {
        CNoviceButton* b = pane->ButtonAt(i);
        DropNovice(b, QPoint(740, 545 + 42));
        SGameSentry scope(dlg.Context());
        ASSERT_NE(b->Record()->GetRecruit(), nullptr) << i;
        EXPECT_TRUE(b->HasOverlay());
    }
    QTest::mouseClick(dlg.Button(CMageDlg::MAGE_CLOSETOWN), Qt::LeftButton);
    DrainEvents();
    EXPECT_EQ(OpenPane(), nullptr);
    // The new archers leave the town.
    CSquare* out = At(8, 7);
    DragFromTo(town, out);
    {
        SGameSentry scope(dlg.Context());
        CGroup* archers = town->GetGroup();
        ASSERT_NE(archers, nullptr);
        ASSERT_TRUE(Ordered(archers));
        EXPECT_EQ(archers->PeekMove()->GetDestination(), out);
    }
    // The Quorvel's pane: a swordsman, and a novice turned into Clarity.
    Click(quorvel);
    pane = OpenPane();
    ASSERT_NE(pane, nullptr);
    ASSERT_GE(pane->ButtonCount(), 2);
    DropNovice(pane->ButtonAt(0), QPoint(620, 545));
    const SDropZone* clarity = ManaZoneOf(4);
    DropNovice(pane->ButtonAt(1),
               QPoint(clarity->rect.CenterPoint().x, clarity->rect.CenterPoint().y));
    {
        SGameSentry scope(dlg.Context());
        EXPECT_NE(pane->ButtonAt(0)->Record()->GetRecruit(), nullptr);
        EXPECT_EQ(pane->ButtonAt(1)->Record()->GetSphere(), 4);
    }
    QTest::mouseClick(dlg.Button(CMageDlg::MAGE_ENDTURN), Qt::LeftButton);
    for (int i = 0; i < 10; ++i) {
        link.Pump();
        DrainEvents();
    }
    SGameSentry scope(dlg.Context());
    EXPECT_EQ(agent.GetTurn(), 1);
    // The objective was met: the next lesson is on.
    EXPECT_EQ(kernel.GetBoard()->GetScenarioNumber(), 3);
}

// The sixth lesson moves the opponent's group at the turn: once the turn has
// run, its sprite is drawn on its new square with its badge, without the
// player having to touch it.
class DrawnLessonSix : public DrawnDrag {
protected:
    DrawnLessonSix() { lesson = 6; }
};

TEST_F(DrawnLessonSix, TheOpponentsGroupIsDrawnWhereTheLessonMovesIt) {
    QTest::mouseClick(dlg.Button(CMageDlg::MAGE_ENDTURN), Qt::LeftButton);
    CGroup* moved = nullptr;
    ASSERT_TRUE(qvplatform::WaitPumpingMs(20000, [&] {
        link.Pump();
        SGameSentry scope(dlg.Context());
        CSquare* to = At(5, 2);
        moved = to && agent.GetTurn() >= 1 ? to->GetGroup() : nullptr;
        return moved != nullptr;
    }));
    std::pair<CPoint, std::optional<QRgb>> badge;
    {
        SGameSentry scope(dlg.Context());
        KUI::SScreenStateScope state(&screen->Groups().State());
        CAnimatedSprite* sprite = screen->Groups().SpriteOf(moved);
        ASSERT_NE(sprite, nullptr);
        const CPoint at = SpritePointOnSquare(ScreenPositionOf(At(5, 2)));
        ASSERT_TRUE(qvplatform::WaitPumpingMs(5000, [&] { return sprite->Job().IsFinished(); }));
        EXPECT_EQ(sprite->Sprite()->Position(), at);
        badge = FirstBadge(moved, at);
        ASSERT_TRUE(badge.second.has_value());
    }
    const auto [badgeAt, colour] = badge;
    EXPECT_TRUE(qvplatform::WaitPumpingMs(
        2000, [&] { return Grab().pixel(badgeAt.x, badgeAt.y) == *colour; }))
        << "no badge at " << badgeAt.x << "," << badgeAt.y;
}

// No plain square is drawn under a Quorvel's parts: its picture covers all
// five of its squares, so none of them shows the board's own ground, in the
// lessons whose Quorvels stand on plain squares.
class StillLessonOfQuorvels : public DrawnTutorial, public ::testing::WithParamInterface<int> {
protected:
    StillLessonOfQuorvels() {
        lesson = GetParam();
        stillStrips = true;
    }
};

TEST_P(StillLessonOfQuorvels, EachQuorvelCoversItsFiveSquares) {
    DrainEvents();
    Grab();
    SGameSentry scope(dlg.Context());
    KUI::SScreenStateScope state(&screen->Groups().State());
    const QImage shown = DibToQImage(*screen->BoardBitmap()).convertToFormat(QImage::Format_RGB32);
    const QImage ground =
        DibToQImage(*screen->BoardView()->GetBackground()).convertToFormat(QImage::Format_RGB32);
    int quorvels = 0;
    for (CSquare* centre : BoardSquares(kernel.GetBoard())) {
        if (centre->GetStructureKind() != CSquare::kQuorvel) continue;
        ++quorvels;
        std::vector<CSquare*> five{centre};
        for (int direction = 1; direction <= 4; ++direction)
            if (CSquare* part = centre->Neighbour(direction); part && part->IsQuorvelPart())
                five.push_back(part);
        ASSERT_EQ(five.size(), 5u);
        for (CSquare* s : five) {
            const CPoint p = ScreenPositionOf(s);
            const CPoint mid = KUI::BoardToWindow(KUI::DiamondCentre(KUI::SquareToBoard(p)));
            // The diamond's inside, clear of its edges.
            int bare = 0;
            for (int dy = -18; dy <= 18; ++dy)
                for (int dx = -38; dx <= 38; ++dx) {
                    if (std::abs(dx) * 20 + std::abs(dy) * 40 > 720) continue;
                    const int x = mid.x + dx, y = mid.y + dy;
                    bare += shown.pixel(x, y) == ground.pixel(x, y);
                }
            EXPECT_EQ(bare, 0) << "the board's ground shows on screen square " << p.x << ","
                               << p.y << " of lesson " << lesson;
        }
    }
    EXPECT_EQ(quorvels, 2);
}

// The last lesson: a swamp two squares behind the player's Quorvel plays its
// strip as the board comes up. Each tick composes the swamp's picture again,
// and the Quorvel, which rises into it, stays whole wherever a painter laying
// the squares back to front shows it.
class DrawnLessonSeven : public DrawnTutorial {
protected:
    DrawnLessonSeven() { lesson = 7; }
};

TEST_F(DrawnLessonSeven, AQuorvelStaysWholeAsASquareBehindItPlaysItsStrip) {
    ASSERT_TRUE(WaitUntil([this] { return ArtIsStill(); }));
    DrainEvents();
    SGameSentry scope(dlg.Context());
    KUI::SScreenStateScope state(&screen->Groups().State());
    CSquare* centre = At(8, 9);
    ASSERT_TRUE(centre && centre->GetStructureKind() == CSquare::kQuorvel);
    ASSERT_EQ(At(6, 7)->GetTerrainKind(), 7);
    const QImage painted = PaintedBoard(screen->BoardView(), kernel.GetBoard());
    const QRegion board = QRegion(ToQRect(KUI::VisibleBoardRect())) - SpriteCells();
    const auto [own, cut] = OwnPixelsHidden(centre, board, &painted);
    EXPECT_GT(own, 10000);
    EXPECT_EQ(cut, 0);
}

// Each tick composes the playing square's picture again; the towns near
// such squares rise into those pictures and stay whole wherever the painter
// shows them.
TEST_F(DrawnLessonSeven, TheTownsStayWholeAsTheSquaresNearThemPlayTheirStrips) {
    ASSERT_TRUE(WaitUntil([this] { return ArtIsStill(); }));
    DrainEvents();
    SGameSentry scope(dlg.Context());
    KUI::SScreenStateScope state(&screen->Groups().State());
    const QImage painted = PaintedBoard(screen->BoardView(), kernel.GetBoard());
    const QRegion board = QRegion(ToQRect(KUI::VisibleBoardRect())) - SpriteCells();
    int towns = 0;
    for (CSquare* town : BoardSquares(kernel.GetBoard())) {
        if (town->GetStructureKind() != CSquare::kTown || town->HasGroup()) continue;
        ++towns;
        const CPoint at = ScreenPositionOf(town);
        const auto [own, cut] = OwnPixelsHidden(town, board, &painted);
        EXPECT_GT(own, 300) << "town at screen square " << at.x << "," << at.y;
        EXPECT_EQ(cut, 0) << cut << " of " << own << " pixels of the town at screen square "
                          << at.x << "," << at.y << " are cut";
    }
    EXPECT_GT(towns, 3);
}

// The last lesson's board: a town stands clear of the Quorvels, and what of
// its picture rises above its square shows on the drawn board (a group
// standing on it would cover it).
class StillLessonSeven : public DrawnTutorial {
protected:
    StillLessonSeven() {
        lesson = 7;
        stillStrips = true;
    }
};

TEST_F(StillLessonSeven, EachTownIsSeenWhole) {
    DrainEvents();
    Grab();
    SGameSentry scope(dlg.Context());
    KUI::SScreenStateScope state(&screen->Groups().State());
    int towns = 0;
    for (CSquare* town : BoardSquares(kernel.GetBoard())) {
        if (town->GetStructureKind() != CSquare::kTown || town->HasGroup()) continue;
        ++towns;
        // What rises above its diamond.
        const CPoint at = ScreenPositionOf(town);
        const CPoint origin =
            KUI::BoardToWindow(KUI::ImagePointOnSquare(at, KUI::SpriteCellSize()));
        const int top = KUI::BoardToWindow(KUI::SquareToBoard(at)).y;
        const auto [own, hidden] = OwnPixelsHidden(
            town, QRect(origin.x, origin.y, KUI::SpriteCellSize().cx, top - origin.y));
        EXPECT_GT(own, 300) << "town at screen square " << at.x << "," << at.y;
        EXPECT_LE(hidden * 10, own) << hidden << " of " << own << " pixels of the town at screen square "
                                    << at.x << "," << at.y << " are hidden";
    }
    EXPECT_GT(towns, 3);
}

INSTANTIATE_TEST_SUITE_P(LessonsSixAndSeven, StillLessonOfQuorvels, ::testing::Values(6, 7));

TEST_F(DrawnLessonTwo, TheManaPanelShowsTheSixCountsAndFollowsAChange) {
    ManaPanelCheck panel(dlg, *screen, kernel);
    // The lesson starts without mana: six zeros on the panel.
    const std::vector<int> before = panel.Counts();
    ASSERT_EQ(before, std::vector<int>(6, 0));
    auto [off, bare] = panel.Differences(Grab());
    EXPECT_EQ(off, 0);
    EXPECT_GT(bare, 1000);
    // A novice dedicated to Clarity in the Quorvel adds one to it.
    Click(At(8, 9));
    CStructurePane* pane = OpenPane();
    ASSERT_NE(pane, nullptr);
    const SDropZone* clarity = ManaZoneOf(4);
    DropNovice(pane->ButtonAt(1),
               QPoint(clarity->rect.CenterPoint().x, clarity->rect.CenterPoint().y));
    QTest::mouseClick(dlg.Button(CMageDlg::MAGE_CLOSETOWN), Qt::LeftButton);
    DrainEvents();
    const std::vector<int> after = panel.Counts();
    EXPECT_EQ(after[2], before[2] + 1);
    const QImage grab = Grab();
    std::tie(off, bare) = panel.Differences(grab);
    EXPECT_EQ(off, 0);
    // The Clarity row's bar, a tenth of the panel's scale, shows.
    const CRect r = KUI::ManaPanelRect();
    EXPECT_NE(grab.pixel(r.left + 6, r.top + 3 + 2 * 11 + 5),
              grab.pixel(r.left + 6, r.top + 3 + 1 * 11 + 5));
}

TEST_F(DrawnLessonTwo, AStructureLeavingTheBoardClosesAndDropsItsOpenPane) {
    CSquare* town = At(8, 6);
    ASSERT_TRUE(town && town->GetFactory());
    Click(town);
    CStructurePane* pane = OpenPane();
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(dlg.RightBar(), pane);
    {
        SGameSentry scope(dlg.Context());
        town->RemoveStructure(true);
    }
    // Nothing points at the gone town any more: the pane is closed and
    // dropped, and the window paints without it.
    EXPECT_EQ(OpenPane(), nullptr);
    EXPECT_EQ(dlg.RightBar(), nullptr);
    dlg.repaint();
    DrainEvents();
    // A new town there gets a pane of its own.
    {
        SGameSentry scope(dlg.Context());
        town->TakeStructure(std::make_unique<CTown>(town, nullptr, 0, 0));
    }
    Click(town);
    pane = OpenPane();
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->Factory(), town->GetFactory());
}

} // namespace
} // namespace qvtest

#include "gamescreen/assets/card_drawing.h"
#include "gamescreen/panes/spell_button.h"
#include "spells/spell_registry.h"

namespace qvtest {
namespace {

// A square alteration card of the test's own, without rules of its own.
class HandCard : public CSpell {
public:
    static constexpr int kNumber = 934;
    explicit HandCard(CPlayer* owner) : CSpell(kAlteration, owner, kSquare) {}
    int GetNumber() const override { return kNumber; }
    std::string GetName() const override { return "Hand Card"; }
    static CSpell* Make(CPlayer* owner) { return new HandCard(owner); }
};

// The local hand in the game window: tiles at their slots, cast by dragging.
class DrawnHand : public DrawnDrag {
protected:
    void SetUp() override {
        DrawnDrag::SetUp();
        previous = SwapCardFactory(HandCard::kNumber, &HandCard::Make);
    }
    void TearDown() override {
        {
            SGameSentry scope(dlg.Context());
            kernel.Hand().DiscardAll();
        }
        SwapCardFactory(HandCard::kNumber, previous);
        DrawnDrag::TearDown();
    }
    CSpell* Draw() {
        SGameSentry scope(dlg.Context());
        CSpell* spell = kernel.Hand().Draw(kernel.GetLocalPlayer(), HandCard::kNumber, 0);
        DrainEvents();
        return spell;
    }
    static CSpellButton* TileOf(CSpell* spell) {
        auto* s = spell ? dynamic_cast<CSpellSubscriber*>(spell->PeekSubscriber()) : nullptr;
        return s ? s->Button() : nullptr;
    }
    SpellFactory previous = nullptr;
};

TEST_F(DrawnHand, DrawnSpellsShowAsTilesAtTheirSlotsAndADropCastsOne) {
    CSpell* first = Draw();
    CSpell* second = Draw();
    ASSERT_TRUE(first && second);
    QImage shot = Grab();
    for (int slot = 0; slot < 2; ++slot) {
        CSpellButton* tile = TileOf(slot == 0 ? first : second);
        ASSERT_NE(tile, nullptr) << slot;
        EXPECT_EQ(tile->parentWidget(), &dlg);
        EXPECT_TRUE(tile->isVisible());
        CPoint at = SideBarTilePosition(slot);
        EXPECT_EQ(tile->pos(), QPoint(at.x, at.y));
        // The window shows the tile where it sits.
        QImage own = tile->grab().toImage().convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(shot.copy(QRect(tile->pos(), own.size())), own) << slot;
    }
    // The first tile dragged onto the local player's square and released;
    // it costs one mana of the player's house, of the three the player has.
    CSpellButton* tile = TileOf(first);
    CSquare* target = At(8, 7);
    ASSERT_NE(target, nullptr);
    CGamePlayer* local = nullptr;
    {
        SGameSentry scope(dlg.Context());
        local = dynamic_cast<CGamePlayer*>(kernel.GetLocalPlayer());
        ASSERT_NE(local, nullptr);
        CSpellCost cost;
        cost.Set(local->GetHouse(), 1, 0);
        first->SetCost(cost);
        CSpellCost mana;
        for (int i = 0; i < 3; ++i) mana.Add(cost);
        local->SetMana(mana);
        ASSERT_EQ(local->GetMana().Total(), 3);
    }
    QPoint drop = Centre(target);
    auto send = [&](QEvent::Type type, QPoint windowPoint, Qt::MouseButtons buttons) {
        QPoint local = tile->mapFrom(&dlg, windowPoint);
        QMouseEvent event(type, local, tile->mapToGlobal(local),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                          Qt::NoModifier);
        QApplication::sendEvent(tile, &event);
    };
    send(QEvent::MouseButtonPress, tile->geometry().center(), Qt::LeftButton);
    send(QEvent::MouseMove, drop, Qt::LeftButton);
    EXPECT_EQ(tile->JudgedTarget(), target);
    EXPECT_EQ(tile->Verdict().verdict, 1) << tile->Verdict().text;
    send(QEvent::MouseButtonRelease, drop, Qt::NoButton);
    DrainEvents();
    {
        SGameSentry scope(dlg.Context());
        EXPECT_TRUE(first->IsInPlay());
        EXPECT_EQ(target->FindPendingSpell(HandCard::kNumber), first);
        EXPECT_EQ(local->GetMana().Total(), 2);
    }
    // Pressing the cast tile withdraws the cast and refunds it before the
    // new drag, which a release off the board ends.
    send(QEvent::MouseButtonPress, tile->geometry().center(), Qt::LeftButton);
    {
        SGameSentry scope(dlg.Context());
        EXPECT_EQ(target->FindPendingSpell(HandCard::kNumber), nullptr);
        EXPECT_EQ(local->GetMana().Total(), 3);
    }
    send(QEvent::MouseMove, QPoint(5, 5), Qt::LeftButton);
    send(QEvent::MouseButtonRelease, QPoint(5, 5), Qt::NoButton);
    DrainEvents();
    SGameSentry scope(dlg.Context());
    EXPECT_FALSE(first->IsInPlay());
    EXPECT_EQ(local->GetMana().Total(), 3);
}

// A drag that the rules refuse tells the player why, in the tip over the
// board, while the button is held: no mana for the spell, then a square.
TEST_F(DrawnHand, ARefusedDragShowsWhatBlocksTheCast) {
    CSpell* spell = Draw();
    ASSERT_NE(spell, nullptr);
    CSpellButton* tile = TileOf(spell);
    ASSERT_NE(tile, nullptr);
    {
        SGameSentry scope(dlg.Context());
        auto* local = dynamic_cast<CGamePlayer*>(kernel.GetLocalPlayer());
        ASSERT_NE(local, nullptr);
        CSpellCost cost;
        cost.Set(local->GetHouse(), 2, 0);
        spell->SetCost(cost);
        local->SetMana(CSpellCost());
    }
    auto send = [&](QEvent::Type type, QPoint windowPoint, Qt::MouseButtons buttons) {
        QPoint local = tile->mapFrom(&dlg, windowPoint);
        QMouseEvent event(type, local, tile->mapToGlobal(local),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                          Qt::NoModifier);
        QApplication::sendEvent(tile, &event);
    };
    const QPoint over = Centre(At(8, 7));
    send(QEvent::MouseButtonPress, tile->geometry().center(), Qt::LeftButton);
    send(QEvent::MouseMove, over, Qt::LeftButton);
    DrainEvents();
    EXPECT_NE(tile->Verdict().verdict, 1);
    ASSERT_NE(screen->Tip(), nullptr);
    ASSERT_TRUE(screen->Tip()->isVisible());
    EXPECT_EQ(screen->Tip()->Text(), "Blocked by: not enough mana");
    // The tip stands over the board, its text drawn: more than one colour.
    const QRect tip(dlg.mapFromGlobal(screen->Tip()->geometry().topLeft()), screen->Tip()->size());
    EXPECT_TRUE(dlg.rect().contains(tip));
    const QImage own = screen->Tip()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    own.save("refused-drag-tip.png");
    Grab().save("refused-drag.png");
    bool drawn = false;
    for (int y = 0; y < own.height() && !drawn; ++y)
        for (int x = 0; x < own.width() && !drawn; ++x) drawn = own.pixel(x, y) != own.pixel(0, 0);
    EXPECT_TRUE(drawn);
    // The release casts nothing and the tip goes.
    send(QEvent::MouseButtonRelease, over, Qt::NoButton);
    DrainEvents();
    EXPECT_FALSE(screen->Tip()->isVisible());
    SGameSentry scope(dlg.Context());
    EXPECT_FALSE(spell->IsInPlay());
}

TEST_F(DrawnHand, ATileDraggedOverTheBoardsCornersAimsAtTheWhirlpoolAndTheWorld) {
    CSpell* spell = Draw();
    CSpellButton* tile = TileOf(spell);
    ASSERT_NE(tile, nullptr);
    auto send = [&](QEvent::Type type, QPoint windowPoint, Qt::MouseButtons buttons) {
        QPoint local = tile->mapFrom(&dlg, windowPoint);
        QMouseEvent event(type, local, tile->mapToGlobal(local),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                          Qt::NoModifier);
        QApplication::sendEvent(tile, &event);
    };
    const CPoint origin = KUI::BoardAreaRect().TopLeft();
    const QPoint lowerRight(origin.x + 559, origin.y + 359);
    const QPoint upperRight(origin.x + 500, origin.y + 20);
    const QPoint square = Centre(At(8, 7));
    send(QEvent::MouseButtonPress, tile->geometry().center(), Qt::LeftButton);
    send(QEvent::MouseMove, lowerRight, Qt::LeftButton);
    {
        SGameSentry scope(dlg.Context());
        EXPECT_EQ(tile->JudgedTarget(), static_cast<CSpellTarget*>(kernel.GetWhirlpool()));
    }
    send(QEvent::MouseMove, upperRight, Qt::LeftButton);
    {
        SGameSentry scope(dlg.Context());
        EXPECT_EQ(tile->JudgedTarget(), static_cast<CSpellTarget*>(kernel.GetWorld()));
    }
    send(QEvent::MouseMove, square, Qt::LeftButton);
    EXPECT_EQ(tile->JudgedTarget(), At(8, 7));
    // Released over the whirlpool's corner the spell is the turn's discard:
    // pending on the hand, not cast.
    send(QEvent::MouseMove, lowerRight, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, lowerRight, Qt::NoButton);
    DrainEvents();
    SGameSentry scope(dlg.Context());
    EXPECT_EQ(kernel.GetPendingDiscard(), spell);
    EXPECT_EQ(kernel.GetWhirlpool()->FindPendingSpell(spell->GetNumber()), nullptr);
}

// A world spell of the local player's, in the world's list.
class WorldCard : public CSpell {
public:
    static constexpr int kNumber = 936;
    explicit WorldCard(CPlayer* owner) : CSpell(kAlteration, owner, kWorld) {}
    int GetNumber() const override { return kNumber; }
    std::string GetName() const override { return "World Card"; }
};

TEST_F(DrawnHand, TheCornersShowTheWhirlpoolsAndTheWorldsPagesInTheGroupPane) {
    CGroupBar* pane = screen->GroupBar();
    ASSERT_NE(pane, nullptr);
    const CPoint origin = KUI::BoardAreaRect().TopLeft();
    // Held by the targets: each goes when its target lets go of it.
    CSpell* world = new WorldCard(kernel.GetLocalPlayer());
    CSpell* pending = new WorldCard(kernel.GetLocalPlayer());
    {
        SGameSentry scope(dlg.Context());
        world->SetState(CSpell::kInEffect);
        kernel.GetWorld()->AttachDirect(world);
    }
    // First a square, then the globe corner: the pane leaves the square
    // and lists the world's spells on the globe's background.
    QPoint square = Centre(At(8, 7));
    QTest::mouseClick(&dlg, Qt::LeftButton, {}, square);
    DrainEvents();
    EXPECT_EQ(pane->Square(), At(8, 7));
    QTest::mouseClick(&dlg, Qt::LeftButton, {}, QPoint(origin.x + 500, origin.y + 20));
    DrainEvents();
    {
        SGameSentry scope(dlg.Context());
        EXPECT_EQ(pane->Square(), nullptr);
        EXPECT_EQ(pane->Terrain(), 9);
        EXPECT_EQ(pane->CurrentTarget(), static_cast<CSpellTarget*>(kernel.GetWorld()));
        EXPECT_EQ(pane->SpellList()->IndexOf(world), 0);
    }
    // The whirlpool corner shows the whirlpool's page instead.
    QTest::mouseClick(&dlg, Qt::LeftButton, {}, QPoint(origin.x + 559, origin.y + 359));
    DrainEvents();
    {
        SGameSentry scope(dlg.Context());
        EXPECT_EQ(pane->Terrain(), 8);
        EXPECT_EQ(pane->SpellList()->IndexOf(world), -1);
    }
    // A pending world spell brings the world's page back.
    {
        SGameSentry scope(dlg.Context());
        EXPECT_TRUE(kernel.GetWorld()->AddPending(pending));
        EXPECT_EQ(pane->Terrain(), 9);
        // The list lets go of the spells before they go.
        pane->ShowSpecial(8);
        kernel.GetWorld()->RemovePending(pending);
        kernel.GetWorld()->Detach(world);
    }
}

} // namespace
} // namespace qvtest

#include "gamescreen/panes/spell_list.h"
#include "graphics/chat_display.h"
#include "graphics/tables/layout_table.h"
#include "graphics/timer_text.h"
#include "graphics/tool_tip.h"

namespace qvtest {
namespace {

TEST_F(DrawnTutorial, TheWindowsControlsSitOnTheirLayoutRectangles) {
    auto rectOf = [](QWidget* w) {
        QRect g = w->geometry();
        return CRect(g.left(), g.top(), g.left() + g.width(), g.top() + g.height());
    };
    for (int id : {CMageDlg::MAGE_ENDTURN, CMageDlg::MAGE_CLOSETOWN, CMageDlg::MAGE_MENU,
                   CMageDlg::MAGE_EXIT}) {
        const CRect* want = GetLayoutRect(id, 0);
        ASSERT_NE(want, nullptr) << id;
        EXPECT_EQ(rectOf(dlg.Button(id)), *want) << id;
        // Each is a bitmap button over the window's own button.
        CBitmapButton* bitmap = screen->BitmapButton(id);
        ASSERT_NE(bitmap, nullptr) << id;
        EXPECT_EQ(bitmap->GetWindow(), dlg.Button(id)) << id;
        EXPECT_TRUE(bitmap->HasPicture(CBitmapButton::kUp)) << id;
    }
    // The grabbed window shows the pictures of the buttons' states: Menu up,
    // End Turn disabled until the orders phase.
    QImage shot = Grab();
    int compared = 0;
    for (auto [id, which] :
         {std::pair{int(CMageDlg::MAGE_MENU), int(CBitmapButton::kUp)},
          std::pair{int(CMageDlg::MAGE_ENDTURN), int(CBitmapButton::kDisabled)}}) {
        QPushButton* button = dlg.Button(id);
        if (!button->isVisible()) continue;
        if (id == CMageDlg::MAGE_ENDTURN && button->isEnabled()) which = CBitmapButton::kUp;
        QImage want =
            screen->BitmapButton(id)->Picture(which).convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(shot.copy(QRect(button->pos(), want.size())), want) << id;
        ++compared;
    }
    EXPECT_EQ(compared, 2);
    ASSERT_TRUE(screen->ChatDisplay() && screen->ChatEdit() && screen->Clocks() &&
                screen->TurnText() && screen->Tip());
    EXPECT_EQ(rectOf(screen->ChatDisplay()), *GetLayoutRect(264, 0));
    EXPECT_EQ(rectOf(screen->ChatEdit()), *GetLayoutRect(167, 0));
    EXPECT_EQ(rectOf(screen->Clocks()->ClockFor(0)), *GetLayoutRect(170, 0));
    EXPECT_EQ(rectOf(screen->Clocks()->ClockFor(-1)), *GetLayoutRect(169, 0));
    EXPECT_EQ(rectOf(screen->TurnText()), *GetLayoutRect(265, 0));
    // The game shows its turn on the counter, its clocks after set-up.
    {
        SGameSentry scope(dlg.Context());
        screen->ShowTurn(7);
        screen->SetUpClocks("Ann", "Trainer", true, true, "");
        screen->ShowClockTime(-1, 75);
    }
    DrainEvents();
    EXPECT_TRUE(screen->TurnText()->isVisible());
    EXPECT_EQ(screen->TurnText()->text().toStdString(), "Turn:   7");
    EXPECT_TRUE(screen->Clocks()->ClockFor(-1)->isVisible());
    EXPECT_EQ(screen->Clocks()->GetShown(-1), 75);
    // Chat lines reach the display; a typed line is taken from the edit.
    {
        SGameSentry scope(dlg.Context());
        screen->AddChatLine("Trainer", "hello there", 1);
    }
    EXPECT_NE(screen->ChatDisplay()->toPlainText().toStdString().find("hello there"),
              std::string::npos);
    screen->ChatEdit()->setText("a line");
    EXPECT_EQ(screen->TakeChatEditLine(), "a line");
    EXPECT_TRUE(screen->ChatEdit()->text().isEmpty());
    // The tip shows inside the play area only, and goes with an empty text.
    auto global = [&](int x, int y) {
        QPoint g = dlg.mapToGlobal(QPoint(x, y));
        return CPoint(g.x(), g.y());
    };
    screen->ShowTip("Blocked by: Holy Ground", global(780, 500));
    ASSERT_TRUE(screen->Tip()->isVisible());
    // The tip is a window of its own: its place in the game window.
    QRect tip(dlg.mapFromGlobal(screen->Tip()->geometry().topLeft()), screen->Tip()->size());
    EXPECT_LE(tip.left() + tip.width(), KUI::PlayAreaRect().right);
    EXPECT_LE(tip.top() + tip.height(), KUI::PlayAreaRect().bottom);
    EXPECT_GT(tip.left(), 600);
    screen->ShowTip("", global(780, 500));
    EXPECT_FALSE(screen->Tip()->isVisible());
    screen->ShowTip("Blocked by: Holy Ground", global(100, 560));
    EXPECT_FALSE(screen->Tip()->isVisible());
}

} // namespace
} // namespace qvtest

#include "gamescreen/panes/minion_tile.h"

namespace qvtest {
namespace {

TEST_F(DrawnDrag, ATileFlashesItsLookFor200Milliseconds) {
    CSquare* square = nullptr;
    for (CSquare* s : BoardSquares(kernel.GetBoard()))
        if (s->GetGroup() && s->GetGroup()->GetFirstCreature() && !square) square = s;
    ASSERT_NE(square, nullptr);
    // A click shows the square's creatures in the group pane.
    QPoint c = Centre(square);
    Press(c);
    Release(c);
    DrainEvents();
    SGameSentry scope(dlg.Context());
    QVCreature* creature = square->GetGroup()->GetFirstCreature();
    auto* tile = dynamic_cast<CMinionSubscriber*>(creature->PeekSubscriber());
    ASSERT_NE(tile, nullptr);
    ASSERT_NE(tile->Button(), nullptr);
    QImage plain = tile->Button()->grab().toImage();
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(dlg.UI().AnimateCreature(creature, 1, 0x04));
    EXPECT_EQ(tile->Look(), 0x04);
    EXPECT_NE(tile->Button()->grab().toImage(), plain);
    // The look comes back once the timer ran, and not before (on the
    // scaled clock).
    ASSERT_TRUE(WaitUntil([&] { return tile->Look() != 0x04; }));
    EXPECT_GE(clock.elapsed(), qvplatform::ScaledMs(200));
    EXPECT_EQ(tile->Look(), 33);
    // Look -1 only stops a running timer.
    ASSERT_TRUE(dlg.UI().AnimateCreature(creature, 1, 0x04));
    EXPECT_TRUE(dlg.UI().AnimateCreature(creature, 1, -1));
    WaitMs(qvplatform::ScaledMs(300));
    EXPECT_EQ(tile->Look(), 0x04);
}

} // namespace
} // namespace qvtest

#include "gamescreen/screen/minion_help.h"
#include "gamescreen/screen/spell_help.h"

namespace qvtest {
namespace {

// The model's calls on the board screen, each seen in the drawn window.
class DrawnScreenCalls : public DrawnDrag {
protected:
    // A square of the local player's group, its creatures shown in the
    // group pane by a click.
    CSquare* ShownGroupSquare() {
        CSquare* square = nullptr;
        SGameSentry scope(dlg.Context());
        for (CSquare* s : BoardSquares(kernel.GetBoard()))
            if (!square && s->GetGroup() && s->GetGroup()->GetController() == kernel.LocalPlayer())
                square = s;
        return square;
    }
    CMinionSubscriber* TileOf(QVCreature* creature) {
        return dynamic_cast<CMinionSubscriber*>(creature->PeekSubscriber());
    }
    QImage Around(CSquare* square) {
        QPoint c = Centre(square);
        return Grab().copy(c.x() - 40, c.y() - 20, 80, 40);
    }
    // An empty square away from the groups, the frame and the Quorvels.
    CSquare* EmptySquare() {
        SGameSentry scope(dlg.Context());
        for (CSquare* s : BoardSquares(kernel.GetBoard())) {
            const CPoint p = ScreenPositionOf(s);
            if (s->HasGroup() || s->IsQuorvelPart() || s->GetStructureKind() != 0 ||
                KUI::IsTopEdge(p) || KUI::IsBottomEdge(p) || KUI::IsLeftEdge(p) ||
                KUI::IsRightEdge(p))
                continue;
            bool free = true;
            for (int dx = -2; dx <= 2; ++dx)
                for (int dy = -2; dy <= 2; ++dy)
                    if (CSquare* n = SquareAtScreenPosition(kernel.GetBoard(), p + CSize(dx, dy)))
                        free = free && !n->HasGroup();
            if (free) return s;
        }
        return nullptr;
    }
};

// The game set up anew (a lesson's end loads the next one) clears the
// group pane back to its plain picture.
TEST_F(DrawnScreenCalls, AResetGroupPaneShowsNoTerrainOfTheGameBefore) {
    CSquare* terrain = nullptr;
    {
        SGameSentry scope(dlg.Context());
        for (CSquare* s : BoardSquares(kernel.GetBoard()))
            if (!terrain && s->GetTerrainKind() > 0) terrain = s;
    }
    ASSERT_NE(terrain, nullptr);
    ASSERT_NE(screen->GroupBar(), nullptr);
    auto* pane = static_cast<CCreatureBar*>(screen->GroupBar());
    screen->SetGroupBarKey(terrain);
    EXPECT_EQ(pane->Terrain(), terrain->GetTerrainKind());
    screen->ClearGroupBar();
    EXPECT_EQ(pane->Terrain(), -1);
}

TEST_F(DrawnScreenCalls, APlayerMessageShowsInTheChatDisplay) {
    ASSERT_NE(screen->ChatDisplay(), nullptr);
    const std::string text = "Sir Brannoc was created dead!";
    EXPECT_FALSE(screen->ChatDisplay()->toPlainText().contains(QString::fromStdString(text)));
    {
        SGameSentry scope(dlg.Context());
        BoardScreen().ShowPlayerMessage(text, 2, 4);
    }
    DrainEvents();
    EXPECT_TRUE(screen->ChatDisplay()->toPlainText().contains(QString::fromStdString(text)));
    // The lesson's objective came the same way when the lesson began.
    EXPECT_TRUE(screen->ChatDisplay()->toPlainText().contains(
        QString::fromStdString(ScenarioObjectiveText(1))));
}

TEST_F(DrawnScreenCalls, ATargetEffectZoomsTheSpellOutOfItsSquare) {
    CSquare* square = ShownGroupSquare();
    ASSERT_NE(square, nullptr);
    {
        SGameSentry scope(dlg.Context());
        // The lesson's own spell, on the world.
        CSpell* spell = SpellList::At(kernel.GetWorld()->GetSpellList(), 0);
        ASSERT_NE(spell, nullptr);
        BoardScreen().ShowTargetEffect(spell, square);
    }
    // The zoom of kind 23 ran in the window (with "Zooms" off it went by
    // itself once grown), out of the square's point.
    EXPECT_EQ(screen->LastZoomFlags(), 23 | CSpellHelp::kModal);
    EXPECT_NE(screen->LastDialogPoint(), CPoint(-1, -1));
}

TEST_F(DrawnScreenCalls, ACreaturesTileShowsItsEffectIsRedrawnAndEndsItsFlash) {
    CSquare* square = ShownGroupSquare();
    ASSERT_NE(square, nullptr);
    QPoint c = Centre(square);
    Press(c);
    Release(c);
    DrainEvents();
    SGameSentry scope(dlg.Context());
    QVCreature* creature = square->GetGroup()->GetFirstCreature();
    CMinionSubscriber* tile = TileOf(creature);
    ASSERT_TRUE(tile && tile->Button());
    const QImage plain = tile->Button()->grab().toImage();
    const int plainLook = tile->Look();
    BoardScreen().ShowCreatureEffect(creature, 8);
    EXPECT_EQ(tile->Look(), 8 | 0x21);
    const QImage flashed = tile->Button()->grab().toImage();
    EXPECT_NE(flashed, plain);
    // The end of the flash: the tile's own look at once.
    BoardScreen().StopCreatureTimer(creature);
    EXPECT_EQ(tile->Look(), 33);
    EXPECT_EQ(tile->Button()->grab().toImage(), plain);
    // A redraw shows the tile anew: a flash's look goes.
    BoardScreen().ShowCreatureEffect(creature, 16);
    const QImage again = tile->Button()->grab().toImage();
    BoardScreen().RefreshCreatureTile(creature);
    EXPECT_NE(tile->Look(), 16 | 0x21);
    EXPECT_NE(tile->Button()->grab().toImage(), again);
    (void)plainLook;
}

TEST_F(DrawnScreenCalls, AMoveMarkShowsOnItsSquareUntilItIsDropped) {
    ASSERT_TRUE(WaitUntil([this] { return ArtIsStill(); }));
    KUI::SetSquareTimersOn(false);
    CSquare* square = EmptySquare();
    CSquare* from = ShownGroupSquare();
    ASSERT_TRUE(square && from);
    // The picture as the square's repaint composes it (the board's first
    // drawing may differ by a pixel at the diamond's corner).
    {
        SGameSentry scope(dlg.Context());
        BoardScreen().RedrawSquare(square, 0);
    }
    DrainEvents();
    const QImage before = Around(square);
    CGroup* group = nullptr;
    {
        SGameSentry scope(dlg.Context());
        group = from->GetGroup();
        BoardScreen().AddMoveMark(square, group);
    }
    DrainEvents();
    EXPECT_NE(Around(square), before);
    {
        SGameSentry scope(dlg.Context());
        BoardScreen().DropMoveMark(square, group);
    }
    DrainEvents();
    EXPECT_EQ(Around(square), before);
    KUI::SetSquareTimersOn(true);
}

TEST_F(DrawnScreenCalls, ClearingAGroupsMoveDisplayTakesItsArrowAway) {
    CSquare* from = ShownGroupSquare();
    ASSERT_NE(from, nullptr);
    CSquare* to = nullptr;
    {
        SGameSentry scope(dlg.Context());
        for (CSquare* n : NeighbourSquares(from, SliceOrthogonal()))
            if (!to && !n->HasGroup() && from->GetGroup()->CanMoveTo(from, n)) to = n;
    }
    ASSERT_NE(to, nullptr);
    DragFromTo(from, to);
    CGroup* group = nullptr;
    {
        SGameSentry scope(dlg.Context());
        group = from->GetGroup();
        ASSERT_NE(from->GetArrowFlags(), 0);
    }
    const QImage arrow = Around(from);
    {
        SGameSentry scope(dlg.Context());
        BoardScreen().ClearMoveDisplay(group);
        EXPECT_EQ(from->GetArrowFlags(), 0);
    }
    DrainEvents();
    EXPECT_NE(Around(from), arrow);
}

TEST_F(DrawnScreenCalls, AStructuresOpenPaneIsDrawnAgain) {
    CSquare* town = nullptr;
    {
        SGameSentry scope(dlg.Context());
        for (CSquare* s : BoardSquares(kernel.GetBoard()))
            if (!town && s->GetFactory() && s->GetStructureKind() == 4) town = s;
    }
    ASSERT_NE(town, nullptr);
    QPoint c = Centre(town);
    Press(c);
    Release(c);
    DrainEvents();
    auto* pane = dynamic_cast<CStructurePane*>(screen->OpenPaneShown());
    ASSERT_TRUE(pane && pane->Background());
    const QImage shown = Grab().copy(ToQRect(pane->GetRect()));
    // Its picture spoilt behind its back: only the refresh mends it.
    {
        CDIB blank;
        blank.Create(pane->Background()->GetSize(), 16);
        BlitCopy(&blank, pane->Background(), CPoint(), CPoint(), blank.GetSize());
    }
    dlg.repaint();
    DrainEvents();
    ASSERT_NE(Grab().copy(ToQRect(pane->GetRect())), shown);
    {
        SGameSentry scope(dlg.Context());
        BoardScreen().RefreshStructureBar(town);
    }
    DrainEvents();
    dlg.repaint();
    EXPECT_EQ(Grab().copy(ToQRect(pane->GetRect())), shown);
}

TEST_F(DrawnScreenCalls, TheOpponentsQuorvelIsDrawnAgainOnItsSquares) {
    CSquare* keep = nullptr;
    {
        SGameSentry scope(dlg.Context());
        CRecruitFactory* quorvel = dynamic_cast<CGamePlayer*>(kernel.GetRemotePlayer())
                                       ? dynamic_cast<CGamePlayer*>(kernel.GetRemotePlayer())
                                             ->FindQuorvel()
                                       : nullptr;
        keep = quorvel ? quorvel->GetSquare() : nullptr;
    }
    ASSERT_NE(keep, nullptr);
    ASSERT_TRUE(WaitUntil([this] { return ArtIsStill(); }));
    KUI::SetSquareTimersOn(false);
    {
        SGameSentry scope(dlg.Context());
        dlg.UI().TakeSquarePicture(keep);
    }
    DrainEvents();
    const QImage shown = Around(keep);
    // The board bitmap under the keep blanked behind the screen's back.
    {
        SGameSentry scope(dlg.Context());
        KUI::SScreenStateScope state(&screen->Groups().State());
        // The board bitmap is the window's whole background.
        const CPoint top = KUI::SquareToWindow(ScreenPositionOf(keep));
        CDIB blank;
        blank.Create(CSize(80, 40), 16);
        BlitCopy(&blank, screen->BoardBitmap(), CPoint(top.x - 40, top.y), CPoint(), blank.GetSize());
    }
    dlg.repaint();
    DrainEvents();
    ASSERT_NE(Around(keep), shown);
    {
        SGameSentry scope(dlg.Context());
        BoardScreen().SetOpponentQuorvel(keep->GetPosition());
        EXPECT_EQ(screen->Groups().State().opponentQuorvel, keep->GetPosition());
    }
    DrainEvents();
    EXPECT_EQ(Around(keep), shown);
    KUI::SetSquareTimersOn(true);
}

TEST_F(DrawnDrag, ADoubleClickOnACreatureTileOpensItsHelpAndAClickClosesIt) {
    CSquare* square = nullptr;
    for (CSquare* s : BoardSquares(kernel.GetBoard()))
        if (s->GetGroup() && s->GetGroup()->GetFirstCreature() && !square) square = s;
    ASSERT_NE(square, nullptr);
    QPoint c = Centre(square);
    Press(c);
    Release(c);
    DrainEvents();
    QVCreature* creature = nullptr;
    CMinionSubscriber* tile = nullptr;
    {
        SGameSentry scope(dlg.Context());
        creature = square->GetGroup()->GetFirstCreature();
        tile = dynamic_cast<CMinionSubscriber*>(creature->PeekSubscriber());
    }
    ASSERT_TRUE(tile && tile->Button());
    QTest::mouseDClick(tile->Button(), Qt::LeftButton, {}, QPoint(10, 10));
    DrainEvents();
    CMinionHelp* help = screen->MinionHelp();
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible());
    EXPECT_EQ(help->Creature(), creature);
    EXPECT_TRUE(screen->IsMinionHelpOpen());
    QPointer<CMinionHelp> held = help;
    QTest::mouseClick(help, Qt::LeftButton, {}, QPoint(5, 5));
    DrainEvents();
    EXPECT_FALSE(screen->IsMinionHelpOpen());
    EXPECT_EQ(screen->MinionHelp(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(held.isNull());
}

TEST_F(DrawnHand, ADoubleClickOnASpellTileOpensItsHelpAndTheZoomGrowsOutOfItsSquare) {
    CSpell* spell = Draw();
    CSpellButton* tile = TileOf(spell);
    ASSERT_NE(tile, nullptr);
    QTest::mouseDClick(tile, Qt::LeftButton, {}, QPoint(10, 10));
    DrainEvents();
    CSpellHelp* help = screen->SpellHelp();
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible());
    EXPECT_EQ(help->Spell(), spell);
    QTest::mouseClick(help, Qt::LeftButton, {}, QPoint(5, 5));
    DrainEvents();
    EXPECT_FALSE(screen->IsSpellHelpOpen());

    // Zooms off (the fixture's): the small zoom closes as soon as it has
    // grown, and the modal run is over.
    CSquare* square = At(8, 7);
    SGameSentry scope(dlg.Context());
    dlg.UI().ShowSpellZoom(spell, square, 7);
    EXPECT_EQ(screen->LastZoomFlags(), 7 | CSpellHelp::kModal);
    EXPECT_EQ(screen->SpellZoom(), nullptr);
    EXPECT_EQ(screen->LastDialogPoint(), screen->ScreenPointOf(square));
}

} // namespace
} // namespace qvtest

#include <QTimer>

#include "foundation/message_dictionary.h"
#include "gamescreen/screen/choose_minion_dialog.h"
#include "model/rules_casting.h"

namespace qvtest {
namespace {

// A creature alteration of the test's own, cast on a creature tile.
class MinionCard : public CSpell {
public:
    static constexpr int kNumber = 935;
    explicit MinionCard(CPlayer* owner) : CSpell(kAlteration, owner, kMinion) {}
    int GetNumber() const override { return kNumber; }
    std::string GetName() const override { return "Minion Card"; }
    static CSpell* Make(CPlayer* owner) { return new MinionCard(owner); }
};

class DrawnChooseMinion : public DrawnHand {
protected:
    void SetUp() override {
        DrawnHand::SetUp();
        previousMinion = SwapCardFactory(MinionCard::kNumber, &MinionCard::Make);
        SGameSentry scope(dlg.Context());
        for (CSquare* s : BoardSquares(kernel.GetBoard()))
            if (!group && s->GetGroup() && s->GetGroup()->GetFirstCreature() &&
                s->GetGroup()->GetController() == kernel.GetLocalPlayer())
                group = s->GetGroup();
    }
    void TearDown() override {
        SwapCardFactory(MinionCard::kNumber, previousMinion);
        DrawnHand::TearDown();
    }
    // Runs the dialog; the step acts inside its modal run.
    int Run(CSpell* spell, std::function<void(CChooseMinionDialog*)> step) {
        WhenShown([this] { return screen->ChooseMinionDialog(); },
                  [this, step](CChooseMinionDialog* d) {
                      seen = true;
                      step(d);
                  });
        SGameSentry scope(dlg.Context());
        return screen->RunChooseMinion(group, spell);
    }
    CGroup* group = nullptr;
    bool seen = false;
    SpellFactory previousMinion = nullptr;
};

TEST_F(DrawnChooseMinion, CancellingAnswersMinusOneAndTheTileIsBackInTheHand) {
    CSpell* spell = Draw();
    ASSERT_TRUE(spell && group);
    CSpellButton* before = TileOf(spell);
    ASSERT_NE(before, nullptr);
    const QPoint place = before->pos();
    const int answer = Run(spell, [&](CChooseMinionDialog* d) {
        // The tile sits in the dialog while it runs, and the pane shows
        // the square's creatures.
        CSpellButton* inDialog = TileOf(spell);
        EXPECT_TRUE(inDialog && inDialog->parentWidget() == d->GetWnd());
        EXPECT_EQ(d->Pane()->Square(), group->GetSquare());
        EXPECT_EQ(screen->ChooseMinionShows(), group);
        EXPECT_TRUE(screen->IsModalOpen(kModalChooseMinion));
        QTest::mouseClick(d->Button(CChooseMinionDialog::kCancel), Qt::LeftButton);
    });
    EXPECT_TRUE(seen);
    EXPECT_EQ(answer, -1);
    EXPECT_EQ(screen->ChooseMinionDialog(), nullptr);
    DrainEvents();
    CSpellButton* after = TileOf(spell);
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->parentWidget(), &dlg);
    EXPECT_EQ(after->pos(), place);
    EXPECT_TRUE(after->isVisible());
}

TEST_F(DrawnChooseMinion, ACastFromTheDialogsTileAnswersTheSelectedCreature) {
    SpellFactory previous = SwapCardFactory(HandCard::kNumber, &MinionCard::Make);
    CSpell* spell = Draw();
    SwapCardFactory(HandCard::kNumber, previous);
    ASSERT_TRUE(spell && group);
    for (int pick : {-1, 0}) {
        const int answer = Run(spell, [&](CChooseMinionDialog* d) {
            SGameSentry scope(dlg.Context());
            QVCreature* first = group->GetFirstCreature();
            auto* tile = dynamic_cast<CMinionSubscriber*>(first->PeekSubscriber());
            ASSERT_TRUE(tile && tile->Button());
            if (pick == 0) QTest::mouseClick(tile->Button(), Qt::LeftButton, {}, QPoint(10, 10));
            EXPECT_EQ(d->Pane()->Selected(), pick);
            CSpellButton* own = TileOf(spell);
            ASSERT_TRUE(own && own->parentWidget() == d->GetWnd());
            // Dragged onto the creature's tile and released there.
            const QPoint drop = own->mapFromGlobal(tile->Button()->mapToGlobal(QPoint(10, 10)));
            auto send = [&](QEvent::Type type, QPoint p, Qt::MouseButtons buttons) {
                QMouseEvent e(type, p, own->mapToGlobal(p),
                              type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                              Qt::NoModifier);
                QApplication::sendEvent(own, &e);
            };
            send(QEvent::MouseButtonPress, QPoint(10, 10), Qt::LeftButton);
            send(QEvent::MouseMove, drop, Qt::LeftButton);
            EXPECT_EQ(own->JudgedTarget(), first) << own->Verdict().text;
            send(QEvent::MouseButtonRelease, drop, Qt::NoButton);
        });
        EXPECT_TRUE(seen);
        EXPECT_EQ(answer, pick);
        DrainEvents();
        CSpellButton* after = TileOf(spell);
        ASSERT_NE(after, nullptr);
        EXPECT_EQ(after->parentWidget(), &dlg);
        SGameSentry scope(dlg.Context());
        Uncast(spell);
    }
}

// With the shipped dictionary, a missing dialog picture is boxed in the
// dictionary's words, and the pane's missing tiles are logged in them.
TEST_F(DrawnChooseMinion, MissingPicturesAreToldWithTheirDictionaryTexts) {
    const auto saved = TheMessageDictionary().Entries();
    ASSERT_TRUE(
        TheMessageDictionary().Load(-1, (home / "Cache" / "Quorvel Messages.xml").string(), 2));
    SetDirRoot(kDirBitmaps, FreshDir("empty").string());
    qvplatform::ClearShownBoxes();
    LogCapture log(2);
    {
        SGameSentry scope(dlg.Context());
        CChooseMinionDialog d(&dlg.ChooserFacet(), group->GetSquare(), nullptr, &dlg);
        d.OnInitDialog();
        EXPECT_TRUE(d.Background()->IsEmpty());
    }
    // The first squawk is the dialog's own (the pane's pictures are gone too).
    ASSERT_FALSE(qvplatform::ShownBoxes().empty());
    EXPECT_EQ(qvplatform::ShownBoxes().front().text,
              "Error: Can't find the picture of the choose-a-creature dialog "
              "intrface\\game\\ChooseMinionDlg.bm_!");
    EXPECT_TRUE(log.Has("Warning: Can't find the recruit's picture nations\\")) << log.Text();
    TheMessageDictionary().Entries() = saved;
    SetDirRoot(kDirBitmaps, (home / "bin" / "bitmaps").string());
}

} // namespace
} // namespace qvtest

#include "gamescreen/screen/mana_dialog.h"

namespace qvtest {
namespace {

TEST_F(DrawnDrag, TheManaDialogRunsInTheGameWindowOutOfTheSquaresPoint) {
    CSquare* square = At(8, 7);
    ASSERT_NE(square, nullptr);
    bool seen = false;
    WhenShown([this] { return screen->ManaDialog(); }, [&](CManaDialog* d) {
        seen = true;
        EXPECT_TRUE(screen->IsModalOpen(kModalMana));
        ASSERT_TRUE(WaitUntil([&] {
            QPushButton* ok = d->Button(kManaOK);
            return ok && ok->isVisible();
        }));
        // Its title box names the choice: light letters inside the box's
        // borders, where a bare panel is dark.
        const QImage shot = d->grab().toImage();
        const QRect title = QRect(ToQPoint(ManaDialogArtOffset), QSize(346, 44)).adjusted(6, 6, -6, -6);
        int light = 0;
        for (int y = title.top(); y <= title.bottom(); ++y)
            for (int x = title.left(); x <= title.right(); ++x) light += qGray(shot.pixel(x, y)) > 180;
        EXPECT_GT(light, 150) << "the title box is empty";
        QTest::mouseClick(d->Button(kManaButton0 + 3), Qt::LeftButton);
        QTest::mouseClick(d->Button(kManaOK), Qt::LeftButton);
    });
    SGameSentry scope(dlg.Context());
    const int mask = dlg.UI().ChooseManaFor(square, 63);
    EXPECT_TRUE(seen);
    EXPECT_EQ(mask, 4);
    EXPECT_EQ(screen->ManaDialog(), nullptr);
    EXPECT_FALSE(screen->IsModalOpen(kModalMana));
    // It grew out of the square's point.
    EXPECT_EQ(screen->LastDialogPoint(), screen->ScreenPointOf(square));
}

// The window as a player sees it: a painted board, never the key colour of
// the pictures, and no large flat areas.
TEST_F(DrawnTutorial, TheBoardIsPaintedWithoutTheKeyColourShowing) {
    ASSERT_TRUE(WaitUntil([this] { return ArtIsStill(); }));
    DrainEvents();
    const QImage shot = Grab();
    ASSERT_EQ(shot.size(), QSize(800, 600));
    if (const char* keep = std::getenv("QV_KEEP_SHOT")) shot.save(keep);
    std::map<QRgb, int> counts;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const QRgb c = shot.pixel(x, y) & 0xFFFFFFu;
            ASSERT_NE(c, 0xFF00FFu) << "the key shows at " << x << "," << y;
            ++counts[c];
        }
    int most = 0;
    for (const auto& [c, n] : counts) most = std::max(most, n);
    EXPECT_LT(most, 800 * 600 * 8 / 100);
    std::printf("game window: %zu colours, most common %.4f\n", counts.size(), double(most) / (800 * 600));
    EXPECT_GE(counts.size(), 2500u);
}

} // namespace
} // namespace qvtest
