// Novice buttons of the structure panes, pressed and released with the
// mouse: training and mana orders, their withdrawal and the drop zones.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <algorithm>

#include "gamescreen/assets/cursors.h"
#include "gamescreen/assets/interface_assets.h"
#include "gamescreen/board/board_layout.h"
#include "gamescreen/panes/novice_button.h"
#include "gamescreen/panes/structure_pane.h"
#include "gamescreen/panes/tests/pane_fixture.h"
#include "graphics/dib.h"
#include "graphics/image_dc.h"
#include "model/creature.h"
#include "model/novice_record.h"
#include "model/recruit_factory.h"
#include "model/square.h"
#include "model/tests/play_fixture.h"
#include "model/town.h"

namespace qvtest {
namespace {

TEST(NoviceZones, TownsTestRecruitZonesLowerAndHaveNoMana) {
    EXPECT_EQ(FindDropZone(700, 540, CRecruitFactory::kQuorvel), RecruitZoneOf(2));
    EXPECT_EQ(FindDropZone(700, 540, CRecruitFactory::kTown), nullptr);
    EXPECT_EQ(FindDropZone(700, 540 + 42, CRecruitFactory::kTown), RecruitZoneOf(2));
    EXPECT_EQ(FindDropZone(620, 580, CRecruitFactory::kQuorvel), ManaZoneOf(1));
    // A town's recruit zones lie over the mana row, 42 pixels down.
    EXPECT_EQ(FindDropZone(620, 580, CRecruitFactory::kTown), RecruitZoneOf(1));
    EXPECT_EQ(FindDropZone(620, 572, CRecruitFactory::kTown), nullptr);
    EXPECT_EQ(FindDropZone(10, 10, CRecruitFactory::kQuorvel), nullptr);
    NoviceSlots places(CPoint(0, 0));
    std::vector<CPoint> seen;
    for (int i = 0; i < 6; ++i, places.Next()) seen.push_back(places.Current());
    EXPECT_EQ(seen, (std::vector<CPoint>{
                        {577, 459}, {631, 459}, {685, 459}, {739, 459}, {577, 395}, {631, 395}}));
}

class NoviceByMouse : public BuiltMediaTest {
protected:
    void SetUp() override {
        BuiltMediaTest::SetUp();
        window.local = &g.red;
        window.show();
    }
    // The structure's pane opened, and the button of a novice in it.
    CNoviceButton* ButtonFor(CRecruitFactory* f, int slot) {
        pane = std::make_unique<CStructurePane>(&window, f, &window);
        window.panes = {pane.get()};
        pane->Show(CPoint(0, 0));
        CNoviceButton* b = pane->ButtonAt(slot);
        EXPECT_NE(b, nullptr);
        return b;
    }
    void TearDown() override {
        window.panes.clear();
        pane.reset();
        BuiltMediaTest::TearDown();
    }
    void Press(CNoviceButton* b) { QTest::mousePress(b, Qt::LeftButton, {}, QPoint(10, 10)); }
    // Released over a point of the window.
    void ReleaseAt(CNoviceButton* b, QPoint windowPoint) {
        QPoint local = b->mapFrom(&window, windowPoint);
        QMouseEvent up(QEvent::MouseButtonRelease, local, b->mapToGlobal(local), Qt::LeftButton,
                       Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(b, &up);
    }

    PlayGame g;
    PaneWindow window;
    std::unique_ptr<CStructurePane> pane;
};

TEST_F(NoviceByMouse, TownNoviceOnTheArcherZoneTrainsAndPressingAgainWithdraws) {
    PlaceTown(g.At(5, 5), 0);
    CRecruitFactory* town = g.At(5, 5)->GetFactory();
    town->AddNovices(1, 0, false);
    CNoviceButton* b = ButtonFor(town, 0);
    ASSERT_NE(b, nullptr);
    // The first novice sits in the lower row's first slot, the note after it.
    EXPECT_EQ(b->pos(), QPoint(577, 459));
    EXPECT_TRUE(b->isVisible());
    EXPECT_EQ(pane->ButtonCount(), town->NoviceCount());
    QImage idle = b->grab().toImage();
    Press(b);
    EXPECT_EQ(CursorIdOf(b), 424);
    EXPECT_TRUE(b->HasOverlay());
    ReleaseAt(b, QPoint(700, 545 + 42));
    QVCreature* recruit = b->Record()->GetRecruit();
    ASSERT_NE(recruit, nullptr);
    EXPECT_EQ(recruit->GetKind(), QVCreature::kArcher);
    EXPECT_EQ(g.red.trainees, std::vector<QVCreature*>{recruit});
    // The overlay and the archer zone's picture show on the button.
    QImage trained = b->grab().toImage();
    EXPECT_NE(trained, idle);
    EXPECT_TRUE(b->HasOverlay());

    // A press withdraws the order.
    Press(b);
    EXPECT_EQ(b->Record()->GetRecruit(), nullptr);
    EXPECT_TRUE(g.red.trainees.empty());
    // Released on a mana zone: a town assigns nothing, and the overlay goes.
    ReleaseAt(b, QPoint(620, 572));
    EXPECT_FALSE(b->IsAssigned());
    EXPECT_FALSE(b->HasOverlay());
    EXPECT_EQ(b->grab().toImage(), idle);
}

// A trained novice wears its class's zone picture keyed at its face's
// top-left: the sword or the bow must stand in the part of it the 50 pixel
// face shows, and the two classes look different.
TEST_F(NoviceByMouse, ATrainedNoviceShowsItsClasssIcon) {
    PlaceQuorvel(g.At(8, 9), 0);
    CRecruitFactory* keep = g.At(8, 9)->GetFactory();
    keep->AddNovices(1, 0, false);
    QImage worn[2];
    for (int unitClass : {QVCreature::kSwordsman, QVCreature::kArcher}) {
        SCOPED_TRACE(unitClass);
        CNoviceButton* b = ButtonFor(keep, 0);
        ASSERT_NE(b, nullptr);
        const SDropZone* zone = RecruitZoneOf(unitClass);
        ASSERT_NE(zone, nullptr);
        Press(b);
        const CPoint centre = zone->rect.CenterPoint();
        ReleaseAt(b, QPoint(centre.x, centre.y));
        ASSERT_NE(b->Record()->GetRecruit(), nullptr);
        const QImage face = b->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QImage picture = DibToQImage(*GetImageById(zone->imageId)).convertToFormat(QImage::Format_RGB32);
        // The icon's light pixels inside the picture's border, within the
        // face's width, and each of them on the button as drawn.
        int icon = 0, shown = 0;
        for (int y = 4; y < picture.height() - 4; ++y)
            for (int x = 4; x < std::min(face.width(), picture.width()); ++x) {
                if (qGray(picture.pixel(x, y)) < 130) continue;
                ++icon;
                shown += face.pixel(x, y) == picture.pixel(x, y);
            }
        EXPECT_GT(icon, 30) << "the face's part of the zone picture holds no icon";
        EXPECT_EQ(shown, icon);
        worn[unitClass == QVCreature::kArcher] = face.copy(0, 0, face.width(), picture.height());
        Press(b);
        ReleaseAt(b, QPoint(10, 10));
    }
    EXPECT_NE(worn[0], worn[1]);
}

TEST_F(NoviceByMouse, QuorvelNoviceOnAManaSphereMakesAManaOrder) {
    PlaceQuorvel(g.At(8, 9), 0);
    auto* keep = dynamic_cast<CKeep*>(g.At(8, 9)->GetFactory());
    ASSERT_NE(keep, nullptr);
    CNoviceButton* b = ButtonFor(keep, 1);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->pos(), QPoint(577 + 54, 459));
    // Six novices: the upper row holds the last two, the note the next slot.
    EXPECT_EQ(pane->ButtonAt(5)->pos(), QPoint(577 + 54, 395));
    EXPECT_EQ(pane->NoteSlot(), CPoint(577 + 108, 395));
    int sphere = keep->GetFirstSphere();
    const SDropZone* zone = ManaZoneOf(sphere);
    ASSERT_NE(zone, nullptr);
    Press(b);
    ReleaseAt(b, QPoint(zone->rect.CenterPoint().x, zone->rect.CenterPoint().y));
    EXPECT_EQ(b->Record()->GetSphere(), sphere);
    EXPECT_EQ(g.red.mana[sphere], 1);
    EXPECT_EQ(keep->ManaNovice(), b->Record());
}

TEST_F(NoviceByMouse, ASavedStructurePaneComesBackHidden) {
    PlaceQuorvel(g.At(8, 9), 0);
    CRecruitFactory* keep = g.At(8, 9)->GetFactory();
    // The form a saved game brought back: shown when saved.
    keep->PaneForm() = {"sidebars\\castles\\FortressBar1.bm_", 2, CRect(0, 0, 10, 10), 0};
    CStructurePane loaded(&window, keep, &window);
    EXPECT_EQ(loaded.ImageName(), "sidebars\\castles\\FortressBar1.bm_");
    EXPECT_EQ(loaded.State(), CSideBar::kShown);
    EXPECT_EQ(loaded.GetRect(), CRect(566, 162, 794, 600));
    EXPECT_EQ(loaded.Position(), CPoint(794, 162));
    EXPECT_EQ(loaded.GetVisibleSize().cx, 0);
    EXPECT_EQ(loaded.ButtonCount(), 0);
    // Shown and hidden again, the structure keeps the pane's form.
    loaded.Show(CPoint(0, 0));
    EXPECT_EQ(keep->PaneForm().positionX, 566);
    EXPECT_EQ(loaded.ButtonCount(), 6);
    loaded.Hide();
    EXPECT_EQ(keep->PaneForm().state, CSideBar::kHidden);
    EXPECT_EQ(keep->PaneForm().positionX, 794);
}

TEST_F(NoviceByMouse, WithoutOrdersAPressOnlySetsTheNoOrdersCursor) {
    PlaceQuorvel(g.At(8, 9), 0);
    CRecruitFactory* keep = g.At(8, 9)->GetFactory();
    CNoviceButton* b = ButtonFor(keep, 0);
    ASSERT_NE(b, nullptr);
    window.orders = false;
    QImage idle = b->grab().toImage();
    Press(b);
    EXPECT_EQ(CursorIdOf(b), 436);
    ReleaseAt(b, QPoint(700, 545));
    EXPECT_FALSE(b->IsAssigned());
    EXPECT_TRUE(g.red.trainees.empty());
    EXPECT_EQ(b->grab().toImage(), idle);
}

} // namespace
} // namespace qvtest

