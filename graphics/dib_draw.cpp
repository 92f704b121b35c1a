/*
 * Turns drawing requests into CDIB::Blit calls and device paints. The named copies build a mode
 * word and pass through BlitSized; the rectangle versions first reduce two rectangles to a
 * placement, and the repeated ones step a placement along a row. The blit helpers report sizes or
 * points, not whether pixels were written. Painting ends in StretchPaint, which calls the device
 * context.
 */
#include "graphics/dib_draw.h"

#include <algorithm>
#include <cstdlib>

#include "graphics/device_context.h"
#include "graphics/dib.h"

namespace {
std::int32_t Sign(std::int32_t v) {
    return v > 0 ? 1 : (v < 0 ? -1 : 0);
}
} // namespace

// The key -1 needs its own branch: masked like a colour it would give 0x9BFFFFFF, with colour bits
// set beside the corner flag. An ordinary key of 0x0000F81F gives 0x1800F81F.
std::uint32_t KeyedWord(std::uint32_t key) {
    return key == 0xFFFFFFFFu ? 0x98000000u : (key & kBlitKeyMask) | kBlitKeyed;
}

std::uint32_t KeyedMixWord(std::uint32_t key) {
    return key == 0xFFFFFFFFu ? 0xA8000000u : (key & kBlitKeyMask) | kBlitKeyedMix;
}

CSize BlitSized(CDIB* source, CDIB* target, CPoint targetPoint, CPoint sourcePoint, CSize size,
                std::uint32_t mode) {
    if (!source) return CSize();
    // The result is dropped, so a refused copy answers the same size as a finished one.
    source->Blit(target, targetPoint, sourcePoint, size, mode);
    return size == CSize() ? source->GetSize() : size;
}

CSize BlitCopy(CDIB* source, CDIB* target, CPoint targetPoint, CPoint sourcePoint, CSize size) {
    return BlitSized(source, target, targetPoint, sourcePoint, size, kBlitCopy);
}

CSize BlitKeyed(CDIB* source, CDIB* target, CPoint targetPoint, CPoint sourcePoint, CSize size,
                std::uint32_t key) {
    return BlitSized(source, target, targetPoint, sourcePoint, size, KeyedWord(key));
}

CSize BlitKeyedMix(CDIB* source, CDIB* target, CPoint targetPoint, CPoint sourcePoint, CSize size,
                   std::uint32_t key) {
    return BlitSized(source, target, targetPoint, sourcePoint, size, KeyedMixWord(key));
}

CSize BlitOverlap(CDIB* source, CDIB* target, const CRect& sourceRect, const CRect& targetRect,
                  std::uint32_t mode) {
    if (!source) return CSize();
    const SPlacement placed = PlacementOf(sourceRect, targetRect);
    // An empty overlap has to stop here, because Blit reads a size of 0 x 0 as the whole bitmap.
    if (placed.rect.IsRectEmpty()) return placed.rect.Size();
    return BlitSized(source, target, placed.offset, placed.rect.TopLeft(), placed.rect.Size(),
                     mode);
}

CSize BlitCopyRect(CDIB* source, CDIB* target, const CRect& sourceRect, const CRect& targetRect) {
    return BlitOverlap(source, target, sourceRect, targetRect, kBlitCopy);
}

CSize BlitKeyedRect(CDIB* source, CDIB* target, const CRect& sourceRect, const CRect& targetRect,
                    std::uint32_t key) {
    return BlitOverlap(source, target, sourceRect, targetRect, KeyedWord(key));
}

CSize BlitCopyAt(CDIB* source, CDIB* target, const SPlacement& placed) {
    return BlitCopy(source, target, placed.offset, placed.rect.TopLeft(), placed.rect.Size());
}

CSize BlitKeyedAt(CDIB* source, CDIB* target, const SPlacement& placed) {
    return BlitKeyed(source, target, placed.offset, placed.rect.TopLeft(), placed.rect.Size(),
                     0xFFFFFFFFu);
}

CPoint BlitRepeat(CDIB* source, CDIB* target, CPoint start, CSize direction, CSize gap,
                  const CRect& sourceRect, std::int32_t count, PlacedBlit blit) {
    if (!source || count < 0) return start;
    CSize d(Sign(direction.cx), Sign(direction.cy));
    if (d == CSize()) d = CSize(Sign(gap.cx), Sign(gap.cy));
    if (d == CSize()) d = CSize(0, 1);
    // With a 20 x 10 rectangle, no direction and a gap of (3, 0) the step is (23, 0): from (5, 5)
    // three copies land at x 5, 28 and 51, and the answer is (74, 5). A gap of (-3, 0) alone runs
    // the row left by 23; with direction (1, 0) it gives 17 and the copies overlap.
    const CSize step(d.cx * sourceRect.Width() + gap.cx, d.cy * sourceRect.Height() + gap.cy);
    CPoint anchor = start;
    for (std::int32_t i = 0; i < count; ++i) {
        blit(source, target, SPlacement{anchor, sourceRect});
        anchor += step;
    }
    return anchor;
}

