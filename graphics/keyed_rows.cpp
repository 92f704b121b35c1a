#include "graphics/keyed_rows.h"

#include <cstddef>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#define QV_ROWK_X86 1
#else
#define QV_ROWK_X86 0
#endif

namespace rowk {
namespace {

template <class Raw> Raw Load(const std::uint8_t* p) {
    Raw v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
template <class Raw> void Store(std::uint8_t* p, Raw v) {
    std::memcpy(p, &v, sizeof v);
}

template <class Raw>
void PlainKeyed(const std::uint8_t* s, std::uint8_t* t, std::int32_t n, Raw key) {
    for (std::int32_t i = 0; i < n; ++i) {
        const Raw v = Load<Raw>(s + i * sizeof(Raw));
        if (v != key) Store<Raw>(t + i * sizeof(Raw), v);
    }
}

template <class Raw>
void PlainMix(const std::uint8_t* s, std::uint8_t* t, std::int32_t n, Raw key) {
    for (std::int32_t i = 0; i < n; ++i) {
        if (Load<Raw>(t + i * sizeof(Raw)) == key) continue;
        const Raw v = Load<Raw>(s + i * sizeof(Raw));
        Store<Raw>(t + i * sizeof(Raw), v == key ? static_cast<Raw>(v ^ 1) : v);
    }
}

void PlainKeyed24To16(const std::uint8_t* s, std::uint8_t* t, std::int32_t n, std::uint32_t key) {
    for (std::int32_t i = 0; i < n; ++i, s += 3, t += 2) {
        const std::uint32_t v =
            std::uint32_t(s[0]) | (std::uint32_t(s[1]) << 8) | (std::uint32_t(s[2]) << 16);
        if (v == key) continue;
        const auto w = static_cast<std::uint16_t>(((v >> 19) << 10) | (((v >> 11) & 0x1F) << 5) |
                                                  ((v >> 3) & 0x1F));
        std::memcpy(t, &w, 2);
    }
}

void PlainCopy16To24(const std::uint8_t* s, std::uint8_t* t, std::int32_t n, std::uint32_t) {
    auto widen = [](std::uint32_t c) { return (c << 3) | ((c & 1) ? 7u : 0u); };
    for (std::int32_t i = 0; i < n; ++i, s += 2, t += 3) {
        const std::uint32_t w = std::uint32_t(s[0]) | (std::uint32_t(s[1]) << 8);
        t[0] = static_cast<std::uint8_t>(widen(w & 0x1F));
        t[1] = static_cast<std::uint8_t>(widen((w >> 5) & 0x1F));
        t[2] = static_cast<std::uint8_t>(widen((w >> 10) & 0x1F));
    }
}

void PlainKeyed16To24(const std::uint8_t* s, std::uint8_t* t, std::int32_t n, std::uint16_t key) {
    for (std::int32_t i = 0; i < n; ++i)
        if ((std::uint32_t(s[2 * i]) | (std::uint32_t(s[2 * i + 1]) << 8)) != key)
            PlainCopy16To24(s + 2 * std::ptrdiff_t(i), t + 3 * std::ptrdiff_t(i), 1, 0);
}

void PlainKeyed16(const std::uint8_t* s, std::uint8_t* t, std::int32_t n, std::uint16_t key) {
    PlainKeyed<std::uint16_t>(s, t, n, key);
}
void PlainKeyed32(const std::uint8_t* s, std::uint8_t* t, std::int32_t n, std::uint32_t key) {
    PlainKeyed<std::uint32_t>(s, t, n, key);
}
void PlainMix16(const std::uint8_t* s, std::uint8_t* t, std::int32_t n, std::uint16_t key) {
    PlainMix<std::uint16_t>(s, t, n, key);
}
void PlainMix32(const std::uint8_t* s, std::uint8_t* t, std::int32_t n, std::uint32_t key) {
    PlainMix<std::uint32_t>(s, t, n, key);
}

// The vector forms read a whole vector before writing it, so the rows must
// be the same or lie apart.
[[maybe_unused]] bool VectorSafe(const std::uint8_t* s, const std::uint8_t* t, std::size_t bytes) {
    return s == t || s + bytes <= t || t + bytes <= s;
}

#if QV_ROWK_X86

namespace sse2 {
struct I {
    using V = __m128i;
    static constexpr int kBytes = 16;
    static constexpr unsigned kAll = 0xFFFF;
    static V Load(const std::uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const V*>(p)); }
    static void Store(std::uint8_t* p, V v) { _mm_storeu_si128(reinterpret_cast<V*>(p), v); }
    static V Eq16(V a, V b) { return _mm_cmpeq_epi16(a, b); }
    static V Eq32(V a, V b) { return _mm_cmpeq_epi32(a, b); }
    static V Splat16(std::uint16_t v) { return _mm_set1_epi16(static_cast<short>(v)); }
    static V Splat32(std::uint32_t v) { return _mm_set1_epi32(static_cast<int>(v)); }
    static unsigned Mask(V v) { return static_cast<unsigned>(_mm_movemask_epi8(v)); }
    // m ? a : b, lane by lane.
    static V Select(V m, V a, V b) {
        return _mm_or_si128(_mm_and_si128(m, a), _mm_andnot_si128(m, b));
    }
    static V And(V a, V b) { return _mm_and_si128(a, b); }
    static V Xor(V a, V b) { return _mm_xor_si128(a, b); }
    // Each unsigned 16-bit lane raised to at least 1.
    static V AtLeastOne16(V a) {
        const V one = _mm_set1_epi16(1);
        return _mm_add_epi16(_mm_subs_epu16(a, one), one);
    }
};
// The runs are widened by the plain copy (see the kernel tables below).
void Widen16To24(const std::uint8_t* s, std::uint8_t* t, std::int32_t n) {
    PlainCopy16To24(s, t, n, 0);
}
#include "graphics/keyed_rows_body.h"
} // namespace sse2

// The AVX2 forms are compiled for AVX2 alone and run only where the CPU has
// it; clang takes the target as a function attribute.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif
namespace avx2 {
struct I {
    using V = __m256i;
    static constexpr int kBytes = 32;
    static constexpr unsigned kAll = 0xFFFFFFFFu;
    static V Load(const std::uint8_t* p) {
        return _mm256_loadu_si256(reinterpret_cast<const V*>(p));
    }
    static void Store(std::uint8_t* p, V v) { _mm256_storeu_si256(reinterpret_cast<V*>(p), v); }
    static V Eq16(V a, V b) { return _mm256_cmpeq_epi16(a, b); }
    static V Eq32(V a, V b) { return _mm256_cmpeq_epi32(a, b); }
    static V Splat16(std::uint16_t v) { return _mm256_set1_epi16(static_cast<short>(v)); }
    static V Splat32(std::uint32_t v) { return _mm256_set1_epi32(static_cast<int>(v)); }
    static unsigned Mask(V v) { return static_cast<unsigned>(_mm256_movemask_epi8(v)); }
    static V Select(V m, V a, V b) { return _mm256_blendv_epi8(b, a, m); }
    static V And(V a, V b) { return _mm256_and_si256(a, b); }
    static V Xor(V a, V b) { return _mm256_xor_si256(a, b); }
    // Each unsigned 16-bit lane raised to at least 1.
    static V AtLeastOne16(V a) { return _mm256_max_epu16(a, _mm256_set1_epi16(1)); }
};
bool Copy16To24(const std::uint8_t* s, std::uint8_t* t, std::int32_t n);
void Widen16To24(const std::uint8_t* s, std::uint8_t* t, std::int32_t n) {
    if (!Copy16To24(s, t, n)) PlainCopy16To24(s, t, n, 0);
}
#include "graphics/keyed_rows_body.h"

// Eight 3-byte pixels from two 12-byte loads (each reads 16 bytes), spread
// to 32-bit lanes with a zero top byte.
__m256i SpreadEight(const std::uint8_t* p) {
    const __m256i spread = _mm256_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1, 0,
                                            1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    const __m128i lo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i hi = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 12));
    return _mm256_shuffle_epi8(_mm256_inserti128_si256(_mm256_castsi128_si256(lo), hi, 1), spread);
}

// Blue, green and red of each lane to 5 bits each, then to one word.
__m256i NarrowLanes(__m256i v) {
    const __m256i fields = _mm256_and_si256(_mm256_srli_epi32(v, 3), _mm256_set1_epi32(0x001F1F1F));
    const __m256i words = _mm256_maddubs_epi16(fields, _mm256_set1_epi32(0x00012001));
    return _mm256_madd_epi16(words, _mm256_set1_epi32(0x04000001));
}

// Sixteen pixels from 24 to 16 bits: the loads read 52 bytes.
void Keyed24Round(const std::uint8_t* p, std::uint8_t* q, __m256i k) {
    const __m256i a = SpreadEight(p), b = SpreadEight(p + 24);
    const __m256i ma = _mm256_cmpeq_epi32(a, k), mb = _mm256_cmpeq_epi32(b, k);
    const unsigned ba = static_cast<unsigned>(_mm256_movemask_epi8(ma));
    const unsigned bb = static_cast<unsigned>(_mm256_movemask_epi8(mb));
    if ((ba & bb) == 0xFFFFFFFFu) return;
    // The pack works within 128-bit lanes; the permute restores pixel order.
    const __m256i words =
        _mm256_permute4x64_epi64(_mm256_packs_epi32(NarrowLanes(a), NarrowLanes(b)), 0xD8);
    if ((ba | bb) == 0) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(q), words);
        return;
    }
    const __m256i keep = _mm256_permute4x64_epi64(_mm256_packs_epi32(ma, mb), 0xD8);
    const __m256i old = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(q), _mm256_blendv_epi8(words, old, keep));
}

