#include "graphics/blit_dispatch.h"

#include <gtest/gtest.h>

#include <utility>

#include "graphics/blit_data.h"
#include "graphics/dib_draw.h"
#include "graphics/pixel_traits.h"
#include "graphics/tests/dib_fixtures.h"

namespace {

// One pixel through a copy blit from one depth to another.
std::uint32_t Convert(int from, std::uint32_t raw, int to, std::uint32_t entry = 0) {
    std::unique_ptr<CDIB> source = from == 8 ? fx::Make8(1, 1, {0, entry}) : fx::Make(1, 1, from);
    fx::Set(*source, 0, 0, raw);
    auto target = fx::Make(1, 1, to);
    fx::Fill(*target, 0xFFFFFFFF);
    EXPECT_TRUE(source->Blit(target.get(), CPoint(), CPoint(), CSize(), kBlitCopy));
    return fx::Get(*target, 0, 0);
}

TEST(BlitConversions, WorkedValues) {
    struct Case {
        int from;
        std::uint32_t raw;
        int to;
        std::uint32_t expected;
        std::uint32_t entry;
    } cases[] = {
        {16, 0x7FFF, 24, 0xFFFFFF, 0},      // bytes FF FF FF
        {16, 0x0421, 24, 0x0F0F0F, 0},      // each channel 1 widens to 0x0F
        {24, 0x0880FF, 16, 0x061F, 0},      // blue FF, green 80, red 08
        {16, 0x8421, 16, 0x8421, 0},        // bit 15 kept
        {24, 0xFFFFFF, 16, 0x7FFF, 0},      // bit 15 written as 0
        {16, 0x7FFF, 32, 0x00FFFFFF, 0},    // fourth byte 0
        {8, 1, 32, 0x7F102030, 0x7F102030}, // the entry's reserved byte
        {8, 1, 24, 0x102030, 0x7F102030},
        {8, 1, 16, 0x0886, 0x7F102030}, // red 0x10, green 0x20, blue 0x30 narrowed
        {24, 0x102030, 32, 0x00102030, 0},
        {32, 0x7F102030, 24, 0x102030, 0},
        {32, 0x7F102030, 32, 0x7F102030, 0},
        {32, 0xFF0880FF, 16, 0x061F, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Convert(c.from, c.raw, c.to, c.entry), c.expected)
            << c.from << " to " << c.to << " of " << std::hex << c.raw;
}

TEST(BlitDispatch, UnsupportedPairsAndModesWriteNothing) {
    auto source = fx::Make(2, 2, 16);
    fx::Fill(*source, 0x1234);
    auto indexed = fx::Make8(2, 2, {0x00123456});
    CBlitData s(source.get(), CPoint(), CSize(), CSize(1, 1));
    CBlitData t(indexed.get(), CPoint(), CSize(), CSize(1, 1));
    EXPECT_FALSE(DispatchBlit(s, t, kBlitCopy));
    EXPECT_EQ(fx::Get(*indexed, 0, 0), 0u);

    auto target = fx::Make(2, 2, 16);
    CBlitData t16(target.get(), CPoint(), CSize(), CSize(1, 1));
    for (std::uint32_t mode : {0x00000000u, 0x08000000u, 0x7C000000u})
        EXPECT_FALSE(DispatchBlit(s, t16, mode)) << std::hex << mode;
    EXPECT_EQ(fx::Get(*target, 0, 0), 0u);
}

TEST(BlitModes, KeyedCopySkipsTheSourceKey) {
    // Top-left index 5 is the key of 0x98000000.
    auto source = fx::Make8(3, 1, {0, 0, 0, 0, 0, 0x00FF00FF, 0x00112233});
    fx::Set(*source, 0, 0, 5);
    fx::Set(*source, 1, 0, 6);
    fx::Set(*source, 2, 0, 5);
    auto target = fx::Make(3, 1, 24);
    fx::Fill(*target, 0xABCDEF);
    BlitKeyed(source.get(), target.get(), CPoint(), CPoint(), CSize(), 0xFFFFFFFF);
    EXPECT_EQ(fx::Get(*target, 0, 0), 0xABCDEFu);
    EXPECT_EQ(fx::Get(*target, 1, 0), 0x112233u);
    EXPECT_EQ(fx::Get(*target, 2, 0), 0xABCDEFu);

    // A key colour the 8-bit table lacks keys on index 0.
    fx::Set(*source, 0, 0, 0);
    fx::Fill(*target, 0xABCDEF);
    BlitKeyed(source.get(), target.get(), CPoint(), CPoint(), CSize(), 0x00445566);
    EXPECT_EQ(fx::Get(*target, 0, 0), 0xABCDEFu);
    EXPECT_EQ(fx::Get(*target, 1, 0), 0x112233u);
}

TEST(BlitModes, KeyedMixNudgesToItsKey) {
    // Key 0x7C1F as a colour value: red 0xF8, blue 0xF8.
    const std::uint32_t magenta = 0x00F800F8;
    auto source = fx::Make(3, 1, 16);
    fx::Set(*source, 0, 0, 0x7C1F);
    fx::Set(*source, 1, 0, 0x7C1F);
    fx::Set(*source, 2, 0, 0x1111);
    auto target = fx::Make(3, 1, 16);
    fx::Set(*target, 0, 0, 0x7C1F);
    fx::Set(*target, 1, 0, 0x0000);
    fx::Set(*target, 2, 0, 0x2222);
    BlitKeyedMix(source.get(), target.get(), CPoint(), CPoint(), CSize(), magenta);
    EXPECT_EQ(fx::Get(*target, 0, 0), 0x7C1Fu); // key pixels of the target stay
    EXPECT_EQ(fx::Get(*target, 1, 0), 0x7C1Eu); // a source pixel equal to the key is nudged
    EXPECT_EQ(fx::Get(*target, 2, 0), 0x1111u);

    // A second mix with another key nudges to that key only.
    auto again = fx::Make(2, 1, 16);
    fx::Set(*source, 0, 0, 0x0001);
    fx::Set(*source, 1, 0, 0x7C1F);
    BlitKeyedMix(source.get(), again.get(), CPoint(), CPoint(), CSize(2, 1), 0x00080000);
    EXPECT_EQ(fx::Get(*again, 0, 0), 0x0000u); // the key 0x0001 (blue 1) nudged
    EXPECT_EQ(fx::Get(*again, 1, 0), 0x7C1Fu);

    // At 32 bits the first byte is nudged; the top-left target pixel keys -1.
    auto s32 = fx::Make(2, 1, 32);
    fx::Fill(*s32, 0x00445566);
    auto t32 = fx::Make(2, 1, 32);
    fx::Fill(*t32, 0x00445566);
    fx::Set(*t32, 1, 0, 0);
    BlitKeyedMix(s32.get(), t32.get(), CPoint(), CPoint(), CSize(), 0xFFFFFFFF);
    EXPECT_EQ(fx::Get(*t32, 0, 0), 0x00445566u);
    EXPECT_EQ(fx::Get(*t32, 1, 0), 0x00445567u);
}

// The pixel a plain walk-by-walk reference copies: what every clip,
// mirror and row run of the dispatcher must agree with.
void ReferenceCopy(CDIB& source, CDIB& target, CPoint tp, CPoint sp, CSize size) {
    CBlitData s(&source, sp, size == CSize() ? source.GetSize() : size, CSize(1, 1));
    if (!s.IsInside()) return;
    CBlitData t(&target, tp, s.OutputSize(), CSize(1, 1));
    if (!t.IsInside()) return;
    s.ClipTo(t.OutputSize());
    while (s.IsInside() && t.IsInside()) {
        fx::Set(target, t.pos.x, t.pos.y, fx::Get(source, s.pos.x, s.pos.y));
        s.Advance();
        t.Advance();
    }
}

TEST(BlitModes, ClipsMirrorsAndRowRunsAgreeWithAPixelByPixelWalk) {
    for (int bits : {16, 24, 32}) {
        auto source = fx::Make(13, 9, bits);
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < 13; ++x)
                fx::Set(*source, x, y, 0x010101 * (y * 13 + x + 1) & 0x7FFF);
        std::uint32_t seed = 7;
        auto next = [&](int n) {
            seed = seed * 1103515245 + 12345;
            return static_cast<int>((seed >> 16) % n);
        };
        for (int round = 0; round < 200; ++round) {
            const CPoint tp(next(14), next(10));
            const CPoint sp(next(13), next(9));
            CSize size(next(17) - 8, next(13) - 6);
            if (round % 5 == 0) size = CSize();
            auto got = fx::Make(11, 8, bits);
            auto want = fx::Make(11, 8, bits);
            source->Blit(got.get(), tp, sp, size, kBlitCopy);
            ReferenceCopy(*source, *want, tp, sp, size);
            ASSERT_EQ(std::memcmp(got->GetBits(), want->GetBits(), got->GetHeader()->biSizeImage),
                      0)
                << bits << " bits, round " << round << " tp " << tp.x << "," << tp.y << " sp "
                << sp.x << "," << sp.y << " size " << size.cx << "x" << size.cy;
        }
    }
}

// Keyed copies and mixes of sprite-like pictures (runs of the key between
// runs of colour) at 16 and 32 bits, and keyed copies from 16 bits onto 24
// (sprites onto the board), clipped at every edge and placed at odd points,
// against the same pixel-by-pixel walk.
TEST(BlitModes, KeyedRowsAgreeWithAPixelByPixelWalk) {
    for (auto [bits, targetBits] : {std::pair{16, 16}, std::pair{32, 32}, std::pair{16, 24}}) {
        const bool widened = targetBits != bits;
        const std::uint32_t key = bits == 16 ? 0x7C1F : 0x00FF00FF;
        const std::uint32_t colour = bits == 16 ? 0x00F800F8 : 0x00FF00FF;
        std::uint32_t seed = 11;
        auto next = [&](int n) {
            seed = seed * 1103515245 + 12345;
            return static_cast<int>((seed >> 16) % n);
        };
        auto source = fx::Make(67, 5, bits);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 67;) {
                const int run = 1 + next(21);
                const bool keyed = next(2);
                for (int i = 0; i < run && x < 67; ++i, ++x)
                    fx::Set(*source, x, y, keyed ? key : (x % 9 == 0 ? key ^ 1 : 0x0421 * (x + y)));
            }
        fx::Set(*source, 0, 0, key); // the top-left pixel keys -1
        for (int round = 0; round < 300; ++round) {
            const bool mix = !widened && round % 2;
            const CPoint tp(next(80) - 8, next(9) - 2);
            const CPoint sp(next(20), next(5));
            const CSize size(next(70), next(6));
            auto got = fx::Make(71, 6, targetBits);
            for (int y = 0; y < 6; ++y)
                for (int x = 0; x < 71; ++x) fx::Set(*got, x, y, (x + y) % 7 == 0 ? key : x * 3);
            auto want = fx::Make(71, 6, targetBits);
            std::memcpy(want->GetBits(), got->GetBits(), got->GetHeader()->biSizeImage);
            // The blits take a negative point as counted from the far edge,
            // so the callers' clip is done here as theirs is.
            CRect placed(tp, size), shown;
            if (!shown.IntersectRect(placed, CRect(0, 0, 71, 6))) continue;
            const CPoint from = sp + (shown.TopLeft() - placed.TopLeft());
            if (mix)
                BlitKeyedMix(source.get(), got.get(), shown.TopLeft(), from, shown.Size(), colour);
            else
                BlitKeyed(source.get(), got.get(), shown.TopLeft(), from, shown.Size(), 0xFFFFFFFF);
            CBlitData s(source.get(), from, shown.Size(), CSize(1, 1));
            if (s.IsInside()) {
                CBlitData t(want.get(), shown.TopLeft(), s.OutputSize(), CSize(1, 1));
                s.ClipTo(t.OutputSize());
                while (s.IsInside() && t.IsInside()) {
                    const std::uint32_t v = fx::Get(*source, s.pos.x, s.pos.y);
                    const std::uint32_t old = fx::Get(*want, t.pos.x, t.pos.y);
                    if (mix)
                        fx::Set(*want, t.pos.x, t.pos.y, old == key ? old : (v == key ? v ^ 1 : v));
                    else if (v != key)
                        fx::Set(*want, t.pos.x, t.pos.y, widened ? pixel::WidenWord(v) : v);
                    s.Advance();
                    t.Advance();
                }
            }
            ASSERT_EQ(std::memcmp(got->GetBits(), want->GetBits(), got->GetHeader()->biSizeImage),
                      0)
                << bits << " to " << targetBits << " bits, " << (mix ? "mix" : "keyed")
                << ", round " << round;
        }
    }
}

