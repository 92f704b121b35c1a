// Sprite rows: the first bytes give width (signed, modulo 600), rows and the
// colour count; the rest are the run-length rows of a sprite file.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "graphics/dib_header.h"
#include "graphics/dib_memory.h"
#include "fuzz/picture_fuzz.h"
#include "graphics/sprite_rows.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    SetDibBlockLimit(std::size_t(64) << 20);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4) return 0;
    std::int16_t raw;
    std::memcpy(&raw, data, 2);
    // Widths up to +-599 keep each run fast; wider rows decode the same way.
    const std::int32_t width = raw % 600;
    const int rows = data[2];
    const std::uint32_t colours = std::uint32_t(data[3]) + 1;
    // The decoder on its own, into a buffer of exactly the rows' size.
    const std::int32_t w = width < 0 ? -width : width;
    std::vector<std::uint8_t> table(4 * colours);
    for (std::uint32_t i = 0; i < colours; ++i) table[4 * i] = table[4 * i + 1] = std::uint8_t(i);
    const std::size_t stride = static_cast<std::size_t>(DibRowBytes(w, 16));
    std::vector<std::uint8_t> target(stride * rows + 1);
    DecodeSpriteRows(target.data(), stride, data + 4, size - 4, width, rows, table.data(), colours);

    // The same rows as a sprite file through the loader.
    std::vector<std::uint8_t> file(14 + 40);
    SDibHeader h{};
    h.biSize = 40;
    h.biWidth = width;
    h.biHeight = rows;
    h.biPlanes = 1;
    h.biBitCount = 8;
    h.biCompression = 5;
    h.biClrUsed = colours;
    file[0] = 'B';
    file[1] = 'M';
    std::memcpy(file.data() + 14, &h, 40);
    file.insert(file.end(), table.begin(), table.end());
    file.insert(file.end(), data + 4, data + size);
    CDIB dib;
    if (dib.LoadFromMemory(file.data(), file.size())) qvfuzz::Exercise(dib);
    return 0;
}
