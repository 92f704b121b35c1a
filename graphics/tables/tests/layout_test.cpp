/*
 * Checks the layout records, the moves onto them and the takeover of bitmap buttons. The fixture
 * refills the process-wide table for each of its tests and makes squawk texts equal their keys, so
 * failures can be compared as plain strings read from the recorded message boxes. The button
 * fixture adds a picture loader backed by a map, which lets a test decide exactly which pictures
 * exist.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <map>

#include "foundation/message_dictionary.h"
#include "foundation/ui/bitmap_button.h"
#include "foundation/ui/window_utils.h"
#include "graphics/tables/layout_table.h"
#include "graphics/tables/window_layout.h"
#include "platform/message_box.h"

namespace {

constexpr const char* kKeys[] = {"CantFindResId",  "CantMoveRect",   "ButtonEmptyName",
                                 "ButtonNullHwnd", "ButtonCantLoad", "ButtonNoPrimary"};

class LayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        qvplatform::SetHeadlessMode(1);
        qvplatform::ClearShownBoxes();
        // Records left in the shared table would count as duplicates and make the registration
        // below answer false.
        ClearScreenLayoutTable();
        // Each squawk's text is its key, so the tests can tell them apart.
        for (const char* key : kKeys) TheMessageDictionary().Entries()[key] = key;
        ASSERT_TRUE(RegisterScreenLayouts());
    }
    void TearDown() override {
        ClearScreenLayoutTable();
        for (const char* key : kKeys) TheMessageDictionary().Entries().erase(key);
        qvplatform::ClearShownBoxes();
        qvplatform::SetHeadlessMode(-1);
    }
    // Copies the texts of the recorded boxes in the order they are listed, so a test can check
    // both the wording and the sequence of squawks.
    static std::vector<std::string> Boxes() {
        std::vector<std::string> texts;
        for (const auto& b : qvplatform::ShownBoxes()) texts.push_back(b.text);
        return texts;
    }
};

// Expected rectangles are given as edges, while the records hold a corner and a size: 713 in
// variant 2 starts at (26, 325) with size 178 x 156 and so ends at (204, 481).
TEST_F(LayoutTest, CardWindowVariants) {
    EXPECT_EQ(*GetLayoutRect(713, 0), CRect(26, 311, 204, 481));
    EXPECT_EQ(*GetLayoutRect(713, 2), CRect(26, 325, 204, 481));
    EXPECT_EQ(*GetLayoutRect(713, 1), CRect(26, 296, 204, 466));
    EXPECT_EQ(*GetLayoutRect(711, 3), CRect(32, 15, 135, 32));
    EXPECT_EQ(*GetLayoutRect(725, 0), *GetLayoutRect(724, 0));
    EXPECT_EQ(*GetLayoutRect(714, 0), DurationRect);
    EXPECT_TRUE(qvplatform::ShownBoxes().empty());
    // Variant 3 exists for 711 but not for 713; there is no fallback to another variant.
    EXPECT_EQ(GetLayoutRect(713, 3), nullptr);
    ASSERT_EQ(qvplatform::ShownBoxes().size(), 1u);
    EXPECT_EQ(Boxes()[0], "CantFindResId 3713.");
    // 16 card window records (the placeholder with key 0 is not stored) and
    // the windows' 69.
    EXPECT_EQ(WindowLayoutRecordCount(), 69);
    EXPECT_EQ(LayoutRectCount(), 16 + 69);
}

TEST_F(LayoutTest, KeyZeroIsSkippedAndTheFirstDuplicateWins) {
    // Starts from an empty table so that the count of two below comes from these four records
    // alone.
    ClearScreenLayoutTable();
    const SLayoutRecord records[] = {
        {0, {1, 1, 2, 2}}, {711, {1, 2, 3, 4}}, {711, {5, 6, 7, 8}}, {712, {0, 0, 9, 9}}};
    // The second 711 makes the whole call answer false, yet 712 behind it is still stored.
    EXPECT_FALSE(AddLayoutRects(std::begin(records), std::end(records)));
    EXPECT_EQ(LayoutRectCount(), 2);
    EXPECT_EQ(*GetLayoutRect(711, 0), CRect(1, 2, 3, 4));
    EXPECT_EQ(*GetLayoutRect(712, 0), CRect(0, 0, 9, 9));
    EXPECT_TRUE(AddLayoutRect({0, {}}));
}

TEST_F(LayoutTest, WindowRecords) {
    // In variant 1 the two controls share the line: 193 covers 26 to 115 and 196 covers 115 to
    // 204. In variant 0 each has the full width.
    EXPECT_EQ(*GetLayoutRect(193, 1), CRect(26, 296, 115, 309));
    EXPECT_EQ(*GetLayoutRect(196, 1), CRect(115, 296, 204, 309));
    EXPECT_EQ(*GetLayoutRect(196, 0), CRect(26, 296, 204, 309));
    EXPECT_EQ(*GetLayoutRect(193, 0), CRect(26, 296, 204, 309));
    EXPECT_EQ(*GetLayoutRect(176, 0), CRect(197, 148, 361, 184));
    EXPECT_EQ(*GetLayoutRect(66666, 0), CRect(480, 12, 789, 430));
    EXPECT_EQ(*GetLayoutRect(192, 0), DurationRect);
    EXPECT_EQ(*GetLayoutRect(199, 1), CRect(26, 326, 204, 430));
    EXPECT_EQ(*GetLayoutRect(165, 0), *GetLayoutRect(166, 0));
    EXPECT_EQ(*GetLayoutRect(122, 0), CRect(612, 37, 772, 116));
    EXPECT_EQ(*GetLayoutRect(265, 0), CRect(235, 198, 325, 216));
    EXPECT_TRUE(qvplatform::ShownBoxes().empty());
    // Registering again adds nothing and reports the duplicates.
    EXPECT_FALSE(RegisterWindowLayout());
}

// Needs no fixture, because the grid is computed and does not read the table. A column step is 164
// + 11 = 175 and a row step 36 + 5 = 41, so row 1 starts at 66 + 41 = 107.
TEST(LayoutGrid, ManaButtonsSitOnTheGrid) {
    EXPECT_EQ(LayoutGridOrigin(0, 0), CPoint(22, 66));
    EXPECT_EQ(LayoutGridOrigin(1, 2), CPoint(197, 148));
    EXPECT_EQ(LayoutGridRect(1, 1), CRect(197, 107, 361, 143));
    EXPECT_EQ(LayoutGridRect(0, 2), CRect(22, 148, 186, 184));
}

TEST_F(LayoutTest, MoveControlToLayout) {
    QDialog dialog;
    auto* label = new QLabel("Name", &dialog);
    label->setGeometry(1, 2, 3, 4);
    // Control 195 has a record for variant 0 but not for variant 1. The lookup and the move each
    // squawk, in that order, and the label keeps its geometry.
    EXPECT_FALSE(MoveControlToLayout(label, 195, 1));
    ASSERT_EQ(qvplatform::ShownBoxes().size(), 2u);
    EXPECT_EQ(Boxes()[0], "CantFindResId 1195.");
    EXPECT_EQ(Boxes()[1], "CantMoveRect 195 1 (QLabel).");
    EXPECT_EQ(label->geometry(), QRect(1, 2, 3, 4));

    EXPECT_TRUE(MoveControlToLayout(label, 193, 1));
    // QRect takes width and height, so the edges 26 and 115 appear here as a width of 89.
    EXPECT_EQ(label->geometry(), QRect(26, 296, 89, 13));
    EXPECT_EQ(qvplatform::ShownBoxes().size(), 2u);

    // A combo box's rectangle holds its dropped list: the box keeps its height.
    auto* box = new QComboBox(&dialog);
    EXPECT_TRUE(MoveControlToLayout(box, 193, 1));
    EXPECT_EQ(box->geometry(), QRect(26, 296, 89, box->sizeHint().height()));
}

// Pictures by name for the buttons: a filled square per name.
std::map<std::string, QImage>& Pictures() {
    static std::map<std::string, QImage> pictures;
    return pictures;
}
// An unknown name gives a null image, which stands for a picture that does not exist.
QImage FromPictures(const std::string& name) {
    auto it = Pictures().find(name);
    return it == Pictures().end() ? QImage() : it->second;
}
// The default size equals the rectangle of control 164, the button used for the state pictures.
QImage Filled(QColor colour, QSize size = {117, 48}) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// Adds named pictures and a dialog to the layout fixture. Buttons are children of the dialog,
// which deletes them after the test's own CBitmapButton objects have gone out of scope.
class BitmapButtonTest : public LayoutTest {
protected:
    void SetUp() override {
        LayoutTest::SetUp();
        previous = KZUI::SetNamedBitmapLoader(&FromPictures);
        // The focus picture, suffix F, is left out on purpose of the state test, which expects the
        // takeover to succeed without it.
        Pictures() = {{"MAGE_ENDTURNU", Filled(Qt::red)},
                      {"MAGE_ENDTURND", Filled(Qt::green)},
                      {"MAGE_ENDTURNX", Filled(Qt::blue)}};
        dialog.resize(800, 600);
    }
    void TearDown() override {
        // The previous loader goes back before the pictures are cleared, so the global hook does
        // not outlast this fixture.
        KZUI::SetNamedBitmapLoader(previous);
        Pictures().clear();
        LayoutTest::TearDown();
    }
    QPushButton* AddButton(int id, const QString& caption) {
        auto* b = new QPushButton(caption, &dialog);
        // A geometry unlike the layout rectangles shows whether a button was moved.
        b->setGeometry(5, 5, 30, 20);
        KZUI::SetControlId(b, id);
        return b;
    }
    KZUI::NamedBitmapLoader previous = nullptr;
    QDialog dialog;
};

QRgb CentreOf(QWidget* w) {
    QImage grab = w->grab().toImage();
    // The mask drops the alpha byte so the pixel compares directly with 0xRRGGBB. The centre is
    // sampled, away from anything drawn at the edge.
    return grab.pixel(grab.width() / 2, grab.height() / 2) & 0xFFFFFF;
}

TEST_F(BitmapButtonTest, PicturesByState) {
    QPushButton* b = AddButton(164, "MAGE_ENDTURN");
    int clicks = 0;
    QObject::connect(b, &QPushButton::clicked, [&] { ++clicks; });
    CBitmapButton button;
    ASSERT_TRUE(SubclassBitmapButton(button, 164, &dialog));
    EXPECT_TRUE(qvplatform::ShownBoxes().empty());
    EXPECT_EQ(button.GetWindow(), b);
    EXPECT_EQ(b->geometry(), QRect(682, 526, 117, 48));
    EXPECT_FALSE(button.HasPicture(CBitmapButton::kFocus));

    EXPECT_EQ(CentreOf(b), 0xFF0000u);
    // setDown changes the look without emitting clicked, so the count further down comes from the
    // mouse click alone.
    b->setDown(true);
    EXPECT_EQ(CentreOf(b), 0x00FF00u);
    b->setDown(false);
    b->setEnabled(false);
    EXPECT_EQ(CentreOf(b), 0x0000FFu);
    // A disabled button ignores the mouse, so it must be enabled before the click.
    b->setEnabled(true);
    // Still the dialog's own button: its click reaches the dialog's code.
    QTest::mouseClick(b, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);

    AutoLoadButton(button, 164, &dialog); // has a window: left alone
    EXPECT_EQ(button.GetWindow(), b);
}

TEST_F(BitmapButtonTest, FailuresSquawkWithIdClassAndCaption) {
    struct Case {
        int id;
        const char* caption;
        std::string key;
    };
    // A label cannot be taken over as a button, but its text can still be read through the dialog,
    // which is how the squawk gets a caption without a window.
    auto* plain = new QLabel("LABEL_TEXT", &dialog);
    KZUI::SetControlId(plain, 150);
    AddButton(145, "");
    QPushButton* missing = AddButton(147, "VY_HELP");
    for (const Case& c :
         {Case{145, "", "ButtonEmptyName"}, Case{150, "LABEL_TEXT", "ButtonNullHwnd"},
          Case{147, "VY_HELP", "ButtonCantLoad"}}) {
        qvplatform::ClearShownBoxes();
        // A fresh object for each case keeps an earlier takeover from influencing the next
        // failure.
        CBitmapButton button;
        EXPECT_FALSE(SubclassBitmapButton(button, c.id, &dialog)) << c.key;
        ASSERT_EQ(qvplatform::ShownBoxes().size(), 1u) << c.key;
        const std::string detail =
            " " + std::to_string(c.id) + " (QDialog '" + std::string(c.caption) + "').";
        EXPECT_EQ(Boxes()[0], c.key + detail);
    }
    // The failed takeover returned before the move, so the starting geometry is still there.
    EXPECT_EQ(missing->geometry(), QRect(5, 5, 30, 20));
    // Every picture there, but the button was taken over already.
    for (const char* suffix : {"U", "D", "F", "X"})
        Pictures()[std::string("MENU_HELP") + suffix] = Filled(Qt::white, {112, 22});
    AddButton(183, "MENU_HELP");
    CBitmapButton twice;
    ASSERT_TRUE(SubclassBitmapButton(twice, 183, &dialog));
    qvplatform::ClearShownBoxes();
    // The caption, window and pictures are all in order this time, so the last branch of the
    // diagnosis is reached.
    EXPECT_FALSE(SubclassBitmapButton(twice, 183, &dialog));
    EXPECT_EQ(Boxes(), std::vector<std::string>{"ButtonNoPrimary 183 (QDialog 'MENU_HELP')."});
    // The pictures load but the button has no place: the move's squawks.
    Pictures()["ZZ_NOWHEREU"] = Filled(Qt::white, {10, 10});
    // One picture, suffix U, is enough for the takeover. Id 999 has no record, so the failure
    // comes from the move, and the class named is the button's own and not the dialog's.
    AddButton(999, "ZZ_NOWHERE");
    qvplatform::ClearShownBoxes();
    CBitmapButton nowhere;
    EXPECT_FALSE(SubclassBitmapButton(nowhere, 999, &dialog));
    EXPECT_EQ(Boxes(), (std::vector<std::string>{"CantFindResId 999.",
                                                 "CantMoveRect 999 0 (QPushButton)."}));
}

} // namespace
