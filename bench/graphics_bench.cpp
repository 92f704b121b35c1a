// Blits, decoding and the highlight on screen-sized pictures. Each ratio is
// measured against its baseline in the same run: the blit modes against a
// memcpy of the same bytes, JPEG decoding against TurboJPEG called directly.
#include <benchmark/benchmark.h>

#include <turbojpeg.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

#include "graphics/dib.h"
#include "graphics/dib_draw.h"
#include "graphics/flood_regions.h"
#include "graphics/jpeg_decode.h"
#include "graphics/jpeg_encode.h"
#include "graphics/sprite_rle.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

// An 800 x 600 picture with a figure on a magenta background.
std::unique_ptr<CDIB> Screen(int bits) {
    auto dib = std::make_unique<CDIB>();
    dib->Create(CSize(800, 600), bits);
    const int bpp = bits / 8;
    const auto stride = static_cast<std::size_t>(DibRowBytes(800, bits));
    for (int y = 0; y < 600; ++y) {
        std::uint8_t* row = dib->GetBits() + stride * y;
        for (int x = 0; x < 800; ++x) {
            const bool figure = (x / 50 + y / 40) % 3 != 0;
            const std::uint32_t v =
                bits == 16 ? (figure ? 0x1234 + x : 0x7C1F) : (figure ? 0x203040 + x : 0xFF00FF);
            std::memcpy(row + bpp * x, &v, bpp);
        }
    }
    return dib;
}

// One blit mode at one depth; the counter is blit time over memcpy time.
void BlitVsMemcpy(benchmark::State& state, int bits, std::uint32_t mode) {
    auto source = Screen(bits);
    auto target = Screen(bits);
    const std::size_t bytes = source->GetHeader()->biSizeImage;
    std::vector<std::uint8_t> from(source->GetBits(), source->GetBits() + bytes), to(bytes);
    double blit = 0, copy = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        source->Blit(target.get(), CPoint(), CPoint(), CSize(), mode);
        const auto t1 = Clock::now();
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::ClobberMemory();
        const auto t2 = Clock::now();
        blit += Seconds(t0, t1);
        copy += Seconds(t1, t2);
        state.SetIterationTime(Seconds(t0, t1));
    }
    state.counters["vs_memcpy"] = copy > 0 ? blit / copy : 0;
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes));
}

void BM_BlitCopy16(benchmark::State& s) {
    BlitVsMemcpy(s, 16, kBlitCopy);
}
void BM_BlitKeyed16(benchmark::State& s) {
    BlitVsMemcpy(s, 16, KeyedWord(0xFFFFFFFF));
}
void BM_BlitKeyedMix16(benchmark::State& s) {
    BlitVsMemcpy(s, 16, KeyedMixWord(0xFFFFFFFF));
}
void BM_BlitCopy32(benchmark::State& s) {
    BlitVsMemcpy(s, 32, kBlitCopy);
}
void BM_BlitKeyed32(benchmark::State& s) {
    BlitVsMemcpy(s, 32, KeyedWord(0xFFFFFFFF));
}
void BM_BlitKeyedMix32(benchmark::State& s) {
    BlitVsMemcpy(s, 32, KeyedMixWord(0xFFFFFFFF));
}
BENCHMARK(BM_BlitCopy16)->UseManualTime();
BENCHMARK(BM_BlitKeyed16)->UseManualTime();
BENCHMARK(BM_BlitKeyedMix16)->UseManualTime();
BENCHMARK(BM_BlitCopy32)->UseManualTime();
BENCHMARK(BM_BlitKeyed32)->UseManualTime();
BENCHMARK(BM_BlitKeyedMix32)->UseManualTime();

// A conversion blit, 16 to 32 bits (how pictures reach the screen).
void BM_BlitConvert16To32(benchmark::State& state) {
    auto source = Screen(16);
    auto target = Screen(32);
    for (auto _ : state) source->Blit(target.get(), CPoint(), CPoint(), CSize(), kBlitCopy);
}
BENCHMARK(BM_BlitConvert16To32);

const std::vector<std::uint8_t>& ScreenJpeg() {
    static const std::vector<std::uint8_t> bytes = [] {
        auto picture = Screen(32);
        return EncodeJpeg(*picture, 85);
    }();
    return bytes;
}

// DecodeJpeg against TurboJPEG decoding the same bytes to 24 bits.
void BM_JpegDecode(benchmark::State& state) {
    const std::vector<std::uint8_t>& jpeg = ScreenJpeg();
    tjhandle tj = tjInitDecompress();
    std::vector<std::uint8_t> rgb(800 * 600 * 3);
    double ours = 0, direct = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        std::uint32_t count = 0;
        DibBlock block = DecodeJpeg(jpeg.data(), jpeg.size(), count);
        benchmark::DoNotOptimize(block.get());
        const auto t1 = Clock::now();
        tjDecompress2(tj, jpeg.data(), static_cast<unsigned long>(jpeg.size()), rgb.data(), 800,
                      800 * 3, 600, TJPF_BGR, TJFLAG_BOTTOMUP);
        benchmark::ClobberMemory();
        const auto t2 = Clock::now();
        ours += Seconds(t0, t1);
        direct += Seconds(t1, t2);
        state.SetIterationTime(Seconds(t0, t1));
    }
    tjDestroy(tj);
    state.counters["vs_turbojpeg"] = direct > 0 ? ours / direct : 0;
}
BENCHMARK(BM_JpegDecode)->UseManualTime();

// A board sprite (98 x 81, runs and noise) decoded from its file form.
void BM_SpriteDecode(benchmark::State& state) {
    CDIB indexed;
    indexed.CreateBlank(CSize(98, 81), 8, 1024);
    for (int i = 0; i < 98 * 81; ++i) {
        const int x = i % 98, y = i / 98;
        indexed.GetBits()[y * 100 + x] = (x - 49) * (x - 49) + (y - 40) * (y - 40) < 1500
                                             ? static_cast<std::uint8_t>(1 + (x * 7 + y) % 40)
                                             : 0;
    }
    const std::vector<std::uint8_t> bytes = SpriteFileBytes(indexed);
    CDIB sprite;
    sprite.LoadFromMemory(bytes.data(), bytes.size());
    for (auto _ : state) {
        CDIB decoded;
        decoded.CopyFrom(&sprite, CSize(), 16);
        benchmark::DoNotOptimize(decoded.GetBits());
    }
}
BENCHMARK(BM_SpriteDecode);

void BM_Shrink16(benchmark::State& state) {
    auto source = Screen(16);
    CDIB target;
    target.Create(CSize(400, 300), 16);
    for (auto _ : state) source->Shrink(&target, 2);
}
BENCHMARK(BM_Shrink16);

// The highlight on a creature tile: a figure on its background.
void BM_TargetHighlight(benchmark::State& state) {
    CDIB tile;
    tile.Create(CSize(98, 81), 16);
    auto* words = reinterpret_cast<std::uint16_t*>(tile.GetBits());
    for (auto _ : state) {
        state.PauseTiming();
        for (int y = 0; y < 81; ++y)
            for (int x = 0; x < 98; ++x)
                words[y * 98 + x] =
                    (x - 49) * (x - 49) + (y - 40) * (y - 40) * 2 < 900 ? 0x1234 : 0x7FFF;
        state.ResumeTiming();
        benchmark::DoNotOptimize(DrawTargetHighlight(&tile));
    }
}
BENCHMARK(BM_TargetHighlight);

} // namespace
