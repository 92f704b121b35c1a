// dibconv: loads a BMP, JPEG or run-length sprite file and writes it back
// converted, through the game's own bitmap code.
//
//   dibconv [options] INPUT OUTPUT
//   dibconv [options] --pattern WxH OUTPUT
//
// Options, applied in this order:
//   --mirror       mirror left to right (the result has 16 bits)
//   --shrink N     shrink by a whole factor N (2 or more)
//   --highlight    draw the green target highlight around the figure
//   --bits N       convert to 16, 24 or 32 bits (a sprite decodes to 16)
// Output forms (default: a BMP file):
//   --sprite       write an 8-bit picture as a run-length sprite file
//   --jpeg Q       write a JPEG of quality Q (1..100)
// --pattern WxH makes a test picture (a figure on a plain background)
// instead of reading one; with --bits 8 it is an indexed picture.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "graphics/dib.h"
#include "graphics/dib_file.h"
#include "graphics/flood_regions.h"
#include "graphics/jpeg_encode.h"
#include "graphics/sprite_rle.h"

namespace {

struct SOptions {
    std::string input, output;
    int bits = 0;
    int shrink = 0;
    bool mirror = false;
    bool highlight = false;
    bool sprite = false;
    int jpegQuality = 0;
    CSize pattern;
};

int Usage(const char* why) {
    std::fprintf(stderr, "dibconv: %s\n", why);
    std::fprintf(stderr, "usage: dibconv [--mirror] [--shrink N] [--highlight] [--bits 16|24|32]\n"
                         "               [--sprite | --jpeg Q] (INPUT | --pattern WxH) OUTPUT\n");
    return 1;
}

bool ParseInt(const char* text, int low, int high, int& out) {
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (!end || *end || end == text || v < low || v > high) return false;
    out = static_cast<int>(v);
    return true;
}

// A test picture: a blue-grey background with a rounded figure of rings,
// bars and a hole, so that every pass of the highlight has work.
bool MakePattern(CDIB& dib, CSize size, int bits) {
    const int w = size.cx, h = size.cy;
    auto colourAt = [&](int x, int y) -> int {
        const int dx = 2 * x - w, dy = 2 * y - h;
        const int r2 = dx * dx + dy * dy;
        const int outer = (w < h ? w : h) * 3 / 4;
        const int inner = outer / 3;
        if (r2 > outer * outer) return 0;  // background
        if (r2 < inner * inner) return 0;  // the hole
        return 1 + ((x / 3 + y / 5) % 15); // bands of the figure
    };
    if (bits == 8) {
        if (dib.CreateBlank(size, 8, 1024).second == 0) return false;
        std::uint8_t* table = dib.GetColourTable();
        for (int i = 0; i < 256; ++i) {
            const std::uint8_t entry[4] = {std::uint8_t(i == 0 ? 0xC0 : 16 * (i % 16)),
                                           std::uint8_t(i == 0 ? 0x90 : 255 - 16 * (i % 16)),
                                           std::uint8_t(i == 0 ? 0x80 : 8 * i), 0};
            std::memcpy(table + 4 * i, entry, 4);
        }
        const auto stride = static_cast<std::size_t>(DibRowBytes(w, 8));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                dib.GetBits()[stride * (h - 1 - y) + x] = std::uint8_t(colourAt(x, y));
        return true;
    }
    if (!dib.Create(size, 24)) return false;
    const auto stride = static_cast<std::size_t>(DibRowBytes(w, 24));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = dib.GetBits() + stride * (h - 1 - y) + 3 * x;
            const int c = colourAt(x, y);
            p[0] = std::uint8_t(c == 0 ? 0xC0 : 16 * c);
            p[1] = std::uint8_t(c == 0 ? 0x90 : 255 - 16 * c);
            p[2] = std::uint8_t(c == 0 ? 0x80 : 8 * c + x);
        }
    return bits == 0 || bits == 24 || dib.SetBitCount(bits);
}

int Fail(int code, const std::string& text) {
    std::fprintf(stderr, "dibconv: %s\n", text.c_str());
    return code;
}

} // namespace

