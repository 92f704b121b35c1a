/*
 * Checks that JPEG data decodes to a 16-bit bottom-up bitmap block and that bad data yields no
 * block, a zero count and an error text. Small pictures are encoded on the spot, decoded, and
 * compared with the known colours or with TurboJPEG's own output narrowed to 16 bits. The block is
 * a 40-byte header followed by rows padded to 4 bytes, and several tests compute pixel addresses
 * from that. The row kernels that do the narrowing are also tested alone against the plain
 * per-pixel form.
 */
#include "graphics/jpeg_decode.h"

#include <gtest/gtest.h>

#include <turbojpeg.h>

#include <fstream>

#include "graphics/dib.h"
#include "graphics/dib_file.h"
#include "graphics/jpeg_encode.h"
#include "graphics/narrow_rows.h"
#include "graphics/tests/dib_fixtures.h"
#include "testsupport/test_dirs.h"

namespace {

// Colours in the middle of their 5-bit steps survive the lossy round trip.
constexpr std::uint32_t kTop = 0x2C8C44;    // 24-bit raw: blue 0x44, green 0x8C, red 0x2C
// Narrowing keeps the top five bits of a channel, so its steps are 8 wide. 0xC4 is 196, in the
// step 192 to 199, and can drift down by 4 or up by 3 without changing the narrowed value.
constexpr std::uint32_t kBottom = 0xC4140C; // blue 0x0C, green 0x14, red 0xC4

// Rows above h / 2 get kTop and the rest kBottom, so a picture decoded upside down shows the wrong
// colour at either end. For h = 50 the change comes at row 25.
std::vector<std::uint8_t> TwoToneJpeg(int w, int h) {
    auto picture = fx::Make(w, h, 24);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) fx::Set(*picture, x, y, y < h / 2 ? kTop : kBottom);
    return EncodeJpeg(*picture, 100);
}

std::uint16_t Narrowed(std::uint32_t raw24) {
    return pixel::NarrowBgrx(raw24);
}

TEST(JpegDecode, BlockLayoutOfA101By50Picture) {
    const std::vector<std::uint8_t> jpeg = TwoToneJpeg(101, 50);
    ASSERT_FALSE(jpeg.empty());
    // Starts at a value the decoder would not give, so that a count left unwritten shows.
    std::uint32_t count = 99;
    DibBlock block = DecodeJpeg(jpeg.data(), jpeg.size(), count);
    ASSERT_TRUE(block);
    // A row of 101 pixels takes 202 bytes, padded to 204, and 50 rows make 10200. The block has 4
    // more bytes after the rows.
    EXPECT_EQ(count, 40u + 10200u + 4u);
    SDibHeader h;
    std::memcpy(&h, block.get(), sizeof h);
    EXPECT_EQ(h.biSize, 40u);
    EXPECT_EQ(h.biWidth, 101);
    EXPECT_EQ(h.biHeight, 50); // bottom-up
    EXPECT_EQ(h.biBitCount, 16);
    EXPECT_EQ(h.biCompression, 0u);
    EXPECT_EQ(h.biSizeImage, 10200u);
    EXPECT_EQ(h.biClrUsed, 0u);
}

TEST(JpegDecode, LoadedPictureIs16BitAndTheRightWayUp) {
    const auto dir = qvtest::FreshDir("jpeg");
    const std::string path = (dir / "art.jpg").string();
    const std::vector<std::uint8_t> jpeg = TwoToneJpeg(101, 50);
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // LoadFile opens it.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(jpeg.data()), std::streamsize(jpeg.size()));
    CDIB dib;
    ASSERT_TRUE(dib.LoadFile(path));
    EXPECT_EQ(dib.GetBitCount(), 16);
    EXPECT_EQ(dib.GetSize(), CSize(101, 50));
    EXPECT_EQ(dib.GetFileBlock(), nullptr);
    EXPECT_EQ(fx::Get(dib, 0, 0), Narrowed(kTop));
    EXPECT_EQ(fx::Get(dib, 100, 10), Narrowed(kTop));
    EXPECT_EQ(fx::Get(dib, 50, 49), Narrowed(kBottom));
    // Pixel 100 is the last of its row and ends at byte 202; the two bytes up to 204 must be zero.
    std::uint16_t pad;
    std::memcpy(&pad, fx::At(dib, 100, 0) + 2, 2);
    EXPECT_EQ(pad, 0);
}

