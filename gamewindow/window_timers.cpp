/*
 * Keeps one repeating QTimer for each id and sends every firing, from the event loop or by a
 * direct call, through Fire. A procedure may kill or replace its own timer, so a removed entry
 * stops at once but is destroyed only when no firing is under way; a depth count tracks that.
 */
#include "gamewindow/window_timers.h"

#include <QTimer>

#include "interfaces/game_context.h"
#include "platform/time_scale.h"

struct CWindowTimers::SEntry {
    std::unique_ptr<QTimer> timer;
    Proc proc;
    int interval = 0; // as set; the timer runs it scaled
};

CWindowTimers::CWindowTimers() = default;

CWindowTimers::~CWindowTimers() {
    KillAll();
    EmptyGraveyard();
}

// Destroying a QTimer while its own timeout signal is being delivered would pull the sender from
// under Qt, so the entry is parked during a firing.
void CWindowTimers::Bury(std::unique_ptr<SEntry> entry) {
    entry->timer->stop();
    if (m_firing > 0)
        m_graveyard.push_back(std::move(entry));
    else
        entry.reset();
}

void CWindowTimers::EmptyGraveyard() {
    // Firings can nest: when an inner one returns to depth 1, the entries wait for the outer one.
    if (m_firing == 0) m_graveyard.clear();
}

void CWindowTimers::Set(int id, int milliseconds, Proc proc) {
    Kill(id);
    EmptyGraveyard();
    auto entry = std::make_unique<SEntry>();
    entry->timer = std::make_unique<QTimer>();
    entry->proc = std::move(proc);
    entry->interval = milliseconds < 0 ? 0 : milliseconds;
    entry->timer->setInterval(qvplatform::ScaledMs(entry->interval));
    // The timer may be replaced or killed from its own procedure: look the
    // entry up again on every firing.
    QObject::connect(entry->timer.get(), &QTimer::timeout, entry->timer.get(),
                     [this, id] { Fire(id); });
    entry->timer->start();
    m_timers[id] = std::move(entry);
    // Killing a timer never lowers this, so KillDownTo can start from it.
    if (id > m_highest) m_highest = id;
}

bool CWindowTimers::Kill(int id) {
    auto it = m_timers.find(id);
    if (it == m_timers.end()) return false;
    std::unique_ptr<SEntry> entry = std::move(it->second);
    m_timers.erase(it);
    Bury(std::move(entry));
    return true;
}

bool CWindowTimers::IsRunning(int id) const {
    return m_timers.count(id) != 0;
}

int CWindowTimers::Interval(int id) const {
    auto it = m_timers.find(id);
    // -1 means no such timer, since a stored interval is at least 0.
    return it == m_timers.end() ? -1 : it->second->interval;
}

void CWindowTimers::KillDownTo(int lowest) {
    for (int id = m_highest; id >= lowest; --id) Kill(id);
}

void CWindowTimers::KillAll() {
    while (!m_timers.empty()) Kill(m_timers.begin()->first);
}

bool CWindowTimers::Fire(int id) {
    auto it = m_timers.find(id);
    if (it == m_timers.end()) return false;
    Proc proc = it->second->proc; // the procedure may replace its own entry
    ++m_firing;
    if (proc) {
        if (m_game) {
            SGameSentry scope(*m_game);
            proc(id);
        } else {
            proc(id);
        }
    }
    --m_firing;
    EmptyGraveyard();
    return true;
}
