// Side panes: tile places, the selection as creatures leave, the archive
// form, the covering pane's saved board, and the terrain background.
#include <gtest/gtest.h>

#include "foundation/archive.h"
#include "gamescreen/assets/interface_assets.h"
#include "gamescreen/board/board_layout.h"
#include "gamescreen/panes/spell_list.h"
#include "gamescreen/panes/tests/pane_fixture.h"
#include "model/vocabulary.h"

namespace qvtest {
namespace {

class SidePane : public PaneTest {
protected:
    // Eight is two full columns of four tiles, so both columns' places can be checked.
    CGroup* Eight() {
        return m.MakeGroup(m.red, m.At(4, 4), std::vector<int>(8, QVCreature::kSwordsman));
    }
    QPoint TileAt(QVCreature* c) { return TileOf(c)->Button()->pos(); }
};

TEST_F(SidePane, EightCreaturesFillBothColumnsRightFirstInAFixedPane) {
    CGroup* g = Eight();
    const CRect rect = KUI::GroupPaneRect();
    {
        // The inner block destroys the pane before the check that its tiles are gone.
        CGroupBar pane(&window, rect, 0);
        pane.ShowSquare(m.At(4, 4));
        // A tile is 98 pixels wide, with a margin of 7 and a gap of 8, so the right column begins
        // 113 pixels into the pane. Rows are 88 apart, which puts the fourth tile 8 + 264 = 272
        // down.
        const int right = rect.left + 7 + 98 + 8, left = rect.left + 7;
        EXPECT_EQ(TileAt(g->CreatureAt(0)), QPoint(right, rect.top + 8));
        EXPECT_EQ(TileAt(g->CreatureAt(3)), QPoint(right, rect.top + 8 + 3 * 88));
        EXPECT_EQ(TileAt(g->CreatureAt(4)), QPoint(left, rect.top + 8));
        EXPECT_EQ(TileAt(g->CreatureAt(7)), QPoint(left, rect.top + 8 + 3 * 88));
        EXPECT_FALSE(TileOf(g->CreatureAt(0))->IsMirrored());
    }
    // The pane let the tiles go.
    EXPECT_EQ(g->CreatureAt(0)->PeekSubscriber(), nullptr);
    // A covering pane fills its left column first, with mirrored tiles.
    CGroupBar cover(&window, KUI::BattlePaneRect(), 1);
    cover.Show(CPoint(4, 4));
    cover.ShowSquare(m.At(4, 4));
    EXPECT_EQ(TileAt(g->CreatureAt(0)),
              QPoint(KUI::BattlePaneRect().left + 7, KUI::BattlePaneRect().top + 8));
    EXPECT_TRUE(TileOf(g->CreatureAt(0))->IsMirrored());
    cover.Hide();
}

TEST_F(SidePane, SelectionFollowsCreaturesLeaving) {
    CGroup* g = Eight();
    CGroupBar pane(&window, KUI::GroupPaneRect(), 0);
    pane.ShowSquare(m.At(4, 4));
    // A click on a tile selects its creature.
    TileOf(g->CreatureAt(3))->OnClick();
    // The selection is an index. It starts at 3, falls to 2 when the creature at 1 leaves, ignores
    // the one at 5, and becomes -1 when index 2 itself goes.
    EXPECT_EQ(pane.Selected(), 3);
    EXPECT_EQ(pane.SelectedCreature(), g->CreatureAt(3));
    // One listed before the selected creature leaves: the same creature stays selected.
    TileOf(g->CreatureAt(1))->NotifyRemoved();
    EXPECT_EQ(pane.Selected(), 2);
    // A creature after it changes nothing; the selected one clears the selection.
    TileOf(g->CreatureAt(5))->NotifyRemoved();
    EXPECT_EQ(pane.Selected(), 2);
    TileOf(g->CreatureAt(2))->NotifyRemoved();
    EXPECT_EQ(pane.Selected(), -1);
    // With no creature selected, the pane's target is the square it shows.
    EXPECT_EQ(pane.CurrentTarget(), m.At(4, 4));
}

TEST_F(SidePane, ASavedPaneLoadsAtItsHiddenPlace) {
    CSideBar shown(&window, CRect(566, 162, 794, 600));
    shown.SetImageName("sidebars\\towns\\ColonyBar.bm_");
    shown.Show(CPoint(0, 0));
    ASSERT_EQ(shown.State(), CSideBar::kShown);
    EXPECT_EQ(shown.Position(), CPoint(566, 162));
    XQ::CArchive out;
    shown.Serialize(out);

    // A pane made without arguments takes the current host, so the host is set just around the
    // constructor and cleared again at once.
    SetCurrentSideBarHost(&window);
    CSideBar loaded;
    SetCurrentSideBarHost(nullptr);
    XQ::CArchive in(out.Buffer());
    loaded.Serialize(in);
    // Reading must use up exactly what Serialize wrote, or whatever follows the pane in an archive
    // would be misread.
    EXPECT_TRUE(in.AtEnd());
    EXPECT_EQ(loaded.Host(), &window);
    EXPECT_EQ(loaded.ImageName(), "sidebars\\towns\\ColonyBar.bm_");
    EXPECT_EQ(loaded.State(), CSideBar::kShown);
    EXPECT_EQ(loaded.GetRect(), CRect(566, 162, 794, 600));
    // The state says shown, yet the pane stands at its rectangle's right edge, 794 instead of 566,
    // with no visible width until it is shown again.
    EXPECT_EQ(loaded.Position(), CPoint(794, 162));
    EXPECT_EQ(loaded.GetVisibleSize().cx, 0);

    // A short record is refused.
    XQ::CArchive bad(std::vector<std::uint8_t>(out.Buffer().begin(), out.Buffer().begin() + 6));
    CSideBar broken(&window, CRect());
    // Six bytes end within the record, and the load has to throw instead of leaving a half-filled
    // pane unnoticed.
    EXPECT_THROW(broken.Serialize(bad), XQ::CArchiveException);
}

TEST_F(SidePane, ThePaneIsAnArchiveClassOfItsOwn) {
    CSideBar shown(&window, CRect(566, 162, 794, 600));
    shown.SetImageName("sidebars\\towns\\ColonyBar.bm_");
    shown.Show(CPoint(0, 0));
    EXPECT_STREQ(shown.GetRuntimeClass()->m_lpszClassName, "CSideBar");
    EXPECT_EQ(shown.GetRuntimeClass()->m_wSchema, 1);
    XQ::CArchive out;
    // WriteObject also stores the class, which lets the reader create the pane itself.
    out.WriteObject(&shown);

    // The archive makes the pane empty, with the current host, and it comes
    // back at its hidden place.
    SetCurrentSideBarHost(&window);
    XQ::CArchive in(out.Buffer());
    std::unique_ptr<CSideBar> loaded = in.ReadObjectOf<CSideBar>();
    // Here the pane is created inside ReadObjectOf, so the host may be cleared only after that
    // call.
    SetCurrentSideBarHost(nullptr);
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(in.AtEnd());
    EXPECT_EQ(loaded->Host(), &window);
    EXPECT_EQ(loaded->ImageName(), "sidebars\\towns\\ColonyBar.bm_");
    EXPECT_EQ(loaded->GetRect(), CRect(566, 162, 794, 600));
    EXPECT_EQ(loaded->Position(), CPoint(794, 162));
    // The picture's name is restored but not the picture: a loaded pane has no background yet.
    EXPECT_EQ(loaded->Background(), nullptr);

    // Another class's name in its place is refused.
    static const XQ::CRuntimeClass other = {"CTown", 1, nullptr};
    XQ::CArchive wrong(out.Buffer());
    // The archive names CSideBar while the only class accepted here is CTown, so the read throws.
    EXPECT_THROW(wrong.ReadObject({&other}), XQ::CArchiveException);
}

TEST_F(SidePane, CoveringPaneSavesTheBoardAndGivesItBack) {
    CGroupBar cover(&window, KUI::BattlePaneRect(), 1);
    EXPECT_FALSE(cover.IsShown());
    // A square under the pane's rectangle shifts the board.
    CPoint under = KUI::WindowToSquare(CPoint(700, 300));
    ASSERT_TRUE(cover.WouldCover(under));
    // The second point, at x 300, lies left of the pane, so a true answer for the first is not
    // just the answer for every square.
    ASSERT_FALSE(cover.WouldCover(KUI::WindowToSquare(CPoint(300, 300))));
    cover.Show(under);
    ASSERT_EQ(window.saves.size(), 1u);
    EXPECT_EQ(window.saves[0].first, KUI::BattlePaneRect());
    // The flag is true because the given square would lie under the pane.
    EXPECT_TRUE(window.saves[0].second);
    EXPECT_TRUE(cover.IsOnRight());
    EXPECT_EQ(cover.SavedUnder(), window.lastSaved);
    EXPECT_EQ(KUI::CurrentPane(), &cover);
    cover.Hide();
    // The addresses are compared: the very copy taken on Show must come back on Hide, after which
    // the pane holds none.
    EXPECT_EQ(window.restored, window.lastSaved);
    EXPECT_EQ(cover.SavedUnder(), nullptr);
    EXPECT_EQ(KUI::CurrentPane(), nullptr);
    EXPECT_FALSE(cover.IsOnRight());
}

TEST_F(SidePane, ShowsTheSquaresTerrainPicture) {
    CSquare* sq = m.At(4, 4);
    CGroupBar pane(&window, KUI::GroupPaneRect(), 0);
    // The window paints only the panes in this list, so the grab below would otherwise show bare
    // board.
    window.panes.push_back(&pane);
    pane.ShowSquare(sq);
    EXPECT_EQ(pane.ImageName(), TerrainSidebarImage(sq->GetTerrainKind()));
    CDIB* terrain = GetInterfaceImage(pane.ImageName());
    ASSERT_NE(terrain, nullptr);
    QImage shot = window.Grab();
    const CRect r = KUI::GroupPaneRect();
    // One point near the top left and one far down on the right show that the picture is drawn
    // unshifted and unscaled between them.
    EXPECT_EQ(shot.pixel(r.left + 2, r.top + 2), Shown(terrain, {2, 2}));
    EXPECT_EQ(shot.pixel(r.left + 200, r.top + 430), Shown(terrain, {200, 430}));
    // The pane is a local and dies before the fixture's window, which would otherwise paint
    // through a dangling pointer.
    window.panes.clear();
}

} // namespace
} // namespace qvtest
