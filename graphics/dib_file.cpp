/*
 * Turns BMP or JPEG bytes into an owned block, checks a packed bitmap before its pixels are
 * walked, and writes bitmaps out as BMP files. Both readers copy their input behind a short pad
 * and pass the block to one classifier, which keeps a BMP as it is or swaps a JPEG for its decoded
 * bitmap. Reading checks little more than signature and length; ValidateDibBlock is a separate
 * step that needs the end of the block. Saving builds the whole file in memory before it touches
 * the disk.
 */
#include "graphics/dib_file.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "graphics/dib.h"
#include "graphics/dib_header.h"
#include "graphics/jpeg_decode.h"

namespace {

SDibFileRead Nothing(std::string* error, const std::string& text) {
    if (error) *error = text;
    return SDibFileRead();
}

// The packed bitmap of a BMP file starts 14 bytes in; two bytes of padding
// in front of the file image put the header on a 4-byte boundary.
constexpr std::size_t kPad = 2;

// Takes over the block; length counts the file's bytes without the pad. Moving the pointer leaves
// the memory where it is, so image stays valid after the move. A JPEG or a refused block is freed
// when the parameter goes away.
SDibFileRead Classify(DibBlock block, std::size_t length, std::string* error) {
    std::uint8_t* image = block.get() + kPad;
    if (length >= 2 && image[0] == 'B' && image[1] == 'M') {
        // 54 bytes, both headers together, are the least that let the header fields be read.
        // Colour table and rows are left to ValidateDibBlock.
        if (length < kBmpFileHeaderBytes + kDibHeaderBytes)
            return Nothing(error, "file too short for a bitmap");
        SDibFileRead read;
        read.owner = std::move(block);
        read.fileBlock = image;
        read.byteCount = static_cast<std::uint32_t>(length);
        return read;
    }
    if (length >= 2 && image[0] == 0xFF && image[1] == 0xD8) {
        SDibFileRead read;
        std::string why;
        read.owner = DecodeJpeg(image, length, read.byteCount, &why);
        if (!read.owner) return Nothing(error, "JPEG: " + why);
        read.header = read.owner.get();
        return read;
    }
    return Nothing(error, length == 0 ? "empty file" : "neither a BMP nor a JPEG file");
}

std::string Text(const char* what, std::uint64_t n) {
    return what + std::to_string(n);
}

} // namespace

SDibFileRead ReadDibMemory(const std::uint8_t* data, std::size_t length, std::string* error) {
    if (length == 0 || !data) return Nothing(error, "empty file");
    // The first test keeps length + kPad within 32 bits, so the sum cannot wrap and byteCount can
    // hold the length. With the default limit of 536870912 bytes the largest file accepted has
    // 536870910.
    if (length > 0xFFFFFFFFu - kPad || length + kPad > DibBlockLimit())
        return Nothing(error, "file too large");
    DibBlock block = GlobalAllocLocked(length + kPad);
    if (!block) return Nothing(error, "out of memory");
    std::memcpy(block.get() + kPad, data, length);
    return Classify(std::move(block), length, error);
}

SDibFileRead ReadDibFile(std::FILE* file, std::string* error) {
    // The length comes from seeking, so the stream must be seekable; reading starts at byte 0
    // whatever the position was. The stream stays open for the caller.
    if (!file || std::fseek(file, 0, SEEK_END) != 0) return Nothing(error, "file cannot be read");
    const long end = std::ftell(file);
    if (end < 0 || std::fseek(file, 0, SEEK_SET) != 0) return Nothing(error, "file cannot be read");
    const auto length = static_cast<std::size_t>(end);
    if (length == 0) return Nothing(error, "empty file");
    if (length > 0xFFFFFFFFu - kPad || length + kPad > DibBlockLimit())
        return Nothing(error, "file too large");
    DibBlock block = GlobalAllocLocked(length + kPad);
    if (!block) return Nothing(error, "out of memory");
    // A short read fails here, since the rest of the block would hold undefined bytes.
    if (std::fread(block.get() + kPad, 1, length, file) != length)
        return Nothing(error, "file cannot be read");
    return Classify(std::move(block), length, error);
}

