/*
 * Keeps each thread's open recordings as a linked stack that is searched by target bitmap, and a
 * process-wide counter whose change tells holders of recorded lists that those lists are stale.
 */
#include "graphics/blit_record.h"

#include <atomic>

namespace {
// Read by every blit (see t_current in interfaces/game_context.cpp).
[[gnu::tls_model("initial-exec")]] thread_local CBlitRecording* t_innermost = nullptr;
std::atomic<std::uint64_t> g_mediaEpoch{1};
} // namespace

CBlitRecording::CBlitRecording(const CDIB* target, std::vector<SBlitCall>& calls)
    : m_target(target), m_calls(calls), m_outer(t_innermost) {
    t_innermost = this;
}

CBlitRecording::~CBlitRecording() {
    // Recordings must end in the reverse order of their start and on the thread that opened them,
    // or the stack would keep a dead entry.
    t_innermost = m_outer;
}

CBlitRecording* CBlitRecording::Of(const CDIB* target) {
    for (CBlitRecording* r = t_innermost; r; r = r->m_outer)
        if (r->m_target == target) return r;
    return nullptr;
}

std::uint64_t MediaEpoch() {
    return g_mediaEpoch.load(std::memory_order_relaxed);
}

void AdvanceMediaEpoch() {
    g_mediaEpoch.fetch_add(1, std::memory_order_relaxed);
}
