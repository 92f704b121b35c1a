// Blits, decoding and the highlight on screen-sized pictures. Each ratio is
// printed against its anchor, run as its own benchmark in the same binary:
// the blit modes against a memcpy of the same bytes, JPEG decoding against
// TurboJPEG into the same pixel format.
#include <benchmark/benchmark.h>

#include <turbojpeg.h>

#include <cstring>
#include <memory>
#include <vector>

#include "bench/bench_ratio.h"
#include "graphics/dib.h"
#include "graphics/dib_draw.h"
#include "graphics/flood_regions.h"
#include "graphics/jpeg_decode.h"
#include "graphics/jpeg_encode.h"
#include "graphics/sprite_rle.h"

namespace {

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

// One blit mode at one depth, and its anchor: a memcpy of the same bytes.
void Blit(benchmark::State& state, int bits, std::uint32_t mode) {
    auto source = Screen(bits);
    auto target = Screen(bits);
    for (auto _ : state) {
        source->Blit(target.get(), CPoint(), CPoint(), CSize(), mode);
        benchmark::DoNotOptimize(target->GetBits());
    }
    state.SetBytesProcessed(state.iterations() *
                            static_cast<std::int64_t>(source->GetHeader()->biSizeImage));
}

void Memcpy(benchmark::State& state, int bits) {
    auto source = Screen(bits);
    const std::size_t bytes = source->GetHeader()->biSizeImage;
    std::vector<std::uint8_t> from(source->GetBits(), source->GetBits() + bytes), to(bytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes));
}

void BM_Memcpy16(benchmark::State& s) {
    Memcpy(s, 16);
}
void BM_Memcpy32(benchmark::State& s) {
    Memcpy(s, 32);
}
void BM_BlitCopy16(benchmark::State& s) {
    Blit(s, 16, kBlitCopy);
}
void BM_BlitKeyed16(benchmark::State& s) {
    Blit(s, 16, KeyedWord(0xFFFFFFFF));
}
void BM_BlitKeyedMix16(benchmark::State& s) {
    Blit(s, 16, KeyedMixWord(0xFFFFFFFF));
}
void BM_BlitCopy32(benchmark::State& s) {
    Blit(s, 32, kBlitCopy);
}
void BM_BlitKeyed32(benchmark::State& s) {
    Blit(s, 32, KeyedWord(0xFFFFFFFF));
}
void BM_BlitKeyedMix32(benchmark::State& s) {
    Blit(s, 32, KeyedMixWord(0xFFFFFFFF));
}
BENCHMARK(BM_Memcpy16);
BENCHMARK(BM_Memcpy32);
BENCHMARK(BM_BlitCopy16);
BENCHMARK(BM_BlitKeyed16);
BENCHMARK(BM_BlitKeyedMix16);
BENCHMARK(BM_BlitCopy32);
BENCHMARK(BM_BlitKeyed32);
BENCHMARK(BM_BlitKeyedMix32);
QV_BENCH_RATIO(BM_BlitCopy16, BM_Memcpy16);
QV_BENCH_RATIO(BM_BlitKeyed16, BM_Memcpy16);
QV_BENCH_RATIO(BM_BlitKeyedMix16, BM_Memcpy16);
QV_BENCH_RATIO(BM_BlitCopy32, BM_Memcpy32);
QV_BENCH_RATIO(BM_BlitKeyed32, BM_Memcpy32);
QV_BENCH_RATIO(BM_BlitKeyedMix32, BM_Memcpy32);

// Each blit mode and its memcpy in pairs: the counter "ratio" is the blit's
// time over the memcpy's.
void BlitPaired(benchmark::State& state, int bits, std::uint32_t mode) {
    auto source = Screen(bits);
    auto target = Screen(bits);
    const std::size_t bytes = source->GetHeader()->biSizeImage;
    std::vector<std::uint8_t> from(source->GetBits(), source->GetBits() + bytes), to(bytes);
    qvbench::PairedRatio(
        state,
        [&] {
            source->Blit(target.get(), CPoint(), CPoint(), CSize(), mode);
            benchmark::DoNotOptimize(target->GetBits());
        },
        [&] {
            std::memcpy(to.data(), from.data(), bytes);
            benchmark::ClobberMemory();
        });
}
BENCHMARK_CAPTURE(BlitPaired, Copy16, 16, kBlitCopy);
BENCHMARK_CAPTURE(BlitPaired, Keyed16, 16, KeyedWord(0xFFFFFFFF));
BENCHMARK_CAPTURE(BlitPaired, KeyedMix16, 16, KeyedMixWord(0xFFFFFFFF));
BENCHMARK_CAPTURE(BlitPaired, Copy32, 32, kBlitCopy);
BENCHMARK_CAPTURE(BlitPaired, Keyed32, 32, KeyedWord(0xFFFFFFFF));
BENCHMARK_CAPTURE(BlitPaired, KeyedMix32, 32, KeyedMixWord(0xFFFFFFFF));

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

// DecodeJpeg, and its anchor: TurboJPEG decoding the same bytes into the
// 32-bit rows that DecodeJpeg narrows from, with a handle made once.
void Decode(const std::vector<std::uint8_t>& jpeg) {
    std::uint32_t count = 0;
    DibBlock block = DecodeJpeg(jpeg.data(), jpeg.size(), count);
    benchmark::DoNotOptimize(block.get());
}

class CTurboDecoder {
public:
    CTurboDecoder() : m_tj(tjInitDecompress()), m_bgrx(800 * 600 * 4) {}
    ~CTurboDecoder() { tjDestroy(m_tj); }
    CTurboDecoder(const CTurboDecoder&) = delete;
    CTurboDecoder& operator=(const CTurboDecoder&) = delete;
    void operator()(const std::vector<std::uint8_t>& jpeg) {
        tjDecompress2(m_tj, jpeg.data(), static_cast<unsigned long>(jpeg.size()), m_bgrx.data(),
                      800, 800 * 4, 600, TJPF_BGRX, TJFLAG_BOTTOMUP);
        benchmark::ClobberMemory();
    }

private:
    tjhandle m_tj;
    std::vector<std::uint8_t> m_bgrx;
};

void BM_JpegDecode(benchmark::State& state) {
    const std::vector<std::uint8_t>& jpeg = ScreenJpeg();
    for (auto _ : state) Decode(jpeg);
}
BENCHMARK(BM_JpegDecode);

void BM_JpegDecodeTurbo(benchmark::State& state) {
    const std::vector<std::uint8_t>& jpeg = ScreenJpeg();
    CTurboDecoder turbo;
    for (auto _ : state) turbo(jpeg);
}
BENCHMARK(BM_JpegDecodeTurbo);
QV_BENCH_RATIO(BM_JpegDecode, BM_JpegDecodeTurbo);

// The two in pairs: the counter "ratio" is the decoder's time over TurboJPEG's.
void BM_JpegDecodePaired(benchmark::State& state) {
    const std::vector<std::uint8_t>& jpeg = ScreenJpeg();
    CTurboDecoder turbo;
    qvbench::PairedRatio(state, [&] { Decode(jpeg); }, [&] { turbo(jpeg); });
}
BENCHMARK(BM_JpegDecodePaired);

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
