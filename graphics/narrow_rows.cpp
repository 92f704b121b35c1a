#include "graphics/narrow_rows.h"

#include <cstring>

#include "graphics/pixel_traits.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define QV_NARROW_X86 1
#endif

namespace {

void NarrowPlain(const std::uint8_t* src, std::uint16_t* dst, int width) {
    for (int x = 0; x < width; ++x) dst[x] = pixel::NarrowBgrx(pixel::LoadU32(src + 4 * x));
}

#ifdef QV_NARROW_X86
// Four pixels at a time: (v >> 3) & 0x001F001F leaves blue in the low word
// and red in the high word, (v >> 6) & 0x3E0 adds green to the low word,
// and a multiply-add of the words by (1, 1024) puts red above green. The
// results fit 15 bits, so the signed pack to words is exact.
inline __m128i Narrow4(__m128i v) {
    const __m128i blueRed = _mm_and_si128(_mm_srli_epi32(v, 3), _mm_set1_epi32(0x001F001F));
    const __m128i green = _mm_and_si128(_mm_srli_epi32(v, 6), _mm_set1_epi32(0x000003E0));
    return _mm_madd_epi16(_mm_or_si128(blueRed, green), _mm_set1_epi32(0x04000001));
}

void NarrowSse2(const std::uint8_t* src, std::uint16_t* dst, int width) {
    int x = 0;
    for (; x + 8 <= width; x += 8) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 4 * x));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 4 * x + 16));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x),
                         _mm_packs_epi32(Narrow4(a), Narrow4(b)));
    }
    NarrowPlain(src + 4 * x, dst + x, width - x);
}

// Eight pixels in four steps, with byte multiplies:
// (v >> 3) & 0x001F1F1F leaves the three 5-bit fields in their own bytes, a
// multiply-add of the bytes by (1, 32, 1, 0) makes the words blue + green
// * 32 and red, and one of the words by (1, 1024) joins them.
[[gnu::target("avx2")]] inline __m256i Narrow8(__m256i v) {
    const __m256i fields = _mm256_and_si256(_mm256_srli_epi32(v, 3), _mm256_set1_epi32(0x001F1F1F));
    const __m256i words = _mm256_maddubs_epi16(fields, _mm256_set1_epi32(0x00012001));
    return _mm256_madd_epi16(words, _mm256_set1_epi32(0x04000001));
}

[[gnu::target("avx2")]] void NarrowAvx2(const std::uint8_t* src, std::uint16_t* dst, int width) {
    int x = 0;
    for (; x + 16 <= width; x += 16) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + 4 * x));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + 4 * x + 32));
        // The pack works within 128-bit lanes; the permute restores pixel order.
        const __m256i packed = _mm256_packs_epi32(Narrow8(a), Narrow8(b));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + x),
                            _mm256_permute4x64_epi64(packed, 0xD8));
    }
    NarrowSse2(src + 4 * x, dst + x, width - x);
}

bool HasAvx2() {
    return __builtin_cpu_supports("avx2");
}
#endif

const SNarrowRowKernel* Kernels(int& count) {
    static const SNarrowRowKernel kernels[] = {
        {"plain", &NarrowPlain, true},
#ifdef QV_NARROW_X86
        {"sse2", &NarrowSse2, true},
        {"avx2", &NarrowAvx2, HasAvx2()},
#endif
    };
    count = static_cast<int>(sizeof kernels / sizeof kernels[0]);
    return kernels;
}

// The last usable kernel is the widest.
auto PickKernel() {
    int count = 0;
    const SNarrowRowKernel* kernels = Kernels(count);
    auto pick = &NarrowPlain;
    for (int i = 0; i < count; ++i)
        if (kernels[i].usable) pick = kernels[i].narrow;
    return pick;
}

} // namespace

void NarrowBgrxRow(const std::uint8_t* src, std::uint16_t* dst, int width) {
    static const auto narrow = PickKernel();
    narrow(src, dst, width);
}

const SNarrowRowKernel* NarrowBgrxKernels(int& count) {
    return Kernels(count);
}
