/*
 * Sends mouse and key events to a shown deck view, or hands it hints directly, and checks the
 * tiles, the selection, the deck's counts and the copies still available. Open builds document and
 * view for a given card list and viewport size; a real status bar hangs on the host, so its
 * counters can be compared as well. TileCards lists the tile order by card number. Several tests
 * derive the viewport from the tile pitch to force a certain grid, and a check of DeckGrid guards
 * that before any key is sent.
 */
#include "editor/decks/deck_view.h"

#include <gtest/gtest.h>

#include <QTest>

#include "carddata/card_collection.h"
#include "editor/bars/status_bar.h"
#include "editor/decks/tests/deck_fixture.h"
#include "editor/editor_statics.h"
#include "editor/sort/sort_model.h"
#include "geometry/tile_layout.h"

using namespace qvdecktest;

namespace {

class DeckView : public DeckTest {
protected:
    void SetUp() override {
        DeckTest::SetUp();
        // Four copies of each fixture card, so the number available is four less what a deck
        // holds, unless a test loads its own collection.
        LoadCollection(host, {{5, 4}, {12, 4}, {43, 4}, {650, 4}, {21, 4}, {22, 4}});
        status = std::make_unique<CQMStatusBar>(&host, &statusFrame);
        ASSERT_TRUE(status->Create(&statusFrame));
        host.status = status.get();
    }
    void TearDown() override {
        // The view goes before the document it was built on, and the host lets go of the status
        // bar while that still exists. The static hooks are cleared before the base class ends the
        // log and the box script.
        view.reset();
        doc.reset();
        host.status = nullptr;
        SetHotZoneOptionHook({});
        SetDeckTileOptions(nullptr);
        DeckTest::TearDown();
    }
    // A deck of the cards (copies each) in a shown view of the viewport size.
    void Open(const std::vector<std::pair<int, int>>& cards, QSize viewport = {700, 500},
              char kind = 'O') {
        doc = std::make_unique<CSablemereDoc>(&host);
        doc->SetTitle("Test Deck");
        doc->Deck().SetActivity(kind);
        // A preconstructed deck is filled directly and takes nothing from the collection.
        if (kind == 'P')
            for (auto [n, c] : cards) doc->Deck().Add(n, c);
        view = std::make_unique<CSablemereView>(doc.get());
        // Without scroll bars and frame the viewport is as large as the view, so a size worked out
        // from tile pitches gives the expected columns and rows.
        view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view->setFrameShape(QFrame::NoFrame);
        view->resize(viewport);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        host.activeView = view.get();
        view->OnActivateView(true);
        // An owned deck is activated while empty, and its cards then come through AddCopies, which
        // takes each one from the collection.
        if (kind == 'O')
            for (auto [n, c] : cards) doc->AddCopies(n, c, nullptr);
        view->OnInitialUpdate();
    }
    std::vector<int> TileCards() const {
        std::vector<int> out;
        for (int i = 0; i < view->TileCount(); ++i) {
            // Tiles that are not cards, such as pile tiles, show as -1 and keep their place in the
            // list.
            auto* card = dynamic_cast<CCardTile*>(view->TileAt(i));
            out.push_back(card ? card->Card() : -1);
        }
        return out;
    }
    QPoint Inside(int i) const { return view->TileAt(i)->rect().center(); }

