/*
 * Drives the count, login, search, collection and status bars with real Qt events against
 * CFakeFrame. Each test creates a bar on the fixture's window, feeds it through its setters or the
 * mouse and keyboard, and checks the widget's text and state or the calls the frame recorded. The
 * bars rely on process-wide resources, a hot-zone hook and a hot-zone count, which the fixture
 * registers before and resets after each test. Changes made on an idle pass are awaited with
 * QTRY_VERIFY, which runs the event loop.
 */
#include "editor/bars/control_bars.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "carddata/card_data.h"
#include "editor/bars/bar_resources.h"
#include "editor/bars/hot_zone_cursor.h"
#include "editor/bars/status_bar.h"
#include "editor/bars/tests/bar_fixture.h"
#include "editor/editor_statics.h"
#include "foundation/ui/ui_resources.h"
#include "foundation/ui/window_utils.h"

using namespace qvbars;

namespace {

class Bars : public ::testing::Test {
protected:
    void SetUp() override { RegisterEditorBarResources(); }
    void TearDown() override {
        // Templates, resources, hook and count are global and would otherwise carry over into the
        // next test.
        for (int id = 1; id <= 4; ++id) UnregisterDlgTemplate(id);
        KZUI::ClearUiResources();
        SetHotZoneOptionHook({});
        SetHotZoneCount(0, 0, 0, nullptr);
    }
    CFakeFrame frame;
    QWidget window;
};

std::string Text(QPushButton* b) {
    return b->text().toStdString();
}

TEST_F(Bars, CountBarFollowsTheCountRecord) {
    CQMCountBar bar(&frame, &window);
    ASSERT_TRUE(bar.CreateDefault(&window, 2));
    EXPECT_EQ(KZUI::ControlId(&bar), 59399);
    EXPECT_EQ(bar.windowTitle(), "Count Bar");
    QPushButton* button = bar.Button();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(Text(button), "0 cards of 0 types.");
    EXPECT_FALSE(button->isEnabled());

    // The first call sets the total, the second what is shown: 12 of 40 is a filtered view, so the
    // button can be clicked.
    bar.SetCounts(40, 20, true);
    bar.SetCounts(12, 7, false);
    EXPECT_EQ(Text(button), "12 cards of 7 types.");
    EXPECT_TRUE(button->isEnabled());
    window.show();
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(frame.undone, 1);
    // The fake frame only counts the undo, so this text comes from the total the bar itself
    // remembered.
    EXPECT_EQ(Text(button), "40 cards of 20 types.");
    EXPECT_FALSE(button->isEnabled());

    // The total again, not as total: nothing changes, still disabled.
    bar.SetCounts(40, 20, false);
    EXPECT_FALSE(button->isEnabled());
    // The bar's single card number fills both halves of the pair.
    EXPECT_EQ(bar.Counts().total, (SCountPair{40, 40}));

    // More than the total: enabled at once, until the next idle pass.
    bar.SetCounts(41, 20, false);
    EXPECT_TRUE(button->isEnabled());
    // 41 shown against a total of 40 is not a filter, so the idle pass takes the enabled state
    // back.
    EXPECT_FALSE(bar.Counts().IsFiltered());
    QTRY_VERIFY(!button->isEnabled());

    bar.SetCounts(1, 1, true);
    EXPECT_EQ(Text(button), "1 card of 1 type.");
}

TEST(CountState, AddsMoveShownWithTotalAndUsedCountsShowInFront) {
    QPushButton w;
    SCountState s;
    s.SetCounts({10, 10}, 4, true, &w);
    // A change is added to the shown and total counts alike: 10 + 3 copies and 4 + 1 types.
    s.AddCounts({3, 3}, 1, &w);
    EXPECT_EQ(s.shown, (SCountPair{13, 13}));
    EXPECT_EQ(s.total, (SCountPair{13, 13}));
    EXPECT_FALSE(s.IsFiltered());
    EXPECT_FALSE(w.isEnabled());
    // Negative changes lower both, modulo 2^32.
    s.AddCounts({static_cast<unsigned>(-5), static_cast<unsigned>(-5)}, static_cast<unsigned>(-2),
                &w);
    // Unsigned addition wraps: 13 plus 2^32 - 5 is 8, and 5 types plus 2^32 - 2 are 3.
    EXPECT_EQ(s.shown, (SCountPair{8, 8}));
    EXPECT_EQ(s.totalTypes, 3u);
    EXPECT_EQ(w.text(), "8 cards of 3 types.");

    // A deck with 12 of 40 copies in use.
    s.SetCounts({40, 12}, 15, true, &w);
    // The second number of the pair is written in front of the first; equal numbers, as in the
    // text above, are written once.
    EXPECT_EQ(w.text(), "12/40 cards of 15 types.");

    // Filtered: fewer shown, or as many with fewer types.
    SCountState f;
    f.total = {10, 10};
    f.totalTypes = 5;
    f.shown = {10, 10};
    f.shownTypes = 4;
    EXPECT_TRUE(f.IsFiltered());
    f.shownTypes = 5;
    EXPECT_FALSE(f.IsFiltered());
    f.shown = {9, 10};
    // One number of the pair falls short and the other is equal, which is enough to count as
    // filtered.
    EXPECT_TRUE(f.IsFiltered());
    f.shown = {11, 9};
    EXPECT_FALSE(f.IsFiltered()) << "neither fewer nor more in both";
}

TEST_F(Bars, LoginBarTakesANonEmptyAccount) {
    CQMLoginBar bar(&frame, &window);
    ASSERT_TRUE(bar.CreateDefault(&window, 0));
    EXPECT_EQ(Text(bar.Button()), "(Not logged in)");
    bar.SetAccountText("Quill");
    EXPECT_EQ(Text(bar.Button()), "Quill");
    bar.SetAccountText("");
    // An empty account leaves the last name standing instead of bringing back the "not logged in"
    // text.
    EXPECT_EQ(Text(bar.Button()), "Quill");
    window.show();
    QTest::mouseClick(bar.Button(), Qt::LeftButton);
    EXPECT_EQ(frame.toggled, 1);
}

TEST_F(Bars, SearchBarJumpsOnEditsAndChoicesAndKeepsUnmatchedText) {
    frame.names = {"Abbot", "abacus", "Apple", "Apples"};
    // The combo box is enabled only while the frame has cards, so one card is needed although the
    // suggestions come from the names list.
    frame.cards.push_back({1, 1, 1, {}});
    CQMSearchBar bar(&frame, &window);
    ASSERT_TRUE(bar.CreateDefault(&window, 3));
    QComboBox* combo = bar.Combo();
    ASSERT_NE(combo, nullptr);
    window.show();
    QTRY_VERIFY(combo->isEnabled());

    QTest::keyClicks(combo->lineEdit(), "Ap");
    // Keys arrive one at a time and each edit jumps, hence one jump for each prefix.
    EXPECT_EQ(frame.jumps, (std::vector<std::string>{"A", "Ap"}));
    combo->showPopup();
    // The popup holds the names for the typed prefix, "Apple" and "Apples", and opening it must
    // not replace the typed "Ap".
    ASSERT_EQ(combo->count(), 2);
    EXPECT_EQ(combo->itemText(0), "Apple");
    EXPECT_EQ(combo->currentText(), "Ap");
    combo->hidePopup();
    // Choosing an item jumps to it.
    frame.jumps.clear();
    combo->setCurrentIndex(1);
    // Qt sends activated only for a user's choice, not for setCurrentIndex, so the test emits it
    // itself.
    emit combo->activated(1);
    ASSERT_FALSE(frame.jumps.empty());
    EXPECT_EQ(frame.jumps.back(), combo->itemText(1).toStdString());

    // No name matches: the list is empty and the typed text stays.
    combo->lineEdit()->clear();
    QTest::keyClicks(combo->lineEdit(), "Zz");
    combo->showPopup();
    EXPECT_EQ(combo->count(), 0);
    EXPECT_EQ(combo->currentText(), "Zz");
    combo->hidePopup();

    frame.cards.clear();
    QTRY_VERIFY(!combo->isEnabled());
}

class CollBar : public Bars {
protected:
    void SetUp() override {
        Bars::SetUp();
        // The manager is shared by the whole process; the tiles take their names from these
        // records.
        for (int n : {901, 902, 903, 904})
            GetCardDataManager().GetOrCreateEntry(n).record.name = "Card " + std::to_string(n);
    }