namespace qvtest {
namespace {

// Whether the picture's own pixels (those not of its key colour, its top
// left) show on the pane's background at a point; with `opaque`, every pixel
// (pieces copied whole).
bool ShowsOn(CDIB* art, CDIB* background, CPoint at, CPoint from = CPoint(), CSize size = {},
             bool opaque = false) {
    if (!art || !background) return false;
    QImage a = DibToQImage(*art).convertToFormat(QImage::Format_RGB32);
    QImage b = DibToQImage(*background).convertToFormat(QImage::Format_RGB32);
    if (size.cx == 0) size = CSize(a.width() - from.x, a.height() - from.y);
    const QRgb key = a.pixel(from.x, from.y);
    int own = 0, matching = 0;
    for (int y = 0; y < size.cy; ++y)
        for (int x = 0; x < size.cx; ++x) {
            QRgb p = a.pixel(from.x + x, from.y + y);
            if ((!opaque && p == key) || !b.rect().contains(at.x + x, at.y + y)) continue;
            ++own;
            matching += b.pixel(at.x + x, at.y + y) == p ? 1 : 0;
        }
    return own > 0 && matching * 10 >= own * 9;
}

TEST_F(NoviceByMouse, TheManaRowLightsWithAManaOrderAndGoesOutWithItsWithdrawal) {
    PlaceQuorvel(g.At(8, 9), 0);
    auto* keep = dynamic_cast<CKeep*>(g.At(8, 9)->GetFactory());
    ASSERT_NE(keep, nullptr);
    CNoviceButton* b = ButtonFor(keep, 1);
    ASSERT_NE(b, nullptr);
    // The sphere's place in the row and its plain and lit art.
    const int bits[] = {2, 1, 4, 8, 16, 32};
    int sphere = keep->GetFirstSphere();
    int index = int(std::find(std::begin(bits), std::end(bits), sphere) - std::begin(bits));
    ASSERT_LT(index, 6);
    CDIB* plain = GetImageById(168 + 2 * index);
    CDIB* lit = GetImageById(169 + 2 * index);
    CPoint at = KUI::ManaRowPoint(index);
    EXPECT_TRUE(ShowsOn(plain, pane->Background(), at));
    EXPECT_FALSE(ShowsOn(lit, pane->Background(), at));
    const SDropZone* zone = ManaZoneOf(sphere);
    ASSERT_NE(zone, nullptr);
    Press(b);
    ReleaseAt(b, QPoint(zone->rect.CenterPoint().x, zone->rect.CenterPoint().y));
    ASSERT_TRUE(keep->IsTrainingMana());
    EXPECT_TRUE(ShowsOn(lit, pane->Background(), at));
    // Pressing the novice again withdraws the order: the row goes out.
    Press(b);
    ReleaseAt(b, QPoint(10, 10));
    EXPECT_FALSE(keep->IsTrainingMana());
    EXPECT_TRUE(ShowsOn(plain, pane->Background(), at));
    EXPECT_FALSE(ShowsOn(lit, pane->Background(), at));
}

// Whether the keep's mark shows on the panel at `panel`, within the mana
// row's column `column` (the spheres are drawn over the mark).
bool MarkShows(CDIB* background, CPoint panel, int column) {
    const KUI::SPiecePlacement mark = KUI::KeepMarkPlacement();
    const CPoint at = mark.anchor + CSize(panel.x, panel.y);
    const int left = std::max(at.x, KUI::ManaRowPoint(column).x);
    const int right = std::min(at.x + mark.source.Width(), KUI::ManaRowPoint(column).x + 39);
    if (right <= left) return false;
    return ShowsOn(GetImageById(167), background, CPoint(left, at.y),
                   mark.source.TopLeft() + CSize(left - at.x, 0),
                   CSize(right - left, mark.source.Height()), true);
}

// A keep's panel follows its square's structure state: none once the
// Quorvel stands, and the keep's mark on it while the Quorvel is pending.
TEST_F(NoviceByMouse, AKeepsPanelAndMarkFollowItsSquaresStructureState) {
    PlaceQuorvel(g.At(8, 9), 0);
    CSquare* square = g.At(8, 9);
    ASSERT_EQ(square->GetStructureKind(), CSquare::kQuorvel);
    auto* keep = dynamic_cast<CKeep*>(square->GetFactory());
    ASSERT_NE(keep, nullptr);
    // The mark lies under the mana row's last three spheres: it is looked
    // for in the column of one the keep does not have.
    const int bits[] = {2, 1, 4, 8, 16, 32};
    int column = 3;
    while (bits[column] == keep->GetFirstSphere() || bits[column] == keep->GetSecondSphere())
        ++column;
    auto shown = [&] {
        pane = std::make_unique<CStructurePane>(&window, keep, &window);
        window.panes = {pane.get()};
        pane->Show(CPoint(0, 0));
        const CPoint panel = CPoint(0, pane->GetRect().Height()) + KUI::StructurePanelOffset();
        // The panel's top strip, clear of the mana row.
        const CSize strip(KUI::StructurePanelSize().cx, 8);
        return std::pair{ShowsOn(GetImageById(167), pane->Background(), panel,
                                 KUI::StructurePanelSource(), strip, true),
                         MarkShows(pane->Background(), panel, column)};
    };
    EXPECT_EQ(shown(), std::pair(false, false));
    square->SetStructureKind(CSquare::kQuorvelPending);
    EXPECT_EQ(shown(), std::pair(true, true));
    square->SetStructureKind(CSquare::kQuorvel);
}

TEST_F(NoviceByMouse, ATownsPaneShowsItsBannerAndMarkAndAnotherOwnersBadge) {
    PlaceTown(g.At(5, 5), 0);
    CRecruitFactory* town = g.At(5, 5)->GetFactory();
    town->AddNovices(1, 0, false);
    ButtonFor(town, 0);
    ASSERT_NE(pane->Background(), nullptr) << pane->ImageName();
    ASSERT_NE(dynamic_cast<CTown*>(town), nullptr);
    CDIB* pieces = GetImageById(167);
    const int width = pane->GetRect().Width();
    KUI::SPiecePlacement banner = KUI::TownBannerPlacementB(width);
    EXPECT_TRUE(ShowsOn(pieces, pane->Background(), banner.anchor, banner.source.TopLeft(),
                        banner.source.Size(), true));
    // The mark shows above the recruit zones, which are drawn over it.
    CPoint panel = CPoint(0, pane->GetRect().Height()) + KUI::StructurePanelOffset();
    KUI::SPiecePlacement mark = KUI::TownMarkPlacementB();
    const CPoint markAt = mark.anchor + CSize(panel.x, panel.y);
    const int uncovered = ZoneRectFor(*RecruitZoneOf(QVCreature::kArcher), CRecruitFactory::kTown).top -
                          pane->GetRect().top - markAt.y;
    ASSERT_GT(uncovered, 0);
    EXPECT_TRUE(ShowsOn(pieces, pane->Background(), markAt, mark.source.TopLeft(),
                        CSize(mark.source.Width(), uncovered), true));
    // The local player's own town carries no badge; blue's does.
    EXPECT_FALSE(ShowsOn(GroupDotImage(0), pane->Background(), KUI::StructurePicturePoint()));
    PlaceTown(g.At(9, 9), 1);
    g.At(9, 9)->GetFactory()->AddNovices(1, 0, false);
    ButtonFor(g.At(9, 9)->GetFactory(), 0);
    EXPECT_TRUE(ShowsOn(GroupDotImage(1), pane->Background(), KUI::StructurePicturePoint()));
}

// The sword and the arrow show in the bar of a structure the player trains
// in, each where a novice dropped on it is trained: a town's lower than a
// Quorvel's.
TEST_F(NoviceByMouse, TheBarShowsTheSwordAndTheArrowWhereTheDropFindsThem) {
    PlaceTown(g.At(5, 5), 0);
    PlaceQuorvel(g.At(8, 9), 0);
    for (CPoint at : {CPoint(5, 5), CPoint(8, 9)}) {
        SCOPED_TRACE(std::to_string(at.x) + "," + std::to_string(at.y));
        CRecruitFactory* f = g.At(at.x, at.y)->GetFactory();
        ASSERT_NE(f, nullptr);
        f->AddNovices(1, 0, false);
        pane = std::make_unique<CStructurePane>(&window, f, &window);
        window.panes = {pane.get()};
        pane->Show(CPoint(0, 0));
        ASSERT_NE(pane->Background(), nullptr);
        for (int unitClass : {QVCreature::kSwordsman, QVCreature::kArcher}) {
            const SDropZone* zone = RecruitZoneOf(unitClass);
            ASSERT_NE(zone, nullptr);
            const CRect r = ZoneRectFor(*zone, f->GetKind());
            const CPoint inPane = r.TopLeft() - CSize(pane->GetRect().left, pane->GetRect().top);
            EXPECT_TRUE(ShowsOn(GetImageById(zone->imageId), pane->Background(), inPane, {}, {}, true))
                << unitClass;
            EXPECT_EQ(FindDropZone(r.CenterPoint().x, r.CenterPoint().y, f->GetKind()), zone);
        }
    }
}

} // namespace
} // namespace qvtest
