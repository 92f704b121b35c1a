/*
 * Checks card tiles and document tiles by painting them and looking for expected colours, and by
 * sending them mouse events. CCardHost supplies a card tile's picture, border, activity and entry;
 * CDocHost supplies the document and routes each mouse event back to the tile's own hook. The
 * hosts are declared before their tiles and so outlive them, as the tiles keep pointers to them.
 * Most positions come from one geometry: a 105 x 149 picture centred in a tile that is larger by
 * the border.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>

#include "carddata/card_data.h"
#include "editor/bars/card_tile.h"
#include "editor/bars/doc_tiles.h"
#include "editor/bars/tests/bar_fixture.h"
#include "gamescreen/assets/fitted_text.h"
#include "graphics/tables/colour_tables.h"
#include "windowing/edit_dialog.h"

using namespace qvbars;

namespace {

// An owned deck whose frame is red, strip lime and text white.
class CColouredDeck : public SOwnedDeckActivity {
public:
    SCollColour FirstColour(bool) const override { return {SCollColour::kNamed, "red"}; }
    SCollColour SecondColour() const override { return {SCollColour::kNamed, "lime"}; }
    SCollColour ThirdColour() const override { return {SCollColour::kNamed, "white"}; }
};

QColor Named(std::string_view name) {
    return ToColour(CollColourValue({SCollColour::kNamed, name}));
}

// Hosts one card tile at (0, 0) with a border.
class CCardHost : public ICardTile, public IDIBTile {
public:
    int TipId() override { return 0; }
    CDIB* DefaultImage() override { return art.get(); }
    CPoint TileToClient(CPoint) override { return {0, 0}; }
    // The tile is the picture plus the border: 105 x 149 with a border of 8 x 8 gives 113 x 157.
    CRect TileRect(CPoint) override { return CRect(CPoint{0, 0}, art->GetSize() + border); }
    IDIBTile* TileOwner() override { return this; }
    CSize TileArt() override { return border; }
    bool ShowsArt() override { return true; }
    const JCollActivity* DeckActivity() override { return activity; }
    // One entry answers for any card number, so a test sets the copies without building a
    // collection.
    const CollectionEntry* FindEntry(int) override { return &entry; }

    std::unique_ptr<CDIB> art = SolidDib({105, 149}, 0xFF0000); // blue
    CSize border;
    const JCollActivity* activity = nullptr;
    CollectionEntry entry;
};

class Tiles : public ::testing::Test {
protected:
    void SetUp() override {
        // A short and a long name, so that the font fitting can be seen at both ends. The records
        // live in the process-wide manager.
        GetCardDataManager().GetOrCreateEntry(905).record.name = "Ox";
        GetCardDataManager().GetOrCreateEntry(906).record.name =
            "The Exceedingly Long Name Of An Ancient Card";
    }

    // A tile of the host's card 905, showing the host's picture.
    std::unique_ptr<CCardTile> MakeTile(CCardHost& host, int card = 905) {
        // The tile keeps the host's address and shows the host's picture, so the host must live
        // longer than the tile returned.
        auto tile = std::make_unique<CCardTile>(&host);
        SButtonLayout record;
        record.parent = &parent;
        record.size = host.art->GetSize() + host.border;
        EXPECT_TRUE(tile->CreateAtCell({0, 0}, record, {0, 0}));
        tile->SetCard(card);
        tile->SetPicture(host.art.get());
        return tile;
    }

    QWidget parent;
    SCollBarActivity collection;
    CColouredDeck deck;
};

TEST_F(Tiles, CollectionTileHasNoFrameAndShowsTheFreeCopies) {
    CCardHost host;
    host.activity = &collection;
    host.entry.copies = 3;
    host.entry.allotted = 1;
    auto tile = MakeTile(host);
    EXPECT_EQ(tile->StripRect(), CRect(0, 0, 105, 20));
    // The name rectangle is the strip less 2 pixels at each side and 3 above and below: 105 - 2 =
    // 103 and 20 - 3 = 17.
    EXPECT_EQ(tile->NameRect(), CRect(2, 3, 103, 17));
    // Three copies less the one allotted leave two free.
    EXPECT_EQ(collection.CountLabel(host.entry), "2");
    const QImage shot = tile->grab().toImage();
    const QColor blue = ToColour(0xFF0000);
    const QColor text = ToColour(CollColourValue(collection.ThirdColour()));
    // No frame, and a strip colour of 0 leaves the picture visible.
    EXPECT_EQ(shot.pixelColor(0, 80), blue);
    // Inside the strip but outside the name rectangle, where a strip colour would show.
    EXPECT_EQ(shot.pixelColor(1, 1), blue);
    EXPECT_EQ(shot.pixelColor(104, 19), blue);
    // The count at the left of the name rectangle, the name at its right,
    // nothing outside it.
    EXPECT_TRUE(AnyPixel(shot, CRect(2, 3, 14, 17), text));
    EXPECT_TRUE(AnyPixel(shot, CRect(80, 3, 103, 17), text));
    EXPECT_FALSE(AnyPixel(shot, CRect(0, 0, 2, 149), text));
    EXPECT_FALSE(AnyPixel(shot, CRect(0, 20, 105, 149), text));
}

TEST_F(Tiles, DeckTileFrameAndTextsFollowTheBorder) {
    struct SCase {
        CSize border;
        bool framed;
        CRect strip;
        CRect name;
    };
    // Half the border moves both rectangles. With 8 x 8 the strip (0, 0, 105, 20) goes to (4, 4,
    // 109, 24); with 8 x 6 it moves by (4, 3). Only the 8 x 8 border gets a red frame.
    for (const SCase& c : {SCase{{8, 8}, true, CRect(4, 4, 109, 24), CRect(6, 7, 107, 21)},
                           SCase{{8, 6}, false, CRect(4, 3, 109, 23), CRect(6, 6, 107, 20)}}) {
        CCardHost host;
        host.activity = &deck;
        host.border = c.border;
        host.entry.copies = 2;
        host.entry.allotted = 2;
        auto tile = MakeTile(host);
        EXPECT_EQ(tile->StripRect(), c.strip);
        EXPECT_EQ(tile->NameRect(), c.name);
        const QImage shot = tile->grab().toImage();
        ASSERT_EQ(shot.size(), QSize(113, 149 + c.border.cy));
        // Columns 0 and 3 are the ends of the left margin, 109 and 112 those of the right one;
        // comparing with the framed flag tests both cases in one loop.
        const QColor red = Named("red"), lime = Named("lime");
        // The centred picture covers the frame's inner half.
        for (int x : {0, 3, 109, 112}) EXPECT_EQ(shot.pixelColor(x, 80) == red, c.framed) << x;
        // The picture fills columns 4 to 108, that is 4 + 105 - 1.
        EXPECT_EQ(shot.pixelColor(4, 80), ToColour(0xFF0000)) << "the picture inside the frame";
        EXPECT_EQ(shot.pixelColor(108, 80), ToColour(0xFF0000));
        EXPECT_EQ(shot.pixelColor(c.strip.left, c.strip.top), lime);
        // Right and bottom are exclusive, so this is the strip's last pixel and the row below must
        // already differ.
        EXPECT_EQ(shot.pixelColor(c.strip.right - 1, c.strip.bottom - 1), lime);
        EXPECT_NE(shot.pixelColor(c.strip.left, c.strip.bottom), lime);
        EXPECT_TRUE(AnyPixel(shot, c.name, Named("white")));
    }
}

TEST_F(Tiles, LongNamesTakeASmallerFontAndResetArtKeepsThePicture) {
    CCardHost host;
    host.activity = &collection;
    auto tile = MakeTile(host);
    // The font is chosen while painting, so the tile has to be painted before LastFittedFont tells
    // anything about it.
    tile->grab();
    ASSERT_FALSE(FitFontList().empty());
    EXPECT_EQ(LastFittedFont(), FitFontList().front());
    tile->SetCard(906);
    tile->SetPicture(host.art.get());
    tile->grab();
    // The long name does not fit in the list's first font, which was enough for "Ox".
    EXPECT_NE(LastFittedFont(), FitFontList().front());

    EXPECT_EQ(tile->Name(), "The Exceedingly Long Name Of An Ancient Card");
    tile->ResetArt(nullptr);
    EXPECT_EQ(tile->Card(), 0);
    EXPECT_EQ(tile->Name(), "");
    // Only the card number and name are dropped; the picture stays the one set before.
    EXPECT_EQ(tile->Picture(), host.art.get());
    EXPECT_TRUE(CCardTile::ShowsCard(tile.get(), 0));
    // The widget is no card tile, so the answer is false even for card 0, which the emptied tile
    // above does match.
    EXPECT_FALSE(CCardTile::ShowsCard(&parent, 0));
}

// Hosts document tiles and hands every mouse event to the tile's hooks, as
// the status bar does.
class CDocHost : public IQMDocTile, public IDIBTile {
public:
    int TipId() override { return 0; }
    // With no default image, a tile has only the picture it sets or makes itself.
    CDIB* DefaultImage() override { return nullptr; }
    CPoint TileToClient(CPoint) override { return {0, 0}; }
    CRect TileRect(CPoint) override { return CRect(0, 0, 132, 17); }
    bool LeftDown(unsigned f, CPoint p, CDIBTile* t) override { return t->OnLDown(f, p); }
    bool LeftUp(unsigned f, CPoint p, CDIBTile* t) override { return t->OnLUp(f, p); }
    bool RightDown(unsigned f, CPoint p, CDIBTile* t) override { return t->OnRDown(f, p); }
    bool RightUp(unsigned f, CPoint p, CDIBTile* t) override { return t->OnRUp(f, p); }
    bool MouseMove(unsigned f, CPoint p, CDIBTile* t) override { return t->OnMove(f, p); }
    IDIBTile* TileOwner() override { return this; }
    IQMTileDoc* Document() override { return doc; }
    IQMTileView* View() override { return nullptr; }
    IQMTileDoc* doc = nullptr;
};

template <class T> void Place(T& tile, QWidget& parent, CSize size) {
    SButtonLayout record;
    record.parent = &parent;
    record.size = size;
    // The ASSERT leaves only this function, which is possible because it returns nothing; the
    // calling test carries on.
    ASSERT_TRUE(tile.CreateAtCell({0, 0}, record, {0, 0}));
}

TEST_F(Tiles, ManaTileShowsAllSixCountsWithZeros) {
    CFakeDoc doc;
    CDocHost host;
    host.doc = &doc;
    CDIBManaTile tile(&host);
    // An empty size lets the tile take its own, and with no picture in the layout it makes the
    // icon strip itself.
    Place(tile, parent, {});
    EXPECT_EQ(tile.size(), QSize(132, 17));
    ASSERT_NE(tile.Icons(), nullptr);
    EXPECT_EQ(tile.Icons()->GetSize(), (CSize{132, 17}));
    EXPECT_FALSE(tile.IsCentred());
    doc.highest.SetCount(1, 2);
    doc.highest.SetCount(2, 1);
    tile.RefreshTile();
    EXPECT_EQ(tile.Cost().GetCount(1), 2);
    // A sphere without a cost counts as 0, and that zero is painted too.
    EXPECT_EQ(tile.Cost().GetCount(4), 0);
    const QImage shot = tile.grab().toImage();
    // White numbers (the named table's 137) on the dark strip.
    const QColor text = ToColour(GetColourByIndex(137));
    for (int i = 1; i <= 6; ++i) {
        // Each sphere has 22 of the 132 pixels, its number starting 4 pixels in: sphere 3 starts
        // at 4 + 44 = 48.
        const int x = 4 + 22 * (i - 1);
        EXPECT_TRUE(AnyPixel(shot, CRect(x, 0, x + 9, 17), text)) << "sphere " << i;
    }
    // Without a document the tile keeps its cost and draws nothing.
    host.doc = nullptr;
    tile.RefreshTile();
    // The refresh without a document leaves the cost alone, so the empty picture below comes from
    // the painting and not from a cleared cost.
    EXPECT_EQ(tile.Cost().GetCount(1), 2);
    EXPECT_FALSE(AnyPixel(tile.grab().toImage(), CRect(0, 0, 132, 17), text));
}

TEST_F(Tiles, HouseTileAsksForAHouseWithoutOne) {
    CFakeDoc doc;
    CDocHost host;
    host.doc = &doc;
    CDIBHouseTile tile(&host);
    Place(tile, parent, kHouseTileSize);
    // The document still has house 0, which has no picture, so the tile writes its request
    // instead.
    tile.RefreshTile();
    EXPECT_EQ(tile.Picture(), nullptr);
    // In red, the named table's 108.
    const QColor text = ToColour(GetColourByIndex(108));
    EXPECT_TRUE(AnyPixel(tile.grab().toImage(), CRect(0, 0, 87, 17), text));
    doc.chosenHouse = 3;
    parent.show();
    // The press goes through the host to OnLDown, which runs the fake's SH; that sets house 3 and
    // the tile then takes its picture.
    QTest::mouseClick(&tile, Qt::LeftButton);
    EXPECT_EQ(doc.house, 3) << "the house dialog ran";
    // Compares pointers, not pixels.
    EXPECT_EQ(tile.Picture(), HousePicture(3));
}

// The grid tile's text in black on yellow (the named table's 134), light
// green while it holds the mouse; the pile tile's on sky blue (46).
TEST_F(Tiles, GridAndPileTilesWriteBlackOnTheirOwnGround) {
    CFakeDoc doc;
    CDocHost host;
    host.doc = &doc;
    CDIBGridTile grid(&host);
    Place(grid, parent, {40, 17});
    grid.SetGrid(3, 2);
    CDIBPileTile pile(&host, "Creatures");
    Place(pile, parent, {80, 17});
    struct Case {
        QWidget* tile;
        int ground;
    } cases[] = {{&grid, 134}, {&pile, 46}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ground);
        const QImage shot = c.tile->grab().toImage();
        const CRect all(0, 0, shot.width(), shot.height());
        // A pixel near the corner, clear of the text, shows the ground. The mouse is not held, so
        // the grid tile is yellow rather than green.
        EXPECT_EQ(shot.pixelColor(1, 1), ToColour(GetColourByIndex(c.ground)));
        // The text colour comes from the interface table, not from the named table that gives the
        // ground.
        EXPECT_TRUE(AnyPixel(shot, all, ToColour(GetUIColourByIndex(0))));
    }
    EXPECT_EQ(grid.Text(), "3 X 2");
}

TEST_F(Tiles, PileLabelIsEditedOnTheRightRelease) {
    CDocHost host;
    CDIBPileTile tile(&host, "Creatures");
    Place(tile, parent, {80, 17});
    parent.resize(200, 100);
    parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
    // The left button holds the mouse until its release.
    QTest::mousePress(&tile, Qt::LeftButton);
    EXPECT_TRUE(tile.HoldsMouse());
    QTest::mouseRelease(&tile, Qt::LeftButton);
    EXPECT_FALSE(tile.HoldsMouse());

    QTest::mousePress(&tile, Qt::RightButton);
    // The right press alone must open nothing; the editor waits for the release.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    QRect covered;
    // The editor is modal and runs its own event loop inside the release, so this must be queued
    // first: it fires in that loop, fills in the text and closes the dialog.
    QTimer::singleShot(0, [&] {
        auto* editor = dynamic_cast<CEditDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(editor, nullptr);
        // Read while the dialog is still open, for the comparison after it has gone.
        covered = editor->geometry();
        editor->Edit()->setText("Spells");
        editor->accept();
    });
    QTest::mouseRelease(&tile, Qt::RightButton);
    // The release returns only once the dialog is accepted, so the new label is already in place.
    EXPECT_EQ(tile.Label(), "Spells");
    // The editor lies exactly over the tile, in screen coordinates.
    EXPECT_EQ(covered, QRect(tile.mapToGlobal(QPoint(0, 0)), tile.size()));
}

TEST_F(Tiles, ClickingTheFilteredCountTileClearsTheDeckFilter) {
    CFakeDoc doc;
    CDocHost host;
    host.doc = &doc;
    CDIBCountTile tile(&host);
    Place(tile, parent, kCountTileSize);
    doc.counts = {40, 40};
    doc.types = 20;
    // The document's update refreshes the tile.
    doc.onClear = [&] { tile.RefreshTile(); };
    // The total must be set first; the second call then shows 12 of 40, which is filtered and
    // enables the tile.
    tile.SetCounts({40, 40}, 20, true);
    tile.SetCounts({12, 12}, 7, false);
    EXPECT_TRUE(tile.isEnabled());
    EXPECT_EQ(tile.text(), "12 cards of 7 types.");
    parent.show();
    QTest::mouseClick(&tile, Qt::LeftButton);
    // All of it happens within the click: OnLDown clears the filter, the fake calls onClear, and
    // the refresh reads 40 cards of 20 types back as the total.
    EXPECT_EQ(doc.filterCleared, 1);
    EXPECT_EQ(tile.text(), "40 cards of 20 types.");
    EXPECT_FALSE(tile.isEnabled());
    // Called directly because Qt gives a disabled widget no mouse clicks. With the total shown
    // there is no filter to clear, so the press is not taken.
    EXPECT_FALSE(tile.OnLDown(0, {}));
    EXPECT_TRUE(
        AnyPixel(tile.grab().toImage(), CRect(0, 0, 120, 17), ToColour(GetUIColourByIndex(4))));
}

} // namespace
