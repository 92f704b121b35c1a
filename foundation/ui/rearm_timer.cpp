#include "foundation/ui/rearm_timer.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <map>
#include <utility>

namespace KZUI {

namespace {
using Key = std::pair<const QWidget*, const ITimerObject*>;

std::map<Key, QPointer<QTimer>>& Timers() {
    static std::map<Key, QPointer<QTimer>> timers;
    return timers;
}
} // namespace

void StartRearmTimer(QWidget* window, ITimerObject* object, unsigned intervalMs) {
    if (!window || !object) return;
    KillRearmTimer(window, object);
    // The timer belongs to the window, so it ends with it; an entry whose
    // timer is gone counts as stopped.
    auto* timer = new QTimer(window);
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, window,
                     [window, object] { RearmTimer(window, object); });
    Timers()[{window, object}] = timer;
    timer->start(static_cast<int>(intervalMs));
}

bool KillRearmTimer(QWidget* window, ITimerObject* object) {
    auto it = Timers().find({window, object});
    if (it == Timers().end()) return false;
    QPointer<QTimer> timer = it->second;
    Timers().erase(it);
    if (!timer) return false;
    timer->stop();
    timer->deleteLater();
    return true;
}

bool IsRearmTimerRunning(QWidget* window, ITimerObject* object) {
    auto it = Timers().find({window, object});
    return it != Timers().end() && it->second;
}

void RearmTimer(QWidget* window, ITimerObject* object) {
    const bool stopped = KillRearmTimer(window, object);
    const unsigned next = object->OnTimer(window);
    if (stopped && next != 0) StartRearmTimer(window, object, next);
}

} // namespace KZUI
