#include "graphics/blit_dispatch.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "graphics/blit_iter.h"
#include "graphics/dib.h"
#include "graphics/keyed_rows.h"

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
// Two forward walks over clips of one width, each at the start of a row:
// the walks keep row by row in step, so the rows can be run without the
// per-pixel bookkeeping.
struct SRowPlan {
    std::int32_t width = 0, rows = 0;
    std::ptrdiff_t sourceRow = 0, targetRow = 0; // bytes from a row's start to the next's
};

// Rows a walk has left, the current one included.
inline std::int32_t RowsLeft(const CBlitData& d) {
    const std::int32_t cy = d.step.cy;
    if (cy > 0) return (d.clip.bottom - d.pos.y + cy - 1) / cy;
    return (d.pos.y - d.clip.top) / -cy + 1;
}

template <class S, class T>
bool PlanRows(const TBlitIter<S>& s, const TBlitIter<T>& t, SRowPlan& plan) {
    const CBlitData& a = *s.data;
    const CBlitData& b = *t.data;
    if (s.stepX != 1 || t.stepX != 1 || a.pos.x != a.clip.left || b.pos.x != b.clip.left ||
        a.clip.Width() != b.clip.Width() || a.step.cy == 0 || b.step.cy == 0)
        return false;
    plan.width = a.clip.Width();
    plan.rows = std::min(RowsLeft(a), RowsLeft(b));
    plan.sourceRow = s.wrap + std::ptrdiff_t(plan.width - 1) * S::kBytes;
    plan.targetRow = t.wrap + std::ptrdiff_t(plan.width - 1) * T::kBytes;
    return plan.width > 0 && plan.rows > 0;
}

// Moves both walks past the rows of a plan, as the pixel-by-pixel walk
// would have left them.
template <class S, class T>
void FinishRows(TBlitIter<S>& s, TBlitIter<T>& t, const SRowPlan& plan) {
    s.pixel += plan.sourceRow * plan.rows;
    t.pixel += plan.targetRow * plan.rows;
    s.data->pos.y += s.data->step.cy * plan.rows;
    t.data->pos.y += t.data->step.cy * plan.rows;
}

template <class S, class T, class Op> void RunLoop(TBlitIter<S>& s, TBlitIter<T>& t, Op op) {
    const std::ptrdiff_t sdx = std::ptrdiff_t(s.stepX) * S::kBytes;
    const std::ptrdiff_t tdx = std::ptrdiff_t(t.stepX) * T::kBytes;
    if (SRowPlan plan; PlanRows(s, t, plan)) {
        const std::uint8_t* sp = s.pixel;
        std::uint8_t* tp = t.pixel;
        for (std::int32_t r = 0; r < plan.rows; ++r, sp += plan.sourceRow, tp += plan.targetRow)
            op(sp, tp, plan.width, sdx, tdx);
        FinishRows(s, t, plan);
    }
    while (s.data->IsInside() && t.data->IsInside()) {
        const std::int32_t n = std::min(s.RowRemaining(), t.RowRemaining());
        op(s.pixel, t.pixel, n, sdx, tdx);
        s.StepWithinRow(n - 1);
        t.StepWithinRow(n - 1);
        s.Step();
        t.Step();
    }
}

