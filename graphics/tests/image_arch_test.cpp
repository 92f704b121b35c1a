/*
 * Takes an image archive through building from ids or files, storing to bytes, loading back, and
 * display in Qt list and tool bar widgets. Stored and LoadFrom run the same Serialize call in
 * opposite directions, so a test can alter the bytes in between and see what loading makes of
 * them. The layout the tests rely on is the image list first, then a 32-bit entry count, then a
 * 32-bit index and a length-prefixed name per entry. The last tests do the same through files and
 * through a set of archive slots.
 */
#include "graphics/image_arch.h"

#include <gtest/gtest.h>

#include <QListWidget>
#include <QToolBar>

#include "foundation/tests/test_log.h"
#include "graphics/tests/media_env.h"

namespace {

using KZUI::CImageArch;

QImage Solid(int w, int h, QRgb colour) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// An archive made without bytes stores and one made from bytes loads. Serialize serves both
// directions and so is not const, hence the cast.
std::vector<std::uint8_t> Stored(const CImageArch& arch) {
    XQ::CArchive ar;
    const_cast<CImageArch&>(arch).Serialize(ar);
    return ar.Buffer();
}

// Serialize adds what it reads to the entries already in arch, so pass a fresh archive to get just
// the stored ones.
void LoadFrom(CImageArch& arch, const std::vector<std::uint8_t>& bytes) {
    XQ::CArchive ar(bytes);
    arch.Serialize(ar);
}

// The bytes of the archive after the image list: N, then the entries.
std::vector<std::uint8_t> Tail(const std::vector<std::uint8_t>& bytes, std::size_t n) {
    return {bytes.end() - static_cast<std::ptrdiff_t>(n), bytes.end()};
}

TEST(ImageArch, RoundTripOfImagesAndNames) {
    CImageArch arch;
    arch.PrepareIds(3, 2, 0, {9, 3, 5});
    arch.ImageList().Replace(1, Solid(3, 2, qRgb(10, 20, 30)));
    const std::string n254(254, 'a'), n255(255, 'b');
    // PrepareIds sorted the ids to 3, 5, 9, so the 255-character name belongs to index 9 and ends
    // the stream. Lengths 254 and 255 lie on either side of the switch from a one-byte length to
    // the 0xFF escape.
    arch.Entries()[0].name = "";
    arch.Entries()[1].name = n254;
    arch.Entries()[2].name = n255;
    const auto bytes = Stored(arch);
    // The last entry: index 9, then 0xFF, a 16-bit 255 and the bytes; the one
    // before it a one-byte 254.
    const auto last = Tail(bytes, 4 + 3 + 255);
    EXPECT_EQ(last[0], 9);
    EXPECT_EQ(last[4], 0xFF);
    EXPECT_EQ(last[5], 0xFF);
    EXPECT_EQ(last[6], 0x00);
    // Going back over the last entry's 262 bytes and this entry's 4 + 1 + 254 = 259 lands on the
    // middle entry's index.
    const auto middle = Tail(bytes, 4 + 3 + 255 + 4 + 1 + 254);
    EXPECT_EQ(middle[0], 5);
    EXPECT_EQ(middle[4], 254);

    CImageArch back;
    LoadFrom(back, bytes);
    EXPECT_EQ(back.Entries(), arch.Entries());
    EXPECT_FALSE(back.IsSorted());
    ASSERT_EQ(back.ImageList().GetImageCount(), 3);
    EXPECT_EQ(back.ImageList().GetImageSize(), CSize(3, 2));
    EXPECT_EQ(back.ImageList().GetImage(1).pixel(2, 1), qRgb(10, 20, 30));
    EXPECT_EQ(back.ImageList().GetImage(0).pixel(0, 0), qRgb(0, 0, 0));
    // Loading again appends the entries.
    LoadFrom(back, bytes);
    EXPECT_EQ(back.Entries().size(), 6u);
}

TEST(ImageArch, WideNamesAndNoEntries) {
    CImageArch arch;
    arch.PrepareIds(2, 2, 0, {});
    auto bytes = Stored(arch);
    CImageArch empty;
    LoadFrom(empty, bytes);
    EXPECT_TRUE(empty.Entries().empty());
    EXPECT_EQ(empty.PositionOf(0), 0u);
    EXPECT_EQ(empty.PositionOf(42), 0u);

    // N = 2: a wide name "Zoë" and a wide name with a 16-bit length.
    bytes.resize(bytes.size() - 4);
    // Low byte first: put32(2) appends 02 00 00 00.
    auto put32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    auto put16 = [&](std::uint16_t v) {
        bytes.push_back(static_cast<std::uint8_t>(v));
        bytes.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    // Takes the place of the zero count cut off above.
    put32(2);
    put32(4);
    // 0xFF followed by 0xFFFE marks a wide name and is not a length. The length then starts afresh
    // in its one-byte form, counting 16-bit characters rather than bytes.
    bytes.push_back(0xFF);
    put16(0xFFFE);
    bytes.push_back(3);
    for (char16_t c : std::u16string(u"Zo\u00EB")) put16(c);
    put32(8);
    bytes.push_back(0xFF);
    put16(0xFFFE);
    // After the wide mark the length is escaped as for a narrow name: 300 does not fit in one
    // byte, so 0xFF comes before the 16-bit value.
    bytes.push_back(0xFF);
    put16(300);
    for (int i = 0; i < 300; ++i) put16(u'x');
    CImageArch wide;
    LoadFrom(wide, bytes);
    ASSERT_EQ(wide.Entries().size(), 2u);
    // Names are held one byte per character, so the 16-bit 0x00EB becomes the single byte 0xEB,
    // not a UTF-8 pair.
    EXPECT_EQ(wide.Entries()[0].name, "Zo\xEB");
    EXPECT_EQ(wide.Entries()[0].index, 4u);
    EXPECT_EQ(wide.Entries()[1].name, std::string(300, 'x'));
}

// The good stream ends in 14 bytes of entries: a 4-byte count, then twice a 4-byte index and a
// zero length byte. Cutting 14 bytes leaves the image list, to which a case can add its own count
// and entries.
TEST(ImageArch, DamagedStreamsRaiseArchiveErrors) {
    CImageArch arch;
    arch.PrepareIds(2, 2, 0, {1, 2});
    const auto good = Stored(arch);
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"empty", {}},
        {"garbage", std::vector<std::uint8_t>(64, 0x5A)},
        {"cut in the images", {good.begin(), good.begin() + 70}},
        {"cut in the entries", {good.begin(), good.end() - 3}},
        {"count beyond the data",
         [&] {
             auto b = good;
             b.resize(b.size() - 14);
             // A count of 2^31 - 1 with no entry behind it.
             b.insert(b.end(), {0xFF, 0xFF, 0xFF, 0x7F});
             return b;
         }()},
        {"64-bit length of 2^31",
         [&] {
             auto b = good;
             b.resize(b.size() - 14);
             // Count 1, index 7, then the escapes 0xFF, 0xFFFF and 0xFFFFFFFF, each leading to a
             // wider length. The last eight bytes hold 0x80000000, which is 2^31.
             b.insert(b.end(), {1,    0,    0,    0, 7, 0, 0,    0, 0xFF, 0xFF, 0xFF, 0xFF,
                                0xFF, 0xFF, 0xFF, 0, 0, 0, 0x80, 0, 0,    0,    0});
             return b;
         }()},
        {"huge image size",
         [&] {
             auto b = good;
             b[6] = 0xFF;
             b[7] = 0xFF;
             return b;
         }()},
    };
    for (const Case& c : cases) {
        CImageArch back;
        EXPECT_THROW(LoadFrom(back, c.bytes), XQ::CArchiveException) << c.what;
    }
    // A 64-bit length just below 2^31 is accepted (and then too long for
    // the data).
    auto b = good;
    b.resize(b.size() - 14);
    // The same escapes, but the eight-byte length holds 3, so the characters that follow complete
    // the name.
    b.insert(b.end(), {1,    0,    0, 0, 7, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                       0xFF, 0xFF, 3, 0, 0, 0, 0, 0, 0,    0,    'a',  'b',  'c'});
    CImageArch small;
    LoadFrom(small, b);
    ASSERT_EQ(small.Entries().size(), 1u);
    EXPECT_EQ(small.Entries()[0].name, "abc");
}

