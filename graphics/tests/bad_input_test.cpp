// Damaged picture files are refused with a reason and replace nothing.
#include <gtest/gtest.h>

#include "graphics/dib.h"
#include "graphics/dib_file.h"
#include "graphics/tests/dib_fixtures.h"

namespace {

// A sound 4 x 3 picture of 24 bits. Four pixels take 12 bytes, already a multiple of four, so the
// rows need no padding and a test that changes one field spoils nothing else by accident.
fx::SBmp Plain24() {
    fx::SBmp b;
    b.width = 4;
    b.height = 3;
    b.bitCount = 24;
    b.rows.assign(DibImageSize(4, 3, 24), 0x55);
    return b;
}

// Loads damaged files into a bitmap that already holds a picture, then checks both the stated
// reason and that the old picture is still there.
TEST(BadPictures, DamagedHeadersAreRefused) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        const char* reason;
    };
    // Starts from a fresh Plain24 on every call, so a change made for one case can't leak into the
    // next.
    auto with = [](auto change) {
        fx::SBmp b = Plain24();
        change(b);
        return fx::BmpBytes(b);
    };
    // The header still promises three full rows of 12 bytes, but the last one now ends five bytes
    // early.
    std::vector<std::uint8_t> cut = fx::BmpBytes(Plain24());
    cut.resize(cut.size() - 5);
    // A file header takes 14 bytes and the info header 40, so 30 bytes end in the middle of the
    // second.
    std::vector<std::uint8_t> shortHeader = fx::BmpBytes(Plain24());
    shortHeader.resize(30);
    const Case cases[] = {
        {"empty", {}, "empty"},
        {"not a picture", {'G', 'I', 'F', '8', '9', 'a', 0, 0}, "neither"},
        {"header cut short", shortHeader, "too short"},
        {"other header size", with([](fx::SBmp& b) { b.headerSize = 108; }), "header of size"},
        {"width 0", with([](fx::SBmp& b) { b.width = 0; }), "size"},
        {"negative width", with([](fx::SBmp& b) { b.width = -4; }), "size"},
        {"height 0", with([](fx::SBmp& b) { b.height = 0; }), "size"},
        {"huge", with([](fx::SBmp& b) { b.width = 1 << 20; }), "size"},
        {"too many pixels", with([](fx::SBmp& b) { b.width = b.height = 16000; }), "size"},
        {"1 bit", with([](fx::SBmp& b) { b.bitCount = 1; }), "bits per pixel"},
        {"4 bits", with([](fx::SBmp& b) { b.bitCount = 4; }), "bits per pixel"},
        {"odd depth", with([](fx::SBmp& b) { b.bitCount = 13; }), "bits per pixel"},
        {"RLE8", with([](fx::SBmp& b) { b.compression = 1; }), "compression"},
        {"bit fields", with([](fx::SBmp& b) { b.compression = 3; }), "compression"},
        {"rows cut short", cut, "past the end"},
        {"colour count too large", with([](fx::SBmp& b) { b.clrUsed = 300; }), "colour count"},
        {"table past the end", with([](fx::SBmp& b) { b.clrUsed = 200; }), "colour table"},
        {"index outside the table", with([](fx::SBmp& b) {
             // With two table entries the valid indexes are 0 and 1. The pixels are all 1 but for
             // the single 7, so that one byte has to be what causes the refusal.
             b.bitCount = 8;
             b.clrUsed = 2;
             b.table = {0, 0x00FFFFFF};
             b.rows.assign(DibImageSize(4, 3, 8), 1);
             b.rows[2] = 7;
         }),
         "outside the colour table"},
        {"sprite of 24 bits", with([](fx::SBmp& b) { b.compression = 5; }), "8 bits"},
        {"sprite without rows up", with([](fx::SBmp& b) {
             // Eight bits get the case past the depth refusal of the case above, leaving the
             // negative height to be caught.
             b.compression = 5;
             b.bitCount = 8;
             b.height = -3;
         }),
         "size"},
        {"sprite without a table", with([](fx::SBmp& b) {
             b.compression = 6;
             b.bitCount = 8;
         }),
         "colour count"},
    };
    for (const Case& c : cases) {
        // Neither the size nor the marked pixel occurs in the files above, so a load that replaced
        // the bitmap before failing would show in the last two checks.
        auto dib = fx::Make(2, 2, 16);
        fx::Set(*dib, 1, 1, 0x1234);
        std::string error;
        EXPECT_FALSE(dib->LoadFromMemory(c.bytes.data(), c.bytes.size(), &error)) << c.what;
        // Matching a piece of the message makes a case fail when its file is refused for some
        // other reason than the one it was built for.
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
        EXPECT_EQ(dib->GetSize(), CSize(2, 2)) << c.what;
        EXPECT_EQ(fx::Get(*dib, 1, 1), 0x1234u) << c.what;
    }
}

TEST(BadPictures, AcceptedOddities) {
    // Top-down rows load; the pixel code sees them as having no rows to walk.
    fx::SBmp topDown = Plain24();
    topDown.height = -3;
    auto dib = fx::Load(fx::BmpBytes(topDown));
    ASSERT_TRUE(dib);
    auto target = fx::Make(4, 3, 24);
    EXPECT_FALSE(dib->Blit(target.get(), CPoint(), CPoint(), CSize(), kBlitCopy));
    // Extra bytes after the rows are kept but never read as pixels.
    fx::SBmp trailing = Plain24();
    // The header accounts for 36 bytes of rows; these hundred come after them.
    trailing.rows.resize(trailing.rows.size() + 100, 0xEE);
    EXPECT_TRUE(fx::Load(fx::BmpBytes(trailing)));
}

// The same sprite is asked before and after decoding: until then it can't be blitted or change
// depth, and its pixels read as 0.
TEST(BadPictures, SpritesAreNeverWalkedAsPlainRows) {
    fx::SBmp b;
    b.width = 4;
    b.height = 2;
    b.bitCount = 8;
    b.compression = 5;
    b.clrUsed = 2;
    b.table = {0, 0x00FFFFFF};
    b.rows = {0x84, 1, 4, 0, 0, 0, 0, 0, 0, 0x84, 1, 4, 0, 0, 0, 0, 0, 0};
    auto sprite = fx::Load(fx::BmpBytes(b));
    ASSERT_TRUE(sprite);
    auto target = fx::Make(4, 2, 16);
    EXPECT_FALSE(sprite->Blit(target.get(), CPoint(), CPoint(), CSize(), kBlitCopy));
    EXPECT_FALSE(sprite->SetBitCount(16));
    EXPECT_EQ(sprite->GetPixelColour(CPoint(1, 1)), 0u);
    // Decoding replaces the packed rows by plain ones, so the pixel that read 0 just above now has
    // its table colour, white.
    EXPECT_TRUE(sprite->DecodeInPlace(16).second);
    EXPECT_EQ(sprite->GetPixelColour(CPoint(1, 1)), 0x00FFFFFFu & 0xFFFFFF);
}

} // namespace