int main(int argc, char** argv) {
    SOptions o;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool hasValue = i + 1 < argc;
        if (a == "--mirror") {
            o.mirror = true;
        } else if (a == "--highlight") {
            o.highlight = true;
        } else if (a == "--sprite") {
            o.sprite = true;
        } else if (a == "--bits") {
            if (!hasValue || !ParseInt(argv[++i], 8, 32, o.bits) ||
                (o.bits != 8 && o.bits != 16 && o.bits != 24 && o.bits != 32))
                return Usage("--bits takes 16, 24 or 32 (8 with --pattern)");
        } else if (a == "--shrink") {
            if (!hasValue || !ParseInt(argv[++i], 2, 64, o.shrink))
                return Usage("--shrink takes a factor of 2 to 64");
        } else if (a == "--jpeg") {
            if (!hasValue || !ParseInt(argv[++i], 1, 100, o.jpegQuality))
                return Usage("--jpeg takes a quality of 1 to 100");
        } else if (a == "--pattern") {
            int w = 0, h = 0;
            const std::string size = hasValue ? argv[++i] : "";
            const std::size_t x = size.find('x');
            if (x == std::string::npos || !ParseInt(size.substr(0, x).c_str(), 1, 4096, w) ||
                !ParseInt(size.substr(x + 1).c_str(), 1, 4096, h))
                return Usage("--pattern takes a size such as 48x32");
            o.pattern = CSize(w, h);
        } else if (a == "--help" || a == "-h") {
            Usage("converts a picture file");
            return 0;
        } else if (a.size() > 1 && a[0] == '-') {
            return Usage(("unknown option " + a).c_str());
        } else {
            files.push_back(a);
        }
    }
    const bool generated = o.pattern != CSize();
    if (files.size() != (generated ? 1u : 2u)) return Usage("give an input and an output file");
    if (o.sprite && o.jpegQuality) return Usage("--sprite and --jpeg exclude each other");
    if (o.bits == 8 && !generated) return Usage("only a generated picture can be made 8-bit");
    o.output = files.back();

    CDIB dib;
    if (generated) {
        if (!MakePattern(dib, o.pattern, o.bits)) return Fail(3, "cannot make the picture");
    } else {
        o.input = files.front();
        std::FILE* file = std::fopen(o.input.c_str(), "rb");
        if (!file) return Fail(2, "cannot open " + o.input);
        std::string why;
        const bool loaded = dib.LoadFromFile(file, &why);
        std::fclose(file);
        if (!loaded) return Fail(2, "cannot load " + o.input + ": " + why);
        if (IsSpriteRle(dib) && !dib.DecodeInPlace(16).second)
            return Fail(2, "damaged sprite rows in " + o.input);
    }

    if (o.mirror && !dib.MirrorX()) return Fail(3, "cannot mirror the picture");
    if (o.shrink) {
        const int bits = dib.GetBitCount() == 8 ? 24 : dib.GetBitCount();
        CDIB small;
        const CSize size = dib.GetSize();
        if (!small.Create(CSize(size.cx / o.shrink, size.cy / o.shrink), bits) ||
            !dib.Shrink(&small, o.shrink))
            return Fail(3, "cannot shrink the picture by " + std::to_string(o.shrink));
        dib.Swap(small);
    }
    if (o.highlight) DrawTargetHighlight(&dib);
    if (o.bits && o.bits != 8 && !dib.SetBitCount(o.bits))
        return Fail(3, "cannot convert to " + std::to_string(o.bits) + " bits");

    std::string why;
    bool written = false;
    if (o.sprite) {
        const std::vector<std::uint8_t> bytes = SpriteFileBytes(dib);
        if (bytes.empty()) return Fail(3, "only an 8-bit picture can become a sprite");
        written = WriteFileAtomically(o.output, bytes, &why);
    } else if (o.jpegQuality) {
        const std::vector<std::uint8_t> bytes = EncodeJpeg(dib, o.jpegQuality);
        if (bytes.empty()) return Fail(3, "cannot encode the JPEG");
        written = WriteFileAtomically(o.output, bytes, &why);
    } else {
        written = SaveDibFile(dib, o.output, &why);
    }
    if (!written) return Fail(4, why);
    std::printf("%s: %d x %d, %d bits\n", o.output.c_str(), dib.GetWidth(), dib.GetHeight(),
                dib.GetBitCount());
    return 0;
}