namespace {
// Evaluated before BlitRepeat tests the source, so it goes through DibSize, which accepts null.
CRect Whole(CDIB* source) {
    return CRect(CPoint(), DibSize(source));
}
} // namespace

CPoint BlitCopyRepeated(CDIB* source, CDIB* target, CPoint start, CSize gap, std::int32_t count) {
    return BlitRepeat(source, target, start, CSize(), gap, Whole(source), count, BlitCopyAt);
}

CPoint BlitCopyRepeatedDir(CDIB* source, CDIB* target, CPoint start, CSize direction, CSize gap,
                           std::int32_t count) {
    return BlitRepeat(source, target, start, direction, gap, Whole(source), count, BlitCopyAt);
}

CPoint BlitCopyRepeatedRect(CDIB* source, CDIB* target, CPoint start, CSize gap,
                            const CRect& sourceRect, std::int32_t count) {
    return BlitRepeat(source, target, start, CSize(), gap, sourceRect, count, BlitCopyAt);
}

CPoint BlitKeyedRepeated(CDIB* source, CDIB* target, CPoint start, CSize gap, std::int32_t count) {
    return BlitRepeat(source, target, start, CSize(), gap, Whole(source), count, BlitKeyedAt);
}

// The answer is never null, but it is empty when Create fails and stays zero-filled when nothing
// is copied. Absolute values size the bitmap while the blit keeps the rectangle's signs.
std::unique_ptr<CDIB> CutOutPlaced(CDIB* source, const SPlacement& placed) {
    auto dib = std::make_unique<CDIB>();
    const CSize size = placed.rect.Size();
    dib->Create(CSize(std::abs(size.cx), std::abs(size.cy)), 16);
    BlitCopyAt(source, dib.get(), placed);
    return dib;
}

std::unique_ptr<CDIB> CutOut(CDIB* source, const CRect& rect) {
    return CutOutPlaced(source, SPlacement{CPoint(), rect});
}

int CDIB::StretchPaint(CDC* dc, CSize targetSize, CPoint targetPoint, CSize sourceSize,
                       CPoint sourcePoint, std::uint32_t rop) {
    if (!header || !dc) return 0;
    if (sourceSize == CSize()) sourceSize = GetSize();
    const int lines =
        dc->StretchDIBits(targetPoint, targetSize, sourcePoint, sourceSize, *this, rop);
    // A failure comes back as the device's error code in place of the row count, for instance 87
    // for an invalid parameter.
    if (lines == -1) return static_cast<int>(dc->LastError());
    return lines;
}

int CDIB::Paint(CDC* dc, CPoint targetPoint, CSize size, CPoint sourcePoint, std::uint32_t rop) {
    if (!header) return 0;
    CSize painted = GetSize();
    if (size != CSize()) {
        auto fit = [](std::int32_t want, std::int32_t have) {
            const std::int32_t n = std::min(std::abs(want), have);
            return want < 0 ? -n : n;
        };
        // Source and target both get these extents, signs included, so nothing is scaled or
        // mirrored. Asking for (-200, 50) from a 120 x 80 picture paints (-120, 50), the 120
        // pixels before the target point.
        painted = CSize(fit(size.cx, painted.cx), fit(size.cy, painted.cy));
    }
    return StretchPaint(dc, painted, targetPoint, painted, sourcePoint, rop);
}

int PaintDib(CDIB* dib, CDC* dc, CPoint point) {
    return dib ? dib->Paint(dc, point, CSize(), CPoint(), SRCCOPY) : 0;
}

int PaintDibStretched(CDIB* dib, CDC* dc, CSize targetSize, CPoint targetPoint) {
    return dib ? dib->StretchPaint(dc, targetSize, targetPoint, CSize(), CPoint(), SRCCOPY) : 0;
}

int PaintDibCentred(CDIB* dib, CDC* dc, const CRect& rect) {
    if (!dib) return 0;
    const CSize box = rect.Size();
    const CSize picture = dib->GetSize();
    // Each axis is handled alone, so the proportions can change. A 60 x 80 picture in a 100 x 50
    // box gets offsets 20 and -15: it keeps its width, 20 from the left, and its height is
    // squeezed to 50 from the top edge.
    CSize offset((box.cx - picture.cx) / 2, (box.cy - picture.cy) / 2);
    CSize painted = picture;
    if (offset.cx < 0) {
        offset.cx = 0;
        painted.cx = box.cx;
    }
    if (offset.cy < 0) {
        offset.cy = 0;
        painted.cy = box.cy;
    }
    return PaintDibStretched(dib, dc, painted, rect.TopLeft() + offset);
}
