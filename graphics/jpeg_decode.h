#pragma once
// JPEG pictures in memory to 16-bit (5-5-5) packed bitmaps.
#include <cstddef>
#include <cstdint>
#include <string>

#include "graphics/dib_memory.h"

// Decodes a whole JPEG held in memory into one block: a 40-byte header
// (16 bits, rows bottom-up, positive height), the pixel rows and 4 spare
// bytes. Sets byteCount to the block's size, or 0 with a null block when
// the bytes are not a JPEG, are damaged or truncated, the picture is too
// large, or memory is short; a picture is never answered half decoded.
DibBlock DecodeJpeg(const std::uint8_t* bytes, std::size_t length, std::uint32_t& byteCount,
                    std::string* error = nullptr);
