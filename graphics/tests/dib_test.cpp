/*
 * Checks the bitmap class and its header helpers: row sizes and colour tables, loading, copying,
 * changing depth, blitting and files. Loading tests build a BMP in memory from chosen fields, some
 * of them wrong, load it and inspect the resulting header, table and pixels. Other tests create
 * blanks, change them and read pixels back; after a refused depth change they check that the old
 * bitmap is intact. The running byte total and the block limit are shared between bitmaps, so the
 * tests that touch them compare with a saved value or put it back.
 */
#include "graphics/dib.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "foundation/settings.h"
#include "graphics/dib_file.h"
#include "graphics/dib_header.h"
#include "graphics/named_picture.h"
#include "graphics/tests/dib_fixtures.h"
#include "testsupport/test_dirs.h"

namespace {

TEST(DibLayout, RowStridesAndImageSizes) {
    // A row is rounded up to a multiple of 4 bytes: 9 pixels of 24 bits take 27 and become 28. The
    // depths below 8 bits get 0.
    struct Case {
        int width, bits;
        std::int64_t stride;
    } cases[] = {{10, 16, 20}, {9, 16, 20}, {9, 24, 28}, {5, 8, 8},
                 {3, 32, 12},  {1, 24, 4},  {4, 4, 0},   {4, 1, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(DibRowBytes(c.width, c.bits), c.stride) << c.width << " at " << c.bits;
    EXPECT_EQ(DibImageSize(9, 7, 24), 28 * 7);
    // A negative height marks a top-down picture, so the size is taken from its absolute value.
    EXPECT_EQ(DibImageSize(9, -7, 24), DibImageSize(9, 7, 24));
}

TEST(DibLayout, ColourCountFillsTheDefault) {
    SDibHeader h{};
    h.biBitCount = 8;
    // Asking for the count also writes it: a 0 in the header is replaced by the default for the
    // depth, which the next line reads back.
    EXPECT_EQ(DibColourCount(h), 256u);
    EXPECT_EQ(h.biClrUsed, 256u);
    h.biClrUsed = 12;
    EXPECT_EQ(DibColourCount(h), 12u);
    // With this compression the table counts as empty, though biClrUsed still says 12.
    h.biCompression = 6;
    EXPECT_EQ(DibColourCount(h), 0u);
    SDibHeader t{};
    t.biBitCount = 24;
    EXPECT_EQ(DibColourCount(t), 0u);
    t.biBitCount = 4;
    EXPECT_EQ(DefaultColourCount(t), 16u);
    EXPECT_EQ(ColourTableBytes(t), 64u);
}

TEST(DibLayout, WideningRule) {
    struct Case {
        int bits, width, height;
        std::uint32_t clrUsed, compression;
        bool widen;
    } cases[] = {
        {8, 10, 10, 256, 0, true},  // extra (3 * 10 - 2) * 10 = 280 < 1024
        {8, 32, 32, 256, 0, false}, // extra 96 * 32 = 3072
        {4, 4, 4, 16, 0, true},     // extra (7 * 4 - 4) * 4 = 96 < 128
        {8, 10, 10, 256, 5, false}, // compressed rows are never widened
        {24, 2, 2, 0, 0, false},    // only indexed pictures
        {8, 32, -32, 256, 0, true}, // top-down: negative extra
    };
    // Extra is what 32-bit rows cost over the stored ones. At 8 bits a row of 10 pixels takes 12
    // bytes with padding against 40, so 28 * 10 = 280.
    for (const Case& c : cases) {
        SDibHeader h{};
        h.biBitCount = static_cast<std::uint16_t>(c.bits);
        h.biWidth = c.width;
        h.biHeight = c.height;
        h.biClrUsed = c.clrUsed;
        h.biCompression = c.compression;
        EXPECT_EQ(ShouldWidenTo32(h), c.widen) << c.bits << " bits " << c.width << "x" << c.height;
    }
}

fx::SBmp Indexed(int w, int h, std::uint32_t clrUsed, std::vector<std::uint32_t> table) {
    fx::SBmp b;
    b.width = w;
    b.height = h;
    b.bitCount = 8;
    b.clrUsed = clrUsed;
    b.table = std::move(table);
    // Padded rows, all zero: every pixel picks table entry 0 until a test changes a byte.
    b.rows.assign(DibImageSize(w, h, 8), 0);
    return b;
}

TEST(DibLoad, SmallIndexedPicturesBecome32BitLargeOnesStay) {
    auto small =
        fx::Load(fx::BmpBytes(Indexed(10, 10, 0, std::vector<std::uint32_t>(256, 0x404040))));
    ASSERT_TRUE(small);
    EXPECT_EQ(small->GetBitCount(), 32);
    EXPECT_EQ(small->GetPixelColour(CPoint(3, 3)), 0x404040u);

    auto large =
        fx::Load(fx::BmpBytes(Indexed(32, 32, 0, std::vector<std::uint32_t>(256, 0x404040))));
    ASSERT_TRUE(large);
    EXPECT_EQ(large->GetBitCount(), 8);
    // The file said 0 colours; the loader filled in 256.
    EXPECT_EQ(large->GetUsedColours(), 256u);
}

TEST(DibLoad, NearBlackTableEntriesAreLifted) {
    // Entry 0 (7, 7, 7) is lifted to (9, 0, 0); entry 1 (8, 0, 0) stays.
    fx::SBmp b = Indexed(32, 32, 2, {0x00070707, 0x00000008});
    auto dib = fx::Load(fx::BmpBytes(b));
    ASSERT_TRUE(dib);
    // At 32 x 32 the picture stays indexed; a smaller one could be widened and leave no table to
    // look at.
    ASSERT_EQ(dib->GetBitCount(), 8);
    const std::uint8_t* t = dib->GetColourTable();
    EXPECT_EQ(std::vector<int>(t, t + 8), (std::vector<int>{9, 0, 0, 0, 8, 0, 0, 0}));
}

TEST(DibLoad, BitsAreFoundAfterTheTableWhateverTheOffsetFieldSays) {
    fx::SBmp b;
    b.width = 2;
    b.height = 1;
    b.bitCount = 24;
    b.offBits = 0; // wrong on purpose
    // Two pixels take 6 bytes and two more pad the row. Bytes are stored blue, green, red, so 0x33
    // is the red that comes back in the low byte of 0x112233.
    b.rows = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0, 0};
    auto dib = fx::Load(fx::BmpBytes(b));
    ASSERT_TRUE(dib);
    EXPECT_EQ(dib->GetPixelColour(CPoint(0, 0)), 0x112233u); // red in the low byte
    EXPECT_EQ(dib->GetPixelColour(CPoint(1, 0)), 0x445566u);
}

TEST(DibLoad, WrongImageSizeFieldIsMended) {
    fx::SBmp b;
    b.width = 3;
    b.height = 2;
    b.bitCount = 24;
    b.sizeImage = 1000000; // larger than the file holds
    b.rows.assign(DibImageSize(3, 2, 24), 0x7F);
    auto dib = fx::Load(fx::BmpBytes(b));
    ASSERT_TRUE(dib);
    // The true size: 9 bytes padded to 12, times 2 rows. A copy that went by the field's 1000000
    // would read far past the pixels.
    EXPECT_EQ(dib->GetHeader()->biSizeImage, 24u);
    CDIB copy;
    EXPECT_TRUE(copy.CopyFrom(dib.get(), CSize(), 0));
    EXPECT_EQ(fx::Get(copy, 2, 1), 0x7F7F7Fu);
}

TEST(DibTraceLines, AttachAndFreeAreTracedWithTheRunningTotal) {
    fx::SLogCapture log(6);
    WriteRegistryFlag("Debug", "_LogDIB", kFlagOnce); // "once" is not "on"
    // The setting takes effect when it is loaded, not when it is written, so each write here is
    // followed by a load.
    LoadDibTraceFlag();
    EXPECT_FALSE(DibTrace());
    WriteRegistryFlag("Debug", "_LogDIB", kFlagOn);
    LoadDibTraceFlag();
    ASSERT_TRUE(DibTrace());
    fx::SBmp b;
    b.width = 32;
    b.height = 32;
    b.bitCount = 24;
    b.rows.assign(3072, 0);
    const std::vector<std::uint8_t> bytes = fx::BmpBytes(b);
    // 14 + 40 bytes of headers and 32 rows of 96.
    ASSERT_EQ(bytes.size(), 3126u);
    const std::uint32_t before = DibByteTotal();
    {
        // The block ends the bitmap's life while tracing is still on, so its release is logged
        // before the log is read.
        CDIB dib;
        ASSERT_TRUE(dib.LoadFromMemory(bytes.data(), bytes.size()));
        EXPECT_EQ(DibByteTotal(), before + 3126);
        // A count of 0 is traced and changes nothing.
        dib.Attach(DibBlock(), nullptr, nullptr, 0);
        EXPECT_EQ(dib.GetWidth(), 32);
    }
    SetDibTrace(false);
    EXPECT_EQ(DibByteTotal(), before);
    std::vector<std::string> lines;
    std::istringstream in(log.Text());
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    // Lines that hold `what` and end in `tail`.
    auto count = [&](const std::string& what, const std::string& tail) {
        int n = 0;
        for (const std::string& l : lines)
            if (l.find(what) != std::string::npos && l.size() >= tail.size() &&
                l.compare(l.size() - tail.size(), tail.size(), tail) == 0)
                ++n;
        return n;
    };
    const std::string total = std::to_string(before + 3126);
    // Totals are right-aligned in 8 columns and byte counts in 7.
    const std::string field = std::string(8 - total.size(), ' ') + total;
    EXPECT_EQ(count(": +D(0x", "):   3126 = " + field + "."), 1);
    // Leaves out the 0x, since a null address need not be printed with one.
    EXPECT_EQ(count(": +D(", "):      0 = " + field + "."), 1);
    EXPECT_EQ(
        count(": ~D(0x", "):   3126 = " + std::string(8 - std::to_string(before).size(), ' ') +
                             std::to_string(before) + "."),
        1);
}

TEST(DibCopy, CopyPackedCopiesBytesAsTheyLie) {
    auto source = fx::Make(2, 2, 16);
    const std::uint8_t pattern[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    std::memcpy(source->GetBits(), pattern, 8);

    CDIB larger;
    // A depth of 0 keeps the source's. Bytes are not rearranged by row: the source's two 4-byte
    // rows both land in the first 8-byte row of the copy, and the rest is zero.
    ASSERT_TRUE(larger.CopyPacked(source->GetHeader(), CSize(4, 4), 0));
    EXPECT_EQ(larger.GetSize(), CSize(4, 4));
    EXPECT_EQ(larger.GetHeader()->biSizeImage, 32u);
    std::vector<std::uint8_t> expected(32, 0);
    std::copy(pattern, pattern + 8, expected.begin());
    EXPECT_EQ(std::vector<std::uint8_t>(larger.GetBits(), larger.GetBits() + 32), expected);

    CDIB smaller;
    ASSERT_TRUE(smaller.CopyPacked(source->GetHeader(), CSize(1, 1), 0));
    EXPECT_EQ(smaller.GetHeader()->biSizeImage, 4u);
    EXPECT_EQ(std::vector<std::uint8_t>(smaller.GetBits(), smaller.GetBits() + 4),
              (std::vector<std::uint8_t>{1, 2, 3, 4}));
}

TEST(DibCopy, ShortColourTableIsCopiedWithoutReadingPastTheSource) {
    // Two table entries only: the copy must take exactly the source's table.
    fx::SBmp b = Indexed(32, 32, 2, {0x00102030, 0x00405060});
    // The bottom row is stored first, so byte 5 is pixel (5, 31). Entry 1 holds 60 50 40 as blue,
    // green, red, which reads back as 0x605040.
    b.rows[5] = 1;
    auto dib = fx::Load(fx::BmpBytes(b));
    ASSERT_TRUE(dib);
    CDIB copy;
    ASSERT_TRUE(copy.CopyFrom(dib.get(), CSize(), 0));
    EXPECT_EQ(copy.GetUsedColours(), 2u);
    EXPECT_EQ(copy.GetPixelColour(CPoint(5, 31)), 0x605040u);
    EXPECT_EQ(copy.GetPixelColour(CPoint(4, 31)), 0x302010u);
    CDIB deep;
    ASSERT_TRUE(deep.CopyFrom(dib.get(), CSize(), 24));
    EXPECT_EQ(deep.GetPixelColour(CPoint(5, 31)), 0x605040u);
}

// A blank smaller than a whole table: its bits follow the table it was
// given, and a copy of it (made in such a blank) keeps that table.
TEST(DibCopy, ABlankWithAShortTableKeepsItThroughACopy) {
    CDIB blank;
    // The last argument is the table size in bytes, 8 for two entries; a second value of 0 in the
    // result means failure.
    ASSERT_NE(blank.CreateBlank(CSize(2, 1), 8, 8).second, 0u);
    EXPECT_EQ(blank.GetUsedColours(), 2u);
    EXPECT_EQ(blank.GetBits(), blank.GetColourTable() + 8);
    const std::uint32_t table[2] = {0x00102030, 0x00405060};
    std::memcpy(blank.GetColourTable(), table, 8);
    blank.GetBits()[1] = 1;
    CDIB copy;
    // The copy gets a header pointer alone and has to find the pixels from the entry count; a
    // count of 256 would put them 1024 bytes on rather than 8.
    ASSERT_TRUE(copy.CopyPacked(blank.GetHeader(), CSize(), 0));
    EXPECT_EQ(copy.GetUsedColours(), 2u);
    EXPECT_EQ(copy.GetPixelColour(CPoint(1, 0)), 0x605040u);
    EXPECT_EQ(copy.GetPixelColour(CPoint(0, 0)), 0x302010u);

    CDIB full;
    ASSERT_NE(full.CreateBlank(CSize(2, 1), 8, 1024).second, 0u);
    EXPECT_EQ(full.GetBits(), full.GetColourTable() + 1024);
    // A paletted blank needs a table.
    CDIB none;
    EXPECT_EQ(none.CreateBlank(CSize(2, 1), 8, 0).second, 0u);
}

TEST(DibDepth, SetBitCountKeepsOrReplacesTheBitmap) {
    auto dib = fx::Make(3, 2, 24);
    fx::Set(*dib, 1, 0, 0x0000FF);
    // Kept to show that asking for the present depth does not allocate anew.
    const std::uint8_t* before = dib->GetBits();
    EXPECT_TRUE(dib->SetBitCount(24));
    EXPECT_EQ(dib->GetBits(), before);

    EXPECT_TRUE(dib->SetBitCount(16));
    EXPECT_EQ(dib->GetBitCount(), 16);
    // Blue 255 of 8 bits becomes 31 of 5 bits.
    EXPECT_EQ(fx::Get(*dib, 1, 0), 0x001Fu);
    // 8 bits would need a colour table: refused, the bitmap stays.
    EXPECT_FALSE(dib->SetBitCount(8));
    EXPECT_EQ(dib->GetBitCount(), 16);
    EXPECT_EQ(fx::Get(*dib, 1, 0), 0x001Fu);
}

TEST(DibDepth, CreateRefusesDepthsWithoutColourTable) {
    for (int bits : {1, 4, 8, 12, 0}) EXPECT_FALSE(CDIB().Create(CSize(4, 4), bits)) << bits;
    for (int bits : {16, 24, 32}) {
        CDIB dib;
        ASSERT_TRUE(dib.Create(CSize(5, 3), bits)) << bits;
        EXPECT_EQ(dib.GetHeader()->biSizeImage, DibImageSize(5, 3, bits));
        EXPECT_EQ(dib.GetHeader()->biXPelsPerMeter, 2834);
    }
}

TEST(DibDepth, ShortMemoryFailsAndKeepsTheOldBitmap) {
    auto dib = fx::Make(100, 100, 16);
    fx::Set(*dib, 0, 0, 0x1234);
    const std::size_t saved = DibBlockLimit();
    // Lowered only after the 20000-byte bitmap exists. Checks up to the restore must not be
    // ASSERT, which would leave the test with the limit still in force for later ones.
    SetDibBlockLimit(1000);
    EXPECT_FALSE(CDIB().Create(CSize(100, 100), 16));
    // The new bitmap has to be complete before the old one is given up; otherwise this failure
    // would lose the picture.
    EXPECT_FALSE(dib->SetBitCount(32));
    CDIB copy;
    EXPECT_FALSE(copy.CopyFrom(dib.get(), CSize(), 0));
    SetDibBlockLimit(saved);
    EXPECT_EQ(dib->GetBitCount(), 16);
    EXPECT_EQ(fx::Get(*dib, 0, 0), 0x1234u);
}

TEST(DibBlit, ArgumentsAndClips) {
    // Onto an 8-bit target: the target becomes 16-bit first.
    auto source = fx::Make(2, 2, 24);
    fx::Fill(*source, 0x0000FF);
    auto paletted = fx::Make8(4, 4, {0x00000000});
    EXPECT_TRUE(source->Blit(paletted.get(), CPoint(), CPoint(), CSize(), kBlitCopy));
    EXPECT_EQ(paletted->GetBitCount(), 16);
    EXPECT_EQ(fx::Get(*paletted, 1, 1), 0x001Fu);

    // A size with one zero component fails and writes nothing.
    auto target = fx::Make(4, 4, 24);
    // An entirely empty size means the whole source, but a single zero does not.
    EXPECT_FALSE(source->Blit(target.get(), CPoint(), CPoint(), CSize(0, 2), kBlitCopy));
    EXPECT_EQ(fx::Get(*target, 0, 0), 0u);
    EXPECT_FALSE(source->Blit(nullptr, CPoint(), CPoint(), CSize(), kBlitCopy));
    EXPECT_FALSE(CDIB().Blit(target.get(), CPoint(), CPoint(), CSize(), kBlitCopy));
    // A mode the dispatcher does not know: false, nothing written.
    EXPECT_FALSE(source->Blit(target.get(), CPoint(), CPoint(), CSize(), 0x0C000000));
    EXPECT_EQ(fx::Get(*target, 0, 0), 0u);

    // Target point (12, 0) on a 10-pixel-wide target draws from x = 2.
    auto wide = fx::Make(10, 1, 24);
    auto dot = fx::Make(1, 1, 24);
    fx::Fill(*dot, 0xABCDEF);
    EXPECT_TRUE(dot->Blit(wide.get(), CPoint(12, 0), CPoint(), CSize(), kBlitCopy));
    EXPECT_EQ(fx::Get(*wide, 2, 0), 0xABCDEFu);
    EXPECT_EQ(fx::Get(*wide, 1, 0), 0u);
}

TEST(DibBlit, MirrorAndPixelColour) {
    auto dib = fx::Make(3, 1, 24);
    fx::Set(*dib, 0, 0, 0x0000F8); // bytes F8 00 00: blue
    fx::Set(*dib, 2, 0, 0xF80000); // bytes 00 00 F8: red
    ASSERT_TRUE(dib->MirrorX());
    // Mirroring leaves the bitmap at 16 bits, so 0xF8 was cut to 31 and comes back as 255, not
    // 248.
    EXPECT_EQ(dib->GetBitCount(), 16);
    // Colour values hold red in the low byte; 31 widens to 255.
    EXPECT_EQ(dib->GetPixelColour(CPoint(0, 0)), 0x0000FFu);
    EXPECT_EQ(dib->GetPixelColour(CPoint(2, 0)), 0xFF0000u);
    EXPECT_EQ(CDIB().GetPixelColour(CPoint()), 0u);
}

TEST(DibShrink, FactorBelowTwoFails) {
    auto dib = fx::Make(4, 4, 16);
    auto target = fx::Make(2, 2, 16);
    EXPECT_FALSE(dib->Shrink(target.get(), 1));
    EXPECT_FALSE(dib->Shrink(target.get(), 0));
    EXPECT_TRUE(dib->Shrink(target.get(), 2));
}

TEST(DibFile, LoadFileLogsWhyItFailed) {
    fx::SLogCapture log(5);
    const auto dir = qvtest::FreshDir("dibfile");
    CDIB dib;
    EXPECT_FALSE(dib.LoadFile((dir / "missing.bmp").string()));
    const std::string bad = (dir / "bad.bmp").string();
    // The temporary stream closes at the end of this statement, so the six bytes are written
    // before the load. The signature is right but the headers are cut short.
    std::ofstream(bad) << "BMxxxx";
    EXPECT_FALSE(dib.LoadFile(bad));
    const std::string text = log.Text();
    EXPECT_NE(text.find("CDIB: Can't open file: " + (dir / "missing.bmp").string()),
              std::string::npos);
    EXPECT_NE(text.find("CDIB: Can't load file: " + bad), std::string::npos);
}

TEST(DibFile, SavedBitmapLoadsBackTheSame) {
    const auto dir = qvtest::FreshDir("dibsave");
    for (int bits : {16, 24, 32}) {
        auto dib = fx::Make(7, 3, bits);
        // Opposite corners get different values, so a flipped or mirrored save would show. The
        // width of 7 gives padded rows at 16 and 24 bits.
        fx::Set(*dib, 6, 2, 0x1F);
        fx::Set(*dib, 0, 0, 0x3E0);
        const std::string path = (dir / ("p" + std::to_string(bits) + ".bmp")).string();
        ASSERT_TRUE(SaveDibFile(*dib, path));
        CDIB back;
        ASSERT_TRUE(back.LoadFile(path));
        EXPECT_EQ(back.GetBitCount(), bits);
        EXPECT_EQ(back.GetPixelColour(CPoint(6, 2)), dib->GetPixelColour(CPoint(6, 2)));
        EXPECT_EQ(back.GetPixelColour(CPoint(0, 0)), dib->GetPixelColour(CPoint(0, 0)));
    }
}

TEST(NamedPicture, LoadsOnFirstUse) {
    SNamedPicture none("", CPoint());
    EXPECT_FALSE(none.Load());

    const auto dir = qvtest::FreshDir("named");
    const std::string path = (dir / "bg.bmp").string();
    auto dib = fx::Make(6, 4, 24);
    ASSERT_TRUE(SaveDibFile(*dib, path));
    SNamedPicture picture(path, CPoint(3, 4));
    // Creating the object reads nothing; the size is known from Load() on and is cleared by
    // Unload().
    EXPECT_EQ(picture.size, CSize());
    EXPECT_TRUE(picture.Load());
    EXPECT_EQ(picture.size, CSize(6, 4));
    EXPECT_TRUE(picture.SetName(path));
    EXPECT_FALSE(picture.Decode16()); // not a sprite
    picture.Unload();
    EXPECT_EQ(picture.size, CSize());
    // A name that can't be loaded answers false and leaves no bitmap behind.
    EXPECT_FALSE(picture.SetName((dir / "nothing.bmp").string()));
    EXPECT_EQ(picture.dib, nullptr);
}

} // namespace