TEST(JpegDecode, BadDataGivesNoPicture) {
    const std::vector<std::uint8_t> good = TwoToneJpeg(64, 48);
    // Begins with the JPEG start marker FF D8, but no valid marker follows.
    std::vector<std::uint8_t> notJpeg = {0xFF, 0xD8, 0x00, 0x11, 0x22, 0x33, 0x44, 0x55};
    std::vector<std::uint8_t> truncated(good.begin(), good.begin() + good.size() / 2);
    std::vector<std::uint8_t> corrupt = good;
    for (std::size_t i = corrupt.size() / 2; i < corrupt.size() / 2 + 40; ++i) corrupt[i] = 0xFF;
    // The frame header says 20000 pixels wide.
    std::vector<std::uint8_t> huge = good;
    // FF C0 opens the baseline frame header. Two length bytes, one precision byte and two height
    // bytes follow the marker, which puts the width at offsets 7 and 8, high byte first: 20000 is
    // 0x4E20, so 0x4E then 0x20. The bound i + 9 keeps those writes inside the data.
    for (std::size_t i = 0; i + 9 < huge.size(); ++i)
        if (huge[i] == 0xFF && huge[i + 1] == 0xC0) {
            huge[i + 7] = 20000 >> 8;
            huge[i + 8] = 20000 & 0xFF;
            break;
        }
    struct Case {
        const char* what;
        const std::vector<std::uint8_t>* bytes;
    } cases[] = {{"not a JPEG", &notJpeg},
                 {"truncated", &truncated},
                 {"corrupt", &corrupt},
                 {"too large", &huge}};
    for (const Case& c : cases) {
        std::uint32_t count = 99;
        std::string error;
        EXPECT_FALSE(DecodeJpeg(c.bytes->data(), c.bytes->size(), count, &error)) << c.what;
        EXPECT_EQ(count, 0u) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
        // Loading it keeps the picture held before.
        auto dib = fx::Make(3, 3, 24);
        // A failed load must not touch the bitmap, so the 3 by 3 size has to survive.
        EXPECT_FALSE(dib->LoadFromMemory(c.bytes->data(), c.bytes->size())) << c.what;
        EXPECT_EQ(dib->GetSize(), CSize(3, 3));
    }
}

// Every pixel equals TurboJPEG's own decode of the same bytes, narrowed: for
// 4:2:0 colour with an odd width (fancy upsampling on the edge), grey, and
// progressive pictures.
TEST(JpegDecode, PixelsEqualTurboJpegNarrowed) {
    const int w = 77, h = 45;
    std::vector<std::uint8_t> bgrx(std::size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = &bgrx[(std::size_t(y) * w + x) * 4];
            // Blue and green wrap past 255, which gives sharp jumps as well as smooth slopes. Red
            // stays in range, from 255 down to 79.
            p[0] = std::uint8_t(x * 3 + y);
            p[1] = std::uint8_t((x ^ y) * 5);
            p[2] = std::uint8_t(255 - y * 4);
            p[3] = 0;
        }
    struct Case {
        const char* what;
        int subsamp;
        int flags;
    } cases[] = {{"4:2:0", TJSAMP_420, 0},
                 {"grey", TJSAMP_GRAY, 0},
                 {"progressive 4:4:4", TJSAMP_444, TJFLAG_PROGRESSIVE}};
    tjhandle enc = tjInitCompress();
    tjhandle dec = tjInitDecompress();
    for (const Case& c : cases) {
        // A null pointer with size 0 makes TurboJPEG allocate the output, which tjFree must
        // release.
        unsigned char* jpeg = nullptr;
        unsigned long size = 0;
        ASSERT_EQ(tjCompress2(enc, bgrx.data(), w, w * 4, h, TJPF_BGRX, &jpeg, &size, c.subsamp, 90,
                              c.flags),
                  0)
            << c.what;
        std::vector<std::uint8_t> want(std::size_t(w) * h * 4);
        // Decoded bottom-up so that row y here and row y of the block are the same picture row.
        ASSERT_EQ(
            tjDecompress2(dec, jpeg, size, want.data(), w, w * 4, h, TJPF_BGRX, TJFLAG_BOTTOMUP), 0)
            << c.what;
        std::uint32_t count = 0;
        DibBlock block = DecodeJpeg(jpeg, size, count);
        // The block has its own memory, so the JPEG can go before the pixels are compared.
        tjFree(jpeg);
        ASSERT_TRUE(block) << c.what;
        // 77 pixels take 154 bytes, padded to 156, so pixel x of row y lies at 40 + 156 * y + 2 *
        // x.
        const std::size_t stride = static_cast<std::size_t>(DibRowBytes(w, 16));
        // Counted rather than checked one by one, so a failure prints one number and not up to
        // 3465 messages.
        int wrong = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                std::uint16_t got;
                std::memcpy(&got, block.get() + 40 + y * stride + 2 * x, 2);
                if (got != pixel::NarrowBgrx(pixel::LoadU32(&want[(std::size_t(y) * w + x) * 4])))
                    ++wrong;
            }
        EXPECT_EQ(wrong, 0) << c.what;
    }
    tjDestroy(enc);
    tjDestroy(dec);
}

