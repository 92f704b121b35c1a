#pragma once
// Small bitmaps and BMP files built in memory for the graphics tests.
#include <cstdint>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/logstream.h"
#include "graphics/dib.h"
#include "graphics/dib_header.h"
#include "testsupport/test_dirs.h"

namespace fx {

// A blank bitmap of 16, 24 or 32 bits.
inline std::unique_ptr<CDIB> Make(int w, int h, int bits) {
    auto dib = std::make_unique<CDIB>();
    if (!dib->Create(CSize(w, h), bits)) return nullptr;
    return dib;
}

// A blank 8-bit bitmap with a 256-entry table (entries as BGRX words,
// the rest 0).
inline std::unique_ptr<CDIB> Make8(int w, int h, const std::vector<std::uint32_t>& table) {
    auto dib = std::make_unique<CDIB>();
    if (dib->CreateBlank(CSize(w, h), 8, 1024).second == 0) return nullptr;
    std::uint8_t* t = dib->GetColourTable();
    std::memset(t, 0, 1024);
    for (std::size_t i = 0; i < table.size() && i < 256; ++i) std::memcpy(t + 4 * i, &table[i], 4);
    return dib;
}

inline int BytesPerPixel(const CDIB& dib) {
    return dib.GetBitCount() / 8;
}
inline std::size_t Stride(const CDIB& dib) {
    return static_cast<std::size_t>(DibRowBytes(dib.GetWidth(), dib.GetBitCount()));
}
// Address of pixel (x, y), y counted from the top row.
inline std::uint8_t* At(const CDIB& dib, int x, int y) {
    return dib.GetBits() + Stride(dib) * (dib.GetHeight() - 1 - y) + x * BytesPerPixel(dib);
}
inline std::uint32_t Get(const CDIB& dib, int x, int y) {
    std::uint32_t v = 0;
    std::memcpy(&v, At(dib, x, y), BytesPerPixel(dib));
    return v;
}
inline void Set(CDIB& dib, int x, int y, std::uint32_t v) {
    std::memcpy(At(dib, x, y), &v, BytesPerPixel(dib));
}
inline void Fill(CDIB& dib, std::uint32_t v) {
    for (int y = 0; y < dib.GetHeight(); ++y)
        for (int x = 0; x < dib.GetWidth(); ++x) Set(dib, x, y, v);
}

// The fields of a BMP file that the tests vary.
struct SBmp {
    std::int32_t width = 4;
    std::int32_t height = 4;
    std::uint16_t bitCount = 24;
    std::uint32_t compression = 0;
    std::uint32_t sizeImage = 0;
    std::uint32_t clrUsed = 0;
    std::uint32_t headerSize = 40;
    std::uint32_t offBits = 0xFFFFFFFF; // 0xFFFFFFFF: the true offset
    std::vector<std::uint32_t> table;   // BGRX words
    std::vector<std::uint8_t> rows;     // as stored (bottom row first)
};

inline std::vector<std::uint8_t> BmpBytes(const SBmp& b) {
    std::vector<std::uint8_t> out(14 + 40);
    auto put32 = [&](std::size_t at, std::uint32_t v) { std::memcpy(out.data() + at, &v, 4); };
    auto put16 = [&](std::size_t at, std::uint16_t v) { std::memcpy(out.data() + at, &v, 2); };
    const std::uint32_t offset = 14 + 40 + 4 * static_cast<std::uint32_t>(b.table.size());
    out[0] = 'B';
    out[1] = 'M';
    put32(10, b.offBits == 0xFFFFFFFF ? offset : b.offBits);
    put32(14, b.headerSize);
    put32(18, static_cast<std::uint32_t>(b.width));
    put32(22, static_cast<std::uint32_t>(b.height));
    put16(26, 1);
    put16(28, b.bitCount);
    put32(30, b.compression);
    put32(34, b.sizeImage);
    put32(38, 2834);
    put32(42, 2834);
    put32(46, b.clrUsed);
    for (std::uint32_t e : b.table) {
        const std::size_t at = out.size();
        out.resize(at + 4);
        std::memcpy(out.data() + at, &e, 4);
    }
    out.insert(out.end(), b.rows.begin(), b.rows.end());
    put32(2, static_cast<std::uint32_t>(out.size()));
    return out;
}

inline std::unique_ptr<CDIB> Load(const std::vector<std::uint8_t>& bytes,
                                  std::string* error = nullptr) {
    auto dib = std::make_unique<CDIB>();
    if (!dib->LoadFromMemory(bytes.data(), bytes.size(), error)) return nullptr;
    return dib;
}

// Sends the log to a fresh file for the life of the object.
class SLogCapture {
public:
    explicit SLogCapture(int threshold) : saved(LogStream().GetThreshold()) {
        path = (qvtest::FreshDir("log") / "log.txt").string();
        LogStream().OpenFile(path);
        LogStream().SetThreshold(threshold);
    }
    ~SLogCapture() {
        LogStream().CloseFile();
        LogStream().SetThreshold(saved);
    }
    std::string Text() {
        LogStream().flush();
        std::ifstream in(path);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }

private:
    std::string path;
    int saved;
};

} // namespace fx
