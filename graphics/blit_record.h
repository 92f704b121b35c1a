#pragma once
// Blits recorded instead of drawn: while a recording of a bitmap is open,
// every blit into that bitmap is written down (its source, points, size and
// mode) and draws nothing. A picture composed only of blits is known by the
// list of them, so a kept copy of it stands for it as long as the list and
// its sources stay the same (see MediaEpoch).
#include <cstdint>
#include <vector>

#include "foundation/geometry.h"

class CDIB;
class IConvolve;

struct SBlitCall {
    const CDIB* source = nullptr;
    const std::uint8_t* sourceBits = nullptr; // a picture loaded again moves its bits
    const IConvolve* filter = nullptr;
    CPoint targetPoint;
    CPoint sourcePoint;
    CSize size;
    std::uint32_t mode = 0;
    bool operator==(const SBlitCall&) const = default;
};

// Records the blits into `target` for its life; recordings nest.
class CBlitRecording {
public:
    CBlitRecording(const CDIB* target, std::vector<SBlitCall>& calls);
    ~CBlitRecording();
    CBlitRecording(const CBlitRecording&) = delete;
    CBlitRecording& operator=(const CBlitRecording&) = delete;

    // The open recording of this target on this thread, if any.
    static CBlitRecording* Of(const CDIB* target);
    void Add(const SBlitCall& call) { m_calls.push_back(call); }

private:
    const CDIB* m_target;
    std::vector<SBlitCall>& m_calls;
    CBlitRecording* m_outer;
};

// Counts the times the shared pictures were let go (the media caches and
// the image slots emptied): a recorded source may since have been freed and
// its address reused, so lists recorded before another count mean nothing.
std::uint64_t MediaEpoch();
void AdvanceMediaEpoch();
