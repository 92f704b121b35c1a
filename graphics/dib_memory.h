#pragma once
// Memory blocks that bitmaps hold. A request larger than the block limit
// fails as if memory were short, so every caller has a tested failure path;
// the limit also keeps a damaged file from asking for gigabytes.
#include <cstddef>
#include <cstdint>
#include <memory>

struct SDibBlockFree {
    void operator()(std::uint8_t* p) const noexcept;
};
using DibBlock = std::unique_ptr<std::uint8_t[], SDibBlockFree>;

// A block of n bytes (contents undefined), or null when memory is short.
// Blocks are aligned for any pixel type.
DibBlock GlobalAllocLocked(std::size_t n);
// The same, zero-filled.
DibBlock GlobalAllocZeroed(std::size_t n);

// Largest block GlobalAllocLocked hands out (default 512 MiB).
std::size_t DibBlockLimit();
void SetDibBlockLimit(std::size_t bytes);