// 24 to 16 bits, 16 pixels a round, compared with the key, narrowed and
// packed to 16 bits; a round reads 4 bytes past its pixels, so rounds stop
// two pixels short of the row's end.
bool Keyed24To16(const std::uint8_t* s, std::uint8_t* t, std::int32_t n, std::uint32_t key) {
    if (n < 18 || !VectorSafe(s, t, std::size_t(n) * 3)) return false;
    const __m256i k = _mm256_set1_epi32(static_cast<int>(key));
    // Whole rounds, then one more ending two pixels short of the row's end
    // (it may go over pixels done already: the same pixel comes out).
    std::int32_t x = 0;
    for (; x + 18 <= n; x += 16)
        Keyed24Round(s + 3 * std::ptrdiff_t(x), t + 2 * std::ptrdiff_t(x), k);
    if (x < n - 2) Keyed24Round(s + 3 * std::ptrdiff_t(n - 18), t + 2 * std::ptrdiff_t(n - 18), k);
    PlainKeyed24To16(s + 3 * std::ptrdiff_t(n - 2), t + 2 * std::ptrdiff_t(n - 2), 2, key);
    return true;
}

// One 5-bit channel of each 16-bit lane widened to 8 bits: the value times
// 8, and 7 more when its lowest bit is set.
__m256i Widen5Lanes(__m256i c) {
    const __m256i low = _mm256_and_si256(c, _mm256_set1_epi16(1));
    return _mm256_or_si256(_mm256_slli_epi16(c, 3),
                           _mm256_sub_epi16(_mm256_slli_epi16(low, 3), low));
}