TEST(ImageArch, BuildersAndPositions) {
    CImageArch arch;
    EXPECT_EQ(arch.PrepareIds(16, 16, 0, {12, 3, 7}), 3);
    ASSERT_EQ(arch.Entries().size(), 3u);
    EXPECT_EQ(arch.Entries()[0], (CImageArch::SEntry{"", 3}));
    EXPECT_EQ(arch.Entries()[2], (CImageArch::SEntry{"", 12}));
    EXPECT_EQ(arch.ImageList().GetImageCount(), 3);
    EXPECT_TRUE(arch.IsSorted());
    // Static so that the lambda can reach it without a capture; the clear matters when the test is
    // repeated in one process.
    static std::vector<std::uint32_t> loaded;
    loaded.clear();
    EXPECT_EQ(arch.LoadEntries([](CImageList&, int, std::uint32_t id) { loaded.push_back(id); }),
              3);
    EXPECT_EQ(loaded, (std::vector<std::uint32_t>{3, 7, 12}));
    EXPECT_EQ(arch.Entries()[0].name, "003");
    EXPECT_EQ(arch.Entries()[1].name, "007");
    EXPECT_EQ(arch.Entries()[2].name, "012");
    arch.PrepareIds(1, 1, 0, {1234});
    // Names are set even without a loader. The padding to three digits is a minimum, so 1234 stays
    // whole.
    arch.LoadEntries(nullptr);
    EXPECT_EQ(arch.Entries()[0].name, "1234");

    arch.PrepareIds(1, 1, 0, {3, 5, 9});
    EXPECT_EQ(arch.PositionOf(5), 1u);
    EXPECT_EQ(arch.PositionOf(9), 2u);
    // An absent index gives 0, the same answer as for index 3 in first place. A caller must
    // compare the entry's own index to tell them apart.
    EXPECT_EQ(arch.PositionOf(4), 0u);
    EXPECT_EQ(arch.PositionOf(10), 0u);

    // The loader is set outside the archive, so the current one is kept here and put back at the
    // end.
    const ImageLoader saved = GetImageLoader();
    SetImageLoader(nullptr);
    EXPECT_EQ(arch.AddFile("a.bmp"), -2);
    EXPECT_EQ(arch.BuildFromFiles(4, 4, 0, {{"x\\a.bmp", 1}}), 0);
    InstallNullImageLoader();
    EXPECT_EQ(arch.AddFile("a.bmp"), -1);
    SetImageLoader([](const std::string& name) {
        return name.find("missing") != std::string::npos ? QImage() : Solid(4, 4, qRgb(1, 2, 3));
    });
    CImageArch built;
    // A name loses its directory, up to a slash, backslash or colon, and its last extension. The
    // missing file adds no entry, yet the image list still holds three images, and the next
    // AddFile answers 3.
    EXPECT_EQ(built.BuildFromFiles(
                  4, 4, 0, {{"pics\\one.bmp", 20}, {"missing.bmp", 30}, {"c:two.final.bmp", 10}}),
              2);
    ASSERT_EQ(built.Entries().size(), 2u);
    EXPECT_EQ(built.Entries()[0], (CImageArch::SEntry{"one", 20}));
    EXPECT_EQ(built.Entries()[1], (CImageArch::SEntry{"two.final", 10}));
    EXPECT_EQ(built.ImageList().GetImageCount(), 3);
    EXPECT_EQ(built.AddFile("/x/three.bmp"), 3);
    EXPECT_EQ(built.Entries().back(), (CImageArch::SEntry{"three", 3}));
    EXPECT_FALSE(built.IsSorted());
    built.EnsureSorted();
    EXPECT_EQ(built.Entries().front().name, "one");
    SetImageLoader(saved);
}