// Each narrowing kernel this processor runs gives the plain word for every
// pixel (the extra byte set too) at every width around its vector steps,
// and writes nothing past the row.
TEST(JpegDecode, EveryRowNarrowingGivesThePlainWords) {
    std::vector<std::uint8_t> src(4 * 83);
    std::uint32_t seed = 12345;
    for (std::uint8_t& b : src) {
        // A fixed seed gives the same bytes on each run. The top byte is taken because the low
        // bits of such a generator repeat quickly.
        seed = seed * 1664525u + 1013904223u;
        b = std::uint8_t(seed >> 24);
    }
    int count = 0;
    const SNarrowRowKernel* kernels = NarrowBgrxKernels(count);
    ASSERT_GE(count, 1);
    for (int k = 0; k < count; ++k) {
        // The table can list kernels this processor cannot run; calling one could stop the test
        // with an illegal instruction.
        if (!kernels[k].usable) continue;
        for (int width : {0, 1, 7, 8, 9, 15, 16, 17, 31, 32, 33, 47, 80, 83}) {
            // The extra word is a guard: it must still be 0xBEEF afterwards, also at width 0,
            // where nothing may be written.
            std::vector<std::uint16_t> dst(width + 1, 0xBEEF);
            kernels[k].narrow(src.data(), dst.data(), width);
            int wrong = 0;
            for (int x = 0; x < width; ++x)
                if (dst[x] != pixel::NarrowBgrx(pixel::LoadU32(&src[4 * x]))) ++wrong;
            EXPECT_EQ(wrong, 0) << kernels[k].name << " width " << width;
            EXPECT_EQ(dst[width], 0xBEEF) << kernels[k].name << " width " << width;
        }
    }
}

// A failure leaves the decoder ready for the next picture.
TEST(JpegDecode, AGoodPictureDecodesAfterABadOne) {
    const std::vector<std::uint8_t> good = TwoToneJpeg(64, 48);
    std::vector<std::uint8_t> truncated(good.begin(), good.begin() + good.size() / 2);
    std::uint32_t count = 0;
    EXPECT_FALSE(DecodeJpeg(truncated.data(), truncated.size(), count));
    DibBlock block = DecodeJpeg(good.data(), good.size(), count);
    ASSERT_TRUE(block);
    std::uint16_t top;
    // Rows are stored bottom-up, so the top of a 48-row picture is row 47, at byte 40 + 47 * 128 =
    // 6056.
    std::memcpy(&top, block.get() + 40 + 47 * DibRowBytes(64, 16), 2);
    EXPECT_EQ(top, Narrowed(kTop));
}

} // namespace
