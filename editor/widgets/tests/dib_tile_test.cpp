/*
 * Checks a tile that sits on a cell of its host's grid, and the list that owns a row of such
 * tiles. The host turns cells into pixels and gets mouse events before the tile's own button
 * handling, so a test can let it take or leave a press and see whether a click follows. The list
 * test keeps raw pointers beside the list to follow each tile through moves and removal.
 */
#include "editor/widgets/dib_tile.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include "foundation/qt_geometry.h"

namespace {

// Cells of 20 x 20 pixels; left presses are taken or left by a switch.
class SGridHost : public IDIBTile {
public:
    int TipId() override { return 3100; }
    CDIB* DefaultImage() override { return nullptr; }
    CPoint TileToClient(CPoint cell) override { return {cell.x * 20, cell.y * 20}; }
    CRect TileRect(CPoint cell) override { return CRect(TileToClient(cell), CSize{20, 20}); }
    bool LeftDown(unsigned flags, CPoint point, CDIBTile* tile) override {
        ++downs;
        lastFlags = flags;
        lastPoint = point;
        // True means the press is handled, which keeps the push button from seeing it and so from
        // emitting clicked.
        return takeLeft;
    }
    bool LeftUp(unsigned, CPoint, CDIBTile*) override { return takeLeft; }
    bool RightDown(unsigned, CPoint, CDIBTile*) override {
        ++rights;
        return true;
    }

    bool takeLeft = true;
    int downs = 0, rights = 0;
    unsigned lastFlags = 0;
    CPoint lastPoint;
};

// The caller owns the tile although the parent widget holds it as a child too. The tile must
// therefore be destroyed before the parent, or both would delete it; the tests declare the parent
// first for that order.
std::unique_ptr<CDIBTile> MakeTile(SGridHost& host, QWidget& parent, CPoint cell) {
    auto tile = std::make_unique<CDIBTile>(&host);
    SButtonLayout layout;
    layout.size = {20, 20};
    layout.parent = &parent;
    EXPECT_TRUE(tile->CreateAtCell(cell, layout, CPoint{0, 0}));
    return tile;
}

} // namespace

TEST(DibTile, CreatedAtItsCellAndPlacedOnlyWhenItMoves) {
    QWidget parent;
    parent.resize(200, 100);
    SGridHost host;
    auto tile = MakeTile(host, parent, {2, 1});
    // Cell (2, 1) times 20 gives the corner (40, 20), and the 20 x 20 size puts the far corner at
    // (60, 40).
    EXPECT_EQ(FromQRect(tile->geometry()), CRect(40, 20, 60, 40));
    EXPECT_EQ(tile->Cell(), (CPoint{2, 1}));
    EXPECT_FALSE(tile->PlaceAtCell({2, 1}));
    EXPECT_TRUE(tile->PlaceAtCell({3, 0}));
    EXPECT_EQ(FromQRect(tile->geometry()), CRect(60, 0, 80, 20));
    EXPECT_EQ(tile->Cell(), (CPoint{3, 0}));
    EXPECT_TRUE(tile->IsCentred());
}

TEST(DibTile, HostSeesMouseEventsFirst) {
    QWidget parent;
    parent.resize(200, 100);
    SGridHost host;
    auto tile = MakeTile(host, parent, {0, 0});
    parent.show();
    QSignalSpy clicked(tile.get(), &QPushButton::clicked);
    QTest::mouseClick(tile.get(), Qt::LeftButton, Qt::ShiftModifier, QPoint(5, 7));
    EXPECT_EQ(host.downs, 1);
    EXPECT_EQ(host.lastPoint, (CPoint{5, 7}));
    // The mask picks out the two bits of interest, so other bits in the flags do not matter.
    EXPECT_EQ(host.lastFlags & (MK_LBUTTON | MK_SHIFT), MK_LBUTTON | MK_SHIFT);
    EXPECT_EQ(clicked.count(), 0) << "a handled press gets no default processing";
    // From here the host still gets the press first, so downs reaches 2, but leaves it to the
    // button, which turns press and release into one click.
    host.takeLeft = false;
    QTest::mouseClick(tile.get(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 7));
    EXPECT_EQ(host.downs, 2);
    EXPECT_EQ(clicked.count(), 1);
    QTest::mouseClick(tile.get(), Qt::RightButton, Qt::NoModifier, QPoint(2, 2));
    EXPECT_EQ(host.rights, 1);
}

TEST(TileList, MoveRemoveAndDelete) {
    QWidget parent;
    SGridHost host;
    CTileList list;
    std::vector<CDIBTile*> raw;
    for (int i = 0; i < 5; ++i) {
        list.AppendTile(MakeTile(host, parent, {i, 0}));
        raw.push_back(list.At(i));
    }
    int step = 0;
    EXPECT_FALSE(list.MoveTile(raw[2], 3, 9)) << "tile 3 is not that window";
    // Index 9 is clamped to the last one, 4. Tile 3 goes there and tile 4 slips down to index 3;
    // the step of 1 tells that the move went upwards.
    EXPECT_TRUE(list.MoveTile(raw[3], 3, 9, &step));
    EXPECT_EQ(list.At(4), raw[3]);
    EXPECT_EQ(list.At(3), raw[4]);
    EXPECT_EQ(step, 1);
    EXPECT_FALSE(list.MoveTile(raw[3], 4, 9)) << "both clamp to the last index";
    // The order was 0, 1, 2, 4, 3; moving the last tile to the front makes it 3, 0, 1, 2, 4.
    EXPECT_TRUE(list.MoveTile(raw[3], 4, 0, &step));
    EXPECT_EQ(step, -1);
    EXPECT_EQ(list.At(0), raw[3]);
    EXPECT_EQ(list.At(1), raw[0]);

    QWidget stranger;
    EXPECT_EQ(list.RemoveTile(&stranger), -1);
    EXPECT_EQ(list.Size(), 5);
    // After the two moves raw[1] stands at index 2, and RemoveTile answers that index, not the one
    // it was made with.
    EXPECT_EQ(list.RemoveTile(raw[1]), 2);
    EXPECT_EQ(list.Size(), 4);
    EXPECT_EQ(list.IndexOf(raw[1]), -1);

    list.DeleteAllTiles();
    // The tiles are deleted but their slots stay, so the size is still 4 and a slot answers null.
    EXPECT_EQ(list.Size(), 4);
    EXPECT_EQ(list.At(0), nullptr);
    EXPECT_TRUE(parent.findChildren<CDIBTile*>().isEmpty());
}
