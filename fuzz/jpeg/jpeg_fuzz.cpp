// Any bytes as JPEG data: decoded to a 16-bit block, which must always be
// a picture the rest of the code accepts.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "graphics/dib_file.h"
#include "graphics/dib_header.h"
#include "fuzz/picture_fuzz.h"
#include "graphics/jpeg_decode.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    SetDibBlockLimit(std::size_t(64) << 20);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::uint32_t count = 0;
    DibBlock block = DecodeJpeg(data, size, count);
    if (!block) {
        if (count != 0) std::abort();
        return 0;
    }
    std::string why;
    auto* header = reinterpret_cast<SDibHeader*>(block.get());
    if (!ValidateDibBlock(*header, block.get() + count, why)) std::abort();
    CDIB dib;
    std::uint8_t* start = block.get();
    dib.Attach(std::move(block), nullptr, start, count);
    dib.LocateBits();
    qvfuzz::Exercise(dib);
    return 0;
}
