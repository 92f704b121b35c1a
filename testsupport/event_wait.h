#pragma once
// Waiting in a test for something the event loop brings, without spinning:
// the thread sleeps in the loop's poll until an event, a socket or a timer
// wakes it (at most `kBeatMs` apart, for conditions no event announces), and
// the condition is checked after each wake. QTest::qWait sleeps 10 ms
// between its rounds, and processEvents with a time keeps a core busy.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QEventLoop>
#include <QTimer>

namespace qvtest {

inline constexpr int kBeatMs = 2;

// Runs the event loop until `until()` holds or `ms` have passed; answers
// whether it held.
template <class Until> bool WaitUntil(Until until, int ms = 5000) {
    if (until()) return true;
    QDeadlineTimer deadline(ms, Qt::PreciseTimer);
    QTimer beat;
    beat.setTimerType(Qt::PreciseTimer);
    beat.start(kBeatMs);
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (until()) return true;
    }
    return until();
}

// Runs the event loop for `ms`.
inline void WaitMs(int ms) {
    WaitUntil([] { return false; }, ms);
}

} // namespace qvtest
