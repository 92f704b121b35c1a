#pragma once
// Shrinking by a whole factor: a walk that steps by the factor and reads
// each pixel as the average of the factor x factor block right of and below
// it, plugged into the ordinary blit loops.
#include <cstdint>
#include <memory>
#include <vector>

#include "graphics/blit_data.h"

class IConvolve {
public:
    virtual ~IConvolve() = default;
    // The two factors (x, y).
    virtual CSize Factor() const = 0;
    // Builds the kernel: byte offsets from a block's top-left pixel to each
    // of its pixels, from the column step and the step from one past a
    // block row's end to the next block row's start.
    virtual void Prepare(const std::uint8_t* base, std::int32_t columnStep,
                         std::int32_t rowStep) = 0;
    // The block average as bytes blue, green, red, 0 (valid until the next call).
    virtual const std::uint8_t* AverageColour(const std::uint8_t* p) = 0;
    // The block average as one pixel of the source format.
    virtual const std::uint8_t* Sample(const std::uint8_t* p) = 0;
};

// The box filter of 8-bit sources (through their colour table) and the base
// of the typed filters.
class CShrinkConvolve : public IConvolve {
public:
    explicit CShrinkConvolve(std::int32_t factor);
    CSize Factor() const override;
    void Prepare(const std::uint8_t* base, std::int32_t columnStep, std::int32_t rowStep) override;
    const std::uint8_t* AverageColour(const std::uint8_t* p) override;
    const std::uint8_t* Sample(const std::uint8_t* p) override;
    // Adds one source pixel's blue, green and red (as 8 bits) to the sums.
    virtual void Accumulate(std::uint32_t* sums, const std::uint8_t* p) const;

protected:
    // Averages the block at p into `average`.
    void Average(const std::uint8_t* p);

    std::int32_t factorX;
    std::int32_t factorY;
    const std::uint8_t* base = nullptr;
    std::vector<std::int32_t> kernel;
    std::uint8_t average[4] = {0, 0, 0, 0};
};

// The box filter of 16-, 24- and 32-bit sources.
template <class Traits> class TShrinkConvolve : public CShrinkConvolve {
public:
    explicit TShrinkConvolve(std::int32_t factor) : CShrinkConvolve(factor) {}
    const std::uint8_t* AverageColour(const std::uint8_t* p) override;
    const std::uint8_t* Sample(const std::uint8_t* p) override;
    void Accumulate(std::uint32_t* sums, const std::uint8_t* p) const override;

private:
    void AverageTyped(const std::uint8_t* p);
    std::uint8_t sample[4] = {0, 0, 0, 0};
};

// The filter for a source bit count (8, 16, 24, 32) and a factor of 1 to
// 256, else none. The caller owns it.
std::unique_ptr<IConvolve> NewShrinkFilter(int bitCount, std::int32_t factor);

// A walk whose step is the filter's factor and whose reads go through it.
// Its extent counts source pixels; its output size is the clip divided by
// the factors. The filter is not owned.
class CConvolveData : public CBlitData {
public:
    CConvolveData(CDIB* bitmap, CPoint origin, CSize extent, IConvolve* filter);
    CSize OutputSize() const override;
    void ClipTo(CSize extent) override;
    bool Prepare(const SPixelFormat& format) override;
    const std::uint8_t* FilteredPixel(const std::uint8_t* p) override;
    const std::uint8_t* PaletteEntry(const std::uint8_t* p) override;

    IConvolve* filter;
};
