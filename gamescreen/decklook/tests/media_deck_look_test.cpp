/*
 * Checks the media look against real files: small JPEGs of one flat colour written to a fresh
 * folder, then the pictures of a finished build. Each test points the bitmaps folder at its
 * source, installs the look and reads pixels back, either from the look itself or from a grab of
 * the house dialog. Folder table, picture cache and installed look are shared by the whole
 * process, so they are put back at the end.
 */
#include "gamescreen/decklook/media_deck_look.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "carddata/ui/house_select_dlg.h"
#include "foundation/folders.h"
#include "graphics/dib.h"
#include "graphics/jpeg_encode.h"
#include "graphics/media_caches.h"
#include "graphics/tables/font_table.h"
#include "platform/message_box.h"
#include "testsupport/ink_contrast.h"
#include "testsupport/test_dirs.h"

namespace {

namespace fs = std::filesystem;

// Writes a picture of one colour, given as a 16-bit pixel word. The fill runs over w * h words
// without a gap, so it takes rows to have no padding; the widths used here, 64, 8 and 120, all
// give rows of whole four-byte units.
void WriteJpeg(const fs::path& path, int w, int h, std::uint16_t word) {
    CDIB picture;
    ASSERT_TRUE(picture.Create(CSize(w, h), 16));
    auto* bits = reinterpret_cast<std::uint16_t*>(picture.GetBits());
    for (int i = 0; i < w * h; ++i) bits[i] = word;
    const auto bytes = EncodeJpeg(picture, 95);
    // An ofstream does not create folders, so the path's parents have to exist before it opens.
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

// Gives each test an empty bitmaps folder and the media look, with message boxes recorded instead
// of shown.
class MediaDeckLookTest : public ::testing::Test {
protected:
    void SetUp() override {
        qvplatform::SetHeadlessMode(1);
        qvplatform::ClearShownBoxes();
        bitmaps = qvtest::FreshDir("bitmaps");
        SetDirRoot(kDirBitmaps, bitmaps.string());
        KZ::InitMediaLibrary();
        // SetDeckLook hands back the look it replaces; it is kept here so that TearDown can
        // reinstall it.
        previous = qvdeckui::SetDeckLook(nullptr);
        InstallMediaDeckLook();
    }
    void TearDown() override {
        qvdeckui::SetDeckLook(previous);
        // Both tests of this fixture write SelectHouseDlg.jpg, once as 64 by 48 in blue and once
        // as 120 by 90 in green. A picture left in the cache could answer for the other test's
        // file.
        KZ::InterfacePictureCache().Clear();
        ResetFolderTable();
        qvplatform::ClearShownBoxes();
        qvplatform::SetHeadlessMode(-1);
    }
    fs::path bitmaps;
    qvdeckui::IDeckLook* previous = nullptr;
};

TEST_F(MediaDeckLookTest, ColoursFontsAndPicturesFromTheMedia) {
    qvdeckui::IDeckLook& look = qvdeckui::DeckLook();
    EXPECT_EQ(look.Colour(106), QColor(250, 250, 210));
    EXPECT_EQ(look.Colour(137), QColor(255, 255, 255));
    EXPECT_EQ(look.Font(1).pixelSize(), 15);
    EXPECT_EQ(look.Font(4).weight(), QFont::Bold);

    // Blue in 5-5-5 words: (0, 0, 31).
    WriteJpeg(bitmaps / "deck/house/SelectHouseDlg.jpg", 64, 48, 0x001F);
    // 0x7C00 is full red in 5-5-5 words: (31, 0, 0).
    WriteJpeg(bitmaps / "intrface/house/nation-portrait-Dwarf.jpg", 8, 8, 0x7C00);
    const QImage background = look.DeckImage("house\\SelectHouseDlg", "jpg");
    ASSERT_FALSE(background.isNull());
    EXPECT_EQ(background.size(), QSize(64, 48));
    // JPEG is lossy, so the colour is held to limits and not to exact values.
    const QColor centre = background.pixelColor(32, 24);
    EXPECT_LT(centre.red(), 30);
    EXPECT_GT(centre.blue(), 200);
    EXPECT_FALSE(look.InterfaceImage("house\\nation-portrait-Dwarf", "jpg").isNull());
    // A missing house picture stays empty without a box.
    EXPECT_TRUE(look.InterfaceImage("house\\house-assign-Nowhere", "jpg").isNull());
    EXPECT_TRUE(qvplatform::ShownBoxes().empty());
}

TEST_F(MediaDeckLookTest, TheHouseDialogShowsItsBackground) {
    // 0x03E0 is full green: 31 shifted up by five bits.
    WriteJpeg(bitmaps / "deck/house/SelectHouseDlg.jpg", 120, 90, 0x03E0);
    qvdeckui::CDeckSelectHouseDlg dialog(1, "Stone", nullptr);
    // The dialog takes its size from the background, so a picture that was not found would show
    // here first.
    EXPECT_EQ(dialog.size(), QSize(120, 90));
    const QImage shown = dialog.grab().toImage();
    const QColor corner = shown.pixelColor(2, 2);
    EXPECT_GT(corner.green(), 200);
    EXPECT_LT(corner.red(), 30);
}

// The house chooser on the media the build made: every text it shows
// stands out from its ground, and the pictures fit their places (the
// portrait is not cut and leaves the description its room).
TEST(HouseChooserOnTheMedia, ItsTextsReadAndItsPicturesFitTheirPlaces) {
    // This test stands outside the fixture because it reads the built bitmaps folder, so it does
    // the same set-up and restoring by hand.
    qvplatform::SetHeadlessMode(1);
    const char* home = std::getenv("QV_BUILD_HOME");
    // Without QV_BUILD_HOME the path is bin/bitmaps relative to the working directory.
    SetDirRoot(kDirBitmaps, (fs::path(home ? home : "") / "bin" / "bitmaps").string());
    KZ::InitMediaLibrary();
    qvdeckui::IDeckLook* previous = qvdeckui::SetDeckLook(nullptr);
    InstallMediaDeckLook();
    // The house areas hold pictures of their own, so they are reset before the dialog is made and
    // again after it is gone.
    qvdeckui::ResetHouseAreas();
    {
        using Dlg = qvdeckui::CDeckSelectHouseDlg;
        Dlg dialog(8, "Night Road", nullptr);
        ASSERT_EQ(dialog.size(), QSize(800, 600)) << "the background was found";
        for (int h = 1; h <= 12; ++h) {
            const qvdeckui::SHouseArea& area = qvdeckui::HouseAreas()[h];
            EXPECT_EQ(area.portrait.size(), QSize(94, 130)) << h;
            EXPECT_EQ(area.assignment.size(), QSize(area.rect.Width(), area.rect.Height())) << h;
        }
        const QImage shot = dialog.grab().toImage();
        shot.save("house-chooser.png");
        auto place = [](const CRect& r) { return QRect(r.left, r.top, r.Width(), r.Height()); };
        // The strip leaves out the area's last row: with a bottom of 200 it covers rows 177 to
        // 198.
        auto nameStrip = [&](int house) {
            const CRect r = qvdeckui::HouseAreas()[house].rect;
            return QRect(r.left, r.bottom - 23, r.Width(), 22);
        };
        const QColor light(255, 244, 214);
        // Each row pairs a text's place with the ink it is expected in. The dialog was opened on
        // house 8, so that name has the chosen colour, and house 3 stands for the others.
        const struct {
            const char* what;
            QRect area;
            QColor ink;
        } texts[] = {
            {"description", place(Dlg::kDescriptionPlace), qvdeckui::DeckLook().Colour(106)},
            {"chosen house's name", nameStrip(8), QColor(255, 228, 140)},
            {"other house's name", nameStrip(3), QColor(236, 226, 200)},
            {"OK", place(Dlg::kOkArea), light},
            {"Cancel", place(Dlg::kCancelArea), light},
            {"how to choose", QRect(40, 36, 720, 22), light},
            {"name box's label", QRect(586, 466, 171, 20), light},
            {"name box", place(Dlg::kNameBoxPlace).adjusted(3, 3, -3, -3),
             dialog.NameBox()->palette().color(QPalette::Text)},
        };
        for (const auto& t : texts) {
            const qvtest::SInkReading r = qvtest::ReadInk(shot, t.area, t.ink);
            // The pixel count comes first because a contrast reading means little where hardly any
            // ink was found.
            EXPECT_GE(r.inkPixels, 12) << t.what;
            EXPECT_GE(r.contrast, 4.5) << t.what;
        }
    }
    qvdeckui::ResetHouseAreas();
    qvdeckui::SetDeckLook(previous);
    KZ::InterfacePictureCache().Clear();
    ResetFolderTable();
    qvplatform::SetHeadlessMode(-1);
}

} // namespace