    CDeckHost host;
    QWidget statusFrame;
    std::unique_ptr<CQMStatusBar> status;
    std::unique_ptr<CSablemereDoc> doc;
    std::unique_ptr<CSablemereView> view;
};

TEST_F(DeckView, APressWithNothingAllowedStartsNoCapture) {
    // A preconstructed tile's left edge asks for 0 copies.
    Open({{5, 2}}, {700, 500}, 'P');
    ASSERT_EQ(view->TileCount(), 1);
    CDIBTile* tile = view->TileAt(0);
    QTest::mousePress(tile, Qt::LeftButton, {}, QPoint(1, 1));
    EXPECT_EQ(CSablemereView::PressQuantity(), 0);
    EXPECT_NE(QWidget::mouseGrabber(), tile);
    QTest::mouseRelease(tile, Qt::LeftButton, {}, QPoint(1, 1));
    EXPECT_EQ(doc->FindEntry(5)->copies, 2);
    EXPECT_EQ(doc->FindEntry(5)->allotted, 2);
}

TEST_F(DeckView, AReleaseOutsideTheWindowIsAClick) {
    Open({{5, 2}, {12, 1}});
    ASSERT_EQ(TileCards(), (std::vector<int>{5, 12}));
    CDIBTile* tile = view->TileAt(0);
    QTest::mousePress(tile, Qt::LeftButton, {}, Inside(0));
    EXPECT_EQ(CSablemereView::PressQuantity(), 1);
    EXPECT_EQ(QWidget::mouseGrabber(), tile);
    // Far outside the window there is no place to drop the tile, so the release acts as a click
    // and not as a drag.
    QTest::mouseRelease(tile, Qt::LeftButton, {}, QPoint(-900, -900));
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    EXPECT_EQ(doc->FindEntry(5)->copies, 1) << "the owned deck's click takes a copy out";
    EXPECT_EQ(host.manager.Available(5), 3);
    EXPECT_EQ(CSablemereView::PressQuantity(), 0);
}

TEST_F(DeckView, DraggingATileMovesItAndShiftsTheOthers) {
    Open({{5, 1}, {12, 1}, {43, 1}, {650, 1}});
    ASSERT_EQ(TileCards(), (std::vector<int>{5, 12, 43, 650}));
    CDIBTile* first = view->TileAt(0);
    // Both geometries are relative to the shared parent; subtracting the first tile's corner turns
    // the target's centre into coordinates of the tile that gets the event.
    const QPoint target = view->TileAt(2)->geometry().center() - first->geometry().topLeft();
    QTest::mousePress(first, Qt::LeftButton, {}, Inside(0));
    QTest::mouseRelease(first, Qt::LeftButton, {}, target);
    // Card 5 takes place 2, 12 and 43 move up one, and 650 stays.
    EXPECT_EQ(TileCards(), (std::vector<int>{12, 43, 5, 650}));
    EXPECT_EQ(view->TileAt(2), first);
    EXPECT_EQ(first->geometry().topLeft(), QPoint(view->TileRect(view->Layout().CellOf(2)).left,
                                                  view->TileRect(view->Layout().CellOf(2)).top));
    EXPECT_EQ(doc->FindEntry(5)->copies, 1) << "a move changes no count";
}

TEST_F(DeckView, RemovingTheLastCopyOfTheOnlyCardLeavesNoTile) {
    Open({{5, 1}});
    ASSERT_EQ(view->TileCount(), 1);
    QTest::mouseClick(view->TileAt(0), Qt::LeftButton, {}, Inside(0));
    EXPECT_EQ(view->TileCount(), 0);
    EXPECT_EQ(view->Selected(), nullptr);
    EXPECT_EQ(host.manager.Available(5), 4);
}

TEST_F(DeckView, ArrowsInASingleColumn) {
    const CSize pitch = CQMTileLayout::TileSizeForKey('C');
    // One and a half tiles wide leaves room for one column; three and a half high holds all three
    // rows.
    Open({{5, 1}, {12, 1}, {43, 1}}, {pitch.cx + pitch.cx / 2, 3 * pitch.cy + pitch.cy / 2});
    ASSERT_EQ(view->DeckGrid().cx, 1);
    view->Select(view->TileAt(0));
    // With no neighbour beside it, Right goes to the next tile and Left to the previous one.
    QTest::keyClick(view.get(), Qt::Key_Right);
    EXPECT_EQ(view->SelectedIndex(), 1);
    QTest::keyClick(view.get(), Qt::Key_Down);
    EXPECT_EQ(view->SelectedIndex(), 2);
    QTest::keyClick(view.get(), Qt::Key_Down);
    EXPECT_EQ(view->SelectedIndex(), 2) << "nothing below the last tile";
    QTest::keyClick(view.get(), Qt::Key_Left);
    EXPECT_EQ(view->SelectedIndex(), 1);
}

TEST_F(DeckView, HomeEndPageKeysAndRowWrapping) {
    const CSize pitch = CQMTileLayout::TileSizeForKey('C');
    // Four columns, six tiles: the second row holds two.
    Open({{5, 1}, {12, 1}, {43, 1}, {650, 1}, {21, 1}, {22, 1}},
         {4 * pitch.cx + pitch.cx / 2, 2 * pitch.cy + pitch.cy / 2});
    ASSERT_EQ(view->DeckGrid(), (CSize{4, 2}));
    // Index is row times four plus column, so tiles 4 and 5 are the second row. Left and Right run
    // on across row ends but stop at the first and last tile. Page Down keeps the column, as from
    // 1 to 5, while Down from 2 would reach 6, which does not exist.
    struct Case {
        int from;
        Qt::Key key;
        int to;
    } cases[] = {
        {5, Qt::Key_Home, 4},     {1, Qt::Key_End, 3},      {5, Qt::Key_PageUp, 1},
        {1, Qt::Key_PageDown, 5}, {3, Qt::Key_PageDown, 3}, // (3,1) is empty: one step up
        {4, Qt::Key_End, 5}, // the last row ends at the deck's last tile
        {3, Qt::Key_Right, 4},    {4, Qt::Key_Left, 3},     {0, Qt::Key_Left, 0},
        {5, Qt::Key_Right, 5},    {2, Qt::Key_Down, 2}, // onto an empty place
    };
    for (const Case& c : cases) {
        view->Select(view->TileAt(c.from));
        QTest::keyClick(view.get(), c.key);
        EXPECT_EQ(view->SelectedIndex(), c.to) << c.from << " key " << c.key;
    }
}

// Tiles that flow down the columns.
class CVerticalTiles : public IDeckTileOptions {
public:
    int TileArt() const override { return 0; }
    int TilingDirection() const override { return 0; }
};

TEST_F(DeckView, PageDownInTheLastColumnOfVerticalTiles) {
    // Static, because the option pointer stays set until TearDown clears it, after the test body
    // has returned.
    static const CVerticalTiles vertical;
    SetDeckTileOptions(&vertical);
    CQMTileLayout::RefreshTileMetrics();
    const CSize pitch = CQMTileLayout::TileSizeForKey('C');
    // Three columns of four: the last column holds two of the ten tiles.
    std::vector<std::pair<int, int>> cards;
    for (int n = 100; n < 110; ++n) {
        GetCardDataManager().GetOrCreateEntry(n).record.name = "Card " + std::to_string(n);
        cards.emplace_back(n, 1);
    }
    LoadCollection(host, cards);
    // The half pitch on top is too little for another column or row, so the grid stays three by
    // four.
    const CSize extent = DeckCovering().GridExtent(CSize{3, 4});
    Open(cards, {extent.cx + pitch.cx / 2, extent.cy + pitch.cy / 2});
    ASSERT_EQ(view->DeckGrid(), (CSize{3, 4}));
    // Index is column times four plus row here: tile 8 is the top of the third column, and the
    // deck's last tile, 9, lies one below it.
    view->Select(view->TileAt(8));
    QTest::keyClick(view.get(), Qt::Key_PageDown);
    EXPECT_EQ(view->SelectedIndex(), 9) << "the row of the deck's last tile";
}

TEST_F(DeckView, ARightPressOpensTheHelpWithTheDeckCount) {
    Open({{5, 2}});
    QTest::mousePress(view->TileAt(0), Qt::RightButton, {}, Inside(0));
    QTest::mouseRelease(view->TileAt(0), Qt::RightButton, {}, Inside(0));
    EXPECT_EQ(host.help, std::vector<std::string>{"5 2 \"Test Deck\""});
    EXPECT_EQ(view->SelectedIndex(), 0);
}

TEST_F(DeckView, KeypadPlusAndMinusEditTheSelectedCard) {
    Open({{5, 2}});
    view->Select(view->TileAt(0));
    QTest::keyClick(view.get(), Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_EQ(doc->FindEntry(5)->copies, 3);
    QTest::keyClick(view.get(), Qt::Key_Minus, Qt::KeypadModifier);
    QTest::keyClick(view.get(), Qt::Key_Minus, Qt::KeypadModifier);
    EXPECT_EQ(doc->FindEntry(5)->copies, 1);
    // A digit sets the count itself: from one copy to four, which uses up the collection.
    QTest::keyClick(view.get(), '4');
    EXPECT_EQ(doc->FindEntry(5)->copies, 4);
    EXPECT_EQ(host.manager.Available(5), 0);
}

TEST_F(DeckView, HintsRebuildTilesAndTellTheStatusBar) {
    Open({{5, 2}, {12, 1}});
    CDIBCountTile* counts = status->CountTile();
    ASSERT_NE(counts, nullptr);
    EXPECT_EQ(counts->Counts().total, (SCountPair{3, 3}));

    // 1: a new card makes a tile, selected; the counter is raised.
    SObjIdNum added;
    added.card = 43;
    added.after = {1, 1};
    added.countChange = 1;
    added.usedChange = 1;
    // The deck is changed directly and the hint sent by hand, so the raised tileCounter can be
    // read from the hint object, without AddCopies in between.
    doc->Deck().Add(43, 1);
    view->OnUpdate(nullptr, kHintAdded, &added);
    EXPECT_EQ(added.tileCounter, 1);
    EXPECT_EQ(TileCards(), (std::vector<int>{5, 12, 43}));
    EXPECT_EQ(view->SelectedIndex(), 2);
    EXPECT_EQ(counts->Counts().total, (SCountPair{4, 4}));
    EXPECT_EQ(counts->Counts().totalTypes, 3u);

    // 2: the last copy of a card: its tile goes, the next one is selected.
    SObjIdNum removed;
    removed.card = 5;
    removed.countChange = -2;
    removed.usedChange = -2;
    // The view looks for this very tile; a stranger, as below, leaves tiles and tileCounter alone.
    removed.tile = view->TileAt(0);
    doc->Deck().Remove(5, 2);
    view->OnUpdate(nullptr, kHintRemoved, &removed);
    EXPECT_EQ(removed.tileCounter, -1);
    EXPECT_EQ(TileCards(), (std::vector<int>{12, 43}));
    EXPECT_EQ(view->SelectedIndex(), 0);
    EXPECT_EQ(counts->Counts().total, (SCountPair{2, 2}));
    EXPECT_EQ(counts->Counts().totalTypes, 2u);
    // A tile of another view is not found: nothing changes.
    CCardTile stranger(nullptr);
    removed.tile = &stranger;
    removed.tileCounter = 0;
    view->OnUpdate(nullptr, kHintRemoved, &removed);
    EXPECT_EQ(removed.tileCounter, 0);
    EXPECT_EQ(view->TileCount(), 2);

    // 3: the sizes again, same grid.
    doc->ResizeTiles({0, 0}, {0, 0});
    EXPECT_EQ(view->TileCount(), 2);

    // 8 stores the tile order and piles; 6 shows them again.
    view->AddPileTile();
    ASSERT_EQ(view->TileCount(), 3);
    view->OnUpdate(nullptr, kHintSaving, nullptr);
    ASSERT_EQ(doc->Deck().Piles().size(), 1u);
    EXPECT_EQ(doc->Deck().Piles()[0]->number, 2);
    doc->ShowAll();
    EXPECT_EQ(TileCards(), (std::vector<int>{12, 43, -1}));
    EXPECT_EQ(view->Selected(), nullptr);

    // 5: filtered shows fewer and the count tile the filtered counts.
    auto onlyHouse3 = std::make_unique<CSortLeaf>(
        0, std::make_unique<SSFHouse>(),
        std::make_unique<TSOp<std::equal_to<int>, std::equal_to<std::string>, true>>(), 3);
    doc->FilterBy(onlyHouse3.get());
    EXPECT_EQ(TileCards(), std::vector<int>{12});
    EXPECT_TRUE(counts->Counts().IsFiltered());
    // 4: sorted, same cards.
    doc->SortBy(nullptr);
    EXPECT_EQ(TileCards(), std::vector<int>{12});
    doc->ClearFilter();
    EXPECT_EQ(TileCards(), (std::vector<int>{12, 43}));

    // 7: the house tile follows the deck's house.
    doc->SetHouse(3);
    doc->UpdateAllViews(nullptr, kHintHouse);
    EXPECT_EQ(status->HouseTile()->Document()->GetHouse(), 3);
}

TEST_F(DeckView, ADeckThatCannotTakeItsCardsClosesItsWindow) {
    // The deck asks for more than the collection holds: the removal is refused.
    doc = std::make_unique<CSablemereDoc>(&host);
    doc->Deck().SetActivity('O');
    doc->Deck().Add(5, 3);
    WriteCollectionCache("tester", {{5, 1}});
    ASSERT_TRUE(host.manager.LoadFromCache("tester", ""));
    view = std::make_unique<CSablemereView>(doc.get());
    view->resize(400, 300);
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    // Queued before activation, since taking the cards is where the box appears.
    qvplatform::PushBoxAnswer(IDCANCEL);
    view->OnActivateView(true);
    QCoreApplication::processEvents();
    EXPECT_FALSE(view->isVisible());
    EXPECT_EQ(host.manager.Available(5), 1) << "the refused deck took nothing";
}

TEST_F(DeckView, TheBackgroundFollowsTheActivity) {
    Open({{5, 1}});
    const QImage owned = view->viewport()->grab().toImage();
    // Near the bottom right corner, which the single tile of this deck does not reach.
    const QPoint empty(view->viewport()->width() - 3, view->viewport()->height() - 3);
    // The value holds red in the low byte, then green, then blue, so 0x0000FF would be plain red;
    // QColor takes them in the order red, green, blue.
    const std::uint32_t cornsilk = view->BackgroundColour();
    EXPECT_EQ(owned.pixelColor(empty),
              QColor(int(cornsilk & 0xFF), int((cornsilk >> 8) & 0xFF), int(cornsilk >> 16)));
    doc->ToggleKind();
    const std::uint32_t gold = view->BackgroundColour();
    EXPECT_NE(gold, cornsilk);
    const QImage precon = view->viewport()->grab().toImage();
    EXPECT_EQ(precon.pixelColor(empty),
              QColor(int(gold & 0xFF), int((gold >> 8) & 0xFF), int(gold >> 16)));
}

} // namespace
