#include "graphics/jpeg_decode.h"

#include <turbojpeg.h>

#include <cstring>
#include <memory>

#include "graphics/dib_header.h"
#include "graphics/pixel_traits.h"

namespace {

struct STjFree {
    void operator()(void* h) const noexcept { tjDestroy(h); }
};
using TjHandle = std::unique_ptr<void, STjFree>;

DibBlock Fail(std::string* error, const std::string& text) {
    if (error) *error = text;
    return DibBlock();
}

} // namespace

DibBlock DecodeJpeg(const std::uint8_t* bytes, std::size_t length, std::uint32_t& byteCount,
                    std::string* error) {
    byteCount = 0;
    if (!bytes || length < 4 || length > 0xFFFFFFFFu) return Fail(error, "not a JPEG");
    TjHandle tj(tjInitDecompress());
    if (!tj) return Fail(error, "no JPEG decoder");
    const auto size = static_cast<unsigned long>(length);
    int width = 0, height = 0, subsamp = 0, colourspace = 0;
    if (tjDecompressHeader3(tj.get(), bytes, size, &width, &height, &subsamp, &colourspace) != 0)
        return Fail(error, tjGetErrorStr2(tj.get()));
    if (width <= 0 || height <= 0 || width > kDibMaxDimension || height > kDibMaxDimension ||
        std::int64_t(width) * height > kDibMaxPixels)
        return Fail(error, "picture too large");

    // Decode bottom-up into 4-byte pixels, then narrow into the block; the
    // block is made only once the whole picture decoded cleanly (warnings
    // such as a premature end count as failures). Screen-sized pictures
    // reuse one scratch buffer.
    const std::size_t srcStride = std::size_t(width) * 4;
    const std::size_t scratchBytes = srcStride * height;
    constexpr std::size_t kKeptScratch = std::size_t(4) << 20;
    thread_local DibBlock kept;
    DibBlock own;
    std::uint8_t* rgb = nullptr;
    if (scratchBytes <= kKeptScratch) {
        if (!kept) kept = GlobalAllocLocked(kKeptScratch);
        rgb = kept.get();
    } else {
        own = GlobalAllocLocked(scratchBytes);
        rgb = own.get();
    }
    if (!rgb) return Fail(error, "out of memory");
    if (tjDecompress2(tj.get(), bytes, size, rgb, width, static_cast<int>(srcStride), height,
                      TJPF_BGRX, TJFLAG_BOTTOMUP | TJFLAG_STOPONWARNING | TJFLAG_LIMITSCANS) != 0)
        return Fail(error, tjGetErrorStr2(tj.get()));

    const std::size_t stride = static_cast<std::size_t>(DibRowBytes(width, 16));
    const std::size_t imageBytes = stride * height;
    const std::size_t total = kDibHeaderBytes + imageBytes + 4;
    DibBlock block = GlobalAllocLocked(total);
    if (!block) return Fail(error, "out of memory");
    SDibHeader header;
    InitDibHeader(header, 16);
    SetDibHeaderSize(header, width, height, static_cast<std::uint32_t>(imageBytes));
    std::memcpy(block.get(), &header, sizeof header);
    std::uint8_t* bits = block.get() + kDibHeaderBytes;
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* src = rgb + y * srcStride;
        auto* dst = reinterpret_cast<std::uint16_t*>(bits + y * stride);
        for (int x = 0; x < width; ++x) dst[x] = pixel::NarrowBgrx(pixel::LoadU32(src + 4 * x));
        if (width & 1) dst[width] = 0;
    }
    std::memset(bits + imageBytes, 0, 4);
    byteCount = static_cast<std::uint32_t>(total);
    return block;
}
