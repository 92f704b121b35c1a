#pragma once
// A time-out clock for tests of the HTTP requests: it records every time-out
// that is armed and lets it expire at once (or holds it), so a request with
// a time-out of 96 seconds never makes a test wait.
#include <QCoreApplication>
#include <QTimer>

#include <functional>
#include <map>
#include <vector>

#include "platform/http_get.h"

namespace qvtest {

class ManualClock : public qvplatform::ITimeoutClock {
public:
    enum Mode {
        kExpireAtOnce, // every time-out expires as soon as the event loop runs
        kHold,         // time-outs wait for ExpireAll (or a 30 s safety net)
    };
    explicit ManualClock(Mode mode = kHold) : m_mode(mode) {
        m_old = qvplatform::SetHttpClock(this);
    }
    ~ManualClock() override { qvplatform::SetHttpClock(m_old); }
    ManualClock(const ManualClock&) = delete;
    ManualClock& operator=(const ManualClock&) = delete;

    void SetMode(Mode mode) { m_mode = mode; }
    // The seconds of each time-out armed so far, in order.
    const std::vector<int>& Started() const { return m_started; }
    void ClearStarted() { m_started.clear(); }

    int Start(int seconds, std::function<void()> expire) override {
        int id = ++m_next;
        m_started.push_back(seconds);
        m_pending[id] = std::move(expire);
        int delay = m_mode == kExpireAtOnce ? 0 : 30000;
        QTimer::singleShot(delay, &m_context, [this, id] { Fire(id); });
        return id;
    }
    void Cancel(int id) override { m_pending.erase(id); }

    void ExpireAll() {
        auto pending = m_pending;
        for (auto& [id, fn] : pending) Fire(id);
    }

private:
    void Fire(int id) {
        auto it = m_pending.find(id);
        if (it == m_pending.end()) return;
        auto fn = std::move(it->second);
        m_pending.erase(it);
        fn();
    }

    Mode m_mode;
    int m_next = 0;
    std::vector<int> m_started;
    std::map<int, std::function<void()>> m_pending;
    qvplatform::ITimeoutClock* m_old = nullptr;
    QObject m_context; // ends the clock's timers with it
};

} // namespace qvtest