    // A shown bar of at least one tile over the frame's cards.
    std::unique_ptr<CQMCollBar> MakeBar() {
        // Wide enough for four tiles of 105 pixels, 420 in all.
        window.resize(500, 300);
        auto bar = std::make_unique<CQMCollBar>(&frame, &window);
        // EXPECT, because gtest's ASSERT macros cannot be used in a function that returns a value.
        EXPECT_TRUE(bar->CreateDefault(&window, 1));
        bar->SetItemCount(static_cast<int>(frame.cards.size()));
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        return bar;
    }
};

TEST_F(CollBar, ClicksAddHotZoneQuantities) {
    // Each card is its number, free copies, room in the active deck and entry. Both limits matter:
    // 903 has two free copies but room for one.
    frame.cards = {{901, 3, 4, {}}, {902, 4, 4, {}}, {903, 2, 1, {}}, {904, 3, 0, {}}};
    auto bar = MakeBar();
    ASSERT_GE(bar->ShownCount(), 4);
    auto tile = [&](int i) { return static_cast<CCardTile*>(bar->Tiles().At(i)); };
    EXPECT_EQ(tile(0)->Card(), 901);
    EXPECT_EQ(bar->Tiling().GetCellSize(), (CSize{105, 149}));
    // Press and release share one x, since the place across the tile decides how many copies are
    // taken.
    auto click = [&](int i, int x) {
        QTest::mousePress(tile(i), Qt::LeftButton, {}, QPoint(x, 5));
        QTest::mouseRelease(tile(i), Qt::LeftButton, {}, QPoint(x, 5));
    };

    // Hot zones off: one copy.
    click(0, 100);
    // Although x is near the right edge, the place does not count while the option is off.
    ASSERT_EQ(frame.added.size(), 1u);
    EXPECT_EQ(frame.added.back(), (std::pair{901, 1}));

    SetHotZoneOptionHook([] { return true; });
    click(1, 63); // 60 % across: 1 + 2
    EXPECT_EQ(frame.added.back(), (std::pair{902, 3}));
    click(1, 104);
    // The last pixel of the 105 takes all four copies.
    EXPECT_EQ(frame.added.back(), (std::pair{902, 4}));
    click(2, 104); // room 1
    EXPECT_EQ(frame.added.back(), (std::pair{903, 1}));

    // No room: nothing added, the press falls through to the button.
    const std::size_t before = frame.added.size();
    QTest::mousePress(tile(3), Qt::LeftButton, {}, QPoint(50, 5));
    EXPECT_TRUE(tile(3)->isDown());
    QTest::mouseRelease(tile(3), Qt::LeftButton, {}, QPoint(50, 5));
    EXPECT_EQ(frame.added.size(), before);

    // Moving sets the cursor of the count a click would take.
    QTest::mouseMove(tile(1), QPoint(63, 5));
    EXPECT_EQ(CurrentHotZoneCount(), 3);
    // 220 + 3: the cursor promises the same three copies that the click at x 63 added.
    EXPECT_EQ(HotZoneCursorOf(tile(1)), 223);

    QTest::mousePress(tile(0), Qt::RightButton, {}, QPoint(10, 10));
    // The help opens on the press and gets the 3 free copies, not the room of 4.
    EXPECT_EQ(frame.help, (std::pair{901, 3}));
    EXPECT_EQ(CTileBar::BarArt(), frame.art.get());
    EXPECT_EQ(frame.helpWhere, "coll");
    QTest::mouseRelease(tile(0), Qt::RightButton, {}, QPoint(10, 10));
}

TEST_F(CollBar, ScrolledTilesShowTheirItemsAndRefreshCardFindsTheTile) {
    frame.cards = {{901, 1, 1, {}}, {902, 1, 1, {}}, {903, 1, 1, {}}, {904, 1, 1, {}}};
    window.resize(120, 300); // one tile
    auto bar = std::make_unique<CQMCollBar>(&frame, &window);
    ASSERT_TRUE(bar->CreateDefault(&window, 1));
    bar->SetItemCount(4);
    ASSERT_EQ(bar->ShownCount(), 1);
    bar->ScrollToItem(2);
    auto* tile = static_cast<CCardTile*>(bar->Tiles().At(0));
    // Items count from 0, so scrolling to item 2 puts the third card on the only tile.
    EXPECT_EQ(tile->Card(), 903);
    EXPECT_EQ(tile->Name(), "Card 903");
    bar->RefreshCard(903);
    // No tile shows card 1; the call has to pass without effect.
    bar->RefreshCard(1);
    // The art goes with the bar that set it.
    EXPECT_EQ(CTileBar::BarArt(), frame.art.get());
    bar.reset();
    // The art pointer is static and the picture belongs to the frame, so it must not outlast the
    // bar.
    EXPECT_EQ(CTileBar::BarArt(), nullptr);
    EXPECT_EQ(KZUI::FindStringResource(3100)->substr(0, 26), "Right-click to view card. ");
}

TEST_F(Bars, StatusBarMakesItsTilesOnThePanes) {
    CFakeDoc doc;
    CFakeView view;
    frame.doc = &doc;
    frame.view = &view;
    CQMStatusBar bar(&frame, &window);
    // The window is a plain widget and already the bar's parent, so Create leaves the parent as it
    // is.
    ASSERT_TRUE(bar.Create(&window));
    EXPECT_GE(bar.minimumHeight(), 17);
    ASSERT_NE(bar.HouseTile(), nullptr);
    ASSERT_NE(bar.ManaTile(), nullptr);
    ASSERT_NE(bar.CountTile(), nullptr);
    ASSERT_NE(bar.GridTile(), nullptr);
    EXPECT_EQ(KZUI::ControlId(bar.CountTile()), 201);
    EXPECT_EQ(bar.HouseTile()->Picture(), frame.art.get()) << "the default image until refreshed";

    // Pushes a grid straight to the tile; the view's own grid is read only on a refresh.
    bar.SetDeckGrid({3, 2});
    EXPECT_EQ(bar.GridTile()->Text(), "3 X 2");
    view.grid = {5, 2};
    doc.counts = {40, 12};
    doc.types = 15;
    bar.RefreshAll();
    EXPECT_EQ(bar.GridTile()->Text(), "5 X 2");
    EXPECT_EQ(bar.CountTile()->text(), "12/40 cards of 15 types.");
    EXPECT_FALSE(bar.CountTile()->isEnabled());
    // The refresh replaces the default image, even when there is nothing to put in its place.
    EXPECT_EQ(bar.HouseTile()->Picture(), nullptr) << "house 0 has no picture";
    bar.AddDeckCounts({1, 1}, 1);
    // The change goes on both numbers and the types: 12 + 1, 40 + 1 and 15 + 1.
    EXPECT_EQ(bar.CountTile()->text(), "13/41 cards of 16 types.");

    frame.view = nullptr;
    bar.RefreshAll();
    // Without a view the grid falls back to zeros instead of keeping 5 X 2.
    EXPECT_EQ(bar.GridTile()->Text(), "0 X 0");
}

} // namespace
