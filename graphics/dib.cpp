/*
 * Keeps one packed bitmap per object in a single owned block, and loads, copies, converts and
 * draws it. Blocks come in through Attach, from blank creation or a checked file read, and
 * LocateBits must follow before the rows can be used. Conversions draw into a temporary bitmap
 * with Blit and then swap it in, so a failure leaves the old picture. Blit promotes paletted
 * targets, checks both sides and hands them to the dispatcher. A global byte total follows Attach
 * and Free.
 */
#include "graphics/dib.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iomanip>
#include <optional>
#include <ostream>

#include "foundation/logstream.h"
#include "foundation/settings.h"
#include "graphics/blit_data.h"
#include "graphics/blit_dispatch.h"
#include "graphics/blit_iter.h"
#include "graphics/blit_record.h"
#include "graphics/dib_file.h"
#include "graphics/shrink_filter.h"
#include "graphics/sprite_rle.h"

namespace {
bool g_trace = false;
std::uint32_t g_byteTotal = 0;

void TraceBlock(const CDIB* dib, const char* what, const void* fileBlock, const void* header,
                std::uint32_t count, std::uint32_t total) {
    Log(6) << static_cast<const void*>(dib) << what << fileBlock << ", " << header
           << "): " << std::setw(6) << count << " = " << std::setw(8) << total << '.' << std::endl;
}
} // namespace

void SetDibTrace(bool on) {
    g_trace = on;
}
void LoadDibTraceFlag() {
    SetDibTrace(ReadRegistryFlag("Debug", "_LogDIB", kFlagOff));
}
bool DibTrace() {
    return g_trace;
}
std::uint32_t DibByteTotal() {
    return g_byteTotal;
}

CSize DibSize(const CDIB* dib) {
    return dib ? dib->GetSize() : CSize();
}

CDIB::CDIB() = default;

CDIB::~CDIB() {
    Free();
}

std::int32_t CDIB::GetHeight() const {
    return header ? header->biHeight : 0;
}
std::int32_t CDIB::GetWidth() const {
    return header ? header->biWidth : 0;
}

std::uint8_t* CDIB::GetColourTable() const {
    return header ? reinterpret_cast<std::uint8_t*>(header) + kDibHeaderBytes : nullptr;
}

// Measured against the end of the whole block, which for a file image starts at the file header
// because byteCount covers that too. A blank block of 240 bytes without a table has its rows at 40
// and answers 200.
std::size_t CDIB::BitsAvailable() const {
    if (!bits) return 0;
    const std::uint8_t* start = fileBlock ? fileBlock : reinterpret_cast<std::uint8_t*>(header);
    const std::uint8_t* end = start + byteCount;
    return bits < end ? static_cast<std::size_t>(end - bits) : 0;
}

void CDIB::Free() {
    if (g_trace && header)
        TraceBlock(this, ": ~D(", fileBlock, header, byteCount, g_byteTotal - byteCount);
    // Subtracted before byteCount is cleared, and only while a block is held, so a second Free
    // does not lower the total twice.
    if (fileBlock || header) g_byteTotal -= byteCount;
    owner_.reset();
    fileBlock = nullptr;
    header = nullptr;
    bits = nullptr;
    byteCount = 0;
}

// Leaves bits null, so LocateBits has to run next. The zero-count return comes before Free, which
// is why the old picture survives it.
void CDIB::Attach(DibBlock owner, std::uint8_t* fileBlockStart, std::uint8_t* headerStart,
                  std::uint32_t count) {
    if (g_trace) TraceBlock(this, ": +D(", fileBlockStart, headerStart, count, g_byteTotal + count);
    if (count == 0) return;
    Free();
    owner_ = std::move(owner);
    fileBlock = fileBlockStart;
    header = reinterpret_cast<SDibHeader*>(headerStart ? headerStart
                                                       : fileBlockStart + kBmpFileHeaderBytes);
    byteCount = count;
    g_byteTotal += count;
}

// The byte total needs no change because each count moves along with its block. After a conversion
// the temporary owns the old block and its destructor frees it.
void CDIB::Swap(CDIB& other) noexcept {
    std::swap(owner_, other.owner_);
    std::swap(fileBlock, other.fileBlock);
    std::swap(header, other.header);
    std::swap(bits, other.bits);
    std::swap(byteCount, other.byteCount);
}

