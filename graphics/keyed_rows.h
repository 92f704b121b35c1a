#pragma once
// Keyed copies and keyed mixes of one row run of 16- or 32-bit pixels in the
// same format, forward: the inner loops of the blits that draw sprites. Each
// has a plain one-pixel-at-a-time form and, on x86, SSE2 and AVX2 forms that
// test many pixels at a time and skip whole vectors of transparent pixels;
// the AVX2 form is chosen at run time where the processor has it.
//
// keyed: a source pixel equal to the key leaves the target pixel, any other
//        is copied (from 24 bits to 16: narrowed as pixel::NarrowBgrx does;
//        from 16 to 24: widened as pixel::WidenWord does).
// mix:   a target pixel equal to the key stays; any other takes the source
//        pixel, nudged (lowest bit flipped) if it equals the key.
//
// Source and target may be the same row or not overlap at all; other
// overlaps fall back to the plain form, which reads each pixel after the
// ones before it were written.
#include <cstdint>

namespace rowk {

using KeyedRow16 = void (*)(const std::uint8_t* source, std::uint8_t* target, std::int32_t n,
                            std::uint16_t key);
using KeyedRow32 = void (*)(const std::uint8_t* source, std::uint8_t* target, std::int32_t n,
                            std::uint32_t key);

struct SRowKernels {
    const char* name;
    KeyedRow16 keyed16;
    KeyedRow32 keyed32;
    KeyedRow16 mix16;
    KeyedRow32 mix32;
    // 24-bit source (key in the low three bytes), 16-bit target.
    KeyedRow32 keyed24to16;
    // A plain copy from 16 bits to 24, widened as pixel::WidenWord does
    // (the key is not used).
    KeyedRow32 copy16to24;
    // A keyed copy from 16 bits to 24, widened the same way.
    KeyedRow16 keyed16to24;
};

// The plain forms: the reference every other form must agree with.
const SRowKernels& Plain();
// The vector forms this processor can run, best last (Plain() first).
int KernelCount();
const SRowKernels& Kernel(int index);
// The best form for this processor, chosen once.
const SRowKernels& Best();

} // namespace rowk
