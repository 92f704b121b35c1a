#include "windowing/wait.h"

#include <chrono>

#ifndef QV_WAIT_NO_PUMP
#include "foundation/system_helpers.h"
#endif

IWait_::~IWait_() = default;

RWait_::~RWait_() = default;

bool RWait_::Wait() {
    // The event is only ever read under the lock, so once Wait returns the
    // signalling thread has let go of this object.
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_event.load(std::memory_order_acquire)) return true;
        }
#ifndef QV_WAIT_NO_PUMP
        PumpMessages();
#endif
        // A short look that a signal ends at once, so the wait does not spin.
        std::unique_lock<std::mutex> lock(m_mutex);
        if (m_changed.wait_for(lock, std::chrono::milliseconds(2),
                               [this] { return IsSignalled(); }))
            return true;
    }
}

void RWait_::Signal() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_event.store(true, std::memory_order_release);
    m_changed.notify_all();
}

bool SWaitBefore_::SignalBefore() {
    Signal();
    return true;
}

bool SWaitAfter_::SignalAfter() {
    Signal();
    return true;
}