// Runs a pixel-by-pixel `op` over all the rows of two walks at once where
// both lie end to end in one direction and do not overlap (or are the same
// pixels): one long run in place of a call per row. False, with nothing
// done, otherwise.
template <class S, class T, class Op> bool RunBlock(TBlitIter<S>& s, TBlitIter<T>& t, Op op) {
    static_assert(S::kBytes == T::kBytes);
    SRowPlan plan;
    if (!PlanRows(s, t, plan) || plan.rows < 2) return false;
    const std::ptrdiff_t row = std::ptrdiff_t(plan.width) * T::kBytes;
    if ((plan.sourceRow != row && plan.sourceRow != -row) || plan.targetRow != plan.sourceRow)
        return false;
    const std::int64_t pixels = std::int64_t(plan.width) * plan.rows;
    if (pixels > INT32_MAX) return false;
    const std::size_t bytes = std::size_t(pixels) * T::kBytes;
    const std::ptrdiff_t last = plan.sourceRow * (plan.rows - 1);
    const std::uint8_t* from = s.pixel + std::min<std::ptrdiff_t>(0, last);
    std::uint8_t* to = t.pixel + std::min<std::ptrdiff_t>(0, last);
    if (from != to && from + bytes > to && to + bytes > from) return false;
    op(from, to, static_cast<std::int32_t>(pixels), std::ptrdiff_t(T::kBytes),
       std::ptrdiff_t(T::kBytes));
    FinishRows(s, t, plan);
    return true;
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
    if constexpr (std::is_same_v<S, SWordTraits> && std::is_same_v<T, STrioTraits>) {
        // 16-bit pictures onto a 24-bit board: many pixels at a time.
        if (!s.filtered && s.stepX == 1 && t.stepX == 1) {
            const rowk::SRowKernels& k = rowk::Best();
            RunLoop(s, t,
                    [&k](const std::uint8_t* sp, std::uint8_t* tp, std::int32_t n, std::ptrdiff_t,
                         std::ptrdiff_t) { k.copy16to24(sp, tp, n, 0); });
            return;
        }
    }
    if (plainSame) {
        // Same format, forward walks, no filter: rows that lie end to end in
        // both bitmaps, without overlapping, are one block.
        const auto move = [](const std::uint8_t* sp, std::uint8_t* tp, std::int32_t n,
                             std::ptrdiff_t, std::ptrdiff_t) {
            std::memmove(tp, sp, std::size_t(n) * T::kBytes);
        };
        if constexpr (S::kBytes == T::kBytes)
            if (RunBlock(s, t, move)) return;
        RunLoop(s, t, move);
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

// The row kernels of keyed copies: between two 16-bit or two 32-bit
// bitmaps, and from 24 bits to 16 (how pictures are drawn onto the board);
// of keyed mixes: the first two.
template <class S, class T>
constexpr bool kHasRowKernel = std::is_same_v<S, T> &&
                               (std::is_same_v<S, SWordTraits> || std::is_same_v<S, SQuadTraits>);
template <class S, class T>
constexpr bool kHasKeyedRowKernel = kHasRowKernel<S, T> || (std::is_same_v<S, STrioTraits> &&
                                                            std::is_same_v<T, SWordTraits>);

// Source pixels equal to the key leave the target pixel as it is (written
// back unchanged, so that the loop has no branch).
template <class S, class T, class Reader>
void KeyedLoop(TBlitIter<S>& s, TBlitIter<T>& t, Reader read, typename S::Raw key) {
    if constexpr (std::is_same_v<S, SWordTraits> && std::is_same_v<T, STrioTraits>) {
        // Sprites onto the 24-bit board: the key's runs skipped, the runs
        // between them widened many pixels at a time.
        if (!s.filtered && s.stepX == 1 && t.stepX == 1) {
            const rowk::SRowKernels& k = rowk::Best();
            RunLoop(s, t,
                    [&k, key](const std::uint8_t* sp, std::uint8_t* tp, std::int32_t n,
                              std::ptrdiff_t, std::ptrdiff_t) { k.keyed16to24(sp, tp, n, key); });
            return;
        }
    }
    if constexpr (kHasKeyedRowKernel<S, T>) {
        // Unfiltered forward rows: many pixels at a time.
        if (!s.filtered && s.stepX == 1 && t.stepX == 1) {
            const rowk::SRowKernels& k = rowk::Best();
            const auto op = [&k, key](const std::uint8_t* sp, std::uint8_t* tp, std::int32_t n,
                                      std::ptrdiff_t, std::ptrdiff_t) {
                if constexpr (std::is_same_v<S, STrioTraits>)
                    k.keyed24to16(sp, tp, n, key);
                else if constexpr (std::is_same_v<S, SWordTraits>)
                    k.keyed16(sp, tp, n, key);
                else
                    k.keyed32(sp, tp, n, key);
            };
            if constexpr (kHasRowKernel<S, T>)
                if (RunBlock(s, t, op)) return;
            RunLoop(s, t, op);
            return;
        }
    }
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
    if constexpr (kHasRowKernel<S, T>) {
        if (!s.filtered && s.stepX == 1 && t.stepX == 1) {
            const rowk::SRowKernels& k = rowk::Best();
            const auto op = [&k, key](const std::uint8_t* sp, std::uint8_t* tp, std::int32_t n,
                                      std::ptrdiff_t, std::ptrdiff_t) {
                if constexpr (std::is_same_v<S, SWordTraits>)
                    k.mix16(sp, tp, n, key);
                else
                    k.mix32(sp, tp, n, key);
            };
            if (RunBlock(s, t, op)) return;
            RunLoop(s, t, op);
            return;
        }
    }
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