// 16 pixels from 16 bits to 24: the channels widened in 16-bit lanes,
// joined to 32-bit pixels, each 128-bit lane's four packed to 12 bytes and
// stored 16 bytes at a time in rising order (each store's last 4 bytes are
// written over by the next): 52 bytes written from q, 48 of them the pixels.
inline void Round16To24(const std::uint8_t* s, std::uint8_t* q) {
    const __m256i five = _mm256_set1_epi16(0x1F);
    const __m256i pack = _mm256_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1, 0,
                                          1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
    const __m256i w = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s));
    const __m256i b = Widen5Lanes(_mm256_and_si256(w, five));
    const __m256i g = Widen5Lanes(_mm256_and_si256(_mm256_srli_epi16(w, 5), five));
    const __m256i r = Widen5Lanes(_mm256_and_si256(_mm256_srli_epi16(w, 10), five));
    const __m256i bg = _mm256_or_si256(b, _mm256_slli_epi16(g, 8));
    // Pixels 0-3 and 8-11, then 4-7 and 12-15, as blue, green, red, 0.
    const __m256i lo = _mm256_shuffle_epi8(_mm256_unpacklo_epi16(bg, r), pack);
    const __m256i hi = _mm256_shuffle_epi8(_mm256_unpackhi_epi16(bg, r), pack);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(q), _mm256_castsi256_si128(lo));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(q + 12), _mm256_castsi256_si128(hi));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(q + 24), _mm256_extracti128_si256(lo, 1));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(q + 36), _mm256_extracti128_si256(hi, 1));
}