TEST(ImageArch, ListsIntoControls) {
    CImageArch arch;
    arch.PrepareIds(8, 8, 0, {1, 2});
    arch.ImageList().Replace(1, Solid(8, 8, qRgb(200, 0, 0)));
    // Item texts come from the entry names, which PrepareIds leaves empty, so the names must be
    // set before the view is filled.
    arch.LoadEntries(nullptr);
    QListWidget view;
    EXPECT_EQ(arch.FillListView(&view, 1), nullptr);
    ASSERT_EQ(view.count(), 2);
    EXPECT_EQ(view.item(1)->text(), "002");
    EXPECT_FALSE(view.item(1)->icon().isNull());
    EXPECT_EQ(arch.AttachToListView(&view, 1), &arch.ImageList());

    KZUI::CImageArk ark;
    EXPECT_EQ(FirstImageSize(ark.Handles()), CSize());
    *ark.Slot(2) = std::make_unique<CImageArch>();
    (*ark.Slot(2))->PrepareIds(12, 10, 0, {5});
    // A slot number out of range answers null, so check the pointer before using it.
    EXPECT_EQ(ark.Slot(3), nullptr);
    EXPECT_EQ(FirstImageSize(ark.Handles()), CSize(12, 10));
    QToolBar bar;
    bar.addAction("a");
    SizeToolbarToImages(ark.Handles(), &bar);
    EXPECT_EQ(bar.iconSize(), QSize(12, 10));
}

