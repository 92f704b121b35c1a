#pragma once
// Rows of 32-bit BGRX pixels narrowed to 5-5-5 words (bit 15 clear), the
// way pixel::NarrowBgrx narrows one.
#include <cstdint>

// Narrows `width` pixels with the widest vector code this processor runs
// (AVX2 at most: the AVX-512 form measured no faster).
void NarrowBgrxRow(const std::uint8_t* src, std::uint16_t* dst, int width);

// Every variant, so that each can be checked against the plain loop on the
// processors that run it.
struct SNarrowRowKernel {
    const char* name;
    void (*narrow)(const std::uint8_t* src, std::uint16_t* dst, int width);
    bool usable;
};
const SNarrowRowKernel* NarrowBgrxKernels(int& count);
