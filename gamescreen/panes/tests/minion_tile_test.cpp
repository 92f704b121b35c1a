// Creature tiles: the picture composed from the creature's state, checked
// on the grabbed button, and the tile's moves and clicks.
#include <gtest/gtest.h>

#include <QTest>

#include "gamescreen/assets/interface_assets.h"
#include "gamescreen/board/board_layout.h"
#include "gamescreen/panes/tests/pane_fixture.h"

namespace qvtest {
namespace {

// Stands in for a creature's active spell whose effects a test sets through plain fields between
// two pictures, so one creature can be made to fly, hide or change level without real spells.
class WalkingSpell : public TestCreatureSpell {
public:
    using TestCreatureSpell::TestCreatureSpell;
    // The bits are OR-ed in, so whatever the value already holds stays, and the default 0 changes
    // nothing.
    void AlterFlying(int* v) override { *v |= flying; }
    void AlterVisibility(CPlayer*, int* v) override {
        // The player argument is ignored: once hidden is set, the creature is invisible to
        // whichever player asks. Otherwise the value passes through untouched.
        if (hidden) *v = 0;
    }
    int flying = 0;
    bool hidden = false;
};

class MinionTile : public PaneTest {
protected:
    // The spell attached here counts in every test of this fixture: it is the "one spell" of the
    // count mark check.
    void SetUp() override {
        PaneTest::SetUp();
        group = m.MakeGroup(m.red, m.At(4, 4), {QVCreature::kSwordsman});
        creature = group->GetFirstCreature();
        spell = new WalkingSpell(40);
        spell->SetCreature(creature);
        spell->SetState(CSpell::kInEffect);
        spell->SetEnchantFlag(false);
        creature->AttachDirect(spell);
    }
    // The tile as the window shows it.
    QImage Show(int look = 1) {
        // The old tile is let go before a new one is asked for, so each picture starts from the
        // creature's present state and not from an earlier drawing.
        creature->DropSubscriber();
        auto* tile = dynamic_cast<CMinionSubscriber*>(creature->GetSubscriber(0));
        EXPECT_NE(tile, nullptr);
        tile->ShowInBar(&host, false, 1, look, CPoint(10, 10));
        // The same RGB32 format as in Shown, so pixels of the tile and of the source art can be
        // compared for exact equality.
        return tile->Button()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
    static QRgb Px(int id, CPoint p) { return Shown(GetImageById(id), p); }
    // A pixel of the picture that is not its key colour.
    static CPoint Solid(CDIB* dib) {
        // The top left pixel is taken as the key colour, and the scan goes row by row to the first
        // pixel that differs. A picture of one colour gives a default point.
        QImage img = DibToQImage(*dib).convertToFormat(QImage::Format_RGB32);
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (img.pixel(x, y) != img.pixel(0, 0)) return CPoint(x, y);
        return CPoint();
    }

    // A host pane for the tiles.
    class Host : public IMinionSubscriber {
    public:
        explicit Host(PaneWindow& w) : w(w) {}
        CWnd* GetWnd() override { return &w; }
        IMD* GetMD() override { return &w; }
        void OnMinionClick(QVCreature* c) override { clicked.push_back(c); }
        void OnMinionRemoved(QVCreature*) override {}
        // The window belongs to the PaneTest base, so it is built before this host and outlives
        // it.
        PaneWindow& w;
        std::vector<QVCreature*> clicked;
    } host{window};
    CGroup* group = nullptr;
    QVCreature* creature = nullptr;
    WalkingSpell* spell = nullptr;
};

TEST_F(MinionTile, BackgroundWalkIconsAndLevelMarks) {
    spell->walk = 3; // desert walk and swimming
    creature->SetLevel(2);
    QImage tile = Show();
    EXPECT_EQ(tile.size(), QSize(98, 81));
    EXPECT_EQ(tile.pixel(1, 1), Px(56, {1, 1}));
    CDIB* desert = GetWalkImage(1, 0);
    CDIB* swim = GetWalkImage(2, 0);
    ASSERT_TRUE(desert && swim);
    CPoint d = Solid(desert), s = Solid(swim);
    EXPECT_EQ(tile.pixel(52 + d.x, 68 + d.y), Shown(desert, d));
    // Walk icons stand side by side from (52, 68), so the second begins one icon width further
    // right.
    EXPECT_EQ(tile.pixel(52 + desert->GetWidth() + s.x, 68 + s.y), Shown(swim, s));
    // Two level marks, the second two pixels less than a width along.
    CDIB* mark = GetImageById(58);
    // Level marks start at (3, 68) and overlap by two pixels: mark n, counted from 0, begins at 3
    // + n * step.
    int step = mark->GetWidth() - 2;
    CPoint k = Solid(mark);
    EXPECT_EQ(tile.pixel(3 + step + k.x, 68 + k.y), Shown(mark, k));
    // Level 2 draws two marks only, so a point in the third place still shows background picture
    // 56.
    EXPECT_EQ(tile.pixel(3 + 2 * step + 3, 68 + 1), Px(56, {3 + 2 * step + 3, 69}));

    // Flying shows its icon alone; level 7 shows five marks, a negative level none.
    spell->flying = 1;
    // Level 2 plus 5 makes 7, past the limit of five marks: the place at 4 * step holds a mark,
    // the one at 5 * step holds background.
    spell->levelDelta = 5;
    tile = Show();
    CDIB* fly = GetWalkImage(32, 0);
    CPoint f = Solid(fly);
    EXPECT_EQ(tile.pixel(52 + f.x, 68 + f.y), Shown(fly, f));
    // The walk value is still 3 here, yet the place after the flying icon is bare, because flying
    // replaces the other walk icons.
    EXPECT_EQ(tile.pixel(52 + fly->GetWidth() + 1, 68 + 1), Px(56, {52 + fly->GetWidth() + 1, 69}));
    EXPECT_EQ(tile.pixel(3 + 4 * step + k.x, 68 + k.y), Shown(mark, k));
    EXPECT_EQ(tile.pixel(3 + 5 * step + 3, 68 + 1), Px(56, {3 + 5 * step + 3, 69}));
    // Level 2 minus 10 gives -8, and even the first mark's place stays background.
    spell->levelDelta = -10;
    tile = Show();
    EXPECT_EQ(tile.pixel(4, 69), Px(56, {4, 69}));
}

TEST_F(MinionTile, HealthBarHeightsAndPortraitStates) {
    // The full bar is 64 pixels high: 5 * 64 / 8 = 40. The states change between 40 and 39 pixels
    // and between 25 and 24.
    EXPECT_EQ(HealthPixels(5, 8), 40);
    EXPECT_EQ(HealthState(HealthPixels(5, 8)), 0); // 62.5 %
    EXPECT_EQ(HealthState(39), 1);
    EXPECT_EQ(HealthState(25), 1);
    EXPECT_EQ(HealthState(24), 2);
    // A maximum of zero gives an empty bar instead of a division by zero.
    EXPECT_EQ(HealthPixels(3, 0), 0);
    struct Case {
        int hp, max, pixels, state;
        const char* portrait;
    };
    // 39 of 100 is 24.96 pixels, cut down to 24, which is just low enough for state 2.
    for (const Case& c :
         {Case{5, 8, 40, 0, "great"}, Case{39, 100, 24, 2, "worse"}, Case{1, 2, 32, 1, "bad"}}) {
        // The spell adds what the creature's own maximum lacks, so the ratio is exactly that of
        // the case.
        spell->maxHpDelta = c.max - creature->GetStats().maxHitPoints;
        creature->SetHitPoints(c.hp);
        // The bar grows upwards to end above row 67: at 40 pixels its top row is 27. The frame,
        // picture 60, lies three rows down in the tile, so tile row 26 is its row 23.
        QImage tile = Show();
        // The bar's top row and the frame above it.
        EXPECT_EQ(tile.pixel(5, 67 - c.pixels), Px(61 + c.state, {1, 0})) << c.hp;
        EXPECT_EQ(tile.pixel(5, 67 - c.pixels - 1), Px(60, {1, 64 - c.pixels - 1})) << c.hp;
        CDIB* portrait =
            LoadImageOfKind(NationFolder(creature->GetHouseBit()) + c.portrait + ".bmp", 1);
        ASSERT_NE(portrait, nullptr) << c.portrait;
        // Bottom 63 rows of the portrait at (13, 3), right of the weapon.
        int top = portrait->GetHeight() - 63;
        EXPECT_EQ(tile.pixel(13 + 80, 3 + 60), Shown(portrait, {80, top + 60})) << c.portrait;
    }
}

TEST_F(MinionTile, WeaponMarkersSpellCountAndHiddenOverlay) {
    // Without a portrait picture (a house with none) the weapon keyed at
    // (13, 3) shows, and the markers over it.
    int house = creature->GetHouseBit();
    creature->SetHouseBit(0);
    QImage plain = Show(1);
    CDIB* sword = GetImageById(77);
    CPoint w = Solid(sword);
    EXPECT_EQ(plain.pixel(13 + w.x, 3 + w.y), Shown(sword, w));
    QImage second = Show(1 | kLookSecondWeapon);
    EXPECT_NE(plain, second);
    QImage marked = Show(1 | kLookMarkerA | kLookMarkerB);
    QImage markerA = Show(1 | kLookMarkerA);
    QImage markerB = Show(1 | kLookMarkerB);
    EXPECT_EQ(marked, markerA); // 0x04 wins
    EXPECT_NE(markerA, markerB);
    EXPECT_NE(markerA, plain);
    // The house goes back before the plain picture is taken again, since the hidden overlay and
    // the spell count are compared with a tile that has its portrait.
    creature->SetHouseBit(house);
    plain = Show(1);

    // Hidden from the local player: image 76 over the portrait, unless look 0x20.
    spell->hidden = true;
    QImage hidden = Show(1);
    QImage forced = Show(1 | kLookVisible);
    EXPECT_NE(hidden, forced);
    // Equality with the plain tile shows that the flag removes the overlay completely, not just in
    // part.
    EXPECT_EQ(forced, plain);
    spell->hidden = false;

    // One spell: count mark 1 at (25, 10); five: mark 5; six: no mark at all.
    CDIB* one = GetSpellDropMinionImage(1);
    ASSERT_NE(one, nullptr);
    CPoint inside(one->GetWidth() / 2, one->GetHeight() / 2);
    // If the mark's middle had its corner's colour, the pixel check below could pass without any
    // mark drawn.
    ASSERT_NE(Shown(one, inside), Shown(one, {0, 0}));
    EXPECT_EQ(plain.pixel(25 + inside.x, 10 + inside.y), Shown(one, inside));
    auto attach = [&](int number) {
        auto* s = new WalkingSpell(number);
        s->SetCreature(creature);
        s->SetState(CSpell::kInEffect);
        creature->AttachDirect(s);
    };
    // Four more spells beside the one from SetUp make five.
    for (int i = 0; i < 4; ++i) attach(50 + i);
    CDIB* five = GetSpellDropMinionImage(5);
    ASSERT_NE(five, nullptr);
    ASSERT_NE(Shown(five, inside), Shown(one, inside));
    EXPECT_EQ(Show().pixel(25 + inside.x, 10 + inside.y), Shown(five, inside));
    attach(54);
    QRect mark(25, 10, one->GetWidth(), one->GetHeight());
    // Only the mark's rectangle is compared, so other parts of the tile may differ between six
    // spells and none.
    QImage six = Show().copy(mark);
    creature->DropAll();
    QImage none = Show().copy(mark);
    EXPECT_EQ(six, none);
}

TEST_F(MinionTile, MoveInPlaceRepaintsNothingAndClicksReachTheHost) {
    Show();
    auto* tile = TileOf(creature);
    int redraws = tile->Redraws();
    tile->Update(nullptr, 0, 1, CPoint(10, 10));
    EXPECT_EQ(tile->Redraws(), redraws);
    // At an unchanged place, 2 as the second argument forces exactly one redraw where 0 caused
    // none.
    tile->Update(nullptr, 2, 1, CPoint(10, 10));
    EXPECT_EQ(tile->Redraws(), redraws + 1);
    tile->Update(nullptr, 0, 1, CPoint(30, 40));
    EXPECT_EQ(tile->Button()->pos(), QPoint(30, 40));

    QTest::mouseClick(tile->Button(), Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(window.popupsClosed, 1);
    EXPECT_EQ(host.clicked, std::vector<QVCreature*>{creature});
    // A double click ends at the window's creature help, reached through the host's GetMD.
    QTest::mouseDClick(tile->Button(), Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(window.minionHelp, std::vector<QVCreature*>{creature});
}

} // namespace
} // namespace qvtest
