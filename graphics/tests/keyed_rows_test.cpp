#include "graphics/keyed_rows.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr std::uint32_t kKey32 = 0x00FF00FF;
constexpr std::uint16_t kKey16 = 0x7C1F;

// Row contents the kernels must agree on: runs of key and other pixels of
// many lengths, so that key pixels fall on, before and after every vector
// boundary, plus rows of only one or the other.
struct SPattern {
    const char* name;
    std::vector<std::uint32_t> pixels; // 32-bit values; 16-bit rows use the low half
};

std::uint32_t Next(std::uint32_t& seed) {
    seed = seed * 1103515245u + 12345u;
    return seed >> 8;
}

std::vector<SPattern> Patterns(std::uint32_t key, std::size_t n) {
    std::vector<SPattern> out;
    std::uint32_t seed = static_cast<std::uint32_t>(n) * 977u + key;
    auto other = [&] {
        // Now and then the pixel next to the key, which a mix nudges into.
        std::uint32_t v = Next(seed);
        return (v & 7) == 0 ? key ^ 1 : (v == key ? v + 2 : v);
    };
    SPattern runs{"runs", {}};
    while (runs.pixels.size() < n) {
        const bool keyed = Next(seed) & 1;
        const std::size_t len = 1 + Next(seed) % 19;
        for (std::size_t i = 0; i < len && runs.pixels.size() < n; ++i)
            runs.pixels.push_back(keyed ? key : other());
    }
    out.push_back(runs);
    SPattern all{"all key", std::vector<std::uint32_t>(n, key)};
    out.push_back(all);
    SPattern none{"no key", {}};
    for (std::size_t i = 0; i < n; ++i) none.pixels.push_back(other());
    out.push_back(none);
    // A key at the first and last pixel of every 8 and of every 16.
    SPattern edges{"vector edges", {}};
    for (std::size_t i = 0; i < n; ++i)
        edges.pixels.push_back(i % 8 == 0 || i % 8 == 7 || i % 16 == 15 ? key : other());
    out.push_back(edges);
    SPattern alternate{"alternate", {}};
    for (std::size_t i = 0; i < n; ++i) alternate.pixels.push_back(i % 2 ? key : other());
    out.push_back(alternate);
    return out;
}

// Writes the pattern's pixels (16 or 32 bits each) from byte `at` on.
void Put(std::vector<std::uint8_t>& bytes, std::size_t at, const std::vector<std::uint32_t>& px,
         int size) {
    for (std::size_t i = 0; i < px.size(); ++i) std::memcpy(&bytes[at + i * size], &px[i], size);
}

struct SRun {
    std::vector<std::uint8_t> source, target;
};

// The three row operations by their pixel sizes.
struct SOperation {
    const char* name;
    int sourceSize, targetSize;
    std::uint32_t key;
};
constexpr SOperation kOperations[] = {
    {"keyed 16", 2, 2, kKey16},
    {"keyed 32", 4, 4, kKey32},
    {"mix 16", 2, 2, kKey16},
    {"mix 32", 4, 4, kKey32},
    {"keyed 24 to 16", 3, 2, 0x00FF00FF},
    {"copy 16 to 24", 2, 3, kKey16},
    {"keyed 16 to 24", 2, 3, kKey16},
};

// One call of a kernel on fresh copies of the rows; the bytes around the
// rows are filled too, so that a write past either end shows.
SRun RunKernel(const rowk::SRowKernels& k, int op, const SPattern& src, const SPattern& dst,
               std::size_t srcAt, std::size_t dstAt) {
    const SOperation& o = kOperations[op];
    const std::size_t n = src.pixels.size();
    SRun r{std::vector<std::uint8_t>(n * o.sourceSize + 80, 0xA5),
           std::vector<std::uint8_t>(n * o.targetSize + 80, 0x5A)};
    Put(r.source, srcAt, src.pixels, o.sourceSize);
    Put(r.target, dstAt, dst.pixels, o.targetSize);
    const std::uint8_t* s = r.source.data() + srcAt;
    std::uint8_t* t = r.target.data() + dstAt;
    const auto count = static_cast<std::int32_t>(n);
    const auto key16 = static_cast<std::uint16_t>(o.key);
    switch (op) {
    case 0:
        k.keyed16(s, t, count, key16);
        break;
    case 1:
        k.keyed32(s, t, count, o.key);
        break;
    case 2:
        k.mix16(s, t, count, key16);
        break;
    case 3:
        k.mix32(s, t, count, o.key);
        break;
    case 4:
        k.keyed24to16(s, t, count, o.key);
        break;
    case 5:
        k.copy16to24(s, t, count, 0);
        break;
    default:
        k.keyed16to24(s, t, count, key16);
        break;
    }
    return r;
}

