#include "graphics/media_caches.h"

#include <gtest/gtest.h>

#include "foundation/tests/test_log.h"
#include "graphics/tests/dib_fixtures.h"
#include "graphics/tests/media_env.h"

namespace {

std::vector<std::uint8_t> SmallBmp() {
    fx::SBmp b;
    b.width = 2;
    b.height = 2;
    b.bitCount = 24;
    b.rows = {1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12, 0, 0};
    return fx::BmpBytes(b);
}

std::vector<std::uint8_t> SpriteFile(std::vector<std::uint8_t> rows, int w = 2, int h = 1) {
    fx::SBmp b;
    b.width = w;
    b.height = h;
    b.bitCount = 8;
    b.compression = 5;
    for (std::uint32_t i = 0; i < 32; ++i) b.table.push_back(8 * i);
    b.clrUsed = 32;
    b.rows = std::move(rows);
    return fx::BmpBytes(b);
}

// An archive file of one 4 x 4 image with one entry.
std::vector<std::uint8_t> ArchiveFile(const std::string& entry) {
    KZUI::CImageArch arch;
    arch.PrepareIds(4, 4, 0, {7});
    arch.Entries()[0].name = entry;
    XQ::CArchive ar;
    arch.Serialize(ar);
    return ar.Buffer();
}

using MediaCaches = fx::MediaTest;

TEST_F(MediaCaches, OneObjectPerNameAndOneRead) {
    Write(kDirBitmaps, "pic.bmp", SmallBmp());
    CDIB* first = GetImage("pic.bmp", 3);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(GetImage("pic.bmp", 3), first);
    EXPECT_EQ(KZ::InterfacePictureCache().FilesRead(), 1);
    EXPECT_EQ(first->GetWidth(), 2);

    // A slot already filled reads nothing; an empty one gets its own copy.
    std::unique_ptr<CDIB> slot = std::make_unique<CDIB>();
    CDIB* mine = slot.get();
    EXPECT_EQ(GetImageInto("pic.bmp", 3, slot), mine);
    EXPECT_EQ(KZ::InterfacePictureCache().FilesRead(), 1);
    std::unique_ptr<CDIB> empty;
    CDIB* own = GetImageInto("pic.bmp", 3, empty);
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, first);
    EXPECT_EQ(KZ::InterfacePictureCache().FilesRead(), 2);
    EXPECT_TRUE(qvplatform::ShownBoxes().empty());
}

TEST_F(MediaCaches, ReportModesOfAMissingFile) {
    EXPECT_EQ(GetImage("none.bmp", 1), nullptr);
    EXPECT_EQ(GetImage("none.bmp", 1), nullptr);
    EXPECT_TRUE(qvplatform::ShownBoxes().empty());
    // A picture asked for again and again (at every paint) shows its box
    // once; the later misses are logged, until the cache is cleared.
    {
        qvtest::LogCapture log(2);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(GetImage("none.bmp", 3), nullptr);
        EXPECT_EQ(Boxes(), (std::vector<std::string>{"CantFindImage none.bmp!"}));
        EXPECT_TRUE(log.Has("CantFindImage none.bmp!")) << log.Text();
    }
    KZ::InterfacePictureCache().Clear();
    EXPECT_EQ(GetImage("none.bmp", 3), nullptr);
    EXPECT_EQ(Boxes(),
              (std::vector<std::string>{"CantFindImage none.bmp!", "CantFindImage none.bmp!"}));
    // A file that is there but is no picture.
    Write(kDirBitmaps, "junk.bmp", {'n', 'o', 'p', 'e'});
    qvplatform::ClearShownBoxes();
    EXPECT_EQ(GetImage("junk.bmp", 1), nullptr);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].rfind("CantLoadImage ", 0), 0u) << Boxes()[0];
    // Once the file appears, the next request loads it.
    Write(kDirBitmaps, "none.bmp", SmallBmp());
    EXPECT_NE(GetImage("none.bmp", 1), nullptr);
}