// 16 to 24 bits, 16 pixels a round in place while 18 are left (a round
// writes 4 bytes past its pixels); the rest, and runs shorter than that,
// through buffers on the stack, so that nothing outside the run is read or
// written.
bool Copy16To24(const std::uint8_t* s, std::uint8_t* t, std::int32_t n) {
    if (!VectorSafe(s, t, std::size_t(n) * 3)) return false;
    std::int32_t x = 0;
    for (; x + 18 <= n; x += 16) Round16To24(s + 2 * std::ptrdiff_t(x), t + 3 * std::ptrdiff_t(x));
    while (x < n) {
        const std::int32_t m = n - x < 16 ? n - x : 16;
        alignas(32) std::uint8_t in[32] = {};
        alignas(16) std::uint8_t out[64];
        std::memcpy(in, s + 2 * std::ptrdiff_t(x), std::size_t(m) * 2);
        Round16To24(in, out);
        std::memcpy(t + 3 * std::ptrdiff_t(x), out, std::size_t(m) * 3);
        x += m;
    }
    return true;
}
} // namespace avx2
#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

// The entry points: the vector form, or the plain one where it declines.
#define QV_ROWK_ENTRIES(ns)                                                                        \
    void ns##Keyed16(const std::uint8_t* s, std::uint8_t* t, std::int32_t n, std::uint16_t k) {    \
        if (!ns::Keyed16(s, t, n, k)) PlainKeyed16(s, t, n, k);                                    \
    }                                                                                              \
    void ns##Keyed32(const std::uint8_t* s, std::uint8_t* t, std::int32_t n, std::uint32_t k) {    \
        if (!ns::Keyed32(s, t, n, k)) PlainKeyed32(s, t, n, k);                                    \
    }                                                                                              \
    void ns##Mix16(const std::uint8_t* s, std::uint8_t* t, std::int32_t n, std::uint16_t k) {      \
        if (!ns::Mix16(s, t, n, k)) PlainMix16(s, t, n, k);                                        \
    }                                                                                              \
    void ns##Mix32(const std::uint8_t* s, std::uint8_t* t, std::int32_t n, std::uint32_t k) {      \
        if (!ns::Mix32(s, t, n, k)) PlainMix32(s, t, n, k);                                        \
    }
QV_ROWK_ENTRIES(sse2)
QV_ROWK_ENTRIES(avx2)
#undef QV_ROWK_ENTRIES

void avx2Keyed24To16(const std::uint8_t* s, std::uint8_t* t, std::int32_t n, std::uint32_t k) {
    if (!avx2::Keyed24To16(s, t, n, k)) PlainKeyed24To16(s, t, n, k);
}
void avx2Copy16To24(const std::uint8_t* s, std::uint8_t* t, std::int32_t n, std::uint32_t k) {
    if (!avx2::Copy16To24(s, t, n)) PlainCopy16To24(s, t, n, k);
}
void sse2Keyed16To24(const std::uint8_t* s, std::uint8_t* t, std::int32_t n, std::uint16_t k) {
    sse2::Keyed16To24(s, t, n, k);
}
void avx2Keyed16To24(const std::uint8_t* s, std::uint8_t* t, std::int32_t n, std::uint16_t k) {
    avx2::Keyed16To24(s, t, n, k);
}

#endif

const SRowKernels kPlain{"plain",          PlainKeyed16,    PlainKeyed32, PlainMix16,
                         PlainMix32,       PlainKeyed24To16, PlainCopy16To24,
                         PlainKeyed16To24};
#if QV_ROWK_X86
// Moving 3-byte pixels takes a byte shuffle, which SSE2 lacks.
const SRowKernels kSse2{"sse2",           sse2Keyed16,     sse2Keyed32, sse2Mix16,
                        sse2Mix32,        PlainKeyed24To16, PlainCopy16To24,
                        sse2Keyed16To24};
const SRowKernels kAvx2{"avx2",           avx2Keyed16,     avx2Keyed32, avx2Mix16,
                        avx2Mix32,        avx2Keyed24To16, avx2Copy16To24,
                        avx2Keyed16To24};
#endif

struct SKernelList {
    const SRowKernels* list[3] = {&kPlain, nullptr, nullptr};
    int count = 1;
    SKernelList() {
#if QV_ROWK_X86
        list[count++] = &kSse2; // every x86-64 processor has it
        __builtin_cpu_init();
        if (__builtin_cpu_supports("avx2")) list[count++] = &kAvx2;
#endif
    }
};

const SKernelList& Kernels() {
    static const SKernelList kernels;
    return kernels;
}

} // namespace

const SRowKernels& Plain() {
    return kPlain;
}

int KernelCount() {
    return Kernels().count;
}

const SRowKernels& Kernel(int index) {
    const SKernelList& k = Kernels();
    return index >= 0 && index < k.count ? *k.list[index] : kPlain;
}

const SRowKernels& Best() {
    static const SRowKernels& best = Kernel(KernelCount() - 1);
    return best;
}

} // namespace rowk
