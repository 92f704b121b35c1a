#pragma once
// CDIB, the picture type of the user interface: one packed bitmap (40-byte
// header, colour table, bottom-up rows) in one owned block. Pictures come
// from BMP files (kept as the file's bytes), JPEG files (decoded to 16 bits)
// and run-length sprite files (kept compressed until decoded).
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>

#include "foundation/geometry.h"
#include "graphics/dib_header.h"
#include "graphics/dib_memory.h"
#include "graphics/pixel_traits.h"

class CBitmap;
class CDC;
class IConvolve;
struct SGlobalMemory;

// Blit mode words: the mode in bits 26..30, the key's colour word in the
// rest (bit 31 set: a corner pixel, see CBlitData).
inline constexpr std::uint32_t kBlitCopy = 0x04000000;
inline constexpr std::uint32_t kBlitKeyed = 0x18000000;
inline constexpr std::uint32_t kBlitKeyedMix = 0x28000000;
inline constexpr std::uint32_t kBlitModeMask = 0x7C000000;
inline constexpr std::uint32_t kBlitKeyMask = 0x83FFFFFF;
// Raster operation "copy" of the painting calls.
inline constexpr std::uint32_t SRCCOPY = 0x00CC0020;

class CDIB {
public:
    CDIB();
    virtual ~CDIB();
    CDIB(const CDIB&) = delete;
    CDIB& operator=(const CDIB&) = delete;

    // Signed header values; 0 without a bitmap.
    virtual std::int32_t GetHeight() const;
    virtual std::int32_t GetWidth() const;
    CSize GetSize() const { return CSize(GetWidth(), GetHeight()); }

    SDibHeader* GetHeader() const { return header; }
    std::uint8_t* GetColourTable() const;
    std::uint8_t* GetBits() const { return bits; }
    int GetBitCount() const { return header ? header->biBitCount : 0; }
    std::uint32_t GetUsedColours() const { return header ? header->biClrUsed : 0; }
    std::uint32_t GetByteCount() const { return byteCount; }
    std::uint8_t* GetFileBlock() const { return fileBlock; }
    bool IsEmpty() const { return header == nullptr; }
    // Uncompressed rows that the pixel code may walk.
    bool HasPlainRows() const { return header && header->biCompression == kDibPlainRows; }
    // Bytes from the first pixel byte to the end of the block.
    std::size_t BitsAvailable() const;

    // Releases the block; the bitmap is empty afterwards.
    void Free();
    // Takes over a block: `owner` holds the memory, `fileBlock` (may be
    // null) is a BMP file image in it and `header` (null: fileBlock + 14)
    // the packed bitmap. A count of 0 changes nothing (but is traced).
    void Attach(DibBlock owner, std::uint8_t* fileBlockStart, std::uint8_t* headerStart,
                std::uint32_t count);
    void Swap(CDIB& other) noexcept;
    // Completes the header (image size, colour count) and finds the rows.
    void LocateBits();

    // A zero-filled header block of 40 + n bytes; answers 40 + n, or 0.
    std::uint32_t AllocBlank(std::uint32_t n);
    // (image bytes, block bytes); block bytes 0 on failure.
    std::pair<std::uint32_t, std::uint32_t> CreateBlank(CSize size, int bitCount,
                                                        std::uint32_t tableBytes);
    // A blank bitmap of 16, 24 or 32 bits; other depths need a colour table
    // and are refused.
    bool Create(CSize size, int bitCount);
    // Copies an uncompressed bitmap into a new size (0 x 0: the source's,
    // bytes copied as they lie, never resampled) and depth (0: the source's).
    bool CopyPacked(const SDibHeader* source, CSize size, int bitCount);
    // As CopyPacked; a run-length sprite is decoded instead.
    bool CopyFrom(const CDIB* source, CSize size, int bitCount);
    // Converts to 16, 24 or 32 bits; the old bitmap stays on failure.
    bool SetBitCount(int bitCount);
    // A bitmap with a colour table becomes 16-bit.
    bool PromoteIfPaletted();
    // Replaces the bitmap by its left-right mirror image, in 16 bits.
    bool MirrorX();

    // A packed copy of a device bitmap (text_dc.h); false leaves it empty.
    bool FromBitmap(const CBitmap* bitmap);
    // Takes over a packed bitmap block made by DibFromBitmap.
    bool AttachGlobal(std::unique_ptr<SGlobalMemory> memory);

    // Loads a BMP, JPEG or sprite file; on failure logs why and keeps the
    // old picture.
    bool LoadFile(const std::string& path);
    bool LoadFromFile(std::FILE* file, std::string* error = nullptr);
    bool LoadFromMemory(const std::uint8_t* data, std::size_t length, std::string* error = nullptr);

    // Copies (part of) this bitmap onto the target through the blit
    // dispatcher; size 0 x 0 is the whole bitmap. True when a blit ran.
    bool Blit(CDIB* target, CPoint targetPoint, CPoint sourcePoint, CSize size, std::uint32_t mode,
              IConvolve* filter = nullptr);
    // Shrinks the whole bitmap by a factor of 2 or more onto the target.
    bool Shrink(CDIB* target, int factor);
    // Colour value of one pixel (0 for a point outside or no bitmap).
    COLORREF GetPixelColour(CPoint point);

    // Run-length sprites: this bitmap becomes the decoded source, at 16 bits
    // (or 24 or 32 when asked).
    bool DecodeSpriteRle(const CDIB* source, int bitCount);
    // (was compressed, decoded); an uncompressed bitmap is not touched.
    std::pair<bool, bool> DecodeInPlace(int bitCount);

    // Painting into a device context.
    int StretchPaint(CDC* dc, CSize targetSize, CPoint targetPoint, CSize sourceSize,
                     CPoint sourcePoint, std::uint32_t rop = SRCCOPY);
    int Paint(CDC* dc, CPoint targetPoint, CSize size = CSize(), CPoint sourcePoint = CPoint(),
              std::uint32_t rop = SRCCOPY);

private:
    bool LoadBlock(struct SDibFileRead&& read, std::string* error);

    DibBlock owner_;
    std::uint8_t* fileBlock = nullptr;
    SDibHeader* header = nullptr;
    std::uint8_t* bits = nullptr;
    std::uint32_t byteCount = 0;
};

// Size of a bitmap, 0 x 0 for none.
CSize DibSize(const CDIB* dib);

// The trace of bitmap blocks (": +D(" and ": ~D(" lines at level 6).
void SetDibTrace(bool on);
// SetDibTrace from the Debug flag _LogDIB (on only for "on"); run with the
// other debug flags whenever a game starts.
void LoadDibTraceFlag();
bool DibTrace();
// Bytes held by all bitmaps.
std::uint32_t DibByteTotal();
