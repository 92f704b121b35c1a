#include "graphics/jpeg_decode.h"

// jpeglib.h needs FILE and size_t declared first.
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include <jpeglib.h>

#include "graphics/dib_header.h"
#include "graphics/narrow_rows.h"

namespace {

// Progressive pictures with more scans than this are refused: each scan
// re-reads the whole coefficient buffer, so a crafted file could otherwise
// keep the decoder busy for minutes.
constexpr int kMaxScans = 500;
// Rows decoded at a time into the scratch strip, which stays in cache while
// it is narrowed into the block.
constexpr int kStripRows = 4;
// libjpeg-turbo writes an output row that starts on a vector boundary with
// stores that bypass the cache, so the strip's rows start this far past one
// (each row padded to whole vectors), and the narrowing reads them from the
// cache instead of from memory.
constexpr std::size_t kStripAlign = 32;
constexpr std::size_t kStripSkew = 4;

std::size_t StripRowBytes(int width) {
    return (std::size_t(width) * 4 + kStripAlign - 1) & ~(kStripAlign - 1);
}

// One decompressor per thread, made on first use and reset after each
// picture. Its error manager jumps back to the call that is running.
struct SDecoder {
    jpeg_decompress_struct info{};
    jpeg_error_mgr errors{};
    jpeg_progress_mgr progress{};
    std::jmp_buf jump{};
    char message[JMSG_LENGTH_MAX] = {};
    std::vector<std::uint8_t> strip;

    SDecoder() {
        info.err = jpeg_std_error(&errors);
        errors.error_exit = &SDecoder::OnError;
        errors.emit_message = &SDecoder::OnMessage;
        jpeg_create_decompress(&info);
        progress.progress_monitor = &SDecoder::OnProgress;
        info.progress = &progress;
        info.client_data = this;
    }
    ~SDecoder() { jpeg_destroy_decompress(&info); }
    SDecoder(const SDecoder&) = delete;
    SDecoder& operator=(const SDecoder&) = delete;

    static SDecoder& Of(j_common_ptr c) { return *static_cast<SDecoder*>(c->client_data); }
    [[noreturn]] static void OnError(j_common_ptr c) {
        SDecoder& d = Of(c);
        (*c->err->format_message)(c, d.message);
        std::longjmp(d.jump, 1);
    }
    // Warnings (damaged data the library would patch over) fail the picture:
    // one is never answered half decoded.
    static void OnMessage(j_common_ptr c, int level) {
        if (level < 0) OnError(c);
    }
    static void OnProgress(j_common_ptr c) {
        auto* info = reinterpret_cast<j_decompress_ptr>(c);
        if (info->progressive_mode && info->input_scan_number > kMaxScans) {
            std::snprintf(Of(c).message, sizeof Of(c).message, "too many scans (over %d)",
                          kMaxScans);
            std::longjmp(Of(c).jump, 1);
        }
    }
};

SDecoder& Decoder() {
    thread_local SDecoder decoder;
    return decoder;
}

// The two steps that may jump back hold no object with a destructor.
bool ReadHeader(SDecoder& d, const std::uint8_t* bytes, std::size_t length) {
    if (setjmp(d.jump)) {
        jpeg_abort_decompress(&d.info);
        return false;
    }
    jpeg_mem_src(&d.info, bytes, static_cast<unsigned long>(length));
    jpeg_read_header(&d.info, TRUE);
    return true;
}

bool ReadPixels(SDecoder& d, std::uint8_t* bits, std::size_t stride, std::uint8_t* strip) {
    if (setjmp(d.jump)) {
        jpeg_abort_decompress(&d.info);
        return false;
    }
    d.info.out_color_space = JCS_EXT_BGRX;
    jpeg_start_decompress(&d.info);
    const int width = static_cast<int>(d.info.output_width);
    const int height = static_cast<int>(d.info.output_height);
    const std::size_t srcStride = StripRowBytes(width);
    JSAMPROW rows[kStripRows];
    for (int i = 0; i < kStripRows; ++i) rows[i] = strip + i * srcStride;
    while (d.info.output_scanline < d.info.output_height) {
        const int first = static_cast<int>(d.info.output_scanline);
        const int got = static_cast<int>(jpeg_read_scanlines(&d.info, rows, kStripRows));
        for (int r = 0; r < got; ++r) {
            // The block is bottom-up: the picture's top row is its last.
            auto* dst = reinterpret_cast<std::uint16_t*>(bits + (height - 1 - first - r) * stride);
            NarrowBgrxRow(rows[r], dst, width);
            if (width & 1) dst[width] = 0;
        }
    }
    jpeg_finish_decompress(&d.info);
    return true;
}

DibBlock Fail(std::string* error, const char* text) {
    if (error) *error = text;
    return DibBlock();
}

} // namespace

DibBlock DecodeJpeg(const std::uint8_t* bytes, std::size_t length, std::uint32_t& byteCount,
                    std::string* error) {
    byteCount = 0;
    if (!bytes || length < 4 || length > 0xFFFFFFFFu) return Fail(error, "not a JPEG");
    SDecoder& d = Decoder();
    if (!ReadHeader(d, bytes, length)) return Fail(error, d.message);
    const auto width = static_cast<std::int64_t>(d.info.image_width);
    const auto height = static_cast<std::int64_t>(d.info.image_height);
    if (width <= 0 || height <= 0 || width > kDibMaxDimension || height > kDibMaxDimension ||
        width * height > kDibMaxPixels) {
        jpeg_abort_decompress(&d.info);
        return Fail(error, "picture too large");
    }

    const std::size_t stride = static_cast<std::size_t>(DibRowBytes(int(width), 16));
    const std::size_t imageBytes = stride * static_cast<std::size_t>(height);
    const std::size_t total = kDibHeaderBytes + imageBytes + 4;
    DibBlock block = GlobalAllocLocked(total);
    const std::size_t stripBytes =
        StripRowBytes(int(width)) * kStripRows + kStripAlign + kStripSkew;
    if (block && d.strip.size() < stripBytes) d.strip.resize(stripBytes);
    if (!block) {
        jpeg_abort_decompress(&d.info);
        return Fail(error, "out of memory");
    }
    std::uint8_t* bits = block.get() + kDibHeaderBytes;
    const auto at = reinterpret_cast<std::uintptr_t>(d.strip.data());
    std::uint8_t* strip =
        d.strip.data() + ((kStripAlign - at % kStripAlign) % kStripAlign) + kStripSkew;
    if (!ReadPixels(d, bits, stride, strip)) return Fail(error, d.message);

    SDibHeader header;
    InitDibHeader(header, 16);
    SetDibHeaderSize(header, int(width), int(height), static_cast<std::uint32_t>(imageBytes));
    std::memcpy(block.get(), &header, sizeof header);
    std::memset(bits + imageBytes, 0, 4);
    byteCount = static_cast<std::uint32_t>(total);
    return block;
}
