#include "graphics/blit_dispatch.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "graphics/blit_iter.h"
#include "graphics/dib.h"

namespace {

// Reads the source pixel at a pointer as a raw pixel of the target format:
// 8-bit pixels through the colour table (or the filter's average), others
// as they lie (or the filter's sample), then converted.
template <class S, class T, bool Filtered> struct SReader {
    CBlitData* walk;
    const std::uint8_t* table;

    typename T::Raw operator()(const std::uint8_t* p) const {
        if constexpr (std::is_same_v<S, SByteTraits>) {
            const std::uint8_t* entry =
                Filtered ? walk->PaletteEntry(p) : table + 4 * std::size_t(*p);
            return T::FromBgrx(pixel::LoadU32(entry));
        } else {
            const typename S::Raw raw = S::Load(Filtered ? walk->FilteredPixel(p) : p);
            if constexpr (std::is_same_v<S, SWordTraits> && std::is_same_v<T, SWordTraits>)
                return raw; // bit 15 travels unchanged
            else
                return T::FromBgrx(S::ToBgrx(raw));
        }
    }
};

// Runs both iterators in lock step, a row run at a time, until either walk
// leaves its clip; `op` handles `n` pixels from (sp, tp) on.
template <class S, class T, class Op> void RunLoop(TBlitIter<S>& s, TBlitIter<T>& t, Op op) {
    const std::ptrdiff_t sdx = std::ptrdiff_t(s.stepX) * S::kBytes;
    const std::ptrdiff_t tdx = std::ptrdiff_t(t.stepX) * T::kBytes;
    while (s.data->IsInside() && t.data->IsInside()) {
        const std::int32_t n = std::min(s.RowRemaining(), t.RowRemaining());
        op(s.pixel, t.pixel, n, sdx, tdx);
        s.StepWithinRow(n - 1);
        t.StepWithinRow(n - 1);
        s.Step();
        t.Step();
    }
}

// Runs `px` over n pixels from (sp, tp); unit forward steps get a loop
// with fixed strides that the compiler can vectorise.
template <class S, class T, class Px>
inline void RunPixels(const std::uint8_t* sp, std::uint8_t* tp, std::int32_t n, std::ptrdiff_t sdx,
                      std::ptrdiff_t tdx, Px px) {
    if (sdx == S::kBytes && tdx == T::kBytes) {
        for (std::int32_t i = 0; i < n; ++i) px(sp + i * S::kBytes, tp + i * T::kBytes);
    } else {
        for (std::int32_t i = 0; i < n; ++i, sp += sdx, tp += tdx) px(sp, tp);
    }
}

template <class S, class T, class Reader>
void CopyLoop(TBlitIter<S>& s, TBlitIter<T>& t, Reader read, bool plainSame) {
    if (plainSame) {
        // Same format, forward walks, no filter: whole row runs at once.
        RunLoop(s, t,
                [](const std::uint8_t* sp, std::uint8_t* tp, std::int32_t n, std::ptrdiff_t,
                   std::ptrdiff_t) { std::memmove(tp, sp, std::size_t(n) * T::kBytes); });
        return;
    }
    RunLoop(s, t,
            [read](const std::uint8_t* sp, std::uint8_t* tp, std::int32_t n, std::ptrdiff_t sdx,
                   std::ptrdiff_t tdx) {
                RunPixels<S, T>(
                    sp, tp, n, sdx, tdx,
                    [read](const std::uint8_t* p, std::uint8_t* q) { T::Store(q, read(p)); });
            });
}

// Source pixels equal to the key leave the target pixel as it is (written
// back unchanged, so that the loop has no branch).
template <class S, class T, class Reader>
void KeyedLoop(TBlitIter<S>& s, TBlitIter<T>& t, Reader read, typename S::Raw key) {
    RunLoop(s, t,
            [read, key](const std::uint8_t* sp, std::uint8_t* tp, std::int32_t n,
                        std::ptrdiff_t sdx, std::ptrdiff_t tdx) {
                RunPixels<S, T>(sp, tp, n, sdx, tdx,
                                [read, key](const std::uint8_t* p, std::uint8_t* q) {
                                    const typename T::Raw v = read(p);
                                    T::Store(q, S::Load(p) != key ? v : T::Load(q));
                                });
            });
}

// Target pixels of the key stay; a converted source pixel equal to the key
// is nudged, so that no other pixel becomes the key.
template <class S, class T, class Reader>
void MixLoop(TBlitIter<S>& s, TBlitIter<T>& t, Reader read, typename T::Raw key) {
    RunLoop(s, t,
            [read, key](const std::uint8_t* sp, std::uint8_t* tp, std::int32_t n,
                        std::ptrdiff_t sdx, std::ptrdiff_t tdx) {
                RunPixels<S, T>(sp, tp, n, sdx, tdx,
                                [read, key](const std::uint8_t* p, std::uint8_t* q) {
                                    const typename T::Raw old = T::Load(q);
                                    typename T::Raw v = read(p);
                                    v = v == key ? T::Nudge(v) : v;
                                    T::Store(q, old == key ? old : v);
                                });
            });
}

template <class S, class T, bool Filtered>
void RunMode(TBlitIter<S>& s, TBlitIter<T>& t, std::uint32_t mode, std::uint32_t keyWord) {
    const SReader<S, T, Filtered> read{s.data, s.data->ColourTable()};
    switch (mode) {
    case kBlitCopy: {
        const bool same = std::is_same_v<S, T> && !Filtered && s.stepX == 1 && t.stepX == 1;
        CopyLoop(s, t, read, same);
        break;
    }
    case kBlitKeyed: {
        typename S::Raw key{};
        s.ResolveColour(keyWord, key); // an 8-bit source without the colour keys on 0
        KeyedLoop(s, t, read, key);
        break;
    }
    case kBlitKeyedMix: {
        typename T::Raw key{};
        std::uint32_t second = 0;
        t.ResolveColours(keyWord, &key, &second);
        MixLoop(s, t, read, key);
        break;
    }
    }
}

template <class S, class T>
bool RunPair(CBlitData& source, CBlitData& target, std::uint32_t mode, std::uint32_t keyWord) {
    TBlitIter<S> s(&source);
    TBlitIter<T> t(&target);
    if (s.filtered)
        RunMode<S, T, true>(s, t, mode, keyWord);
    else
        RunMode<S, T, false>(s, t, mode, keyWord);
    return true;
}

template <class S>
bool ForTarget(CBlitData& source, CBlitData& target, std::uint32_t mode, std::uint32_t keyWord) {
    switch (target.BitCount()) {
    case 16:
        return RunPair<S, SWordTraits>(source, target, mode, keyWord);
    case 24:
        return RunPair<S, STrioTraits>(source, target, mode, keyWord);
    case 32:
        return RunPair<S, SQuadTraits>(source, target, mode, keyWord);
    default:
        return false;
    }
}

} // namespace

bool DispatchBlit(CBlitData& source, CBlitData& target, std::uint32_t word) {
    const std::uint32_t mode = word & kBlitModeMask;
    const std::uint32_t keyWord = word & kBlitKeyMask;
    if (mode != kBlitCopy && mode != kBlitKeyed && mode != kBlitKeyedMix) return false;
    switch (source.BitCount()) {
    case 8:
        return ForTarget<SByteTraits>(source, target, mode, keyWord);
    case 16:
        return ForTarget<SWordTraits>(source, target, mode, keyWord);
    case 24:
        return ForTarget<STrioTraits>(source, target, mode, keyWord);
    case 32:
        return ForTarget<SQuadTraits>(source, target, mode, keyWord);
    default:
        return false;
    }
}