TEST(KeyedRows, EveryKernelAgreesWithThePlainLoop) {
    ASSERT_GE(rowk::KernelCount(), 1);
    EXPECT_STREQ(rowk::Kernel(0).name, "plain");
    for (int index = 1; index < rowk::KernelCount(); ++index) {
        const rowk::SRowKernels& k = rowk::Kernel(index);
        for (int op = 0; op < static_cast<int>(std::size(kOperations)); ++op) {
            const SOperation& o = kOperations[op];
            const std::uint32_t mask = o.sourceSize == 2   ? 0xFFFF
                                       : o.sourceSize == 3 ? 0xFFFFFF
                                                           : 0xFFFFFFFF;
            for (std::size_t n = 1; n <= 67; ++n) {
                std::vector<SPattern> patterns = Patterns(o.key, n);
                for (SPattern& p : patterns)
                    for (std::uint32_t& v : p.pixels) v &= mask;
                for (const SPattern& src : patterns)
                    for (const SPattern& dst : patterns)
                        // Odd byte offsets too: rows of a bitmap are only ever
                        // as aligned as a pixel.
                        for (std::size_t at : {0, 1, 2, 6}) {
                            SRun want = RunKernel(rowk::Plain(), op, src, dst, at, 4);
                            SRun got = RunKernel(k, op, src, dst, at, 4);
                            ASSERT_EQ(got.target, want.target)
                                << k.name << " " << o.name << ", " << n << " pixels, source "
                                << src.name << ", target " << dst.name << ", offset " << at;
                            ASSERT_EQ(got.source, want.source);
                        }
            }
        }
    }
}

// The plain loop's worked values: what the vector forms are held to.
TEST(KeyedRows, PlainLoopWorkedValues) {
    const rowk::SRowKernels& k = rowk::Plain();
    std::uint16_t src[4] = {kKey16, 0x0001, kKey16, 0x1234};
    std::uint16_t dst[4] = {0x1111, 0x2222, kKey16, 0x3333};
    k.keyed16(reinterpret_cast<const std::uint8_t*>(src), reinterpret_cast<std::uint8_t*>(dst), 4,
              kKey16);
    EXPECT_EQ(dst[0], 0x1111);
    EXPECT_EQ(dst[1], 0x0001);
    EXPECT_EQ(dst[2], kKey16);
    EXPECT_EQ(dst[3], 0x1234);

    std::uint32_t s32[3] = {kKey32, 0x1, 0x2};
    std::uint32_t d32[3] = {0x9, kKey32, 0x8};
    k.mix32(reinterpret_cast<const std::uint8_t*>(s32), reinterpret_cast<std::uint8_t*>(d32), 3,
            kKey32);
    EXPECT_EQ(d32[0], kKey32 ^ 1); // the source key nudged
    EXPECT_EQ(d32[1], kKey32);     // a target key stays
    EXPECT_EQ(d32[2], 0x2u);

    // 24 to 16 bits: blue 0xFF, green 0x80, red 0x08 narrow to 0x061F.
    std::uint8_t s24[6] = {0xFF, 0x00, 0xFF, 0xFF, 0x80, 0x08};
    std::uint16_t d16[2] = {0x1111, 0x2222};
    k.keyed24to16(s24, reinterpret_cast<std::uint8_t*>(d16), 2, 0x00FF00FF);
    EXPECT_EQ(d16[0], 0x1111);
    EXPECT_EQ(d16[1], 0x061F);

    // 16 to 24 bits: each channel 1 widens to 0x0F, 0x1F to 0xFF; bit 15 goes.
    std::uint16_t s16[2] = {0x0421, 0xFFFF};
    std::uint8_t d24[6] = {};
    k.copy16to24(reinterpret_cast<const std::uint8_t*>(s16), d24, 2, 0);
    EXPECT_EQ(std::vector<std::uint8_t>(d24, d24 + 6),
              (std::vector<std::uint8_t>{0x0F, 0x0F, 0x0F, 0xFF, 0xFF, 0xFF}));

    // Keyed from 16 to 24 bits: the key leaves its target pixel.
    std::uint16_t k16[3] = {0x0421, kKey16, 0xFFFF};
    std::uint8_t k24[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    k.keyed16to24(reinterpret_cast<const std::uint8_t*>(k16), k24, 3, kKey16);
    EXPECT_EQ(std::vector<std::uint8_t>(k24, k24 + 9),
              (std::vector<std::uint8_t>{0x0F, 0x0F, 0x0F, 4, 5, 6, 0xFF, 0xFF, 0xFF}));
}

// A row blitted onto itself changes nothing; rows that partly overlap read
// each pixel after the ones before it were written, as the plain loop does.
TEST(KeyedRows, SameAndOverlappingRows) {
    for (int index = 0; index < rowk::KernelCount(); ++index) {
        const rowk::SRowKernels& k = rowk::Kernel(index);
        std::vector<std::uint16_t> row(64);
        for (std::size_t i = 0; i < row.size(); ++i)
            row[i] = i % 5 == 0 ? kKey16 : static_cast<std::uint16_t>(i);
        std::vector<std::uint16_t> same = row;
        auto* bytes = reinterpret_cast<std::uint8_t*>(same.data());
        k.keyed16(bytes, bytes, 64, kKey16);
        k.mix16(bytes, bytes, 64, kKey16);
        EXPECT_EQ(same, row) << k.name;

        for (int shift : {1, 3, 9}) {
            std::vector<std::uint16_t> want = row, got = row;
            auto* w = reinterpret_cast<std::uint8_t*>(want.data());
            auto* g = reinterpret_cast<std::uint8_t*>(got.data());
            rowk::Plain().keyed16(w, w + 2 * shift, 40, kKey16);
            k.keyed16(g, g + 2 * shift, 40, kKey16);
            EXPECT_EQ(got, want) << k.name << " shift " << shift;
            rowk::Plain().mix16(w + 2 * shift, w, 40, kKey16);
            k.mix16(g + 2 * shift, g, 40, kKey16);
            EXPECT_EQ(got, want) << k.name << " shift back " << shift;
        }
    }
}

} // namespace
