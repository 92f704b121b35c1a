/*
 * Keeps window timers in one table keyed by window and id, and builds self-rearming timer objects
 * on top of it. A timeout of such an object runs TimerProcedure, which casts the id back to the
 * object and lets RearmTimer stop, call and restart it. The object must therefore outlive its
 * running timer.
 */
#include "foundation/ui/rearm_timer.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <map>
#include <utility>

#include "platform/time_scale.h"

namespace KZUI {

namespace {
using Key = std::pair<const QWidget*, std::uintptr_t>;

// The pointer turns null when its QTimer is destroyed with the window; the stale entry stays until
// the same key is killed or set again.
std::map<Key, QPointer<QTimer>>& Timers() {
    static std::map<Key, QPointer<QTimer>> timers;
    return timers;
}
} // namespace

std::uintptr_t SetWindowTimer(QWidget* window, std::uintptr_t id, unsigned periodMs,
                              TimerProc proc) {
    if (!window || !id || !proc) return 0;
    KillWindowTimer(window, id);
    // The timer belongs to the window, so it ends with it; an entry whose
    // timer is gone counts as stopped.
    auto* timer = new QTimer(window);
    // With the window as context object, the connection ends when the window is destroyed.
    QObject::connect(timer, &QTimer::timeout, window, [window, id, proc] { proc(window, id); });
    Timers()[{window, id}] = timer;
    // The period as given; the timer runs it scaled.
    timer->setProperty("period", periodMs);
    timer->start(qvplatform::ScaledMs(periodMs));
    return id;
}

bool KillWindowTimer(QWidget* window, std::uintptr_t id) {
    auto it = Timers().find({window, id});
    if (it == Timers().end()) return false;
    QPointer<QTimer> timer = it->second;
    // Erased before the null check, so a stale entry is cleared even though the answer is false.
    Timers().erase(it);
    if (!timer) return false;
    timer->stop();
    // Deletion is deferred because RearmTimer gets here from inside this timer's own timeout
    // signal; deleting at once would destroy the sender while it is still emitting.
    timer->deleteLater();
    return true;
}

bool IsWindowTimerRunning(QWidget* window, std::uintptr_t id) {
    auto it = Timers().find({window, id});
    return it != Timers().end() && it->second;
}

unsigned WindowTimerPeriod(QWidget* window, std::uintptr_t id) {
    auto it = Timers().find({window, id});
    return it != Timers().end() && it->second ? it->second->property("period").toUInt() : 0;
}

std::uintptr_t TimerIdOf(const KZ::ITimer* object) {
    return reinterpret_cast<std::uintptr_t>(object);
}

void StartRearmTimer(QWidget* window, KZ::ITimer* object, unsigned intervalMs) {
    if (!object) return;
    SetWindowTimer(window, TimerIdOf(object), intervalMs, &TimerProcedure);
}

bool KillRearmTimer(QWidget* window, KZ::ITimer* object) {
    return KillWindowTimer(window, TimerIdOf(object));
}

bool IsRearmTimerRunning(QWidget* window, KZ::ITimer* object) {
    return IsWindowTimerRunning(window, TimerIdOf(object));
}

void RearmTimer(QWidget* window, KZ::ITimer* object) {
    if (!object) return;
    const bool stopped = KillRearmTimer(window, object);
    const unsigned next = object->OnTimer(window);
    // The object is not touched after it answers 0. A call made while no timer was running never
    // starts one, whatever the object answers.
    if (stopped && next != 0) StartRearmTimer(window, object, next);
}

void TimerProcedure(QWidget* window, std::uintptr_t id) {
    RearmTimer(window, reinterpret_cast<KZ::ITimer*>(id));
}

} // namespace KZUI
