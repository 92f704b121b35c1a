// Any bytes as a picture file (BMP, sprite or JPEG), then every operation.
#include <cstddef>
#include <cstdint>

#include "graphics/dib_memory.h"
#include "fuzz/picture_fuzz.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    SetDibBlockLimit(std::size_t(64) << 20);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CDIB dib;
    if (dib.LoadFromMemory(data, size)) qvfuzz::Exercise(dib);
    return 0;
}