// Rows that lie end to end in both bitmaps (even widths at 16 bits) are
// copied as one block, upright or turned upside down.
TEST(BlitModes, WholeRowBlocksAgreeWithAPixelByPixelWalk) {
    for (int bits : {16, 32})
        for (CSize size : {CSize(), CSize(8, 5), CSize(8, -5), CSize(-8, 5), CSize(8, 3)})
            for (CPoint tp : {CPoint(), CPoint(0, 2)}) {
                auto source = fx::Make(8, 5, bits);
                for (int y = 0; y < 5; ++y)
                    for (int x = 0; x < 8; ++x) fx::Set(*source, x, y, 10 * y + x + 1);
                auto got = fx::Make(8, 5, bits);
                auto want = fx::Make(8, 5, bits);
                source->Blit(got.get(), tp, CPoint(), size, kBlitCopy);
                ReferenceCopy(*source, *want, tp, CPoint(), size);
                EXPECT_EQ(
                    std::memcmp(got->GetBits(), want->GetBits(), got->GetHeader()->biSizeImage), 0)
                    << bits << " bits, size " << size.cx << "x" << size.cy << " at " << tp.y;
            }
}

// Keyed copies and mixes over rows that lie end to end in both bitmaps run
// as one block: the same pixels as a walk one pixel at a time.
TEST(BlitModes, KeyedBlocksAgreeWithAPixelByPixelWalk) {
    for (int bits : {16, 32}) {
        const std::uint32_t key = bits == 16 ? 0x7C1F : 0x00FF00FF;
        const std::uint32_t colour = bits == 16 ? 0x00F800F8 : 0x00FF00FF;
        auto source = fx::Make(24, 5, bits);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 24; ++x)
                fx::Set(*source, x, y,
                        (x * 7 + y * 3) % 5 == 0 ? key
                                                 : (x % 11 == 0 ? key ^ 1 : 0x0421 * (x + y)));
        fx::Set(*source, 0, 0, key); // the top-left pixel keys -1
        for (bool mix : {false, true})
            for (CSize size : {CSize(), CSize(24, 5), CSize(24, -5), CSize(24, 3)})
                for (CPoint tp : {CPoint(), CPoint(0, 2)}) {
                    auto got = fx::Make(24, 5, bits);
                    for (int y = 0; y < 5; ++y)
                        for (int x = 0; x < 24; ++x)
                            fx::Set(*got, x, y, (x + y) % 4 == 0 ? key : x * 3 + y);
                    auto want = fx::Make(24, 5, bits);
                    std::memcpy(want->GetBits(), got->GetBits(), got->GetHeader()->biSizeImage);
                    if (mix)
                        BlitKeyedMix(source.get(), got.get(), tp, CPoint(), size, colour);
                    else
                        BlitKeyed(source.get(), got.get(), tp, CPoint(), size, 0xFFFFFFFF);
                    CBlitData s(source.get(), CPoint(), size == CSize() ? CSize(24, 5) : size,
                                CSize(1, 1));
                    CBlitData t(want.get(), tp, s.OutputSize(), CSize(1, 1));
                    s.ClipTo(t.OutputSize());
                    while (s.IsInside() && t.IsInside()) {
                        const std::uint32_t v = fx::Get(*source, s.pos.x, s.pos.y);
                        const std::uint32_t old = fx::Get(*want, t.pos.x, t.pos.y);
                        if (mix)
                            fx::Set(*want, t.pos.x, t.pos.y,
                                    old == key ? old : (v == key ? v ^ 1 : v));
                        else if (v != key)
                            fx::Set(*want, t.pos.x, t.pos.y, v);
                        s.Advance();
                        t.Advance();
                    }
                    EXPECT_EQ(
                        std::memcmp(got->GetBits(), want->GetBits(), got->GetHeader()->biSizeImage),
                        0)
                        << bits << " bits, " << (mix ? "mix" : "keyed") << ", size " << size.cx
                        << "x" << size.cy << " at " << tp.y;
                }
        // Onto itself: every pixel is its own source and comes out as it was.
        auto copy = fx::Make(24, 5, bits);
        std::memcpy(copy->GetBits(), source->GetBits(), source->GetHeader()->biSizeImage);
        BlitKeyedMix(source.get(), source.get(), CPoint(), CPoint(), CSize(), colour);
        BlitKeyed(source.get(), source.get(), CPoint(), CPoint(), CSize(), 0xFFFFFFFF);
        EXPECT_EQ(std::memcmp(copy->GetBits(), source->GetBits(), source->GetHeader()->biSizeImage),
                  0)
            << bits;
        // One row down onto itself: rows in walk order, each reading the one
        // just written.
        source->Blit(source.get(), CPoint(0, 1), CPoint(), CSize(24, 4), KeyedWord(0xFFFFFFFF));
        for (int y = 1; y < 5; ++y)
            for (int x = 0; x < 24; ++x) {
                const std::uint32_t v = fx::Get(*copy, x, y - 1);
                if (v != key) fx::Set(*copy, x, y, v);
            }
        EXPECT_EQ(std::memcmp(copy->GetBits(), source->GetBits(), source->GetHeader()->biSizeImage),
                  0)
            << bits << " bits, one row down";
    }
}

// Whole rows copied within one bitmap go row by row in walk order, block
// copies or not: one row down repeats the top row all the way.
TEST(BlitModes, CopyOntoItselfGoesRowByRow) {
    for (int bits : {16, 32}) {
        auto dib = fx::Make(8, 4, bits);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 8; ++x) fx::Set(*dib, x, y, 10 * y + x + 1);
        dib->Blit(dib.get(), CPoint(0, 1), CPoint(), CSize(8, 3), kBlitCopy);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 8; ++x)
                EXPECT_EQ(fx::Get(*dib, x, y), std::uint32_t(x + 1)) << bits;
    }
}

TEST(BlitModes, NegativeExtentMirrors) {
    auto source = fx::Make(3, 2, 24);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) fx::Set(*source, x, y, 10 * y + x + 1);
    auto target = fx::Make(3, 2, 24);
    source->Blit(target.get(), CPoint(), CPoint(), CSize(-3, -2), kBlitCopy);
    EXPECT_EQ(fx::Get(*target, 0, 0), 13u);
    EXPECT_EQ(fx::Get(*target, 2, 0), 11u);
    EXPECT_EQ(fx::Get(*target, 0, 1), 3u);
}

} // namespace
