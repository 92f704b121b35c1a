#pragma once
// Self-rearming timers: an object called with its window returns the next
// interval in milliseconds (0 to stop). The object's address is the timer's
// id within the window; starting it again replaces the running one.
class QWidget;

namespace KZUI {

class ITimerObject {
public:
    virtual ~ITimerObject() = default;
    virtual unsigned OnTimer(QWidget* window) = 0;
};

void StartRearmTimer(QWidget* window, ITimerObject* object, unsigned intervalMs);
// False when no such timer runs.
bool KillRearmTimer(QWidget* window, ITimerObject* object);
bool IsRearmTimerRunning(QWidget* window, ITimerObject* object);
// The timer procedure: stops the timer, calls the object, and when the stop
// succeeded and the object asks for it, starts it again.
void RearmTimer(QWidget* window, ITimerObject* object);

} // namespace KZUI
