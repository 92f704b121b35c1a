/*
 * Averages square blocks of source pixels so that a blit shrinks the picture as it copies.
 * CConvolveData is the walk: it steps by the filter's factor and passes pixel reads on to the
 * filter. Its Prepare must come first, since that builds the list of byte offsets the averaging
 * runs over. The results lie in buffers inside the filter, so two walks that read at the same time
 * need a filter each.
 */
#include "graphics/shrink_filter.h"

#include <cstdlib>

#include "graphics/pixel_traits.h"

namespace {
CSize FactorOf(const IConvolve* filter) {
    return filter ? filter->Factor() : CSize(1, 1);
}
// Shrink walks always run forwards: the kernel covers the block right of
// and below the sample pixel.
CSize Forward(CSize extent) {
    return CSize(std::abs(extent.cx), std::abs(extent.cy));
}
} // namespace

CShrinkConvolve::CShrinkConvolve(std::int32_t factor) : factorX(factor), factorY(factor) {}

CSize CShrinkConvolve::Factor() const {
    return CSize(factorX, factorY);
}

// For factor 2, 3 bytes per pixel and a stride of 12, CConvolveData passes steps of 3 and -18. The
// offsets become 0, 3, -12, -9: the row below lies at lower addresses.
void CShrinkConvolve::Prepare(const std::uint8_t* tableBase, std::int32_t columnStep,
                              std::int32_t rowStep) {
    base = tableBase;
    kernel.clear();
    kernel.reserve(std::size_t(factorX) * factorY);
    std::int32_t offset = 0;
    for (std::int32_t r = 0; r < factorY; ++r) {
        for (std::int32_t c = 0; c < factorX; ++c) {
            kernel.push_back(offset);
            offset += columnStep;
        }
        offset += rowStep;
    }
}

// The pixel is an index into 4-byte entries, so index 5 reads bytes 20 to 22 of the table.
void CShrinkConvolve::Accumulate(std::uint32_t* sums, const std::uint8_t* p) const {
    const std::uint8_t* entry = base + 4 * std::size_t(*p);
    sums[0] += entry[0];
    sums[1] += entry[1];
    sums[2] += entry[2];
}

// The division rounds down: 255, 254, 254 and 254 average to 254. At the largest factor, 256, a
// sum reaches at most 65536 * 255, which fits 32 bits.
void CShrinkConvolve::Average(const std::uint8_t* p) {
    std::uint32_t sums[3] = {0, 0, 0};
    for (std::int32_t k : kernel) Accumulate(sums, p + k);
    // Before Prepare the kernel is empty; dividing by 1 then gives black instead of a division by
    // zero.
    const auto n = static_cast<std::uint32_t>(kernel.empty() ? 1 : kernel.size());
    average[0] = static_cast<std::uint8_t>(sums[0] / n);
    average[1] = static_cast<std::uint8_t>(sums[1] / n);
    average[2] = static_cast<std::uint8_t>(sums[2] / n);
    average[3] = 0;
}

const std::uint8_t* CShrinkConvolve::AverageColour(const std::uint8_t* p) {
    Average(p);
    return average;
}

// 8-bit sources are read through AverageColour; this is never their path.
const std::uint8_t* CShrinkConvolve::Sample(const std::uint8_t* p) {
    return AverageColour(p);
}

template <class Traits>
void TShrinkConvolve<Traits>::Accumulate(std::uint32_t* sums, const std::uint8_t* p) const {
    const std::uint32_t v = Traits::ToBgrx(Traits::Load(p));
    sums[0] += v & 0xFF;
    sums[1] += (v >> 8) & 0xFF;
    sums[2] += (v >> 16) & 0xFF;
}

// The same average with the typed accumulation inlined.
template <class Traits> void TShrinkConvolve<Traits>::AverageTyped(const std::uint8_t* p) {
    std::uint32_t sums[3] = {0, 0, 0};
    // The qualified name bypasses the virtual call, which would otherwise be made for every pixel
    // of the block.
    for (std::int32_t k : kernel) TShrinkConvolve::Accumulate(sums, p + k);
    const auto n = static_cast<std::uint32_t>(kernel.empty() ? 1 : kernel.size());
    average[0] = static_cast<std::uint8_t>(sums[0] / n);
    average[1] = static_cast<std::uint8_t>(sums[1] / n);
    average[2] = static_cast<std::uint8_t>(sums[2] / n);
    average[3] = 0;
}

template <class Traits>
const std::uint8_t* TShrinkConvolve<Traits>::AverageColour(const std::uint8_t* p) {
    AverageTyped(p);
    return average;
}

// Averages in 8-bit channels and converts once at the end. For a 16-bit block with two channels at
// 31 and two at 0, the sum 510 gives 127, stored as 15. A 32-bit result has its extra byte
// cleared.
template <class Traits> const std::uint8_t* TShrinkConvolve<Traits>::Sample(const std::uint8_t* p) {
    AverageTyped(p);
    Traits::Store(sample, Traits::FromBgrx(pixel::LoadU32(average)));
    return sample;
}

// The member bodies are defined in this source file, so a further pixel format needs its
// instantiation here and a case in NewShrinkFilter.
template class TShrinkConvolve<SWordTraits>;
template class TShrinkConvolve<STrioTraits>;
template class TShrinkConvolve<SQuadTraits>;

std::unique_ptr<IConvolve> NewShrinkFilter(int bitCount, std::int32_t factor) {
    if (factor < 1 || factor > 256) return nullptr;
    switch (bitCount) {
    case 8:
        return std::make_unique<CShrinkConvolve>(factor);
    case 16:
        return std::make_unique<TShrinkConvolve<SWordTraits>>(factor);
    case 24:
        return std::make_unique<TShrinkConvolve<STrioTraits>>(factor);
    case 32:
        return std::make_unique<TShrinkConvolve<SQuadTraits>>(factor);
    default:
        return nullptr;
    }
}

// The base is constructed before the filter member is set, so the factor is taken from the
// parameter.
CConvolveData::CConvolveData(CDIB* bitmap, CPoint origin, CSize extent, IConvolve* convolve)
    : CBlitData(bitmap, origin, Forward(extent), FactorOf(convolve)), filter(convolve) {}

// Whole blocks only: a clip 10 wide with factor 3 gives 3 pixels, and the last source column is
// dropped.
CSize CConvolveData::OutputSize() const {
    const CSize f = FactorOf(filter);
    return CSize(clip.Width() / f.cx, clip.Height() / f.cy);
}

// The extent counts output pixels here, so it is scaled up to source pixels for the base class.
void CConvolveData::ClipTo(CSize extent) {
    const CSize f = FactorOf(filter);
    CBlitData::ClipTo(CSize(extent.cx * f.cx, extent.cy * f.cy));
}

bool CConvolveData::Prepare(const SPixelFormat& format) {
    if (!filter) return false;
    const CSize f = filter->Factor();
    // The row step first goes back over the block's width, then down one row. The typed filters
    // ignore the colour table.
    filter->Prepare(ColourTable(), format.bytesPerPixel,
                    -format.stride - f.cx * format.bytesPerPixel);
    return true;
}

// The filter is used without a check, so this may be called only after Prepare has returned true.
const std::uint8_t* CConvolveData::FilteredPixel(const std::uint8_t* p) {
    return filter->Sample(p);
}

const std::uint8_t* CConvolveData::PaletteEntry(const std::uint8_t* p) {
    return filter->AverageColour(p);
}
