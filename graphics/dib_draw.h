#pragma once
// The toolkit the screens compose their pictures with: copies, keyed copies
// and keyed mixes by point, by overlapping rectangles, by placement and in
// rows; cutting a rectangle out; painting into a device context.
//
// Every blit answers a size: the size asked for (the source's for 0 x 0),
// not what the clips left; a null source answers 0 x 0 and draws nothing.
// A key of -1 is the top-left pixel (of the source for keyed copies, of the
// target for keyed mixes).
#include <cstdint>
#include <memory>

#include "foundation/geometry.h"
#include "foundation/geometry_ops.h"

class CDC;
class CDIB;

CSize BlitSized(CDIB* source, CDIB* target, CPoint targetPoint, CPoint sourcePoint, CSize size,
                std::uint32_t mode);
CSize BlitCopy(CDIB* source, CDIB* target, CPoint targetPoint, CPoint sourcePoint = CPoint(),
               CSize size = CSize());
CSize BlitKeyed(CDIB* source, CDIB* target, CPoint targetPoint, CPoint sourcePoint, CSize size,
                std::uint32_t key);
CSize BlitKeyedMix(CDIB* source, CDIB* target, CPoint targetPoint, CPoint sourcePoint, CSize size,
                   std::uint32_t key);
// Mode words of the keyed copy and mix for a key.
std::uint32_t KeyedWord(std::uint32_t key);
std::uint32_t KeyedMixWord(std::uint32_t key);

// The rectangles place source and target in one coordinate space; their
// overlap is copied. Answers the overlap's size.
CSize BlitOverlap(CDIB* source, CDIB* target, const CRect& sourceRect, const CRect& targetRect,
                  std::uint32_t mode);
CSize BlitCopyRect(CDIB* source, CDIB* target, const CRect& sourceRect, const CRect& targetRect);
CSize BlitKeyedRect(CDIB* source, CDIB* target, const CRect& sourceRect, const CRect& targetRect,
                    std::uint32_t key);

// The placement's offset is the point on the target, its rectangle the
// area of the source.
CSize BlitCopyAt(CDIB* source, CDIB* target, const SPlacement& placed);
CSize BlitKeyedAt(CDIB* source, CDIB* target, const SPlacement& placed);

using PlacedBlit = CSize (*)(CDIB*, CDIB*, const SPlacement&);
// count copies of the source rectangle in a row from start, each step the
// rectangle's size along the direction (its sign; else the gap's sign; else
// downwards) plus the gap. Answers the point after the last copy.
CPoint BlitRepeat(CDIB* source, CDIB* target, CPoint start, CSize direction, CSize gap,
                  const CRect& sourceRect, std::int32_t count, PlacedBlit blit);
CPoint BlitCopyRepeated(CDIB* source, CDIB* target, CPoint start, CSize gap, std::int32_t count);
CPoint BlitCopyRepeatedDir(CDIB* source, CDIB* target, CPoint start, CSize direction, CSize gap,
                           std::int32_t count);
CPoint BlitCopyRepeatedRect(CDIB* source, CDIB* target, CPoint start, CSize gap,
                            const CRect& sourceRect, std::int32_t count);
CPoint BlitKeyedRepeated(CDIB* source, CDIB* target, CPoint start, CSize gap, std::int32_t count);

// A new 16-bit bitmap of the rectangle's size holding that area of the
// source (copied to the placement's offset in it).
std::unique_ptr<CDIB> CutOut(CDIB* source, const CRect& rect);
std::unique_ptr<CDIB> CutOutPlaced(CDIB* source, const SPlacement& placed);

// Painting with the copy operation; 0 for a null bitmap.
int PaintDib(CDIB* dib, CDC* dc, CPoint point);
int PaintDibStretched(CDIB* dib, CDC* dc, CSize targetSize, CPoint targetPoint);
// Centred in the rectangle; a dimension that does not fit is squeezed.
int PaintDibCentred(CDIB* dib, CDC* dc, const CRect& rect);
