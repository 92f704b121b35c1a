// Card drawing and the card window over the media the build generated.
#include "gamescreen/cardwnd/card_dlg.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <filesystem>
#include <optional>

#include "carddata/card_data.h"
#include "foundation/folders.h"
#include "gamescreen/assets/card_drawing.h"
#include "gamescreen/assets/interface_assets.h"
#include "graphics/dib.h"
#include "graphics/image_dc.h"
#include "graphics/media_caches.h"
#include "graphics/tables/font_table.h"
#include "graphics/tables/layout_table.h"
#include "graphics/tables/tables_startup.h"
#include "model/vocabulary.h"
#include "platform/message_box.h"
#include "spells/spell_cost.h"

namespace fs = std::filesystem;

namespace {

constexpr int kCard = 4;      // in the first set, with an artist credit
constexpr int kPlain = 700;   // in the first set, without one
constexpr int kHelper = 4500; // a helper number no registry fills

// Each pair is a sphere's bit value and its count: {{1, 2}, {4, 1}} means two of sphere 1 and one
// of sphere 4.
CSpellCost Cost(std::initializer_list<std::pair<int, int>> counts, int house = 0,
                int rarity = -1) {
    CSpellCost cost;
    cost.Set(house, 0, 0, rarity);
    for (auto [sphere, n] : counts) cost.SetCount(sphere, n);
    return cost;
}

// A pixel as the blits show it: through the 16-bit pixel path.
COLORREF Via16(CDIB* source, CPoint p) {
    CDIB copy;
    copy.CopyFrom(source, CSize(), 16);
    return copy.GetPixelColour(p);
}
// A COLORREF holds red in its low byte and a QRgb holds blue there, so the channels are taken
// apart and repacked. 0x000000FF, pure red, becomes 0xFFFF0000, with qRgb adding full alpha.
QRgb AsQRgb(COLORREF c) {
    return qRgb(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

// Fills three entries of the shared card data manager with known cards over the built media, and
// puts the former entries back afterwards. The tests can therefore change entries freely, as long
// as they keep to these three numbers.
class CardWindow : public ::testing::Test {
protected:
    void SetUp() override {
        const char* home = std::getenv("QV_BUILD_HOME");
        // A failed ASSERT leaves SetUp at once, and the test body is then not run. The folder
        // roots below must be set before LoadAllImages looks for its files.
        ASSERT_NE(home, nullptr);
        const fs::path bin = fs::path(home) / "bin";
        qvplatform::SetHeadlessMode(1);
        SetDirRoot(kDirBitmaps, (bin / "bitmaps").string());
        SetDirRoot(kDirSounds, (bin / "sounds").string());
        RegisterGameScreenTables();
        ASSERT_EQ(LoadAllImages(), 0);
        CardDataManager& data = GetCardDataManager();
        // Copies are taken by value before the entries are overwritten. A number without an entry
        // is not saved.
        for (int n : {kCard, kPlain, kHelper})
            if (const CardDataEntry* e = data.FindEntry(n)) saved.push_back({n, *e});
        CardDataEntry& card = data.GetOrCreateEntry(kCard);
        // Assigning an empty entry first drops fields that are not set below, such as a third
        // text, which the page radio test relies on being absent.
        card = {};
        card.record = {kCard, 0, 1, 2, "Ember Imp", "346.bm_"};
        card.cost = Cost({{1, 2}, {4, 1}}, 3, 1);
        card.texts[0] = "First page.";
        card.texts[1] = "Flavour page.";
        // This number is what links the card to its helper, so that a window opened with no second
        // number finds "Imp Flame" as side 1.
        card.helper = kHelper;
        CardDataEntry& helper = data.GetOrCreateEntry(kHelper);
        helper = {};
        helper.record = {kHelper, 0, 3, 1, "Imp Flame", ""};
        helper.texts[0] = "The helper's own text.";
        CardDataEntry& plain = data.GetOrCreateEntry(kPlain);
        // The same card in all but its number, so a difference between the two windows comes from
        // what depends on the number, such as the artist credit.
        plain = card;
        plain.record.number = kPlain;
    }
    void TearDown() override {
        CardDataManager& data = GetCardDataManager();
        // All three are blanked first, then the saved ones are written back, so a number that had
        // no entry before ends up blank and not with test data.
        for (int n : {kCard, kPlain, kHelper}) data.GetOrCreateEntry(n) = {};
        for (auto& [n, e] : saved) data.GetOrCreateEntry(n) = e;
        // The caches hold pictures loaded from this fixture's folders, so they are emptied along
        // with the folder table.
        ClearCardMedia();
        ClearImageSlots();
        KZ::InterfacePictureCache().Clear();
        ResetFolderTable();
        qvplatform::ClearShownBoxes();
        qvplatform::SetHeadlessMode(-1);
    }
    static std::unique_ptr<CDIB> Blank(int w, int h) {
        auto dib = std::make_unique<CDIB>();
        dib->Create(CSize(w, h), 16);
        return dib;
    }
    std::vector<std::pair<int, CardDataEntry>> saved;
};

// Nine mana in all still appear as single symbols; the tenth switches the column to one number per
// sphere. The returned point is where the next item would go.
TEST_F(CardWindow, CostsAsSymbolsOrNumbers) {
    const int symbol = GetManaImage(1)->GetHeight();
    auto target = Blank(40, 400);
    // Nine symbols down the column.
    const CSpellCost nine = Cost({{1, 3}, {4, 3}, {32, 3}});
    EXPECT_EQ(DrawCardCost(nine, target.get(), CPoint(7, 0), CSize(0, 0)), CPoint(7, 9 * symbol));
    // Three numbers, each above its symbol.
    const CSpellCost ten = Cost({{1, 4}, {4, 3}, {32, 3}});
    const int text = QFontMetrics(GetFontById(20)->Font()).height();
    auto numbers = Blank(40, 400);
    // Each of the three spheres takes a number, its symbol and one pixel of space. The x of the
    // origin is unchanged because a zero gap size draws downwards.
    EXPECT_EQ(DrawCardCost(ten, numbers.get(), CPoint(7, 0), CSize(0, 0)),
              CPoint(7, 3 * (text + symbol + 1)));
    // The first symbol sits below the first number.
    const COLORREF centre = Via16(GetManaImage(1), CPoint(6, 6));
    // The sample is pixel (6, 6) of the symbol drawn at x 7, so x is 13. In the numbered column it
    // lies one text height lower than in the plain one.
    EXPECT_EQ(numbers->GetPixelColour(CPoint(13, text + 6)), centre);
    EXPECT_EQ(target->GetPixelColour(CPoint(13, 6)), centre);
    // Left to right with a gap.
    auto row = Blank(200, 20);
    // The gap follows each symbol, the last included: symbols 13 pixels wide would end at 2 * 14 =
    // 28. The symbol's height serves as its width here, so the test counts on square symbols.
    EXPECT_EQ(DrawCostSymbols(Cost({{2, 2}}), row.get(), CPoint(0, 0), CSize(1, 0)),
              CPoint(2 * (symbol + 1), 0));
}

TEST_F(CardWindow, WideBillboards) {
    EXPECT_FALSE(IsWideBillboardCost(Cost({{1, 4}})));
    EXPECT_TRUE(IsWideBillboardCost(Cost({{1, 5}})));
    // The total alone does not decide: 5 + 4 and 3 + 3 + 3 are both nine, yet only the second is
    // wide.
    EXPECT_FALSE(IsWideBillboardCost(Cost({{1, 5}, {2, 4}})));
    EXPECT_TRUE(IsWideBillboardCost(Cost({{1, 3}, {2, 3}, {8, 3}})));
    // With 6 as the last argument, six of the eight set bits count. With 0 there, all 32 bits of
    // the word do.
    EXPECT_EQ(CountSphereBits(0xFFu, 0, 6), 6);
    EXPECT_EQ(CountSphereBits(0xFFFFFFFFu, 0, 0), 32);
    auto board = Blank(200, 30);
    EXPECT_EQ(DrawBillboardSymbols(Cost({{1, 2}}), board.get()), CPoint(6 + 40, 2));
}

// A card with the no-credit artist must keep its frame untouched, both when the strip is cleared
// and when the credit line is drawn.
TEST_F(CardWindow, NoCreditForArtistTwo) {
    ASSERT_EQ(CardArtistIndex(kPlain), kNoCreditArtist);
    CDIB frame;
    ASSERT_TRUE(frame.LoadFile(FindSetArt(kPlain)));
    const COLORREF before = frame.GetPixelColour(CPoint(100, 490));
    ClearCreditStrip(kPlain, &frame);
    EXPECT_EQ(frame.GetPixelColour(CPoint(100, 490)), before);
    // Clearing for the credited card makes the sampled rows 487 to 493 equal to row 495 of the
    // same column. Three columns are checked, near both ends and between them.
    ClearCreditStrip(kCard, &frame);
    for (int y = 487; y <= 493; ++y)
        for (int x : {30, 100, 202})
            EXPECT_EQ(frame.GetPixelColour(CPoint(x, y)), frame.GetPixelColour(CPoint(x, 495)));
    QImage image(232, 500, QImage::Format_RGB32);
    image.fill(Qt::gray);
    const QImage untouched = image;
    {
        // The inner block ends the painter before the images are compared. Painting would detach
        // the image from its implicitly shared copy, so untouched keeps the grey original.
        QPainter dc(&image);
        DrawCreditLine(&GetCardDataManager().GetEntry(kPlain), dc);
    }
    EXPECT_EQ(image, untouched);
}

TEST_F(CardWindow, PagesSidesAndRedraws) {
    CCardDlg dlg(kCard, 0, nullptr);
    dlg.OnInitDialog();
    EXPECT_EQ(dlg.NameLabel()->text(), "Ember Imp");
    EXPECT_EQ(dlg.TextLabel()->text(), "First page.");
    // The one redraw comes from OnInitDialog choosing page (0, 0). Asking for the same page again
    // returns early and leaves the count alone.
    EXPECT_EQ(dlg.PageRedraws(), 1);
    dlg.SetTextPage(0, 0);
    EXPECT_EQ(dlg.PageRedraws(), 1);
    dlg.OnTextPageRadio(1);
    EXPECT_EQ(dlg.TextLabel()->text(), "Flavour page.");
    EXPECT_EQ(dlg.PageRedraws(), 2);
    // "H": the helper's first text, its own name, its description line made
    // with the shown card's house.
    dlg.OnTextPageRadio(3);
    const CardDataEntry& helper = GetCardDataManager().GetEntry(kHelper);
    EXPECT_EQ(dlg.TextLabel()->text(), "The helper's own text.");
    EXPECT_EQ(dlg.NameLabel()->text(), "Imp Flame");
    EXPECT_EQ(dlg.DescriptionLabel()->text().toStdString(), helper.record.Describe(3));
    // Without this check the one above would also pass if the description ignored the house.
    EXPECT_NE(helper.record.Describe(3), helper.record.Describe(0));
    QLabel f, m, h;
    // The card has a second text and a helper but no third text, so the first and last controls
    // show and the middle one does not.
    dlg.ShowTextPageRadios(&f, &m, &h);
    EXPECT_FALSE(f.isHidden());
    EXPECT_TRUE(m.isHidden());
    EXPECT_FALSE(h.isHidden());
}

// The label gives up 14 pixels at the top and keeps its bottom edge: 311 + 170 and 325 + 156 are
// both 481. The short line then checks that the move is undone.
TEST_F(CardWindow, ATwoLineDescriptionMovesTheText) {
    CCardDlg dlg(kCard, 0, nullptr);
    dlg.OnInitDialog();
    EXPECT_EQ(dlg.TextLabel()->geometry(), QRect(26, 311, 178, 170));
    dlg.AdjustTextLabelPlace("A description line far too long to stand on one line of its label");
    EXPECT_EQ(dlg.TextLabel()->geometry(), QRect(26, 325, 178, 156));
    dlg.AdjustTextLabelPlace("Short");
    EXPECT_EQ(dlg.TextLabel()->geometry(), QRect(26, 311, 178, 170));
}

// Checks the rendered window pixel by pixel, covering both what BuildCardImage puts into the
// picture and what Paint adds on top of it.
TEST_F(CardWindow, TheGrabbedWindow) {
    CCardDlg dlg(kCard, 0, nullptr);
    dlg.OnInitDialog();
    EXPECT_EQ(dlg.FullSize(), CSize(232, 500));
    EXPECT_EQ(dlg.size(), QSize(232, 500));
    const QImage shown = dlg.Render();
    // The art at (22, 20).
    CDIB* art = GetCardDataManager().GetEntry(kCard).GetBigArt();
    ASSERT_NE(art, nullptr);
    const QImage artImage = DibToQImage(*art);
    // The last point, (187, 249), lands on (209, 269) of the window, so a wrong offset or a scaled
    // picture would be likely to show there.
    for (QPoint p : {QPoint(0, 0), QPoint(50, 60), QPoint(187, 249)})
        EXPECT_EQ(shown.pixel(p + QPoint(22, 20)), artImage.pixel(p)) << p.x() << "," << p.y();
    // The cost column from (7, 286): two order symbols, then one clarity.
    const QRgb order = AsQRgb(Via16(GetManaImage(1), CPoint(6, 6)));
    // Sphere 4 is the third bit, hence picture 3, while sphere 1 has picture 1.
    const QRgb clarity = AsQRgb(Via16(GetManaImage(3), CPoint(6, 6)));
    EXPECT_EQ(shown.pixel(7 + 6, 286 + 6), order);
    // Symbols are 13 pixels high, so the centres in the column lie at y 292, 305 and 318.
    EXPECT_EQ(shown.pixel(7 + 6, 286 + 13 + 6), order);
    EXPECT_EQ(shown.pixel(7 + 6, 286 + 26 + 6), clarity);
    // If both symbols had the same colour, the order of the column would not be tested.
    EXPECT_NE(order, clarity);
    // The generated colours survive the 16-bit path exactly.
    EXPECT_EQ(AsQRgb(GetManaImage(1)->GetPixelColour(CPoint(6, 6))), order);
    // The credit line in the set's colours inside its rectangle.
    const CardSetCredit colours = CardSetCreditColours(0);
    const QRgb ink = qRgb(colours.text.red, colours.text.green, colours.text.blue);
    const QRgb back = qRgb(colours.background.red, colours.background.green,
                           colours.background.blue);
    int inkInside = 0, backInside = 0, inkOutside = 0;
    for (int y = 480; y < 500; ++y)
        for (int x = 0; x < 232; ++x) {
            // The credit rectangle spans x 30 to 202 and y 485 to 495. The loops scan a wider band
            // so that ink spilling out of it is caught.
            const bool inside = x >= 30 && x < 203 && y >= 485 && y < 496;
            const QRgb c = shown.pixel(x, y);
            if (inside) {
                inkInside += c == ink;
                backInside += c == back;
            } else {
                inkOutside += c == ink;
            }
        }
    // The counts are loose lower bounds, since the exact number of inked pixels depends on the
    // font.
    EXPECT_GT(inkInside, 20);
    EXPECT_GT(backInside, 20);
    EXPECT_EQ(inkOutside, 0);
    // The rarity, white, in its rectangle.
    int white = 0;
    for (int y = 5; y < 16; ++y)
        for (int x = 9; x < 69; ++x) white += shown.pixel(x, y) == qRgb(255, 255, 255);
    EXPECT_GT(white, 10);
    // Without an artist there is no credit ink.
    CCardDlg plain(kPlain, 0, nullptr);
    plain.OnInitDialog();
    const QImage plainShown = plain.Render();
    int plainInk = 0;
    for (int y = 485; y < 496; ++y)
        for (int x = 30; x < 203; ++x) plainInk += plainShown.pixel(x, y) == ink;
    // Compared with the credited card and not with zero: this frame's strip is not cleared, so its
    // own pixels may happen to match the ink colour.
    EXPECT_LT(plainInk, inkInside);
}

// A card of no card set (a lesson's scenario spell) is shown on the
// scenario frame; a frame file that is missing squawks, and the picture is
// not built while the labels still are.
TEST_F(CardWindow, ACardOfNoSetHasTheScenarioFrameAndAMissingFrameLeavesThePictureUnbuilt) {
    // The entry is still found under kPlain, but the window takes its card number from the record,
    // so it asks for the frame of card 7000.
    GetCardDataManager().GetOrCreateEntry(kPlain).record.number = 7000;
    EXPECT_EQ(SetArtPath(7000), "cards\\big_cards\\Scenario.jpg");
    // Emptied first so that the boxes counted below can only come from this test's windows.
    qvplatform::ClearShownBoxes();
    {
        CCardDlg dlg(kPlain, 0, nullptr);
        dlg.OnInitDialog();
        EXPECT_FALSE(dlg.Image()->IsEmpty());
        EXPECT_TRUE(qvplatform::ShownBoxes().empty());
    }
    const fs::path empty = fs::temp_directory_path() / "qv-no-frames";
    fs::create_directories(empty);
    // The bitmap folder now leads to an empty directory, so the frame cannot be loaded.
    // OnInitDialog goes on to the labels whatever BuildCardImage managed, and their text comes
    // from the card entry, not from a file.
    SetDirRoot(kDirBitmaps, empty.string());
    CCardDlg dlg(kPlain, 0, nullptr);
    dlg.OnInitDialog();
    EXPECT_TRUE(dlg.Image()->IsEmpty());
    EXPECT_EQ(dlg.NameLabel()->text(), "Ember Imp");
    EXPECT_FALSE(qvplatform::ShownBoxes().empty());
}

} // namespace
