#pragma once
// The blit iterator: a moving pointer into a bitmap's bits that follows one
// walk (CBlitData), typed by its pixel format so that the inner loops do no
// address arithmetic and no virtual call. Internal to the pixel code.
#include <cstdint>
#include <memory>
#include <type_traits>

#include "graphics/blit_data.h"
#include "graphics/pixel_traits.h"

class IBlitIter {
public:
    virtual ~IBlitIter() = default;
    // Colour value of the pixel at a point of the bitmap (0 outside it).
    virtual COLORREF ReadColour(CPoint point) = 0;
};

template <class Traits> class TBlitIter : public IBlitIter {
public:
    using Raw = typename Traits::Raw;
    static constexpr bool kIndexed = std::is_same_v<Traits, SByteTraits>;

    explicit TBlitIter(CBlitData* walk)
        : data(walk), format{Traits::kBytes, Traits::Stride(walk->size.cx)},
          pixel(walk->PixelAddress(format, walk->pos)), stepX(walk->step.cx),
          wrap(WrapDelta(format, walk->clip.Width(), walk->step)), filtered(walk->Prepare(format)) {
    }
    TBlitIter(const TBlitIter&) = default;
    TBlitIter& operator=(const TBlitIter&) = default;

    COLORREF ReadColour(CPoint point) override {
        if (!InBitmap(point)) return 0;
        const std::uint8_t* p = data->PixelAddress(format, point);
        if constexpr (kIndexed) {
            if (*p >= data->UsedColours()) return 0;
            return pixel::BgrxToColour(pixel::LoadU32(data->PaletteEntry(p)));
        } else {
            return pixel::BgrxToColour(Traits::ToBgrx(Traits::Load(p)));
        }
    }

    void Step() {
        if (data->Advance())
            pixel += wrap;
        else
            pixel += stepX * Traits::kBytes;
    }
    // Pixels left in the current row of the walk, the current one included.
    std::int32_t RowRemaining() const {
        const CRect& c = data->clip;
        if (stepX > 0) return (c.right - data->pos.x + stepX - 1) / stepX;
        return (data->pos.x - c.left) / -stepX + 1;
    }
    // Moves n pixels along the row without wrapping (n < RowRemaining()).
    void StepWithinRow(std::int32_t n) {
        pixel += n * stepX * Traits::kBytes;
        data->pos.x += n * stepX;
    }
    const std::uint8_t* SourcePixel() const {
        return filtered ? data->FilteredPixel(pixel) : pixel;
    }

    void SetStep(CSize step) {
        if (step == data->step) return;
        data->step = step;
        stepX = step.cx;
        wrap = WrapDelta(format, data->clip.Width(), step);
    }
    void SetPosition(CPoint p) {
        if (p == data->pos) return;
        data->pos = p;
        pixel = data->PixelAddress(format, p);
    }

    // The raw pixel of a colour word: with bit 31 a corner pixel of the
    // bitmap, else the colour converted. Only 8 bits can fail (no entry).
    bool ResolveColour(std::uint32_t word, Raw& out) const {
        if (word & 0x80000000u) {
            const CSize s = data->size;
            if (s.cx <= 0 || s.cy <= 0) return false;
            const CPoint corner((word & 2) ? s.cx - 1 : 0, (word & 8) ? s.cy - 1 : 0);
            out = Traits::Load(data->PixelAddress(format, corner));
            return true;
        }
        if constexpr (kIndexed) {
            const int index = data->FindColour(word);
            if (index < 0) return false;
            out = static_cast<Raw>(index);
            return true;
        } else {
            out = Traits::FromBgrx(pixel::ColourToBgrx(word));
            return true;
        }
    }
    // ResolveColour, and the second form: the colour-table entry for
    // 8 bits, the raw value itself otherwise.
    bool ResolveColours(std::uint32_t word, Raw* out, std::uint32_t* second) const {
        if (!out && !second) return true;
        Raw raw{};
        if (!ResolveColour(word, raw)) return false;
        if (out) *out = raw;
        if (second) {
            if constexpr (kIndexed)
                *second = pixel::LoadU32(data->ColourTable() + 4 * raw);
            else
                *second = raw;
        }
        return true;
    }

    bool InBitmap(CPoint p) const {
        return p.x >= 0 && p.y >= 0 && p.x < data->size.cx && p.y < data->size.cy;
    }
    CBlitData* data;
    SPixelFormat format;
    std::uint8_t* pixel;
    std::int32_t stepX;
    std::int32_t wrap;
    bool filtered;
};

// A blit iterator for the walk's bit count (8, 16, 24 or 32), else none
// (none for a walk that is already outside its clip).
std::unique_ptr<IBlitIter> NewBlitIter(CBlitData& walk);

extern template class TBlitIter<SByteTraits>;
extern template class TBlitIter<SWordTraits>;
extern template class TBlitIter<STrioTraits>;
extern template class TBlitIter<SQuadTraits>;