// The order of the checks matters: each makes the next read or subtraction valid. The image size
// may already be rewritten when the later pixel index check fails.
bool ValidateDibBlock(SDibHeader& header, const std::uint8_t* end, std::string& error) {
    const auto* start = reinterpret_cast<const std::uint8_t*>(&header);
    if (end < start || std::size_t(end - start) < kDibHeaderBytes) {
        error = "bitmap header cut short";
        return false;
    }
    const std::size_t available = std::size_t(end - start);
    if (header.biSize != kDibHeaderBytes) {
        error = Text("bitmap header of size ", header.biSize) + " is not supported";
        return false;
    }
    // In 64 bits llabs can take even the most negative 32-bit value.
    const std::int64_t w = header.biWidth, h = header.biHeight;
    const std::uint32_t compression = header.biCompression;
    const bool sprite = compression == 4 || compression >= 5;
    if (compression != kDibPlainRows && !sprite) {
        error = Text("compression ", compression) + " is not supported";
        return false;
    }
    if (!sprite && header.biBitCount != 8 && header.biBitCount != 16 && header.biBitCount != 24 &&
        header.biBitCount != 32) {
        error = Text("bitmaps of ", header.biBitCount) + " bits per pixel are not supported";
        return false;
    }
    if (sprite && header.biBitCount != 8) {
        error = "sprite rows need 8 bits per pixel";
        return false;
    }
    // Sprites may be stored mirrored (negative width); plain rows may be
    // stored top-down (negative height).
    const bool widthOk =
        sprite ? (w != 0 && std::llabs(w) <= kDibMaxDimension) : (w >= 1 && w <= kDibMaxDimension);
    const bool heightOk =
        sprite ? (h >= 1 && h <= kDibMaxDimension) : (h != 0 && std::llabs(h) <= kDibMaxDimension);
    // Two legal sides can still make too large an area: 8192 x 4096 is exactly the limit of
    // 33554432 pixels and passes, 16384 x 16384 does not.
    if (!widthOk || !heightOk || std::llabs(w) * std::llabs(h) > kDibMaxPixels) {
        error = "bad bitmap size " + std::to_string(w) + " x " + std::to_string(h);
        return false;
    }
    std::uint32_t colours = header.biClrUsed;
    if (compression == 6)
        colours = 0;
    else if (colours == 0)
        colours = DefaultColourCount(header);
    if (colours > 256 || (header.biBitCount == 8 && colours == 0)) {
        error = Text("bad colour count ", colours);
        return false;
    }
    // 256 colours end the table at 40 + 1024 = 1064. Testing this against available first keeps
    // the subtraction below from wrapping.
    const std::size_t tableEnd = kDibHeaderBytes + 4 * std::size_t(colours);
    if (tableEnd > available) {
        error = "colour table runs past the end of the file";
        return false;
    }
    if (sprite) return true; // rows are checked as they are decoded

    // An 8-bit bitmap of 5 x 3 needs three rows of 8 bytes, 24 in all.
    const auto image =
        static_cast<std::size_t>(DibImageSize(header.biWidth, header.biHeight, header.biBitCount));
    if (image > available - tableEnd) {
        error = "pixel rows run past the end of the file";
        return false;
    }
    header.biSizeImage = static_cast<std::uint32_t>(image);
    // A byte cannot exceed a full table of 256, so only shorter tables need the scan. It reads the
    // w pixels of each row and skips the padding.
    if (header.biBitCount == 8 && colours < 256) {
        const std::uint8_t* rows = start + tableEnd;
        const auto stride = static_cast<std::size_t>(DibRowBytes(header.biWidth, 8));
        for (std::int64_t y = 0; y < std::llabs(h); ++y) {
            const std::uint8_t* row = rows + y * stride;
            for (std::int64_t x = 0; x < w; ++x) {
                if (row[x] >= colours) {
                    error = Text("pixel index ", row[x]) + " outside the colour table";
                    return false;
                }
            }
        }
    }
    return true;
}

std::vector<std::uint8_t> DibFileBytes(const CDIB& dib) {
    const SDibHeader* header = dib.GetHeader();
    if (!header) return {};
    // Relies on the pixels following the table and the table following the header, as the single
    // copy of header and table below does too.
    const std::size_t table = std::size_t(dib.GetBits() - dib.GetColourTable());
    std::size_t pixels = dib.BitsAvailable();
    if (dib.HasPlainRows() && header->biSizeImage < pixels) pixels = header->biSizeImage;
    // With a 256-entry table the pixels start at 14 + 40 + 1024 = 1078, the value stored at byte
    // 10.
    const std::size_t offset = kBmpFileHeaderBytes + kDibHeaderBytes + table;
    const std::size_t total = offset + pixels;
    std::vector<std::uint8_t> out(total);
    auto put32 = [&](std::size_t at, std::uint32_t v) { std::memcpy(out.data() + at, &v, 4); };
    out[0] = 'B';
    out[1] = 'M';
    put32(2, static_cast<std::uint32_t>(total));
    put32(6, 0);
    put32(10, static_cast<std::uint32_t>(offset));
    std::memcpy(out.data() + kBmpFileHeaderBytes, header, kDibHeaderBytes + table);
    std::memcpy(out.data() + offset, dib.GetBits(), pixels);
    return out;
}

bool WriteFileAtomically(const std::string& path, const std::vector<std::uint8_t>& bytes,
                         std::string* error) {
    // Lying beside the target, the temporary file can be renamed within one file system; the
    // process id keeps two processes from sharing it.
    const std::string temp = path + ".tmp" + std::to_string(::getpid());
    std::FILE* file = std::fopen(temp.c_str(), "wb");
    if (!file) {
        if (error) *error = "cannot create " + temp;
        return false;
    }
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // Each call stands before "&& ok" so that it runs even after a failure and the file gets
    // closed. The data must reach the disk before the rename, or a crash could leave the final
    // name on an incomplete file.
    ok = std::fflush(file) == 0 && ok;
    ok = ::fsync(fileno(file)) == 0 && ok;
    ok = std::fclose(file) == 0 && ok;
    if (ok) ok = std::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) {
        std::remove(temp.c_str());
        if (error) *error = "cannot write " + path;
    }
    return ok;
}

bool SaveDibFile(const CDIB& dib, const std::string& path, std::string* error) {
    std::vector<std::uint8_t> bytes = DibFileBytes(dib);
    if (bytes.empty()) {
        if (error) *error = "no picture to write";
        return false;
    }
    return WriteFileAtomically(path, bytes, error);
}
