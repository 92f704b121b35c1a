#pragma once
// Shared by the fuzz targets: runs every operation a loaded picture meets
// in the game, on pictures small enough to keep the fuzzer fast.
#include "graphics/dib.h"
#include "graphics/dib_draw.h"
#include "graphics/flood_regions.h"
#include "graphics/sprite_rle.h"

namespace qvfuzz {

inline void Exercise(CDIB& dib) {
    if (dib.IsEmpty()) return;
    const CSize size = dib.GetSize();
    dib.GetPixelColour(CPoint(0, 0));
    dib.GetPixelColour(CPoint(size.cx - 1, size.cy - 1));
    CDIB decoded;
    if (IsSpriteRle(dib)) {
        if (!decoded.CopyFrom(&dib, CSize(), 16)) return;
    } else if (!decoded.CopyFrom(&dib, CSize(), 0)) {
        return;
    }
    const std::int64_t pixels = std::int64_t(std::abs(size.cx)) * std::abs(size.cy);
    if (pixels > 256 * 256) return;
    for (int bits : {16, 24, 32}) {
        CDIB copy;
        if (copy.CopyFrom(&decoded, CSize(), bits)) {
            CDIB target;
            target.Create(CSize(17, 13), bits);
            BlitKeyed(&copy, &target, CPoint(3, 2), CPoint(1, 1), CSize(), 0xFFFFFFFF);
            BlitKeyedMix(&copy, &target, CPoint(-4, 5), CPoint(), CSize(-9, 7), 0xFFFFFFFF);
            CDIB half;
            half.Create(CSize(size.cx / 2 + 1, std::abs(size.cy) / 2 + 1), bits);
            copy.Shrink(&half, 2);
            DrawTargetHighlight(&copy);
        }
    }
    decoded.MirrorX();
}

} // namespace qvfuzz
