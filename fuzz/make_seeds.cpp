// Writes the seed corpora of the fuzz targets, made with our own code:
//   make_seeds <fuzz folder>   -> its dib_load, sprite and jpeg corpus folders
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "graphics/dib.h"
#include "graphics/dib_file.h"
#include "graphics/jpeg_encode.h"
#include "graphics/sprite_rle.h"
#include "graphics/sprite_rows.h"

namespace fs = std::filesystem;

namespace {

// A ring on a plain background, indexed (8 bits) or at 24 bits.
void Pattern(CDIB& dib, int w, int h, int bits) {
    // Coordinates are doubled so that the centre needs no half pixels, which makes outer and inner
    // radii in half pixels too. For 24 by 20, outer is 20 * 3 / 4 = 15 and inner is 5, a ring from
    // 2.5 to 7.5 pixels out. The background is 0 and the ring's diagonal stripes are 1 to 7.
    auto index = [&](int x, int y) {
        const int dx = 2 * x - w, dy = 2 * y - h, r2 = dx * dx + dy * dy;
        const int outer = (w < h ? w : h) * 3 / 4, inner = outer / 3;
        return r2 > outer * outer || r2 < inner * inner ? 0 : 1 + (x + y) % 7;
    };
    if (bits == 8) {
        dib.CreateBlank(CSize(w, h), 8, 1024);
        for (int i = 0; i < 256; ++i) {
            // The casts wrap modulo 256: entry 7 has 40 * 7 = 280, stored as 24.
            const std::uint8_t e[4] = {std::uint8_t(40 * i), std::uint8_t(200 - 20 * i),
                                       std::uint8_t(90 + i), 0};
            std::memcpy(dib.GetColourTable() + 4 * i, e, 4);
        }
    } else {
        dib.Create(CSize(w, h), 24);
    }
    // Taken from the block's own depth, since for 16 and 32 bits the block is still at 24 here.
    const int stride = static_cast<int>(DibRowBytes(w, dib.GetBitCount()));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Rows are stored bottom-up: with h = 20, y = 0 lands in stored row 19.
            std::uint8_t* p = dib.GetBits() + stride * (h - 1 - y) + x * (dib.GetBitCount() / 8);
            const int c = index(x, y);
            if (bits == 8) {
                *p = std::uint8_t(c);
            } else {
                p[0] = std::uint8_t(40 * c);
                p[1] = std::uint8_t(200 - 20 * c);
                p[2] = std::uint8_t(90 + c + x);
            }
        }
    // Converted only after drawing, because the loop above writes three bytes per pixel.
    if (bits != 8 && bits != 24) dib.SetBitCount(bits);
}

void Write(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    std::FILE* f = std::fopen(path.string().c_str(), "wb");
    if (!f) return;
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

// The sprite target's input: width, rows, colour count - 1, then the rows.
std::vector<std::uint8_t> SpriteInput(CDIB& indexed, bool mirrored) {
    const int w = indexed.GetWidth(), h = indexed.GetHeight();
    std::vector<std::uint8_t> rows =
        EncodeSpriteRows(indexed.GetBits(), static_cast<std::size_t>(DibRowBytes(w, 8)), w, h);
    // Mirroring shows only in the sign of the width, 21 becoming -21; the encoded rows are the
    // same.
    const std::int16_t width = static_cast<std::int16_t>(mirrored ? -w : w);
    std::vector<std::uint8_t> out(4);
    std::memcpy(out.data(), &width, 2);
    // The row count has a single byte, so a picture here must stay below 256 rows.
    out[2] = std::uint8_t(h);
    // Pattern draws indices 0 to 7, so this must change if its stripes do.
    out[3] = 7;
    out.insert(out.end(), rows.begin(), rows.end());
    return out;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_seeds <fuzz folder>\n");
        return 1;
    }
    const fs::path root = argv[1];
    const fs::path dibSeeds = root / "dib_load" / "corpus";
    const fs::path spriteSeeds = root / "sprite" / "corpus";
    const fs::path jpegSeeds = root / "jpeg" / "corpus";
    // Made before any Write, since fopen creates no folders.
    for (const fs::path& folder : {dibSeeds, spriteSeeds, jpegSeeds}) fs::create_directories(folder);

    for (int bits : {8, 16, 24, 32}) {
        CDIB dib;
        Pattern(dib, bits == 8 ? 24 : 9, bits == 8 ? 20 : 7, bits);
        Write(dibSeeds / ("ring" + std::to_string(bits) + ".bmp"), DibFileBytes(dib));
    }
    CDIB small8;
    Pattern(small8, 5, 4, 8);
    Write(dibSeeds / "small8.bmp", DibFileBytes(small8));
    CDIB indexed;
    Pattern(indexed, 21, 11, 8);
    Write(dibSeeds / "ring.bm_", SpriteFileBytes(indexed));
    Write(spriteSeeds / "ring", SpriteInput(indexed, false));
    Write(spriteSeeds / "ring-mirrored", SpriteInput(indexed, true));
    CDIB tiny;
    // Here outer is 1 and inner 0, so just two pixels, with indices 3 and 4, differ from the
    // background.
    Pattern(tiny, 3, 2, 8);
    Write(spriteSeeds / "tiny", SpriteInput(tiny, false));

    CDIB colour;
    Pattern(colour, 19, 13, 24);
    Write(jpegSeeds / "ring-q90.jpg", EncodeJpeg(colour, 90));
    Write(jpegSeeds / "ring-q40.jpg", EncodeJpeg(colour, 40));
    Write(dibSeeds / "ring.jpg", EncodeJpeg(colour, 75));
    CDIB wide;
    // JPEG codes 8 by 8 blocks: 33 columns leave a fifth block with one real column, while 8 rows
    // fit exactly.
    Pattern(wide, 33, 8, 24);
    Write(jpegSeeds / "wide-q75.jpg", EncodeJpeg(wide, 75));
    return 0;
}