// The rows are taken to begin right after the table: 256 colours put them at 40 + 1024 = 1064 from
// the header, no colours at 40. Code that rewrites the header or the table must call this again.
void CDIB::LocateBits() {
    if (!header) return;
    FixSizeImage(*header);
    const std::uint32_t colours = DibColourCount(*header);
    bits = reinterpret_cast<std::uint8_t*>(header) + kDibHeaderBytes + 4 * std::size_t(colours);
    if (header->biBitCount == 8) LiftNearBlack(GetColourTable(), colours);
}

std::uint32_t CDIB::AllocBlank(std::uint32_t n) {
    // Without this test 40 + n could wrap past 32 bits and a tiny block would pass for a huge one.
    if (n > 0xFFFFFFFFu - kDibHeaderBytes) return 0;
    const std::uint32_t total = kDibHeaderBytes + n;
    DibBlock block = GlobalAllocZeroed(total);
    if (!block) return 0;
    std::uint8_t* start = block.get();
    Attach(std::move(block), nullptr, start, total);
    return total;
}

std::pair<std::uint32_t, std::uint32_t> CDIB::CreateBlank(CSize size, int bitCount,
                                                          std::uint32_t tableBytes) {
    const std::int64_t image = DibImageSize(size.cx, size.cy, bitCount);
    if (image + std::int64_t(tableBytes) + kDibHeaderBytes > 0xFFFFFFFFll) return {0, 0};
    // The header names the table's size, so the bits are found after the
    // table given; a paletted picture has one.
    SDibHeader probe;
    InitDibHeader(probe, bitCount);
    const std::uint32_t entries = tableBytes / 4;
    // A colour count of 0 in a paletted header stands for the full table, so the rows would be
    // looked for behind a table that was not allocated.
    if (entries == 0 && DefaultColourCount(probe) != 0) return {0, 0};
    const auto imageBytes = static_cast<std::uint32_t>(image);
    const std::uint32_t blockBytes = AllocBlank(tableBytes + imageBytes);
    if (blockBytes != 0) {
        InitDibHeader(*header, bitCount);
        // Must be set before LocateBits, which derives the row address from it.
        header->biClrUsed = entries;
        SetDibHeaderSize(*header, size.cx, size.cy, imageBytes);
        LocateBits();
    }
    return {imageBytes, blockBytes};
}

bool CDIB::Create(CSize size, int bitCount) {
    if (bitCount != 16 && bitCount != 24 && bitCount != 32) return false;
    return CreateBlank(size, bitCount, 0).second != 0;
}

// The source must lie outside this bitmap's own block, since CreateBlank releases that before the
// bytes are copied. When only the final depth change fails, the answer is false but the copy
// remains at the source's depth.
bool CDIB::CopyPacked(const SDibHeader* source, CSize size, int bitCount) {
    if (!source || source->biCompression != kDibPlainRows) return false;
    if (size == CSize()) size = CSize(source->biWidth, source->biHeight);
    // The new block gets the source's own colour table, so that the bytes
    // copied from the source are exactly its header, table and rows.
    SDibHeader probe = *source;
    const std::uint32_t tableBytes = 4 * DibColourCount(probe);
    const auto [imageBytes, blockBytes] = CreateBlank(size, source->biBitCount, tableBytes);
    if (blockBytes == 0) return false;
    const std::uint32_t sourceBytes = DibSizeImage(*source);
    // Covers the header, the table and the smaller of the two images. With no table, 800 image
    // bytes wanted and 200 in the source, blockBytes is 840 and 840 - 600 = 240 bytes are copied;
    // the other 600 stay zero.
    const std::uint32_t copy =
        sourceBytes >= imageBytes ? blockBytes : blockBytes - (imageBytes - sourceBytes);
    std::memcpy(header, source, copy);
    // The copied header brought the source's dimensions along, so the requested ones are written
    // again.
    SetDibHeaderSize(*header, size.cx, size.cy, imageBytes);
    LocateBits();
    if (bitCount != 0 && bitCount != header->biBitCount) return SetBitCount(bitCount);
    return true;
}

bool CDIB::CopyFrom(const CDIB* source, CSize size, int bitCount) {
    if (!source || source->IsEmpty()) return false;
    if (IsSpriteRle(*source)) return DecodeSpriteRle(source, bitCount);
    return CopyPacked(source->GetHeader(), size, bitCount);
}

bool CDIB::SetBitCount(int bitCount) {
    if (!header) return false;
    if (bitCount == header->biBitCount) return true;
    CDIB temp;
    if (!temp.Create(GetSize(), bitCount)) return false;
    // The temporary has no colour table, so Blit's promotion of its target returns at once and
    // does not come back here.
    if (!Blit(&temp, CPoint(), CPoint(), CSize(), kBlitCopy)) return false;
    Swap(temp);
    return true;
}

