#pragma once
// Waiters for commands handed to another thread: the sender waits on an
// event while it keeps its own window messages flowing, and the other
// thread signals before or after it has handled the command.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

class IWait_ {
public:
    virtual bool SignalBefore() = 0;
    virtual bool SignalAfter() = 0;
    virtual ~IWait_();
};

class RWait_ : public IWait_ {
public:
    RWait_() = default;
    ~RWait_() override;
    RWait_(const RWait_&) = delete;
    RWait_& operator=(const RWait_&) = delete;

    // Returns when the event is set; until then it dispatches the calling
    // thread's pending messages and idle work between looks at the event.
    // True when the event is set.
    bool Wait();
    // Sets the event (any thread).
    void Signal();
    bool IsSignalled() const { return m_event.load(std::memory_order_acquire); }

private:
    std::atomic<bool> m_event{false};
    std::mutex m_mutex;
    std::condition_variable m_changed;
};

// Signals as soon as the other thread has taken its copy of the command.
class SWaitBefore_ : public RWait_ {
public:
    bool SignalBefore() override;
    bool SignalAfter() override { return false; }
};

// Signals once the command has been handled.
class SWaitAfter_ : public RWait_ {
public:
    bool SignalBefore() override { return false; }
    bool SignalAfter() override;
};

// Signalling a missing waiter does nothing.
inline void SignalWaiter(RWait_* waiter) {
    if (waiter) waiter->Signal();
}