using ImageArchFiles = fx::MediaTest;

TEST_F(ImageArchFiles, DamagedFilesAnswerFalseAndTheCallerGoesOn) {
    CImageArch arch;
    arch.PrepareIds(2, 2, 0, {1});
    const auto good = Stored(arch);
    Write(kDirImages, "good.nia", good);
    // The one entry takes 5 bytes, so dropping 2 cuts into its index.
    Write(kDirImages, "short.nia", {good.begin(), good.end() - 2});
    Write(kDirImages, "junk.nia", std::vector<std::uint8_t>(40, 0x33));
    // Must exist before the opens below to see what they log.
    qvtest::LogCapture log;
    std::unique_ptr<CImageArch> slot;
    EXPECT_FALSE(OpenImageArch(kDirImages, "", "", 3, slot));
    EXPECT_EQ(slot, nullptr);
    EXPECT_TRUE(qvplatform::ShownBoxes().empty());
    for (const char* name : {"short", "junk"}) {
        std::unique_ptr<CImageArch> s;
        EXPECT_FALSE(OpenImageArch(kDirImages, "", name, 1, s)) << name;
        // A damaged file leaves an empty archive in the slot, while an absent one leaves it null.
        // Success therefore shows in the return value, not in the slot.
        ASSERT_NE(s, nullptr);
        EXPECT_TRUE(s->Entries().empty());
        EXPECT_TRUE(log.Has(std::string(name) + ".nia")) << name;
    }
    EXPECT_FALSE(OpenImageArch(kDirImages, "", "absent", 1, slot));
    EXPECT_EQ(slot, nullptr);
    // The two name parts are joined, giving good.nia.
    EXPECT_TRUE(OpenImageArch(kDirImages, "go", "od", 1, slot));
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->Entries().size(), 1u);

    KZUI::CImageArk ark;
    // Counts the files that loaded. A missing one does not stop those after it and leaves its own
    // slot null.
    EXPECT_EQ(ark.LoadAll(kDirImages, "", 1, "good", "absent", "good"), 2);
    EXPECT_EQ(ark.Get(1), nullptr);
    EXPECT_TRUE(ark.Load(kDirImages, "good", 1));
}

} // namespace