// An empty bitmap has no used colours and answers true, so Blit still checks the target for rows
// afterwards.
bool CDIB::PromoteIfPaletted() {
    if (GetUsedColours() == 0) return true;
    return SetBitCount(16);
}

bool CDIB::MirrorX() {
    if (!header) return false;
    const CSize size = GetSize();
    CDIB temp;
    if (!temp.Create(CSize(std::abs(size.cx), std::abs(size.cy)), 16)) return false;
    // The negated width is what turns the picture round; the temporary was created from absolute
    // values and holds the same number of pixels.
    if (!Blit(&temp, CPoint(), CPoint(), CSize(-size.cx, size.cy), kBlitCopy)) return false;
    Swap(temp);
    return true;
}

bool CDIB::LoadFile(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        Log(1) << "CDIB: Can't open file: " << path << std::endl;
        return false;
    }
    std::string error;
    const bool ok = LoadFromFile(file, &error);
    std::fclose(file);
    if (!ok) {
        Log(1) << "CDIB: Can't load file: " << path << std::endl;
        if (!error.empty()) Log(2) << "CDIB: " << error << std::endl;
    }
    return ok;
}

bool CDIB::LoadFromFile(std::FILE* file, std::string* error) {
    return LoadBlock(ReadDibFile(file, error), error);
}

bool CDIB::LoadFromMemory(const std::uint8_t* data, std::size_t length, std::string* error) {
    return LoadBlock(ReadDibMemory(data, length, error), error);
}

bool CDIB::LoadBlock(SDibFileRead&& read, std::string* error) {
    if (read.byteCount == 0) return false;
    // Checked before it replaces anything, so a damaged file leaves the
    // old picture in place.
    std::uint8_t* start = read.fileBlock ? read.fileBlock : read.header;
    std::uint8_t* headerStart = read.header ? read.header : read.fileBlock + kBmpFileHeaderBytes;
    std::string why;
    if (!ValidateDibBlock(*reinterpret_cast<SDibHeader*>(headerStart), start + read.byteCount,
                          why)) {
        if (error) *error = why;
        return false;
    }
    Attach(std::move(read.owner), read.fileBlock, read.header, read.byteCount);
    LocateBits();
    // A failed widening is ignored: the picture is loaded all the same, at its stored depth.
    if (ShouldWidenTo32(*header)) SetBitCount(32);
    return true;
}

bool CDIB::Blit(CDIB* target, CPoint targetPoint, CPoint sourcePoint, CSize size,
                std::uint32_t mode, IConvolve* filter) {
    if (!target || !header || !HasPlainRows()) return false;
    // A target being recorded gets the request instead of pixels, before any promotion or bounds
    // check, so true here means noted, not that the rectangles fit.
    if (CBlitRecording* recording = CBlitRecording::Of(target)) {
        recording->Add({this, bits, filter, targetPoint, sourcePoint, size, mode});
        return true;
    }
    target->PromoteIfPaletted();
    if (!target->HasPlainRows()) return false;
    const CSize extent = size == CSize() ? GetSize() : size;
    std::optional<CBlitData> plain;
    std::optional<CConvolveData> convolved;
    if (filter)
        convolved.emplace(this, sourcePoint, extent, filter);
    else
        plain.emplace(this, sourcePoint, extent, CSize(1, 1));
    CBlitData& source = filter ? static_cast<CBlitData&>(*convolved) : *plain;
    if (!source.IsInside()) return false;
    const CSize out = source.OutputSize();
    if (out.cx <= 0 || out.cy <= 0) return false;
    // Built from the output size, not the source extent, because a filter can give fewer pixels
    // than it reads. The source is then clipped to the size this walker reports.
    CBlitData dest(target, targetPoint, out, CSize(1, 1));
    if (!dest.IsInside()) return false;
    source.ClipTo(dest.OutputSize());
    return DispatchBlit(source, dest, mode);
}

bool CDIB::Shrink(CDIB* target, int factor) {
    if (factor < 2) return false;
    std::unique_ptr<IConvolve> filter = NewShrinkFilter(GetBitCount(), factor);
    return Blit(target, CPoint(), CPoint(), CSize(), kBlitCopy, filter.get());
}

// 0 is also the value of black, so the answer alone cannot tell a black pixel from a miss.
COLORREF CDIB::GetPixelColour(CPoint point) {
    CBlitData walk(this, point, CSize(), CSize(1, 1));
    if (!walk.IsInside()) return 0;
    std::unique_ptr<IBlitIter> iter = NewBlitIter(walk);
    return iter ? iter->ReadColour(walk.pos) : 0;
}
