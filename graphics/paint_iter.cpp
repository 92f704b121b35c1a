/*
 * Scans and paints the pixels of a bitmap through a walk typed by its pixel size. MakePaintIter
 * prepares the bitmap, NewPaintIter picks the pixel traits by bit count, and the setters turn
 * colour words into raw pixel values. From then on scans and runs compare and store raw values
 * without converting them. FindRowEnd and PaintRun share the one walk, so each sets its own step
 * and position before it moves.
 */
#include "graphics/paint_iter.h"

#include <algorithm>

#include "graphics/blit_data.h"
#include "graphics/blit_iter.h"
#include "graphics/dib.h"

namespace {

template <class Traits> class TPaintIter : public BPaintIter {
public:
    using Raw = typename Traits::Raw;

    explicit TPaintIter(const CBlitData& walk) : BPaintIter(walk), iter(data.get()) {}

    bool SetKeyColour(std::uint32_t word) override { return iter.ResolveColour(word, key); }
    bool SetPaintColour(std::uint32_t word) override { return iter.ResolveColour(word, paint); }

    bool IsKey(CPoint p) override {
        if (!iter.InBitmap(p)) return false;
        return Traits::Load(data->PixelAddress(iter.format, p)) == key;
    }

    // Steps leftwards from the last column until a pixel meets the stop rule. With
    // kRowEndSkipEqual, in a row 10 wide whose columns 5 to 9 hold the colour and column 4 does
    // not, the answer is x = 5.
    CPoint FindRowEnd(std::uint32_t flags, std::int32_t y) override {
        const CSize size = data->size;
        if (y < 0 || y >= size.cy || size.cx <= 0) return CPoint(0, y);
        Raw colour = key;
        bool comparable = true;
        // A colour that cannot be resolved equals no pixel: a skip-equal scan then stops at once
        // with x = width, and the other kind runs through to 0.
        if (!(flags & kRowEndUseKey)) comparable = iter.ResolveColour(flags & 0x00FFFFFF, colour);
        const bool stopAtDifferent = (flags & kRowEndSkipEqual) != 0;
        iter.SetStep(CSize(-1, 1));
        iter.SetPosition(CPoint(size.cx - 1, y));
        while (data->IsInside() && data->pos.y == y) {
            const bool equal = comparable && Traits::Load(iter.pixel) == colour;
            if (equal != stopAtDifferent) return CPoint(data->pos.x + 1, y);
            iter.Step();
        }
        return CPoint(0, y);
    }

    std::int32_t PaintRun(CPoint start, std::int32_t count) override {
        iter.SetStep(CSize(1, 1));
        iter.SetPosition(start);
        std::int32_t written = 0;
        for (; written < count && data->IsInside(); ++written) {
            Traits::Store(iter.pixel, paint);
            iter.Step();
        }
        return written;
    }

    std::unique_ptr<BPaintIter> Clone() const override {
        auto copy = std::make_unique<TPaintIter>(*data);
        copy->iter = iter;
        // The assignment above copied a pointer to the source's walk; without this line the clone
        // would move the original's position.
        copy->iter.data = copy->data.get();
        copy->key = key;
        copy->paint = paint;
        return copy;
    }

    TBlitIter<Traits> iter;
    Raw key{};
    Raw paint{};
};

} // namespace

BPaintIter::BPaintIter(const CBlitData& walk) : data(std::make_unique<CBlitData>(walk)) {}

BPaintIter::~BPaintIter() = default;

CSize BPaintIter::BitmapSize() const {
    return data->size;
}

// PaintRun runs on into the next rows, so the count is cut to the row first. On row 2, a start of
// x = -3 with count 5 becomes 2 pixels from x = 0.
std::int32_t BPaintIter::PaintRunClipped(CPoint start, std::int32_t count) {
    const CSize size = data->size;
    // The left bound admits a start up to count - 1 columns before the row, where the last pixel
    // of the run still lands in column 0.
    if (!CRect(1 - count, 0, size.cx, size.cy).PtInRect(start)) return 0;
    std::int32_t x = start.x;
    std::int32_t n = count;
    if (x < 0) {
        n += x;
        x = 0;
    }
    n = std::max(0, std::min(size.cx - x, n));
    if (x == 0 && start.y == 0) {
        if (n == 1) return 0;
        if (n > 0) {
            n -= 1;
            x = 1;
        }
    }
    return PaintRun(CPoint(x, start.y), n);
}

std::unique_ptr<BPaintIter> NewPaintIter(const CBlitData& walk) {
    if (!walk.IsInside()) return nullptr;
    switch (walk.BitCount()) {
    case 8:
        return std::make_unique<TPaintIter<SByteTraits>>(walk);
    case 16:
        return std::make_unique<TPaintIter<SWordTraits>>(walk);
    case 24:
        return std::make_unique<TPaintIter<STrioTraits>>(walk);
    case 32:
        return std::make_unique<TPaintIter<SQuadTraits>>(walk);
    default:
        return nullptr;
    }
}

std::unique_ptr<BPaintIter> MakePaintIter(CDIB* bitmap, std::uint32_t keyWord, COLORREF paint) {
    if (!bitmap) return nullptr;
    {
        CBlitData probe(bitmap, CPoint(), CSize(), CSize(1, 1));
        if (probe.FindColour(paint) == -1) bitmap->PromoteIfPaletted();
    }
    // Made after the possible promotion, because a walk built earlier would describe the bitmap's
    // former format.
    CBlitData walk(bitmap, CPoint(), CSize(), CSize(1, 1));
    std::unique_ptr<BPaintIter> iter = NewPaintIter(walk);
    if (!iter) return nullptr;
    iter->SetKeyColour(keyWord);
    iter->SetPaintColour(paint);
    return iter;
}
