#pragma once
// Window timers by (window, id) and self-rearming timer objects. A window
// timer fires every period until killed; setting an id again replaces the
// running one; it ends with its window. A KZ::ITimer object uses its own
// address as the id: TimerProcedure kills the timer, calls the object and,
// when the kill succeeded and the object answers a period, sets it again.
#include <cstdint>

class QWidget;

namespace KZ {

class ITimer {
public:
    virtual ~ITimer() = default;
    // The next period in milliseconds, 0 to stop.
    virtual unsigned OnTimer(QWidget* window) = 0;
};

} // namespace KZ

namespace KZUI {

using TimerProc = void (*)(QWidget* window, std::uintptr_t id);

// The id, or 0 when there is no window, id or procedure.
std::uintptr_t SetWindowTimer(QWidget* window, std::uintptr_t id, unsigned periodMs,
                              TimerProc proc);
// False when no such timer runs.
bool KillWindowTimer(QWidget* window, std::uintptr_t id);
bool IsWindowTimerRunning(QWidget* window, std::uintptr_t id);
unsigned WindowTimerPeriod(QWidget* window, std::uintptr_t id);

std::uintptr_t TimerIdOf(const KZ::ITimer* object);
void StartRearmTimer(QWidget* window, KZ::ITimer* object, unsigned intervalMs);
bool KillRearmTimer(QWidget* window, KZ::ITimer* object);
bool IsRearmTimerRunning(QWidget* window, KZ::ITimer* object);
void RearmTimer(QWidget* window, KZ::ITimer* object);
// The window-timer procedure of KZ::ITimer objects: the id is the object.
void TimerProcedure(QWidget* window, std::uintptr_t id);

} // namespace KZUI
