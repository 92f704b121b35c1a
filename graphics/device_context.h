#pragma once
// A surface that bitmaps are painted into: a window's back buffer, a
// picture shown on screen. Implementations live at the display boundary.
#include <cstdint>

#include "foundation/geometry.h"

class CDIB;

class CDC {
public:
    virtual ~CDC() = default;
    // Paints the source rectangle of the bitmap scaled into the target
    // rectangle, as the system's StretchDIBits does: the source point counts
    // from the bitmap's bottom-left corner for bottom-up rows; when the signs
    // of the two widths (heights) differ the picture is mirrored on that
    // axis, and a negative target extent covers the pixels before the
    // target point. Answers the
    // number of source rows painted, or -1 with LastError() set.
    virtual int StretchDIBits(CPoint targetPoint, CSize targetSize, CPoint sourcePoint,
                              CSize sourceSize, CDIB& bitmap, std::uint32_t rop) = 0;
    virtual std::uint32_t LastError() const = 0;
};

// Error codes answered through LastError().
inline constexpr std::uint32_t kErrorInvalidParameter = 87;
inline constexpr std::uint32_t kErrorNotEnoughMemory = 8;