TEST_F(MediaCaches, ArchivesByNameOnly) {
    Write(kDirImages, "people.nia", ArchiveFile("alice"));
    Write(kDirImages, "other.nia", ArchiveFile("bob"));
    EXPECT_EQ(PeekImageArchive("people"), nullptr);
    KZUI::CImageArk* ark = GetImageArchive("people", 1);
    ASSERT_NE(ark, nullptr);
    EXPECT_EQ(PeekImageArchive("people"), ark);
    EXPECT_EQ(GetImageArchive("people", 1), ark);
    // Other archive names do not change the key: the first object answers.
    EXPECT_EQ(GetImageArchive("people", 1, "other", "", ""), ark);
    ASSERT_NE(ark->Get(0), nullptr);
    EXPECT_EQ(ark->Get(0)->Entries()[0].name, "alice");
    EXPECT_EQ(ark->Get(1), nullptr);
    // Three names: counted as loaded when one of them is there.
    Write(kDirImages, "set_n.nia", ArchiveFile("alice"));
    Write(kDirImages, "set_x.nia", ArchiveFile("bob"));
    KZUI::CImageArk* set = GetImageArchive("set", 1, "_n", "_s", "_x");
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->Get(0)->Entries()[0].name, "alice");
    EXPECT_EQ(set->Get(1), nullptr);
    EXPECT_EQ(set->Get(2)->Entries()[0].name, "bob");
    EXPECT_EQ(GetImageArchive("missing", 1), nullptr);
    EXPECT_EQ(GetImageLoader(), &NullImageLoader);
}

TEST_F(MediaCaches, SpritesAreDecodedTo16Bits) {
    Write(kDirBitmaps, "orc.bm_", SpriteFile({0x02, 0, 1}));
    CDIB* sprite = GetSprite("orc.bm_", 1);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->GetBitCount(), 16);
    EXPECT_TRUE(sprite->HasPlainRows());
    EXPECT_EQ(GetSprite("orc.bm_", 1), sprite);
    // The picture cache keeps the file as stored.
    CDIB* stored = KZ::SpritePictureCache().Get("orc.bm_", 1);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->GetBitCount(), 8);
    EXPECT_FALSE(stored->HasPlainRows());
    // The game's sprite folder.
    std::filesystem::create_directories(Dir(kDirSprites));
    SetSpriteFolder(kDirSprites);
    Write(kDirSprites, "elf.bm_", SpriteFile({0x02, 0, 1}));
    EXPECT_NE(GetSprite("elf.bm_", 1), nullptr);
}

TEST_F(MediaCaches, DamagedSpriteIsNeverCached) {
    qvtest::LogCapture log;
    Write(kDirBitmaps, "bad.bm_", SpriteFile({0x04, 1, 2}, 4, 2));
    EXPECT_EQ(GetSprite("bad.bm_", 1), nullptr);
    EXPECT_TRUE(log.Has("CantUncompressSprite bad.bm_!"));
    EXPECT_EQ(KZ::SpriteCache().Peek("bad.bm_"), nullptr);
    // Mended on disk: the next request decodes it.
    KZ::SpritePictureCache().Clear();
    Write(kDirBitmaps, "bad.bm_", SpriteFile({0x02, 0, 1}));
    CDIB* mended = GetSprite("bad.bm_", 1);
    ASSERT_NE(mended, nullptr);
    EXPECT_EQ(mended->GetBitCount(), 16);
    // A missing sprite logs the same line, with no box.
    EXPECT_EQ(GetSprite("gone.bm_", 1), nullptr);
    EXPECT_TRUE(log.Has("CantUncompressSprite gone.bm_!"));
    EXPECT_TRUE(qvplatform::ShownBoxes().empty());
}

TEST_F(MediaCaches, ButtonPicturesComeFromTheButtonsFolder) {
    std::filesystem::create_directories(Dir(kDirBitmaps) / "buttons");
    Write(kDirBitmaps, "buttons/VY_SENDU.bmp", SmallBmp());
    QImage up = LoadButtonBitmap("VY_SENDU");
    ASSERT_FALSE(up.isNull());
    EXPECT_EQ(up.size(), QSize(2, 2));
    EXPECT_TRUE(LoadButtonBitmap("VY_SENDD").isNull());
}

} // namespace
