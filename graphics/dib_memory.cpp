/*
 * Hands out malloc and calloc memory under one shared, adjustable limit per request, not per
 * total. A size of 0 also yields null, and the deleter must stay free() to match both allocators.
 */
#include "graphics/dib_memory.h"

#include <cstdlib>

namespace {
std::size_t g_blockLimit = std::size_t(512) << 20;
}

void SDibBlockFree::operator()(std::uint8_t* p) const noexcept {
    std::free(p);
}

DibBlock GlobalAllocLocked(std::size_t n) {
    if (n == 0 || n > g_blockLimit) return DibBlock();
    return DibBlock(static_cast<std::uint8_t*>(std::malloc(n)));
}

DibBlock GlobalAllocZeroed(std::size_t n) {
    if (n == 0 || n > g_blockLimit) return DibBlock();
    return DibBlock(static_cast<std::uint8_t*>(std::calloc(n, 1)));
}

std::size_t DibBlockLimit() {
    return g_blockLimit;
}
void SetDibBlockLimit(std::size_t bytes) {
    g_blockLimit = bytes;
}
